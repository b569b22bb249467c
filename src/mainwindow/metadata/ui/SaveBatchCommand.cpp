/*
 * Turns the changed records into an ExifTool shell script when the save-as-batch action is
 * triggered. Control runs from the record callback through the file dialog, PlanSaves and
 * SaveBatchScript to one write of the finished bytes. PlanSaves also fills the list of images left
 * out, which is reported only once the file is written.
 */
#include "mainwindow/metadata/ui/SaveBatchCommand.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "mainwindow/metadata/SaveBatch.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel {

// The window's widget is the QObject parent and deletes this object; the context is held by
// reference and must outlive it.
TSaveBatchCommand::TSaveBatchCommand(TPanelContext &context, std::function<std::vector<TImageDataPtr>()> changedRecords)
    : QObject(context.Window().Widget()), FContext(context), FChangedRecords(std::move(changedRecords)) {
  connect(context.Action(QStringLiteral("acSaveChangesToFile")), &QAction::triggered, this, [this] { SaveChangesToFile(); });
}

void TSaveBatchCommand::SaveChangesToFile() {
  // The records are asked for at each trigger, so the script reflects the changes pending at that
  // moment.
  const std::vector<TImageDataPtr> records = FChangedRecords();
  if (records.empty()) return;
  TSettings &settings = FContext.Settings();
  QWidget *owner = FContext.Window().Widget();
  QFileDialog dialog(owner, TranslateText(QStringLiteral("Save Changes as Batch File")), settings.SaveBatchPath,
                     SafeWideFormat(QStringLiteral("%s (*.sh)"), TranslateText(QStringLiteral("Shell Scripts"))));
  dialog.setObjectName(QStringLiteral("dlgSaveBatch"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("sh"));
  dialog.selectFile(QStringLiteral("quorvel_changes.sh"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();
  // The folder is remembered before the write, so a failed write still moves the next dialog
  // there.
  settings.SaveBatchPath = QFileInfo(file).absolutePath() + QLatin1Char('/');

  QStringList leftOut;
  QByteArray script;
  {
    // The scope ends the wait cursor before a message box below can open.
    const TWaitCursorScope wait;
    script = SaveBatchScript(settings.GetExifToolPath(), PlanSaves(records, settings, leftOut),
                             QDateTime::currentDateTime());
  }
  QSaveFile out(file);
  // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
  // open, a short write or a failed commit leaves an existing file as it was.
  if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size() || !out.commit()) {
    MessageDlgCentered(owner,
                       SafeWideFormat(TranslateText(QStringLiteral("The file \"%s\" could not be written.")), file) +
                           QStringLiteral("\r\n\r\n") + out.errorString(),
                       mtError, mbOK);
    return;
  }
  // This has to follow commit(), which puts the new file in place; the owner's execute bit is
  // added to the permissions it already has.
  QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
  if (!leftOut.isEmpty())
    MessageDlgCentered(owner,
                       TranslateText(QStringLiteral("These images hold values their IPTC code page cannot hold; their "
                                                    "changes are not in the batch file:")) +
                           QStringLiteral("\r\n\r\n") + leftOut.join(QStringLiteral("\r\n")),
                       mtWarning, mbOK);
}

}  // namespace quorvel
