// The map dock in the main window with the real page: tiles from a scheme handler, photos positioned
// by ExifTool, and every request checked to stay on this machine.
#include <QAbstractItemView>
#include <QAction>
#include <QAuthenticator>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "../../support/ChildRun.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/SettingsHome.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WriteFile.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "common/values/DateTimeValue.h"
#include "common/interaction/Prompt.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/templates/ImageInfoFields.h"
#include "locations/GeoNamesSetup.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ActionRules.h"
#include "mainwindow/context/ui/CommandRegistry.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/places/MapFavoritesJson.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/ui/MovePositionOrAddDirection.h"
#include "map/ui/WebEngineMapBridge.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"
#include "support/TestMain.h"

namespace quorvel {

namespace {

// The name carries an apostrophe, a double quote and a tag, so any place that puts it into a
// script, a popup or a caption without quoting shows up in the tests. Windows allows neither the
// quote nor the angle brackets in file names, so the copies need another platform's file system.
const QString kScriptName = QStringLiteral("L'Aquila \"<script>.jpg");

// The folder is made on each call, which does no harm when it exists, and the result ends in a
// slash so that callers append a bare file name.
QString Shots() {
  const QString folder = quorvel::ScreenshotFolder();
  QDir().mkpath(folder);
  return folder + QLatin1Char('/');
}

using test::RunExifTool;

}  // namespace

// The tests drive the dock from both ends: they send the page's commands or click in the page,
// then read the outcome from the image records, the undo groups, the dock's state or the page's
// document. initTestCase() prepares the photos once; init() gives each function its own copies and
// window, and cleanup() takes them away. Both the page and the window answer with a delay, so most
// checks wait for a result instead of reading it at once.
class MapPanelTest : public TMapWindowFixture {
  Q_OBJECT

  // The photos as ExifTool wrote them, copied into each function's home.
  QString FOriginals;
  // Each function's own: the settings, the photos and the window on them.
  std::unique_ptr<test::TSettingsHome> FFunctionHome;
  // The folder of this function's copies, without a slash at its end. It is set in init(), and
  // Focus() builds full paths from it, so it must be the folder the file list browsed to.
  QString FPhotos;

  // Each call returns a new snapshot. A waiting check must call State() inside its condition,
  // because a copy taken before the wait would stay as it was.
  TMapDockState State() { return FWindow->CurrentState().Map; }

  // Heights come from the local service, 512 m, and an assigned position asks for one.
  void UseHeightService(test::TLocalHttpServer &service) {
    // The answer belongs to the server object, which the calling test owns; the settings hold only
    // its address. The server must therefore live until the last height has been asked for. The
    // address and the options are set before ApplyGeoNamesSettings() gets the settings.
    service.PathResponses["/srtm3"] = test::TLocalHttpServer::Ok("512\r\n", "text/plain");
    TSettings &settings = FWindow->Settings();
    settings.GeoNamesPublicUrl = service.Url(QStringLiteral("/"));
    settings.ElevationService = 0;
    settings.AutoAddAltitude = true;
    ApplyGeoNamesSettings(settings);
  }

  // The slash before the name makes the whole file name match: "b.jpg" does not find ".../ab.jpg".
  // The result is -1 when the list has no such file.
  int IdOf(const QString &name) {
    for (int id : Host().ItemIds())
      if (Host().ItemFileName(id).endsWith(QLatin1Char('/') + name)) return id;
    return -1;
  }

  // The record changes in place, so a test can take it before a command and read the new values
  // from the same pointer afterwards.
  TImageDataPtr RecordOf(const QString &name) { return Host().ItemImageData(IdOf(name)); }

  // Selecting a file has delayed effects that two timers start. Waiting until neither runs keeps a
  // following command from acting on the previous selection. A Qt Test check that fails in a
  // helper like this one returns from the helper only, and the calling test goes on.
  void Focus(const QString &name) {
    TFileListPanel &files = FWindow->FileList();
    files.FocusFileByPath(FPhotos + QLatin1Char('/') + name);
    QTRY_VERIFY_WITH_TIMEOUT(!files.SelectionTimer().isActive() && !files.ScrollTimer().isActive(), kPageWaitMs);
  }

