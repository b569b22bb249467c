/*
 * Keeps the user's map layers in one sorted list, tops it up from a table of built-in tile layers
 * and stores it as XML. Add and Rename make a name unique and sort again, while LoadFromFile does
 * both in one pass of its own. Loading ends with AddDefaultLayers, which decides by URL and by
 * remembered name what to add. LoadFromFile and SaveToFile share FStored, through which both go,
 * and FIncompleteFile, which makes a save over a damaged file keep a copy first. The list owns its
 * layers; callers get plain pointers into it.
 */
#include "map/layers/MapLayers.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/storage/XmlText.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "common/text/UniqueNames.h"

namespace quorvel {

namespace {

// A new layer's name: an empty one becomes the translated "Unnamed …" text; adding it makes it unique.
QString NewLayerName(const QString &name, bool kml) { return name.isEmpty() ? GetCatalogText2(kml ? 605 : 606) : name; }

// One built-in layer. Url decides whether the list already has it, Name is what FLoadedDefaults
// remembers once it was added.
struct TDefaultLayer {
  const char *Name;
  const char *Url;
  const char *Options;
};

// These are macros rather than constants because the compiler joins neighbouring string literals,
// which lets the table below stay plain constant data.
#define QV_GOOGLE_ATTRIBUTION "attribution: 'Map data &copy; <a href=\"https://www.google.com/intl/en_us/help/legalnotices_maps.html\">Google</a>'"
#define QV_GOOGLE_SUBDOMAINS "subdomains: ['mt0', 'mt1', 'mt2', 'mt3']"
#define QV_ESRI_ATTRIBUTION "attribution: 'Tiles &copy; <a href=\"https://www.esri.com/\">ArcGIS</a>'"

// The OpenStreetMap entry must stay first: DefaultLayerName, GetMainLayer and the replacement of
// the old URL all use index 0. The number of entries must equal kDefaultLayerCount, since too few
// would leave null names and URLs at the end.
const TDefaultLayer kDefaultLayers[TMapLayers::kDefaultLayerCount] = {
    {"OpenStreetMap", "https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png",
     "{maxZoom: 19, attribution: '&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>'}"},
    {"Google Street", "https://{s}.google.com/vt/lyrs=m&x={x}&y={y}&z={z}",
     "{minZoom: 4, maxZoom: 22, " QV_GOOGLE_SUBDOMAINS ", " QV_GOOGLE_ATTRIBUTION "}"},
    {"Google Hybrid", "https://{s}.google.com/vt/lyrs=s,h&x={x}&y={y}&z={z}",
     "{minZoom: 4, maxZoom: 21, " QV_GOOGLE_SUBDOMAINS ", " QV_GOOGLE_ATTRIBUTION "}"},
    {"Google Satellite", "https://{s}.google.com/vt/lyrs=s&x={x}&y={y}&z={z}",
     "{minZoom: 4, maxZoom: 21, " QV_GOOGLE_SUBDOMAINS ", " QV_GOOGLE_ATTRIBUTION "}"},
    {"Google Terrain", "https://{s}.google.com/vt/lyrs=p&x={x}&y={y}&z={z}",
     "{minZoom: 4, maxZoom: 22, " QV_GOOGLE_SUBDOMAINS ", " QV_GOOGLE_ATTRIBUTION "}"},
    {"ArcGIS Satellite",
     "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}",
     "{minZoom: 4, maxZoom: 19, " QV_ESRI_ATTRIBUTION "}"},
    {"ArcGIS Street",
     "https://server.arcgisonline.com/ArcGIS/rest/services/World_Street_Map/MapServer/tile/{z}/{y}/{x}",
     "{minZoom: 4, maxZoom: 19, " QV_ESRI_ATTRIBUTION "}"},
    {"Esri Topo", "https://server.arcgisonline.com/ArcGIS/rest/services/World_Topo_Map/MapServer/tile/{z}/{y}/{x}",
     "{maxZoom: 19, " QV_ESRI_ATTRIBUTION "}"},
    {"Carto", "https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}{r}.png",
     "{minZoom: 4, maxZoom: 22, attribution: '&copy; <a href=\"https://www.openstreetmap.org/copyright\">"
     "OpenStreetMap</a> contributors &copy; <a href=\"https://carto.com/attributions\">CARTO</a>'}"},
    {"MTB Europe", "https://tile.mtbmap.cz/mtbmap_tiles/{z}/{x}/{y}.png",
     "{minZoom: 4, maxZoom: 18, attribution: '&copy; <a href=\"https://mtbmap.cz/\">Martin Tesa&#345;</a>, "
     "<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors &amp; USGS'}"},
    {"Open Topo", "https://tile.opentopomap.org/{z}/{x}/{y}.png",
     "{minZoom: 6, maxZoom: 18, attribution: 'Kartendaten: &copy; <a href=\"https://www.openstreetmap.org/copyright\">"
     "OpenStreetMap</a>-Mitwirkende, SRTM | Kartendarstellung: &copy; <a href=\"https://opentopomap.org\">"
     "OpenTopoMap</a> (<a href=\"https://creativecommons.org/licenses/by-sa/3.0/\">CC-BY-SA</a>)'}"},
};

#undef QV_GOOGLE_ATTRIBUTION
#undef QV_GOOGLE_SUBDOMAINS
#undef QV_ESRI_ATTRIBUTION

// The built-in OpenStreetMap URL of earlier versions, replaced when read.
const QString kOldOsmUrl = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");

// Joins names so that SplitCommaText can part them again when the file is read. The names
// OpenStreetMap and Google Street become OpenStreetMap,"Google Street"; a quote inside a name is
// doubled.
QString CommaText(const QStringList &names) {
  QStringList parts;
  for (const QString &name : names) {
    if (name.contains(u' ') || name.contains(u',') || name.contains(u'"'))
      parts.append(u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"');
    else
      parts.append(name);
  }
  return parts.join(u',');
}

// Derives from Error so that the catch in LoadFromFile ends the reading for an absent element just
// as it does for damaged XML.
class TMissingElement : public Error {
 public:
  using Error::Error;
};

// Only an absent element throws; one that is there but empty is returned like any other.
pugi::xml_node Required(const pugi::xml_node &item, const char *name) {
  const pugi::xml_node node = item.child(name);
  if (!node) throw TMissingElement(QStringLiteral("missing element %1").arg(QString::fromLatin1(name)));
  return node;
}

// The element is written even for an empty text, because Required refuses an item without it on
// the next load.
void AppendText(pugi::xml_node &item, const char *name, const QString &text) {
  item.append_child(name).text().set(text.toUtf8().constData());
}

}  // namespace

void TMapLayer::Assign(const TMapLayer &source, int id) {
  *this = source;
  // Must follow the copy, which has just overwritten Id with the source's.
  Id = id;
}

// Makes new layer objects with the same ids and order, so no sort is needed. Pointers into the old
// list become invalid. The source must be another list, as clearing first would empty it too;
// operator= checks this for its callers.
void TMapLayers::Assign(const TMapLayers &source) {
  FLayers.clear();
  for (const auto &layer : source.FLayers) {
    auto copy = std::make_unique<TMapLayer>();
    copy->Assign(*layer, layer->Id);
    FLayers.push_back(std::move(copy));
  }
  FLoadedDefaults = source.FLoadedDefaults;
  FDefaultsExamined = source.FDefaultsExamined;
  FIncompleteFile = source.FIncompleteFile;
}

// The pointer stays valid when the list is sorted, since only the owning pointers move, but not
// after the layer is removed or the list is cleared or loaded again.
TMapLayer *TMapLayers::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FLayers[static_cast<std::size_t>(index)].get();
}

// Compares addresses, so a pointer that is not in the list, null included, removes nothing. A
// removed layer is destroyed. Its name stays in FLoadedDefaults, which keeps a deleted built-in
// layer from coming back with onlyNew.
void TMapLayers::Remove(const TMapLayer *layer) {
  std::erase_if(FLayers, [layer](const auto &entry) { return entry.get() == layer; });
}

TMapLayer *TMapLayers::FindByName(const QString &name) const {
  for (const auto &layer : FLayers)
    if (layer->Name.compare(name, Qt::CaseInsensitive) == 0) return layer.get();
  return nullptr;
}

// Compares the whole template text, placeholders included, without regard to case. The first match
// in list order wins, and it may be an overlay.
TMapLayer *TMapLayers::FindByUrl(const QString &url) const {
  for (const auto &layer : FLayers)
    if (layer->Url.compare(url, Qt::CaseInsensitive) == 0) return layer.get();
  return nullptr;
}

TMapLayer *TMapLayers::FindById(int id) const {
  for (const auto &layer : FLayers)
    if (layer->Id == id) return layer.get();
  return nullptr;
}

// One above the highest id, so gaps are not filled: ids 2 and 7 give 8, an empty list gives 1.
int TMapLayers::NextId() const {
  int id = 0;
  for (const auto &layer : FLayers) id = std::max(id, layer->Id);
  return id + 1;
}

// Names are compared by character code, so "Zoo" comes before "alpha". Layers equal in both keys
// keep their order.
void TMapLayers::Sort() {
  std::stable_sort(FLayers.begin(), FLayers.end(), [](const auto &a, const auto &b) {
    if (a->Idx != b->Idx) return a->Idx < b->Idx;
    return a->Name < b->Name;
  });
}

TMapLayer *TMapLayers::Add(std::unique_ptr<TMapLayer> layer) {
  // Taken before the move below, which leaves the parameter empty.
  TMapLayer *added = layer.get();
  MakeUniqueName(*added, added->Name);
  FLayers.push_back(std::move(layer));
  Sort();
  return added;
}

// The layer's own entry is left out of the comparison, otherwise giving a layer the name it
// already has would count as a clash. The list is not sorted here, so a caller that changes a
// listed layer has to do that, as Rename does.
void TMapLayers::MakeUniqueName(TMapLayer &layer, const QString &name) const {
  QStringList others;
  for (const auto &entry : FLayers)
    if (entry.get() != &layer) others.append(entry->Name);
  layer.Name = GetUniqueName(name, others, QStringLiteral(" (%d)"), false);
}

// Name is the second sort key, so the layer may move and an index held by the caller may then mean
// another layer.
void TMapLayers::Rename(TMapLayer &layer, const QString &name) {
  MakeUniqueName(layer, name);
  Sort();
}

// Idx keeps its default of 1000, which puts the layer after those with a lower Idx and by name
// among the rest. Visible stays false, so adding a base layer does not make it the main one.
TMapLayer *TMapLayers::AddTileLayer(bool wms, const QString &name, const QString &options, const QString &url) {
  auto layer = std::make_unique<TMapLayer>();
  layer->Id = NextId();
  layer->Wms = wms;
  layer->Name = NewLayerName(name, false);
  layer->Options = options;
  layer->Url = url;
  return Add(std::move(layer));
}

TMapLayer *TMapLayers::AddKmlLayer(const QString &name, const QString &url, bool showFeatureDataOnClick) {
  auto layer = std::make_unique<TMapLayer>();
  layer->Id = NextId();
  layer->Kml = true;
  layer->Name = NewLayerName(name, true);
  layer->Url = url;
  layer->ShowFeatureDataOnClick = showFeatureDataOnClick;
  return Add(std::move(layer));
}

TMapLayer *TMapLayers::GetFirstBaseLayer() const {
  for (const auto &layer : FLayers)
    if (layer->IsBaseLayer()) return layer.get();
  return nullptr;
}

// Without a chosen layer the built-in OpenStreetMap layer is the main one when the list has it: the
// sorted list would otherwise start the map with whichever name sorts first.
TMapLayer *TMapLayers::GetMainLayer() const {
  // Several base layers may be marked visible, for instance by a file; the first in list order
  // wins.
  for (const auto &layer : FLayers)
    if (layer->IsBaseLayer() && layer->Visible) return layer.get();
  // The URL alone is not enough, because a WMS or KML layer may carry it too, and an overlay
  // cannot be the main layer.
  if (TMapLayer *osm = FindByUrl(QString::fromUtf8(kDefaultLayers[0].Url)); osm && osm->IsBaseLayer()) return osm;
  return GetFirstBaseLayer();
}

QString TMapLayers::DefaultLayerName() { return QString::fromUtf8(kDefaultLayers[0].Name); }

QString TMapLayers::GetMainLayerName() const {
  const TMapLayer *layer = GetMainLayer();
  return layer ? layer->Name : QString();
}

// An overlay of that name counts as not found. The result is null only when the list has no base
// layer at all.
TMapLayer *TMapLayers::FindBaseLayerOrMain(const QString &name) const {
  TMapLayer *layer = FindByName(name);
  return layer && layer->IsBaseLayer() ? layer : GetMainLayer();
}

// Clears the mark on every other base layer, so at most one stays chosen; overlays keep their own
// Visible. With null no layer is chosen and GetMainLayer falls back to its default.
void TMapLayers::SelectMainLayer(const TMapLayer *layer) {
  for (const auto &entry : FLayers)
    if (entry->IsBaseLayer()) entry->Visible = entry.get() == layer;
}

// A name that no base layer has clears the choice, as null does in SelectMainLayer.
void TMapLayers::SelectMainLayerByName(const QString &name) {
  for (const auto &entry : FLayers)
    if (entry->IsBaseLayer()) entry->Visible = entry->Name.compare(name, Qt::CaseInsensitive) == 0;
}

QString TMapLayers::LayerTypeText(bool kml) { return kml ? QStringLiteral("kml") : QStringLiteral("tile"); }

// True means KML. Any text but "tile", an empty one included, counts as KML.
bool TMapLayers::LayerTypeFromText(const QString &text) {
  return text.compare(QLatin1String("tile"), Qt::CaseInsensitive) != 0;
}

void TMapLayers::AddLoadedDefault(const QString &name) {
  if (name.isEmpty() || FLoadedDefaults.contains(name)) return;
  FLoadedDefaults.append(name);
  FLoadedDefaults.sort();
}

// Entries that are skipped and entries examined are counted apart, so the difference is what was
// added or, with checkOnly, what would be: 11 examined and 9 skipped means 2. An empty list with
// no remembered names gets all 11 and the result is 0.
int TMapLayers::AddDefaultLayers(bool onlyNew, bool checkOnly) {
  int skipped = 0;
  FDefaultsExamined = 0;
  for (const TDefaultLayer &entry : kDefaultLayers) {
    ++FDefaultsExamined;
    const QString name = QString::fromUtf8(entry.Name);
    const QString url = QString::fromUtf8(entry.Url);
    // A layer with this URL counts as present whatever its name, so a renamed built-in layer is
    // not added twice.
    if ((onlyNew && FLoadedDefaults.contains(name)) || FindByUrl(url)) {
      ++skipped;
      continue;
    }
    if (checkOnly) continue;
    AddTileLayer(false, name, QString::fromUtf8(entry.Options), url);
    AddLoadedDefault(name);
  }
  return skipped;
}

// A dry run in which remembered names do not count, only URLs. It sets FDefaultsExamined anew and
// therefore is not const.
bool TMapLayers::HasAllDefaultLayers() { return AddDefaultLayers(false, true) == kDefaultLayerCount; }

void TMapLayers::LoadFromFile(const QString &path) {
  FLayers.clear();
  FIncompleteFile.clear();
  const QByteArray bytes = FStored.Read(path);
  // A file that does not exist is not a damaged one: parsing is passed over, nothing is marked for
  // a backup, and the built-in layers are added below.
  if (!FStored.Unreadable() && QFile::exists(path)) {
    // Names and ids looked up by hash and one sort at the end: a file of many layers of one name reads
    // in time linear in their number.
    TUniqueNames names(QStringLiteral(" (%d)"), 2, false);
    QSet<int> ids;
    int maxId = 0;
    try {
      pugi::xml_document document;
      const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
      // Checked before any item is taken, so a file nested too deep gives no layers of its own and
      // counts as incomplete.
      if (FindTooDeepElement(document)) throw Error(XmlTooDeepText());
      // A damaged file still gives the elements read before the damage; an item is taken only when its
      // end tag lies before it, so that an item cut short does not come with wrong values.
      const auto whole = [&](const pugi::xml_node &item) {
        if (parsed) return true;
        const ptrdiff_t start = item.offset_debug();
        const qsizetype end = start < 0 ? -1 : bytes.indexOf("</" + QByteArray(item.name()), start);
        // An item starting at byte 100 with its end tag at 400 is taken when the damage is at 450
        // and refused when it is at 350. An unknown start or an absent end tag refuses it as well.
        return end >= 0 && end < parsed.offset;
      };
      const auto readItems = [&](const pugi::xml_node &list) {
        for (const pugi::xml_node item : list.children()) {
          if (item.type() != pugi::node_element) continue;
          if (!whole(item)) throw Error(QString::fromUtf8(parsed.description()));
          auto layer = std::make_unique<TMapLayer>();
          // The layer joins the list only after all its required elements were found, so one that
          // lacks any of them is dropped together with the items after it, while earlier ones
          // stay.
          layer->Kml = LayerTypeFromText(XmlText(Required(item, "type")));
          bool ok = false;
          const int id = XmlText(Required(item, "id")).trimmed().toInt(&ok);
          // A repeated or unreadable id is replaced by one above all seen so far: 3, 3, x become
          // 3, 4, 5, and a 4 that follows finds its id taken and becomes 6.
          layer->Id = ok && !ids.contains(id) ? id : maxId + 1;
          ids.insert(layer->Id);
          maxId = std::max(maxId, layer->Id);
          layer->Wms = XmlText(Required(item, "wms")) == QLatin1String("true");
          layer->Name = XmlText(Required(item, "name"));
          layer->Url = XmlText(Required(item, "url"));
          if (layer->Url == kOldOsmUrl) layer->Url = QString::fromUtf8(kDefaultLayers[0].Url);
          layer->Options = XmlText(Required(item, "options"));
          layer->Visible = XmlText(Required(item, "visible")) == QLatin1String("true");
          layer->ShowFeatureDataOnClick = XmlText(Required(item, "showFeatureDataOnClick")) == QLatin1String("true");
          // Not fetched with Required, because SaveToFile leaves idx out unless it is below 1000;
          // a text that is no number gives 1000.
          const int idx = XmlText(item.child("idx")).trimmed().toInt(&ok);
          layer->Idx = ok ? idx : 1000;
          layer->Name = names.Take(layer->Name);
          FLayers.push_back(std::move(layer));
        }
      };
      const pugi::xml_node root = document.document_element();
      for (const pugi::xml_node child : root.children()) {
        const QString name = QString::fromUtf8(child.name());
        // Here the layers stand directly under the root, so the root itself is the list. The loop
        // must end after it, or each further layer element would read them all again.
        if (name == QLatin1String("layer")) {
          readItems(root);
          break;
        }
        if (name == QLatin1String("items") || name == QLatin1String("layers")) readItems(child);
        else if (name == QLatin1String("alreadyLoadedDefaults") && whole(child))
          for (const QString &entry : SplitCommaText(XmlText(child))) AddLoadedDefault(entry);
      }
      // Thrown only after everything usable was taken, so that a damaged file is marked as
      // incomplete even when each item in it was whole.
      if (!parsed) throw Error(QString::fromUtf8(parsed.description()));
    } catch (const Error &) {
      FIncompleteFile = path;
    }
    Sort();
  }
  // With a base layer in the list only built-in layers never added before come in. With none, even
  // deleted ones return, since the map would have nothing to start with.
  AddDefaultLayers(GetFirstBaseLayer() != nullptr, false);
}

void TMapLayers::SaveToFile(const QString &path) {
  // The copy is made before anything is written, and a failing copy throws, so the damaged file is
  // never replaced without one. A file deleted meanwhile needs no copy.
  if (FIncompleteFile == path && QFile::exists(path)) {
    const QString backup = path + QStringLiteral(".bak");
    if (!CopyFileOver(path, backup)) throw Error(QStringLiteral("Cannot keep %1 as %2").arg(path, backup));
  }
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("layers");
  pugi::xml_node items = root.append_child("items");
  for (const auto &layer : FLayers) {
    pugi::xml_node item = items.append_child("item");
    AppendText(item, "type", LayerTypeText(layer->Kml));
    AppendText(item, "id", QString::number(layer->Id));
    if (layer->Idx < 1000) AppendText(item, "idx", QString::number(layer->Idx));
    AppendText(item, "wms", layer->Wms ? QStringLiteral("true") : QStringLiteral("false"));
    AppendText(item, "name", layer->Name);
    AppendText(item, "url", layer->Url);
    AppendText(item, "options", layer->Options);
    AppendText(item, "showFeatureDataOnClick", layer->ShowFeatureDataOnClick ? QStringLiteral("true") : QStringLiteral("false"));
    AppendText(item, "visible", layer->Visible ? QStringLiteral("true") : QStringLiteral("false"));
  }
  AppendText(root, "alreadyLoadedDefaults", CommaText(FLoadedDefaults));
  std::ostringstream stream;
  document.save(stream, "  ", pugi::format_indent, pugi::encoding_utf8);
  // The text is complete in memory before the file is touched. FStored also did the reading, so it
  // knows whether this file could be read.
  FStored.Write(path, QByteArray::fromStdString(stream.str()));
  // Cleared only after the write: if that throws, the mark stays and the next attempt makes the
  // copy again.
  FIncompleteFile.clear();
}

}  // namespace quorvel
