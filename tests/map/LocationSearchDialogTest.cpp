// The place-search result dialog with its map on local tiles, its layers those of the settings.
#include "map/ui/LocationSearchDialog.h"

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "MapPageHarness.h"
#include "map/layers/MapLayers.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QtTest>

namespace quorvel {

namespace {

// Two of the three names contain "Garten", which the filter test counts on. The first place is an
// area and the others are points. GeoJSON puts the longitude first, so [11.575,48.137] is the same
// spot as lat 48.137 and lon 11.575. Its quotes are written as entities because the JSON stands
// inside an XML attribute.
const QByteArray kReply =
    "<?xml version=\"1.0\"?><searchresults>"
    "<place place_id=\"1\" osm_id=\"11\" display_name=\"Englischer Garten, M\xC3\xBCnchen\" lat=\"48.152\" lon=\"11.592\" "
    "geojson=\"{&quot;type&quot;:&quot;Polygon&quot;,&quot;coordinates&quot;:[[[11.58,48.14],[11.60,48.14],"
    "[11.60,48.165],[11.58,48.165],[11.58,48.14]]]}\"/>"
    "<place place_id=\"2\" osm_id=\"12\" display_name=\"Garten Cafe\" lat=\"48.137\" lon=\"11.575\" "
    "geojson=\"{&quot;type&quot;:&quot;Point&quot;,&quot;coordinates&quot;:[11.575,48.137]}\"/>"
    "<place place_id=\"3\" osm_id=\"13\" display_name=\"Parkhaus\" lat=\"48.2\" lon=\"11.6\" "
    "geojson=\"{&quot;type&quot;:&quot;Point&quot;,&quot;coordinates&quot;:[11.6,48.2]}\"/>"
    "</searchresults>";

// The test tiles as the settings' main layer, a second base layer and an overlay.
QByteArray Layers() {
  // Both kinds of layer have the type "tile"; the wms text alone makes an item an overlay ("true")
  // or a base layer ("false").
  const auto item = [](int id, const char *name, const char *wms, const char *url) {
    return QByteArray("<item><type>tile</type><id>") + QByteArray::number(id) + "</id><wms>" + wms + "</wms><name>" +
           name + "</name><url>" + url + "</url><options>{maxZoom: 19}</options>"
           "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>";
  };
  return TestTilesLayerItem() + item(2, "Other tiles", "false", "qvtile://other/{z}/{x}/{y}.png") +
         item(3, "Roads", "true", "qvtile://wms/");
}

// The map-type menu's entries after it opened, each with "*" when ticked.
QStringList OpenedEntries(const TfrmLocationSearch &dialog) {
  QMenu *menu = dialog.mnusubMapstypes->menu();
  // Emitted by hand, so that whatever is connected to the signal brings the entries up to date
  // without a popup appearing on the screen.
  Q_EMIT menu->aboutToShow();
  QStringList entries;
  for (const QAction *item : menu->actions()) entries.append(item->text() + (item->isChecked() ? "*" : ""));
  return entries;
}

}  // namespace

// QtTest runs initTestCase() first and then the private slots in the order they are declared, all
// on one object, so a change to FSettings carries over into later tests. PageMainLayer() stands
// among the slots but is not run as a test, because it takes parameters and returns a value.
class LocationSearchDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  // Declared after FHome and therefore destroyed before it, so the settings are gone when the
  // temporary folder is deleted.
  std::unique_ptr<TSettings> FSettings;

  // Gives a search the state it has after a successful reply, without any request. The reference
  // is the exact position of the second place.
  void Fill(TLocationSearch &search) {
    TXmlReplyProblem problem;
    // A failing QVERIFY leaves only this helper; the test that called it carries on.
    QVERIFY(ReadLocationSearchReply(kReply, false, search.Results, problem));
    search.Query = QStringLiteral("garten");
    search.Reference = TGeoCoordinate(48.137, 11.575);
    search.PositionMode = true;
  }

