// The window's side of the file list: its commands, the folder-tree panel, favourite folders, the
// sort menu, the question before leaving a collection, and the columns command with the column
// header's menu.
#include "mainwindow/commands/ui/FileListCommands.h"

#include "common/values/DateTimeValue.h"
#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "search/FileFilter.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/filelist/ColumnsDialog.h"
#include "mainwindow/filelist/FavoriteFolders.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ThumbnailLayout.h"
#include "mainwindow/filelist/ui/DesktopFileMenu.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "tracks/ui/TracksPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMap>
#include <QTreeView>

#include <utility>

namespace quorvel {

namespace {

// The untranslated caption is kept as a property beside the translated title, because SetCaptions
// needs the English text to translate again after a change of language. The same menu is returned
// so that the call can stand inside addMenu.
QMenu *CaptionedMenu(QMenu *menu, const QString &caption) {
  menu->setProperty(kEnglishCaption, caption);
  menu->setTitle(TranslateText(caption));
  return menu;
}

}  // namespace

// Translates from the stored English captions, not from the texts now shown, so it can run any
// number of times and in any language. Actions and menus without the property keep their text. The
// sort hint comes from the list instead of a stored caption, so it is fetched anew at the end.
void TFileListCommands::SetCaptions() {
  for (QAction *action : FContext.Commands().Actions())
    if (const QVariant caption = action->property(kEnglishCaption); caption.isValid())
      action->setText(TranslateText(caption.toString()));
  for (QMenu *menu : FContext.Commands().Menus())
    if (const QVariant caption = menu->property(kEnglishCaption); caption.isValid())
      menu->setTitle(TranslateText(caption.toString()));
  UpdateSortHint();
}

// Does nothing while the sort command or the list is missing, so SetCaptions may call it at any
// time. The constructor calls it once the sort command is registered, and OnSortChanged calls it
// after each change of the sort order.
void TFileListCommands::UpdateSortHint() {
  if (QAction *sort = FContext.Action(QStringLiteral("acFilesSort")); sort && List()) {
    sort->setToolTip(List()->SortHint());
    sort->setStatusTip(sort->toolTip());
  }
}

// Looks the command up by name first and makes it if there is none. The caption and the checkable
// flag count for a new action alone: one that already exists keeps its own, so a caller that needs
// it checkable has to set that itself.
QAction *TFileListCommands::FileListAction(const QString &name, const QString &caption, const QString &menu,
                                           bool checkable) {
  QAction *action = FContext.Action(name);
  if (!action) {
    action = new QAction(FContext.Window().Widget());
    action->setObjectName(name);
    action->setCheckable(checkable);
    action->setProperty(kEnglishCaption, caption);
    action->setText(TranslateText(caption));
    FContext.Commands().AddAction(action);
    // An action's shortcut works only while the action belongs to a widget, so a new one is added
    // to the window as well as to the menu.
    FContext.Window().Widget()->addAction(action);
    if (QMenu *owner = FContext.Menu(menu)) owner->addAction(action);
  }
  // This runs for found and new actions alike: a command wired here is shown, and so is the menu
  // that holds it. Without a menu of that name the visibility is left as it was.
  if (QMenu *owner = FContext.Menu(menu)) {
    action->setVisible(true);
    owner->menuAction()->setVisible(true);
  }
  return action;
}

// The context is asked on each call and no pointer is kept, so a handler that runs when there is
// no list gets null and can return early.
TFileListPanel *TFileListCommands::List() const { return FContext.HasFileList() ? &FContext.FileList() : nullptr; }

// The cast gives null when the dock holds no widget or one of another type, so callers must check
// the result before use.
TTracksPanel *TFileListCommands::TracksPanel() const {
  return qobject_cast<TTracksPanel *>(FContext.Window().PanelWidget(QStringLiteral("aqdockTracks")));
}

// The columns commands come first because they are made even without a list; everything after the
// early return needs one. From there the saved settings go into the list, then the commands and
// the list's callbacks are connected. The object is a child of the window's widget, which deletes
// it.
TFileListCommands::TFileListCommands(TPanelContext &context, TFilterCommands &filter, TFlatModeCommands &flatMode)
    : QObject(context.Window().Widget()), FContext(context), FFilter(filter), FFlatMode(flatMode) {
  CreateColumnsCommands();
  if (!List()) return;
  TFileListPanel &list = *List();
  const QString file = QStringLiteral("mnuFile");
  const QString edit = QStringLiteral("mnuEdit");
  const QString view = QStringLiteral("mnuView");
  // Wraps a command's work. The work often holds the list by reference, so the check for a list
  // must come before it runs. The action states are refreshed afterwards, because nearly any of
  // these commands can change what the rules allow. Having this object as the connection's context
  // ends the connection when the object goes.
  const auto on = [this](QAction *action, std::function<void()> work) {
    connect(action, &QAction::triggered, this, [this, work = std::move(work)] {
      if (!List()) return;
      work();
      FContext.Window().UpdateActionStates();
    });
  };

  // The saved values are loaded before OnLayoutChanged and OnSortChanged are set further down, so
  // filling the list here does not write half-loaded values back to the settings through them.
  list.Layouts().Load(FContext.Settings());
  list.SetThumbnailSize(FContext.Settings().ThumbnailSize);
  list.SetThumbnailLinesCount(FContext.Settings().ThumbnailLinesCount);
  list.SetShowCaption(FContext.Settings().ShowThumbnailCaption);
  list.SetShowHint(FContext.Settings().ShowHint);
  list.RecentSortFields() = FContext.Settings().MRUSortFields;
  list.ApplyLayouts();

  on(FileListAction(QStringLiteral("acFilesOpenFolder"), {}, file), [&list = *List()] { list.OpenFolderPopup(); });
  FContext.Commands().AddControl(list.DirectoryBox());
  on(FileListAction(QStringLiteral("acFilesRefresh"), {}, file), [this, &list = *List()] {
    // A refresh reads the changed files again: unsaved changes are offered for saving first, and
    // those the user let go are dropped, as a list made anew would.
    bool declined = false;
    // A false answer stops the refresh altogether. When the user goes on without saving, declined
    // comes back true and is handed to Refresh below, which then knows that the changes may be
    // dropped.
    if (AskSaveChanges && !AskSaveChanges(true, false, &declined)) return;
    if (list.Model().IsFlatMode() && !list.Model().IsCollectionMode()) {
      // The scan lists the tree anew; the files still there keep their selection and focus.
      list.RememberSelection();
      FFlatMode.BuildFlatList({});
      return;
    }
    const std::vector<TImageDataPtr> reread = list.Refresh(declined);
    // The old values' undo steps would now undo what another program wrote.
    for (const TImageDataPtr &record : reread) FContext.History().RemoveRecord(record.get());
    // The undo steps of these records are removed before the listener hears of them, so it never
    // meets steps for values that are gone. When nothing was read again, nobody is told.
    if (OnRecordsReset && !reread.empty()) OnRecordsReset(reread);
  });
  on(FileListAction(QStringLiteral("acFilesSelectAll"), {}, edit), [&list = *List()] { list.SelectAllFiles(false); });
  on(FileListAction(QStringLiteral("acFilesOrTracksInvertSelection"), QStringLiteral("Invert Selection"), edit),
     [&list = *List()] { list.SelectAllFiles(true); });
  on(FileListAction(QStringLiteral("acFilesOrTracksSelectNone"), {}, edit), [&list = *List()] { list.ClearFileSelection(); });
  // Turns one of the panel's step methods into a command handler that shows the wait cursor while
  // it runs. The panel is held as a pointer so that the method can be called through it.
  const auto select = [&list = *List()](void (TFileListPanel::*step)()) {
    return [files = &list, step] {
      const TWaitCursorScope wait;
      (files->*step)();
    };
  };
  on(FileListAction(QStringLiteral("acFilesFirst"), {}, view), select(&TFileListPanel::SelectFirstFile));
  on(FileListAction(QStringLiteral("acFilesPrev"), {}, view), select(&TFileListPanel::SelectPreviousFile));
  on(FileListAction(QStringLiteral("acFilesNext"), {}, view), select(&TFileListPanel::SelectNextFile));
  on(FileListAction(QStringLiteral("acFilesLast"), {}, view), select(&TFileListPanel::SelectLastFile));
  // Asks the system for the keys held at this moment instead of using the state of the last event
  // Qt handled, so the answer is current however the command was started.
  const auto ctrlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
  // With Ctrl held the command leaves the history alone and goes to the neighbouring folder in the
  // tree; otherwise it steps back through the folders visited.
  on(FileListAction(QStringLiteral("acFilesNavigationBack"), {}, view), [this, &list = *List(), ctrlHeld] {
    if (ctrlHeld()) GoToNeighbourFolder(false);
    else list.GoBack();
  });
  on(FileListAction(QStringLiteral("acFilesNavigationNext"), {}, view), [this, &list = *List(), ctrlHeld] {
    if (ctrlHeld()) GoToNeighbourFolder(true);
    else list.GoNext();
  });
  // The list's own navigation goes through the commands instead of calling GoBack or GoNext, so
  // the Ctrl rule and the refresh of the action states apply here too. A disabled action ignores
  // the trigger.
  list.OnNavigate = [this](bool next) {
    FContext.Action(next ? QStringLiteral("acFilesNavigationNext") : QStringLiteral("acFilesNavigationBack"))->trigger();
  };
  // Hands out the cached names without starting a search, so the list may get an empty string
  // here. The method of the same name is the one that searches.
  list.NeighbourFolder = [this](bool next) { return next ? FNextTreeFolder : FPreviousTreeFolder; };
  list.OnContextMenu = [this](const QPoint &at) { ShowFileListMenu(at); };
  on(FileListAction(QStringLiteral("acFilesPrevTreeFolder"), QStringLiteral("Previous Folder with Images"), view),
     [this] { GoToNeighbourFolder(false); });
  on(FileListAction(QStringLiteral("acFilesNextTreeFolder"), QStringLiteral("Next Folder with Images"), view),
     [this] { GoToNeighbourFolder(true); });
  // The View menu offers the neighbour folders' commands too: they are found as it opens.
  connect(FContext.Menu(view), &QMenu::aboutToShow, this, [this] { FindNeighbourFolders(); });
  on(FileListAction(QStringLiteral("acFilesDirectoryUp"), {}, view), [&list = *List()] { list.DirectoryUp(); });

  // Views and hints.
  QAction *report = FileListAction(QStringLiteral("acFilesViewReport"), {}, view);
  QAction *thumbs = FileListAction(QStringLiteral("acFilesViewThumbnails"), {}, view);
  // FileListAction leaves an existing action's checkable flag alone, so it is set here for both
  // views; setChecked would have no effect otherwise.
  report->setCheckable(true);
  thumbs->setCheckable(true);
  // The mode is read back from the list after it is set, so the setting and the two ticks follow
  // what the list really shows. Setting a tick does not emit triggered, so the handlers do not
  // call each other. The rating keys depend on whether the current view shows the rating, hence
  // the last call.
  const auto setView = [this, &list = *List(), report, thumbs](int mode) {
    list.SetViewMode(mode);
    FContext.Settings().ViewMode = static_cast<quint8>(list.ViewMode());
    report->setChecked(list.ViewMode() == 0);
    thumbs->setChecked(list.ViewMode() == 1);
    UpdateRatingShortcuts();
  };
  on(report, [setView] { setView(0); });
  on(thumbs, [setView] { setView(1); });
  on(FileListAction(QStringLiteral("acFilesViewMode"), QStringLiteral("View Mode")),
     [&list = *List(), setView] { setView(list.ViewMode() == 1 ? 0 : 1); });
  QAction *hints = FileListAction(QStringLiteral("acFilesShowHint"), {}, view, true);
  hints->setChecked(FContext.Settings().ShowHint);
  // Qt switches a checkable action before it emits triggered, so isChecked already gives the new
  // state. The handler for sorting by UTC relies on the same order.
  on(hints, [this, &list = *List(), hints] {
    FContext.Settings().ShowHint = hints->isChecked();
    list.SetShowHint(FContext.Settings().ShowHint);
  });

  // Sorting.
  auto *sortMenu = new QMenu(FContext.Window().Widget());
  sortMenu->setObjectName(QStringLiteral("msubFilesSort"));
  FContext.Commands().AddMenu(sortMenu);
  // The sort command only opens the sort menu: it is the menu's entry wherever the menu is offered,
  // so its rule greys the menu there and its hint names the sort column.
  QAction *sort = sortMenu->menuAction();
  // The menu's own action is given the command's name and registered, so a lookup of that name
  // finds it. UpdateSortHint depends on this and must not be expected to work earlier.
  sort->setObjectName(QStringLiteral("acFilesSort"));
  FContext.Commands().AddAction(sort);
  FContext.Menu(view)->addMenu(CaptionedMenu(sortMenu, QStringLiteral("Sort")));
  // The entries depend on the visible columns, the recent fields and the current order, all of
  // which can change, so the menu is built afresh each time it opens.
  connect(sortMenu, &QMenu::aboutToShow, this, [this, sortMenu] { BuildSortMenu(sortMenu); });
  QAction *ascending = FileListAction(QStringLiteral("acFilesSortDirectionAscending"), QStringLiteral("Ascending"), {}, true);
  QAction *descending = FileListAction(QStringLiteral("acFilesSortDirectionDescending"), QStringLiteral("Descending"), {}, true);
  QAction *byUtc = FileListAction(QStringLiteral("acFilesSortTakenDateByUtc"), QStringLiteral("Sort Taken Date by UTC"), {}, true);
  on(ascending, [&list = *List()] { list.SetSortDescending(false); });
  on(descending, [&list = *List()] { list.SetSortDescending(true); });
  on(byUtc, [&list = *List(), byUtc] { list.SetSortTakenDateByUtc(byUtc->isChecked()); });
  // The menu stays empty until it is opened, so the commands it will hold are named to the
  // registry now.
  FContext.Commands().AddFilledMenu(sortMenu, {ascending, descending, byUtc});
  // Copies the list's sort state into the settings after each change. The direction is stored as a
  // number: ascending gives 1 and descending gives 2. The recent fields are stored too, because
  // choosing a field can change them.
  list.OnSortChanged = [this, &list = *List()] {
    const TFileListSortState &state = list.SortState();
    FContext.Settings().SortField = state.Field;
    FContext.Settings().SortDirection = state.Descending ? 2 : 1;
    FContext.Settings().SortTakenDateByUtc = state.TakenDateByUtc;
    FContext.Settings().MRUSortFields = list.RecentSortFields();
    UpdateSortHint();
  };
  UpdateSortHint();
  // After the start the cells follow a resize through the deferred command, at most every half second;
  // the last resize of a quick run is adjusted when its half second is over.
  QAction *adjustWidth = FContext.Action(QStringLiteral("acTimerFilesAdjustThumbnailsWidth"));
  // A scheduled command takes no arguments, so the value travels in the action's data and the
  // handler of adjustWidth reads it back as a number.
  const auto queueAdjustWidth = [this, adjustWidth] {
    adjustWidth->setData(-1);
    FContext.Timer().Schedule(adjustWidth);
  };
  FAdjustWidthLater.setSingleShot(true);
  connect(&FAdjustWidthLater, &QTimer::timeout, this, queueAdjustWidth);
  // The result tells the list whether the resize is taken care of here: false until the start is
  // done, true once the work is queued or the timer is running.
  list.OnListResized = [this, adjustWidth, queueAdjustWidth] {
    if (!FContext.Window().Started()) return false;
    const double now = ToDateTimeValue(QDateTime::currentDateTime());
    const double lastRun = FContext.Timer().LastExecutionTime(adjustWidth);
    // When the adjustment is not yet due, the timer is started for the time still to wait. A
    // running timer is not started again, or a steady run of resizes would keep pushing the
    // adjustment back: three resizes within one wait start it once.
    if (ThumbnailWidthAdjustDue(lastRun, now)) queueAdjustWidth();
    else if (!FAdjustWidthLater.isActive()) FAdjustWidthLater.start(ThumbnailWidthAdjustDelayMs(lastRun, now));
    return true;
  };
  on(adjustWidth, [&list = *List(), adjustWidth] { list.AdjustThumbnailWidth(adjustWidth->data().toInt(), false); });
  // The settings are kept in step with every layout change the list reports. Showing or hiding the
  // rating column also decides whether the number keys may rate, so the shortcuts are looked at
  // again.
  list.OnLayoutChanged = [this, &list = *List()] {
    FContext.Settings().ThumbnailSize = list.ThumbnailSize();
    FContext.Settings().ThumbnailLinesCount = list.ThumbnailLinesCount();
    list.Layouts().Store(FContext.Settings());
    UpdateRatingShortcuts();
  };

  // Ratings: one undo group; a waiting save of the same file gives way to the new value.
  list.OnSetRating = [this](const std::vector<TMyExplorerItem *> &items, int rating) {
    const TWaitCursorScope wait;
    TChangesHistory &history = FContext.History();
    std::vector<TImageDataPtr> records;
    {
      history.BeginChange();
      // The destructor closes the undo group even if a record throws in the loop, since a group
      // left open would swallow later changes. The enclosing block ends before RecordsChanged is
      // called, so listeners find the group already closed.
      struct TEndChange {
        TChangesHistory &History;
        ~TEndChange() { History.EndChange(); }
      } end{history};
      for (TMyExplorerItem *item : items) {
        const TImageDataPtr &record = item->GetImageDataPtr();
        // The waiting save is taken out before the value changes. AddChange in turn comes before
        // SetValue, while the record still holds the old rating that undo has to bring back. There
        // may be no save queue at all.
        if (TImageDataQueue *queue = FContext.SaveQueue()) queue->Remove(record, false);
        history.AddChange(record);
        record->SetValue(TImageDataItemType::Rating, Variant(qint32(rating)));
        records.push_back(record);
      }
    }
    FContext.RecordsChanged({records, TRecordChange::Texts, {}});
  };
  // The keys 0 to 5 rate while the list has the focus and shows the rating.
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateRatingShortcuts(); });

  // Favourite folders, in the file menu and in the folder tree's context menu.
  QAction *add = FileListAction(QStringLiteral("acFilesfavoriteAdd"), QStringLiteral("Add Current Folder to Favorites"));
  QAction *remove = FileListAction(QStringLiteral("acFilesfavoriteRemove"), QStringLiteral("Remove Current Folder from Favorites"));
  QAction *removeMissing = FileListAction(QStringLiteral("acFilesFavoriteRemoveNonExistents"),
                                          QStringLiteral("Remove Not Existing Folders"));
  on(add, [this, &list = *List()] { AddFavoriteFolder(FContext.Settings().FavoriteFolders, list.GetCurrentFolder()); });
  on(remove, [this, &list = *List()] { RemoveFavoriteFolder(FContext.Settings().FavoriteFolders, list.GetCurrentFolder()); });
  on(removeMissing, [this] {
    if (MessageBoxDlg(TranslateText(QStringLiteral(
                          "Do you really want to remove all not existing\r\ndirectories from your favorites list?")),
                      mtConfirmation, mbYes | mbNo) == mrYes)
      RemoveMissingFavoriteFolders(FContext.Settings().FavoriteFolders);
  });
  auto *favorites = new QMenu(FContext.Window().Widget());
  favorites->setObjectName(QStringLiteral("subFilesFoldersFavorites"));
  FContext.Commands().AddMenu(favorites);
  FContext.Menu(file)->addMenu(CaptionedMenu(favorites, QStringLiteral("Favorite Folders")));
  connect(favorites, &QMenu::aboutToShow, this, [this, favorites] { BuildFavoritesMenu(favorites); });
  FContext.Commands().AddFilledMenu(favorites, {add, remove, removeMissing});

  // The folder tree.
  auto *tree = new TFolderTreePanel;
  FFolderTree = tree;
  tree->SetImageLists(List()->ImageLists());
  FContext.Window().SetPanelWidget(QStringLiteral("aqdockFolderTree"), tree);
  auto *treeFavorites = new QMenu(FContext.Window().Widget());
  treeFavorites->setObjectName(QStringLiteral("subFolderTreeFavorites"));
  FContext.Commands().AddMenu(treeFavorites);
  tree->ContextMenu()->addMenu(CaptionedMenu(treeFavorites, QStringLiteral("Favorite Folders")));
  connect(treeFavorites, &QMenu::aboutToShow, this, [this, treeFavorites] { BuildFavoritesMenu(treeFavorites); });
  FContext.Commands().AddFilledMenu(treeFavorites, {add, remove, removeMissing});
  // The tree learns the list's folder and the state of the start through these callbacks and asks
  // the list to browse through OnBrowse, whose result tells it how the request went.
  tree->CurrentListFolder = [&list = *List()] { return list.Model().RootFolder(); };
  tree->ProgramStarted = [this] { return FContext.Window().Started(); };
  tree->OnBrowse = [&list = *List()](const QString &folder) {
    const TWaitCursorScope wait;
    return list.BrowseTo(folder);
  };
  QAction *treeRefresh = FileListAction(QStringLiteral("acFolderTreeRefresh"), QStringLiteral("Refresh Folders"));
  on(treeRefresh, [tree] { tree->RefreshSelected(); });
  tree->SetRefreshCommand(treeRefresh);
  if (QDockWidget *dock = FContext.Window().Dock(QStringLiteral("aqdockFolderTree"))) {
    QAction *toggle = FileListAction(QStringLiteral("acViewDockFolderTree"), {}, view, true);
    toggle->setChecked(dock->isVisible());
    on(toggle, [dock, tree, toggle] {
      // This must come before setVisible: showing the dock emits visibilityChanged, whose handler
      // makes the tree follow the list, and by then the tree should know that a sync is pending.
      tree->SetSyncPending();
      dock->setVisible(toggle->isChecked());
      if (toggle->isChecked()) dock->raise();
    });
    connect(dock, &QDockWidget::visibilityChanged, this, [this, tree, toggle, &list = *List()](bool visible) {
      // Closing hides the panels while the commands are already going.
      if (FContext.Window().Closing()) return;
      // The tick also follows when the user closes the dock by its own button. setChecked does not
      // emit triggered, so this does not come back to the command above.
      toggle->setChecked(visible);
      if (visible) tree->FollowList(list.Model().RootFolder());
    });
    connect(dock, &QDockWidget::topLevelChanged, this, [tree] { tree->SetSyncPending(); });
  }

  // Root changes: the collection question, the tree, the neighbour folders, the light save.
  list.OnRootChanging = [this, &list = *List()](const QString &folder) {
    if (FContext.Busy().IsBusy()) {
      // The user's folder change waits for the long operation and runs when it ends.
      if (FContext.Window().Started()) {
        // A later request replaces an earlier one while the command is parked only once: asking
        // for folder A and then B during one long operation opens just B afterwards. Before the
        // start is done, the change is refused without being kept.
        FWaitingPath = folder;
        QAction *changePath = FContext.Action(QStringLiteral("acTimerChangePath"));
        if (!FContext.Busy().Parked().contains(changePath)) FContext.Busy().Park(changePath);
      }
      return false;
    }
    if (FContext.Window().Started() && list.Model().IsCollectionMode() && !FFlatMode.ConfirmLeaveCollection()) return false;
    bool keepFlat = false;
    if (FContext.Window().Started() && list.Model().IsFlatMode()) {
      const int answer = MessageBoxDlg(
          TranslateText(QStringLiteral("You are currently in flat mode.\r\n\r\nDo you want to switch back to normal "
                                       "mode before changing the current folder?")),
          mtConfirmation, mbYes | mbNo | mbCancel);
      // Cancel stays in the folder, Yes goes to the new folder in normal mode, and No goes there
      // and lists it flat again.
      if (answer == mrCancel) return false;
      keepFlat = answer == mrNo;
    }
    // The changed tracks of the folder being left go with it.
    if (TTracksPanel *tracks = TracksPanel(); tracks && !tracks->ConfirmDiscardTrackChanges(true)) return false;
    // The records of the folder being left go too: unsaved changes are offered for saving first.
    if (AskSaveChanges && !AskSaveChanges(true, true, nullptr)) return false;
    // The choice is left as a flag because the new folder is not shown yet. OnRootChanged picks it
    // up, clears it and schedules the flat listing.
    FFlatMode.SetKeepFlatMode(keepFlat);
    if (list.Model().IsFlatMode() && !keepFlat) FFlatMode.MarkFlatMode(false);
    return true;
  };
  // Runs once the list shows another root. The cached neighbours belong to the old root and are
  // emptied first, which makes NeighbourFolder search again when next asked.
  list.OnRootChanged = [this, tree](const QString &folder) {
    FPreviousTreeFolder.clear();
    FNextTreeFolder.clear();
    // A folder ends the named collection; showing a collection is no change of folder.
    if (!List()->Model().IsCollectionMode()) {
      FContext.Settings().CurrentCollection.clear();
      tree->FollowList(folder);
    }
    // A folder may have ended a collection or flat mode.
    FFilter.UpdateModeLabels();
    if (FFlatMode.KeepFlatMode()) {
      // The flag is cleared before the rebuild is scheduled, so it counts for this one change and
      // not for the next folder as well.
      FFlatMode.SetKeepFlatMode(false);
      FContext.Schedule(QStringLiteral("acTimerRebuildFlat"));
    }
    // Also the start's first folder, which the command line may name: it runs once the start is done.
    if (!FContext.Window().Closing()) FContext.Schedule(QStringLiteral("acTimerSaveFolderSettings"));
  };
  // Writing the file takes a while: it waits for the turn after the change, and folder changes
  // in a row save once; the window saves everything when it goes.
  connect(FContext.Action(QStringLiteral("acTimerSaveFolderSettings")), &QAction::triggered, this, [this] {
    // Connected directly and not through the wrapper above, so it makes its own checks: nothing is
    // written before the window is ready, while it closes, or when no save function is set.
    if (!FContext.Window().Ready() || FContext.Window().Closing() || !SaveSettings) return;
    // After a kill the next start opens the folder shown last; a start that opened the last folder
    // again changed nothing to write.
    const TSettings &settings = FContext.Settings();
    // These must be copies. StoreFolderHistory writes into the same settings object, so a
    // reference would compare the new history with itself and the save would never run.
    const QStringList history = settings.FolderHistory;
    const int index = settings.FolderHistoryIndex;
    StoreFolderHistory();
    if (settings.FolderHistory != history || settings.FolderHistoryIndex != index) SaveSettings(true);
  });
  on(FContext.Action(QStringLiteral("acTimerChangePath")), [this, &list = *List()] {
    // The path is taken out before browsing, because browsing can meet another long operation and
    // OnRootChanging would then store a new path. Clearing the member afterwards would lose it.
    const QString folder = std::exchange(FWaitingPath, QString());
    if (!folder.isEmpty()) list.BrowseTo(folder);
  });
  on(FContext.Action(QStringLiteral("acTimerRebuildFlat")), [this] {
    // Time passes between scheduling and running, so flat mode is checked once more in case it has
    // ended meanwhile.
    if (List()->Model().IsFlatMode()) FFlatMode.BuildFlatList({});
  });

  // Reading records at once shows progress and may be cancelled with Esc.
  TFileListBusyHooks hooks;
  hooks.Begin = [this](int max, const QString &text) { return FContext.Window().BeginBusy(max, text); };
  hooks.Step = [this] { FContext.Window().StepBusy(); };
  hooks.End = [this] { FContext.Window().EndBusy(); };
  hooks.Cancelled = [this] { return FContext.Busy().IsCancelled(); };
  hooks.ShowMessage = [](const QString &text) { MessageBoxDlg(text, mtInformation, mbOK); };
  QAction *readAll = FileListAction(QStringLiteral("acTimerFilesReadAllData"), QStringLiteral("Read all data"));
  // A full read asked for during another long operation is parked as this command, which calls
  // EnsureAllDataRead when it is run later.
  hooks.ParkReadAll = [this, readAll] { FContext.Busy().Park(readAll); };
  list.SetBusyHooks(std::move(hooks));
  on(readAll, [&list = *List()] { list.EnsureAllDataRead(); });

  // The steps after a rebuild run as a command at once; the filter is applied again afterwards.
  on(FContext.Action(QStringLiteral("acTimerAfterFilesRebuild")), [this, &list = *List()] {
    const TWaitCursorScope wait;
    // The records the undo steps would change went with the list they belonged to.
    FContext.History().Clear();
    list.AfterFilesRebuild();
    // Every new list asks again before its changes would be dropped.
    if (AskAgainBeforeDiscard) AskAgainBeforeDiscard();
    // The flag passed on is true only while the window is still starting and was given startup
    // options; for later rebuilds it is false.
    if (AfterFilesRebuild)
      AfterFilesRebuild(!FContext.Window().Started() && !FContext.Window().StartupOptions().IsEmpty());
    // In flat mode the filter is not scheduled here but by OnAllRecordsRead, once the records it
    // judges are there.
    if (!list.Model().IsFlatMode())
      FContext.Schedule(QStringLiteral("acTimerCheckFilterApply"));
  });
  // Triggered directly and not scheduled, so the steps have run by the time the list goes on.
  list.RunAfterFilesRebuild = [this] { FContext.Action(QStringLiteral("acTimerAfterFilesRebuild"))->trigger(); };
  // A large folder's later batches are filtered too.
  list.OnListed = [this, &list = *List()] {
    if (!list.Model().IsFlatMode()) FContext.Schedule(QStringLiteral("acTimerCheckFilterApply"));
  };
  // A filter on the records judges them once all are read: in flat mode only then.
  list.OnAllRecordsRead = [this] { FContext.Schedule(QStringLiteral("acTimerCheckFilterApply")); };
  on(FContext.Action(QStringLiteral("acTimerCheckFilterApply")), [this] {
    // Callers schedule this without looking at the filter, so whether it is enabled is decided
    // here, when the command runs.
    if (FFilter.Filter().Enabled) FFilter.ApplyFilter();
  });

  // The command rules read the list's counters and where its focus stands, kept by the list as its
  // selection and records change: nothing here walks the files.
  FContext.Commands().AddRuleInput([this](TActionRuleInput &in) {
    // Without a list the fields below keep the values the input came with.
    if (!List()) return;
    const TFileCounts &counts = List()->Counts();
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
    in.SelectedDirectionCapableCount = counts.SelectedWithoutDirection;
    in.SelectedDirectionFromTrackCount = counts.SelectedDirectionMismatch;
    const TFileNavigation &navigation = List()->Navigation();
    in.FocusedSelectedWithPosition = navigation.FocusedSelectedWithPosition;
    in.FocusedIsFirst = navigation.AtFirst;
    in.FocusedIsLast = navigation.AtLast;
    in.FocusedHasPrevious = navigation.HasPrevious;
    in.FocusedHasNext = navigation.HasNext;
    in.FolderHistoryIndex = List()->History().Index();
    // The index counts from 0, so three entries give a last index of 2, and a step forward is
    // possible while the current index is below that. An empty history gives -1.
    in.FolderHistoryLastIndex = List()->History().Count() - 1;
    in.CollectionShown = List()->Model().IsCollectionMode();
    // A neighbour not searched yet (empty) lets Ctrl+Back run: the command searches it then.
    in.PreviousSiblingFolder = FPreviousTreeFolder;
    in.NextSiblingFolder = FNextTreeFolder;
    in.CtrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  });
}

