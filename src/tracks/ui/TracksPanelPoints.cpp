// The tracks panel's point list commands: deleting points with undo and redo, splitting, a point as
// waypoint, zooming, selecting, and the selected run shown on the map.
#include "common/interaction/WaitCursor.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/TracksPanelMap.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

namespace quorvel {

namespace {

// The rows of a selection, each once however its ranges overlap, without listing them.
int CountSelectedRows(const QItemSelection &selection) {
  // Sorting by first row lets one pass merge the ranges: covered marks how far the rows are
  // counted, and each run adds only what lies beyond it. Ranges 2-5, 4-6 and 4-8 add 4, 1 and 2,
  // which makes 7, the rows 2 to 8.
  std::vector<std::pair<int, int>> runs;
  runs.reserve(static_cast<size_t>(selection.size()));
  for (const QItemSelectionRange &range : selection)
    if (range.isValid()) runs.emplace_back(range.top(), range.bottom());
  std::sort(runs.begin(), runs.end());
  int count = 0;
  int covered = -1;  // the last row counted
  for (const auto &[top, bottom] : runs) {
    // A run inside the counted rows has to be skipped, or it would lower the count: after 2-9, the
    // run 3-5 would add 5 - 10 + 1 = -4.
    if (bottom <= covered) continue;
    count += bottom - std::max(top, covered + 1) + 1;
    covered = bottom;
  }
  return count;
}

}  // namespace

// The list, its panel and the points model must exist before this runs, and the list must already
// have its model: setting a model on a view gives it another selection model, and the connections
// made here stay with the old one.
void TTracksPanel::CreatePointCommands() {
  acTrackpointsSelectAll = new QAction(tr("Select All"), this);
  acTrackpointsInvertSelection = new QAction(tr("Invert Selection"), this);
  acTrackpointsDelete = new QAction(tr("Delete"), this);
  acTrackpointsDelete->setToolTip(tr("Delete selected track points"));
  acTrackpointsZoomSelection = new QAction(tr("Zoom"), this);
  acTrackpointsZoomSelection->setToolTip(tr("Zoom to selected track points"));
  acTrackpointsUndo = new QAction(tr("Undo"), this);
  acTrackpointsRedo = new QAction(tr("Redo"), this);
  acTrackpointsSplit = new QAction(tr("Split"), this);
  acTrackpointsSplit->setToolTip(tr("Split track at position of focused track point"));
  acTrackpointsAddAsWaypoint = new QAction(tr("Add as Waypoint"), this);

  connect(acTrackpointsSelectAll, &QAction::triggered, tvTrackpoints, &QListView::selectAll);
  connect(acTrackpointsInvertSelection, &QAction::triggered, this, [this] {
    const QModelIndex first = FPointsModel->index(0);
    const QModelIndex last = FPointsModel->index(FPointsModel->rowCount() - 1);
    // One range from the first row to the last is toggled in a single step, so the selection
    // changes once and not row by row.
    tvTrackpoints->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Toggle);
  });
  connect(acTrackpointsDelete, &QAction::triggered, this, [this] { DeleteSelectedPoints(); });
  connect(acTrackpointsZoomSelection, &QAction::triggered, this, [this] { ZoomToSelectedPoints(); });
  connect(tvTrackpoints, &QListView::doubleClicked, this, [this] { ZoomToSelectedPoints(); });
  connect(acTrackpointsUndo, &QAction::triggered, this, [this] { UndoPoints(true); });
  connect(acTrackpointsRedo, &QAction::triggered, this, [this] { UndoPoints(false); });
  connect(acTrackpointsSplit, &QAction::triggered, this, [this] { SplitAtFocusedPoint(); });
  connect(acTrackpointsAddAsWaypoint, &QAction::triggered, this, [this] { AddFocusedPointAsWaypoint(); });

