// The window's everyday data commands: undo and redo, dates, ratings, copy and paste, data
// templates, docking layouts, flat mode, the settings backup and the stored shortcuts.
#include "common/IniFile.h"
#include "common/Logger.h"
#include "common/Prompt.h"
#include "common/SafeFormat.h"
#include "common/TextCatalog.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "settings/actions/ActionShortcuts.h"
#include "mainwindow/commands/DataCommands.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "mainwindow/commands/FlatScan.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "editing/ui/EditDataSelectFields.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/commands/ui/ScanInfoPanel.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/ui/TracksPanel.h"
#include "locations/LocationFavorites.h"
#include "preferences/ui/BackupSettings.h"
#include "search/ImageSearchTemplates.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace quorvel {

namespace {

// Carries out the data commands on the selected files and looks after the layouts, toolbar groups
// and shortcuts that outlive a session. CreateDataCommands makes the shared state FDataCommands
// and connects the actions, so it has to run before the other methods that use that state. A
// command on records typically fetches the selected items, reduces them with RecordsOf, hands the
// records to the change history and ends in AfterRecordsChanged, which refreshes list, metadata
// and action states. For the stored state, LoadDataCommandsSettings comes before
// ApplyLayoutSettings, and SaveDataCommandsFiles writes it back.
TRecordList RecordsOf(const std::vector<TMyExplorerItem *> &items) {
  TRecordList records;
  for (TMyExplorerItem *item : items) {
    // Items without image data are dropped, so the result can be shorter than the selection, or
    // empty.
    if (HasImageData(item)) records.push_back(item->GetImageDataPtr());
  }
  return records;
}

// The hourglass for the life of a command, also when it raises.
struct TWait {
  TWait() { SetWaitCursor(true); }
  ~TWait() { SetWaitCursor(false); }
  // A copy would call SetWaitCursor(false) a second time when it is destroyed, so copying is ruled
  // out.
  TWait(const TWait &) = delete;
  TWait &operator=(const TWait &) = delete;
};

}  // namespace

