/*
 * Checks distance, bearing, destination and distance text on a sphere with a radius of 6378135 m.
 * Points are given as latitude and longitude in degrees, distances in metres, and bearings
 * clockwise from north. GeoDestination writes through its first two arguments and undoes what
 * GeoDistance and GeoBearing compute, which the round trip uses.
 */
#include "geo/GeoDistance.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(GeoDistance, FlatAndGreatCircle) {
  // One degree on the equator is the radius times pi / 180, about 111319.46 m, and here both
  // methods agree.
  EXPECT_NEAR(GeoDistance(false, 0, 0, 0, 1), 6378135 * 0.01745329252, 1e-6);
  EXPECT_NEAR(GeoDistance(true, 0, 0, 0, 1), 6378135 * 0.01745329252, 1e-6);
  EXPECT_EQ(GeoDistance(true, 48.1, 11.5, 48.1, 11.5), 0);
  // flat: the longitude difference is not scaled by the latitude
  EXPECT_NEAR(GeoDistance(false, 60, 0, 60, 1), 6378135 * 0.01745329252, 1e-6);
  // The cosine of 60 degrees is 0.5, so the great circle is about half an equator degree, against
  // the full one in the flat result.
  EXPECT_NEAR(GeoDistance(true, 60, 0, 60, 1), 55660.0, 30);
  // antipodes and a one-metre step keep their precision
  EXPECT_NEAR(GeoDistance(true, 0, 0, 0, 180), 6378135 * 3.14159265358979, 1e-3);
  // The cosine of so small an angle differs from 1 by about 1.2e-14, so an arccosine formula would
  // miss this tolerance.
  EXPECT_NEAR(GeoDistance(true, 48, 11, 48 + 1 / (6378135 * 0.01745329252), 11), 1.0, 1e-9);
}

TEST(GeoDistance, Bearing) {
  struct Case {
    double lat1, lng1, lat2, lng2, bearing;
  } cases[] = {
      {0, 0, 1, 0, 0},
      {1, 0, 0, 0, 180},
      {0, 0, 1, 1, 44.9956365},
      {1, 0, 0, 1, 134.9956365},
      {1, 1, 0, 0, 225.0043635},
      {0, 1, 1, 0, 315.0043635},
      {10, 0, 10, 10, 89.1296},
      {10, 10, 10, 0, 270.8703},
      {48.0, 11, 48.000001, 11, 0},
      {48.0, 11, 48.000001, 11.000001, 0},
      // off the axes: the quadrant rule gave 95.61 here
      {10, 0, 9.9, 60, 84.39},
  };
  for (const Case &c : cases) {
    const double b = GeoBearing(c.lat1, c.lng1, c.lat2, c.lng2);
    EXPECT_NEAR(b, c.bearing, 1e-2) << c.lat1 << "," << c.lng1 << " -> " << c.lat2 << "," << c.lng2;
    EXPECT_GE(b, 0);
    // North must come out as 0, not 360.
    EXPECT_LT(b, 360);
  }
  // The loop's tolerance allows for rows given to two decimals; this repeats one case more
  // strictly.
  EXPECT_NEAR(GeoBearing(0, 0, 1, 1), 44.9956365, 1e-6);
}

TEST(GeoDistance, Destination) {
  double latitude = 0;
  double longitude = 0;
  GeoDestination(latitude, longitude, 0, 0, 111319.4559, 90);
  EXPECT_NEAR(latitude, 0, 1e-9);
  EXPECT_NEAR(longitude, 1, 1e-7);
  // more than a quarter turn of longitude away
  GeoDestination(latitude, longitude, 0, 10, 6378135 * 0.01745329252 * 120, 90);
  // The distance spans 120 degrees, so 10 becomes 130; an arcsine alone would fold 120 back to 60
  // and give 70.
  EXPECT_NEAR(latitude, 0, 1e-9);
  EXPECT_NEAR(longitude, 130, 1e-7);
  // round trip: distance and bearing lead back to the point
  const double distance = GeoDistance(true, 48.1, 11.5, -33.9, 151.2);
  const double bearing = GeoBearing(48.1, 11.5, -33.9, 151.2);
  GeoDestination(latitude, longitude, 48.1, 11.5, distance, bearing);
  EXPECT_NEAR(latitude, -33.9, 1e-7);
  EXPECT_NEAR(longitude, 151.2, 1e-7);
}

TEST(GeoDistance, FormatDistance) {
  // Metres are cut to whole numbers, so 999.9 does not show as 1000 m. Kilometres start at 1000
  // with two decimals. In miles, 804.672 m is half a mile, and 30.48 m is short enough to appear
  // as 100 feet.
  EXPECT_EQ(FormatDistance(false, QString(), 999.9), QStringLiteral("999 m"));
  EXPECT_EQ(FormatDistance(false, QString(), 1000.4), QStringLiteral("1.00 km"));
  EXPECT_EQ(FormatDistance(true, QStringLiteral("miles"), 804.672), QStringLiteral("0.50 miles"));
  EXPECT_EQ(FormatDistance(true, QStringLiteral("miles"), 30.48), QStringLiteral("100.00 ft"));
  // Far beyond any integer type, so the number must be formatted without depending on such a
  // conversion.
  EXPECT_FALSE(FormatDistance(false, QString(), 1e300).isEmpty());
}

}  // namespace
}  // namespace quorvel