// Fills the menu from nothing: recent fields, direction, the UTC choice, then a submenu per group
// of fields. Clearing deletes the entries made for the menu itself, while the shared commands
// belong to the window and survive to be added again.
void TFileListCommands::BuildSortMenu(QMenu *menu) {
  menu->clear();
  TFileListPanel &list = *List();
  const TFileListSortState &state = list.SortState();
  // The states 0 and 1 mean the same order here, so both tick the entry with tag 1.
  const int sortField = state.Field <= 1 ? 1 : state.Field;
  const bool folderColumn = list.Model().ShowsFolderColumn();
  const TImageInfoFields &columns = list.Layouts().Columns;
  const auto caption = [](int field) {
    if (field == kFolderColumnTag) return TranslateText(QStringLiteral("Folder"));
    return GetImageDataItemCaption(FieldTypeOfTag(field), true);
  };
  // Adds one field to the given menu and ticks it when it is the sort field, so a recent field can
  // be ticked both at the top and in its group. The handler keeps only the field's number, because
  // the local values are gone by the time the user clicks.
  const auto entry = [this, sortField, &caption](QMenu *owner, int field) {
    QAction *item = owner->addAction(caption(field));
    item->setCheckable(true);
    item->setChecked(field == sortField);
    connect(item, &QAction::triggered, this, [this, field] {
      if (List()) List()->SetSortField(field);
    });
  };
  for (qint32 field : list.RecentSortFields()) {
    const TImageDataItemType type = FieldTypeOfTag(field);
    // The folder entry needs the folder column. With that column shown, all other recent fields
    // are offered; without it, a field must have a known type and a visible column, so a recent
    // field whose column was hidden is left out.
    const bool shown = field == kFolderColumnTag ? folderColumn
                                                 : folderColumn || (type != TImageDataItemType::Dummy &&
                                                                    columns.IndexOfVisible(type) >= 0);
    if (shown) entry(menu, field);
  }
  menu->addSeparator();
  FContext.Action(QStringLiteral("acFilesSortDirectionAscending"))->setChecked(!state.Descending);
  FContext.Action(QStringLiteral("acFilesSortDirectionDescending"))->setChecked(state.Descending);
  menu->addAction(FContext.Action(QStringLiteral("acFilesSortDirectionAscending")));
  menu->addAction(FContext.Action(QStringLiteral("acFilesSortDirectionDescending")));
  menu->addSeparator();
  FContext.Action(QStringLiteral("acFilesSortTakenDateByUtc"))->setChecked(state.TakenDateByUtc);
  menu->addAction(FContext.Action(QStringLiteral("acFilesSortTakenDateByUtc")));
  menu->addSeparator();
  // One submenu per group of fields, holding the report columns of that group.
  QMap<int, QMenu *> groups;
  // A submenu is made when the first visible column of its group turns up, so groups without one
  // do not appear, and the submenus follow the order of the columns.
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
    // The folder has no field type of its own in the column set, so its entry is placed right
    // after the file name.
    if (type == TImageDataItemType::Filename && folderColumn) entry(sub, kFolderColumnTag);
    // The submenu's own entry is ticked too, so the group of the current sort field can be seen
    // without opening it. Sorting by folder ticks the file name's group, where the folder entry
    // stands.
    if (Ord(type) == sortField || (type == TImageDataItemType::Filename && sortField == kFolderColumnTag)) {
      sub->menuAction()->setCheckable(true);
      sub->menuAction()->setChecked(true);
    }
  }
}