// Actions, menus and the file toolbar must exist already, as they are looked up here by name and
// position.
void TfrmQuorvelMain::CreateDataCommands() {
  FDataCommands = std::make_shared<TDataCommandsState>();
  TDataCommandsState &data = *FDataCommands;
  CreateFilterCommands();
  // The table of the shortcuts as built, before any stored one is applied.
  data.BuiltShortcuts = TActionShortcuts(actions());
  if (!FToolbars.isEmpty()) {
    // The groups as built are kept apart from the working copy, into which
    // LoadDataCommandsSettings reads the stored groups.
    data.BuiltToolbar = TToolbarGroups(FToolbars.first()->actions());
    data.Toolbar = data.BuiltToolbar;
  }
  CreateSearchCommands();

  connect(Action(QStringLiteral("acFilesUndo")), &QAction::triggered, this, [this] { UndoOrRedo(true); });
  connect(Action(QStringLiteral("acFilesRedo")), &QAction::triggered, this, [this] { UndoOrRedo(false); });
  connect(Action(QStringLiteral("acFilesTakenDateToGpsDate")), &QAction::triggered, this,
          [this] { TakenDateToGpsDateCommand(); });
  connect(Action(QStringLiteral("acFilesTakenDateToFileDate")), &QAction::triggered, this,
          [this] { TakenDateToFileDateCommand(); });
  // The loop covers acFilesRating0 to acFilesRating5. The rating is captured by value, so each
  // handler keeps its own number.
  for (int rating = 0; rating <= 5; ++rating) {
    connect(Action(QStringLiteral("acFilesRating%1").arg(rating)), &QAction::triggered, this,
            [this, rating] { RatingCommand(rating); });
  }
  connect(Action(QStringLiteral("acRefreshSelectedFiles")), &QAction::triggered, this,
          [this] { RefreshSelectedFilesCommand(); });
  connect(Action(QStringLiteral("acImageDataCopy")), &QAction::triggered, this, [this] { CopyDataCommand(); });
  connect(Action(QStringLiteral("acImageDataPaste")), &QAction::triggered, this, [this] {
    // With nothing copied yet there is no buffer, and the command does nothing. The empty name is
    // passed where a template would give its own.
    if (FDataCommands->CopyBuffer) PasteDataCommand(*FDataCommands->CopyBuffer, QString());
  });
  connect(Action(QStringLiteral("acViewDefaultLayout")), &QAction::triggered, this, [this] { ApplyDefaultLayout(); });
  connect(Action(QStringLiteral("acViewAddLayout")), &QAction::triggered, this, [this] { AddLayoutCommand(); });
  connect(Action(QStringLiteral("acViewEditLayouts")), &QAction::triggered, this, [this] { EditLayoutsCommand(); });
  connect(Action(QStringLiteral("acFilesFlatMode")), &QAction::triggered, this, [this] { FlatModeCommand(); });
  connect(Action(QStringLiteral("acBackupSettings")), &QAction::triggered, this, [this] { BackupSettingsCommand(); });
  connect(Action(QStringLiteral("acRestoreSettings")), &QAction::triggered, this, [this] { RestoreSettingsCommand(); });

  // The collection files of the data folder, listed afresh each time the menu opens.
  QMenu *collections = Menu(QStringLiteral("mnuFile"))->addMenu(QString());
  // RebuildCollectionsMenu fetches the menu again by this name.
  collections->setObjectName(QStringLiteral("subFilesCollections"));
  FMenus.insert(collections->objectName(), collections);
  connect(collections, &QMenu::aboutToShow, this, [this] { RebuildCollectionsMenu(); });
  // SetAllCaptions does not name this submenu itself. Its title is therefore set now and again at
  // each opening of the File menu, which picks up a change of language.
  const auto setCollectionsTitle = [collections] { collections->setTitle(TranslateText(QStringLiteral("Collections"))); };
  setCollectionsTitle();
  connect(Menu(QStringLiteral("mnuFile")), &QMenu::aboutToShow, this, setCollectionsTitle);

  // The data templates, listed afresh each time the menu opens.
  QMenu *templates = Menu(QStringLiteral("mnuImages"))->addMenu(QString());
  templates->setObjectName(QStringLiteral("subImageDataTemplates2"));
  FMenus.insert(templates->objectName(), templates);
  templates->addAction(Action(QStringLiteral("acImageDataSaveAsTemplate")));
  templates->addAction(Action(QStringLiteral("acImageDataEditTemplates")));
  // These two commands and the separator must stay the first three entries: RebuildTemplateItems
  // deletes what stands from index 3 on.
  templates->addSeparator();
  connect(templates, &QMenu::aboutToShow, this, [this] { RebuildTemplateItems(); });
  const auto setTitle = [templates] { templates->setTitle(TranslateText(QStringLiteral("Data Templates"))); };
  setTitle();
  connect(Menu(QStringLiteral("mnuImages")), &QMenu::aboutToShow, this, setTitle);
  // CreateMenus hides a menu that has no visible command. This one has a submenu now, so it is
  // shown in any case.
  Menu(QStringLiteral("mnuImages"))->menuAction()->setVisible(true);

  // The named layouts follow the default-layout entry of the View menu.
  connect(Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, [this] {
    QMenu *view = Menu(QStringLiteral("mnuView"));
    // The layout actions are taken out and put in again, so a repeated opening gives no second set
    // and a changed list shows in its current order.
    for (QAction *action : FDataCommands->LayoutActions) view->removeAction(action);
    QAction *before = nullptr;
    const QList<QAction *> items = view->actions();
    const qsizetype at = items.indexOf(Action(QStringLiteral("acViewEditLayouts")));
    // The layouts go in before the entry that follows acViewEditLayouts. If that command is last
    // or absent, the pointer stays null and insertActions appends them at the end.
    if (at >= 0 && at + 1 < items.size()) before = items[at + 1];
    view->insertActions(before, FDataCommands->LayoutActions);
    for (const QString &name : PanelNames()) {
      // The command name is made from the dock name: "aqdockMap" loses "aqdock" and becomes
      // "acViewDockMap". A panel without such a command is skipped.
      const QString command = QStringLiteral("acViewDock") + name.mid(QStringLiteral("aqdock").size());
      if (QAction *action = Action(command)) action->setChecked(Dock(name)->isVisible());
    }
  });

  data.ScanPanel = new TScanInfoPanel(statusBar());
  // The stretch factor of 1 lets the scan panel take the free width of the status bar.
  statusBar()->addWidget(data.ScanPanel, 1);

  // Adds this part's facts to the input of the action rules. The combined fields use || and max,
  // so a value that is already set is kept and not overwritten.
  AddRuleInput([this](TActionRuleInput &in) {
    in.CanUndo = FChangesHistory->CanUndo();
    in.CanRedo = FChangesHistory->CanRedo();
    in.CopiedDataExist = FDataCommands->CopyBuffer != nullptr;
    in.FlatModeShown = in.FlatModeShown || FDataCommands->FlatMode;
    if (FFileList) {
      in.SelectedCount = std::max(in.SelectedCount, FFileList->Counts().VisibleSelected);
      in.CollectionShown = in.CollectionShown || FFileList->Model().IsCollectionMode();
    }
  });
}

