#include "imagedata/record/DateTimeFormat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace quorvel {

namespace {

constexpr qint64 kMsPerDay = 86400000;

struct DateParts {
  QDate date;
  QTime time;
};

DateParts Decode(double value) {
  double days = std::trunc(value);
  // The fraction counts forward from midnight even for negative values: -1.25 is 1899-12-29 at
  // 06:00. That is why its absolute value is taken.
  qint64 ms = std::llround(std::fabs(value - days) * kMsPerDay);
  // Rounding can reach a full day, which QTime does not accept: 45000.9999999999 gives 86400000 ms
  // and becomes day 45001 at 00:00.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += value < 0 ? -1 : 1;
  }
  return {QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

// The digits are a minimum width: 7 gives "7" with one digit and "07" with two, while 12 stays
// "12" with either. Run can therefore pass the token's length.
QString ZeroPadded(int value, int digits) { return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0')); }

bool StartsWithIgnoringCase(const QString &text, qsizetype at, QLatin1StringView word) {
  return QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether an "h" at pos belongs to a 12-hour clock: an am/pm marker follows before the next "h",
// outside quotes.
bool UsesTwelveHourClock(const QString &pattern, qsizetype pos) {
  bool quoted = false;
  for (qsizetype i = pos; i < pattern.size(); ++i) {
    QChar c = pattern[i];
    if (c == u'\'' || c == u'"') {
      quoted = !quoted;
    } else if (!quoted && (c == u'a' || c == u'A')) {
      // The first unquoted "a" decides, even if it begins a day name: in "h aaa am/pm" the hour
      // stays on the 24-hour clock.
      return StartsWithIgnoringCase(pattern, i, QLatin1StringView("am/pm")) ||
             StartsWithIgnoringCase(pattern, i, QLatin1StringView("a/p")) ||
             StartsWithIgnoringCase(pattern, i, QLatin1StringView("ampm"));
    } else if (!quoted && (c == u'h' || c == u'H')) {
      return false;
    }
  }
  return false;
}

class Formatter {
 public:
  explicit Formatter(double value) : FParts(Decode(value)), FLocale(QLocale()) {}

  QString Run(const QString &pattern) {
    QString out;
    QChar lastToken;
    qsizetype i = 0;
    while (i < pattern.size()) {
      const QChar starter = pattern[i];
      QChar token = starter.toUpper();
      if (token >= u'A' && token <= u'Z') {
        // In "hh:mm" the colon is no letter and leaves lastToken at H, so mm means minutes. The
        // token is then kept as N, so a further mm is the month again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      const qsizetype count = RunLength(pattern, i, starter);
      const QDate &d = FParts.date;
      const QTime &t = FParts.time;
      switch (token.unicode()) {
        case u'Y':
          out += count <= 2 ? ZeroPadded(d.year() % 100, 2) : ZeroPadded(d.year(), 4);
          i += count;
          break;
        case u'M':
          if (count <= 2)
            out += ZeroPadded(d.month(), static_cast<int>(count));
          else
            out += FLocale.monthName(d.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
          i += count;
          break;
        case u'D':
          if (count <= 2)
            out += ZeroPadded(d.day(), static_cast<int>(count));
          else if (count <= 4)
            out += FLocale.dayName(d.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
          else
            out += FLocale.toString(d, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
          i += count;
          break;
        case u'H': {
          int hour = t.hour();
          if (UsesTwelveHourClock(pattern, i + count)) {
            // Midnight shows as 12 and 13 as 1; noon stays 12.
            if (hour == 0) hour = 12;
            else if (hour > 12) hour -= 12;
          }
          out += ZeroPadded(hour, count > 2 ? 2 : static_cast<int>(count));
          i += count;
          break;
        }
        case u'N':
          out += ZeroPadded(t.minute(), count > 2 ? 2 : static_cast<int>(count));
          i += count;
          break;
        case u'S':
          out += ZeroPadded(t.second(), count > 2 ? 2 : static_cast<int>(count));
          i += count;
          break;
        case u'Z':
          out += ZeroPadded(t.msec(), count > 3 ? 3 : static_cast<int>(count));
          i += count;
          break;
        case u'T':
          out += count == 1 ? FLocale.toString(t, QLocale::ShortFormat) : FLocale.toString(t, LongTimeFormat(FLocale));
          i += count;
          break;
        case u'C':
          out += FLocale.toString(d, QLocale::ShortFormat);
          // A time of exactly midnight counts as no time, and just the date is written.
          if (t.msecsSinceStartOfDay() != 0) out += u' ' + FLocale.toString(t, LongTimeFormat(FLocale));
          i += count;
          break;
        case u'A':
          i = AmPm(pattern, i, out);
          break;
        case u'\'':
        case u'"': {
          qsizetype end = pattern.indexOf(starter, i + 1);
          // A quote without its partner runs to the end of the pattern; i then lies past the end,
          // which stops the loop.
          if (end < 0) end = pattern.size();
          out += pattern.mid(i + 1, end - i - 1);
          i = end + 1;
          break;
        }
        default:
          out += starter;
          ++i;
          break;
      }
    }
    return out;
  }

 private:
  static qsizetype RunLength(const QString &pattern, qsizetype at, QChar starter) {
    // Only letters form runs, in either case, so "Yyyy" is one token while "//" is copied as two
    // separators.
    if (!starter.isLetter()) return 1;
    qsizetype n = 1;
    while (at + n < pattern.size() && pattern[at + n].toUpper() == starter.toUpper()) ++n;
    return n;
  }

  // Appends the text for a token that starts with "a" and returns the position after it. The
  // longer "aaaa" must be tested before "aaa", or its last letter would be left over. For "am/pm"
  // the letters come from the pattern itself: at 15:00 "AM/PM" gives "PM". An "a" that starts no
  // known token is copied.
  qsizetype AmPm(const QString &pattern, qsizetype i, QString &out) {
    const bool pm = FParts.time.hour() >= 12;
    if (StartsWithIgnoringCase(pattern, i, QLatin1StringView("am/pm"))) {
      out += pattern.mid(pm ? i + 3 : i, 2);
      return i + 5;
    }
    if (StartsWithIgnoringCase(pattern, i, QLatin1StringView("a/p"))) {
      out += pattern.mid(pm ? i + 2 : i, 1);
      return i + 3;
    }
    if (StartsWithIgnoringCase(pattern, i, QLatin1StringView("ampm"))) {
      out += pm ? FLocale.pmText() : FLocale.amText();
      return i + 4;
    }
    if (StartsWithIgnoringCase(pattern, i, QLatin1StringView("aaaa"))) {
      out += FLocale.dayName(FParts.date.dayOfWeek(), QLocale::LongFormat);
      return i + 4;
    }
    if (StartsWithIgnoringCase(pattern, i, QLatin1StringView("aaa"))) {
      out += FLocale.dayName(FParts.date.dayOfWeek(), QLocale::ShortFormat);
      return i + 3;
    }
    out += pattern[i];
    return i + 1;
  }

  DateParts FParts;
  QLocale FLocale;
};

}  // namespace

QString FormatDateTimePattern(const QString &pattern, double dateTime) {
  return Formatter(dateTime).Run(pattern.isEmpty() ? QStringLiteral("c") : pattern);
}

QString LongTimeFormat(const QLocale &locale) {
  // Matches a word made only of t together with the blanks before it: "HH:mm:ss tttt" becomes
  // "HH:mm:ss". It is built once and kept for later calls.
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
  return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

}  // namespace quorvel
