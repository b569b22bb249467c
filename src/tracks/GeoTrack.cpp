#include "tracks/GeoTrack.h"

#include <atomic>

namespace quorvel {

TGeoTrackItem::TGeoTrackItem(TGeoTrack *track, double time, double latitude, double longitude)
    : Time(time), Latitude(latitude), Longitude(longitude), Track(track) {}

TGeoTrack::TGeoTrack() : Id(NextTrackId()) {}

TGeoTrackItem *TGeoTrack::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return Points[static_cast<size_t>(index)].get();
}

int32_t TGeoTrack::NextTrackId() {
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

}  // namespace quorvel
