// The record commands built without the window: a panel context over a real file list or a stand-in,
// and a window that only notes what it is asked.
#include "mainwindow/commands/ui/RecordCommands.h"

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "common/interaction/Prompt.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/window/CommandTable.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "support/FakePanelWindow.h"
#include "support/HostBench.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

namespace quorvel {

// The first test drives a real file list over copied photos in FHome; the second makes a bench of
// its own for each case and leaves FHome alone.
class RecordCommandsTest : public QObject {
  Q_OBJECT

  test::TSettingsHome FHome;

 private Q_SLOTS:
  // Triggers a rating, its undo, a position taken from another photo and that one's undo. The
  // steps build on each other: heard grows by one entry with each of the first three, and later
  // checks look back at the records in heard[0].
  void eachRoadTellsTheContextWhichRecordsItChangedAndWhat() {
    const QString photos = FHome.Path(QStringLiteral("photos"));
    QVERIFY(!test::CopyPhotos(photos, {"a.jpg", "b.jpg"}).isEmpty());
    TSettings settings(FHome.Folders(), MakeSettingsLists);
    QWidget owner;
    test::TFakePanelWindow window(&owner);
    TChangesHistory history;
    TBusyState busy;
    TActionTimer timer;
    TPanelContext context(window, settings, history, busy, timer, nullptr);
    // The commands the window would create, and the menu the templates go into.
    for (const TCommandInfo &info : CommandTable()) {
      auto *action = new QAction(window.Widget());
      // The table's name becomes the object name, and the steps below ask the context for commands
      // by such names, for example acFilesRating3.
      action->setObjectName(QString::fromLatin1(info.Name));
      context.Commands().AddAction(action);
    }
    auto *images = new QMenu(window.Widget());
    images->setObjectName(QStringLiteral("mnuImages"));
    context.Commands().AddMenu(images);
    TFileListPanel list(settings.FileFormatGroups());
    context.SetFileList(&list);
    TRecordCommands commands(context);
    std::vector<TRecordsChange> heard;
    // Keeps a copy of each change, so a later step can still compare with the records of an
    // earlier one.
    context.AddRecordsListener([&heard](const TRecordsChange &change) { heard.push_back(change); });

    QVERIFY(list.BrowseTo(photos));
    // The list may fill after BrowseTo has returned; selecting before both rows are there could
    // miss a photo.
    QTRY_COMPARE_WITH_TIMEOUT(list.Model().ItemCount(), 2, test::kUiWaitMs);
    list.SelectAllFiles(false);
    context.Action(QStringLiteral("acFilesRating3"))->trigger();
    // Two rated photos make one change with two records, not two changes.
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(heard[0].Records.size(), size_t(2));
    QVERIFY(heard[0].What == TRecordChanges(TRecordChange::Texts));
    for (const TImageDataPtr &record : heard[0].Records) QCOMPARE(record->GetRating(TImageDataItemType::Rating), 3);
    // Remembered so that the undo has to raise the count again by itself.
    const int statesAfterRating = window.StatesUpdated;
    QVERIFY(statesAfterRating > 0);

    // An undo names the records of the group it undid.
    context.Action(QStringLiteral("acFilesUndo"))->trigger();
    QCOMPARE(heard.size(), size_t(2));
    QCOMPARE(heard[1].Records.size(), size_t(2));
    // The undo reports that any value may have changed, where the rating itself reported only
    // Texts.
    QVERIFY(heard[1].What == kAnyValueChanged);
    QVERIFY(heard[1].Concerns(heard[0].Records.front().get()));
    QVERIFY(heard[0].Records.front()->GetRating(TImageDataItemType::Rating) != 3);
    QVERIFY(window.StatesUpdated > statesAfterRating);

    // Both copies were taken in the same second: the selected one without a position takes the other's.
    const TImageDataPtr placed = list.FocusFileByPath(photos + QStringLiteral("/a.jpg"))->GetImageDataPtr();
    // Set on the record directly and not through a command, so no listener hears of it: heard
    // still has two entries until the insert below makes it three.
    placed->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    list.ClearFileSelection();
    list.SelectFileByIndex(1);
    std::vector<TMyExplorerItem *> selected;
    QVERIFY(list.GetSelectedItems(selected, true));
    QCOMPARE(selected.size(), size_t(1));
    const TImageDataPtr unplaced = selected.front()->GetImageDataPtr();
    // Guards the choice of row 1: it must be the other photo, still without a position, or the
    // insert would prove nothing.
    QVERIFY(unplaced != placed && !unplaced->HasPosition(0));
    context.Action(QStringLiteral("acInsertDataFromSameTimeImages"))->trigger();
    QCOMPARE(heard.size(), size_t(3));
    // Only the record that received the position is named; the one it was taken from is unchanged
    // and stays out.
    QCOMPARE(heard[2].Records, std::vector<TImageDataPtr>{unplaced});
    QVERIFY(heard[2].What == TRecordChanges(TRecordChange::Position));
    QCOMPARE(unplaced->GetLatitude(0), 48.1);
    QCOMPARE(unplaced->GetLongitude(0), 11.5);
    context.Action(QStringLiteral("acFilesUndo"))->trigger();
    // The undo takes the position away altogether instead of leaving changed coordinates behind.
    QVERIFY(!unplaced->HasPosition(0));
  }

  // Reading the selected files again drops their changes: with changes the user is asked first. The
  // records read again are handed on, and nobody hears of them before their reads report.
  void theSelectionIsReadAgainOnlyWhenItsChangesMayGo() {
    struct Case {
      const char *name;
      bool changed;
      std::optional<int> answer;  // none: not asked
      bool reset;
    };
    // In "changes kept" the first record has a new rating and the answer is mrNo: one question is
    // asked, no records are handed on and the rating stays. With mrYes both records are handed on
    // and the change is gone.
    const Case cases[] = {
        {"unchanged", false, std::nullopt, true},
        {"changes kept", true, mrNo, false},
        {"changes dropped", true, mrYes, true},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY(!files.isEmpty());
      bench.Files->SelectRows({0, 1}, true);
      TRecordCommands commands(bench.Context);
      std::vector<TImageDataPtr> reset;
      // Stands in for whoever reads the records again: it only notes them, so no read ever starts
      // or reports in this test.
      commands.OnRecordsReset = [&reset](const std::vector<TImageDataPtr> &records) { reset = records; };
      const TImageDataPtr first = bench.Files->ItemAtRow(0)->GetImageDataPtr();
      first->EnsureLoaded();
      if (c.changed) first->SetValue(TImageDataItemType::Rating, Variant(qint32(4)));
      TScriptedPrompter prompter;
      // An answer is scripted only where a question is expected; the request count below also
      // catches a question too many.
      if (c.answer) prompter.Answer(*c.answer);

      bench.Context.Action(QStringLiteral("acRefreshSelectedFiles"))->trigger();
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      // Both selected records are handed on, although at most the first has changes.
      QVERIFY2(reset.size() == (c.reset ? 2u : 0u), c.name);
      // For "changes dropped" this is true && !true, so the changes must be gone as soon as the
      // command returns, without waiting for a read.
      QVERIFY2(first->HasChanges() == (c.changed && !c.reset), c.name);
      QVERIFY2(bench.Heard.empty(), c.name);
    }
  }
};

QUORVEL_TEST_MAIN(RecordCommandsTest)

}  // namespace quorvel
#include "RecordCommandsTest.moc"
