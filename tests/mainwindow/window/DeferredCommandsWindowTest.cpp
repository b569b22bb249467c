// The window's deferred commands a user meets: a folder chosen during a long operation opens when it
// ends, and the thumbnails follow a resize of the list without adjusting on every step of it.
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/ThumbnailLayout.h"
#include "mainwindow/context/ActionTimer.h"
#include "support/TestMain.h"

#include <QAction>
#include <QListView>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class DeferredCommandsWindowTest : public QObject {
  Q_OBJECT

  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void aFolderChosenWhileBusyOpensWhenTheOperationEnds() {
    QTemporaryDir home;
    QTemporaryDir pictures;
    for (const char *name : {"first", "second", "third"}) QDir(pictures.path()).mkpath(QString::fromLatin1(name));
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(pictures.filePath(QStringLiteral("first"))));
    QVERIFY(window.BeginBusy(3, QStringLiteral("Working (press ESC to cancel)")));
    // Two choices during the operation: the last one counts.
    QVERIFY(!list.BrowseTo(pictures.filePath(QStringLiteral("second"))));
    QVERIFY(!list.BrowseTo(pictures.filePath(QStringLiteral("third"))));
    QTest::qWait(50);
    QCOMPARE(list.Model().RootFolder(), PathKey(pictures.filePath(QStringLiteral("first"))));
    window.EndBusy();
    QTRY_COMPARE_WITH_TIMEOUT(list.Model().RootFolder(), PathKey(pictures.filePath(QStringLiteral("third"))), test::kUiWaitMs);
    // Nothing waits any more: a later operation ends where it is.
    QVERIFY(window.BeginBusy(1, QStringLiteral("Working (press ESC to cancel)")));
    window.EndBusy();
    QTest::qWait(50);
    QCOMPARE(list.Model().RootFolder(), PathKey(pictures.filePath(QStringLiteral("third"))));
  }

  void thumbnailCellsFollowAResizeThroughTheDeferredCommand() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    window.Action(QStringLiteral("acFilesViewThumbnails"))->trigger();
    QAction *adjust = window.Action(QStringLiteral("acTimerFilesAdjustThumbnailsWidth"));
    const auto fitted = [&list] {
      const QListView *thumbs = list.ThumbnailView();
      return AdjustThumbnailWidth(thumbs->width() - 2 * thumbs->frameWidth(),
                                  list.style()->pixelMetric(QStyle::PM_ScrollBarExtent), list.ThumbnailSize());
    };
    const int height = list.ThumbnailCellSize().height();
    // A quick run of sizes: the last one is fitted, after the half second the first adjustment waits.
    for (int step = 1; step <= 5; ++step) {
      window.resize(1040 + 37 * step, 780);
      QTest::qWait(20);
    }
    QTRY_VERIFY_WITH_TIMEOUT(adjust->data().toInt() == -1 && window.ActionTimer().LastExecutionTime(adjust) > 0, test::kUiWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(list.ThumbnailCellSize().width(), fitted(), test::kUiWaitMs);
    QCOMPARE(list.ThumbnailCellSize().height(), height);
    window.resize(900, 780);
    QTRY_COMPARE_WITH_TIMEOUT(list.ThumbnailCellSize().width(), fitted(), test::kUiWaitMs);
  }
};

QUORVEL_TEST_MAIN(DeferredCommandsWindowTest)
#include "DeferredCommandsWindowTest.moc"
