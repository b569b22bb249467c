// The user's ExifTool commands of the window: kept with the settings, beside the settings file, offered
// in the Images menu and the file list's menu, and run on the selected images and folders. Also ExifTool's
// release notice, opened by its command and once at start when a newer release is known, and the notice
// at start that ExifTool does not run.
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"

#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolUpdate.h"
#include "exiftool/ui/RunExifToolCommand.h"
#include "search/FileFilter.h"
#include "imagedata/record/FileListItem.h"
#include "imagedata/saving/ExifToolProgram.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/filelist/FileSelection.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "search/ImageSearch.h"
#include "settings/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace quorvel {

namespace {

// A file met while collecting the files of folders, read at once when the filter needs its data.
class TScannedFile : public TImageDataFileItem {
 public:
  explicit TScannedFile(const QString &path) : FPath(path) {}
  QString GetFilePath() const override { return FPath; }
  qint64 GetFileSize() const override { return QFileInfo(FPath).size(); }
  int GetItemNumber() const override { return 0; }
  bool UsesRefreshThread() const override { return false; }

 private:
  QString FPath;
};

}  // namespace

TExifToolCommandsHost::TExifToolCommandsHost(TPanelContext &context, TExifToolCommandSettings &commands,
                                             TFilterCommands &filter, TExifTool *exifTool)
    : QObject(context.Window().Widget()), FContext(context), FCommands(commands), FFilter(filter), FExifTool(exifTool) {
  QWidget *window = context.Window().Widget();
  // The release notice: ready once ExifTool's front end has started.
  auto *notice = new QAction(window);
  notice->setObjectName(QStringLiteral("acExifTool"));
  notice->setEnabled(false);
  context.Commands().AddAction(notice);
  window->addAction(notice);
  connect(notice, &QAction::triggered, this, [this] { ShowUpdateInformation(); });
  if (QMenu *help = FContext.Menu(QStringLiteral("mnuHelp"))) help->insertAction(FContext.Action(QStringLiteral("acHelpAbout")), notice);

  // Opens the settings dialog's ExifTool page (the settings commands connect it).
  auto *settings = new QAction(window);
  settings->setObjectName(QStringLiteral("acExifToolCommandsSettings"));
  context.Commands().AddAction(settings);
  window->addAction(settings);

  for (const char *name : {"subExifToolCommands", "psubExifToolCommands"}) {
    auto *menu = new QMenu(window);
    menu->setObjectName(QString::fromLatin1(name));
    context.Commands().AddMenu(menu);
    menu->addSeparator();
    menu->addAction(settings);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RebuildMenu(menu); });
  }
  if (QMenu *images = FContext.Menu(QStringLiteral("mnuImages"))) {
    images->addSeparator();
    images->addMenu(FContext.Menu(QStringLiteral("subExifToolCommands")));
  }
  SetCaptions();
}

void TExifToolCommandsHost::SetCaptions() {
  const auto caption = [this](const char *name, const char *english) {
    if (QAction *action = FContext.Action(QString::fromLatin1(name))) action->setText(TranslateText(QString::fromLatin1(english)));
  };
  caption("acExifTool", "ExifTool Update Information...");
  caption("acExifToolCommandsSettings", "Edit ExifTool Commands...");
  for (const char *name : {"subExifToolCommands", "psubExifToolCommands"}) {
    if (QMenu *menu = FContext.Menu(QString::fromLatin1(name))) menu->setTitle(TranslateText(QStringLiteral("ExifTool Commands")));
  }
}

void TExifToolCommandsHost::RebuildMenu(QMenu *menu) {
  // Everything before the first separator is built anew at each opening.
  for (QAction *action : menu->actions()) {
    if (action->isSeparator()) break;
    menu->removeAction(action);
    if (QMenu *sub = action->menu()) sub->deleteLater();
    else action->deleteLater();
  }
  // Selected folders count: a command runs on the image files in them.
  const bool enabled =
      !FContext.Busy().IsBusy() && FContext.HasSelection() && !SelectedPaths(FContext.Selection()).isEmpty();
  QHash<QString, QMenu *> categories;
  QAction *top = menu->actions().value(0);
  const TExifToolCommandTemplates &commands = FCommands.Commands();
  for (int i = 0; i < commands.Count(); ++i) {
    const TExifToolCommand *command = commands.GetItem(i);
    auto *item = new QAction(command->Name, menu);
    item->setEnabled(enabled);
    const QString name = command->Name;
    connect(item, &QAction::triggered, this, [this, name] { RunCommand(name); });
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
    item->setParent(category);
    category->addAction(item);
  }
}

bool TExifToolCommandsHost::CheckExifToolExists() {
  const TSettings &settings = FContext.Settings();
  const QString program = settings.GetExifToolPath();
  if (QFileInfo(program).isFile()) return true;
  // Below the old first line: where it was looked for and how to get it, as the saves tell it.
  const QString where = ExifToolNotRunningText(program, settings.GetExifToolSearch(), TRunResult());
  MessageDlgCentered(FContext.Window().Widget(),
                     TranslateText(QStringLiteral("ExifTool can't be found.")) + u'\n' + where, mtInformation, mbOK);
  return false;
}

