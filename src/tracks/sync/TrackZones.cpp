/*
 * Turns UTC times, given as day numbers, and zone ids into UTC offsets. A position yields an id
 * through the injected look-up, an id yields an offset through the database, and the system's
 * offset needs no id. An id that can't be resolved gives kUnknown, so a caller has to test for it
 * before calculating.
 */
#include "tracks/sync/TrackZones.h"

#include "geo/OlsonTZData.h"
#include "geo/TZCalendar.h"
#include "locations/GeoNames.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kUnknown = 1000;

QDateTime UtcDateTime(double utcTime) {
  // Day 25569 is 1 January 1970, so 25569.5 becomes 43,200,000 ms, noon of that day. Rounding
  // removes the fraction's floating-point error.
  return QDateTime::fromMSecsSinceEpoch(std::llround((utcTime - 25569.0) * 86400000.0), QTimeZone::utc());
}

}  // namespace

QString TTrackZones::ZoneIdAt(double latitude, double longitude, double utcTime) {
  return FZoneAt ? FZoneAt(latitude, longitude, utcTime) : QString();
}

double TTrackZones::ZoneUtcOffset(const QString &zoneId, double utcTime, bool withDst) {
  if (zoneId.isEmpty()) return kUnknown;
  const TOlsonTZZone *zone = FData.FindZone(zoneId);
  double offset = 0;
  if (!zone || !zone->GetUtcOffsetAtUtc(offset, utcTime)) return kUnknown;
  return withDst ? offset + zone->DstSaveOrZeroAtUtc(utcTime) : offset;
}

double TTrackZones::SystemUtcOffset(double utcTime, bool withDst) {
  const QTimeZone system = QTimeZone::systemTimeZone();
  const QDateTime at = UtcDateTime(utcTime);
  const int seconds = withDst ? system.offsetFromUtc(at) : system.standardTimeOffset(at);
  // In days: one hour, 3600 seconds, gives about 0.0417.
  return seconds / 86400.0;
}

QString ZoneIdFromWeb(double latitude, double longitude, double utcTime) {
  QString zone;
  double offset = 0;
  GetTimeZoneFromWeb(false, zone, offset, utcTime, latitude, longitude);
  return zone;
}

}  // namespace quorvel
