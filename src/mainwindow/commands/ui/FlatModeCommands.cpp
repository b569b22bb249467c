#include "mainwindow/commands/ui/FlatModeCommands.h"

#include "common/base/SafeFormat.h"
#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/commands/FlatScan.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/ScanInfoPanel.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "search/FileFilter.h"
#include "settings/Settings.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>

namespace quorvel {

TFlatModeCommands::TFlatModeCommands(TPanelContext &context, TFilterCommands &filter, QStatusBar &statusBar,
                                     QLabel &filesStatus)
    : QObject(context.Window().Widget()), FContext(context), FFilter(filter), FFilesStatus(filesStatus) {
  connect(context.Action(QStringLiteral("acFilesFlatMode")), &QAction::triggered, this, [this] { FlatModeCommand(); });

  // The collection files of the data folder, listed afresh each time the menu opens.
  QMenu *collections = context.Menu(QStringLiteral("mnuFile"))->addMenu(QString());
  collections->setObjectName(QStringLiteral("subFilesCollections"));
  context.Commands().AddMenu(collections);
  connect(collections, &QMenu::aboutToShow, this, [this] { RebuildCollectionsMenu(); });
  const auto setCollectionsTitle = [collections] { collections->setTitle(TranslateText(QStringLiteral("Collections"))); };
  setCollectionsTitle();
  connect(context.Menu(QStringLiteral("mnuFile")), &QMenu::aboutToShow, this, setCollectionsTitle);

  connect(context.Action(QStringLiteral("acTimerRebuildCollection")), &QAction::triggered, this, [this] {
    if (!FContext.HasFileList() || FCollectionFiles.isEmpty()) return;
    const IFileSelection &files = FContext.Selection();
    // A file listed before and after keeps its unsaved changes.
    QHash<QString, TImageDataPtr> changed;
    for (TMyExplorerItem *item : files.ItemsOfRecords({}))
      if (item->GetImageData().HasChanges()) changed.insert(PathKey(item->GetFilePath()), item->GetImageDataPtr());
    // A collection is no folder tree: flat mode ends with it, as when one is handed over.
    const bool flat = IsOn();
    MarkFlatMode(false);
    if (!FContext.FileList().ShowCollection(FCollectionFiles)) {
      MarkFlatMode(flat);
      return;
    }
    for (TMyExplorerItem *item : files.ItemsOfRecords({}))
      if (const TImageDataPtr kept = changed.value(PathKey(item->GetFilePath())))
        item->GetImageData().Assign(*kept, true, true);
    // Showing it was a root change, which forgets the current collection.
    FContext.Settings().CurrentCollection = FCollectionName;
    FFilter.UpdateModeLabels();
    FContext.Window().UpdateActionStates();
    if (FTellCollectionLeftOut) {
      FTellCollectionLeftOut = false;
      const QString leftOut =
          CollectionLeftOutText(FCollectionName, FCollectionLeftOut, FContext.FileList().Model().CollectionNotListed());
      if (!leftOut.isEmpty()) MessageDlgCentered(FContext.Window().Widget(), leftOut, mtWarning, mbOK);
    }
  });

  filter.FlatListFiltered = [flat = QPointer<TFlatModeCommands>(this)] { return !flat || flat->FlatFiltered(); };
  filter.RebuildFlatList = [flat = QPointer<TFlatModeCommands>(this)] {
    if (flat) flat->BuildFlatList({});
  };

  FScanPanel = new TScanInfoPanel(&statusBar);
  statusBar.addWidget(FScanPanel, 1);

  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    if (!FContext.HasFileList()) return;
    in.FlatModeShown = in.FlatModeShown || FContext.FileList().Model().IsFlatMode();
    in.CollectionShown = in.CollectionShown || FContext.FileList().Model().IsCollectionMode();
  });
}

bool TFlatModeCommands::IsOn() const { return FContext.ListInFlatMode(); }

void TFlatModeCommands::MarkFlatMode(bool on) {
  if (!FContext.HasFileList()) return;
  FContext.FileList().Model().SetFlatMode(on);
  FContext.Action(QStringLiteral("acFilesFlatMode"))->setChecked(on);
}

