// A track's side of the collection that holds it: notifications, remembered colours, reloads.
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"

#include <QFileInfo>

namespace quorvel {

// An unchanged value returns early, so listeners hear of real changes only, and only for points of
// waypoint lists.
void TGpsTrackItem::SetVisible(uint8_t value) {
  if (Visible == value) return;
  Visible = value;
  TGpsTrack *track = GetTrack();
  if (track && track->IsWaypointList && track->Owner && track->Owner->OnVisibilityChanged)
    track->Owner->OnVisibilityChanged(track, this);
}

// The listener is called before the points are freed, so it can still read them.
TGpsTrack::~TGpsTrack() {
  if (Owner && Owner->OnTrackRemoving) Owner->OnTrackRemoving(this);
  Points.clear();
}

void TGpsTrack::Clear(bool notify) {
  LastError.clear();
  Points.clear();
  Length = 0;
  KeptCount = 0;
  if (notify && Owner) Owner->RemoveOtherTracksOfFile(FileName, this);
}

// Gives waypoints without a time that of a track point at the same position; the first track with
// a match decides, and times already present stay.
void TGpsTrack::FillWaypointTimes(const TGpsTracks &collection) {
  if (!IsWaypointList) return;
  for (const auto &point : Points) {
    if (point->HasTime()) continue;
    for (const auto &track : collection.Tracks) {
      if (TGpsTrackItem *found = track->FindPointAtPosition(true, point->Latitude, point->Longitude)) {
        point->Time = found->Time;
        break;
      }
    }
  }
}

void TGpsTrack::SetColor(uint32_t value) {
  // Without a collection the colour stays as it is.
  if (!Owner || value == GetColor()) return;
  Color = value;
  if (Owner->Cache) Owner->Cache->SetColor(ColorCacheKey(), value);
  if (!Updating && Owner->OnTrackChanged) Owner->OnTrackChanged(this, nullptr);
}

void TGpsTrack::LoadColorFromCache() {
  if (!Owner || IndexInCollection() < 0) return;
  if (Owner->Cache) {
    const uint32_t color = Owner->Cache->GetColor(ColorCacheKey());
    // A cached 0 counts as no remembered colour and keeps the current one.
    if (color != 0) Color = color;
  }
  SavedColor = Color;
}

int TGpsTrack::IndexInCollection() const { return Owner ? Owner->IndexOf(this) : -1; }

int TGpsTrack::GetTrackWidth() const { return Owner ? Owner->Width : 0; }

int TGpsTrack::GetTrackOpacity() const { return Owner ? Owner->Opacity : 50; }

// Showing a track whose points are not loaded first reloads its file and leaves the showing to the
// collection.
void TGpsTrack::SetShown(bool value) {
  if (value == static_cast<bool>(Shown)) return;
  Shown = value;
  if (value && !PointsLoaded) {
    ReloadIfFileExists();
    // Back to 0, because a later SetShown(true) on this track would otherwise stop at the first
    // check.
    Shown = 0;
    // A file that is gone leaves the track unloaded and hidden.
    if (PointsLoaded && Owner) Owner->ShowTracksOfFile(FileName);
    return;
  }
  // Writes Visible directly instead of calling SetVisible, so that listeners get one call for the
  // whole track and not one for each point.
  if (IsWaypointList)
    for (const auto &point : Points) point->Visible = value;
  if (Owner && Owner->OnVisibilityChanged) Owner->OnVisibilityChanged(this, nullptr);
}

void TGpsTrack::EnsurePointsLoaded(bool value) {
  if (value && !PointsLoaded) ReloadIfFileExists();
}

// Without a collection or a file on disk nothing happens and PointsLoaded keeps its value, so
// callers check it afterwards.
void TGpsTrack::ReloadIfFileExists() {
  if (Owner && QFileInfo(FileName).isFile()) Owner->ReloadTrack(this);
}

bool TGpsTrack::IsCancelled() const { return Owner && Owner->IsCancelled(); }

}  // namespace quorvel
