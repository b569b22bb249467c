/*
 * Covers the free functions that edit, convert, compare, sort and fill an IntArray, including
 * their index limits and the input they skip.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/base/Errors.h"
#include "common/values/IntArray.h"

using namespace quorvel;

TEST(IntArray, EditingKeepsOrder) {
  IntArray a;
  // The first add returns 1, not the zero-based index 0.
  EXPECT_EQ(IntArrayAdd(a, 2), 1);
  IntArrayAdd(a, 1);
  IntArrayAdd(a, 2);
  IntArrayInsert(0, a, 9);
  // An index equal to the size, here 4, is allowed and appends.
  IntArrayInsert(4, a, 8);
  EXPECT_EQ(a, (IntArray{9, 2, 1, 2, 8}));
  IntArrayDelete(a, 0);
  EXPECT_EQ(IntArrayRemoveValue(a, 2), 2);
  EXPECT_EQ(a, (IntArray{1, 8}));
  EXPECT_TRUE(IntArrayContains(a, 8));
  EXPECT_FALSE(IntArrayContains(a, 2));
  // With two items left, deleting accepts the indexes 0 and 1, while inserting also accepts 2.
  EXPECT_THROW(IntArrayDelete(a, 2), AssertionError);
  EXPECT_THROW(IntArrayInsert(3, a, 0), AssertionError);
}

TEST(IntArray, CommaText) {
  IntArray a{4};
  CommaTextToIntArray("3,,x,7,2147483647,-2", a);
  // Parsed numbers are appended after the 4. The empty field, "x" and 2147483647, the largest
  // 32-bit int, are skipped.
  EXPECT_EQ(a, (IntArray{4, 3, 7, -2}));
  EXPECT_EQ(IntArrayToCommaText(a), QByteArray("4,3,7,-2"));
  EXPECT_EQ(IntArrayToCommaText({}), QByteArray());
}

TEST(IntArray, SameItemsIgnoresOrderAndOccurrences) {
  EXPECT_TRUE(SameIntArrayItems({}, {}));
  // Same length and same distinct values are enough, however often each occurs. The lengths
  // themselves must agree, so {1} and {1, 1} differ.
  EXPECT_TRUE(SameIntArrayItems({1, 1, 2}, {1, 2, 2}));
  EXPECT_TRUE(SameIntArrayItems({3, 1}, {1, 3}));
  EXPECT_FALSE(SameIntArrayItems({1}, {1, 1}));
  EXPECT_FALSE(SameIntArrayItems({1, 2}, {1, 3}));
}

TEST(IntArray, SortAndPermutation) {
  IntArray a{5, -1, 3, 3, 0};
  IntArraySort(a);
  EXPECT_EQ(a, (IntArray{-1, 0, 3, 3, 5}));
  // Both bounds are included, giving ten values, and the old contents are replaced.
  GetRandomPermutation(a, 10, 19);
  ASSERT_EQ(a.size(), 10);
  IntArraySort(a);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], 10 + i);
  // An upper bound below the lower one leaves the array empty.
  GetRandomPermutation(a, 5, 4);
  EXPECT_TRUE(a.isEmpty());
}
