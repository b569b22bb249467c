// The user's ExifTool commands of the window: kept with the settings, beside the settings file, offered
// in the Images menu and the file list's menu, and run on the selected images. Also ExifTool's
// release notice, opened by its command and once at start when a newer release is known.
#include "common/Logger.h"
#include "common/Prompt.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolUpdate.h"
#include "exiftool/ui/RunExifToolCommand.h"
#include "search/FileFilter.h"
#include "imagedata/record/FileListItem.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "search/ImageSearch.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace quorvel {

namespace {

// A file met while collecting the files of folders, read at once when the filter needs its data.
class TScannedFile : public TImageDataFileItem {
 public:
  // Holds nothing but the path, so it can stand in for a list item when a file is not in the list.
  explicit TScannedFile(const QString &path) : FPath(path) {}
  QString GetFilePath() const override { return FPath; }
  // Asks the file system at each call, so the size is not a stored value that could grow stale.
  qint64 GetFileSize() const override { return QFileInfo(FPath).size(); }
  int GetItemNumber() const override { return 0; }
  bool UsesRefreshThread() const override { return false; }

 private:
  QString FPath;
};

}  // namespace

// Ties the user's commands to the settings through two hooks. They work only for loads and saves
// that come after this call, so it has to run before the settings are read if the commands are to
// be read with them.
void TfrmQuorvelMain::CreateExifToolCommands() {
  FExifToolCommands =
      std::make_unique<TExifToolCommandSettings>(QFileInfo(FSettings->SettingsFile()).absolutePath());
  FSettings->OnLoadKeys = [this](TIniFile &ini) { FExifToolCommands->LoadFromIni(ini); };
  FSettings->OnSaveKeys = [this](TIniFile &ini) { FExifToolCommands->SaveToIni(ini); };
}

// Creates the actions and both menus without captions and registers them by object name.
// SetExifToolCommandCaptions finds them by those names, which is why it is called last.
void TfrmQuorvelMain::CreateExifToolCommandMenus() {
  // The release notice: ready once ExifTool's front end has started.
  auto *notice = new QAction(this);
  notice->setObjectName(QStringLiteral("acExifTool"));
  notice->setEnabled(false);
  FActions.insert(notice->objectName(), notice);
  addAction(notice);
  connect(notice, &QAction::triggered, this, [this] { ExifToolUpdateCommand(); });
  if (QMenu *help = Menu(QStringLiteral("mnuHelp"))) help->insertAction(Action(QStringLiteral("acHelpAbout")), notice);

  // Opens the settings dialog's ExifTool page (MainWindowSettings.cpp).
  auto *settings = new QAction(this);
  settings->setObjectName(QStringLiteral("acExifToolCommandsSettings"));
  FActions.insert(settings->objectName(), settings);
  addAction(settings);

  // Both menus get the same fixed tail, a separator and the settings entry. The separator must
  // stay the first one in the menu, because RebuildExifToolCommandsMenu takes everything above it
  // as its own and removes it.
  for (const char *name : {"subExifToolCommands", "psubExifToolCommands"}) {
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    FMenus.insert(menu->objectName(), menu);
    menu->addSeparator();
    menu->addAction(settings);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RebuildExifToolCommandsMenu(menu); });
  }
  if (QMenu *images = Menu(QStringLiteral("mnuImages"))) {
    images->addSeparator();
    images->addMenu(Menu(QStringLiteral("subExifToolCommands")));
  }
  SetExifToolCommandCaptions();
}

// Looks each entry up by name and skips those not found. It sets the texts from the English
// originals, not from the current captions, so it can be run again after a change of language.
void TfrmQuorvelMain::SetExifToolCommandCaptions() {
  const auto caption = [this](const char *name, const char *english) {
    if (QAction *action = Action(QString::fromLatin1(name))) action->setText(TranslateText(QString::fromLatin1(english)));
  };
  caption("acExifTool", "ExifTool Update Information...");
  caption("acExifToolCommandsSettings", "Edit ExifTool Commands...");
  for (const char *name : {"subExifToolCommands", "psubExifToolCommands"}) {
    if (QMenu *menu = Menu(QString::fromLatin1(name))) menu->setTitle(TranslateText(QStringLiteral("ExifTool Commands")));
  }
}

