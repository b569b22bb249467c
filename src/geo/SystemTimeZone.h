#pragma once

#include <QString>

namespace quorvel {

// The time zone of this computer, read anew on every call. Date-times are local ones of this computer;
// offsets and amounts are fractions of a day (local minus UTC).

// The zone's standard offset.
double GetSystemStandardOffset();
// The daylight-saving amount in force at the local date-time; 0 when none.
double GetSystemDaylightSaving(double localDateTime);
bool IsSystemDaylightTime(double localDateTime);
// The standard offset, plus the daylight amount at the date-time when asked for.
double GetSystemUtcOffset(bool withDaylightSaving, double localDateTime);
// The zone's daylight name when asked for and in force at the date-time, else its standard name.
QString GetSystemTimeZoneName(bool daylight, double localDateTime);

}  // namespace quorvel
