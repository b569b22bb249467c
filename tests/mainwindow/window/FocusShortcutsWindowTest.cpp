/*
 * Checks which command a key reaches when the tracks tree, the track points list and the file list
 * share Del and Ctrl+A. One main window, set up before the first test, serves all of them, so
 * track list, selections and shortcuts carry over from one test to the next. Tests that count or
 * delete tracks therefore load the GPX file afresh first. Each test then moves the focus, sends a
 * key to the focused view or opens the Edit menu, and compares the lists or the actions'
 * shortcuts.
 */
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/storage/IniFile.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace quorvel;

// Del and Ctrl+A go to the commands of the list that has the focus, pressed as a user presses them.
class FocusShortcutsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FHome;
  QTemporaryDir FPhotos;
  std::unique_ptr<TfrmQuorvelMain> FWindow;
  // Got from the window's tracks dock in initTestCase and not deleted here; not to be used once
  // FWindow is reset.
  TTracksPanel *FTracks = nullptr;
  // Three tracks and a list of waypoints.
  const QString FGpx = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/mtk_logger.gpx");

  QAction *Action(const char *name) const { return FWindow->Action(QString::fromLatin1(name)); }

  // Sets the focus and waits until the widget has it. A timeout is recorded as a failure but
  // returns from this helper only, so the calling test runs on.
  static void Focus(QWidget *widget) {
    widget->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), test::kUiWaitMs);
  }

  // The rows the tree shows, in their order.
  static QModelIndexList ShownRows(const QTreeView &tree) {
    QModelIndexList rows;
    // indexBelow steps into the children of expanded rows and gives an invalid index after the
    // last row, which ends the loop. An empty model gives an empty list.
    for (QModelIndex row = tree.model()->index(0, 0); row.isValid(); row = tree.indexBelow(row)) rows.append(row);
    return rows;
  }

  // The file's tracks afresh, all shown in the tree; their number.
  int OpenTracks() {
    while (FTracks->Tracks().GetCount() > 0) FTracks->Tracks().RemoveTrack(FTracks->Tracks().GetTrack(0));
    FTracks->OpenTrackFiles({FGpx});
    // Child rows of a collapsed track would be missing from what ShownRows walks through.
    FTracks->tvTracks->expandAll();
    return FTracks->Tracks().GetCount();
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Three photos: the waits for 3 visible files below and for 3 selected ones in
    // ctrlAInTheFileList rest on this number.
    QVERIFY(!test::CopyPhotos(FPhotos.path(), {"a.jpg", "b.jpg", "c.jpg"}).isEmpty());
    FWindow = std::make_unique<TfrmQuorvelMain>(TestHomeFolders(FHome));
    ShowWindowReady(*FWindow);
    // The hint on editing tracks has been seen: it would open over the tree at its first focus.
    TIniFile ini(FWindow->Settings().SettingsFile());
    ini.WriteBool(QStringLiteral("Hints"), QStringLiteral("11"), false);
    ini.UpdateFile();
    QVERIFY(FWindow->FileList().BrowseTo(FPhotos.path()));
    QTRY_COMPARE_WITH_TIMEOUT(FWindow->FileList().Counts().VisibleFiles, 3, test::kUiWaitMs);
    FTracks = qobject_cast<TTracksPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockTracks")));
    QVERIFY(FTracks);
    // A widget in a hidden dock cannot take the focus, which the tests give to the tree.
    FWindow->Dock(QStringLiteral("aqdockTracks"))->show();
    QTRY_VERIFY_WITH_TIMEOUT(FTracks->tvTracks->isVisible(), test::kUiWaitMs);
  }

  void cleanupTestCase() { FWindow.reset(); }

  void delAndCtrlAInTheTracksTree() {
    const int count = OpenTracks();
    QVERIFY(count > 2);
    QTreeView *tree = FTracks->tvTracks;
    Focus(tree);
    FTracks->FocusTrack(FTracks->Tracks().GetTrack(1));
    // Kept to compare the pointer: the first track must still be first once the second, focused
    // one is deleted.
    const TGpsTrack *kept = FTracks->Tracks().GetTrack(0);
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(FTracks->Tracks().GetCount(), count - 1);
    QCOMPARE(FTracks->Tracks().GetTrack(0), kept);

    // Starts the files from no selection, so that a selected file at the end could only come from
    // the key press.
    FWindow->FileList().ClearFileSelection();
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    const QModelIndexList rows = ShownRows(*tree);
    QVERIFY(rows.size() > 2);
    for (const QModelIndex &row : rows) QVERIFY2(tree->selectionModel()->isSelected(row), qPrintable(row.data().toString()));
    // The files stay as they were.
    QVERIFY(FWindow->FileList().CurrentView()->selectionModel()->selectedRows().isEmpty());
  }

  void ctrlAAndDelInTheTrackPoints() {
    const int tracks = OpenTracks();
    FTracks->ShowTrackpointList(true);
    TGpsTrack *longest = FTracks->Tracks().GetTrack(0);
    // Finds the track with the most points; among equals the first stays.
    for (int i = 1; i < tracks; ++i)
      if (FTracks->Tracks().GetTrack(i)->GetCount() > longest->GetCount()) longest = FTracks->Tracks().GetTrack(i);
    FTracks->FocusTrack(longest);
    // The points must be in the list before they are counted, as the later checks compare with
    // this count.
    QTRY_COMPARE_WITH_TIMEOUT(FTracks->PointsModel().rowCount(), longest->GetCount(), test::kUiWaitMs);
    QListView *points = FTracks->tvTrackpoints;
    const int count = FTracks->PointsModel().rowCount();
    QVERIFY(count > 3);
    Focus(points);
    QTest::keyClick(points, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(points->selectionModel()->selectedRows().size(), count);
    QCOMPARE(FTracks->Tracks().GetCount(), tracks);

    // Rows 1 and 2, both ends included: of 10 points 8 would be left. The number of tracks must
    // not change, or Del went to the tree as well.
    points->selectionModel()->select(QItemSelection(FTracks->PointsModel().index(1), FTracks->PointsModel().index(2)),
                                     QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(points, Qt::Key_Delete);
    QCOMPARE(FTracks->PointsModel().rowCount(), count - 2);
    QCOMPARE(FTracks->Tracks().GetCount(), tracks);
  }

  void ctrlAInTheFileList() {
    // Gives the tree rows that a misdirected Ctrl+A would select.
    OpenTracks();
    TFileListPanel &list = FWindow->FileList();
    list.ClearFileSelection();
    Focus(list.CurrentView());
    QTest::keyClick(list.CurrentView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, 3, test::kUiWaitMs);
    // One row may be selected in the tree from loading; more would mean that Ctrl+A reached it
    // too.
    QVERIFY(FTracks->tvTracks->selectionModel()->selectedRows().size() <= 1);
  }

  // The menu shows the key beside Select All whatever has the focus; closed, the tree has it back.
  void theEditMenuGivesSelectAllItsKey() {
    // Qt triggers neither of two enabled actions whose equal shortcuts are both active, so the key
    // is expected on just one of the two at a time.
    Focus(FTracks->tvTracks);
    QVERIFY(Action("acFilesSelectAll")->shortcut().isEmpty());
    QCOMPARE(FTracks->acTracksSelectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QMenu *edit = FWindow->Menu(QStringLiteral("mnuEdit"));
    // popup returns at once, where exec would block until the menu closes and the checks could not
    // run.
    edit->popup(FWindow->mapToGlobal(QPoint(60, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(edit, test::kUiWaitMs));
    QCOMPARE(Action("acFilesSelectAll")->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QVERIFY(FTracks->acTracksSelectAll->shortcut().isEmpty());
    edit->close();
    QTRY_VERIFY_WITH_TIMEOUT(!edit->isVisible(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Action("acFilesSelectAll")->shortcut().isEmpty(), test::kUiWaitMs);
    QCOMPARE(FTracks->acTracksSelectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
  }

  // A command the user gave Del leaves it to the tracks tree there and has it back elsewhere, also
  // when the shortcuts are stored.
  void theUsersDelWaitsWhileTheTreeHasTheKey() {
    const int count = OpenTracks();
    QVERIFY(count > 2);
    QAction *selectNone = Action("acFilesOrTracksSelectNone");
    Focus(FWindow->FileList().CurrentView());
    // Given while the file list has the focus, so the next change of focus has to take it away.
    selectNone->setShortcut(QKeySequence(Qt::Key_Delete));
    Focus(FTracks->tvTracks);
    QVERIFY(selectNone->shortcut().isEmpty());
    FTracks->FocusTrack(FTracks->Tracks().GetTrack(2));
    QTest::keyClick(FTracks->tvTracks, Qt::Key_Delete);
    QCOMPARE(FTracks->Tracks().GetCount(), count - 1);
    Focus(FWindow->FileList().CurrentView());
    QCOMPARE(selectNone->shortcut(), QKeySequence(Qt::Key_Delete));
    QVERIFY(FTracks->acTracksRemove->shortcut().isEmpty());
    // Takes the key off the command again, since the window is shared between the tests.
    selectNone->setShortcut(QKeySequence());
    FWindow->UpdateActionStates();
  }
};

QUORVEL_TEST_MAIN(FocusShortcutsWindowTest)

#include "FocusShortcutsWindowTest.moc"