void TfrmQuorvelMain::RebuildExifToolCommandsMenu(QMenu *menu) {
  // Everything before the first separator is built anew at each opening.
  for (QAction *action : menu->actions()) {
    if (action->isSeparator()) break;
    // The loop walks the list returned by actions(), which is a copy, so removing from the menu
    // does not disturb it.
    menu->removeAction(action);
    // A category entry is the action of its submenu and goes with that submenu; only a plain entry
    // is deleted by itself. Both wait for the event loop, as the menu is just being opened.
    if (QMenu *sub = action->menu()) sub->deleteLater();
    else action->deleteLater();
  }
  std::vector<TMyExplorerItem *> selected;
  if (FFileList) FFileList->GetSelectedItems(selected, false);
  const bool enabled = !FBusy.IsBusy() && !selected.empty();
  QHash<QString, QMenu *> categories;
  // After the clean-up the first action is the separator, so new entries go in above it.
  QAction *top = menu->actions().value(0);
  const TExifToolCommandTemplates &commands = FExifToolCommands->Commands();
  for (int i = 0; i < commands.Count(); ++i) {
    const TExifToolCommand *command = commands.GetItem(i);
    auto *item = new QAction(command->Name, menu);
    item->setEnabled(enabled);
    // The handler keeps the name and not the command pointer. RunUserExifToolCommand looks the
    // command up again, so a command that has been removed in the meantime is simply not found.
    const QString name = command->Name;
    connect(item, &QAction::triggered, this, [this, name] { RunUserExifToolCommand(name); });
    if (command->Category.isEmpty()) {
      menu->insertAction(top, item);
      top = item;
      continue;
    }
    QMenu *category = categories.value(command->Category);
    if (!category) {
      category = new QMenu(command->Category, menu);
      categories.insert(command->Category, category);
      menu->insertMenu(top, category);
      top = category->menuAction();
    }
    // The action was created as a child of the menu. Moving it to the category lets it go with the
    // submenu at the next rebuild, which deletes the submenu but not its entries one by one.
    item->setParent(category);
    category->addAction(item);
  }
}

bool TfrmQuorvelMain::CheckExifToolExists() {
  if (QFileInfo(FSettings->GetExifToolPath()).isFile()) return true;
  MessageDlgCentered(this, TranslateText(QStringLiteral("ExifTool can't be found.")), mtInformation, mbOK);
  return false;
}

