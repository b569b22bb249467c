// The tracks panel's commands on the tree: zoom, show and hide, colour, sort, expand and collapse,
// the waypoint popup and labels, and the enabled state of every command of the panel.
#include "common/interaction/WaitCursor.h"
#include "common/ui/ColorButton.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/TracksPanelMap.h"
#include "tracks/panel/WaypointPopup.h"
#include "tracks/ui/TrackImages.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <utility>

namespace quorvel {

namespace {

// 0xC0C0C0: the three colour bytes are equal, so it reads the same as RGB or BGR. It stands for
// "no track colour to show".
constexpr quint32 kSilver = 12632256;

// Without a hint the tool tip is left unset, and Qt then derives it from the caption. The parent
// owns the action.
QAction *NewAction(QObject *parent, const QString &caption, const QString &hint = {}) {
  auto *action = new QAction(caption, parent);
  if (!hint.isEmpty()) action->setToolTip(hint);
  return action;
}

}  // namespace

// Makes the tree's actions, its toolbar and its context menu, and connects them. It needs the tree
// with its model in place. The commands are connected to triggered, which fires when an action is
// activated but not on setChecked, so the setters in this file can correct a tick without running
// the command again.
void TTracksPanel::CreateCommands() {
  ChooseColor = [this](quint32 colour) {
    return ExecuteColorDialog(this, colour, FSettings.SettingsFile(), QStringLiteral("TracksCustomColors"));
  };
  acTrackOpen = NewAction(this, tr("Open Track(s)..."), tr("Open track file(s)"));
  acTracksSaveChanges = NewAction(this, tr("Save Changes..."));
  acTracksRemove = NewAction(this, tr("Remove Selecteds"), tr("Remove Selected Tracks"));
  acTracksRenameTrackFile = NewAction(this, tr("Rename..."), tr("Rename track file, track or waypoint"));
  acTracksSaveSelectedsAs = NewAction(this, tr("Save Selection as..."), tr("Save selected tracks/waypoints in new file"));
  acTracksOpenInExplorer = NewAction(this, tr("Show in File Manager..."));
  acTrackZoom = NewAction(this, tr("Zoom to Selected Tracks"));
  acWaypointsAutoHint = NewAction(this, tr("Show Waypoint Info on Map"), tr("Show info for focused waypoint on map"));
  acWaypointsAutoHint->setCheckable(true);
  acTracksSetColor = NewAction(this, tr("Set Color..."), tr("Set color of selected tracks"));
  acTracksSortByFilename = NewAction(this, tr("By Filename"), tr("Sort tracks by filename"));
  acTracksSortByDate = NewAction(this, tr("By Date"), tr("Sort tracks by date"));
  // An action group is exclusive by default, so ticking one order unticks the other.
  auto *sortGroup = new QActionGroup(this);
  for (QAction *action : {acTracksSortByFilename, acTracksSortByDate}) {
    action->setCheckable(true);
    sortGroup->addAction(action);
    // Both actions share this handler. The ticks have already changed when triggered fires, so the
    // state of the date action alone tells the chosen order.
    connect(action, &QAction::triggered, this, [this] {
      FSettings.TracksSortByDate = acTracksSortByDate->isChecked();
      SortTrackTree();
    });
  }
  acShowTrackPoints = NewAction(this, tr("Show Track Points"), tr("Show list of track points"));
  acShowTrackPoints->setCheckable(true);
  acTracksExpandAll = NewAction(this, tr("Expand All"));
  acTracksCollapseAll = NewAction(this, tr("Collapse All"));
  acTracksSelectAll = NewAction(this, tr("Select All"));
  acTracksShowSelecteds = NewAction(this, tr("Show Selecteds"));
  acTracksHideSelecteds = NewAction(this, tr("Hide Selecteds"));
  acTracksShowWaypointsLabels = NewAction(this, tr("Show Waypoint Labels"));
  acTracksShowWaypointsLabels->setCheckable(true);
  acWaypointToFavorite = NewAction(this, tr("Add As Favorite..."), tr("Add waypoint to favorites"));

  // The recent files hang on the toolbar's button, not on the command: a menu item whose command
  // carries a menu only opens that menu.
  subTrackOpen = new QMenu(this);
  subTrackOpen->setObjectName(QStringLiteral("subTrackOpen"));
  // Filled each time it opens, so the list and the check for existing files are current.
  connect(subTrackOpen, &QMenu::aboutToShow, this, [this] { FillRecentTracksMenu(subTrackOpen); });
  connect(acTrackOpen, &QAction::triggered, this, [this] {
    const QStringList files = ChooseTrackFiles(TrackFolder(), FTracks.GetTrackFileFilter());
    // An empty answer means Cancel and leaves the remembered folder alone. Otherwise the first
    // file's folder becomes the one stored for the next time.
    if (files.isEmpty()) return;
    FSettings.TracksFolder = QFileInfo(files.first()).path();
    OpenTrackFiles(files);
  });
  connect(acTracksSaveChanges, &QAction::triggered, this, [this] { SaveChanges(); });
  connect(acTracksRemove, &QAction::triggered, this, [this] { RemoveSelection(); });
  connect(acTracksRenameTrackFile, &QAction::triggered, this, [this] { RenameFocused(); });
  connect(acTracksSaveSelectedsAs, &QAction::triggered, this, [this] { SaveSelectionAs(); });
  connect(acTracksOpenInExplorer, &QAction::triggered, this, [this] {
    const QString file = GetFocusedTrackFileName();
    if (!file.isEmpty() && ShowInFileManager) ShowInFileManager(file);
  });
  connect(acTrackZoom, &QAction::triggered, this, [this] { ZoomToSelection(); });
  connect(acWaypointsAutoHint, &QAction::triggered, this, [this](bool on) { SetWaypointsAutoHint(on); });
  connect(acTracksSetColor, &QAction::triggered, this, [this] { SetColorOfSelection(); });
  connect(acWaypointToFavorite, &QAction::triggered, this, [this] {
    const QModelIndex focus = tvTracks->currentIndex();
    // The index is checked first because only a valid one stands for a focused node.
    const TTrackNode *node = focus.isValid() ? FTreeModel->NodeOf(focus) : nullptr;
    if (node && node->Waypoint && AddWaypointToFavorites) AddWaypointToFavorites(*node->Waypoint);
  });
  connect(acShowTrackPoints, &QAction::triggered, this, [this](bool on) { ShowTrackpointList(on); });
  connect(acTracksExpandAll, &QAction::triggered, tvTracks, &QTreeView::expandAll);
  connect(acTracksCollapseAll, &QAction::triggered, tvTracks, &QTreeView::collapseAll);
  connect(acTracksSelectAll, &QAction::triggered, tvTracks, &QTreeView::selectAll);
  connect(acTracksShowSelecteds, &QAction::triggered, this, [this] { ShowSelection(true); });
  connect(acTracksHideSelecteds, &QAction::triggered, this, [this] { ShowSelection(false); });
  connect(acTracksShowWaypointsLabels, &QAction::triggered, this, [this](bool on) { SetShowWaypointLabels(on); });

  tbTracks = new QToolBar(this);
  tbTracks->setObjectName(QStringLiteral("tbTracks"));
  tbTracks->setIconSize(QSize(16, 16));
  for (QAction *action : {acTrackOpen, acTracksSaveChanges, acTracksRemove, acTrackZoom, acTracksSetColor,
                          acShowTrackPoints})
    tbTracks->addAction(action);
  // widgetForAction gives a plain QWidget pointer, so the cast may answer null; the member is then
  // null too, and UpdateTrackActions checks it before use.
  if ((btnTrackOpen = qobject_cast<QToolButton *>(tbTracks->widgetForAction(acTrackOpen))))
    btnTrackOpen->setPopupMode(QToolButton::MenuButtonPopup);
  // The colour button shows the selected track's colour beside its caption.
  if ((btnTracksSetColor1 = qobject_cast<QToolButton *>(tbTracks->widgetForAction(acTracksSetColor))))
    btnTracksSetColor1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Gives the button a face before any track is selected.
  SetColorButtonColor(kSilver);
  coTracksMaxZoomLevel = new QComboBox(tbTracks);
  coTracksMaxZoomLevel->setObjectName(QStringLiteral("coTracksMaxZoomLevel"));
  coTracksMaxZoomLevel->setToolTip(tr("Maximum zoom level of the zoom button for tracks and waypoints"));
  // Each item carries its level as data, and that is what is stored and looked up, not the row:
  // "Auto" is row 0 with -1, level 16 is row 1 and level 0 is row 17.
  coTracksMaxZoomLevel->addItem(tr("Auto"), -1);
  for (int level = 16; level >= 0; --level) coTracksMaxZoomLevel->addItem(QString::number(level), level);
  // Inserted before the colour action, so the box stands between the zoom button and the colour
  // button. The actions must be on the toolbar already.
  tbTracks->insertWidget(acTracksSetColor, coTracksMaxZoomLevel);
  // Connected only after the items are in: adding the first item to an empty box makes it current,
  // and the signal for that would overwrite the stored level with -1.
  connect(coTracksMaxZoomLevel, &QComboBox::currentIndexChanged, this,
          [this] { FSettings.TracksMaxZoomLevel = MaxZoomLevel(); });
  popmnuTracks = new QMenu(this);
  popmnuTracks->setObjectName(QStringLiteral("popmnuTracks"));
  subTracksSortOrder = new QMenu(tr("Sort Tracks"), popmnuTracks);
  subTracksSortOrder->setObjectName(QStringLiteral("subTracksSortOrder"));
  subTracksSortOrder->setToolTip(tr("Sort tracks"));
  subTracksSortOrder->addAction(acTracksSortByFilename);
  subTracksSortOrder->addAction(acTracksSortByDate);
  for (QAction *action : {acTrackZoom, acTracksShowSelecteds, acTracksHideSelecteds, acTracksSetColor,
                          acWaypointToFavorite})
    popmnuTracks->addAction(action);
  popmnuTracks->addSeparator();
  for (QAction *action : {acTracksRenameTrackFile, acTracksRemove, acTracksSaveSelectedsAs, acTracksSaveChanges,
                          acTracksOpenInExplorer})
    popmnuTracks->addAction(action);
  popmnuTracks->addSeparator();
  popmnuTracks->addMenu(subTracksSortOrder);
  for (QAction *action : {acTracksExpandAll, acTracksCollapseAll, acTracksSelectAll, acWaypointsAutoHint,
                          acTracksShowWaypointsLabels})
    popmnuTracks->addAction(action);
  tvTracks->setContextMenuPolicy(Qt::CustomContextMenu);
  // The keys the window gives these commands while the tree has the focus reach them with no menu open.
  tvTracks->addActions({acTracksRemove, acTracksSelectAll});
  // A scroll area reports this position in the coordinates of its viewport, so the viewport has to
  // translate it to the screen.
  connect(tvTracks, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { popmnuTracks->popup(tvTracks->viewport()->mapToGlobal(pos)); });
  // Enter zooms (TTracksPanel::eventFilter). A double click on a node with children only opens or
  // closes it; on a hidden track it shows the track with its file's other tracks first.
  tvTracks->setExpandsOnDoubleClick(true);
  tvTracks->installEventFilter(this);
  // A node without children zooms when it is a waypoint or a track already shown. A hidden track
  // is shown first, then its file is selected in the file list, the map zooms to all tracks of
  // that file, and the focus goes to the first of them, which need not be the one clicked. The
  // callbacks set by the window are optional.
  connect(tvTracks, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
    const TTrackNode *node = FTreeModel->NodeOf(index);
    if (!node->Children.empty()) return;
    if (!node->Track || node->Track->Shown) return ZoomToSelection();
    TGpsTrack *track = node->Track;
    track->SetShown(true);
    if (FocusFileByName) FocusFileByName(track->FileName);
    QList<TGpsTrack *> fileTracks;
    FTracks.GetTracksOfFile(track->FileName, fileTracks);
    if (ZoomToTracks) ZoomToTracks(fileTracks);
    if (!fileTracks.isEmpty()) FocusTrack(fileTracks.first());
  });
  // The cached answer must be renewed first, because the quick update reads FSelectionHasTrack
  // instead of walking the tree.
  connect(tvTracks->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    CheckSelectionHasTrack();
    UpdateTrackActions(true);
  });
  // A node's track comes and goes with the tree's rows.
  connect(FTreeModel.get(), &QAbstractItemModel::modelReset, this, [this] { CheckSelectionHasTrack(); });
  connect(FTreeModel.get(), &QAbstractItemModel::layoutChanged, this, [this] { CheckSelectionHasTrack(); });
  connect(FTreeModel.get(), &QAbstractItemModel::rowsInserted, this, [this] { CheckSelectionHasTrack(); });
  connect(FTreeModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { CheckSelectionHasTrack(); });
}

