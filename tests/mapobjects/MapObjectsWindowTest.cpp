// The main window's side of the map objects and the export: the export commands with scripted dialogs
// and prompts on positioned photos, and the map panel's objects menu with the real page.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../map/MapPageHarness.h"
#include "common/files/TempFiles.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapObjectsHost.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "common/values/HTMLColorConversions.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "mapobjects/ExportGoogleEarthThread.h"
#include "mapobjects/MapObjects.h"
#include "mapobjects/MapObjectsOnMap.h"
#include "mapobjects/ZipArchive.h"
#include "mapobjects/ui/ExportGoogleEarthDialog.h"
#include "support/TestMain.h"

#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;

// Runs the real main window against scripted answers. Qt Test calls the private slots in the order
// they are declared, and they share one window, one prompter and one set of photos, so the
// selection, the settings and the handlers set on the host pass from one test to the next. A test
// queues its prompt answers before the command that asks for them. FHome and FPrompter are
// declared before FWindow and so outlive it.
class MapObjectsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  TScriptedPrompter FPrompter;
  std::unique_ptr<TfrmQuorvelMain> FWindow;
  QString FPhotos;
  QString FLeftover;

  // Usable only once initTestCase has built the window, since the host is looked up among the
  // window's children and dereferenced directly.
  TMapObjectsHost &Side() { return *FWindow->findChild<TMapObjectsHost *>(); }

  // Waits for the action first, because triggering a disabled QAction does nothing and the test
  // would then fail somewhere later. A failed check returns from this helper only, so the calling
  // test goes on.
  void Trigger(const char *name) {
    QAction *action = FWindow->Action(QString::fromLatin1(name));
    QVERIFY2(action, name);
    QTRY_VERIFY2_WITH_TIMEOUT(action->isEnabled(), name, test::kUiWaitMs);
    action->trigger();
  }

  // Sends aboutToShow by hand so that the menu is filled as if the user had opened it. Separators
  // become "-", commands give their object name, and entries without one, such as the map objects,
  // give a check mark and their text: "[x] walk.kml".
  static QStringList Entries(QMenu *menu) {
    Q_EMIT menu->aboutToShow();
    QStringList result;
    for (const QAction *action : menu->actions())
      result.append(action->isSeparator() ? QStringLiteral("-")
                    : action->objectName().isEmpty() ? (action->isChecked() ? "[x] " : "[ ] ") + action->text()
                                                     : action->objectName());
    return result;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    // Set before the window exists, so that its questions go to the scripted prompter from the
    // start.
    SetPrompter(&FPrompter);
    QWebEngineProfile *profile = TMapView::Profile();
    // The handler and the interceptor go onto the profile before the window is built, so they are
    // in place for the page's first requests.
    profile->installUrlSchemeHandler("qvtile", new TTileSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(profile));

    FPhotos = FHome.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(FPhotos));
    const QString gps = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg");
    // Two copies of the same positioned photo and one without a position: exports of the whole
    // selection below therefore hold two images.
    for (const char *name : {"a.jpg", "b.jpg"}) QVERIFY(QFile::copy(gps, FPhotos + QLatin1Char('/') + name));
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), FPhotos + "/c.jpg"));

    // What a run killed while it unpacked an archive left.
    const pid_t killed = fork();
    // The child leaves by _exit, which skips exit handlers and static destructors that belong to
    // the parent's Qt state.
    if (killed == 0) _exit(0);
    // Until it is waited for, an ended child still occupies its process id. Afterwards the id in
    // the folder name belongs to a process that is gone.
    waitpid(killed, nullptr, 0);
    FLeftover = GetTempFolder() + QStringLiteral("run-%1-kmz5-AbCdEf").arg(killed);
    // Nested folders, so that the clean-up has to remove a whole tree and not just an empty
    // folder.
    QVERIFY(QDir().mkpath(FLeftover + QStringLiteral("/files/deep")));

    const TSettingsFolders folders = TestFolders(FHome);
    // Written before the window is built, so that the map finds this tile layer when it starts.
    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem()));
    FWindow = std::make_unique<TfrmQuorvelMain>(folders);
    FWindow->resize(1280, 800);
    FWindow->show();
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->Ready(), test::kUiWaitMs);
    QVERIFY(FWindow->FileList().BrowseTo(FPhotos));
    // The export depends on the positions in the photos, so the tests start only when the records
    // have been read.
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), test::kUiWaitMs);
    // Keeps hints from appearing during the tests. The objects menu test sets a handler of its own
    // to count them.
    Side().ShowHint = nullptr;
  }

  void aKilledRunsArchiveFoldersGoAtTheStart() {
    // Polled because the clean-up need not be finished when the window reports that it is ready.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(FLeftover), 10000);
  }

  void exportWritesTheArchiveAndOffersToOpenIt() {
    TMapObjectsHost &side = Side();
    int dialogs = 0;
    // Stands in for running the dialog: it sets the choices and presses OK in code, so the
    // dialog's own acceptance still decides whether the export goes on.
    side.RunExportDialog = [&dialogs](TfrmExportGoogleEarth &dialog) {
      ++dialogs;
      dialog.rbtnMarkerIconQuorvel->setChecked(true);
      dialog.btnOkClick();
      return dialog.result() == QDialog::Accepted;
    };
    const QString target = FHome.filePath(QStringLiteral("trip.kmz"));
    side.ChooseKmzFile = [&target](const QString &, const QString &) { return target; };
    QStringList opened;
    side.OpenExport = [&opened](const QString &file) { opened << file; };
    Trigger("acFilesSelectAll");
    // Queued before the command, because the question comes when the export ends and the prompter
    // must have its answer by then.
    FPrompter.Answer(mrYes);  // open it now
    Trigger("acFilesExportGoogleEarth");
    QCOMPARE(dialogs, 1);
    // The export goes on after the command has returned, so the result is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{target}, test::kUiWaitMs);
    QVERIFY(!FWindow->BusyState().IsBusy());
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("export has finished")));
    const QStringList entries = TZipArchive(target).EntryNames();
    QVERIFY(entries.contains(QStringLiteral("temp.kml")));
    QVERIFY(entries.contains(QStringLiteral("quorvel.png")));
    QCOMPARE(entries.filter(QStringLiteral("images/")).size(), 2);  // c.jpg has no position
    // The marker is the program's own icon, drawn.
    const QString icon = FHome.filePath(QStringLiteral("quorvel.png"));
    TZipArchive(target).ExtractEntry(QStringLiteral("quorvel.png"), icon, 1 << 20);
    const QImage marker(icon);
    QCOMPARE(marker.size(), QSize(32, 32));
    // An opaque or partly opaque pixel in the middle tells a drawn icon from an empty transparent
    // picture of the right size.
    QVERIFY(qAlpha(marker.pixel(16, 16)) > 0);

    // The same file again: asked whether to overwrite; No shows the file dialog again.
    const QString other = FHome.filePath(QStringLiteral("other.kmz"));
    QStringList offered;
    // The first call returns the file that already exists, which leads to the overwrite question.
    // After No the dialog is asked again, now with trip.kmz as the suggested name, and the second
    // call returns a free name.
    side.ChooseKmzFile = [&](const QString &, const QString &name) {
      offered << name;
      return offered.size() == 1 ? target : other;
    };
    // The answers are used in the order of the questions: first the overwriting, then the opening.
    FPrompter.Answer(mrNo);  // overwrite trip.kmz?
    FPrompter.Answer(mrNo);  // open it now?
    Trigger("acFilesExportGoogleEarth");
    QCOMPARE(offered.size(), 2);
    QCOMPARE(offered[1], QStringLiteral("trip.kmz"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(other) && !FWindow->BusyState().IsBusy(), test::kUiWaitMs);
    // Still the one opening from the first export, since the second was answered with No.
    QCOMPARE(opened.size(), 1);
  }

  void escEndsTheExportWithoutAQuestion() {
    TMapObjectsHost &side = Side();
    side.RunExportDialog = [](TfrmExportGoogleEarth &dialog) {
      dialog.btnOkClick();
      return true;
    };
    side.ChooseKmzFile = [this](const QString &, const QString &) {
      return FHome.filePath(QStringLiteral("cancelled.kmz"));
    };
    Trigger("acFilesSelectAll");
    // Counted just before the export, so that the comparison at the end covers only what the
    // export and its cancelling asked.
    const int asked = FPrompter.Requests().size();
    Trigger("acFilesExportGoogleEarth");
    // The command returns while the export is still running, which leaves something to cancel.
    QVERIFY(FWindow->BusyState().IsBusy());
    FWindow->Action(QStringLiteral("acCancel"))->trigger();
    // Checked without waiting: the cancel command itself must end the thread and the busy state
    // before it returns.
    QVERIFY(!side.ExportThread());
    QVERIFY(!FWindow->BusyState().IsBusy());
    // Gives a question that was already on its way time to arrive, since one that came late would
    // otherwise go unnoticed.
    QTest::qWait(200);
    QCOMPARE(FPrompter.Requests().size(), asked);
  }

  void folderExportWritesThumbnailsIntoTheChosenFolder() {
    TMapObjectsHost &side = Side();
    side.RunExportDialog = [](TfrmExportGoogleEarth &dialog) {
      dialog.btnOkClick();
      return true;
    };
    QString offeredName;
    // Both arguments go in and out: name arrives with the suggestion, and the export then writes
    // to base/name, here the folder web under FHome.
    side.ChooseExportFolder = [this, &offeredName](QString &base, QString &name) {
      offeredName = name;
      base = FHome.path();
      name = QStringLiteral("web");
      return true;
    };
    side.OpenExport = [](const QString &) {};
    Trigger("acFilesSelectAll");
    FPrompter.Answer(mrNo);
    // The folder export's command is hidden: its handler is reached directly.
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->Action(QStringLiteral("acFilesExportGoogleEarth"))->isEnabled(), test::kUiWaitMs);
    // True selects the folder export, false the archive.
    side.ExportGoogleEarth(true);
    QCOMPARE(offeredName, QStringLiteral("photos"));  // the folder the list shows
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(FHome.filePath(QStringLiteral("web/quorvel.dat"))), test::kUiWaitMs);
    // The data file can exist before the export is done, so the thumbnails are checked only after
    // the busy state has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->BusyState().IsBusy(), test::kUiWaitMs);
    QVERIFY(QFile::exists(FHome.filePath(QStringLiteral("web/a.jpg"))));
    // The base folder is remembered without the name web, ready for another export beside this
    // one.
    QCOMPARE(FWindow->Settings().ExportGoogleMapsDirectory, FHome.path());
  }

  // A shown track without a colour of its own is drawn in the settings' default colour; the archive
  // draws it in the same colour, and a track with a colour of its own in that one.
  void tracksExportInTheColoursTheMapShows() {
    TGoogleMap &map = FWindow->MapHost()->View().Map();
    // The colours are read from the live page, so the map has to be ready before tracks are
    // opened.
    QTRY_VERIFY_WITH_TIMEOUT(map.IsReady(), test::kUiWaitMs);
    TTracksPanel *panel = FWindow->findChild<TTracksPanel *>();
    QVERIFY(panel);
    const QString walk = FHome.filePath(QStringLiteral("tracks/walk.gpx"));
    const QString ride = FHome.filePath(QStringLiteral("tracks/ride.gpx"));
    QVERIFY(QDir().mkpath(FHome.filePath(QStringLiteral("tracks"))));
    for (const QString &file : {walk, ride}) {
      QFile gpx(file);
      QVERIFY(gpx.open(QIODevice::WriteOnly));
      gpx.write(QStringLiteral("<?xml version=\"1.0\"?><gpx><trk><name>%1</name><trkseg>"
                               "<trkpt lat=\"54.98\" lon=\"-1.91\"/><trkpt lat=\"54.99\" lon=\"-1.92\"/>"
                               "</trkseg></trk></gpx>")
                    .arg(QFileInfo(file).baseName())
                    .toUtf8());
    }
    panel->OpenTrackFiles({walk, ride});
    TGpsTrack *ownColour = panel->Tracks().FindTrack(ride, QString());
    QVERIFY(ownColour);
    // The bytes are blue, green, red from high to low: AA, 55 and 00. KML uses the same order
    // behind its alpha byte, so the archive is expected to hold FFaa5500.
    ownColour->SetColor(0x00AA5500);
    TWebEngineMapBridge bridge(FWindow->MapHost()->View().page());
    // Asks the page itself for the colour of the drawn line. A track that is not drawn yet gives
    // an empty string, so the caller can poll until it appears.
    const auto colourOnMap = [&bridge](const TGpsTrack *track) {
      return bridge.Evaluate(QStringLiteral("(function () { var t = QV.tracks['%1']; return t ? t.line.options.color : ''; })()")
                                 .arg(track->GetIdText()))
          .value_or(QVariant())
          .toString();
    };
    const TGpsTrack *plain = panel->Tracks().FindTrack(walk, QString());
    // A colour of 0 stands for no colour of its own, the case in which the settings' default
    // applies.
    QVERIFY(plain && plain->GetColor() == 0);
    QTRY_COMPARE_WITH_TIMEOUT(colourOnMap(plain), ColorToHtml(quint32(FWindow->Settings().TracksDefaultColor)),
                              test::kUiWaitMs);

    TMapObjectsHost &side = Side();
    side.RunExportDialog = [](TfrmExportGoogleEarth &dialog) {
      dialog.btnOkClick();
      return dialog.result() == QDialog::Accepted;
    };
    const QString target = FHome.filePath(QStringLiteral("tracks.kmz"));
    side.ChooseKmzFile = [&target](const QString &, const QString &) { return target; };
    side.OpenExport = [](const QString &) {};
    Trigger("acFilesSelectAll");
    FPrompter.Answer(mrNo);  // open it now?
    Trigger("acFilesExportGoogleEarth");
    // Both conditions are needed, since the file may exist while the export is still busy.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target) && !FWindow->BusyState().IsBusy(), test::kUiWaitMs);
    const QString kml = FHome.filePath(QStringLiteral("tracks.kml"));
    TZipArchive(target).ExtractEntry(QStringLiteral("temp.kml"), kml, 1 << 20);
    QFile written(kml);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // KML writes alpha, blue, green, red.
    const quint32 red = quint32(FWindow->Settings().TracksDefaultColor);
    // Only the lowest byte, red, is taken from the default colour, with blue and green expected to
    // be 00. The byte is padded to two lower-case hex digits, so 5 would give FF000005.
    QVERIFY2(text.contains(QStringLiteral("<color>FF0000%1</color>").arg(red & 0xFF, 2, 16, QLatin1Char('0'))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("<color>FFaa5500</color>")), qPrintable(text));
    // Opaque black would mean that the plain track's 0 had been exported as a real colour.
    QVERIFY2(!text.contains(QStringLiteral("<color>FF000000</color>")), qPrintable(text));
    // The window is shared, so the tracks are removed before the next test.
    panel->Tracks().Clear();
  }

  void noPositionedImageSelectedIsToldSo() {
    FWindow->FileList().FocusFileByPath(FPhotos + QStringLiteral("/c.jpg"));
    // Waits for the list's selection timer to run out, so that the export sees c.jpg and not the
    // selection of the test before.
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->FileList().SelectionTimer().isActive(), test::kUiWaitMs);
    FPrompter.Answer(mrOk);
    const int before = FPrompter.Requests().size();
    Side().ExportGoogleEarth(false);
    QCOMPARE(FPrompter.Requests().size(), before + 1);
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("geo data")));
    // The check comes before any work: after the message no export thread may exist.
    QVERIFY(!Side().ExportThread());
  }

  void objectsMenuShowsTogglesAndOpens() {
    TGoogleMap &map = FWindow->MapHost()->View().Map();
    QTRY_VERIFY_WITH_TIMEOUT(map.IsReady(), test::kUiWaitMs);
    TMapObjects &objects = FWindow->Settings().MapObjects();
    // Added hidden, so that the menu starts with an unchecked entry and the first click has
    // something to show.
    objects.Add(QStringLiteral("Lake"), -1, false,
                QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[-1.92,54.98],[-1.90,54.98],[-1.90,55.0],"
                               "[-1.92,54.98]]]}"),
                QString(), nullptr, QString());
    Side().OnMap().Hook();
    QMenu *menu = FWindow->findChild<QMenu *>(QStringLiteral("mnusubMapCustomObjects"));
    QVERIFY(menu);
    QCOMPARE(Entries(menu), (QStringList{QStringLiteral("acMapOpenCustomObject"), QStringLiteral("-"),
                                         QStringLiteral("[ ] Lake"), QStringLiteral("-"),
                                         QStringLiteral("acMapCustomObjectsSelectAll"),
                                         QStringLiteral("acMapCustomObjectsSelectNone"), QStringLiteral("-"),
                                         QStringLiteral("acMapCustomObjectsEdit")}));
    // With the only object hidden there is something to select and nothing to deselect, which
    // decides which of the two commands is enabled.
    QVERIFY(FWindow->findChild<QAction *>(QStringLiteral("acMapCustomObjectsSelectAll"))->isEnabled());
    QVERIFY(!FWindow->findChild<QAction *>(QStringLiteral("acMapCustomObjectsSelectNone"))->isEnabled());

    // A file opened while map objects are not shown is only listed, checked.
    const QString kml = FHome.filePath(QStringLiteral("walk.kml"));
    QFile file(kml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><LineString><coordinates>-1.91,54.98 "
               "-1.92,54.99</coordinates></LineString></Placemark></kml>");
    file.close();
    Side().OpenObjectFile(kml);
    // The folder of the opened file is remembered, which here is FHome itself.
    QCOMPARE(FWindow->Settings().CustomObjectsFolder, FHome.path());
    QVERIFY(Entries(menu).contains(QStringLiteral("[x] walk.kml")));
    QVERIFY(!FWindow->Settings().ShowCustomObjects);
    TWebEngineMapBridge bridge(FWindow->MapHost()->View().page());
    // The ids of the objects on the page.
    const auto onPage = [&bridge] {
      return bridge.Evaluate(QStringLiteral("Object.keys(QV.customObjects).sort().join(',')"))
          .value_or(QVariant())
          .toString();
    };
    QCOMPARE(onPage(), QString());

    // A hidden object clicked: shown, map objects switched on (the opened file too), and the Ctrl hint
    // offered.
    QList<int> hints;
    Side().ShowHint = [&hints](int number) { hints << number; };
    Side().ToggleObject(objects.GetItem(0), false);
    QVERIFY(objects.GetItem(0)->Visible());
    QVERIFY(FWindow->Settings().ShowCustomObjects);
    QVERIFY(FWindow->findChild<QAction *>(QStringLiteral("acMapShowCustomObjects"))->isChecked());
    QCOMPARE(hints, QList<int>{10});
    // Id 0 is the opened file and sorts first. It appears here although only Lake was clicked,
    // because switching map objects on sends whatever is visible.
    QTRY_COMPARE_WITH_TIMEOUT(onPage(), QStringLiteral("0,%1").arg(objects.GetItem(0)->Id()), test::kUiWaitMs);
    // Ctrl-click on a visible one keeps it.
    Side().ToggleObject(objects.GetItem(0), true);
    QVERIFY(objects.GetItem(0)->Visible());
    // The list of hints still has its one entry: map objects were already on, so this click offers
    // none.
    QCOMPARE(hints.size(), 1);
    // Leaves the page time to draw before the picture is taken.
    QTest::qWait(500);
    QVERIFY(FWindow->MapHost()->View().grab().save(ScreenshotFolder() + QStringLiteral("/map_objects_on_map.png")));
    Side().ToggleObject(objects.GetItem(0), false);
    QVERIFY(!objects.GetItem(0)->Visible());
    // Only the opened file remains: hiding one object leaves map objects switched on.
    QTRY_COMPARE_WITH_TIMEOUT(onPage(), QStringLiteral("0"), test::kUiWaitMs);
  }

  // Destroys the window here, while the application still runs, instead of leaving it to the
  // destructor of the test object.
  void cleanupTestCase() { FWindow.reset(); }
};

QUORVEL_TEST_CUSTOM_MAIN(MapObjectsWindowTest, quorvel::RunMapPageTest<MapObjectsWindowTest>)

#include "MapObjectsWindowTest.moc"
