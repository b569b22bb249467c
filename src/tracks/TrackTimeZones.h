#pragma once

#include <QString>

namespace quorvel {

// The zone look-ups a search by time needs; the program gives the locations' service, tests a fake.
// Offsets are local minus UTC as fractions of a day, 1000 when unknown.
class ITrackTimeZones {
 public:
  virtual ~ITrackTimeZones() = default;
  // The IANA zone id at a position; empty when the look-up fails.
  virtual QString ZoneIdAt(double latitude, double longitude, double utcTime) = 0;
  // The zone's offset at a UTC instant.
  virtual double ZoneUtcOffset(const QString &zoneId, double utcTime, bool withDst) = 0;
  // This computer's offset at a UTC instant.
  virtual double SystemUtcOffset(double utcTime, bool withDst) = 0;
};

}  // namespace quorvel