void TfrmQuorvelMain::LoadDataCommandsSettings() {
  TDataCommandsState &data = *FDataCommands;
  // The arrangement is taken here as the default one, so this must happen before
  // ApplyLayoutSettings restores the last session's.
  data.Layouts.RememberDefaultLayout(saveState(kDockStateVersion));
  data.Layouts.LoadLayouts(FSettings->DataFolder() + QStringLiteral("layouts.dat"));
  // Errors are logged and not passed on, so an unreadable settings file does not stop the window;
  // the stored groups are then not applied.
  try {
    const TIniFile ini(FSettings->SettingsFile());
    data.Toolbar.LoadFromIni(ini, QStringLiteral("Toolbar.Files"));
    ApplyToolbarGroups();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TActionShortcuts.LoadFromIni"), &error);
  }
}

// The snapshot of CreateDataCommands is taken again because actions have been added since, such as
// those of the layouts. It has to come before LoadFromIni, or stored shortcuts would be recorded
// as the built ones.
void TfrmQuorvelMain::LoadShortcuts() {
  // Every command exists now: the table as built, then the stored shortcuts.
  FDataCommands->BuiltShortcuts = TActionShortcuts(actions());
  try {
    const TIniFile ini(FSettings->SettingsFile());
    FDataCommands->BuiltShortcuts.LoadFromIni(actions(), ini, QStringLiteral("Shortcuts"));
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TActionShortcuts.LoadFromIni"), &error);
  }
}

void TfrmQuorvelMain::ApplyLayoutSettings() {
  TDataCommandsState &data = *FDataCommands;
  RebuildLayoutCommands();
  // A state the window refuses, or one that hides the file list, gives the default arrangement.
  const QByteArray &last = data.Layouts.LastArrangement();
  // The tests run from left to right, and restoreState in the middle already changes the window. A
  // new folder tree therefore leads to the default arrangement even when the last one was restored
  // without trouble. Qt refuses a state saved under a different version number, so saving and
  // restoring share kDockStateVersion.
  if (last.isEmpty() || !restoreState(last, kDockStateVersion) || FSettings->FolderTreeIsNew)
    restoreState(data.Layouts.DefaultArrangement(), kDockStateVersion);
  // Cleared so that the new folder tree forces the default arrangement once and not at each start.
  FSettings->FolderTreeIsNew = false;
}

void TfrmQuorvelMain::StoreDataCommandsState() {
  // The state may not exist yet if the window goes away early; then there is no layout to
  // remember.
  if (FDataCommands) FDataCommands->Layouts.RememberLastLayout(saveState(kDockStateVersion), true);
}

// An exception ends the saving at that point and is logged, so the caller can go on, for instance
// with closing or with a backup.
void TfrmQuorvelMain::SaveDataCommandsFiles() {
  try {
    FDataCommands->Layouts.SaveLayouts(FSettings->DataFolder() + QStringLiteral("layouts.dat"));
    TIniFile ini(FSettings->SettingsFile());
    // An edit box with the keys has taken some shortcuts away for the moment: their own ones are stored.
    RestoreOwnShortcuts();
    FDataCommands->BuiltShortcuts.SaveToIni(actions(), ini, QStringLiteral("Shortcuts"));
    FDataCommands->Toolbar.SaveToIni(ini, QStringLiteral("Toolbar.Files"));
    // Comes last, once both sections have been handed to the ini object.
    ini.UpdateFile();
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("SaveDataCommandsFiles"), &error);
  }
}

void TfrmQuorvelMain::ApplyToolbarGroups() {
  if (FToolbars.isEmpty()) return;
  QToolBar *toolbar = FToolbars.first();
  // The separators are the toolbar's own: they go with the old arrangement. Items no group holds
  // (the buttons other panels add, unnamed) stay behind the groups.
  QList<QAction *> others;
  // actions() returns a copy of the list, so removing items from the toolbar does not disturb the
  // loop.
  for (QAction *item : toolbar->actions()) {
    toolbar->removeAction(item);
    // removeAction takes a separator off the toolbar without deleting it. Without the delete, old
    // separators would pile up as children of the toolbar with every new arrangement. Named
    // actions are not set aside here: they come back if a group holds them and otherwise leave the
    // toolbar.
    if (item->isSeparator() && item->parent() == toolbar) delete item;
    else if (!item->isSeparator() && item->objectName().isEmpty()) others.append(item);
  }
  // A null entry in the layout marks the place of a separator.
  for (QAction *item : FDataCommands->Toolbar.Layout()) {
    if (item) toolbar->addAction(item);
    else toolbar->addSeparator();
  }
  toolbar->addActions(others);
}

// The common end of the commands that change records. It does not know which records were touched,
// so it reports each row of the list as changed.
void TfrmQuorvelMain::AfterRecordsChanged() {
  if (!FFileList) return;
  for (int row = 0; row < FFileList->Model().ItemCount(); ++row) FFileList->Model().ItemChanged(FFileList->Model().Item(row));
  FFileList->RecountFiles();
  if (FMetadataPanel && PanelShown(QStringLiteral("aqdockMetadata"))) FMetadataPanel->ShowImageData(nullptr, true);
  // Comes last, so the rules see the state after the change, such as whether undo is possible now.
  UpdateActionStates();
}

