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

// A wall-clock time that the change back to standard time repeats takes its first, daylight reading; one in
// the hour the change forward skips takes the offset after the change: as the time-zone database reads them.
TEST_F(SystemTimeZone, ATimeTheClockChangeRepeatsOrSkips) {
  UseZone("America/New_York");
  const struct {
    const char *name;
    double at;
    double hours;
  } cases[] = {{"repeated", Days(2023, 11, 5, 1, 30), -4},
               {"after the repeated hour", Days(2023, 11, 5, 2, 30), -5},
               {"skipped", Days(2023, 3, 12, 2, 30), -4},
               {"before the skipped hour", Days(2023, 3, 12, 1, 30), -5}};
  for (const auto &c : cases) EXPECT_NEAR(GetSystemUtcOffset(true, c.at), c.hours / 24, 1e-12) << c.name;
  EXPECT_TRUE(IsSystemDaylightTime(Days(2023, 11, 5, 1, 30)));
}

TEST_F(SystemTimeZone, ZoneWithoutDaylightSaving) {
  UseZone("Asia/Kolkata");
  EXPECT_NEAR(GetSystemStandardOffset(), 5.5 / 24, 1e-12);
  EXPECT_EQ(GetSystemDaylightSaving(Days(2010, 7, 1)), 0);
  EXPECT_FALSE(IsSystemDaylightTime(Days(2010, 7, 1)));
}

}  // namespace
}  // namespace quorvel