void TExifToolCommandsHost::RunCommand(const QString &name) {
  TExifToolCommand *command = FCommands.FindCommand(name);
  if (!command || !FContext.HasSelection() || !CheckExifToolExists()) return;
  // Files and folders: the execute dialog collects the image files of the folders.
  const QStringList files = SelectedPaths(FContext.Selection());
  if (files.isEmpty()) return;
  if (command->IsWriteCommand) {
    // ExifTool and a save thread must not write one file at the same time.
    if (AnyQueued(files)) {
      MessageDlgCentered(FContext.Window().Widget(),
                         TranslateText(QStringLiteral("Some of the selected images are still being saved. Please wait "
                                                      "until saving has finished and run the command again.")),
                         mtInformation, mbOK);
      return;
    }
    if (AskSaveChanges && !AskSaveChanges()) return;
    // The user had the changes saved: the command writes over what the saves wrote, once they are done.
    if (AnyQueued(files) && AfterSaves) {
      AfterSaves([this, name, files] { RunAfterSaves(name, files); });
      return;
    }
  }
  Run(*command, files);
}

bool TExifToolCommandsHost::AnyQueued(const QStringList &files) const {
  const TImageDataQueue *queue = FContext.SaveQueue();
  if (!queue) return false;
  return std::any_of(files.begin(), files.end(), [queue](const QString &file) { return queue->IsQueued(file); });
}

void TExifToolCommandsHost::RunAfterSaves(const QString &name, const QStringList &files) {
  TExifToolCommand *command = FCommands.FindCommand(name);
  if (!command || FContext.Window().Closing() || !FContext.HasSelection() || AnyQueued(files)) return;
  // A save that failed left its changes in the list, and the save report says why: the command would
  // read over them.
  for (const QString &file : files) {
    for (TMyExplorerItem *item : FContext.Selection().ItemsOfPath(file))
      if (HasImageData(item) && item->HasRecord() && item->GetImageData().HasChanges()) return;
  }
  Run(*command, files);
}

void TExifToolCommandsHost::Run(TExifToolCommand &command, const QStringList &files) {
  QWidget *owner = FContext.Window().Widget();
  TExifToolCommandRunContext context;
  context.ExifToolPath = FContext.Settings().GetExifToolPath();
  context.Settings = &FCommands;
  // The fields the list's widget shows in its view; a list without the widget shows none.
  if (FContext.HasFileList()) {
    TFileListPanel &list = FContext.FileList();
    TFileListLayouts &layouts = list.Layouts();
    context.Fields.BrowserFields = list.ViewMode() == 0 ? layouts.ReportColumnTags(false)
                                                        : layouts.CaptionFieldTags(list.ThumbnailLinesCount());
  }
  // Without the front end there is no tag list to check the names against: none is given.
  const TExifToolLanguageItemsPtr database = FExifTool ? FExifTool->GetLanguageItems() : nullptr;
  context.Fields.InfoPanelArguments =
      InfoPanelTagArguments(FContext.Settings().InfoFieldSets().CustomFields(), database.get());
  const TFileFilter *filter = &FFilter.Filter();
  context.Masks = filter->GetFileMasks();
  context.Accept = [filter](const QString &fileName) {
    if (!filter->Enabled) return true;
    if (!filter->NeedsImageData()) return filter->MatchesFileName(fileName);
    const TScannedFile file(fileName);
    const std::shared_ptr<TImageData> record = TImageData::Create(&file, nullptr);
    record->EnsureLoaded();
    return ItemPassesFilter(*filter, record.get(), fileName, TImageSearchReferencePoints());
  };
  bool ran = false;
  try {
    ran = RunExifToolCommandForFiles(owner, context, files, command);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("RunUserExifToolCommand"), &error);
    FContext.Window().ShowError(QString::fromUtf8(error.what()));
    return;
  }
  // The user answered for the changes before the command ran: they are not asked about again.
  if (ran && command.IsWriteCommand && ReadFilesAgain) ReadFilesAgain(files);
}

void TExifToolCommandsHost::ShowUpdateInformation() {
  if (!FExifTool) return;
  QString installed;
  {
    TWaitCursorScope wait;
    FExifTool->ReloadVersionInfo();
    installed = FExifTool->GetInstalledVersion();
  }
  OfferUpdate(installed);
}

void TExifToolCommandsHost::OfferUpdate(const QString &installedVersion) {
  TSettings &settings = FContext.Settings();
  TfrmExifToolUpdate dialog(FContext.Window().Widget(), settings.GetExifToolPath(), installedVersion,
                            FExifTool->VersionInfo());
  dialog.SetIgnoredVersion(settings.IgnoreUpdateVersion);
  // The dialog has no Cancel: however it is closed, the box's state is the user's answer.
  dialog.exec();
  settings.IgnoreUpdateVersion = dialog.GetIgnoredVersion();
  // Kept at once, from the menu as at start: a run that ends without closing the window would
  // otherwise offer the release again.
  if (SaveSettings) SaveSettings();
}

void TExifToolCommandsHost::ExifToolReady() {
  if (QAction *notice = FContext.Action(QStringLiteral("acExifTool"))) notice->setEnabled(true);
  if (!FExifTool || FContext.Window().Closing()) return;
  TSettings &settings = FContext.Settings();
  // Without ExifTool nothing is read or saved: the user hears once why, and how to get it.
  const QString problem = FExifTool->StartProblem(settings.GetExifToolSearch());
  if (!problem.isEmpty()) {
    GLog(lcError, problem);
    if (!ShowStartDialogs) return;
    QTimer::singleShot(0, this, [this, problem] {
      if (!FContext.Window().Closing()) MessageDlgCentered(FContext.Window().Widget(), problem, mtWarning, mbOK);
    });
    return;
  }
  if (!ShouldOfferExifToolUpdate(settings.AutocheckForExifToolUpdate, FExifTool->GetNewestVersion(),
                                 FExifTool->InitialVersion(), settings.IgnoreUpdateVersion))
    return;
  // Offered once the start has settled, not from inside the front end's report.
  QTimer::singleShot(0, this, [this] {
    if (!FContext.Window().Closing()) OfferUpdate(FExifTool->InitialVersion());
  });
}

}  // namespace quorvel
