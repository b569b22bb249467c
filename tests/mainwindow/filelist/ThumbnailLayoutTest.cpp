/*
 * Checks the arithmetic behind the thumbnail list: cell widths, resize timing, captions, icon
 * sizes, the wait picture, rating stars and badges. The functions are called directly with plain
 * numbers and texts, mostly from tables of cases, and the tests share no state. Text is measured
 * through a function passed in, so a fixed width per character makes the expected strings
 * independent of installed fonts.
 */
#include "mainwindow/filelist/ThumbnailLayout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvel {
namespace {

// Every character 7 pixels wide.
int Width(const QString &text) { return static_cast<int>(text.size()) * 7; }

// Sizes stay within 100 to 400, and the clamp comes after the step: 101 - 3 = 98 becomes 100, 399
// + 3 = 402 becomes 400.
TEST(ThumbnailLayout, SizeIsClampedAndWheelStepsByThree) {
  EXPECT_EQ(ClampThumbnailSize(450), 400);
  EXPECT_EQ(ClampThumbnailSize(99), 100);
  EXPECT_EQ(ClampThumbnailSize(250), 250);
  EXPECT_EQ(WheelThumbnailSize(101, -1), 100);
  EXPECT_EQ(WheelThumbnailSize(200, 2), 206);
  EXPECT_EQ(WheelThumbnailSize(399, 1), 400);
}

// W is the client width less the scroll bar and one more pixel: 1000 - 17 - 1 = 982. The
// candidates are the widest cells for the present number of columns (982 / 8 = 122) and for one
// column more (982 / 9 = 109). A list narrower than its scroll bar leaves the size as it was.
TEST(ThumbnailLayout, CellWidthFillsTheListWidth) {
  struct Case {
    int clientWidth, scrollBar, size, expected;
  } cases[] = {
      // W = 982: up stops at 122 (remainder 6), down at 109 (remainder 1); 122 is nearer.
      {1000, 17, 120, 122},
      // W = 800 divides by 100 exactly.
      {818, 17, 100, 100},
      // W = 982 from 160: up 163 (remainder 4), down 140 (remainder 2) ; 163 is nearer.
      {1000, 17, 160, 163},
      {10, 17, 120, 120},
  };
  for (const Case &c : cases)
    EXPECT_EQ(AdjustThumbnailWidth(c.clientWidth, c.scrollBar, c.size), c.expected) << c.size;
}

// Times are in days, hence the factor for a millisecond. The odd fractions keep the cases off
// whole milliseconds, where floating point could tip the result: 300.4 ms counts as 300 and leaves
// 200 of the 500.
TEST(ThumbnailLayout, ResizeAdjustsAtMostEveryHalfSecondAndTheLastOneWaitsItsTurn) {
  const double ms = 1.0 / 86400000.0;
  const double last = 46000.5;
  struct Case {
    const char *Name;
    double Now;
    bool Due;
    int DelayMs;
  } cases[] = {
      {"never ran", 46000.5, true, 0},
      {"just ran", last + 1.4 * ms, false, 499},
      {"ran 300 ms ago", last + 300.4 * ms, false, 200},
      {"ran 499.5 ms ago", last + 499.5 * ms, false, 1},
      {"ran 500 ms ago", last + 500.5 * ms, true, 0},
      {"ran a day ago", last + 1.0, true, 0},
      // A clock set back waits one period at most.
      {"clock set back", last - 1.0, false, 500},
  };
  for (const Case &c : cases) {
    // A last run of 0.0 stands for none at all; the case is picked by its name, so renaming it
    // changes what is tested.
    const double lastRun = std::string_view(c.Name) == "never ran" ? 0.0 : last;
    EXPECT_EQ(ThumbnailWidthAdjustDue(lastRun, c.Now), c.Due) << c.Name;
    EXPECT_EQ(ThumbnailWidthAdjustDelayMs(lastRun, c.Now), c.DelayMs) << c.Name;
  }
}

// In the 100-pixel cell 90 are left: "..." and six characters take 63, and three more in front
// make 84, while a fourth would need 91. Where no front fits, the dots and the ending stay even if
// too wide.
TEST(ThumbnailLayout, LongCaptionsKeepTheirLastSixCharacters) {
  struct Case {
    const char *caption;
    int cellWidth;
    const char *expected;
  } cases[] = {
      {"short.jpg", 200, "short.jpg"},
      // 140 pixels wide; a 150-pixel cell leaves 140 for the front, "..." and the last 6 characters.
      {"IMG_20240101_123.jpg", 150, "IMG_2024010...23.jpg"},
      {"IMG_20240101_123.jpg", 100, "IMG...23.jpg"},
      {"abcdefg.jpg", 20, "...fg.jpg"},
      {"abc.jpg", 10, "...bc.jpg"},
      {"abcdef", 10, "abcdef"},
  };
  for (const Case &c : cases) EXPECT_EQ(ShortenThumbnailCaption(c.caption, c.cellWidth, Width), c.expected) << c.caption;
  EXPECT_EQ(ElideTextEnd("Nikon D70", 42, Width), "Nik...");
  EXPECT_EQ(ElideTextEnd("Nikon", 42, Width), "Nikon");
}

// The decimal form of a coordinate pair at a length limit: the first (limit - 2) / 2 characters of each.
QString DecimalPair(int maxLength) {
  // A limit below 1 means no limit. Otherwise two characters go to the separator and the rest is
  // halved: 16 gives 7 for each number.
  const QString latitude = QStringLiteral("-0.37130000");
  const QString longitude = QStringLiteral("36.82190000");
  if (maxLength < 1) return latitude + QStringLiteral("; ") + longitude;
  const int n = (maxLength - 2) / 2;
  return latitude.left(n) + QStringLiteral("; ") + longitude.left(n);
}

// At 23 characters each number gets (23 - 2) / 2 = 10, so the text is 22 long; an odd limit leaves
// one character unused.
TEST(ThumbnailLayout, CoordinatesTooWideLoseDecimalsNotTheLongitude) {
  struct Case {
    int maxWidth;
    const char *expected;
  } cases[] = {
      {24 * 7, "-0.37130000; 36.82190000"},  // fits as it is
      {23 * 7, "-0.3713000; 36.8219000"},
      {16 * 7, "-0.3713; 36.8219"},
      // Nothing fits: the shortest form.
      {1, "; "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FitCoordinatesText(DecimalPair(0), c.maxWidth, DecimalPair, Width), c.expected) << c.maxWidth;
}

// The smaller side decides. File icons grow at 42 and 58 pixels; the wait picture has a further
// size of 24 from 34 on.
TEST(ThumbnailLayout, IconAndWaitPictureSizesFollowTheIconArea) {
  struct Case {
    int width;
    int height;
    int icon;
    int wait;
  } cases[] = {
      {20, 100, 16, 16}, {33, 33, 16, 16}, {34, 100, 16, 24}, {41, 41, 16, 24},
      {42, 42, 32, 32},  {57, 90, 32, 32}, {100, 58, 48, 48}, {300, 300, 48, 48},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FileIconSize(c.width, c.height), c.icon) << c.width << "x" << c.height;
    EXPECT_EQ(WaitIconSize(c.width, c.height), c.wait) << c.width << "x" << c.height;
  }
}

// The frame is the sum of both numbers modulo 12, so 3 + 10 gives 1. The largest sum here exceeds
// 32 bits and must be formed in 64.
TEST(ThumbnailLayout, WaitPictureFramesRunRoundAndTheTickStartsAgain) {
  EXPECT_EQ(WaitIconFrame(0, 0), 0);
  EXPECT_EQ(WaitIconFrame(3, 10), 1);
  EXPECT_EQ(WaitIconFrame(2147483647, 1073741823), (2147483647LL + 1073741823) % 12);
  EXPECT_EQ(NextWaitTick(5), 6);
  EXPECT_EQ(NextWaitTick(1073741822), 1073741823);
  EXPECT_EQ(NextWaitTick(1073741823), 0);
}

// Stars are 12 pixels wide from the left edge at 100, so the fifth ends at 159. Clicking the
// present rating clears it. StarLook counts stars from 0 but the hovered one from 1.
TEST(ThumbnailLayout, RatingStarsUnderTheMouseAndClicks) {
  EXPECT_EQ(RatingStarAt(99, 100), -1);
  EXPECT_EQ(RatingStarAt(100, 100), 1);
  EXPECT_EQ(RatingStarAt(111, 100), 1);
  EXPECT_EQ(RatingStarAt(112, 100), 2);
  EXPECT_EQ(RatingStarAt(159, 100), 5);
  EXPECT_EQ(RatingStarAt(160, 100), -1);
  EXPECT_EQ(RatingAfterClick(3, 3), 0);
  EXPECT_EQ(RatingAfterClick(5, 3), 5);
  EXPECT_EQ(RatingAfterClick(1, 0), 1);
  // Rating 3, the fifth star hovered: three filled, two hovered.
  const TStarLook hovered[] = {TStarLook::Filled, TStarLook::Filled, TStarLook::Filled, TStarLook::Hovered,
                               TStarLook::Hovered};
  for (int star = 0; star < 5; ++star) EXPECT_EQ(StarLook(star, 3, 5, true), hovered[star]) << star;
  EXPECT_EQ(StarLook(3, 3, -1, false), TStarLook::None);
  EXPECT_EQ(StarLook(0, 0, -1, false), TStarLook::Empty);
  EXPECT_EQ(StarLook(4, 3, 4, true), TStarLook::Empty);
}

// Badges follow the order of the arguments, and one that is off leaves no gap.
TEST(ThumbnailLayout, BadgesInTheirOrder) {
  const QVector<int> queuedWithPosition = ThumbnailBadgeImages(true, true, false, false);
  EXPECT_EQ(queuedWithPosition, QVector<int>({18, 124}));
  EXPECT_EQ(BadgeBoxWidth(static_cast<int>(queuedWithPosition.size())), 34);
  EXPECT_EQ(ThumbnailBadgeImages(false, true, true, true), QVector<int>({124, 10, 78}));
  EXPECT_TRUE(ThumbnailBadgeImages(false, false, false, false).isEmpty());
}

}  // namespace
}  // namespace quorvel
