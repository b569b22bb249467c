/*
 * Shows what an ExifTool command printed and lets the user save it. The constructor fills the
 * window from the run's result and keeps the output bytes, so that saving does not go through the
 * text box. SaveOutput asks for a file name and SaveOutputTo writes it, then stores the folder and
 * extension in the command as the defaults for the next save. The command is held by reference and
 * must outlive the dialog.
 */
#include "exiftool/ui/ExifToolCommandResult.h"

#include "common/base/SafeFormat.h"
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "exiftool/ExifToolCommand.h"
#include "exiftool/ExifToolCommandReport.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "platform/FileManager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvel {

TfrmExifToolCommandResult::TfrmExifToolCommandResult(QWidget *owner, const TExifToolCommandSettings &settings,
                                                     TExifToolCommand &command,
                                                     const TExifToolCommandRunResult &result,
                                                     const QString &singleFile)
    : TfrmQuorvelCustomForm(owner), FCommand(command), FOutput(result.Output), FSingleFile(singleFile) {
  setObjectName(QStringLiteral("frmExifToolCommandResult"));
  setWindowTitle(SafeWideFormat(TranslateText(QStringLiteral("Output of ExifTool Command \"%s\"")), command.Name));
  pnlBack->setMinimumWidth(640);

  lblProcessedInfo = new QLabel(ProcessedInfoText(result.Cancelled, result.FileCount, result.ElapsedMs), this);
  lblProcessedInfo->setObjectName(QStringLiteral("lblProcessedInfo"));
  lblProcessedInfo->setWordWrap(true);
  lblOutput = new QLabel(TranslateText(QStringLiteral("ExifTool Output")), this);
  btnSaveOutput = new QPushButton(TranslateText(QStringLiteral("Save to File")) + QStringLiteral("..."), this);
  btnSaveOutput->setObjectName(QStringLiteral("btnSaveOutput"));
  auto *outputBar = new QHBoxLayout;
  outputBar->addWidget(lblOutput);
  outputBar->addStretch(1);
  outputBar->addWidget(btnSaveOutput);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  memOutput = new QPlainTextEdit(this);
  memOutput->setObjectName(QStringLiteral("memOutput"));
  memOutput->setReadOnly(true);
  // No wrapping, and a fixed-width font below, keep ExifTool's columns lined up.
  memOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
  memOutput->setFont(fixed);
  // Decoded for display only; bytes that are not valid UTF-8 show as replacement characters here
  // but stay unchanged in FOutput.
  memOutput->setPlainText(QString::fromUtf8(result.Output));
  memOutput->setMinimumHeight(220);
  lblErrorsOrWarnings = new QLabel(TranslateText(QStringLiteral("Info, Warnings or Errors")) + u':', this);
  memErrorsOrWarnings = new QPlainTextEdit(this);
  memErrorsOrWarnings->setObjectName(QStringLiteral("memErrorsOrWarnings"));
  memErrorsOrWarnings->setReadOnly(true);
  memErrorsOrWarnings->setFont(fixed);
  memErrorsOrWarnings->setPlainText(QString::fromUtf8(result.Errors));
  memErrorsOrWarnings->setMaximumHeight(120);
  // With nothing on the error side, both the caption and its box are hidden and the output gets
  // the room.
  const bool errors = !result.Errors.isEmpty();
  lblErrorsOrWarnings->setVisible(errors);
  memErrorsOrWarnings->setVisible(errors);
  const QString showFile = TranslateText(QStringLiteral("Show Image File in File Manager"));
  // The "#" is a mere placeholder that makes the label clickable; the handler ignores it. The
  // translated text is escaped because the label is rich text, so an "&" in it becomes "&amp;".
  lblShowFileInExplorer = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(showFile.toHtmlEscaped()), this);
  lblShowFileInExplorer->setObjectName(QStringLiteral("lblShowFileInExplorer"));
  lblShowFileInExplorer->setTextFormat(Qt::RichText);
  lblShowFileInExplorer->setVisible(!singleFile.isEmpty());
  // Uses the member, not the parameter, whose reference may be gone by the time of the click.
  connect(lblShowFileInExplorer, &QLabel::linkActivated, this, [this] { ShowFileInExplorer(FSingleFile); });

  ContentLayout->addWidget(lblProcessedInfo);
  ContentLayout->addLayout(outputBar);
  ContentLayout->addWidget(memOutput, 1);
  ContentLayout->addWidget(lblErrorsOrWarnings);
  ContentLayout->addWidget(memErrorsOrWarnings);
  ContentLayout->addWidget(lblShowFileInExplorer);
  // There is nothing to cancel any more, so one button closes the window.
  btnCancel->hide();
  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  connect(btnSaveOutput, &QPushButton::clicked, this, [this] { SaveOutput(); });
  SetResizable(Qt::Horizontal | Qt::Vertical);
  // Placement comes last, when the content and the resizing rule are set. The section name is
  // extended so that this form has its own entry in the settings file.
  KeepPlacement(settings.FileName(), settings.Section() + QStringLiteral(".ExifToolCommandResultForm"));
}

void TfrmExifToolCommandResult::SaveOutputTo(const QString &fileName) {
  // Comes first: if writing throws, the remembered folder and extension stay as they were. After
  // saving "/tmp/out.csv" they are "/tmp" and "csv", without the dot.
  SaveExifToolOutput(fileName, FOutput);
  const QFileInfo info(fileName);
  FCommand.LastSaveDir = QDir::toNativeSeparators(info.absolutePath());
  FCommand.LastSaveExt = info.suffix();
}

void TfrmExifToolCommandResult::SaveOutput() {
  const QString extension = FCommand.LastSaveExt.isEmpty() ? QStringLiteral("txt") : FCommand.LastSaveExt;
  const QString folder =
      FirstExistingFolder({FCommand.LastSaveDir, GetSpecialFolder(TSpecialFolder::Documents), QDir::homePath()});
  // For "csv" and untranslated text this gives "*CSV Files (*.csv);;All files (*)".
  const QString filter = SafeWideFormat(TranslateText(QStringLiteral("*%s Files")), extension.toUpper()) +
                         QStringLiteral(" (*.") + extension + QStringLiteral(");;") +
                         TranslateText(QStringLiteral("All files")) + QStringLiteral(" (*)");
  QFileDialog dialog(this, TranslateText(QStringLiteral("Save ExifTool output")), folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "list" becomes "list.csv" when the last save
  // was a csv.
  dialog.setDefaultSuffix(extension);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  try {
    SaveOutputTo(dialog.selectedFiles().first());
  } catch (const std::exception &error) {
    MessageDlgCentered(this, QString::fromUtf8(error.what()), mtError, mbOK);
  }
}

}  // namespace quorvel