void TfrmQuorvelMain::UndoOrRedo(bool undo) {
  // The cursor stays until the method returns, so it also covers the refresh of the list.
  const TWait wait;
  if (undo) FChangesHistory->Undo();
  else FChangesHistory->Redo();
  AfterRecordsChanged();
}

void TfrmQuorvelMain::TakenDateToGpsDateCommand() {
  std::vector<TMyExplorerItem *> items;
  // Without a list or a usable selection the command ends here, before the cursor changes.
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  const TWait wait;
  TakenDateToGpsDate(RecordsOf(items), *FChangesHistory);
  AfterRecordsChanged();
}

void TfrmQuorvelMain::TakenDateToFileDateCommand() {
  if (!FFileList) return;
  const int count = FFileList->Counts().VisibleSelected;
  if (count < 1) return;
  // Text 400 is for a single file. For more files text 399 takes the number, so three selected
  // files format it with 3.
  const QString question = count == 1 ? GetCatalogText2(400) : SafeWideFormat(GetCatalogText2(399), count);
  if (MessageDlgCentered(this, question, mtConfirmation, mbOK | mbCancel) != mrOk) return;
  std::vector<TMyExplorerItem *> items;
  // The items are fetched after the answer, so no item pointers are held while the dialog is open.
  if (!FFileList->GetSelectedItems(items, true)) return;
  const TWait wait;
  // The file date is set directly on the record; no entry is added to the change history here.
  for (const auto &record : RecordsOf(items)) record->SetFileDateFromTakenDate();
  AfterRecordsChanged();
}

void TfrmQuorvelMain::RatingCommand(int rating) {
  std::vector<TMyExplorerItem *> items;
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  {
    // The group spans the changes of all selected records. Its block ends before
    // AfterRecordsChanged, so the group is closed by the time the undo state is read.
    TChangeGroup group(*FChangesHistory);
    for (const auto &record : RecordsOf(items)) {
      // The history gets the record before the new rating is set, while it still holds the old
      // value.
      FChangesHistory->AddChange(record);
      record->SetValue(TImageDataItemType::Rating, Variant(qint32(rating)));
    }
  }
  AfterRecordsChanged();
}

void TfrmQuorvelMain::RefreshSelectedFilesCommand() {
  std::vector<TMyExplorerItem *> items;
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  TRecordList records = RecordsOf(items);
  // From the menu the user did not answer for the changes yet: they are asked for first.
  const bool changed = std::any_of(records.begin(), records.end(), [](const auto &record) { return record->HasChanges(); });
  // The question is asked when at least one record has changes. An answer other than Yes, closing
  // the box included, leaves the records as they are.
  if (changed &&
      MessageDlgCentered(this, TranslateText(QStringLiteral("The selected files have unsaved changes which will be lost.\r\n\r\nContinue?")),
                         mtConfirmation, mbYes | mbNo) != mrYes) {
    return;
  }
  ResetRecords(records, *FChangesHistory);
  AfterRecordsChanged();
}

void TfrmQuorvelMain::CopyDataCommand() {
  TMyExplorerItem *item = FFileList ? FFileList->FocusedItem() : nullptr;
  if (!HasImageData(item)) return;
  // The buffer is created at the first copy and reused afterwards; a later copy assigns new
  // contents to the same object.
  if (!FDataCommands->CopyBuffer) FDataCommands->CopyBuffer = TImageData::CreateEmpty();
  FDataCommands->CopyBuffer->Assign(item->GetImageData(), false, true);
  // The paste command depends on whether a buffer exists, so its state is worked out again right
  // after copying.
  UpdateActionStates();
}