// Serves the file menu and the folder tree's menu alike, and is run as either opens, so the
// entries reflect the current folder and what exists on disk at that time.
void TFileListCommands::BuildFavoritesMenu(QMenu *menu) {
  menu->clear();
  TFileListPanel &list = *List();
  QStringList &favorites = FContext.Settings().FavoriteFolders;
  const QString current = list.Model().RootFolder();
  const bool collection = list.Model().IsCollectionMode();
  const bool exists = !current.isEmpty() && QFileInfo(current).isDir();
  QAction *add = FContext.Action(QStringLiteral("acFilesfavoriteAdd"));
  QAction *remove = FContext.Action(QStringLiteral("acFilesfavoriteRemove"));
  // At most one of the two is enabled. An existing folder that is not a favourite can be added;
  // one that is leaves add disabled, and so remove becomes enabled. A collection or a missing
  // folder disables both, which is why remove repeats those checks.
  add->setEnabled(exists && !IsFavoriteFolder(favorites, current) && !collection);
  remove->setEnabled(exists && !add->isEnabled() && !collection);
  menu->addAction(add);
  menu->addAction(remove);
  menu->addSeparator();
  for (const QString &folder : std::as_const(favorites)) {
    QAction *item = menu->addAction(folder);
    item->setCheckable(true);
    item->setChecked(folder == current);
    // A favourite that no longer exists stays in the list but is greyed. The command that removes
    // such folders is offered at the end only when there is at least one.
    item->setEnabled(QFileInfo(folder).isDir());
    connect(item, &QAction::triggered, this, [this, folder] {
      if (List()) List()->BrowseTo(folder);
    });
  }
  if (!MissingFavoriteFolders(favorites).isEmpty()) {
    menu->addSeparator();
    menu->addAction(FContext.Action(QStringLiteral("acFilesFavoriteRemoveNonExistents")));
  }
}

