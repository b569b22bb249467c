/*
 * Tests the rules behind the crop factor editor: its start value, how typed text is read, and when
 * a change counts.
 */
#include "imagedata/cameras/CropFactorEdit.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CropFactorEdit, StartsWithTheLearnedFactorOnlyWhileNoFactorIsSet) {
  EXPECT_DOUBLE_EQ(CropFactorEditStartValue(1.6, 1.5), 1.6);
  EXPECT_DOUBLE_EQ(CropFactorEditStartValue(0, 1.5), 1.5);
  // A tiny remainder such as 0.0000005 still counts as not set.
  EXPECT_DOUBLE_EQ(CropFactorEditStartValue(0.0000005, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(CropFactorEditStartValue(0, 0), 0);
}

TEST(CropFactorEdit, ReadsCommaAsDecimalPointAndKeepsTheFactorForNoNumber) {
  struct Case {
    const char *text;
    double expected;
  };
  // Empty text, letters or two commas are no number, so the given 1.3 comes back.
  const Case cases[] = {{"1,62", 1.62}, {"1.62", 1.62}, {" 2 ", 2.0}, {"", 1.3}, {"abc", 1.3}, {"1,6,2", 1.3}};
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(ReadCropFactorText(c.text, 1.3), c.expected) << c.text;
}

TEST(CropFactorEdit, OnlyAChangeAboveATenThousandthCounts) {
  // The difference here is 0.00005, below the limit; the next one is 0.0002.
  EXPECT_FALSE(CropFactorChanged(1.6, 1.60005));
  EXPECT_TRUE(CropFactorChanged(1.6, 1.6002));
  EXPECT_TRUE(CropFactorChanged(0, 1.5));
}

}  // namespace
}  // namespace quorvel
