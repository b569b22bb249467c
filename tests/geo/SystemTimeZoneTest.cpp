#include "geo/SystemTimeZone.h"
#include "../support/RecordTestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorvel {
namespace {

using test::Days;

class SystemTimeZone : public testing::Test {
 protected:
  void UseZone(const char *zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  void TearDown() override { UseZone("UTC"); }
};

TEST_F(SystemTimeZone, CentralEurope) {
  UseZone("Europe/Berlin");
  EXPECT_NEAR(GetSystemStandardOffset(), 1.0 / 24, 1e-12);
  EXPECT_NEAR(GetSystemDaylightSaving(Days(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(Days(2010, 1, 15, 12)), 0);
  EXPECT_TRUE(IsSystemDaylightTime(Days(2010, 7, 1, 12)));
  EXPECT_FALSE(IsSystemDaylightTime(Days(2010, 1, 15, 12)));
  EXPECT_NEAR(GetSystemUtcOffset(true, Days(2010, 7, 1, 12)), 2.0 / 24, 1e-12);
  EXPECT_NEAR(GetSystemUtcOffset(false, Days(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_NE(GetSystemTimeZoneName(true, Days(2010, 7, 1, 12)), GetSystemTimeZoneName(false, Days(2010, 7, 1, 12)));
  EXPECT_EQ(GetSystemTimeZoneName(true, Days(2010, 1, 15, 12)), GetSystemTimeZoneName(false, Days(2010, 7, 1, 12)));
}

// The system's database gives Dublin +1 h as standard and -1 h of daylight saving in winter; the
// program reads winter as standard time and summer as daylight time there as everywhere.
TEST_F(SystemTimeZone, DublinHasWinterAsStandardTime) {
  UseZone("Europe/Dublin");
  EXPECT_NEAR(GetSystemStandardOffset(), 0, 1e-12);
  EXPECT_NEAR(GetSystemDaylightSaving(Days(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(Days(2010, 1, 15, 12)), 0);
  EXPECT_TRUE(IsSystemDaylightTime(Days(2010, 7, 1, 12)));
  EXPECT_FALSE(IsSystemDaylightTime(Days(2010, 1, 15, 12)));
  EXPECT_NEAR(GetSystemUtcOffset(true, Days(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_NEAR(GetSystemUtcOffset(true, Days(2010, 1, 15, 12)), 0, 1e-12);
  EXPECT_EQ(GetSystemTimeZoneName(true, Days(2010, 1, 15, 12)).toStdString(), "Greenwich Mean Time");
  EXPECT_EQ(GetSystemTimeZoneName(true, Days(2010, 7, 1, 12)).toStdString(), "Irish Standard Time");
}

TEST_F(SystemTimeZone, ZoneWithoutDaylightSaving) {
  UseZone("Asia/Kolkata");
  EXPECT_NEAR(GetSystemStandardOffset(), 5.5 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(Days(2010, 7, 1)), 0);
  EXPECT_FALSE(IsSystemDaylightTime(Days(2010, 7, 1)));
}

}  // namespace
}  // namespace quorvel
