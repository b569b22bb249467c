// The window's side of the file list: its commands, the folder-tree panel, favourite folders, the
// sort menu, the question before leaving a collection and the start-up options that act on files.
#include "common/Logger.h"
#include "common/Paths.h"
#include "common/Prompt.h"
#include "common/Translation.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/record/ImageDataFields.h"
#include "mainwindow/filelist/FavoriteFolders.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/ui/MapTrackUpkeep.h"
#include "tracks/ui/TracksPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMap>

namespace quorvel {

namespace {

// The wait cursor for the length of a command.
struct TWaitCursor {
  // Qt stacks override cursors, so these scopes may be nested; each one takes back only its own
  // cursor.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The English caption of a command or menu the file list adds, translated whenever the language changes.
constexpr const char *kEnglishCaption = "englishCaption";

// Keeps the English caption as a property beside the translated title, so SetFileListCaptions can
// translate from the original again. The menu is returned to let the call stand inside addMenu.
QMenu *CaptionedMenu(QMenu *menu, const QString &caption) {
  menu->setProperty(kEnglishCaption, caption);
  menu->setTitle(TranslateText(caption));
  return menu;
}

}  // namespace

// Translates again from the stored English captions. Actions and menus without the property give
// an invalid QVariant and are left alone, so captions set elsewhere are not touched.
void TfrmQuorvelMain::SetFileListCaptions() {
  for (QAction *action : std::as_const(FActions))
    if (const QVariant caption = action->property(kEnglishCaption); caption.isValid())
      action->setText(TranslateText(caption.toString()));
  for (QMenu *menu : std::as_const(FMenus))
    if (const QVariant caption = menu->property(kEnglishCaption); caption.isValid())
      menu->setTitle(TranslateText(caption.toString()));
}

// Finds a command by name or creates it. The caption and the checkable flag count only for a new
// action; one that exists already keeps its own, so callers that need it checkable must set that
// themselves. Without a menu name the action is registered but placed in no menu.
QAction *TfrmQuorvelMain::FileListAction(const QString &name, const QString &caption, const QString &menu,
                                         bool checkable) {
  QAction *action = Action(name);
  if (!action) {
    action = new QAction(this);
    action->setObjectName(name);
    action->setCheckable(checkable);
    action->setProperty(kEnglishCaption, caption);
    action->setText(TranslateText(caption));
    FActions.insert(name, action);
    addAction(action);
    // Only a new action is added to the menu; one found by name stays where it already is.
    if (QMenu *owner = Menu(menu)) owner->addAction(action);
  }
  // Naming a menu also makes the command and that menu visible, for found and new actions alike.
  if (QMenu *owner = Menu(menu)) {
    action->setVisible(true);
    owner->menuAction()->setVisible(true);
  }
  return action;
}

// Sets up the list from the settings first, then connects commands and callbacks. The callbacks
// that write to the settings are assigned only after the stored values have been applied.
void TfrmQuorvelMain::CreateFileListCommands() {
  if (!FFileList) return;
  TFileListPanel &list = *FFileList;
  const QString file = QStringLiteral("mnuFile");
  const QString edit = QStringLiteral("mnuEdit");
  const QString view = QStringLiteral("mnuView");
  // Wraps the work of a command: it runs only while the file list exists, which protects the list
  // references the handlers hold, and the action states are brought up to date after it. Handlers
  // therefore need no UpdateActionStates of their own.
  const auto on = [this](QAction *action, std::function<void()> work) {
    connect(action, &QAction::triggered, this, [this, work = std::move(work)] {
      if (!FFileList) return;
      work();
      UpdateActionStates();
    });
  };

  list.Layouts().Load(*FSettings);
  list.SetThumbnailSize(FSettings->ThumbnailSize);
  list.SetThumbnailLinesCount(FSettings->ThumbnailLinesCount);
  list.SetShowCaption(FSettings->ShowThumbnailCaption);
  list.SetShowHint(FSettings->ShowHint);
  list.SetSmallIcons(FSettings->ToolbarsIconSize == 1);
  list.RecentSortFields() = FSettings->MRUSortFields;
  list.ApplyLayouts();

  on(FileListAction(QStringLiteral("acFilesOpenFolder"), {}, file), [&list = *FFileList] { list.OpenFolderPopup(); });
  on(FileListAction(QStringLiteral("acFilesRefresh"), {}, file), [&list = *FFileList] { list.Refresh(); });
  on(FileListAction(QStringLiteral("acFilesSelectAll"), {}, edit), [&list = *FFileList] { list.SelectAllFiles(false); });
  on(FileListAction(QStringLiteral("acFilesOrTracksInvertSelection"), QStringLiteral("Invert Selection"), edit),
     [&list = *FFileList] { list.SelectAllFiles(true); });
  on(FileListAction(QStringLiteral("acFilesOrTracksSelectNone"), {}, edit), [&list = *FFileList] { list.ClearFileSelection(); });
  // Turns a member function of the list into a handler with a wait cursor. The list's address and
  // the member pointer are copied into the handler, which outlives this function.
  const auto select = [&list = *FFileList](void (TFileListPanel::*step)()) {
    return [files = &list, step] {
      const TWaitCursor wait;
      (files->*step)();
    };
  };
  on(FileListAction(QStringLiteral("acFilesFirst"), {}, view), select(&TFileListPanel::SelectFirstFile));
  on(FileListAction(QStringLiteral("acFilesPrev"), {}, view), select(&TFileListPanel::SelectPreviousFile));
  on(FileListAction(QStringLiteral("acFilesNext"), {}, view), select(&TFileListPanel::SelectNextFile));
  on(FileListAction(QStringLiteral("acFilesLast"), {}, view), select(&TFileListPanel::SelectLastFile));
  // Asks for the keys held at this moment, not those of the last event handled, so the answer is
  // also right when the command is triggered from code.
  const auto ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
  // With Ctrl held, Back and Next leave the folder history aside and go to the neighbouring folder
  // with images.
  on(FileListAction(QStringLiteral("acFilesNavigationBack"), {}, view), [this, &list = *FFileList, ctrlHeld] {
    if (ctrlHeld()) GoToNeighbourFolder(false);
    else list.GoBack();
  });
  on(FileListAction(QStringLiteral("acFilesNavigationNext"), {}, view), [this, &list = *FFileList, ctrlHeld] {
    if (ctrlHeld()) GoToNeighbourFolder(true);
    else list.GoNext();
  });
  // Goes through the commands and not straight to the list, so the Ctrl rule and the state update
  // apply here as well.
  list.OnNavigate = [this](bool next) {
    Action(next ? QStringLiteral("acFilesNavigationNext") : QStringLiteral("acFilesNavigationBack"))->trigger();
  };
  // Hands out the cached folder without searching. An empty string means that NeighbourFolder has
  // not looked for it yet.
  list.NeighbourFolder = [this](bool next) { return next ? FNextTreeFolder : FPreviousTreeFolder; };
  list.OnContextMenu = [this](const QPoint &at) { ShowFileListMenu(at); };
  on(FileListAction(QStringLiteral("acFilesPrevTreeFolder"), QStringLiteral("Previous Folder with Images"), view),
     [this] { GoToNeighbourFolder(false); });
  on(FileListAction(QStringLiteral("acFilesNextTreeFolder"), QStringLiteral("Next Folder with Images"), view),
     [this] { GoToNeighbourFolder(true); });
  on(FileListAction(QStringLiteral("acFilesDirectoryUp"), {}, view), [&list = *FFileList] { list.DirectoryUp(); });

  // Views and hints.
  QAction *report = FileListAction(QStringLiteral("acFilesViewReport"), {}, view);
  QAction *thumbs = FileListAction(QStringLiteral("acFilesViewThumbnails"), {}, view);
  // FileListAction makes only new actions checkable, so it is set here for the case that these
  // already exist.
  report->setCheckable(true);
  thumbs->setCheckable(true);
  // Reads the mode back after setting it, so the setting and both check marks follow what the list
  // really shows, even if it did not take the requested mode. The lambda is copied into its
  // handlers, as this function's locals end before they run.
  const auto setView = [this, &list = *FFileList, report, thumbs](int mode) {
    list.SetViewMode(mode);
    FSettings->ViewMode = static_cast<quint8>(list.ViewMode());
    report->setChecked(list.ViewMode() == 0);
    thumbs->setChecked(list.ViewMode() == 1);
    UpdateRatingShortcuts();
  };
  on(report, [setView] { setView(0); });
  on(thumbs, [setView] { setView(1); });
  // Mode 1 goes to 0, and any other mode goes to 1.
  on(FileListAction(QStringLiteral("acFilesViewMode"), QStringLiteral("View Mode")),
     [&list = *FFileList, setView] { setView(list.ViewMode() == 1 ? 0 : 1); });
  QAction *hints = FileListAction(QStringLiteral("acFilesShowHint"), {}, view, true);
  hints->setChecked(FSettings->ShowHint);
  on(hints, [this, &list = *FFileList, hints] {
    FSettings->ShowHint = hints->isChecked();
    list.SetShowHint(FSettings->ShowHint);
  list.SetSmallIcons(FSettings->ToolbarsIconSize == 1);
  });

  // Sorting.
  auto *sortMenu = new QMenu(this);
  sortMenu->setObjectName(QStringLiteral("msubFilesSort"));
  FMenus.insert(sortMenu->objectName(), sortMenu);
  Menu(view)->addMenu(CaptionedMenu(sortMenu, QStringLiteral("Sort")));
  // The menu is filled anew at each opening, since its entries depend on the visible columns, the
  // recent fields and the collection mode.
  connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu] { BuildSortMenu(sortMenu); });
  // These three name no menu, because BuildSortMenu places them itself at each opening.
  QAction *ascending = FileListAction(QStringLiteral("acFilesSortDirectionAscending"), QStringLiteral("Ascending"), {}, true);
  QAction *descending = FileListAction(QStringLiteral("acFilesSortDirectionDescending"), QStringLiteral("Descending"), {}, true);
  QAction *byUtc = FileListAction(QStringLiteral("acFilesSortTakenDateByUtc"), QStringLiteral("Sort Taken Date by UTC"), {}, true);
  on(ascending, [&list = *FFileList] { list.SetSortDescending(false); });
  on(descending, [&list = *FFileList] { list.SetSortDescending(true); });
  on(byUtc, [&list = *FFileList, byUtc] { list.SetSortTakenDateByUtc(byUtc->isChecked()); });
  // Copies the list's sort state to the settings. The direction is stored as a number, 1 for
  // ascending and 2 for descending.
  list.OnSortChanged = [this, &list = *FFileList] {
    const TFileListSortState &state = list.SortState();
    FSettings->SortField = state.Field;
    FSettings->SortDirection = state.Descending ? 2 : 1;
    FSettings->SortTakenDateByUtc = state.TakenDateByUtc;
    FSettings->MRUSortFields = list.RecentSortFields();
    if (QAction *sort = Action(QStringLiteral("acFilesSort"))) sort->setToolTip(list.SortHint());
  };
  list.OnLayoutChanged = [this, &list = *FFileList] {
    FSettings->ThumbnailSize = list.ThumbnailSize();
    FSettings->ThumbnailLinesCount = list.ThumbnailLinesCount();
    list.Layouts().Store(*FSettings);
    UpdateRatingShortcuts();
  };

