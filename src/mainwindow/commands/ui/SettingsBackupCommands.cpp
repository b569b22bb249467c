/*
 * Carries the settings out to a zip file and back. Both commands start with a file dialog. A
 * backup first writes the window's state and the layouts to disk and then packs the files. A
 * restore unpacks into a folder, puts the current token into the unpacked configuration, asks
 * which parts to take and applies them in a fixed order, configuration first. The parts chosen
 * travel in a TRestoreChoice, and errors from packing or unpacking end up in the window's error
 * display.
 */
#include "mainwindow/commands/ui/SettingsBackupCommands.h"

#include "common/base/SafeFormat.h"
#include "common/files/PrivateFiles.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/SearchCommands.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "preferences/ui/BackupSettings.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"
#include "settings/internet/StoredToken.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace quorvel {

TSettingsBackupCommands::TSettingsBackupCommands(TPanelContext &context, TLayoutCommands &layouts,
                                                 TSearchCommands &search)
    : QObject(context.Window().Widget()), FContext(context), FLayouts(layouts), FSearch(search) {
  connect(context.Action(QStringLiteral("acBackupSettings")), &QAction::triggered, this, [this] { BackupSettings(); });
  connect(context.Action(QStringLiteral("acRestoreSettings")), &QAction::triggered, this, [this] { RestoreSettings(); });
}

