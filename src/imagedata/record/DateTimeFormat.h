#pragma once

#include <QLocale>
#include <QString>

namespace quorvel {

// Formats a date-time (days since 1899-12-30, time of day as fraction) with the program's own
// pattern language, which differs from Qt's:
//   y, yy two-digit year; yyy, yyyy four digits; m, mm month number, mmm, mmmm month names;
//   d, dd day, ddd, dddd day names, ddddd short date, dddddd long date; h, hh hour; n, nn minute;
//   "m"/"mm" right after an "h" token means minutes; s, ss second; z, zzz milliseconds;
//   t short time, tt long time; c short date and long time; am/pm, a/p (a 12-hour clock, the
//   pattern's own letters), ampm (the locale's texts); aaa, aaaa day names; "/" and ":" separators;
//   text in single or double quotes copied. Names and c, t, ddddd come from the user's locale.
// An empty pattern means "c".
QString FormatDateTimePattern(const QString &pattern, double dateTime);

// The locale's long time format without the zone name Qt adds to it: an image's local time has no
// zone there.
QString LongTimeFormat(const QLocale &locale);

}  // namespace quorvel
