/*
 * Tells set values from unset ones and compares positions. The header's unset marks lie outside
 * each valid range, so validity is a range test on the double itself and no flag is stored; a NaN
 * fails these tests, since a comparison with it is false.
 */
#include "geo/GeoValues.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

// Only the upper side is tested, so -5000 counts as set; IsOnGlobe checks the real range.
bool IsValidCoordinateValue(double value) { return value < 999.999999; }

bool IsValidCoordinate(double latitude, double longitude) {
  return IsValidCoordinateValue(latitude) && IsValidCoordinateValue(longitude);
}

bool IsOnGlobe(double latitude, double longitude) { return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180; }

void ClearCoordinateValue(double &value) { value = kUnsetCoordinate; }

bool IsValidAltitude(double altitude) { return altitude > -9999.999; }

bool IsValidSpeed(double speed) { return speed >= 0; }

// Wider than a compass circle: 360 and -90 pass, the unset 1000 does not.
bool IsValidDirection(double direction) { return std::fabs(direction) < 400; }

bool IsValidTimeZoneOffset(double offset) { return std::fabs(offset) < 1; }

double TimeZoneOffsetOrZero(double offset) { return IsValidTimeZoneOffset(offset) ? offset : 0; }

void ClearTimeZoneOffset(double &offset) { offset = kUnsetTimeZoneOffset; }

bool IsValidDateTime(double dateTime) { return dateTime >= kOneMillisecond; }

bool SameDateTime(double a, double b) { return std::fabs(a - b) < kOneMillisecond; }

namespace {

bool SameComponent(double a, double b, double tolerance) {
  const bool aSet = IsValidCoordinateValue(a);
  const bool bSet = IsValidCoordinateValue(b);
  if (aSet != bSet) return false;
  if (!aSet) return true;
  // The default tolerance follows the smaller magnitude but is at least 1e-12: near 50 it is
  // 5e-11, near 0.1 it is 1e-12.
  if (tolerance == 0) tolerance = std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12);
  return std::fabs(a - b) <= tolerance;
}

}  // namespace

bool SameCoordinate(double latitude1, double latitude2, double longitude1, double longitude2,
                    double tolerance) {
  return SameComponent(latitude1, latitude2, tolerance) && SameComponent(longitude1, longitude2, tolerance);
}

void TGeoCoordinate::Clear() {
  Latitude = kUnsetCoordinate;
  Longitude = kUnsetCoordinate;
}

TGeoCoordinate &TGeoCoordinate::SetCoordinate(double latitude, double longitude) {
  Latitude = latitude;
  Longitude = longitude;
  return *this;
}

bool TGeoCoordinate::IsValid() const { return IsValidCoordinate(Latitude, Longitude); }

bool TGeoCoordinate::IsValid(const TGeoCoordinate *coordinate) {
  return coordinate != nullptr && coordinate->IsValid();
}

bool TGeoCoordinate::SameAsLatLng(double latitude, double longitude) const {
  // Unset components need no special case here: 1000 against 1000 differs by 0, so two unset
  // positions are the same.
  return std::fabs(Latitude - latitude) <= kCoordinateTolerance &&
         std::fabs(Longitude - longitude) <= kCoordinateTolerance;
}

bool TGeoCoordinate::SameAs(const TGeoCoordinate *other) const {
  return other != nullptr && SameAsLatLng(other->Latitude, other->Longitude);
}

}  // namespace quorvel
