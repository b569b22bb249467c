#include "imagedata/record/ImageDataRefreshThread.h"

#include "common/files/Logger.h"
#include "imagedata/record/ImageData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace quorvel {

namespace {

// The longest the handlers of the records read run in one turn of the user-interface thread.
constexpr qint64 kHandOverSliceMs = 8;
// How soon the user-interface thread looks for more records after handing over all there were: waking
// it from the refresh thread for each record costs that thread about as much as reading a small file.
constexpr int kLookAgainMs = 2;

}  // namespace

TImageDataRefreshThread::TImageDataRefreshThread()
    : FReceiver(std::make_unique<QObject>()) {
  FThread = std::thread([this] { Execute(); });
}

TImageDataRefreshThread::~TImageDataRefreshThread() {
  Terminate();
  WaitFor();
  std::lock_guard guard(FQueueLock);
  FQueue.clear();
  FQueued.clear();
}

void TImageDataRefreshThread::EraseLocked(std::list<Entry>::iterator entry) {
  FQueued.erase(entry->key);
  FQueue.erase(entry);
}

void TImageDataRefreshThread::Enqueue(const std::shared_ptr<TImageData> &record, bool urgent) {
  if (!record) return;
  {
    std::lock_guard guard(FQueueLock);
    const auto found = FQueued.find(record.get());
    if (found != FQueued.end()) {
      if (!urgent) return;
      FQueue.splice(FQueue.begin(), FQueue, found->second);
    } else {
      const auto at = urgent ? FQueue.begin() : FQueue.end();
      FQueued.emplace(record.get(), FQueue.insert(at, {record.get(), record}));
    }
  }
  FWake.notify_one();
}

void TImageDataRefreshThread::Remove(TImageData *record) {
  std::lock_guard guard(FQueueLock);
  if (record) record->ClearRefreshThread();
  const auto found = FQueued.find(record);
  if (found != FQueued.end()) EraseLocked(found->second);
}

bool TImageDataRefreshThread::IsQueued(const TImageData *record) const {
  std::lock_guard guard(FQueueLock);
  return FQueued.count(record) > 0;
}

int TImageDataRefreshThread::GetQueueCount() const {
  std::lock_guard guard(FQueueLock);
  return static_cast<int>(FQueue.size());
}

void TImageDataRefreshThread::Terminate() {
  {
    std::lock_guard guard(FQueueLock);
    FTerminated = true;
  }
  FWake.notify_all();
}

void TImageDataRefreshThread::WaitFor() {
  if (!FThread.joinable()) return;
  // The last reference may go on the worker itself; it cannot join itself.
  if (FThread.get_id() == std::this_thread::get_id())
    FThread.detach();
  else
    FThread.join();
}

std::shared_ptr<TImageData> TImageDataRefreshThread::TakeNext() {
  std::unique_lock guard(FQueueLock);
  for (;;) {
    FWake.wait(guard, [this] { return FTerminated || !FQueue.empty(); });
    if (FTerminated) return nullptr;
    const Entry entry = FQueue.front();
    EraseLocked(FQueue.begin());
    // A record freed while it waited is skipped.
    if (std::shared_ptr<TImageData> record = entry.record.lock()) {
      record->SetLoadingByThread(true);
      return record;
    }
  }
}

void TImageDataRefreshThread::Execute() {
  while (std::shared_ptr<TImageData> record = TakeNext()) {
    bool read = false;
    try {
      record->ClearRefreshThread();
      std::lock_guard recordGuard(record->Lock());
      if (!record->IsLoaded()) read = record->Refresh(false);
    } catch (const std::exception &e) {
      GLog(lcError, QStringLiteral("TImageDataRefreshThread: %1").arg(record->GetFileName()), &e);
    } catch (...) {
    }
    record->SetLoadingByThread(false);
    if (read) Notify(record);
  }
}

void TImageDataRefreshThread::Notify(const std::shared_ptr<TImageData> &record) {
  // One queued call for the records read while the user-interface thread was busy, not one each:
  // a folder of thousands is read faster than that thread takes its events.
  bool post = false;
  {
    std::lock_guard guard(FRead->Lock);
    post = !FRead->HandOverDue;
    FRead->HandOverDue = true;
    FRead->Records.push_back(record);
  }
  if (post) {
    QObject *receiver = FReceiver.get();
    QMetaObject::invokeMethod(receiver, [receiver, read = FRead] { HandOver(receiver, read); }, Qt::QueuedConnection);
  }
}

void TImageDataRefreshThread::HandOver(QObject *receiver, const std::shared_ptr<TReadRecords> &read) {
  const QPointer<QObject> alive(receiver);
  QElapsedTimer slice;
  slice.start();
  bool handed = false;
  for (;;) {
    // A handler may have ended the thread, and its receiver with it: the rest goes, as queued calls
    // to a receiver gone do.
    if (!alive) return;
    std::shared_ptr<TImageData> record;
    {
      std::lock_guard guard(read->Lock);
      if (read->Records.empty()) {
        // None came since the last look: the next record read wakes this thread again.
        if (!handed) {
          read->HandOverDue = false;
          return;
        }
        break;
      }
      if (slice.elapsed() >= kHandOverSliceMs) break;
      handed = true;
      record = std::move(read->Records.front());
      read->Records.pop_front();
    }
    if (record->IsDestroyed() || !record->GetOnRefreshed()) continue;
    try {
      record->GetOnRefreshed()(*record);
    } catch (...) {
      // The handler's failure stays on the user-interface side.
    }
  }
  // The rest in a later turn, so that the window answers in between; none left, those read meanwhile.
  QTimer::singleShot(handed && slice.elapsed() < kHandOverSliceMs ? kLookAgainMs : 0, Qt::PreciseTimer, receiver,
                     [receiver, read] { HandOver(receiver, read); });
}

std::vector<std::shared_ptr<TImageDataRefreshThread>> &GRefreshThreads() {
  static std::vector<std::shared_ptr<TImageDataRefreshThread>> threads;
  return threads;
}

}  // namespace quorvel
