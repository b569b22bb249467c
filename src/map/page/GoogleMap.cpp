/*
 * Drives the map page through the bridge: loads its file, waits until it reports ready, runs
 * script calls and collects its reports. BeginLoad or LoadMapFile sets the address,
 * DocumentComplete starts InitPage, and repeated Poll calls finish the start, send what is queued
 * and raise events for what changed. Script calls go through ExecScript, which refuses them until
 * the page can take them, logs them and keeps the last error. Once the error page is shown, calls
 * and polling stop until BeginLoad; a counter and a flag keep polls from nesting.
 */
#include "map/page/GoogleMap.h"

#include "common/text/Translation.h"
#include "geo/GeoDistance.h"
#include "map/layers/MapLayerOptions.h"
#include "map/layers/MapLayers.h"
#include "map/page/MapCalls.h"
#include "map/page/MapPageCopy.h"
#include "map/page/MapVersion.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace quorvel {

namespace {

// Reads of the page's status in a row without an answer before the page counts as unusable.
constexpr int kUnansweredReadLimit = 6;

// The map file last loaded and its temporary copy, the same for every map view.
QString &CurrentMapFile() {
  // Returned by reference, so LoadMapFile assigns through it, and the value outlives a single map
  // view.
  static QString file;
  return file;
}
QString &CurrentPageCopy() {
  static QString copy;
  return copy;
}

// Counts a call in progress for as long as the bridge waits for the page.
class TCallGuard {
 public:
  // The destructor takes the count back on the way out of the scope, by an exception too; a count
  // left above 0 would stop Poll for good.
  explicit TCallGuard(int &count) : FCount(count) { ++FCount; }
  ~TCallGuard() { --FCount; }
  TCallGuard(const TCallGuard &) = delete;
  TCallGuard &operator=(const TCallGuard &) = delete;

 private:
  int &FCount;
};

// Sets a flag for the length of a scope. It ends with false, not with the former value, so it must
// not be nested on one flag; Poll tests FInPoll before it makes one.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard &) = delete;
  TFlagGuard &operator=(const TFlagGuard &) = delete;

 private:
  bool &FFlag;
};

TGeoCoordinate ParsePosition(const QString &text) {
  TGeoCoordinate position;
  ParseMapPosition(text, position.Latitude, position.Longitude);
  return position;
}

QString PositionLogText(const TGeoCoordinate &position) {
  // An invalid position gives an empty text, so the log then reads "PosMarkerChanged []".
  if (!position.IsValid()) return {};
  return QStringLiteral("%1 %2").arg(JsonFixed(position.Latitude, 8), JsonFixed(position.Longitude, 8));
}

double BoundValue(const TMapPageSnapshot &values, const QString &id) {
  bool ok = false;
  const double value = values.Value(id).trimmed().toDouble(&ok);
  return ok ? value : kUnsetCoordinate;
}

// A failed call's error: the script's message, a line break and the page's own error text. A message
// that only names the generic script-error code 80020101 (or none at all) adds nothing to the page's text.
QString JoinCallError(const QString &message, const QString &pageText) {
  if (pageText.isEmpty()) return message;
  if (message.isEmpty() || message.contains(QLatin1String("80020101"))) return pageText;
  return message + QStringLiteral("\r\n") + pageText;
}

}  // namespace

