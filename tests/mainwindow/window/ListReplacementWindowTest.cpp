/*
 * Runs a main window through the ways its listed files can be replaced and checks that unsaved
 * record changes are offered before the list goes. The ways stand in a table, each row with a
 * start state, an action and a test of its effect, so one test body serves them, answering Cancel
 * on the first pass and No on the second. A further test covers the search in sub-folders over a
 * collection, where another question may come first. Both tests script the prompter's answer
 * before the action that asks and compare against state noted beforehand.
 */
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quorvel;

namespace {

// What the list shows before the road is taken.
enum class TStart { Folder, Flat, Collection };

// A road that puts other files, or the same files made anew, in the list; Taken tells whether the
// list was replaced.
struct TRoad {
  // Becomes the data row's name, so a failure report tells which way of replacing the list broke.
  const char *Name;
  // Selects what the test sets up after opening the folder: Folder leaves the list as opened, Flat
  // triggers flat mode, Collection shows the first and third photo.
  TStart Start;
  // Runs twice on the same window, once answered with Cancel and once with No, so it must not
  // depend on having run only once.
  std::function<void(TfrmQuorvelMain &)> Take;
  // Must give false after Cancel and true after No. A refresh leaves the same files in the list,
  // so its rows look at the count of unsaved files instead of at the list's mode.
  std::function<bool(TfrmQuorvelMain &)> Taken;
};

// A failed check returns from this helper alone by default; the calling test goes on with the
// failure recorded, so its later checks may fail as a consequence.
void Trigger(TfrmQuorvelMain &window, const char *name) {
  QAction *action = window.Action(QString::fromLatin1(name));
  QVERIFY2(action, name);
  // Triggering a disabled QAction does nothing, so without this wait a command enabled a moment
  // later would be lost and the test would fail further on, away from the cause.
  QTRY_VERIFY2_WITH_TIMEOUT(action->isEnabled(), name, test::kUiWaitMs);
  action->trigger();
}

// Finds the entry by its text, which is how the callers name the collection they wrote with
// WriteCollection beforehand.
void ChooseCollection(TfrmQuorvelMain &window, const QString &name) {
  QMenu *menu = window.Menu(QStringLiteral("subFilesCollections"));
  QVERIFY(menu);
  // The signal lets the menu build its entries as it would on opening, without showing it; the
  // loop below then reads the fresh actions.
  Q_EMIT menu->aboutToShow();
  for (QAction *entry : menu->actions())
    if (entry->text() == name) {
      entry->trigger();
      return;
    }
  QFAIL("no menu entry of the collection");
}

// The search or filter dialog answered with a condition on the name and "sub-folders" ticked, which
// switches flat mode on and filters the flat list.
void SearchSubfolders(TfrmQuorvelMain &window, const char *command) {
  // The handler has to be set up before the command runs, because the command opens a modal dialog
  // and the handler is what answers and closes it.
  WhenModal<TfrmSearch>([](TfrmSearch &dialog) {
    // Of the photos a.jpg, b.jpg and c.jpg, the condition lets through c.jpg alone, which lies in
    // a sub-folder. It shows up only if both the flat scan and the filter took effect.
    dialog.WorkingCopy().Current->ParseText("(FILE_NAME = 'c*')");
    dialog.cbtnApplyToSubfolders->setChecked(true);
    dialog.accept();
  });
  Trigger(window, command);
}

// The flat mode command toggles, so the same action serves a row that starts in a folder and one
// that starts flat, with opposite tests of the outcome. Start and Taken must therefore be changed
// together.
const TRoad kRoads[] = {
    {"a collection chosen in the Collections menu", TStart::Folder,
     [](TfrmQuorvelMain &window) { ChooseCollection(window, QStringLiteral("Other")); },
     [](TfrmQuorvelMain &window) { return window.FileList().Model().IsCollectionMode(); }},
    {"flat mode switched on", TStart::Folder, [](TfrmQuorvelMain &window) { Trigger(window, "acFilesFlatMode"); },
     [](TfrmQuorvelMain &window) { return window.FileList().Model().IsFlatMode(); }},
    {"a filter with sub-folders", TStart::Folder,
     [](TfrmQuorvelMain &window) { SearchSubfolders(window, "acFilesFilterCustomEdit"); },
     [](TfrmQuorvelMain &window) { return window.FileList().Model().IsFlatMode(); }},
    {"flat mode switched off", TStart::Flat, [](TfrmQuorvelMain &window) { Trigger(window, "acFilesFlatMode"); },
     [](TfrmQuorvelMain &window) { return !window.FileList().Model().IsFlatMode(); }},
    // A refresh reads the records again whose changes the user let go, as a list made anew would.
    {"a refresh of a folder", TStart::Folder, [](TfrmQuorvelMain &window) { Trigger(window, "acFilesRefresh"); },
     [](TfrmQuorvelMain &window) { return window.FileList().Counts().FilesUnsaved == 0; }},
    {"a refresh of a collection", TStart::Collection, [](TfrmQuorvelMain &window) { Trigger(window, "acFilesRefresh"); },
     [](TfrmQuorvelMain &window) { return window.FileList().Counts().FilesUnsaved == 0; }},
    {"a refresh in flat mode", TStart::Flat, [](TfrmQuorvelMain &window) { Trigger(window, "acFilesRefresh"); },
     [](TfrmQuorvelMain &window) { return window.FileList().Counts().FilesUnsaved == 0; }},
};

}  // namespace

