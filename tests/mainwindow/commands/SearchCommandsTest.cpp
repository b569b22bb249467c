// The search commands built without the window, over a stand-in list of copied photos: a.jpg and
// b.jpg without a position, ca.jpg and cb.jpg with one, listed a, ca, b, cb.
#include "mainwindow/commands/ui/SearchCommands.h"

#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "search/ImageSearchTemplates.h"
#include "settings/actions/ActionShortcuts.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

namespace quorvel {

class SearchCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A named search selects every match and focuses the first; Search Next goes from the focus to the
  // next match, wrapping once. Without a match the selection stays and the user is told; Esc ends a
  // search that reads the records.
  void theSearchSelectsTheMatchingFiles() {
    struct Case {
      const char *name;
      QByteArray condition;
      bool named;  // else Search Next
      bool escaped;
      int focused;
      QStringList selected;
      QString focus;
      QString told;
    };
    const QString none = QStringLiteral("No images has been found for your current search condition.");
    const QString noMore = QStringLiteral("No more images has been found for your current search condition.");
    const Case cases[] = {
        {"a named search", "(FILE_NAME = 'c*')", true, false, 2, {"ca.jpg", "cb.jpg"}, "ca.jpg", QString()},
        {"a named search on the records", "(Coordinates IS_NOT_EMPTY)", true, false, 0, {"ca.jpg", "cb.jpg"}, "ca.jpg",
         QString()},
        {"a search on the records ended by Esc", "(Coordinates IS_NOT_EMPTY)", true, true, 0, {"a.jpg"}, "a.jpg", none},
        {"the next match", "(FILE_NAME = 'c*')", false, false, 1, {"cb.jpg"}, "cb.jpg", QString()},
        {"the next match wraps", "(FILE_NAME = 'c*')", false, false, 3, {"ca.jpg"}, "ca.jpg", QString()},
        {"no more matches", "(FILE_NAME = 'ca*')", false, false, 1, {"ca.jpg"}, "ca.jpg", noMore},
        {"no match", "(FILE_NAME = 'x*')", true, false, 0, {"a.jpg"}, "a.jpg", none},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString photos = bench.Home.Path(QStringLiteral("photos"));
      const QStringList plain = test::CopyPhotos(photos, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      const QStringList placed =
          test::CopyPhotos(photos, {QStringLiteral("ca.jpg"), QStringLiteral("cb.jpg")}, QStringLiteral("GPS.jpg"));
      QVERIFY2(!plain.isEmpty() && !placed.isEmpty(), c.name);
      bench.ListFiles({plain[0], placed[0], plain[1], placed[1]});
      bench.Files->SelectFileByIndex(c.focused);
      TImageSearch &search = bench.Settings->ImageSearch();
      search.Current->ParseText(c.condition);
      if (c.named) search.StoreTemplate(QStringLiteral("Found"));
      else bench.Settings->SearchGroup().ParseText(c.condition);
      QMainWindow window;
      QStatusBar statusBar;
      QLabel filesStatus;
      TFilterCommands filter(bench.Context);
      TFlatModeCommands flatMode(bench.Context, filter, statusBar, filesStatus);
      TLayoutCommands layouts(bench.Context, window, nullptr, {});
      TSearchCommands commands(bench.Context, filter, flatMode, layouts);
      TScriptedPrompter prompter;
      if (!c.told.isEmpty()) prompter.Answer(mrOk);
      // The stand-in window leaves the flag as it is when the search begins.
      if (c.escaped) bench.Busy.Cancel();

      const QString command = c.named ? NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Found"))
                                      : QStringLiteral("acFilesSearchNext");
      bench.Context.Action(command)->trigger();
      QStringList selected;
      for (int row = 0; row < bench.Files->ItemRowCount(); ++row)
        if (bench.Files->IsRowSelected(row)) selected.append(bench.Files->ItemAtRow(row)->FileName());
      QVERIFY2(selected == c.selected, c.name);
      QVERIFY2(bench.Files->FocusedItem()->FileName() == c.focus, c.name);
      QVERIFY2(bench.Files->Counts().VisibleSelected == c.selected.size(), c.name);
      QVERIFY2(prompter.Requests().size() == (c.told.isEmpty() ? 0 : 1), c.name);
      if (!c.told.isEmpty()) QVERIFY2(prompter.Requests()[0].Text == c.told, c.name);
    }
  }
};

QUORVEL_TEST_MAIN(SearchCommandsTest)

}  // namespace quorvel
#include "SearchCommandsTest.moc"