// Handles Enter on either part of the keyboard while the tree has a current node. True swallows
// the key, so the tree does not act on it as well; false lets the tree handle every other key as
// usual.
bool TTracksPanel::eventFilter(QObject *watched, QEvent *event) {
  if (watched != tvTracks || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent *>(event)->key();
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !tvTracks->currentIndex().isValid()) return false;
  ZoomToSelection();
  return true;
}

// Stops at the first track found and collects nothing, as only the yes or no is kept.
void TTracksPanel::CheckSelectionHasTrack() { FSelectionHasTrack = GetSelectedTrackObjects(true, false, true, nullptr) > 0; }

// Walks the whole tree depth first, each parent before its children: file A with tracks 1 and 2,
// then file B, gives A, 1, 2, B. Children are visited even when their parent is not selected, so a
// selected track below an unselected file is found. The order is the tree's, not the order in
// which the user selected.
QList<const TTrackNode *> TTracksPanel::NodesInOrder(bool selectedOnly) const {
  QList<const TTrackNode *> nodes;
  const QItemSelectionModel *selection = tvTracks->selectionModel();
  std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
    for (int row = 0; row < FTreeModel->rowCount(parent); ++row) {
      const QModelIndex index = FTreeModel->index(row, 0, parent);
      if (!selectedOnly || selection->isSelected(index)) nodes.append(FTreeModel->NodeOf(index));
      walk(index);
    }
  };
  // The invalid index stands for the root, so the walk starts with the top rows.
  walk({});
  return nodes;
}

