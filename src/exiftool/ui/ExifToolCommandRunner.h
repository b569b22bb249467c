#pragma once

#include "exiftool/ExifToolCommandExpand.h"
#include "exiftool/ExifToolCommandRun.h"

#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

class TExifToolCommandSettings;

// Runs a user command on the files while a small window shows that ExifTool works and the estimated
// time left; Cancel asks ExifTool to end. When the run has ended, the result window follows and this
// window closes with OK.
class TfrmExifToolCommandRunner : public QDialog {
  Q_OBJECT

 public:
  TfrmExifToolCommandRunner(QWidget *owner, const QString &exifToolPath, TExifToolCommandSettings &settings,
                            TExifToolCommand &command, const QStringList &files, const TExifToolCommandFields &fields);
  ~TfrmExifToolCommandRunner() override;

  bool Running() const { return FRun && FRun->Running(); }
  const TExifToolCommandRunResult &Result() const { return FResult; }
  void Cancel();

  QLabel *lblExecuting;
  QLabel *lblPleaseWait;
  QLabel *lblEstimatedRemainigTime;
  QProgressBar *AdvSmoothProgressBar1;
  QPushButton *btnCancel;
  QTimer timRemainingTime;

  // Esc cancels the run; the window closes only when the run has ended.
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void Start();
  void ShowRemainingTime();
  void Completed(const TExifToolCommandRunResult &result);

  QString FExifToolPath;
  TExifToolCommandSettings &FSettings;
  TExifToolCommand &FCommand;
  QStringList FFiles;
  TExifToolCommandFields FFields;
  std::unique_ptr<TExifToolCommandRun> FRun;
  TExifToolCommandRunResult FResult;
  QDateTime FExpectedEnd;
  bool FStarted = false;
  bool FCompleted = false;
};

}  // namespace quorvel
