// The position marker in the main window with the real page and tiles from 127.0.0.1: the three roads
// that put it on the map, dragging it, its info window, the reference image it carries into an
// assignment, and what the map says when its tiles do not come.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "../../support/ChildRun.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/ModalTesting.h"
#include "../../support/WidgetPictures.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "common/interaction/Prompt.h"
#include "geo/GeoDistance.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/page/GoogleMapLog.h"
#include "map/places/MapEditServices.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

namespace quorvel {

namespace {

using test::RunExifTool;

// A place search that finds one place without asking anybody.
class TOnePlaceSearch : public IMapPlaceSearch {
 public:
  TMapPlaceResult Place;
  QString Query;
  TGeoCoordinate Reference;

  std::optional<TMapPlaceResult> SearchAndChoose(const TGeoCoordinate &reference, const QString &query, int &found,
                                                 bool &cancelled) override {
    Reference = reference;
    Query = query;
    found = 1;
    cancelled = false;
    return Place;
  }
  std::optional<TMapPlaceResult> ChosenResult() override { return Place; }
  QString QueryText() override { return Query; }
  bool IsDialogOpen() override { return false; }
};

}  // namespace

class MapPositionMarkerTest : public TMapWindowFixture {
  Q_OBJECT

  test::TLocalHttpServer FTiles;
  test::TLocalHttpServer FNoTiles;  // answers 404 to everything
  QString FPhotos;
  TOnePlaceSearch FSearch;
  QList<int> FHints;
  QStringList FHintTexts;

  TMapEditPanel &Edit() { return Host().EditPanel(); }
  QAction *DragMarker() { return Edit().Command(QStringLiteral("acMapShowDragMarker")); }

  bool MarkerOnMap() { return Eval(QStringLiteral("String(!!QV.posMarker && QV.map.hasLayer(QV.posMarker))")) == "true"; }

  void Focus(const QString &name) {
    TFileListPanel &files = FWindow->FileList();
    files.FocusFileByPath(FPhotos + QLatin1Char('/') + name);
    QTRY_VERIFY_WITH_TIMEOUT(!files.SelectionTimer().isActive() && !files.ScrollTimer().isActive(), kPageWaitMs);
  }

  TImageDataPtr RecordOf(const QString &name) {
    for (int id : Host().ItemIds())
      if (Host().ItemFileName(id).endsWith(QLatin1Char('/') + name)) return Host().ItemImageData(id);
    return nullptr;
  }

  // Types the coordinates into the coordinate box and presses Enter, as the user does.
  void TypeCoordinates(const QString &text) {
    QLineEdit *box = Edit().edMapCoordinatesInput();
    box->setFocus();
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  // Drags the position marker by the offset as a hand does. Leaflet's marker icon stands on its point:
  // it is grabbed a little above the tip.
  void DragPosMarker(const QPoint &by) {
    const QPoint grab = ElementCentre(QStringLiteral("QV.posMarker.getElement()")) + QPoint(0, 5);
    const QPoint to = grab + by;
    QTest::mousePress(PageInput(), Qt::LeftButton, {}, grab);
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(PageInput(), grab + (to - grab) * step / 10);
      QTest::qWait(20);
    }
    QTest::mouseRelease(PageInput(), Qt::LeftButton, {}, to);
  }

  // The pixels a box has beyond its text, by the rule the line edit paints with: the text, a pixel for the
  // cursor and the glyphs' overhangs within its contents less its margins. Below 0 the text scrolls.
  static int RoomLeft(const QLineEdit *box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
    const QFontMetrics metrics = box->fontMetrics();
    const int needed = metrics.horizontalAdvance(box->text()) + 1 + std::max(0, -metrics.minLeftBearing()) +
                       std::max(0, -metrics.minRightBearing());
    return room - needed;
  }

  // The status bar draws its message from 6 pixels in up to 2 before its first permanent widget (the
  // edit panel's button) and cuts what is wider.
  bool StatusMessageFits() {
    QStatusBar *bar = Host().Panel().sbMap();
    auto *button = bar->findChild<QToolButton *>(QStringLiteral("btnMapShowEditPanel"));
    return button && bar->fontMetrics().horizontalAdvance(bar->currentMessage()) <= button->x() - 2 - 6;
  }

  // Runs the settings dialog, lets work change it and confirms it.
  void ConfirmSettings(const std::function<void(TfrmSettings &)> &work) {
    bool seen = false;
    WhenModal<TfrmSettings>([&](TfrmSettings &dialog) {
      seen = true;
      work(dialog);
      dialog.accept();
    });
    FWindow->Settings().ShowOptionsInitially = false;
    FWindow->Action(QStringLiteral("acSettings"))->trigger();
    QVERIFY(seen);
  }

  void ExpectMarkerAt(double latitude, double longitude) {
    QTRY_VERIFY_WITH_TIMEOUT(Map().PosMarker().SameAsLatLng(latitude, longitude), kPageWaitMs);
    QVERIFY(MarkerOnMap());
    QVERIFY(DragMarker()->isChecked());
  }

  // Whether the window's rules enable the command now; a busy machine may keep the window busy a moment.
  bool EnabledNow(const char *name) {
    FWindow->UpdateActionStates();
    QAction *command = FWindow->Action(QString::fromLatin1(name));
    return command && command->isEnabled();
  }

