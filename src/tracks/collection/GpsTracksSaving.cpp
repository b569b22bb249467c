// Saving the collection's files as GPX, and knowing which files have changed since.
#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "geo/GeoValues.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace quorvel {

namespace {

// Replaces the last suffix together with its dot: "walk.nmea" has 9 characters and a suffix of 4,
// so the first 4 are kept and ".gpx" makes "walk.gpx". A name without a suffix just gets the
// extension added.
QString WithExtension(const QString &fileName, const QString &extension) {
  const QFileInfo info(fileName);
  const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
  return base + extension;
}

using TEntry = std::variant<TGpsTrack *, TGpsTrackItem *>;

// A point has no file of its own and answers with that of its track.
QString FileOf(const TEntry &entry) {
  if (std::holds_alternative<TGpsTrack *>(entry)) return std::get<TGpsTrack *>(entry)->FileName;
  const TGpsTrack *track = std::get<TGpsTrackItem *>(entry)->GetTrack();
  return track ? track->FileName : QString();
}

}  // namespace

// Sets the state that IsFileModified compares with: the ids of the file's tracks, under the
// lower-case name, and each track's point count. If the file has no tracks, an empty list is
// stored.
void TGpsTracks::RememberSavedState(const QString &fileName) {
  QStringList ids;
  for (const auto &track : Tracks)
    if (track->FileName == fileName) {
      ids.append(track->GetIdText());
      track->SavedPointCount = track->GetCount();
    }
  ids.sort();
  FSavedFiles.insert(fileName.toLower(), ids);
}

// Finds changed tracks and tracks with an unknown id in the loop, and removed ones by the count.
bool TGpsTracks::IsFileModified(const QString &fileName) const {
  const QStringList ids = FSavedFiles.value(fileName.toLower());
  int count = 0;
  for (const auto &track : Tracks) {
    if (!SameTrackFile(track->FileName, fileName)) continue;
    ++count;
    if (track->IsModified() || !ids.contains(track->GetIdText())) return true;
  }
  // If three tracks were remembered and one was removed, the two left are both known, but 2
  // differs from 3 and the file counts as modified.
  return count != ids.size();
}

// Asks the tracks alone and not the remembered ids, so a removed track does not show here as it
// does in IsFileModified.
bool TGpsTracks::HasModifiedTracks(bool onlyDirectoryTracks) const {
  return std::any_of(Tracks.begin(), Tracks.end(), [&](const auto &track) {
    return (!onlyDirectoryTracks || track->IsDirectoryTrack) && track->IsModified();
  });
}

// Writes GPX whatever format the file was read from: the tracks of "walk.nmea" go to "walk.gpx"
// and belong to that file afterwards.
void TGpsTracks::SaveFile(const QString &fileName) {
  QList<TGpsTrack *> tracks;
  GetTracksOfFile(fileName, tracks);
  if (tracks.isEmpty()) return;
  const QString target = WithExtension(fileName, QStringLiteral(".gpx"));
  // An existing target is copied first, "walk.gpx" to "walk.bak". If that fails, the exception
  // leaves before anything is overwritten.
  if (QFileInfo::exists(target) && !CopyFileOver(target, WithExtension(target, QStringLiteral(".bak"))))
    throw Error(QStringLiteral("Cannot make the backup copy of \"%1\".").arg(target));
  QList<TEntry> entries;
  for (TGpsTrack *track : tracks) entries.append(track);
  SaveSelectionToGpx(entries, target, 0);
  // Only after the file is written do the tracks belong to it.
  for (TGpsTrack *track : tracks) {
    track->FileName = target;
    track->MarkSaved();
  }
  // Must come before the new state is remembered: when the file was a GPX file already, both names
  // share one key, and removing it later would delete the fresh entry.
  FSavedFiles.remove(fileName.toLower());
  RememberSavedState(target);
  if (Cache) Cache->WriteTrack(*tracks.first());
}

