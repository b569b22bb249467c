// What the window keeps of the map between runs, what a restored configuration changes in a running
// window and its open page, and what resetting the hints brings back.
#include "../../support/ChildRun.h"
#include "../../support/WidgetPictures.h"
#include "../../support/UiWait.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "../../tracks/TrackTestSupport.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/commands/ui/SettingsBackupCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapLogPanel.h"
#include "settings/Settings.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>

using namespace quorvel;

namespace {

// The map's options that each command mirrors, by their [Map] keys.
struct TTick {
  // Object name of the action, as FWindow->Action() looks it up.
  const char *Command;
  const char *Key;
};
// Each of these is flipped before the window closes, then compared by key in the file and by
// command in the next window. LockDirectionAngle and the map's AutoHint are checked here alone, as
// kPageOptions has no script for them.
constexpr TTick kTicks[] = {
    {"acMapAutoFollowFocused", "FollowFocusedImage"},
    {"acMapShowFocusedDirection", "ShowFocusedDirection"},
    {"acMapLockDirectionAngle", "LockDirectionAngle"},
    {"acMapImageDirectionSizeUsePOVIfAvailable", "MapDirectionSizeUsePOVIfAvailable"},
    {"acMapFileAutoHint", "AutoHint"},
};

// The options the open page holds, by their keys and commands, with the script that reads each.
struct TPageOption {
  // Needed because the waypoint labels are kept under [Tracks], while the other options of the
  // table sit under [Map].
  const char *Section;
  const char *Key;
  const char *Command;
  // Must give a JavaScript boolean, as PageHolds compares its text with "true". Entries that read
  // an object, such as QV.miniMap, therefore start with !!.
  const char *OnPage;
};
constexpr TPageOption kPageOptions[] = {
    {"Map", "FollowFocusedImage", "acMapAutoFollowFocused", "QV.opts.autoFollowFocused"},
    {"Map", "ShowFocusedDirection", "acMapShowFocusedDirection", "QV.opts.showSelectedPhotoDirection"},
    {"Map", "MapDirectionSizeUsePOVIfAvailable", "acMapImageDirectionSizeUsePOVIfAvailable",
     "QV.opts.photoDirectionUsePov"},
    {"Map", "MarkerClustering", "acMapUseClustering", "QV.opts.useClustering"},
    {"Map", "ShowOverviewMap", "acMapShowOverviewMap", "!!QV.miniMap"},
    {"Map", "ShowZoomControl", "acMapZoomControlVisible", "!!QV.map.zoomControl._map"},
    {"Map", "ScaleBarVisible", "acMapScaleBarVisible", "!!QV.scaleBar"},
    {"Map", "ShowFavoritesLabels", "acMapShowFavoritesLabels", "QV.opts.showFavoriteLabels"},
    {"Tracks", "ShowWaypointsLabels", "acTracksShowWaypointsLabels", "QV.opts.showWaypointLabels"},
};

// The position in this array is the value stored as MapDirectionSize and held by the page, so the
// order matters. The number in a name is not that value: acMapImageDirectionSize10 stands at index
// 3.
constexpr const char *kDirectionSizes[] = {"acMapImageDirectionSize1",  "acMapImageDirectionSize2",
                                           "acMapImageDirectionSize5",  "acMapImageDirectionSize10",
                                           "acMapImageDirectionSize20", "acMapImageDirectionSizeSizeToMap"};

// Reads the display text of the root's rows in their present order, without descending to child
// rows, so that two calls can be compared to see a new sort order.
QStringList TopTrackRows(const TTracksTreeModel &model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) rows << model.index(row, 0).data().toString();
  return rows;
}

}  // namespace

// The tests share the fixture's window: one that ends with it open hands it to the next, and those
// that accept either state start with "if (!FWindow)", which also lets them run singly. A test
// that reuses the window therefore has to put back what the next one expects.
class MapSettingsWindowTest : public TMapWindowFixture {
  Q_OBJECT

  QAction *Command(const char *name) const { return FWindow->Action(QString::fromLatin1(name)); }
  // Also the map panel's and the tracks panel's own commands.
  QAction *AnyCommand(const char *name) const {
    // The window's own registry is asked first, then its child objects by name. Null when neither
    // knows the name, which callers going through a table check before use.
    QAction *command = Command(name);
    return command ? command : FWindow->findChild<QAction *>(QString::fromLatin1(name));
  }
  TTracksPanel &Tracks() const {
    // Needs an open window whose aqdockTracks holds the tracks panel, as the cast's result is
    // dereferenced at once.
    return *qobject_cast<TTracksPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockTracks")));
  }
  // Compares text, so just a true value counts. A missing property reads as "undefined" and gives
  // false, the same as an option that is off.
  bool PageHolds(const char *script) { return Eval(QStringLiteral("String(%1)").arg(QLatin1String(script))) == "true"; }

