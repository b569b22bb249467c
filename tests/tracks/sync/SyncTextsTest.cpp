/*
 * Pins the exact strings that the GPS synchronisation shows: time spans, offsets, the question
 * after a search, the corrections cell and the caption of a track group. Table-driven cases feed
 * plain numbers to the formatters, while the last two tests fill a TGpsSyncItem and change one
 * field at a time. Times and offsets are fractions of a day throughout, so the table values are
 * built from kHour and kSecond.
 */
#include "tracks/GpsSyncItems.h"
#include "../../support/RecordTestSupport.h"
#include "tracks/sync/SyncTexts.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

constexpr double kHour = 1.0 / 24;
using test::kSecond;

// Zero and anything that rounds to no whole second (0.4 ms here) give "-". The sign stands once,
// before the whole span: -(1 + 2 h) reads "-1 Days 2", not a negative hour part.
TEST(SyncTexts, TimeSpans) {
  const struct {
    double days;
    const char *text;
  } cases[] = {
      {0, "-"},
      {0.4 * kSecond / 1000, "-"},
      {1.5 * kHour, "+1:30"},
      {-(1 + 2 * kHour), "-1 Days 2"},
      {1, "+1 Days 0"},
      {30 * kSecond, "+0:00:30"},
      {-(2 * kHour + 5 * kSecond), "-2:00:05"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatSyncTimeSpan(c.days), QString::fromUtf8(c.text)) << c.days;
}

// Unlike a time span, a zero offset gives an empty text, and a plus appears only when the caller
// asks for a sign. Minutes bring in the clock form: 2 * kHour / 60 is two minutes, "0:02 Hours".
TEST(SyncTexts, Offsets) {
  const struct {
    double days;
    bool sign;
    const char *text;
  } cases[] = {
      {0, false, ""},
      {1, false, "1 Day"},
      {1.5, false, "1 Day 12 Hours"},
      {-0.5, false, "-12 Hours"},
      {2 * kHour / 60, false, "0:02 Hours"},
      {3 + 90 * kSecond, false, "3 Days 0:01:30 Hours"},
      {kHour, true, "+1 Hours"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatSyncOffset(c.days, c.sign), QString::fromUtf8(c.text)) << c.days;
}

TEST(SyncTexts, ResultQuestion) {
  struct Case {
    int found;
    int count;
    const char *text;
  };
  const Case cases[] = {
      {10, 10, "GPS data has been found for all 10 images.\r\n\r\nWould you like to continue with this result?"},
      {2, 2, "GPS data has been found for all 2 images.\r\n\r\nWould you like to continue with this result?"},
      {0, 10, "No GPS data has been found for one of the 10 images.\r\n\r\nWould you like to try again?"},
      {3, 10, "GPS data has been found only for 3 of 10 images.\r\n\r\nWould you like to continue with this result?"},
      // One image is no "all 1 images".
      {1, 1, "GPS data has been found for the image.\r\n\r\nWould you like to continue with this result?"},
      {0, 1, "No GPS data has been found for the image.\r\n\r\nWould you like to try again?"},
  };
  for (const Case &c : cases) EXPECT_EQ(SyncResultText(c.found, c.count), QString::fromUtf8(c.text)) << c.found << " of " << c.count;
}

TEST(SyncTexts, CorrectionsCell) {
  TGpsSyncItem item;
  item.CameraOffset = 30 * kSecond;
  EXPECT_EQ(SyncCorrectionsText(item), QStringLiteral("+0:00:30 (-,+0:00:30)"));
  // The leading figure is the sum of both corrections: -2 h + 30 s = -7200 s + 30 s = -7170 s,
  // hence -1:59:30.
  item.ZoneOffset = -2 * kHour;
  EXPECT_EQ(SyncCorrectionsText(item), QStringLiteral("-1:59:30 (-2,+0:00:30)"));
  // Asked for the track's zone, which did not come.
  item.UseTrackZone = true;
  EXPECT_EQ(SyncCorrectionsText(item), QStringLiteral("-1:59:30 (failed (-2),+0:00:30)"));
  // 1000 means that there is no zone offset. It must stay out of the sum, which falls back to the
  // camera's 30 s.
  item.ZoneOffset = 1000;
  EXPECT_EQ(SyncCorrectionsText(item), QStringLiteral("+0:00:30 (failed,+0:00:30)"));
  item.ZoneFromTrack = true;
  EXPECT_EQ(SyncCorrectionsText(item), QStringLiteral("+0:00:30 (-,+0:00:30)"));
}

TEST(SyncTexts, GroupCaptionOneDayOrTwo) {
  TGpsSyncItem item;
  item.TrackFileName = QStringLiteral("/t/a.gpx");
  item.TrackName = QStringLiteral("Walk");
  item.TrackStart = 40000 + 10 * kHour;
  item.TrackEnd = 40000 + 12 * kHour;
  const QString oneDay = SyncGroupCaption(item);
  EXPECT_TRUE(oneDay.startsWith(QStringLiteral("/t/a.gpx - Walk (")));
  EXPECT_EQ(oneDay.count(QStringLiteral(" - ")), 2);  // name, and the two times of one date
  item.TrackEnd = 40001 + 1 * kHour;
  item.TrackName.clear();
  const QString twoDays = SyncGroupCaption(item);
  EXPECT_TRUE(twoDays.startsWith(QStringLiteral("/t/a.gpx (")));
  EXPECT_EQ(twoDays, QStringLiteral("/t/a.gpx (%1 - %2)").arg(SyncDateTimeText(item.TrackStart), SyncDateTimeText(item.TrackEnd)));
}

}  // namespace
}  // namespace quorvel
