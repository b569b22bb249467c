// The map-type menus, the overlay and map-control switches and the map dock's caption built without
// the window: beside the map's host on the real page, and on their own without a map panel.
#include "mainwindow/map/ui/MapLayerCommands.h"

#include "MapHostBench.h"
#include "map/layers/MapLayers.h"
#include "map/page/MapFeaturesState.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QDockWidget>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

// A layer of the layers file with tiles of the test scheme; an overlay asks for them as a WMS does.
QByteArray LayerItem(int id, const char *name, bool wms) {
  return "<item><type>tile</type><id>" + QByteArray::number(id) + "</id><wms>" + (wms ? "true" : "false") +
         "</wms><name>" + name + "</name><url>qvtile://" + (wms ? "wms/" : "other/{z}/{x}/{y}.png") +
         "</url><options>{maxZoom: 19" + (wms ? ", layers: 'x', transparent: true" : "") +
         "}</options><showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>";
}

// The test tiles as the main layer, another base layer and two overlays.
QByteArray LayersWithOverlays() {
  return TestTilesLayerItem() + LayerItem(2, "Other tiles", false) + LayerItem(3, "Roads", true) +
         LayerItem(4, "Rivers", true);
}

// The map menu's submenu or command of that name.
QAction *MapMenuEntry(const test::THostBench &bench, const QString &name) {
  for (QAction *action : bench.Context.Menu(QStringLiteral("mnuMap"))->actions())
    if (action->objectName() == name || (action->menu() && action->menu()->objectName() == name)) return action;
  return nullptr;
}

// Opens the menu as it is about to show, and its entries by caption with their checks ("" when absent).
QString OpenedEntry(QMenu *menu, const QString &caption) {
  if (!menu) return QStringLiteral("no menu");
  Q_EMIT menu->aboutToShow();
  for (QAction *item : menu->actions())
    if (item->text() == caption) return item->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
  return QString();
}

// Chooses the entry of the opened menu.
bool Choose(QMenu *menu, const QString &caption) {
  if (!menu) return false;
  Q_EMIT menu->aboutToShow();
  for (QAction *item : menu->actions())
    if (item->text() == caption) {
      item->trigger();
      return true;
    }
  return false;
}

// The map's host with the layers above, the page not loaded yet.
struct TLayersBench : test::TMapHostBench {
  TLayersBench() : TMapHostBench({QStringLiteral("a.jpg")}, false, LayersWithOverlays()) {}

  QMenu *MapTypeMenu() const {
    QAction *entry = MapMenuEntry(Bench, QStringLiteral("mnusubMapType"));
    return entry ? entry->menu() : nullptr;
  }
  QMenu *ToolbarMapTypeMenu() const {
    auto *button = Host->Panel().findChild<QToolButton *>(QStringLiteral("tbsubMapType"));
    return button ? button->menu() : nullptr;
  }
  TMapFeaturesState State() const {
    TMapFeaturesState state;
    Host->FillFeaturesState(state);
    state.WmsLayers.sort();
    return state;
  }
  TMapLayer *Layer(const char *name) const { return Bench.Settings->MapLayers().FindByName(QString::fromLatin1(name)); }
  bool PageHolds(const char *script) const { return Eval(QStringLiteral("String(%1)").arg(QLatin1String(script))) == "true"; }
};

// A switch of the map menu: its command, its setting and what the page holds while it is on.
struct TSwitch {
  const char *Command;
  bool TMapKeys::*Setting;
  const char *OnPage;
};
constexpr TSwitch kSwitches[] = {
    {"acMapZoomControlVisible", &TMapKeys::ShowZoomControl, "!!QV.map.zoomControl._map"},
    {"acMapScaleBarVisible", &TMapKeys::ScaleBarVisible, "!!QV.scaleBar"},
    {"acMapShowOverviewMap", &TMapKeys::ShowOverviewMap, "!!QV.miniMap"},
};

}  // namespace

class MapLayerCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { test::ServeTestTiles(); }

  // Both map-type menus list the base layers with the main one checked and the overlays with the shown
  // ones checked. A base layer chosen becomes the page's main layer, the settings' and the caption's;
  // an overlay chosen goes onto the page and off again, the main layer staying.
  void theMapTypeMenusChooseTheMainLayerAndTheOverlays() {
    TLayersBench bench;
    QVERIFY(bench.Host);
    QVERIFY(bench.LoadPage());
    QTRY_COMPARE_WITH_TIMEOUT(bench.State().MainLayerName, QStringLiteral("Test tiles"), kPageWaitMs);
    QCOMPARE(bench.Dock.windowTitle(), QStringLiteral("Map - Test tiles"));
    for (QMenu *menu : {bench.MapTypeMenu(), bench.ToolbarMapTypeMenu()}) {
      QCOMPARE(OpenedEntry(menu, QStringLiteral("Test tiles")), QStringLiteral("checked"));
      QCOMPARE(OpenedEntry(menu, QStringLiteral("Other tiles")), QStringLiteral("unchecked"));
      QCOMPARE(OpenedEntry(menu, QStringLiteral("Roads")), QStringLiteral("unchecked"));
    }

    QVERIFY(Choose(bench.MapTypeMenu(), QStringLiteral("Other tiles")));
    QTRY_COMPARE_WITH_TIMEOUT(bench.State().MainLayerName, QStringLiteral("Other tiles"), kPageWaitMs);
    QCOMPARE(bench.Dock.windowTitle(), QStringLiteral("Map - Other tiles"));
    QCOMPARE(bench.Bench.Settings->GetMainMapLayer(), QStringLiteral("Other tiles"));
    QCOMPARE(OpenedEntry(bench.ToolbarMapTypeMenu(), QStringLiteral("Other tiles")), QStringLiteral("checked"));
    QCOMPARE(OpenedEntry(bench.ToolbarMapTypeMenu(), QStringLiteral("Test tiles")), QStringLiteral("unchecked"));

    QVERIFY(Choose(bench.ToolbarMapTypeMenu(), QStringLiteral("Roads")));
    QTRY_COMPARE_WITH_TIMEOUT(bench.State().WmsLayers, QStringList{QStringLiteral("Roads")}, kPageWaitMs);
    QCOMPARE(OpenedEntry(bench.MapTypeMenu(), QStringLiteral("Roads")), QStringLiteral("checked"));
    QCOMPARE(OpenedEntry(bench.MapTypeMenu(), QStringLiteral("Rivers")), QStringLiteral("unchecked"));
    QVERIFY(Choose(bench.MapTypeMenu(), QStringLiteral("Roads")));
    QTRY_VERIFY_WITH_TIMEOUT(bench.State().WmsLayers.isEmpty(), kPageWaitMs);
    QCOMPARE(OpenedEntry(bench.MapTypeMenu(), QStringLiteral("Roads")), QStringLiteral("unchecked"));
    QCOMPARE(bench.State().MainLayerName, QStringLiteral("Other tiles"));
    QCOMPARE(bench.Bench.Settings->GetMainMapLayer(), QStringLiteral("Other tiles"));
  }

  // "Show All Overlays" before the page marks the overlays, which the page shows once it is up; both
  // commands later change the page at once. The base layers are never marked: only the main one is.
  void showAndHideAllOverlaysLeaveTheBaseLayers() {
    TLayersBench bench;
    QVERIFY(bench.Host);
    QAction *showAll = MapMenuEntry(bench.Bench, QStringLiteral("acMapCustomLayersShowAll"));
    QAction *hideAll = MapMenuEntry(bench.Bench, QStringLiteral("acMapCustomLayersHideAll"));
    QVERIFY(showAll && hideAll);
    const QStringList both{QStringLiteral("Rivers"), QStringLiteral("Roads")};

    showAll->trigger();
    QVERIFY(bench.Layer("Roads")->Visible && bench.Layer("Rivers")->Visible);
    QVERIFY(!bench.Layer("Other tiles")->Visible);
    QVERIFY(bench.LoadPage());
    QTRY_COMPARE_WITH_TIMEOUT(bench.State().WmsLayers, both, kPageWaitMs);

    hideAll->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bench.State().WmsLayers.isEmpty(), kPageWaitMs);
    QVERIFY(!bench.Layer("Roads")->Visible && !bench.Layer("Rivers")->Visible);
    showAll->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(bench.State().WmsLayers, both, kPageWaitMs);
    QCOMPARE(bench.State().MainLayerName, QStringLiteral("Test tiles"));
    QVERIFY(!bench.Layer("Other tiles")->Visible);
    QCOMPARE(bench.Bench.Settings->GetMainMapLayer(), QStringLiteral("Test tiles"));
  }

  // The page shows each switch as the settings have it once it is up, whether left as it was or
  // turned before (which the settings and the check take at once); turned back, the page follows.
  void theSwitchesReachTheSettingsAndThePage() {
    for (const bool turnFirst : {false, true}) {
      TLayersBench bench;
      QVERIFY(bench.Host);
      TMapKeys &settings = *bench.Bench.Settings;
      QHash<const char *, bool> on;
      for (const TSwitch &s : kSwitches) {
        QAction *command = MapMenuEntry(bench.Bench, QString::fromLatin1(s.Command));
        QVERIFY2(command && command->isCheckable(), s.Command);
        const bool before = settings.*s.Setting;
        QVERIFY2(command->isChecked() == before, s.Command);
        if (turnFirst) command->trigger();
        on[s.Command] = turnFirst ? !before : before;
        QVERIFY2(settings.*s.Setting == on[s.Command] && command->isChecked() == on[s.Command], s.Command);
      }
      QVERIFY(bench.LoadPage());
      for (const TSwitch &s : kSwitches)
        QTRY_VERIFY2_WITH_TIMEOUT(bench.PageHolds(s.OnPage) == on[s.Command], s.Command, kPageWaitMs);

      for (const TSwitch &s : kSwitches) {
        QAction *command = MapMenuEntry(bench.Bench, QString::fromLatin1(s.Command));
        command->trigger();
        QVERIFY2(settings.*s.Setting == !on[s.Command] && command->isChecked() == !on[s.Command], s.Command);
        QTRY_VERIFY2_WITH_TIMEOUT(bench.PageHolds(s.OnPage) == !on[s.Command], s.Command, kPageWaitMs);
      }
    }
  }

  // Without a map panel the commands keep to the settings: the switches turn, the overlays are marked,
  // the menu shows the settings' layers and the caption their main layer, also after a new caption
  // (a change of language) was set on the dock. The window's rules enable the switches and the menu
  // with the map.
  void withoutAMapPanelTheCommandsKeepToTheSettings() {
    test::THostBench bench(kMapTestHome);
    QVERIFY(WriteMapLayers(bench.Home.Folders(), LayersWithOverlays()));
    bench.Settings->MapLayers().LoadFromFile(bench.Settings->MapLayersFileName());
    QDockWidget dock;
    bench.Window.AddDock(MapDockName(), &dock);
    TMapLayerCommands commands(bench.Context, nullptr, &bench.Owner);
    QCOMPARE(dock.windowTitle(), QStringLiteral("Map - Test tiles"));
    dock.setWindowTitle(QStringLiteral("Karte"));
    QCOMPARE(dock.windowTitle(), QStringLiteral("Map - Test tiles"));

    QAction *menuEntry = MapMenuEntry(bench, QStringLiteral("mnusubMapType"));
    QVERIFY(menuEntry && menuEntry->menu());
    QCOMPARE(OpenedEntry(menuEntry->menu(), QStringLiteral("Test tiles")), QStringLiteral("checked"));
    QCOMPARE(OpenedEntry(menuEntry->menu(), QStringLiteral("Rivers")), QStringLiteral("unchecked"));
    MapMenuEntry(bench, QStringLiteral("acMapCustomLayersShowAll"))->trigger();
    QCOMPARE(OpenedEntry(menuEntry->menu(), QStringLiteral("Rivers")), QStringLiteral("checked"));
    QCOMPARE(OpenedEntry(menuEntry->menu(), QStringLiteral("Other tiles")), QStringLiteral("unchecked"));
    for (const TSwitch &s : kSwitches) {
      const bool before = bench.Settings.get()->*s.Setting;
      MapMenuEntry(bench, QString::fromLatin1(s.Command))->trigger();
      QVERIFY2(bench.Settings.get()->*s.Setting == !before, s.Command);
    }

    for (const bool map : {false, true}) {
      TActionRuleInput in;
      in.Created = in.Ready = true;
      in.MapLoaded = map;
      bench.Context.Commands().ApplyStates(in);
      QCOMPARE(menuEntry->isEnabled(), map);
      for (const TSwitch &s : kSwitches) QVERIFY2(MapMenuEntry(bench, QString::fromLatin1(s.Command))->isEnabled() == map, s.Command);
    }
  }
};

QUORVEL_TEST_CUSTOM_MAIN(MapLayerCommandsTest, quorvel::RunMapPageTest<quorvel::MapLayerCommandsTest>)

}  // namespace quorvel

#include "MapLayerCommandsTest.moc"
