/*
 * Converts between calendar parts and a fractional day count, leaving the calendar itself to Qt's
 * Julian days.
 */
#include "imagedata/reader/DateTimeParts.h"

#include <QDate>
#include <cmath>
#include <cstdint>

namespace quorvel {
namespace {

constexpr int64_t kJulianDayOfZero = 2415019;  // 1899-12-30

}  // namespace

bool EncodeDateTime(int year, int month, int day, int hour, int minute, double second, double &result) {
  const QDate date(year, month, day);
  if (year < 1 || year > 9999 || !date.isValid()) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second >= 60) return false;
  // Noon on 1900-01-01 gives 2 + 43200 / 86400 = 2.5.
  result = double(date.toJulianDay() - kJulianDayOfZero) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

void DecodeDateTime(double value, int &year, int &month, int &day, int &hour, int &minute, int &second) {
  // Rounding down keeps the fraction positive before day 0: -0.25 is 18:00 on 1899-12-29.
  const double days = std::floor(value);
  const QDate date = QDate::fromJulianDay(int64_t(days) + kJulianDayOfZero);
  year = date.year();
  month = date.month();
  day = date.day();
  int64_t secs = int64_t(std::llround((value - days) * 86400.0));
  // A time within half a second of midnight rounds to 86400; the cap keeps it at 23:59:59 instead
  // of hour 24.
  if (secs >= 86400) secs = 86399;
  hour = int(secs / 3600);
  minute = int(secs / 60 % 60);
  second = int(secs % 60);
}

}  // namespace quorvel