  // Ratings: one undo group; a waiting save of the same file gives way to the new value.
  list.OnSetRating = [this](const std::vector<TMyExplorerItem *> &items, int rating) {
    const TWaitCursor wait;
    FChangesHistory->BeginChange();
    // Ends the undo group however the handler is left, also by an exception, so BeginChange always
    // gets its EndChange.
    struct TEndChange {
      TChangesHistory &History;
      ~TEndChange() { History.EndChange(); }
    } end{*FChangesHistory};
    for (TMyExplorerItem *item : items) {
      const TImageDataPtr &record = item->GetImageDataPtr();
      if (FSaveQueue) FSaveQueue->Remove(record, false);
      // Must come before SetValue, so that the history sees the record with its old rating.
      FChangesHistory->AddChange(record);
      record->SetValue(TImageDataItemType::Rating, Variant(qint32(rating)));
    }
  };
  // The keys 0 to 5 rate while the list has the focus and shows the rating.
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateRatingShortcuts(); });

  // Favourite folders, in the file menu and in the folder tree's context menu.
  QAction *add = FileListAction(QStringLiteral("acFilesfavoriteAdd"), QStringLiteral("Add Current Folder to Favorites"));
  QAction *remove = FileListAction(QStringLiteral("acFilesfavoriteRemove"), QStringLiteral("Remove Current Folder from Favorites"));
  QAction *removeMissing = FileListAction(QStringLiteral("acFilesFavoriteRemoveNonExistents"),
                                          QStringLiteral("Remove Not Existing Folders"));
  on(add, [this, &list = *FFileList] { AddFavoriteFolder(FSettings->FavoriteFolders, list.GetCurrentFolder()); });
  on(remove, [this, &list = *FFileList] { RemoveFavoriteFolder(FSettings->FavoriteFolders, list.GetCurrentFolder()); });
  // The list of favorites is shortened only after a clear Yes.
  on(removeMissing, [this] {
    if (MessageBoxDlg(TranslateText(QStringLiteral(
                          "Do you really want to remove all not existing\r\ndirectories from your favorites list?")),
                      mtConfirmation, mbYes | mbNo) == mrYes)
      RemoveMissingFavoriteFolders(FSettings->FavoriteFolders);
  });
  auto *favorites = new QMenu(this);
  favorites->setObjectName(QStringLiteral("subFilesFoldersFavorites"));
  FMenus.insert(favorites->objectName(), favorites);
  Menu(file)->addMenu(CaptionedMenu(favorites, QStringLiteral("Favorite Folders")));
  // Both favorites menus, this one and the folder tree's below, are filled by the same method and
  // so offer the same entries.
  connect(favorites, &QMenu::aboutToShow, this, [this, favorites] { BuildFavoritesMenu(favorites); });

  // The folder tree.
  auto *tree = new TFolderTreePanel;
  FFolderTree = tree;
  SetPanelWidget(QStringLiteral("aqdockFolderTree"), tree);
  auto *treeFavorites = new QMenu(this);
  treeFavorites->setObjectName(QStringLiteral("subFolderTreeFavorites"));
  FMenus.insert(treeFavorites->objectName(), treeFavorites);
  tree->ContextMenu()->addMenu(CaptionedMenu(treeFavorites, QStringLiteral("Favorite Folders")));
  connect(treeFavorites, &QMenu::aboutToShow, this, [this, treeFavorites] { BuildFavoritesMenu(treeFavorites); });
  // The tree asks for the folder through this callback when it needs it, so it keeps no reference
  // to the list.
  tree->CurrentListFolder = [&list = *FFileList] { return list.Model().RootFolder(); };
  tree->OnBrowse = [&list = *FFileList](const QString &folder) {
    const TWaitCursor wait;
    list.BrowseTo(folder);
  };
  on(FileListAction(QStringLiteral("acFolderTreeRefresh"), QStringLiteral("Refresh Folders")),
     [tree] { tree->RefreshSelected(); });
  if (QDockWidget *dock = Dock(QStringLiteral("aqdockFolderTree"))) {
    QAction *toggle = FileListAction(QStringLiteral("acViewDockFolderTree"), {}, view, true);
    toggle->setChecked(dock->isVisible());
    // The order matters: setVisible can send visibilityChanged at once, and its handler calls
    // FollowList, so SetSyncPending has to come before it.
    on(toggle, [dock, tree, toggle] {
      tree->SetSyncPending();
      dock->setVisible(toggle->isChecked());
    });
    connect(dock, &QDockWidget::visibilityChanged, this, [this, tree, toggle, &list = *FFileList](bool visible) {
      // Closing hides the panels while the commands are already going.
      if (FClosing) return;
      // The dock can also be closed by its own button, so the check mark follows it here.
      // setChecked does not emit triggered, so this does not run the toggle command again.
      toggle->setChecked(visible);
      tree->SetStarted(FStarted);
      if (visible) tree->FollowList(list.Model().RootFolder());
    });
    connect(dock, &QDockWidget::topLevelChanged, this, [tree] { tree->SetSyncPending(); });
  }

  // Root changes: the collection question, the tree, the neighbour folders, the light save.
  list.OnRootChanging = [this, &list = *FFileList](const QString &) {
    // Returning false refuses the change of folder. The questions below follow one another, and
    // the first refusal ends them.
    if (FBusy.IsBusy()) return false;
    // Only a collection without a name is asked about, as CurrentCollection is empty then; a named
    // one passes without a question.
    if (FStarted && list.Model().IsCollectionMode() && FSettings->CurrentCollection.isEmpty() &&
        MessageBoxDlg(TranslateText(QStringLiteral("You are currently in collection mode.\r\n\r\nDo you really want "
                                                   "to change the current directory\r\nand lose your current "
                                                   "collection?")),
                      mtConfirmation, mbYes | mbNo) != mrYes)
      return false;
    bool keepFlat = false;
    // Three answers are possible: Yes leaves flat mode, No goes to the new folder and keeps flat
    // mode, and Cancel stays in the current folder.
    if (FStarted && FDataCommands && FDataCommands->FlatMode) {
      const int answer = MessageBoxDlg(
          TranslateText(QStringLiteral("You are currently in flat mode.\r\n\r\nDo you want to switch back to normal "
                                       "mode before changing the current folder?")),
          mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) return false;
      keepFlat = answer == mrNo;
    }
    // The changed tracks of the folder being left go with it.
    if (FTracksPanel && !FTracksPanel->ConfirmDiscardTrackChanges(true)) return false;
    // The records of the folder being left go too: unsaved changes are offered for saving first.
    if (!AskSaveChanges(true, true)) return false;
    // Flat mode is changed only after all questions have been passed. Cancelling at the tracks or
    // the unsaved changes thus leaves the mode and its check mark as they were.
    if (FDataCommands) {
      // Carries the answer over to OnRootChanged, which resets it and schedules the new flat list.
      FDataCommands->KeepFlatMode = keepFlat;
      if (FDataCommands->FlatMode && !keepFlat) {
        FDataCommands->FlatMode = false;
        Action(QStringLiteral("acFilesFlatMode"))->setChecked(false);
      }
    }
    return true;
  };
  list.OnRootChanged = [this, tree](const QString &folder) {
    tree->SetStarted(FStarted);
    // The neighbours belong to the folder just left. An empty string makes NeighbourFolder search
    // again when they are next needed.
    FPreviousTreeFolder.clear();
    FNextTreeFolder.clear();
    // A folder ends the named collection; showing a collection is no change of folder.
    if (!FFileList->Model().IsCollectionMode()) {
      FSettings->CurrentCollection.clear();
      tree->FollowList(folder);
    }
    if (FDataCommands && FDataCommands->KeepFlatMode) {
      // Reset before the rebuild is scheduled, so one answer leads to one rebuild and does not
      // affect the next change of folder.
      FDataCommands->KeepFlatMode = false;
      FActionTimer->Schedule(Action(QStringLiteral("acTimerRebuildFlat")));
    }
    // Root changes during start-up or closing are not saved.
    if (FReady && !FClosing) SaveSettings(true);
  };
  on(Action(QStringLiteral("acTimerRebuildFlat")), [this] {
    // The mode is tested again, since it may have been switched off between the scheduling and
    // this run.
    if (FDataCommands && FDataCommands->FlatMode) BuildFlatList({});
  });

  // Reading records at once shows progress and may be cancelled with Esc.
  TFileListBusyHooks hooks;
  // The hooks lend the window's busy state to the list, which reports through them and need not
  // know the window.
  hooks.Begin = [this](int max, const QString &text) { return BeginBusy(max, text); };
  hooks.Step = [this] { StepBusy(); };
  hooks.End = [this] { EndBusy(); };
  hooks.Cancelled = [this] { return FBusy.IsCancelled(); };
  hooks.ShowMessage = [](const QString &text) { MessageBoxDlg(text, mtInformation, mbOK); };
  QAction *readAll = FileListAction(QStringLiteral("acTimerFilesReadAllData"), QStringLiteral("Read all data"));
  hooks.ParkReadAll = [this, readAll] { FBusy.Park(readAll); };
  list.SetBusyHooks(std::move(hooks));
  on(readAll, [&list = *FFileList] { list.EnsureAllDataRead(); });

  // The steps after a rebuild run as a command at once; the filter is applied again afterwards.
  on(Action(QStringLiteral("acTimerAfterFilesRebuild")), [this, &list = *FFileList] {
    const TWaitCursor wait;
    list.AfterFilesRebuild();
    // Every new list asks again before its changes would be dropped.
    FAskBeforeDiscard = true;
    // The argument is true only while the start is unfinished and start-up options were given.
    if (FMapTrackUpkeep) FMapTrackUpkeep->AfterFilesRebuild(!FStarted && !FStartupOptions.IsEmpty());
    if (FDataCommands && !FDataCommands->FlatMode)
      FActionTimer->Schedule(Action(QStringLiteral("acTimerCheckFilterApply")));
  });
  // trigger() runs the handler above before it returns, unlike the steps handed to FActionTimer.
  // It is set after that handler has been connected, so a rebuild finds it in place.
  list.RunAfterFilesRebuild = [this] { Action(QStringLiteral("acTimerAfterFilesRebuild"))->trigger(); };
  // Looks at the filter when the action runs, so a filter switched off since the scheduling is not
  // applied.
  on(Action(QStringLiteral("acTimerCheckFilterApply")), [this] {
    if (FDataCommands && FDataCommands->Filter->Enabled) ApplyFilter();
  });

  // The command rules read the list's counters and where its focus stands.
  AddRuleInput([this](TActionRuleInput &in) {
    // Without a list the inputs keep their initial values.
    if (!FFileList) return;
    const TFileCounts &counts = FFileList->Counts();
    in.VisibleCount = counts.VisibleFiles;
    in.SelectedCount = counts.VisibleSelected;
    in.ChangedCount = counts.FilesUnsaved;
    in.VisibleChangedCount = counts.VisibleUnsaved;
    in.VisibleUnchangedCount = counts.VisibleSaved;
    in.UnchangedCount = counts.FilesSaved;
    in.VisibleWithPositionCount = counts.VisibleWithPosition;
    in.SelectedWithPositionCount = counts.SelectedWithPosition;
    in.ShownOnMapCount = counts.FilesMarkerShown;
    in.AllRecordsRead = counts.AllLoaded;
    const TFileNavigation &navigation = FFileList->Navigation();
    in.FocusedIsFirst = navigation.AtFirst;
    in.FocusedIsLast = navigation.AtLast;
    in.FocusedHasPrevious = navigation.HasPrevious;
    in.FocusedHasNext = navigation.HasNext;
    in.FolderHistoryIndex = FFileList->History().Index();
    // The last index is one below the count: 3 folders give 2, and an empty history gives -1.
    in.FolderHistoryLastIndex = FFileList->History().Count() - 1;
    in.CollectionShown = FFileList->Model().IsCollectionMode();
    // An empty cache means not searched yet, so the input keeps its initial value. A finished
    // search without a result is passed on as kNoNeighbourFolder.
    if (!FPreviousTreeFolder.isEmpty()) in.PreviousSiblingFolder = FPreviousTreeFolder;
    if (!FNextTreeFolder.isEmpty()) in.NextSiblingFolder = FNextTreeFolder;
    in.CtrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  });
}

