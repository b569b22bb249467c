#include "mainwindow/map/ui/MapTrackUpkeep.h"

#include "common/interaction/WaitCursor.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/markers/MapTracks.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>

namespace quorvel {

TMapTrackUpkeep::TMapTrackUpkeep(TPanelContext &context, TTracksPanel &panel, TMapWindowHost &map)
    : FContext(context), FPanel(&panel), FMap(map), FSettings(context.Settings()) {
  TGpsTracks &tracks = panel.Tracks();
  tracks.OnTrackAdded = [this](TGpsTrack *track) { TrackAdded(track); };
  tracks.OnTrackChanged = [this](TGpsTrack *track, TGpsTrackItem *point) { TrackChanged(track, point); };
  tracks.OnTrackRemoving = [this](TGpsTrack *track) { TrackRemoved(track); };
  tracks.OnVisibilityChanged = [this](TGpsTrack *track, TGpsTrackItem *point) { TrackVisibilityChanged(track, point); };
  tracks.OnWaypointDeleting = [this](TGpsTrackItem *point) { TrackPointDeleted(point); };
  connect(context.Action(QStringLiteral("acTimerUpdateMapStatusInfoForTrackpoint")), &QAction::triggered, this,
          [this] { UpdateMapStatusText(); });
  // A new page gets the folder tracks when not loaded yet (before the focused image is shown), then
  // every shown track.
  map.OnPageReadyLoadTracks = [this] {
    if (!DirTracksLoaded) LoadDirTracks();
  };
  map.OnPageReadySendTracks = [this] { SendShownTracks(); };
  // A folder opened while neither the map nor the tracks panel was shown left its tracks out; the
  // panel shown later gets them, once its showing is over.
  if (QDockWidget *dock = context.Window().Dock(QStringLiteral("aqdockTracks")))
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (!visible || DirTracksLoaded || FDirTracksWaiting) return;
      FDirTracksWaiting = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            FDirTracksWaiting = false;
            if (FContext.Window().Started() && !FContext.Window().Closing() && !DirTracksLoaded) LoadDirTracks();
          },
          Qt::QueuedConnection);
    });
  context.Window().AddIdleCheck(QStringLiteral("folder tracks"), [upkeep = QPointer<TMapTrackUpkeep>(this)] {
    return !upkeep || upkeep->DirTracksSettled();
  });
  UpdateTracksStatusText();
}

TMapTrackUpkeep::~TMapTrackUpkeep() {
  FMap.OnPageReadyLoadTracks = nullptr;
  FMap.OnPageReadySendTracks = nullptr;
  if (!FPanel) return;
  TGpsTracks &tracks = FPanel->Tracks();
  tracks.OnTrackAdded = nullptr;
  tracks.OnTrackChanged = nullptr;
  tracks.OnTrackRemoving = nullptr;
  tracks.OnVisibilityChanged = nullptr;
  tracks.OnWaypointDeleting = nullptr;
  tracks.OnShowDirectoryTrack = nullptr;
}

TGpsTracks &TMapTrackUpkeep::Tracks() const { return FPanel->Tracks(); }

bool TMapTrackUpkeep::DirTracksSettled() const {
  if (!FPanel) return true;
  // A page ready and shown gets the folder tracks from its ready handling, which waits on the page
  // between its calls: until they were loaded and sent, the window has not settled.
  return !FDirTracksWaiting && !FSendingTracks && (DirTracksLoaded || !IsMapShown());
}

TGoogleMap *TMapTrackUpkeep::PageMap() const { return FMap.HasPanel() ? &FMap.View().Map() : nullptr; }

bool TMapTrackUpkeep::IsMapShown() const { return FMap.HasPanel() && FMap.IsMapShown(); }

QStringList TMapTrackUpkeep::ShownFolders() const {
  QStringList folders;
  if (!FContext.HasFileList()) return folders;
  TFileListPanel &list = FContext.FileList();
  if (!list.Model().IsFlatMode() && !list.Model().IsCollectionMode()) return QStringList{list.GetCurrentFolder()};
  for (const int id : FMap.ItemIds()) {
    const QString file = FMap.ItemFileName(id);
    if (!file.isEmpty()) folders.append(QFileInfo(file).path());
  }
  return folders;
}