  // Sends a command as the page does and lets the poll pick it up.
  void PageCommand(const QString &text) {
    // The empty string at the end is the script's value, so whatever sendCommand returns does not
    // matter.
    Eval(QStringLiteral("QV.sendCommand(%1); ''").arg(JsonQuote(text)));
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("document.getElementById('command').textContent")).isEmpty(), test::kUiWaitMs);
    // The emptied element only shows that the command was picked up. This pause lets the window
    // handle it, and tests that check right after PageCommand() without waiting depend on it. If
    // the command opens a modal dialog, the wait lasts until that dialog closes, so its answer
    // must be scheduled beforehand.
    QTest::qWait(100);
  }

  // Clicks the first link of the open popup with the mouse, once the popup shows the text.
  void ClickPopupLink(const QString &popupText) {
    QTRY_VERIFY_WITH_TIMEOUT(State().Popup.contains(popupText), kPageWaitMs);
    // The script returns the middle of the link as the text "x,y", because Eval() hands back a
    // string. With left 100, width 80, top 40 and height 20 it gives "140,50". These are page
    // coordinates used as widget coordinates, which holds while the page is shown at its normal
    // zoom.
    const QStringList at = Eval(QStringLiteral("(function () { var r = document.querySelector('.leaflet-popup-content a')"
                                               ".getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ','"
                                               " + Math.round(r.top + r.height / 2); })()"))
                               .split(QLatin1Char(','));
    // Checked before both parts are read, so an answer without two numbers ends here and not in an
    // index out of range.
    QCOMPARE(at.size(), 2);
    // The view's focus proxy is the child widget that takes input for the web page; a click sent
    // to the view itself would not reach the link.
    QTest::mouseClick(Host().View().focusProxy(), Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
  }

  // Makes a JavaScript literal in single quotes. Backslashes are doubled first, since otherwise
  // the ones added before apostrophes would be doubled too: L'A becomes 'L\'A'. Line breaks are
  // not escaped, so the text has to be a single line.
  static QString JsonQuote(const QString &text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
  }

  // The favourite the functions on favourites start from, shown on the map; its id.
  int AddFountain() {
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    // The tags in the name and the apostrophe in the city test quoting on the way to the page and
    // back. The altitude 714 and the city are what favouriteWindowAssignsItsData() expects in the
    // image later.
    const int index = favorites.Add(QStringLiteral("Fontana <b>Luminosa</b>"), 40, 42.3541234, 13.3941234, false, false,
                                    714, {}, {}, {}, {}, QStringLiteral("L'Aquila"), {}, nullptr);
    Map().ShowFavorites(FavoritesToJson(favorites));
    // Add() returns a place in the list, while the page's commands name a favourite by its id, so
    // the one is turned into the other here.
    return favorites.GetItem(index)->Id;
  }

  // Focuses the image and gives it the position as the page's command does.
  void AssignPosition(const QString &name, double latitude, double longitude) {
    // The command names no image and works on the selected ones, so the focus has to come first.
    Focus(name);
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,%1,%2").arg(latitude, 0, 'f', 7).arg(longitude, 0, 'f', 7));
    // The command carries seven decimals, and the check allows less than that last digit. Pass
    // positions with at most seven decimals; a finer one would be rounded in the text and the wait
    // would run out.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(RecordOf(name)->GetLatitude(0) - latitude) < 1e-9, kPageWaitMs);
  }

  // A walk of two track points and a waypoint, opened in the tracks panel; that panel, or none when the
  // file could not be written.
  TTracksPanel *OpenWalk() {
    const QString gpx = FFunctionHome->Path(QStringLiteral("walk.gpx"));
    // Tests rely on these numbers: the waypoint gives the name Fontana and the height 721.5, and
    // the second track point, 42.351 and 13.391 at 10:01 UTC, gives the date and place in
    // markerOnAFocusedTrackPointDatesUndatedImages().
    if (!test::WriteFile(gpx,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                         "<wpt lat=\"42.3555555\" lon=\"13.3944444\"><ele>721.5</ele><name>Fontana</name></wpt>\n"
                         "<trk><name>Walk</name><trkseg>\n"
                         "<trkpt lat=\"42.35\" lon=\"13.39\"><ele>700</ele><time>2024-05-01T10:00:00Z</time></trkpt>\n"
                         "<trkpt lat=\"42.351\" lon=\"13.391\"><ele>701</ele><time>2024-05-01T10:01:00Z</time></trkpt>\n"
                         "</trkseg></trk></gpx>\n"))
      return nullptr;
    // The cast gives null when the panel is missing or of another type, so callers check the
    // result before they use it.
    auto *tracks = qobject_cast<TTracksPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockTracks")));
    if (tracks) tracks->OpenTrackFiles({gpx});
    return tracks;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(true);

    FOriginals = FHome.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(FOriginals));
    const QString source = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg");
    struct Photo {
      QString name;
      double latitude, longitude;
    };
    // A latitude of 1000 lies outside the valid range and marks a photo that gets no position. So
    // c.jpg starts without one, and the tests use it wherever an image has to receive its first
    // position.
    const Photo photos[] = {{kScriptName, 42.3498479, 13.3995091}, {QStringLiteral("b.jpg"), 42.3512345, 13.4012345},
                            {QStringLiteral("c.jpg"), 1000, 1000}};
    for (const Photo &photo : photos) {
      const QString file = FOriginals + QLatin1Char('/') + photo.name;
      QVERIFY(QFile::copy(source, file));
      // QFile::copy() takes over the permissions of the source, which may be read-only in a source
      // tree, and ExifTool has to rewrite the copy.
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
      // All GPS tags are removed first, so that c.jpg has none and the others have only those
      // added below, whatever the source photo holds. Without -overwrite_original ExifTool would
      // leave backup files in the folder, and init() would copy them as further photos.
      QStringList arguments = {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-gps:all=")};
      // EXIF keeps the hemisphere apart from the number, so each coordinate needs its reference
      // tag as well.
      if (photo.latitude < 1000)
        arguments << QStringLiteral("-GPSLatitude=%1").arg(photo.latitude, 0, 'f', 7)
                  << QStringLiteral("-GPSLatitudeRef=N") << QStringLiteral("-GPSLongitude=%1").arg(photo.longitude, 0, 'f', 7)
                  << QStringLiteral("-GPSLongitudeRef=E");
      QVERIFY_CHILD_OK(RunExifTool(arguments << file));
    }
  }

  // A new home and window for each function, so that none depends on what another left.
  void init() {
    // The order of the steps matters: the home, the photos and the layer file must exist before
    // the window opens on them, and the handlers on Host() can only be set once there is a window.
    FFunctionHome = std::make_unique<test::TSettingsHome>(kMapTestHome);
    QVERIFY(FFunctionHome->IsValid());
    FPhotos = FFunctionHome->Path(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(FPhotos));
    for (const QString &name : QDir(FOriginals).entryList(QDir::Files)) {
      const QString file = FPhotos + QLatin1Char('/') + name;
      QVERIFY(QFile::copy(FOriginals + QLatin1Char('/') + name, file));
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The main layer: tiles from the scheme handler.
    QVERIFY(WriteMapLayers(FFunctionHome->Folders(), TestTilesLayerItem()));
    // The map needs room for its popups whatever else is docked beside it.
    QVERIFY(OpenWindow(FFunctionHome->Folders(), 700));
    QVERIFY(FWindow->FileList().BrowseTo(FPhotos));
    // The markers come from the positions in the records, so all records must be read before the
    // images are shown on the map further down.
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled(), test::kUiWaitMs);
    // The show-once hints would wait for a click.
    Host().OnShowHint = [](int, const QString &) { return false; };
    // The photos' markers, also of the images that get a position later.
    Host().ShowImagesOnMap(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
  }

  // Qt Test calls this after a failed function too. The window goes first because it works on the
  // settings and photos in the home, which must not disappear under it.
  void cleanup() {
    FWindow.reset();
    FFunctionHome.reset();
  }

  // The sorted list of names is compared as a whole, so a missing marker, an extra one for c.jpg
  // and a duplicate all fail.
  void markersAreExactlyThePhotosWithPositions() {
    Host().ShowImagesOnMap(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
    const TMapDockState state = State();
    QCOMPARE(state.PageState, QStringLiteral("ready"));
    QStringList files;
    for (const TMapMarkerState &marker : state.Markers) {
      files.append(QFileInfo(marker.File).fileName());
      const TImageDataPtr record = Host().ItemImageData(marker.Id);
      QVERIFY(record);
      QVERIFY(qAbs(marker.Latitude - record->GetLatitude(0)) < 1e-9);
      QVERIFY(qAbs(marker.Longitude - record->GetLongitude(0)) < 1e-9);
    }
    // The order of the markers is not part of the check. Sorting goes by character code, which
    // puts the capital L before the small b, and the expected list is written in that order.
    files.sort();
    QCOMPARE(files, (QStringList{kScriptName, QStringLiteral("b.jpg")}));
  }

  void focusSelectsItsMarker() {
    Focus(QStringLiteral("b.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
    const int id = IdOf(QStringLiteral("b.jpg"));
    // Comparing each flag with the id match also checks that the other markers are not selected.
    for (const TMapMarkerState &marker : State().Markers) QCOMPARE(marker.Selected, marker.Id == id);
  }

  // The rules read the list's kept counts: a focused, selected image with a position and no direction.
  void directionAndMarkerCommandsFollowTheFocusedImage() {
    // b.jpg has a position and no direction, so both commands must become available; c.jpg has no
    // position, so both must go off again. The second half shows that the states follow the focus
    // and do not just stay on.
    QAction *addDirection = FWindow->Action(QStringLiteral("acMapAddDirection"));
    QAction *markerFromFile = FWindow->Action(QStringLiteral("acMapSetMarkerFromFocusedFile"));
    Focus(QStringLiteral("b.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(addDirection->isEnabled(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(markerFromFile->isEnabled(), kPageWaitMs);
    Focus(QStringLiteral("c.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(!addDirection->isEnabled(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!markerFromFile->isEnabled(), kPageWaitMs);

    // The search box's text is the rules' input as well.
    TMapEditPanel &edit = Host().EditPanel();
    // Fills a new rule input on each call and reads the one field from it, so the check needs no
    // wait for the actions to be refreshed.
    const auto searchTextEmpty = [this] {
      TActionRuleInput in;
      FWindow->Context().Commands().FillRuleInput(in);
      return in.MapSearchTextEmpty;
    };
    edit.edMapSearch()->setEditText(QString());
    QVERIFY(searchTextEmpty());
    edit.edMapSearch()->setEditText(QStringLiteral("Roma"));
    QVERIFY(!searchTextEmpty());
  }

  void rightClickShowsTheNameAsWritten() {
    PageCommand(QStringLiteral("CLICKED_PHOTO_MARKER,R,%1").arg(IdOf(kScriptName)));
    QTRY_VERIFY_WITH_TIMEOUT(State().Popup.contains(kScriptName), kPageWaitMs);
    QCOMPARE(Eval(QStringLiteral("String(window.qvHacked)")), QStringLiteral("undefined"));
    // If the name were inserted as markup, its tag would become a script element in the popup. A
    // count of zero, together with the full name in the popup's text, shows that it arrived as
    // text.
    QCOMPARE(Eval(QStringLiteral("String(document.querySelectorAll('.leaflet-popup-content script').length)")),
             QStringLiteral("0"));
    // The rows are the map-hint fields with the texts of the file list's columns.
    TMyExplorerItem &item = *FWindow->FileList().Model().ItemById(IdOf(kScriptName));
    for (const TImageDataItemType field : {TImageDataItemType::ExifTakenDate, TImageDataItemType::ExifISO}) {
      // Caption, colon and value follow each other without a blank, as they do in the popup text
      // that State() reports.
      const QString row = TImageInfoField(field).GetCaption() + QLatin1Char(':') +
                          FWindow->FileList().Model().GetItemColumnText(item, Ord(field));
      QVERIFY2(State().Popup.contains(row), qPrintable(row + QStringLiteral(" in ") + State().Popup));
    }
    QTest::qWait(500);  // the popup fades in
    QVERIFY(Host().View().grab().save(Shots() + QStringLiteral("map_panel_popup.png")));
  }

  void mapPositionLinkAssignsInOneUndoGroup() {
    Focus(QStringLiteral("c.jpg"));
    // Counting from here leaves out the groups that exist already, so the difference at the end is
    // what this one assignment added.
    const int groups = FWindow->ChangesHistory().GetGroupCount();
    // An older popup is closed first, so that ClickPopupLink() cannot find a link that belongs to
    // it.
    Map().HideMarkerPopup();
    PageCommand(QStringLiteral("CLICKED_MAP,R,42.3456789,13.3876543"));
    ClickPopupLink(QStringLiteral("Assign Position to Selected Images"));
    const TImageDataPtr record = RecordOf(QStringLiteral("c.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(record->HasPosition(0), test::kUiWaitMs);
    QVERIFY(qAbs(record->GetLatitude(0) - 42.3456789) < 1e-9);
    QVERIFY(qAbs(record->GetLongitude(0) - 13.3876543) < 1e-9);
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
    // The two photos that had positions from the start, and now c.jpg.
    QCOMPARE(State().Markers.size(), 3);
    // One undo step: the keyword pass after the positions changed nothing.
    QCOMPARE(FWindow->ChangesHistory().GetGroupCount() - groups, 1);
  }

  void clusterLinkSelectsItsPhotos() {
    const int a = IdOf(kScriptName);
    const int b = IdOf(QStringLiteral("b.jpg"));
    Map().HideMarkerPopup();
    // The popup is opened directly with two ids, so the test does not depend on how the page
    // groups markers at the current zoom.
    Host().ShowClusterInfoWindow({42.35, 13.4}, {a, b});
    ClickPopupLink(QStringLiteral("Select in File Browser"));
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsItemSelected(a) && Host().IsItemSelected(b), kPageWaitMs);
    // Without this check, a link that selected every image would pass as well.
    QVERIFY(!Host().IsItemSelected(IdOf(QStringLiteral("c.jpg"))));
  }

  void draggedMarkerMovesTheImage() {
    Focus(QStringLiteral("b.jpg"));
    QList<QString> asked;
    // Stands in for the question that a dropped marker raises. The answer false moves the
    // position, as the latitude checked below shows, and the list records how often and for which
    // name it was asked.
    Host().AskMove = [&asked](const QString &name, bool) -> std::optional<bool> {
      asked.append(name);
      return false;
    };
    const int id = IdOf(QStringLiteral("b.jpg"));
    // Moving a Leaflet marker by script raises no drag event, so dragend is fired by hand after
    // the new place is set.
    Eval(QStringLiteral("var m = QV.photos[%1].marker; m.setLatLng([42.3601234, 13.4101234]); m.fire('dragend'); ''")
             .arg(id));
    const TImageDataPtr record = RecordOf(QStringLiteral("b.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(record->GetLatitude(0) - 42.3601234) < 1e-7, test::kUiWaitMs);
    QCOMPARE(asked, QList<QString>{QStringLiteral("b.jpg")});
  }

  void droppedViewPointSetsTheDirection() {
    // The point dropped below lies due north of this position.
    AssignPosition(QStringLiteral("b.jpg"), 42.3601234, 13.4101234);
    const int id = IdOf(QStringLiteral("b.jpg"));
    // Counted after AssignPosition(), whose own undo group must not be part of the difference.
    const int groups = FWindow->ChangesHistory().GetGroupCount();
    PageCommand(QStringLiteral("MOVED_POV_MARKER,%1,42.3701234,13.4101234").arg(id));
    const TImageDataPtr record = RecordOf(QStringLiteral("b.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(record->HasImageDirection(), kPageWaitMs);
    // Both points share the longitude 13.4101234 and the second lies 0.01 degrees further north,
    // so the bearing is 0.
    QVERIFY2(qAbs(record->GetImageDirection()) < 1e-6, "the point lies due north");
    // Index 1 holds the point looked at, while index 0 is the place of the image itself.
    QVERIFY(qAbs(record->GetLatitude(1) - 42.3701234) < 1e-9);
    QCOMPARE(FWindow->ChangesHistory().GetGroupCount() - groups, 1);
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
    Map().HideMarkerPopup();
    Map().ZoomAllPhotoMarkers();
    QTest::qWait(800);
    QVERIFY(Host().View().grab().save(Shots() + QStringLiteral("map_panel_markers_directions.png")));
    QVERIFY(FWindow->grab().save(Shots() + QStringLiteral("map_panel_window.png")));
  }

  void savedPositionsReadBackThroughExifTool() {
    // Positions the files do not hold yet: b.jpg moved, c.jpg given one.
    AssignPosition(QStringLiteral("b.jpg"), 42.3601234, 13.4101234);
    AssignPosition(QStringLiteral("c.jpg"), 42.3456789, 13.3876543);
    for (const QString &name : {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
      const TImageDataPtr record = RecordOf(name);
      TImageDataLogItems log;
      // Save() gets these options as a plain pointer, so they have to stay alive until it returns.
      const std::unique_ptr<TFileFormatOptions> options = FWindow->Settings().FindFileFormatOptions(record->GetFileName());
      QVERIFY(options);
      QVERIFY(record->Save(FWindow->Settings().SaveArgs(options.get(), &log)));
      // With -n ExifTool prints plain decimal numbers instead of degrees, minutes and seconds, and
      // -s3 leaves out the tag names. The output is then one value a line, latitude before
      // longitude.
      const test::TChildRun read = RunExifTool({QStringLiteral("-n"), QStringLiteral("-s3"), QStringLiteral("-GPSLatitude"),
                                                QStringLiteral("-GPSLongitude"), FPhotos + QLatin1Char('/') + name});
      QVERIFY_CHILD_OK(read);
      const QString output = QString::fromUtf8(read.Output());
      const QStringList values = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QCOMPARE(values.size(), 2);
      // EXIF stores coordinates as fractions, so a small rounding is allowed: 1e-7 degrees of
      // latitude is about one centimetre.
      QVERIFY2(qAbs(values[0].toDouble() - record->GetLatitude(0)) < 1e-7, qPrintable(output));
      QVERIFY2(qAbs(values[1].toDouble() - record->GetLongitude(0)) < 1e-7, qPrintable(output));
    }
  }

  void favouriteWindowAssignsItsData() {
    const int id = AddFountain();
    Focus(QStringLiteral("c.jpg"));
    Map().HideMarkerPopup();
    PageCommand(QStringLiteral("CLICKED_FAVORITE,R,%1").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(State().Popup.contains(QStringLiteral("Fontana <b>Luminosa</b>")), kPageWaitMs);
    QTest::qWait(300);
    QVERIFY(Host().View().grab().save(Shots() + QStringLiteral("map_panel_favorite_popup.png")));
    ClickPopupLink(QStringLiteral("Assign Position and Data to Selected Images"));
    const TImageDataPtr record = RecordOf(QStringLiteral("c.jpg"));
    // Only the latitude is waited for; longitude, altitude and city belong to the same assignment
    // and are read right after it.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(record->GetLatitude(0) - 42.3541234) < 1e-9, kPageWaitMs);
    QVERIFY(qAbs(record->GetLongitude(0) - 13.3941234) < 1e-9);
    QCOMPARE(record->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 714.0);
    QCOMPARE(record->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("L'Aquila"));
  }

  void draggedFavouriteMovesOnlyWhenConfirmed() {
    AddFountain();
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    TLocationFavorite *favorite = favorites.GetItem(favorites.IndexOfName(QStringLiteral("Fontana <b>Luminosa</b>")));
    QVERIFY(favorite);
    const int asked = FPrompter.Requests().size();
    // The answer is set before the command because the question comes up while PageCommand() is
    // still waiting.
    FPrompter.Answer(mrNo);
    PageCommand(QStringLiteral("MOVED_FAVORITE,%1,42.36,13.41").arg(favorite->Id));
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("\"Fontana <b>Luminosa</b>\"")));
    // After No the favourite keeps its old place. The same command is sent again with Yes below,
    // so the answer is the only difference between the two runs.
    QCOMPARE(favorite->Latitude, 42.3541234);
    FPrompter.Answer(mrYes);
    PageCommand(QStringLiteral("MOVED_FAVORITE,%1,42.36,13.41").arg(favorite->Id));
    QCOMPARE(favorite->Latitude, 42.36);
    QCOMPARE(favorite->Longitude, 13.41);
  }

  void favouriteWindowEditOpensTheDialogOnIt() {
    AddFountain();
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    const int id = favorites.GetItem(favorites.IndexOfName(QStringLiteral("Fontana <b>Luminosa</b>")))->Id;
    QAction *showFavorites = Host().EditPanel().Command(QStringLiteral("acMapShowFavorites"));
    // The action is a switch: triggering it while it is on would hide the favourites.
    if (!showFavorites->isChecked()) showFavorites->trigger();
    PageCommand(QStringLiteral("CLICKED_FAVORITE,R,%1").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(State().Popup.contains(QStringLiteral("Fontana <b>Luminosa</b>")), kPageWaitMs);
    QString shownName;
    // Starts as true, so the later check can only pass if the dialog was really reached and its
    // list was hidden.
    bool listShown = true;
    // Looks for the dialog every 50 ms until it is open, then notes what it shows, changes the
    // radius and accepts it. It is a std::function because it has to pass itself to the next
    // timer.
    std::function<void()> answer = [&] {
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(50, this, answer);
        return;
      }
      shownName = dialog->edName->text();
      listShown = dialog->grpItems->isVisible();
      dialog->edRadius->setValue(75);
      dialog->btnOk->click();
    };
    // Started before the command, since the dialog runs its own event loop and the timer has to
    // fire inside it.
    QTimer::singleShot(50, this, answer);
    PageCommand(QStringLiteral("EDIT_FAVORITE,%1").arg(id));
    QTRY_COMPARE_WITH_TIMEOUT(shownName, QStringLiteral("Fontana <b>Luminosa</b>"), kPageWaitMs);
    QVERIFY(!listShown);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPageWaitMs);
    QVERIFY(State().Popup.isEmpty());
    QCOMPARE(favorites.FindById(id)->Radius, 75);
    // The page got the favourites again, with the new radius.
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("String(QV.favorites[%1].data.radius)").arg(id)), QStringLiteral("75"),
                              kPageWaitMs);
    // An id that names no favourite only closes the popup.
    PageCommand(QStringLiteral("EDIT_FAVORITE,99999"));
    QVERIFY(!QApplication::activeModalWidget());
  }

  void trackPointGivesPositionOrName() {
    TTracksPanel *tracks = OpenWalk();
    QVERIFY(tracks);
    QString waypointId;
    // Waypoints sit in a track of their own, marked by IsWaypointList. The id is read from the
    // panel because the command below must name exactly this point.
    for (int i = 0; i < tracks->Tracks().GetCount(); ++i) {
      const TGpsTrack *track = tracks->Tracks().GetTrack(i);
      if (track->IsWaypointList && track->GetCount() > 0) waypointId = track->GetPoint(0)->GetIdText();
    }
    QVERIFY(!waypointId.isEmpty());
    Focus(QStringLiteral("c.jpg"));
    const TImageDataPtr record = RecordOf(QStringLiteral("c.jpg"));
    const int sublocation = GetImageDataItemFieldNumber(TImageDataItemType::IptcSublocation);
    const int groups = FWindow->ChangesHistory().GetGroupCount();
    // The last number says what to assign: a field number writes the point's name into that field,
    // and 0, used further down, assigns its position and height.
    PageCommand(QStringLiteral("ASSIGN_WAYPOINT_TO_IMAGES,%1,%2").arg(waypointId).arg(sublocation));
    QTRY_COMPARE_WITH_TIMEOUT(record->GetValue(TImageDataItemType::IptcSublocation).ToString(), QStringLiteral("Fontana"),
                              kPageWaitMs);
    QCOMPARE(FWindow->ChangesHistory().GetGroupCount() - groups, 1);
    PageCommand(QStringLiteral("ASSIGN_WAYPOINT_TO_IMAGES,%1,0").arg(waypointId));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(record->GetLatitude(0) - 42.3555555) < 1e-9, kPageWaitMs);
    QCOMPARE(record->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 721.5);
    // A point that no longer exists changes nothing.
    PageCommand(QStringLiteral("ASSIGN_WAYPOINT_TO_IMAGES,999-0,0"));
    QVERIFY(qAbs(record->GetLatitude(0) - 42.3555555) < 1e-9);
  }

  void lookedUpHeightAsksBeforeReplacing() {
    test::TLocalHttpServer service;
    UseHeightService(service);
    QList<QPair<double, double>> asked;
    Host().AskHeight = [&asked](TImageData &, double current, double proposed, bool, bool &) {
      asked.append({current, proposed});
      return THeightAnswer::Yes;
    };
    Focus(QStringLiteral("b.jpg"));
    const TImageDataPtr record = RecordOf(QStringLiteral("b.jpg"));
    // The image needs a height of its own first, because the question is about replacing one. The
    // handler should then see 100 as the current height and 512 from the service as the proposed
    // one.
    record->SetValue(TImageDataItemType::GpsAltitude, Variant(100.0));
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,42.3611111,13.4111111"));
    QTRY_COMPARE_WITH_TIMEOUT(record->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 512.0, kPageWaitMs);
    QCOMPARE(asked, (QList<QPair<double, double>>{{100.0, 512.0}}));
    QCOMPARE(service.Requests.size(), 1);
    // The request carries six decimals, so 42.3611111 is sent as 42.361111.
    QVERIFY(service.Requests[0].startsWith("/srtm3?lat=42.361111&lng=13.411111"));
  }

  // Cancel in the height prompt: the image moved before it keeps its move, and its marker follows.
  void cancelledHeightPromptAnnouncesWhatItMoved() {
    test::TLocalHttpServer service;
    UseHeightService(service);
    int prompts = 0;
    Host().AskHeight = [&prompts](TImageData &, double, double, bool, bool &) {
      ++prompts;
      return THeightAnswer::Cancel;
    };
    const TImageDataPtr b = RecordOf(QStringLiteral("b.jpg"));
    const TImageDataPtr c = RecordOf(QStringLiteral("c.jpg"));
    // b.jpg loses its position and height, so there is nothing to ask about it. c.jpg keeps a
    // height of 100 and raises the only prompt, which is cancelled: both images have the new
    // position, but the height of c.jpg stays at 100.
    b->ClearPosition();
    b->SetValue(TImageDataItemType::GpsAltitude, Variant(QString()));
    c->SetValue(TImageDataItemType::GpsAltitude, Variant(100.0));
    Host().SelectImagesById({IdOf(QStringLiteral("b.jpg")), IdOf(QStringLiteral("c.jpg"))}, true);
    // Neighbours make one range: a range a row costs Qt quadratic time to list.
    QCOMPARE(FWindow->FileList().ReportView()->selectionModel()->selection().size(), 1);
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,42.3622222,13.4122222"));
    QTRY_COMPARE_WITH_TIMEOUT(prompts, 1, kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Host().IsSettled(), kPageWaitMs);
    QVERIFY(qAbs(b->GetLatitude(0) - 42.3622222) < 1e-9);
    QVERIFY(qAbs(c->GetLatitude(0) - 42.3622222) < 1e-9);
    QCOMPARE(c->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 100.0);
    // Returns 0 when the image has no marker yet. That is far from 42.36, so the waits below go on
    // until the marker appears at the new place.
    const auto markerOf = [this](const QString &name) {
      for (const TMapMarkerState &marker : State().Markers)
        if (QFileInfo(marker.File).fileName() == name) return marker.Latitude;
      return 0.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(markerOf(QStringLiteral("b.jpg")) - 42.3622222) < 1e-9, kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(markerOf(QStringLiteral("c.jpg")) - 42.3622222) < 1e-9, kPageWaitMs);
  }

  void markerOnAFocusedTrackPointDatesUndatedImages() {
    test::TLocalHttpServer service;
    service.PathResponses["/timezone"] =
        test::TLocalHttpServer::Ok("<geonames><timezone><timezoneId>Europe/Rome</timezoneId></timezone></geonames>");
    TSettings &settings = FWindow->Settings();
    settings.GeoNamesPublicUrl = service.Url(QStringLiteral("/"));
    ApplyGeoNamesSettings(settings);
    TTracksPanel *tracks = OpenWalk();
    QVERIFY(tracks);
    const TGpsTrackItem *point = nullptr;
    // Stops at the first track that is no waypoint list and takes its second point, the one at
    // 10:01.
    for (int i = 0; i < tracks->Tracks().GetCount() && !point; ++i)
      if (!tracks->Tracks().GetTrack(i)->IsWaypointList) point = tracks->Tracks().GetTrack(i)->GetPoint(1);
    QVERIFY(point);
    FWindow->Dock(QStringLiteral("aqdockTracks"))->show();
    tracks->ShowTrackpointList(true);
    // The list has to be visible before a point in it gets the focus.
    QTRY_VERIFY_WITH_TIMEOUT(tracks->IsTrackpointListVisible(), kPageWaitMs);
    tracks->FocusTrackpoint(point);
    QCOMPARE(tracks->GetFocusedTrackpoint(), point);
    QAction *showMarker = Host().EditPanel().Command(QStringLiteral("acMapShowDragMarker"));
    if (!showMarker->isChecked()) showMarker->trigger();
    // The marker is put exactly on the point, so the status line must give a distance of 0 m.
    Map().SetPosMarkerToPosition(point->Latitude, point->Longitude, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Map().GetPosMarkerPosition().IsValid(), kPageWaitMs);
    // The status line names the nearest track point under the marker.
    Host().UpdateMapStatusText(false, true);
    QVERIFY2(Host().Panel().lblTrackPointDistanceInfo()->text().contains(QStringLiteral("Distance to Track: 0 m (")),
             qPrintable(Host().Panel().lblTrackPointDistanceInfo()->text()));

    Focus(QStringLiteral("c.jpg"));
    const TImageDataPtr undated = RecordOf(QStringLiteral("c.jpg"));
    // An empty value removes the date that came with the photo; only an image without a date can
    // show that the track point supplies one.
    undated->SetValue(TImageDataItemType::ExifTakenDate, Variant());
    QVERIFY(!undated->HasTakenDate());
    // Refreshes the actions at once after the date was removed. Triggering a disabled action does
    // nothing, so its state is checked first.
    FWindow->UpdateActionStates();
    QVERIFY(FWindow->Action(QStringLiteral("acMapSetMarkerToFiles"))->isEnabled());
    FWindow->Action(QStringLiteral("acMapSetMarkerToFiles"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(undated->HasTakenDate(), kPageWaitMs);
    // 10:01 UTC on the 1st of May is 12:01 in Rome's summer time.
    QCOMPARE(FromDateTimeValue(undated->GetValue(TImageDataItemType::ExifTakenDate).ToDouble())
                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             QStringLiteral("2024-05-01 12:01:00"));
    QCOMPARE(undated->TimeZoneId(), QStringLiteral("Europe/Rome"));
    QVERIFY(qAbs(undated->GetLatitude(0) - 42.351) < 1e-9);
    // value(0) gives an empty entry if no request came in, so the check fails instead of reading
    // past the end. This request carries eight decimals.
    QVERIFY(service.Requests.value(0).startsWith("/timezone?lat=42.35100000&lng=13.39100000"));
  }

  void copiedDataIsTheWindowsAndPasteAsksForFields() {
    const int id = IdOf(QStringLiteral("b.jpg"));
    Focus(QStringLiteral("c.jpg"));
    // The id names the image to copy from, b.jpg, although c.jpg has the focus. With 1 as the last
    // number the data is copied without a question; with 0 a dialog opens first.
    PageCommand(QStringLiteral("COPY_DATA,%1,1").arg(id));
    FWindow->UpdateActionStates();
    QVERIFY(FWindow->Action(QStringLiteral("acImageDataPaste"))->isEnabled());
    QString title;
    // Set up before the command that opens the dialog, so that it fires inside the dialog's event
    // loop. It runs once; closing the dialog is what lets PageCommand() return.
    QTimer::singleShot(500, this, [&title] {
      if (QWidget *dialog = QApplication::activeModalWidget()) {
        title = dialog->windowTitle();
        dialog->close();
      }
    });
    PageCommand(QStringLiteral("COPY_DATA,%1,0").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), kPageWaitMs);
    QVERIFY2(title.contains(QStringLiteral("b.jpg")), qPrintable(title));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPageWaitMs);
    FWindow->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(FWindow.get()), kPageWaitMs);
  }

  // The settings' check decides the proxy: with the system's proxy chosen, a proxy typed in the
  // settings reaches neither the application nor the page's answer to a proxy's question.
  void loadedMapKeepsTheCheckedProxy() {
    TSettings &settings = FWindow->Settings();
    // The typed proxy is filled in completely while the system's proxy is chosen, so an empty host
    // below can only come from that choice.
    settings.ProxyFromIE = true;
    settings.ProxyServer = QStringLiteral("127.0.0.1");
    settings.ProxyPort = 9;
    settings.ProxyUser = QStringLiteral("anna");
    settings.ProxyPassword = QStringLiteral("s3cret");
    const TProxy checked = settings.GetProxy();
    QVERIFY(checked.Host.isEmpty());
    ApplyApplicationProxy(checked);
    Host().LoadMap();
    QTRY_VERIFY_WITH_TIMEOUT(Map().IsReady(), kPageWaitMs);
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    QAuthenticator question;
    // No proxy is asked in this test, so the page's signal is emitted by hand. A handler would
    // write the login into the object passed along; the user name must stay empty.
    Q_EMIT Host().View().page()->proxyAuthenticationRequired(QUrl(QStringLiteral("http://quorvel.test/")), &question,
                                                             QStringLiteral("127.0.0.1"));
    QCOMPARE(question.user(), QString());
  }

  void windowKeysNeverReachThePage() {
    // The listener runs in the capture phase, so it notes each key that reaches the document
    // before other handlers can stop it.
    Eval(QStringLiteral("window.qvKeys = []; document.addEventListener('keydown', function (e) {"
                        " window.qvKeys.push((e.ctrlKey ? 'C-' : '') + e.key); }, true); ''"));
    QAction *probe = new QAction(FWindow.get());
    probe->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    FWindow->addAction(probe);
    int fired = 0;
    connect(probe, &QAction::triggered, this, [&fired] { ++fired; });
    QWidget *input = Host().View().focusProxy();
    QVERIFY(input);
    input->setFocus();
    QTest::keyClick(input, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_F7);
    // A plain key that has to arrive. Keys are delivered in order, so finding "x" alone shows that
    // the two before it were held back and are not just late.
    QTest::keyClick(input, Qt::Key_X);
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("window.qvKeys.join(' ')")), QStringLiteral("x"), kPageWaitMs);
    QCOMPARE(fired, 1);
    // The window outlives this function, so the extra shortcut is removed together with its
    // connection to the local counter.
    delete probe;
  }

  // In the coordinate box Ctrl+Z edits its text; a click back on the selected file's name gives the
  // key to the undo of data changes again, in the Edit menu too: the click that brings the focus back
  // opens no rename editor, which would keep the keys.
  void undoKeyComesBackWithAClickOnTheSelectedFile() {
    Focus(QStringLiteral("c.jpg"));
    const TImageDataPtr record = RecordOf(QStringLiteral("c.jpg"));
    const int rating = record->GetRating(TImageDataItemType::Rating);
    // Picks a rating that differs from the present one, 4 if it is 3 and otherwise 3, so that the
    // action makes a real change that can be undone.
    QAction *rate = FWindow->Action(QStringLiteral("acFilesRating%1").arg(rating == 3 ? 4 : 3));
    QTRY_VERIFY_WITH_TIMEOUT(rate->isEnabled(), test::kUiWaitMs);
    rate->trigger();
    QVERIFY(record->GetRating(TImageDataItemType::Rating) != rating);
    QAction *undo = FWindow->Action(QStringLiteral("acFilesUndo"));
    QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), test::kUiWaitMs);
    const QKeySequence undoKey(QStringLiteral("Ctrl+Z"));
    QCOMPARE(undo->shortcut(), undoKey);

    auto *box = FWindow->findChild<QLineEdit *>(QStringLiteral("edMapCoordinatesInput"));
    QVERIFY(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), test::kUiWaitMs);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), test::kUiWaitMs);
    // While the box has the focus the undo action gives up its shortcut, which leaves Ctrl+Z to
    // the text field.
    QTRY_VERIFY_WITH_TIMEOUT(undo->shortcut().isEmpty(), test::kUiWaitMs);

    QAbstractItemView *view = FWindow->FileList().CurrentView();
    const QModelIndex current = view->currentIndex();
    const QRect cell = view->visualRect(current);
    // In view mode 0 the middle of the cell is clicked; in the others the name is taken to stand
    // at the bottom of the cell. With a bottom of 199 and a font height of 16 the click lands at
    // 199 - 3 - 8 = 188.
    const QPoint name = FWindow->FileList().ViewMode() == 0
                            ? cell.center()
                            : QPoint(cell.center().x(), cell.bottom() - 3 - view->fontMetrics().height() / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, name);
    // Longer than a slow second click waits before it opens the editor.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    QVERIFY2(view->hasFocus(), qPrintable(QApplication::focusWidget()->metaObject()->className()));
    QCOMPARE(view->currentIndex().row(), current.row());
    QCOMPARE(undo->shortcut(), undoKey);
    // The key goes to the file view and not to the action, so the whole way from the key to the
    // restored rating is tested.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(record->GetRating(TImageDataItemType::Rating), rating, test::kUiWaitMs);
  }

  void nothingLeftTheMachine() {
    // Shows that the map did load tiles; an idle map would have no blocked requests either, and
    // the next check would mean nothing.
    QVERIFY(FTileScheme->Served.loadRelaxed() > 0);
    QVERIFY2(FInterceptor->BlockedUrls.isEmpty(), qPrintable(FInterceptor->BlockedUrls.join(u' ')));
  }

  void moveDialogInBothForms() {
    TfrmMovePositionOrAddDirection one;
    // A file name gives the form for one image and an empty name the form for all, which has
    // another text on its move button.
    one.SetImage(kScriptName);
    one.SetDefaultChoice(true);
    QVERIFY(one.lblInfo()->text().contains(kScriptName));
    QVERIFY(one.btnAddDirection()->isDefault() && !one.btnMove()->isDefault());
    one.grab().save(Shots() + QStringLiteral("map_move_dialog_one.png"));
    TfrmMovePositionOrAddDirection all;
    all.SetImage(QString());
    QVERIFY(all.btnMove()->isDefault());
    QVERIFY(all.btnMove()->text() != one.btnMove()->text());
    all.grab().save(Shots() + QStringLiteral("map_move_dialog_all.png"));
    // The click waits for the event loop that exec() starts. With the dialog as its context, the
    // timer is dropped if the dialog is gone.
    QTimer::singleShot(0, &all, [&all] { all.btnAddDirection()->click(); });
    QCOMPARE(all.exec(), int(QDialog::Accepted));
    // The dialog is accepted here by the button for the direction, so this value and not the
    // result of exec() tells the choice.
    QVERIFY(all.AddDirection());
  }

  void missingMapFileShowsTheErrorPage() {
    // A view of its own, apart from the window's dock, because this test makes it load a file that
    // does not exist.
    TMapView view(QString(), 0, 0, 2, QString());
    view.resize(600, 400);
    view.show();
    const QString missing = FHome.filePath(QStringLiteral("nowhere/<b>map</b>.html"));
    view.LoadMap(missing);
    QTRY_VERIFY_WITH_TIMEOUT(view.Map().IsErrorPageShown() && view.url().fileName() == QStringLiteral("MapError.html"), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view.IsSettled(), kPageWaitMs);
    TWebEngineMapBridge bridge(view.page());
    // innerText is the text as the reader sees it, so finding the path with its tags shows that
    // they were not taken as markup. The body may not be there yet, and an evaluation may give no
    // value; both count as empty text and the check is repeated.
    QTRY_VERIFY_WITH_TIMEOUT(bridge.Evaluate(QStringLiteral("document.body ? document.body.innerText : ''"))
                                 .value_or(QVariant())
                                 .toString()
                                 .contains(missing),
                             10000);
    QTest::qWait(300);
    view.grab().save(Shots() + QStringLiteral("map_error_page.png"));
  }
};

}  // namespace quorvel

// Qt Test's usual main is replaced by one that hands the class to RunMapPageTest. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QUORVEL_TEST_CUSTOM_MAIN(MapPanelTest, quorvel::RunMapPageTest<quorvel::MapPanelTest>)

#include "MapPanelTest.moc"
