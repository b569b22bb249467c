/*
 * Runs the modal dialogs behind the columns command and the rename command, and turns their
 * results into what the commands expect. Each dialog lives on the stack for one call, while the
 * owner window and the settings are held for the adapter's whole life. Renaming uses one result
 * window in two roles: to confirm the new names beforehand and to list the outcomes afterwards.
 */
#include "mainwindow/window/ui/ListDialogs.h"

#include "editing/ColumnsAndCaptions.h"
#include "editing/ui/RenameResult.h"
#include "editing/ui/SetColumnsAndCaptions.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/commands/ui/RenameCommands.h"
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"
#include "mainwindow/filelist/FileListLayouts.h"
#include "settings/Settings.h"

#include <memory>

namespace quorvel {

bool TColumnsAndCaptionsDialog::Execute(TFileListLayouts &layouts, TColumnsDialogValues &values, bool thumbnailPage,
                                        const std::function<void()> &onChange) {
  // The target points into the caller's layouts and values, which outlive the dialog because exec
  // returns before this method does.
  TLayoutTarget target;
  target.Sets = {&layouts.Columns, &layouts.Captions, &layouts.Hints, &layouts.HintsThumbs, &layouts.MapHints};
  target.ThumbnailSize = &values.ThumbnailSize;
  target.LinesCount = &values.LinesCount;
  target.ShowCaption = &values.ShowCaption;
  target.LayoutName = &values.LayoutName;
  target.SetDefaults = [&layouts] { layouts.SetDefaults(); };
  TfrmSetColumnsAndCaptions dialog(FOwner, std::move(target), FSettings.SettingsFile());
  dialog.ShowPage(thumbnailPage ? 1 : 0);
  dialog.SetOnChange(onChange);
  return dialog.exec() == QDialog::Accepted;
}

bool TRenameFilesDialogs::EditTemplate(TRenameTemplateRequest &request) {
  TfrmEditImageDataTextTemplate dialog(FOwner, request.Example, request.SelectedCount, FSettings.SettingsFile(),
                                       request.Section, request.Key, true, request.LengthUnit == 1);
  dialog.setWindowTitle(request.Caption);
  // Back from the list of new names: the template the user had.
  if (!request.Template.isEmpty()) dialog.SetTemplate(request.Template);
  // On cancel the request's template stays as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  request.Template = dialog.GetTemplate();
  return true;
}

IRenameDialogs::TNamesAnswer TRenameFilesDialogs::ShowNewNames(const QStringList &oldNames, const QStringList &newNames) {
  TfrmRenameResult dialog(FOwner, oldNames, newNames);
  const int result = dialog.exec();
  // Back has a result code of its own; whatever is neither that nor Accepted, such as closing the
  // window, counts as Cancel.
  if (result == TfrmRenameResult::kBackResult) return Back;
  return result == QDialog::Accepted ? Rename : Cancel;
}

void TRenameFilesDialogs::ShowResults(const std::vector<TRenameResult> &results) {
  QStringList from;
  QStringList to;
  // The three lists run in parallel: index i is the same file in each.
  std::vector<bool> outcomes;
  for (const TRenameResult &result : results) {
    from.append(result.From);
    to.append(result.To);
    outcomes.push_back(result.Done);
  }
  TfrmRenameResult dialog(FOwner, from, to);
  dialog.ShowAsErrorList(outcomes);
  dialog.exec();
}

void UseFileListDialogs(QWidget &window, const TSettings &settings, TFileListCommands &list, TRenameCommands &rename) {
  // Both adapters keep the window's address and a reference to the settings, so these must outlive
  // their use by the commands.
  list.SetColumnsDialog(std::make_shared<TColumnsAndCaptionsDialog>(&window, settings));
  rename.SetDialogs(std::make_shared<TRenameFilesDialogs>(&window, settings));
}

}  // namespace quorvel
