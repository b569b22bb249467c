// A record's side of the refresh thread it is bound to: queued when made, moved ahead when asked for
// lazily, taken out when freed.
#include "imagedata/record/FileListItem.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataRefreshThread.h"

namespace quorvel {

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

std::shared_ptr<TImageData> TImageData::Create(const TImageDataFileItem *item,
                                               std::shared_ptr<TImageDataRefreshThread> thread) {
  auto record = std::make_shared<TImageData>(Token{}, item, thread);
  if (thread) thread->Enqueue(record, false);
  return record;
}

std::shared_ptr<TImageData> TImageData::CreateForItem(const TImageDataFileItem &item) {
  std::shared_ptr<TImageDataRefreshThread> thread;
  const auto &threads = GRefreshThreads();
  if (item.UsesRefreshThread() && !threads.empty())
    thread = threads[static_cast<size_t>(item.GetItemNumber()) % threads.size()];
  return Create(&item, thread);
}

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
