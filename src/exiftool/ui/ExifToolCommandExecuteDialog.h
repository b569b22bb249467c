#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "exiftool/ExifToolCommandExecute.h"

#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quorvel {

class TExifToolCommandSettings;

// Before a user command runs: what will be processed (the image files of selected folders are
// collected, optionally with all subfolders), the values of the command's inputs, and the final
// arguments. OK records the inputs in the command's history and adds the found files to the list.
class TfrmExifToolCommandExecute : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // settings (may be null) keep the files grid's placement.
  TfrmExifToolCommandExecute(QWidget *owner, bool test, const TExifToolCommandSettings *settings,
                             TExifToolCommand &command, QStringList &files,
                             const TExifToolCommandFields &fields, const QString &masks,
                             TExifToolFileAccept accept);
  ~TfrmExifToolCommandExecute() override;

  const TExifToolCommandExecuteState &State() const { return FState; }
  bool Scanning() const { return FScanning; }

  QLabel *lblInfo;
  QCheckBox *cbtnIncludeSubfolders;
  QLabel *lblTotalFilesInfo;
  QPushButton *btnShowFiles;
  QGroupBox *grpInputParams;
  std::vector<QComboBox *> InputBoxes;
  std::vector<QLabel *> InputLabels;
  QLabel *lblParams;
  QPlainTextEdit *memArgs;
  QWidget *pnlScanFoldersProgress;
  QLabel *lblScanFoldersFoundFilesCount;
  QLabel *lblScanFoldersCurrentFolrder;
  QPushButton *btnCancelScanFolders;
  QProgressBar *pbScanFolders;
  QTimer timShow;

  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void BuildInputs();
  void ScanFolders(bool recursive);
  void IncludeSubfoldersClicked();
  void ShowFiles();
  void UpdateTexts();
  void UpdateControls();

  const TExifToolCommandSettings *FSettings;
  TExifToolCommand &FCommand;
  TExifToolCommandExecuteState FState;
  TExifToolCommandFields FFields;
  QString FMasks;
  TExifToolFileAccept FAccept;
  bool FTest;
  bool FScanning = false;
  bool FFirstScan = false;
  std::atomic_bool FStop{false};
};

}  // namespace quorvel