// Shared by pasting copied data and applying a template; the two differ in the source and the name
// they pass. The selection is checked before the dialog, so the user is not asked to choose fields
// for nothing.
void TfrmQuorvelMain::PasteDataCommand(TImageData &source, const QString &templateName) {
  std::vector<TMyExplorerItem *> items;
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  TfrmEditDataSelectFields dialog(this, QStringLiteral("Data\\Edit\\Paste"), FSettings.get(), esmPaste, &source);
  // The address tells the two sources apart: if it is the copy buffer's, the caption is made for
  // copied data.
  dialog.setWindowTitle(PasteCaption(templateName, &source == FDataCommands->CopyBuffer.get(), source.GetFileName()));
  if (dialog.exec() != QDialog::Accepted) return;
  TPasteChoice choice;
  choice.Fields = dialog.GetSelectedFieldIds();
  choice.KeywordChangesOnly = dialog.KeywordsChangedItemsOnly();
  choice.ReplaceLists = dialog.KeywordsReplaceAll();
  choice.SuppCategoryChangesOnly = dialog.SuppCategoriesChangedItemsOnly();
  choice.TakenZoneOnly = dialog.GetTakenDateTimeZoneOnly();
  choice.CreatedZoneOnly = dialog.GetCreatedDateTimeZoneOnly();
  choice.ReleaseZoneOnly = dialog.GetReleaseDateTimeZoneOnly();
  {
    // Set after the dialog has closed, so the hourglass covers the pasting and not the user's
    // choice.
    const TWait wait;
    const TSettings &settings = *FSettings;
    // Collects one bit for each option that is on. With country and city switched on, the set
    // holds the bits of IptcCountry and IptcCity; with none it stays 0.
    TImageDataItemTypeSet keywordFields = 0;
    const std::pair<bool, TImageDataItemType> automatic[] = {
        {settings.AutoAddCountryCode2Keywords, TImageDataItemType::IptcCountryCode},
        {settings.AutoAddCountry2Keywords, TImageDataItemType::IptcCountry},
        {settings.AutoAddState2Keywords, TImageDataItemType::IptcState},
        {settings.AutoAddCity2Keywords, TImageDataItemType::IptcCity},
        {settings.AutoAddSublocation2Keywords, TImageDataItemType::IptcSublocation}};
    for (const auto &[on, field] : automatic) {
      if (on) keywordFields |= ItemTypeBit(field);
    }
    PasteData(source, RecordsOf(items), *FChangesHistory, FSaveQueue.get(), choice, settings.AutoAddFlickrKeywords,
              keywordFields);
  }
  AfterRecordsChanged();
}

void TfrmQuorvelMain::RebuildTemplateItems() {
  QMenu *menu = Menu(QStringLiteral("subImageDataTemplates2"));
  const QList<QAction *> items = menu->actions();
  // The first three entries are fixed and are kept. The loop runs over a copy of the list, so the
  // indexes hold while entries are removed.
  for (qsizetype i = 3; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    delete items[i];
  }
  // The state is worked out once for this opening: the templates can be used when the window is
  // idle and at least one visible file is selected.
  const bool enabled = !FBusy.IsBusy() && FFileList && FFileList->Counts().VisibleSelected > 0;
  const QStringList files = DataTemplateFiles(FSettings->DataFolder());
  for (qsizetype i = 0; i < files.size(); ++i) {
    // The index starts at 0 and the number in the caption at 1, so the first file is passed on as
    // 1.
    QAction *item = menu->addAction(DataTemplateCaption(static_cast<int>(i) + 1, files[i]));
    // The path rides with the item: the caption's "&" and number are for show.
    item->setData(files[i]);
    item->setEnabled(enabled);
    connect(item, &QAction::triggered, this, [this, item] {
      // The path is copied out of the item before the dialog opens, so the rest of the handler
      // does not need the menu entry.
      const QString path = item->data().toString();
      auto templ = TImageData::CreateEmpty();
      try {
        // If the file cannot be read, the error is shown and nothing is pasted.
        templ->LoadFromXmpFile(path);
      } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
      }
      // completeBaseName cuts off just the last suffix: "Trip.2.xmp" gives "Trip.2".
      PasteDataCommand(*templ, QFileInfo(path).completeBaseName());
    });
  }
}

// Has to run after each change to the list of layouts. The actions carry a position in their name,
// shortcut and handler, so one added or removed layout can make the old ones point at the wrong
// entry.
void TfrmQuorvelMain::RebuildLayoutCommands() {
  TDataCommandsState &data = *FDataCommands;
  for (QAction *action : std::as_const(data.LayoutActions)) {
    // The action leaves the window before it is deleted. LayoutActions is cleared after the loop,
    // so the View menu finds no deleted pointers in it.
    removeAction(action);
    delete action;
  }
  data.LayoutActions.clear();
  for (int i = 0; i < data.Layouts.GetCount(); ++i) {
    // Qt reads a single "&" as the mark of a shortcut letter; doubled, it shows as the character
    // itself.
    auto *action = new QAction(QString(data.Layouts.GetName(i)).replace(u'&', QStringLiteral("&&")), this);
    action->setObjectName(QStringLiteral("acLayout%1").arg(i));
    // The first eight layouts get Ctrl+2 to Ctrl+9: index 0 gives 2 and index 7 gives 9. Later
    // ones have no shortcut from here.
    if (i < 8) action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 2)));
    connect(action, &QAction::triggered, this, [this, i] { ApplyNamedLayout(i); });
    addAction(action);
    data.LayoutActions.append(action);
  }
}

void TfrmQuorvelMain::ApplyNamedLayout(int index) {
  // If there is no layout for the index, the window stays as it is.
  if (const TDockingLayout *layout = FDataCommands->Layouts.GetLayout(index))
    restoreState(layout->Arrangement, kDockStateVersion);
}

