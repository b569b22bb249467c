#include "geo/SystemTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

QDateTime LocalMoment(const QTimeZone &zone, double localDateTime) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(localDateTime, date, milliseconds);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)), zone);
}

// The system's database may give a zone (Europe/Dublin) its summer offset as standard and a negative
// daylight amount in winter. The least amount of the year around the moment moves into the standard
// offset, so that winter reads as standard time there as everywhere: seconds, 0 or negative.
int NegativeDaylight(const QTimeZone &zone, const QDateTime &moment) {
  int least = std::min(0, zone.daylightTimeOffset(moment));
  for (const QTimeZone::OffsetData &change : zone.transitions(moment.addYears(-1), moment.addYears(1)))
    least = std::min(least, change.daylightTimeOffset);
  return least;
}

}  // namespace

double GetSystemStandardOffset() {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  return (zone.standardTimeOffset(now) + NegativeDaylight(zone, now)) / 86400.0;
}

double GetSystemDaylightSaving(double localDateTime) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime moment = LocalMoment(zone, localDateTime);
  return (zone.daylightTimeOffset(moment) - NegativeDaylight(zone, moment)) / 86400.0;
}

bool IsSystemDaylightTime(double localDateTime) {
  return QTimeZone::systemTimeZone().hasDaylightTime() && GetSystemDaylightSaving(localDateTime) > 0;
}

double GetSystemUtcOffset(bool withDaylightSaving, double localDateTime) {
  return GetSystemStandardOffset() + (withDaylightSaving ? GetSystemDaylightSaving(localDateTime) : 0);
}

QString GetSystemTimeZoneName(bool daylight, double localDateTime) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const bool inDaylight = daylight && IsSystemDaylightTime(localDateTime);
  return zone.displayName(inDaylight ? QTimeZone::DaylightTime : QTimeZone::StandardTime, QTimeZone::LongName);
}

}  // namespace quorvel
