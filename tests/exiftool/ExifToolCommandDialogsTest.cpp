/*
 * Runs user-defined ExifTool commands through their windows: the execute dialog gathers files and
 * inputs, the runner follows the process, and the result window shows the output.
 * RunExifToolCommandForFiles blocks in modal windows, so the handlers that operate them are
 * registered before it is called. Runs that need real output use exiftool on copied pictures; a
 * shell script takes its place where a test must see that nothing started or control how the run
 * ends. The settings object collects running times and, given a file name, also keeps window
 * placement.
 */
#include "../support/ChildRun.h"
#include "common/files/Process.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolCommandExecuteDialog.h"
#include "exiftool/ui/ExifToolCommandResult.h"
#include "exiftool/ui/ExifToolCommandRunner.h"
#include "exiftool/ui/RunExifToolCommand.h"
#include "exiftool/ui/ShowFilesGrid.h"

#include "../support/ModalTesting.h"
#include "../support/WidgetPictures.h"
#include "../support/SharedFixtures.h"
#include "StandInExifTool.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <limits>

using namespace quorvel;

namespace {

using test::kImages;

// No time limit: what never comes is the fault, and the test's own time-out reports it.
bool WaitUntil(const std::function<bool()> &condition) {
  // The largest int in milliseconds is almost 25 days, so in practice the wait ends only with the
  // condition.
  return QTest::qWaitFor(condition, std::numeric_limits<int>::max());
}

// The execute dialog has the files of its folders and scans no more.
bool Scanned(TfrmExifToolCommandExecute &dialog) { return dialog.State().FolderFiles() && !dialog.Scanning(); }

// Works on copies because some commands write into the pictures. QFile::copy takes over the
// permissions of its source, so the copy is made writable in case the fixture is read-only; it
// does not overwrite, so the name must be new in the folder.
QString Copy(const QString &folder, const char *fixture, const QString &name) {
  const QString target = folder + u'/' + name;
  QFile::copy(kImages + QString::fromLatin1(fixture), target);
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

}  // namespace

class ExifToolCommandDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theExecuteDialogScansFoldersAndWaitsForItsInputs() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    // mkpath creates both levels. The picture in "later" must stay uncounted until subfolders are
    // included.
    QDir().mkpath(folder + QStringLiteral("/later"));
    Copy(folder, "Canon.jpg", QStringLiteral("a.jpg"));
    Copy(folder, "Nikon.jpg", QStringLiteral("b.jpg"));
    Copy(folder + QStringLiteral("/later"), "GPS.jpg", QStringLiteral("c.jpg"));
    const QString single = Copy(dir.path(), "Canon.jpg", QStringLiteral("single.jpg"));
    // The command text holds one argument per line, and its {INPUT} makes the dialog ask for one
    // value.
    TExifToolCommand command({}, QStringLiteral("Set Title"), {}, QStringLiteral("-XMP:Title={INPUT}\r\n-overwrite_original"),
                             true, false, {}, {});
    command.AddParamValue(0, QStringLiteral("Earlier title"));
    // Mixes a single file with a folder, so the total has to add both kinds: 1 + 2 = 3.
    QStringList files{single, folder};
    TfrmExifToolCommandExecute dialog(nullptr, false, nullptr, command, files, {}, QStringLiteral("*.jpg"), {});
    dialog.show();
    // The folder is scanned while the dialog is already open, and the count reads "?" until the
    // scan is done.
    QVERIFY(dialog.lblInfo->text().contains(QStringLiteral("1 folders containing ? image files")));
    QVERIFY(WaitUntil([&] { return dialog.State().FolderFiles().has_value() && !dialog.Scanning(); }));
    QVERIFY(dialog.lblInfo->text().contains(QStringLiteral("1 folders containing 2 image files")));
    QCOMPARE(dialog.lblTotalFilesInfo->text(), QStringLiteral("Totally 3 files will be processed"));
    QVERIFY(dialog.grpInputParams->isVisible());
    QCOMPARE(dialog.InputBoxes.size(), 1u);
    QCOMPARE(dialog.InputBoxes[0]->count(), 1);  // the history
    // The earlier title is offered in the drop-down but not filled in, so OK stays off until a
    // value is given.
    QCOMPARE(dialog.InputBoxes[0]->currentText(), QString());
    QVERIFY(!dialog.btnOk->isEnabled());
    dialog.InputBoxes[0]->setEditText(QStringLiteral("A \"quoted\" title"));
    QVERIFY(dialog.btnOk->isEnabled());
    // The argument contains spaces, so it is quoted as a whole with its inner quotes escaped,
    // while the second needs no quotes. The line break between them is shown as a space.
    QCOMPARE(dialog.memArgs->toPlainText(), QStringLiteral("\"-XMP:Title=A \\\"quoted\\\" title\" -overwrite_original"));

