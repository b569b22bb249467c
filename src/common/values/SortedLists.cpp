/*
 * Keeps two kinds of pointer list in order, one by numeric id and one by text key, so that
 * insertion and lookup share a binary search. The search relies on that order, so an item's ID or
 * Key must not be changed directly while it is in a list; for text keys, Rename takes the item out
 * and puts it back. The last functions empty string lists whose entries own their objects.
 */
#include "common/values/SortedLists.h"

#include <algorithm>

namespace quorvel {

TIDList::~TIDList() {
  if (FOwnsItems)
    for (TIDObject *item : FItems) delete item;
}

int TIDList::Add(TIDObject *item) {
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), item->ID,
                                   [](const TIDObject *a, qint32 id) { return a->ID < id; });
  if (it != FItems.end() && (*it)->ID == item->ID) return -1;
  // Taken before the insert, which may move the storage and invalidate the iterator.
  const auto index = it - FItems.begin();
  FItems.insert(it, item);
  return int(index);
}

int TIDList::IndexOfID(qint32 id) const {
  const auto it =
      std::lower_bound(FItems.begin(), FItems.end(), id, [](const TIDObject *a, qint32 v) { return a->ID < v; });
  return it != FItems.end() && (*it)->ID == id ? int(it - FItems.begin()) : -1;
}

TIDObject *TIDList::ItemByID(qint32 id) const {
  const int index = IndexOfID(id);
  return index < 0 ? nullptr : FItems[std::size_t(index)];
}

// Folding goes to upper case, so '_' (95) sorts after the ASCII letters, as 'Z' is 90. A key that
// is a prefix of the other comes first: "ab" against "ABC" gives -1, while "ab" against "AB" gives
// 0.
int CompareStringObjectKeys(const QByteArray &a, const QByteArray &b) {
  const auto upper = [](char c) {
    const auto u = quint8(c);
    return u >= 'a' && u <= 'z' ? u - 32 : u;
  };
  const qsizetype n = qMin(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = upper(a[i]) - upper(b[i]);
    if (d != 0) return d < 0 ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

template <class Items>
auto LowerBound(Items &items, const QByteArray &key) {
  return std::lower_bound(items.begin(), items.end(), key, [](const TStringObject *item, const QByteArray &k) {
    return CompareStringObjectKeys(item->Key, k) < 0;
  });
}

}  // namespace

TStringObjectList::~TStringObjectList() { Clear(); }

int TStringObjectList::Add(TStringObject *item) {
  const auto it = LowerBound(FItems, item->Key);
  if (it != FItems.end() && CompareStringObjectKeys((*it)->Key, item->Key) == 0) return -1;
  const auto index = it - FItems.begin();
  FItems.insert(it, item);
  return int(index);
}

int TStringObjectList::IndexOf(const QByteArray &key) const {
  const auto it = LowerBound(FItems, key);
  return it != FItems.end() && CompareStringObjectKeys((*it)->Key, key) == 0 ? int(it - FItems.begin()) : -1;
}

TStringObject *TStringObjectList::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[std::size_t(index)] : nullptr;
}

// An absent key gives a null pointer, for which delete does nothing.
void TStringObjectList::Delete(const QByteArray &key) { delete Extract(key); }

TStringObject *TStringObjectList::Extract(const QByteArray &key) {
  const int index = IndexOf(key);
  if (index < 0) return nullptr;
  TStringObject *item = FItems[std::size_t(index)];
  FItems.erase(FItems.begin() + index);
  return item;
}

bool TStringObjectList::Rename(const QByteArray &oldKey, const QByteArray &newKey) {
  const int index = IndexOf(oldKey);
  if (index < 0) return false;
  // The new key is found at the same index when only letter case changes, as from "abc" to "ABC";
  // that rename goes ahead.
  const int taken = IndexOf(newKey);
  // Adding it back would fail and lose the item.
  if (taken >= 0 && taken != index) return false;
  // Extract searches by the old key, so it has to run before Key is overwritten.
  TStringObject *item = Extract(oldKey);
  item->Key = newKey;
  Add(item);
  return true;
}

void TStringObjectList::Clear() {
  if (FOwnsItems)
    for (TStringObject *item : FItems) delete item;
  FItems.clear();
}

void ClearListObjects(TObjectStringList *list) {
  // Clearing the vector destroys each entry's unique_ptr and with it the object.
  if (list) list->clear();
}

void WideClearListObjects(TWideObjectStringList *list) {
  if (list) list->clear();
}

void WideFreeListObjects(TWideObjectStringList &list) { list.clear(); }

}  // namespace quorvel