// Builds a temporary collection of copies and writes that, so merging and simplifying leave the
// given tracks as they are. An empty list writes no file.
void TGpsTracks::SaveSelectionToGpx(const QList<TEntry> &list, const QString &fileName, double tolerance) {
  if (list.isEmpty()) return;
  QList<TEntry> sorted = list;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TEntry &a, const TEntry &b) {
    const bool aTrack = std::holds_alternative<TGpsTrack *>(a);
    const bool bTrack = std::holds_alternative<TGpsTrack *>(b);
    if (aTrack && bTrack) {
      const double sa = std::get<TGpsTrack *>(a)->StartTime(), sb = std::get<TGpsTrack *>(b)->StartTime();
      // Tracks that start less than a millisecond apart compare as equal, and the stable sort then
      // leaves them in the order given.
      return sb - sa >= kOneMillisecond;
    }
    const int byFile = FileOf(a).compare(FileOf(b), Qt::CaseInsensitive);
    if (byFile != 0) return byFile < 0;
    return !aTrack && bTrack;
  });
  // The display and splitting options come from the collection that owns the first entry, which
  // need not be this one.
  const TGpsTracks *owner = this;
  if (std::holds_alternative<TGpsTrack *>(sorted.first())) {
    if (std::get<TGpsTrack *>(sorted.first())->Owner) owner = std::get<TGpsTrack *>(sorted.first())->Owner;
  } else if (const TGpsTrack *t = std::get<TGpsTrackItem *>(sorted.first())->GetTrack(); t && t->Owner) {
    owner = t->Owner;
  }
  std::unique_ptr<TGpsTracks> output = CreateCopy(*owner);
  output->Cache = nullptr;  // the copies must not touch remembered colours
  TGpsTrack *waypoints = nullptr;
  // Makes the waypoint list when it is first needed and puts it in front of the tracks. Single
  // points and whole waypoint lists share it.
  const auto waypointList = [&](const QString &file) {
    if (!waypoints) {
      auto created = std::make_unique<TGpsTrack>(output.get(), file);
      created->IsWaypointList = 1;
      waypoints = created.get();
      output->Tracks.insert(output->Tracks.begin(), std::move(created));
    }
    return waypoints;
  };
  for (const TEntry &entry : sorted) {
    if (std::holds_alternative<TGpsTrackItem *>(entry)) {
      const TGpsTrackItem *point = std::get<TGpsTrackItem *>(entry);
      if (TGpsTrackItem *added = waypointList(QString())->AddPoint(point->Time, point->Latitude, point->Longitude)) {
        added->SetName(point->Name);
        added->Elevation = point->Elevation;
        added->Speed = point->Speed;
      }
      continue;
    }
    const TGpsTrack *track = std::get<TGpsTrack *>(entry);
    // The first whole list is copied to the front if there is none yet; later ones are appended to
    // it.
    if (track->IsWaypointList) {
      if (waypoints) {
        waypoints->AppendPointsOf(*track);
      } else {
        auto copy = TGpsTrack::CreateCopy(output.get(), *track);
        waypoints = copy.get();
        output->Tracks.insert(output->Tracks.begin(), std::move(copy));
      }
      continue;
    }
    // Tracks with the same number are joined into one. For the numbers 1, 2, 1, the third track's
    // points are appended to the copy of the first.
    TGpsTrack *same = nullptr;
    for (const auto &existing : output->Tracks)
      if (!existing->IsWaypointList && existing->TrackNumber == track->TrackNumber) same = existing.get();
    if (same)
      same->AppendPointsOf(*track);
    else
      output->Append(TGpsTrack::CreateCopy(output.get(), *track));
  }
  // A tolerance of 0, as SaveFile passes, keeps all points. Otherwise the tracks, but not the
  // waypoint list, are simplified, and the writer is told to write only the kept points.
  const bool simplify = tolerance > 1e-10;
  QList<TGpsTrack *> tracks;
  for (const auto &track : output->Tracks) {
    if (simplify && !track->IsWaypointList) track->Simplify(tolerance);
    tracks.append(track.get());
  }
  SaveToGpxFile(tracks, fileName, simplify);
}

// Goes through the selection even for one track, so that the simplifying is done on a copy.
void TGpsTracks::SaveTrackAsGpx(TGpsTrack *track, const QString &fileName, double tolerance) {
  SaveSelectionToGpx({track}, fileName, tolerance);
}

}  // namespace quorvel
