#include "geo/SystemTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

QDateTime LocalMoment(const QTimeZone &zone, double localDateTime) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(localDateTime, date, milliseconds);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)), zone);
}

}  // namespace

double GetSystemStandardOffset() {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  return zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) / 86400.0;
}

double GetSystemDaylightSaving(double localDateTime) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  return zone.daylightTimeOffset(LocalMoment(zone, localDateTime)) / 86400.0;
}

bool IsSystemDaylightTime(double localDateTime) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  return zone.hasDaylightTime() && zone.isDaylightTime(LocalMoment(zone, localDateTime));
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
