// The rename commands built without the window, over a real list of copied photos a.jpg, b.jpg and
// c.jpg, with dialogs that answer from a script.
#include "mainwindow/commands/ui/RenameCommands.h"

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WriteFile.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/RenameDialogs.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvel {

namespace {

const QStringList kPhotos = {"a.jpg", "b.jpg", "c.jpg"};

// The template and the answers at the new names come from the test; a file may take the first new name
// after it was shown.
struct TScriptedRenameDialogs : IRenameDialogs {
  QString Template;  // empty: the template dialog is cancelled
  QList<TNamesAnswer> Answers;
  bool TakeFirstName = false;
  int TemplatesAsked = 0;
  int SelectedCount = -1;
  int NamesShown = 0;
  std::vector<TRenameResult> Results;

  bool EditTemplate(TRenameTemplateRequest &request) override {
    ++TemplatesAsked;
    SelectedCount = request.SelectedCount;
    request.Template = Template;
    return !Template.isEmpty();
  }
  TNamesAnswer ShowNewNames(const QStringList &, const QStringList &newNames) override {
    ++NamesShown;
    if (TakeFirstName) test::WriteFile(newNames.value(0), {});
    return Answers.takeFirst();
  }
  void ShowResults(const std::vector<TRenameResult> &results) override { Results = results; }
};

// The photos in the bench's list widget; empty when they could not be copied or shown.
QString ShowPhotos(test::THostBench &bench) {
  const QString folder = bench.Home.Path(QStringLiteral("photos"));
  return !test::CopyPhotos(folder, kPhotos).isEmpty() && bench.BrowsePanel(folder) ? folder : QString();
}

QStringList FilesOnDisk(const QString &folder) {
  QStringList files = QDir(folder).entryList(QDir::Files);
  files.sort();
  return files;
}

}  // namespace

class RenameCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The template rename renames the selected files on disk, and the list, the records and the
  // listeners follow; Back goes to the template again, a cancel renames nothing, and a name another
  // file took meanwhile leaves its file as it was and shows the results.
  void theSelectedFilesAreRenamedAndTheListFollows() {
    using Answer = IRenameDialogs::TNamesAnswer;
    struct Case {
      const char *name;
      QStringList selected;
      QString templ;
      QList<Answer> answers;
      bool takeFirstName;
      bool byTheRenameKey;
      QStringList shown;
      QStringList onDisk;
      int templatesAsked;
    };
    const QString trip = QStringLiteral("trip_{filename}");
    const Case cases[] = {
        {"the selected files", {"a.jpg", "b.jpg"}, trip, {Answer::Rename}, false, false,
         {"c.jpg", "trip_a.jpg", "trip_b.jpg"}, {"c.jpg", "trip_a.jpg", "trip_b.jpg"}, 1},
        {"by the rename key", {"c.jpg"}, trip, {Answer::Rename}, false, true,
         {"a.jpg", "b.jpg", "trip_c.jpg"}, {"a.jpg", "b.jpg", "trip_c.jpg"}, 1},
        {"back to the template first", {"a.jpg"}, trip, {Answer::Back, Answer::Rename}, false, false,
         {"b.jpg", "c.jpg", "trip_a.jpg"}, {"b.jpg", "c.jpg", "trip_a.jpg"}, 2},
        {"cancelled at the names", {"a.jpg", "b.jpg"}, trip, {Answer::Cancel}, false, false, kPhotos, kPhotos, 1},
        {"cancelled at the template", {"a.jpg"}, QString(), {}, false, false, kPhotos, kPhotos, 1},
        {"nothing selected", {}, trip, {}, false, false, kPhotos, kPhotos, 1},
        {"a name taken meanwhile", {"a.jpg", "b.jpg"}, trip, {Answer::Rename}, true, false,
         {"a.jpg", "c.jpg", "trip_b.jpg"}, {"a.jpg", "c.jpg", "trip_a.jpg", "trip_b.jpg"}, 1},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString folder = ShowPhotos(bench);
      QVERIFY2(!folder.isEmpty() && bench.Shown(folder) == kPhotos, c.name);
      std::vector<int> rows;
      for (const QString &name : c.selected) rows.push_back(static_cast<int>(kPhotos.indexOf(name)));
      bench.Panel->SelectRows(rows, true);
      TRenameCommands commands(bench.Context);
      auto dialogs = std::make_shared<TScriptedRenameDialogs>();
      dialogs->Template = c.templ;
      dialogs->Answers = c.answers;
      dialogs->TakeFirstName = c.takeFirstName;
      commands.SetDialogs(dialogs);

      bench.Context.Action(c.byTheRenameKey ? QStringLiteral("acRename") : QStringLiteral("acFilesRename"))->trigger();
      QVERIFY2(dialogs->TemplatesAsked == c.templatesAsked, c.name);
      QVERIFY2(dialogs->SelectedCount == c.selected.size(), c.name);
      QVERIFY2(dialogs->NamesShown == c.answers.size(), c.name);
      QVERIFY2(FilesOnDisk(folder) == c.onDisk, c.name);
      QVERIFY2(bench.Shown(folder) == c.shown, c.name);
      for (int row = 0; row < bench.Panel->ItemRowCount(); ++row) {
        TMyExplorerItem *item = bench.Panel->ItemAtRow(row);
        QVERIFY2(item->GetImageData().GetFileName() == item->GetFilePath(), c.name);
      }
      // The listeners hear the renamed records with their old names.
      QStringList renamedFrom;
      for (const QString &name : kPhotos)
        if (!c.shown.contains(name)) renamedFrom.append(QDir(folder).filePath(name));
      QVERIFY2(bench.Heard.size() == (renamedFrom.isEmpty() ? 0u : 1u), c.name);
      if (!renamedFrom.isEmpty()) {
        QVERIFY2(bench.Heard[0].What == TRecordChanges(TRecordChange::Renamed), c.name);
        QVERIFY2(bench.Heard[0].OldPaths == renamedFrom, c.name);
      }
      const bool failed = std::any_of(dialogs->Results.begin(), dialogs->Results.end(),
                                      [](const TRenameResult &result) { return !result.Done; });
      QVERIFY2(failed == c.takeFirstName, c.name);
    }
  }

  // A name typed in the list renames the file with the file's own extension, and the listeners hear
  // it; a name another file has is refused, and the same name renames nothing.
  void aNameTypedInTheListRenamesTheFile() {
    struct Case {
      const char *name;
      QString typed;
      bool accepted;
      QString path;
    };
    const Case cases[] = {
        {"another name", "beach.tif", true, "beach.jpg"},
        {"a name taken", "b", false, "a.jpg"},
        {"the same name", "a.jpg", true, "a.jpg"},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString folder = ShowPhotos(bench);
      QVERIFY2(!folder.isEmpty(), c.name);
      TRenameCommands commands(bench.Context);
      TFileListSortProxy &proxy = bench.Panel->Proxy();
      TMyExplorerItem *item = bench.Panel->ItemAtRow(0);

      TScriptedPrompter prompter;
      prompter.Answer(mrOk);
      QVERIFY2(proxy.setData(proxy.index(0, 0), c.typed, Qt::EditRole) == c.accepted, c.name);
      // A refusal says why once the list's editor has closed.
      if (!c.accepted) {
        QTRY_VERIFY2_WITH_TIMEOUT(!prompter.Requests().isEmpty(), c.name, test::kUiWaitMs);
        QCOMPARE(prompter.Requests().last().Text, QStringLiteral("The file \"b.jpg\" exists already."));
      }
      const QString path = QDir(folder).filePath(c.path);
      QVERIFY2(item->GetFilePath() == path && item->GetImageData().GetFileName() == path, c.name);
      QVERIFY2(QFileInfo::exists(path), c.name);
      const bool renamed = c.path != QStringLiteral("a.jpg");
      QVERIFY2(QFileInfo::exists(QDir(folder).filePath("a.jpg")) == !renamed, c.name);
      QVERIFY2(bench.Heard.size() == (renamed ? 1u : 0u), c.name);
      if (renamed) QVERIFY2(bench.Heard[0].OldPaths == QStringList{QDir(folder).filePath("a.jpg")}, c.name);
    }
  }
};

QUORVEL_TEST_MAIN(RenameCommandsTest)

}  // namespace quorvel
#include "RenameCommandsTest.moc"
