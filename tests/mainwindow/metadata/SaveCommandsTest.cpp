// The save commands built without the window and its save queue, over a stand-in list of copied
// photos.
#include "mainwindow/metadata/ui/SaveCommands.h"

#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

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
};

QUORVEL_TEST_MAIN(SaveCommandsTest)

}  // namespace quorvel
#include "SaveCommandsTest.moc"