void TfrmQuorvelMain::ApplyDefaultLayout() {
  restoreState(FDataCommands->Layouts.DefaultArrangement(), kDockStateVersion);
  // Where docks share a place as tabs, this brings the map to the front.
  if (QDockWidget *map = Dock(QStringLiteral("aqdockMap"))) map->raise();
  SetPanelCaptions();
}

void TfrmQuorvelMain::AddLayoutCommand() {
  TfrmLayoutsAdd dialog(this, FDataCommands->Layouts);
  if (dialog.exec() != QDialog::Accepted) return;
  // saveState runs after the dialog has been accepted, so the layout stored is the one the window
  // has at that moment. A layout of the same name is replaced.
  FDataCommands->Layouts.AddOrReplaceLayout(dialog.GetName(), saveState(kDockStateVersion), true);
  RebuildLayoutCommands();
}

void TfrmQuorvelMain::EditLayoutsCommand() {
  TfrmLayoutsEdit dialog(this, FDataCommands->Layouts);
  // The dialog works on the list itself, so the actions are rebuilt from it once the changes are
  // accepted.
  if (dialog.exec() == QDialog::Accepted) RebuildLayoutCommands();
}

// Decides which folders the flat list covers and leaves the switching to SetFlatMode. An empty
// folder list means the current root folder. The selection matters just when flat mode is being
// switched on.
void TfrmQuorvelMain::FlatModeCommand() {
  TDataCommandsState &data = *FDataCommands;
  QAction *action = Action(QStringLiteral("acFilesFlatMode"));
  QStringList folders;
  if (!data.FlatMode && FFileList) {
    std::vector<TMyExplorerItem *> selected;
    const QModelIndexList rows = FFileList->CurrentView()->selectionModel()->selectedRows();
    for (const QModelIndex &index : rows) {
      const TMyExplorerItem *item = FFileList->Proxy().ItemAtRow(index.row());
      // The selection counts when it consists of existing folders alone. A single file among them
      // empties the list, and the scan covers the root folder.
      if (!item || !item->IsFolder() || !QFileInfo(item->GetFilePath()).isDir()) {
        folders.clear();
        break;
      }
      folders.append(item->GetFilePath());
    }
    // One selected folder is treated like none, without a question. With three folders, Yes scans
    // those three and No clears the list, which leads to the root folder.
    if (folders.size() == 1) folders.clear();
    if (folders.size() > 1) {
      const int answer = MessageDlgCentered(this,
                                            SafeWideFormat(TranslateText(QStringLiteral(
                                                               "Do you want to activate flat mode only for the %d selected folders?")),
                                                           static_cast<int>(folders.size())),
                                            mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) {
        // The click has already toggled the checkable action, so after Cancel its mark is set back
        // to the real mode.
        action->setChecked(data.FlatMode);
        return;
      }
      if (answer == mrNo) folders.clear();
    }
  }
  SetFlatMode(!data.FlatMode, folders);
}

void TfrmQuorvelMain::SetFlatMode(bool on, const QStringList &folders) {
  TDataCommandsState &data = *FDataCommands;
  QAction *action = Action(QStringLiteral("acFilesFlatMode"));
  // The tests stop at the first that applies, so the question about unsaved track changes comes up
  // just when the mode would really change. A refusal resets the mark that the click has toggled.
  if (!FFileList || on == data.FlatMode || (on && FFileList->Model().IsCollectionMode()) ||
      (FTracksPanel && !FTracksPanel->ConfirmDiscardTrackChanges(true))) {
    action->setChecked(data.FlatMode);
    return;
  }
  // The mode is stored before the list is built, because the action rules read it when the states
  // are updated after the scan.
  data.FlatMode = on;
  action->setChecked(on);
  if (on) {
    BuildFlatList(folders);
    return;
  }
  const QString focused = FFileList->GetFocusedFileName();
  const QString root = FFileList->Model().RootFolder();
  // Leaving flat mode goes to the folder of the focused file: with /photos/2020/a.jpg in focus
  // that is /photos/2020. Without a focused file the old root folder is loaded again.
  const QString folder = !focused.isEmpty() ? QFileInfo(focused).absolutePath() : root;
  FFileList->Model().SetRootFolder(folder.isEmpty() ? root : folder);
  FFileList->RecountFiles();
  UpdateActionStates();
}