// The cached name has three states: empty means not searched yet, kNoNeighbourFolder means
// searched without a result, and anything else is the folder. The search therefore runs once per
// direction until OnRootChanged empties the cache.
QString TFileListCommands::NeighbourFolder(bool next) {
  QString &cached = next ? FNextTreeFolder : FPreviousTreeFolder;
  if (cached.isEmpty() && List()) {
    const TWaitCursorScope wait;
    // Lets waiting events such as repaints run before a search that may take time. The root folder
    // is read after this call, because those events may have changed it.
    QCoreApplication::processEvents();
    const QString folder = List()->Model().RootFolder();
    // Without a root folder, or in a collection, there are no neighbours to look for; storing the
    // marker keeps the next call from trying again.
    cached = folder.isEmpty() || List()->Model().IsCollectionMode()
                 ? kNoNeighbourFolder
                 : FindNeighbourFolder(folder, NeighbourFolderMasks(FContext.Settings().FileFormatGroups()), next);
  }
  return cached;
}

// Searches in both directions, or reuses what is cached, and then refreshes the action states,
// whose rules read the two names.
void TFileListCommands::FindNeighbourFolders() {
  if (!List()) return;
  NeighbourFolder(false);
  NeighbourFolder(true);
  FContext.Window().UpdateActionStates();
}