  // Writes the window's settings to a backup with the changes in it and restores its configuration.
  bool RestoreWith(const std::function<void(TIniFile &ini)> &change) {
    // Holds both the edited copy and the zip, and is deleted on return, so the restore has to be
    // done with them by then.
    QTemporaryDir work;
    // Brings the file up to date with the running window first, so that the restored configuration
    // differs from it just by what the callback changes.
    FWindow->SaveSettings();
    const QString backup = work.filePath(QStringLiteral("config.ini"));
    if (!QFile::copy(FWindow->Settings().SettingsFile(), backup)) return false;
    {
      // The inner block ends this object's life before the zip is made, and UpdateFile has the
      // changes written to the copy that BackupToZip then packs.
      TIniFile ini(backup);
      change(ini);
      ini.UpdateFile();
    }
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    BackupToZip(backup, zip);
    // The callback takes the place of asking the user what to restore. It sets the configuration
    // and leaves the other choices at their defaults.
    FWindow->SettingsBackup().RestoreSettingsBackup(zip, [](const QString &) -> std::optional<TRestoreChoice> {
      TRestoreChoice choice;
      choice.Configuration = true;
      return choice;
    });
    // True says the backup was made and the restore was called, not that it took effect; the
    // callers check that on the window.
    return true;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    // Browser and layers are prepared ahead of the first OpenWindow. The second layer, "Other
    // tiles", starts out not visible and is the one a later test makes the main layer by its name.
    PrepareBrowser(true);
    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem() +
                                      "<item><type>tile</type><id>2</id><wms>false</wms><name>Other tiles</name>"
                                      "<url>qvtile://other/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
                                      "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible>"
                                      "</item>"));
  }

  // Closed with the map elsewhere and every option turned, the window opens there with the options as
  // they were left.
  void mapPlaceAndOptionsOutliveTheWindow() {
    QVERIFY(OpenWindow(600));
    Map().SetCenter(9, 47.5, 8.25, false);
    // The place is polled until the map reports it; closing earlier could save the previous one.
    // The tolerance allows for small rounding of the centre.
    QTRY_VERIFY_WITH_TIMEOUT(Map().ZoomLevel() == 9 && qAbs(Map().Center().Latitude - 47.5) < 1e-3, kPageWaitMs);
    QHash<QString, bool> left;
    for (const TTick &tick : kTicks) {
      QAction *action = Command(tick.Command);
      // Flipping the present state, rather than setting a fixed one, makes each value differ from
      // what the window opened with, so an option that is not saved cannot pass by chance.
      action->setChecked(!action->isChecked());
      left.insert(QString::fromLatin1(tick.Key), action->isChecked());
    }
    // Copied now because the settings object can't be asked once the window is gone.
    const QString file = FWindow->Settings().SettingsFile();
    FWindow.reset();

    const TIniFile ini(file);
    const QString map = QStringLiteral("Map");
    // The fallback 1000 lies outside the range of latitudes and longitudes, so a missing key fails
    // the comparison.
    QCOMPARE(ini.ReadFloat(map, QStringLiteral("MapLastLatitude"), 1000), 47.5);
    QCOMPARE(ini.ReadFloat(map, QStringLiteral("MapLastLongitude"), 1000), 8.25);
    QCOMPARE(ini.ReadInteger(map, QStringLiteral("MapLastZoomLevel"), 0), qint64(9));
    // The fallback is the opposite of the expected value: for an option left on, a missing key
    // reads as off and fails.
    for (auto it = left.cbegin(); it != left.cend(); ++it)
      QVERIFY2(ini.ReadBool(map, it.key(), !it.value()) == it.value(), qPrintable(it.key()));

    QVERIFY(OpenWindow(600));
    QCOMPARE(Map().ZoomLevel(), 9);
    QVERIFY(qAbs(Map().Center().Latitude - 47.5) < 1e-3 && qAbs(Map().Center().Longitude - 8.25) < 1e-3);
    for (const TTick &tick : kTicks)
      QVERIFY2(Command(tick.Command)->isChecked() == left.value(QString::fromLatin1(tick.Key)), tick.Command);
  }

  // The map log's "errors only" and "date and time" are as the user left them at the next start, and
  // the log shows the start of its lines, however long the last one.
  void mapLogChoicesOutliveTheWindow() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    QDockWidget *dock = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    QVERIFY(dock);
    dock->show();
    TMapLogPanel *log = Host().LogPanel();
    // Both must start off, since trigger() flips them and the file is expected to hold true for
    // both.
    QVERIFY(log && !log->acMapLogShowErrorsOnly()->isChecked() && !log->acMapLogShowDateAndTime()->isChecked());
    log->acMapLogShowErrorsOnly()->trigger();
    log->acMapLogShowDateAndTime()->trigger();
    const QString file = FWindow->Settings().SettingsFile();
    FWindow.reset();
    const TIniFile ini(file);
    QCOMPARE(ini.ReadBool(QStringLiteral("Map"), QStringLiteral("LogShowErrorsOnly"), false), true);
    QCOMPARE(ini.ReadBool(QStringLiteral("Map"), QStringLiteral("LogShowDateAndTime"), false), true);

    QVERIFY(OpenWindow(600));
    // Fetched again, as the earlier panel went with its window.
    log = Host().LogPanel();
    QVERIFY(log->acMapLogShowErrorsOnly()->isChecked());
    QVERIFY(log->acMapLogShowDateAndTime()->isChecked());
    dock = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    dock->show();
    // A dock that shares its place with others as tabs may be shown yet lie behind them; raising
    // brings it to the front.
    dock->raise();
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), kPageWaitMs);
    // The page's calls of the start are in the log, not in the box.
    const QString shown = log->memMapLog()->toPlainText();
    // Counts the entries without an error, so that the loop can't pass merely because the log had
    // none to look for.
    int calls = 0;
    for (const auto &item : Map().Log()) {
      if (item->HasError()) continue;
      ++calls;
      QVERIFY2(!shown.contains(item->DisplayText()), qPrintable(item->DisplayText()));
    }
    QVERIFY(calls > 0);

    // Turning "errors only" off has to bring in the calls logged earlier, which the loop below
    // looks for one by one.
    log->acMapLogShowErrorsOnly()->trigger();
    QTextEdit *box = log->memMapLog();
    for (const auto &item : Map().Log())
      if (!item->HasError()) QVERIFY2(box->toPlainText().contains(item->DisplayText()), qPrintable(item->DisplayText()));
    // A call far wider than the box comes last.
    const QString wide(400, QLatin1Char('w'));
    Map().ShowNotice(wide);
    QVERIFY(box->toPlainText().contains(wide));
    // Without a scroll range the value 0 below would prove nothing. The 400 letters have no space
    // at which the line could wrap.
    QVERIFY(box->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(box->horizontalScrollBar()->value(), 0);
    // The cursor rectangle is in viewport coordinates, so this shows the text cursor lies within
    // the visible part of the box.
    QVERIFY(box->viewport()->rect().contains(box->cursorRect()));
    SaveWidgetPicture(dock, QStringLiteral("map_log_all_calls"));
    // Puts the second choice back to off, as the first already is, because the window stays open
    // for the next test.
    log->acMapLogShowDateAndTime()->trigger();
    dock->hide();
  }

  // A configuration restored in a running window shows at once, and closing the window keeps it.
  void restoredConfigurationReachesTheWindowAndOutlivesIt() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    const QString file = FWindow->Settings().SettingsFile();
    // Swaps the two view modes 0 and 1, so the restored value differs from the present one: from 0
    // it gives 1.
    const int viewMode = 1 - FWindow->FileList().ViewMode();
    const bool follow = !Command("acMapAutoFollowFocused")->isChecked();
    TMetadataPanel *metadata = FWindow->MetadataPanel();
    QVERIFY(metadata);
    // At least one of the two must be off beforehand, or the restored GroupMode 3 and
    // ShowEmptyFields would change nothing that can be seen.
    QVERIFY(!metadata->acImageInfoGroupByCategory->isChecked() || !metadata->acImageInfoShowEmptyFields->isChecked());
    QVERIFY(RestoreWith([&](TIniFile &ini) {
      ini.WriteInteger(QStringLiteral("Files"), QStringLiteral("ViewMode"), viewMode);
      ini.WriteBool(QStringLiteral("Map"), QStringLiteral("FollowFocusedImage"), follow);
      ini.WriteInteger(QStringLiteral("ImageInfo"), QStringLiteral("GroupMode"), 3);
      ini.WriteBool(QStringLiteral("ImageInfo"), QStringLiteral("ShowEmptyFields"), true);
    }));

    // Checked on the same window without reopening it, so the restore itself has to carry the
    // values to the panels.
    QCOMPARE(FWindow->FileList().ViewMode(), viewMode);
    QCOMPARE(Command("acMapAutoFollowFocused")->isChecked(), follow);
    QVERIFY(metadata->acImageInfoGroupByCategory->isChecked());
    QVERIFY(metadata->acImageInfoShowEmptyFields->isChecked());
    // Closing saves the window's state again. Had a panel kept its old value, that would now
    // replace the restored one in the file.
    FWindow.reset();

    const TIniFile ini(file);
    // The fallbacks here, -1 and the opposite of follow, differ from the expected values, so a
    // missing key fails.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Files"), QStringLiteral("ViewMode"), -1), qint64(viewMode));
    QCOMPARE(ini.ReadBool(QStringLiteral("Map"), QStringLiteral("FollowFocusedImage"), !follow), follow);
    QCOMPARE(ini.ReadInteger(QStringLiteral("ImageInfo"), QStringLiteral("GroupMode"), -1), qint64(3));
    QCOMPARE(ini.ReadBool(QStringLiteral("ImageInfo"), QStringLiteral("ShowEmptyFields"), false), true);
  }

  // The open page takes a restored configuration's map options at once, as from the map's menus; the
  // position marker goes (a configuration read holds it hidden); the tracks panel's ticks and its sort
  // order follow the configuration.
  void restoredOptionsReachTheOpenPageAndTheTracksPanel() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    QTemporaryDir files;
    const QDateTime start(QDate(2010, 5, 1), QTime(10, 0), QTimeZone::utc());
    // By name the later walk comes first, by date the earlier one.
    Tracks().OpenTrackFiles({test::WrittenFile(files.filePath(QStringLiteral("a.gpx")),
                                               test::WalkGpx(start.addDays(1), 5, 60, 48.1, 11.5)),
                             test::WrittenFile(files.filePath(QStringLiteral("b.gpx")),
                                               test::WalkGpx(start, 5, 60, 48.2, 11.6))});
    const QStringList rows = TopTrackRows(Tracks().TreeModel());
    QCOMPARE(rows.size(), 2);
    // Shown beforehand, so that its absence after the restore is a real change.
    Host().EditPanel().ShowPositionMarker(true);
    QVERIFY(PageHolds("QV.posMarkerShown"));

    QHash<QString, bool> wanted;
    for (const TPageOption &option : kPageOptions) {
      QAction *command = AnyCommand(option.Command);
      QVERIFY2(command, option.Command);
      // Command and page must agree first. The wanted value, the opposite of the command's, then
      // differs from both, and each has to change.
      QVERIFY2(PageHolds(option.OnPage) == command->isChecked(), option.Command);
      wanted.insert(QString::fromLatin1(option.Command), !command->isChecked());
    }
    // Gives the index of the ticked size, which is also its stored value: with
    // acMapImageDirectionSize5 ticked, size is 2.
    const int size = std::find_if(std::begin(kDirectionSizes), std::end(kDirectionSizes),
                                  [this](const char *name) { return Command(name)->isChecked(); }) -
                     std::begin(kDirectionSizes);
    // Picks an index that differs from the present one: 2 becomes 3, and anything else becomes 2.
    const int otherSize = size == 2 ? 3 : 2;
    const bool byDate = !Tracks().acTracksSortByDate->isChecked();
    const bool points = !Tracks().acShowTrackPoints->isChecked();
    const bool waypointHint = !Tracks().acWaypointsAutoHint->isChecked();
    QVERIFY(RestoreWith([&](TIniFile &ini) {
      for (const TPageOption &option : kPageOptions)
        ini.WriteBool(QString::fromLatin1(option.Section), QString::fromLatin1(option.Key),
                      wanted.value(QString::fromLatin1(option.Command)));
      ini.WriteInteger(QStringLiteral("Map"), QStringLiteral("MapDirectionSize"), otherSize);
      ini.WriteString(QStringLiteral("Map"), QStringLiteral("MainLayer"), QByteArrayLiteral("Other tiles"));
      ini.WriteBool(QStringLiteral("Tracks"), QStringLiteral("SortByDate"), byDate);
      ini.WriteBool(QStringLiteral("Tracks"), QStringLiteral("ShowPoints"), points);
      ini.WriteBool(QStringLiteral("Tracks"), QStringLiteral("AutoHint"), waypointHint);
    }));

    // These checks don't retry, so the commands and the page must already hold the new options
    // when the restore returns.
    for (const TPageOption &option : kPageOptions) {
      const bool on = wanted.value(QString::fromLatin1(option.Command));
      QVERIFY2(AnyCommand(option.Command)->isChecked() == on, option.Command);
      QVERIFY2(PageHolds(option.OnPage) == on, option.OnPage);
    }
    QVERIFY(Command(kDirectionSizes[otherSize])->isChecked());
    QVERIFY(!Command(kDirectionSizes[size])->isChecked());
    // The page holds the index rather than the size in the command's name: for otherSize 2 the
    // text is "2", though the command ends in 5.
    QCOMPARE(Eval(QStringLiteral("String(QV.opts.photoDirectionSize)")), QString::number(otherSize));
    QCOMPARE(Eval(QStringLiteral("QV.mainLayerSpec.name")), QStringLiteral("Other tiles"));
    QVERIFY(FWindow->Dock(QStringLiteral("aqdockMap"))->windowTitle().endsWith(QStringLiteral("Other tiles")));
    QVERIFY(!PageHolds("QV.posMarkerShown"));
    QVERIFY(!AnyCommand("acMapShowDragMarker")->isChecked());

    QCOMPARE(Tracks().acTracksSortByDate->isChecked(), byDate);
    QCOMPARE(Tracks().acTracksSortByFilename->isChecked(), !byDate);
    // The two files sort in opposite orders by name and by date, so changing the sort order turns
    // the two rows round, whichever order was in force before.
    QStringList reversed = rows;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(TopTrackRows(Tracks().TreeModel()), reversed);
    QCOMPARE(Tracks().acShowTrackPoints->isChecked(), points);
    // Asks whether the pane would show if the tracks panel did, so the answer holds even while the
    // dock is hidden or behind another tab.
    QCOMPARE(Tracks().pnlTrackPoints->isVisibleTo(&Tracks()), points);
    QCOMPARE(Tracks().acWaypointsAutoHint->isChecked(), waypointHint);
  }

  // After a reset the about box shows at start again and the crop-factor hint names a camera once more.
  void resetHintsBringsBackTheAboutBoxAndTheCameraHint() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    // A folder of its own, so that the list holds exactly this one photo and ids.first() is it.
    const QString photos = FHome.filePath(QStringLiteral("camera"));
    QVERIFY(QDir().mkpath(photos));
    const QString photo = photos + QStringLiteral("/odd.jpg");
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), photo));
    // QFile::copy carries over the source's permissions, so a read-only fixture would give a copy
    // that is read-only too.
    QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner);
    // Nothing tells the crop factor: no 35 mm focal length, no sensor size, a camera nobody knows.
    QVERIFY_CHILD_OK(test::RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-all="),
                                        QStringLiteral("-Make=Nowhere"), QStringLiteral("-Model=Nowhere Cam 1"),
                                        QStringLiteral("-FocalLength=50"), photo}));
    QVERIFY(FWindow->FileList().BrowseTo(photos));
    // The camera data is needed below, so the test waits until the list has read its records.
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), kPageWaitMs);
    const QList<int> ids = Host().ItemIds();
    QCOMPARE(ids.size(), 1);
    const TImageDataPtr record = Host().ItemImageData(ids.first());
    QVERIFY(record && record->HasUnknownCropFactor());

    QStringList hinted;
    // Collects the text of hint 5 alone and returns true for each hint. The lambda refers to the
    // local list, so it is taken off again at the end of the test, before that list goes.
    Host().OnShowHint = [&hinted](int number, const QString &text) {
      if (number == 5) hinted << text;
      return true;
    };
    // Two calls for the same photo but one expected entry: the second must stay silent because
    // this camera was already named.
    Host().Markers().OnFocusedDirectionShown(*record);
    Host().Markers().OnFocusedDirectionShown(*record);
    QCOMPARE(hinted, QStringList{QStringLiteral("Nowhere Cam 1")});

    // Turned off first, so that finding it on afterwards can be the work of the reset alone.
    FWindow->Settings().OptionsShowOnStartup = false;
    // The answer is queued before the trigger, as the question comes up while the command runs.
    FPrompter.Answer(mrOk);
    QAction *reset = Command("acResetCoachingHints");
    // A disabled QAction ignores trigger(), so the command is enabled whatever state it was in.
    reset->setEnabled(true);
    reset->trigger();
    QVERIFY(FWindow->Settings().OptionsShowOnStartup);
    // The same call that was silent before the reset now adds the second entry.
    Host().Markers().OnFocusedDirectionShown(*record);
    QCOMPARE(hinted.size(), 2);
    Host().OnShowHint = nullptr;
  }

  // Closes the window the last test left open while the application is still running.
  void cleanupTestCase() { FWindow.reset(); }
};

QUORVEL_TEST_MAIN(MapSettingsWindowTest)
#include "MapSettingsWindowTest.moc"
