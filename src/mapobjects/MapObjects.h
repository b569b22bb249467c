#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "mapobjects/MapObject.h"

namespace quorvel {

// The user's map objects, kept in custom_objects.xml. Ids start at 1 and are never given twice by
// one list: id 0 stays with the object the window opens from a file.
class TMapObjects {
 public:
  using TObjectEvent = std::function<void(TMapObject *)>;

  TMapObjects() = default;
  ~TMapObjects();
  TMapObjects(const TMapObjects &) = delete;
  TMapObjects &operator=(const TMapObjects &) = delete;

  // Appends a new object with the next id; fires OnAdded. Returns its index.
  int Add(const QString &name, int osmId, bool visible, const QString &inlineContent, const QString &url,
          const TGeoCoordinate *position, const QString &color);
  // Replaces the objects by copies of the other list's, with ids of this list; every copy gets the
  // OnChanged handler the first object had.
  void Assign(const TMapObjects &other);
  void Clear();
  void Remove(TMapObject *object);

  int Count() const { return static_cast<int>(FItems.size()); }
  TMapObject *GetItem(int index) const;
  int IndexOfName(const QString &name) const;
  TMapObject *FindByContent(const QString &content) const;
  TMapObject *FindByOsmId(int osmId) const;
  static QString DefaultColor() { return DefaultMapObjectColor(); }

  void ResetAllContents();
  void SetAllVisible(bool visible);
  void SetOnChanged(const TMapObject::TObjectEvent &handler) const;
  void ClearCallbacks();

  // custom_objects.xml. Loading skips elements without a name, with a name already listed (ignoring
  // case) or with neither content nor url. Throws Error when the file is no XML or cannot be written.
  void LoadFromFile(const QString &fileName);
  void SaveToFile(const QString &fileName) const;

  TObjectEvent OnAdded;
  TObjectEvent OnRemoved;

 private:
  std::vector<std::unique_ptr<TMapObject>> FItems;
  int FNextId = 1;
};

}  // namespace quorvel
