// The real map page in a browser engine: every call the program makes, the commands that clicks and
// drags send back, texts from files shown as written, the CSS colour names, and screenshots.
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "../support/LocalHttpServer.h"
#include "../support/UiWait.h"
#include "MapPageHarness.h"
#include "MapPopupLinks.h"
#include "common/text/TextTools.h"
#include "common/values/HTMLColorConversions.h"
#include "geo/CoordinateText.h"
#include "locations/LocationFavorites.h"
#include "map/layers/MapLayerOptions.h"
#include "map/layers/MapLayers.h"
#include "map/markers/MapInfoWindows.h"
#include "map/page/MapCalls.h"
#include "map/page/MapToolCommands.h"
#include "map/ui/WebEngineMapBridge.h"
#include "support/TestMain.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/WaypointPopup.h"

namespace quorvel {

namespace {

// Holds an apostrophe, double quotes, a closing script tag, a picture with an error handler and a
// final backslash. Where it is not quoted for the script or escaped for HTML, the call breaks or
// window.qvHacked becomes 1; tests check that this variable stays undefined.
const QString kHostileName = QStringLiteral("L'Aquila \"</script><img src=x onerror=\"window.qvHacked=1\">\\");

// The last digit of the id ends the date text, so ids 11 and 31 share one. Without a direction the
// marker gets kUnsetDirection. Tests pass 1000 for latitude and longitude to stand for an image
// without a position.
TGooglePhotoMarker Photo(int id, double lat, double lng, double direction = kUnsetDirection,
                         TGeoCoordinate viewPoint = {}) {
  return {id, {lat, lng}, viewPoint, direction, 35.0, false, QStringLiteral("2024-05-0%1").arg(id % 10)};
}

// JsonString supplies the quotes around the second name, which is why %1 stands without any. Tests
// rely on ids 5 and 6, on favourite 5 lying at 48.14, 11.56 and on its radius of 400.
QString FavoritesJson() {
  return QStringLiteral("[{\"id\": 5,\"coord\": {\"lat\":48.1400000000,\"lng\":11.5600000000},\"radius\": 400,"
                        "\"autoAssign\": false,\"name\": \"Home\"},"
                        "{\"id\": 6,\"coord\": {\"lat\":48.1300000000,\"lng\":11.5900000000},\"radius\": 800,"
                        "\"autoAssign\": true,\"name\": %1}]")
      .arg(JsonString(kHostileName));
}

// Here "visible" is the text "true" or "false", not a JSON boolean, and the ids are texts too.
// Waypoint 8-2 starts hidden; 8-1 carries the difficult name that the label test reads back.
QString Waypoints() {
  return QStringLiteral("[{\"id\": \"8-0\",\"coord\": {\"lat\":48.1330000000,\"lng\":11.5650000000},"
                        "\"name\": \"Hut\",\"visible\": \"true\"},"
                        "{\"id\": \"8-1\",\"coord\": {\"lat\":48.1350000000,\"lng\":11.5800000000},"
                        "\"name\": %1,\"visible\": \"true\"},"
                        "{\"id\": \"8-2\",\"coord\": {\"lat\":48.1400000000,\"lng\":11.5850000000},"
                        "\"name\": \"Hidden\",\"visible\": \"false\"}]")
      .arg(JsonString(kHostileName));
}

QList<TGeoCoordinate> TrackPoints() {
  return {{48.130, 11.555}, {48.133, 11.565}, {48.137, 11.572}, {48.135, 11.580}, {48.140, 11.590}};
}

// The handler in the description would set window.qvHacked to 2 and the script element would set
// it to 3, so a failing check shows which of them ran. The bold text must survive, while the name
// brings quotes and an apostrophe into the popup's heading.
const QString kKml = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><name>It's \"here\"</name><description><![CDATA[<b>bold</b><img src=x "
    "onerror=\"window.qvHacked=2\"><script>window.qvHacked=3</script>]]></description>"
    "<Polygon><outerBoundaryIs><LinearRing><coordinates>11.55,48.13 11.57,48.13 11.57,48.14 11.55,48.13"
    "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></Document></kml>");

// Every call the program makes, with inputs that reach each branch of the builders.
QList<TMapCall> AllCalls() {
  // Popup HTML is the program's own, with names converted to character references.
  const QString popup = QStringLiteral("<h3>%1</h3><a href=\"\"onclick=\"return QVM.toolCommand('COPY_DATA,11,1');\">"
                                       "Copy</a>")
                            .arg(QString::fromLatin1(EncodeForUrlOrHtml(kHostileName, false, false)));
  // The order counts, because the calls run one after another on the same page: layer 4, the
  // photos, track 3 and the custom objects are added before the calls that use or remove them. Ids
  // that were never added (99, 42, "missing"), positions of 1000, empty lists and texts that are
  // not JSON are there on purpose: these calls too must run without a script error.
  return {
      MapCalls::SetMainLayer(0, QStringLiteral("Test tiles"), QStringLiteral("qvtile://tiles/{z}/{x}/{y}.png"),
                             QStringLiteral("{\"maxZoom\":19,\"attribution\":\"Test\"}")),
      MapCalls::AddWmsLayer(4, QStringLiteral("qvtile://wms/"), QStringLiteral("{\"layers\":\"a\",\"transparent\":true}")),
      MapCalls::RemoveWmsLayer(4),
      MapCalls::RemoveWmsLayer(99),
      MapCalls::ShowScaleBar(true, true),
      MapCalls::ShowScaleBar(true, false),
      MapCalls::ShowZoomControl(false),
      MapCalls::ShowZoomControl(true),
      MapCalls::SetZoomLevel(14),
      MapCalls::SetCenter(0, 48.137, 11.575),
      MapCalls::SetCenter(13, 48.137, 11.575),
      MapCalls::SetCenter(13, 1000, 1000),
      MapCalls::GotoCoordinate(48.138, 11.576),
      MapCalls::ShowOverviewMap(true),
      MapCalls::ShowOverviewMap(false),
      MapCalls::ShowNotice(kHostileName),
      MapCalls::ShowNotice(QString()),
      MapCalls::SetAutoFollowFocused(true),
      MapCalls::SetPhotoDirectionSize(2),
      MapCalls::SetPhotoDirectionSize(5),
      MapCalls::SetShowPhotoDirections(true),
      MapCalls::SetShowSelectedPhotoDirection(true),
      MapCalls::SetPhotoDirectionUsePov(true),
      MapCalls::SetUseClustering(true),
      MapCalls::SetUseClustering(false),
      MapCalls::SetShowWaypointLabels(true),
      MapCalls::SetShowFavoriteLabels(true),
      MapCalls::AddPhotoMarkers({Photo(11, 48.137, 11.575, 45.0, {48.140, 11.580}), Photo(12, 48.135, 11.570),
                                 Photo(13, 1000, 1000)},
                                false),
      MapCalls::AddPhotoMarkers({Photo(12, 48.136, 11.571, 300.0)}, true),
      MapCalls::SelectPhotoMarker(11, false),
      MapCalls::SelectPhotoMarker(11, true),
      MapCalls::ShowMarkerPopup(11, popup),
      MapCalls::HideMarkerPopup(),
      MapCalls::ShowPovPopup(popup),
      MapCalls::ShowMapPopup(48.137, 11.575, popup),
      MapCalls::ShowPosMarker(true),
      MapCalls::SetPosMarkerToPosition(48.139, 11.573, true, 0),
      MapCalls::GotoPosMarker(),
      MapCalls::ShowPosMarkerPopup(popup),
      MapCalls::SetPosMarkerToPosition(1000, 1000, false, 0),
      MapCalls::ShowPosMarker(false),
      MapCalls::ShowFavorites(FavoritesJson()),
      MapCalls::ShowFavorite(QStringLiteral("{\"id\": 7,\"coord\": {\"lat\":48.1350000000,\"lng\":11.5500000000},"
                                            "\"radius\": 0,\"autoAssign\": false,\"name\": \"Office\"}")),
      MapCalls::ShowFavorite(QStringLiteral("{\"id\": 7,\"coord\": null,\"radius\": 0,\"name\": \"Nowhere\"}")),
      MapCalls::ShowFavoritePopup(5, popup),
      MapCalls::ShowFavoriteCircle(5, true),
      MapCalls::ShowAllFavoriteCircles(true),
      MapCalls::ToggleFavoriteCircle(6),
      MapCalls::SelectFavorite(5, true),
      MapCalls::ZoomFavorite(5),
      MapCalls::ZoomFavorite(42),
      MapCalls::ShowFavorites(QStringLiteral("not json")),
      MapCalls::AddWaypoints(Waypoints()),
      MapCalls::ShowWaypoints({QStringLiteral("8-0"), QStringLiteral("8-1")}, false),
      MapCalls::ShowWaypoint(QStringLiteral("8-2"), true),
      MapCalls::ShowWaypointPopup(QStringLiteral("8-0"), popup),
      MapCalls::RemoveWaypoints({QStringLiteral("8-0"), QStringLiteral("none")}),
      MapCalls::AddTrack(QStringLiteral("3"), CoordinatesToJson(TrackPoints()), 0x0000FF, 4, 80, {}),
      MapCalls::AddTrack(kHostileName, CoordinatesToJson(TrackPoints()), 0x123456, 2, 50, kHostileName),
      MapCalls::ShowTrack(QStringLiteral("3"), false),
      MapCalls::ShowTrack(QStringLiteral("3"), true),
      MapCalls::SetTrackOptions(QStringLiteral("3"), 0x00FF00, 6, 40),
      MapCalls::ShowTrackSegment(TrackPoints().mid(1, 3)),
      MapCalls::ShowTrackSegment({}),
      MapCalls::SetMarkersTrackOptions(0xFF00FF, 3, 7),
      MapCalls::ShowMarkersTrack(true),
      MapCalls::ShowMarkersTrack(false),
      MapCalls::ZoomBoundsByCoordinates(TrackPoints(), 16),
      MapCalls::ZoomObjects(true, {{48.1, 11.5}, {}}, {QStringLiteral("3"), QStringLiteral("missing")}, -1),
      MapCalls::ZoomObjects(false, {}, {}, 15),
      MapCalls::ZoomAllPhotoMarkers(),
      MapCalls::ShowInfo(),
      MapCalls::ShowLocationSearchResult(
          QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[11.56,48.13],[11.58,48.13],[11.58,48.14],"
                         "[11.56,48.13]]]}")),
      MapCalls::ZoomToLocationSearchResult(),
      MapCalls::RemoveLocationSearchResult(),
      MapCalls::ShowLocationSearchResult(QStringLiteral("garbage")),
      MapCalls::AddCustomObject(1, kHostileName, QStringLiteral("#3399FF"), kKml),
      MapCalls::AddCustomObject(2, QStringLiteral("GeoJSON"), QStringLiteral("orange"),
                                QStringLiteral("{\"type\":\"LineString\",\"coordinates\":[[11.55,48.13],[11.6,48.15]]}")),
      MapCalls::ZoomCustomObject(1),
      MapCalls::RemoveCustomObject(2),
      MapCalls::RemoveAllCustomObjects(),
      MapCalls::RemoveTrack(QStringLiteral("3")),
      MapCalls::RemoveTrack(kHostileName),
      MapCalls::RemovePhotoMarkers({11, 99}),
      MapCalls::RemoveAllPhotoMarkers(),
  };
}

}  // namespace

