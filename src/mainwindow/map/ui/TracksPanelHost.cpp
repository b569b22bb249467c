// The window's side of the tracks: the tracks panel in its dock, holding the main track collection,
// and the synchronisation of the selected photos with tracks.
#include "mainwindow/map/ui/TracksPanelHost.h"

#include "common/text/Translation.h"
#include "imagedata/history/ChangesHistory.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/GpsSyncWindowHost.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/ui/GpsSyncCommand.h"
#include "tracks/ui/SyncGpsReport.h"
#include "tracks/ui/TrackImageCommands.h"
#include "tracks/ui/TracksPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>

namespace quorvel {

// The panel is created in the initialiser list because all the steps in the body work on it: it
// goes into its dock, gets its callbacks, lends its actions to the menu and joins the command
// rules.
TTracksPanelHost::TTracksPanelHost(TPanelContext &context)
    : QObject(context.Window().Widget()), FContext(context), FPanel(new TTracksPanel(context.Settings())) {
  context.Window().SetPanelWidget(QStringLiteral("aqdockTracks"), FPanel);
  ConnectPanel();
  CreateCommands();
  AddRules();
}

// False means that there is no selection or that collecting the items did not succeed, and callers
// then stop. True can still come with an empty list, since items without image data are passed
// over. Records are appended, so the caller starts with an empty vector.
bool TTracksPanelHost::SelectedRecords(std::vector<TImageDataPtr> &records) {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return false;
  for (TMyExplorerItem *item : items)
    if (HasImageData(item)) records.push_back(item->GetImageDataPtr());
  return true;
}

// The panel reaches the window and the map through these callbacks alone. They look at FMap and
// its panel on each call, so they keep working when the map is absent or another widget has taken
// its dock.
void TTracksPanelHost::ConnectPanel() {
  FPanel->CurrentFolder = [this] { return FContext.ListFolder(); };
  FPanel->ZoomToTracks = [this](const QList<TGpsTrack *> &tracks) {
    if (!FMap || !FMap->HasPanel()) return;
    QStringList ids;
    // The page addresses tracks by their id text, not by pointer.
    for (const TGpsTrack *track : tracks) ids.append(track->GetIdText());
    FMap->View().Map().ZoomObjects(false, {}, ids, FPanel->MaxZoomLevel());
  };
  FPanel->ShowPanel = [this] { ShowDock(); };
  // Stricter than the zoom above: the map must also be shown. Null tells the panel that there is
  // no map to work with at the moment.
  FPanel->Map = [this]() -> TGoogleMap * {
    if (!FMap || !FMap->HasPanel() || !FMap->IsMapShown()) return nullptr;
    return &FMap->View().Map();
  };
  // False while the window is still starting or other work keeps it busy.
  FPanel->IsReady = [this] { return FContext.Window().Started() && !FContext.Busy().IsBusy(); };
  FPanel->FocusFileByName = [this](const QString &fileName) {
    if (FMap) FMap->FocusFileByName(fileName);
  };
  // Long track work: busy, and its progress in the map's status bar.
  FPanel->OnBeginProgress = [this](int count, const QString &text) {
    // The result records whether this call began the busy state, so that the end callback closes
    // just what was opened here.
    FProgressBusy = FContext.Window().BeginBusy(0, QString());
    // The busy state holds even without a text or a map; just the bar is left out.
    if (text.isEmpty() || !FMap || !FMap->HasPanel()) return;
    QProgressBar *bar = FMap->Panel().pbMap();
    // A range of 0 to 0 makes Qt show an endless busy animation, so a count of 0 becomes a range
    // of 0 to 1.
    bar->setRange(0, std::max(count, 1));
    bar->setValue(0);
    bar->setFormat(text);
    bar->show();
  };
  FPanel->OnStepProgress = [this] {
    // Without a visible bar a step does nothing. In Qt that is also so while the dock around the
    // bar is hidden.
    if (FMap && FMap->HasPanel() && FMap->Panel().pbMap()->isVisible())
      FMap->Panel().pbMap()->setValue(FMap->Panel().pbMap()->value() + 1);
  };
  FPanel->OnEndProgress = [this] {
    if (FMap && FMap->HasPanel() && FMap->Panel().pbMap()->isVisible()) {
      FMap->Panel().pbMap()->hide();
      FMap->Panel().pbMap()->setValue(0);
    }
    // Ends the busy state only if the begin callback started it. Clearing the flag afterwards
    // keeps a second end without a begin from ending someone else's.
    if (FProgressBusy) FContext.Window().EndBusy();
    FProgressBusy = false;
  };
  FPanel->CancelRequested = [this] { return FContext.Busy().IsCancelled(); };
  // While the tree's menu is open its rename entry shows the general rename key.
  connect(FPanel->popmnuTracks, &QMenu::aboutToShow, this, [this] {
    // The key is read each time the menu opens, so a changed shortcut of acRename shows up here as
    // well.
    FPanel->acTracksRenameTrackFile->setShortcut(FContext.Action(QStringLiteral("acRename"))->shortcut());
  });
  // The key is taken away again on closing, because Qt treats one shortcut on two active actions
  // as ambiguous and triggers neither.
  connect(FPanel->popmnuTracks, &QMenu::aboutToHide, this,
          [this] { FPanel->acTracksRenameTrackFile->setShortcut(QKeySequence()); });
}

void TTracksPanelHost::CreateCommands() {
  QWidget *owner = FContext.Window().Widget();
  connect(FContext.Action(QStringLiteral("acSynchronizeGPS")), &QAction::triggered, this, [this, owner] {
    // Host and command live for this one run. FMap is read when the command is used, not when it
    // is connected.
    TGpsSyncWindowHost host(FContext, FMap, *FPanel);
    TGpsSyncCommand command(owner, FContext.Settings(), host);
    command.Execute();
  });
  connect(FContext.Action(QStringLiteral("acFilesSaveAsTrack")), &QAction::triggered, this, [this, owner] {
    std::vector<TImageDataPtr> records;
    if (!SelectedRecords(records)) return;
    // The export is given a function for choosing the file, which gets a folder and a suggested
    // name and returns an empty string when the dialog is cancelled.
    ExportImagesAsGpxTrack(owner, FContext.Settings(), records, FPanel->Tracks(), FContext.ListFolder(),
                           [owner](const QString &folder, const QString &name) {
                             QFileDialog dialog(owner, tr("Export to GPX Track File"), folder,
                                                tr("Export to GPX Track File") + QStringLiteral(" (*.gpx)"));
                             dialog.setAcceptMode(QFileDialog::AcceptSave);
                             // A name typed without an ending gets this one: trip becomes
                             // trip.gpx.
                             dialog.setDefaultSuffix(QStringLiteral("gpx"));
                             // With this option the dialog returns the name of an existing file
                             // without asking about it.
                             dialog.setOption(QFileDialog::DontConfirmOverwrite);
                             if (!name.isEmpty()) dialog.selectFile(name);
                             return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
                           });
  });
  connect(FContext.Action(QStringLiteral("acFilesSetImageDirectionFromTrackDirection")), &QAction::triggered, this,
          [this, owner] {
            std::vector<TImageDataPtr> records;
            if (!SelectedRecords(records)) return;
            SetImageDirectionFromTrackDirection(owner, records, FContext.History(), GetCurrentLanguage());
            // Sent after the directions were set, so that listeners read the new values. The whole
            // selection is reported as a position change, whether or not each record was altered.
            FContext.RecordsChanged({records, TRecordChange::Position, {}});
          });
  connect(FContext.Action(QStringLiteral("acShowSyncGpsReport")), &QAction::triggered, this, [this, owner] {
    TfrmSyncGPSReport report(owner, FPanel->SyncResults());
    report.exec();
  });
  // A window without this menu gets no Tracks submenu; the connections above do not depend on it.
  if (QMenu *map = FContext.Menu(QStringLiteral("mnuMap"))) {
    map->addSeparator();
    QMenu *tracks = map->addMenu(tr("Tracks"));
    tracks->setObjectName(QStringLiteral("mnuTracks"));
    // The command opens the file chooser; the recent files come beside it, while there are some.
    tracks->addAction(FPanel->acTrackOpen);
    QMenu *recent = tracks->addMenu(tr("Open Recent Track"));
    recent->setObjectName(QStringLiteral("subTrackOpenRecent"));
    // Filled anew at each opening, so the list follows the files opened meanwhile. With FPanel as
    // the context the connection ends when the panel goes.
    connect(recent, &QMenu::aboutToShow, FPanel, [this, recent] { FPanel->FillRecentTracksMenu(recent); });
    // Whether the entry is visible has to be settled when the outer menu opens: the recent menu's
    // own signal comes only once its entry has been reached.
    connect(tracks, &QMenu::aboutToShow, recent, [this, recent] {
      recent->menuAction()->setVisible(!FContext.Settings().RecentTracks.isEmpty());
      recent->setEnabled(FPanel->acTrackOpen->isEnabled());
    });
    recent->menuAction()->setVisible(!FContext.Settings().RecentTracks.isEmpty());
    tracks->addSeparator();
    // These are the same action objects as in the tree's menu, so their enabled state and texts
    // agree in both places. The list is taken once, here; an action added to that menu later would
    // not appear in this one.
    tracks->addActions(FPanel->popmnuTracks->actions());
  }
}

void TTracksPanelHost::AddRules() {
  FContext.Commands().AddPanelCommands(*FPanel);
  // The states themselves are ignored; their change is just the occasion to refresh the panel's
  // own actions.
  FContext.Commands().AddStatesListener([this](const QHash<QString, bool> &) { FPanel->UpdateTrackActions(true); });
  FContext.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.SyncResultsExist = FPanel->SyncResults().GetCount() > 0;
    // Three things must hold together: the panel's rename action is enabled, the tree has the
    // keyboard focus and the focused entry yields a file name. Without the focus test the rule
    // would also hold while the user works in another list.
    in.TracksRenameEnabled = FPanel->acTracksRenameTrackFile->isEnabled() && FPanel->tvTracks->hasFocus() &&
                             !FPanel->GetFocusedTrackFileName().isEmpty();
  });
}

// Shown and, when it shares its place with another dock, in front.
void TTracksPanelHost::ShowDock() {
  QDockWidget *dock = FContext.Window().Dock(QStringLiteral("aqdockTracks"));
  if (!dock) return;
  dock->show();
  dock->raise();
}

}  // namespace quorvel
