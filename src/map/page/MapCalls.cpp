/*
 * Turns the map view's operations into TMapCall values: the name of a page function with arguments
 * already encoded as script text. Small helpers choose each argument's kind and encoding, and Call
 * puts the parts together. Nothing runs here; a bridge takes the result in IMapBridge::RunCall.
 * The start, layer, scale bar and zoom control calls are marked early, the others are not. JSON
 * text handed in by a caller goes through JsonValueOrNull, so a broken text becomes null and does
 * not spoil the whole call.
 */
#include "map/page/MapCalls.h"

#include "common/values/HTMLColorConversions.h"
#include "geo/CoordinateText.h"

namespace quorvel {

// Carries "QVM." itself, unlike the names below, because popup links call it inside the page and
// not through the bridge.
QString GetToolCommandFunction() { return QStringLiteral("QVM.toolCommand"); }

namespace MapCalls {

namespace {

TMapCallArg Int(int value) { return {TMapArgKind::Integer, QString::number(value)}; }
// The number of decimals fixes the text: 0.5 with 8 decimals is written 0.50000000.
TMapCallArg Real(double value, int decimals) { return {TMapArgKind::Real, JsonFixed(value, decimals)}; }
TMapCallArg Bool(bool value) { return {TMapArgKind::Boolean, JsonBool(value)}; }
// Asks JsonString for single quotes, where Double takes its default. Both are marked as the same
// kind, Text.
TMapCallArg Single(const QString &text) { return {TMapArgKind::Text, JsonString(text, QLatin1Char('\''))}; }
TMapCallArg Double(const QString &text) { return {TMapArgKind::Text, JsonString(text)}; }
// Adds no quotes and makes no check, so the text passed in must already be valid JSON.
TMapCallArg Json(const QString &json) { return {TMapArgKind::Json, json}; }
TMapCallArg PositionArg(double latitude, double longitude) { return Json(CoordinateToJson(latitude, longitude)); }

// Early is false unless given, so a builder must pass true for a call that may run before the page
// is ready.
TMapCall Call(const QString &function, QList<TMapCallArg> args = {}, bool early = false) {
  return {function, std::move(args), early};
}

// Ids stay bare numbers: 3 and 7 give "[3,7]", and no ids give "[]".
QString IdList(const QList<int> &ids) {
  QStringList parts;
  parts.reserve(ids.size());
  for (int id : ids) parts.append(QString::number(id));
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

// The first argument is the same in every call. The zoom is sent as given, without the test that
// SetCenter makes.
TMapCall Init(const QString &versionText, double latitude, double longitude, int zoom) {
  return Call(QStringLiteral("init"), {Single(QStringLiteral("map")), Single(versionText), PositionArg(latitude, longitude),
                                       Int(zoom)},
              true);
}

// Options that do not parse are sent as null, while the id, name and url still go out.
TMapCall SetMainLayer(int id, const QString &name, const QString &url, const QString &optionsJson) {
  return Call(QStringLiteral("setMainLayer"), {Int(id), Single(name), Single(url), Json(JsonValueOrNull(optionsJson))},
              true);
}

TMapCall AddWmsLayer(int id, const QString &url, const QString &optionsJson) {
  return Call(QStringLiteral("addWmsLayer"), {Int(id), Single(url), Json(JsonValueOrNull(optionsJson))}, true);
}

TMapCall RemoveWmsLayer(int id) { return Call(QStringLiteral("removeWmsLayer"), {Int(id)}, true); }

TMapCall ShowScaleBar(bool show, bool metric) {
  return Call(QStringLiteral("showScaleBar"), {Bool(show), Bool(metric)}, true);
}

TMapCall ShowZoomControl(bool show) { return Call(QStringLiteral("showZoomControl"), {Bool(show)}, true); }

TMapCall SetZoomLevel(int zoom) { return Call(QStringLiteral("setZoomLevel"), {Int(zoom)}); }

TMapCall SetCenter(int zoom, double latitude, double longitude) {
  // A zoom of 0 or less is left out, so the page function gets the position alone; a zoom of 5
  // follows it as a second argument.
  if (zoom <= 0) return Call(QStringLiteral("setCenter"), {PositionArg(latitude, longitude)});
  return Call(QStringLiteral("setCenter"), {PositionArg(latitude, longitude), Int(zoom)});
}

TMapCall GotoCoordinate(double latitude, double longitude) {
  return Call(QStringLiteral("gotoCoordinate"), {PositionArg(latitude, longitude)});
}

// Sends maxZoom whatever its value, where ZoomObjects leaves out 0 and less.
TMapCall ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &positions, int maxZoom) {
  return Call(QStringLiteral("zoomBoundsByCoordinates"), {Json(CoordinatesToJson(positions)), Int(maxZoom)});
}

TMapCall ZoomObjects(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds,
                     int maxZoom) {
  // The flag, the coordinates and the track ids travel as one JSON object, so the page function
  // gets one argument, or two with a maximum.
  const TMapCallArg objects = Json(ZoomObjectsToJson(markers, coordinates, trackIds));
  if (maxZoom <= 0) return Call(QStringLiteral("zoomObjects"), {objects});
  return Call(QStringLiteral("zoomObjects"), {objects, Int(maxZoom)});
}

TMapCall ZoomAllPhotoMarkers() { return Call(QStringLiteral("zoomAllPhotoMarkers")); }
TMapCall ShowInfo() { return Call(QStringLiteral("showInfo")); }
TMapCall ShowOverviewMap(bool show) { return Call(QStringLiteral("showOverviewMap"), {Bool(show)}); }

// An empty list still makes a call, with "[]" as its first argument.
TMapCall AddPhotoMarkers(const TGooglePhotoMarkerList &markers, bool renew) {
  return Call(QStringLiteral("addPhotoMarkers"), {Json(PhotoMarkersToJson(markers)), Bool(renew)});
}

TMapCall RemovePhotoMarkers(const QList<int> &ids) {
  return Call(QStringLiteral("removePhotoMarkers"), {Json(IdList(ids))});
}

TMapCall RemoveAllPhotoMarkers() { return Call(QStringLiteral("removeAllPhotoMarkers")); }

// The middle argument is fixed at true; only the last is the caller's choice. Id 4 without
// centring gives "selectPhotoMarker(4, true, false)".
TMapCall SelectPhotoMarker(int id, bool center) {
  return Call(QStringLiteral("selectPhotoMarker"), {Int(id), Bool(true), Bool(center)});
}

// The markup is sent as a quoted text, so it relies on JsonString to encode the quotes and line
// breaks it holds.
TMapCall ShowMarkerPopup(int id, const QString &html) {
  return Call(QStringLiteral("showMarkerPopup"), {Int(id), Double(html)});
}

TMapCall HideMarkerPopup() { return Call(QStringLiteral("hideMarkerPopup")); }

TMapCall ShowMapPopup(double latitude, double longitude, const QString &html) {
  return Call(QStringLiteral("showMapPopup"), {PositionArg(latitude, longitude), Double(html)});
}

TMapCall ShowPovPopup(const QString &html) { return Call(QStringLiteral("showPovPopup"), {Double(html)}); }

TMapCall ShowNotice(const QString &text) { return Call(QStringLiteral("showNotice"), {Double(text)}); }

TMapCall ShowPosMarker(bool show) { return Call(QStringLiteral("showPosMarker"), {Bool(show)}); }

TMapCall SetPosMarkerToPosition(double latitude, double longitude, bool flag, int number) {
  return Call(QStringLiteral("setPosMarkerToPosition"), {PositionArg(latitude, longitude), Bool(flag), Int(number)});
}

TMapCall GotoPosMarker() { return Call(QStringLiteral("gotoPosMarker")); }

TMapCall ShowPosMarkerPopup(const QString &html) {
  return Call(QStringLiteral("showPosMarkerPopup"), {Double(html)});
}

// Text that does not parse turns the call into "showFavorites(null)"; the call itself is still
// made.
TMapCall ShowFavorites(const QString &json) {
  return Call(QStringLiteral("showFavorites"), {Json(JsonValueOrNull(json))});
}

TMapCall ShowFavorite(const QString &json) {
  return Call(QStringLiteral("showFavorite"), {Json(JsonValueOrNull(json))});
}

TMapCall ShowFavoritePopup(int id, const QString &html) {
  return Call(QStringLiteral("showFavoritePopup"), {Int(id), Double(html)});
}

TMapCall ShowFavoriteCircle(int id, bool show) {
  return Call(QStringLiteral("showFavoriteCircle"), {Int(id), Bool(show)});
}

TMapCall ShowAllFavoriteCircles(bool show) { return Call(QStringLiteral("showAllFavoriteCircles"), {Bool(show)}); }
TMapCall ToggleFavoriteCircle(int id) { return Call(QStringLiteral("toggleFavoriteCircle"), {Int(id)}); }

// The two middle arguments are fixed and only the last follows flag: id 4 with flag set gives
// "selectFavorite(4, true, false, true)".
TMapCall SelectFavorite(int id, bool flag) {
  return Call(QStringLiteral("selectFavorite"), {Int(id), Bool(true), Bool(false), Bool(flag)});
}

TMapCall ZoomFavorite(int id) { return Call(QStringLiteral("zoomFavorite"), {Int(id)}); }

TMapCall AddWaypoints(const QString &waypointsJson) {
  return Call(QStringLiteral("addWaypoints"), {Json(JsonValueOrNull(waypointsJson))});
}

// Percent becomes a fraction with eight decimals: 45 gives 0.45000000. The divisor must stay
// 100.0, since a whole-number division would give 0 for everything from 0 to 99. The sixth
// argument is fixed at false.
TMapCall AddTrack(const QString &trackId, const QString &pointsJson, std::uint32_t color, int width,
                  int opacityPercent, const QString &text) {
  return Call(QStringLiteral("addTrack"), {Single(trackId), Json(JsonValueOrNull(pointsJson)), Single(ColorToHtml(color)),
                                           Int(width), Real(opacityPercent / 100.0, 8), Bool(false), Single(text)});
}

// Waypoint ids are texts, so they go through QuotedIdListToJson and not through IdList, which
// writes numbers.
TMapCall RemoveWaypoints(const QStringList &pointIds) {
  return Call(QStringLiteral("removeWaypoints"), {Json(QuotedIdListToJson(pointIds))});
}

// The id stands in other quotes than in AddTrack, but the script reads the same text from both.
TMapCall RemoveTrack(const QString &trackId) { return Call(QStringLiteral("removeTrack"), {Double(trackId)}); }

TMapCall ShowWaypoints(const QStringList &pointIds, bool show) {
  return Call(QStringLiteral("showWaypoints"), {Json(QuotedIdListToJson(pointIds)), Bool(show)});
}

TMapCall ShowTrack(const QString &trackId, bool show) {
  return Call(QStringLiteral("showTrack"), {Double(trackId), Bool(show)});
}

// One waypoint goes out as a list of one through showWaypoints, so a change to ShowWaypoints
// changes this call too.
TMapCall ShowWaypoint(const QString &pointId, bool visible) { return ShowWaypoints({pointId}, visible); }

TMapCall ShowWaypointPopup(const QString &pointId, const QString &html) {
  return Call(QStringLiteral("showWaypointPopup"), {Double(pointId), Double(html)});
}

// Writes the opacity with one decimal, so it reaches the page in tenths: 44 percent gives 0.4.
TMapCall SetTrackOptions(const QString &trackId, std::uint32_t color, int width, int opacityPercent) {
  return Call(QStringLiteral("setTrackOptions"),
              {Single(trackId), Single(ColorToHtml(color)), Int(width), Real(opacityPercent / 100.0, 1)});
}

// Takes tenths, not percent as the track calls do: 7 gives 0.7, while 70 would give 7.0.
TMapCall SetMarkersTrackOptions(std::uint32_t color, int width, int opacityTenths) {
  return Call(QStringLiteral("setMarkersTrackOptions"),
              {Single(ColorToHtml(color)), Int(width), Real(opacityTenths / 10.0, 1)});
}

TMapCall ShowMarkersTrack(bool show) { return Call(QStringLiteral("showMarkersTrack"), {Bool(show)}); }

TMapCall ShowTrackSegment(const QList<TGeoCoordinate> &positions) {
  // A single position is not sent either; it gives the same "[]" as an empty list.
  if (positions.size() > 1) return Call(QStringLiteral("showTrackSegment"), {Json(CoordinatesToJson(positions))});
  return Call(QStringLiteral("showTrackSegment"), {Json(QStringLiteral("[]"))});
}

// The page functions of these setters begin with "setOpt", and the label ones use a plural:
// SetShowWaypointLabels calls "setOptShowWaypointsLabels". The strings have to match the page, so
// renaming a builder must leave them alone.
TMapCall SetAutoFollowFocused(bool on) { return Call(QStringLiteral("setOptAutoFollowFocused"), {Bool(on)}); }
TMapCall SetPhotoDirectionSize(int size) { return Call(QStringLiteral("setOptPhotoDirectionSize"), {Int(size)}); }
TMapCall SetShowPhotoDirections(bool on) { return Call(QStringLiteral("setOptShowPhotoDirections"), {Bool(on)}); }

TMapCall SetShowSelectedPhotoDirection(bool on) {
  return Call(QStringLiteral("setOptShowSelectedPhotoDirection"), {Bool(on)});
}

TMapCall SetPhotoDirectionUsePov(bool on) { return Call(QStringLiteral("setOptPhotoDirectionUsePov"), {Bool(on)}); }
TMapCall SetUseClustering(bool on) { return Call(QStringLiteral("setOptUseClustering"), {Bool(on)}); }
TMapCall SetShowWaypointLabels(bool on) { return Call(QStringLiteral("setOptShowWaypointsLabels"), {Bool(on)}); }
TMapCall SetShowFavoriteLabels(bool on) { return Call(QStringLiteral("setOptShowFavoritesLabels"), {Bool(on)}); }

TMapCall ShowLocationSearchResult(const QString &json) {
  return Call(QStringLiteral("showLocationSearchResult"), {Json(JsonValueOrNull(json))});
}

TMapCall RemoveLocationSearchResult() { return Call(QStringLiteral("removeLocationSearchResult")); }
TMapCall ZoomToLocationSearchResult() { return Call(QStringLiteral("zoomToLocationSearchResult")); }

// The content is copied first because replace changes a string in place. The colour arrives as
// finished text and does not pass through ColorToHtml, unlike a track's.
TMapCall AddCustomObject(int id, const QString &name, const QString &colorText, const QString &content) {
  // Line breaks of any kind become one "\n" in the page, as a CR LF pair did.
  QString text = content;
  // Pairs must go first: with lone CRs replaced first, "a\r\nb" would end up with two line breaks
  // instead of one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Call(QStringLiteral("addCustomObject"), {Int(id), Single(name), Single(colorText), Single(text)});
}

TMapCall RemoveCustomObject(int id) { return Call(QStringLiteral("removeCustomObject"), {Int(id)}); }
TMapCall RemoveAllCustomObjects() { return Call(QStringLiteral("removeAllCustomObjects")); }
TMapCall ZoomCustomObject(int id) { return Call(QStringLiteral("zoomCustomObject"), {Int(id)}); }

}  // namespace MapCalls

}  // namespace quorvel