// Resolves the selection to leaves. The helper take answers true when the search may stop, which
// happens only with firstOnly after a hit, and that answer is passed up through the recursion. The
// list may be null when only the count is wanted.
int TTracksPanel::GetSelectedTrackObjects(bool tracks, bool waypoints, bool firstOnly,
                                          QList<std::variant<TGpsTrack *, TGpsTrackItem *>> *list) const {
  int count = 0;
  // A file and one of its tracks can both be selected. With three tracks in the file, the file
  // gives all three, and the track met again is skipped, so the count is 3 and not 4.
  QSet<const TTrackNode *> seen;
  std::function<bool(const TTrackNode *)> take = [&](const TTrackNode *node) {
    if (!node->Children.empty()) {
      for (const auto &child : node->Children)
        if (take(child.get())) return true;
      return false;
    }
    if (seen.contains(node)) return false;
    seen.insert(node);
    // A node holding a track counts as a track when tracks are wanted; the waypoint is looked at
    // only otherwise. A node that matches neither request is not counted, and the search goes on.
    if (tracks && node->Track) {
      if (list) list->append(node->Track);
    } else if (waypoints && node->Waypoint) {
      if (list) list->append(node->Waypoint);
    } else {
      return false;
    }
    ++count;
    return firstOnly;
  };
  for (const TTrackNode *node : NodesInOrder(true))
    if (take(node)) break;
  return count;
}

