#pragma once

#include <QDateTime>

namespace quorvel {

// A date-time as days since 1899-12-30 00:00 with the time of day as fraction (of the magnitude, for
// days before that), in the QDateTime's own time spec.
double ToDateTimeValue(const QDateTime &dateTime);
// The local date-time of such a value, to the millisecond.
QDateTime FromDateTimeValue(double value);
// The local date-time now as a date-time value.
double CurrentDateTimeValue();

}  // namespace quorvel
