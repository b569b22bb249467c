// The window's renaming: the template rename of the selected files and the in-place rename of a
// name in the list.
#include "common/Translation.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "mainwindow/commands/FileRename.h"
#include "mainwindow/commands/RenameDialogs.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QTreeView>

namespace quorvel {

// Carries out renaming by template, in place in the list, and through one general key that serves
// both files and track files. The template rename works in rounds: the dialogs edit a template,
// new names are computed from the selected records and shown, and the user accepts, goes back or
// stops. During the renaming a callback keeps the list's rows in step with the files. The dialogs
// are supplied from outside, and without them the files' command is hidden.
void TfrmQuorvelMain::CreateRenameCommands() {
  connect(Action(QStringLiteral("acFilesRename")), &QAction::triggered, this, [this] { RenameFilesCommand(); });
  // No menu shows the general rename command; it is visible so that its key works.
  Action(QStringLiteral("acRename"))->setVisible(true);
  // The general rename key: the track file's rename while the tracks tree has the focus on a file,
  // else the files'.
  connect(Action(QStringLiteral("acRename")), &QAction::triggered, this, [this] {
    if (FTracksPanel && FTracksPanel->acTracksRenameTrackFile->isEnabled() && FTracksPanel->tvTracks->hasFocus() &&
        !FTracksPanel->GetFocusedTrackFileName().isEmpty()) {
      FTracksPanel->acTracksRenameTrackFile->trigger();
      return;
    }
    if (QAction *files = Action(QStringLiteral("acFilesRename")); files->isEnabled()) files->trigger();
  });
  if (!FFileList) return;
  FFileList->Model().OnItemEdited = [](const QString &path, const QString &typedName) {
    const QString target = InPlaceRenameTarget(path, typedName);
    if (target == path) return target;
    // The list gets the new path on success, the old path if nothing changed, and an empty string
    // if the rename failed.
    return RenameImageWithCompanions(path, target) ? target : QString();
  };
}

void TfrmQuorvelMain::SetRenameCaptions() {
  const QKeySequence key = Action(QStringLiteral("acRename"))->shortcut();
  if (key.isEmpty()) return;
  // The rename entries tell the general rename key.
  QAction *files = Action(QStringLiteral("acFilesRename"));
  // The key is appended to the present tooltip, so the plain caption must have been set again
  // before each call; otherwise "Rename (F2)" would become "Rename (F2) (F2)".
  const QString hint = files->toolTip() + QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
  files->setToolTip(hint);
  files->setStatusTip(hint);
}

void TfrmQuorvelMain::SetRenameDialogs(std::shared_ptr<IRenameDialogs> dialogs) {
  FRenameDialogs = std::move(dialogs);
  // A null pointer hides the command again.
  Action(QStringLiteral("acFilesRename"))->setVisible(FRenameDialogs != nullptr);
}

void TfrmQuorvelMain::RenameFilesCommand() {
  if (!FRenameDialogs || !FFileList) return;
  TFileListPanel &list = *FFileList;
  TMyExplorerItem *example = list.FocusedItem();
  // The focused file serves as the example for the template; if it has no image data, the first
  // selected item is tried instead.
  if (!HasImageData(example)) {
    std::vector<TMyExplorerItem *> selected;
    list.GetSelectedItems(selected, false);
    example = selected.empty() ? nullptr : selected.front();
  }
  if (!HasImageData(example)) return;
  TRenameTemplateRequest request;
  request.Caption = TranslateText(QStringLiteral("Rename Image Files"));
  request.LengthUnit = FSettings->LengthUnit;
  request.SelectedCount = list.Counts().VisibleSelected;
  // Points into the list item's own record and is used again in each round.
  request.Example = &example->GetImageData();
  // Going back starts another round with the same request, so the template entered before is still
  // in it.
  for (;;) {
    if (!FRenameDialogs->EditTemplate(request)) return;
    std::vector<TMyExplorerItem *> items;
    // Names of file, folder and counter alone need no metadata read.
    if (!list.GetSelectedItems(items, HasImageDataPlaceholders(request.Template))) return;
    std::vector<TImageDataPtr> records;
    QStringList oldNames;
    for (TMyExplorerItem *item : items) {
      if (!HasImageData(item)) continue;
      // Both lists grow together, so the same index means the same file in records, old names and
      // the names computed from them.
      records.push_back(item->GetImageDataPtr());
      oldNames.append(item->GetFilePath());
    }
    if (records.empty()) return;
    QStringList intermediate;
    QStringList newNames;
    ComputeNewFileNames(records, intermediate, newNames, static_cast<quint8>(FSettings->LengthUnit), request.Template);
    const IRenameDialogs::TNamesAnswer answer = FRenameDialogs->ShowNewNames(oldNames, newNames);
    if (answer == IRenameDialogs::Back) continue;
    if (answer != IRenameDialogs::Rename) return;
    TFileListModel &model = list.Model();
    const auto follow = [&model](const QString &from, const QString &to) {
      // Rows are found by their old path; a file without a row changes nothing in the list.
      for (int row = 0; row < model.ItemCount(); ++row) {
        if (model.Item(row)->GetFilePath() == from) {
          model.ItemRenamed(model.Item(row), to);
          return;
        }
      }
    };
    const std::vector<TRenameResult> results = RenameRecordFiles(records, intermediate, newNames, follow);
    // Sorting waits until all files are renamed, so the rows keep their order while the callback
    // searches them.
    list.ApplySort();
    list.RecountFiles();
    UpdateActionStates();
    // One failure is enough to show the results, and the dialog then gets the successful ones too.
    if (std::any_of(results.begin(), results.end(), [](const TRenameResult &result) { return !result.Done; }))
      FRenameDialogs->ShowResults(results);
    return;
  }
}

}  // namespace quorvel
