// The window's side of the tracks on the map: the collection's reports reach the tracks tree, its
// status line and the map page; the shown folders' tracks are loaded after each rebuild of the file
// list and after a page load; and the map's part of the state file.
#include "map/GoogleMap.h"
#include "map/MapFeaturesState.h"
#include "map/MapLayers.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapTrackUpkeep.h"
#include "map/ui/MapView.h"
#include "map/ui/MapWindowHost.h"
#include "map/ui/WebEngineMapBridge.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

namespace quorvel {

namespace {

// Links the tracks panel, the map and the settings through callbacks on the track upkeep, and
// describes the result as plain state. The upkeep asks for the map, the shown folders and the
// closing flag at the time of need, and the map host calls it back when its page is ready. The
// state is gathered from the tracks tree first and then from the page by a script whose JSON
// answer is matched with the settings' layers and the loaded tracks.
QString NodeKind(TTrackNodeKind kind) {
  switch (kind) {
    case TTrackNodeKind::File: return QStringLiteral("file");
    case TTrackNodeKind::WaypointList: return QStringLiteral("waypoints");
    case TTrackNodeKind::Waypoint: return QStringLiteral("waypoint");
    case TTrackNodeKind::Track: break;
  }
  return QStringLiteral("track");
}

QString CheckText(const QVariant &state) {
  // A node without a check state gives an invalid variant, which converts to 0, the value of
  // Qt::Unchecked.
  switch (static_cast<Qt::CheckState>(state.toInt())) {
    case Qt::Checked: return QStringLiteral("checked");
    case Qt::PartiallyChecked: return QStringLiteral("mixed");
    case Qt::Unchecked: break;
  }
  return QStringLiteral("unchecked");
}

// Walks the tree depth first and appends each parent before its children, so the flat list keeps
// the tree's shape through the depth: a file with two children gives depths 0, 1, 1.
void FillTrackNodes(const TTracksTreeModel &model, const QModelIndex &parent, int depth, QList<TTrackNodeState> &nodes) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    nodes.append({NodeKind(model.NodeOf(index)->Kind), depth, index.data().toString(),
                  CheckText(index.data(Qt::CheckStateRole))});
    FillTrackNodes(model, index, depth + 1, nodes);
  }
}

}  // namespace

void TfrmQuorvelMain::CreateMapTracks() {
  // The upkeep is given the tracks panel and the settings by dereference, so both must exist
  // before this call, as must the map host for the page callbacks below.
  FMapTrackUpkeep = std::make_unique<TMapTrackUpkeep>(*FTracksPanel, *FSettings);
  TMapTrackUpkeep &upkeep = *FMapTrackUpkeep;
  upkeep.Map = [this]() -> TGoogleMap * {
    // Looked up on each call and null while the host has no panel, so the upkeep need not keep a
    // map pointer.
    return FMapHost && FMapHost->HasPanel() ? &FMapHost->View().Map() : nullptr;
  };
  upkeep.IsMapShown = [this] { return FMapHost && FMapHost->HasPanel() && FMapHost->IsMapShown(); };
  upkeep.IsClosing = [this] { return FClosing; };
  upkeep.DirTracksRefused = [this] { return FStartupOptions.LoadDirTracks == 2; };
  upkeep.ShownFolders = [this] {
    QStringList folders;
    if (!FFileList) return folders;
    const bool flat = FDataCommands && FDataCommands->FlatMode;
    // A plain folder view has one folder. Flat mode and collections can mix folders, so there the
    // folder of each map item is taken, and three files of one folder list it three times.
    if (!flat && !FFileList->Model().IsCollectionMode()) return QStringList{FFileList->GetCurrentFolder()};
    for (const int id : FMapHost->ItemIds()) {
      const QString file = FMapHost->ItemFileName(id);
      if (!file.isEmpty()) folders.append(QFileInfo(file).path());
    }
    return folders;
  };
  QAction *statusUpdate = Action(QStringLiteral("acTimerUpdateMapStatusInfoForTrackpoint"));
  upkeep.ScheduleMapStatusUpdate = [this, statusUpdate] {
    if (!FClosing) FActionTimer->Schedule(statusUpdate);
  };
  upkeep.UpdateMapStatusText = [this] {
    if (FMapHost && FMapHost->HasPanel()) FMapHost->UpdateMapStatusText();
  };
  connect(statusUpdate, &QAction::triggered, this, [this] {
    if (FMapHost && FMapHost->HasPanel()) FMapHost->UpdateMapStatusText();
  });
  FMapHost->OnPageReadyLoadTracks = [this] {
    // A later page load does not load the folders' tracks again once they are marked as loaded;
    // the sending below has no such condition, since a new page starts without them.
    if (!FMapTrackUpkeep->DirTracksLoaded) FMapTrackUpkeep->LoadDirTracks();
  };
  FMapHost->OnPageReadySendTracks = [this] { FMapTrackUpkeep->SendShownTracks(); };
  upkeep.UpdateTracksStatusText();
}

