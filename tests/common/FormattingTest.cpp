/*
 * Pins down how values become text and back: durations, distances, fractions, times of day,
 * booleans and version numbers. The functions under test work on their arguments alone, so the
 * tests share no state, and most run through a table of inputs and expected results. The tables
 * concentrate on the edges, where a unit, a sign or a rounding changes.
 */
#include "common/base/Errors.h"
#include "common/text/Formatting.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace quorvel;

namespace {

TEST(Formatting, DurationsChooseTheirWord) {
  struct Case {
    int seconds;
    const char *expected;
  } cases[] = {{0, "0 s"}, {59, "59 s"}, {60, "1:00 min"}, {3599, "59:59 min"}, {3600, "1:00:00 h"}, {90061, "25:01:01 h"}};
  // Units change at exactly 60 and 3600 seconds. Hours are not wrapped into days: 90061 s is 25 *
  // 3600 + 61, shown as 25:01:01.
  for (const Case &c : cases) EXPECT_EQ(FormatDuration(c.seconds, "h", "min", "s"), c.expected) << c.seconds;
  // A broken translation of a word never breaks the text.
  EXPECT_EQ(FormatDuration(5, "h", "min", "%d s"), "5 %d s");
  EXPECT_EQ(FormatSecondsHMS(3661), "1:01:01");
  EXPECT_EQ(FormatSecondsMS(61), "1:01");
}

TEST(Formatting, Distances) {
  EXPECT_EQ(FormatDistanceMetric(999), "999 m");
  EXPECT_EQ(FormatDistanceMetric(1000), "1.00 km");
  EXPECT_EQ(FormatDistanceMetric(12345), "12.35 km");
  // Half a mile is 804.672 m. One millimetre less is still given in feet, and rounds to 2640.00.
  EXPECT_EQ(FormatDistanceImperial("miles", 804.671), "2640.00 ft");
  EXPECT_EQ(FormatDistanceImperial("miles", 804.672), "0.50 miles");
  EXPECT_EQ(FormatDistanceImperial("%d", 1609.344), "1.00 %d");
}

TEST(Formatting, FractionsFromFloats) {
  struct Case {
    long double value;
    const char *expected;
  } cases[] = {{0.75L, "3/4"}, {-0.75L, "-3/4"}, {0.008L, "1/125"}, {1.0L / 3, "1/3"}, {2.0L, "2/1"}, {0.0L, "0/1"},
               {0.1L, "1/10"}, {1.0L / 1024, "1/1024"}};
  for (const Case &c : cases) EXPECT_EQ(FloatToFractionText(c.value), c.expected) << double(c.value);

  for (long double bad : {static_cast<long double>(NAN), static_cast<long double>(INFINITY)})
    EXPECT_THROW(FloatToFraction(bad), Error);
  // EXPECT_THROW would check the type alone; the catch block also compares the message. FAIL
  // reports a call that returns without throwing.
  try {
    FloatToFraction(1e30L);
    FAIL();
  } catch (const Error &e) {
    EXPECT_EQ(e.Message(), "FloatToFrac: Integer conversion overflow.");
  }
}

TEST(Formatting, ReduceFraction) {
  struct Case {
    qint32 num, den;
    bool snap;
    qint32 expectedNum, expectedDen;
  } cases[] = {
      {10, 2000, true, 1, 200}, {3, 7, false, 3, 7},     {0, 5, true, 0, 5},        {5, 0, true, 5, 0},
      {6, 8, false, 3, 4},      {10, 30, false, 1, 3},   {1, 199, true, 1, 199},    {1000001, 5000000, true, 1, 5},
      {-4, 8, false, 1, -2},    {4, -8, false, 1, -2},   {1, 2801, true, 1, 2801},  {357, 1000000, true, 357, 1000000},
      {16667, 1000000, true, 1, 60},
  };
  // With snap, a ratio near a simple one is pulled to it: 16667/1000000 has no common divisor but
  // becomes 1/60, while 357/1000000 stays. Without snap only common divisors go. A zero
  // denominator is left alone, and for -4/8 and 4/-8 the minus sign ends up below the line.
  for (const Case &c : cases) {
    qint32 num = c.num, den = c.den;
    ReduceFraction(num, den, c.snap);
    EXPECT_EQ(num, c.expectedNum) << c.num << "/" << c.den;
    EXPECT_EQ(den, c.expectedDen) << c.num << "/" << c.den;
  }
}

TEST(Formatting, TimesOfDay) {
  EXPECT_DOUBLE_EQ(TimeToSeconds(45000.5), 43200);
  // The fraction keeps the sign of the value: -0.25 * 86400 is -21600.
  EXPECT_DOUBLE_EQ(TimeToSeconds(-1.25), -21600);
  EXPECT_NEAR(TimeToSeconds(1 + (3723.456 / 86400)), 3723.456, 1e-9);
  EXPECT_DOUBLE_EQ(SecondsToDays(43200), 0.5);
  // 10:00:07 rounded to 15 s steps gives 10:00:00; 10:00:08 gives 10:00:15; the date stays.
  EXPECT_NEAR(RoundTimeToStep(15, 100 + 36007.0 / 86400), 100 + 36000.0 / 86400, 1e-9);
  EXPECT_NEAR(RoundTimeToStep(15, 100 + 36008.0 / 86400), 100 + 36015.0 / 86400, 1e-9);
  // 23:59:59 rounds up to midnight, which carries into the next day, 101.
  EXPECT_NEAR(RoundTimeToStep(60, 100 + 86399.0 / 86400), 101, 1e-9);
}

TEST(Formatting, TwoDigits) {
  // Two digits are a minimum width: 123 is not cut, and -5 already fills both places with its
  // sign.
  const std::pair<qint64, const char *> cases[] = {{0, "00"}, {7, "07"}, {42, "42"}, {123, "123"}, {-5, "-5"}};
  for (const auto &[value, expected] : cases) EXPECT_EQ(TwoDigits(value), QString::fromLatin1(expected)) << value;
}

TEST(Formatting, Booleans) {
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_EQ(FormatBool(false), "false");
  EXPECT_TRUE(TextToBool("true"));
  EXPECT_FALSE(TextToBool("True"));
  EXPECT_FALSE(TextToBool("1"));
  EXPECT_TRUE(TextToBoolIgnoreCase("TRUE"));
  EXPECT_FALSE(TextToBoolIgnoreCase(" true"));
}

TEST(Formatting, CompareVersions) {
  struct Case {
    const char *a, *b;
    int expected;
  } cases[] = {
      {"1.0", "1.0.0", -1}, {"1.0.0", "1.0", 1}, {"1.10", "1.9", 1}, {"12.76", "12.76", 0}, {"1.a", "1.0", -1},
      {"01.2", "1.2", 0},   {"1.2", "1.3", -1},  {"2", "10", -1},    {"", "1", -1},         {"x", "x", 0},
  };
  // Parts are compared as numbers, so 1.10 is above 1.9 and 01 equals 1. If one version runs out
  // of parts first, it is the lower one, and a part that is no number ranks below 0.
  for (const Case &c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

}  // namespace
