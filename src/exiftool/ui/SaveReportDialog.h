#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "exiftool/SaveReport.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace quorvel {

// The report after a save: one line per ExifTool run, its command line and its messages.
class TfrmSaveReport : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSaveReport(QWidget *owner, const TImageDataLogItems &log);

  void SetFilter(bool errorsAndWarningsOnly);
  const TSaveReport &Report() const { return FReport; }

  QLabel *Image1;
  QLabel *lblMsg;
  QLabel *lblFiles;
  QListWidget *lbFiles;
  QCheckBox *cbtnFilterErrorsAndWarnings;
  QLabel *lblStatistics;
  QLabel *lblCommandline;
  QPlainTextEdit *memCommandline;
  QLabel *lblErrorMessages;
  QPlainTextEdit *memResult;
  QAction *acCopyFileToClipboard;
  QAction *acCopyAllToClipboard;

 private:
  void FillList();
  void ShowSelected();

  TSaveReport FReport;
};

}  // namespace quorvel
