// The save commands built without the window, over a stand-in list of copied photos; the saves go
// through a save queue of their own.
#include "mainwindow/metadata/ui/SaveCommands.h"

#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "common/storage/StreamEncoding.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QtTest>

#include <optional>

namespace quorvel {

namespace {

// Three photos a, b and c, a and c changed unless asked otherwise, a and b selected.
struct TSaveBench : test::THostBench {
  explicit TSaveBench(bool changed = true) {
    Paths = test::CopyPhotos(Home.Path(QStringLiteral("photos")),
                             {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    if (Paths.isEmpty()) return;
    ListFiles(Paths);
    for (int row : {0, 2}) {
      const TImageDataPtr record = Files->ItemAtRow(row)->GetImageDataPtr();
      record->EnsureLoaded();
      if (changed) record->SetValue(TImageDataItemType::Rating, Variant(qint32(2)));
    }
    Files->SelectRows({0, 1}, true);
  }

  QStringList Names(const std::vector<TImageDataPtr> &records) const {
    QStringList names;
    for (const TImageDataPtr &record : records) names << QFileInfo(record->GetFileName()).fileName();
    return names;
  }

  QStringList Paths;
  QStatusBar StatusBar;
};

}  // namespace

class SaveCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The changed records in the list's order, of every file or of the selected ones.
  void theChangedRecordsAreTheListsOrTheSelections() {
    TSaveBench bench;
    QVERIFY(!bench.Paths.isEmpty());
    TSaveCommands commands(bench.Context, bench.StatusBar);
    QCOMPARE(bench.Names(commands.ChangedRecords(false)), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    QCOMPARE(bench.Names(commands.ChangedRecords(true)), QStringList{QStringLiteral("a.jpg")});
  }

  // Before changes would be dropped the user is asked, once until the next list comes: No drops them,
  // Cancel stops the caller, Yes saves them after the current event. (Saving at once runs the zone
  // and code-page questions: the save window tests take that road.)
  void unsavedChangesAreAskedForBeforeTheyGo() {
    struct Case {
      const char *name;
      bool changed;
      std::optional<int> answer;  // none: not asked
      bool goOn;
      bool askedAgain;
    };
    const Case cases[] = {
        {"no changes", false, std::nullopt, true, true},
        {"dropped", true, mrNo, true, false},
        {"cancelled", true, mrCancel, false, true},
        {"saved later", true, mrYes, false, false},
    };
    for (const Case &c : cases) {
      TSaveBench bench(c.changed);
      QVERIFY(!bench.Paths.isEmpty());
      TSaveCommands commands(bench.Context, bench.StatusBar);
      TScriptedPrompter prompter;
      if (c.answer) prompter.Answer(*c.answer);

      QVERIFY2(commands.AskSaveChanges(true, true) == c.goOn, c.name);
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      const bool saveScheduled = bench.Timer.IsScheduled(bench.Context.Action(QStringLiteral("acSaveChanges")));
      QVERIFY2(saveScheduled == (c.answer == mrYes), c.name);
      if (c.answer && c.askedAgain) prompter.Answer(mrCancel);
      commands.AskSaveChanges(true, true);
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0) + (c.changed && c.askedAgain ? 1 : 0), c.name);
    }
  }

  // A saved file's listed record is read again, leaves the undo history and is reported as saved.
  void aSavedFileIsReadAgainAndReported() {
    TSaveBench bench;
    QVERIFY(!bench.Paths.isEmpty());
    std::vector<TImageDataPtr> changed;
    bench.History.BeginChange();
    for (int row : {0, 2}) {
      const TImageDataPtr record = bench.Files->ItemAtRow(row)->GetImageDataPtr();
      bench.History.AddChange(record);
      // Known zones: the zone question does not come up.
      record->SetTimeZone(1.0 / 24);
      record->SetCreatedDateTimeZone(1.0 / 24);
      record->SetReleaseDateTimeZone(1.0 / 24);
      changed.push_back(record);
    }
    bench.History.EndChange();
    QCOMPARE(bench.History.GetGroupCount(), 1);
    TImageDataQueue queue(*bench.Settings, 1);
    bench.Context.SetSaveQueue(&queue);
    TSaveCommands commands(bench.Context, bench.StatusBar);

    commands.SaveChanges(false);
    QVERIFY(commands.SaveRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!commands.SaveRunning(), test::kUiWaitMs);
    QStringList reported;
    for (const TRecordsChange &change : bench.Heard)
      if (change.What == TRecordChange::Saved) reported << bench.Names(change.Records);
    QCOMPARE(reported, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    for (const TImageDataPtr &record : changed) {
      QVERIFY(!record->HasChanges());
      QCOMPARE(record->GetValue(TImageDataItemType::Rating).ToInt64(), 2);
    }
    QCOMPARE(bench.History.GetGroupCount(), 0);
    QCOMPARE(bench.Files->Counts().FilesUnsaved, 0);
  }

  // A cancel with unsaved records of files the list holds leaves them to the list; otherwise the list
  // is to show them together with its own changed files.
  void aCancelShowsTheUnsavedFilesTheListLacks() {
    struct Case {
      const char *name;
      bool listed;
      bool shown;
    };
    const Case cases[] = {{"listed", true, false}, {"not listed", false, true}};
    for (const Case &c : cases) {
      TSaveBench bench;
      QVERIFY(!bench.Paths.isEmpty());
      const QStringList others = test::CopyPhotos(bench.Home.Path(QStringLiteral("others")), {QStringLiteral("d.jpg")});
      QVERIFY(!others.isEmpty());
      const QString earlier = c.listed ? bench.Paths[1] : others[0];
      QVERIFY(WriteEarlierQueueFile(*bench.Settings, earlier));
      TImageDataQueue queue(*bench.Settings, 1);
      QVERIFY2(queue.GetUnsavedCount() == 1, c.name);
      bench.Context.SetSaveQueue(&queue);
      TSaveCommands commands(bench.Context, bench.StatusBar);
      std::optional<QStringList> shown;
      commands.ShowUnsavedFiles = [&shown](const QStringList &files) { shown = files; };

      commands.SaveBar()->acSaveCancel->trigger();
      QVERIFY2(shown.has_value() == c.shown, c.name);
      if (c.shown) QCOMPARE(*shown, (QStringList{earlier, bench.Paths[0], bench.Paths[2]}));
      QVERIFY2(!commands.SaveRunning(), c.name);
    }
  }

 private:
  // The queue file an earlier run left with a change of the file.
  static bool WriteEarlierQueueFile(const TSettings &settings, const QString &file) {
    const QString folder = QDir(settings.GetDefaultDataFolder()).filePath(QStringLiteral("queue"));
    QFile queueFile(QDir(folder).filePath(QStringLiteral("20200101-000000000.que")));
    if (!QDir().mkpath(folder) || !queueFile.open(QIODevice::WriteOnly)) return false;
    const TImageDataPtr record = TImageData::CreateEmpty(file);
    if (!record->EnsureLoaded()) return false;
    record->SetValue(TImageDataItemType::Rating, Variant(qint32(4)));
    StreamWriteInt(queueFile, 1);
    StreamWriteInt(queueFile, 1);
    record->SaveToStream(queueFile);
    return true;
  }
};

QUORVEL_TEST_MAIN(SaveCommandsTest)

}  // namespace quorvel
#include "SaveCommandsTest.moc"
