#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

// An item of a TIDList; subclasses add their own data.
class TIDObject {
 public:
  explicit TIDObject(qint32 id) : ID(id) {}
  virtual ~TIDObject() = default;
  qint32 ID;
};

// Items kept ascending by a unique id, found by binary search. An owning list frees its items.
class TIDList {
 public:
  explicit TIDList(bool ownsItems) : FOwnsItems(ownsItems) {}
  ~TIDList();
  TIDList(const TIDList &) = delete;
  TIDList &operator=(const TIDList &) = delete;

  // The index where the item went, or -1 when its id is present (the item then stays with the caller).
  int Add(TIDObject *item);
  int IndexOfID(qint32 id) const;
  TIDObject *ItemByID(qint32 id) const;
  int Count() const { return int(FItems.size()); }
  TIDObject *Item(int index) const { return FItems.at(std::size_t(index)); }

 private:
  std::vector<TIDObject *> FItems;
  bool FOwnsItems;
};

// An item of a TStringObjectList, with a text key.
class TStringObject {
 public:
  explicit TStringObject(const QByteArray &key) : Key(key) {}
  virtual ~TStringObject() = default;
  QByteArray Key;
};

// Compares keys byte by byte with a-z taken as A-Z; other bytes by their unsigned value.
int CompareStringObjectKeys(const QByteArray &a, const QByteArray &b);

// Items kept ascending by key (ASCII letters without regard to case), keys unique.
class TStringObjectList {
 public:
  explicit TStringObjectList(bool ownsItems) : FOwnsItems(ownsItems) {}
  ~TStringObjectList();
  TStringObjectList(const TStringObjectList &) = delete;
  TStringObjectList &operator=(const TStringObjectList &) = delete;

  // The index where the item went, or -1 when its key is present (the item then stays with the caller).
  int Add(TStringObject *item);
  int IndexOf(const QByteArray &key) const;
  // Null outside 0..Count()-1.
  TStringObject *GetItem(int index) const;
  int Count() const { return int(FItems.size()); }
  // Removes the item with the key and frees it, also when the list does not own its items.
  void Delete(const QByteArray &key);
  // Removes the item with the key without freeing it and hands it over; null when absent.
  TStringObject *Extract(const QByteArray &key);
  // Gives the item of the old key the new key and moves it to its place. False, and nothing
  // changes, when the old key is absent or another item has the new key.
  bool Rename(const QByteArray &oldKey, const QByteArray &newKey);
  void Clear();

 private:
  std::vector<TStringObject *> FItems;
  bool FOwnsItems;
};

// One value carried as the object of a string-list entry.
class TListObject {
 public:
  virtual ~TListObject() = default;
};
class TString : public TListObject {
 public:
  explicit TString(const QByteArray &value) : Value(value) {}
  QByteArray Value;
};
class TWideString : public TListObject {
 public:
  explicit TWideString(const QString &value) : Value(value) {}
  QString Value;
};
class TDouble : public TListObject {
 public:
  explicit TDouble(double value) : Value(value) {}
  double Value;
};

// A string list whose entries may carry an object; the list owns the objects.
template <class T>
struct TObjectStringListEntry {
  T Text;
  std::unique_ptr<TListObject> Object;
};
using TObjectStringList = std::vector<TObjectStringListEntry<QByteArray>>;
using TWideObjectStringList = std::vector<TObjectStringListEntry<QString>>;

// Free every entry's object, then empty the list; nothing for null.
void ClearListObjects(TObjectStringList *list);
void WideClearListObjects(TWideObjectStringList *list);
void WideFreeListObjects(TWideObjectStringList &list);

}  // namespace quorvel