// Every road that replaces the listed files offers their unsaved changes first, as a folder change does.
class ListReplacementWindowTest : public QObject {
  Q_OBJECT

 private:
  // Serves all rows of both tests, so its requests pile up; the tests note the count before an
  // action and compare with that, not with fixed totals.
  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void unsavedChangesAreOfferedBeforeTheListIsReplaced_data() {
    QTest::addColumn<int>("road");
    // The column carries just the index into kRoads, and the test looks the row up again by it.
    for (int i = 0; i < int(std::size(kRoads)); ++i) QTest::newRow(kRoads[i].Name) << i;
  }

  void unsavedChangesAreOfferedBeforeTheListIsReplaced() {
    QFETCH(int, road);
    const TRoad &r = kRoads[road];
    QTemporaryDir photos;
    QVERIFY(QDir().mkpath(photos.filePath(QStringLiteral("sub/deeper"))));
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "sub/deeper/c.jpg"});
    QCOMPARE(files.size(), 3);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    // The collection holds b.jpg and c.jpg but not a.jpg, whose record is changed below, so
    // choosing the collection would drop that change.
    QVERIFY(WriteCollection(window, {files[1], files[2]}));

    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    if (r.Start == TStart::Flat) {
      Trigger(window, "acFilesFlatMode");
      QTRY_VERIFY_WITH_TIMEOUT(window.CurrentState().Items.contains(files[2]), test::kUiWaitMs);
    } else if (r.Start == TStart::Collection) {
      list.ShowCollection({files[0], files[2]});
    }
    // The records must be read before one is changed; a read still under way could otherwise meet
    // the edit.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && list.AllRecordsRead(), test::kUiWaitMs);
    TImageData &record = list.FocusFileByPath(files[0])->GetImageData();
    // The value is set on the record directly, past the window's commands, so the call after it
    // has to tell the window's other parts that texts changed.
    record.SetValue(TImageDataItemType::IptcCaption, Variant(QStringLiteral("not yet saved")));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
    QCOMPARE(list.Counts().FilesUnsaved, 1);
    const qsizetype asked = FPrompter.Requests().size();
    const QStringList shown = window.CurrentState().Items;
    const bool filtered = window.Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked();

    // Cancel keeps the list with its changed record, unfiltered as before.
    FPrompter.Answer(mrCancel);
    // The question comes up inside this call, which is why the answer is scripted before it and
    // the count can be checked right after it, without waiting.
    r.Take(window);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    QCOMPARE(FPrompter.Requests().last().Buttons, TMsgDlgButtons(mbYes | mbNo | mbCancel));
    QVERIFY(!r.Taken(window));
    QCOMPARE(window.CurrentState().Items, shown);
    QCOMPARE(window.Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked(), filtered);
    QCOMPARE(list.Counts().FilesUnsaved, 1);
    QVERIFY(list.FocusFileByPath(files[0])->GetImageData().HasChanges());
    // Triggering a checkable action flips its tick before its handlers run, so after a refusal the
    // tick has to be put back to match the model.
    QCOMPARE(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked(), list.Model().IsFlatMode());

    // No drops the changes and takes the road.
    FPrompter.Answer(mrNo);
    r.Take(window);
    QCOMPARE(FPrompter.Requests().size(), asked + 2);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && r.Taken(window), test::kUiWaitMs);
    QCOMPARE(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked(), list.Model().IsFlatMode());
    // A flat list made anew still holds the files of the sub-folders.
    if (list.Model().IsFlatMode()) QVERIFY(window.CurrentState().Items.contains(files[2]));
  }

  // A search in sub-folders switches flat mode on: over a list of handed-over files it asks first,
  // and flat mode then shows the folder the list showed before.
  void flatModeOverACollectionIsConfirmed_data() {
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("left");
    QTest::newRow("files handed over, Yes") << false << int(mrYes) << true;
    QTest::newRow("files handed over, No") << false << int(mrNo) << false;
    // The answer 0 is a filler: this row expects no question, so the test does not script it.
    QTest::newRow("a named collection") << true << 0 << true;
  }

  void flatModeOverACollectionIsConfirmed() {
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, left);
    QTemporaryDir photos;
    QVERIFY(QDir().mkpath(photos.filePath(QStringLiteral("sub"))));
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "sub/c.jpg"});
    QCOMPARE(files.size(), 3);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(WriteCollection(window, {files[0]}));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    if (named) ChooseCollection(window, QStringLiteral("Other"));
    else list.ShowCollection({files[0]});
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && list.Model().IsCollectionMode(), test::kUiWaitMs);
    const QStringList shown = window.CurrentState().Items;
    const qsizetype asked = FPrompter.Requests().size();

    if (!named) FPrompter.Answer(answer);
    SearchSubfolders(window, "acFilesSearch");
    // Where the user stays in the collection there is no flat mode to wait for, so the condition
    // reduces to the window having settled.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && (!left || list.Model().IsFlatMode()), test::kUiWaitMs);
    QCOMPARE(FPrompter.Requests().size(), asked + (named ? 0 : 1));
    if (!named) {
      QCOMPARE(FPrompter.Requests().last().Text,
               QStringLiteral("You are currently in collection mode.\r\n\r\nDo you really want to change the current "
                              "directory\r\nand lose your current collection?"));
      QCOMPARE(FPrompter.Requests().last().Buttons, TMsgDlgButtons(mbYes | mbNo));
    }
    QCOMPARE(list.Model().IsCollectionMode(), !left);
    QCOMPARE(list.Model().IsFlatMode(), left);
    QCOMPARE(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked(), left);
    QCOMPARE(window.Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked(), left);
    if (left) {
      // The folder's tree, filtered by the search's condition.
      QTRY_VERIFY_WITH_TIMEOUT(window.CurrentState().Items.contains(files[2]), test::kUiWaitMs);
      // The file a.jpg lies in the folder itself but does not match the pattern, so its absence
      // shows that the filter holds for the flat list.
      QVERIFY(!window.CurrentState().Items.contains(files[0]));
      QVERIFY(window.Settings().CurrentCollection.isEmpty());
    } else {
      QCOMPARE(window.CurrentState().Items, shown);
    }
  }
};

QUORVEL_TEST_MAIN(ListReplacementWindowTest)
#include "ListReplacementWindowTest.moc"