// The focused track comes before the selected ones, even when it is not selected itself. Waypoint
// lists are passed over in both steps. The colour is set in every case, so callers may use it
// without looking at the result.
bool TTracksPanel::GetSelectedTrackColor(quint32 &colour) const {
  const TTrackNode *focused = tvTracks->currentIndex().isValid() ? FTreeModel->NodeOf(tvTracks->currentIndex()) : nullptr;
  if (focused && focused->Children.empty() && focused->Track && !focused->Track->IsWaypointList) {
    colour = GetTrackColorText(*focused->Track);
    return true;
  }
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> list;
  // Only tracks are asked for, so each element holds a track and std::get cannot throw below.
  GetSelectedTrackObjects(true, false, false, &list);
  for (const auto &element : list) {
    const TGpsTrack *track = std::get<TGpsTrack *>(element);
    if (track->IsWaypointList) continue;
    colour = GetTrackColorText(*track);
    return true;
  }
  colour = kSilver;
  return false;
}

// Hands the track both default colours from the settings, the general one and the one for the
// current folder, and leaves the choice to the track.
quint32 TTracksPanel::GetTrackColorText(const TGpsTrack &track) const {
  return track.GetMapColor(static_cast<quint32>(FSettings.TracksDefaultColor),
                           static_cast<quint32>(FSettings.TracksCurrDirDefaultColor));
}

