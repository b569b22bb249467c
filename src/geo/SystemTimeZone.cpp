#include "geo/SystemTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

// The moment of a wall-clock date-time by the rule of the time-zone database, so that the system's zone
// and a named one give a date the same offset: a time in the hour skipped when clocks go forward takes
// the offset after the change, one in the hour repeated when they go back the earlier reading.
QDateTime LocalMoment(const QTimeZone &zone, double localDateTime) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(localDateTime, date, milliseconds);
  const QDateTime wall(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)), Qt::UTC);
  const int before = zone.offsetFromUtc(wall.addDays(-1));
  const int after = zone.offsetFromUtc(wall.addDays(1));
  // The greater offset gives the earlier moment.
  for (const int offset : {std::max(before, after), std::min(before, after)}) {
    const QDateTime moment = wall.addSecs(-offset);
    if (zone.offsetFromUtc(moment) == offset) return moment.toTimeZone(zone);
  }
  return wall.addSecs(-before).toTimeZone(zone);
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
