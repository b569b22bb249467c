/*
 * Holds one angle in parts and joins them into signed decimal degrees.
 */
#include "geo/GeoCoordinate.h"

namespace quorvel::GeoCoordinate {

TGeoCoordinate::TGeoCoordinate(int32_t sign, double degrees, double minutes, double seconds) {
  Set(sign, degrees, minutes, seconds);
}

void TGeoCoordinate::Set(int32_t sign, double degrees, double minutes, double seconds) {
  Sign = sign;
  Degrees = degrees;
  Minutes = minutes;
  Seconds = seconds;
}

void TGeoCoordinate::Clear() {
  Degrees = 1000.0;
  Minutes = 0;
  Seconds = 0;
}

double TGeoCoordinate::ToDecimal() const {
  const double value = Degrees + Minutes / 60 + Seconds / 3600;
  // A sign of 0 counts as negative: 48 degrees 30 minutes with sign 0 gives -48.5.
  return Sign < 1 ? -value : value;
}

}  // namespace quorvel::GeoCoordinate
