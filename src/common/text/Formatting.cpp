/*
 * Turns durations, distances, fractions, times, booleans and version numbers into text or simpler
 * values. The functions share no state. FloatToFractionText builds on FloatToFraction, so the
 * Error thrown for a value that has no usable fraction reaches its callers too.
 */
#include "common/text/Formatting.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace quorvel {

QString TwoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString FormatSecondsHMS(int seconds) {
  return WideFormat(QStringLiteral("%d:%.2d:%.2d"), seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

QString FormatSecondsMS(int seconds) { return WideFormat(QStringLiteral("%d:%.2d"), seconds / 60, seconds % 60); }

QString FormatDuration(int seconds, const QString &hoursWord, const QString &minutesWord, const QString &secondsWord) {
  if (seconds < 60) return SafeWideFormat(QStringLiteral("%d %s"), seconds, secondsWord);
  if (seconds >= 3600) return SafeWideFormat(QStringLiteral("%s %s"), FormatSecondsHMS(seconds), hoursWord);
  return SafeWideFormat(QStringLiteral("%s %s"), FormatSecondsMS(seconds), minutesWord);
}

QString FormatDistanceMetric(int metres) {
  if (metres < 1000) return WideFormat(QStringLiteral("%d m"), metres);
  return WideFormat(QStringLiteral("%0f km"), metres / 1000.0);
}

QString FormatDistanceImperial(const QString &milesWord, double metres) {
  // The limit is half a mile, 1609.344 / 2; shorter distances are given in feet.
  if (metres < 804.672) return WideFormat(QStringLiteral("%0f ft"), metres / 0.3048);
  return SafeWideFormat(QStringLiteral("%0f %s"), metres / 1609.344, milesWord);
}

// Builds a continued fraction from nearest integers; h1/k1 is the newest approximation, h0/k0 the
// one before. For 0.75 the first step gives 1/1 and leaves -0.25; its inverse, -4, gives -3/-4,
// returned as 3/4.
TFraction FloatToFraction(long double x) {
  if (!std::isfinite(x)) throw Error(QStringLiteral("FloatToFrac: The value is not a finite number."));
  long double h1 = 1, h0 = 0, k1 = 0, k0 = 1, y = x;
  for (;;) {
    const long double a = std::nearbyint(y);  // ties to even in the default rounding mode
    y -= a;
    const long double h = a * h1 + h0, k = a * k1 + k0;
    h0 = h1;
    h1 = h;
    k0 = k1;
    k1 = k;
    const long double err = std::fabs(h1 / k1 - x);
    // Stopping at a zero remainder also keeps the division below from dividing by zero; the other
    // tests end the loop once the error is negligible or the terms overflow.
    if (y == 0 || err < 1e-12L || x + err / 4 == x || !std::isfinite(h1) || !std::isfinite(k1)) break;
    y = 1 / y;
  }
  constexpr long double kLimit = 9223372036854775807.0L;
  // Written as a negated less-than so that NaN is refused along with values too large for qint64.
  if (!(std::fabs(h1) < kLimit) || !(std::fabs(k1) < kLimit))
    throw Error(QStringLiteral("FloatToFrac: Integer conversion overflow."));
  TFraction f;
  f.Numerator = static_cast<qint64>(std::trunc(h1));
  if (k1 < 0) f.Numerator = -f.Numerator;
  f.Denominator = static_cast<qint64>(std::trunc(std::fabs(k1)));
  return f;
}

QString FloatToFractionText(long double x) {
  const TFraction f = FloatToFraction(x);
  return WideFormat(QStringLiteral("%d/%d"), f.Numerator, f.Denominator);
}

// Divides both by their greatest common divisor; a zero on either side leaves both unchanged. With
// snap, a value close to 1/5, 1/10 and so on to 1/5000 becomes that fraction: 33333/1000000 times
// 30 is 0.99999, so the result is 1/30.
void ReduceFraction(qint32 &numerator, qint32 &denominator, bool snap) {
  if (numerator == 0 || denominator == 0) return;
  qint64 a = numerator, b = denominator;
  while (b != 0) {
    const qint64 t = a % b;
    a = b;
    b = t;
  }
  numerator = static_cast<qint32>(std::llround(static_cast<double>(numerator) / static_cast<double>(a)));
  denominator = static_cast<qint32>(std::llround(static_cast<double>(denominator) / static_cast<double>(a)));
  if (!snap) return;
  const double value = static_cast<double>(numerator) / denominator;
  for (int k = 1; k <= 1000; ++k) {
    // Relative: 1/2801 lies within 1e-6 of 1/2795, yet is another exposure.
    if (std::fabs(value * (5 * k) - 1.0) <= 1e-4) {
      numerator = 1;
      denominator = 5 * k;
      return;
    }
  }
}

double TimeToSeconds(double dateTime) {
  const double magnitude = std::fabs(dateTime);
  // Whole days are dropped and the rest is rounded to the millisecond: 1.5 gives 43200 seconds.
  const double milliseconds = std::round((magnitude - std::floor(magnitude)) * 86400000.0);
  const double seconds = milliseconds / 1000.0;
  return dateTime < 0 ? -seconds : seconds;
}

double SecondsToDays(double seconds) { return seconds / 86400.0; }

double RoundTimeToStep(int stepSeconds, double dateTime) {
  if (stepSeconds <= 0) return dateTime;
  const double date = std::trunc(dateTime);
  // With a step of 900, 0.3 days is 28.8 steps, rounded to 29 or 26100 seconds. A time just before
  // midnight can round up into the next day.
  const double n = std::nearbyint((dateTime - date) * 86400.0 / stepSeconds);
  return date + n * stepSeconds / 86400.0;
}

QString BoolToText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString FormatBool(bool value) { return BoolToText(value); }

bool TextToBool(const QString &text) { return text == QLatin1String("true"); }

bool TextToBoolIgnoreCase(const QString &text) { return text.toLower() == QLatin1String("true"); }

namespace {

// A plain decimal integer: an optional sign and digits, nothing else.
std::optional<qint64> StrictInteger(const QString &text) {
  qsizetype i = (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
  if (i >= text.size()) return std::nullopt;
  // toLongLong skips surrounding blanks itself, so this scan is what refuses them.
  for (qsizetype k = i; k < text.size(); ++k)
    if (text[k].unicode() < '0' || text[k].unicode() > '9') return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

// Parts compare as numbers, so 1.2 comes before 1.10; a version that runs out of parts first is
// the lower, so 1.2 also comes before 1.2.0. A part that is no plain integer counts as -1.
std::int8_t CompareVersions(const QString &a, const QString &b) {
  if (a == b) return 0;
  const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    if (i >= pa.size()) return -1;
    if (i >= pb.size()) return 1;
    const qint64 va = StrictInteger(pa[i]).value_or(-1), vb = StrictInteger(pb[i]).value_or(-1);
    if (va != vb) return va < vb ? -1 : 1;
  }
  return 0;
}

}  // namespace quorvel