// Runs one command on the selection in a fixed order: command and program must exist, then unsaved
// changes are dealt with, then the files are collected and the save queue is checked. A write
// command needs the last two steps because it changes the files behind the records.
void TfrmQuorvelMain::RunUserExifToolCommand(const QString &name) {
  TExifToolCommand *command = FExifToolCommands->FindCommand(name);
  if (!command || !FFileList || !CheckExifToolExists()) return;
  if (command->IsWriteCommand && !AskSaveChanges(true, false)) return;
  std::vector<TMyExplorerItem *> items;
  FFileList->GetSelectedItems(items, false);
  QStringList files;
  for (TMyExplorerItem *item : items) files << item->GetImageData().GetFileName();
  if (files.isEmpty()) return;
  // ExifTool and a save thread must not write one file at the same time.
  if (command->IsWriteCommand && FSaveQueue) {
    for (TMyExplorerItem *item : items) {
      // One queued file is enough to stop the whole command; none of the selected files is then
      // processed.
      if (!FSaveQueue->IsQueued(item->GetImageData())) continue;
      MessageDlgCentered(this,
                         TranslateText(QStringLiteral("Some of the selected images are still being saved. Please wait "
                                                      "until saving has finished and run the command again.")),
                         mtInformation, mbOK);
      return;
    }
  }

  TExifToolCommandRunContext context;
  context.ExifToolPath = FSettings->GetExifToolPath();
  context.Settings = FExifToolCommands.get();
  TFileListLayouts &layouts = FFileList->Layouts();
  // The browser fields follow what the list shows: the report columns in view mode 0, otherwise
  // the caption fields for the current number of thumbnail lines.
  context.Fields.BrowserFields = FFileList->ViewMode() == 0 ? layouts.ReportColumnTags(false)
                                                            : layouts.CaptionFieldTags(FFileList->ThumbnailLinesCount());
  context.Fields.InfoPanelArguments = InfoPanelTagArguments(FSettings->InfoFieldSets().CustomFields());
  // Without data commands there is no filter, and Masks and Accept keep their initial state.
  if (const TFileFilter *filter = FDataCommands ? FDataCommands->Filter.get() : nullptr) {
    context.Masks = filter->GetFileMasks();
    // The tests go from cheap to costly: a disabled filter takes every file, a filter on names
    // looks at the name alone, and only one that needs image data has the file read.
    context.Accept = [filter](const QString &fileName) {
      if (!filter->Enabled) return true;
      if (!filter->NeedsImageData()) return filter->MatchesFileName(fileName);
      // Declared before the record that is created from its address, so it is destroyed after the
      // local record pointer.
      const TScannedFile file(fileName);
      const std::shared_ptr<TImageData> record = TImageData::Create(&file, nullptr);
      record->EnsureLoaded();
      return ItemPassesFilter(*filter, record.get(), fileName, TImageSearchReferencePoints());
    };
  }
  bool ran = false;
  // A failure is logged and shown, and the return skips the refresh below.
  try {
    ran = RunExifToolCommandForFiles(this, context, files, *command);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("RunUserExifToolCommand"), &error);
    ShowError(QString::fromUtf8(error.what()));
    return;
  }
  // Only a write command can have changed the files, so a read command leaves the list as it is.
  if (ran && command->IsWriteCommand) Action(QStringLiteral("acRefreshSelectedFiles"))->trigger();
}

void TfrmQuorvelMain::ExifToolUpdateCommand() {
  if (!FExifTool) return;
  QString installed;
  {
    // The scope covers only the reading of the versions; the normal cursor is back before the
    // dialog opens.
    TWaitCursorScope wait;
    FExifTool->ReloadVersionInfo();
    installed = FExifTool->GetInstalledVersion();
  }
  TfrmExifToolUpdate dialog(this, FSettings->GetExifToolPath(), installed, FExifTool->VersionInfo());
  dialog.SetIgnoredVersion(FSettings->IgnoreUpdateVersion);
  // A dialog left without accepting keeps the ignored version as it was.
  if (dialog.exec() == QDialog::Accepted) FSettings->IgnoreUpdateVersion = dialog.GetIgnoredVersion();
}

// Enables the notice before any of the early returns, so the command can be used even when no
// update is offered by itself.
void TfrmQuorvelMain::ExifToolReady() {
  if (QAction *notice = Action(QStringLiteral("acExifTool"))) notice->setEnabled(true);
  if (!FExifTool || FClosing) return;
  if (!ShouldOfferExifToolUpdate(FSettings->AutocheckForExifToolUpdate, FExifTool->GetNewestVersion(),
                                 FExifTool->InitialVersion(), FSettings->IgnoreUpdateVersion))
    return;
  // Offered once the start has settled, not from inside the front end's report.
  QTimer::singleShot(0, this, [this] {
    // Tested a second time, since closing can begin between the scheduling and this call. The
    // window is also the timer's context object, so the call is dropped if the window is destroyed
    // first.
    if (FClosing) return;
    TfrmExifToolUpdate dialog(this, FSettings->GetExifToolPath(), FExifTool->InitialVersion(), FExifTool->VersionInfo());
    dialog.SetIgnoredVersion(FSettings->IgnoreUpdateVersion);
    if (dialog.exec() == QDialog::Accepted) FSettings->IgnoreUpdateVersion = dialog.GetIgnoredVersion();
    // The choice is kept at once: the light save would leave it out.
    SaveSettings();
  });
}

}  // namespace quorvel