void TFlatModeCommands::FlatModeCommand() {
  QAction *action = FContext.Action(QStringLiteral("acFilesFlatMode"));
  const bool flat = IsOn();
  QStringList folders;
  if (!flat && FContext.HasSelection()) {
    const IFileSelection &files = FContext.Selection();
    for (int row = 0; row < files.ItemRowCount(); ++row) {
      if (!files.IsRowSelected(row)) continue;
      const TMyExplorerItem *item = files.ItemAtRow(row);
      if (!item || !item->IsFolder() || !QFileInfo(item->GetFilePath()).isDir()) {
        folders.clear();
        break;
      }
      folders.append(item->GetFilePath());
    }
    if (folders.size() == 1) folders.clear();
    if (folders.size() > 1) {
      const int answer = MessageDlgCentered(FContext.Window().Widget(),
                                            SafeWideFormat(TranslateText(QStringLiteral(
                                                               "Do you want to activate flat mode only for the %d selected folders?")),
                                                           static_cast<int>(folders.size())),
                                            mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) {
        action->setChecked(flat);
        return;
      }
      if (answer == mrNo) folders.clear();
    }
  }
  SetFlatMode(!flat, folders);
}

bool TFlatModeCommands::SetFlatMode(bool on, const QStringList &folders, bool rebuildNow) {
  QAction *action = FContext.Action(QStringLiteral("acFilesFlatMode"));
  const bool flat = IsOn();
  auto *tracks = qobject_cast<TTracksPanel *>(FContext.Window().PanelWidget(QStringLiteral("aqdockTracks")));
  // Either way the list is made anew: its unsaved changes are offered for saving first.
  if (!FContext.HasFileList() || on == flat || (AskSaveChanges && !AskSaveChanges(true, false)) ||
      (tracks && !tracks->ConfirmDiscardTrackChanges(true)) ||
      (on && FContext.FileList().Model().IsCollectionMode() && !ConfirmLeaveCollection())) {
    action->setChecked(flat);
    return false;
  }
  TFileListPanel &list = FContext.FileList();
  if (on && list.Model().IsCollectionMode()) {
    // The collection ends; the scan goes over the folder the list showed last.
    const QString focused = FocusedPath();
    const QString last = list.History().Current();
    list.Model().LeaveCollection(!last.isEmpty() || focused.isEmpty() ? last : QFileInfo(focused).absolutePath());
    FContext.Settings().CurrentCollection.clear();
  }
  // The files listed before and after keep their selection and focus.
  list.RememberSelection();
  list.Model().SetFlatMode(on);
  action->setChecked(on);
  FFilter.UpdateModeLabels();
  if (on) {
    FScannedNameTest.reset();
    if (rebuildNow) BuildFlatList(folders);
    return true;
  }
  // The list shows the focused file's folder as any folder it browses to: in the history, in the
  // directory box, and rebuilt as a new list; the question of a folder change was answered already.
  const QString focused = FocusedPath();
  const QString root = list.Model().RootFolder();
  const QString folder = !focused.isEmpty() ? QFileInfo(focused).absolutePath() : root;
  if (!list.BrowseTo(folder, false)) {
    list.Model().SetRootFolder(root);
    list.AfterRootRebuild();
  }
  FContext.Window().UpdateActionStates();
  return true;
}

bool TFlatModeCommands::FlatFiltered() const {
  return FScannedNameTest && (FScannedNameTest->isEmpty() || *FScannedNameTest == FlatScanNameTest(FFilter.Filter()));
}

QString TFlatModeCommands::FocusedPath() const {
  const TMyExplorerItem *item = FContext.Selection().FocusedItem();
  return item ? item->GetFilePath() : QString();
}

bool TFlatModeCommands::ConfirmLeaveCollection() {
  if (!FContext.Window().Started()) return false;
  return !FContext.Settings().CurrentCollection.isEmpty() ||
         MessageBoxDlg(TranslateText(QStringLiteral("You are currently in collection mode.\r\n\r\nDo you really want "
                                                    "to change the current directory\r\nand lose your current "
                                                    "collection?")),
                       mtConfirmation, mbYes | mbNo) == mrYes;
}