void TMapTrackUpkeep::ScheduleMapStatusUpdate() {
  if (!FContext.Window().Closing())
    FContext.Schedule(QStringLiteral("acTimerUpdateMapStatusInfoForTrackpoint"));
}

void TMapTrackUpkeep::UpdateMapStatusText() {
  if (FMap.HasPanel()) FMap.UpdateMapStatusText();
}

void TMapTrackUpkeep::AddTrackNode(TGpsTrack *track) {
  TTracksTreeModel &model = FPanel->TreeModel();
  const QModelIndex index = model.AddTrackNode(track);
  FPanel->SortTrackTree();
  model.CheckStatesChanged(model.FindTrackNode(track));
  if (index.isValid()) FPanel->tvTracks->viewport()->update();
}

void TMapTrackUpkeep::TrackAdded(TGpsTrack *track) {
  if (!FPanel) return;
  AddTrackNode(track);
  UpdateTracksStatusText();
}

void TMapTrackUpkeep::TrackChanged(TGpsTrack *track, TGpsTrackItem *point) {
  if (!FPanel || !track) return;
  TTracksTreeModel &model = FPanel->TreeModel();
  if (point) {
    // A new waypoint of a list: it joins the list's node and the list goes to the page again.
    if (model.FindWaypointNode(point).isValid() || !model.FindTrackNode(track).isValid()) return;
    model.TrackChanged(track);
    if (TGoogleMap *map = PageMap())
      SendTrackToMap(*map, *track, FPanel->GetTrackColorText(*track), track->GetTrackWidth(), track->GetTrackOpacity());
    return;
  }
  if (!track->OnMap) {
    // Points read or changed off the page: the node is renewed in place, so focus and selection stay.
    if (model.FindTrackNode(track).isValid()) {
      model.TrackChanged(track);
      FPanel->SortTrackTree();
    } else {
      AddTrackNode(track);
    }
    UpdateTracksStatusText();
    return;
  }
  // On the page: taken off, and shown anew through the visibility report when it was shown.
  const bool shown = track->Shown != 0;
  if (TGoogleMap *map = PageMap()) RemoveTrackFromMap(*map, *track);
  else track->SetOnMap(false);
  model.TrackChanged(track);
  if (shown) track->SetShown(true);
}

void TMapTrackUpkeep::TrackRemoved(TGpsTrack *track) {
  if (!FPanel || FContext.Window().Closing()) return;
  TTracksTreeModel &model = FPanel->TreeModel();
  if (!model.FindTrackNode(track).isValid()) return;
  FPanel->FocusNode(model.RemoveTrackNode(track));
  FPanel->UpdateTrackActions(false);
  if (track->OnMap)
    if (TGoogleMap *map = PageMap()) RemoveTrackFromMap(*map, *track);
  UpdateMapStatusText();
  UpdateTracksStatusText();
}

void TMapTrackUpkeep::TrackVisibilityChanged(TGpsTrack *track, TGpsTrackItem *point) {
  if (!FPanel || !track) return;
  TTracksTreeModel &model = FPanel->TreeModel();
  const QModelIndex index = point ? model.FindWaypointNode(point) : model.FindTrackNode(track);
  if (!index.isValid()) return;
  model.CheckStatesChanged(index);
  {
    const TWaitCursorScope wait;
    // Waypoints are no line to thin out: each keeps its own visible flag.
    if (track->Shown && !track->Simplified && !track->IsWaypointList)
      track->SimplifyToMaxPoints(FSettings.TracksMaxVisiblePoints);
    if (TGoogleMap *map = PageMap()) {
      if ((track->Shown || (point && point->Visible)) && !track->OnMap)
        SendTrackToMap(*map, *track, FPanel->GetTrackColorText(*track), track->GetTrackWidth(),
                       track->GetTrackOpacity());
      if (point) ShowWaypointOnMap(*map, *point);
      else ShowTrackOnMap(*map, *track);
    }
  }
  if (!FPanel->IsOpeningFiles()) ScheduleMapStatusUpdate();
  UpdateTracksStatusText();
}

