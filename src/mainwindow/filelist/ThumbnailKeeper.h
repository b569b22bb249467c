#pragma once

#include <list>
#include <unordered_map>
#include <vector>

namespace quorvel {

// Which thumbnails the list asks for and keeps. It asks for the visible rows' and, ahead of them in
// the direction of scrolling, as many rows again (so scrolling on finds them made); it keeps at most
// a bounded number of made ones, and those longest out of view go first, so a long folder scrolled
// through holds memory in proportion to the view, not to the folder.
class TThumbnailKeeper {
 public:
  // Keeps at least minimum thumbnails, and always three views' worth.
  explicit TThumbnailKeeper(int minimum = 300) : FMinimum(minimum) {}

  // The rows to ask for, visible ones first (top down), then the read-ahead (nearest first), within
  // [0, rowCount); direction < 0 reads ahead above the view. Empty without a visible row.
  static std::vector<int> WantedRows(int firstVisible, int lastVisible, int rowCount, int direction);

  // The visible rows' items, seen now: they go last; the bound follows the view's size.
  void Seen(const std::vector<int> &itemIds);
  // An item's thumbnail was made.
  void Made(int itemId);
  // The items whose thumbnails go to keep within the bound, those longest out of view first.
  std::vector<int> TakeOverflow();
  // The item is gone.
  void Forget(int itemId);
  void Clear();
  int Count() const { return static_cast<int>(FOrder.size()); }
  int Capacity() const { return FCapacity; }

 private:
  void MoveToBack(int itemId);

  int FMinimum;
  int FCapacity = 0;
  // Items with a made thumbnail, the longest out of view first.
  std::list<int> FOrder;
  std::unordered_map<int, std::list<int>::iterator> FPlace;
};

}  // namespace quorvel
