/*
 * Converts between QDateTime and a count of days whose fraction is the time of day.
 */
#include "common/values/DateTimeValue.h"

#include <cmath>

namespace quorvel {

namespace {

const QDate kEpoch(1899, 12, 30);

}  // namespace

double ToDateTimeValue(const QDateTime &dateTime) {
  const qint64 days = kEpoch.daysTo(dateTime.date());
  const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
  // 06:00 on the day before the epoch is -1.25, not -0.75.
  return days >= 0 ? days + fraction : days - fraction;
}

double CurrentDateTimeValue() { return ToDateTimeValue(QDateTime::currentDateTime()); }

QDateTime FromDateTimeValue(double value) {
  const double days = std::trunc(value);
  qint64 msecs = std::llround(std::fabs(value - days) * 86400000.0);
  qint64 wholeDays = static_cast<qint64>(days);
  // Rounding can reach a full day, which QTime cannot hold: 2.9999999999 becomes day 3 at 00:00.
  if (msecs >= 86400000) {
    msecs -= 86400000;
    wholeDays += value < 0 ? -1 : 1;
  }
  return QDateTime(kEpoch.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

}  // namespace quorvel
