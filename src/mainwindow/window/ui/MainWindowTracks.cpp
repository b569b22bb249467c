// The window's side of the tracks: the tracks panel in its dock, holding the main track collection,
// and the synchronisation of the selected photos with tracks.
#include "common/Translation.h"
#include "geo/OlsonTZData.h"
#include "imagedata/history/ChangesHistory.h"
#include "locations/LocationInfoForImages.h"
#include "map/GoogleMap.h"
#include "map/ui/MapView.h"
#include "map/ui/MapWindowHost.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/GPSTrack.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/sync/TrackZones.h"
#include "tracks/ui/GpsSyncCommand.h"
#include "tracks/ui/SyncGpsReport.h"
#include "tracks/ui/TrackImageCommands.h"
#include "tracks/ui/TracksPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>

namespace quorvel {

// The synchronise command's view of the window.
class TWindowGpsSyncHost : public IGpsSyncHost {
 public:
  // Lives on the stack for one run of the synchronise command. The zones are built from the
  // window's time zone data, with ZoneIdFromWeb as the function that looks up a zone.
  explicit TWindowGpsSyncHost(TfrmQuorvelMain &window)
      : FWindow(window), FZones(window.TimeZoneData(), ZoneIdFromWeb) {}

  // Adds one entry for each selected item and sets focused to an index into records, or leaves it
  // at -1 when the focused item is not selected. With A, a file without image data and C selected
  // and C focused, records becomes A, null, C and focused is 2. Callers must therefore expect null
  // entries.
  bool SelectedRecords(std::vector<TImageDataPtr> &records, int &focused) override {
    std::vector<TMyExplorerItem *> items;
    if (!FWindow.FFileList || !FWindow.FFileList->GetSelectedItems(items, true)) return false;
    const TMyExplorerItem *focusedItem = FWindow.FFileList->FocusedItem();
    focused = -1;
    for (TMyExplorerItem *item : items) {
      // Taken before the push, the size is the index this item is about to get.
      if (item == focusedItem) focused = static_cast<int>(records.size());
      records.push_back(HasImageData(item) ? item->GetImageDataPtr() : TImageDataPtr());
    }
    return true;
  }
  TGpsTracks &MainTracks() override { return FWindow.FTracksPanel->Tracks(); }
  TGpsSyncItems &Results() override { return FWindow.FTracksPanel->SyncResults(); }
  TChangesHistory *History() override { return FWindow.FChangesHistory.get(); }
  ITrackTimeZones *Zones() override { return &FZones; }
  const TOlsonTZData *ZoneData() override { return &FWindow.TimeZoneData(); }
  QString CurrentFolder() override { return FWindow.FFileList ? FWindow.FFileList->GetCurrentFolder() : QString(); }
  // Returns 0 for "no time": without a shown map, without a valid marker, or when the main tracks
  // have no nearest point. The distance that the search also fills in is not used.
  double TrackPointTimeAtMarker() override {
    TMapWindowHost *map = FWindow.FMapHost;
    if (!map || !map->HasPanel() || !map->IsMapShown()) return 0;
    const TGeoCoordinate marker = map->View().Map().GetPosMarkerPosition();
    if (!marker.IsValid()) return 0;
    double distance = 0, time = 0;
    return MainTracks().FindNearestItem(distance, time, marker.Latitude, marker.Longitude, false) ? time : 0;
  }
  void ShowFocusedImageOnMap() override {
    if (FWindow.FMapHost)
      FWindow.FMapHost->ShowFocusedImageOnMap(FWindow.Action(QStringLiteral("acMapAutoFollowFocused"))->isChecked(),
                                             false);
  }
  void AssignFavourites(const TImageDataPtr &image) override {
    IMapLocationServices *services = FWindow.FMapHost ? FWindow.FMapHost->Services : nullptr;
    if (services) services->AutoAssignFavorites(*image, FWindow.Settings().TimeZoneConsiderDst);
  }
  // Does nothing unless the setting is on and there are images. The busy spell covers the whole
  // lookup, with the image count as its length, and when BeginBusy refuses, the lookup is left
  // out.
  void GetLocationInfo(const std::vector<TImageDataPtr> &images) override {
    const TSettings &settings = FWindow.Settings();
    if (!settings.AutoAddLocationInfo || images.empty()) return;
    if (!FWindow.BeginBusy(static_cast<int>(images.size()),
                           QObject::tr("Retrieving Location Infos (press ESC to cancel)..."))) return;
    try {
      TLocationInfoOptions options;
      options.Owner = &FWindow;
      options.AskForOverwrite = settings.AutoAddLocationInfoAskForOverwrite;
      options.ShowSelection = settings.AutoAddLocationInfoShowSelection;
      options.History = FWindow.FChangesHistory.get();
      options.OnProgress = [this] { FWindow.StepBusy(); };
      options.Miles = settings.GetLengthUnit() == 1;
      QString error;
      GetLocationInfoForImages(images, options, error);
    } catch (...) {
      // An exception must not leave the window busy, or the tracks panel's IsReady would stay
      // false. The spell is ended first, then the exception goes on to the caller.
      FWindow.EndBusy();
      throw;
    }
    FWindow.EndBusy();
  }
  // The refresh comes before the zoom. Triggering the zoom command has no effect while it is
  // disabled, so this needs no test of its own.
  void AfterImagesChanged() override {
    FWindow.RefreshAfterImagesChanged();
    FWindow.Action(QStringLiteral("acMapZoomSelectedFiles"))->trigger();
  }
  void GoToTrackPointSelection() override { FWindow.GoToTrackPointSelection(); }
  bool SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) override {
    return FWindow.FTracksPanel->SaveTracksToFile(tracks, fileName);
  }
  // The value is both the text offered and the result. On cancel getText returns an empty string,
  // so the caller must go by the returned bool and not by the value.
  bool InputQuery(const QString &caption, const QString &prompt, QString &value) override {
    bool ok = false;
    value = QInputDialog::getText(&FWindow, caption, prompt, QLineEdit::Normal, value, &ok);
    return ok;
  }