QString TTracksPanel::GetFocusedTrackFileName() const {
  if (!tvTracks->currentIndex().isValid()) return {};
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  // The track's own file name comes first; a node without a track answers with the name stored in
  // the node, which may be empty.
  return node->Track ? node->Track->FileName : node->FileName;
}

QString TTracksPanel::GetFocusedWaypointId() const {
  if (!tvTracks->currentIndex().isValid()) return {};
  const TTrackNode *node = FTreeModel->NodeOf(tvTracks->currentIndex());
  return node->Waypoint ? node->Waypoint->GetIdText() : QString();
}

void TTracksPanel::ShowWaypointPopup(const QString &waypointId) {
  ITracksPanelMap *map = Map ? Map() : nullptr;
  // Without a map there is nowhere to show the popup. An empty id, which SetWaypointsAutoHint
  // passes on when it is turned off or no waypoint is focused, ends the call here as well.
  if (!map || waypointId.isEmpty()) return;
  // The id is looked up afresh in the collection, and one that is not found shows nothing.
  const TGpsTrackItem *waypoint = FTracks.FindItemByIdText(waypointId);
  if (!waypoint) return;
  map->ShowWaypointPopup(waypointId, WaypointPopupHtml(*waypoint, map->ToolCommandFunction()));
}

int TTracksPanel::MaxZoomLevel() const { return coTracksMaxZoomLevel->currentData().toInt(); }

// Tracks go to the map by id, waypoints by position. A selected file stands for its direct
// children, while any other node stands for itself, so a selected node holding a track is sent as
// that track even when it has children. This differs from GetSelectedTrackObjects, which always
// goes down to the leaves.
void TTracksPanel::ZoomToSelection() {
  QStringList ids;
  QList<TGeoCoordinate> points;
  const auto add = [&](const TTrackNode *node) {
    if (node->Track) ids.append(node->Track->GetIdText());
    else if (node->Waypoint) points.append({node->Waypoint->Latitude, node->Waypoint->Longitude});
  };
  for (const TTrackNode *node : NodesInOrder(true)) {
    if (node->Kind == TTrackNodeKind::File) {
      for (const auto &child : node->Children) add(child.get());
    } else {
      add(node);
    }
  }
  ITracksPanelMap *map = Map ? Map() : nullptr;
  // Leaves before the wait cursor is set when there is no map or nothing to zoom to.
  if (!map || (ids.isEmpty() && points.isEmpty())) return;
  TWaitCursorScope wait;
  map->ZoomObjects(false, points, ids, MaxZoomLevel());
}

// The objects are collected before the first step, because a step lets input through and the
// selection could change meanwhile. A cancel is noticed before the next object; those already
// handled keep their new state. The progress is ended after a cancel too.
void TTracksPanel::ShowSelection(bool show) {
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> list;
  GetSelectedTrackObjects(true, true, false, &list);
  BeginTrackProgress(static_cast<int>(list.size()), tr("Loading Tracks (press ESC to cancel)"));
  for (const auto &element : list) {
    if (FCancel) break;
    if (std::holds_alternative<TGpsTrack *>(element)) std::get<TGpsTrack *>(element)->SetShown(show);
    else std::get<TGpsTrackItem *>(element)->SetVisible(show);
    TrackProgressStep();
  }
  EndTrackProgress();
}

void TTracksPanel::SetColorOfSelection() {
  quint32 colour = kSilver;
  // The result is not needed: without a track the dialog starts with silver.
  GetSelectedTrackColor(colour);
  const std::optional<quint32> chosen = ChooseColor(colour);
  if (!chosen) return;
  QList<std::variant<TGpsTrack *, TGpsTrackItem *>> list;
  // Only the selected tracks are recoloured, although the dialog may have started with the colour
  // of a focused track outside the selection.
  GetSelectedTrackObjects(true, false, false, &list);
  ITracksPanelMap *map = Map ? Map() : nullptr;
  for (const auto &element : list) {
    TGpsTrack *track = std::get<TGpsTrack *>(element);
    // A waypoint list keeps its look.
    if (track->IsWaypointList) continue;
    track->SetColor(*chosen);
    // The map is told at once, with the track's own width and opacity sent along with the new
    // colour. Without a map the colour is set on the track and in the tree alone.
    if (map) map->SetTrackOptions(track->GetIdText(), *chosen, track->GetTrackWidth(), track->GetTrackOpacity());
    FTreeModel->TrackChanged(track);
  }
  // A full update, so the toolbar button takes on the new colour.
  UpdateTrackActions(false);
}

