/*
 * Keeps metadata items in a sorted list with direct lookup by kind. FItems owns them, while
 * FByKind (table kinds) and FExtras (extra kinds) hold plain pointers to the same objects, so
 * adding or removing an item must update both sides. The items live on the heap, so their pointers
 * survive sorting and growth of the list. The requested counts are cached: AddItems leaves them
 * current, while single insertions and removals clear FCountsCurrent until Recount runs.
 */
#include "imagedata/reader/ImageDataList.h"

#include <algorithm>
#include <cstddef>

namespace quorvel {
namespace {

// Sort order of the list: block, group, tag, dataset or element index.
bool CompareItems(const std::unique_ptr<TQelImageDataItem> &a, const std::unique_ptr<TQelImageDataItem> &b) {
  if (a->Block != b->Block) return a->Block < b->Block;
  if (a->Group != b->Group) return a->Group < b->Group;
  if (a->Tag != b->Tag) return a->Tag < b->Tag;
  return a->Index < b->Index;
}

}  // namespace

TQelImageDataList::TQelImageDataList() = default;
TQelImageDataList::~TQelImageDataList() = default;

// Files one item under its sort position and its kind. The kind must not be present yet, or the
// lookup would lose the older item. Equal sort keys keep their order of arrival.
TQelImageDataItem *TQelImageDataList::Insert(std::unique_ptr<TQelImageDataItem> item) {
  TQelImageDataItem *raw = item.get();
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), item, CompareItems);
  FItems.insert(at, std::move(item));
  if (raw->Kind >= 1 && raw->Kind <= ikLastTableKind) {
    FByKind[raw->Kind] = raw;
  } else {
    const size_t slot = size_t(raw->Kind - ikFirstExtraKind);
    // Gaps are filled with null: slot 3 in an empty table makes it four long, with three empty
    // places.
    if (FExtras.size() <= slot) FExtras.resize(slot + 1, nullptr);
    FExtras[slot] = raw;
  }
  return raw;
}

void TQelImageDataList::AddItem(int kind) { AddItems({&kind, 1}); }

void TQelImageDataList::AddItems(std::span<const int> kinds) {
  // A record asks for about 90 kinds: sorting them in at once and counting only the new ones, instead
  // of inserting and counting the whole list for each, halves the time a record takes to read.
  const size_t before = FItems.size();
  for (int kind : kinds) {
    // Kinds outside the table are ignored. As the lookup is filled inside the loop, a kind given
    // twice is added once, and an item already present keeps its value.
    if (kind < 1 || kind > ikLastTableKind || FByKind[kind]) continue;
    FItems.push_back(std::make_unique<TQelImageDataItem>(kind, FTextMode, FFileIntel));
    FByKind[kind] = FItems.back().get();
    if (FCountsCurrent) CountRequested(*FItems.back());
  }
  // Taken by index after the loop, because push_back may have moved the storage and made earlier
  // iterators invalid.
  const auto added = FItems.begin() + std::ptrdiff_t(before);
  std::stable_sort(added, FItems.end(), CompareItems);
  // Relies on the older part being sorted already; each insertion path keeps it so.
  std::inplace_merge(FItems.begin(), added, FItems.end(), CompareItems);
  if (!FCountsCurrent) Recount();
}

void TQelImageDataList::AddAllItems() {
  // Existing items go together with their values.
  Clear();
  std::vector<int> kinds;
  kinds.reserve(ikLastTableKind);
  for (int kind = 1; kind <= ikLastTableKind; ++kind)
    if (kind != ikUnknownExif && kind != ikUnknownIptc) kinds.push_back(kind);
  AddItems(kinds);
}

void TQelImageDataList::AddGpsItems() {
  static constexpr std::array kKinds = {260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 272,
                                        273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 289};
  AddItems(kKinds);
}

void TQelImageDataList::AddDateItems() {
  static constexpr std::array kKinds = {231, 33, 17, 232, 228, 474, 475, 476};
  AddItems(kKinds);
}

// Never returns null: a missing item is created, with the list's current text mode and byte order
// if it is a table kind. The list keeps ownership.
TQelImageDataItem *TQelImageDataList::GetItem(int kind) {
  if (TQelImageDataItem *item = FindItem(kind)) return item;
  FCountsCurrent = false;
  if (kind >= ikFirstExtraKind) return Insert(TQelImageDataItem::CreateUnknown(kind, ibExif));
  return Insert(std::make_unique<TQelImageDataItem>(kind, FTextMode, FFileIntel));
}

