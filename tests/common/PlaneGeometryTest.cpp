/*
 * Checks projecting a point onto a line and interpolating along a segment, with points that nearly
 * coincide and with numbers that are not finite.
 */
#include <gtest/gtest.h>

#include <limits>

#include "common/geometry/PlaneGeometry.h"

using namespace quorvel;

TEST(PlaneGeometry, ProjectPointOnLineMeasuresFromB) {
  QPointF foot;
  double t = 0;
  EXPECT_TRUE(ProjectPointOnLine({1, 5}, {0, 0}, {4, 0}, foot, t));
  EXPECT_EQ(foot, QPointF(1, 0));
  // The foot lies 3 of 4 units from B, so t is 0.75: 0 at B, 1 at A.
  EXPECT_DOUBLE_EQ(t, 0.75);
  EXPECT_TRUE(ProjectPointOnLine({6, 1}, {0, 0}, {4, 0}, foot, t));
  EXPECT_DOUBLE_EQ(t, -0.5);  // beyond B
  // Ends this close count as one point: B and 0.5 are returned, and the call still succeeds.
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
