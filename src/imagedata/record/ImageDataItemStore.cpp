/*
 * Holds a record's fields in atomic slots that are filled on first write. Reads of an unfilled
 * slot fall through to a program-wide table of blank items, from which new and cleared items are
 * copied too. Clearing and assigning overwrite items in place, so their addresses last until the
 * store is destroyed.
 */
#include "imagedata/record/ImageDataItemStore.h"

namespace quorvel {

namespace {

// A field's item as a reset leaves it: a position without value is the unset coordinate text in EXIF
// and embedded XMP, every other field holds nothing.
TImageDataItem BlankItem(TImageDataItemType type) {
  TImageDataItem item(type);
  if (type == TImageDataItemType::GpsCoordinates || type == TImageDataItemType::GpsDestCoordinates) {
    item.SetSourceValue(SourceExif, Variant(kNoPositionText));
    item.SetSourceValue(SourceXmp, Variant(kNoPositionText));
  }
  return item;
}

// The table is built once, on first use, and shared by all stores, so nothing may write through
// the returned reference.
const TImageDataItem &EmptyItem(TImageDataItemType type) {
  static const std::array<TImageDataItem, kImageDataItemTypeCount> empty = [] {
    std::array<TImageDataItem, kImageDataItemTypeCount> items;
    for (int i = 0; i < kImageDataItemTypeCount; ++i) items[static_cast<size_t>(i)] = BlankItem(ItemTypeFromOrd(i));
    return items;
  }();
  return empty[static_cast<size_t>(Ord(type))];
}

}  // namespace

// No other thread may still use the store here, so relaxed loads are enough.
TImageDataItemStore::~TImageDataItemStore() {
  for (auto &slot : FSlots) delete slot.load(std::memory_order_relaxed);
}

// The slot is settled without a lock, and the release half of the exchange publishes the finished
// item to acquiring readers. That covers the making alone: later changes to the item need the
// caller's own locking.
TImageDataItem &TImageDataItemStore::Get(TImageDataItemType type) {
  std::atomic<TImageDataItem *> &slot = FSlots[static_cast<size_t>(Ord(type))];
  TImageDataItem *item = slot.load(std::memory_order_acquire);
  if (item) return *item;
  auto *made = new TImageDataItem(EmptyItem(type));
  if (slot.compare_exchange_strong(item, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread made it first; item holds that one
  return *item;
}

const TImageDataItem &TImageDataItemStore::Read(TImageDataItemType type) const {
  const TImageDataItem *item = FSlots[static_cast<size_t>(Ord(type))].load(std::memory_order_acquire);
  return item ? *item : EmptyItem(type);
}

void TImageDataItemStore::Clear() {
  for (int i = 0; i < kImageDataItemTypeCount; ++i)
    if (TImageDataItem *item = FSlots[static_cast<size_t>(i)].load(std::memory_order_acquire))
      *item = EmptyItem(ItemTypeFromOrd(i));
}

void TImageDataItemStore::AssignFrom(const TImageDataItemStore &other) {
  for (int i = 0; i < kImageDataItemTypeCount; ++i) {
    const TImageDataItem *source = other.FSlots[static_cast<size_t>(i)].load(std::memory_order_acquire);
    // An item is made here only if the other store has one; where neither has one, the slot stays
    // unfilled.
    if (source)
      Get(ItemTypeFromOrd(i)) = *source;
    else if (TImageDataItem *item = FSlots[static_cast<size_t>(i)].load(std::memory_order_acquire))
      *item = EmptyItem(ItemTypeFromOrd(i));
  }
}

}  // namespace quorvel
