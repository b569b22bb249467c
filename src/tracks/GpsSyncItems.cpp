/*
 * Keeps the synchronisation results in one list sorted by time and works out the groups by track
 * from it on each call. The list owns the items, and the hash by file name points into it, so both
 * have to change together. Groups are numbered by the first appearance of their key in the list,
 * so an Add can renumber them.
 */
#include "tracks/GpsSyncItems.h"

#include "geo/GeoValues.h"

#include <QStringList>
#include <algorithm>

namespace quorvel {

namespace {

QString KeyOf(const TGpsSyncItem &item) { return item.TrackFileName + item.TrackName; }

}  // namespace

void TGpsSyncItems::Add(const TGpsSyncItem &item) {
  // A run adds thousands of photos: the earlier result of a file is found by its folded name.
  const QString key = item.FileName.toCaseFolded();
  if (const TGpsSyncItem *earlier = FByFile.value(key)) {
    // Erasing frees the item, so its entry in the hash must go as well or it would point to freed
    // memory.
    FItems.erase(std::find_if(FItems.begin(), FItems.end(), [&](const auto &other) { return other.get() == earlier; }));
    FByFile.remove(key);
  }
  // After the items of an equal time (within 1 ms), so that the list stays sorted without a full sort.
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), item.UtcTime, [](double time, const auto &other) {
    // With an item at 5 ms, a new one at 4.5 ms goes after it, one at 4 ms before it.
    return other->UtcTime - time >= kOneMillisecond;
  });
  // The items are allocated singly, so the pointers in the hash stay valid when the vector grows
  // or shifts.
  FByFile.insert(key, FItems.insert(at, std::make_unique<TGpsSyncItem>(item))->get());
}

const TGpsSyncItem *TGpsSyncItems::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

int TGpsSyncItems::FoundCount() const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto &item) { return item->Found; }));
}

QString TGpsSyncItems::GroupKey(int group) const {
  QStringList keys;
  for (const auto &item : FItems) {
    const QString key = KeyOf(*item);
    if (!keys.contains(key)) keys.append(key);
  }
  return group >= 0 && group < keys.size() ? keys[group] : QString();
}

int TGpsSyncItems::GroupCount() const {
  QStringList keys;
  for (const auto &item : FItems)
    if (!keys.contains(KeyOf(*item))) keys.append(KeyOf(*item));
  return static_cast<int>(keys.size());
}

int TGpsSyncItems::GroupItemCount(int group) const {
  // The range is checked first: GroupKey answers an unknown group with an empty string, which
  // would match items that have neither a file name nor a track name.
  if (group < 0 || group >= GroupCount()) return 0;
  const QString key = GroupKey(group);
  return static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [&](const auto &item) { return KeyOf(*item) == key; }));
}

const TGpsSyncItem *TGpsSyncItems::GroupItem(int group, int index) const {
  if (group < 0 || group >= GroupCount() || index < 0) return nullptr;
  const QString key = GroupKey(group);
  // The index counts down on matching items only: for index 1 the first match leaves 0 and the
  // second is returned.
  for (const auto &item : FItems)
    if (KeyOf(*item) == key && index-- == 0) return item.get();
  return nullptr;
}

bool TGpsSyncItems::GroupHasNotFound(int group) const {
  if (group < 0 || group >= GroupCount()) return false;
  const QString key = GroupKey(group);
  return std::any_of(FItems.begin(), FItems.end(), [&](const auto &item) { return KeyOf(*item) == key && !item->Found; });
}

}  // namespace quorvel
