#include "geo/SystemTimeZone.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorvel {
namespace {

double At(int year, int month, int day, int hours = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + hours / 24.0;
}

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
  EXPECT_NEAR(GetSystemDaylightSaving(At(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(At(2010, 1, 15, 12)), 0);
  EXPECT_TRUE(IsSystemDaylightTime(At(2010, 7, 1, 12)));
  EXPECT_FALSE(IsSystemDaylightTime(At(2010, 1, 15, 12)));
  EXPECT_NEAR(GetSystemUtcOffset(true, At(2010, 7, 1, 12)), 2.0 / 24, 1e-12);
  EXPECT_NEAR(GetSystemUtcOffset(false, At(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_NE(GetSystemTimeZoneName(true, At(2010, 7, 1, 12)), GetSystemTimeZoneName(false, At(2010, 7, 1, 12)));
  EXPECT_EQ(GetSystemTimeZoneName(true, At(2010, 1, 15, 12)), GetSystemTimeZoneName(false, At(2010, 7, 1, 12)));
}

// The system's database gives Dublin +1 h as standard and -1 h of daylight saving in winter; the
// program reads winter as standard time and summer as daylight time there as everywhere.
TEST_F(SystemTimeZone, DublinHasWinterAsStandardTime) {
  UseZone("Europe/Dublin");
  EXPECT_NEAR(GetSystemStandardOffset(), 0, 1e-12);
  EXPECT_NEAR(GetSystemDaylightSaving(At(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(At(2010, 1, 15, 12)), 0);
  EXPECT_TRUE(IsSystemDaylightTime(At(2010, 7, 1, 12)));
  EXPECT_FALSE(IsSystemDaylightTime(At(2010, 1, 15, 12)));
  EXPECT_NEAR(GetSystemUtcOffset(true, At(2010, 7, 1, 12)), 1.0 / 24, 1e-12);
  EXPECT_NEAR(GetSystemUtcOffset(true, At(2010, 1, 15, 12)), 0, 1e-12);
  EXPECT_EQ(GetSystemTimeZoneName(true, At(2010, 1, 15, 12)).toStdString(), "Greenwich Mean Time");
  EXPECT_EQ(GetSystemTimeZoneName(true, At(2010, 7, 1, 12)).toStdString(), "Irish Standard Time");
}

TEST_F(SystemTimeZone, ZoneWithoutDaylightSaving) {
  UseZone("Asia/Kolkata");
  EXPECT_NEAR(GetSystemStandardOffset(), 5.5 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(At(2010, 7, 1)), 0);
  EXPECT_FALSE(IsSystemDaylightTime(At(2010, 7, 1)));
}

}  // namespace
}  // namespace quorvel