// Builds the menu in three parts: recent sort fields, direction and UTC options, and one submenu
// per field group. The list must exist, as it is used here without a test.
void TfrmQuorvelMain::BuildSortMenu(QMenu *menu) {
  // clear() deletes only actions the menu owns itself. The direction and UTC actions belong to the
  // window, so they survive and can be added again below.
  menu->clear();
  TFileListPanel &list = *FFileList;
  const TFileListSortState &state = list.SortState();
  // Fields 0 and 1 are treated as the same one: 0 becomes 1, while 5 stays 5. The check marks
  // below compare with this value.
  const int sortField = state.Field <= 1 ? 1 : state.Field;
  // The folder column is offered only for a collection; otherwise the list shows the files of one
  // root folder.
  const bool folderColumn = list.Model().IsCollectionMode();
  const TImageInfoFields &columns = list.Layouts().Columns;
  // The folder column has no image data type behind it, so its caption cannot come from the
  // field's caption function.
  const auto caption = [](int field) {
    if (field == kFolderColumnTag) return TranslateText(QStringLiteral("Folder"));
    return GetImageDataItemCaption(FieldTypeOfTag(field), true);
  };
  const auto entry = [this, sortField, &caption](QMenu *owner, int field) {
    QAction *item = owner->addAction(caption(field));
    item->setCheckable(true);
    item->setChecked(field == sortField);
    // The field is copied into the handler, and the list is looked up again when the entry is
    // chosen.
    connect(item, &QAction::triggered, this, [this, field] {
      if (FFileList) FFileList->SetSortField(field);
    });
  };
  for (qint32 field : list.RecentSortFields()) {
    const TImageDataItemType type = FieldTypeOfTag(field);
    // In a collection all recent fields are shown. Otherwise the folder column is left out, and a
    // field must have a known type and be among the visible columns.
    const bool shown = field == kFolderColumnTag ? folderColumn
                                                 : folderColumn || (type != TImageDataItemType::Dummy &&
                                                                    columns.IndexOfVisible(type) >= 0);
    if (shown) entry(menu, field);
  }
  menu->addSeparator();
  // Setting the check marks does not sort again, since the handlers listen to triggered and not to
  // toggled.
  Action(QStringLiteral("acFilesSortDirectionAscending"))->setChecked(!state.Descending);
  Action(QStringLiteral("acFilesSortDirectionDescending"))->setChecked(state.Descending);
  menu->addAction(Action(QStringLiteral("acFilesSortDirectionAscending")));
  menu->addAction(Action(QStringLiteral("acFilesSortDirectionDescending")));
  menu->addSeparator();
  Action(QStringLiteral("acFilesSortTakenDateByUtc"))->setChecked(state.TakenDateByUtc);
  menu->addAction(Action(QStringLiteral("acFilesSortTakenDateByUtc")));
  menu->addSeparator();
  // One submenu per group of fields, holding the report columns of that group.
  QMap<int, QMenu *> groups;
  // Creates the submenu of a group at its first field, so the submenus stand in the order in which
  // the columns first reach them. Columns of the groups 2, 0, 2 give two submenus, first 2 with
  // two entries, then 0 with one.
  const auto groupMenu = [menu, &groups](int group) {
    if (QMenu *existing = groups.value(group)) return existing;
    QMenu *sub = menu->addMenu(GetImageDataItemGroupCaption(group));
    groups.insert(group, sub);
    return sub;
  };
  for (int i = 0; i < columns.GetVisibleCount(); ++i) {
    const TImageDataItemType type = columns.GetVisibleField(i)->FieldType;
    const int group = GetImageDataItemGroup(type);
    QMenu *sub = groupMenu(group);
    entry(sub, Ord(type));
    // The folder entry has no group of its own and stands right after the file name.
    if (type == TImageDataItemType::Filename && folderColumn) entry(sub, kFolderColumnTag);
    // Marks the submenu that holds the current sort field, so it can be found without opening each
    // one. Sorting by folder marks the file name's group, where that entry stands.
    if (Ord(type) == sortField || (type == TImageDataItemType::Filename && sortField == kFolderColumnTag)) {
      sub->menuAction()->setCheckable(true);
      sub->menuAction()->setChecked(true);
    }
  }
}

