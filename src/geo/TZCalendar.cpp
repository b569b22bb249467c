/*
 * Converts between civil dates, day numbers counted from 1970 and fractional date-times, leaving
 * the calendar itself to QDate and its Julian day numbers.
 */
#include "geo/TZCalendar.h"

#include <QDate>

#include <cmath>

namespace quorvel::TZCalendar {

namespace {

constexpr int64_t kDateTimeOf1970 = 25569;
constexpr int64_t kJulianDayOf1970 = 2440588;

QDate DateOf(int64_t days) { return QDate::fromJulianDay(days + kJulianDayOf1970); }

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  // Counted from the first of the month, so that a day past the month's end runs on into the next.
  return QDate(year, month, 1).toJulianDay() - kJulianDayOf1970 + day - 1;
}

int DaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

int WeekdayOf(int64_t days) { return DateOf(days).dayOfWeek(); }

// Walks day by day from a start date to the wanted weekday: day 8, weekday 7, March 2024 starts on
// Friday the 8th and ends on the 10th.
int64_t RuleDay(int year, int month, int day, int weekday, bool onOrBefore) {
  if (weekday <= 0) return DaysFromCivil(year, month, day);
  int64_t d;
  int step;
  if (day >= 40) {
    d = DaysFromCivil(year, month, DaysInMonth(year, month));
    step = -1;
  } else {
    d = DaysFromCivil(year, month, day);
    step = onOrBefore ? -1 : 1;
  }
  while (WeekdayOf(d) != weekday) d += step;
  return d;
}

double SecondsToDateTime(int64_t seconds) {
  return static_cast<double>(seconds) / 86400.0 + static_cast<double>(kDateTimeOf1970);
}

int64_t DateTimeToMilliseconds(double dateTime) {
  return std::llround((dateTime - static_cast<double>(kDateTimeOf1970)) * 86400000.0);
}

// Rounds down, not toward zero, so -0.25 falls on day -1.
int YearOf(double dateTime) {
  return DateOf(static_cast<int64_t>(std::floor(dateTime)) - kDateTimeOf1970).year();
}

void SplitDateTime(double dateTime, QDate &date, int64_t &milliseconds) {
  double days = std::trunc(dateTime);
  milliseconds = std::llround(std::fabs(dateTime - days) * 86400000.0);
  // Rounding can fill a whole day; the carry keeps the time below 24 hours and moves the date away
  // from zero, as the sign demands.
  if (milliseconds >= 86400000) {
    milliseconds -= 86400000;
    days += dateTime < 0 ? -1 : 1;
  }
  date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
}

}  // namespace quorvel::TZCalendar
