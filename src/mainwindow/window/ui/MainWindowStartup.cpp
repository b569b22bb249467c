// The window's start: the first folder or an earlier run's unsaved changes, the start-up options
// (files to select, the map's position and zoom, the edit or rename dialog) and those a second
// start hands over.
#include "mainwindow/window/ui/MainWindow.h"

#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/LocationCommands.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/PeripheryCommands.h"
#include "mainwindow/window/ui/StartupTasks.h"
#include "settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace quorvel {

void TfrmQuorvelMain::AfterStart() {
  try {
    // Seen now, an earlier run's changes take the place of the first folder; the files named on the
    // command line join them and are selected once the list stands.
    QStringList earlier;
    if (FStartupTasks->OfferEarlierChanges()) {
      for (int i = 0; i < FSaveQueue->GetUnsavedCount(); ++i) earlier << FSaveQueue->GetUnsaved(i)->GetFileName();
      for (const QString &file : std::as_const(FStartupOptions.Files))
        if (!earlier.contains(file)) earlier << file;
      FStartupOptions.Collection = false;
      FStartupOptions.ClearFolder();
    }
    UpdateActionStates();
    OpenFirstFolder(earlier);
    const bool wantsMap = FStartupOptions.ShowMarkers || FStartupOptions.ShowAllMarkers == 1 || FStartupOptions.ShowPosition;
    if (QDockWidget *map = Dock(QStringLiteral("aqdockMap")); wantsMap && map && !map->isVisible()) map->show();
    FStartupTasks->ReportUnknownArguments();
  } catch (...) {
    FStarted = true;
    throw;
  }
  FStarted = true;
  FReady = true;
  UpdateActionStates();
  ScheduleStartupOptions();
  FPeriphery->ApplySettings();
  FStartupTasks->RunAfterStartChecks();
}

void TfrmQuorvelMain::SetShowStartDialogs(bool show) {
  FStartupTasks->ShowStartDialogs = show;
  if (FExifToolHost) FExifToolHost->ShowStartDialogs = show;
}

void TfrmQuorvelMain::ScheduleStartupOptions() {
  if (FClosing) return;
  if (!FStartupOptions.IsEmpty()) FActionTimer->Schedule(Action(QStringLiteral("acTimerProcessStartupOptions")));
}

bool TfrmQuorvelMain::event(QEvent *event) {
  // The options skip their turn while a modal dialog is open; they run once the last one has closed.
  if (event->type() == QEvent::WindowUnblocked && FStarted) ScheduleStartupOptions();
  // The browser panels have Qt make the shown window anew on their first show; the new one starts in
  // the normal state, and a window manager would show a window restored maximised at its normal size.
  if (event->type() == QEvent::PlatformSurface &&
      static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated &&
      windowHandle())
    windowHandle()->setWindowStates(windowState());
  return QMainWindow::event(event);
}

void TfrmQuorvelMain::SetStartupArguments(const QByteArrayList &arguments) {
  FStartupOptions.Parse(arguments);
}

void TfrmQuorvelMain::HandOver(const QByteArray &payload) {
  if (FClosing) return;
  try {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (ModalActive()) {
      QApplication::beep();
      return;
    }
    FStartupOptions.Parse(TStartupOptions::HandOverArguments(payload));
    ScheduleStartupOptions();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("HandOver"), &error);
  }
}

void TfrmQuorvelMain::OpenFirstFolder(const QStringList &earlierChanged) {
  if (!FFileList) return;
  FFileList->History().Assign(FSettings->FolderHistory, FSettings->FolderHistoryIndex);
  ApplyViewModeSetting();
  FFileList->SetThumbnailSize(FSettings->ThumbnailSize);
  if (FSettings->UseLastSortingOnStartup)
    FFileList->SetSortState({FSettings->SortField, FSettings->SortDirection == 2, FSettings->SortTakenDateByUtc});
  if (!earlierChanged.isEmpty()) {
    FFileList->ShowCollection(earlierChanged);
    return;
  }
  if (FStartupOptions.ComparisonPending()) {
    FFileList->ShowCollection(FStartupOptions.ComparisonFiles());
    FStartupOptions.ClearFolder();
    return;
  }
  if (FStartupOptions.HasFiles()) {
    if (FStartupOptions.Collection && !FStartupOptions.Files.isEmpty()) FFileList->ShowCollection(FStartupOptions.Files);
    else FFileList->BrowseTo(FStartupOptions.StartFolder);
    FStartupOptions.ClearFolder();
    return;
  }
  if (FFlatMode->OpenCollection(FSettings->CurrentCollection)) return;
  FSettings->CurrentCollection.clear();
  const QString pictures = GetSpecialFolder(TSpecialFolder::Pictures);
  for (const QString &folder : {FSettings->GetInitialDir(), FFileList->History().Current(), pictures, QDir::homePath()})
    if (!folder.isEmpty() && FFileList->BrowseTo(folder)) return;
}