// Fills either favorites menu from the settings. The add and remove actions belong to the window
// and are shared by both menus, so their states are worked out anew at each opening.
void TfrmQuorvelMain::BuildFavoritesMenu(QMenu *menu) {
  menu->clear();
  TFileListPanel &list = *FFileList;
  QStringList &favorites = FSettings->FavoriteFolders;
  const QString current = list.Model().RootFolder();
  const bool collection = list.Model().IsCollectionMode();
  const bool exists = !current.isEmpty() && QFileInfo(current).isDir();
  QAction *add = Action(QStringLiteral("acFilesfavoriteAdd"));
  QAction *remove = Action(QStringLiteral("acFilesfavoriteRemove"));
  add->setEnabled(exists && !IsFavoriteFolder(favorites, current) && !collection);
  // A disabled add action means a favorite only outside a collection, hence the second test. An
  // existing favorite folder gives add off and remove on; in a collection both are off.
  remove->setEnabled(exists && !add->isEnabled() && !collection);
  menu->addAction(add);
  menu->addAction(remove);
  menu->addSeparator();
  for (const QString &folder : std::as_const(favorites)) {
    QAction *item = menu->addAction(folder);
    item->setCheckable(true);
    item->setChecked(folder == current);
    item->setEnabled(QFileInfo(folder).isDir());
    // The folder is copied into the handler, as the list of favorites may change while the menu
    // exists.
    connect(item, &QAction::triggered, this, [this, folder] {
      if (FFileList) FFileList->BrowseTo(folder);
    });
  }
  // The clean-up command appears only when there is something to remove.
  if (!MissingFavoriteFolders(favorites).isEmpty()) {
    menu->addSeparator();
    menu->addAction(Action(QStringLiteral("acFilesFavoriteRemoveNonExistents")));
  }
}

