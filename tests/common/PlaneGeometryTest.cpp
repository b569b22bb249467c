#include <gtest/gtest.h>

#include <limits>

#include "common/PlaneGeometry.h"

using namespace quorvel;

TEST(PlaneGeometry, RectanglesAndPoints) {
  const TRect r{0, 0, 10, 10};
  EXPECT_TRUE(PointInRect({10, 10}, r));
  EXPECT_TRUE(PointInRect({0, 5}, r));
  EXPECT_FALSE(PointInRect({11, 5}, r));
  EXPECT_FALSE(PointInRect({5, -1}, r));
  EXPECT_EQ(RectWidth({2, 3, 12, 5}), 10);
  EXPECT_EQ(RectHeight({2, 3, 12, 5}), 2);
}

TEST(PlaneGeometry, FitRectKeepAspect) {
  struct Case {
    TRect bounds, source, expected;
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, {0, 0, 40, 40}, {50, 0, 150, 100}},
      {{0, 0, 200, 100}, {0, 0, 400, 100}, {0, 25, 200, 75}},
      {{10, 20, 110, 220}, {5, 5, 35, 25}, {10, 87, 110, 153}},
      {{0, 0, 200, 100}, {0, 0, 0, 40}, {100, 50, 100, 50}},
      {{0, 0, 200, 100}, {0, 0, 40, 0}, {100, 50, 100, 50}},
  };
  for (const Case &c : cases) {
    const TRect got = FitRectKeepAspect(c.bounds, c.source);
    EXPECT_EQ(got, c.expected) << got.Left << "," << got.Top << "," << got.Right << "," << got.Bottom;
  }
}

TEST(PlaneGeometry, ProjectPointOnLineMeasuresFromB) {
  QPointF foot;
  double t = 0;
  EXPECT_TRUE(ProjectPointOnLine({1, 5}, {0, 0}, {4, 0}, foot, t));
  EXPECT_EQ(foot, QPointF(1, 0));
  EXPECT_DOUBLE_EQ(t, 0.75);
  EXPECT_TRUE(ProjectPointOnLine({6, 1}, {0, 0}, {4, 0}, foot, t));
  EXPECT_DOUBLE_EQ(t, -0.5);  // beyond B
  EXPECT_TRUE(ProjectPointOnLine({3, 3}, {2, 2}, {2, 2.0000001}, foot, t));
  EXPECT_EQ(foot, QPointF(2, 2.0000001));
  EXPECT_EQ(t, 0.5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(ProjectPointOnLine({nan, 0}, {0, 0}, {4, 0}, foot, t));
  EXPECT_EQ(foot, QPointF(4, 0));
  EXPECT_EQ(t, 0.5);
}

TEST(PlaneGeometry, InterpolateSegmentPoint) {
  QPointF r;
  EXPECT_TRUE(InterpolateSegmentPoint(0.5, {0, 0}, {2, 4}, r));
  EXPECT_EQ(r, QPointF(1, 2));
  EXPECT_TRUE(InterpolateSegmentPoint(0.5, {1, 1}, {1, 1.0000005}, r));
  EXPECT_EQ(r, QPointF(1, 1));
  EXPECT_FALSE(InterpolateSegmentPoint(std::numeric_limits<double>::infinity(), {0, 0}, {2, 4}, r));
  EXPECT_EQ(r, QPointF(0, 0));
}
