// The map dock's part of the state file: the page's state, markers and popup, the tracks tree, the
// layers and the tracks on the page, read from the page itself.
#include "mainwindow/map/ui/MapWindowHost.h"

#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "mainwindow/context/ui/PanelContext.h"
#include "map/layers/MapLayers.h"
#include "map/page/MapDockState.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

namespace quorvel {

namespace {


// Track leaves the switch and shares the final return, so a value outside the listed kinds would
// also be written as a track.
QString NodeKind(TTrackNodeKind kind) {
  switch (kind) {
    case TTrackNodeKind::File: return QStringLiteral("file");
    case TTrackNodeKind::WaypointList: return QStringLiteral("waypoints");
    case TTrackNodeKind::Waypoint: return QStringLiteral("waypoint");
    case TTrackNodeKind::Track: break;
  }
  return QStringLiteral("track");
}

// A model that gives no check state yields an invalid variant, whose toInt is 0. That equals
// Qt::Unchecked, so the node reads as unchecked.
QString CheckText(const QVariant &state) {
  switch (static_cast<Qt::CheckState>(state.toInt())) {
    case Qt::Checked: return QStringLiteral("checked");
    case Qt::PartiallyChecked: return QStringLiteral("mixed");
    case Qt::Unchecked: break;
  }
  return QStringLiteral("unchecked");
}

// Flattens the tree depth first: each node is followed by its own children before its next
// sibling. The depth is what lets a reader rebuild the nesting, with 0 for a top node and 1 for
// its children.
void FillTrackNodes(const TTracksTreeModel &model, const QModelIndex &parent, int depth, QList<TTrackNodeState> &nodes) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    nodes.append({NodeKind(model.NodeOf(index)->Kind), depth, index.data().toString(),
                  CheckText(index.data(Qt::CheckStateRole))});
    FillTrackNodes(model, index, depth + 1, nodes);
  }
}

}  // namespace

// Filled in stages from what needs least to what needs most: the tracks tree without a map, the
// caption and degrees with the panel, the layers and tracks with a ready page. Each early return
// keeps what the stages before it found.
void TMapWindowHost::FillFeaturesState(TMapFeaturesState &state) {
  TTracksPanel *tracks = TracksPanel();
  if (tracks) {
    state.TracksStatus = tracks->lblTracksStatus->text();
    FillTrackNodes(tracks->TreeModel(), QModelIndex(), 0, state.TrackNodes);
  }
  if (!HasPanel()) return;
  if (const QDockWidget *dock = FWindow.Dock(MapDockName())) state.Caption = dock->windowTitle();
  state.Degrees = EditPanel().edMapCoordinatesDegrees()->text();
  TGoogleMap &map = View().Map();
  if (!map.IsReady()) return;
  // The page answers in a nested event loop, in which the window may ask for its state again: that
  // asking gets the last complete answer.
  if (FFillingFeatures) {
    // This replaces the whole state, including the tree nodes just filled in. Before a first
    // complete answer it is a default state.
    state = FLastFeatures;
    return;
  }
  // Set before the page is asked and cleared straight after the answer. No return may come between
  // the two, or later calls would keep getting the old answer.
  FFillingFeatures = true;
  TWebEngineMapBridge bridge(View().page(), 2000);
  // The script returns one JSON string, so a single value crosses the bridge. Waypoint markers are
  // counted per list by the part of their key before the dash: keys 7-0 and 7-1 become one entry
  // with id 7 and 2 points. A list counts as shown as soon as one of its markers is on the map.
  const std::optional<QVariant> value = bridge.Evaluate(QStringLiteral(
      "(function () { var r = {main: QV.mainLayerSpec || {}, wms: Object.keys(QV.wmsLayers), tracks: []};"
      " Object.keys(QV.tracks).forEach(function (k) { var t = QV.tracks[k];"
      " r.tracks.push({id: k, points: t.line.getLatLngs().length, width: t.line.options.weight,"
      " shown: QV.map.hasLayer(t.line)}); });"
      " var lists = {};"
      " Object.keys(QV.waypoints).forEach(function (k) { var id = k.split('-')[0];"
      " var l = lists[id] || (lists[id] = {id: id, points: 0, shown: false}); l.points++;"
      " if (QV.map.hasLayer(QV.waypoints[k].marker)) l.shown = true; });"
      " Object.keys(lists).forEach(function (k) { r.tracks.push(lists[k]); });"
      " return JSON.stringify(r); })()"));
  FFillingFeatures = false;
  // Without an answer the parts filled so far stay, and FLastFeatures keeps the previous complete
  // one.
  if (!value) return;
  const QJsonObject root = QJsonDocument::fromJson(value->toString().toUtf8()).object();
  const QJsonObject main = root.value(QStringLiteral("main")).toObject();
  state.MainLayerName = main.value(QStringLiteral("name")).toString();
  state.MainLayerUrl = main.value(QStringLiteral("url")).toString();
  // Object keys arrive as strings, hence the conversion to a number. An id that the settings'
  // layers do not know is left out.
  for (const QJsonValue &id : root.value(QStringLiteral("wms")).toArray())
    if (const TMapLayer *layer = FContext.Settings().MapLayers().FindById(id.toString().toInt())) state.WmsLayers.append(layer->Name);
  for (const QJsonValue &entry : root.value(QStringLiteral("tracks")).toArray()) {
    const QJsonObject track = entry.toObject();
    TMapTrackState item;
    item.Id = track.value(QStringLiteral("id")).toString();
    // The page knows tracks by id alone, so the file name comes from the panel's collection.
    // Without the panel or a matching track the name stays empty and the entry is still listed.
    const TGpsTrack *owner = tracks ? tracks->Tracks().FindTrackById(item.Id.toInt()) : nullptr;
    item.File = owner ? owner->FileName : QString();
    item.Points = track.value(QStringLiteral("points")).toInt();
    // Waypoint lists carry no width in the script's answer, so theirs becomes 0.
    item.Width = track.value(QStringLiteral("width")).toInt();
    item.Shown = track.value(QStringLiteral("shown")).toBool();
    state.Tracks.append(item);
  }
  // Reached only after an answer was read, so a nested call is not handed a half-filled state.
  FLastFeatures = state;
}


