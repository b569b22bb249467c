// Places and tracks where they meet in the main window with the real page: the search for nearby
// images and its way on to the search dialog, the tracks panel's largest zoom and its open command, and
// the place names of a synchronisation from a place service on 127.0.0.1.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <optional>

#include "../../support/ChildRun.h"
#include "../../support/Catalogues.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "../../tracks/ui/SyncDialogScript.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/SearchNearby.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/TaskbarMgr.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/page/MapFeaturesState.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapView.h"
#include "search/ImageSearch.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncGpsInfo.h"
#include "tracks/ui/SyncOffsetGroup.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "support/TestMain.h"
#include "support/UiClicks.h"

namespace quorvel {

namespace {

using T = TImageDataItemType;

// A camera's photo without GPS and place data, taken at the local time, at the position when given. A
// copy that could not be made fails the run.
test::TChildRun Photo(const QString &path, const QString &taken, std::optional<TGeoCoordinate> position = std::nullopt) {
  QFile::copy(test::Fixture(QStringLiteral("Canon.jpg")), path);
  QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-gps:all="),
                        QStringLiteral("-iptc:all="), QStringLiteral("-xmp:all="),
                        QStringLiteral("-DateTimeOriginal=") + taken};
  if (position)
    arguments << QStringLiteral("-GPSLatitude=%1").arg(position->Latitude, 0, 'f', 6)
              << QStringLiteral("-GPSLatitudeRef=N") << QStringLiteral("-GPSLongitude=%1").arg(position->Longitude, 0, 'f', 6)
              << QStringLiteral("-GPSLongitudeRef=E");
  return test::RunChild(QStringLiteral("exiftool"), arguments << path);
}

// A GPX track by GPSBabel: six points a minute apart from 10:10 UTC, northwards from the start. A
// table that could not be written fails the run.
test::TChildRun Track(const QString &gpx, double latitude, double longitude) {
  const QString csv = gpx + QStringLiteral(".csv");
  QFile file(csv);
  if (file.open(QIODevice::WriteOnly)) file.write("Latitude,Longitude,Date,Time\n");
  for (int i = 0; i < 6 && file.isOpen(); ++i)
    file.write(QByteArray::number(latitude + i * 0.001, 'f', 4) + "," + QByteArray::number(longitude, 'f', 4) +
               ",2010/05/01,10:1" + QByteArray::number(i) + ":00\n");
  file.close();
  const test::TChildRun run =
      test::RunChild(QStringLiteral("gpsbabel"),
                     {QStringLiteral("-i"), QStringLiteral("unicsv"), QStringLiteral("-f"), csv, QStringLiteral("-x"),
                      QStringLiteral("transform,trk=wpt,del"), QStringLiteral("-o"), QStringLiteral("gpx"),
                      QStringLiteral("-F"), gpx});
  QFile::remove(csv);
  return run;
}

const QByteArray kNearbyPlace =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><geoname><name>Mitte</name><lat>52.52</lat>"
    "<lng>13.40</lng><countryCode>DE</countryCode><countryName>Germany</countryName><distance>0.4</distance>"
    "</geoname></geonames>";
const QByteArray kPostalCodes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><code><postalcode>10178</postalcode><name>Berlin</name>"
    "<countryCode>DE</countryCode><adminName1>Berlin</adminName1><distance>0.4</distance></code></geonames>";

}  // namespace

class PlacesTracksWindowTest : public TMapWindowFixture {
  Q_OBJECT

  QTemporaryDir FLocale;
  test::TLocalHttpServer FPlaces;
  QString FPhotos;
  QString FTrack;

  TTracksPanel &Panel() { return *qobject_cast<TTracksPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockTracks"))); }
  QDockWidget &TracksDock() { return *FWindow->Dock(QStringLiteral("aqdockTracks")); }
  TSettings &Settings() { return FWindow->Settings(); }
  QString Path(const QString &name) const { return FHome.filePath(name); }

  int PageZoom() {
    const QString zoom = Eval(QStringLiteral("QV.map.getZoom()"));
    return zoom.isEmpty() ? -1 : zoom.toInt();
  }

  void Settle() { QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled() && Host().IsSettled(), kPageWaitMs); }