// Searches at most once for each direction until the cache is cleared by a change of root. The
// cache has three states: empty for not searched, kNoNeighbourFolder for searched without result,
// and otherwise the folder found.
QString TfrmQuorvelMain::NeighbourFolder(bool next) {
  // A reference, so the assignment below fills the member itself.
  QString &cached = next ? FNextTreeFolder : FPreviousTreeFolder;
  if (cached.isEmpty() && FFileList) {
    const TWaitCursor wait;
    QCoreApplication::processEvents();
    // Read after the pending events have been handled, so a change of folder among them is already
    // taken into account.
    const QString folder = FFileList->Model().RootFolder();
    // Without a root folder, or in a collection, there is no place to search from. The marker is
    // stored instead of an empty string, so the question counts as answered.
    cached = folder.isEmpty() || FFileList->Model().IsCollectionMode()
                 ? kNoNeighbourFolder
                 : FindNeighbourFolder(folder, NeighbourFolderMasks(FSettings->FileFormatGroups()), next);
  }
  return cached;
}

void TfrmQuorvelMain::ShowFileListMenu(const QPoint &globalPosition) {
  // Opening the menu finds both neighbour folders, so their commands can be offered.
  NeighbourFolder(false);
  NeighbourFolder(true);
  // Has to follow both searches, because the rules read the cached folders.
  UpdateActionStates();
  QMenu *menu = Menu(QStringLiteral("popupmnuFiles"));
  // The menu is built once, at its first opening, and then found by name. Later openings still
  // show current content, since its sort, favorites and ExifTool submenus are filled when they
  // open.
  if (!menu) {
    menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popupmnuFiles"));
    FMenus.insert(menu->objectName(), menu);
    for (const char *name : {"acFilesPrevTreeFolder", "acFilesNextTreeFolder", "-", "acFilesSelectAll",
                             "acFilesOrTracksInvertSelection", "acFilesOrTracksSelectNone", "-", "subImagesRating",
                             "subFilesFoldersFavorites", "msubFilesSort", "-", "psubExifToolCommands", "-", "acFilesRefresh"}) {
      // A name is looked up first as a menu and then as an action; one that is neither is passed
      // over.
      const QString entry = QString::fromLatin1(name);
      if (entry == QLatin1String("-")) menu->addSeparator();
      else if (QMenu *sub = Menu(entry)) menu->addMenu(sub);
      else if (QAction *action = Action(entry)) menu->addAction(action);
    }
  }
  // popup() returns at once and does not wait for a choice.
  menu->popup(globalPosition);
}