void TSettingsBackupCommands::RestoreSettingsBackup(
    const QString &zipFile, const std::function<std::optional<TRestoreChoice>(const QString &folder)> &choose) {
  // Declared outside the try block so that the removal at the end can reach it. It stays empty
  // when the extraction throws, and then there is nothing to remove.
  QString folder;
  try {
    folder = ExtractBackup(zipFile);
    // This must precede choose, which is given the folder and may compare its configuration with
    // the current one.
    KeepCurrentToken(folder);
    // The folder is remembered before the choice, so cancelling the choice does not skip it.
    FContext.Settings().BackupPath = QFileInfo(zipFile).absolutePath();
    // An error inside ends the restore at that part: the parts after it are not taken, and those
    // already taken stay.
    if (const std::optional<TRestoreChoice> choice = choose(folder)) RestoreSettingsParts(folder, *choice);
  } catch (const std::exception &error) {
    FContext.Window().ShowError(QString::fromUtf8(error.what()));
  }
  if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

// A backup holds no commercial token: the settings restored from it keep the one in use, before the
// restore compares them with the current ones.
void TSettingsBackupCommands::KeepCurrentToken(const QString &folder) {
  const QString restored = QDir(folder).filePath(QStringLiteral("config.ini"));
  // A backup without a configuration has nothing to receive the token, and its other parts can
  // still be restored.
  if (!QFileInfo::exists(restored)) return;
  TIniFile replacement(restored);
  KeepCurrentStoredToken(TIniFile(FContext.Settings().SettingsFile()), replacement);
  // The token has so far been put into the object only. Writing it out matters because the restore
  // replaces the settings file with this file from disk.
  replacement.UpdateFile();
}

// Each part needs both the user's choice and its file in the backup; a chosen part that the backup
// lacks is passed over silently. The configuration goes first because loading it makes new
// settings objects, and the favourites and searches merged further down should go into those.
void TSettingsBackupCommands::RestoreSettingsParts(const QString &folder, const TRestoreChoice &choice) {
  TSettings &settings = FContext.Settings();
  const QDir extracted(folder);
  if (choice.Configuration && QFileInfo::exists(extracted.filePath(QStringLiteral("config.ini")))) {
    // A failed replacement throws before Load, so the running settings are not read again and no
    // other part is touched.
    if (!ReplaceFileAtomically(extracted.filePath(QStringLiteral("config.ini")), settings.SettingsFile()))
      throw TBackupError(QStringLiteral("Cannot replace ") + settings.SettingsFile());
    settings.Load();
    // A restored file of an older format was set aside: the new one holds its shortcuts and toolbar.
    if (!settings.SetAsideFile().isEmpty()) FLayouts.SaveFiles();
    if (ApplySettingsToUI) ApplySettingsToUI();
  }
  if (choice.Layouts && QFileInfo::exists(extracted.filePath(QStringLiteral("layouts.dat")))) {
    // The layouts are merged into the window's own, not put in their place, and the commands made
    // from them are then rebuilt to match.
    FLayouts.Layouts().MergeLayouts(extracted.filePath(QStringLiteral("layouts.dat")));
    FLayouts.RebuildLayoutCommands();
  }
  if (choice.Favorites && QFileInfo::exists(extracted.filePath(QStringLiteral("favorites.xml"))))
    settings.MergeLocationFavorites(extracted.filePath(QStringLiteral("favorites.xml")));
  // The settings read again hold new favourite objects too: the map's box lists them anew.
  if ((choice.Configuration || choice.Favorites) && FavoritesChanged) FavoritesChanged();
  if (choice.Searches && QFileInfo::exists(extracted.filePath(QStringLiteral("search.xml")))) {
    settings.ImageSearch().MergeFromFile(extracted.filePath(QStringLiteral("search.xml")));
    // The merged list is written to the search file at once, and the menus are rebuilt from it
    // afterwards.
    settings.ImageSearch().SaveToFile(settings.SearchFileName());
    FSearch.RebuildTemplateMenus();
  }
  // Templates are a folder of files, hence the test for a directory. The target folder is ensured
  // before the copy, as it may not exist yet.
  if (choice.Templates && QFileInfo(extracted.filePath(QStringLiteral("templates"))).isDir()) {
    ForcePrivateDirectories(settings.DataFolder() + QStringLiteral("templates"));
    CopyXmpFiles(extracted.filePath(QStringLiteral("templates")), settings.DataFolder() + QStringLiteral("templates"));
  }
}

void TSettingsBackupCommands::RestoreSettings() {
  TSettings &settings = FContext.Settings();
  QWidget *owner = FContext.Window().Widget();
  QFileDialog dialog(owner, TranslateText(QStringLiteral("Restore Settings")), settings.BackupPath,
                     SafeWideFormat(QStringLiteral("%s (*.zip)"), TranslateText(QStringLiteral("Zip Files"))));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The function may capture settings by reference, because RestoreSettingsBackup calls it before
  // returning and does not keep it.
  RestoreSettingsBackup(dialog.selectedFiles().first(), [owner, &settings](const QString &folder) -> std::optional<TRestoreChoice> {
    // Counts the layouts of a file in a temporary object, so that looking at a backup leaves the
    // window's layouts alone.
    const auto countLayouts = [](const QString &file) {
      TDockingLayouts layouts;
      layouts.LoadLayouts(file);
      return layouts.GetCount();
    };
    TfrmBackupSettings choose(owner, &settings.FileFormatGroups(), folder, settings.SettingsFile(), countLayouts);
    choose.setObjectName(QStringLiteral("frmBackupSettings"));
    // No value means cancelled and skips the restore altogether, whereas a choice with all parts
    // off would go through the restore and take nothing.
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

void TSettingsBackupCommands::BackupSettings() {
  TSettings &settings = FContext.Settings();
  QWidget *owner = FContext.Window().Widget();
  QString folder = settings.BackupPath;
  // Only the answer No leads to another round; each other path returns.
  for (;;) {
    QFileDialog dialog(owner, TranslateText(QStringLiteral("Backup Settings")), folder,
                       SafeWideFormat(QStringLiteral("%s (*.zip)"), TranslateText(QStringLiteral("Zip Files"))));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    // The dialog's own overwrite question is off because the one below offers three answers: Yes
    // overwrites, No asks for another name and Cancel gives up the backup.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QStringLiteral("quorvel_settings.zip"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().first();
    if (QFileInfo::exists(file)) {
      const int answer = MessageDlgCentered(owner,
                                            SafeWideFormat(TranslateText(QStringLiteral("The file \"%s\" exists already.\r\n\r\nOverwrite?")),
                                                           QFileInfo(file).fileName()),
                                            mtConfirmation, mbYes | mbNo | mbCancel);
      if (answer == mrCancel) return;
      if (answer == mrNo) {
        // The next dialog opens in the folder just chosen, but with the default file name again.
        folder = QFileInfo(file).absolutePath();
        continue;
      }
    }
    // The order matters: the path is set before the settings are saved so that it is saved with
    // them, and settings and layouts are saved before packing because BackupToZip is given the
    // path of the settings file, not the settings in memory.
    settings.BackupPath = QFileInfo(file).absolutePath();
    if (StoreAndSaveSettings) StoreAndSaveSettings();
    FLayouts.SaveFiles();
    try {
      // The notice follows only when BackupToZip returns true; with false the backup ends without
      // a message.
      if (BackupToZip(settings.SettingsFile(), file))
        MessageDlgCentered(owner,
                           TranslateText(QStringLiteral("The backup holds no token of the commercial GeoNames "
                                                        "services, since backups get shared. A restore keeps the "
                                                        "token in use.")),
                           mtInformation, mbOK);
    } catch (const std::exception &error) {
      FContext.Window().ShowError(QString::fromUtf8(error.what()));
    }
    return;
  }
}

}  // namespace quorvel
