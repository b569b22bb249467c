#pragma once

namespace quorvel {

// Date-times as days since 1899-12-30 00:00 with the time of day as fraction, from and to their parts.
// EncodeDateTime fails (returns false) for an impossible date or time.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, double second, double &result);
void DecodeDateTime(double value, int &year, int &month, int &day, int &hour, int &minute, int &second);

}  // namespace quorvel
