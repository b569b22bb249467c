/*
 * Picks the rows to ask thumbnails for and tracks the made ones in the order they were last seen.
 * FOrder holds the ids and FPlace the list position of each, so moving or removing one needs no
 * search; the two must change together. Seen and Made only reorder and set the bound: nothing goes
 * until TakeOverflow is called.
 */
#include "mainwindow/filelist/ThumbnailKeeper.h"

#include <algorithm>

namespace quorvel {

std::vector<int> TThumbnailKeeper::WantedRows(int firstVisible, int lastVisible, int rowCount, int direction) {
  std::vector<int> rows;
  firstVisible = std::max(firstVisible, 0);
  lastVisible = std::min(lastVisible, rowCount - 1);
  if (firstVisible > lastVisible) return rows;
  const int visible = lastVisible - firstVisible + 1;
  for (int row = firstVisible; row <= lastVisible; ++row) rows.push_back(row);
  for (int step = 1; step <= visible; ++step) {
    // With rows 10 to 19 of 100 in view, scrolling down adds 20 to 29, scrolling up 9 down to 0.
    const int row = direction < 0 ? firstVisible - step : lastVisible + step;
    if (row < 0 || row >= rowCount) break;
    rows.push_back(row);
  }
  return rows;
}

void TThumbnailKeeper::MoveToBack(int itemId) {
  const auto found = FPlace.find(itemId);
  if (found != FPlace.end()) FOrder.erase(found->second);
  FPlace[itemId] = FOrder.insert(FOrder.end(), itemId);
}

void TThumbnailKeeper::Seen(const std::vector<int> &itemIds) {
  // With the default minimum, 40 visible items keep the bound at 300 and 150 raise it to 450.
  FCapacity = std::max(FMinimum, 3 * static_cast<int>(itemIds.size()));
  for (const int id : itemIds)
    if (FPlace.count(id) != 0) MoveToBack(id);
}

void TThumbnailKeeper::Made(int itemId) { MoveToBack(itemId); }

std::vector<int> TThumbnailKeeper::TakeOverflow() {
  std::vector<int> dropped;
  while (static_cast<int>(FOrder.size()) > std::max(FCapacity, FMinimum)) {
    dropped.push_back(FOrder.front());
    FPlace.erase(FOrder.front());
    FOrder.pop_front();
  }
  return dropped;
}

void TThumbnailKeeper::Forget(int itemId) {
  const auto found = FPlace.find(itemId);
  if (found == FPlace.end()) return;
  FOrder.erase(found->second);
  FPlace.erase(found);
}

void TThumbnailKeeper::Clear() {
  FOrder.clear();
  FPlace.clear();
}

}  // namespace quorvel