  tbTrackpoints = new QToolBar(pnlTrackPoints);
  tbTrackpoints->setObjectName(QStringLiteral("tbTrackpoints"));
  popupmnuTrackpoints = new QMenu(this);
  popupmnuTrackpoints->setObjectName(QStringLiteral("popupmnuTrackpoints"));
  for (QAction *action : {acTrackpointsDelete, acTrackpointsUndo, acTrackpointsRedo, acTrackpointsSplit,
                          acTrackpointsZoomSelection}) {
    tbTrackpoints->addAction(action);
  }
  // The menu shares its actions with the tool bar, so enabling or disabling one of them shows in
  // both places.
  for (QAction *action : {acTrackpointsSelectAll, acTrackpointsInvertSelection, acTrackpointsDelete,
                          acTrackpointsUndo, acTrackpointsRedo, acTrackpointsSplit, acTrackpointsAddAsWaypoint,
                          acTrackpointsZoomSelection})
    popupmnuTrackpoints->addAction(action);
  tvTrackpoints->setContextMenuPolicy(Qt::CustomContextMenu);
  // The keys the window gives these commands while the list has the focus reach them with no menu open.
  tvTrackpoints->addActions({acTrackpointsDelete, acTrackpointsSelectAll});
  // For a scroll area such as this list, Qt gives the position in viewport coordinates, so it is
  // the viewport that maps it to the screen.
  connect(tvTrackpoints, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { popupmnuTrackpoints->popup(tvTrackpoints->viewport()->mapToGlobal(pos)); });
  // The count comes first, so that whatever runs after it finds FSelectedPointCount up to date.
  const auto pointsChanged = [this] {
    CountSelectedPoints();
    UpdateTrackpointStatus();
    UpdateTrackActions(true);
    ShowSelectedTrackpointsOnMap();
  };
  connect(tvTrackpoints->selectionModel(), &QItemSelectionModel::selectionChanged, this, pointsChanged);
  // A new list of points drops the selection without a word.
  connect(FPointsModel.get(), &QAbstractItemModel::modelReset, this, [this] { CountSelectedPoints(); });
  // The selection's ranges shift when rows leave the model, so they are counted again once the
  // rows are gone.
  connect(FPointsModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { CountSelectedPoints(); });
  // The map's position marker follows the focused row. Map may be unset or may return null, and in
  // both cases only the actions are updated.
  connect(tvTrackpoints->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    const TGpsTrackItem *point = GetFocusedTrackpoint();
    ITracksPanelMap *map = Map ? Map() : nullptr;
    if (point && map) map->SetPosMarkerToPosition(point->Latitude, point->Longitude, false, 0);
    UpdateTrackActions(true);
  });
}

// Works on the selection's ranges, because selectedRows() would build an index for each row just
// to be counted.
void TTracksPanel::CountSelectedPoints() {
  FSelectedPointCount = CountSelectedRows(tvTrackpoints->selectionModel()->selection());
}

// A row number is also the point's position in the track, so the model has to be in step with the
// track when this is called. The list holds the track's own point pointers, and is empty without a
// track.
QList<TGpsTrackItem *> TTracksPanel::SelectedPoints() const {
  QList<TGpsTrackItem *> points;
  TGpsTrack *track = FPointsModel->Track();
  if (!track) return points;
  QModelIndexList rows = tvTrackpoints->selectionModel()->selectedRows();
  // selectedRows() promises no order. Sorting brings the points into track order, so rows picked
  // as 7, 2, 5 come out as 2, 5, 7 and the map gets the positions along the track.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  for (const QModelIndex &row : rows) points.append(track->GetPoint(row.row()));
  return points;
}

// Brings the map and the tree up to date after the track's points were edited. The track is
// simplified before its points are exported for the map, and the tree node is refreshed even when
// there is no map.
void TTracksPanel::ResendTrack(TGpsTrack *track) {
  track->SimplifyToMaxPoints(FSettings.TracksMaxVisiblePoints);
  if (ITracksPanelMap *map = Map ? Map() : nullptr) {
    if (map->AddTrack(track->GetIdText(), track->GetPointsJson(false), GetTrackColorText(*track),
                      track->GetTrackWidth(), track->GetTrackOpacity(), QString()))
      track->SetOnMap(true);
    if (track->Shown) map->ShowTrack(track->GetIdText(), true);
  }
  FTreeModel->TrackChanged(track);
}

// Reloads the list and selects the given points, matched by pointer, so a point that is no longer
// in the track is passed over. If none is found, the current row and the selection are not set
// here.
void TTracksPanel::FillTrackpointList(const QList<TGpsTrackItem *> &selection) {
  FPointsModel->Refresh();
  TGpsTrack *track = FPointsModel->Track();
  tvTrackpoints->setEnabled(FPointsModel->rowCount() > 0);
  if (track) {
    const QSet<const TGpsTrackItem *> wanted(selection.begin(), selection.end());
    // One range a run of points: a range a row makes every later look at the selection slow.
    QItemSelection rows;
    QModelIndex first;
    int runStart = -1;
    // The loop goes one step past the last row to close a run that reaches the end; take is false
    // there before GetPoint is asked. With 6 points and rows 1, 2 and 5 wanted, range 1-2 closes
    // at row 3 and range 5-5 at row 6.
    for (int row = 0; row <= track->GetCount(); ++row) {
      const bool take = row < track->GetCount() && wanted.contains(track->GetPoint(row));
      if (take && !first.isValid()) first = FPointsModel->index(row);
      if (take && runStart < 0) runStart = row;
      if (take || runStart < 0) continue;
      rows.select(FPointsModel->index(runStart), FPointsModel->index(row - 1));
      runStart = -1;
    }
    if (first.isValid()) {
      // NoUpdate moves the focus without touching the selection, which the next call then replaces
      // as a whole.
      tvTrackpoints->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
      tvTrackpoints->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    }
  }
  UpdateTrackpointStatus();
  UpdateTrackActions(false);
}