  // Runs the window's command once its rule lets it.
  void RunWhenEnabled(const char *name) {
    QTRY_VERIFY_WITH_TIMEOUT(EnabledNow(name), kPageWaitMs);
    FWindow->Action(QString::fromLatin1(name))->trigger();
  }

  // Waits until the map stands on the place (a page expression for a latitude and longitude), its pan
  // over, so that points read from the page stay where they are.
  void WaitCentredOn(const QString &place) {
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("String(QV.map.getCenter().distanceTo(%1) < 2)").arg(place)),
                              QStringLiteral("true"), kPageWaitMs);
  }

  // Waits until the open popup has faded in, so that a picture or a click sees it whole.
  void WaitPopupShown() {
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("(function () { var p = document.querySelector('.leaflet-popup');"
                                                  " return p ? getComputedStyle(p).opacity : ''; })()")),
                              QStringLiteral("1"), kPageWaitMs);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(false);
    FTiles.AnyBody = TestTilePng(QColor(226, 232, 214), QColor(150, 160, 140));

    FPhotos = FHome.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(FPhotos));
    const QString source = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg");
    for (const QString &name : {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
      const QString file = FPhotos + QLatin1Char('/') + name;
      QVERIFY(QFile::copy(source, file));
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
      QStringList arguments = {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-gps:all="),
                               QStringLiteral("-iptc:all=")};
      if (name == QStringLiteral("b.jpg"))
        arguments << QStringLiteral("-GPSAltitude=21") << QStringLiteral("-GPSAltitudeRef=0")
                  << QStringLiteral("-IPTC:City=Roma");
      QVERIFY_CHILD_OK(RunExifTool(arguments << file));
    }

    const QByteArray local = FTiles.Url().toUtf8();
    const QByteArray broken = FNoTiles.Url().toUtf8();
    QVERIFY(WriteMapLayers(FHome,
                           "<item><type>tile</type><id>1</id><wms>false</wms><name>Local tiles</name>"
                           "<url>" + local + "/tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
                           "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>true</visible></item>"
                           "<item><type>tile</type><id>2</id><wms>false</wms><name>Mountain tiles</name>"
                           "<url>" + broken + "/tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
                           "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>false</visible></item>"));
    QVERIFY(OpenWindow(700));
    QVERIFY(FWindow->FileList().BrowseTo(FPhotos));
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled(), kPageWaitMs);
    Host().OnShowHint = [this](int number, const QString &text) {
      FHints.append(number);
      FHintTexts.append(text);
      return true;
    };
    Edit().PlaceSearch = &FSearch;
  }

  void noMarkerAfterTheLoad() {
    QVERIFY(!MarkerOnMap());
    QVERIFY(!Map().PosMarker().IsValid());
    QVERIFY(!DragMarker()->isChecked());
  }

  // Directions shown while no image has a marker on the map: the hint says where they appear.
  void directionsWithoutMarkersGiveTheirHint() {
    QCOMPARE(FWindow->FileList().Counts().FilesMarkerShown, 0);
    QAction *directions = FWindow->Action(QStringLiteral("acMapShowDirections"));
    QVERIFY(directions);
    if (directions->isChecked()) directions->trigger();
    FHints.clear();
    directions->trigger();
    QVERIFY(directions->isChecked());
    QCOMPARE(FHints, QList<int>{3});
    directions->trigger();
    QCOMPARE(FHints, QList<int>{3});
  }

  // Typed in any form the box's message shows, west and south included.
  void typedCoordinatesPutTheMarkerOnTheMap() {
    const struct {
      const char *text;
      double latitude, longitude;
    } cases[] = {
        {"N52°33.13' W13°24.68'", 52.5521666667, -13.4113333333},
        {"S33 15 W70 40", -33.25, -70.6666666667},
        {"48.1371; 11.5754", 48.1371, 11.5754},
    };
    for (const auto &c : cases) {
      TypeCoordinates(QString::fromUtf8(c.text));
      QTRY_VERIFY2_WITH_TIMEOUT(Map().PosMarker().IsValid() &&
                                    GeoDistance(true, Map().PosMarker().Latitude, Map().PosMarker().Longitude,
                                                c.latitude, c.longitude) < 0.1,
                                c.text, kPageWaitMs);
      QVERIFY(MarkerOnMap());
    }
  }

  void hiddenAndSetAgainAtTheSamePlaceTheCommandFollows() {
    DragMarker()->trigger();
    QVERIFY(!DragMarker()->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!Map().PosMarker().IsValid(), kPageWaitMs);
    QVERIFY(!MarkerOnMap());
    QVERIFY(!DragMarker()->isChecked());
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
    // Checked again by the user, a hidden marker comes back where it was.
    DragMarker()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Map().PosMarker().IsValid(), kPageWaitMs);
    DragMarker()->trigger();
    ExpectMarkerAt(48.1371, 11.5754);
  }

  // A new page (the refresh command) shows the marker where it stood, and keeps a hidden one hidden.
  void markerKeepsItsStateOverAPageLoad() {
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
    const auto reload = [this] {
      FWindow->UpdateActionStates();
      FWindow->Action(QStringLiteral("acMapRefresh"))->trigger();
      QVERIFY(!Map().IsReady());
      QTRY_VERIFY_WITH_TIMEOUT(Map().IsReady() && FWindow->IsSettled(), kPageWaitMs);
    };
    reload();
    ExpectMarkerAt(48.1371, 11.5754);
    QTest::qWait(500);
    QVERIFY(Map().PosMarker().SameAsLatLng(48.1371, 11.5754));
    QVERIFY(MarkerOnMap() && DragMarker()->isChecked());

    DragMarker()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Map().PosMarker().IsValid(), kPageWaitMs);
    reload();
    QTest::qWait(500);
    QVERIFY(!MarkerOnMap());
    QVERIFY(!Map().PosMarker().IsValid());
    QVERIFY(!DragMarker()->isChecked());
  }

  // The search measures its distances from the map's centre, also when the program has just moved the
  // map there.
  void foundPlacePutsTheMarkerOnTheMap() {
    Map().SetCenter(12, 45.4642, 9.19, false);
    FSearch.Place = {QStringLiteral("1"), QStringLiteral("Roma"), TGeoCoordinate(41.9028, 12.4964), 12};
    Edit().edMapSearch()->setEditText(QStringLiteral("Roma"));
    // The box has the focus and hands the key on to its line edit.
    QTest::keyClick(Edit().edMapSearch(), Qt::Key_Return);
    ExpectMarkerAt(41.9028, 12.4964);
    QVERIFY(GeoDistance(true, FSearch.Reference.Latitude, FSearch.Reference.Longitude, 45.4642, 9.19) < 1);
    QCOMPARE(FSearch.Query, QStringLiteral("Roma"));
    QCOMPARE(Edit().edMapSearch()->currentText(), QStringLiteral("Roma"));
  }

  // The search button follows the window's rule at once as the box's text changes; before the page
  // is up the search still runs, and the place it found takes the marker when the page is ready.
  void searchButtonFollowsTheRuleAndAnEarlySearchWaitsForThePage() {
    QComboBox *box = Edit().edMapSearch();
    QToolButton *button = Edit().btnMapSearch();
    box->setEditText(QStringLiteral("  "));
    QVERIFY(!button->isEnabled());
    SaveWidgetPicture(&Edit(), QStringLiteral("map_edit_panel_search_empty"));
    box->setEditText(QStringLiteral("Roma"));
    QVERIFY(button->isEnabled());

    FWindow->UpdateActionStates();
    FWindow->Action(QStringLiteral("acMapRefresh"))->trigger();
    QVERIFY(!Map().IsReady());
    FSearch.Place = {QStringLiteral("2"), QStringLiteral("Napoli"), TGeoCoordinate(40.8518, 14.2681), 12};
    box->setEditText(QStringLiteral("Napoli"));
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(FSearch.Query, QStringLiteral("Napoli"));
    QTRY_VERIFY_WITH_TIMEOUT(Map().IsReady() && FWindow->IsSettled(), kPageWaitMs);
    ExpectMarkerAt(40.8518, 14.2681);
  }

  void chosenFavouritePutsTheMarkerOnTheMap() {
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    const int index = favorites.Add(QStringLiteral("Colosseo"), 0, 41.8902, 12.4922, false, false, -10000, {}, {},
                                    {}, {}, {}, {}, nullptr);
    const int id = favorites.GetItem(index)->Id;
    Edit().FillMapFavoritesCombo();
    QComboBox *box = Edit().coMapFavorites();
    const int row = box->findData(id);
    QVERIFY(row >= 0);
    box->setCurrentIndex(row);
    Q_EMIT box->activated(row);
    ExpectMarkerAt(41.8902, 12.4922);
    QCOMPARE(box->currentText(), QStringLiteral("Colosseo"));
  }

  void draggedMarkerIsWhereTheProgramLooks() {
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
    Map().GotoPosMarker();
    WaitCentredOn(QStringLiteral("QV.posMarker.getLatLng()"));
    QVERIFY(!ElementCentre(QStringLiteral("QV.posMarker.getElement()")).isNull());
    DragPosMarker(QPoint(60, 40));
    QTRY_VERIFY_WITH_TIMEOUT(!Map().PosMarker().SameAsLatLng(48.1371, 11.5754), kPageWaitMs);
    const TGeoCoordinate moved = Map().PosMarker();
    QVERIFY(moved.Latitude < 48.1371 && moved.Longitude > 11.5754);
    QVERIFY(Edit().edMapCoordinatesInput()->text().startsWith(QString::number(moved.Latitude, 'f', 6).left(5)));
    QVERIFY(MarkerOnMap());
  }

  void rightClickOpensTheMarkersInfoWindowThatAssigns() {
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
    Map().GotoPosMarker();
    WaitCentredOn(QStringLiteral("QV.posMarker.getLatLng()"));
    Focus(QStringLiteral("c.jpg"));
    QTest::mouseClick(PageInput(), Qt::RightButton, {}, ElementCentre(QStringLiteral("QV.posMarker.getElement()")) + QPoint(0, 5));
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->CurrentState().Map.Popup.contains(QStringLiteral("Assign Position to Selected Images")),
                             kPageWaitMs);
    WaitPopupShown();
    QVERIFY(Host().Panel().grab().save(ScreenshotFolder() + QStringLiteral("/map_position_marker_info_window.png")));
    const QPoint link = ElementCentre(QStringLiteral("document.querySelector('.leaflet-popup-content a')"));
    QTest::mouseClick(PageInput(), Qt::LeftButton, {}, link);
    const TImageDataPtr record = RecordOf(QStringLiteral("c.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(record->HasPosition(0), kPageWaitMs);
    QVERIFY(qAbs(record->GetLatitude(0) - 48.1371) < 1e-9);
    QVERIFY(qAbs(record->GetLongitude(0) - 11.5754) < 1e-9);
    Map().HideMarkerPopup();
  }

  // The reference image stays with the marker only while the marker stands on it.
  void movedMarkerDropsTheReferenceImage() {
    Focus(QStringLiteral("c.jpg"));
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
    RunWhenEnabled("acMapSetMarkerToFiles");
    const TImageDataPtr c = RecordOf(QStringLiteral("c.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(c->HasPosition(0), kPageWaitMs);
    QCOMPARE(Host().Assignment().ReferenceImage(), c);

    TypeCoordinates(QStringLiteral("41.9028; 12.4964"));
    ExpectMarkerAt(41.9028, 12.4964);
    QVERIFY(!Host().Assignment().ReferenceImage());
    Focus(QStringLiteral("b.jpg"));
    const TImageDataPtr b = RecordOf(QStringLiteral("b.jpg"));
    QCOMPARE(b->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    RunWhenEnabled("acMapSetMarkerToFiles");
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(b->GetLatitude(0) - 41.9028) < 1e-9, kPageWaitMs);
    QCOMPARE(b->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    QCOMPARE(b->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 21.0);
  }

  // An undo takes the reference image off the marker while the marker stays: the next image at the
  // marker keeps its own height and city.
  void undoneAssignmentDropsTheReferenceImage() {
    TypeCoordinates(QStringLiteral("45.4642; 9.19"));
    ExpectMarkerAt(45.4642, 9.19);
    Focus(QStringLiteral("c.jpg"));
    const TImageDataPtr c = RecordOf(QStringLiteral("c.jpg"));
    const double before = c->GetLatitude(0);
    RunWhenEnabled("acMapSetMarkerToFiles");
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(c->GetLatitude(0) - 45.4642) < 1e-9, kPageWaitMs);
    QCOMPARE(Host().Assignment().ReferenceImage(), c);
    RunWhenEnabled("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(c->GetLatitude(0), before, kPageWaitMs);
    QVERIFY(Map().PosMarker().SameAsLatLng(45.4642, 9.19));

    Focus(QStringLiteral("b.jpg"));
    const TImageDataPtr b = RecordOf(QStringLiteral("b.jpg"));
    RunWhenEnabled("acMapSetMarkerToFiles");
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(b->GetLatitude(0) - 45.4642) < 1e-9, kPageWaitMs);
    QCOMPARE(b->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    QCOMPARE(b->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 21.0);
    QCOMPARE(Host().Assignment().ReferenceImage(), b);
  }

  void pointOfViewGivesTheFirstHintOnly() {
    FHints.clear();
    const int id = FWindow->FileList().FocusedItem()->Id;
    Eval(QStringLiteral("QV.sendCommand('MOVED_POV_MARKER,%1,41.91,12.4964'); ''").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(RecordOf(QStringLiteral("b.jpg"))->HasImageDirection(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(FHints.contains(0), kPageWaitMs);
    QVERIFY(!FHints.contains(4) && !FHints.contains(8) && !FHints.contains(2));
  }

  void editPanelCommandShowsWhatItWillDo() {
    QAction *action = Edit().Command(QStringLiteral("acMapShowEditPanel"));
    const QImage hideImage = action->icon().pixmap(16).toImage();
    QVERIFY(!hideImage.isNull());
    action->trigger();
    QVERIFY(!Edit().IsMapEditPanelVisible());
    QCOMPARE(action->text(), QStringLiteral("Show Edit Fields"));
    const QImage showImage = action->icon().pixmap(16).toImage();
    QVERIFY(!showImage.isNull());
    QVERIFY(showImage != hideImage);
    action->trigger();
    QVERIFY(Edit().IsMapEditPanelVisible());
    QCOMPARE(action->text(), QStringLiteral("Hide Edit Fields"));
  }

  // The degrees box shows the marker's position from its first digit, in a wide and in a narrow map
  // panel, and takes the coordinate format the settings dialog sets.
  void degreesBoxShowsItsTextWholeAndFollowsTheSettings() {
    QLineEdit *box = Edit().edMapCoordinatesDegrees();
    QDockWidget *dock = FWindow->Dock(QStringLiteral("aqdockMap"));
    const int width = dock->width();
    Edit().SetCoordinatesDisplayFormat(1);
    Map().SetPosMarkerToPosition(-33.856784, -151.215297, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(box->text().startsWith(QStringLiteral("S33")), kPageWaitMs);
    for (int narrow : {width, 360}) {
      FWindow->resizeDocks({dock}, {narrow}, Qt::Horizontal);
      QApplication::processEvents();
      QVERIFY2(RoomLeft(box) >= 0, qPrintable(QStringLiteral("%1 in %2 pixels: %3 left").arg(box->text()).arg(box->width()).arg(RoomLeft(box))));
    }
    SaveWidgetPicture(&Edit(), QStringLiteral("map_edit_panel_narrow"));

    ConfirmSettings([](TfrmSettings &dialog) { dialog.MiscPage().rbtnCoordinateFormatDecimal->click(); });
    QVERIFY2(!box->text().contains(QChar(0x00B0)) && box->text().contains(QStringLiteral("-33.856784")),
             qPrintable(box->text()));
    QVERIFY(Edit().Command(QStringLiteral("acMapCoordinatesDisplayFormatDecimal"))->isChecked());
    QVERIFY2(RoomLeft(box) >= 0, qPrintable(box->text()));
    ConfirmSettings([](TfrmSettings &dialog) {
      dialog.MiscPage().rbtnCoordinateFormatHexagesimal->click();
      dialog.MiscPage().rbtnSexagesimalWithSeconds->click();
    });
    QVERIFY2(box->text().startsWith(QStringLiteral("S33")) && box->text().contains(QLatin1Char('"')),
             qPrintable(box->text()));
    QVERIFY2(RoomLeft(box) >= 0, qPrintable(box->text()));
    FWindow->resizeDocks({dock}, {width}, Qt::Horizontal);
  }

  void olderPageIsAWarning() {
    Eval(QStringLiteral("document.getElementById('html_file_version').textContent = '3.0.0'; ''"));
    const qsizetype before = FPrompter.Requests().size();
    FPrompter.Answer(mrOk);
    FWindow->Action(QStringLiteral("acTimerMapCheckCompatibility"))->trigger();
    QCOMPARE(FPrompter.Requests().size(), before + 1);
    QCOMPARE(FPrompter.Requests().last().Kind, mtWarning);
    Eval(QStringLiteral("document.getElementById('html_file_version').textContent = '4.0.39'; ''"));
  }

  void infoWindowStaysClearOfTheOverviewMap() {
    Map().ShowOverviewMap(true);
    // Shown, not only made: the popup keeps clear of the box the overview map has when it opens.
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("String(!!QV.miniMap && QV.miniMap.getContainer().offsetWidth > 0)")),
                              QStringLiteral("true"), kPageWaitMs);
    // A point near the lower right corner, where the overview map sits.
    const QString corner = Eval(QStringLiteral("(function () { var s = QV.map.getSize();"
                                               " var p = QV.map.containerPointToLatLng([s.x - 40, s.y - 30]);"
                                               " return p.lat.toFixed(8) + ',' + p.lng.toFixed(8); })()"));
    const QStringList at = corner.split(QLatin1Char(','));
    QCOMPARE(at.size(), 2);
    Host().ShowMapPositionInfoWindow(TGeoCoordinate(at[0].toDouble(), at[1].toDouble()));
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->CurrentState().Map.Popup.isEmpty(), kPageWaitMs);
    const QString overlap =
        QStringLiteral("(function () { var a = document.querySelector('.leaflet-popup').getBoundingClientRect();"
                       " var b = QV.miniMap.getContainer().getBoundingClientRect();"
                       " return String(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom);"
                       " })()");
    // The pan that brings the popup clear may come in more than one step on a busy machine (the popup
    // is placed again once its content is laid out): wait for where it comes to rest.
    QTRY_COMPARE_WITH_TIMEOUT(Eval(overlap), QStringLiteral("false"), kPageWaitMs);
    Map().HideMarkerPopup();
    Map().ShowOverviewMap(false);
  }

  // Offline or with a server that does not answer, the map is a grey box: it says so, the log keeps
  // it and the status line names the layer. The log panel does not open for it: without network it
  // would at every start.
  void tilesThatFailAreNamed() {
    QDockWidget *logDock = FWindow->Dock(QStringLiteral("aqdockMapLog"));
    QVERIFY(logDock);
    logDock->hide();
    QAction *mountain = MapTypeItem(QStringLiteral("Mountain tiles"));
    QVERIFY(mountain);
    mountain->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!FNoTiles.Requests.isEmpty(), kPageWaitMs);
    const QString expected = QStringLiteral("No map: the tiles of \"Mountain tiles\" could not be loaded.");
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("QV.notice ? QV.notice.textContent : ''")).startsWith(expected), kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Host().Panel().sbMap()->currentMessage(), QStringLiteral("No map tiles from \"Mountain tiles\""),
                              kPageWaitMs);
    QVERIFY(StatusMessageFits());
    bool logged = false;
    for (const auto &item : Map().Log()) logged = logged || item->Call().contains(QStringLiteral("\"Mountain tiles\""));
    QVERIFY(logged);
    QVERIFY(!FWindow->CurrentState().Map.LogErrors.join(QLatin1Char('\n')).contains(QStringLiteral("Mountain tiles")));
    QTest::qWait(500);
    QVERIFY(logDock->isHidden());
    QVERIFY(FWindow->grab().save(ScreenshotFolder() + QStringLiteral("/main_window_without_tiles.png")));
    QVERIFY(Host().Panel().grab().save(ScreenshotFolder() + QStringLiteral("/map_panel_without_tiles.png")));
    // A name too long for the line is elided, not cut off in mid-word.
    Host().Panel().ShowStatusMessage(QStringLiteral("No map tiles from \"%1\"").arg(QString(300, QLatin1Char('w'))), 5000);
    QVERIFY(Host().Panel().sbMap()->currentMessage().endsWith(QChar(0x2026)));
    QVERIFY(StatusMessageFits());

    // Tiles that load again take the line away.
    MapTypeItem(QStringLiteral("Local tiles"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("QV.notice.style.display")) == QStringLiteral("none"), kPageWaitMs);
  }

  // Without tiles the notice keeps to a corner, clear of the middle of the map where the focused photo
  // and the marker stand, and a click closes it, so that a marker under it is in reach again. The
  // overview map, an empty white box without tiles, is hidden until they load again.
  void offlineNoticeKeepsToACornerAndCloses() {
    const TGeoCoordinate markerBefore = Map().PosMarker();
    Map().ShowOverviewMap(true);
    const QString overviewShown = QStringLiteral("String(!!QV.miniMap && QV.miniMap.getContainer().offsetWidth > 0)");
    QTRY_COMPARE_WITH_TIMEOUT(Eval(overviewShown), QStringLiteral("true"), kPageWaitMs);
    MapTypeItem(QStringLiteral("Mountain tiles"))->trigger();
    const QString noticeShown = QStringLiteral("String(!!QV.notice && QV.notice.offsetWidth > 0)");
    QTRY_COMPARE_WITH_TIMEOUT(Eval(noticeShown), QStringLiteral("true"), kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Eval(overviewShown), QStringLiteral("false"), kPageWaitMs);

    const TGeoCoordinate centre = Map().Center();
    Map().SetPosMarkerToPosition(centre.Latitude, centre.Longitude, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(MarkerOnMap(), kPageWaitMs);
    const QString overlap =
        Eval(QStringLiteral("(function () { var a = QV.notice.getBoundingClientRect();"
                            " var b = QV.posMarker.getElement().getBoundingClientRect(); var c = QV.map.getSize();"
                            " var inside = a.left <= c.x / 2 && c.x / 2 <= a.right && a.top <= c.y / 2 && c.y / 2 <= a.bottom;"
                            " return String(inside || (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom));"
                            " })()"));
    QCOMPARE(overlap, QStringLiteral("false"));
    QVERIFY(Host().Panel().grab().save(ScreenshotFolder() + QStringLiteral("/map_panel_offline_notice.png")));

    // A marker whose point lies in the middle of the notice: hidden under it until the notice is closed.
    const QStringList under = Eval(QStringLiteral("(function () { var r = QV.notice.getBoundingClientRect();"
                                                  " var p = QV.map.containerPointToLatLng([r.left + r.width / 2, r.top + r.height / 2]);"
                                                  " return p.lat.toFixed(8) + ',' + p.lng.toFixed(8); })()"))
                                  .split(QLatin1Char(','));
    QCOMPARE(under.size(), 2);
    Map().SetPosMarkerToPosition(under[0].toDouble(), under[1].toDouble(), false, 0);
    // A point of the marker's icon, just above its tip.
    const QPoint probe = ElementCentre(QStringLiteral("QV.notice")) - QPoint(0, 4);
    const QString atMarker =
        QStringLiteral("(function () { var m = QV.posMarker.getElement(); var e = document.elementFromPoint(%1, %2);"
                       " return e === m ? 'marker' : QV.notice.contains(e) ? 'notice' : String(e && e.className); })()")
            .arg(probe.x())
            .arg(probe.y());
    QTRY_COMPARE_WITH_TIMEOUT(Eval(atMarker), QStringLiteral("notice"), kPageWaitMs);
    // Read from the page: the poll may not have brought the new place yet.
    const TGeoCoordinate marker = Map().GetPosMarkerPosition();
    QVERIFY(marker.IsValid());
    QTest::mouseClick(PageInput(), Qt::LeftButton, {}, ElementCentre(QStringLiteral("QV.notice.querySelector('.qv-notice-close')")));
    QTRY_COMPARE_WITH_TIMEOUT(Eval(noticeShown), QStringLiteral("false"), kPageWaitMs);
    QCOMPARE(Eval(atMarker), QStringLiteral("marker"));
    // The click closed the notice and did not reach the map under it.
    QVERIFY(Map().GetPosMarkerPosition().SameAs(&marker));

    MapTypeItem(QStringLiteral("Local tiles"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Eval(overviewShown), QStringLiteral("true"), kPageWaitMs);
    Map().ShowOverviewMap(false);
    if (markerBefore.IsValid()) Map().SetPosMarkerToPosition(markerBefore.Latitude, markerBefore.Longitude, false, 0);
    else Map().ShowPosMarker(false);
  }

  // An overlay whose server does not answer leaves the map under it: the words name the overlay and
  // do not say there is no map.
  void overlayThatFailsIsNotTheMap() {
    FNoTiles.Requests.clear();
    QVERIFY(Map().AddWmsLayer(7, QStringLiteral("Hills"), FNoTiles.Url(QStringLiteral("/wms")), QStringLiteral("{}")));
    QTRY_VERIFY_WITH_TIMEOUT(!FNoTiles.Requests.isEmpty(), kPageWaitMs);
    const QString expected = QStringLiteral("The overlay \"Hills\" is not shown: its tiles could not be loaded.");
    QTRY_COMPARE_WITH_TIMEOUT(Host().Panel().sbMap()->currentMessage(), QStringLiteral("Overlay \"Hills\" not shown: no tiles"),
                              kPageWaitMs);
    QVERIFY(StatusMessageFits());
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("QV.notice ? QV.notice.textContent : ''")).startsWith(expected), kPageWaitMs);
    QVERIFY(!Map().IsErrorPageShown());
    QTest::qWait(500);
    QVERIFY(Host().Panel().grab().save(ScreenshotFolder() + QStringLiteral("/map_panel_overlay_failed.png")));
    Map().RemoveWmsLayer(7);
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("QV.notice.style.display")) == QStringLiteral("none"), kPageWaitMs);
  }

  // The favourite's info window gives its data to the images within its radius: they become the
  // selection and keep their positions; an image farther away is left alone.
  void favouriteGivesItsDataToNearbyImages() {
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    const int index = favorites.Add(QStringLiteral("Duomo"), 100, 48.1372, 11.5755, false, false, -10000, {}, {}, {},
                                    {}, QStringLiteral("Milano"), {}, nullptr);
    const int id = favorites.GetItem(index)->Id;
    Edit().FillMapFavoritesCombo();
    Edit().ShowFavoritesOnMap(true);
    const TImageDataPtr b = RecordOf(QStringLiteral("b.jpg"));
    const TImageDataPtr c = RecordOf(QStringLiteral("c.jpg"));
    QVERIFY(c->HasPosition(0) && b->HasPosition(0));
    const double latitude = c->GetLatitude(0);
    Focus(QStringLiteral("b.jpg"));
    Map().SetCenter(0, 48.1372, 11.5755, false);
    WaitCentredOn(QStringLiteral("[48.1372, 11.5755]"));
    Host().ShowFavoriteInfoWindow(id);
    const QString link = QStringLiteral("Array.prototype.find.call(document.querySelectorAll('.leaflet-popup-content a'),"
                                        " function (a) { return a.textContent === 'Assign Data to Nearby Images'; })");
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("String(!!%1)").arg(link)) == QStringLiteral("true"), kPageWaitMs);
    WaitPopupShown();
    // A low map panel scrolls the popup's content.
    Eval(QStringLiteral("%1.scrollIntoView({block: 'center'}); ''").arg(link));
    QTest::mouseClick(PageInput(), Qt::LeftButton, {}, ElementCentre(link));
    QTRY_COMPARE_WITH_TIMEOUT(c->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Milano"), kPageWaitMs);
    QCOMPARE(c->GetLatitude(0), latitude);
    QCOMPARE(b->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    QTRY_COMPARE_WITH_TIMEOUT(FWindow->FileList().Counts().VisibleSelected, 1, kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(EnabledNow("acFilesUndo"), kPageWaitMs);
  }

  // With no image near the favourite, its link leaves the user's selection as it was and assigns
  // nothing.
  void nearbyAssignmentWithNothingNearKeepsTheSelection() {
    TLocationFavorites &favorites = FWindow->Settings().LocationFavorites();
    const int index = favorites.Add(QStringLiteral("Far away"), 100, -45.87, 170.5, false, false, -10000, {}, {}, {},
                                    {}, QStringLiteral("Dunedin"), {}, nullptr);
    const int id = favorites.GetItem(index)->Id;
    Edit().FillMapFavoritesCombo();
    Focus(QStringLiteral("b.jpg"));
    FWindow->FileList().SelectAllFiles(false);
    FWindow->FileList().RecountFiles();
    const int selected = FWindow->FileList().Counts().VisibleSelected;
    QVERIFY(selected >= 2);
    Eval(QStringLiteral("QV.sendCommand('ASSIGN_FAVORITE_TO_NEARBY_IMAGES,%1'); ''").arg(id));
    const QString call = QStringLiteral("Callback: \"ASSIGN_FAVORITE_TO_NEARBY_IMAGES,%1\"").arg(id);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(Map().Log().begin(), Map().Log().end(),
                                         [&call](const auto &item) { return item->Call() == call; }),
                             kPageWaitMs);
    FWindow->FileList().RecountFiles();
    QCOMPARE(FWindow->FileList().Counts().VisibleSelected, selected);
    QCOMPARE(RecordOf(QStringLiteral("b.jpg"))->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    QVERIFY(RecordOf(QStringLiteral("c.jpg"))->GetValue(TImageDataItemType::IptcCity).ToString() != QStringLiteral("Dunedin"));
  }

  // Near the date line (Fiji) the page tells the program places on the globe, on whichever copy of the
  // world it shows them: the marker dragged across 180 degrees stands west of -179 for the program and
  // the command that takes its place, and a right click beyond 180 degrees assigns its place on the globe.
  void acrossTheDateLineThePageGivesPlacesOnTheGlobe() {
    Focus(QStringLiteral("c.jpg"));
    const TImageDataPtr c = RecordOf(QStringLiteral("c.jpg"));
    TypeCoordinates(QStringLiteral("-17.7; 179.9"));
    ExpectMarkerAt(-17.7, 179.9);
    Map().SetCenter(7, -17.7, 179.9, false);
    WaitCentredOn(QStringLiteral("[-17.7, 179.9]"));
    DragPosMarker(QPoint(40, 0));  // about 0.44 degrees east
    QTRY_VERIFY_WITH_TIMEOUT(Map().PosMarker().Longitude < 0, kPageWaitMs);
    const TGeoCoordinate marker = Map().PosMarker();
    QVERIFY2(marker.Longitude > -180 && marker.Longitude < -179.3, qPrintable(QString::number(marker.Longitude)));
    QAction *setMarker = FWindow->Action(QStringLiteral("acMapSetMarkerToFiles"));
    QTRY_VERIFY_WITH_TIMEOUT(EnabledNow("acMapSetMarkerToFiles"), kPageWaitMs);
    setMarker->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(c->GetLongitude(0) - marker.Longitude) < 1e-9, kPageWaitMs);

    // The map followed the image to its place west of the date line; it shows the east side again.
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled(), kPageWaitMs);
    QTest::qWait(500);
    Map().SetCenter(7, -17.7, 179.9, false);
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("QV.map.getCenter().lng.toFixed(1)")), QStringLiteral("179.9"), kPageWaitMs);
    const QStringList at =
        Eval(QStringLiteral("(function () { var r = QV.map.getContainer().getBoundingClientRect();"
                            " var p = QV.map.latLngToContainerPoint([-17.7, 181.5]);"
                            " return Math.round(r.left + p.x) + ',' + Math.round(r.top + p.y); })()"))
            .split(QLatin1Char(','));
    QCOMPARE(at.size(), 2);
    QTest::mouseClick(PageInput(), Qt::RightButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    QTRY_VERIFY_WITH_TIMEOUT(
        FWindow->CurrentState().Map.Popup.contains(QStringLiteral("Assign Position to Selected Images")), kPageWaitMs);
    WaitPopupShown();
    QTest::mouseClick(PageInput(), Qt::LeftButton, {}, ElementCentre(QStringLiteral("document.querySelector('.leaflet-popup-content a')")));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(c->GetLongitude(0) + 178.5) < 0.05, kPageWaitMs);
    QVERIFY(qAbs(c->GetLatitude(0) + 17.7) < 0.05);
    Map().HideMarkerPopup();
  }

  // A command that fails says why and the program goes on: a marker position the program takes for
  // one outside the globe makes the assignment refuse, started from the event loop as a menu starts it.
  void aFailingCommandIsShownAndTheProgramGoesOn() {
    Eval(QStringLiteral("QV.setText('pos_marker_position', '-17.7000000000,182.0000000000'); ''"));
    QTRY_VERIFY_WITH_TIMEOUT(Map().PosMarker().SameAsLatLng(-17.7, 182), kPageWaitMs);
    QAction *setMarker = FWindow->Action(QStringLiteral("acMapSetMarkerToFiles"));
    QTRY_VERIFY_WITH_TIMEOUT(EnabledNow("acMapSetMarkerToFiles"), kPageWaitMs);
    const qsizetype before = FPrompter.Requests().size();
    FPrompter.Answer(mrOk);
    QTimer::singleShot(0, setMarker, &QAction::trigger);
    QTRY_VERIFY_WITH_TIMEOUT(FPrompter.Requests().size() > before, kPageWaitMs);
    QCOMPARE(FPrompter.Requests().last().Kind, mtError);
    QVERIFY2(FPrompter.Requests().last().Text.contains(QStringLiteral("Coordinates out of range")),
             qPrintable(FPrompter.Requests().last().Text));
    TypeCoordinates(QStringLiteral("48.1371; 11.5754"));
    ExpectMarkerAt(48.1371, 11.5754);
  }

  // A focused image whose camera gives no 35 mm focal length names its model once a run when its
  // direction is shown.
  void unknownCropFactorNamesTheCameraOnce() {
    const QString file = FPhotos + QStringLiteral("/z.jpg");
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY_CHILD_OK(RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-makernotes:all="),
                         QStringLiteral("-FocalPlane*="), QStringLiteral("-FocalLengthIn35mmFormat="),
                         QStringLiteral("-Model=Quorvel Q1"), QStringLiteral("-GPSLatitude=48.2"),
                         QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=11.6"),
                         QStringLiteral("-GPSLongitudeRef=E"), file}));
    QTRY_VERIFY_WITH_TIMEOUT(RecordOf(QStringLiteral("z.jpg")), kPageWaitMs);
    Focus(QStringLiteral("z.jpg"));
    FHints.clear();
    FHintTexts.clear();
    const int id = FWindow->FileList().FocusedItem()->Id;
    Eval(QStringLiteral("QV.sendCommand('MOVED_POV_MARKER,%1,48.21,11.6'); ''").arg(id));
    QTRY_VERIFY_WITH_TIMEOUT(RecordOf(QStringLiteral("z.jpg"))->HasImageDirection(), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(FHints.contains(5), kPageWaitMs);
    QCOMPARE(FHintTexts.at(FHints.indexOf(5)), QStringLiteral("Quorvel Q1"));
    FHints.clear();
    Focus(QStringLiteral("c.jpg"));
    Focus(QStringLiteral("z.jpg"));
    QTest::qWait(500);
    QVERIFY(!FHints.contains(5));
  }

  void nothingLeftTheMachine() {
    QVERIFY(!FTiles.Requests.isEmpty());
    QVERIFY2(FInterceptor->BlockedUrls.isEmpty(), qPrintable(FInterceptor->BlockedUrls.join(u' ')));
  }

  void cleanupTestCase() {
    Edit().PlaceSearch = nullptr;
    FWindow.reset();
  }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(MapPositionMarkerTest, quorvel::RunMapPageTest<quorvel::MapPositionMarkerTest>)

#include "MapPositionMarkerTest.moc"