void TFileListCommands::ShowFileListMenu(const QPoint &globalPosition) {
  if (FContext.Settings().ShowShellMenuOnFiles) {
    // The desktop's menu for the selected items takes the place of the list's own.
    const QStringList paths = List() ? SelectedPaths(*List()) : QStringList();
    // With nothing selected no menu opens at all in this mode, since the return below also skips
    // the list's own menu.
    if (!paths.isEmpty()) (new TDesktopFileMenu(paths, FContext.Window().Widget()))->popup(globalPosition);
    return;
  }
  // Opening the menu finds both neighbour folders, so their commands can be offered.
  FindNeighbourFolders();
  if (QMenu *menu = FContext.Menu(QStringLiteral("popupmnuFiles"))) menu->popup(globalPosition);
}

void TFileListCommands::GoToNeighbourFolder(bool next) {
  if (!List()) return;
  // A copy is held because OnRootChanged empties the cached names while the list moves to the new
  // folder.
  const QString cached = NeighbourFolder(next);
  if (cached == kNoNeighbourFolder) {
    // The search may only now have found that there is no neighbour, so the commands are refreshed
    // to show it and the folder stays.
    FContext.Window().UpdateActionStates();
    return;
  }
  List()->BrowseTo(cached);
}

// The shortcuts are taken away, not just ignored, when the list has no focus, so that digits reach
// whatever input does have it. Focus still moves while the window closes, hence the first check.
void TFileListCommands::UpdateRatingShortcuts() {
  if (FContext.Window().Closing() || !List()) return;
  const QWidget *focus = QApplication::focusWidget();
  const QAbstractItemView *view = List()->CurrentView();
  // Not while the in-place editor of a name has the keys.
  const bool active = focus && (focus == view || focus == view->viewport()) &&
                      List()->IsFieldShown(Ord(TImageDataItemType::Rating));
  // Gives the command for rating 3 the key 3, and so on from 0 to 5; ratings without a command are
  // skipped.
  for (int rating = 0; rating <= 5; ++rating)
    if (QAction *action = FContext.Action(QStringLiteral("acFilesRating%1").arg(rating)))
      action->setShortcut(active ? QKeySequence(QString::number(rating)) : QKeySequence());
}

