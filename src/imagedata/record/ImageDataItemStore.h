#pragma once

#include "imagedata/record/ImageDataItem.h"

#include <array>
#include <atomic>

namespace quorvel {

// The items of one record, one slot per field, each made when first written: a file gives values to
// few of the fields, and a folder's records are all made at once when it is listed. An item, once
// made, lives as long as the store, so references to it stay valid across a reset. An item is made,
// and emptied, in the state a reset leaves (a position's holds the unset coordinates); reading a
// field without an item gives a shared item in that state. Two threads that make the same item at
// once end up with one.
class TImageDataItemStore {
 public:
  TImageDataItemStore() = default;
  ~TImageDataItemStore();
  TImageDataItemStore(const TImageDataItemStore &) = delete;
  TImageDataItemStore &operator=(const TImageDataItemStore &) = delete;

  // The field's item, made when missing.
  TImageDataItem &Get(TImageDataItemType type);
  // The field's item, or an empty one when it has none.
  const TImageDataItem &Read(TImageDataItemType type) const;
  // Every item as a reset leaves it.
  void Clear();
  // The other's items' states; an item the other lacks is left as a reset leaves it.
  void AssignFrom(const TImageDataItemStore &other);

 private:
  std::array<std::atomic<TImageDataItem *>, kImageDataItemTypeCount> FSlots{};
};

}  // namespace quorvel
