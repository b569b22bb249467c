#include "mainwindow/filelist/ThumbnailService.h"
#include "../../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <map>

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

}  // namespace
