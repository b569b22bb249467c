#include "mainwindow/window/ui/ScreenshotRun.h"

#include "mainwindow/window/ui/MainWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>

#include <cstdio>

namespace quorvel {

TScreenshotRun::TScreenshotRun(TfrmQuorvelMain &window, QString fileName, int timeoutMs)
    : FWindow(window), FFileName(std::move(fileName)), FTimeoutMs(timeoutMs) {
  FElapsed.start();
  FPoll.setInterval(100);
  connect(&FPoll, &QTimer::timeout, this, &TScreenshotRun::Poll);
  FPoll.start();
}

void TScreenshotRun::Poll() {
  if (!FWindow.IsSettled() || !FWindow.isVisible()) {
    if (FElapsed.elapsed() > FTimeoutMs) {
      const QString waiting = FWindow.isVisible() ? FWindow.Unsettled().join(QStringLiteral(", ")) : QStringLiteral("window shown");
      std::fprintf(stderr, "The window did not settle within %d s; waiting for: %s\n", FTimeoutMs / 1000,
                   waiting.toLocal8Bit().constData());
      Finish(ExitTimedOut);
    }
    return;
  }
  // The idle refresh of the commands' states may not have run since the last change.
  FWindow.UpdateActionStates();
  FWindow.CheckSettled();
  const QPixmap picture = FWindow.grab();
  const QFileInfo info(FFileName);
  const QString stateFile = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".json");
  const bool written = picture.save(FFileName, "PNG") && WriteWindowState(FWindow.CurrentState(), stateFile);
  Finish(written ? ExitWritten : ExitNothingWritten);
}

void TScreenshotRun::Finish(int exitCode) {
  FPoll.stop();
  FExitCode = exitCode;
  FWindow.close();
  // A window the run did not open (a show-once hint) must not keep the program running.
  QCoreApplication::exit(exitCode);
}

}  // namespace quorvel
