// The user's ExifTool commands' host built without the window, over a stand-in list of copied photos.
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"

#include "../../support/SharedFixtures.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/context/BusyState.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QMenu>
#include <QStatusBar>
#include <QtTest>

namespace quorvel {

class ExifToolCommandsHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The menu lists the user's commands each time it opens; they can run only on a selection and
  // while the window is not busy.
  void theCommandsRunOnlyOnASelectionWhileIdle() {
    struct Case {
      const char *name;
      std::vector<int> selected;
      bool busy;
      bool enabled;
    };
    const Case cases[] = {
        {"selected", {0}, false, true},
        {"nothing selected", {}, false, false},
        {"busy", {0, 1}, true, false},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY(!files.isEmpty());
      bench.Files->SelectRows(c.selected, true);
      TExifToolCommandSettings commands(bench.Home.Path(QStringLiteral("commands")));
      commands.MergeDefaultCommands();
      QVERIFY(commands.Commands().Count() > 0);
      QStatusBar statusBar;
      TFilterCommands filter(bench.Context, statusBar);
      TExifToolCommandsHost host(bench.Context, commands, filter, nullptr);
      if (c.busy) QVERIFY(bench.Busy.BeginBusy(1, QString()));

      QMenu *menu = bench.Context.Menu(QStringLiteral("subExifToolCommands"));
      QVERIFY(menu);
      Q_EMIT menu->aboutToShow();
      QStringList listed;
      int enabled = 0;
      for (QAction *action : menu->actions()) {
        if (action->isSeparator()) break;
        QList<QAction *> items{action};
        if (QMenu *category = action->menu()) items = category->actions();
        for (QAction *item : items) {
          listed << item->text();
          if (item->isEnabled()) ++enabled;
        }
      }
      QVERIFY2(listed.size() == commands.Commands().Count(), c.name);
      QVERIFY2(enabled == (c.enabled ? listed.size() : 0), c.name);
    }
  }
};

QUORVEL_TEST_MAIN(ExifToolCommandsHostTest)

}  // namespace quorvel
#include "ExifToolCommandsHostTest.moc"
