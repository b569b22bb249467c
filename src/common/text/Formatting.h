#pragma once

#include <QString>

#include <cstdint>

namespace quorvel {

// The number with at least two digits ("07"), as in dates and times.
QString TwoDigits(qint64 value);
// "h:mm:ss" and "m:ss" of a number of seconds.
QString FormatSecondsHMS(int seconds);
QString FormatSecondsMS(int seconds);
// Below a minute "%d %s" with the seconds word, from an hour on "h:mm:ss" and the hours word, else
// "m:ss" and the minutes word; the words come translated, so the result goes through SafeWideFormat.
QString FormatDuration(int seconds, const QString &hoursWord, const QString &minutesWord, const QString &secondsWord);

// "999 m", "1.00 km".
QString FormatDistanceMetric(int metres);
// Feet below half a mile ("2640.00 ft"), else miles with the given unit word ("0.50 miles").
QString FormatDistanceImperial(const QString &milesWord, double metres);

struct TFraction {
  qint64 Numerator = 0;
  qint64 Denominator = 1;
};
// The continued-fraction approximation of x (to 1e-12). Throws Error for a value whose terms leave the
// 64-bit range, and for NaN or infinity.
TFraction FloatToFraction(long double x);
// "%d/%d" of FloatToFraction.
QString FloatToFractionText(long double x);
// Divides both by their greatest common divisor; with snap, a fraction within 0.01 % of 1/(5k)
// (k = 1 ... 1000) becomes exactly that. A zero part leaves both unchanged.
void ReduceFraction(qint32 &numerator, qint32 &denominator, bool snap);

// Seconds of the time-of-day part of a date-time (days since 1899-12-30), negative for a negative one.
double TimeToSeconds(double dateTime);
double SecondsToDays(double seconds);
// The time of day rounded to a multiple of step seconds (ties to even), on the same date.
double RoundTimeToStep(int stepSeconds, double dateTime);

QString BoolToText(bool value);
QString FormatBool(bool value);
// True only for exactly "true".
bool TextToBool(const QString &text);
// True for "true" in any case.
bool TextToBoolIgnoreCase(const QString &text);

// -1 when a is the lower version, 0 when equal, 1 when higher; parts split at "." compare as integers
// (a part that is no integer counts as -1), a missing part counts as lower ("1.0" < "1.0.0").
std::int8_t CompareVersions(const QString &a, const QString &b);

}  // namespace quorvel