void TFileListCommands::StoreSettings() {
  TFileListPanel *list = List();
  if (!list) return;
  TSettings &settings = FContext.Settings();
  // The current column layout must go into the layouts before they are stored on the next line, or
  // the settings would get the columns as they were earlier.
  list->StoreColumnLayout();
  list->Layouts().Store(settings);
  settings.ThumbnailLinesCount = list->ThumbnailLinesCount();
  settings.MRUSortFields = list->RecentSortFields();
  StoreFolderHistory();
}

// Used by the full store and by the light save after a folder change. The entries and the index
// are written together, because the index means nothing without the list it points into.
void TFileListCommands::StoreFolderHistory() {
  TFileListPanel *list = List();
  if (!list) return;
  TSettings &settings = FContext.Settings();
  settings.FolderHistory = list->History().Entries();
  settings.FolderHistoryIndex = list->History().Index();
}

// The command and its menu are made even without a list; only the part for the column header needs
// one. The action must already be registered, as it is used here without a check.
void TFileListCommands::CreateColumnsCommands() {
  QAction *columns = FContext.Action(QStringLiteral("acFilesSetColumnsAndCaptions"));
  connect(columns, &QAction::triggered, this, [this] { SetColumnsAndCaptions(); });
  auto *menu = new QMenu(FContext.Window().Widget());
  menu->setObjectName(QStringLiteral("popmnuColumnHeaders"));
  FContext.Commands().AddMenu(menu);
  menu->addAction(columns);
  if (!List()) return;
  QHeaderView *header = List()->ReportView()->header();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this, [this, header, menu](const QPoint &at) {
    // The states are brought up to date first, because the next line decides by the command's
    // visibility. It is the menu's only entry, so with it hidden an empty menu would open.
    FContext.Window().UpdateActionStates();
    if (FContext.Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->isVisible()) menu->popup(header->mapToGlobal(at));
  });
}

