#pragma once

#include <QObject>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

namespace quorvel {

class TfrmQuorvelMain;

// Takes the window's picture once it has settled, writes it with the state file beside it, and
// closes the window through its normal road.
class TScreenshotRun : public QObject {
  Q_OBJECT

 public:
  // Exit codes: written; nothing written; the window never settled within the time.
  enum { ExitWritten = 0, ExitNothingWritten = 1, ExitTimedOut = 2 };

  TScreenshotRun(TfrmQuorvelMain &window, QString fileName, int timeoutMs = 120000);
  int ExitCode() const { return FExitCode; }

 private:
  void Poll();
  void Finish(int exitCode);

  TfrmQuorvelMain &FWindow;
  QString FFileName;
  int FTimeoutMs;
  QElapsedTimer FElapsed;
  QTimer FPoll;
  int FExitCode = ExitNothingWritten;
};

}  // namespace quorvel