void TMapTrackUpkeep::TrackPointDeleted(TGpsTrackItem *point) {
  if (!FPanel || !point) return;
  TTracksTreeModel &model = FPanel->TreeModel();
  TGpsTrack *track = point->GetTrack();
  if (!track || !model.FindTrackNode(track).isValid()) return;
  FPanel->FocusNode(model.RemoveWaypointNode(point));
  FPanel->UpdateTrackActions(false);
  UpdateMapStatusText();
}

void TMapTrackUpkeep::UpdateTracksStatusText() {
  if (!FPanel) return;
  FPanel->lblTracksStatus->setText(
      TracksStatusText(Tracks(), FPanel->TreeModel().rowCount(), FSettings.GetLengthUnit() == 1));
}

void TMapTrackUpkeep::LoadDirTracks() {
  if (!FPanel) return;
  if (!IsMapShown() && !FPanel->isVisible()) return;
  DirTracksLoaded = true;
  const QScopedValueRollback<bool> sending(FSendingTracks, true);
  const TWaitCursorScope wait;
  QStringList folders = ShownFolders();
  folders.sort();
  folders.removeDuplicates();
  folders.removeAll(QString());
  // "/LOADDIRTRACKS=" is for the folder the start shows: acted on here, it rules no later folder.
  TStartupOptions &options = FContext.Window().StartupOptions();
  const bool startOptionOff = options.LoadDirTracks == 2;
  if (!folders.isEmpty()) options.ClearLoadDirTracks();
  QList<TGpsTrack *> loaded;
  for (const QString &folder : folders) Tracks().LoadFromDirectory(folder, &loaded, true, {}, false);
  if (loaded.isEmpty() || !FSettings.LoadDirTracks || startOptionOff) return;
  const int maxFiles = FSettings.MaxLoadDirTracksCount;
  FPanel->BeginTrackProgress(std::min(static_cast<int>(loaded.size()), maxFiles),
                              QCoreApplication::translate("MapTracks", "Loading Tracks (press ESC to cancel)"));
  Tracks().OnShowDirectoryTrack = [this](TGpsTrack *) { FPanel->TrackProgressStep(); };
  struct TEnd {
    TMapTrackUpkeep &Upkeep;
    ~TEnd() {
      if (!Upkeep.FPanel) return;
      Upkeep.Tracks().OnShowDirectoryTrack = nullptr;
      Upkeep.FPanel->EndTrackProgress();
    }
  } end{*this};
  Tracks().ShowDirectoryTracks(Tracks().CancelFlag, maxFiles);
}

void TMapTrackUpkeep::AfterFilesRebuild(bool startupOptionsWait) {
  if (!FPanel) return;
  DirTracksLoaded = false;
  // The tracks of folders no longer shown leave the tree and the map; unsaved changes keep theirs.
  QStringList shown;
  for (const QString &folder : ShownFolders()) shown.append(QDir::cleanPath(folder));
  for (int i = Tracks().GetCount() - 1; i >= 0; --i) {
    TGpsTrack *track = Tracks().GetTrack(i);
    if (i >= Tracks().GetCount() || !track->IsDirectoryTrack || Tracks().IsFileModified(track->FileName)) continue;
    if (!shown.contains(QDir::cleanPath(QFileInfo(track->FileName).path()))) Tracks().RemoveTrack(track);
  }
  if (!startupOptionsWait) LoadDirTracks();
  if (!FSettings.AutoZoomDirTracks || !IsMapShown()) return;
  QStringList ids;
  for (const auto &track : Tracks().Tracks)
    if (track->IsDirectoryTrack && track->Shown) ids.append(track->GetIdText());
  if (!ids.isEmpty())
    if (TGoogleMap *map = PageMap()) map->ZoomObjects(false, {}, ids, FPanel->MaxZoomLevel());
}

