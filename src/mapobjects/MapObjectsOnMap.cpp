/*
 * Keeps the map page in step with the object list and with the one object opened from a file. Hook
 * routes their events to Added, Removed and Changed, which send or remove the object on the map
 * when CanSend allows it. FShown refers to a flag held outside this class, so a change made there
 * counts from the next event on.
 */
#include "mapobjects/MapObjectsOnMap.h"

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "map/page/GoogleMap.h"
#include "mapobjects/MapObject.h"
#include "mapobjects/MapObjects.h"

namespace quorvel {

TMapObjectsOnMap::TMapObjectsOnMap(TGoogleMap &map, TMapObjects &objects, TMapObject &opened, bool &shown)
    : FMap(map), FObjects(objects), FOpened(opened), FShown(shown) {}

// The handlers capture this object, so they must not stay behind. The list and the opened object
// have to outlive it.
TMapObjectsOnMap::~TMapObjectsOnMap() {
  FObjects.ClearCallbacks();
  FOpened.OnChanged = nullptr;
}

void TMapObjectsOnMap::Hook() {
  FObjects.OnAdded = [this](TMapObject *object) { Added(object); };
  FObjects.OnRemoved = [this](TMapObject *object) { Removed(object); };
  FObjects.SetOnChanged([this](TMapObject *object) { Changed(object); });
  FOpened.OnChanged = [this](TMapObject *object) { Changed(object); };
}

// The dialog's copies carry the handler of the list's former first object, or none if the list was
// empty, so the handlers are set anew before sending.
void TMapObjectsOnMap::AfterDialog() {
  Hook();
  for (int i = 0; i < FObjects.Count(); ++i) {
    TMapObject *object = FObjects.GetItem(i);
    if (object->Visible() && CanSend()) Send(object);
  }
}

bool TMapObjectsOnMap::CanSend() const { return FShown && FMap.IsReady(); }

// Errors end here, so a loop over the objects goes on with the next one. TUnpackCancelled derives
// from Error and must be caught before it, or a cancelled unpacking would be shown as a failure.
void TMapObjectsOnMap::Send(TMapObject *object) {
  try {
    const QString content = object->GetContent(NewUnpackProgress ? NewUnpackProgress() : TUnpackProgress());
    // Told in the map's log, which opens itself for it.
    if (const QString leftOut = object->TakeLeftOutText(); !leftOut.isEmpty()) FMap.AddLogItem({}, leftOut);
    FMap.AddCustomObject(object->Id(), object->Name(), object->Color(), content);
  } catch (const TUnpackCancelled &) {
    // Given up by the user, or asked again while the first send still reads the object.
  } catch (const Error &error) {
    if (OnError) OnError(error.Message());
  }
}

void TMapObjectsOnMap::Added(TMapObject *object) {
  if (CanSend() && object->Visible()) Send(object);
}

void TMapObjectsOnMap::Removed(TMapObject *object) {
  if (CanSend() && object->Visible()) FMap.RemoveCustomObject(object->Id());
}

void TMapObjectsOnMap::Changed(TMapObject *object) {
  if (!CanSend()) return;
  if (object->Visible())
    Send(object);
  else
    FMap.RemoveCustomObject(object->Id());
}

void TMapObjectsOnMap::SetShowCustomObjects(bool value) {
  // Set before ShowAllMapObjects, which asks CanSend. Hiding calls the map directly, because
  // CanSend is false once the flag is off.
  FShown = value;
  if (value)
    ShowAllMapObjects();
  else
    FMap.RemoveAllCustomObjects();
}

void TMapObjectsOnMap::ShowAllMapObjects() {
  if (!CanSend()) return;
  for (int i = 0; i < FObjects.Count(); ++i) {
    TMapObject *object = FObjects.GetItem(i);
    if (object->Visible()) Send(object);
  }
  if (!FOpened.Name().isEmpty() && FOpened.Visible()) Send(&FOpened);
}

void TMapObjectsOnMap::SetAllVisible(bool visible) {
  FObjects.SetAllVisible(visible);
  if (!FOpened.Name().isEmpty()) FOpened.SetVisible(visible);
}

bool TMapObjectsOnMap::Toggle(TMapObject *object, bool ctrl) {
  const bool wasVisible = object->Visible();
  // Hidden only when it was visible and Ctrl is up; the other three cases leave it visible.
  object->SetVisible(!(wasVisible && !ctrl));
  if (object->Visible() && !FShown)
    SetShowCustomObjects(true);
  else if (object->Visible())
    FMap.ZoomCustomObject(object->Id());
  else
    FMap.RemoveCustomObject(object->Id());
  return !wasVisible && !ctrl;
}

void TMapObjectsOnMap::OpenFile(const QString &fileName) {
  // The content is empty and the path serves as url. The file name as object name also makes
  // ShowAllMapObjects and SetAllVisible include the object.
  FOpened.SetValues(ExtractFileName(fileName), FOpened.Color(), true, QString(), fileName);
  FMap.ZoomCustomObject(FOpened.Id());
}

}  // namespace quorvel
