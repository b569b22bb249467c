/*
 * Pins down how plain doubles carry "not set": each kind of value has a limit beyond which it
 * counts as unset, and the predicates test against that limit. The later tests apply the same idea
 * to a latitude and longitude pair, and to a separate type of the same name that holds sign,
 * degrees, minutes and seconds.
 */
#include "geo/GeoCoordinate.h"
#include "geo/GeoValues.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(GeoValues, SentinelBoundaries) {
  // The limit lies just below 1000, so a stored 1000 that lost a little precision still counts as
  // unset.
  EXPECT_TRUE(IsValidCoordinateValue(999.999998));
  EXPECT_FALSE(IsValidCoordinateValue(999.999999));
  EXPECT_FALSE(IsValidCoordinateValue(kUnsetCoordinate));
  // The check looks for the unset value, not for a range on the globe.
  EXPECT_TRUE(IsValidCoordinateValue(-5000));
  EXPECT_FALSE(IsValidCoordinate(48, kUnsetCoordinate));
  EXPECT_TRUE(IsValidCoordinate(-90, 180));

  // Altitude has its limit on the negative side, as real heights can exceed 1000.
  EXPECT_FALSE(IsValidAltitude(-9999.999));
  EXPECT_TRUE(IsValidAltitude(-9999.998));
  EXPECT_FALSE(IsValidAltitude(kUnsetAltitude));

  EXPECT_TRUE(IsValidDirection(-399.9));
  EXPECT_FALSE(IsValidDirection(400));
  EXPECT_FALSE(IsValidDirection(-400));

  EXPECT_TRUE(IsValidSpeed(0));
  EXPECT_FALSE(IsValidSpeed(-0.001));

  EXPECT_TRUE(IsValidTimeZoneOffset(-0.99));
  // Offsets are fractions of a day, and a full day either way is excluded.
  EXPECT_FALSE(IsValidTimeZoneOffset(1));
  EXPECT_FALSE(IsValidTimeZoneOffset(-1));
  EXPECT_EQ(TimeZoneOffsetOrZero(kUnsetTimeZoneOffset), 0);
  EXPECT_EQ(TimeZoneOffsetOrZero(-0.25), -0.25);

  // One millisecond, 1 / 86400000 of a day, is the smallest valid date-time; half of it is not.
  EXPECT_FALSE(IsValidDateTime(0.5 / 86400000));
  EXPECT_TRUE(IsValidDateTime(1.0 / 86400000));
  EXPECT_FALSE(IsValidDateTime(-1));
}

TEST(GeoValues, ClearSetsTheUnsetValue) {
  double value = 12;
  ClearCoordinateValue(value);
  EXPECT_EQ(value, kUnsetCoordinate);
  ClearTimeZoneOffset(value);
  EXPECT_FALSE(IsValidTimeZoneOffset(value));
}

TEST(GeoValues, SameCoordinateComparesSetAndUnsetPerComponent) {
  // Two unset values are equal, but a set and an unset one differ. With tolerance 0 a tiny
  // relative difference still passes: 1e-13 is the same, 1e-11 is not.
  struct Case {
    double lat1, lat2, lng1, lng2, tolerance;
    bool same;
  } cases[] = {
      {1000, 1000, 1000, 1000, 1e-8, true},
      {48.0, 48.0, 1000, 11.0, 1e-8, false},
      {48.0, 48.0, 11.0, 11.0 + 0.9e-8, 1e-8, true},
      {48.0, 48.0, 11.0, 11.0 + 2e-8, 1e-8, false},
      {48.0, 1000, 11.0, 11.0, 1e-8, false},
      {48.0, 48.0 * (1 + 1e-13), 11.0, 11.0, 0, true},
      {48.0, 48.0 * (1 + 1e-11), 11.0, 11.0, 0, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SameCoordinate(c.lat1, c.lat2, c.lng1, c.lng2, c.tolerance), c.same)
        << c.lat1 << " " << c.lat2 << " " << c.lng1 << " " << c.lng2;
  }
}

TEST(GeoValues, CoordinateObject) {
  TGeoCoordinate unset;
  EXPECT_FALSE(unset.IsValid());
  EXPECT_FALSE(TGeoCoordinate::IsValid(nullptr));
  EXPECT_TRUE(unset.SameAsLatLng(1000, 1000));

  TGeoCoordinate munich = TGeoCoordinate::CreateLatLng(48.1, 11.5);
  EXPECT_TRUE(TGeoCoordinate::IsValid(&munich));
  EXPECT_FALSE(munich.SameAs(nullptr));
  EXPECT_FALSE(munich.SameAs(&unset));
  TGeoCoordinate copy;
  copy.Assign(munich);
  EXPECT_TRUE(copy.SameAs(&munich));
  // SetCoordinate returns the object, so the comparison sees the new longitude.
  EXPECT_FALSE(copy.SetCoordinate(48.1, 11.5 + 2e-8).SameAs(&munich));
  copy.Clear();
  EXPECT_FALSE(copy.IsValid());
}

TEST(GeoValues, SexagesimalComponentToDecimal) {
  using GeoCoordinate::TGeoCoordinate;
  // Sign 0 makes the result negative: -(48 + 30 / 60) is -48.5.
  EXPECT_DOUBLE_EQ(TGeoCoordinate(0, 48, 30, 0).ToDecimal(), -48.5);
  EXPECT_DOUBLE_EQ(TGeoCoordinate(1, 11, 34, 56.78).ToDecimal(), 11 + 34 / 60.0 + 56.78 / 3600);
  TGeoCoordinate c(-1, 1, 2, 3);
  c.Clear();
  // Clearing marks the component unset through its degrees.
  EXPECT_EQ(c.Degrees, 1000);
  EXPECT_EQ(c.Minutes, 0);
  EXPECT_EQ(c.Sign, -1);
}

}  // namespace
}  // namespace quorvel