// Searches on demand, so the command also works when the file list's menu has not been opened
// before.
void TfrmQuorvelMain::GoToNeighbourFolder(bool next) {
  if (!FFileList) return;
  const QString cached = NeighbourFolder(next);
  // The search may just have found that there is no neighbour, so the states are updated to show
  // it.
  if (cached == kNoNeighbourFolder) {
    UpdateActionStates();
    return;
  }
  FFileList->BrowseTo(cached);
}

// Carries out the start-up options one after another. False means that the map is not ready yet
// and the method has to run again; true means the end was reached. Each option is marked as done
// before its command runs, so a later pass does not repeat it.
bool TfrmQuorvelMain::ProcessStartupActions() {
  TActionRuleInput in;
  for (const auto &fill : FRuleInputs) fill(in);
  // The map counts as ready only when its page is loaded and its panel is shown. This is worked
  // out once, so showing the panel below does not change it within the same pass.
  const bool mapReady = in.MapLoaded && PanelShown(QStringLiteral("aqdockMap"));
  const auto showMap = [this] {
    if (QDockWidget *map = Dock(QStringLiteral("aqdockMap"))) map->show();
  };
  // A disabled command is passed over silently. The action states are therefore updated before the
  // steps, as an earlier step may have changed what is allowed.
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
    if (OnShowFocusedPosition) OnShowFocusedPosition();
  }
  UpdateActionStates();
  if (FStartupOptions.Zoom) {
    if (!mapReady) {
      showMap();
      return false;
    }
    FStartupOptions.Zoom = false;
    run("acMapZoomSelectedFiles");
  }
  UpdateActionStates();
  // Editing goes before renaming; when both are set, this pass runs only the editing.
  if (FStartupOptions.Edit) {
    FStartupOptions.Edit = false;
    run("acFilesEditLocation");
  } else if (FStartupOptions.Rename) {
    FStartupOptions.Rename = false;
    run("acFilesRename");
  }
  if (!FStartupOptions.CompareFiles.isEmpty() && !FStartupOptions.CompareDone) {
    // A separate flag marks this step as done, so the list of files to compare stays available.
    FStartupOptions.CompareDone = true;
    // Everything is selected when the files came from folders or when nothing is selected;
    // otherwise the present selection is kept.
    if (FStartupOptions.FilesFromFolders || FFileList->Counts().VisibleSelected == 0) FFileList->SelectAllFiles(false);
    GLog(lcConsole, QStringLiteral("TfrmQuorvelMain.acTimerProcessStartupOptionsExecute()"));
    UpdateActionStates();
    const QAction *synchronize = Action(QStringLiteral("acSynchronizeFiles"));
    GLog(lcConsole, QStringLiteral("  acSynchronizeFiles.Enabled: %1").arg(synchronize && synchronize->isEnabled() ? 1 : 0));
    run("acSynchronizeFiles");
  }
  return true;
}

