// FIFOs where the program expects files, and a bounded wait for a call that one of them could hold: a
// read or an open of a FIFO waits until someone opens it for writing, so a call that looks at one by
// mistake would hang the suite instead of failing its test.
#pragma once

#include "ChildRun.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {

// Makes a FIFO at the path; false when the system refuses.
inline bool MakeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Whether a FIFO (not a file) stands at the path.
inline bool IsFifo(const QString &path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Ends a wait of someone who opens or reads the FIFO: opened for writing and closed again, it gives a
// reader the end of its data.
inline void LetGo(const QString &fifo) {
  const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
}

// Runs the call on a thread of its own and waits for it at most timeoutMs. A call still running then
// waits on one of the FIFOs: each is opened for writing and closed again, over and over, which ends
// such a wait (a read then sees the end of the data). True when the call returned within the time.
inline bool ReturnsWithin(const std::function<void()> &call, const QStringList &fifos, int timeoutMs = kChildWaitMs) {
  std::future<void> running = std::async(std::launch::async, call);
  if (running.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready) {
    running.get();
    return true;
  }
  while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    for (const QString &fifo : fifos) LetGo(fifo);
  }
  return false;
}

// Lets go of the FIFOs over and over on a thread of its own while it lives: what ends meanwhile (a list
// whose threads might wait on one) cannot hang the test on them.
class TLettingGo {
 public:
  explicit TLettingGo(QStringList fifos)
      : FRunning(std::async(std::launch::async, [this, fifos = std::move(fifos)] {
          while (!FDone.load()) {
            for (const QString &fifo : fifos) LetGo(fifo);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        })) {}
  ~TLettingGo() {
    FDone.store(true);
    FRunning.wait();
  }
  TLettingGo(const TLettingGo &) = delete;
  TLettingGo &operator=(const TLettingGo &) = delete;

 private:
  std::atomic_bool FDone = false;
  std::future<void> FRunning;
};

}  // namespace quorvel::test