void TTracksPanel::SetColorButtonColor(quint32 colour) {
  // Skips repainting an unchanged colour. FColorButtonColor starts as 0, which is also black, so
  // the icon is checked too; otherwise a first black would never be painted.
  if (colour == FColorButtonColor && !acTracksSetColor->icon().isNull()) return;
  FColorButtonColor = colour;
  acTracksSetColor->setIcon(QIcon(TrackColorButtonFace(colour)));
}

void TTracksPanel::SortTrackTree() { FTreeModel->Sort(FSettings.TracksSortByDate); }

// Used by the command and by TickCommands, so it sets the tick itself. Turning it on shows the
// popup of the focused waypoint at once.
void TTracksPanel::SetWaypointsAutoHint(bool on) {
  FSettings.TracksAutoHint = on;
  acWaypointsAutoHint->setChecked(on);
  ShowWaypointPopup(on ? GetFocusedWaypointId() : QString());
}

void TTracksPanel::SetShowWaypointLabels(bool on) {
  FSettings.TracksShowWaypointsLabels = on;
  acTracksShowWaypointsLabels->setChecked(on);
  // Without a map the choice is still kept in the settings and in the tick.
  if (ITracksPanelMap *map = Map ? Map() : nullptr) map->SetShowWaypointLabels(on);
}

// At start and after a configuration was restored; a tick that turns does what its command does.
void TTracksPanel::TickCommands() {
  // Compared first, so a setting that did not change does not bring up the popup again.
  if (acWaypointsAutoHint->isChecked() != FSettings.TracksAutoHint) SetWaypointsAutoHint(FSettings.TracksAutoHint);
  QAction *order = FSettings.TracksSortByDate ? acTracksSortByDate : acTracksSortByFilename;
  // At the first call neither order is ticked, so the tree is sorted once in any case. setChecked
  // does not fire triggered, so the sort has to be called here; the group unticks the other order.
  if (!order->isChecked()) {
    order->setChecked(true);
    SortTrackTree();
  }
  if (acTracksShowWaypointsLabels->isChecked() != FSettings.TracksShowWaypointsLabels)
    SetShowWaypointLabels(FSettings.TracksShowWaypointsLabels);
  const bool points = FSettings.TracksShowPoints;
  // The tick and the visibility of the list are compared separately, so the list is brought in
  // line when either of them differs from the setting.
  if (acShowTrackPoints->isChecked() != points || pnlTrackPoints->isVisibleTo(this) != points)
    ShowTrackpointList(points);
}

void TTracksPanel::FillRecentTracksMenu(QMenu *menu) {
  // Also deletes the actions that the menu made for itself the last time.
  menu->clear();
  for (const QString &file : FSettings.RecentTracks) {
    QAction *item = menu->addAction(file);
    item->setEnabled(QFileInfo::exists(file));
    // The path is captured by copy, since the handler runs long after this loop and must not
    // depend on the list of recent files.
    connect(item, &QAction::triggered, this, [this, file] { OpenTrackFiles({file}); });
  }
}

