// Named collections in the real window, chosen from the File menu by clicks: a collection ends flat
// mode, F5 lists it again, and a collection file in the system's UTF-8 keeps its non-ASCII paths.
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class CollectionsWindowTest : public QObject {
  Q_OBJECT

  static QStringList Sorted(QStringList paths) {
    paths.sort();
    return paths;
  }

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // A collection chosen while the list is flat takes the place of the flat list: flat mode ends (its
  // command unchecked), and F5 lists the collection again instead of scanning a folder tree. The
  // working folder holds a photo of its own, which no list may show.
  void aCollectionChosenInFlatModeEndsItAndF5ListsItAgain() {
    QTemporaryDir tree;
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("sub"))));
    const QStringList files = test::CopyPhotos(tree.path(), {"a.jpg", "b.jpg", "sub/c.jpg"});
    QCOMPARE(files.size(), 3);
    QTemporaryDir working;
    QVERIFY(!test::CopyPhotos(working.path(), {"stray.jpg"}).isEmpty());
    const QString workingBefore = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    const QStringList collection = {files[0], files[2]};
    QVERIFY(WriteCollection(window, collection));
    QVERIFY(OpenFolderInWindow(window, tree.path(), 3));
    TFileListPanel &list = window.FileList();
    QAction *flatMode = window.Action(QStringLiteral("acFilesFlatMode"));

    ClickMenuPath(window, "mnuView", {"acFilesFlatMode"});
    SettleWindow(window);
    QVERIFY(list.Model().IsFlatMode());
    QVERIFY(window.CurrentState().Items.contains(files[2]));

    ClickMenuPath(window, "mnuFile", {"subFilesCollections", "Other"});
    QTRY_VERIFY_WITH_TIMEOUT(list.Model().IsCollectionMode(), test::kUiWaitMs);
    SettleWindow(window);
    QVERIFY(!list.Model().IsFlatMode());
    QVERIFY(!flatMode->isChecked());
    QCOMPARE(ShownLabelText(window, "lblFilterFlatModeInfo"), QStringLiteral("Collection Mode activated (\"Other\")"));
    QCOMPARE(Sorted(window.CurrentState().Items), Sorted(collection));

    QTest::keyClick(list.CurrentView(), Qt::Key_F5);
    SettleWindow(window);
    QDir::setCurrent(workingBefore);
    QVERIFY(list.Model().IsCollectionMode());
    QVERIFY(!list.Model().IsFlatMode());
    QCOMPARE(Sorted(window.CurrentState().Items), Sorted(collection));
    QCOMPARE(window.Settings().CurrentCollection, QStringLiteral("Other"));
    SaveWidgetPicture(&window, QStringLiteral("collection_after_flat_mode"));
  }

  // A collection file as a Linux program writes it, UTF-8 without a byte-order mark, lists its
  // files whatever their names hold.
  void aCollectionFileInUtf8ListsNonAsciiPaths() {
    QTemporaryDir photos;
    QVERIFY(QDir().mkpath(photos.filePath(QStringLiteral("München"))));
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "München/Straße.jpg"});
    QCOMPARE(files.size(), 3);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(WriteCollection(window, files));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));

    ClickMenuPath(window, "mnuFile", {"subFilesCollections", "Other"});
    QTRY_VERIFY_WITH_TIMEOUT(window.FileList().Model().IsCollectionMode(), test::kUiWaitMs);
    SettleWindow(window);
    QCOMPARE(Sorted(window.CurrentState().Items), Sorted(files));
    const QString status = window.findChild<QLabel *>(QStringLiteral("lblFilesStatus"))->text();
    QVERIFY2(status.startsWith(QStringLiteral("3 Images")), qPrintable(status));
  }
};

QUORVEL_TEST_MAIN(CollectionsWindowTest)
#include "CollectionsWindowTest.moc"
