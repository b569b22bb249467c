#include "mainwindow/filelist/ThumbnailService.h"
#include "../../support/Fifos.h"
#include "../../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>

using namespace quorvel;

namespace {

using test::kImages;

TEST(TThumbnailService, AnswersOnTheCallersThreadAndDropsCancelledItems) {
  TThumbnailService service;
  std::map<int, QImage> answers;
  bool onCallerThread = true;
  service.SetOnThumbnailReady([&](int itemId, const QImage &thumbnail) {
    onCallerThread = onCallerThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    answers[itemId] = thumbnail;
  });
  service.RequestThumbnail(1, kImages + "Canon.jpg", QSize(80, 80));
  // A raw file with a whole embedded preview (the images folder's NEF is a stripped sample).
  service.RequestThumbnail(2, QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/nikon-d70s-issue247.nef"),
                           QSize(80, 80));
  service.RequestThumbnail(3, kImages + "XMP.xmp", QSize(80, 80));
  service.RequestThumbnail(4, kImages + "FujiFilm.raf", QSize(80, 80));
  service.CancelThumbnail(4);
  service.WaitForDone();
  QElapsedTimer timer;
  timer.start();
  while (answers.size() < 3 && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  EXPECT_TRUE(onCallerThread);
  ASSERT_EQ(answers.size(), 3u) << "answers still missing after a minute";
  EXPECT_EQ(answers[1].width(), 80);
  EXPECT_FALSE(answers[2].isNull());
  EXPECT_TRUE(answers[3].isNull());  // no thumbnail: the list keeps the icon
  EXPECT_EQ(answers.count(4), 0u);
}

// Files outside the own extraction list that a decoder knows get its picture; others keep the icon.
TEST(TThumbnailService, DecodesFilesTheDesktopWouldMakeThumbnailsFor) {
  TThumbnailService service;
  std::map<int, QImage> answers;
  service.SetOnThumbnailReady([&](int itemId, const QImage &thumbnail) { answers[itemId] = thumbnail; });
  service.RequestThumbnail(1, kImages + "Panasonic.rw2", QSize(80, 80));
  service.RequestThumbnail(2, kImages + "XMP.xmp", QSize(80, 80));
  service.WaitForDone();
  QElapsedTimer timer;
  timer.start();
  while (answers.size() < 2 && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(answers.size(), 2u) << "answers still missing after a minute";
  // Its embedded JPEG is an 8 x 8 picture.
  EXPECT_EQ(answers[1].size(), QSize(80, 80));
  EXPECT_TRUE(answers[2].isNull());
}

// A FIFO named like a photo gets no thumbnail, at once; the service ends without waiting on it.
TEST(TThumbnailService, AFifoNamedLikeAPhotoGetsNoThumbnailAndTheEndDoesNotWait) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("f.jpg"));
  ASSERT_TRUE(test::MakeFifo(fifo));
  std::map<int, QImage> answers;
  auto service = std::make_unique<TThumbnailService>();
  service->SetOnThumbnailReady([&](int itemId, const QImage &thumbnail) { answers[itemId] = thumbnail; });
  service->RequestThumbnail(1, fifo, QSize(80, 80));
  ASSERT_TRUE(test::ReturnsWithin([&] { service->WaitForDone(); }, {fifo})) << "the thumbnail waited on the FIFO";
  QElapsedTimer timer;
  timer.start();
  while (answers.empty() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(answers.count(1), 1u);
  EXPECT_TRUE(answers[1].isNull());
  // Asked again and ended at once.
  service->RequestThumbnail(2, fifo, QSize(80, 80));
  EXPECT_TRUE(test::ReturnsWithin([&] { service.reset(); }, {fifo})) << "the end waited on the FIFO";
}

// A thumbnail whose read does not return (a drive that stopped answering) holds the end only a while:
// the service ends, and the thumbnail's answer, when it comes, goes nowhere.
TEST(TThumbnailService, TheEndWaitsForAThumbnailOnlyAWhile) {
  QTemporaryDir dir;
  const QString stalled = dir.filePath(QStringLiteral("stalled"));
  ASSERT_TRUE(test::MakeFifo(stalled));
  auto reading = std::make_shared<std::atomic_bool>(false);
  bool answered = false;
  auto service = std::make_unique<TThumbnailService>();
  service->SetOnThumbnailReady([&](int, const QImage &) { answered = true; });
  service->SetMaker([stalled, reading](const QString &, const TThumbnailRequest &) {
    reading->store(true);
    QFile file(stalled);
    file.open(QIODevice::ReadOnly);  // waits until the test writes
    return QImage();
  });
  service->RequestThumbnail(1, kImages + "Canon.jpg", QSize(80, 80));
  QElapsedTimer timer;
  timer.start();
  while (!reading->load() && timer.elapsed() < 60000) QThread::msleep(10);
  ASSERT_TRUE(reading->load());
  // The thumbnail is let go only should the end still wait for it after a minute.
  EXPECT_TRUE(test::ReturnsWithin([&] { service.reset(); }, {stalled}, 60000)) << "the end waited for the thumbnail";
  test::LetGo(stalled);
  QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

}  // namespace
