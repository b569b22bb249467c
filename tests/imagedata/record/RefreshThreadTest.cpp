#include "../../support/RecordTestSupport.h"

#include "imagedata/record/ImageDataRefreshThread.h"

#include "imagedata/record/FileListItem.h"
#include "imagedata/record/ImageData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class RefreshThread : public ::testing::Test {
 protected:

  // A record queued on a running worker: named and given its handler before it is queued, since a
  // handler set on a record already read is called at once. Not bound to the worker (binding queues).
  std::shared_ptr<TImageData> Queued(const QString &name, TImageDataRefreshedEvent handler = {}) {
    auto record = TImageData::Create(nullptr, nullptr);
    record->SetFileName("/nonexistent/" + name);
    if (!handler) handler = [this, name](TImageData &) { order.append(name); };
    record->SetOnRefreshed(std::move(handler));
    thread->Enqueue(record, false);
    return record;
  }

  // A record bound to the worker, made while the worker is held.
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
    std::unique_lock<std::recursive_mutex> hold(gate->Lock());
    worker.Enqueue(gate, false);
    QElapsedTimer timer;
    timer.start();
    while (worker.GetQueueCount() > 0 && timer.elapsed() < 30000) std::this_thread::yield();
    EXPECT_EQ(worker.GetQueueCount(), 0) << "the worker did not take the gate within 30 s";
    return hold;
  }
  std::unique_lock<std::recursive_mutex> Block() { return Block(*thread, gate); }

  // Waits, 30 s at most, until the worker has read every record; whether it has.
  static bool WaitRead(const std::vector<std::shared_ptr<TImageData>> &records) {
    const auto read = [&] {
      return std::all_of(records.begin(), records.end(), [](const auto &record) { return record->IsLoaded(); });
    };
    QElapsedTimer timer;
    timer.start();
    while (!read() && timer.elapsed() < 30000) std::this_thread::yield();
    return read();
  }

  void ProcessUntil(int count) {
    QElapsedTimer timer;
    timer.start();
    while (order.size() < count && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(order.size(), count) << "notifications still missing after 30 s";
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
  EXPECT_EQ(thread->GetQueueCount(), 2);
  thread->Enqueue(c, true);
  hold.unlock();
  ProcessUntil(3);
  EXPECT_EQ(order, (QStringList{"A", "C", "B"}));
}

// Read while the user-interface thread takes no events: each handler is called once, in the order
// read, once it does.
TEST_F(RefreshThread, RecordsReadWhileTheWindowIsBusyAreHandedOverOnceEachInOrder) {
  std::vector<std::shared_ptr<TImageData>> records;
  QStringList expected;
  for (int index = 0; index < 300; ++index) {
    const QString name = QString::number(index);
    records.push_back(Queued(name));
    expected.append(name);
  }
  WaitRead(records);
  EXPECT_TRUE(order.isEmpty());
  ProcessUntil(300);
  EXPECT_EQ(order, expected);
}

// Read while the user-interface thread takes its events: records come while it looks again for more,
// after it stopped looking and in bursts; none is left waiting and none comes twice.
TEST_F(RefreshThread, RecordsReadWhileTheWindowTakesEventsAreHandedOverOnceEachInOrder) {
  std::vector<std::shared_ptr<TImageData>> records;
  QStringList expected;
  for (int index = 0; index < 90; ++index) {
    const QString name = QString::number(index);
    records.push_back(Queued(name));
    expected.append(name);
    const int pauseMs = std::array{0, 0, 0, 1, 3, 8}[index % 6];
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < pauseMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  ProcessUntil(90);
  EXPECT_EQ(order, expected);
}

TEST_F(RefreshThread, AThreadGoneBeforeItsReadRecordsWereHandedOverCallsNoHandler) {
  auto record = Queued("read");
  ASSERT_TRUE(WaitRead({record}));
  thread.reset();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(order.isEmpty());
}

TEST_F(RefreshThread, AHandlerThatEndsTheThreadEndsTheHandingOver) {
  auto first = Queued("first", [this](TImageData &) {
    order.append("first");
    thread.reset();
  });
  auto second = Queued("second");
  ASSERT_TRUE(WaitRead({first, second}));
  ProcessUntil(1);
  EXPECT_EQ(order, (QStringList{"first"}));
}

TEST_F(RefreshThread, AGetterOnAQueuedRecordAnswersThePlaceholderAndMovesIt) {
  auto hold = Block();
  auto first = Record("first");
  auto waiting = Record("waiting");
  EXPECT_EQ(waiting->GetLatitude(0), 1000);
  EXPECT_FALSE(waiting->HasPosition(0));
  EXPECT_EQ(VariantText(waiting->GetValue(T::GpsCoordinates)), "1000.00000000 1000.00000000");
  EXPECT_FALSE(waiting->IsLoaded());
  hold.unlock();
  ProcessUntil(2);
  EXPECT_EQ(order, (QStringList{"waiting", "first"}));
  EXPECT_TRUE(waiting->IsLoaded());
}

TEST_F(RefreshThread, ASourcesTextAskedWhileTheRecordIsReadIsTheFilesOnceLoaded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile sidecar(dir.filePath("image.xmp"));
  ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
  sidecar.write(R"(<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">)"
                R"(<rdf:Description rdf:about="" xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/">)"
                R"(<photoshop:City>SideCity</photoshop:City></rdf:Description></rdf:RDF></x:xmpmeta>)");
  sidecar.close();
  auto hold = Block();
  auto record = TImageData::Create(nullptr, thread);
  record->SetFileName(dir.filePath("image.jpg"));
  hold.unlock();
  // Asked again and again while the worker fills the items: the sanitizer's run sees any read of them
  // that is not ordered after the read of the file.
  const QString none = QStringLiteral("-");
  auto text = [&] { return record->GetValueText(T::IptcCity, SourceSidecar, true, false, false, false, QString(), 0, none); };
  while (!record->IsLoaded()) {
    const QString seen = text();
    ASSERT_TRUE(seen == none || seen == "SideCity") << seen.toStdString();
  }
  EXPECT_EQ(text(), "SideCity");
}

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
    qint64 GetFileSize() const override { return 5000000000LL; }
    int GetItemNumber() const override { return 3; }
    bool UsesRefreshThread() const override { return true; }
  } item;
  auto second = std::make_shared<TImageDataRefreshThread>();
  // The second worker is kept busy, so that the item's record stays queued there.
  auto secondGate = TImageData::CreateEmpty(QStringLiteral("/nonexistent/gate2"));
  auto hold = Block(*second, secondGate);
  GRefreshThreads() = {thread, second};
  auto record = TImageData::CreateForItem(item);
  EXPECT_EQ(record->GetRefreshThread(), second);
  EXPECT_TRUE(second->IsQueued(record.get()));
  EXPECT_EQ(record->FFileSize, 5000000000LL);
  EXPECT_EQ(record->GetFileName(), "/nonexistent/item.jpg");
  GRefreshThreads().clear();
  hold.unlock();
}

