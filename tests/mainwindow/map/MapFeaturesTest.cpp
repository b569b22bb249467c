// The map's layers and the folder tracks in the main window with the real page: a user layer and a WMS
// overlay served on 127.0.0.1, GPX files written by GPSBabel in a listed folder, the tracks tree, its
// status line and what the page holds, read back through the state file's fields.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

#include "../../support/ChildRun.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/UiClicks.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "common/interaction/Prompt.h"
#include "geo/GeoDistance.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapLogPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "preferences/ui/MapSettingsPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "support/TestMain.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

namespace quorvel {

namespace {

// Runs GPSBabel on a table of points written as its CSV input; tracks take the points as one track.
// A table that could not be written fails the run.
test::TChildRun Babel(const QString &folder, const QString &name, const QByteArray &csv, bool track) {
  const QString input = folder + QStringLiteral("/") + name + QStringLiteral(".csv");
  QFile file(input);
  if (file.open(QIODevice::WriteOnly)) file.write(csv);
  file.close();
  QStringList arguments{QStringLiteral("-i"), QStringLiteral("unicsv"), QStringLiteral("-f"), input};
  if (track) arguments << QStringLiteral("-x") << QStringLiteral("transform,trk=wpt,del");
  arguments << QStringLiteral("-o") << QStringLiteral("gpx") << QStringLiteral("-F")
            << folder + QStringLiteral("/") + name + QStringLiteral(".gpx");
  const test::TChildRun run = test::RunChild(QStringLiteral("gpsbabel"), arguments);
  QFile::remove(input);
  return run;
}

test::TChildRun Merge(const QStringList &inputs, const QString &output) {
  QStringList arguments{QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx")};
  for (const QString &input : inputs) arguments << QStringLiteral("-f") << input;
  arguments << QStringLiteral("-o") << QStringLiteral("gpx") << QStringLiteral("-F") << output;
  const test::TChildRun run = test::RunChild(QStringLiteral("gpsbabel"), arguments);
  for (const QString &input : inputs) QFile::remove(input);
  return run;
}

QByteArray Points(double latitude, double longitude, int hour, int count) {
  QByteArray csv = "Latitude,Longitude,Date,Time\n";
  for (int i = 0; i < count; ++i)
    csv += QByteArray::number(latitude + i * 0.001, 'f', 4) + "," + QByteArray::number(longitude + i * 0.002, 'f', 4) +
           ",2024/05/01," + QByteArray::number(hour).rightJustified(2, '0') + ":" +
           QByteArray::number(i).rightJustified(2, '0') + ":00\n";
  return csv;
}

}  // namespace

class MapFeaturesTest : public TMapWindowFixture {
  Q_OBJECT

  test::TLocalHttpServer FServer;
  QString FTracksFolder;
  QString FOtherFolder;

  TTracksPanel &Panel() { return *qobject_cast<TTracksPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockTracks"))); }
  TMapFeaturesState State() { return FWindow->CurrentState().MapFeatures; }

  // The tree's nodes as "depth kind check" lines, the text's first words after them.
  QStringList Nodes() {
    QStringList lines;
    for (const TTrackNodeState &node : State().TrackNodes)
      lines << QStringLiteral("%1 %2 %3 %4").arg(node.Depth).arg(node.Kind, node.Check, node.Text.section(QLatin1Char(' '), 0, 0));
    return lines;
  }

  TMapTrackState PageTrack(const TGpsTrack *track) {
    for (const TMapTrackState &entry : State().Tracks)
      if (entry.Id == track->GetIdText()) return entry;
    return {};
  }

  static int VisiblePoints(const TGpsTrack &track) {
    int count = 0;
    for (int i = 0; i < track.GetCount(); ++i) count += track.GetPoint(i)->Visible ? 1 : 0;
    return count;
  }

  QList<TGpsTrack *> TracksOf(const QString &name) {
    QList<TGpsTrack *> list;
    Panel().Tracks().GetTracksOfFile(FTracksFolder + QLatin1Char('/') + name, list);
    return list;
  }

  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled() && Host().IsSettled(), kPageWaitMs); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(true);
    FServer.AnyBody = TestTilePng(QColor(214, 236, 200), QColor(120, 160, 110), QStringLiteral("user layer"));