void TMapTrackUpkeep::SendShownTracks() {
  if (!FPanel) return;
  TGoogleMap *map = PageMap();
  if (!map) return;
  const TWaitCursorScope wait;
  const QScopedValueRollback<bool> sending(FSendingTracks, true);
  for (const auto &track : Tracks().Tracks) {
    // The new page holds none of them; the shown flag stays, so the field is cleared directly.
    track->OnMap = 0;
    if (!track->Shown) continue;
    SendTrackToMap(*map, *track, FPanel->GetTrackColorText(*track), track->GetTrackWidth(), track->GetTrackOpacity());
    ShowTrackOnMap(*map, *track);
  }
}

namespace {

// A waypoint list's checked waypoints, and whether the list as a whole was shown.
struct TNotedList {
  TGpsTrack *List = nullptr;
  QList<int> Checked;
  bool Shown = false;
};

TNotedList NoteList(TGpsTrack &list) {
  TNotedList noted{&list, {}, list.Shown != 0};
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetPoint(i)->Visible) noted.Checked.append(i);
  return noted;
}

// Each noted waypoint goes to the page again by its own visibility report.
void CheckWaypoints(const TNotedList &noted) {
  TGpsTrack &list = *noted.List;
  for (int i = 0; i < list.GetCount(); ++i) list.GetPoint(i)->Visible = 0;
  for (const int index : noted.Checked)
    if (TGpsTrackItem *point = list.GetPoint(index)) point->SetVisible(1);
  list.Shown = noted.Shown;
}

}  // namespace

void TMapTrackUpkeep::DisplayOptionsChanged(bool reload) {
  if (!FPanel) return;
  const TWaitCursorScope wait;
  TGoogleMap *map = PageMap();
  std::vector<TNotedList> lists;
  std::vector<TGpsTrack *> shown;
  for (const auto &track : Tracks().Tracks) {
    if (track->IsWaypointList) lists.push_back(NoteList(*track));
    else if (track->Shown) shown.push_back(track.get());
    if (!track->OnMap) continue;
    if (map) RemoveTrackFromMap(*map, *track);
    else track->SetOnMap(false);
  }
  if (reload) {
    // The files' tracks are new objects afterwards: what was checked is noted by file.
    QHash<QString, TNotedList> listsByFile;
    QStringList shownFiles;
    for (const TNotedList &noted : lists) listsByFile.insert(noted.List->FileName, noted);
    for (const TGpsTrack *track : shown) shownFiles.append(track->FileName);
    ReloadFiles();
    lists.clear();
    shown.clear();
    for (const auto &track : Tracks().Tracks) {
      if (track->IsWaypointList && listsByFile.contains(track->FileName)) {
        TNotedList noted = listsByFile.value(track->FileName);
        noted.List = track.get();
        lists.push_back(noted);
      } else if (!track->IsWaypointList && shownFiles.contains(track->FileName)) {
        shown.push_back(track.get());
      }
    }
  }
  for (const TNotedList &noted : lists) CheckWaypoints(noted);
  for (TGpsTrack *track : shown) track->SetShown(true);
  UpdateTracksStatusText();
}

void TMapTrackUpkeep::ReloadFiles() {
  for (const auto &[fileName, loaded] : Tracks().GetTrackFiles()) {
    // Unsaved changes are never read over; a track made in the program has no file to read.
    if (Tracks().IsFileModified(fileName) || !QFileInfo::exists(fileName)) continue;
    const bool directoryTrack = Tracks().IsDirectoryTrackFile(fileName);
    QList<TGpsTrack *> tracks;
    Tracks().GetTracksOfFile(fileName, tracks);
    for (TGpsTrack *track : tracks) Tracks().RemoveTrack(track);
    Tracks().LoadFromFile(fileName, nullptr, directoryTrack, loaded);
  }
}

}  // namespace quorvel