// FMainLayerCall is built from the name and address members, so the class must declare those
// before it. It is filled from the start, which gives InitPage a layer to send even when
// SetMainLayer was not called.
TGoogleMap::TGoogleMap(IMapBridge &bridge, const QString &versionText, double latitude, double longitude,
                       int zoom, const QString &defaultMapFile)
    : FBridge(bridge),
      FVersionText(versionText),
      FDefaultMapFile(defaultMapFile),
      FInitialCenter(latitude, longitude),
      FCenter(latitude, longitude),
      FZoom(zoom),
      FMainLayerName(QStringLiteral("OpenStreetMap")),
      FMainLayerUrl(QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")),
      FMainLayerCall(MapCalls::SetMainLayer(0, FMainLayerName, FMainLayerUrl,
                                             QStringLiteral("{\"maxZoom\":19,\"attribution\":\"&copy; OpenStreetMap\"}"))) {}

// Puts the load state back to its start, which also ends an earlier error page. The main layer
// call is kept, so InitPage sends the chosen layer to the new page.
void TGoogleMap::BeginLoad(const QString &mapFile) {
  ClearLog();
  FMapFile = mapFile;
  FPageUrl = QUrl::fromLocalFile(QFileInfo(mapFile).absoluteFilePath());
  FDocumentComplete = false;
  FReady = false;
  FErrorPageShown = false;
  FScriptErrorHappened = false;
  FInitPending = false;
  FUnansweredReads = 0;
}

QString TGoogleMap::LoadMapFile(const QString &mapFile, bool forceNewCopy, const QString &tempRoot) {
  // The copy is made when the file differs from the last one loaded by any map view, or on
  // request; otherwise the existing copy serves again.
  if (forceNewCopy || mapFile != CurrentMapFile())
    CurrentPageCopy() = CopyMapFolder(mapFile, tempRoot, QDateTime::currentDateTime());
  CurrentMapFile() = mapFile;
  BeginLoad(mapFile);
  // Must follow BeginLoad, which has set the address to the original file. The address is what
  // ShowsPage is asked about later, so it has to name the copy that the view really opens, or the
  // blank page when there is no copy.
  FPageUrl = CurrentPageCopy().isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromLocalFile(CurrentPageCopy());
  if (!CurrentPageCopy().isEmpty()) RewriteMapBodyLine(CurrentPageCopy(), FBackgroundColor);
  return CurrentPageCopy();
}

void TGoogleMap::DocumentComplete() {
  FDocumentComplete = true;
  // Stays set until the page has answered: if InitPage gets no answer now, Poll calls it again.
  FInitPending = true;
  InitPage();
}

void TGoogleMap::PageProcessEnded(const QString &reason) {
  AddLogItem({}, QStringLiteral("The map page's process ended (%1).").arg(reason));
  // ShowErrorPage leaves FReady alone, so it is cleared here; otherwise GetCenter and GetBounds
  // would go on asking a page that is gone.
  FReady = false;
  ShowErrorPage();
}

bool TGoogleMap::ShowsOwnPage() {
  if (FBridge.ShowsPage(FPageUrl)) return true;
  // The log entry and the event come only at the first discovery, not again at each later check.
  if (!FErrorPageShown) {
    AddLogItem({}, QStringLiteral("The map view shows another document than the map page: it is not used."));
    ShowErrorPage();
  }
  return false;
}

// Unlike ShowsOwnPage, this neither logs nor changes any state when another document is shown; the
// caller just gets no value.
std::optional<QString> TGoogleMap::ReadPage(const QString &id, bool clear) {
  if (!FBridge.ShowsPage(FPageUrl)) return std::nullopt;
  return FBridge.ReadPageValue(id, clear);
}

void TGoogleMap::InitPage() {
  if (!ShowsOwnPage()) return;
  const std::optional<QString> status = FBridge.ReadPageValue(MapElement::Status, false);
  if (!Answered(status)) return;
  // An empty status is an answer, and it marks the page as unusable at once; a missing answer is
  // only counted and asked for again.
  if (status->isEmpty()) {
    ShowErrorPage();
    return;
  }
  // Has to be cleared before the calls below: a call that fails polls at once, and Poll would
  // enter InitPage again while this is set.
  FInitPending = false;
  // FReady is still false at this point, so ExecScript lets through only calls marked as early.
  ExecScript(MapCalls::Init(FVersionText, FInitialCenter.Latitude, FInitialCenter.Longitude, FZoom));
  ExecScript(FMainLayerCall);
  Raise(OnPageStateChanged);
  Raise(OnMapChanged);
  QString message;
  if (!CheckMapVersion(message)) Raise(OnIncompatibleMapVersion);
}

// A busy browser may answer a read only after the bridge stopped waiting: the next poll asks again,
// and only a page that stays silent that long counts as unusable.
bool TGoogleMap::Answered(const std::optional<QString> &value) {
  if (value) {
    FUnansweredReads = 0;
    return true;
  }
  // Five silent reads in a row are put up with and the sixth shows the error page; any answer,
  // even an empty text, starts the count again.
  if (++FUnansweredReads >= kUnansweredReadLimit) ShowErrorPage();
  return false;
}

// Until the next BeginLoad, ExecScript and Poll return early because of this flag. The centre and
// the position marker are reset without their own events; listeners learn of it through
// OnPageStateChanged.
void TGoogleMap::ShowErrorPage() {
  FErrorPageShown = true;
  FCenter = {};
  FPosMarker = {};
  Raise(OnPageStateChanged);
}

bool TGoogleMap::ExecScript(const TMapCall &call) {
  // Cleared ahead of the checks, so a call refused here does not leave an earlier call's error
  // standing.
  FLastError.clear();
  // An early call needs only a complete document; the others wait until Poll has seen the status
  // "ok".
  if (FErrorPageShown || !FDocumentComplete || (!call.Early && !FReady)) return false;
  if (!ShowsOwnPage()) return false;
  TMapCallResult result;
  {
    // The bridge may let timers run while it waits, and the count makes a Poll started by one
    // return. The scope ends before the Poll further down, which would otherwise return at once
    // too.
    const TCallGuard guard(FCallsWaiting);
    result = FBridge.RunCall(call);
  }
  QString error;
  if (!result.Ok) {
    // The page's error text is cleared as it is read, so the next poll does not report the same
    // failure a second time.
    error = JoinCallError(result.Error, ReadPage(MapElement::Error, true).value_or(QString()));
    // A failed call must end with some text, since AddLogItem tells errors from plain entries by
    // it.
    if (error.isEmpty()) error = QStringLiteral("The map page could not run %1").arg(call.Function);
    FScriptErrorHappened = true;
    QString message;
    // When the map file's version does not fit, that message follows after a blank line. Double
    // line breaks inside it become single ones, so the blank line marks where it begins.
    if (!CheckMapVersion(message))
      error += QStringLiteral("\r\n\r\n") + QString(message).replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    FLastError = error;
  }
  AddLogItem(QStringLiteral("QVM.") + call.Text() + QLatin1Char(';'), error);
  // A failure outside a poll fetches the page's reports straight away; inside one, the running
  // poll goes on to read them itself.
  if (!result.Ok && !FInPoll) Poll();
  return result.Ok;
}

void TGoogleMap::ClearLog() {
  FLog.clear();
  Raise(OnLogCleared);
}

void TGoogleMap::AddLogItem(const QString &call, const QString &error) {
  if (!error.isEmpty()) QThread::yieldCurrentThread();
  if (FLog.size() > static_cast<std::size_t>(kMapLogItemLimit)) ClearLog();
  // Each item lives on the heap, so the reference given to OnLogItemAdded stays valid while the
  // log grows, until ClearLog destroys the item.
  FLog.push_back(std::make_unique<TGoogleMapLogItem>(call, error));
  if (OnLogItemAdded) OnLogItemAdded(*FLog.back());
}

void TGoogleMap::Poll() {
  // A poll that starts while a call or another poll is under way is dropped, not queued; a later
  // one does its work.
  if (FCallsWaiting > 0 || FInPoll) return;
  if (!FPollingEnabled || !FDocumentComplete || FErrorPageShown) return;
  const TFlagGuard polling(FInPoll);
  if (!ShowsOwnPage()) return;
  if (FInitPending) {
    InitPage();
    // The rest waits for the next poll, even when the start calls have just gone through.
    return;
  }
  if (!FReady) {
    const std::optional<QString> status = FBridge.ReadPageValue(MapElement::Status, false);
    if (!Answered(status)) return;
    if (*status == QLatin1String("error")) {
      ShowErrorPage();
      return;
    }
    // Any other status means that the page is still starting. Since it did answer, the unanswered
    // count is back at 0, and the wait has no limit.
    if (*status != QLatin1String("ok")) return;
    FReady = true;
    Raise(OnPageStateChanged);
  }
  // Goes ahead of the reading, so the snapshot can already hold what these calls made the page
  // report.
  SendPending();
  std::optional<TMapPageSnapshot> snapshot;
  {
    const TCallGuard guard(FCallsWaiting);
    snapshot = FBridge.Poll();
  }
  // A failed snapshot is only logged; it does not count towards the limit of unanswered reads.
  if (!snapshot) {
    AddLogItem({}, QStringLiteral("The map page could not be read"));
    return;
  }
  // The view may have changed documents while the page was read: a command is taken only from the map.
  if (!ShowsOwnPage()) return;
  ReadReports(*snapshot);
}

void TGoogleMap::SendPending() {
  // Removals go first, so an id queued in both lists ends up with a marker.
  if (!FPendingRemovals.isEmpty()) {
    const QList<int> ids = FPendingRemovals;
    ExecScript(MapCalls::RemovePhotoMarkers(ids));
    FPendingRemovals.clear();
  }
  if (!FPendingMarkers.isEmpty()) {
    const TGooglePhotoMarkerList markers = FPendingMarkers;
    AddPhotoMarkers(markers, false);
    FPendingMarkers.clear();
  }
}

// The snapshot was read in one step, so "error" is read once: a report written by a command handler
// during this poll is collected by the next one.
void TGoogleMap::ReadReports(const TMapPageSnapshot &snapshot) {
  const QString error = snapshot.Value(MapElement::Error);
  if (!error.isEmpty()) AddLogItem({}, error);

  const int previousZoom = FZoom;
  const QString zoomText = snapshot.Value(MapElement::ZoomLevel).trimmed();
  if (!zoomText.isEmpty()) {
    bool ok = false;
    const int zoom = zoomText.toInt(&ok);
    // An unreadable zoom is kept as -1 and raises nothing, but the next good one does, as it
    // differs from -1: the texts "12", "x", "12" raise the event again at the third.
    FZoom = ok ? zoom : -1;
    if (FZoom >= 0 && FZoom != previousZoom) Raise(OnZoomChanged);
  }

  if (!snapshot.Value(MapElement::MouseOver).isEmpty()) Raise(OnMouseEnter);
  if (!snapshot.Value(MapElement::MouseOut).isEmpty()) Raise(OnMouseLeave);
  if (!snapshot.Value(MapElement::Changed).isEmpty()) {
    // One flag swallows one report: after a move with ignoreNextChange, the next change found by a
    // poll is passed over and the one after it is raised again.
    if (FIgnoreNextChange)
      FIgnoreNextChange = false;
    else
      Raise(OnMapChanged);
  }

  const QString command = snapshot.Value(MapElement::Command);
  if (!command.isEmpty()) HandleCommand(command);

  // One report can name several layers, a line each: "0" and "7" on two lines report layer 0 and
  // layer 7.
  for (const QString &layer : snapshot.Value(MapElement::TileError).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    TilesFailed(layer.trimmed().toInt());

  TakeCenter(snapshot.Value(MapElement::CenterPosition));

  const TGeoCoordinate marker = ParsePosition(snapshot.Value(MapElement::PosMarkerPosition));
  // Unlike the centre, an empty text is compared too rather than passed over. The tolerance keeps
  // tiny differences in the page's numbers from raising the event at every poll.
  if (!SameCoordinate(marker.Latitude, FPosMarker.Latitude, marker.Longitude, FPosMarker.Longitude,
                      kCoordinateTolerance)) {
    AddLogItem(QStringLiteral("PosMarkerChanged [%1]").arg(PositionLogText(marker)), {});
    FPosMarker = marker;
    Raise(OnPosMarkerChanged);
  }
}

// A bad command word or a failing handler costs only this command: it is logged and shown, and the
// poll goes on reading the page.
void TGoogleMap::HandleCommand(const QString &text) {
  AddLogItem(QStringLiteral("Callback: \"%1\"").arg(text), {});
  if (!OnCommand) return;
  QString word;
  QByteArray params;
  SplitMapCommand(text, word, params);
  try {
    OnCommand(MapToolCommandTypeFromString(word), params);
  } catch (const std::exception &e) {
    const QString message = QString::fromStdString(e.what());
    AddLogItem(QStringLiteral("Callback: \"%1\"").arg(text), message);
    if (OnError) OnError(message);
  }
}

void TGoogleMap::TilesFailed(int layerId) {
  // A layer removed in the meantime is named by its id.
  const QString name = layerId == FMainLayerId ? FMainLayerName
                                                : FWmsLayerNames.value(layerId, QString::number(layerId));
  // A report, not an error: without network every start would open the log for it, while the map's
  // notice and status line already say it.
  AddLogItem(QStringLiteral("TilesFailed [%1]: ").arg(layerId) +
                 TranslateText(QStringLiteral("The map tiles of \"%1\" could not be loaded")).arg(name),
             {});
  // The second argument is true for an overlay and false for the main layer.
  if (OnTilesFailed) OnTilesFailed(name, layerId != FMainLayerId);
}

void TGoogleMap::TakeCenter(const QString &text) {
  // Reading the centre also clears it on the page, so an empty text means no move since the last
  // read, and the known centre stands.
  if (text.isEmpty()) return;
  const TGeoCoordinate center = ParsePosition(text);
  if (!SameCoordinate(center.Latitude, FCenter.Latitude, center.Longitude, FCenter.Longitude, kCoordinateTolerance))
    FCenterMoved = true;
  FCenter = center;
}

// The page reports a new centre after every move, the program's own too; the poll may not have
// collected it yet.
TGeoCoordinate TGoogleMap::GetCenter() {
  if (FReady) TakeCenter(ReadPage(MapElement::CenterPosition, true).value_or(QString()));
  return FCenter;
}

TGeoCoordinate TGoogleMap::GetPosMarkerPosition() {
  // Read without clearing, since the page keeps this text: the next poll sees the same position
  // and finds no change.
  const std::optional<QString> text = ReadPage(MapElement::PosMarkerPosition, false);
  const TGeoCoordinate marker = text ? ParsePosition(*text) : TGeoCoordinate();
  if (!SameCoordinate(marker.Latitude, FPosMarker.Latitude, marker.Longitude, FPosMarker.Longitude,
                      kCoordinateTolerance)) {
    AddLogItem(QStringLiteral("PosMarkerChanged [%1]").arg(PositionLogText(marker)), {});
    FPosMarker = marker;
    Raise(OnPosMarkerChanged);
  }
  return FPosMarker;
}

// Reads the four edges one by one and answers false when the page is not ready or an edge is
// missing. The out values are overwritten even then, so callers must not use them after false.
bool TGoogleMap::GetBounds(double shrink, double &south, double &west, double &north, double &east) {
  if (!FReady) return false;
  TMapPageSnapshot values;
  for (const QString &id : {MapElement::BoundsSouthLat, MapElement::BoundsWestLng, MapElement::BoundsNorthLat,
                            MapElement::BoundsEastLng})
    values.Values.insert(id, ReadPage(id, false).value_or(QString()));
  south = BoundValue(values, MapElement::BoundsSouthLat);
  west = BoundValue(values, MapElement::BoundsWestLng);
  north = BoundValue(values, MapElement::BoundsNorthLat);
  east = BoundValue(values, MapElement::BoundsEastLng);
  if (!IsValidCoordinate(south, west) || !IsValidCoordinate(north, east)) return false;
  // The share comes off each side, not off the whole: south 40 and north 50 with a shrink of 0.1
  // become 41 and 49. A shrink of 0.001 or less leaves the edges as they are.
  if (shrink > 0.001) {
    const double height = shrink * (north - south);
    const double width = shrink * (east - west);
    south += height;
    north -= height;
    west += width;
    east -= width;
  }
  return true;
}

bool TGoogleMap::IsPositionInView(double latitude, double longitude, double shrink) {
  // An unset position counts as in view, while unreadable bounds further down count as out of
  // view.
  if (!IsValidCoordinate(latitude, longitude)) return true;
  double south = 0, west = 0, north = 0, east = 0;
  if (!GetBounds(shrink, south, west, north, east)) return false;
  return south < latitude && latitude < north && west < longitude && longitude < east;
}

// Searches inward from 500000 along the bearing, one percent less each time (495000, 490050 and so
// on), until the end point lies in view. The shrink of 0.025 keeps that point 2.5 percent of the
// view away from each edge. Unreadable bounds give -1000, which callers must tell from a distance.
double TGoogleMap::GetMaxDistanceInView(double latitude, double longitude, double bearing) {
  double south = 0, west = 0, north = 0, east = 0;
  if (!GetBounds(0.025, south, west, north, east)) return -1000;
  double distance = 500000;
  while (distance > 50) {
    double endLatitude = 0, endLongitude = 0;
    GeoDestination(endLatitude, endLongitude, latitude, longitude, distance, bearing);
    if (south < endLatitude && endLatitude < north && west < endLongitude && endLongitude < east) break;
    distance -= distance / 100;
  }
  // The last step can fall just below 50, so the result is lifted back to that floor.
  return std::max(distance, 50.0);
}

double TGoogleMap::GetViewDiagonal() {
  double south = 0, west = 0, north = 0, east = 0;
  // 0 stands for bounds that could not be read.
  if (!GetBounds(0, south, west, north, east)) return 0;
  return GeoDistance(true, south, west, north, east);
}

int TGoogleMap::GetSelectedFavoriteId() {
  const std::optional<QString> text = ReadPage(MapElement::SelectedFavoriteId, false);
  // No answer, an empty text and a text that is no number all give -1.
  if (!text) return -1;
  bool ok = false;
  const int id = text->trimmed().toInt(&ok);
  return ok ? id : -1;
}

bool TGoogleMap::CheckMapVersion(QString &message) {
  // The qualified name reaches the free function; without it, the lookup would stop at this
  // member, which takes one parameter.
  return quorvel::CheckMapVersion(FBridge, FMapFile, FDefaultMapFile, message);
}

bool TGoogleMap::AddPhotoMarkers(const TGooglePhotoMarkerList &markers, bool renew) {
  // With nothing to send there is no call and no log entry, and the last error is left as it was.
  if (markers.isEmpty()) return false;
  return ExecScript(MapCalls::AddPhotoMarkers(markers, renew));
}

bool TGoogleMap::AddPhotoMarker(const TGooglePhotoMarker &marker) {
  TGooglePhotoMarker single = marker;
  // A single marker goes without a sort value, even when the caller has filled it in.
  single.SortValue.clear();
  return AddPhotoMarkers({single}, false);
}

bool TGoogleMap::RemoveAllPhotoMarkers() {
  // The queues are emptied first, or the next poll would send the waiting markers to the page just
  // cleared.
  FPendingRemovals.clear();
  FPendingMarkers.clear();
  return ExecScript(MapCalls::RemoveAllPhotoMarkers());
}

bool TGoogleMap::SetCenter(int zoom, double latitude, double longitude, bool ignoreNextChange) {
  if (ignoreNextChange) FIgnoreNextChange = true;
  return ExecScript(MapCalls::SetCenter(zoom, latitude, longitude));
}

// Options that cannot be converted are logged with the layer's name, and the layer is still sent.
QString TGoogleMap::OptionsJson(const QString &layerName, const QString &options) {
  QString json;
  QString error;
  if (!LayerOptionsToJson(options, json, error))
    AddLogItem(QString(), QStringLiteral("The options of the layer \"%1\" are not used: %2").arg(layerName, error));
  return json;
}

bool TGoogleMap::SetMainLayer(int id, const QString &name, const QString &url, const QString &options) {
  FMainLayerId = id;
  FMainLayerName = name;
  FMainLayerUrl = url;
  // Stored before it is tried: while no document is complete, ExecScript refuses the call, and
  // InitPage later sends the stored one.
  FMainLayerCall = MapCalls::SetMainLayer(id, name, url, OptionsJson(name, options));
  return ExecScript(FMainLayerCall);
}

bool TGoogleMap::SetMainLayer(const TMapLayer &layer) {
  return SetMainLayer(layer.Id, layer.Name, layer.Url, layer.Options);
}

bool TGoogleMap::ShowTrackSegment(const QList<TGeoCoordinate> &positions) {
  // A line needs two positions, so a list of none or one is a request to clear the segment.
  // Repeated requests to clear are answered with false and do not reach the page.
  const bool empty = positions.size() <= 1;
  if (empty && FSegmentCleared) return false;
  const bool ok = ExecScript(MapCalls::ShowTrackSegment(positions));
  FSegmentCleared = empty;
  return ok;
}

QString TGoogleMap::ToolCommandFunction() const { return GetToolCommandFunction(); }

bool TGoogleMap::SetPhotoDirectionSize(int size) {
  FPhotoDirectionSize = size;
  return ExecScript(MapCalls::SetPhotoDirectionSize(size));
}

// The remaining operations are one call each.
bool TGoogleMap::SelectPhotoMarker(int id, bool center) { return ExecScript(MapCalls::SelectPhotoMarker(id, center)); }
bool TGoogleMap::ShowMarkerPopup(int id, const QString &html) { return ExecScript(MapCalls::ShowMarkerPopup(id, html)); }
bool TGoogleMap::HideMarkerPopup() { return ExecScript(MapCalls::HideMarkerPopup()); }
bool TGoogleMap::ShowMapPopup(double latitude, double longitude, const QString &html) {
  return ExecScript(MapCalls::ShowMapPopup(latitude, longitude, html));
}
bool TGoogleMap::ShowPovPopup(const QString &html) { return ExecScript(MapCalls::ShowPovPopup(html)); }
bool TGoogleMap::AddWmsLayer(int id, const QString &name, const QString &url, const QString &options) {
  // The name is kept on this side because the page reports failed tiles by layer id only, and
  // TilesFailed looks it up here.
  FWmsLayerNames.insert(id, name);
  return ExecScript(MapCalls::AddWmsLayer(id, url, OptionsJson(name, options)));
}
bool TGoogleMap::RemoveWmsLayer(int id) {
  FWmsLayerNames.remove(id);
  return ExecScript(MapCalls::RemoveWmsLayer(id));
}
bool TGoogleMap::ShowNotice(const QString &text) { return ExecScript(MapCalls::ShowNotice(text)); }
bool TGoogleMap::ShowScaleBar(bool show, bool metric) { return ExecScript(MapCalls::ShowScaleBar(show, metric)); }
bool TGoogleMap::ShowZoomControl(bool show) { return ExecScript(MapCalls::ShowZoomControl(show)); }
bool TGoogleMap::SetZoomLevel(int zoom) { return ExecScript(MapCalls::SetZoomLevel(zoom)); }
bool TGoogleMap::GotoCoordinate(double latitude, double longitude) {
  return ExecScript(MapCalls::GotoCoordinate(latitude, longitude));
}
bool TGoogleMap::ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &positions, int maxZoom) {
  return ExecScript(MapCalls::ZoomBoundsByCoordinates(positions, maxZoom));
}
bool TGoogleMap::ZoomObjects(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds,
                             int maxZoom) {
  return ExecScript(MapCalls::ZoomObjects(markers, coordinates, trackIds, maxZoom));
}
bool TGoogleMap::ZoomAllPhotoMarkers() { return ExecScript(MapCalls::ZoomAllPhotoMarkers()); }
bool TGoogleMap::ShowInfo() { return ExecScript(MapCalls::ShowInfo()); }
bool TGoogleMap::ShowOverviewMap(bool show) { return ExecScript(MapCalls::ShowOverviewMap(show)); }
bool TGoogleMap::ShowPosMarker(bool show) { return ExecScript(MapCalls::ShowPosMarker(show)); }
bool TGoogleMap::SetPosMarkerToPosition(double latitude, double longitude, bool flag, int number) {
  return ExecScript(MapCalls::SetPosMarkerToPosition(latitude, longitude, flag, number));
}
bool TGoogleMap::GotoPosMarker() { return ExecScript(MapCalls::GotoPosMarker()); }
bool TGoogleMap::ShowPosMarkerPopup(const QString &html) { return ExecScript(MapCalls::ShowPosMarkerPopup(html)); }
bool TGoogleMap::ShowFavorites(const QString &json) { return ExecScript(MapCalls::ShowFavorites(json)); }
bool TGoogleMap::ShowFavorite(const QString &json) { return ExecScript(MapCalls::ShowFavorite(json)); }
bool TGoogleMap::ShowFavoritePopup(int id, const QString &html) {
  return ExecScript(MapCalls::ShowFavoritePopup(id, html));
}
bool TGoogleMap::ShowFavoriteCircle(int id, bool show) { return ExecScript(MapCalls::ShowFavoriteCircle(id, show)); }
bool TGoogleMap::ShowAllFavoriteCircles(bool show) { return ExecScript(MapCalls::ShowAllFavoriteCircles(show)); }
bool TGoogleMap::ToggleFavoriteCircle(int id) { return ExecScript(MapCalls::ToggleFavoriteCircle(id)); }
bool TGoogleMap::SelectFavorite(int id, bool flag) { return ExecScript(MapCalls::SelectFavorite(id, flag)); }
bool TGoogleMap::ZoomFavorite(int id) { return ExecScript(MapCalls::ZoomFavorite(id)); }
bool TGoogleMap::AddWaypoints(const QString &waypointsJson) {
  return ExecScript(MapCalls::AddWaypoints(waypointsJson));
}
bool TGoogleMap::AddTrack(const QString &trackId, const QString &pointsJson, std::uint32_t color, int width,
                          int opacityPercent, const QString &text) {
  return ExecScript(MapCalls::AddTrack(trackId, pointsJson, color, width, opacityPercent, text));
}
// The ids must be those under which the points were added; the track code forms them from the
// track id and the point's index, such as "5-0".
bool TGoogleMap::RemoveWaypoints(const QStringList &pointIds) { return ExecScript(MapCalls::RemoveWaypoints(pointIds)); }
bool TGoogleMap::RemoveTrack(const QString &trackId) { return ExecScript(MapCalls::RemoveTrack(trackId)); }
bool TGoogleMap::ShowWaypoints(const QStringList &pointIds, bool show) {
  return ExecScript(MapCalls::ShowWaypoints(pointIds, show));
}
bool TGoogleMap::ShowTrack(const QString &trackId, bool show) { return ExecScript(MapCalls::ShowTrack(trackId, show)); }
bool TGoogleMap::ShowWaypoint(const QString &pointId, bool visible) {
  return ExecScript(MapCalls::ShowWaypoint(pointId, visible));
}
bool TGoogleMap::ShowWaypointPopup(const QString &pointId, const QString &html) {
  return ExecScript(MapCalls::ShowWaypointPopup(pointId, html));
}
bool TGoogleMap::SetTrackOptions(const QString &trackId, std::uint32_t color, int width, int opacityPercent) {
  return ExecScript(MapCalls::SetTrackOptions(trackId, color, width, opacityPercent));
}
bool TGoogleMap::SetMarkersTrackOptions(std::uint32_t color, int width, int opacityTenths) {
  return ExecScript(MapCalls::SetMarkersTrackOptions(color, width, opacityTenths));
}
bool TGoogleMap::ShowMarkersTrack(bool show) { return ExecScript(MapCalls::ShowMarkersTrack(show)); }
// This switch and those after it, down to the favourite labels, are not remembered on this side.
// InitPage sends only the start call and the main layer, so after a page load the caller has to
// send them again.
bool TGoogleMap::SetAutoFollowFocused(bool on) { return ExecScript(MapCalls::SetAutoFollowFocused(on)); }
bool TGoogleMap::SetShowPhotoDirections(bool on) { return ExecScript(MapCalls::SetShowPhotoDirections(on)); }
bool TGoogleMap::SetShowSelectedPhotoDirection(bool on) {
  return ExecScript(MapCalls::SetShowSelectedPhotoDirection(on));
}
bool TGoogleMap::SetPhotoDirectionUsePov(bool on) { return ExecScript(MapCalls::SetPhotoDirectionUsePov(on)); }
bool TGoogleMap::SetUseClustering(bool on) { return ExecScript(MapCalls::SetUseClustering(on)); }
bool TGoogleMap::SetShowWaypointLabels(bool on) { return ExecScript(MapCalls::SetShowWaypointLabels(on)); }
bool TGoogleMap::SetShowFavoriteLabels(bool on) { return ExecScript(MapCalls::SetShowFavoriteLabels(on)); }
bool TGoogleMap::ShowLocationSearchResult(const QString &json) {
  return ExecScript(MapCalls::ShowLocationSearchResult(json));
}
bool TGoogleMap::RemoveLocationSearchResult() { return ExecScript(MapCalls::RemoveLocationSearchResult()); }
bool TGoogleMap::ZoomToLocationSearchResult() { return ExecScript(MapCalls::ZoomToLocationSearchResult()); }
bool TGoogleMap::AddCustomObject(int id, const QString &name, const QString &colorText, const QString &content) {
  return ExecScript(MapCalls::AddCustomObject(id, name, colorText, content));
}
bool TGoogleMap::RemoveCustomObject(int id) { return ExecScript(MapCalls::RemoveCustomObject(id)); }
bool TGoogleMap::RemoveAllCustomObjects() { return ExecScript(MapCalls::RemoveAllCustomObjects()); }
bool TGoogleMap::ZoomCustomObject(int id) { return ExecScript(MapCalls::ZoomCustomObject(id)); }

}  // namespace quorvel