// Fills the list model from a scan of the given folders. The scan runs within this call, so its
// callbacks may refer to local variables.
void TfrmQuorvelMain::BuildFlatList(const QStringList &folders) {
  TDataCommandsState &data = *FDataCommands;
  if (data.Scanning || !FFileList) return;
  // If the window cannot become busy, the method ends before it has changed anything. From here on
  // the way leads through EndBusy, as errors of the scan are caught below.
  if (!BeginBusy(0, QString())) return;
  data.Scanning = true;
  TFileListModel &model = FFileList->Model();
  // The root folder is read here, before the model is cleared.
  const QStringList tops = folders.isEmpty() ? QStringList{model.RootFolder()} : folders;
  TFlatScan scan(FSettings->FileFormatGroups());
  scan.AddItem = [&model](const QString &path, bool isFolder) { return model.AddFileItem(path, isFolder); };
  scan.OnFolder = [&data, &scan](const QString &folder) {
    data.ScanPanel->SetCounts(scan.Counts());
    data.ScanPanel->SetFolder(folder);
  };
  // The scan asks this while it runs; acCancel sets off the cancelling through FBusy.
  scan.IsCancelled = [this] { return FBusy.IsCancelled(); };
  lblFilesStatus->hide();
  data.ScanPanel->Start();
  // A failed scan ends like a finished one: idle, panel hidden, the error shown.
  QString failure;
  try {
    model.Clear();
    scan.Scan(tops);
  } catch (const std::exception &error) {
    // The text is kept and shown at the very end, so the message box does not open over a window
    // that is still busy.
    failure = QString::fromUtf8(error.what());
  }
  data.ScanPanel->SetCounts(scan.Counts());
  data.ScanPanel->Stop();
  lblFilesStatus->show();
  data.Scanning = false;
  // The busy state ends before the action states are updated; otherwise the rules would still see
  // a busy window and the commands would stay disabled.
  EndBusy();
  // Sorting once, after the scan, orders what was collected, also when the scan was cancelled or
  // failed part of the way.
  FFileList->ApplySort();
  FFileList->RecountFiles();
  UpdateActionStates();
  if (!failure.isEmpty()) ShowError(failure);
}

void TfrmQuorvelMain::RebuildCollectionsMenu() {
  QMenu *menu = Menu(QStringLiteral("subFilesCollections"));
  menu->clear();
  const QStringList files = CollectionFiles(FSettings->DataFolder() + QStringLiteral("collections"));
  // Each entry goes to the top in turn: the menu shows the collections in reverse order.
  for (const QString &file : files) {
    const QString name = CollectionName(file);
    auto *item = new QAction(QString(name).replace(u'&', QStringLiteral("&&")), menu);
    item->setCheckable(true);
    item->setChecked(name == FSettings->CurrentCollection);
    item->setEnabled(!FBusy.IsBusy());
    // File and name are captured by value, because both belong to the loop and are gone when the
    // entry is clicked.
    connect(item, &QAction::triggered, this, [this, file, name] {
      try {
        const QStringList paths = LoadCollectionFile(file);
        if (!FFileList) return;
        FFileList->ShowCollection(paths);
        // Stored after the collection has been loaded and shown, so an unreadable file leaves the
        // current collection as it was.
        FSettings->CurrentCollection = name;
        UpdateModeLabels();
        UpdateActionStates();
      } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
      }
    });
    // For the empty menu value(0) is null, and insertAction then appends. Files A, B and C end up
    // as C, B, A.
    menu->insertAction(menu->actions().value(0), item);
  }
}