 private:
  TfrmQuorvelMain &FWindow;
  // Zones() hands out a pointer to this member, so that pointer is valid only as long as the host
  // itself.
  TTrackZones FZones;
};

// Builds the panel, puts it in its dock and connects it to the window through callbacks. These
// look at the file list and the map host when they are called, not now, so either may still be
// absent here.
void TfrmQuorvelMain::CreateTracksPanel() {
  FTracksPanel = new TTracksPanel(*FSettings);
  SetPanelWidget(QStringLiteral("aqdockTracks"), FTracksPanel);
  FTracksPanel->CurrentFolder = [this] { return FFileList ? FFileList->GetCurrentFolder() : QString(); };
  // The map finds tracks by their id text, so the list is turned into ids first.
  FTracksPanel->ZoomToTracks = [this](const QList<TGpsTrack *> &tracks) {
    if (!FMapHost || !FMapHost->HasPanel()) return;
    QStringList ids;
    for (const TGpsTrack *track : tracks) ids.append(track->GetIdText());
    FMapHost->View().Map().ZoomObjects(false, {}, ids, -1);
  };
  // Host and command are made anew for each run. The command keeps using the host, so the host is
  // declared first and destroyed last, and Execute must be finished with both when it returns.
  connect(Action(QStringLiteral("acSynchronizeGPS")), &QAction::triggered, this, [this] {
    TWindowGpsSyncHost host(*this);
    TGpsSyncCommand command(this, *FSettings, host);
    command.Execute();
  });
  // Unlike the host's SelectedRecords this skips items without image data, so the records hold no
  // null entry for them. True with an empty list is possible, when no selected item has image
  // data.
  const auto selectedRecords = [this](std::vector<TImageDataPtr> &records) {
    std::vector<TMyExplorerItem *> items;
    if (!FFileList || !FFileList->GetSelectedItems(items, true)) return false;
    for (TMyExplorerItem *item : items)
      if (HasImageData(item)) records.push_back(item->GetImageDataPtr());
    return true;
  };
  connect(Action(QStringLiteral("acFilesSaveAsTrack")), &QAction::triggered, this, [this, selectedRecords] {
    std::vector<TImageDataPtr> records;
    if (!selectedRecords(records)) return;
    // The last argument asks for the target file and returns an empty string when the user
    // cancels. The file list needs no test here, since selectedRecords fails without one.
    ExportImagesAsGpxTrack(this, *FSettings, records, FTracksPanel->Tracks(), FFileList->GetCurrentFolder(),
                           [this](const QString &folder, const QString &name) {
                             QFileDialog dialog(this, tr("Export to GPX Track File"), folder,
                                                tr("Export to GPX Track File") + QStringLiteral(" (*.gpx)"));
                             dialog.setAcceptMode(QFileDialog::AcceptSave);
                             // A name typed without a suffix gets this one: "tour" becomes
                             // "tour.gpx".
                             dialog.setDefaultSuffix(QStringLiteral("gpx"));
                             // The dialog accepts the name of an existing file without asking.
                             dialog.setOption(QFileDialog::DontConfirmOverwrite);
                             if (!name.isEmpty()) dialog.selectFile(name);
                             return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
                           });
  });
  connect(Action(QStringLiteral("acFilesSetImageDirectionFromTrackDirection")), &QAction::triggered, this,
          [this, selectedRecords] {
            std::vector<TImageDataPtr> records;
            if (!selectedRecords(records)) return;
            SetImageDirectionFromTrackDirection(this, records, *FChangesHistory, GetCurrentLanguage());
            // Repaints the visible part of the list, whose items may show the changed direction.
            FFileList->CurrentView()->viewport()->update();
            RefreshAfterImagesChanged();
          });
  connect(Action(QStringLiteral("acShowSyncGpsReport")), &QAction::triggered, this, [this] {
    TfrmSyncGPSReport report(this, FTracksPanel->SyncResults());
    report.exec();
  });
  // Null means that there is no map to draw on now. The panel asks again through this callback,
  // since the map can be shown or hidden between two calls.
  FTracksPanel->Map = [this]() -> TGoogleMap * {
    if (!FMapHost || !FMapHost->HasPanel() || !FMapHost->IsMapShown()) return nullptr;
    return &FMapHost->View().Map();
  };
  // FStarted is set at the end of AfterStart, also when the start failed, so the panel is not
  // ready while the first folder is being opened.
  FTracksPanel->IsReady = [this] { return FStarted && !FBusy.IsBusy(); };
  FTracksPanel->FocusFileByName = [this](const QString &fileName) {
    if (FMapHost) FMapHost->FocusFileByName(fileName);
  };
  // Long track work: busy, and its progress in the map's status bar.
  FTracksPanel->OnBeginProgress = [this](int count, const QString &text) {
    // The result is kept because the end is reported by a separate callback: only a spell that
    // began here may be ended there.
    FTrackProgressBusy = BeginBusy(0, QString());
    // Without a text the work is busy but shows no bar.
    if (text.isEmpty() || !FMapHost || !FMapHost->HasPanel()) return;
    QProgressBar *bar = FMapHost->Panel().pbMap();
    // A range of 0 to 0 would turn the bar into Qt's endless busy display, so a count of 0 gives 0
    // to 1.
    bar->setRange(0, std::max(count, 1));
    bar->setValue(0);
    bar->setFormat(text);
    bar->show();
  };
  // Steps count only while the bar is visible; work begun without a text passes through here with
  // no effect.
  FTracksPanel->OnStepProgress = [this] {
    if (FMapHost && FMapHost->HasPanel() && FMapHost->Panel().pbMap()->isVisible())
      FMapHost->Panel().pbMap()->setValue(FMapHost->Panel().pbMap()->value() + 1);
  };
  FTracksPanel->OnEndProgress = [this] {
    if (FMapHost && FMapHost->HasPanel() && FMapHost->Panel().pbMap()->isVisible()) {
      FMapHost->Panel().pbMap()->hide();
      FMapHost->Panel().pbMap()->setValue(0);
    }
    // Clearing the flag afterwards makes a second end report harmless to a busy spell begun
    // elsewhere.
    if (FTrackProgressBusy) EndBusy();
    FTrackProgressBusy = false;
  };
  FTracksPanel->CancelRequested = [this] { return FBusy.IsCancelled(); };
  // While the tree's menu is open its rename entry shows the general rename key.
  connect(FTracksPanel->popmnuTracks, &QMenu::aboutToShow, this, [this] {
    // Set only for this time, because Qt treats a key shared by two active actions as ambiguous
    // and triggers neither.
    FTracksPanel->acTracksRenameTrackFile->setShortcut(Action(QStringLiteral("acRename"))->shortcut());
  });
  connect(FTracksPanel->popmnuTracks, &QMenu::aboutToHide, this,
          [this] { FTracksPanel->acTracksRenameTrackFile->setShortcut(QKeySequence()); });
  if (QMenu *map = Menu(QStringLiteral("mnuMap"))) {
    map->addSeparator();
    QMenu *tracks = map->addMenu(tr("Tracks"));
    tracks->setObjectName(QStringLiteral("mnuTracks"));
    tracks->addAction(FTracksPanel->acTrackOpen);
    // The submenu shares the popup's action objects, so their texts and states stay the same in
    // both. Actions added to the popup after this point do not appear here.
    tracks->addActions(FTracksPanel->popmnuTracks->actions());
  }
  // The states passed in are not used; the call only tells the panel when to bring its own actions
  // up to date.
  AddStatesListener([this](const QHash<QString, bool> &) { FTracksPanel->UpdateTrackActions(true); });
  AddRuleInput([this](TActionRuleInput &in) {
    in.SyncResultsExist = FTracksPanel && FTracksPanel->SyncResults().GetCount() > 0;
    // Only records already read count: the refresh reads no file.
    if (FFileList) {
      std::vector<TMyExplorerItem *> items;
      FFileList->GetSelectedItems(items, false);
      for (TMyExplorerItem *item : items) {
        if (!HasImageData(item)) continue;
        const TImageDataPtr record = item->GetImageDataPtr();
        // IsLoaded is tested first, so a record not yet read is never asked for its direction. The
        // count is added to, which relies on the input starting at zero.
        if (record->IsLoaded() && record->HasTrackDirection()) ++in.SelectedDirectionFromTrackCount;
      }
    }
    // Holds only while the tree itself has the keyboard focus and its focused track belongs to a
    // file.
    in.TracksRenameEnabled = FTracksPanel && FTracksPanel->acTracksRenameTrackFile->isEnabled() &&
                             FTracksPanel->tvTracks->hasFocus() && !FTracksPanel->GetFocusedTrackFileName().isEmpty();
  });
}

// Also reached from the synchronise command through its host. The dock is shown before the panel
// goes to its selection.
void TfrmQuorvelMain::GoToTrackPointSelection() {
  QDockWidget *dock = Dock(QStringLiteral("aqdockTracks"));
  if (dock && !dock->isVisible()) dock->show();
  FTracksPanel->GoToTrackPointSelection();
}

}  // namespace quorvel
