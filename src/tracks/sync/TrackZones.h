#pragma once

#include "tracks/TrackTimeZones.h"

#include <functional>

namespace quorvel {

class TOlsonTZData;

// The zone look-ups of the program: zone offsets from the time-zone database, this computer's offset
// from the system zone, and the zone at a position from the locations' look-up when one is given.
class TTrackZones : public ITrackTimeZones {
 public:
  using TZoneAt = std::function<QString(double latitude, double longitude, double utcTime)>;
  TTrackZones(const TOlsonTZData &data, TZoneAt zoneAt = {}) : FData(data), FZoneAt(std::move(zoneAt)) {}

  QString ZoneIdAt(double latitude, double longitude, double utcTime) override;
  double ZoneUtcOffset(const QString &zoneId, double utcTime, bool withDst) override;
  double SystemUtcOffset(double utcTime, bool withDst) override;

 private:
  const TOlsonTZData &FData;
  TZoneAt FZoneAt;
};

// The zone at a position from the place service's time-zone look-up (the zone only; its offset comes
// from the database); empty when the request failed or the zone is unknown.
QString ZoneIdFromWeb(double latitude, double longitude, double utcTime);

}  // namespace quorvel
