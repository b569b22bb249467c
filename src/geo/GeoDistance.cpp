/*
 * Computes distances, bearings and destinations on a sphere, and turns a distance into text.
 * Angles come in and go out as degrees and are converted to radians inside; distances share the
 * unit of the earth radius. Results that are not a number become 0 in the distance, the bearing
 * and the metric text.
 */
#include "geo/GeoDistance.h"

#include "common/text/Formatting.h"

#include <cmath>
#include <algorithm>
#include <climits>

namespace quorvel {

double GeoDistance(bool greatCircle, double latitude1, double longitude1, double latitude2, double longitude2) {
  const double lat1 = latitude1 * kDegToRad;
  const double lat2 = latitude2 * kDegToRad;
  double result;
  if (greatCircle) {
    // The longitude difference is taken the short way round first: with the rounded factor, 359
    // degrees are not quite the same angle as -1.
    const double dLng = std::remainder(longitude2 - longitude1, 360.0) * kDegToRad;
    // The central angle in its atan2 form: exact for points close together and for antipodes,
    // where the arccos of the law of cosines loses most of its digits.
    const double a = std::cos(lat2) * std::sin(dLng);
    const double b = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLng);
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(dLng);
    result = kEarthRadius * std::atan2(std::hypot(a, b), c);
  } else {
    // The flat variant gives a degree of longitude the same length as a degree of latitude,
    // wherever the points lie.
    result = kEarthRadius * std::hypot(lat1 - lat2, (longitude2 - longitude1) * kDegToRad);
  }
  return std::isnan(result) ? 0 : result;
}

namespace {

// One step is 1/360000 degree, a hundredth of an arc second.
long long OnGrid(double degrees) { return static_cast<long long>(degrees * 360000 + 0.5); }

}  // namespace

double GeoBearing(double latitude1, double longitude1, double latitude2, double longitude2) {
  const long long gridLat1 = OnGrid(latitude1);
  const long long gridLat2 = OnGrid(latitude2);
  // Points on the same grid longitude lie due north or south of each other: 180 when the first is
  // further north, else 0, also for coinciding points.
  if (OnGrid(longitude1) == OnGrid(longitude2)) return gridLat1 > gridLat2 ? 180 : 0;

  const double lat1 = latitude1 * kDegToRad;
  const double lat2 = latitude2 * kDegToRad;
  const double dLng = std::remainder(longitude2 - longitude1, 360.0) * kDegToRad;
  const double y = std::sin(dLng) * std::cos(lat2);
  const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLng);
  double bearing = std::atan2(y, x) * kRadToDeg;
  if (std::isnan(bearing)) return 0;
  // atan2 yields -180 to 180, so west comes as -90 and turns into 270. A tiny negative angle can
  // round up to exactly 360, which the return maps to 0.
  if (bearing < 0) bearing += 360;
  return bearing >= 360 ? 0 : bearing;
}

void GeoDestination(double &latitude, double &longitude, double startLatitude, double startLongitude,
                    double distance, double bearing) {
  const double delta = distance / kEarthRadius;
  const double lat1 = startLatitude * kDegToRad;
  const double theta = bearing * kDegToRad;
  const double sinLat2 = std::sin(lat1) * std::cos(delta) + std::cos(lat1) * std::sin(delta) * std::cos(theta);
  // Rounding can push the sine slightly beyond 1, where asin would return NaN.
  const double lat2 = std::asin(std::clamp(sinLat2, -1.0, 1.0));
  const double dLng = std::atan2(std::sin(theta) * std::sin(delta) * std::cos(lat1),
                                 std::cos(delta) - std::sin(lat1) * sinLat2);
  latitude = lat2 * kRadToDeg;
  // Not wrapped: two degrees east of 179 is 181, which GeoDestinationOnGlobe turns into -179. The
  // start is passed by value, so a caller may use the same variables for start and result.
  longitude = (startLongitude * kDegToRad + dLng) * kRadToDeg;
}

void GeoDestinationOnGlobe(double &latitude, double &longitude, double startLatitude, double startLongitude,
                           double distance, double bearing) {
  GeoDestination(latitude, longitude, startLatitude, startLongitude, distance, bearing);
  longitude = std::remainder(longitude, 360.0);
}

QString FormatDistance(bool imperial, const QString &milesWord, double metres) {
  if (imperial) return FormatDistanceImperial(milesWord, metres);
  // The fraction is cut, so 1234.9 becomes 1234. Clamping comes before the cast because converting
  // a double outside the int range is undefined; NaN passes through the clamp and is caught below.
  const double whole = std::clamp(std::trunc(metres), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  return FormatDistanceMetric(std::isnan(whole) ? 0 : static_cast<int>(whole));
}

}  // namespace quorvel
