/*
 * Expands a pattern from left to right, replacing each placeholder with its argument's text.
 * WideFormat parses index, alignment, width and precision, then hands numbers to IntegerText or
 * FloatText. Floating values become decimal digits in ToDecimal, are cut by RoundDigits and only
 * then laid out, so the layout code has to read the exponent after rounding. A mismatch ends in
 * FailFormat, whose exception SafeWideFormat turns into a readable text.
 */
#include "common/base/SafeFormat.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// A finite non-negative number as decimal digits d1 d2 ... meaning 0.d1d2... * 10^exponent.
struct TDecimal {
  std::string digits;  // no leading zeros; empty for zero
  // Places the decimal point: 12.345 is "12345" with exponent 2, and 0.00123 is "123" with
  // exponent -2.
  int exponent = 0;
};

// 15 significant digits, the precision a double holds for sure, later rounded half away from zero:
// a value computed as 12.345 shows as 12.35 with two decimals, as it did in the original language.
TDecimal ToDecimal(double value) {
  TDecimal d;
  if (value == 0) return d;
  char buffer[64];
  // One digit before the point and 14 after it make the 15. The value must be finite, which
  // FloatText ensures, and non-negative, which the callers ensure with fabs.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  // Scientific notation has one digit before the point, the digits here have none, hence the 1:
  // 12.345 prints with e+01 and gets exponent 2.
  d.exponent = std::stoi(text.substr(e + 1)) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(TDecimal &d, int keep) {
  if (static_cast<int>(d.digits.size()) <= keep) return;
  // The value is below a tenth of the last place shown, so it cannot round up: 0.0001 with two
  // decimals gives keep = -3 + 2 = -1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0)
      ++d.digits[i];
    else {
      // All kept digits were nines, or none were kept, so the carry opens a new place. 9.996 with
      // two decimals goes from "9996" through "000" to "1" with exponent 2, which is 10.00; 0.006
      // becomes 0.01 the same way with keep 0.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Positions outside the stored digits read as 0, which supplies both the zeros after the point in
// 0.05 and the trailing ones stripped earlier.
char DigitAt(const TDecimal &d, int i) { return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0'; }

QString FixedText(double value, int decimals, bool thousands) {
  TDecimal d = ToDecimal(std::fabs(value));
  // Exponent plus decimals is the count of digits up to the last place shown: 12.345 with two
  // decimals keeps 2 + 2 = 4 digits and gives 12.35.
  RoundDigits(d, d.exponent + decimals);
  QString integer;
  for (int i = 0; i < std::max(d.exponent, 1); ++i) integer += QLatin1Char(d.exponent > 0 ? DigitAt(d, i) : '0');
  if (thousands)
    for (qsizetype pos = integer.size() - 3; pos > 0; pos -= 3) integer.insert(pos, QLatin1Char(','));
  QString fraction;
  for (int i = 0; i < decimals; ++i) fraction += QLatin1Char(DigitAt(d, d.exponent + i));
  // Tested after rounding, so -0.001 with two decimals shows as 0.00 without a sign.
  const bool negative = value < 0 && !d.digits.empty();
  return (negative ? QStringLiteral("-") : QString()) + integer +
         (decimals > 0 ? QLatin1Char('.') + fraction : QString());
}

QString ExponentText(int exponent, int minDigits) {
  return (exponent < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
}

// "d.ddd...E+ddd" with `digits` significant digits in all.
QString ScientificText(double value, int digits) {
  // Digits beyond the 15 that ToDecimal delivers come out as zeros.
  digits = std::clamp(digits, 1, 18);
  TDecimal d = ToDecimal(std::fabs(value));
  RoundDigits(d, digits);
  QString mantissa;
  for (int i = 0; i < digits; ++i) mantissa += QLatin1Char(DigitAt(d, i));
  if (digits > 1) mantissa.insert(1, QLatin1Char('.'));
  // The mantissa has one digit before the point, so 1234.5, stored with exponent 4, gives
  // 1.23E+003 at three digits.
  const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
  return (value < 0 && !d.digits.empty() ? QStringLiteral("-") : QString()) + mantissa + QLatin1Char('E') +
         ExponentText(exponent, 3);
}

// The shortest text with at most `digits` significant digits; fixed notation while the integer part
// fits them and the value is at least 0.00001.
QString GeneralText(double value, int digits) {
  digits = std::clamp(digits, 1, 18);
  TDecimal d = ToDecimal(std::fabs(value));
  RoundDigits(d, digits);
  if (d.digits.empty()) return QStringLiteral("0");
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  const QString all = QString::fromStdString(d.digits);
  // Exponent -4 is the 0.00001 limit: that value is "1" with exponent -4 and prints as "0." with
  // four zeros and the 1.
  if (d.exponent <= digits && d.exponent >= -4) {
    if (d.exponent <= 0) return sign + QStringLiteral("0.") + QString(-d.exponent, QLatin1Char('0')) + all;
    // Puts back stripped zeros: 1200 is stored as "12" with exponent 4.
    if (d.exponent >= all.size()) return sign + all + QString(d.exponent - all.size(), QLatin1Char('0'));
    return sign + all.left(d.exponent) + QLatin1Char('.') + all.mid(d.exponent);
  }
  QString mantissa = all.size() > 1 ? all.left(1) + QLatin1Char('.') + all.mid(1) : all;
  const int exponent = d.exponent - 1;
  return sign + mantissa + QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : QString()) +
         QString::number(std::abs(exponent));
}

// A negative precision means that none was given and selects the default of the type.
QString FloatText(QChar type, double value, int precision) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  switch (type.unicode()) {
    case 'e':
      return ScientificText(value, precision < 0 ? 15 : precision);
    case 'g':
      return GeneralText(value, precision < 0 ? 15 : precision);
    case 'n':
      return FixedText(value, precision < 0 ? 2 : std::min(precision, 18), true);
    default:
      return FixedText(value, precision < 0 ? 2 : std::min(precision, 18), false);
  }
}

QString IntegerText(QChar type, const TFormatArg &arg, int precision) {
  QString digits;
  bool negative = false;
  if (type == QLatin1Char('d')) {
    if (arg.IsUnsigned()) {
      digits = QString::number(arg.UnsignedValue());
    } else {
      const qint64 v = arg.SignedValue();
      negative = v < 0;
      // Negating in unsigned arithmetic also works for the lowest qint64, whose positive
      // counterpart does not fit the signed type.
      digits = QString::number(v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v));
    }
  } else {
    // Negative 32-bit values show as their 32-bit pattern, wider ones as 64 bits.
    quint64 v = arg.UnsignedValue();
    if (!arg.IsWide() && !arg.IsUnsigned()) v &= 0xFFFFFFFFu;
    digits = type == QLatin1Char('x') ? QString::number(v, 16).toUpper() : QString::number(v);
  }
  // Zeros are added before the sign, so -5 with precision 3 becomes -005.
  if (precision > digits.size()) digits = digits.rightJustified(precision, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + digits : digits;
}

bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

[[noreturn]] void FailFormat(const QString &pattern) {
  throw FormatError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
}

}  // namespace

QString WideFormat(const QString &pattern, std::initializer_list<TFormatArg> argList) {
  const std::vector<TFormatArg> args(argList);
  // The argument to be used next; "*" and each placeholder advance it, and an index sets it.
  size_t next = 0;
  QString out;
  const qsizetype n = pattern.size();
  qsizetype i = 0;

  auto readNumber = [&](int &number) -> bool {  // digits or "*"; false when neither
    if (i < n && pattern[i] == QLatin1Char('*')) {
      ++i;
      if (next >= args.size() || args[next].Kind() != TFormatArg::TKind::Integer) FailFormat(pattern);
      // The limit bounds the padding a pattern or argument can request and keeps the cast to int
      // in range.
      number = static_cast<int>(std::clamp<qint64>(args[next++].SignedValue(), -1000000, 1000000));
      return true;
    }
    if (i >= n || !IsAsciiDigit(pattern[i])) return false;
    qint64 value = 0;
    while (i < n && IsAsciiDigit(pattern[i])) {
      value = std::min<qint64>(value * 10 + (pattern[i].unicode() - '0'), 1000000);
      ++i;
    }
    number = static_cast<int>(value);
    return true;
  };

  while (i < n) {
    const QChar c = pattern[i++];
    if (c != QLatin1Char('%')) {
      out += c;
      continue;
    }
    if (i < n && pattern[i] == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    int width = -1, precision = -1, number = 0;
    bool left = false;
    // Looks ahead without moving i, because leading digits are an index only when ":" follows;
    // otherwise readNumber takes them as the width. Indexes count from 0, and later placeholders
    // continue from there: "%1:s %s" uses the second and third arguments.
    qsizetype j = i;
    while (j < n && IsAsciiDigit(pattern[j])) ++j;
    if (j > i && j < n && pattern[j] == QLatin1Char(':')) {
      next = static_cast<size_t>(std::min<qint64>(pattern.mid(i, j - i).toLongLong(), 1000000));
      i = j + 1;
    }
    if (i < n && pattern[i] == QLatin1Char('-')) {
      left = true;
      ++i;
    }
    // A negative width from "*" is ignored and does not switch to left alignment.
    if (readNumber(number) && number >= 0) width = number;
    if (i < n && pattern[i] == QLatin1Char('.')) {
      ++i;
      if (!readNumber(number)) FailFormat(pattern);
      // A negative precision from "*" counts as not given.
      precision = std::max(number, -1);
    }
    if (i >= n) FailFormat(pattern);
    // The type letter may have either case, so X and x give the same upper-case digits.
    const QChar type = pattern[i++].toLower();
    if (next >= args.size()) FailFormat(pattern);
    const TFormatArg &arg = args[next++];

    QString text;
    switch (type.unicode()) {
      case 'd':
      case 'u':
      case 'x':
        if (arg.Kind() != TFormatArg::TKind::Integer) FailFormat(pattern);
        text = IntegerText(type, arg, precision);
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
        if (arg.Kind() != TFormatArg::TKind::Float) FailFormat(pattern);
        text = FloatText(type, arg.FloatValue(), precision);
        break;
      case 's':
        if (arg.Kind() != TFormatArg::TKind::Text) FailFormat(pattern);
        text = precision >= 0 ? arg.Text().left(precision) : arg.Text();
        break;
      default:
        FailFormat(pattern);
    }
    // Width is a minimum: shorter text is filled with spaces, longer text stays whole.
    if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
    out += text;
  }
  return out;
}

QString SafeWideFormat(const QString &pattern, std::initializer_list<TFormatArg> args) {
  try {
    // Only FormatError is caught here; other exceptions reach the caller.
    return WideFormat(pattern, args);
  } catch (const FormatError &) {
    return pattern + QStringLiteral("\r\n\r\n") +
           QStringLiteral("ATTENTION: A translation exception occured. Please send me a screenshot of this dialog!");
  }
}

}  // namespace quorvel
