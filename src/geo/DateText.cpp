/*
 * Translates between date texts and date-time numbers that count days, with the time of day as the
 * fraction. Zone offsets are fractions of a day too, so one helper computes both. The XMP reader
 * returns the clock time as written and hands the zone back separately, while the RFC 822 reader
 * applies the zone and converts to this computer's time. Fields are cut out by position and
 * default to 0, so range checks follow before a value is used.
 */
#include "geo/DateText.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/text/Formatting.h"
#include "common/text/TextTools.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoValues.h"
#include "geo/TZCalendar.h"

namespace quorvel {

namespace {

// The number at 1-based positions [from, from + count) of the text; 0 when missing or no number.
int NumberAt(const QByteArray &text, int from, int count) {
  // A range that reaches past the end is cut short, and an empty one is no number. A clock of just
  // "10" therefore reads as 10 hours, 0 minutes and 0 seconds.
  bool ok = false;
  const int value = text.mid(from - 1, count).toInt(&ok);
  return ok ? value : 0;
}

bool IsValidTime(int hours, int minutes, int seconds, int milliseconds = 0) {
  return hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60 &&
         milliseconds >= 0 && milliseconds < 1000;
}

// 06:00:00 is 21600000 of the day's 86400000 milliseconds, hence 0.25. Zone offsets use the same
// scale.
double TimeValue(int hours, int minutes, int seconds, int milliseconds = 0) {
  return (((hours * 60 + minutes) * 60 + seconds) * 1000.0 + milliseconds) / 86400000.0;
}

QString OffsetText(bool twoDigitHours, double offset) {
  // Rounding to whole minutes absorbs the inexact day fraction: -0.0625 gives 90 minutes, written
  // "-01:30" or "-1:30".
  const qint64 minutes = std::llround(std::fabs(offset) * 1440.0);
  const QString hours = twoDigitHours ? TwoDigits(minutes / 60) : QString::number(minutes / 60);
  return (offset >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + hours + QLatin1Char(':') + TwoDigits(minutes % 60);
}

// The XMP date text with its fraction of a second in hundredths or, exact, in the digits it needs.
QString XmpDateText(double dateTime, double offset, bool exact) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(dateTime, date, milliseconds);
  const qint64 seconds = milliseconds / 1000;
  QString text = QStringLiteral("%1-%2-%3T%4:%5:%6")
                     .arg(date.year(), 4, 10, QLatin1Char('0'))
                     .arg(TwoDigits(date.month()), TwoDigits(date.day()), TwoDigits(seconds / 3600),
                          TwoDigits(seconds / 60 % 60), TwoDigits(seconds % 60));
  if (milliseconds % 1000 != 0) {
    if (exact) {
      // Padding to three digits keeps the place value: 50 ms is "050" and becomes "05", not "5".
      // The loop stops because the milliseconds are not 0 here.
      QString fraction = QStringLiteral("%1").arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
      while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
      text += QLatin1Char('.') + fraction;
    } else {
      // Hundredths, cut rather than rounded: 999 ms must not become ".00" of the same second.
      text += QLatin1Char('.') + TwoDigits(milliseconds % 1000 / 10);
    }
  }
  return text + (IsValidTimeZoneOffset(offset) ? OffsetText(true, offset) : QStringLiteral("Z"));
}

}  // namespace

double XmpDateToDateTime(const QString &input, double &offset) {
  offset = kUnsetTimeZoneOffset;
  // Upper case lets a small "t" or "z" in the text work as well.
  QByteArray rest = input.toUpper().toLatin1();
  QByteArray datePart;
  SplitFirst(rest, 'T', true, datePart);

  int year = 0;
  int month = 1;
  int day = 1;
  // The length alone chooses the form, and separators are not compared: "2009:11:10" reads like
  // "2009-11-10". Parts not named stay at 1, so "2009" is the first of January.
  switch (datePart.size()) {
    case 4:
      year = NumberAt(datePart, 1, 4);
      break;
    case 7:
      year = NumberAt(datePart, 1, 4);
      month = NumberAt(datePart, 6, 2);
      break;
    case 10:
      year = NumberAt(datePart, 1, 4);
      month = NumberAt(datePart, 6, 2);
      day = NumberAt(datePart, 9, 2);
      break;
    // Eight characters are a bare time, returned as a fraction without a date and with the offset
    // left unset.
    case 8: {
      const int hours = NumberAt(datePart, 1, 2);
      const int minutes = NumberAt(datePart, 4, 2);
      const int seconds = NumberAt(datePart, 7, 2);
      return IsValidTime(hours, minutes, seconds) ? TimeValue(hours, minutes, seconds) : 0;
    }
    default:
      return 0;
  }
  const QDate date(year, month, day);
  if (year < 1 || !date.isValid()) return 0;
  double result = ToDateTimeValue(QDateTime(date, QTime(0, 0), Qt::UTC));

  // Searched only in the part after the "T", where the hyphens of the date cannot be taken for a
  // zone sign.
  int sign = static_cast<int>(rest.indexOf('+'));
  if (sign < 0) sign = static_cast<int>(rest.indexOf('-'));
  const QByteArray clock = sign < 0 ? rest : rest.left(sign);
  int milliseconds = 0;
  if (clock.size() >= 10) {
    bool ok = false;
    const double fraction = ("0." + clock.mid(9)).toDouble(&ok);
    milliseconds = ok ? static_cast<int>(fraction * 1000) : 0;
  }
  const int hours = NumberAt(clock, 1, 2);
  const int minutes = NumberAt(clock, 4, 2);
  const int seconds = NumberAt(clock, 7, 2);
  if (IsValidTime(hours, minutes, seconds, milliseconds)) {
    const double time = TimeValue(hours, minutes, seconds, milliseconds);
    // Before day zero the fraction still counts the time forwards, so it is added to the
    // magnitude: 06:00 on day -2 is -2.25. An invalid time skips this and leaves the date alone.
    result = result >= 0 ? result + time : result - time;
  }

  if (sign >= 0) {
    const QByteArray zone = rest.mid(sign + 1);
    const int zoneHours = NumberAt(zone, 1, 2);
    const int zoneMinutes = NumberAt(zone, 4, 2);
    // An impossible zone leaves the offset unset, but the date is still returned.
    if (IsValidTime(zoneHours, zoneMinutes, 0)) {
      offset = TimeValue(zoneHours, zoneMinutes, 0);
      if (rest.at(sign) == '-') offset = -offset;
    }
  } else if (!rest.isEmpty() && rest.endsWith('Z')) {
    offset = 0;
  }
  return result;
}

QString DateTimeToXmpDate(double dateTime, double offset) { return XmpDateText(dateTime, offset, false); }

QString DateTimeToExactXmpDate(double dateTime, double offset) { return XmpDateText(dateTime, offset, true); }

QString SubSecondDigits(const QString &text) {
  const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  // True for an empty text too, so that also yields an empty result. Leading zeros are kept, as
  // they carry the place value.
  const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0'; });
  return digits && !zero ? text : QString();
}

double TimeZoneOffsetFromText(const QString &input) {
  const QByteArray text = input.trimmed().toLatin1();
  const auto digit = [&text](int at) { return std::isdigit(static_cast<unsigned char>(text.at(at))) != 0; };
  // The digits are tested one by one because NumberAt turns unreadable text into 0, which would
  // pass as a valid hour or minute.
  if (text.size() != 6 || (text.at(0) != '+' && text.at(0) != '-') || text.at(3) != ':' || !digit(1) || !digit(2) ||
      !digit(4) || !digit(5))
    return kUnsetTimeZoneOffset;
  const int hours = NumberAt(text, 2, 2);
  const int minutes = NumberAt(text, 5, 2);
  if (hours > 23 || minutes > 59) return kUnsetTimeZoneOffset;
  // "-03:00" gives 0.125 here and returns -0.125.
  const double offset = TimeValue(hours, minutes, 0);
  return text.at(0) == '-' ? -offset : offset;
}

QString TimeZoneOffsetToText(bool twoDigitHours, double offset) { return OffsetText(twoDigitHours, offset); }

double TimeZoneOffsetBetween(int stepSeconds, double utc, double local) {
  const double offset = RoundTimeToStep(stepSeconds, local - utc);
  return IsValidTimeZoneOffset(offset) ? offset : kUnsetTimeZoneOffset;
}

double Rfc822ToDateTime(const QString &input) {
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QByteArray text = input.toLatin1();
  const int comma = static_cast<int>(text.indexOf(','));
  if (comma < 0) return 0;
  text = text.mid(comma + 1);
  while (text.startsWith(',')) text.remove(0, 1);
  text = text.trimmed();

  // Takes the next field off the front of the text, so the calls below must follow the order of
  // the fields. The -1 for an unreadable field fails the later checks of date and time.
  const auto number = [&text](char separator) {
    QByteArray head;
    SplitFirst(text, separator, true, head);
    bool ok = false;
    const int value = head.toInt(&ok);
    return ok ? value : -1;
  };
  const int day = number(' ');
  QByteArray monthName;
  SplitFirst(text, ' ', true, monthName);
  const int year = number(' ');
  const int hours = number(':');
  const int minutes = number(':');
  const int seconds = number(' ');
  int month = 0;
  for (int i = 0; i < 12; ++i) {
    // The comparison is case-sensitive: "nov" matches nothing, month stays 0 and the text is
    // rejected.
    if (monthName == kMonths[i]) month = i + 1;
  }
  const QDate date(year, month, day);
  if (month == 0 || year < 1 || !date.isValid() || !IsValidTime(hours, minutes, seconds)) return 0;

  const QByteArray zone = text.trimmed();
  // In "+0100" the hours start at the second character and the minutes at the fourth. "GMT" has no
  // digits there and counts as offset 0.
  const int zoneHours = NumberAt(zone, 2, 2);
  const int zoneMinutes = NumberAt(zone, 4, 2);
  if (zoneHours >= 24 || zoneMinutes >= 60) return 0;
  const int zoneSeconds = (zoneHours * 60 + zoneMinutes) * 60 * (zone.startsWith('-') ? -1 : 1);
  // The stated time minus its zone is UTC: 13:00 at +0100 becomes 12:00.
  const QDateTime utc = QDateTime(date, QTime(hours, minutes, seconds), Qt::UTC).addSecs(-zoneSeconds);
  const QDateTime local = utc.toLocalTime();
  // The local clock reading is labelled as UTC so that the conversion works on these digits
  // without another zone shift.
  return ToDateTimeValue(QDateTime(local.date(), local.time(), Qt::UTC));
}

}  // namespace quorvel
