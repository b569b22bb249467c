/*
 * Exercises the list of map layers and its XML file. Small helpers build file contents, the
 * fixture writes them to a temporary folder and loads them, and the tests then look layers up by
 * name, id or address. Loading also mixes in built-in layers, steered by the names the file lists
 * as added before, so many expectations concern which of them appear. Saving is checked for a
 * faithful round trip and for the .bak file that keeps content which could not be read whole.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../support/ChildRun.h"
#include "common/base/Errors.h"
#include "map/layers/MapLayerOptions.h"
#include "map/layers/MapLayers.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

namespace quorvel {
namespace {

using test::ReadFile;

// Builds one item as it stands in the file. The name and address go in unescaped, so they must
// already be valid XML text. Without idx the element is left out altogether, which is not the same
// as an empty one.
QByteArray Item(const char *type, int id, const char *name, const char *url, bool wms = false, bool visible = false,
                const char *idx = nullptr) {
  QByteArray item = QByteArray("<item><type>") + type + "</type><id>" + QByteArray::number(id) + "</id>";
  if (idx) item += QByteArray("<idx>") + idx + "</idx>";
  item += QByteArray("<wms>") + (wms ? "true" : "false") + "</wms><name>" + name + "</name><url>" + url +
          "</url><options>{}</options><showFeatureDataOnClick>false</showFeatureDataOnClick><visible>" +
          (visible ? "true" : "false") + "</visible></item>";
  return item;
}

// Wraps items in the current file form. The second argument is the comma-separated list of
// built-in layers added earlier; a name listed there but absent from the items is one the user
// deleted.
QByteArray Layers(const QByteArray &items, const QByteArray &defaults = {}) {
  return "<layers><items>" + items + "</items><alreadyLoadedDefaults>" + defaults +
         "</alreadyLoadedDefaults></layers>";
}

// m_Dir is declared before m_File because the path is built from it during construction.
class MapLayersFile : public ::testing::Test {
 protected:
  // Uses EXPECT because an ASSERT cannot leave a function that returns a value.
  QString Load(const QByteArray &content) {
    EXPECT_TRUE(test::WriteFile(m_File, content));
    FLayers.LoadFromFile(m_File);
    return m_File;
  }
  QTemporaryDir m_Dir;
  QString m_File = m_Dir.filePath(QStringLiteral("map_layers.xml"));
  TMapLayers FLayers;
};

TEST_F(MapLayersFile, MissingFileGivesTheBuiltInLayers) {
  FLayers.LoadFromFile(m_Dir.filePath(QStringLiteral("none.xml")));
  ASSERT_EQ(FLayers.GetCount(), TMapLayers::kDefaultLayerCount);
  EXPECT_EQ(FLayers.LoadedDefaults().size(), TMapLayers::kDefaultLayerCount);
  // No built-in layer is marked visible, yet the main layer has a name below: without a visible
  // base layer the list falls back to OpenStreetMap here.
  for (int i = 0; i < FLayers.GetCount(); ++i) {
    EXPECT_FALSE(FLayers.GetItem(i)->Visible);
    EXPECT_TRUE(FLayers.GetItem(i)->IsBaseLayer());
    EXPECT_TRUE(FLayers.GetItem(i)->Url.startsWith(QLatin1String("https://")));
  }
  EXPECT_EQ(FLayers.GetMainLayerName(), QStringLiteral("OpenStreetMap"));
  EXPECT_TRUE(FLayers.HasAllDefaultLayers());
  // An index outside the list gives null instead of failing, on both ends.
  EXPECT_EQ(FLayers.GetItem(-1), nullptr);
  EXPECT_EQ(FLayers.GetItem(FLayers.GetCount()), nullptr);
}

// Every built-in option text is a plain literal with the zoom range the layer is made for.
TEST_F(MapLayersFile, BuiltInOptionsGiveTheirJson) {
  FLayers.LoadFromFile(m_Dir.filePath(QStringLiteral("none.xml")));
  const struct {
    const char *name;
    int minZoom;  // -1: none
    int maxZoom;
    bool subdomains;
  } cases[] = {{"OpenStreetMap", -1, 19, false},   {"Google Street", 4, 22, true}, {"Google Hybrid", 4, 21, true},
               {"Google Satellite", 4, 21, true},  {"Google Terrain", 4, 22, true}, {"ArcGIS Satellite", 4, 19, false},
               {"ArcGIS Street", 4, 19, false},    {"Esri Topo", -1, 19, false},   {"Carto", 4, 22, false},
               {"MTB Europe", 4, 18, false},       {"Open Topo", 6, 18, false}};
  for (const auto &c : cases) {
    const TMapLayer *layer = FLayers.FindByName(QString::fromUtf8(c.name));
    ASSERT_NE(layer, nullptr) << c.name;
    QString json;
    QString error;
    ASSERT_TRUE(LayerOptionsToJson(layer->Options, json, error)) << c.name << ": " << error.toStdString();
    const QJsonObject options = QJsonDocument::fromJson(json.toUtf8()).object();
    // A missing minZoom reads as -1, which matches the table's mark for none. A missing maxZoom
    // would read as 0 and fail, since each row expects a real value.
    EXPECT_EQ(options.value(QStringLiteral("minZoom")).toInt(-1), c.minZoom) << c.name;
    EXPECT_EQ(options.value(QStringLiteral("maxZoom")).toInt(), c.maxZoom) << c.name;
    EXPECT_EQ(options.contains(QStringLiteral("subdomains")), c.subdomains) << c.name;
    EXPECT_FALSE(options.value(QStringLiteral("attribution")).toString().isEmpty()) << c.name;
  }
}

// A missing idx and one that is no number both end up as 1000, so a junk value does not cost the
// user the layer.
TEST_F(MapLayersFile, IdxIsOptionalPerItem) {
  Load(Layers(Item("tile", 1, "Five", "https://five/{z}", false, false, "5") + Item("tile", 2, "Plain", "https://p/{z}") +
              Item("tile", 3, "Junk", "https://j/{z}", false, false, "x")));
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Five"))->Idx, 5);
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Plain"))->Idx, 1000);
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Junk"))->Idx, 1000);
  EXPECT_EQ(FLayers.GetItem(0)->Name, QStringLiteral("Five"));
}

// The file names Carto and OpenStreetMap as added before, yet both come back. The one item is a
// WMS overlay, so the file has no base layer, and then the list of earlier built-in layers does
// not hold any back.
TEST_F(MapLayersFile, OverlayOnlyFileGetsEveryMissingBuiltInLayer) {
  Load(Layers(Item("tile", 1, "Overlay", "https://wms/", true), "Carto,OpenStreetMap"));
  EXPECT_EQ(FLayers.GetCount(), 1 + TMapLayers::kDefaultLayerCount);
  EXPECT_NE(FLayers.FindByName(QStringLiteral("Carto")), nullptr);
}

// Here the file has a base layer of its own, so the list is respected: Carto and Google Street
// stay away, while Open Topo, which is not listed, is added. The name with a space stands in
// quotes within the list.
TEST_F(MapLayersFile, DeletedBuiltInLayerStaysDeleted) {
  Load(Layers(Item("tile", 1, "Mine", "https://mine/{z}"), "\"Google Street\",Carto"));
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Carto")), nullptr);
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Google Street")), nullptr);
  EXPECT_NE(FLayers.FindByName(QStringLiteral("Open Topo")), nullptr);
  EXPECT_FALSE(FLayers.HasAllDefaultLayers());
}

// The user's layer and the built-in one differ in address, so both are kept. The name is already
// taken when the built-in layer arrives, and that one gets the suffix.
TEST_F(MapLayersFile, UserLayerNamedLikeABuiltInOneKeepsItsName) {
  Load(Layers(Item("tile", 1, "OpenStreetMap", "https://other/{z}/{x}/{y}.png")));
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("OpenStreetMap"))->Url, QStringLiteral("https://other/{z}/{x}/{y}.png"));
  ASSERT_NE(FLayers.FindByName(QStringLiteral("OpenStreetMap (2)")), nullptr);
  EXPECT_TRUE(FLayers.FindByName(QStringLiteral("OpenStreetMap (2)"))->Url.contains(QLatin1String("openstreetmap")));
}

// The first holder of an id keeps it. The second item with id 7 gets 8, one above the highest in
// use.
TEST_F(MapLayersFile, DuplicateOrBrokenIdsGetTheNextId) {
  Load(Layers(Item("tile", 7, "A", "https://a/") + Item("tile", 7, "B", "https://b/")));
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("A"))->Id, 7);
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("B"))->Id, 8);
}

TEST_F(MapLayersFile, TypeTextsAndOldForms) {
  // An older file holds its layers directly under the root.
  QByteArray items = Item("TILE", 1, "Upper", "https://u/") + Item("xyz", 2, "Other", "https://x/") +
                     Item("tile", 3, "Old osm", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", false, true);
  // Turns the items into the older form, which uses layer elements and has no items element around
  // them.
  items.replace("<item>", "<layer>").replace("</item>", "</layer>");
  Load("<layers>" + items + "</layers>");
  // The type is compared without regard to case, so TILE is a tile layer. A type that is not tile,
  // such as xyz, makes a KML layer.
  EXPECT_FALSE(FLayers.FindByName(QStringLiteral("Upper"))->Kml);
  EXPECT_TRUE(FLayers.FindByName(QStringLiteral("Other"))->Kml);
  // The earlier built-in address becomes today's, so the built-in layer does not come twice.
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("Old osm"))->Url,
            QStringLiteral("https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png"));
  EXPECT_EQ(FLayers.FindByName(QStringLiteral("OpenStreetMap")), nullptr);
  EXPECT_EQ(FLayers.GetMainLayerName(), QStringLiteral("Old osm"));
}

// The second item has a type and an id but nothing more, so the file counts as incomplete. The
// good item is still loaded, and the next save first puts the file's bytes as they were into the
// .bak file.
TEST_F(MapLayersFile, IncompleteFileIsKeptBesideTheNextSave) {
  const QByteArray broken = "<layers><items>" + Item("tile", 1, "Kept", "https://k/") +
                            "<item><type>tile</type><id>2</id></item></items></layers>";
  Load(broken);
  EXPECT_NE(FLayers.FindByName(QStringLiteral("Kept")), nullptr);
  FLayers.SaveToFile(m_File);
  EXPECT_EQ(ReadFile(m_File + QStringLiteral(".bak")), broken);
  // A second save has nothing more to keep.
  ASSERT_TRUE(test::WriteFile(m_File + QStringLiteral(".bak"), "old"));
  FLayers.SaveToFile(m_File);
  EXPECT_EQ(ReadFile(m_File + QStringLiteral(".bak")), QByteArray("old"));
}

// A file cut short keeps the layers whose items it holds whole; an item the cut went through is not
// taken, so none of its values comes in wrong.
TEST_F(MapLayersFile, FileCutShortKeepsTheWholeItemsBeforeTheCut) {
  const QByteArray whole = Layers(Item("tile", 1, "Mine", "https://mine/{z}", false, true) +
                                      Item("tile", 2, "Second", "https://second/{z}", false, true),
                                  "Carto");
  // The search starts at the first layer's name, so it finds the opening tag of the second item
  // and not that of the first.
  const qsizetype second = whole.indexOf("<item>", whole.indexOf("Mine"));
  const struct {
    const char *where;
    qsizetype cut;
    bool secondKept;
  } cuts[] = {
      {"in the second item's address", whole.indexOf("https://second") + 10, false},
      {"in the second item's last value", whole.indexOf("</visible>", second) - 2, false},
      {"after the second item", whole.indexOf("</items>"), true},
      {"in the list of built-in layers added before", whole.indexOf("Carto") + 2, true},
  };
  for (const auto &c : cuts) {
    SCOPED_TRACE(c.where);
    // A new list for each cut, so that no layers or backup state carry over from the one before.
    TMapLayers layers;
    ASSERT_TRUE(test::WriteFile(m_File, whole.left(c.cut)));
    layers.LoadFromFile(m_File);
    const TMapLayer *mine = layers.FindByName(QStringLiteral("Mine"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Url, QStringLiteral("https://mine/{z}"));
    EXPECT_EQ(layers.GetMainLayerName(), QStringLiteral("Mine"));
    EXPECT_EQ(layers.FindByName(QStringLiteral("Second")) != nullptr, c.secondKept);
    // The names of the built-in layers were not read whole: every one missing comes (back).
    EXPECT_NE(layers.FindByName(QStringLiteral("Carto")), nullptr);
    layers.SaveToFile(m_File);
    // The .bak file of the previous cut still exists at this point, so this also shows that a
    // newer backup replaces an older one.
    EXPECT_EQ(ReadFile(m_File + QStringLiteral(".bak")), whole.left(c.cut));
  }
}

// Text without any readable element gives the same layers as a missing file, but unlike a missing
// file it leaves something to back up.
TEST_F(MapLayersFile, NoXmlAtAllIsKeptToo) {
  Load("not xml <");
  EXPECT_EQ(FLayers.GetCount(), TMapLayers::kDefaultLayerCount);
  FLayers.SaveToFile(m_File);
  EXPECT_EQ(ReadFile(m_File + QStringLiteral(".bak")), QByteArray("not xml <"));
}

TEST_F(MapLayersFile, SaveAndLoadRoundTrip) {
  FLayers.LoadFromFile(m_Dir.filePath(QStringLiteral("none.xml")));
  // The name, the options and the address hold &, < and quotes, which must be escaped on saving
  // and come back unchanged.
  FLayers.AddTileLayer(true, QStringLiteral("Rain & <clouds>"), QStringLiteral("{layers: 'rain'}"),
                        QStringLiteral("https://wms.example/?a=1&b=2"))
      ->Visible = true;
  TMapLayer *kml = FLayers.AddKmlLayer(QString(), QStringLiteral("file:///tmp/a b.kml"), true);
  // This layer was added last, so finding it at index 0 after loading shows that the order follows
  // Idx.
  kml->Idx = 3;
  // The name is matched without regard to case; the layer keeps its own spelling, Carto, as
  // checked after loading.
  FLayers.SelectMainLayerByName(QStringLiteral("carto"));
  FLayers.SaveToFile(m_File);
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // Where xmllint is installed, a second parser confirms that the file is well-formed XML. The
  // test runs on without it.
  if (!xmllint.isEmpty()) {
    ASSERT_CHILD_OK(test::RunChild(xmllint, {QStringLiteral("--noout"), m_File}));
  }
  // The starting point was a missing file, so there was no unread content to keep.
  EXPECT_FALSE(QFile::exists(m_File + QStringLiteral(".bak")));

  TMapLayers read;
  read.LoadFromFile(m_File);
  ASSERT_EQ(read.GetCount(), FLayers.GetCount());
  for (int i = 0; i < read.GetCount(); ++i) {
    const TMapLayer &a = *FLayers.GetItem(i);
    // Layers are paired by name and not by index, because loading may put them in another order.
    // Names are unique within a list, so each pair is certain.
    ASSERT_NE(read.FindByName(a.Name), nullptr) << a.Name.toStdString();
    const TMapLayer &b = *read.FindByName(a.Name);
    EXPECT_EQ(std::tie(a.Id, a.Idx, a.Kml, a.Wms, a.Url, a.Options, a.ShowFeatureDataOnClick, a.Visible),
              std::tie(b.Id, b.Idx, b.Kml, b.Wms, b.Url, b.Options, b.ShowFeatureDataOnClick, b.Visible))
        << a.Name.toStdString();
  }
  EXPECT_EQ(read.LoadedDefaults(), FLayers.LoadedDefaults());
  EXPECT_EQ(read.GetItem(0)->Name, QStringLiteral("Unnamed KML Layer"));
  EXPECT_EQ(read.GetMainLayerName(), QStringLiteral("Carto"));
  // Names with a space are written in quotes and Carto without. The two checks together rule out
  // an unquoted first entry.
  EXPECT_TRUE(ReadFile(m_File).contains("<alreadyLoadedDefaults>ArcGIS Satellite") == false);
  EXPECT_TRUE(ReadFile(m_File).contains("\"ArcGIS Satellite\",\"ArcGIS Street\",Carto,"));
}

TEST(MapLayers, SaveToAnUnwritablePlaceThrows) {
  TMapLayers layers;
  // Nothing can be created below /proc, not even by root, so the save fails whatever rights the
  // tests run with.
  EXPECT_THROW(layers.SaveToFile(QStringLiteral("/proc/none/map_layers.xml")), Error);
}

TEST(MapLayers, NamesIdsAndMainLayer) {
  TMapLayers layers;
  EXPECT_EQ(layers.NextId(), 1);
  EXPECT_EQ(layers.GetMainLayer(), nullptr);
  EXPECT_EQ(layers.GetMainLayerName(), QString());
  // An empty name gets a default. The next layer's name differs from it only in case, which still
  // counts as a clash, so it becomes unnamed tile layer (2).
  TMapLayer *a = layers.AddTileLayer(false, QString(), {}, QStringLiteral("https://a/"));
  TMapLayer *b = layers.AddTileLayer(false, QStringLiteral("unnamed tile layer"), {}, QStringLiteral("https://b/"));
  TMapLayer *wms = layers.AddTileLayer(true, QStringLiteral("W"), {}, QStringLiteral("https://w/"));
  EXPECT_EQ(a->Name, QStringLiteral("Unnamed Tile Layer"));
  EXPECT_EQ(b->Name, QStringLiteral("unnamed tile layer (2)"));
  // Ids run 1, 2, 3 in the order of adding, so the next one is 4 and wms is found under 3.
  EXPECT_EQ(layers.NextId(), 4);
  EXPECT_EQ(layers.FindByUrl(QStringLiteral("HTTPS://B/")), b);
  EXPECT_EQ(layers.FindById(3), wms);
  EXPECT_FALSE(wms->IsBaseLayer());
  EXPECT_TRUE(wms->IsTileLayer());

  wms->Visible = true;
  // Choosing a base layer hides the other base layers.
  layers.SelectMainLayer(b);
  EXPECT_EQ(layers.GetMainLayer(), b);
  EXPECT_FALSE(a->Visible);
  EXPECT_TRUE(wms->Visible);  // overlays keep their flag

  TMapLayers copy(layers);
  layers.Remove(b);
  // With b removed, a is main although the overlay is the visible one: an overlay does not stand
  // in as main layer.
  EXPECT_EQ(layers.GetMainLayer(), a);
  // The copy has layers of its own, so removing b from the first list changes neither its count
  // nor its main layer.
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetMainLayerName(), QStringLiteral("unnamed tile layer (2)"));
}

}  // namespace
}  // namespace quorvel
