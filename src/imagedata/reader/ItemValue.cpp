/*
 * Converts a typed value to an integer, a double or text, and converts dates between calendar
 * fields and a count of days. The type decides which member is read; dates share the double with
 * real numbers, the fraction being the time of day. ToString relies on DecodeDateTime and
 * BytesToDisplayText.
 */
#include "imagedata/reader/ItemValue.h"

#include <QDate>
#include <QStringDecoder>
#include <cmath>

namespace quorvel {
namespace {

constexpr int64_t kJulianDayOfZero = 2415019;  // 1899-12-30

}  // namespace

int64_t TQelValue::AsInteger() const {
  switch (type_) {
    case Type::Integer:
      return integer_;
    case Type::Real:
    case Type::Date:
      // NaN, infinities and values beyond the 64-bit range give 0, because casting them would be
      // undefined.
      return std::isfinite(real_) && std::fabs(real_) < 9e18 ? int64_t(std::nearbyint(real_)) : 0;
    case Type::Text:
      // Text that is not wholly an integer gives 0: " 12 " yields 12, but "3.7" yields 0, although
      // AsDouble reads it as 3.7.
      return text_.trimmed().toLongLong();
    case Type::WideText:
      return wide_.trimmed().toLongLong();
    default:
      return 0;
  }
}

double TQelValue::AsDouble() const {
  switch (type_) {
    case Type::Integer:
      return double(integer_);
    case Type::Real:
    case Type::Date:
      return real_;
    case Type::Text:
      return text_.trimmed().toDouble();
    case Type::WideText:
      return wide_.trimmed().toDouble();
    default:
      return 0;
  }
}

QString TQelValue::ToString() const {
  switch (type_) {
    case Type::Integer:
      return QString::number(integer_);
    case Type::Real:
      return QString::number(real_, 'g', QLocale::FloatingPointShortest);
    case Type::Date: {
      int y, mo, d, h, mi, s;
      DecodeDateTime(real_, y, mo, d, h, mi, s);
      return QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    }
    case Type::Text:
      return BytesToDisplayText(text_);
    case Type::WideText:
      return wide_;
    default:
      return QString();
  }
}

QString BytesToDisplayText(const QByteArray &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // Bytes that are not valid UTF-8 are read as Latin-1, which has a character for every byte: a
  // lone 0xE9 becomes é.
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

// On failure the result is left untouched. Noon on 1900-01-01 gives 2.5.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, double second, double &result) {
  const QDate date(year, month, day);
  if (year < 1 || year > 9999 || !date.isValid()) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second >= 60) return false;
  result = double(date.toJulianDay() - kJulianDayOfZero) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return true;
}

void DecodeDateTime(double value, int &year, int &month, int &day, int &hour, int &minute, int &second) {
  // Rounding down keeps the time positive before day zero: -0.25 is 18:00 on 1899-12-29.
  const double days = std::floor(value);
  const QDate date = QDate::fromJulianDay(int64_t(days) + kJulianDayOfZero);
  year = date.year();
  month = date.month();
  day = date.day();
  int64_t secs = int64_t(std::llround((value - days) * 86400.0));
  // Rounding in the last half second can reach 86400, which would show as hour 24.
  if (secs >= 86400) secs = 86399;
  hour = int(secs / 3600);
  minute = int(secs / 60 % 60);
  second = int(secs % 60);
}

}  // namespace quorvel