// Sets the enabled state of the commands from the focus, the selection, the models and the
// window's state. The quick form takes the cached FSelectionHasTrack and leaves the button's
// colour alone; the full form looks up the colour, which can mean a walk through the whole tree.
// The selection handler uses the quick form, a move of the focus the full one.
void TTracksPanel::UpdateTrackActions(bool quick) {
  // As long as the window has set no IsReady, the panel counts as ready.
  const bool ready = !IsReady || IsReady();
  // The button's drop-down part is there only while there are recent files to offer.
  if (btnTrackOpen) btnTrackOpen->setMenu(FSettings.RecentTracks.isEmpty() ? nullptr : subTrackOpen);
  const QModelIndex focus = tvTracks->currentIndex();
  const TTrackNode *node = focus.isValid() ? FTreeModel->NodeOf(focus) : nullptr;
  // The commands that act on the focused or selected nodes also need the panel to be on screen.
  const bool treeReady = ready && isVisible();
  quint32 colour = kSilver;
  const bool hasTrack = quick ? FSelectionHasTrack : GetSelectedTrackColor(colour);
  // Without a track the button keeps the last colour it showed.
  if (!quick && hasTrack) SetColorButtonColor(colour);
  acTracksSetColor->setEnabled(treeReady && hasTrack);
  // Map is tested before it is called because an empty std::function throws when called.
  acTrackZoom->setEnabled(treeReady && node && Map && Map());
  coTracksMaxZoomLevel->setEnabled(acTrackZoom->isEnabled());
  acTracksRemove->setEnabled(treeReady && node);
  acWaypointToFavorite->setEnabled(treeReady && node && node->Waypoint && AddWaypointToFavorites);
  acTracksRenameTrackFile->setEnabled(treeReady && node && (!node->FileName.isEmpty() || node->Track || node->Waypoint));
  acTrackOpen->setEnabled(ready);
  subTracksSortOrder->setEnabled(ready);
  acWaypointsAutoHint->setEnabled(ready && Map && Map());
  const bool hasNodes = ready && FTreeModel->rowCount() > 0;
  for (QAction *action : {acTracksExpandAll, acTracksCollapseAll, acTracksSelectAll, acTracksShowSelecteds,
                          acTracksHideSelecteds})
    action->setEnabled(hasNodes);
  // The file commands follow the focused node, not the selection. Saving changes also needs a
  // modified file.
  const QString file = GetFocusedTrackFileName();
  acTracksSaveChanges->setEnabled(!file.isEmpty() && FTracks.IsFileModified(file));
  acTracksOpenInExplorer->setEnabled(!file.isEmpty());
  acTracksSaveSelectedsAs->setEnabled(!file.isEmpty());

  const int points = FPointsModel->rowCount();
  const int selected = FSelectedPointCount;
  const bool focusedPoint = tvTrackpoints->currentIndex().isValid();
  // With all points selected there is nothing left to select, and inverting would leave none, so
  // both are disabled: of 5 points, 4 selected enable them and 5 do not.
  acTrackpointsSelectAll->setEnabled(points > 0 && selected < points);
  acTrackpointsInvertSelection->setEnabled(points > 0 && selected < points);
  acTrackpointsDelete->setEnabled(selected > 0);
  acTrackpointsZoomSelection->setEnabled(selected > 0);
  // Splitting needs a focused point, and is not offered while all points are selected.
  acTrackpointsSplit->setEnabled(focusedPoint && selected < points);
  acTrackpointsAddAsWaypoint->setEnabled(focusedPoint);
  // Undo and redo belong to the track in the point list; without one both are disabled.
  TGpsTrack *track = FPointsModel->Track();
  acTrackpointsUndo->setEnabled(track && track->CanUndo());
  acTrackpointsRedo->setEnabled(track && track->CanRedo());
}

void TTracksPanel::NameCommands() {
// The macro turns the member's own name into the object name, so NAMED(acTrackZoom) gives
// "acTrackZoom" and the two cannot drift apart. Renaming a member therefore changes the name the
// window looks for. The pair type is written out so that all entries of the braced list have the
// same type, which the loop needs.
#define NAMED(action) std::pair<QAction *, const char *>(action, #action)
  for (const auto &[action, name] : {
      NAMED(acTrackOpen),
      NAMED(acTracksSaveChanges),
      NAMED(acTracksRemove),
      NAMED(acTracksRenameTrackFile),
      NAMED(acTracksSaveSelectedsAs),
      NAMED(acTracksOpenInExplorer),
      NAMED(acTrackZoom),
      NAMED(acWaypointsAutoHint),
      NAMED(acTracksSetColor),
      NAMED(acTracksSortByFilename),
      NAMED(acTracksSortByDate),
      NAMED(acShowTrackPoints),
      NAMED(acTracksExpandAll),
      NAMED(acTracksCollapseAll),
      NAMED(acTracksSelectAll),
      NAMED(acTracksShowSelecteds),
      NAMED(acTracksHideSelecteds),
      NAMED(acTracksShowWaypointsLabels),
      NAMED(acWaypointToFavorite),
      NAMED(acTrackpointsSelectAll),
      NAMED(acTrackpointsInvertSelection),
      NAMED(acTrackpointsDelete),
      NAMED(acTrackpointsZoomSelection),
      NAMED(acTrackpointsUndo),
      NAMED(acTrackpointsRedo),
      NAMED(acTrackpointsSplit),
      NAMED(acTrackpointsAddAsWaypoint),
       }) {
    action->setObjectName(QLatin1String(name));
  }
#undef NAMED
}

}  // namespace quorvel
