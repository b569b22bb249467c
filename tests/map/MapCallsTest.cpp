/*
 * Checks the script text that the MapCalls functions build for the map page, and the two helpers
 * that put foreign text into it. JsonString() turns a name into one string literal, and
 * JsonValueOrNull() lets a finished JSON text through or puts null in its place. Both are tested
 * alone and through the calls that use them. Each call also carries an Early mark, which is
 * checked for a few calls of both kinds. The texts have no "QVM." in front.
 */
#include <gtest/gtest.h>

#include "map/page/MapCalls.h"

namespace quorvel {
namespace {

// Texts that need no escaping give exactly the calls the page protocol fixes.
TEST(MapCalls, BuildTheProtocolTexts) {
  // The first marker has all its values set. The second shows what happens to missing ones: its
  // destination is written as null, while its direction is left out of the object altogether.
  TGooglePhotoMarker withDirection{7, {48.1, 11.5}, {48.2, 11.6}, 45.0, 35.0, true, QStringLiteral("2024")};
  TGooglePhotoMarker withoutDirection{8, {48.1, 11.5}, {}, kUnsetDirection, 0, false, {}};
  // Coordinates are written with ten decimals, and 1000, 1000 or an empty position becomes null.
  // Some arguments are left out rather than filled in: SetCenter() with 0 writes only the
  // position, with 5 it adds ", 5". JSON passed in as text goes through unchanged when it is well
  // formed, otherwise null takes its place, as for "alert(1)".
  struct Case {
    // Colours are numbers with red in the lowest byte: 0x0000FF is 'red', 0xFF0000 is 'blue' and
    // 0x563412 becomes '#123456'. The scale of the number after the width differs: AddTrack()
    // turns 75 into 0.75 and SetTrackOptions() 50 into 0.5, both dividing by 100, but
    // SetMarkersTrackOptions() turns 8 into 0.8, dividing by 10.
    TMapCall call;
    // The exact text, spaces included. Track and waypoint ids are texts and stand in quotes, while
    // marker and layer ids are bare numbers. In the last case all three kinds of line end become
    // \n, and both kinds of quote are escaped.
    const char *expected;
  } cases[] = {
      {MapCalls::Init(QStringLiteral("1.2.3 (Build 4)"), 48.1, 11.5, 12),
       "init('map', '1.2.3 (Build 4)', {\"lat\":48.1000000000,\"lng\":11.5000000000}, 12)"},
      {MapCalls::Init({}, 1000, 1000, 15), "init('map', '', null, 15)"},
      {MapCalls::SetMainLayer(0, QStringLiteral("OpenStreetMap"), QStringLiteral("https://t/{z}/{x}/{y}.png"),
                              QStringLiteral("{\"maxZoom\":19}")),
       "setMainLayer(0, 'OpenStreetMap', 'https://t/{z}/{x}/{y}.png', {\"maxZoom\":19})"},
      {MapCalls::AddWmsLayer(3, QStringLiteral("https://w"), QStringLiteral("{\"layers\":\"a\"}")),
       "addWmsLayer(3, 'https://w', {\"layers\":\"a\"})"},
      {MapCalls::AddWmsLayer(3, QStringLiteral("https://w"), QStringLiteral("alert(1)")),
       "addWmsLayer(3, 'https://w', null)"},
      {MapCalls::RemoveWmsLayer(3), "removeWmsLayer(3)"},
      {MapCalls::ShowScaleBar(true, false), "showScaleBar(true, false)"},
      {MapCalls::SetCenter(0, 48.1, 11.5), "setCenter({\"lat\":48.1000000000,\"lng\":11.5000000000})"},
      {MapCalls::SetCenter(5, 48.1, 11.5), "setCenter({\"lat\":48.1000000000,\"lng\":11.5000000000}, 5)"},
      {MapCalls::ZoomBoundsByCoordinates({{1, 2}, {3, 4}}, 17),
       "zoomBoundsByCoordinates([[1.0000000000,2.0000000000],[3.0000000000,4.0000000000]], 17)"},
      {MapCalls::ZoomObjects(true, {{1, 2}, {}}, {QStringLiteral("5"), QStringLiteral("6")}, -1),
       "zoomObjects({\"markers\": true, \"coordinates\": [{\"lat\":1.0000000000,\"lng\":2.0000000000}, null], "
       "\"tracks\": [\"5\", \"6\"]})"},
      {MapCalls::ZoomObjects(false, {}, {}, 14),
       "zoomObjects({\"markers\": false, \"coordinates\": [], \"tracks\": []}, 14)"},
      // A largest zoom of 0 or less is none.
      {MapCalls::ZoomObjects(false, {}, {}, 0), "zoomObjects({\"markers\": false, \"coordinates\": [], \"tracks\": []})"},
      {MapCalls::ZoomObjects(false, {}, {}, -5), "zoomObjects({\"markers\": false, \"coordinates\": [], \"tracks\": []})"},
      {MapCalls::ShowOverviewMap(false), "showOverviewMap(false)"},
      {MapCalls::ShowNotice(QStringLiteral("No \"map\"")), "showNotice(\"No \\\"map\\\"\")"},
      {MapCalls::AddPhotoMarkers({withDirection, withoutDirection}, true),
       "addPhotoMarkers([{\"id\": 7,\"coord\": {\"lat\":48.1000000000,\"lng\":11.5000000000},"
       "\"destCoord\": {\"lat\":48.2000000000,\"lng\":11.6000000000},\"direction\": 45.00,\"focalLength\": 35.00,"
       "\"isPortrait\": true,\"sortValue\": \"2024\"},"
       "{\"id\": 8,\"coord\": {\"lat\":48.1000000000,\"lng\":11.5000000000},\"destCoord\": null,"
       "\"focalLength\": 0.00,\"isPortrait\": false,\"sortValue\": \"\"}], true)"},
      {MapCalls::RemovePhotoMarkers({1, 2, 3}), "removePhotoMarkers([1,2,3])"},
      {MapCalls::SelectPhotoMarker(-1, false), "selectPhotoMarker(-1, true, false)"},
      {MapCalls::ShowMarkerPopup(4, QStringLiteral("<b>x</b>")), "showMarkerPopup(4, \"<b>x</b>\")"},
      {MapCalls::ShowMapPopup(1, 2, QStringLiteral("<a href=\"\"onclick=\"return QVM.toolCommand('A');\">")),
       "showMapPopup({\"lat\":1.0000000000,\"lng\":2.0000000000}, "
       "\"<a href=\\\"\\\"onclick=\\\"return QVM.toolCommand('A');\\\">\")"},
      {MapCalls::SetPosMarkerToPosition(1000, 1000, false, 0), "setPosMarkerToPosition(null, false, 0)"},
      {MapCalls::SelectFavorite(9, true), "selectFavorite(9, true, false, true)"},
      {MapCalls::ShowFavorites(QStringLiteral("[]")), "showFavorites([])"},
      {MapCalls::ShowFavorite(QStringLiteral("{\"id\": 1}")), "showFavorite({\"id\": 1})"},
      {MapCalls::AddWaypoints(QStringLiteral("[{\"id\": \"3-0\",\"coord\": {\"lat\":1.0000000000,\"lng\":2.0000000000},"
                                             "\"name\": \"Hut\",\"visible\": \"false\"}]")),
       "addWaypoints([{\"id\": \"3-0\",\"coord\": {\"lat\":1.0000000000,\"lng\":2.0000000000},"
       "\"name\": \"Hut\",\"visible\": \"false\"}])"},
      {MapCalls::AddWaypoints(QStringLiteral("[{\"name\": \"\"}); window.qvHacked=1; (\"")), "addWaypoints(null)"},
      {MapCalls::AddTrack(QStringLiteral("3"), QStringLiteral("[[1.0000000000,2.0000000000]]"), 0x0000FF, 4, 75, {}),
       "addTrack('3', [[1.0000000000,2.0000000000]], 'red', 4, 0.75000000, false, '')"},
      {MapCalls::RemoveWaypoints({QStringLiteral("3-0"), QStringLiteral("3-1")}), "removeWaypoints([\"3-0\",\"3-1\"])"},
      {MapCalls::RemoveTrack(QStringLiteral("3")), "removeTrack(\"3\")"},
      {MapCalls::ShowTrack(QStringLiteral("3"), false), "showTrack(\"3\", false)"},
      {MapCalls::ShowWaypoint(QStringLiteral("3-1"), true), "showWaypoints([\"3-1\"], true)"},
      {MapCalls::ShowWaypointPopup(QStringLiteral("3-1"), QStringLiteral("x")), "showWaypointPopup(\"3-1\", \"x\")"},
      {MapCalls::SetTrackOptions(QStringLiteral("3"), 0x563412, 2, 50), "setTrackOptions('3', '#123456', 2, 0.5)"},
      {MapCalls::SetMarkersTrackOptions(0xFF0000, 3, 8), "setMarkersTrackOptions('blue', 3, 0.8)"},
      {MapCalls::ShowTrackSegment({{1, 2}, {3, 4}}),
       "showTrackSegment([[1.0000000000,2.0000000000],[3.0000000000,4.0000000000]])"},
      {MapCalls::ShowTrackSegment({{1, 2}}), "showTrackSegment([])"},
      {MapCalls::SetShowWaypointLabels(true), "setOptShowWaypointsLabels(true)"},
      {MapCalls::SetShowFavoriteLabels(false), "setOptShowFavoritesLabels(false)"},
      {MapCalls::ShowLocationSearchResult(QStringLiteral("{\"type\":\"Point\",\"coordinates\":[1,2]}")),
       "showLocationSearchResult({\"type\":\"Point\",\"coordinates\":[1,2]})"},
      {MapCalls::AddCustomObject(2, QStringLiteral("Area"), QStringLiteral("#3399FF"),
                                 QStringLiteral("a\r\nb\rc\nd 'e' \"f\"")),
       "addCustomObject(2, 'Area', '#3399FF', 'a\\nb\\nc\\nd \\'e\\' \\\"f\\\"')"},
  };
  // Compared as std::string, so that a mismatch is printed as readable text.
  for (const Case &c : cases) EXPECT_EQ(c.call.Text().toStdString(), c.expected);
}

// An early call may go to a page that has not reported ready, as init must. The others have to
// wait, because they work on a map that is already set up.
TEST(MapCalls, OnlyTheCallsThatSetUpThePageAreEarly) {
  EXPECT_TRUE(MapCalls::Init({}, 0, 0, 1).Early);
  EXPECT_TRUE(MapCalls::ShowZoomControl(true).Early);
  EXPECT_TRUE(MapCalls::RemoveWmsLayer(1).Early);
  EXPECT_FALSE(MapCalls::SetZoomLevel(3).Early);
  EXPECT_FALSE(MapCalls::ShowPosMarker(true).Early);
}

// Names from files and services stay one string literal whatever they hold.
TEST(JsonString, EscapesOnlyWhatWouldEndOrBreakTheLiteral) {
  // A double quote is escaped in both kinds of literal, a single quote only inside single quotes:
  // L'Aquila stays as it is in "..." and becomes L\'Aquila in '...'. Tags and letters such as ü
  // pass unchanged.
  struct Case {
    QString text;
    // The character that opens and closes the literal. JsonString() adds it itself, so the callers
    // put none around the result.
    QChar quote;
    const char *expected;
  } cases[] = {
      {QStringLiteral("L'Aquila"), QLatin1Char('"'), "\"L'Aquila\""},
      {QStringLiteral("L'Aquila"), QLatin1Char('\''), "'L\\'Aquila'"},
      {QStringLiteral("say \"hi\""), QLatin1Char('\''), "'say \\\"hi\\\"'"},
      {QStringLiteral("</script><script>x()</script>"), QLatin1Char('"'), "\"</script><script>x()</script>\""},
      {QStringLiteral("a\\b"), QLatin1Char('"'), "\"a\\\\b\""},
      {QStringLiteral("tab\there\nnew"), QLatin1Char('"'), "\"tab\\there\\nnew\""},
      {QString(QChar(0x01)), QLatin1Char('"'), "\"\\u0001\""},
      {QString(QChar(0x2028)), QLatin1Char('"'), "\"\\u2028\""},
      {QString(QChar(0xD800)), QLatin1Char('"'), "\"\\ud800\""},
      {QStringLiteral("München 😀"), QLatin1Char('"'), "\"München 😀\""},
  };
  for (const Case &c : cases) EXPECT_EQ(JsonString(c.text, c.quote).toStdString(), c.expected);
}

TEST(JsonString, NamesReachTheCallsEscaped) {
  // Unescaped, the quote after x would close the literal and the rest would run as script. With
  // the backslashes it all remains one argument.
  EXPECT_EQ(MapCalls::RemoveTrack(QStringLiteral("x\"); alert(1); (\"")).Text().toStdString(),
            "removeTrack(\"x\\\"); alert(1); (\\\"\")");
  // The layer name stands in single quotes, so here it is the apostrophe that needs the backslash.
  EXPECT_EQ(MapCalls::SetMainLayer(1, QStringLiteral("Bob's map"), QStringLiteral("u"), QStringLiteral("{}")).Text()
                .toStdString(),
            "setMainLayer(1, 'Bob\\'s map', 'u', {})");
}

TEST(JsonValueOrNull, PassesWellFormedJsonAndReplacesTheRest) {
  // The text comes back as it was, with its space, and is not written anew from the parsed value.
  EXPECT_EQ(JsonValueOrNull(QStringLiteral("[{\"id\": 1}]")), QStringLiteral("[{\"id\": 1}]"));
  // Begins and ends like an array but is not one JSON value, so the whole text is replaced and not
  // just cut after "[1]".
  EXPECT_EQ(JsonValueOrNull(QStringLiteral("[1]); alert(1); ([")), QStringLiteral("null"));
  // An empty text also gives null, so the call still gets an argument in that place.
  EXPECT_EQ(JsonValueOrNull(QString()), QStringLiteral("null"));
  // The same rule seen through a call: a valid object followed by something else is not valid
  // JSON.
  EXPECT_EQ(MapCalls::ShowLocationSearchResult(QStringLiteral("{} + alert(1)")).Text(),
            QStringLiteral("showLocationSearchResult(null)"));
}

}  // namespace
}  // namespace quorvel
