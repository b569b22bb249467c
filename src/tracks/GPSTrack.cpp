#include "tracks/GPSTrack.h"

#include "geo/GeoValues.h"

#include <atomic>
#include <cmath>

namespace quorvel {

TGpsTrack::TGpsTrack(TGpsTracks *owner, const QString &fileName)
    : Owner(owner), FileName(fileName), TrackNumber(NextTrackNumber()) {
  Color = 0;
  SavedColor = Color;
}

TGpsTrackItem *TGpsTrack::AddPoint(double time, double latitude, double longitude) {
  if (std::fabs(latitude) <= 1e-6 || std::fabs(longitude) <= 1e-6 ||
      (std::fabs(latitude) <= 0.01 && std::fabs(longitude) <= 0.01))
    return nullptr;
  if (!IsValidCoordinate(latitude, longitude)) return nullptr;
  if (time > 1e-5) HasTimes = 1;
  auto point = std::make_unique<TGpsTrackItem>(this, time, latitude, longitude);
  TGpsTrackItem *result = point.get();
  Points.push_back(std::move(point));
  return result;
}

int32_t TGpsTrack::NextTrackNumber() {
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

}  // namespace quorvel