// Fills the state in stages, from the window's own widgets to the page. Each early return leaves
// the later fields as the caller passed them.
void TfrmQuorvelMain::FillMapFeaturesState(TMapFeaturesState &state) const {
  if (FTracksPanel) {
    state.TracksStatus = FTracksPanel->lblTracksStatus->text();
    FillTrackNodes(FTracksPanel->TreeModel(), QModelIndex(), 0, state.TrackNodes);
  }
  if (!FMapHost || !FMapHost->HasPanel()) return;
  if (const QDockWidget *dock = Dock(QStringLiteral("aqdockMap"))) state.Caption = dock->windowTitle();
  state.Degrees = FMapHost->EditPanel().edMapCoordinatesDegrees()->text();
  TGoogleMap &map = FMapHost->View().Map();
  if (!map.IsReady()) return;
  // The page answers in a nested event loop, in which the window may ask for its state again: that
  // asking gets the last complete answer.
  static bool reading = false;
  static TMapFeaturesState last;
  if (reading) {
    // Replaces the whole state, including the tree nodes and texts filled above. During the very
    // first reading the kept answer is still a default one.
    state = last;
    return;
  }
  reading = true;
  TWebEngineMapBridge bridge(FMapHost->View().page(), 2000);
  // Waypoints are grouped by the part of their key before the dash: keys 7-0 and 7-1 make one
  // entry with id 7 and two points, shown as soon as one marker is on the map. A track with both a
  // line and waypoints therefore gives two entries of the same id.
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
  reading = false;
  // Without an answer the layers and tracks stay unfilled, and the last complete answer is kept.
  if (!value) return;
  const QJsonObject root = QJsonDocument::fromJson(value->toString().toUtf8()).object();
  const QJsonObject main = root.value(QStringLiteral("main")).toObject();
  state.MainLayerName = main.value(QStringLiteral("name")).toString();
  state.MainLayerUrl = main.value(QStringLiteral("url")).toString();
  for (const QJsonValue &id : root.value(QStringLiteral("wms")).toArray())
    if (const TMapLayer *layer = FSettings->MapLayers().FindById(id.toString().toInt())) state.WmsLayers.append(layer->Name);
  for (const QJsonValue &entry : root.value(QStringLiteral("tracks")).toArray()) {
    const QJsonObject track = entry.toObject();
    TMapTrackState item;
    item.Id = track.value(QStringLiteral("id")).toString();
    // An id that no loaded track has still gets its entry, with an empty file name.
    const TGpsTrack *owner = FTracksPanel ? FTracksPanel->Tracks().FindTrackById(item.Id.toInt()) : nullptr;
    item.File = owner ? owner->FileName : QString();
    item.Points = track.value(QStringLiteral("points")).toInt();
    // Waypoint entries carry no width, so theirs reads as 0.
    item.Width = track.value(QStringLiteral("width")).toInt();
    item.Shown = track.value(QStringLiteral("shown")).toBool();
    state.Tracks.append(item);
  }
  // Stored only here, after all parts are filled, so a nested call never gets a half-filled state.
  last = state;
}

}  // namespace quorvel
