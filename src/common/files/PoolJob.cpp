/*
 * Wraps a function in a QRunnable, with a release and acquire pair around its hand-over to the
 * pool's thread.
 */
#include "common/files/PoolJob.h"

#include <QRunnable>
#include <atomic>

namespace quorvel {

namespace {

class TPoolJob : public QRunnable {
 public:
  explicit TPoolJob(std::function<void()> job) : FJob(std::move(job)) {
    FHandedOver.store(true, std::memory_order_release);
  }

  void run() override {
    FHandedOver.load(std::memory_order_acquire);
    FJob();
  }

 private:
  std::function<void()> FJob;
  std::atomic_bool FHandedOver = false;
};

}  // namespace

void StartPoolJob(QThreadPool &pool, std::function<void()> job, int priority) {
  // Auto-deletion is QRunnable's default, so the pool frees the job after run().
  pool.start(new TPoolJob(std::move(job)), priority);
}

}  // namespace quorvel
