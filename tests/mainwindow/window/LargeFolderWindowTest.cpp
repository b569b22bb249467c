#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ActionRules.h"
#include "mainwindow/context/RecordsChange.h"
#include "mainwindow/context/ui/CommandRegistry.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace quorvel;

// A folder of ten thousand files, all selected: the idle refresh of the command states reads the
// counts the list keeps and never goes over the files again, and the event loop comes round between
// two refreshes. How long the event loop waits meanwhile is window_bench's measure.
class LargeFolderWindowTest : public QObject {
  Q_OBJECT

  static constexpr int kFiles = 10000;
  QTemporaryDir FHome;
  QTemporaryDir FPhotos;

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Empty files: the records are made in memory below.
    for (int i = 0; i < kFiles; ++i) {
      QFile file(FPhotos.filePath(QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }

  void selectingAllKeepsTheIdleRefreshFromCountingAgain() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.Dock(QStringLiteral("aqdockMap"))->hide();
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(FPhotos.path()));
    // A folder this large is listed in batches.
    QVERIFY(list.IsListing());
    QTRY_VERIFY_WITH_TIMEOUT(!list.IsListing(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(list.AllRecordsRead(), test::kUiWaitMs);
    QCOMPARE(list.Model().ItemCount(), kFiles);
    // Every record has a position; every other one a track direction and no image direction.
    std::vector<TImageDataPtr> records;
    for (int row = 0; row < kFiles; ++row) {
      const TImageDataPtr &record = list.Model().Item(row)->GetImageDataPtr();
      record->EnsureLoaded();
      record->SetPosition(false, 1, 48.0 + row * 1e-4, 11.5, 1000, 1000, 1000, false);
      if (row % 2 == 0) record->SetValue(TImageDataItemType::GpsTrackDirection, Variant(90.0));
      records.push_back(record);
    }
    int recounts = 0;
    list.OnStatusText = [&recounts, shown = list.OnStatusText](const QString &text) {
      ++recounts;
      if (shown) shown(text);
    };
    int refreshes = 0;
    // A call queued after one refresh is answered before the next one.
    bool pingWaiting = false;
    int pingsMissed = 0;
    window.Context().Commands().AddStatesListener([&](const QHash<QString, bool> &) {
      ++refreshes;
      if (pingWaiting) ++pingsMissed;
      pingWaiting = true;
      QMetaObject::invokeMethod(&window, [&pingWaiting] { pingWaiting = false; }, Qt::QueuedConnection);
    });

    QTest::keyClick(list.ReportView(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list.ReportView()->selectionModel()->selection().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    TActionRuleInput in;
    window.Context().Commands().FillRuleInput(in);
    QCOMPARE(in.SelectedCount, kFiles);
    QCOMPARE(in.SelectedWithPositionCount, kFiles);
    QCOMPARE(in.SelectedDirectionCapableCount, kFiles);
    QCOMPARE(in.SelectedDirectionFromTrackCount, kFiles / 2);
    QVERIFY(in.FocusedSelectedWithPosition);
    QVERIFY(window.Action(QStringLiteral("acFilesSetImageDirectionFromTrackDirection"))->isEnabled());

    // Several idle refreshes come round; none of them counts the files.
    recounts = 0;
    pingsMissed = 0;
    const int before = refreshes;
    QTRY_VERIFY_WITH_TIMEOUT(refreshes >= before + 5, test::kUiWaitMs);
    QCOMPARE(recounts, 0);
    QCOMPARE(pingsMissed, 0);

    // A change of every record is counted once, when it is notified.
    for (const TImageDataPtr &record : records)
      record->SetPosition(false, 1, record->GetLatitude(0), 11.5, 90, 1000, 1000, false);
    window.Context().RecordsChanged({records, TRecordChange::Position, {}});
    QCOMPARE(recounts, 1);
    in = TActionRuleInput();
    window.Context().Commands().FillRuleInput(in);
    QCOMPARE(in.SelectedDirectionCapableCount, 0);
    QCOMPARE(in.SelectedDirectionFromTrackCount, 0);
  }
};

QUORVEL_TEST_MAIN(LargeFolderWindowTest)
#include "LargeFolderWindowTest.moc"
