#pragma once

#include <QString>
#include <functional>

#include "mapobjects/ZipArchive.h"

namespace quorvel {

class TGoogleMap;
class TMapObject;
class TMapObjects;

// The map objects on the main window's map: the visible objects of the list and the object opened
// from a file are sent while map objects are shown and the page is ready, and follow every change.
// The files an object's read left out are told in the map's log.
class TMapObjectsOnMap {
 public:
  // The flag is the settings' "map objects shown"; the opened object belongs to the window.
  TMapObjectsOnMap(TGoogleMap &map, TMapObjects &objects, TMapObject &opened, bool &shown);
  ~TMapObjectsOnMap();
  TMapObjectsOnMap(const TMapObjectsOnMap &) = delete;
  TMapObjectsOnMap &operator=(const TMapObjectsOnMap &) = delete;

  // Sets the list's and every object's handlers; again after the objects dialog assigned its copy,
  // which also sends the visible objects.
  void Hook();
  void AfterDialog();

  bool GetShowCustomObjects() const { return FShown; }
  void SetShowCustomObjects(bool value);
  // Every visible object, then the opened one when it has a name and is visible.
  void ShowAllMapObjects();
  // Shows or hides every object, the opened one too when it has a name.
  void SetAllVisible(bool visible);
  // A menu click on an object: hides a visible one, shows a hidden one, and with Ctrl always shows it
  // and zooms to it. Returns whether the Ctrl-click hint is due (a hidden object shown without Ctrl).
  bool Toggle(TMapObject *object, bool ctrl);
  // Makes the file the opened object, visible, and zooms to it.
  void OpenFile(const QString &fileName);

  // A file that could not be read; the window shows it. A cancelled unpacking is not told.
  std::function<void(const QString &)> OnError;
  // A new progress function for each archive the objects unpack; none: the unpacking shows nothing.
  std::function<TUnpackProgress()> NewUnpackProgress;

 private:
  bool CanSend() const;
  void Send(TMapObject *object);
  void Added(TMapObject *object);
  void Removed(TMapObject *object);
  void Changed(TMapObject *object);

  TGoogleMap &FMap;
  TMapObjects &FObjects;
  TMapObject &FOpened;
  bool &FShown;
};

}  // namespace quorvel