void TTracksPanel::DeleteSelectedPoints() {
  TGpsTrack *track = FPointsModel->Track();
  const QList<TGpsTrackItem *> points = SelectedPoints();
  if (!track || points.isEmpty()) return;
  const TGpsTrackItem *focused = GetFocusedTrackpoint();
  // The time is kept because clear() below also drops the current row, and the focused point may
  // be among those deleted. It is what finds a nearby point to focus afterwards.
  const double time = focused ? focused->Time : 0;
  tvTrackpoints->selectionModel()->clear();
  track->DeletePoints(points);
  ResendTrack(track);
  FPointsModel->Refresh();
  FocusTrackpoint(track->FindPointNearTime(time));
  UpdateTrackpointStatus();
  UpdateTrackActions(false);
}

// Undo fills in the points to select itself. Redo reports none, so the point nearest in time to
// the formerly focused one is selected, or nothing if there is no such point.
void TTracksPanel::UndoPoints(bool undo) {
  TGpsTrack *track = FPointsModel->Track();
  if (!track || (undo ? !track->CanUndo() : !track->CanRedo())) return;
  QList<TGpsTrackItem *> selection;
  if (undo) {
    track->Undo(&selection);
  } else {
    const TGpsTrackItem *focused = GetFocusedTrackpoint();
    const double time = focused ? focused->Time : 0;
    tvTrackpoints->selectionModel()->clear();
    track->Redo();
    if (TGpsTrackItem *near = track->FindPointNearTime(time)) selection.append(near);
  }
  ResendTrack(track);
  FillTrackpointList(selection);
}

void TTracksPanel::SplitAtFocusedPoint() {
  TGpsTrackItem *point = GetFocusedTrackpoint();
  if (!point || !point->GetTrack()) return;
  TGpsTrack *track = point->GetTrack();
  // The list lets go of the track before the split changes its points, so the model holds no rows
  // of a track that is being cut. The track pointer was taken from the point beforehand for the
  // same reason.
  tvTrackpoints->selectionModel()->clear();
  FPointsModel->SetTrack(nullptr);
  track->SplitAtPoint(point);
  FocusTrack(track);
  FocusChanged();
}

void TTracksPanel::AddFocusedPointAsWaypoint() {
  const TGpsTrackItem *point = GetFocusedTrackpoint();
  if (!point) return;
  const TGpsTrackItem *waypoint = FTracks.AddWaypointFromPoint(*point);
  if (!waypoint) return;
  // The tree is searched at once, so the waypoint's node must be in place by the time
  // AddWaypointFromPoint returns; otherwise the index found is invalid.
  FocusNode(FTreeModel->FindWaypointNode(waypoint), QAbstractItemView::PositionAtCenter);
}

void TTracksPanel::ZoomToSelectedPoints() {
  const QList<TGpsTrackItem *> points = SelectedPoints();
  ITracksPanelMap *map = Map ? Map() : nullptr;
  if (points.isEmpty() || !map) return;
  QList<TGeoCoordinate> positions;
  for (const TGpsTrackItem *point : points) positions.append({point->Latitude, point->Longitude});
  map->ZoomBoundsByCoordinates(positions, -1);
}

void TTracksPanel::ShowSelectedTrackpointsOnMap() {
  ITracksPanelMap *map = Map ? Map() : nullptr;
  if (!map) return;
  const QList<TGpsTrackItem *> points = SelectedPoints();
  QList<TGeoCoordinate> positions;
  // A run needs two points. With fewer, the map is still called, with an empty list.
  if (points.size() >= 2)
    for (const TGpsTrackItem *point : points) positions.append({point->Latitude, point->Longitude});
  map->ShowTrackSegment(positions);
}

}  // namespace quorvel
