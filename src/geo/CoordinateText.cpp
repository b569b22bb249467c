/*
 * Converts positions between decimal degrees, degree-minute-second text, geo keywords and JSON.
 * Both sexagesimal writers share one splitter, which works on the magnitude and gets the sign as a
 * letter. Reading is a single pass over the characters that counts the numbers found, then checks
 * their ranges and applies the sign. The keyword functions that search and replace share one test
 * for a geo tag, so what is found is also what gets removed before new tags are written.
 */
#include "geo/CoordinateText.h"

#include <QLocale>
#include <cmath>

namespace quorvel {

namespace {

const QChar kDegreeSign(0x00B0);

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString ToSexagesimal(const QString &letter, bool withSeconds, double value) {
  // Round to the shown precision first, then split, so that no part ever reads 60.
  const double magnitude = std::fabs(value);
  if (withSeconds) {
    // A degree holds 360000 hundredths of a second, a minute 6000. 48.13676 gives 17329234: 48
    // degrees with 49234 left over, hence 8 minutes and 1234 hundredths, shown as 12.34.
    const long long hundredths = std::llround(magnitude * 360000.0);
    const long long degrees = hundredths / 360000;
    const long long minutes = hundredths % 360000 / 6000;
    const double seconds = static_cast<double>(hundredths % 6000) / 100.0;
    return letter + QString::number(degrees) + kDegreeSign + QString::number(minutes) + QLatin1Char('\'') +
           Fixed(seconds, 2) + QLatin1Char('"');
  }
  const long long units = std::llround(magnitude * 600000.0);  // 1/10000 of a minute
  const long long degrees = units / 600000;
  const double minutes = static_cast<double>(units % 600000) / 10000.0;
  return letter + QString::number(degrees) + kDegreeSign + Fixed(minutes, 4) + QLatin1Char('\'');
}

bool IsReferenceLetter(QChar c) {
  // These letters are accepted in any language; whether one makes the value negative is decided at
  // the end of SexagesimalToDecimal.
  static const QString letters = QStringLiteral("EJNOSVWZejnosvwz");
  return letters.contains(c);
}

bool IsGeoTag(const QString &keyword) {
  const QString head = keyword.left(7);
  return keyword.compare(QLatin1String("geotagged"), Qt::CaseInsensitive) == 0 ||
         head.compare(QLatin1String("geo:lat"), Qt::CaseInsensitive) == 0 ||
         head.compare(QLatin1String("geo:lon"), Qt::CaseInsensitive) == 0;
}

double ReadTagNumber(const QString &keyword) {
  bool ok = false;
  // Skips the seven letters of the prefix and the separator: "geo:lat=48.5" leaves "48.5".
  const double value = keyword.mid(8).toDouble(&ok);
  return ok ? value : kUnsetCoordinate;
}

}  // namespace

QString NorthRefLetter(const QString &) { return QStringLiteral("N"); }

QString SouthRefLetter(const QString &language) {
  return language.toUpper() == QLatin1String("NL") ? QStringLiteral("Z") : QStringLiteral("S");
}

QString EastRefLetter(const QString &) { return QStringLiteral("E"); }

QString WestRefLetter(const QString &) { return QStringLiteral("W"); }

QString LatitudeToSexagesimal(const QString &language, bool withSeconds, double latitude) {
  return ToSexagesimal(latitude >= 0 ? NorthRefLetter(language) : SouthRefLetter(language), withSeconds,
                       latitude);
}

QString LongitudeToSexagesimal(const QString &language, bool withSeconds, double longitude) {
  return ToSexagesimal(longitude >= 0 ? EastRefLetter(language) : WestRefLetter(language), withSeconds,
                       longitude);
}

int SexagesimalToDecimal(const QString &input, const QString &language, double &value, double limit) {
  QString text = input;
  // One character replaces one, so a position in this copy is also valid in the caller's text.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const int length = static_cast<int>(text.size());

  double degrees = 0;
  double minutes = 0;
  double seconds = 0;
  QString buffer;
  int parts = 0;
  QChar reference;
  int stop = 0;

  bool negativeSign = false;
  bool started = false;  // a digit or a reference letter was seen
  // The extra pass behind the last character acts as a separator and stores a number still in the
  // buffer. Since i is 1-based, text.at(i) is the character after c.
  for (int i = 1; i <= length + 1; ++i) {
    const bool atEnd = i > length;
    const QChar c = atEnd ? QChar() : text.at(i - 1);
    const bool digitFollows = i < length && text.at(i).isDigit();
    if (!atEnd && IsReferenceLetter(c)) {
      // A letter inside a number ("1e5") makes the text no coordinate.
      if (!buffer.isEmpty() && digitFollows) return 0;
      started = true;
      if (reference.isNull()) {
        reference = c;
        stop = i;
      }
      if (parts > 0) {
        // A letter straight after the minutes or seconds ends that number ("13 24 40.92E").
        if (!buffer.isEmpty()) {
          bool ok = false;
          const double number = buffer.toDouble(&ok);
          (parts == 1 ? minutes : seconds) = ok ? number : 100000;
          ++parts;
        }
        break;
      }
    } else if (!atEnd && c == QLatin1Char('.') && i < length && text.at(i).isDigit()) {
      // A point joins the number only when a digit follows; otherwise it separates, so "48. 8"
      // reads as 48 and 8.
      buffer += c;
    } else if (!atEnd && c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      buffer += c;
      started = true;
    } else if (!atEnd && !started && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
      // A sign in front stands for the reference letter: minus is south or west.
      negativeSign = c == QLatin1Char('-');
    } else if (!atEnd && c.isLetter() && c != QChar(0x00BA)) {  // the ordinal sign is typed for a degree sign
      return 0;
    } else if (!buffer.isEmpty()) {
      bool ok = false;
      double number = buffer.toDouble(&ok);
      // Stands for a number that cannot be parsed, such as "1.2.3". It is too large for the limit
      // as degrees and for the range check as minutes or seconds, so the call ends with 0.
      if (!ok) number = 100000;
      buffer.clear();
      if (parts == 0) {
        degrees = std::trunc(number);
      } else if (parts == 1) {
        minutes = number;
      } else {
        // Seconds typed last ("13 24 40.92") end with the text; the stop stays on their last digit.
        if (atEnd || c == QLatin1Char('"') || c == QLatin1Char(' ')) {
          seconds = number;
        } else {
          stop = i - 2;
        }
        parts = 3;
        break;
      }
      ++parts;
    }
    // Runs on the extra pass too, so the result can be one past the length: "13 24" has 5
    // characters and returns 6.
    stop = i;
  }

  // The caller's value is written only on success, so it keeps its old content whenever 0 is
  // returned.
  if (parts == 0 || minutes >= 60 || seconds > 60) return 0;
  const double wholeMinutes = std::trunc(minutes);
  // A fraction of a minute becomes the seconds and replaces any read before: 8.2057 minutes turn
  // into 8 minutes and 12.342 seconds.
  if (std::fabs(minutes - wholeMinutes) > 1e-7) {
    seconds = (minutes - wholeMinutes) * 60;
    minutes = wholeMinutes;
  }
  double result = degrees + minutes / 60 + seconds / 3600;
  if (result > limit) return 0;
  const QString negative = QStringLiteral("SW") + SouthRefLetter(language) + WestRefLetter(language);
  // A minus and a south or west letter together negate once, not twice. "Z" is negative only where
  // it is the language's south letter.
  if (negativeSign || (!reference.isNull() && negative.contains(reference.toUpper()))) result = -result;
  value = result;
  return stop;
}

bool HasGeoTags(const TKeywordList &keywords, int tagFilter) {
  for (const TKeywordItem &item : keywords) {
    if (tagFilter >= 0 && item.Tag != tagFilter) continue;
    if (IsGeoTag(item.Text)) return true;
  }
  return false;
}

void SetGeoTags(TKeywordList &keywords, double latitude, double longitude) {
  // Old tags go whatever their source number, and before the validity check, so an unset position
  // still clears them.
  keywords.removeIf([](const TKeywordItem &item) { return IsGeoTag(item.Text); });
  if (!IsValidCoordinate(latitude, longitude)) return;
  keywords.append({QStringLiteral("geotagged"), 0});
  keywords.append({QStringLiteral("geo:lat=") + Fixed(latitude, 8), 0});
  keywords.append({QStringLiteral("geo:lon=") + Fixed(longitude, 8), 0});
}

bool GetGeoTagsCoordinate(const TKeywordList &keywords, double &latitude, double &longitude) {
  latitude = kUnsetCoordinate;
  longitude = kUnsetCoordinate;
  for (const TKeywordItem &item : keywords) {
    const QString head = item.Text.left(7);
    if (head.compare(QLatin1String("geo:lat"), Qt::CaseInsensitive) == 0) {
      latitude = ReadTagNumber(item.Text);
    } else if (head.compare(QLatin1String("geo:lon"), Qt::CaseInsensitive) == 0) {
      longitude = ReadTagNumber(item.Text);
    }
    // Checked after each keyword, so the two tags may come in either order and the first complete
    // pair wins. When the result is false, the outputs may still hold a single number that was
    // read.
    if (IsValidCoordinate(latitude, longitude)) return true;
  }
  return false;
}

QString CoordinatePairText(double latitude, double longitude) {
  return Fixed(latitude, 8) + QLatin1Char(' ') + Fixed(longitude, 8);
}

QString CoordinateToJson(double latitude, double longitude) {
  if (!IsValidCoordinate(latitude, longitude)) return QStringLiteral("null");
  return QStringLiteral("{\"lat\":") + Fixed(latitude, 10) + QStringLiteral(",\"lng\":") + Fixed(longitude, 10) +
         QLatin1Char('}');
}

QString CoordinatesToJson(const QList<TGeoCoordinate> &coordinates) {
  QStringList items;
  items.reserve(coordinates.size());
  for (const TGeoCoordinate &c : coordinates) {
    items.append(QLatin1Char('[') + Fixed(c.Latitude, 10) + QLatin1Char(',') + Fixed(c.Longitude, 10) +
                 QLatin1Char(']'));
  }
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString TGeoCoordinate::ToJson() const { return CoordinateToJson(Latitude, Longitude); }

QString TGeoCoordinate::FormatDecimal(int decimals, bool useLocale) const {
  if (!IsValid()) return {};
  // Anything outside 0 to 7 means eight decimals: both -1 and 12 give 8.
  if (decimals < 0 || decimals > 7) decimals = 8;
  if (useLocale) {
    const QLocale locale;
    return locale.toString(Latitude, 'f', decimals) + QLatin1Char(' ') + locale.toString(Longitude, 'f', decimals);
  }
  return Fixed(Latitude, decimals) + QLatin1Char(' ') + Fixed(Longitude, decimals);
}

QString TGeoCoordinate::FormatText(int kind, const QString &language, int decimals, bool useLocale) const {
  // Only kind 0 uses the decimals and the locale; kind 1 writes seconds, other kinds write decimal
  // minutes.
  if (kind == 0) return FormatDecimal(decimals, useLocale);
  if (!IsValid()) return {};
  return LatitudeToSexagesimal(language, kind == 1, Latitude) + QLatin1Char(' ') +
         LongitudeToSexagesimal(language, kind == 1, Longitude);
}

}  // namespace quorvel
