// The user's ExifTool commands' host built without the window, over a stand-in list of copied photos;
// the commands run with the system's ExifTool.
#include "mainwindow/commands/ui/ExifToolCommandsHost.h"

#include "../../support/ChildRun.h"
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "common/interaction/Prompt.h"
#include "exiftool/ExifTool.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolCommandExecuteDialog.h"
#include "exiftool/ui/ExifToolCommandResult.h"
#include "exiftool/ui/ExifToolCommandRunner.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/context/BusyState.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace quorvel {

namespace {

// Photos a and b listed, b selected, and the host with one command of the user's, the only entry of its
// menu. The window's question before unsaved changes are read over answers as told and counts.
struct TRunBench : test::THostBench {
  TRunBench(const QString &args, bool writes) {
    Paths = ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    if (Paths.isEmpty()) return;
    Files->SelectRows({1}, true);
    Commands.Commands().AddCommand(QString(), QStringLiteral("Mine"), {}, args, writes, false, {}, {});
    Host.AskSaveChanges = [this] {
      ++Asked;
      return GoOn;
    };
    Host.ReadFilesAgain = [this](const QStringList &files) {
      ++Refreshed;
      ReadAgain = files;
    };
  }

  // Chooses the command in the menu as a user does.
  void Run() {
    QMenu *menu = Context.Menu(QStringLiteral("subExifToolCommands"));
    Q_EMIT menu->aboutToShow();
    menu->actions().at(0)->trigger();
  }

