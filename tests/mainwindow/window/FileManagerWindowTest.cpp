// "Show in File Manager" of the File menu in the real window, with a file manager of the test's own on
// a session bus of the test's own, and a desktop without any application for folders.
#include "../../support/FakeFileManager.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace quorvel;

class FileManagerWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FDesktop;
  std::unique_ptr<test::TFileManagerBus> FBus;
  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // No application opens folders: the desktop's folders are read at the first use, empty here.
    for (const char *variable : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
      qputenv(variable, FDesktop.filePath(QString::fromLatin1(variable)).toUtf8());
    FBus = std::make_unique<test::TFileManagerBus>();
    QVERIFY2(FBus->Failure().isEmpty(), qPrintable(FBus->Failure()));
  }

  void cleanupTestCase() { FBus.reset(); }

  void theFocusedFileIsShownOrTheUserIsTold_data() {
    QTest::addColumn<bool>("answering");
    QTest::newRow("a file manager serves the bus") << true;
    QTest::newRow("none does, nor opens folders") << false;
  }

  // The file manager serving the bus shows the focused file selected. When none answers and no
  // application opens the folder either, an error says so instead of nothing happening.
  void theFocusedFileIsShownOrTheUserIsTold() {
    QFETCH(bool, answering);
    if (answering) QVERIFY(FBus->Register());
    else FBus->Unregister();
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, files[0], test::kUiWaitMs);
    const qsizetype asked = FPrompter.Requests().size();
    if (!answering) FPrompter.Answer(mrOk);

    ClickMenuPath(window, "mnuFile", {"acFilesOpenInExplorer"});
    if (answering) {
      QTRY_VERIFY_WITH_TIMEOUT(FBus->Fake().Shown().contains(QUrl::fromLocalFile(files[0]).toString()), test::kUiWaitMs);
      QCOMPARE(FPrompter.Requests().size(), asked);
      return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(FPrompter.Requests().size(), asked + 1, test::kUiWaitMs);
    QCOMPARE(FPrompter.Requests().last().Kind, mtError);
    QCOMPARE(FPrompter.Requests().last().Text, QStringLiteral("The file manager could not be opened."));
  }
};

QUORVEL_TEST_MAIN(FileManagerWindowTest)
#include "FileManagerWindowTest.moc"
