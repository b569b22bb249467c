/*
 * Owns the map objects in a vector and tells a listener through OnAdded and OnRemoved, so that the
 * map can follow the list. OnAdded fires once the object is in the list, OnRemoved while it still
 * exists, so both handlers get a live pointer. Ids come from one counter that Clear leaves alone.
 * LoadFromFile goes through Add, while Assign builds its copies itself because it also carries
 * over their read state and change handler.
 */
#include "mapobjects/MapObjects.h"

#include "common/storage/IniXml.h"

namespace quorvel {

namespace {

const QString kInternalFile = QStringLiteral("QuorvelMapObjects");

}  // namespace

// The callbacks go first, so that Clear destroys the objects without calling into a listener.
TMapObjects::~TMapObjects() {
  ClearCallbacks();
  Clear();
}

// OnChanged is not set here: SetOnChanged reaches just the objects that are in the list when it is
// called.
int TMapObjects::Add(const QString &name, int osmId, bool visible, const QString &inlineContent, const QString &url,
                     const TGeoCoordinate *position, const QString &color) {
  FItems.push_back(std::make_unique<TMapObject>(FNextId++, visible, inlineContent, url, position, color, name, osmId));
  TMapObject *object = FItems.back().get();
  if (OnAdded) OnAdded(object);
  return Count() - 1;
}

// The other list must not be this one, since this one is emptied before the copying starts.
void TMapObjects::Assign(const TMapObjects &other) {
  // Copied before Clear destroys the object that holds it. An empty list has no handler to pass
  // on, so its copies get none.
  const TMapObject::TObjectEvent changed = FItems.empty() ? nullptr : FItems.front()->OnChanged;
  Clear();
  for (const auto &source : other.FItems) {
    const TGeoCoordinate position = source->Position();
    FItems.push_back(std::make_unique<TMapObject>(FNextId++, source->Visible(), source->InlineContent(),
                                                  source->Url(), &position, source->Color(), source->Name(),
                                                  source->OsmId()));
    TMapObject *object = FItems.back().get();
    // Read state and handler are in place before OnAdded, whose handler may ask for the content at
    // once.
    object->TakeReadState(source->NeedsReading(), source->ReadContent());
    object->OnChanged = changed;
    if (OnAdded) OnAdded(object);
  }
}

void TMapObjects::Clear() {
  while (!FItems.empty()) {
    if (OnRemoved) OnRemoved(FItems.front().get());
    FItems.erase(FItems.begin());
  }
}

// A pointer that is not in the list, null included, changes nothing and fires nothing. The loop
// ends right after the erasure, which makes its iterator invalid.
void TMapObjects::Remove(TMapObject *object) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if (it->get() != object) continue;
    if (OnRemoved) OnRemoved(object);
    FItems.erase(it);
    return;
  }
}

// With three objects, 0 to 2 give an object; -1 and 3 give null.
TMapObject *TMapObjects::GetItem(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

int TMapObjects::IndexOfName(const QString &name) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[static_cast<size_t>(i)]->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TMapObject *TMapObjects::FindByContent(const QString &content) const {
  for (const auto &object : FItems) {
    if (object->InlineContent() == content) return object.get();
  }
  return nullptr;
}

// Returns the first match. Objects loaded without an id hold kNoOsmId, so asking for that value
// finds one of them and not null.
TMapObject *TMapObjects::FindByOsmId(int osmId) const {
  for (const auto &object : FItems) {
    if (object->OsmId() == osmId) return object.get();
  }
  return nullptr;
}

void TMapObjects::ResetAllContents() {
  for (const auto &object : FItems) object->ResetContent();
}

void TMapObjects::SetAllVisible(bool visible) {
  for (const auto &object : FItems) object->SetVisible(visible);
}

// Can be const because the vector stays as it is; the objects behind its pointers are changed.
void TMapObjects::SetOnChanged(const TMapObject::TObjectEvent &handler) const {
  for (const auto &object : FItems) object->OnChanged = handler;
}

void TMapObjects::ClearCallbacks() {
  SetOnChanged(nullptr);
  OnAdded = nullptr;
  OnRemoved = nullptr;
}

// The old objects are removed before the file is opened, so they are gone even if reading throws.
void TMapObjects::LoadFromFile(const QString &fileName) {
  Clear();
  TINIXML store(fileName);
  store.SelectInternalFile(kInternalFile);
  for (const QString &section : store.ReadSections()) {
    if (section == QLatin1String("version_info")) continue;
    const QString name = QString::fromUtf8(store.ReadString(section, QStringLiteral("name"), {}));
    const QString content = QString::fromUtf8(store.ReadString(section, QStringLiteral("content"), {}));
    const QString url = QString::fromUtf8(store.ReadString(section, QStringLiteral("url"), {}));
    // The name is compared with those already added, so the first of two wins: "Park" followed by
    // "PARK" keeps "Park".
    if (name.isEmpty() || IndexOfName(name) >= 0 || (content.isEmpty() && url.isEmpty())) continue;
    const TGeoCoordinate position(store.ReadFloat(section, QStringLiteral("lat"), kUnsetCoordinate),
                                  store.ReadFloat(section, QStringLiteral("lng"), kUnsetCoordinate));
    Add(name, store.ReadInteger(section, QStringLiteral("osmid"), TMapObject::kNoOsmId),
        store.ReadBool(section, QStringLiteral("visible"), false), content, url, &position,
        QString::fromUtf8(store.ReadString(section, QStringLiteral("color"), {})));
  }
}

void TMapObjects::SaveToFile(const QString &fileName) const {
  TINIXML store(fileName);
  store.SelectInternalFile(kInternalFile);
  // Sections of a longer earlier list must go: after saving five objects and then three, Item4 and
  // Item5 would otherwise come back at the next load.
  store.EraseInternalFile();
  store.SelectInternalFile(kInternalFile);
  for (int i = 0; i < Count(); ++i) {
    const TMapObject &object = *FItems[static_cast<size_t>(i)];
    const QString section = QStringLiteral("Item%1").arg(i + 1);
    store.WriteString(section, QStringLiteral("name"), object.Name().toUtf8());
    if (object.OsmId() > 0) store.WriteInteger(section, QStringLiteral("osmid"), object.OsmId());
    store.WriteString(section, QStringLiteral("color"), object.Color().toUtf8());
    // Content goes before url: an object with both is stored without its url.
    if (!object.InlineContent().isEmpty())
      store.WriteString(section, QStringLiteral("content"), object.InlineContent().toUtf8());
    else
      store.WriteString(section, QStringLiteral("url"), object.Url().toUtf8());
    store.WriteInteger(section, QStringLiteral("visible"), object.Visible() ? 1 : 0);
    if (object.Position().IsValid()) {
      store.WriteFloat(section, QStringLiteral("lat"), object.Position().Latitude);
      store.WriteFloat(section, QStringLiteral("lng"), object.Position().Longitude);
    }
  }
  store.UpdateFile();
}

}  // namespace quorvel