void TFlatModeCommands::BuildFlatList(const QStringList &folders) {
  if (FScanning || !FContext.HasFileList()) return;
  // A list without a folder (a collection) has no tree to scan.
  QStringList tops = folders.isEmpty() ? QStringList{FContext.FileList().Model().RootFolder()} : folders;
  tops.removeAll(QString());
  if (tops.isEmpty()) return;
  IPanelWindow &window = FContext.Window();
  if (!window.BeginBusy(0, QString())) return;
  FScanning = true;
  TFileListPanel &list = FContext.FileList();
  TFileListModel &model = list.Model();
  // A flat list sorts by name: a sort by metadata would wait for the records of the whole tree.
  list.ResetSortToName();
  TFlatScan scan(FContext.Settings().FileFormatGroups());
  scan.AddItem = [&model](const QString &folder, const TFolderEntry &entry) { return model.AddFolderEntry(folder, entry); };
  // The filter's name test decides while scanning, so a file type filter reads no record.
  const TFileFilter &filter = FFilter.Filter();
  if (filter.Enabled) scan.NameFilter = [&filter](const QString &fileName) { return FileNamePassesFilter(filter, fileName); };
  scan.OnFolder = [this, &scan](const QString &folder) {
    FScanPanel->SetCounts(scan.Counts());
    FScanPanel->SetFolder(folder);
  };
  scan.IsCancelled = [this] { return FContext.Busy().IsCancelled(); };
  FFilesStatus.hide();
  FScanPanel->Start();
  // A failed scan ends like a finished one: idle, panel hidden, the error shown.
  QString failure;
  try {
    model.Clear();
    model.SetFoldersFound(0);
    scan.Scan(tops);
  } catch (const std::exception &error) {
    failure = QString::fromUtf8(error.what());
  }
  // Also a cancelled or failed scan counts as filtered: else every filter application would scan again.
  FScannedNameTest = FlatScanNameTest(filter);
  // The status line counts the folders that gave images.
  model.SetFoldersFound(scan.Counts().FoldersFound);
  FScanPanel->SetCounts(scan.Counts());
  FScanPanel->Stop();
  FFilesStatus.show();
  FScanning = false;
  window.EndBusy();
  // What follows every new list: sort, focus, the records' handlers, the tracks of the folder.
  list.AfterRootRebuild();
  window.UpdateActionStates();
  if (!failure.isEmpty()) window.ShowError(failure);
}

bool TFlatModeCommands::OpenCollection(const QString &name) {
  if (name.isEmpty()) return false;
  const QString file = CollectionFileName(FContext.Settings().DataFolder() + QStringLiteral("collections"), name);
  if (file.isEmpty()) {
    GLog(lcError,
         QStringLiteral("Collection name \"%1\" is no file name in the collections folder; none opened").arg(name));
    return false;
  }
  if (!QFileInfo(file).isFile()) return false;
  try {
    FCollectionFiles = LoadCollectionFile(file, &FCollectionLeftOut);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("Collection %1").arg(file), &error);
    return false;
  }
  FCollectionName = name;
  FTellCollectionLeftOut = true;
  FContext.Settings().CurrentCollection = name;
  FContext.Schedule(QStringLiteral("acTimerRebuildCollection"));
  return true;
}

void TFlatModeCommands::ShowFilesLater(const QStringList &files) {
  FCollectionFiles = files;
  FCollectionName.clear();
  FTellCollectionLeftOut = false;
  FContext.Schedule(QStringLiteral("acTimerRebuildCollection"));
}

void TFlatModeCommands::RebuildCollectionsMenu() {
  QMenu *menu = FContext.Menu(QStringLiteral("subFilesCollections"));
  menu->clear();
  TSettings &settings = FContext.Settings();
  const QStringList files = CollectionFiles(settings.DataFolder() + QStringLiteral("collections"));
  // Each entry goes to the top in turn: the menu shows the collections in reverse order.
  for (const QString &file : files) {
    const QString name = CollectionName(file);
    auto *item = new QAction(QString(name).replace(u'&', QStringLiteral("&&")), menu);
    item->setCheckable(true);
    item->setChecked(name == settings.CurrentCollection);
    item->setEnabled(!FContext.Busy().IsBusy());
    connect(item, &QAction::triggered, this, [this, file, name] {
      // The collection takes the list's place, as a folder change does: its changes are offered first.
      if (AskSaveChanges && !AskSaveChanges(true, true)) return;
      try {
        // Kept for the rebuild, which also shows it again later: else that shows the one before.
        FCollectionFiles = LoadCollectionFile(file, &FCollectionLeftOut);
      } catch (const std::exception &error) {
        FContext.Window().ShowError(QString::fromUtf8(error.what()));
        return;
      }
      FCollectionName = name;
      FTellCollectionLeftOut = true;
      FContext.Settings().CurrentCollection = name;
      FContext.Schedule(QStringLiteral("acTimerRebuildCollection"));
    });
    menu->insertAction(menu->actions().value(0), item);
  }
}

}  // namespace quorvel
