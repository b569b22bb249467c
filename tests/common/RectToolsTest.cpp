/*
 * Checks the rectangle helpers against fixed values: point containment, width and height, and the
 * aspect-preserving fit.
 */
#include "common/geometry/RectTools.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(RectTools, PointInRectIncludesRightAndBottomEdges) {
  // As a QRect this covers the pixels 0 to 9, so its own contains() would reject (10, 10), while
  // PointInRect accepts it.
  const QRect rect(0, 0, 10, 10);
  EXPECT_TRUE(PointInRect({10, 10}, rect));
  EXPECT_TRUE(PointInRect({0, 0}, rect));
  EXPECT_FALSE(PointInRect({11, 5}, rect));
  EXPECT_FALSE(PointInRect({5, -1}, rect));
  EXPECT_EQ(RectWidth(QRect(5, 7, 30, 40)), 30);
  EXPECT_EQ(RectHeight(QRect(5, 7, 30, 40)), 40);
}

TEST(RectTools, FitRectKeepAspectCentresTheLargestFittingRectangle) {
  struct Case {
    QRect bounds, source, expected;
  };
  // First case: a square source in 200 x 100 can grow to 100 x 100, and the 100 units left over
  // are halved, giving x = 50.
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0, 40, 40}, {50, 0, 100, 100}},    // limited by height
      {{0, 0, 100, 200}, {0, 0, 40, 20}, {0, 75, 100, 50}},     // limited by width
      {{10, 20, 300, 200}, {0, 0, 30, 20}, {10, 20, 300, 200}},  // same aspect fills the bounds
      {{0, 0, 100, 100}, {0, 0, 0, 40}, {50, 50, 0, 0}},        // empty source: empty result
  };
  for (const Case &c : cases) EXPECT_EQ(FitRectKeepAspect(c.bounds, c.source), c.expected);
}

}  // namespace
}  // namespace quorvel