 private Q_SLOTS:
  void initTestCase() {
    QWebEngineProfile *profile = TMapView::Profile();
    // The profile does not take ownership of a scheme handler, so the handler is made a child of
    // the profile to live as long as it does.
    auto *tiles = new TTileSchemeHandler(profile);
    profile->installUrlSchemeHandler("qvtile", tiles);
    profile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(profile));
    // The layers have to be on disk before Load() reads them. The comparison at the end confirms
    // the main layer that the later tests start from.
    QVERIFY(WriteMapLayers(FHome, Layers()));
    FSettings = std::make_unique<TSettings>(TestFolders(FHome), MakeSettingsLists);
    FSettings->Load();
    QCOMPARE(FSettings->GetMainMapLayer(), QStringLiteral("Test tiles"));
  }

  // The page's main layer: its name, or "" before it has one; with tiles: "" until its tiles are in
  // and faded in.
  static QString PageMainLayer(TfrmLocationSearch &dialog, bool tiles = false) {
    TWebEngineMapBridge bridge(dialog.MapView()->page(), 2000);
    // With tiles, the name comes back only when the layer has stopped loading and each tile is
    // fully opaque. The length check is needed because every() is true for an empty list, which
    // would report a page without tiles as finished.
    const std::optional<QVariant> name = bridge.Evaluate(
        tiles ? QStringLiteral("var t = Array.from(document.querySelectorAll('.leaflet-tile'));"
                               "QV.mainLayer && !QV.mainLayer.isLoading() && t.length > 0 &&"
                               " t.every(function (e) { return e.style.opacity === '1'; }) ? QV.mainLayerSpec.name : ''")
              : QStringLiteral("QV.mainLayerSpec ? QV.mainLayerSpec.name : ''"));
    // No answer from the page gives "" just like a missing layer, so the waiting comparisons
    // simply ask again.
    return name ? name->toString() : QString();
  }

  void listFilterAndStates() {
    TLocationSearch search(nullptr);
    Fill(search);
    search.OnAddFavorite = [](const TLocationSearchItem &) {};
    // Made without settings and not shown: this test needs the list and the buttons, not the map.
    TfrmLocationSearch dialog(nullptr, search, nullptr);
    QCOMPARE(dialog.lbSearchResults->count(), 3);
    QVERIFY(dialog.btnOk->isEnabled());
    QVERIFY(dialog.btnAddFavorite->isEnabled());
    // The search button is off when the dialog opens on its results and comes on once another text
    // is entered.
    QVERIFY(!dialog.btnRunSearch->isEnabled());
    dialog.edSearchValue->setText(QStringLiteral("park"));
    QVERIFY(dialog.btnRunSearch->isEnabled());

    // Matches "Englischer Garten" and "Garten Cafe" whatever the case, which leaves two of three
    // entries. An empty list below also turns the OK button off.
    dialog.edFilter->setText(QStringLiteral("GARTEN"));
    dialog.FillList(false);
    QCOMPARE(dialog.lbSearchResults->count(), 2);
    dialog.edFilter->setText(QStringLiteral("nothing"));
    dialog.FillList(false);
    QCOMPARE(dialog.lbSearchResults->count(), 0);
    QVERIFY(!dialog.btnOk->isEnabled());
    // Clearing the filter brings the whole list back by itself, with no FillList() call as after
    // the texts above.
    dialog.edFilter->clear();
    QCOMPARE(dialog.lbSearchResults->count(), 3);

    // The same results again: nothing more to load.
    QVERIFY(dialog.btnLoadMore->isEnabled());
    dialog.Refresh();
    QVERIFY(!dialog.btnLoadMore->isEnabled());
    // The number is the osm_id, not the place_id, which is 3 for this result.
    dialog.SelectOsmId(13);
    QCOMPARE(dialog.SelectedResult()->DisplayName, QStringLiteral("Parkhaus"));
  }

  void resultsOnTheMapAndTheMovedMarker() {
    TLocationSearch search(nullptr);
    Fill(search);
    TfrmLocationSearch dialog(nullptr, search, FSettings.get());
    TGoogleMap &map = dialog.MapView()->Map();
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(map.IsReady(), kPageWaitMs);
    dialog.SelectOsmId(11);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.MapView()->IsSettled(), kPageWaitMs);
    QTest::qWait(500);
    SaveWidgetPicture(&dialog, QStringLiteral("location_search_results"));

    // The result has to be selected before the marker moves, because the moved position is kept
    // with the selected result.
    dialog.SelectOsmId(12);
    map.SetPosMarkerToPosition(48.14, 11.58, true, 0);
    // PosMarker() takes the new position only after it has come back from the page, hence the wait
    // before the result is looked at. ChosenPosition then holds the moved spot, while Position
    // still holds the one from the reply.
    QTRY_VERIFY_WITH_TIMEOUT(map.PosMarker().SameAsLatLng(48.14, 11.58), kPageWaitMs);
    TLocationSearchItem *chosen = dialog.SelectedResult();
    QVERIFY(chosen);
    QVERIFY(chosen->ChosenPosition.SameAsLatLng(48.14, 11.58));
    QVERIFY(chosen->Position.SameAsLatLng(48.137, 11.575));
  }

  // The map starts at zoom 15 on the layer kept for the search (a base layer still there), else on the
  // settings' main layer. Its menu lists the base layers, the shown one ticked; the one chosen goes onto
  // the page and is kept for the search, the settings' main layer staying.
  void theMapShowsTheSearchLayerAndItsMenuChoosesIt() {
    // The kept name is compared without regard to case. An empty name, a name no layer has and the
    // name of an overlay all lead to the settings' main layer.
    const struct {
      const char *kept;
      const char *shown;
    } cases[] = {{"other TILES", "Other tiles"}, {"", "Test tiles"}, {"Gone", "Test tiles"}, {"Roads", "Test tiles"}};
    for (const auto &c : cases) {
      const QByteArray label = QByteArray("kept: ") + c.kept;
      // Set before the dialog is made, since the dialog starts on this layer.
      FSettings->MapSearchLayer = QString::fromLatin1(c.kept);
      TLocationSearch search(nullptr);
      Fill(search);
      TfrmLocationSearch dialog(nullptr, search, FSettings.get());
      QCOMPARE(dialog.MapView()->Map().ZoomLevel(), 15);
      dialog.show();
      QTRY_VERIFY2_WITH_TIMEOUT(PageMainLayer(dialog) == QString::fromLatin1(c.shown), label, kPageWaitMs);
      const QStringList entries = OpenedEntries(dialog);
      QVERIFY2(entries.contains(QString::fromLatin1(c.shown) + "*"), label);
      // Exactly one entry is ticked; together with the line above, it is the layer shown.
      QVERIFY2(entries.filter(QStringLiteral("*")).size() == 1, label);
      QVERIFY2(!entries.contains(QStringLiteral("Roads")) && !entries.contains(QStringLiteral("Roads*")), label);
      QVERIFY2(entries.contains(QStringLiteral("OpenStreetMap")), label);
    }

    // The loop left "Roads" in the shared settings, so the name is emptied to start from the main
    // layer again.
    FSettings->MapSearchLayer.clear();
    TLocationSearch search(nullptr);
    Fill(search);
    TfrmLocationSearch dialog(nullptr, search, FSettings.get());
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(PageMainLayer(dialog), QStringLiteral("Test tiles"), kPageWaitMs);
    QMenu *menu = dialog.mnusubMapstypes->menu();
    Q_EMIT menu->aboutToShow();
    // trigger() acts like a click on the entry, so the choice takes the same path as with an open
    // menu.
    for (QAction *item : menu->actions())
      if (item->text() == QStringLiteral("Other tiles")) item->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(PageMainLayer(dialog), QStringLiteral("Other tiles"), kPageWaitMs);
    QCOMPARE(FSettings->MapSearchLayer, QStringLiteral("Other tiles"));
    QCOMPARE(FSettings->GetMainMapLayer(), QStringLiteral("Test tiles"));
    QVERIFY(OpenedEntries(dialog).contains(QStringLiteral("Other tiles*")));
    QVERIFY(OpenedEntries(dialog).contains(QStringLiteral("Test tiles")));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.MapView()->IsSettled(), kPageWaitMs);
    // A picture taken earlier could show tiles that are still missing or half faded in.
    QTRY_COMPARE_WITH_TIMEOUT(PageMainLayer(dialog, true), QStringLiteral("Other tiles"), kPageWaitMs);
    SaveWidgetPicture(&dialog, QStringLiteral("location_search_map_type"));
    // popup() returns at once, unlike exec(), so the test can wait for the menu and take its
    // picture while it is open.
    menu->popup(dialog.mnusubMapstypes->mapToGlobal(QPoint(0, dialog.mnusubMapstypes->height())));
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), test::kUiWaitMs);
    SaveWidgetPicture(menu, QStringLiteral("location_search_map_type_menu"));
    menu->close();
  }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(LocationSearchDialogTest, quorvel::RunMapPageTest<quorvel::LocationSearchDialogTest>)

#include "LocationSearchDialogTest.moc"
