#include "imagedata/record/DateTimeFormat.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

double DateTimeValue(QDate date, QTime time) {
  return QDate(1899, 12, 30).daysTo(date) + time.msecsSinceStartOfDay() / 86400000.0;
}

class DateTimeFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(DateTimeFormatTest, TokensFollowTheProgramsPatternLanguage) {
  // Tuesday 2012-05-01 13:45:02.007
  const double value = DateTimeValue(QDate(2012, 5, 1), QTime(13, 45, 2, 7));
  struct Case {
    const char *pattern;
    const char *expected;
  } cases[] = {
      {"yyyy-mm-dd-hhnnss", "2012-05-01-134502"},
      {"yy", "12"},
      {"y", "12"},
      {"m/d", "5/1"},
      {"hh:mm", "13:45"},    // "mm" right after "hh" means minutes
      {"h:m", "13:45"},
      {"hh 'h' mm", "13 h 45"},  // a quoted literal does not break the link to the hour
      {"mm.hh", "05.13"},    // before the hour "mm" stays the month
      {"hh:nn:ss.zzz", "13:45:02.007"},
      {"s z", "2 7"},
      {"mmm mmmm", "May May"},
      {"ddd dddd", "Tue Tuesday"},
      {"aaa aaaa", "Tue Tuesday"},
      {"hh:nn am/pm", "01:45 pm"},
      {"h AM/PM", "1 PM"},
      {"h a/p", "1 p"},
      {"h ampm", "1 PM"},
      {"\"yyyy\"-'mm'", "yyyy-mm"},
      {"'unclosed", "unclosed"},
      {"x_#", "x_#"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FormatDateTimePattern(QString::fromUtf8(c.pattern), value), QString::fromUtf8(c.expected))
        << c.pattern;
  }
}

TEST_F(DateTimeFormatTest, TwelveHourClockAtMidnightAndNoon) {
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("h am/pm"), DateTimeValue(QDate(2020, 1, 1), QTime(0, 5))),
            QStringLiteral("12 am"));
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("h am/pm"), DateTimeValue(QDate(2020, 1, 1), QTime(12, 5))),
            QStringLiteral("12 pm"));
  // Without a marker the hour stays on the 24-hour clock.
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("hh"), DateTimeValue(QDate(2020, 1, 1), QTime(0, 5))),
            QStringLiteral("00"));
}

TEST_F(DateTimeFormatTest, MillisecondsRoundAndCarryIntoTheNextDay) {
  const double almostMidnight = DateTimeValue(QDate(2020, 12, 31), QTime(23, 59, 59, 999)) + 0.6 / 86400000.0;
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), almostMidnight),
            QStringLiteral("2021-01-01 00:00:00.000"));
}

TEST_F(DateTimeFormatTest, EmptyPatternGivesDateAndTimeOfTheLocale) {
  const double value = DateTimeValue(QDate(2012, 5, 1), QTime(13, 45, 2));
  const QLocale c = QLocale::c();
  // The long time without the zone name Qt's long format adds: the time of an image has no zone there.
  EXPECT_EQ(FormatDateTimePattern(QString(), value),
            c.toString(QDate(2012, 5, 1), QLocale::ShortFormat) + QStringLiteral(" 13:45:02"));
  EXPECT_EQ(FormatDateTimePattern(QStringLiteral("tt"), value), QStringLiteral("13:45:02"));
  EXPECT_EQ(FormatDateTimePattern(QString(), DateTimeValue(QDate(2012, 5, 1), QTime(0, 0))),
            c.toString(QDate(2012, 5, 1), QLocale::ShortFormat));
}

}  // namespace
}  // namespace quorvel
