/*
 * Checks conversions between date texts (XMP and RFC 822) and date-times held as doubles, in which
 * whole days count from 30 December 1899 and the fraction is the time of day. Time-zone offsets
 * are fractions of a day too, with 1000 standing for an unknown one. The XMP tests go both ways
 * and include a round trip. The RFC 822 tests depend on the process's TZ setting, so they set it
 * first and leave it at UTC.
 */
#include "geo/DateText.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorvel {
namespace {

// Builds an expected value independently of the tested code: noon on 1 January 1900 is 2 days plus
// 43200000 / 86400000, which is 2.5.
double At(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0, int ms = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (((hours * 60 + minutes) * 60 + seconds) * 1000.0 + ms) / 86400000.0;
}

// Lies far outside real offsets, which stay below one day in either direction.
constexpr double kUnknown = 1000;

TEST(DateText, XmpDateToDateTime) {
  // A missing month or day counts as 1, so "2010" means 1 January. A time alone gives just the day
  // fraction, 45296 / 86400 for 12:34:56. An impossible date gives 0 and an unknown offset, while
  // hour 25 keeps the date and the offset and loses the time.
  struct Case {
    const char *text;
    double dateTime;
    double offset;
  } cases[] = {
      {"2010-05-06T12:34:56+02:00", At(2010, 5, 6, 12, 34, 56), 2.0 / 24},
      {"2010-05-06T12:34:56.5-05:30", At(2010, 5, 6, 12, 34, 56, 500), -5.5 / 24},
      {"2010-05-06T12:34:56Z", At(2010, 5, 6, 12, 34, 56), 0},
      {"2010-05-06t12:34:56z", At(2010, 5, 6, 12, 34, 56), 0},
      {"2010-05-06T12:34:56", At(2010, 5, 6, 12, 34, 56), kUnknown},
      {"2010-05-06T12:34:56.25Z", At(2010, 5, 6, 12, 34, 56), 0},
      {"2010-05-06T12:34:56+0200", At(2010, 5, 6, 12, 34, 56), 2.0 / 24},
      {"2010-05-06T12:34:56+0530", At(2010, 5, 6, 12, 34, 56), 5.0 / 24},
      {"2010-05-06T12:34", At(2010, 5, 6, 12, 34), kUnknown},
      {"2010-05-06", At(2010, 5, 6), kUnknown},
      {"2010-05", At(2010, 5, 1), kUnknown},
      {"2010", At(2010, 1, 1), kUnknown},
      {"12:34:56", (12 * 3600 + 34 * 60 + 56) / 86400.0, kUnknown},
      {"2010-13-01", 0, kUnknown},
      {"2010-02-30T10:00:00Z", 0, kUnknown},
      {"", 0, kUnknown},
      {"yesterday", 0, kUnknown},
      {"2010-05-06T25:00:00+02:00", At(2010, 5, 6), 2.0 / 24},
  };
  for (const Case &c : cases) {
    // No case expects -5, so the parser must write the offset even when it rejects the text.
    double offset = -5;
    // The tolerance of 1e-9 day is about 0.09 ms, fine enough to notice a lost millisecond.
    EXPECT_NEAR(XmpDateToDateTime(QString::fromLatin1(c.text), offset), c.dateTime, 1e-9) << c.text;
    EXPECT_NEAR(offset, c.offset, 1e-12) << c.text;
  }
}

TEST(DateText, DateTimeToXmpDate) {
  // The fraction is cut to two digits, not rounded: 59.995 seconds stays 59.99 and cannot spill
  // into the next day. A whole second gets no fraction. An unknown offset is written as Z, a known
  // zero as +00:00.
  struct Case {
    double dateTime;
    double offset;
    const char *text;
  } cases[] = {
      {At(2010, 5, 6, 12, 34, 56, 123), -5.0 / 24, "2010-05-06T12:34:56.12-05:00"},
      {At(2010, 5, 6, 12, 34, 56, 123), kUnknown, "2010-05-06T12:34:56.12Z"},
      {At(2010, 5, 6, 12, 34, 56, 500), 0, "2010-05-06T12:34:56.50+00:00"},
      {At(2010, 5, 6, 12, 34, 56, 999), 5.5 / 24, "2010-05-06T12:34:56.99+05:30"},
      {At(2010, 5, 6, 23, 59, 59, 995), kUnknown, "2010-05-06T23:59:59.99Z"},
      {At(2010, 5, 6, 12, 34, 56), 1.0 / 24, "2010-05-06T12:34:56+01:00"},
  };
  for (const Case &c : cases) EXPECT_EQ(DateTimeToXmpDate(c.dateTime, c.offset), QString::fromLatin1(c.text)) << c.text;
  double offset = 0;
  EXPECT_NEAR(XmpDateToDateTime(DateTimeToXmpDate(At(1999, 12, 31, 23, 59, 58), -3.0 / 24), offset),
              At(1999, 12, 31, 23, 59, 58), 1e-9);
  EXPECT_NEAR(offset, -3.0 / 24, 1e-12);
}

// A date copied from a file keeps every digit of its fraction, and only those.
TEST(DateText, DateTimeToExactXmpDate) {
  // Trailing zeros go and leading ones stay: 650 ms becomes .65, 7 ms becomes .007.
  struct Case {
    double dateTime;
    double offset;
    const char *text;
  } cases[] = {
      {At(2020, 5, 4, 18, 39, 11, 644), -4.0 / 24, "2020-05-04T18:39:11.644-04:00"},
      {At(2016, 9, 28, 17, 17, 58, 650), kUnknown, "2016-09-28T17:17:58.65Z"},
      {At(2010, 5, 6, 12, 34, 56, 500), 0, "2010-05-06T12:34:56.5+00:00"},
      {At(2010, 5, 6, 12, 34, 56, 7), 5.5 / 24, "2010-05-06T12:34:56.007+05:30"},
      {At(2010, 5, 6, 23, 59, 59, 999), kUnknown, "2010-05-06T23:59:59.999Z"},
      {At(2010, 5, 6, 12, 34, 56), 1.0 / 24, "2010-05-06T12:34:56+01:00"},
  };
  for (const Case &c : cases) EXPECT_EQ(DateTimeToExactXmpDate(c.dateTime, c.offset), QString::fromLatin1(c.text)) << c.text;
}

TEST(DateText, OffsetFromText) {
  // Accepted texts have a sign, two hour digits, a colon and two minute digits, with blanks
  // allowed around them. "-12:45" gives -(12 + 45 / 60) / 24; 24 hours or 60 minutes are already
  // out of range.
  struct Case {
    const char *text;
    double offset;
  } cases[] = {
      {"-04:00", -4.0 / 24}, {"+05:30", 5.5 / 24}, {"+00:00", 0},       {" +01:00 ", 1.0 / 24},
      {"-12:45", -12.75 / 24}, {"+24:00", kUnknown}, {"+01:60", kUnknown}, {"   :  ", kUnknown},
      {"+0100", kUnknown},   {"01:00", kUnknown},    {"+1:00", kUnknown},  {"", kUnknown},
  };
  for (const Case &c : cases) EXPECT_NEAR(TimeZoneOffsetFromText(QString::fromLatin1(c.text)), c.offset, 1e-12) << c.text;
}

TEST(DateText, OffsetTexts) {
  EXPECT_EQ(TimeZoneOffsetToText(true, -5.5 / 24), QStringLiteral("-05:30"));
  // With false as first argument the hour is not padded to two digits.
  EXPECT_EQ(TimeZoneOffsetToText(false, 1.0 / 24), QStringLiteral("+1:00"));
  EXPECT_EQ(TimeZoneOffsetToText(true, 0), QStringLiteral("+00:00"));
  EXPECT_EQ(TimeZoneOffsetToText(false, 12.75 / 24), QStringLiteral("+12:45"));

  // The first argument is a step in seconds. A difference of 2:10 becomes 2:00 and one of -5:40
  // becomes -5:30, both multiples of half an hour; two whole days apart is no offset and gives
  // 1000.
  EXPECT_NEAR(TimeZoneOffsetBetween(1800, At(2010, 1, 1, 10), At(2010, 1, 1, 12, 10)), 2.0 / 24, 1e-12);
  EXPECT_NEAR(TimeZoneOffsetBetween(1800, At(2010, 1, 1, 10), At(2010, 1, 1, 4, 20)), -5.5 / 24, 1e-12);
  EXPECT_EQ(TimeZoneOffsetBetween(1800, At(2010, 1, 1), At(2010, 1, 3)), 1000);
}

TEST(DateText, Rfc822ToDateTimeInUtc) {
  setenv("TZ", "UTC", 1);
  // The C library takes over the changed TZ here; the results are local time, so the expected
  // values need a fixed zone.
  tzset();
  EXPECT_NEAR(Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 13:00:00 +0100")), At(2009, 11, 10, 12), 1e-9);
  EXPECT_NEAR(Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 13:00:00 -0530")), At(2009, 11, 10, 18, 30), 1e-9);
  EXPECT_NEAR(Rfc822ToDateTime(QStringLiteral("Tue,  10  Nov 2009 13:00:00 GMT")), At(2009, 11, 10, 13), 1e-9);
  // From here on each text breaks one rule and gives 0: no weekday, a lower-case month, 31
  // November, hour 24, a zone of 25 hours.
  EXPECT_EQ(Rfc822ToDateTime(QStringLiteral("10 Nov 2009 13:00:00 +0100")), 0);
  EXPECT_EQ(Rfc822ToDateTime(QStringLiteral("Tue, 10 nov 2009 13:00:00 +0100")), 0);
  EXPECT_EQ(Rfc822ToDateTime(QStringLiteral("Tue, 31 Nov 2009 13:00:00 +0100")), 0);
  EXPECT_EQ(Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 24:00:00 +0100")), 0);
  EXPECT_EQ(Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 13:00:00 +2500")), 0);
}

TEST(DateText, Rfc822ToDateTimeGivesThisComputersLocalTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_NEAR(Rfc822ToDateTime(QStringLiteral("Tue, 10 Nov 2009 13:00:00 +0100")), At(2009, 11, 10, 13), 1e-9);
  // Berlin is two hours ahead in July but one in November, so the offset must come from the
  // message's date, not from today's.
  EXPECT_NEAR(Rfc822ToDateTime(QStringLiteral("Fri, 10 Jul 2009 13:00:00 +0000")), At(2009, 7, 10, 15), 1e-9);
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace
}  // namespace quorvel
