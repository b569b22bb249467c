/*
 * Tests with plain rectangles, and no real screen, which monitor a dialog belongs to and where its
 * frame goes. The dialog is centred over its owner, then moved into the work area, and scrolls
 * when it is too tall.
 */
#include "common/interaction/DialogPlacement.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Two monitors side by side, each with a 40-pixel panel at its top.
const QList<TMonitorArea> kMonitors = {
    {{0, 0, 1920, 1080}, {0, 40, 1920, 1040}},
    {{1920, 0, 1280, 1024}, {1920, 40, 1280, 984}},
};

TEST(DialogPlacement, ChoosesMonitorWithLargestShareElseNearest) {
  struct Case {
    QRect rect;
    QRect expected;
  };
  const Case cases[] = {
      {{100, 100, 400, 300}, kMonitors[0].WorkArea},
      {{1700, 100, 400, 300}, kMonitors[0].WorkArea},  // 220 px on the left monitor, 180 on the right
      {{1800, 100, 400, 300}, kMonitors[1].WorkArea},
      {{4000, 100, 100, 100}, kMonitors[1].WorkArea},  // off every monitor: the nearest
      {{-500, -500, 100, 100}, kMonitors[0].WorkArea},
  };
  for (const Case &c : cases) EXPECT_EQ(WorkAreaForRect(c.rect, kMonitors), c.expected) << c.rect.x();
}

TEST(DialogPlacement, CentresOverOwnerAndStaysInsideWorkArea) {
  struct Case {
    const char *what;
    QRect owner;
    QSize needed;
    QRect expected;
  };
  // In the first case the left edge is 100 + (801 - 401) / 2 = 300. In the second, centring gives
  // 1600, but 1600 + 400 passes the work area's right edge at 1920, so it moves back to 1520.
  const Case cases[] = {
      {"centred, halves truncated", {100, 100, 801, 601}, {401, 301}, {300, 250, 401, 301}},
      {"near the right edge: right edges meet", {1700, 400, 200, 200}, {400, 300}, {1520, 350, 400, 300}},
      {"near the left edge", {-50, 400, 100, 100}, {400, 300}, {0, 300, 400, 300}},
      {"below the bottom", {100, 1000, 100, 100}, {400, 300}, {0, 780, 400, 300}},
      {"above the panel", {800, 0, 100, 100}, {400, 300}, {650, 40, 400, 300}},
      {"wider than the work area starts at its left", {800, 400, 200, 200}, {2000, 300}, {0, 350, 2000, 300}},
  };
  for (const Case &c : cases) {
    const TDialogPlacement p = PlaceDialog(c.owner, c.owner, c.needed, 17, kMonitors);
    EXPECT_EQ(p.Frame, c.expected) << c.what;
    EXPECT_FALSE(p.Scrolling) << c.what;
  }
}

TEST(DialogPlacement, TallerThanWorkAreaTakesItsHeightAtTheTopAndScrolls) {
  const TDialogPlacement p = PlaceDialog({500, 300, 400, 400}, {500, 300, 400, 400}, {400, 1500}, 17, kMonitors);
  EXPECT_TRUE(p.Scrolling);
  // The 17 for the scroll bar widens the frame to 417, and centring gives 500 + (400 - 417) / 2 =
  // 492 with the half truncated.
  EXPECT_EQ(p.Frame, QRect(492, 40, 417, 1040));
}

TEST(DialogPlacement, OwnerOverTwoMonitorsUsesTheLargerPart) {
  // Mostly on the right monitor, whose work area is only 984 high.
  const QRect owner(1800, 100, 800, 500);
  // The owner has 120 pixels on the left monitor and 680 on the right. A height of 1000 would fit
  // the left work area of 1040, so scrolling proves that the right one was used.
  const TDialogPlacement p = PlaceDialog(owner, owner, {300, 1000}, 10, kMonitors);
  EXPECT_TRUE(p.Scrolling);
  EXPECT_EQ(p.Frame.top(), 40);
  EXPECT_EQ(p.Frame.height(), 984);
  EXPECT_GE(p.Frame.left(), 1920);
}

}  // namespace
}  // namespace quorvel
