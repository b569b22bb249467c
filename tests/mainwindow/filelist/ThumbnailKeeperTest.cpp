#include "mainwindow/filelist/ThumbnailKeeper.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ThumbnailKeeper, AsksForTheVisibleRowsThenAsManyAhead) {
  struct Case {
    int first;
    int last;
    int rows;
    int direction;
    std::vector<int> expected;
  } cases[] = {
      {2, 4, 100, 1, {2, 3, 4, 5, 6, 7}},
      {10, 12, 100, -1, {10, 11, 12, 9, 8, 7}},
      // The ends of the list cut the read-ahead short.
      {96, 98, 100, 1, {96, 97, 98, 99}},
      {1, 3, 100, -1, {1, 2, 3, 0}},
      // A view taller than the list, and none visible.
      {0, 9, 4, 1, {0, 1, 2, 3}},
      {5, 4, 100, 1, {}},
      {0, -1, 0, 1, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TThumbnailKeeper::WantedRows(c.first, c.last, c.rows, c.direction), c.expected)
        << c.first << ".." << c.last << " of " << c.rows << " direction " << c.direction;
}

// Past the bound the thumbnails longest out of view go first; a view of many cells raises the bound.
TEST(ThumbnailKeeper, KeepsABoundedNumberTheLongestUnseenGoingFirst) {
  TThumbnailKeeper keeper(4);
  for (int id = 1; id <= 4; ++id) keeper.Made(id);
  EXPECT_TRUE(keeper.TakeOverflow().empty());
  keeper.Seen({1});
  keeper.Made(5);
  keeper.Made(6);
  EXPECT_EQ(keeper.TakeOverflow(), (std::vector<int>{2, 3}));
  EXPECT_EQ(keeper.Count(), 4);
  keeper.Forget(1);
  keeper.Forget(42);
  EXPECT_EQ(keeper.Count(), 3);

  keeper.Seen({10, 11});
  EXPECT_EQ(keeper.Capacity(), 6);
  for (int id = 10; id <= 12; ++id) keeper.Made(id);
  EXPECT_TRUE(keeper.TakeOverflow().empty());
  keeper.Made(13);
  EXPECT_EQ(keeper.TakeOverflow(), (std::vector<int>{4}));
  keeper.Clear();
  EXPECT_EQ(keeper.Count(), 0);
}

}  // namespace
}  // namespace quorvel
