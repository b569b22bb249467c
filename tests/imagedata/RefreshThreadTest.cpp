/*
 * Tests how image records are queued for a background worker, read there and reported back. Each
 * test first holds the lock of a gate record, so the worker stops inside it and further records
 * pile up behind it in a known state. Releasing the lock lets the worker go on, and pumping the Qt
 * event loop collects the notifications. These append names to one shared list, whose order is the
 * main thing compared. The image paths do not exist, so queue order and record state are checked,
 * not picture content.
 */
#include "imagedata/ImageDataRefreshThread.h"

#include "imagedata/FileListItem.h"
#include "imagedata/ImageData.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class RefreshThread : public ::testing::Test {
 protected:
  // QCoreApplication keeps references to argc and argv, so they are static and outlive this
  // function. An application that already exists is reused, as there may be only one.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // The returned record is already queued, without a call to Enqueue. Tests block the worker
  // first, so the callback is in place before the record can be read.
  std::shared_ptr<TImageData> Record(const QString &name) {
    auto record = TImageData::Create(nullptr, thread);
    record->SetFileName("/nonexistent/" + name);
    record->SetOnRefreshed([this, name](TImageData &) { order.append(name); });
    return record;
  }

  // Keeps a worker inside a record of its own until the lock is released, so that records queue up
  // in a known order.
  std::unique_lock<std::recursive_mutex> Block(TImageDataRefreshThread &worker,
                                               const std::shared_ptr<TImageData> &gate) {
    // The lock must be taken before the gate is queued, otherwise the worker could run through it.
    // A queue count of 0 then means that the worker has taken the gate.
    std::unique_lock<std::recursive_mutex> hold(gate->Lock());
    worker.Enqueue(gate, false);
    QElapsedTimer timer;
    timer.start();
    while (worker.GetQueueCount() > 0 && timer.elapsed() < 30000) std::this_thread::yield();
    return hold;
  }
  std::unique_lock<std::recursive_mutex> Block() { return Block(*thread, gate); }

  // The count is the total length of the list, including names that were there before the call.
  // The 30 second limit turns a lost notification into a failed comparison instead of a hang.
  void ProcessUntil(int count) {
    QElapsedTimer timer;
    timer.start();
    while (order.size() < count && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Late or repeated notifications would show up here.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  std::shared_ptr<TImageData> gate = TImageData::CreateEmpty(QStringLiteral("/nonexistent/gate"));
  std::shared_ptr<TImageDataRefreshThread> thread = std::make_shared<TImageDataRefreshThread>();
  QStringList order;
};

TEST_F(RefreshThread, ReadsInOrderWithUrgentRecordsFirst) {
  // The gate stands for A: the worker has taken it and is reading it.
  gate->SetOnRefreshed([this](TImageData &) { order.append("A"); });
  auto hold = Block();
  auto b = Record("B");
  auto c = Record("C");
  thread->Enqueue(b, false);
  // Passing b to Enqueue again adds no second entry, and the gate has already left the queue, so b
  // and c make 2.
  EXPECT_EQ(thread->GetQueueCount(), 2);
  thread->Enqueue(c, true);
  hold.unlock();
  ProcessUntil(3);
  EXPECT_EQ(order, (QStringList{"A", "C", "B"}));
}

// A getter does not wait for the read. It answers 1000, which is no possible latitude, and moves
// the record ahead of "first".
TEST_F(RefreshThread, AGetterOnAQueuedRecordAnswersThePlaceholderAndMovesIt) {
  auto hold = Block();
  auto first = Record("first");
  auto waiting = Record("waiting");
  EXPECT_EQ(waiting->GetLatitude(0), 1000);
  EXPECT_FALSE(waiting->HasPosition(0));
  EXPECT_EQ(VariantText(waiting->GetValue(T::GpsCoordinates)), "");
  EXPECT_FALSE(waiting->IsLoaded());
  hold.unlock();
  ProcessUntil(2);
  EXPECT_EQ(order, (QStringList{"waiting", "first"}));
  EXPECT_TRUE(waiting->IsLoaded());
}

// The temporary record dies at the end of its statement, so the count of 1 shows that the queue
// does not keep records alive.
TEST_F(RefreshThread, ARecordFreedWhileQueuedIsSkipped) {
  auto hold = Block();
  Record("gone");
  auto kept = Record("kept");
  EXPECT_EQ(thread->GetQueueCount(), 1);
  hold.unlock();
  ProcessUntil(1);
  EXPECT_EQ(order, (QStringList{"kept"}));
}

TEST_F(RefreshThread, ALoadedRecordIsNotReadAgain) {
  auto hold = Block();
  auto direct = Record("direct");
  // Writers read the record at once; the queued entry is skipped later without notification.
  direct->SetValue(T::IptcCity, Variant(QStringLiteral("Here")));
  // No events have been pumped yet, so the notification came from within SetValue.
  EXPECT_EQ(order, QStringList{"direct"});
  auto last = Record("last");
  hold.unlock();
  ProcessUntil(2);
  EXPECT_EQ(order, (QStringList{"direct", "last"}));
  EXPECT_EQ(VariantText(direct->GetValue(T::IptcCity)), "Here");
}

TEST_F(RefreshThread, ItemsBindToTheThreadOfTheirNumber) {
  struct Item : TImageDataFileItem {
    QString GetFilePath() const override { return "/nonexistent/item.jpg"; }
    // Larger than 32 bits can hold, so a size cut short on the way to the record would show.
    qint64 GetFileSize() const override { return 5000000000LL; }
    int GetItemNumber() const override { return 3; }
    bool UsesRefreshThread() const override { return true; }
  } item;
  auto second = std::make_shared<TImageDataRefreshThread>();
  // The second worker is kept busy, so that the item's record stays queued there.
  auto secondGate = TImageData::CreateEmpty(QStringLiteral("/nonexistent/gate2"));
  auto hold = Block(*second, secondGate);
  // Number 3 with two threads gives the second one, which fits 3 modulo 2 = 1. The list is global
  // and is cleared below, so later tests do not see these threads.
  GRefreshThreads() = {thread, second};
  auto record = TImageData::CreateForItem(item);
  EXPECT_EQ(record->GetRefreshThread(), second);
  EXPECT_TRUE(second->IsQueued(record.get()));
  EXPECT_EQ(record->FFileSize, 5000000000LL);
  EXPECT_EQ(record->GetFileName(), "/nonexistent/item.jpg");
  GRefreshThreads().clear();
  hold.unlock();
}

}  // namespace
}  // namespace quorvel