void TfrmQuorvelMain::ProcessStartupOptions() {
  if (!FFileList || FBusy.IsBusy() || ModalActive()) return;
  FLocationCommands->UseStartupFavoritesFile();
  // A comparison shows both sides as one collection with the left side's files selected: side by side
  // in one list (sorted by taken date, say) the user compares them and copies data from one side to
  // the other.
  const bool compare = FStartupOptions.ComparisonPending();
  const QStringList listed = compare ? FStartupOptions.ComparisonFiles() : FStartupOptions.Files;
  const bool collection = compare || (FStartupOptions.Collection && !FStartupOptions.Files.isEmpty());
  if (collection && FFileList->Model().ExplicitFiles() != listed) {
    // The list's changes are saved or dropped first, as before any other list.
    if (!FSaving->AskSaveChanges(true, false)) {
      FStartupOptions.ClearFiles();
      FStartupOptions.ClearFolder();
      EndComparison();
      return;
    }
    FFlatMode->MarkFlatMode(false);
    FFileList->ShowCollection(listed);
  } else if (!collection && !FStartupOptions.StartFolder.isEmpty() &&
           PathKey(FStartupOptions.StartFolder) != PathKey(FFileList->GetCurrentFolder()))
    FFileList->BrowseTo(FStartupOptions.StartFolder);
  // The files to select may be in a large folder's later batches: the end of the listing runs this again.
  if (FFileList->IsListing()) return;
  // A comparison selects its left side, also a folder's files; otherwise only files named one by one
  // are selected, and a folder opens as any other with its first file focused.
  if (!FStartupOptions.Files.isEmpty()) {
    const QStringList chosen = compare ? FStartupOptions.Files : FStartupOptions.NamedFiles();
    if (!chosen.isEmpty()) FFileList->SelectFilesByName(chosen, QString());
    FStartupOptions.ClearFiles();
  }
  if (FStartupOptions.SelectAll) {
    FFileList->SelectAllFiles(false);
    FStartupOptions.SelectAll = false;
  }
  if (!ProcessStartupActions()) return;
  UpdateActionStates();
  FStartupOptions.ClearFolder();
  // The start showed its map panel; kept, it would run the options again at every end of a busy spell.
  FStartupOptions.ShowMarkers = false;
}

bool TfrmQuorvelMain::ProcessStartupActions() {
  TActionRuleInput in;
  // The map's part of the input reads whether its panel is shown.
  in.MapPanelShown = PanelShown(QStringLiteral("aqdockMap"));
  Commands().FillRuleInput(in);
  const bool mapReady = in.MapLoaded && PanelShown(QStringLiteral("aqdockMap"));
  const auto showMap = [this] {
    if (QDockWidget *map = Dock(QStringLiteral("aqdockMap"))) map->show();
  };
  const auto run = [this](const char *name) {
    QAction *action = Action(QString::fromLatin1(name));
    if (action && action->isEnabled()) action->trigger();
  };
  UpdateActionStates();
  if (FStartupOptions.ShowPosition) {
    // The map's page-loaded report runs the options again.
    if (!mapReady) {
      showMap();
      return false;
    }
    FStartupOptions.ShowPosition = false;
    run("acMapSetMarkerFromFocusedFile");
  }
  UpdateActionStates();
  if (FStartupOptions.Zoom) {
    if (!mapReady) {
      showMap();
      return false;
    }
    FStartupOptions.Zoom = false;
    // The map follows the focus once the list's focus settles: settled now, it cannot move the map
    // away from the files after the zoom.
    if (FFileList->ScrollTimer().isActive()) FFileList->ScrollTimerElapsed();
    run("acMapZoomSelectedFiles");
  }
  UpdateActionStates();
  if (FStartupOptions.Edit) {
    FStartupOptions.Edit = false;
    run("acFilesEditLocation");
  } else if (FStartupOptions.Rename) {
    FStartupOptions.Rename = false;
    run("acFilesRename");
  }
  // The comparison is shown, its left side selected above.
  EndComparison();
  return true;
}

void TfrmQuorvelMain::EndComparison() {
  FStartupOptions.CompareDone = true;
  // The parser keeps adding to the right side until the window took it.
  FStartupOptions.CompareFiles.clear();
}

}  // namespace quorvel
