#pragma once

#include <QDate>

#include <cstdint>

// Calendar arithmetic of the time-zone tables: proleptic Gregorian days counted from 1970-01-01.
namespace quorvel::TZCalendar {

int64_t DaysFromCivil(int year, int month, int day);
int DaysInMonth(int year, int month);
// 1 (Monday) to 7 (Sunday).
int WeekdayOf(int64_t days);
// The day a rule names in a month: a plain day (weekday 0), the last such weekday (day 100), or the
// first such weekday on or after (on or before) the day, which may lie in the next (previous) month.
int64_t RuleDay(int year, int month, int day, int weekday, bool onOrBefore);

// Between seconds since 1970 and date-times (days since 1899-12-30).
double SecondsToDateTime(int64_t seconds);
// Milliseconds since 1970 of a date-time, rounded to the nearest millisecond.
int64_t DateTimeToMilliseconds(double dateTime);
int YearOf(double dateTime);
// The calendar date of a date-time and the milliseconds of its time of day (of the magnitude, for
// days before 1899-12-30), with no time zone applied.
void SplitDateTime(double dateTime, QDate &date, int64_t &milliseconds);

}  // namespace quorvel::TZCalendar