// The digit keys are shortcuts only while they mean a rating. Elsewhere they are taken away again,
// so that digits can be typed into other fields of the window.
void TfrmQuorvelMain::UpdateRatingShortcuts() {
  if (FClosing || !FFileList) return;
  const QWidget *focus = QApplication::focusWidget();
  const QAbstractItemView *view = FFileList->CurrentView();
  // The focus may be on the view itself or on a widget inside it; both count. The rating must also
  // be shown, so that its change can be seen.
  const bool active = focus && (focus == view || view->isAncestorOf(focus)) &&
                      FFileList->IsFieldShown(Ord(TImageDataItemType::Rating));
  // One action for each rating: acFilesRating3 gets the key 3 while active and an empty key
  // sequence otherwise, which removes the shortcut.
  for (int rating = 0; rating <= 5; ++rating)
    if (QAction *action = Action(QStringLiteral("acFilesRating%1").arg(rating)))
      action->setShortcut(active ? QKeySequence(QString::number(rating)) : QKeySequence());
}

// Brings the list's present state into the settings object. StoreColumnLayout has to come first,
// before Layouts().Store hands the layouts over.
void TfrmQuorvelMain::StoreFileListSettings() {
  if (!FFileList) return;
  FFileList->StoreColumnLayout();
  FFileList->Layouts().Store(*FSettings);
  FSettings->ThumbnailLinesCount = FFileList->ThumbnailLinesCount();
  FSettings->MRUSortFields = FFileList->RecentSortFields();
}

}  // namespace quorvel
