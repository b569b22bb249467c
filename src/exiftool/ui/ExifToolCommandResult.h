#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "exiftool/ExifToolCommandRun.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorvel {

class TExifToolCommand;
class TExifToolCommandSettings;

// What ExifTool printed for a user command: its output, which can be saved to a file, and its
// messages; for a single file a link that shows the file in the file manager. The window keeps its
// placement in the command settings' file.
class TfrmExifToolCommandResult : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // singleFile: the file when exactly one was processed, else empty.
  TfrmExifToolCommandResult(QWidget *owner, const TExifToolCommandSettings &settings, TExifToolCommand &command,
                            const TExifToolCommandRunResult &result, const QString &singleFile);

  // Writes the output and remembers the folder and extension in the command. Throws Error.
  void SaveOutputTo(const QString &fileName);

  QLabel *lblProcessedInfo;
  QLabel *lblOutput;
  QPushButton *btnSaveOutput;
  QPlainTextEdit *memOutput;
  QLabel *lblErrorsOrWarnings;
  QPlainTextEdit *memErrorsOrWarnings;
  QLabel *lblShowFileInExplorer;

 private:
  void SaveOutput();

  TExifToolCommand &FCommand;
  QByteArray FOutput;
  QString FSingleFile;
};

}  // namespace quorvel
