// Cutting a track: at a chosen point, and automatically at gaps in time or distance.
#include "geo/GeoDistance.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/TrackTexts.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

double Metres(const TGeoTrackItem &a, const TGeoTrackItem &b) {
  return GeoDistance(true, a.Latitude, a.Longitude, b.Latitude, b.Longitude);
}

qint64 WholeSeconds(const TGeoTrackItem &a, const TGeoTrackItem &b) {
  return static_cast<qint64>(std::fabs(b.Time - a.Time) * 86400.0 + 1e-7);
}

}  // namespace

void TGpsTrack::SplitAtPoint(TGpsTrackItem *point) {
  // The new track lives in the collection; a track without one is not split.
  if (!Owner || IsWaypointList) return;
  const int index = IndexOf(point);
  if (index < 0) return;
  DeleteHistory.Clear();
  auto created = std::make_unique<TGpsTrack>(Owner, FileName);
  MovePoints(*created, index, -1);
  created->PointsLoaded = 1;
  created->IsDirectoryTrack = IsDirectoryTrack;
  if (TGpsTrackItem *first = created->GetPoint(0)) first->Distance = 0;
  created->ComputeLength();
  TGpsTrack *piece = created.get();
  Owner->Append(std::move(created));
  ComputeLength();
  Simplified = 0;
  if (Owner->OnTrackAdded) {
    Owner->OnTrackAdded(piece);
    piece->SetShown(true);
  }
  if (Owner->OnTrackChanged) Owner->OnTrackChanged(this, nullptr);
}

void TGpsTrack::SplitTrackByGaps(int splitSeconds, int splitMetres, bool ignoreRunaways,
                                 QList<TGpsTrack *> *newTracks) {
  // The pieces live in the collection; a track without one is not split.
  if (!Owner || IsWaypointList || (splitSeconds <= 0 && splitMetres <= 0)) return;
  const int count = GetCount();
  std::vector<int> splits;
  const bool needDistance = splitMetres > 0 || ignoreRunaways;
  int previous = 0;  // the nearest earlier point that is no runaway
  for (int i = 1; i < count; ++i) {
    const TGeoTrackItem &p = *Points[static_cast<size_t>(previous)];
    auto &current = static_cast<TGpsTrackItem &>(*Points[static_cast<size_t>(i)]);
    const double d = needDistance ? Metres(p, current) : 0;
    // A runaway lies between two points of one piece, never at its end. It stays in the track, and so
    // in the file: only the user deletes points.
    if (ignoreRunaways && i + 1 < count && d > 2000) {
      const TGeoTrackItem &next = *Points[static_cast<size_t>(i + 1)];
      if (Metres(p, next) < splitMetres && !(splitSeconds > 0 && WholeSeconds(p, next) > splitSeconds)) {
        current.Runaway = 1;
        continue;
      }
    }
    if (splitSeconds > 0 && WholeSeconds(p, current) > splitSeconds)
      splits.push_back(i);
    else if (splitMetres > 0 && d > splitMetres)
      splits.push_back(i);
    previous = i;
  }
  QList<TGpsTrack *> pieces;
  for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
    auto piece = std::make_unique<TGpsTrack>(Owner, FileName);
    piece->TrackNumber = TrackNumber;
    piece->SourceFormat = SourceFormat;
    piece->IsDirectoryTrack = IsDirectoryTrack;
    piece->Color = Color;
    piece->SavedColor = SavedColor;
    piece->PointsLoaded = 1;
    MovePoints(*piece, *it, -1);
    TGpsTrack *raw = piece.get();
    Owner->Append(std::move(piece));
    pieces.prepend(raw);
    if (newTracks) newTracks->append(raw);
  }
  // A lone point leaves the pieces; it becomes a waypoint after the read.
  for (int k = pieces.size() - 1; k >= 0; --k) {
    if (pieces[k]->GetCount() != 1) continue;
    TGpsTrackItem *point = pieces[k]->GetPoint(0);
    if (!point->HasName()) point->SetName(NonameText());
    pieces.removeAt(k);
  }
  // Pieces whose ends lie close together are joined again.
  TGpsTrack *current = this;
  for (int k = 0; k < pieces.size();) {
    TGpsTrack *next = pieces[k];
    const TGeoTrackItem *last = current->GetItem(current->GetCount() - 1);
    const TGeoTrackItem *first = next->GetItem(0);
    const bool stays = last && first &&
                       ((splitMetres != 0 && Metres(*last, *first) > splitMetres) ||
                        (splitSeconds != 0 && WholeSeconds(*last, *first) > splitSeconds));
    if (stays) {
      current = next;
      ++k;
      continue;
    }
    const bool hadTimes = current->HasTimes;
    next->MovePoints(*current, 0, -1);
    current->HasTimes = hadTimes || current->HasTimes;
    if (newTracks) newTracks->removeAll(next);
    pieces.removeAt(k);
    Owner->RemoveTrack(next);
  }
  if (pieces.isEmpty()) return;
  for (int k = 0; k < pieces.size(); ++k) {
    pieces[k]->Name = FileTrackName.isEmpty() ? QStringLiteral("%1 %2").arg(SegmentText()).arg(k + 2)
                                              : QStringLiteral("%1 - %2").arg(FileTrackName).arg(k + 2);
    pieces[k]->LoadColorFromCache();
  }
  Name = FileTrackName.isEmpty() ? SegmentText() + QStringLiteral(" 1") : FileTrackName + QStringLiteral(" - 1");
  LoadColorFromCache();
}

}  // namespace quorvel