// Tests the map page through one TMapPageHarness that all the slots share: initTestCase starts it
// and cleanupTestCase drops it. Qt Test runs the slots in the order they are declared, and what
// one leaves on the page is still there for the next, so tests that need an empty map call
// ClearMap first. The helpers send calls over the bridge, turn page elements or coordinates into
// view pixels, send mouse events there and read back the command the page wrote.
class MapPageTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TMapPageHarness> Page;

  // Hands back the bare result, for tests that expect a call to fail or check more than its
  // success.
  TMapCallResult Run(const TMapCall &call) { return Page->Bridge().RunCall(call); }

  // A failed check returns from this helper only: the rest of the list is skipped and the failure
  // is recorded, but the calling test goes on with its next line.
  void RunAll(const QList<TMapCall> &calls) {
    for (const TMapCall &call : calls) {
      const TMapCallResult result = Run(call);
      QVERIFY2(result.Ok, qPrintable(call.Text() + QStringLiteral(": ") + result.Error));
    }
  }

  // Sends nothing that sets zoom, centre, labels or the size of the view, so a test that depends
  // on one of these sets it itself.
  void ClearMap() {
    RunAll({MapCalls::RemoveAllPhotoMarkers(), MapCalls::ShowFavorites(QStringLiteral("[]")),
            MapCalls::RemoveAllCustomObjects(), MapCalls::HideMarkerPopup(), MapCalls::SetUseClustering(false),
            MapCalls::ShowPosMarker(false), MapCalls::SetShowPhotoDirections(false)});
    // Tracks and waypoints are removed by the ids the page itself holds, so no test has to say
    // what it added. Object.keys makes a list of its own, which removing entries does not disturb.
    Page->Eval(QStringLiteral("Object.keys(QV.tracks).forEach(QVM.removeTrack);"
                              " QVM.removeWaypoints(Object.keys(QV.waypoints)); QVM.showTrackSegment([]); ''"));
    // Drops commands left over from earlier actions; otherwise the next ExpectCommand would take
    // one of them for the answer to its own click. The loop ends only after NextCommand has found
    // nothing for its full two seconds, so every ClearMap takes at least that long.
    while (!Page->NextCommand().isEmpty()) {
    }
  }

  // Whether the open popup's left, top, right and bottom edges lie inside the map.
  QString PopupInsideMap() {
    // Gives four answers in the order left, top, right, bottom: "true,true,false,true" means the
    // popup sticks out on the right. A popup must be open, as querySelector finds nothing to
    // measure without one.
    return Page->Eval(QStringLiteral(
        "(function () { var p = document.querySelector('.leaflet-popup').getBoundingClientRect();"
        " var m = QV.map.getContainer().getBoundingClientRect();"
        " return [p.left >= m.left, p.top >= m.top, p.right <= m.right, p.bottom <= m.bottom].join(','); })()"));
  }

  // Whether the open popup and the zoom buttons do not overlap.
  QString PopupClearOfTheZoomButtons() {
    // Two rectangles are apart when one lies wholly to the left, right, above or below the other,
    // so a single true condition is enough. Edges that touch count as apart: a popup starting at
    // 44 is clear of buttons ending at 44.
    return Page->Eval(QStringLiteral(
        "(function () { var p = document.querySelector('.leaflet-popup').getBoundingClientRect();"
        " var z = document.querySelector('.leaflet-control-zoom').getBoundingClientRect();"
        " return String(p.right <= z.left || p.left >= z.right || p.bottom <= z.top || p.top >= z.bottom); })()"));
  }

  // The position at the given fractions of the map's size, as "latitude,longitude".
  QStringList PositionAt(double x, double y) {
    // In the 800 x 600 view the fractions 0.05 and 0.03 name the pixel 40, 18. Ten decimals are
    // the form in which positions stand in the page's commands, so tests can compare these texts
    // directly with command fields. Callers check that two parts came back.
    return Page->Eval(QStringLiteral("(function () { var s = QV.map.getSize();"
                                     " var c = QV.map.containerPointToLatLng([s.x * %1, s.y * %2]);"
                                     " return c.lat.toFixed(10) + ',' + c.lng.toFixed(10); })()")
                          .arg(x)
                          .arg(y))
        .split(QLatin1Char(','));
  }

  // An empty map at zoom 12 with its zoom buttons, and the position at the given fractions of its size.
  QStringList PositionBesideTheZoomButtons(double x, double y) {
    // The position is read last, after the new centre and zoom have had 300 ms to settle, because
    // the same pixel names another place in another view.
    ClearMap();
    RunAll({MapCalls::ShowZoomControl(true), MapCalls::SetCenter(12, 48.137, 11.575)});
    TMapPageHarness::Wait(300);
    return PositionAt(x, y);
  }

  // The centre of a page element in view pixels; the expression names the element.
  QPoint Centre(const QString &element) {
    // Rounds to whole pixels: a left edge of 100 and a width of 25 give 112.5 and so 113. An
    // answer without exactly two parts gives the point 0, 0, and a click there will normally fail
    // the check for the expected command.
    const QString text = Page->Eval(QStringLiteral("(function () { var e = %1; var r = e.getBoundingClientRect();"
                                                   " return Math.round(r.left + r.width / 2) + ',' +"
                                                   " Math.round(r.top + r.height / 2); })()")
                                        .arg(element));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return {};
    return {parts[0].toInt(), parts[1].toInt()};
  }

  // The web view takes its input through an inner widget, its focus proxy. Mouse events sent to
  // the view itself would not reach the page.
  QWidget *Input() { return Page->View().focusProxy(); }

  void Click(const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Input(), button, {}, at);
    TMapPageHarness::Wait(50);
  }

  // Moves in ten steps, since the page must see the pointer travel with the button down to take it
  // as a drag and not a click. Multiplying before dividing makes the last step end exactly on the
  // target: for an offset of 60, 40 the first step is 6, 4 and the tenth 60, 40.
  void Drag(const QPoint &from, const QPoint &to) {
    QTest::mousePress(Input(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(Input(), from + (to - from) * step / 10);
      TMapPageHarness::Wait(20);
    }
    QTest::mouseRelease(Input(), Qt::LeftButton, {}, to);
    TMapPageHarness::Wait(100);
  }

  // Eight fixed decimals keep the point exact; the default of six significant digits would cut
  // 48.1371234 to 48.1371. The result is a pixel of the map's container, which equals a view pixel
  // as long as the map starts at the view's top left corner.
  QPoint PointOf(double lat, double lng) {
    const QString text = Page->Eval(QStringLiteral("(function () { var p = QV.map.latLngToContainerPoint([%1, %2]);"
                                                   " return Math.round(p.x) + ',' + Math.round(p.y); })()")
                                        .arg(lat, 0, 'f', 8)
                                        .arg(lng, 0, 'f', 8));
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint();
  }

  // Checks the word and that the fields after it start with the given ones.
  void ExpectCommand(const QString &word, const QStringList &fields) {
    // Takes the next command off the page, so calls must follow the order in which the actions
    // were made.
    const QString command = Page->NextCommand();
    QVERIFY2(!command.isEmpty(), qPrintable(QStringLiteral("no command, expected ") + word));
    QString commandWord;
    QByteArray params;
    SplitMapCommand(command, commandWord, params);
    QCOMPARE(commandWord, word);
    // The word must also be one the program knows, which keeps the page's names and the program's
    // names in step.
    QVERIFY2(!IsRejectedMapToolCommand(MapToolCommandTypeFromString(commandWord)), qPrintable(command));
    const QStringList got = QString::fromUtf8(params).split(QLatin1Char(','));
    // Only the given fields are compared. What follows them, such as the position after "R", is
    // ignored, and an empty list checks the word alone.
    for (qsizetype i = 0; i < fields.size(); ++i) {
      QVERIFY2(i < got.size() && got[i] == fields[i], qPrintable(command));
    }
  }

  // Gives tiles and animations 600 ms before the picture is taken. Only the saving is checked;
  // what the picture shows is for a person to look at.
  void Shot(const QString &name) {
    TMapPageHarness::Wait(600);
    const QString folder = QStringLiteral(QUORVEL_BIN_DIR "/../map-screenshots");
    QDir().mkpath(folder);
    QVERIFY(Page->View().grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
  }

 private Q_SLOTS:
  // When this slot fails, Qt Test runs none of the tests, which would have no working page to use.
  void initTestCase() {
    Page = std::make_unique<TMapPageHarness>();
    QString message;
    QVERIFY2(Page->Start(message), qPrintable(message));
    // The HTML file and the script each carry their own version, and both must be the expected
    // one, so a copy with only one of them renewed is noticed. A value that cannot be read becomes
    // an empty text and fails too.
    QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("html_file_version"), false).value_or(QString()), QStringLiteral("4.0.39"));
    QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("js_file_version"), false).value_or(QString()), QStringLiteral("4.0.39"));
  }

  // The map view copies the page's folder before showing it and refuses a folder above 30 MiB.
  void pageFolderFitsTheCopyLimit() {
    qint64 total = 0;
    QDirIterator it(QStringLiteral(QUORVEL_BIN_DIR "/map"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) total += it.nextFileInfo().size();
    // The limit is 30 x 1024 x 1024 = 31457280 bytes, and a folder of exactly that size still
    // passes.
    QVERIFY2(total <= 31457280, qPrintable(QString::number(total)));
  }

  // Looks at each call in three ways: the result the bridge gives, the error text the page keeps
  // for itself, and whether the browser's own parser accepts the JSON arguments.
  void everyCallRunsWithoutScriptError() {
    for (const TMapCall &call : AllCalls()) {
      const TMapCallResult result = Run(call);
      QVERIFY2(result.Ok, qPrintable(call.Text() + QStringLiteral(": ") + result.Error));
      // The true empties the element after reading, so a text found here belongs to this call and
      // not to one before it. The "?" makes a failed read differ from the empty text that is
      // wanted.
      QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("error"), true).value_or(QStringLiteral("?")), QString());
      for (const TMapCallArg &arg : call.Args) {
        if (arg.Kind != TMapArgKind::Json) continue;
        // JsonString turns the argument into a script text, so JSON.parse gets the same characters
        // the builder wrote and the catch names what it disliked.
        const QString parsed = Page->Eval(
            QStringLiteral("(function () { try { JSON.parse(%1); return 'ok'; } catch (e) { return String(e); } })()")
                .arg(JsonString(arg.Text)));
        QVERIFY2(parsed == QLatin1String("ok"), qPrintable(call.Function + QStringLiteral(": ") + parsed));
      }
    }
    // One look after the last call is enough, because the variable keeps its value once any of the
    // texts has run as script.
    QCOMPARE(Page->Eval(QStringLiteral("String(window.qvHacked)")), QStringLiteral("undefined"));
  }

  void everyBuiltInLayersOptionsParseOnThePage() {
    TMapLayers layers;
    // The count is checked first, so that the loop cannot pass by running over an empty or
    // shortened list.
    layers.AddDefaultLayers(false, false);
    QCOMPARE(layers.GetCount(), TMapLayers::kDefaultLayerCount);
    for (int i = 0; i < layers.GetCount(); ++i) {
      const TMapLayer &layer = *layers.GetItem(i);
      QString json, error;
      // Conversion and parsing are checked apart: this line fails when the program cannot turn the
      // options into JSON, the one after the loop's script when the browser cannot read the
      // outcome.
      QVERIFY2(LayerOptionsToJson(layer.Options, json, error), qPrintable(layer.Name + QStringLiteral(": ") + error));
      // In JavaScript typeof gives 'object' for null and for arrays as well, so both are ruled out
      // by name before the options count as an object.
      const QString parsed = Page->Eval(
          QStringLiteral("(function () { try { var o = JSON.parse(%1); return o !== null && typeof o === 'object' &&"
                         " !Array.isArray(o) ? 'ok' : 'no object'; } catch (e) { return String(e); } })()")
              .arg(JsonString(json)));
      QVERIFY2(parsed == QLatin1String("ok"), qPrintable(layer.Name + QStringLiteral(": ") + parsed));
    }
  }

  // Covers two ways to fail: a function the page does not have, and a page function that throws
  // over its argument. For the first, the error must name the function, or nobody could tell from
  // the message which call went wrong.
  void aFailingCallReportsTheScriptError() {
    TMapCall bad{QStringLiteral("noSuchFunction"), {}, false};
    const TMapCallResult result = Run(bad);
    QVERIFY(!result.Ok);
    QVERIFY2(result.Error.contains(QLatin1String("noSuchFunction")), qPrintable(result.Error));
    // A call that throws inside the page also leaves its own error text.
    const TMapCallResult thrown = Run({QStringLiteral("addCustomObject"),
                                       {{TMapArgKind::Integer, QStringLiteral("3")},
                                        {TMapArgKind::Text, QStringLiteral("'x'")},
                                        {TMapArgKind::Text, QStringLiteral("'red'")},
                                        {TMapArgKind::Text, QStringLiteral("'{broken'")}},
                                       false});
    QVERIFY(!thrown.Ok);
    // Reading with true also empties the element, so this wanted error does not stay behind for a
    // later test to find.
    QVERIFY(!Page->Bridge().ReadPageValue(QStringLiteral("error"), true).value_or(QString()).isEmpty());
  }

  void textsFromFilesShowAsWritten() {
    ClearMap();
    RunAll({MapCalls::SetShowWaypointLabels(true), MapCalls::SetShowFavoriteLabels(true),
            MapCalls::AddWaypoints(Waypoints()), MapCalls::ShowFavorites(FavoritesJson()),
            MapCalls::AddCustomObject(1, kHostileName, QStringLiteral("red"), kKml)});
    // textContent gives the characters as they are shown. Had the name been taken as markup, the
    // picture tag would have become an element and be missing from this text.
    QCOMPARE(Page->Eval(QStringLiteral("QV.waypoints['8-1'].marker.getTooltip().getElement().textContent")),
             kHostileName);
    QCOMPARE(Page->Eval(QStringLiteral("QV.favorites[6].marker.getTooltip().getElement().textContent")),
             kHostileName);
    QCOMPARE(Page->Eval(QStringLiteral("String(document.querySelectorAll('.leaflet-tooltip img').length)")),
             QStringLiteral("0"));
    // The KML description keeps its markup but loses what would run.
    Page->Eval(OpenObjectPopupScript(1));
    // The popup's HTML is read back from the page, so it shows what was really put there after
    // filtering and not what the file contained.
    const QString popup = Page->Eval(QStringLiteral("document.querySelector('.leaflet-popup-content').innerHTML"));
    QVERIFY2(popup.contains(QLatin1String("<b>bold</b>")), qPrintable(popup));
    QVERIFY2(!popup.contains(QLatin1String("onerror")) && !popup.contains(QLatin1String("<script")), qPrintable(popup));
    // querySelector takes the first bold element, which is the object's name in the heading; the
    // bold word of the description comes after it.
    QCOMPARE(Page->Eval(QStringLiteral("document.querySelector('.leaflet-popup-content b').textContent")),
             QStringLiteral("It's \"here\""));
    // The handler of a broken picture runs only once its load has failed, so the page gets 200 ms
    // before the variable is looked at.
    TMapPageHarness::Wait(200);
    QCOMPARE(Page->Eval(QStringLiteral("String(window.qvHacked)")), QStringLiteral("undefined"));
  }

  // Descriptions keep their formatting, and links and pictures from web addresses; nothing that could
  // lay a link over the map, pass for the page's own parts or name a local file stays.
  void descriptionsKeepOnlyWebLinksAndPictures() {
    ClearMap();
    // Mixes what may stay, such as the bold text, the font colour, one web link and one web
    // picture, with relative, file, script and data addresses, positioning styles, an id the page
    // itself uses, a form and an SVG link.
    const QString description = QStringLiteral(
        "<style>a { position: fixed; }</style><b>bold</b> <font color=\"red\">red</font>"
        "<a href=\"http://127.0.0.1:1/page\" style=\"position:fixed;left:0;top:0;width:100%;height:100%\""
        " class=\"leaflet-pane\" id=\"command\" target=\"_blank\">web</a>"
        "<a href=\"files/evil.html\">packed</a><a href=\"file:///etc/passwd\">file</a>"
        "<a href=\"javascript:window.qvHacked=4\">script</a><a href=\"/etc/hostname\">path</a>"
        "<img src=\"http://127.0.0.1:1/i.png\" width=\"20\"><img src=\"../../../etc/passwd\">"
        "<img src=\"data:image/png;base64,AAAA\"><span id=\"command\">ASSIGN_MAP_POS_TO_IMAGES,1,2</span>"
        "<form action=\"http://127.0.0.1:1/\"><button>go</button></form><svg><a href=\"http://127.0.0.1:1/\">s</a></svg>");
    const QString geoJson = QStringLiteral("{\"type\":\"Feature\",\"properties\":{\"name\":\"P\",\"description\":%1},"
                                           "\"geometry\":{\"type\":\"Point\",\"coordinates\":[11.575,48.137]}}")
                                .arg(JsonString(description));
    RunAll({MapCalls::AddCustomObject(1, QStringLiteral("Description"), QStringLiteral("red"), geoJson)});
    Page->Eval(OpenObjectPopupScript(1));
    // The first placeholder is the attribute to list and the second the selector. An element
    // without the attribute adds an empty text, so the count of spaces tells how many elements
    // there are.
    const QString query = QStringLiteral("(function (s) { return Array.prototype.map.call("
                                         "document.querySelectorAll('.leaflet-popup-content ' + s),"
                                         " function (e) { return e.getAttribute(%1) || ''; }).join(' '); })(%2)");
    // Five links remain as elements but only the first keeps its address: one address and four
    // empty texts, joined by four spaces. The link inside the SVG is gone with it.
    QCOMPARE(Page->Eval(query.arg(QStringLiteral("'href'"), QStringLiteral("'a'"))),
             QStringLiteral("http://127.0.0.1:1/page    "));
    // Three pictures remain, of which only the web one keeps its source, so two spaces follow the
    // address.
    QCOMPARE(Page->Eval(query.arg(QStringLiteral("'src'"), QStringLiteral("'img'"))), QStringLiteral("http://127.0.0.1:1/i.png  "));
    QCOMPARE(Page->Eval(query.arg(QStringLiteral("'width'"), QStringLiteral("'img'"))), QStringLiteral("20  "));
    QCOMPARE(Page->Eval(QStringLiteral("String(document.querySelectorAll('.leaflet-popup-content :is([style], [class],"
                                       " [id], [target], style, form, button, svg)').length)")),
             QStringLiteral("0"));
    QCOMPARE(Page->Eval(QStringLiteral("document.querySelector('.leaflet-popup-content font').getAttribute('color')")),
             QStringLiteral("red"));
    // The program reads commands from the element with the id "command", and getElementById
    // returns the first one in the document. The description brings a span with that id and a
    // command as its text, so the one found must still be the mailbox's own.
    QCOMPARE(Page->Eval(QStringLiteral("document.getElementById('command').parentNode.id")), QStringLiteral("mailbox"));
    QCOMPARE(Page->Eval(QStringLiteral("String(window.qvHacked)")), QStringLiteral("undefined"));
  }

  // A description's picture or table never grows past its popup: given 6000 pixels, or that large of
  // its own, it would lay its link over the whole map and take every click on it.
  void popupPicturesStayInsideThePopup() {
    ClearMap();
    test::TLocalHttpServer server;
    // A real picture of 3000 x 3000 pixels, served from this machine, tests the size a picture
    // brings along, which no width or height attribute gives away.
    QImage large(3000, 3000, QImage::Format_RGB32);
    large.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "PNG");
    server.SetBody("/large.png", png);
    const QString link = QStringLiteral("http://127.0.0.1:1/attacker");
    // Four items, in the order in which their sizes are listed below: a picture with attributes of
    // 6000, the large picture without attributes, a table with 6000 and "6000px", and a small
    // picture of 40 by 50%. The first three must come out as "-x-" and only the last keeps its
    // sizes, as "40x50%".
    const QString description =
        QStringLiteral("<a href=\"%1\"><img src=\"http://127.0.0.1:1/i.png\" width=\"6000\" height=\"6000\"></a>"
                       "<a href=\"%1\"><img src=\"%2\"></a>"
                       "<a href=\"%1\"><table width=\"6000\" height=\"6000px\"><tr><td>t</td></tr></table></a>"
                       "<img src=\"http://127.0.0.1:1/s.png\" width=\"40\" height=\"50%\">")
            .arg(link, server.Url(QStringLiteral("/large.png")));
    const QString geoJson = QStringLiteral("{\"type\":\"Feature\",\"properties\":{\"name\":\"P\",\"description\":%1},"
                                           "\"geometry\":{\"type\":\"Point\",\"coordinates\":[11.575,48.137]}}")
                                .arg(JsonString(description));
    RunAll({MapCalls::SetCenter(14, 48.137, 11.575),
            MapCalls::AddCustomObject(1, QStringLiteral("Pictures"), QStringLiteral("red"), geoJson)});
    Page->Eval(OpenObjectPopupScript(1));
    // naturalWidth becomes 3000 only when the picture has arrived. Measured earlier, the popup
    // would still have its small size and the checks below would prove nothing about large
    // pictures.
    QVERIFY(QTest::qWaitFor([&] {
      return Page->Eval(QStringLiteral("String(Array.prototype.some.call(document.querySelectorAll("
                                       "'.leaflet-popup-content img'), function (i) { return i.naturalWidth === 3000; }))")) ==
             QLatin1String("true");
    }, 10000));
    TMapPageHarness::Wait(500);
    // Sizes within a popup's stay; larger ones go.
    QCOMPARE(Page->Eval(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('.leaflet-popup-content img,"
                                       " .leaflet-popup-content table'), function (e) { return (e.getAttribute('width') || '-')"
                                       " + 'x' + (e.getAttribute('height') || '-'); }).join(' ')")),
             QStringLiteral("-x- -x- -x- 40x50%"));
    // The popup lies inside the map, and a click in the map's corners is the map's, not the link's.
    QCOMPARE(PopupInsideMap(), QStringLiteral("true,true,true,true"));
    // Asks the browser which element would get a click at each of four points two or three pixels
    // inside the corners. This also finds a link that covers the map without drawing anything
    // there.
    QCOMPARE(Page->Eval(QStringLiteral(
                 "(function () { var m = QV.map.getContainer().getBoundingClientRect();"
                 " return [[m.left + 2, m.top + 2], [m.right - 3, m.top + 2], [m.left + 2, m.bottom - 3],"
                 "  [m.right - 3, m.bottom - 3]].map(function (c) { var e = document.elementFromPoint(c[0], c[1]);"
                 "  return e && e.closest('.leaflet-popup') ? 'popup' : 'map'; }).join(','); })()")),
             QStringLiteral("map,map,map,map"));
    Shot(QStringLiteral("popup-large-pictures"));
    Page->Eval(QStringLiteral("QV.map.closePopup(); ''"));
  }

  // The page reads local files only from its own folder.
  void localFilesComeOnlyFromThePagesFolder() {
    QTemporaryDir elsewhere;
    // The picture really exists and can be read, so when the page refuses it the reason is its
    // place and not a missing file.
    const QString picture = elsewhere.filePath(QStringLiteral("outside.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // The second path climbs out of the folder and comes back into it, because the page's folder
    // is itself named "map". It must load like the first one; only the third lies outside.
    const QStringList sources = {QStringLiteral("node_modules/leaflet/dist/images/marker-icon.png"),
                                 QStringLiteral("../map/img/pov.png"), QUrl::fromLocalFile(picture).toString()};
    // Each handler writes to its picture's own index, so the result keeps the order of the sources
    // whichever load ends first.
    Page->Eval(QStringLiteral("window.qvLoads = []; %1.forEach(function (src, n) { var i = new Image();"
                              " i.onload = function () { qvLoads[n] = 'loaded'; };"
                              " i.onerror = function () { qvLoads[n] = 'refused'; }; i.src = src; }); ''")
                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sources)).toJson(QJsonDocument::Compact))));
    // filter skips the places not yet written, so the count reaches 3 when every picture has
    // either loaded or failed.
    QVERIFY(QTest::qWaitFor([&] { return Page->Eval(QStringLiteral("String(qvLoads.filter(String).length)")) == QLatin1String("3"); }, kPageWaitMs));
    QCOMPARE(Page->Eval(QStringLiteral("qvLoads.join(' ')")), QStringLiteral("loaded loaded refused"));
  }

  // Goes through the markers, the map, favourites, tracks and links, reading the command after
  // each action. The steps build on each other: zoom 14 and the centre set here hold for the pixel
  // positions used further down.
  void clicksAndDragsSendCommands() {
    ClearMap();
    RunAll({MapCalls::SetCenter(14, 48.137, 11.575),
            MapCalls::AddPhotoMarkers({Photo(11, 48.137, 11.575, 45.0, {48.139, 11.578})}, false),
            MapCalls::SetShowSelectedPhotoDirection(true), MapCalls::SetPhotoDirectionUsePov(true),
            MapCalls::SelectPhotoMarker(11, false)});
    // This is a script expression and not a position. Centre evaluates it anew each time, so it
    // finds the marker at its new place after a drag.
    const QString marker = QStringLiteral("QV.photos[11].marker.getElement()");
    Click(Centre(marker));
    ExpectCommand(QStringLiteral("CLICKED_PHOTO_MARKER"), {QStringLiteral("L"), QStringLiteral("11")});
    Click(Centre(marker), Qt::RightButton);
    ExpectCommand(QStringLiteral("CLICKED_PHOTO_MARKER"), {QStringLiteral("R"), QStringLiteral("11")});
    Drag(Centre(marker), Centre(marker) + QPoint(60, 40));
    // Only the id is compared; the new position follows it in the command and is left unchecked
    // here.
    ExpectCommand(QStringLiteral("MOVED_PHOTO_MARKER"), {QStringLiteral("11")});

    const QString pov = QStringLiteral("QV.povMarker.getElement()");
    Click(Centre(pov), Qt::RightButton);
    ExpectCommand(QStringLiteral("CLICKED_POV_MARKER"), {QStringLiteral("R")});
    Drag(Centre(pov), Centre(pov) + QPoint(-30, 50));
    // The view point has no id of its own: the command names photo 11, to which it belongs.
    ExpectCommand(QStringLiteral("MOVED_POV_MARKER"), {QStringLiteral("11")});

    // The map: a right click names the clicked position.
    const QPoint empty(120, 480);
    Click(empty, Qt::RightButton);
    // The page formats the position itself, so the texts can be compared exactly. It is kept for
    // the left click on the same pixel further down, which works because the view does not move in
    // between.
    const QString expected = Page->Eval(QStringLiteral("QV.posText(QV.map.containerPointToLatLng([120, 480]))"));
    ExpectCommand(QStringLiteral("CLICKED_MAP"), QStringList{QStringLiteral("R")} + expected.split(QLatin1Char(',')));

    // The position marker follows a left click while shown and is reported there.
    RunAll({MapCalls::ShowPosMarker(true)});
    Click(empty);
    ExpectCommand(QStringLiteral("CLICKED_MAP"), {QStringLiteral("L")});
    QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("pos_marker_position"), false).value_or(QString()), expected);
    Click(Centre(QStringLiteral("QV.posMarker.getElement()")), Qt::RightButton);
    ExpectCommand(QStringLiteral("CLICKED_POS_MARKER"), {QStringLiteral("R")});
    RunAll({MapCalls::ShowPosMarker(false)});

    // Favourites: clicks, a drag, and the circle.
    RunAll({MapCalls::ShowFavorites(FavoritesJson()), MapCalls::ShowFavoriteCircle(5, true)});
    const QString favorite = QStringLiteral("QV.favorites[5].marker.getElement()");
    Click(Centre(favorite));
    ExpectCommand(QStringLiteral("CLICKED_FAVORITE"), {QStringLiteral("L"), QStringLiteral("5")});
    // A click alone does not select a favourite: the page still reports -1 until the program
    // answers with SelectFavorite, after which the id is 5.
    QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("selected_favorite_id"), false).value_or(QString()), QStringLiteral("-1"));
    Click(Centre(favorite), Qt::RightButton);
    ExpectCommand(QStringLiteral("CLICKED_FAVORITE"), {QStringLiteral("R"), QStringLiteral("5")});
    // QTest spaces its clicks so that they never make a double click: this one comes from the page.
    Page->Eval(QStringLiteral("%1.dispatchEvent(new MouseEvent('dblclick', {bubbles: true})); ''").arg(favorite));
    ExpectCommand(QStringLiteral("DOUBLECLICKED_FAVORITE"), {QStringLiteral("5")});
    Drag(Centre(favorite), Centre(favorite) + QPoint(40, -30));
    ExpectCommand(QStringLiteral("MOVED_FAVORITE"), {QStringLiteral("5")});
    RunAll({MapCalls::SelectFavorite(5, false)});
    QCOMPARE(Page->Bridge().ReadPageValue(QStringLiteral("selected_favorite_id"), false).value_or(QString()), QStringLiteral("5"));
    // At zoom 14 and this latitude a pixel is about 6.4 m, so the radius of 400 m covers some 63
    // pixels. The point is 12 pixels below the favourite's first place and about 58 pixels from
    // where the drag of 40, -30 left its marker, so it lies within the radius of either, while the
    // marker itself is out of the way.
    const QPoint inCircle = PointOf(48.1400, 11.5600) + QPoint(0, 12);
    Click(inCircle, Qt::RightButton);
    ExpectCommand(QStringLiteral("SELECTED_FAVORITE"), {QStringLiteral("5"), QStringLiteral("R")});

    // A favourite's popup tells when it closes.
    RunAll({MapCalls::ShowFavoritePopup(5, QStringLiteral("<b>Home</b>")), MapCalls::HideMarkerPopup()});
    ExpectCommand(QStringLiteral("CLOSED_FAVORITE_HINT"), {});
    RunAll({MapCalls::ShowFavorites(QStringLiteral("[]"))});

    // Tracks and waypoints.
    RunAll({MapCalls::RemoveAllPhotoMarkers(),
            MapCalls::AddTrack(QStringLiteral("3"), CoordinatesToJson(TrackPoints()), 0x0000FF, 5, 90, {}),
            MapCalls::AddWaypoints(Waypoints())});
    // This is halfway between the track's second and third points: 48.133 and 48.137 give 48.135,
    // 11.565 and 11.572 give 11.5685. The click therefore meets the line itself and stays away
    // from the waypoint markers at 48.133, 11.565 and 48.135, 11.58.
    Click(PointOf(48.135, 11.5685));
    ExpectCommand(QStringLiteral("CLICKED_TRACK"), {QStringLiteral("L"), QStringLiteral("3")});
    Click(Centre(QStringLiteral("QV.waypoints['8-1'].marker.getElement()")), Qt::RightButton);
    ExpectCommand(QStringLiteral("CLICKED_WAYPOINT"), {QStringLiteral("R"), QStringLiteral("8-1")});

    // A link in a popup sends its command.
    RunAll({MapCalls::ShowMapPopup(48.137, 11.575,
                                   QStringLiteral("<a href=\"\"onclick=\"return %1('SELECT_NERABY_IMAGES_BY_COORD,"
                                                  "48.1370000000,11.5750000000,50');\">&lt;50 m</a>")
                                       .arg(GetToolCommandFunction()))});
    Click(Centre(QStringLiteral("document.querySelector('.leaflet-popup-content a')")));
    // The spelling belongs to the command: it must be the word in the link above and one that
    // ExpectCommand finds known to the program.
    ExpectCommand(QStringLiteral("SELECT_NERABY_IMAGES_BY_COORD"),
                  {QStringLiteral("48.1370000000"), QStringLiteral("11.5750000000"), QStringLiteral("50")});
    QVERIFY(Page->View().url().fileName() == QLatin1String("map.html"));

    // Attribution links go to the program, not into the map.
    RunAll({MapCalls::SetMainLayer(0, QStringLiteral("Test tiles"), QStringLiteral("qvtile://tiles/{z}/{x}/{y}.png"),
                                   QStringLiteral("{\"attribution\":\"<a href='https://tiles.example/copyright'>T</a>\"}"))});
    Click(Centre(QStringLiteral("document.querySelector('.leaflet-control-attribution a[href*=\"tiles.example\"]')")));
    ExpectCommand(QStringLiteral("CLICKED_ATTRIBUTION_LINK"), {QStringLiteral("https://tiles.example/copyright")});
    // This link has a real address. Had the browser followed it, the view would no longer be at
    // map.html.
    QVERIFY(Page->View().url().fileName() == QLatin1String("map.html"));
  }

  // A marker sent again follows its image: moved, or gone when the image lost its position; with and
  // without clusters.
  void markerSentAgainFollowsItsImage() {
    for (const bool clustering : {false, true}) {
      ClearMap();
      // Photo 41 is selected before it loses its position, so the removal is also tried on the
      // marker that is currently selected.
      RunAll({MapCalls::SetUseClustering(clustering), MapCalls::SetCenter(14, 48.137, 11.575),
              MapCalls::AddPhotoMarkers({Photo(41, 48.137, 11.575), Photo(42, 48.138, 11.576)}, false),
              MapCalls::SelectPhotoMarker(41, false)});
      // Sending id 42 once more must move its marker and not add a second one for the same image.
      RunAll({MapCalls::AddPhotoMarkers({Photo(42, 48.139, 11.577)}, false)});
      QCOMPARE(Page->Eval(QStringLiteral("QV.posText(QV.photos[42].marker.getLatLng())")),
               QStringLiteral("48.1390000000,11.5770000000"));
      RunAll({MapCalls::AddPhotoMarkers({Photo(41, 1000, 1000)}, false)});
      QCOMPARE(Page->Eval(QStringLiteral("Object.keys(QV.photos).join(',')")), QStringLiteral("42"));
      // The page's table of photos and the layer on the map are separate, so both are counted: a
      // marker dropped only from the table would still be drawn.
      QCOMPARE(Page->Eval(QStringLiteral("String(QV.photoLayer.getLayers().length)")), QStringLiteral("1"));
    }
    RunAll({MapCalls::SetUseClustering(false)});
  }

  void clustersNameTheirImages() {
    ClearMap();
    TGooglePhotoMarkerList markers;
    // Each photo is 0.0001 degrees from the one before, so the first and the last are 0.0007
    // apart, which is only two to three pixels at zoom 12. All eight therefore fall into one
    // cluster.
    for (int i = 0; i < 8; ++i) markers.append(Photo(20 + i, 48.137 + i * 0.0001, 11.575 + i * 0.0001));
    RunAll({MapCalls::SetUseClustering(true), MapCalls::SetCenter(12, 48.137, 11.575),
            MapCalls::AddPhotoMarkers(markers, false)});
    TMapPageHarness::Wait(300);
    // Photo 20 has no marker of its own on the map while it is in a cluster; getVisibleParent
    // gives the cluster's marker that stands for it.
    Click(Centre(QStringLiteral("QV.photoLayer.getVisibleParent(QV.photos[20].marker).getElement()")), Qt::RightButton);
    const QString command = Page->NextCommand();
    QVERIFY2(command.startsWith(QLatin1String("CLICKED_PHOTO_MARKERS,R,")), qPrintable(command));
    // The word, the button and two more fields come before the ids, so the list starts at index 4.
    QStringList ids = command.split(QLatin1Char(',')).mid(4);
    // The order of ids within a cluster is not part of what is tested. All of them have two
    // digits, so sorting them as texts gives the order of the numbers.
    ids.sort();
    QCOMPARE(ids.join(u','), QStringLiteral("20,21,22,23,24,25,26,27"));
  }

  void mailboxReportsViewAndMouse() {
    ClearMap();
    // Empties what earlier tests left in the mailbox, so that the changes found below come from
    // this test's own actions.
    Page->Bridge().Poll();
    RunAll({MapCalls::SetCenter(10, 47.5, 10.5)});
    TMapPageHarness::Wait(100);
    // Whether Chromium sends an enter for synthetic input depends on its hover state: the page's
    // own events stand in for the pointer crossing the map's edge.
    Page->Eval(QStringLiteral("QV.map.getContainer().dispatchEvent(new MouseEvent('mouseleave'));"
                              " QV.map.getContainer().dispatchEvent(new MouseEvent('mouseenter')); ''"));
    const std::optional<TMapPageSnapshot> snapshot = Page->Bridge().Poll();
    QVERIFY(snapshot);
    QCOMPARE(snapshot->Value(QStringLiteral("changed")), QStringLiteral("1"));
    QCOMPARE(snapshot->Value(QStringLiteral("zoom_level")), QStringLiteral("10"));
    double lat = 0, lng = 0;
    // The position arrives as text and is turned back into numbers, so it is compared with a small
    // tolerance instead of exactly.
    ParseMapPosition(snapshot->Value(QStringLiteral("center_position")), lat, lng);
    QVERIFY(qAbs(lat - 47.5) < 1e-6 && qAbs(lng - 10.5) < 1e-6);
    // The southern edge must lie below the centre and the eastern edge to the right of it, which
    // would fail if the bounds were swapped or left from another view.
    QVERIFY(snapshot->Value(QStringLiteral("bounds_south_lat")).toDouble() < 47.5);
    QVERIFY(snapshot->Value(QStringLiteral("bounds_east_lng")).toDouble() > 10.5);
    // Both marks are set, since the page saw the pointer leave and enter between the two polls and
    // each has an element of its own.
    QCOMPARE(snapshot->Value(QStringLiteral("mouseover")), QStringLiteral("1"));
    QCOMPARE(snapshot->Value(QStringLiteral("mouseout")), QStringLiteral("1"));
    // The cleared elements are empty after a poll; the others keep their text.
    const std::optional<TMapPageSnapshot> again = Page->Bridge().Poll();
    QVERIFY(again);
    QCOMPARE(again->Value(QStringLiteral("changed")), QString());
    QCOMPARE(again->Value(QStringLiteral("center_position")), QString());
    QCOMPARE(again->Value(QStringLiteral("zoom_level")), QStringLiteral("10"));
  }

  // Put anywhere by the program, the marker is on the map; hidden, the page reports no marker.
  void positionMarkerIsOnTheMapWhereverItIsPut() {
    ClearMap();
    // The marker object can exist while it is off the map, so having it is not enough: the map is
    // asked whether it holds the marker as a layer.
    const auto onMap = [this] { return Page->Eval(QStringLiteral("String(!!QV.posMarker && QV.map.hasLayer(QV.posMarker))")); };
    // The "?" keeps a failed read apart from the empty text that stands for "no marker".
    const auto reported = [this] {
      return Page->Bridge().ReadPageValue(QStringLiteral("pos_marker_position"), false).value_or(QStringLiteral("?"));
    };
    // No ShowPosMarker comes before this call: setting a position is enough to bring the marker
    // onto the map.
    RunAll({MapCalls::SetPosMarkerToPosition(48.139, 11.573, true, 0)});
    QCOMPARE(onMap(), QStringLiteral("true"));
    QCOMPARE(reported(), QStringLiteral("48.1390000000,11.5730000000"));
    // Going to the marker while it is hidden must not bring it back.
    RunAll({MapCalls::ShowPosMarker(false), MapCalls::GotoPosMarker()});
    QCOMPARE(onMap(), QStringLiteral("false"));
    QCOMPARE(reported(), QString());
    // Shown again without a new position, the marker returns to the place it had before it was
    // hidden.
    RunAll({MapCalls::ShowPosMarker(true)});
    QCOMPARE(onMap(), QStringLiteral("true"));
    QCOMPARE(reported(), QStringLiteral("48.1390000000,11.5730000000"));
    // A position of 1000 means there is none, so the marker leaves the map and the reported text
    // becomes empty.
    RunAll({MapCalls::SetPosMarkerToPosition(1000, 1000, false, 0)});
    QCOMPARE(onMap(), QStringLiteral("false"));
    QCOMPARE(reported(), QString());
  }

  // Many tiles of a layer fail; the program hears of the layer once, and its line goes with the layer.
  void failedTilesAreReportedOncePerLayer() {
    ClearMap();
    Page->Bridge().Poll();
    const auto failed = [this] { return Page->Eval(QStringLiteral("document.getElementById('tile_error').textContent")); };
    // The address is on this machine, so the request filter lets it through and the tiles fail for
    // want of an answering server. An outside address would be blocked and counted, and
    // cleanupTestCase wants that count to be zero.
    RunAll({MapCalls::AddWmsLayer(7, QStringLiteral("http://127.0.0.1:9/wms"), QStringLiteral("{\"layers\": \"roads\"}"))});
    QTRY_COMPARE_WITH_TIMEOUT(failed(), QStringLiteral("7"), test::kUiWaitMs);
    // Half a second more lets further tiles of the layer fail; the text must still be the single
    // "7".
    TMapPageHarness::Wait(500);
    QCOMPARE(failed(), QStringLiteral("7"));
    RunAll({MapCalls::ShowNotice(QStringLiteral("No map"))});
    // The empty part after the bar means that no display style is set, so the notice shows;
    // hidden, it has "none".
    QCOMPARE(Page->Eval(QStringLiteral("QV.notice.textContent + '|' + QV.notice.style.display")), QStringLiteral("No map|"));
    RunAll({MapCalls::RemoveWmsLayer(7)});
    QCOMPARE(Page->Eval(QStringLiteral("QV.notice.style.display")), QStringLiteral("none"));
    Page->Bridge().Poll();
  }

  // Compares the program's colour table with the browser's own reading of the same names, so a
  // wrong entry shows up by name.
  void colourNamesMatchTheCssEngine() {
    QStringList names;
    for (const RColor &c : HtmlColorTable()) names.append(QString::fromLatin1(c.Name));
    // Two values checked for byte order as well: red is in the lowest byte, so 0x030201 must
    // become rgb(1, 2, 3) and 0xEFCDAB rgb(171, 205, 239).
    for (std::uint32_t value : {0x030201u, 0xEFCDABu}) names.append(ColorToHtml(value));
    // The colour is emptied before each name because a browser ignores a colour it does not know.
    // Without that, an unknown name would report the colour of the one before it.
    const QString computed = Page->Eval(
        QStringLiteral("(function (names) { var d = document.createElement('div'); document.body.appendChild(d);"
                       " var out = names.map(function (n) { d.style.color = ''; d.style.color = n;"
                       " return getComputedStyle(d).color; }); d.remove(); return out.join(';'); })(%1)")
            .arg(QuotedIdListToJson(names)));
    const QStringList values = computed.split(QLatin1Char(';'));
    QCOMPARE(values.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
      const std::uint32_t color = HtmlToColor(names[i]);
      // Red and green are masked out of the lower bytes. Blue needs no mask as long as the top
      // byte is zero.
      const QString expected = QStringLiteral("rgb(%1, %2, %3)").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg(color >> 16);
      QVERIFY2(values[i] == expected, qPrintable(names[i] + QStringLiteral(": ") + values[i] + QStringLiteral(" != ") + expected));
    }
  }

  // A fit still shown when the panel changes size (the tracks panel opening below the map) is made again
  // at the new size; after the user moved the map a size change leaves the view alone.
  void aFitFollowsTheMapsNewSize() {
    ClearMap();
    const QSize normal = Page->View().size();
    const QList<TGeoCoordinate> places{{46.57, 7.82}, {51.49, -0.11}, {48.88, 2.38}};
    // Repeats the three places as script text, so a change to the list above has to be made here
    // too.
    const QString allInView = QStringLiteral(
        "(function () { var b = QV.map.getBounds(); return String([[46.57, 7.82], [51.49, -0.11], [48.88, 2.38]]"
        ".every(function (p) { return b.contains(p); })); })()");
    RunAll({MapCalls::ZoomBoundsByCoordinates(places, 18)});
    QCOMPARE(Page->Eval(allInView), QStringLiteral("true"));
    const QString fittedZoom = Page->Eval(QStringLiteral("String(QV.map.getZoom())"));
    // From 800 x 600 the view shrinks to 400 x 200.
    Page->View().resize(normal.width() / 2, normal.height() / 3);
    // The page learns of the new size some time after the widget has it, so the test waits until
    // the map itself reports it.
    QTRY_COMPARE_WITH_TIMEOUT(Page->Eval(QStringLiteral("String(QV.map.getSize().y)")),
                              QString::number(normal.height() / 3), kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Page->Eval(allInView), QStringLiteral("true"), kPageWaitMs);
    // At zoom 6 the places span roughly 340 pixels from north to south, which fits into a height
    // of 600 but not into 200; each zoom step less halves that. The new fit must therefore have a
    // smaller zoom.
    QVERIFY(Page->Eval(QStringLiteral("String(QV.map.getZoom())")).toInt() < fittedZoom.toInt());
    Page->View().resize(normal);
    QTRY_COMPARE_WITH_TIMEOUT(Page->Eval(QStringLiteral("String(QV.map.getSize().y)")),
                              QString::number(normal.height()), kPageWaitMs);
    // Moved by the user: the next size change keeps the view.
    RunAll({MapCalls::SetCenter(12, 48.137, 11.575)});
    Page->View().resize(normal.width() / 2, normal.height() / 3);
    QTRY_COMPARE_WITH_TIMEOUT(Page->Eval(QStringLiteral("String(QV.map.getSize().y)")),
                              QString::number(normal.height() / 3), kPageWaitMs);
    // A fit made again would have left zoom 12 far behind, since the places are about five degrees
    // of latitude apart.
    QCOMPARE(Page->Eval(QStringLiteral("String(QV.map.getZoom())")), QStringLiteral("12"));
    Page->View().resize(normal);
    QTRY_COMPARE_WITH_TIMEOUT(Page->Eval(QStringLiteral("String(QV.map.getSize().y)")),
                              QString::number(normal.height()), kPageWaitMs);
  }

  // The right-click menu of a small map panel, opened near its corner, shows whole inside the panel.
  void popupStaysInsideASmallMap() {
    ClearMap();
    const QSize normal = Page->View().size();
    Page->View().resize(320, 240);
    TMapPageHarness::Wait(300);
    RunAll({MapCalls::SetCenter(12, 48.137, 11.575)});
    // The pixel 300, 225 is 20 pixels from the right edge and 15 from the bottom of the 320 x 240
    // map, so a popup centred above it sticks out unless the map gives way.
    const QStringList corner =
        Page->Eval(QStringLiteral("(function () { var c = QV.map.containerPointToLatLng([300, 225]);"
                                  " return c.lat.toFixed(8) + ',' + c.lng.toFixed(8); })()"))
            .split(QLatin1Char(','));
    QCOMPARE(corner.size(), 2);
    RunAll({MapCalls::ShowMapPopup(corner[0].toDouble(), corner[1].toDouble(),
                                   MapPositionPopupHtml(corner[0].toDouble(), corner[1].toDouble(), false))});
    // Leaves time for the map to finish moving the popup into view before its edges are measured.
    TMapPageHarness::Wait(800);
    QCOMPARE(PopupInsideMap(), QStringLiteral("true,true,true,true"));
    Shot(QStringLiteral("popup-small-panel"));
    Page->Eval(QStringLiteral("QVM.hideMarkerPopup(); ''"));
    // The later tests use the same view and count on its normal size for their pixel positions.
    Page->View().resize(normal);
    TMapPageHarness::Wait(300);
  }

  // A right click near the map's upper left corner opens the position's popup clear of the zoom
  // buttons: its first letters show, and a click on "Same Position" selects instead of zooming out.
  void popupsOpenClearOfTheZoomButtons() {
    // In the 800 x 600 view these fractions are the pixels 40, 18, then 8, 90 and 96, 6, all close
    // to the zoom buttons.
    const struct Case {
      const char *where;
      double x, y;  // the position's place, as fractions of the map's size
    } cases[] = {{"upper left", 0.05, 0.03}, {"left edge", 0.01, 0.15}, {"top edge", 0.12, 0.01}};
    for (const Case &c : cases) {
      const QStringList at = PositionBesideTheZoomButtons(c.x, c.y);
      QVERIFY2(at.size() == 2, c.where);
      RunAll({MapCalls::ShowMapPopup(at[0].toDouble(), at[1].toDouble(),
                                     MapPositionPopupHtml(at[0].toDouble(), at[1].toDouble(), false))});
      TMapPageHarness::Wait(800);
      QVERIFY2(PopupClearOfTheZoomButtons() == QLatin1String("true"), c.where);
      QVERIFY2(PopupInsideMap() == QLatin1String("true,true,true,true"), c.where);
      if (c.x == 0.05) Shot(QStringLiteral("popup-upper-left"));
      // Read before the click and compared after it: a changed zoom would mean that the click had
      // reached a zoom button instead of the link.
      const QString zoom = Page->Eval(QStringLiteral("String(QV.map.getZoom())"));
      Click(Centre(QStringLiteral("Array.prototype.find.call(document.querySelectorAll('.leaflet-popup-content a'),"
                                  " function (a) { return a.textContent === 'Same Position'; })")));
      // The link repeats the position with ten decimals, the same form PositionAt returned, so the
      // texts match; the last field is the distance, 0 for "Same Position".
      ExpectCommand(QStringLiteral("SELECT_NERABY_IMAGES_BY_COORD"), {at[0], at[1], QStringLiteral("0")});
      QVERIFY2(Page->Eval(QStringLiteral("String(QV.map.getZoom())")) == zoom, c.where);
    }
    Page->Eval(QStringLiteral("QVM.hideMarkerPopup(); ''"));
  }

  // A click on a map object near the upper left corner opens its popup clear of the zoom buttons too,
  // its name whole ("jPoint" showed for "ObjPoint" under them).
  void objectPopupsOpenClearOfTheZoomButtons() {
    // These fractions are the pixels 64, 12, then 24, 96 and 96, 6. They lie beside the buttons
    // and not under them, because here the object itself has to be clicked.
    const struct Case {
      const char *where;
      double x, y;  // the point's place, as fractions of the map's size, beside the zoom buttons
    } cases[] = {{"right of the buttons", 0.08, 0.02}, {"below the buttons", 0.03, 0.16}, {"top edge", 0.12, 0.01}};
    for (const Case &c : cases) {
      const QStringList at = PositionBesideTheZoomButtons(c.x, c.y);
      QVERIFY2(at.size() == 2, c.where);
      // GeoJSON puts the longitude first, so the two parts of the position are passed in reverse
      // order.
      RunAll({MapCalls::AddCustomObject(1, QStringLiteral("ObjPoint"), QStringLiteral("red"),
                                        QStringLiteral("{\"type\":\"Point\",\"coordinates\":[%1,%2]}").arg(at[1], at[0]))});
      Click(PointOf(at[0].toDouble(), at[1].toDouble()));
      TMapPageHarness::Wait(800);
      // Whether a popup opened at all is checked first, since the two checks after it measure the
      // popup and need one to be there.
      QVERIFY2(Page->Eval(QStringLiteral("String(!!document.querySelector('.leaflet-popup'))")) == QLatin1String("true"),
               c.where);
      QVERIFY2(PopupClearOfTheZoomButtons() == QLatin1String("true"), c.where);
      QVERIFY2(PopupInsideMap() == QLatin1String("true,true,true,true"), c.where);
      QVERIFY2(Page->Eval(QStringLiteral("document.querySelector('.leaflet-popup-content b').textContent")) ==
                   QLatin1String("ObjPoint"),
               c.where);
      QVERIFY2(Page->NextCommand().isEmpty(), c.where);  // the click was the object's, not the map's
      if (c.x == 0.08) Shot(QStringLiteral("object-popup-upper-left"));
    }
    Page->Eval(QStringLiteral("QVM.hideMarkerPopup(); ''"));
  }

  // Every picture the markers and the program's popups name is in the page's folder.
  void picturesOfMarkersAndPopupsLoad() {
    ClearMap();
    // The popups below are built by the program's own functions from a real waypoint and a real
    // favourite, so the test follows the picture names the program uses. Both objects are reached
    // through pointers from their lists, which therefore stay in scope until the calls are made.
    TGpsTrack list(nullptr, QString());
    TGpsTrackItem *waypoint = list.AddPoint(0, 48.133, 11.565);
    waypoint->Name = QStringLiteral("Hut");
    TLocationFavorites favorites;
    const TLocationFavorite *favorite =
        favorites.GetItem(favorites.AddPosition(QStringLiteral("Home"), 48.14, 11.56));
    // Photo 11 has a view point and is selected with directions shown, which puts the view point's
    // marker on the map for the third case to open its popup on.
    RunAll({MapCalls::SetCenter(14, 48.137, 11.575), MapCalls::SetShowPhotoDirections(true),
            MapCalls::SetPhotoDirectionUsePov(true),
            MapCalls::AddPhotoMarkers({Photo(11, 48.137, 11.575, 45.0, {48.140, 11.580})}, false),
            MapCalls::SelectPhotoMarker(11, false), MapCalls::ShowFavorites(FavoritesJson()),
            MapCalls::AddWaypoints(Waypoints())});
    const struct Case {
      const char *name;
      TMapCall show;
      const char *picture;
    } cases[] = {
        {"waypoint", MapCalls::ShowWaypointPopup(QStringLiteral("8-0"), WaypointPopupHtml(*waypoint, QStringLiteral("QVM.toolCommand"))),
         "img/marker_waypoint.png"},
        {"favourite", MapCalls::ShowFavoritePopup(5, FavoritePopupHtml(*favorite, {})), "img/marker_favorite.png"},
        {"view point", MapCalls::ShowPovPopup(DirectionPopupHtml()), "img/pov.png"},
    };
    for (const Case &c : cases) {
      RunAll({MapCalls::HideMarkerPopup()});
      TMapPageHarness::Wait(400);  // a closed popup fades out before it leaves the page
      RunAll({c.show});
      const QString pictures = QStringLiteral("document.querySelectorAll('.leaflet-popup-content img, img.leaflet-marker-icon')");
      // Joins all picture names in the popup, so the comparison also fails when the popup holds a
      // second picture or none.
      const QString shown = Page->Eval(QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                                      "'.leaflet-popup-content img'), function (i) {"
                                                      " return i.getAttribute('src'); }).join(' ')"));
      QVERIFY2(shown == QLatin1String(c.picture), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), shown)));
      // A picture counts as complete when its load has failed as well, so this wait ends either
      // way. The width read afterwards tells the two apart: it is 0 for a picture that could not
      // be loaded.
      QVERIFY2(QTest::qWaitFor([&] {
        return Page->Eval(QStringLiteral("String(Array.prototype.every.call(%1, function (i) { return i.complete; }))")
                              .arg(pictures)) == QLatin1String("true");
      }, 10000), c.name);
      const QString broken = Page->Eval(QStringLiteral("Array.prototype.filter.call(%1, function (i) {"
                                                       " return !i.naturalWidth; }).map(function (i) {"
                                                       " return i.getAttribute('src'); }).join(' ')")
                                            .arg(pictures));
      QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), broken)));
    }
    Page->Eval(QStringLiteral("QVM.hideMarkerPopup(); ''"));
  }

  // Builds five scenes and saves a picture of each. Every scene starts with ClearMap and then sets
  // the centre, zoom and labels it needs.
  void screenshots() {
    ClearMap();
    RunAll({MapCalls::SetShowPhotoDirections(true), MapCalls::SetPhotoDirectionSize(2),
            MapCalls::SetPhotoDirectionUsePov(false), MapCalls::SetCenter(15, 48.137, 11.575),
            MapCalls::AddPhotoMarkers({Photo(31, 48.137, 11.575, 30), Photo(32, 48.1355, 11.570, 120),
                                       Photo(33, 48.1385, 11.580, 250), Photo(34, 48.136, 11.582)},
                                      false),
            MapCalls::SelectPhotoMarker(31, false), MapCalls::SetMarkersTrackOptions(0xFF00FF, 2, 6),
            MapCalls::ShowMarkersTrack(true)});
    Shot(QStringLiteral("photo-markers-directions"));

    ClearMap();
    // ClearMap leaves the line between the photo markers switched on, so it is turned off here
    // before the next scene.
    RunAll({MapCalls::ShowMarkersTrack(false), MapCalls::SetShowWaypointLabels(true),
            MapCalls::AddTrack(QStringLiteral("3"), CoordinatesToJson(TrackPoints()), 0x0000FF, 4, 85, {}),
            MapCalls::AddWaypoints(Waypoints()), MapCalls::ShowTrackSegment(TrackPoints().mid(1, 2)),
            MapCalls::ZoomObjects(false, {}, {QStringLiteral("3")}, -1)});
    Shot(QStringLiteral("track-waypoints"));

    ClearMap();
    RunAll({MapCalls::SetShowFavoriteLabels(true), MapCalls::ShowFavorites(FavoritesJson()),
            MapCalls::ShowAllFavoriteCircles(true), MapCalls::SelectFavorite(5, false),
            MapCalls::SetCenter(14, 48.136, 11.575)});
    Shot(QStringLiteral("favorites-circles"));

    ClearMap();
    RunAll({MapCalls::SetCenter(15, 48.137, 11.575), MapCalls::AddPhotoMarkers({Photo(41, 48.136, 11.575)}, false),
            MapCalls::ShowMarkerPopup(
                41, QStringLiteral("<h3>IMG_0041.JPG</h3><table><tr><td><b>Date:</b></td><td>2024-05-01</td></tr>"
                                   "</table><br><b><a href=\"\"onclick=\"return QVM.toolCommand('COPY_DATA,41,1');\">"
                                   "Copy Data to Clipboard</a><br>"))});
    Shot(QStringLiteral("popup"));

    ClearMap();
    TGooglePhotoMarkerList many;
    // Sixty markers in a grid of six latitudes and ten longitudes: i % 6 picks the row and the
    // whole-number division i / 6 the column. Number 7 lies at 48.112, 11.515 and the last, 59, at
    // 48.16, 11.635.
    for (int i = 0; i < 60; ++i) many.append(Photo(100 + i, 48.10 + (i % 6) * 0.012, 11.50 + (i / 6) * 0.015));
    // Zooming to all markers picks a zoom of its own, so 11 is set once more afterwards. At that
    // zoom neighbouring columns are about 22 pixels apart, close enough to form clusters.
    RunAll({MapCalls::SetUseClustering(true), MapCalls::AddPhotoMarkers(many, false), MapCalls::SetZoomLevel(11),
            MapCalls::ZoomAllPhotoMarkers(), MapCalls::SetZoomLevel(11), MapCalls::ShowOverviewMap(true),
            MapCalls::ShowScaleBar(true, true)});
    Shot(QStringLiteral("clustered-markers"));
    // Switches the overview map off again, as ClearMap does not do so.
    RunAll({MapCalls::ShowOverviewMap(false)});
  }

  void cleanupTestCase() {
    QVERIFY(Page->Tiles().Served.loadRelaxed() > 0);  // the map did load tiles, all of them local
    // As the last slot this covers the whole run: a single request to an outside address in any of
    // the tests makes it fail.
    QVERIFY(Page->Interceptor().Blocked.loadRelaxed() == 0);
    QVERIFY2(Page->Interceptor().BlockedUrls.isEmpty(), qPrintable(Page->Interceptor().BlockedUrls.join(u' ')));
    // Drops the view and its profile here, while the application object still exists.
    Page.reset();
  }
};

}  // namespace quorvel

// Hands the program's entry to RunMapPageTest, so the home folders are set and the tile scheme is
// registered before the application object is made. The include after it is needed because a class
// with Q_OBJECT is declared in this source file and not in a header.
QUORVEL_TEST_CUSTOM_MAIN(MapPageTest, quorvel::RunMapPageTest<quorvel::MapPageTest>)

#include "MapPageTest.moc"