  // The photos the list shows, its folders left out.
  QStringList ListedPhotos() {
    QStringList listed;
    for (const QString &item : FWindow->CurrentState().Items)
      if (item.endsWith(QLatin1String(".jpg"))) listed.append(item);
    return listed;
  }

  void Browse(const QString &folder) {
    QVERIFY(FWindow->FileList().BrowseTo(folder));
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), kPageWaitMs);
    Settle();
  }

  void Focus(const QString &path) {
    QVERIFY(FWindow->FileList().SelectFilesByName({path}, path));
    Settle();
  }

  // Runs the search-nearby command; the script answers the dialog.
  void SearchNearby(std::function<void(TfrmSearchNearby &)> script) {
    WhenModal<TfrmSearchNearby>(std::move(script));
    FWindow->Action(QStringLiteral("acFilesSearchNearby"))->trigger();
    Settle();
  }

  // Runs the synchronisation of the selected photos with the track, the camera clock two hours ahead;
  // a track the panel does not hold yet is not saved beside the photos.
  void Synchronize(bool trackIsNew) {
    WhenModal<TfrmSyncGps>([this](TfrmSyncGps &dialog) {
      WhenModal<TfrmSyncGpsInfo>([](TfrmSyncGpsInfo &prompt) { prompt.btnYes->click(); });
      test::SyncWithTrack(dialog, FTrack);
      dialog.accept();
    });
    if (trackIsNew) FPrompter.Answer(mrNo);
    FWindow->Action(QStringLiteral("acSynchronizeGPS"))->trigger();
    Settle();
  }

  // The tracks on the page as "file shown|hidden points".
  QStringList PageTracks() {
    TMapFeaturesState features;
    Host().FillFeaturesState(features);
    QStringList onPage;
    for (const TMapTrackState &track : features.Tracks)
      onPage << QStringLiteral("%1 %2 %3").arg(QFileInfo(track.File).fileName(), track.Shown ? "shown" : "hidden").arg(track.Points);
    return onPage;
  }

  // Opens Map > Tracks from the menu bar's Map menu; false when a menu did not show.
  QMenu *OpenTracksMenu() {
    QMenu *map = FWindow->Menu(QStringLiteral("mnuMap"));
    auto *tracks = FWindow->findChild<QMenu *>(QStringLiteral("mnuTracks"));
    if (!map || !tracks) return nullptr;
    map->popup(FWindow->mapToGlobal(QPoint(60, 30)));
    if (!QTest::qWaitForWindowExposed(map, test::kUiWaitMs)) return nullptr;
    test::ClickMenuItem(*map, tracks->menuAction());
    return QTest::qWaitFor([tracks] { return tracks->isVisible(); }, kPageWaitMs) ? tracks : nullptr;
  }

  TImageData *Record(const QString &path) {
    TFileListModel &model = FWindow->FileList().Model();
    for (int row = 0; row < model.ItemCount(); ++row)
      if (model.Item(row)->GetFilePath() == path) return &model.Item(row)->GetImageData();
    return nullptr;
  }

  QString Field(const QString &path, T type) {
    TImageData *record = Record(path);
    return record ? record->GetValue(type).ToString() : QStringLiteral("(not listed)");
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(true);

    // Two photos near Marienplatz, one in Rome, one near in a sub-folder; two to synchronise.
    FPhotos = Path(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(FPhotos + QStringLiteral("/sub")));
    QVERIFY_CHILD_OK(Photo(FPhotos + QStringLiteral("/a.jpg"), QStringLiteral("2010:05:01 09:00:00"), TGeoCoordinate(48.1371, 11.5754)));
    QVERIFY_CHILD_OK(Photo(FPhotos + QStringLiteral("/b.jpg"), QStringLiteral("2010:05:01 09:01:00"), TGeoCoordinate(48.1380, 11.5760)));
    QVERIFY_CHILD_OK(Photo(FPhotos + QStringLiteral("/c.jpg"), QStringLiteral("2010:05:01 09:02:00"), TGeoCoordinate(41.9028, 12.4964)));
    QVERIFY_CHILD_OK(Photo(FPhotos + QStringLiteral("/sub/d.jpg"), QStringLiteral("2010:05:01 09:03:00"), TGeoCoordinate(48.1375, 11.5750)));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("sync"))));
    QVERIFY_CHILD_OK(Photo(Path(QStringLiteral("sync/e.jpg")), QStringLiteral("2010:05:01 12:11:00")));
    QVERIFY_CHILD_OK(Photo(Path(QStringLiteral("sync/f.jpg")), QStringLiteral("2010:05:01 12:12:00")));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("sync2"))));
    for (const char *name : {"g", "h", "i"})
      QVERIFY_CHILD_OK(Photo(Path(QStringLiteral("sync2/%1.jpg").arg(QLatin1String(name))),
                    QStringLiteral("2010:05:01 12:1%1:00").arg(name[0] - 'g' + 3)));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("tracks"))));
    FTrack = Path(QStringLiteral("tracks/berlin.gpx"));
    QVERIFY_CHILD_OK(Track(FTrack, 52.52, 13.40));
    QVERIFY_CHILD_OK(Track(Path(QStringLiteral("tracks/potsdam.gpx")), 52.40, 13.06));

    // German country names from a catalogue of the test's own.
    QCOMPARE(test::CompileCatalogue(FLocale.path(), QStringLiteral("de"), QStringLiteral("default"),
                                    "msgid \"Germany\"\nmsgstr \"Deutschland\"\n"),
             QString());

    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem()));
    // The stored largest zoom of the tracks, in a settings file of a first start.
    { TfrmQuorvelMain first(TestFolders(FHome)); }
    {
      TIniFile ini(FHome.filePath(QStringLiteral("data/Quorvel_beta/config.ini")));
      ini.WriteInteger(QStringLiteral("Tracks"), QStringLiteral("MaxZoomLevel"), 12);
      ini.UpdateFile();
    }
    QVERIFY(OpenWindow(0));
    Settle();
  }

  // Map > Tracks > "Open Track(s)..." opens the file chooser; the recent files stand beside it once
  // there are some, and one chosen there opens.
  void theMainMenusOpenTracksOpensTheChooserWithTheRecentFilesBeside() {
    Settings().RecentTracks.clear();
    QString chooser;
    QStringList filters;
    WhenModal<QFileDialog>([&chooser, &filters](QFileDialog &dialog) {
      chooser = dialog.windowTitle();
      filters = dialog.nameFilters();
      dialog.reject();
    });
    QMenu *tracks = OpenTracksMenu();
    QVERIFY(tracks);
    auto *recent = FWindow->findChild<QMenu *>(QStringLiteral("subTrackOpenRecent"));
    QVERIFY(recent && !recent->menuAction()->isVisible());
    QVERIFY(!Panel().acTrackOpen->menu());
    test::ClickMenuItem(*tracks, Panel().acTrackOpen);
    QTRY_COMPARE_WITH_TIMEOUT(chooser, QStringLiteral("Open Track(s)"), test::kUiWaitMs);
    // Each file type names its masks once, as the chooser reads them.
    QVERIFY(filters.contains(QStringLiteral("GPX track files (*.gpx)")));
    QVERIFY(filters.contains(QStringLiteral("Garmin track files (*.mps *.gdb)")));
    static const QRegularExpression twice(QStringLiteral("\\(([^()]*)\\) \\(\\1\\)$"));
    for (const QString &filter : filters) QVERIFY2(!twice.match(filter).hasMatch(), qPrintable(filter));
    QTRY_VERIFY_WITH_TIMEOUT(!tracks->isVisible(), test::kUiWaitMs);
    QCOMPARE(Panel().Tracks().GetCount(), 0);

    Settings().RecentTracks = QStringList{FTrack};
    tracks = OpenTracksMenu();
    QVERIFY(tracks);
    QVERIFY(recent->menuAction()->isVisible());
    SaveWidgetPicture(tracks, QStringLiteral("main_window_tracks_menu"));
    test::ClickMenuItem(*tracks, recent->menuAction());
    QTRY_VERIFY_WITH_TIMEOUT(recent->isVisible(), test::kUiWaitMs);
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions().first()->text(), FTrack);
    test::ClickMenuItem(*recent, recent->actions().first());
    Settle();
    QCOMPARE(Panel().Tracks().GetCount(), 1);
    QCOMPARE(Panel().Tracks().GetTrack(0)->FileName, FTrack);
    while (Panel().Tracks().GetCount() > 0) Panel().Tracks().RemoveTrack(Panel().Tracks().GetTrack(0));
  }

  void openingTrackFilesShowsTheTracksPanel() {
    TracksDock().hide();
    // A file that holds no track leaves the panel as it was.
    const QString text = Path(QStringLiteral("tracks/notes.txt"));
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("no track\n");
    notes.close();
    Panel().ChooseTrackFiles = [text](const QString &, const QString &) { return QStringList{text}; };
    FPrompter.Answer(mrOk);
    Panel().acTrackOpen->trigger();
    Settle();
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("notes.txt")));
    QVERIFY(!TracksDock().isVisible());

    Panel().ChooseTrackFiles = [this](const QString &, const QString &) { return QStringList{FTrack}; };
    Panel().acTrackOpen->trigger();
    Settle();
    QVERIFY(TracksDock().isVisible());
    QVERIFY(Panel().isVisible());
    QCOMPARE(Panel().Tracks().GetCount(), 1);
  }

  void theLargestZoomComesFromTheSettingsAndLimitsEveryTrackZoom() {
    QComboBox *box = Panel().coTracksMaxZoomLevel;
    QCOMPARE(box->currentText(), QStringLiteral("12"));
    QCOMPARE(box->itemText(0), QStringLiteral("Auto"));
    QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("0"));
    Panel().FocusTrack(Panel().Tracks().GetTrack(0));
    Settle();
    Panel().UpdateTrackActions(false);
    QVERIFY(Panel().acTrackZoom->isEnabled());
    QVERIFY(box->isEnabled());
    SaveWidgetPicture(&TracksDock(), QStringLiteral("tracks_panel_max_zoom"));

    // A track of half a kilometre would fill the map far closer than the box allows; a largest zoom
    // of 0 is none, as "Auto".
    const struct {
      QString choice;
      int stored;
      int zoom;  // -1: above 12
    } cases[] = {{QStringLiteral("12"), 12, 12}, {QStringLiteral("5"), 5, 5}, {QStringLiteral("0"), 0, -1},
                 {QStringLiteral("Auto"), -1, -1}};
    for (const auto &c : cases) {
      box->setCurrentIndex(box->findText(c.choice));
      QCOMPARE(Settings().TracksMaxZoomLevel, c.stored);
      Panel().acTrackZoom->trigger();
      Settle();
      if (c.zoom >= 0)
        QVERIFY2(PageZoom() == c.zoom, qPrintable(c.choice + QStringLiteral(": ") + QString::number(PageZoom())));
      else
        QVERIFY2(PageZoom() > 12, qPrintable(QString::number(PageZoom())));
    }
    // The zoom after opening a file keeps to the box too.
    box->setCurrentIndex(box->findText(QStringLiteral("7")));
    Panel().OpenTrackFiles({Path(QStringLiteral("tracks/potsdam.gpx"))});
    Settle();
    QCOMPARE(PageZoom(), 7);
  }

  void searchNearbySelectsTheImagesAroundTheFocusedOne() {
    Browse(FPhotos);
    Focus(FPhotos + QStringLiteral("/a.jpg"));
    SearchNearby([](TfrmSearchNearby &dialog) {
      dialog.ChooseReference(TImageSearchReference::CurrentImage);
      dialog.ChooseUnit(TImageSearchDistanceUnit::Kilometers);
      dialog.edRadius->setValue(1);
      dialog.btnOk->click();
    });
    const TWindowState state = FWindow->CurrentState();
    QCOMPARE(state.Selected, (QStringList{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg")}));
    QCOMPARE(state.Focused, FPhotos + QStringLiteral("/a.jpg"));
    // It is the search now: the next match follows.
    QVERIFY(Settings().SearchGroup().GetText().contains(Settings().SearchNearbyCondition.toUtf8()));
    FWindow->Action(QStringLiteral("acFilesSearchNext"))->trigger();
    Settle();
    QCOMPARE(FWindow->CurrentState().Focused, FPhotos + QStringLiteral("/b.jpg"));
  }

  // The map's links to the images nearby read the records not read yet as a long operation with
  // progress and Esc, then add the images near the point to the selection.
  void nearbyImagesOfTheMapReadTheRecordsWithProgress() {
    Focus(FPhotos + QStringLiteral("/c.jpg"));
    // As after the files changed on disk: their data is to be read again.
    TFileListModel &model = FWindow->FileList().Model();
    for (int row = 0; row < model.ItemCount(); ++row)
      if (HasImageData(model.Item(row))) model.Item(row)->GetImageData().Reset();
    bool progress = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { progress = progress || FWindow->TaskbarMgr().Active(); });
    watch.start(0);
    Host().SelectImagesNearby(150, TGeoCoordinate(48.1371, 11.5754));
    watch.stop();
    QVERIFY(progress);
    QVERIFY(!FWindow->TaskbarMgr().Active());
    QCOMPARE(FWindow->CurrentState().Selected, (QStringList{FPhotos + QStringLiteral("/a.jpg"),
                                                            FPhotos + QStringLiteral("/b.jpg"),
                                                            FPhotos + QStringLiteral("/c.jpg")}));
    Settle();
  }

  void theFavouriteOfTheMapPanelIsTheDialogsFavourite() {
    TLocationFavorites &favorites = Settings().LocationFavorites();
    favorites.AddPosition(QStringLiteral("Zoo"), 52.50, 13.33);
    favorites.AddPosition(QStringLiteral("Marienplatz"), 48.1374, 11.5755);
    Host().EditPanel().FillMapFavoritesCombo();
    QComboBox *box = Host().EditPanel().coMapFavorites();
    box->setCurrentIndex(box->findText(QStringLiteral("Marienplatz")));
    Focus(FPhotos + QStringLiteral("/c.jpg"));
    QString offered;
    SearchNearby([&offered](TfrmSearchNearby &dialog) {
      offered = dialog.coFavorites->currentText();
      dialog.ChooseReference(TImageSearchReference::Favorite);
      dialog.ChooseUnit(TImageSearchDistanceUnit::Meters);
      dialog.edRadius->setValue(300);
      dialog.btnOk->click();
    });
    QCOMPARE(offered, QStringLiteral("Marienplatz"));
    QCOMPARE(FWindow->CurrentState().Selected,
             (QStringList{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg")}));
  }

  void advancedGoesOnInTheSearchDialogWhichDecides() {
    Focus(FPhotos + QStringLiteral("/c.jpg"));
    const QByteArray before = Settings().SearchGroup().GetText();
    const auto advanced = [this](bool ok, QByteArray *shown) {
      SearchNearby([this, ok, shown](TfrmSearchNearby &dialog) {
        WhenModal<TfrmSearch>([this, ok, shown](TfrmSearch &search) {
          *shown = Settings().ImageSearch().Current->GetText();
          if (ok) search.btnOk->click();
          else search.btnCancel->click();
        });
        dialog.ChooseReference(TImageSearchReference::Favorite);
        dialog.ChooseUnit(TImageSearchDistanceUnit::Kilometers);
        dialog.edRadius->setValue(900);
        dialog.btnAdvanced->click();
      });
    };
    QByteArray shown;
    advanced(false, &shown);
    const QByteArray nearby = Settings().SearchNearbyCondition.toUtf8();
    QVERIFY(nearby.contains("900"));
    QVERIFY(shown.contains(nearby));
    // Cancelled there: the search and the selection stay.
    QCOMPARE(Settings().SearchGroup().GetText(), before);
    QCOMPARE(FWindow->CurrentState().Selected, QStringList{FPhotos + QStringLiteral("/c.jpg")});

    advanced(true, &shown);
    QVERIFY(Settings().SearchGroup().GetText().contains(nearby));
    QCOMPARE(FWindow->CurrentState().Selected,
             (QStringList{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg"),
                          FPhotos + QStringLiteral("/c.jpg")}));
  }

  void includingSubfoldersSearchesAsAFilterInFlatMode() {
    const auto search = [this](bool subfolders) {
      SearchNearby([subfolders](TfrmSearchNearby &dialog) {
        dialog.ChooseReference(TImageSearchReference::Favorite);
        dialog.ChooseUnit(TImageSearchDistanceUnit::Meters);
        dialog.edRadius->setValue(300);
        dialog.cbtnApplyToSubfolders->setChecked(subfolders);
        dialog.btnOk->click();
      });
    };
    search(true);
    // The flat list keeps its folder items; of the files only the near ones pass.
    const QStringList near{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg"),
                           FPhotos + QStringLiteral("/sub/d.jpg")};
    QTRY_COMPARE_WITH_TIMEOUT(ListedPhotos(), near, kPageWaitMs);
    QVERIFY(FWindow->Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked());

    // The same search without sub-folders returns to the folder and lets the filter go.
    search(false);
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->CurrentState().Items.contains(FPhotos + QStringLiteral("/c.jpg")), kPageWaitMs);
    QVERIFY(!FWindow->CurrentState().Items.contains(FPhotos + QStringLiteral("/sub/d.jpg")));
    Settle();
    QCOMPARE(FWindow->CurrentState().Selected,
             (QStringList{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg")}));
  }

  // "The map position" of a coordinate condition is the map's centre, where the program has just moved
  // the map, with no position marker on it: the search dialog keeps the reference, a search template
  // made there holds it, and the search and the filter measure from that centre.
  void theMapPositionOfASearchIsTheMapsCentre() {
    Browse(FPhotos);
    Host().EditPanel().ShowPositionMarker(false);
    QTRY_VERIFY_WITH_TIMEOUT(!Map().PosMarker().IsValid(), kPageWaitMs);
    Map().SetCenter(12, 48.1375, 11.5757, false);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Map().Center().Latitude - 48.1375) < 1e-3, kPageWaitMs);
    const QByteArray condition = "(Coordinates NEARBY 1500.00 m MAP_POSITION)";
    const QStringList rome{FPhotos + QStringLiteral("/c.jpg")};

    // The program moves the map to Rome, and the search follows at once.
    Map().SetCenter(12, 41.9028, 12.4964, false);
    Settings().SearchGroup().ParseText(condition);
    QByteArray shown;
    WhenModal<TfrmSearch>([this, &shown](TfrmSearch &dialog) {
      shown = Settings().ImageSearch().Current->GetText();
      dialog.AskTemplateName = [](QWidget *, const QString &, const QString &, QString &name, const QStringList &) {
        name = QStringLiteral("Near the map");
        return true;
      };
      dialog.btnTemplateAdd->click();
      dialog.btnOk->click();
    });
    FWindow->Action(QStringLiteral("acFilesSearch"))->trigger();
    Settle();
    QVERIFY2(shown.contains("MAP_POSITION"), shown.constData());
    TImageSearchItemsGroup *stored = Settings().ImageSearch().GetTemplateByName(QStringLiteral("Near the map"));
    QVERIFY(stored);
    QVERIFY2(stored->GetText().contains("MAP_POSITION"), stored->GetText().constData());
    QCOMPARE(FWindow->CurrentState().Selected, rome);

    // The stored search as a filter, the map back in Munich.
    Map().SetCenter(12, 48.1375, 11.5757, false);
    QMenu *filters = FWindow->Menu(QStringLiteral("subFilesFilterTemplates1"));
    QVERIFY(filters);
    Q_EMIT filters->aboutToShow();
    QAction *named = nullptr;
    for (QAction *entry : filters->actions())
      if (entry->text() == QStringLiteral("Near the map")) named = entry;
    QVERIFY(named);
    named->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(ListedPhotos(),
                              (QStringList{FPhotos + QStringLiteral("/a.jpg"), FPhotos + QStringLiteral("/b.jpg")}),
                              kPageWaitMs);
    named->trigger();
    Settle();
  }

  // A run of points chosen in the list (a click, then a click with Shift) stays selected when the page
  // reports the marker on the point clicked last: the list's status, the run on the map and the delete
  // take all of its points.
  void aRunOfTrackPointsStaysSelectedWhileTheMapShows() {
    const QString file = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/mtk_logger.gpx");
    Panel().OpenTrackFiles({file});
    Settle();
    QList<TGpsTrack *> tracks;
    Panel().Tracks().GetTracksOfFile(file, tracks);
    // The longest of its tracks.
    TGpsTrack *track = nullptr;
    for (TGpsTrack *opened : std::as_const(tracks)) {
      opened->EnsurePointsLoaded(true);
      if (!opened->IsWaypointList && (!track || opened->GetCount() > track->GetCount())) track = opened;
    }
    QVERIFY(track);
    Panel().FocusTrack(track);
    if (!Panel().acShowTrackPoints->isChecked()) Panel().acShowTrackPoints->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Panel().PointsModel().rowCount(), track->GetCount(), kPageWaitMs);
    const int count = track->GetCount();
    QVERIFY(count > 6);

    QListView *list = Panel().tvTrackpoints;
    test::ClickIndex(list, Panel().PointsModel().index(1, 0));
    test::ClickIndex(list, Panel().PointsModel().index(4, 0), Qt::ShiftModifier);
    const TGpsTrackItem *last = track->GetPoint(4);
    QTRY_VERIFY_WITH_TIMEOUT(Map().PosMarker().SameAsLatLng(last->Latitude, last->Longitude), kPageWaitMs);
    Settle();
    QVERIFY2(Panel().lblTrackpointsStatus->text().contains(QStringLiteral(", 4 selected")),
             qPrintable(Panel().lblTrackpointsStatus->text()));
    QCOMPARE(Eval(QStringLiteral("String(QV.segment ? QV.segment.getLatLngs().length : 0)")), QStringLiteral("4"));
    SaveWidgetPicture(&TracksDock(), QStringLiteral("tracks_panel_run_of_points"));

    auto *remove = qobject_cast<QToolButton *>(Panel().tbTrackpoints->widgetForAction(Panel().acTrackpointsDelete));
    QVERIFY(remove && remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(track->GetCount(), count - 4);

    Panel().acShowTrackPoints->trigger();
    for (TGpsTrack *opened : std::as_const(tracks)) Panel().Tracks().RemoveTrack(opened);
    Settle();
  }

  void synchronisingWritesCountryNamesInTheUsersLanguage() {
    FPlaces.PathResponses["/findNearbyPlaceName"] = test::TLocalHttpServer::Ok(kNearbyPlace);
    FPlaces.PathResponses["/findNearbyPostalCodes"] = test::TLocalHttpServer::Ok(kPostalCodes);
    FPlaces.PathResponses["/search"] = test::TLocalHttpServer::Ok("<?xml version=\"1.0\"?><geonames/>");
    GetGeoNamesSettings().SetFreeBaseUrl(FPlaces.Url(QStringLiteral("/")));
    GetGeoNamesSettings().UseCommercial = false;
    GetLocationCache().Clear();
    BindTranslationFolder(FLocale.path());
    Settings().Language = QStringLiteral("de");
    Settings().UseCurrentLanguageForCountries = true;
    Settings().AutoAddLocationInfo = true;
    Settings().AutoAddLocationInfoShowSelection = false;
    Settings().GpsSyncTimeAdjustMode = 2;  // the offset alone
    Settings().GpsSyncInterpolate = false;

    TGpsTracks &tracks = Panel().Tracks();
    while (tracks.GetCount() > 0) tracks.RemoveTrack(tracks.GetTrack(0));
    Browse(Path(QStringLiteral("sync")));
    FWindow->FileList().SelectAllFiles(false);
    Settle();
    Synchronize(true);
    // The track used comes onto the page, shown, as the settings ask by default (its straight line
    // thinned to fewer points).
    QVERIFY(Settings().GpsSyncShowSyncTracks);
    const QStringList onPage = PageTracks();
    QVERIFY2(onPage.size() == 1 && onPage[0].startsWith(QStringLiteral("berlin.gpx shown ")), qPrintable(onPage.join(u',')));
    for (const char *name : {"e", "f"}) {
      const QString path = Path(QStringLiteral("sync/%1.jpg").arg(QLatin1String(name)));
      QCOMPARE(Field(path, T::IptcCountry), QStringLiteral("Deutschland"));
      QCOMPARE(Field(path, T::IptcCountryCode), QStringLiteral("DEU"));
      QCOMPARE(Field(path, T::IptcCity), QStringLiteral("Berlin"));
    }
    bool german = false;
    for (const QByteArray &request : FPlaces.Requests) german = german || request.contains("lang=de");
    QVERIFY(german);
  }

  void escStopsTheSynchronisationsPlaceNames() {
    FPlaces.Requests.clear();
    FPlaces.DelaysMs["/findNearbyPlaceName"] = 400;
    // Esc while the first photo's place is asked for.
    auto *escape = new QTimer(this);
    connect(escape, &QTimer::timeout, this, [this, escape] {
      for (const QByteArray &request : FPlaces.Requests)
        if (request.startsWith("/findNearbyPlaceName")) {
          escape->stop();
          // The closed dialogs leave no window active; the key reaches the window's commands in one.
          FWindow->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(FWindow.get(), test::kUiWaitMs));
          QTest::keyClick(FWindow.get(), Qt::Key_Escape);
          return;
        }
    });
    escape->start(10);
    FPrompter.Answer(mrNo);  // the first synchronisation's changes are not saved
    Browse(Path(QStringLiteral("sync2")));
    FWindow->FileList().SelectAllFiles(false);
    Settle();
    Synchronize(false);
    escape->deleteLater();
    int asked = 0;
    for (const QByteArray &request : FPlaces.Requests) asked += request.startsWith("/findNearbyPlaceName") ? 1 : 0;
    QCOMPARE(asked, 1);
    QCOMPARE(Field(Path(QStringLiteral("sync2/g.jpg")), T::IptcCountry), QStringLiteral("Deutschland"));
    for (const char *name : {"h", "i"}) {
      const QString path = Path(QStringLiteral("sync2/%1.jpg").arg(QLatin1String(name)));
      QVERIFY(Record(path) && Record(path)->HasPosition(0));
      QCOMPARE(Field(path, T::IptcCountry), QString());
    }
  }

  void cleanupTestCase() {
    FWindow.reset();
    BindTranslationFolder(QString());
  }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(PlacesTracksWindowTest, quorvel::RunMapPageTest<quorvel::PlacesTracksWindowTest>)

#include "PlacesTracksWindowTest.moc"