// Unpacks the backup into a folder, lets the caller choose the parts and restores them. The
// callback returns no value when the user cancels; then nothing is restored.
void TfrmQuorvelMain::RestoreSettingsBackup(
    const QString &zipFile, const std::function<std::optional<TRestoreChoice>(const QString &folder)> &choose) {
  // Declared outside the try block so that the cleanup at the end can see it. It stays empty if
  // the unpacking itself fails, and then there is nothing to remove.
  QString folder;
  try {
    folder = ExtractBackup(zipFile);
    FSettings->BackupPath = QFileInfo(zipFile).absolutePath();
    if (const std::optional<TRestoreChoice> choice = choose(folder)) RestoreSettingsParts(folder, *choice);
  } catch (const std::exception &error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

// A part is restored when it was chosen and the backup contains it; otherwise it is skipped. An
// exception reaches the caller's handler, and parts restored before it stay restored.
void TfrmQuorvelMain::RestoreSettingsParts(const QString &folder, const TRestoreChoice &choice) {
  const QDir extracted(folder);
  if (choice.Configuration && QFileInfo::exists(extracted.filePath(QStringLiteral("config.ini")))) {
    if (!ReplaceFileAtomically(extracted.filePath(QStringLiteral("config.ini")), FSettings->SettingsFile()))
      throw TBackupError(QStringLiteral("Cannot replace ") + FSettings->SettingsFile());
    // The settings in memory are read again from the replaced file and then shown; without this
    // the old values would be written back at the next save.
    FSettings->Load();
    ApplySettingsToUI();
  }
  if (choice.Layouts && QFileInfo::exists(extracted.filePath(QStringLiteral("layouts.dat")))) {
    // The layouts are merged into the window's list, and their actions are rebuilt because
    // positions and names may have changed.
    FDataCommands->Layouts.MergeLayouts(extracted.filePath(QStringLiteral("layouts.dat")));
    RebuildLayoutCommands();
  }
  if (choice.Favorites && QFileInfo::exists(extracted.filePath(QStringLiteral("favorites.xml")))) {
    // The favourites live in their file; the restored ones join those kept there.
    const QString ours = FSettings->DataFolder() + QStringLiteral("favorites.xml");
    TLocationFavorites favorites;
    // Without a favourites file of its own, the program starts from an empty list and the result
    // holds just the restored entries.
    if (QFileInfo::exists(ours)) favorites.LoadFromFile(ours, false);
    favorites.MergeFromFile(extracted.filePath(QStringLiteral("favorites.xml")));
    favorites.SaveToFile(ours);
  }
  if (choice.Searches && QFileInfo::exists(extracted.filePath(QStringLiteral("search.xml")))) {
    FSettings->ImageSearch().MergeFromFile(extracted.filePath(QStringLiteral("search.xml")));
    FSettings->ImageSearch().SaveToFile(FSettings->SearchFileName());
    // The saved searches have changed, so the menus made from them are built again.
    RebuildTemplateMenus();
  }
  if (choice.Templates && QFileInfo(extracted.filePath(QStringLiteral("templates"))).isDir()) {
    // mkpath creates the folder where it is absent and does no harm where it exists.
    QDir().mkpath(FSettings->DataFolder() + QStringLiteral("templates"));
    CopyXmpFiles(extracted.filePath(QStringLiteral("templates")), FSettings->DataFolder() + QStringLiteral("templates"));
  }
}

void TfrmQuorvelMain::RestoreSettingsCommand() {
  QFileDialog dialog(this, TranslateText(QStringLiteral("Restore Settings")), FSettings->BackupPath,
                     SafeWideFormat(QStringLiteral("%s (*.zip)"), TranslateText(QStringLiteral("Zip Files"))));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The choice is made in a callback because the dialog looks into the unpacked folder, which
  // exists only while RestoreSettingsBackup runs.
  RestoreSettingsBackup(dialog.selectedFiles().first(), [this](const QString &folder) -> std::optional<TRestoreChoice> {
    const auto countLayouts = [](const QString &file) {
      // The layouts are counted in a separate object, so looking into a backup does not touch the
      // window's own list.
      TDockingLayouts layouts;
      layouts.LoadLayouts(file);
      return layouts.GetCount();
    };
    TfrmBackupSettings choose(this, &FSettings->FileFormatGroups(), folder, FSettings->SettingsFile(), countLayouts);
    choose.setObjectName(QStringLiteral("frmBackupSettings"));
    // Cancelling here restores nothing, and the unpacked folder is still removed by the caller of
    // this function.
    if (choose.exec() != QDialog::Accepted) return std::nullopt;
    TRestoreChoice choice;
    choice.Configuration = choose.GetRestoreConfiguration();
    choice.Layouts = choose.GetRestoreLayouts();
    choice.Favorites = choose.GetRestoreLocationFavorites();
    choice.Searches = choose.GetRestoreSearchConditions();
    choice.Templates = choose.GetRestoreDataTemplates();
    return choice;
  });
}

void TfrmQuorvelMain::BackupSettingsCommand() {
  QString folder = FSettings->BackupPath;
  // The loop lets the user pick again: No to overwriting opens the dialog once more in the folder
  // just chosen, while Cancel gives up the backup.
  for (;;) {
    QFileDialog dialog(this, TranslateText(QStringLiteral("Backup Settings")), folder,
                       SafeWideFormat(QStringLiteral("%s (*.zip)"), TranslateText(QStringLiteral("Zip Files"))));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    // The dialog's own question is switched off because the one below offers Yes, No and Cancel;
    // otherwise the user would be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QStringLiteral("quorvel_settings.zip"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().first();
    if (QFileInfo::exists(file)) {
      const int answer = MessageDlgCentered(this,
                                            SafeWideFormat(TranslateText(QStringLiteral("The file \"%s\" exists already.\r\n\r\nOverwrite?")),
                                                           QFileInfo(file).fileName()),
                                            mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) return;
      if (answer == mrNo) {
        folder = QFileInfo(file).absolutePath();
        continue;
      }
    }
    FSettings->BackupPath = QFileInfo(file).absolutePath();
    // The current state goes into the settings and then into the files before they are packed, so
    // the backup holds what the window shows now and not what was saved last.
    StoreUIStateToSettings();
    SaveSettings();
    SaveDataCommandsFiles();
    try {
      BackupToZip(FSettings->SettingsFile(), file);
    } catch (const std::exception &error) {
      ShowError(QString::fromUtf8(error.what()));
    }
    return;
  }
}

}  // namespace quorvel