// Records come and go while the worker reads real files: every record still held is read and reported,
// nothing waits forever, and once the owners let go no record or thread stays alive.
// Also run under ThreadSanitizer by scripts/tsan.
TEST_F(RefreshThread, ManyRecordsComingAndGoingWhileReadingLeaveNothingBehind) {
  const QString images = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/");
  const QStringList files = {"Canon.jpg", "GPS.jpg", "IPTC.jpg", "XMP.jpg", "Apple.jpg"};
  constexpr int kCount = 1000;
  struct Item : TImageDataFileItem {
    QString path;
    int number = 0;
    QString GetFilePath() const override { return path; }
    qint64 GetFileSize() const override { return 0; }
    int GetItemNumber() const override { return number; }
    bool UsesRefreshThread() const override { return true; }
  };
  std::vector<Item> items(kCount);
  std::vector<int> notified(kCount, 0);
  std::vector<std::weak_ptr<TImageData>> all;
  std::vector<std::pair<int, std::shared_ptr<TImageData>>> kept;
  for (int i = 0; i < kCount; ++i) {
    items[i].path = images + files[i % files.size()];
    items[i].number = i + 1;
    auto record = TImageData::Create(&items[i], thread);
    record->SetOnRefreshed([&notified, i](TImageData &) { ++notified[i]; });
    all.push_back(record);
    if (i % 3 == 0) thread->Enqueue(record, true);
    // A getter on the user-interface thread while the worker may be reading the same record.
    if (i % 7 == 0) record->GetLatitude(0);
    if (i % 2 == 0) kept.emplace_back(i, record);
    if (i % 50 == 0) QCoreApplication::processEvents();
  }

  QElapsedTimer timer;
  timer.start();
  auto allNotified = [&] {
    for (const auto &[i, record] : kept)
      if (notified[i] == 0) return false;
    return true;
  };
  while (!allNotified() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(allNotified()) << "the worker hung";
  EXPECT_EQ(thread->GetQueueCount(), 0);
  for (const auto &[i, record] : kept) EXPECT_TRUE(record->IsLoaded()) << i;
  // The worker really read the files.
  EXPECT_EQ(VariantText(kept[0].second->GetValue(T::ExifMake)), "Canon");

  std::weak_ptr<TImageDataRefreshThread> worker = thread;
  kept.clear();
  thread.reset();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(worker.expired());
  for (int i = 0; i < kCount; ++i) EXPECT_TRUE(all[i].expired()) << i;
}

}  // namespace
}  // namespace quorvel
