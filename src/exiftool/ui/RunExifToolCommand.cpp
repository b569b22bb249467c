/*
 * Takes a user command from its checks to its run. ConfirmExifToolCommand refuses unknown
 * parameters and otherwise leaves the decision to the execute dialog, and
 * RunExifToolCommandForFiles goes on to the runner window after a yes.
 */
#include "exiftool/ui/RunExifToolCommand.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "exiftool/ui/ExifToolCommandExecuteDialog.h"
#include "exiftool/ui/ExifToolCommandRunner.h"

namespace quorvel {

bool ConfirmExifToolCommand(QWidget *owner, const TExifToolCommandRunContext &context, QStringList &files, bool test,
                            TExifToolCommand &command) {
  const QString unknown = command.GetUnknownParams();
  if (!unknown.isEmpty()) {
    MessageDlgCentered(owner,
                       SafeWideFormat(TranslateText(QStringLiteral("The parameters\r\n\r\n%s\r\n\r\nare unknown.")), unknown)
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                       mtError, mbOK);
    return false;
  }
  // Without inputs a test has nothing to ask for, so the dialog is skipped and the files stay as
  // they were passed.
  if (test && !command.HasInputParams()) return true;
  TfrmExifToolCommandExecute dialog(owner, test, context.Settings, command, files, context.Fields, context.Masks,
                                    context.Accept);
  return dialog.exec() == QDialog::Accepted;
}

bool RunExifToolCommandForFiles(QWidget *owner, const TExifToolCommandRunContext &context, QStringList files,
                                TExifToolCommand &command, bool test) {
  // The settings are dereferenced for the runner below, so a context without them ends here,
  // before any dialog appears.
  if (!context.Settings) return false;
  if (!ConfirmExifToolCommand(owner, context, files, test, command)) return false;
  // The list is this function's own copy: changes made while confirming reach the runner but not
  // the caller.
  TfrmExifToolCommandRunner runner(owner, context.ExifToolPath, *context.Settings, command, files, context.Fields);
  return runner.exec() == QDialog::Accepted;
}

}  // namespace quorvel
