// The records' data commands built without the window, over a stand-in list of copied photos.
#include "mainwindow/metadata/ui/ImageDataCommands.h"

#include "../../support/SharedFixtures.h"
#include "imagedata/record/ImageData.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QToolBar>
#include <QtTest>

namespace quorvel {

class ImageDataCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The all-read check counts the list again: once every record was read the window hears of it,
  // while one is unread it does not.
  void theWindowHearsOnceEveryRecordWasRead() {
    struct Case {
      const char *name;
      int read;  // the records read, from the first
      bool allRead;
    };
    const Case cases[] = {{"all read", 3, true}, {"one unread", 2, false}, {"none read", 0, false}};
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos(
          {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
      QVERIFY(!files.isEmpty());
      for (int row = 0; row < c.read; ++row) bench.Files->ItemAtRow(row)->GetImageData().EnsureLoaded();
      QToolBar toolbar;
      TImageDataCommands commands(bench.Context, toolbar, nullptr);
      int heard = 0;
      commands.OnAllDataRead = [&heard] { ++heard; };

      bench.Context.Action(QStringLiteral("acTimerProcessAllDataRead"))->trigger();
      QVERIFY2(commands.ImageDataReads().AllDataRead() == c.allRead, c.name);
      QVERIFY2(heard == (c.allRead ? 1 : 0), c.name);
    }
  }
};

QUORVEL_TEST_MAIN(ImageDataCommandsTest)

}  // namespace quorvel
#include "ImageDataCommandsTest.moc"