  // Runs the command, confirming it, and returns what the result window shows; a run that has not
  // ended in time is cancelled.
  QString RunConfirmed() {
    QString output;
    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { dialog.btnOk->click(); });
    WhenModal<TfrmExifToolCommandResult>([&output](TfrmExifToolCommandResult &result) {
      output = result.memOutput->toPlainText();
      result.accept();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *runner = qobject_cast<TfrmExifToolCommandRunner *>(window)) runner->Cancel();
    });
    guard.start(test::kChildWaitMs);
    Run();
    return output;
  }

  QStringList Paths;
  TExifToolCommandSettings Commands{Home.Path(QStringLiteral("commands"))};
  TFilterCommands Filter{Context};
  TExifToolCommandsHost Host{Context, Commands, Filter, nullptr};
  bool GoOn = true;
  int Asked = 0;
  int Refreshed = 0;
  QStringList ReadAgain;
};

}  // namespace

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
      TFilterCommands filter(bench.Context);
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

  // A reading command runs on the selected files only, and shows what ExifTool printed; nothing is
  // read again.
  void aReadingCommandRunsOnTheSelection() {
    TRunBench bench(QStringLiteral("-s\r\n-FileName"), false);
    QVERIFY(!bench.Paths.isEmpty());
    TScriptedPrompter prompter;
    const QString output = bench.RunConfirmed();
    QVERIFY2(output.contains(QStringLiteral("FileName")) && output.contains(QStringLiteral("b.jpg")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("a.jpg")), qPrintable(output));
    QCOMPARE(bench.Asked, 0);
    QCOMPARE(bench.Refreshed, 0);
    QVERIFY(prompter.Requests().isEmpty());
  }

  // The fields the list's widget shows reach a command through its parameter; a list without the widget
  // gives none.
  void theListWidgetsFieldsReachTheCommand() {
    for (const bool widget : {false, true}) {
      TRunBench bench(QStringLiteral("-s\r\n{QUORVEL_BROWSER_PANEL_TAGS}"), false);
      QVERIFY(!bench.Paths.isEmpty());
      if (widget) {
        QVERIFY(bench.BrowsePanel(QFileInfo(bench.Paths[0]).path()));
        bench.Panel->SelectFileByIndex(1);
      }
      QString arguments;
      WhenModal<TfrmExifToolCommandExecute>([&arguments](TfrmExifToolCommandExecute &dialog) {
        arguments = dialog.memArgs->toPlainText();
        dialog.reject();
      });
      bench.Run();
      const QStringList words = arguments.simplified().split(u' ');
      QVERIFY2(words.value(0) == QStringLiteral("-s"), qPrintable(arguments));
      QVERIFY2(widget ? words.contains(QStringLiteral("-Model")) : words.size() == 1, qPrintable(arguments));
      QCOMPARE(bench.Refreshed, 0);
    }
  }

  // A writing command first asks the window about unsaved changes; it writes the selected file, which
  // is then read again.
  void aWritingCommandWritesTheSelectionAndHasItReadAgain() {
    TRunBench bench(QStringLiteral("-overwrite_original\r\n-XMP:Rating=3"), true);
    QVERIFY(!bench.Paths.isEmpty());
    TScriptedPrompter prompter;
    bench.RunConfirmed();
    QCOMPARE(bench.Asked, 1);
    QCOMPARE(bench.Refreshed, 1);
    QCOMPARE(bench.ReadAgain, QStringList{bench.Paths[1]});
    QCOMPARE_TAG(bench.Paths[1], QStringLiteral("XMP:Rating"), QStringLiteral("3"));
    QCOMPARE_TAG(bench.Paths[0], QStringLiteral("XMP:Rating"), QString());
    QVERIFY(prompter.Requests().isEmpty());
  }

  // An ExifTool that does not answer its start is told of once, with where it was looked for and how to
  // get it; a run for pictures waits for no one. One that answers brings no such notice.
  void anExifToolThatDoesNotStartIsToldOfOnceAtStart() {
    struct Case {
      const char *name;
      bool missing;
      bool showStartDialogs;
      bool told;
    };
    const Case cases[] = {
        {"missing, for a user", true, true, true},
        {"missing, for pictures", true, false, false},
        {"there", false, true, false},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      if (c.missing) bench.Settings->ExifToolCustomPath = bench.Home.Path(QStringLiteral("nowhere"));
      TExifTool exifTool(bench.Settings->GetExifToolPath(), 1252, nullptr);
      QTRY_VERIFY_WITH_TIMEOUT(exifTool.Initialized(), test::kUiWaitMs);
      TExifToolCommandSettings commands(bench.Home.Path(QStringLiteral("commands")));
      TFilterCommands filter(bench.Context);
      TExifToolCommandsHost host(bench.Context, commands, filter, &exifTool);
      host.ShowStartDialogs = c.showStartDialogs;
      TScriptedPrompter prompter;
      if (c.told) prompter.Answer(mrOk);
      host.ExifToolReady();
      QCoreApplication::processEvents();
      QVERIFY2(prompter.Requests().size() == (c.told ? 1 : 0), c.name);
      if (!c.told) continue;
      const TPromptRequest &notice = prompter.Requests().first();
      QCOMPARE(notice.Kind, mtWarning);
      const QString nowhere = bench.Home.Path(QStringLiteral("nowhere"));
      const QString settingsFile = bench.Settings->SettingsFile();
      const QString said[] = {QStringLiteral("ExifTool was not found: it was looked for as \"%1/exiftool\"")
                                  .arg(nowhere),
                              QStringLiteral("sudo apt install libimage-exiftool-perl"),
                              QStringLiteral("CustomPath under [ExifTool] in \"%1\"").arg(settingsFile)};
      for (const QString &words : said)
        QVERIFY2(notice.Text.contains(words), qPrintable(notice.Text));
    }
  }

  // A run that cannot or must not start opens no window of the run and changes nothing; some say why.
  void aRunThatMustNotStartChangesNothing() {
    struct Case {
      const char *name;
      bool writes;
      bool goOn;            // the answer about unsaved changes
      bool noExifTool;
      bool selectedQueued;  // the selected file waits in the save queue
      const char *message;  // what the user is told; null: nothing
    };
    const Case cases[] = {
        {"unsaved changes kept", true, false, false, false, nullptr},
        // The first line as ever, then where it was looked for and how to get it.
        {"no ExifTool", false, true, true, false,
         "ExifTool can't be found.\nExifTool was not found: it was looked for as \"NOWHERE/exiftool\".\nIt comes "
         "with the Debian package libimage-exiftool-perl: sudo apt install libimage-exiftool-perl"},
        {"selected file being saved", true, true, false, true, "still being saved"},
    };
    for (const Case &c : cases) {
      TRunBench bench(c.writes ? QStringLiteral("-overwrite_original\r\n-XMP:Rating=3") : QStringLiteral("-s\r\n-FileName"),
                      c.writes);
      QVERIFY2(!bench.Paths.isEmpty(), c.name);
      bench.GoOn = c.goOn;
      if (c.noExifTool) bench.Settings->ExifToolCustomPath = bench.Home.Path(QStringLiteral("nowhere"));
      std::optional<TImageDataQueue> queue;
      if (c.selectedQueued) {
        queue.emplace(*bench.Settings, 1);
        bench.Context.SetSaveQueue(&*queue);
        const TImageDataPtr record = bench.Files->ItemAtRow(1)->GetImageDataPtr();
        record->EnsureLoaded();
        record->SetValue(TImageDataItemType::Rating, Variant(qint32(1)));
        queue->Add({record});
      }
      TScriptedPrompter prompter;
      if (c.message) prompter.Answer(mrOk);
      TModalCatcher modals;
      bench.Run();
      QVERIFY2(modals.Shown.isEmpty(), qPrintable(modals.Shown.join(u' ')));
      QVERIFY2(bench.Refreshed == 0, c.name);
      QVERIFY2(prompter.Requests().size() == (c.message ? 1 : 0), c.name);
      if (c.message) {
        const QString text = prompter.Requests().first().Text;
        const QString message =
            QString::fromUtf8(c.message).replace(QStringLiteral("NOWHERE"), bench.Home.Path(QStringLiteral("nowhere")));
        QVERIFY2(text.contains(message), qPrintable(text));
      }
      if (c.writes && !c.selectedQueued) QCOMPARE_TAG(bench.Paths[1], QStringLiteral("XMP:Rating"), QString());
      if (queue) {
        QTRY_VERIFY_WITH_TIMEOUT(!queue->IsBusy(), test::kUiWaitMs);
        bench.Context.SetSaveQueue(nullptr);
      }
    }
  }
};

QUORVEL_TEST_MAIN(ExifToolCommandsHostTest)

}  // namespace quorvel
#include "ExifToolCommandsHostTest.moc"