TQelImageDataItem *TQelImageDataList::FindItem(int kind) const {
  if (kind >= 1 && kind <= ikLastTableKind) return FByKind[kind];
  // Widened to 64 bits so that a very negative kind cannot overflow in the subtraction.
  const int64_t slot = int64_t(kind) - ikFirstExtraKind;
  if (slot < 0 || slot >= int64_t(FExtras.size())) return nullptr;
  return FExtras[size_t(slot)];
}

bool TQelImageDataList::IsItemEmpty(int kind) const {
  const TQelImageDataItem *item = FindItem(kind);
  return !item || item->IsEmpty();
}

void TQelImageDataList::RemoveItem(int kind) {
  TQelImageDataItem *item = FindItem(kind);
  if (!item) return;
  FCountsCurrent = false;
  // The lookup is cleared before the erase destroys the item. An extra's slot stays behind as
  // null, so the other extras keep their numbers.
  if (kind >= 1 && kind <= ikLastTableKind)
    FByKind[kind] = nullptr;
  else
    FExtras[size_t(kind - ikFirstExtraKind)] = nullptr;
  FItems.erase(std::find_if(FItems.begin(), FItems.end(), [item](const auto &p) { return p.get() == item; }));
}

TQelImageDataItem *TQelImageDataList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[size_t(index)].get();
}

TQelImageDataItem *TQelImageDataList::AddUnknownItem(uint8_t block, int tag, uint8_t ifdKind, int index) {
  // The counter only goes up, even across Clear, so an extra kind is not given out twice by this
  // list.
  auto item = TQelImageDataItem::CreateUnknown(ikFirstExtraKind + FExtraCounter++, block);
  // Tag and index take part in the sort order and must be set before Insert places the item.
  item->Tag = tag;
  item->IfdKind = ifdKind;
  item->Index = index;
  item->Intel = FFileIntel;
  item->TextMode = FTextMode;
  FCountsCurrent = false;
  return Insert(std::move(item));
}

void TQelImageDataList::RemoveEmptyItems() {
  // Survivors move to a new vector in one pass, which keeps them sorted. Dropped items are
  // destroyed at the assignment below, after their lookup pointers were cleared.
  std::vector<std::unique_ptr<TQelImageDataItem>> kept;
  kept.reserve(FItems.size());
  for (auto &item : FItems) {
    if (!item->IsEmpty()) {
      kept.push_back(std::move(item));
      continue;
    }
    if (item->Kind >= 1 && item->Kind <= ikLastTableKind)
      FByKind[item->Kind] = nullptr;
    else
      FExtras[size_t(item->Kind - ikFirstExtraKind)] = nullptr;
  }
  FItems = std::move(kept);
  FCountsCurrent = false;
}

void TQelImageDataList::ClearChangedFlags() {
  for (auto &item : FItems) item->Changed = false;
}

void TQelImageDataList::SetByteOrder(bool intel) {
  FFileIntel = intel;
  for (auto &item : FItems)
    if (item->Block == ibExif && item->IfdKind != ifdMakerNote) item->Intel = intel;
}

void TQelImageDataList::SetTextMode(bool on) {
  FTextMode = on;
  // Switching off affects later items only; existing ones stay in text mode.
  if (on)
    for (auto &item : FItems) item->TextMode = true;
}

bool TQelImageDataList::HasExifValues() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](const auto &item) { return item->Block == ibExif && !item->IsEmpty(); });
}

bool TQelImageDataList::HasIptcValues() const {
  return std::any_of(FItems.begin(), FItems.end(),
                     [](const auto &item) { return item->Block == ibIptc && !item->IsEmpty(); });
}

void TQelImageDataList::Recount() {
  FRequestedExif = FRequestedMakerNote = FRequestedIptc = 0;
  for (const auto &item : FItems) CountRequested(*item);
  FCountsCurrent = true;
}

void TQelImageDataList::CountRequested(const TQelImageDataItem &item) {
  if (item.IsExtra) return;
  if (item.Block == ibExif) {
    ++FRequestedExif;
    // A maker note kind counts twice, as Exif and as maker note, so the Exif count covers both.
    if (ItemTableEntry(item.Kind).ifdKind == ifdMakerNote) ++FRequestedMakerNote;
  } else if (item.Block == ibIptc) {
    ++FRequestedIptc;
  }
}

void TQelImageDataList::Clear() {
  FItems.clear();
  FByKind.fill(nullptr);
  FExtras.clear();
  // With no items left this sets the counts to zero and marks them current.
  Recount();
}

}  // namespace quorvel