void TMapWindowHost::FillState(TMapDockState &state) {
  if (!HasPanel()) return;
  if (FFillingState) {
    // A nested call before a first state was kept leaves the caller's state untouched.
    if (FLastState) state = *FLastState;
    return;
  }
  FFillingState = true;
  // The destructor runs on every return below, so the error page, a page still loading and a
  // missing answer also leave their state behind and release the flag. It holds a reference to the
  // caller's state and copies it as it stands at that moment.
  struct TDone {
    TMapWindowHost &Host;
    TMapDockState &State;
    ~TDone() {
      Host.FLastState = std::make_unique<TMapDockState>(State);
      Host.FFillingState = false;
    }
  } done{*this, state};
  TGoogleMap &map = View().Map();
  // The order decides where conditions overlap: without a page file the state is none whatever
  // else holds, and an error page is reported as error before readiness is looked at.
  if (map.MapFileName().isEmpty()) state.PageState = QStringLiteral("none");
  else if (map.IsErrorPageShown()) state.PageState = QStringLiteral("error");
  else if (map.IsReady()) state.PageState = QStringLiteral("ready");
  else state.PageState = QStringLiteral("loading");
  // Log errors are gathered before the page is asked for anything, so they are reported in every
  // page state.
  for (const auto &item : map.Log())
    if (item->HasError()) state.LogErrors.append(item->Error());
  TWebEngineMapBridge bridge(View().page(), 2000);
  if (map.IsErrorPageShown()) {
    const std::optional<QVariant> text = bridge.Evaluate(QStringLiteral("document.body ? document.body.innerText : ''"));
    if (text) state.ErrorText = text->toString().trimmed();
    // The error page is asked for its text alone; the script below needs the map page's QV object.
    return;
  }
  if (!map.IsReady()) return;
  // Each marker is an array of id, latitude, longitude and whether it is the selected one. The
  // loop below reads them by position, so the two must change together. Without an open popup its
  // text is empty.
  const std::optional<QVariant> value = bridge.Evaluate(QStringLiteral(
      "(function () { var r = {markers: [], popup: ''};"
      " Object.keys(QV.photos).forEach(function (k) { var e = QV.photos[k]; var ll = e.marker.getLatLng();"
      " r.markers.push([e.data.id, ll.lat, ll.lng, e.data.id === QV.selectedPhotoId]); });"
      " var p = document.querySelector('.leaflet-popup-content'); r.popup = p ? p.textContent : '';"
      " return JSON.stringify(r); })()"));
  if (!value) return;
  const QJsonObject root = QJsonDocument::fromJson(value->toString().toUtf8()).object();
  for (const QJsonValue &entry : root.value(QStringLiteral("markers")).toArray()) {
    const QJsonArray marker = entry.toArray();
    const int id = marker.at(0).toInt();
    state.Markers.append({id, ItemFileName(id), marker.at(1).toDouble(), marker.at(2).toDouble(), marker.at(3).toBool()});
  }
  // Sorted by id, so the written order does not depend on how the page enumerates its markers.
  std::sort(state.Markers.begin(), state.Markers.end(),
            [](const TMapMarkerState &a, const TMapMarkerState &b) { return a.Id < b.Id; });
  state.Popup = root.value(QStringLiteral("popup")).toString();
}

}  // namespace quorvel
