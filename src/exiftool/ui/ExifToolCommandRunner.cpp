/*
 * Runs a user command over the files behind a small modal window. Showing the window queues Start,
 * which works out the expected end, starts the one-second countdown and launches the run. The run
 * reports its end through a queued call to Completed, which records the timing, shows the result
 * window and then ends the dialog. Cancel, Esc and closing the window merely ask the run to stop,
 * so the way out still leads through Completed.
 */
#include "exiftool/ui/ExifToolCommandRunner.h"

#include "common/text/Translation.h"
#include "exiftool/ExifToolCommandReport.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolCommandResult.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

TfrmExifToolCommandRunner::TfrmExifToolCommandRunner(QWidget *owner, const QString &exifToolPath,
                                                     TExifToolCommandSettings &settings, TExifToolCommand &command,
                                                     const QStringList &files, const TExifToolCommandFields &fields)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FExifToolPath(exifToolPath), FSettings(settings), FCommand(command), FFiles(files), FFields(fields) {
  setObjectName(QStringLiteral("frmExifToolCommandRunner"));
  setWindowTitle(TranslateText(QStringLiteral("ExifTool running...")));
  setModal(true);
  lblExecuting = new QLabel(ExifToolRunningText(static_cast<int>(files.size()), command.Name), this);
  lblExecuting->setObjectName(QStringLiteral("lblExecuting"));
  lblExecuting->setTextFormat(Qt::PlainText);
  lblExecuting->setAlignment(Qt::AlignCenter);
  lblPleaseWait = new QLabel(TranslateText(QStringLiteral("Please wait...")), this);
  lblPleaseWait->setAlignment(Qt::AlignCenter);
  lblEstimatedRemainigTime = new QLabel(this);
  lblEstimatedRemainigTime->setObjectName(QStringLiteral("lblEstimatedRemainigTime"));
  lblEstimatedRemainigTime->setAlignment(Qt::AlignCenter);
  // Room for the longest usual estimate, so that the label stays centred while it counts down.
  lblEstimatedRemainigTime->setMinimumWidth(
      lblEstimatedRemainigTime->fontMetrics().horizontalAdvance(RemainingTimeText(99 * 60 + 59)) + 8);
  AdvSmoothProgressBar1 = new QProgressBar(this);
  // An empty range makes the bar a busy indicator, as the run gives no progress to show.
  AdvSmoothProgressBar1->setRange(0, 0);
  AdvSmoothProgressBar1->setTextVisible(false);
  AdvSmoothProgressBar1->setMinimumWidth(360);
  btnCancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(lblExecuting);
  layout->addWidget(lblPleaseWait);
  layout->addWidget(lblEstimatedRemainigTime);
  layout->addWidget(AdvSmoothProgressBar1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // This label and the estimate take turns: it stays hidden until ShowRemainingTime has no
  // estimate left to show.
  lblPleaseWait->hide();
  timRemainingTime.setInterval(1000);
  connect(&timRemainingTime, &QTimer::timeout, this, [this] { ShowRemainingTime(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

TfrmExifToolCommandRunner::~TfrmExifToolCommandRunner() = default;

void TfrmExifToolCommandRunner::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A window can get more than one show event; the flag keeps a later one from starting a second
  // run.
  if (FStarted) return;
  FStarted = true;
  // Started once the window is on screen: the completion may come at once.
  QTimer::singleShot(0, this, [this] { Start(); });
}

void TfrmExifToolCommandRunner::Start() {
  const qint64 estimate = FSettings.EstimateSeconds(FCommand.IsWriteCommand, FFiles.size());
  // The end is kept as a fixed point in UTC, so the countdown follows the clock and not the number
  // of timer ticks, and a change to or from summer time does not shift it.
  FExpectedEnd = QDateTime::currentDateTimeUtc().addSecs(estimate);
  ShowRemainingTime();
  timRemainingTime.start();
  FRun = std::make_unique<TExifToolCommandRun>(FExifToolPath, ExpandExifToolCommand(FCommand, true, QStringLiteral(" "), FFields), FFiles);
  FRun->OnFinished = [this](const TExifToolCommandRunResult &result) {
    // Reported from inside the process's signal: the window goes on once that has returned.
    QMetaObject::invokeMethod(this, [this, result] { Completed(result); }, Qt::QueuedConnection);
  };
  // OnFinished has to be set before this call: without it the end of the run would not reach
  // Completed, and the window would stay open.
  FRun->Start();
}

void TfrmExifToolCommandRunner::ShowRemainingTime() {
  // Rounded to the nearest second: 2600 ms left shows as 3, and 400 ms past the end still counts
  // as 0. From 500 ms past the end the value is -1, which ends the countdown.
  const qint64 remaining =
      std::llround(static_cast<double>(QDateTime::currentDateTimeUtc().msecsTo(FExpectedEnd)) / 1000.0);
  // With no files recorded for this kind of command, read or write, there is nothing to base an
  // estimate on, so the waiting text shows instead.
  if (remaining < 0 || FSettings.RunningTime(FCommand.IsWriteCommand).TotalFiles == 0) {
    timRemainingTime.stop();
    lblEstimatedRemainigTime->hide();
    lblPleaseWait->show();
    return;
  }
  lblEstimatedRemainigTime->setText(RemainingTimeText(remaining));
  lblEstimatedRemainigTime->show();
}

void TfrmExifToolCommandRunner::Cancel() {
  // Before Start has created the run there is nothing to stop, and after completion it is too
  // late.
  if (!FRun || FCompleted) return;
  FRun->Cancel();
  btnCancel->setEnabled(false);
}

void TfrmExifToolCommandRunner::reject() { Cancel(); }

void TfrmExifToolCommandRunner::closeEvent(QCloseEvent *event) {
  if (!FCompleted) {
    Cancel();
    // The window has to outlive the run, whose callback refers to it, so closing is refused until
    // Completed has been called.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmExifToolCommandRunner::Completed(const TExifToolCommandRunResult &result) {
  if (FCompleted) return;
  FCompleted = true;
  timRemainingTime.stop();
  FResult = result;
  // A cancelled run, one that never started and one over a single file leave the statistics alone.
  // A full run of 40 files in 12400 ms adds 12 seconds and 40 files.
  if (!result.Cancelled && result.Started && result.FileCount > 1)
    FSettings.AddRunningTime(std::llround(static_cast<double>(result.ElapsedMs) / 1000.0), result.FileCount,
                             FCommand.IsWriteCommand);
  // Hiding already tells the loop inside exec to quit, but exec cannot return before this method
  // does. By then the result window has been closed and done has set the answer. The result window
  // belongs to the parent, as this window is no longer on screen.
  hide();
  TfrmExifToolCommandResult window(parentWidget(), FSettings, FCommand, result,
                                   FFiles.size() == 1 ? FFiles.first() : QString());
  window.exec();
  done(QDialog::Accepted);
}

}  // namespace quorvel
