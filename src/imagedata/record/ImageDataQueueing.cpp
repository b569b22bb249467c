// A record's side of the refresh thread it is bound to: queued when made, moved ahead when asked for
// lazily, taken out when freed.
#include "imagedata/record/FileListItem.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataRefreshThread.h"

namespace quorvel {

// The flag goes up first, so that a Refresh starting now returns at once. Exceptions are swallowed
// because one leaving a destructor would end the program.
TImageData::~TImageData() {
  FDestroyed.store(true);
  std::shared_ptr<TImageDataRefreshThread> thread = GetRefreshThread();
  if (thread) {
    try {
      thread->Remove(this);
    } catch (...) {
    }
  }
}

// Queueing needs a shared pointer to the record, so it can't be done in the constructor.
std::shared_ptr<TImageData> TImageData::Create(const TImageDataFileItem *item,
                                               std::shared_ptr<TImageDataRefreshThread> thread) {
  auto record = std::make_shared<TImageData>(Token{}, item, thread);
  if (thread) thread->Enqueue(record, false);
  return record;
}

namespace {

// Spreads items over the threads by number: with 3 threads, item 7 goes to thread 1.
std::shared_ptr<TImageDataRefreshThread> RefreshThreadOf(const TImageDataFileItem &item) {
  const auto &threads = GRefreshThreads();
  if (!item.UsesRefreshThread() || threads.empty()) return nullptr;
  return threads[static_cast<size_t>(item.GetItemNumber()) % threads.size()];
}

}  // namespace

std::shared_ptr<TImageData> TImageData::CreateForItem(const TImageDataFileItem &item) {
  return Create(&item, RefreshThreadOf(item));
}

// Binds the thread and empties the record before queueing it, each under its own lock, so neither
// lock is held during Enqueue.
void TImageData::ReadAgain(const TImageDataFileItem &item) {
  std::shared_ptr<TImageDataRefreshThread> thread = RefreshThreadOf(item);
  {
    std::lock_guard link(FLinkLock);
    FRefreshThread = thread;
  }
  {
    std::lock_guard guard(FLock);
    ResetLocked();
    FFileSize = item.GetFileSize();
  }
  if (thread) thread->Enqueue(shared_from_this(), false);
}

// True means the values can be used now. False means a thread was asked, or is already reading;
// with neither, the caller reads the file itself.
bool TImageData::LoadLazily() {
  if (IsLoaded()) return true;
  if (std::shared_ptr<TImageDataRefreshThread> thread = GetRefreshThread()) {
    thread->Enqueue(shared_from_this(), true);
    return false;
  }
  if (FLoadingByThread.load()) return false;
  EnsureLoaded();
  return true;
}

}  // namespace quorvel