// Without a dialog the command has nothing to open, so passing null hides it. The pointer is
// shared, so the caller may keep the dialog too.
void TFileListCommands::SetColumnsDialog(std::shared_ptr<IColumnsAndCaptionsDialog> dialog) {
  FColumnsDialog = std::move(dialog);
  FContext.Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->setVisible(FColumnsDialog != nullptr);
}

void TFileListCommands::SetColumnsAndCaptions() {
  if (!FColumnsDialog || !List()) return;
  TFileListPanel &list = *List();
  TSettings &settings = FContext.Settings();
  // Brings the layouts up to date with the columns as they stand on screen, so the dialog starts
  // from these and not from an earlier state.
  list.StoreColumnLayout();
  TColumnsDialogValues values{list.ThumbnailSize(), list.ThumbnailLinesCount(), settings.ShowThumbnailCaption,
                              settings.LayoutName};
  // Passed to the dialog so that it can show its values in the list while it is open. It refers to
  // local variables, so it must not be kept or called after this method returns.
  const auto apply = [&settings, &list, &values] {
    list.SetShowCaption(values.ShowCaption);
    list.SetThumbnailSize(values.ThumbnailSize);
    list.SetThumbnailLinesCount(values.LinesCount);
    list.ApplyColumnLayout();
    list.Layouts().Store(settings);
    // The size and the line count are read back from the list in case it adjusted them, whereas
    // the caption choice and the layout name are taken as the dialog left them.
    settings.ThumbnailSize = list.ThumbnailSize();
    settings.ThumbnailLinesCount = list.ThumbnailLinesCount();
    settings.ShowThumbnailCaption = values.ShowCaption;
    settings.LayoutName = values.LayoutName;
  };
  const bool confirmed = FColumnsDialog->Execute(list.Layouts(), values, list.ViewMode() == 1, apply);
  // What the dialog left in the sets is shown either way; only a confirmed change is saved.
  apply();
  // The dialog may have shown or hidden the rating, which decides whether the number keys may
  // rate.
  UpdateRatingShortcuts();
  if (confirmed && SaveSettings) SaveSettings(false);
}

}  // namespace quorvel
