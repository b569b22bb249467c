#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "mapobjects/ExportGoogleEarth.h"

namespace quorvel {

// Runs one export on a worker thread. Progress and the end reach the thread that made it by queued
// calls; Stop asks the run to end at the next image and waits for it. Destroying it stops it and saves
// the options into their section.
class TExportGoogleEarthThread : public QThread {
 public:
  explicit TExportGoogleEarthThread(std::unique_ptr<TExportGoogleEarth> run);
  ~TExportGoogleEarthThread() override;

  void Stop();
  bool Success() const { return FSuccess; }
  const QString &ErrorText() const { return FError; }
  TExportGoogleEarth &Run() { return *FRun; }

  std::function<void()> OnProgress;
  std::function<void()> OnTerminate;

 protected:
  void run() override;

 private:
  std::unique_ptr<TExportGoogleEarth> FRun;
  QObject FReceiver;  // lives on the creating thread; queued calls run there
  bool FSuccess = false;
  QString FError;
};

}  // namespace quorvel