    // Ticking the box starts a scan of its own; c.jpg raises the total from 3 to 4.
    dialog.cbtnIncludeSubfolders->click();
    QVERIFY(WaitUntil([&] { return dialog.State().SubfolderScanDone() && !dialog.Scanning(); }));
    QCOMPARE(dialog.cbtnIncludeSubfolders->text(), QStringLiteral("Include Image Files in Sub Folders (1 found)"));
    QCOMPARE(dialog.lblTotalFilesInfo->text(), QStringLiteral("Totally 4 files will be processed"));
    SaveWidgetPicture(&dialog, QStringLiteral("exiftool_command_execute"));

    int rows = 0;
    // Registered before the click, because the click opens the grid modally and returns only once
    // the grid is closed. By then rows is set.
    WhenModal<TfrmShowFilesGrid>([&rows](TfrmShowFilesGrid &grid) {
      rows = grid.grdFiles->rowCount();
      SaveWidgetPicture(&grid, QStringLiteral("exiftool_command_files_grid"));
      grid.accept();
    });
    dialog.btnShowFiles->click();
    QCOMPARE(rows, 4);

    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog replaces the caller's list on OK: the file and the folder that went in come out
    // as four single files.
    QCOMPARE(files.size(), 4);
    // The newest value comes first in the history and is kept as typed, without the quoting of the
    // argument display.
    QCOMPARE(command.AssignParamHistory(0).first(), QStringLiteral("A \"quoted\" title"));
  }

  void aTestRunHidesTheFilesAndAnEmptyFolderKeepsOkOff() {
    QTemporaryDir dir;
    // Two {INPUT} marks give two boxes, even though the marks are alike.
    TExifToolCommand command({}, QStringLiteral("c"), {}, QStringLiteral("-csv {INPUT} {INPUT}"), false, false, {}, {});
    QStringList files{dir.path()};
    TfrmExifToolCommandExecute empty(nullptr, false, nullptr, command, files, {}, QString(), {});
    empty.show();
    QVERIFY(WaitUntil([&] { return empty.State().FolderFiles().has_value() && !empty.Scanning(); }));
    empty.InputBoxes[0]->setEditText(QStringLiteral("-a"));
    empty.InputBoxes[1]->setEditText(QStringLiteral("-b"));
    // Both inputs are filled, so only the lack of files can keep OK off.
    QVERIFY(!empty.btnOk->isEnabled());
    QVERIFY(!empty.btnShowFiles->isEnabled());

    QStringList one{QStringLiteral("/tmp/x.jpg")};
    // The second argument makes it a test run: another title, and no file information or file
    // button.
    TfrmExifToolCommandExecute test(nullptr, true, nullptr, command, one, {}, QString(), {});
    test.show();
    QCOMPARE(test.windowTitle(), QStringLiteral("Test ExifTool Command \"c\""));
    QVERIFY(!test.lblInfo->isVisible());
    QVERIFY(!test.btnShowFiles->isVisible());
    // Labels count from 1, boxes and labels in the code from 0.
    QCOMPARE(test.InputLabels[1]->text(), QStringLiteral("Parameter 2:"));
  }

  void anUnknownParameterIsRefusedBeforeAnythingRuns() {
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    QTemporaryDir dir;
    TExifToolCommandSettings settings(dir.path());
    TExifToolCommand command({}, QStringLiteral("c"), {}, QStringLiteral("-csv {FOO} {BAR}"), false, false, {}, {});
    TExifToolCommandRunContext context;
    // If started, the script would leave a file named after itself with ".ran" added; that file's
    // absence shows that the command was refused before any process ran.
    context.ExifToolPath = test::WriteStandInExifTool(dir.path(), "touch \"$0.ran\"\n");
    context.Settings = &settings;
    QVERIFY(!RunExifToolCommandForFiles(nullptr, context, {kImages + QStringLiteral("Canon.jpg")}, command));
    QCOMPARE(prompter.Requests().size(), 1);
    // Both unknown names appear in one message, not in one message each.
    QVERIFY(prompter.Requests().first().Text.contains(QStringLiteral("FOO, BAR")));
    QVERIFY(!QFile::exists(context.ExifToolPath + QStringLiteral(".ran")));
  }

  void aRunShowsWhatExifToolPrintedAndCountsItsTime() {
    QTemporaryDir dir;
    // A space and a letter outside ASCII in the names must reach ExifTool unchanged, each path as
    // one argument.
    const QStringList files{Copy(dir.path(), "Canon.jpg", QStringLiteral("a b.jpg")),
                            Copy(dir.path(), "GPS.jpg", QStringLiteral("ü.jpg"))};
    TExifToolCommandSettings settings(dir.path());
    TExifToolCommand command(QStringLiteral("Export"), QStringLiteral("Export Coordinates"), {},
                             QStringLiteral("-csv\r\n-coordFormat %.6f\r\n{COORDINATE_TAGS}"), false, false, {},
                             QStringLiteral("csv"));
    TExifToolCommandRunContext context;
    context.ExifToolPath = QStringLiteral("exiftool");
    context.Settings = &settings;

    QString output, info;
    // Starts as true, so the check below fails if the result window never opens.
    bool linkShown = true;
    // Each handler waits for its own type of window, so both can be registered ahead of the
    // blocking call.
    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) {
      SaveWidgetPicture(&dialog, QStringLiteral("exiftool_command_execute_files"));
      dialog.btnOk->click();
    });
    WhenModal<TfrmExifToolCommandResult>([&](TfrmExifToolCommandResult &result) {
      output = result.memOutput->toPlainText();
      info = result.lblProcessedInfo->text();
      linkShown = result.lblShowFileInExplorer->isVisibleTo(&result);
      SaveWidgetPicture(&result, QStringLiteral("exiftool_command_result"));
      // Saving also records folder and extension in the command, which the checks at the end read
      // back.
      result.SaveOutputTo(dir.filePath(QStringLiteral("saved.csv")));
      result.accept();
    });
    QVERIFY(RunExifToolCommandForFiles(nullptr, context, files, command));

    // Expands a copy, so that the command checked below holds only what the run through the
    // dialogs left in it.
    TExifToolCommand expanded = command;
    // The expected output comes from running ExifTool directly with the same arguments, so the
    // test does not depend on how one version formats its values.
    const TRunResult direct = RunAndCapture(QStringLiteral("exiftool"),
                                            ExpandExifToolCommand(expanded, true, QStringLiteral(" "), {}) + files, quorvel::test::kChildWaitMs);
    QCOMPARE(output, QString::fromUtf8(direct.Output));
    QVERIFY(output.contains(QStringLiteral("GPSLatitude")));
    QVERIFY(info.startsWith(QStringLiteral("ExifTool processed 2 image files in ")));
    QVERIFY(!linkShown);
    QCOMPARE(settings.RunningTime(false).TotalFiles, 2);
    QCOMPARE(command.LastSaveDir, dir.path());
    QCOMPARE(command.LastSaveExt, QStringLiteral("csv"));
    QVERIFY(QFile(dir.filePath(QStringLiteral("saved.csv"))).size() > 2);
  }

  void aRunOnOneFileOffersItsFolderAndCountsNothing() {
    QTemporaryDir dir;
    // The name begins with a dash and could be read as an option if it were passed without its
    // folder.
    const QString file = Copy(dir.path(), "Canon.jpg", QStringLiteral("-n.jpg"));
    TExifToolCommandSettings settings(dir.path());
    TExifToolCommand command({}, QStringLiteral("Title"), {}, QStringLiteral("-m\r\n-overwrite_original\r\n-XMP:Title={INPUT}"),
                             true, false, {}, {});
    TExifToolCommandRunContext context;
    context.ExifToolPath = QStringLiteral("exiftool");
    context.Settings = &settings;
    // Holds a shell substitution and a word that looks like an option. The value must reach
    // ExifTool as one literal argument: a shell would create "pwned", and splitting at the space
    // would pass -delete_original on its own.
    const QString value = QStringLiteral("$(touch pwned) -delete_original");
    WhenModal<TfrmExifToolCommandExecute>([value](TfrmExifToolCommandExecute &dialog) {
      dialog.InputBoxes[0]->setEditText(value);
      dialog.btnOk->click();
    });
    // Starts as false, the opposite of what a run on a single file must show.
    bool linkShown = false;
    WhenModal<TfrmExifToolCommandResult>([&](TfrmExifToolCommandResult &result) {
      linkShown = result.lblShowFileInExplorer->isVisibleTo(&result);
      result.accept();
    });
    QVERIFY(RunExifToolCommandForFiles(nullptr, context, {file}, command));
    QVERIFY(linkShown);
    // A run on one file is left out of the running time statistics.
    QCOMPARE(settings.RunningTime(true).TotalFiles, 0);
    // Reads the title back in a separate run. With -s3 ExifTool prints the bare value, and
    // trimming removes the line end.
    const TRunResult read = RunAndCapture(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-XMP:Title"), QStringLiteral("--"), file}, quorvel::test::kChildWaitMs);
    QCOMPARE(QString::fromUtf8(read.Output).trimmed(), value);
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    QCOMPARE(command.AssignParamHistory(0).first(), value);
  }

  // The result window and the files grid come back where and as large as the user left them: the
  // settings file keeps that under the command settings' section.
  void theResultWindowAndTheFilesGridKeepTheirPlacement() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    Copy(folder, "Canon.jpg", QStringLiteral("a.jpg"));
    Copy(folder, "GPS.jpg", QStringLiteral("b.jpg"));
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    TExifToolCommandSettings settings(dir.path());
    // Placement is kept only with a file name set; the run with unnamed settings at the end covers
    // the other case.
    settings.SetFileName(ini);
    TExifToolCommand command({}, QStringLiteral("Names"), {}, QStringLiteral("-S\r\n-FileName"), false, false, {}, {});
    TExifToolCommandRunContext context;
    context.ExifToolPath = QStringLiteral("exiftool");
    context.Settings = &settings;
    const QRect resultPlace(30, 20, 720, 540);
    const QRect gridPlace(50, 40, 690, 470);
    // The first pass moves both windows and the second must find them where the first left them.
    for (const bool again : {false, true}) {
      QRect resultShown;
      QRect gridShown;
      // Waits for the scan, because a click on a button that is still disabled would be lost.
      WhenModalIdle<TfrmExifToolCommandExecute>(Scanned, {[&](TfrmExifToolCommandExecute &dialog) {
        WhenModal<TfrmShowFilesGrid>([&](TfrmShowFilesGrid &grid) {
          // Read before the window is moved, so the second pass records the place it was opened
          // at.
          gridShown = grid.geometry();
          if (!again) grid.setGeometry(gridPlace);
          QTest::mouseClick(grid.btnOk, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.btnShowFiles, Qt::LeftButton);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        return true;
      }});
      WhenModal<TfrmExifToolCommandResult>([&](TfrmExifToolCommandResult &result) {
        resultShown = result.geometry();
        if (!again) result.setGeometry(resultPlace);
        QTest::mouseClick(result.btnOk, Qt::LeftButton);
      });
      QVERIFY(RunExifToolCommandForFiles(nullptr, context, {folder}, command));
      // A default QRect is invalid, so this also proves that both handlers ran.
      QVERIFY(resultShown.isValid() && gridShown.isValid());
      if (again) {
        QCOMPARE(resultShown, resultPlace);
        QCOMPARE(gridShown, gridPlace);
      } else {
        // The chosen places must differ from the default ones, or equality in the second pass
        // would prove nothing.
        QVERIFY(resultShown != resultPlace && gridShown != gridPlace);
      }
    }
    const TIniFile file(ini);
    // The section name joins the command settings' section and the form's name with a dot.
    QVERIFY(file.ValueExists(QStringLiteral("ExifToolCommands.ExifToolCommandResultForm"), QStringLiteral("Geometry")));
    QVERIFY(file.ValueExists(QStringLiteral("ExifToolCommands.ExifToolCommandFilesForm"), QStringLiteral("Geometry")));

    // Without a settings file nothing is kept.
    TExifToolCommandSettings unnamed(dir.path());
    // Copies the context and exchanges only the settings, so the missing file name is the one
    // difference from the runs above.
    TExifToolCommandRunContext plain = context;
    plain.Settings = &unnamed;
    QRect shown;
    WhenModalIdle<TfrmExifToolCommandExecute>(Scanned, {[](TfrmExifToolCommandExecute &dialog) {
      QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      return true;
    }});
    WhenModal<TfrmExifToolCommandResult>([&shown](TfrmExifToolCommandResult &result) {
      shown = result.geometry();
      QTest::mouseClick(result.btnOk, Qt::LeftButton);
    });
    QVERIFY(RunExifToolCommandForFiles(nullptr, plain, {folder}, command));
    // The window was at resultPlace moments ago in this same process; opening elsewhere shows that
    // the place comes from the settings and not from memory shared between windows.
    QVERIFY(shown != resultPlace);
  }

  // The stand-in ends at once when asked to (exit code 7); a run that waited for the grace or for the
  // stand-in's own end would come back with a signal's code.
  void cancelEndsTheRunSoonAndLeavesTheStatistics() {
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    // The script creates "ready" only after its trap is set, so Cancel cannot arrive too early.
    // The sleep runs in the background because a shell handles a trap only after a foreground
    // command ends, while wait is interrupted at once; the trap then ends the sleep as well.
    const QString standIn = test::WriteStandInExifTool(
        dir.path(), "trap 'kill $! 2>/dev/null; exit 7' TERM\nsleep 30 &\n: > \"$(dirname \"$0\")/ready\"\nwait\n");
    TExifToolCommandSettings settings(dir.path());
    // An estimate long enough that the stand-in's start, however slow, leaves it showing.
    settings.AddRunningTime(2000, 10, false);
    TExifToolCommand command({}, QStringLiteral("Slow"), {}, QStringLiteral("-csv"), false, false, {}, {});
    const QStringList files{kImages + QStringLiteral("Canon.jpg"), kImages + QStringLiteral("GPS.jpg")};
    TfrmExifToolCommandRunner runner(nullptr, standIn, settings, command, files, {});
    QString info;
    WhenModal<TfrmExifToolCommandResult>([&info](TfrmExifToolCommandResult &result) {
      info = result.lblProcessedInfo->text();
      result.accept();
    });
    // Cancelled once the stand-in runs, whenever that is.
    QTimer poll;
    // The timer fires inside the event loop of runner.exec(), looking for the ready file every 20
    // ms.
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &runner, [&] {
      if (!QFile::exists(ready)) return;
      // Stopped first, so that a later tick cannot press Cancel again.
      poll.stop();
      QVERIFY(runner.lblEstimatedRemainigTime->isVisible());
      QVERIFY(runner.lblEstimatedRemainigTime->text().startsWith(QStringLiteral("(Estimated remaining time:")));
      SaveWidgetPicture(&runner, QStringLiteral("exiftool_command_runner"));
      runner.btnCancel->click();
    });
    poll.start();
    // A cancelled run also closes the runner as accepted; whether it was cancelled stands in
    // Result().
    QCOMPARE(runner.exec(), int(QDialog::Accepted));
    QVERIFY(runner.Result().Cancelled);
    QCOMPARE(runner.Result().ExitCode, 7);
    QVERIFY(info.startsWith(QStringLiteral("Execution of ExifTool has been canceled after")));
    // Still the 10 files and 2000 seconds entered above: a cancelled run adds nothing, since its
    // time would distort later estimates.
    QCOMPARE(settings.RunningTime(false).TotalFiles, 10);
    QCOMPARE(settings.RunningTime(false).TotalSeconds, 2000);
  }
};

QUORVEL_TEST_MAIN(ExifToolCommandDialogsTest)
#include "ExifToolCommandDialogsTest.moc"
