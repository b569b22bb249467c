/*
 * Wraps an export in a QThread: the worker executes it, while callbacks are posted to an object of
 * the creating thread, which needs a running event loop to receive them.
 */
#include "mapobjects/ExportGoogleEarthThread.h"

#include <QMetaObject>

#include "common/base/Errors.h"
#include "common/files/Logger.h"

namespace quorvel {

TExportGoogleEarthThread::TExportGoogleEarthThread(std::unique_ptr<TExportGoogleEarth> run) : FRun(std::move(run)) {
  FRun->IsCancelled = [this] { return isInterruptionRequested(); };
  FRun->OnProgress = [this] {
    QMetaObject::invokeMethod(&FReceiver, [this] {
      if (OnProgress) OnProgress();
    }, Qt::QueuedConnection);
  };
  // Success and ErrorText are set by the worker, so read them once this has arrived or Stop has
  // returned.
  connect(this, &QThread::finished, &FReceiver, [this] {
    if (OnTerminate) OnTerminate();
  }, Qt::QueuedConnection);
}

TExportGoogleEarthThread::~TExportGoogleEarthThread() {
  // The worker must have ended before the settings are saved and the members it uses are
  // destroyed.
  Stop();
  try {
    FRun->Settings().SaveTemplate(QString());
  } catch (const Error &error) {
    GLog(lcError, QStringLiteral("The export options cannot be saved: %1").arg(error.Message()));
  }
}

void TExportGoogleEarthThread::Stop() {
  requestInterruption();
  wait();
}

void TExportGoogleEarthThread::run() {
  try {
    FSuccess = FRun->Execute();
  } catch (const Error &error) {
    // The run ends without a result; the target is as it was.
    FError = error.Message();
    GLog(lcError, QStringLiteral("The export to \"%1\" failed: %2").arg(FRun->Target(), FError));
  }
}

}  // namespace quorvel
