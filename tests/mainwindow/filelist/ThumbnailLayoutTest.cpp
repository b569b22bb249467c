#include "mainwindow/filelist/ThumbnailLayout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvel {
namespace {

// Every character 7 pixels wide.
int Width(const QString &text) { return static_cast<int>(text.size()) * 7; }

TEST(ThumbnailLayout, SizeIsClampedAndWheelStepsByThree) {
  EXPECT_EQ(ClampThumbnailSize(450), 400);
  EXPECT_EQ(ClampThumbnailSize(99), 100);
  EXPECT_EQ(ClampThumbnailSize(250), 250);
  EXPECT_EQ(WheelThumbnailSize(101, -1), 100);
  EXPECT_EQ(WheelThumbnailSize(200, 2), 206);
  EXPECT_EQ(WheelThumbnailSize(399, 1), 400);
}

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
    const double lastRun = std::string_view(c.Name) == "never ran" ? 0.0 : last;
    EXPECT_EQ(ThumbnailWidthAdjustDue(lastRun, c.Now), c.Due) << c.Name;
    EXPECT_EQ(ThumbnailWidthAdjustDelayMs(lastRun, c.Now), c.DelayMs) << c.Name;
  }
}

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

TEST(ThumbnailLayout, BadgesInTheirOrder) {
  const QVector<int> queuedWithPosition = ThumbnailBadgeImages(true, true, false, false);
  EXPECT_EQ(queuedWithPosition, QVector<int>({18, 124}));
  EXPECT_EQ(BadgeBoxWidth(static_cast<int>(queuedWithPosition.size())), 34);
  EXPECT_EQ(ThumbnailBadgeImages(false, true, true, true), QVector<int>({124, 10, 78}));
  EXPECT_TRUE(ThumbnailBadgeImages(false, false, false, false).isEmpty());
}

}  // namespace
}  // namespace quorvel