    // One file with two tracks, a waypoint file and a single track.
    FTracksFolder = FHome.filePath(QStringLiteral("tracks"));
    QVERIFY(QDir().mkpath(FTracksFolder));
    QVERIFY_CHILD_OK(Babel(FTracksFolder, QStringLiteral("morning"), Points(48.10, 11.50, 8, 6), true));
    QVERIFY_CHILD_OK(Babel(FTracksFolder, QStringLiteral("evening"), Points(48.12, 11.56, 18, 5), true));
    QVERIFY_CHILD_OK(Merge({FTracksFolder + QStringLiteral("/morning.gpx"), FTracksFolder + QStringLiteral("/evening.gpx")},
                  FTracksFolder + QStringLiteral("/day.gpx")));
    QVERIFY_CHILD_OK(Babel(FTracksFolder, QStringLiteral("huts"), "Name,Latitude,Longitude\nHut,48.105,11.52\nLake,48.115,11.53\n",
                  false));
    QVERIFY_CHILD_OK(Babel(FTracksFolder, QStringLiteral("walk"), Points(48.09, 11.54, 12, 4), true));
    FOtherFolder = FHome.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(FOtherFolder));
    QVERIFY_CHILD_OK(Babel(FOtherFolder, QStringLiteral("later"), Points(48.13, 11.50, 15, 3), true));

