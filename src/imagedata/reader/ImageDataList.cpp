#include "imagedata/reader/ImageDataList.h"

#include <algorithm>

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

TQelImageDataItem *TQelImageDataList::Insert(std::unique_ptr<TQelImageDataItem> item) {
  TQelImageDataItem *raw = item.get();
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), item, CompareItems);
  FItems.insert(at, std::move(item));
  if (raw->Kind >= 1 && raw->Kind <= ikLastTableKind) {
    FByKind[raw->Kind] = raw;
  } else {
    const size_t slot = size_t(raw->Kind - ikFirstExtraKind);
    if (FExtras.size() <= slot) FExtras.resize(slot + 1, nullptr);
    FExtras[slot] = raw;
  }
  return raw;
}

void TQelImageDataList::AddItem(int kind) {
  if (kind < 1 || kind > ikLastTableKind || FByKind[kind]) return;
  Insert(std::make_unique<TQelImageDataItem>(kind, FTextMode, FFileIntel));
  Recount();
}

void TQelImageDataList::AddAllItems() {
  Clear();
  for (int kind = 1; kind <= ikLastTableKind; ++kind) {
    if (kind == ikUnknownExif || kind == ikUnknownIptc) continue;
    Insert(std::make_unique<TQelImageDataItem>(kind, FTextMode, FFileIntel));
  }
  Recount();
}

void TQelImageDataList::AddGpsItems() {
  for (int kind = 260; kind <= 270; ++kind) AddItem(kind);
  for (int kind = 272; kind <= 282; ++kind) AddItem(kind);
  AddItem(289);
}

void TQelImageDataList::AddDateItems() {
  for (int kind : {231, 33, 17, 232, 228}) AddItem(kind);
}

TQelImageDataItem *TQelImageDataList::GetItem(int kind) {
  if (TQelImageDataItem *item = FindItem(kind)) return item;
  if (kind >= ikFirstExtraKind) return Insert(TQelImageDataItem::CreateUnknown(kind, ibExif));
  return Insert(std::make_unique<TQelImageDataItem>(kind, FTextMode, FFileIntel));
}

TQelImageDataItem *TQelImageDataList::FindItem(int kind) const {
  if (kind >= 1 && kind <= ikLastTableKind) return FByKind[kind];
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
  auto item = TQelImageDataItem::CreateUnknown(ikFirstExtraKind + FExtraCounter++, block);
  item->Tag = tag;
  item->IfdKind = ifdKind;
  item->Index = index;
  item->Intel = FFileIntel;
  item->TextMode = FTextMode;
  return Insert(std::move(item));
}

void TQelImageDataList::RemoveEmptyItems() {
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
  for (const auto &item : FItems) {
    if (item->IsExtra) continue;
    if (item->Block == ibExif) {
      ++FRequestedExif;
      if (ItemTableEntry(item->Kind).ifdKind == ifdMakerNote) ++FRequestedMakerNote;
    } else if (item->Block == ibIptc) {
      ++FRequestedIptc;
    }
  }
}

void TQelImageDataList::Clear() {
  FItems.clear();
  FByKind.fill(nullptr);
  FExtras.clear();
  Recount();
}

}  // namespace quorvel
