#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quorvel {

class TImageData;

// Reads queued records in the background, first in, first out, with urgent records moved to the
// front, and tells the user-interface thread about each record it has read by a queued call to the
// record's OnRefreshed handler, in the order read. It never waits on the user-interface thread, so
// the owner may stop and join it from there.
class TImageDataRefreshThread {
 public:
  // Starts the thread at once. Notifications go to the thread that creates the object.
  TImageDataRefreshThread();
  // Terminates and joins the thread.
  ~TImageDataRefreshThread();
  TImageDataRefreshThread(const TImageDataRefreshThread &) = delete;
  TImageDataRefreshThread &operator=(const TImageDataRefreshThread &) = delete;

  // Appends the record (or puts it at the head when urgent); an urgent request moves a queued record
  // to the head, a normal one leaves it where it is.
  void Enqueue(const std::shared_ptr<TImageData> &record, bool urgent);
  // Takes the record out of the queue and clears its link to the thread.
  void Remove(TImageData *record);
  bool IsQueued(const TImageData *record) const;
  int GetQueueCount() const;

  void Terminate();
  void WaitFor();

 private:
  struct Entry {
    const TImageData *key;
    std::weak_ptr<TImageData> record;
  };
  // The records read and not yet handed to their handlers; shared with the queued calls, which may
  // outlive the thread object.
  struct TReadRecords {
    std::mutex Lock;
    std::deque<std::shared_ptr<TImageData>> Records;
    // A hand-over is queued or due by the receiver's timer: records read meanwhile wait for it.
    bool HandOverDue = false;
  };

  void Execute();
  std::shared_ptr<TImageData> TakeNext();
  void Notify(const std::shared_ptr<TImageData> &record);
  // Calls the handlers of the records read, for a few ms at most; a later call does the rest. While
  // records keep coming, the receiver looks again after a short while instead of being woken for each.
  static void HandOver(QObject *receiver, const std::shared_ptr<TReadRecords> &read);

  // Takes the entry out of the queue and its index; the lock is held.
  void EraseLocked(std::list<Entry>::iterator entry);

  mutable std::mutex FQueueLock;  // guards FQueue, FQueued and FTerminated
  std::condition_variable FWake;
  std::list<Entry> FQueue;
  // Where each queued record stands: a folder of thousands queues them all, and each painted cell of a
  // record not yet read asks again, so finding one must not walk the queue.
  std::unordered_map<const TImageData *, std::list<Entry>::iterator> FQueued;
  bool FTerminated = false;
  // Lives in the thread that receives notifications, until the worker has been joined.
  std::unique_ptr<QObject> FReceiver;
  std::shared_ptr<TReadRecords> FRead = std::make_shared<TReadRecords>();
  std::thread FThread;
};

// The program-wide refresh threads; a file item binds its record to the thread at index (item
// number mod count). Used from the user-interface thread only.
std::vector<std::shared_ptr<TImageDataRefreshThread>> &GRefreshThreads();

}  // namespace quorvel