    const QByteArray base = FServer.Url().toUtf8();
    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem() +
                 "<item><type>tile</type><id>2</id><wms>false</wms><name>User layer</name>"
                 "<url>" + base + "/tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19, attribution: 'Local'}</options>"
                 "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>"
                 "<item><type>tile</type><id>3</id><wms>true</wms><name>Test WMS</name>"
                 "<url>" + base + "/wms</url><options>{layers: 'roads', format: 'image/png', transparent: true}</options>"
                 "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>"
                 "<item><type>tile</type><id>4</id><wms>true</wms><name>Scripted WMS</name>"
                 "<url>" + base + "/scripted</url><options>{layers: alert(1)}</options>"
                 "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>"
                 // A projection named where Leaflet wants one of its own: adding the layer throws.
                 "<item><type>tile</type><id>5</id><wms>true</wms><name>Broken WMS</name>"
                 "<url>" + base + "/broken</url><options>{layers: 'roads', crs: 'EPSG:4326'}</options>"
                 "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>"));
    QVERIFY(OpenWindow(700, [this] {
      FWindow->Settings().LoadDirTracks = true;
      FWindow->Settings().MaxLoadDirTracksCount = 5;
      FWindow->Dock(QStringLiteral("aqdockTracks"))->show();
    }));
    Settle();
  }

  void userLayerChosenFromTheMapTypeMenu() {
    QCOMPARE(State().MainLayerName, QStringLiteral("Test tiles"));
    QAction *item = MapTypeItem(QStringLiteral("User layer"));
    QVERIFY(item);
    QVERIFY(!item->isChecked());
    item->trigger();
    Settle();
    const TMapFeaturesState state = State();
    QCOMPARE(state.MainLayerName, QStringLiteral("User layer"));
    QCOMPARE(state.MainLayerUrl, FServer.Url() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    QCOMPARE(state.Caption, QStringLiteral("Map - User layer"));
    QTRY_VERIFY_WITH_TIMEOUT(!FServer.Requests.isEmpty(), kPageWaitMs);
    for (const QByteArray &request : FServer.Requests) QVERIFY2(request.startsWith("/tiles/"), request.constData());
    QVERIFY(MapTypeItem(QStringLiteral("User layer"))->isChecked());
    QVERIFY(!MapTypeItem(QStringLiteral("Test tiles"))->isChecked());
    QCOMPARE(FWindow->Settings().GetMainMapLayer(), QStringLiteral("User layer"));
  }

  void wmsOverlayClickedTwiceIsAddedAndRemoved() {
    MapTypeItem(QStringLiteral("Test WMS"))->trigger();
    Settle();
    QCOMPARE(State().WmsLayers, QStringList{QStringLiteral("Test WMS")});
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(FServer.Requests.cbegin(), FServer.Requests.cend(),
                                         [](const QByteArray &r) { return r.startsWith("/wms?"); }),
                             kPageWaitMs);
    QVERIFY(MapTypeItem(QStringLiteral("Test WMS"))->isChecked());

    // The picture: the edit panel shown and the map-type menu open over the map panel.
    Host().EditPanel().SetMapEditPanelVisible(true);
    QTest::qWait(500);
    QDockWidget *dock = FWindow->Dock(QStringLiteral("aqdockMap"));
    auto *button = Host().Panel().findChild<QToolButton *>(QStringLiteral("tbsubMapType"));
    QVERIFY(button && button->menu());
    Q_EMIT button->menu()->aboutToShow();
    QPixmap picture = dock->grab();
    const QPixmap menu = button->menu()->grab();
    {
      QPainter painter(&picture);
      painter.drawPixmap(button->mapTo(dock, QPoint(0, button->height())), menu);
    }
    QDir().mkpath(ScreenshotFolder());
    QVERIFY(picture.save(ScreenshotFolder() + QStringLiteral("/map_features_layers_menu.png"), "PNG"));

    MapTypeItem(QStringLiteral("Test WMS"))->trigger();
    Settle();
    QVERIFY(State().WmsLayers.isEmpty());
    QVERIFY(!MapTypeItem(QStringLiteral("Test WMS"))->isChecked());
  }

  void scriptedLayerOptionsAreRefusedAndLogged() {
    const qsizetype before = FServer.Requests.size();
    MapTypeItem(QStringLiteral("Scripted WMS"))->trigger();
    Settle();
    QCOMPARE(State().WmsLayers, QStringList{QStringLiteral("Scripted WMS")});
    bool logged = false;
    for (const QString &error : FWindow->CurrentState().Map.LogErrors) logged = logged || error.contains(QStringLiteral("Scripted WMS"));
    QVERIFY(logged);
    QDockWidget *log = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    QVERIFY(log);
    log->show();
    QTest::qWait(300);
    SaveWidgetPicture(log, QStringLiteral("map_features_log_error"));
    log->hide();
    MapTypeItem(QStringLiteral("Scripted WMS"))->trigger();
    Settle();
    QVERIFY(State().WmsLayers.isEmpty());
    for (qsizetype i = before; i < FServer.Requests.size(); ++i)
      QVERIFY2(!FServer.Requests[i].contains("alert"), FServer.Requests[i].constData());
  }

  // An overlay whose options make the map library throw while adding it: the error is logged, the
  // second click takes the layer off the map, and its events fail no more.
  void anOverlayThatThrowsIsRemovedByTheSecondClick() {
    const auto errors = [this] { return FWindow->CurrentState().Map.LogErrors.size(); };
    const auto overlaysOnMap = [this] {
      return Eval(QStringLiteral("(function () { var n = 0; QV.map.eachLayer(function (l) { if (l.wmsParams) ++n; });"
                                 " return String(n); })()"));
    };
    const qsizetype before = errors();
    MapTypeItem(QStringLiteral("Broken WMS"))->trigger();
    Settle();
    QTRY_VERIFY_WITH_TIMEOUT(errors() > before, kPageWaitMs);
    QCOMPARE(overlaysOnMap(), QStringLiteral("1"));
    MapTypeItem(QStringLiteral("Broken WMS"))->trigger();
    Settle();
    QVERIFY(State().WmsLayers.isEmpty());
    QCOMPARE(overlaysOnMap(), QStringLiteral("0"));

    // The layer's events failed at every move of the map; the poll that reads a move reads its errors.
    const qsizetype after = errors();
    for (const double shift : {0.01, 0.0}) {
      Map().SetCenter(14, 48.1 + shift, 11.5 + shift, false);
      QTRY_VERIFY_WITH_TIMEOUT(
          GeoDistance(true, Map().Center().Latitude, Map().Center().Longitude, 48.1 + shift, 11.5 + shift) < 20,
          kPageWaitMs);
    }
    QCOMPARE(errors(), after);
  }

  // The log of a failing page grows at every poll: the user who scrolled up to an earlier line keeps
  // it in view, and at the end the log follows the new lines again.
  void theMapLogStaysWhereTheUserScrolled() {
    QDockWidget *dock = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    QVERIFY(dock);
    dock->show();
    dock->raise();
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), kPageWaitMs);
    TMapLogPanel *log = Host().LogPanel();
    if (log->acMapLogShowErrorsOnly()->isChecked()) log->acMapLogShowErrorsOnly()->trigger();
    QTextEdit *box = log->memMapLog();
    QScrollBar *bar = box->verticalScrollBar();
    // The last line is in view, its beginning where the view puts the caret.
    const auto lastLineShown = [box] {
      return box->textCursor().block() == box->document()->lastBlock() &&
             box->viewport()->rect().contains(box->cursorRect());
    };
    for (int i = 0; i < 200; ++i) Map().AddLogItem(QStringLiteral("QVM.call%1();").arg(i), {});
    QVERIFY(bar->maximum() > 0);
    QVERIFY(lastLineShown());

    // The wheel turned up to the start, as the user reads the first lines.
    const auto wheel = [box](int steps) {
      const QPoint at = box->viewport()->rect().center();
      QWheelEvent event(at, box->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(box->viewport(), &event);
    };
    for (int turns = 0; turns < 500 && bar->value() > 0; ++turns) wheel(1);
    QCOMPARE(bar->value(), 0);
    Map().AddLogItem({}, QStringLiteral("The layer failed again"));
    Map().AddLogItem(QStringLiteral("QVM.later();"), {});
    QCOMPARE(bar->value(), 0);
    SaveWidgetPicture(dock, QStringLiteral("map_log_read_from_the_start"));

    // Back at the end, the log follows the new lines again.
    for (int turns = 0; turns < 500 && bar->value() < bar->maximum(); ++turns) wheel(-1);
    Map().AddLogItem(QStringLiteral("QVM.last();"), {});
    QVERIFY(lastLineShown());
    QVERIFY(box->document()->lastBlock().text().endsWith(QStringLiteral("QVM.last();")));
    dock->hide();
  }

  // View > Map Log brings the log to the front of the tracks it shares its place with.
  void viewMapLogShowsTheLogInFront() {
    QDockWidget *log = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    QDockWidget *tracks = FWindow->Dock(QStringLiteral("aqdockTracks"));
    QVERIFY(log && tracks);
    QVERIFY(FWindow->tabifiedDockWidgets(tracks).contains(log));
    log->hide();
    tracks->show();
    tracks->raise();
    QTRY_VERIFY_WITH_TIMEOUT(!tracks->visibleRegion().isEmpty() && log->isHidden(), kPageWaitMs);
    QMenu *view = FWindow->Menu(QStringLiteral("mnuView"));
    QVERIFY(view);
    const auto chooseMapLog = [this, view] {
      QVERIFY(test::OpenMenuBarMenu(FWindow->menuBar(), view));
      test::ClickMenuItem(*view, FWindow->Action(QStringLiteral("acViewDockMapLog")));
    };
    // Shown, hidden and shown again from the menu: each time in front. A panel behind another's tab
    // stays "visible", out of sight.
    for (const bool shown : {true, false, true}) {
      chooseMapLog();
      if (shown)
        QTRY_VERIFY_WITH_TIMEOUT(!log->visibleRegion().isEmpty() && tracks->visibleRegion().isEmpty(), test::kUiWaitMs);
      else
        QTRY_VERIFY_WITH_TIMEOUT(log->isHidden() && !tracks->visibleRegion().isEmpty(), test::kUiWaitMs);
    }
    SaveWidgetPicture(FWindow.get(), QStringLiteral("map_log_shown_from_the_view_menu"));
    // Open behind the tracks' tab, the log is brought forward, not closed.
    tracks->raise();
    QTRY_VERIFY_WITH_TIMEOUT(log->isVisible() && log->visibleRegion().isEmpty(), test::kUiWaitMs);
    chooseMapLog();
    QTRY_VERIFY_WITH_TIMEOUT(!log->visibleRegion().isEmpty() && tracks->visibleRegion().isEmpty(), test::kUiWaitMs);

    // A script error brings the log from behind the tracks' tab, showing errors only.
    TMapLogPanel *panel = Host().LogPanel();
    if (panel->acMapLogShowErrorsOnly()->isChecked()) panel->acMapLogShowErrorsOnly()->trigger();
    tracks->raise();
    QTRY_VERIFY_WITH_TIMEOUT(log->isVisible() && log->visibleRegion().isEmpty(), test::kUiWaitMs);
    Map().AddLogItem(QStringLiteral("QVM.broken();"), QStringLiteral("broken is not a function"));
    QTRY_VERIFY_WITH_TIMEOUT(!log->visibleRegion().isEmpty() && tracks->visibleRegion().isEmpty(), test::kUiWaitMs);
    QVERIFY(panel->acMapLogShowErrorsOnly()->isChecked());
    QVERIFY(panel->memMapLog()->toPlainText().contains(QStringLiteral("broken is not a function")));
    panel->acMapLogShowErrorsOnly()->trigger();
    tracks->raise();
    log->hide();
  }

  // A map panel too narrow for its toolbar lists what does not fit in the toolbar's "»" menu, the
  // buttons with menus of their own too: the map types, the map's settings, the favourites with their
  // circles and the custom objects; a map type chosen there becomes the map.
  void everyToolbarButtonIsInReachOfANarrowPanel() {
    QDockWidget *dock = FWindow->Dock(QStringLiteral("aqdockMap"));
    QToolBar *bar = Host().Panel().tbMapTop();
    dock->setFloating(true);
    dock->resize(320, 480);
    auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(overflow);
    QTRY_VERIFY_WITH_TIMEOUT(overflow->isVisible(), kPageWaitMs);
    QVERIFY(overflow->isEnabled());
    QMenu *menu = overflow->menu();
    QVERIFY(menu);
    const QString before = State().MainLayerName;
    const QString chosen = before == QStringLiteral("Test tiles") ? QStringLiteral("User layer") : QStringLiteral("Test tiles");

    // The menu runs its own loop: it is looked at and used while it is open.
    QStringList missing;
    bool layerClicked = false;
    QTimer open;
    open.setInterval(10);
    connect(&open, &QTimer::timeout, this, [&] {
      if (QApplication::activePopupWidget() != menu) return;
      open.stop();
      const QList<QAction *> entries = menu->actions();
      const auto entryOf = [&entries](const QString &menuName) -> QAction * {
        for (QAction *entry : entries)
          if (entry->menu() && entry->menu()->objectName() == menuName) return entry;
        return nullptr;
      };
      // Every button the bar has no room for is an entry.
      for (QAction *action : bar->actions())
        if (!action->isSeparator() && action->isVisible() && !bar->widgetForAction(action)->isVisible() &&
            !entries.contains(action))
          missing << action->text();
      // A command with a menu beside it: the command, then its menu.
      const struct {
        const char *command;
        const char *menu;
      } splitButtons[] = {{"acMapShowFavorites", "subMapShowFavorites1"},
                          {"acMapShowCustomObjects", "tbsubMapAdditionalGeoemtriesMenu"},
                          {nullptr, "tbsubMapSettings"},
                          {nullptr, "tbsubMapTypeMenu"}};
      for (const auto &button : splitButtons) {
        const qsizetype at = entries.indexOf(entryOf(QString::fromLatin1(button.menu)));
        const QAction *command = button.command ? FWindow->findChild<QAction *>(QString::fromLatin1(button.command)) : nullptr;
        if (at < 0 || (command && (at == 0 || entries[at - 1] != command))) missing << QString::fromLatin1(button.menu);
      }
      SaveWidgetPicture(menu, QStringLiteral("map_toolbar_overflow_menu"));
      QAction *types = entryOf(QStringLiteral("tbsubMapTypeMenu"));
      if (types) {
        test::ClickMenuItem(*menu, types);
        if (QTest::qWaitFor([types] { return types->menu()->isVisible(); }, test::kUiWaitMs))
          for (QAction *item : types->menu()->actions())
            if (item->text() == chosen) {
              test::ClickMenuItem(*types->menu(), item);
              layerClicked = true;
            }
      }
      if (menu->isVisible()) menu->close();
    });
    open.start();
    QTest::mouseClick(overflow, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), test::kUiWaitMs);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    QVERIFY(layerClicked);
    Settle();
    QCOMPARE(State().MainLayerName, chosen);

    MapTypeItem(before)->trigger();
    dock->setFloating(false);
    Settle();
  }

  void folderTracksFillTheTreeAndThePage() {
    QVERIFY(FWindow->FileList().BrowseTo(FTracksFolder));
    Settle();
    // day.gpx holds two tracks under its file node; huts.gpx is a waypoint list; walk.gpx one track.
    QCOMPARE(Nodes(), (QStringList{QStringLiteral("0 file checked day.gpx"), QStringLiteral("1 track checked Noname"),
                                   QStringLiteral("1 track checked Noname"), QStringLiteral("0 waypoints checked huts.gpx"),
                                   QStringLiteral("1 waypoint checked Hut"), QStringLiteral("1 waypoint checked Lake"),
                                   QStringLiteral("0 track checked walk.gpx")}));
    const TMapFeaturesState state = State();
    QVERIFY2(state.TracksStatus.startsWith(QStringLiteral("3 track files (all loaded), 3 tracks (")), qPrintable(state.TracksStatus));
    QVERIFY2(state.TracksStatus.endsWith(QStringLiteral(" km), 2 waypoints")), qPrintable(state.TracksStatus));
    const QList<TGpsTrack *> day = TracksOf(QStringLiteral("day.gpx"));
    QCOMPARE(day.size(), 2);
    for (const TGpsTrack *track : day + TracksOf(QStringLiteral("walk.gpx"))) {
      const TMapTrackState page = PageTrack(track);
      QCOMPARE(page.File, track->FileName);
      QVERIFY(page.Shown);
      QVERIFY(page.Points >= 2);
      QCOMPARE(page.Points, VisiblePoints(*track));
    }
    const TGpsTrack *huts = TracksOf(QStringLiteral("huts.gpx")).value(0);
    QVERIFY(huts && huts->IsWaypointList);
    QCOMPARE(PageTrack(huts).Points, 2);
    QVERIFY(PageTrack(huts).Shown);
  }

  void aClickedWaypointIsFocusedInTheTreeWithItsPopup() {
    const TGpsTrack *huts = TracksOf(QStringLiteral("huts.gpx")).value(0);
    QVERIFY(huts);
    const TGpsTrackItem *lake = huts->GetPoint(1);
    QCOMPARE(lake->Name, QStringLiteral("Lake"));
    TWebEngineMapBridge bridge(Host().View().page());
    bridge.Evaluate(QStringLiteral("QV.sendCommand('CLICKED_WAYPOINT,L,%1'); ''").arg(lake->GetIdText()));
    QTRY_VERIFY_WITH_TIMEOUT(Panel().tvTracks->currentIndex().isValid() &&
                                 Panel().TreeModel().NodeOf(Panel().tvTracks->currentIndex())->Waypoint == lake,
                             kPageWaitMs);
    QVERIFY(Panel().tvTracks->selectionModel()->isSelected(Panel().tvTracks->currentIndex()));
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->CurrentState().Map.Popup.contains(QStringLiteral("Lake")), kPageWaitMs);
  }

  void hidingFollowsTheTreeChecks() {
    TTracksTreeModel &model = Panel().TreeModel();
    const QList<TGpsTrack *> day = TracksOf(QStringLiteral("day.gpx"));
    QVERIFY(model.setData(model.FindTrackNode(day[0]), Qt::Unchecked, Qt::CheckStateRole));
    Settle();
    QStringList nodes = Nodes();
    QCOMPARE(nodes.value(0), QStringLiteral("0 file mixed day.gpx"));
    QVERIFY(!PageTrack(day[0]).Shown);
    QVERIFY(PageTrack(day[1]).Shown);

    const TGpsTrack *huts = TracksOf(QStringLiteral("huts.gpx")).value(0);
    QVERIFY(model.setData(model.FindTrackNode(huts), Qt::Unchecked, Qt::CheckStateRole));
    Settle();
    nodes = Nodes();
    QCOMPARE(nodes.mid(3, 3), (QStringList{QStringLiteral("0 waypoints unchecked huts.gpx"),
                                           QStringLiteral("1 waypoint unchecked Hut"),
                                           QStringLiteral("1 waypoint unchecked Lake")}));
    QVERIFY(!PageTrack(huts).Shown);
    QVERIFY2(State().TracksStatus.contains(QStringLiteral(", 2 tracks (")), qPrintable(State().TracksStatus));

    // One waypoint back: its list becomes mixed, and the page shows that one marker.
    QVERIFY(model.setData(model.index(0, 0, model.FindTrackNode(huts)), Qt::Checked, Qt::CheckStateRole));
    Settle();
    QCOMPARE(Nodes().value(3), QStringLiteral("0 waypoints mixed huts.gpx"));
    QVERIFY(PageTrack(huts).Shown);

    // The picture: a file node beside its tracks on the map, one of them hidden.
    QVERIFY(model.setData(model.FindTrackNode(day[0]), Qt::Checked, Qt::CheckStateRole));
    Panel().tvTracks->expandAll();
    FWindow->Dock(QStringLiteral("aqdockTracks"))->raise();
    Map().ZoomObjects(false, {}, {day[0]->GetIdText(), day[1]->GetIdText()}, -1);
    Settle();
    QTest::qWait(1000);
    SaveWidgetPicture(FWindow.get(), QStringLiteral("map_features_tracks_tree_and_map"));
  }

  void removingOneTrackOfAFileDissolvesItsFileNode() {
    const QList<TGpsTrack *> day = TracksOf(QStringLiteral("day.gpx"));
    const QString removed = day[0]->GetIdText();
    const QString kept = day[1]->GetIdText();
    Panel().Tracks().RemoveTrack(day[0]);
    Settle();
    QCOMPARE(Nodes().value(0), QStringLiteral("0 track checked day.gpx"));
    TTracksTreeModel &model = Panel().TreeModel();
    const QModelIndex current = Panel().tvTracks->currentIndex();
    QVERIFY(current.isValid());
    QCOMPARE(model.NodeOf(current)->Track->GetIdText(), kept);
    QVERIFY(Panel().tvTracks->selectionModel()->isSelected(current));
    QStringList ids;
    for (const TMapTrackState &track : State().Tracks) ids << track.Id;
    QVERIFY(!ids.contains(removed));
    QVERIFY(ids.contains(kept));
    QVERIFY(State().TracksStatus.startsWith(QStringLiteral("3 track files (all loaded), 2 tracks (")));
  }

  void aReloadedPageGetsTheShownTracksAgain() {
    FWindow->Action(QStringLiteral("acMapRefresh"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Map().IsReady(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Map().IsReady(), kPageWaitMs);
    Settle();
    const TGpsTrack *walk = TracksOf(QStringLiteral("walk.gpx")).value(0);
    QVERIFY(walk);
    QTRY_COMPARE_WITH_TIMEOUT(PageTrack(walk).Points, VisiblePoints(*walk), kPageWaitMs);
    QVERIFY(PageTrack(walk).Shown);
    QCOMPARE(State().MainLayerName, QStringLiteral("User layer"));
  }

  void aChangedTrackIsSentAgainOnlyWhileShown() {
    TGpsTrack *walk = TracksOf(QStringLiteral("walk.gpx")).value(0);
    QVERIFY(walk && walk->OnMap && walk->Shown);
    walk->SetColor(0x00FF00);
    Settle();
    QVERIFY(walk->OnMap && walk->Shown);
    QVERIFY(PageTrack(walk).Shown);
    QCOMPARE(PageTrack(walk).Points, VisiblePoints(*walk));
    TTracksTreeModel &model = Panel().TreeModel();
    QVERIFY(model.setData(model.FindTrackNode(walk), Qt::Unchecked, Qt::CheckStateRole));
    // Back to its saved colour: the file holds no unsaved change afterwards.
    walk->SetColor(walk->SavedColor);
    Settle();
    QVERIFY(!walk->OnMap);
    QVERIFY(PageTrack(walk).Id.isEmpty());
    QCOMPARE(model.FindTrackNode(walk).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(model.FindTrackNode(walk), Qt::Checked, Qt::CheckStateRole));
    Settle();
    QVERIFY(PageTrack(walk).Shown);
  }

  // OK in the settings dialog after work changed its values.
  void ChangeSettings(const std::function<void(TfrmSettings &)> &work) {
    FWindow->Settings().ShowOptionsInitially = false;
    bool seen = false;
    QTimer::singleShot(0, FWindow.get(), [&] {
      auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = true;
      work(*dialog);
      dialog->accept();
    });
    FWindow->Action(QStringLiteral("acSettings"))->trigger();
    QVERIFY(seen);
    Settle();
  }

  void newTrackOptionsRedrawOrRereadTheTracksKeepingTheirChecks() {
    TGpsTrack *walk = TracksOf(QStringLiteral("walk.gpx")).value(0);
    QVERIFY(walk && walk->Shown);
    const QString walkId = walk->GetIdText();
    const int width = FWindow->Settings().TrackWidth + 4;
    // A new width: the same tracks go to the page again, drawn with it.
    ChangeSettings([&](TfrmSettings &dialog) { dialog.MapPage().edTrackWidth->setValue(width); });
    QCOMPARE(TracksOf(QStringLiteral("walk.gpx")).value(0), walk);
    QTRY_COMPARE_WITH_TIMEOUT(PageTrack(walk).Width, width, kPageWaitMs);
    QVERIFY(PageTrack(walk).Shown);
    QCOMPARE(PageTrack(walk).Points, VisiblePoints(*walk));
    QCOMPARE(PageTrack(TracksOf(QStringLiteral("day.gpx")).value(0)).Width, width);
    QCOMPARE(Nodes().filter(QStringLiteral("huts.gpx")), QStringList{QStringLiteral("0 waypoints mixed huts.gpx")});
    const TGpsTrack *huts = TracksOf(QStringLiteral("huts.gpx")).value(0);
    QVERIFY(huts->GetPoint(0)->Visible && !huts->GetPoint(1)->Visible);
    QVERIFY(PageTrack(huts).Shown);

    // A new splitting: the files are read again; what was shown or checked stays so, and day.gpx, which
    // holds an unsaved change, is left as it is.
    const TGpsTrack *day = TracksOf(QStringLiteral("day.gpx")).value(0);
    ChangeSettings([](TfrmSettings &dialog) {
      dialog.MapPage().cbtnTracksUseSplitting->setChecked(!dialog.MapPage().cbtnTracksUseSplitting->isChecked());
      dialog.MapPage().edTracksSplitSeconds->setValue(86400);
    });
    walk = TracksOf(QStringLiteral("walk.gpx")).value(0);
    QVERIFY(walk && walk->GetIdText() != walkId);
    QVERIFY(walk->Shown);
    QTRY_VERIFY_WITH_TIMEOUT(PageTrack(walk).Shown, kPageWaitMs);
    QCOMPARE(PageTrack(walk).Width, width);
    QCOMPARE(TracksOf(QStringLiteral("day.gpx")).value(0), day);
    huts = TracksOf(QStringLiteral("huts.gpx")).value(0);
    QVERIFY(huts && huts->GetPoint(0)->Visible && !huts->GetPoint(1)->Visible);
    QVERIFY(PageTrack(huts).Shown);
    QCOMPARE(Nodes().filter(QStringLiteral("huts.gpx")), QStringList{QStringLiteral("0 waypoints mixed huts.gpx")});
  }

  void withoutLoadDirTracksTheFolderTracksStayOffTheMap() {
    FWindow->Settings().LoadDirTracks = false;
    QVERIFY(FWindow->FileList().BrowseTo(FOtherFolder));
    Settle();
    QList<TGpsTrack *> later;
    Panel().Tracks().GetTracksOfFile(FOtherFolder + QStringLiteral("/later.gpx"), later);
    QCOMPARE(later.size(), 1);
    QVERIFY(!later[0]->Shown);
    QVERIFY(!later[0]->PointsLoaded);
    const QModelIndex node = Panel().TreeModel().FindTrackNode(later[0]);
    QVERIFY(node.isValid());
    QCOMPARE(node.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The folder left took its tracks along, off the tree and off the page, but for day.gpx: it lost a
    // track above and so holds unsaved changes.
    QCOMPARE(Nodes(), (QStringList{QStringLiteral("0 track unchecked later.gpx"), QStringLiteral("0 track checked day.gpx")}));
    QVERIFY2(State().TracksStatus.startsWith(QStringLiteral("2 track files (1 loaded), 1 tracks (")),
             qPrintable(State().TracksStatus));
    QCOMPARE(State().Tracks.size(), 1);
    QCOMPARE(State().Tracks[0].File, FTracksFolder + QStringLiteral("/day.gpx"));
    FWindow->Settings().LoadDirTracks = true;
  }

  // A folder opened while neither the map nor the tracks panel is shown leaves its tracks for later:
  // the tracks panel shown afterwards lists them.
  void theTracksPanelShownAfterAFolderChangeListsTheFoldersTracks() {
    // Through the View menu's panel commands, as the user closes and shows the panels.
    QAction *map = FWindow->Action(QStringLiteral("acViewDockMap"));
    QAction *tracks = FWindow->Action(QStringLiteral("acViewDockTracks"));
    for (QAction *panel : {map, tracks}) {
      QVERIFY(panel->isChecked());
      panel->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Dock(QStringLiteral("aqdockMap"))->isVisible(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Dock(QStringLiteral("aqdockTracks"))->isVisible(), test::kUiWaitMs);
    QVERIFY(FWindow->FileList().BrowseTo(FTracksFolder));
    Settle();
    QVERIFY(TracksOf(QStringLiteral("walk.gpx")).isEmpty());
    tracks->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Panel().isVisible(), test::kUiWaitMs);
    Settle();
    const QList<TGpsTrack *> walk = TracksOf(QStringLiteral("walk.gpx"));
    QCOMPARE(walk.size(), 1);
    QVERIFY(Panel().TreeModel().FindTrackNode(walk[0]).isValid());
    QCOMPARE(TracksOf(QStringLiteral("huts.gpx")).size(), 1);
    map->trigger();
    Settle();
  }

  void nothingLeftTheMachine() {
    QVERIFY(FTileScheme->Served.loadRelaxed() > 0);
    QVERIFY2(FInterceptor->BlockedUrls.isEmpty(), qPrintable(FInterceptor->BlockedUrls.join(u' ')));
  }

  void cleanupTestCase() { FWindow.reset(); }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(MapFeaturesTest, quorvel::RunMapPageTest<quorvel::MapFeaturesTest>)

#include "MapFeaturesTest.moc"
