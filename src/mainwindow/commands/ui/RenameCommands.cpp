// The window's renaming: the template rename of the selected files and the in-place rename of a
// name in the list.
#include "mainwindow/commands/ui/RenameCommands.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "mainwindow/commands/FileRename.h"
#include "mainwindow/commands/RenameDialogs.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>
#include <QTreeView>

namespace quorvel {

// The window's widget is the QObject parent, so Qt deletes this object with the window. The
// in-place rename is set up only when the context has a file list; the two commands are connected
// in either case.
TRenameCommands::TRenameCommands(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {
  connect(FContext.Action(QStringLiteral("acFilesRename")), &QAction::triggered, this, [this] { RenameFiles(); });
  // No menu shows the general rename command; it is visible so that its key works.
  FContext.Action(QStringLiteral("acRename"))->setVisible(true);
  // The general rename key: the track file's rename while the tracks tree has the focus on a file,
  // else the files'.
  connect(FContext.Action(QStringLiteral("acRename")), &QAction::triggered, this, [this] {
    // The cast gives null when there is no such panel or it is of another type, and the key then
    // goes to the files. A disabled track command, a focus elsewhere or an empty track file name
    // does the same.
    auto *tracks = qobject_cast<TTracksPanel *>(FContext.Window().PanelWidget(QStringLiteral("aqdockTracks")));
    if (tracks && tracks->acTracksRenameTrackFile->isEnabled() && tracks->tvTracks->hasFocus() &&
        !tracks->GetFocusedTrackFileName().isEmpty()) {
      tracks->acTracksRenameTrackFile->trigger();
      return;
    }
    if (QAction *files = FContext.Action(QStringLiteral("acFilesRename")); files->isEnabled()) files->trigger();
  });
  if (!context.HasFileList()) return;
  // The handler answers true when the item may keep its name, renamed or unchanged, and false when
  // the rename was refused.
  context.FileList().Model().OnItemEdited = [this](TMyExplorerItem &item, const QString &typedName) {
    const QString path = item.GetFilePath();
    const TFileFormatGroups &photos = FContext.Settings().FileFormatGroups();
    const QString target = InPlaceRenameTarget(path, typedName, photos);
    // A name that leads to the same path is a success with nothing to do: no file is touched and
    // no change is told.
    if (target == path) return true;
    if (!RenameImageWithCompanions(path, target, photos)) {
      TellRenameRefused(path, target);
      return false;
    }
    // The item takes the new path before the panels hear of the change, so that they find it there
    // already. The old path comes from the copy made before the rename.
    FollowRename(item, target);
    if (item.HasRecord()) FContext.RecordsChanged({{item.GetImageDataPtr()}, TRecordChange::Renamed, {path}});
    return true;
  };
}

void TRenameCommands::TellRenameRefused(const QString &path, const QString &target) {
  // This runs after the rename has failed, so an existing target is taken as the cause. The first
  // text names the target, the second the file that kept its name.
  const QString text =
      QFileInfo::exists(target)
          ? TranslateText(QStringLiteral("The file \"%s\" exists already.")).replace(QStringLiteral("%s"), QFileInfo(target).fileName())
          : TranslateText(QStringLiteral("\"%s\" could not be renamed.")).replace(QStringLiteral("%s"), QFileInfo(path).fileName());
  // The list is still closing its editor: the message waits for it.
  QTimer::singleShot(0, this, [this, text] {
    // The text is captured by value because the caller's strings may be gone when the timer fires.
    // With this object as the timer's context the call is dropped if the object dies first.
    if (!FContext.Window().Closing()) MessageDlgCentered(FContext.Window().Widget(), text, mtError, mbOK);
  });
}

// The key is added to the tooltip as it stands: "Rename" with the key F2 becomes "Rename (F2)".
// The tooltip must therefore be the plain one when this is called. Without a key nothing changes.
void TRenameCommands::SetCaptions() {
  const QKeySequence key = FContext.Action(QStringLiteral("acRename"))->shortcut();
  if (key.isEmpty()) return;
  // The rename entries tell the general rename key.
  QAction *files = FContext.Action(QStringLiteral("acFilesRename"));
  const QString hint = files->toolTip() + QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
  files->setToolTip(hint);
  files->setStatusTip(hint);
}

void TRenameCommands::SetDialogs(std::shared_ptr<IRenameDialogs> dialogs) {
  FDialogs = std::move(dialogs);
  FContext.Action(QStringLiteral("acFilesRename"))->setVisible(FDialogs != nullptr);
}

void TRenameCommands::FollowRename(TMyExplorerItem &item, const QString &newPath) {
  if (FContext.HasFileList()) FContext.FileList().Model().ItemRenamed(&item, newPath);
}

// Asks for a template, shows the names it gives, and renames on the user's consent. Going back
// from the names starts another round of the loop; every other way through the loop ends in a
// return.
void TRenameCommands::RenameFiles() {
  if (!FDialogs || !FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  const TSettings &settings = FContext.Settings();
  // The example for the dialog is the focused image, else the first selected one. If that one has
  // no record either, the command ends without a dialog.
  TMyExplorerItem *example = files.FocusedItem();
  if (!HasImageData(example)) {
    std::vector<TMyExplorerItem *> selected;
    files.GetSelectedItems(selected, false);
    example = selected.empty() ? nullptr : selected.front();
  }
  if (!HasImageData(example)) return;
  // The request lives outside the loop, so a user who comes back finds the template as last
  // edited.
  TRenameTemplateRequest request;
  request.Caption = TranslateText(QStringLiteral("Rename Image Files"));
  request.LengthUnit = settings.LengthUnit;
  request.SelectedCount = files.Counts().VisibleSelected;
  request.Example = &example->GetImageData();
  for (;;) {
    if (!FDialogs->EditTemplate(request)) return;
    // The items are fetched anew in each round, since the changed template may now need metadata
    // that the round before did not.
    std::vector<TMyExplorerItem *> items;
    // Names of file, folder and counter alone need no metadata read.
    if (!files.GetSelectedItems(items, HasImageDataPlaceholders(request.Template))) return;
    std::vector<TImageDataPtr> records;
    QStringList oldNames;
    // Records and old names are filled in step: an item without a record is left out of both, so
    // one index serves for both lists below.
    for (TMyExplorerItem *item : items) {
      if (!HasImageData(item)) continue;
      records.push_back(item->GetImageDataPtr());
      oldNames.append(item->GetFilePath());
    }
    if (records.empty()) return;
    QStringList intermediate;
    QStringList newNames;
    ComputeNewFileNames(records, intermediate, newNames, static_cast<quint8>(settings.LengthUnit), request.Template);
    const IRenameDialogs::TNamesAnswer answer = FDialogs->ShowNewNames(oldNames, newNames);
    if (answer == IRenameDialogs::Back) continue;
    if (answer != IRenameDialogs::Rename) return;
    // Finds the renamed file's item by its old path. A file that is not in the list is passed
    // over.
    const auto follow = [this, &files](const QString &from, const QString &to) {
      for (int index = 0; index < files.ListedItemCount(); ++index) {
        if (files.ListedItem(index)->GetFilePath() == from) {
          FollowRename(*files.ListedItem(index), to);
          return;
        }
      }
    };
    const std::vector<TRenameResult> results =
        RenameRecordFiles(records, intermediate, newNames, FContext.Settings().FileFormatGroups(), follow);
    // Sorted once after all renames, because new names can change the order.
    if (FContext.HasFileList()) FContext.FileList().ApplySort();
    TRecordsChange renamed{{}, TRecordChange::Renamed, {}};
    for (size_t i = 0; i < records.size(); ++i) {
      // A record that still has its old name was not renamed. If the second of three fails, the
      // notice carries the first and third, each with its old path at the same index.
      if (records[i]->GetFileName() == oldNames[static_cast<qsizetype>(i)]) continue;
      renamed.Records.push_back(records[i]);
      renamed.OldPaths.append(oldNames[static_cast<qsizetype>(i)]);
    }
    if (!renamed.Records.empty()) FContext.RecordsChanged(renamed);
    if (std::any_of(results.begin(), results.end(), [](const TRenameResult &result) { return !result.Done; }))
      FDialogs->ShowResults(results);
    return;
  }
}

}  // namespace quorvel
