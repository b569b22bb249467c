/*
 * Opens the save report dialog on logs filled by hand and reads back its list, its detail fields,
 * its statistics and the clipboard. Each test builds its own log first and then the dialog from
 * it, and works the dialog through its public widgets and actions instead of simulated clicks.
 */
#include "exiftool/ui/SaveReportDialog.h"

#include "../support/WidgetPictures.h"
#include "common/text/Formatting.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

using namespace quorvel;

// Qt Test runs each private slot as a separate test. Q_OBJECT in a source file needs the .moc file
// included at the end.
class SaveReportDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void showsTheSelectedRunAndFilters() {
    TImageDataLogItems log;
    log.AddResult("/photos/2024/a.jpg", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 0, "", SecondsToDays(0.5));
    log.AddResult("/photos/2024/b.jpg", "/usr/bin/exiftool", "\"-City=B\"", nullptr, 1, "Error: refused", SecondsToDays(2.0));
    TfrmSaveReport dialog(nullptr, log);
    dialog.show();
    QCOMPARE(dialog.lbFiles->count(), 2);
    QCOMPARE(dialog.lbFiles->currentRow(), 0);
    QCOMPARE(dialog.memCommandline->toPlainText(), QStringLiteral("/usr/bin/exiftool \"-City=A\""));
    // Changing the row from code must refresh the detail fields just as a click would.
    dialog.lbFiles->setCurrentRow(1);
    QCOMPARE(dialog.memResult->toPlainText(), QStringLiteral("Error: refused"));
    SaveWidgetPicture(&dialog, QStringLiteral("save_report"));

    dialog.SetFilter(true);
    QCOMPARE(dialog.lbFiles->count(), 1);
    QVERIFY(dialog.lbFiles->item(0)->text().startsWith(QStringLiteral("Error (2.00s): ")));
    dialog.acCopyAllToClipboard->trigger();
    // The copied text has a colon after "Error", which the list entry does not.
    QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Error: (2.00s): /photos/2024/b.jpg")));
  }

  void aStepOfAFailedSaveIsListedAsUndone() {
    TImageDataLogItems log;
    // Exit code 0 alone would list this run as saved; the mark set on the returned entry takes
    // precedence.
    log.AddResult("/photos/r6.xmp", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 0, "", SecondsToDays(0.5))->SetUndone();
    log.AddResult("/photos/r6.nef", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 1, "Error: refused", SecondsToDays(1.0));
    TfrmSaveReport dialog(nullptr, log);
    dialog.show();
    QCOMPARE(dialog.lbFiles->count(), 2);
    QCOMPARE(dialog.lbFiles->item(0)->text(), QStringLiteral("Undone (0.50s): /photos/r6.xmp"));
    QVERIFY(dialog.lbFiles->item(1)->text().startsWith(QStringLiteral("Error (1.00s): ")));
    SaveWidgetPicture(&dialog, QStringLiteral("save_report_undone"));
  }

  void anEmptyListHidesStatisticsAndDisablesCopying() {
    TImageDataLogItems log;
    log.AddResult("/p/a.jpg", "exiftool", "x", nullptr, 0, "", SecondsToDays(0.25));
    TfrmSaveReport dialog(nullptr, log);
    dialog.show();
    // isVisible() is true only while the window itself is shown, so this needs the show() above.
    QVERIFY(dialog.lblStatistics->isVisible());
    // The only run has no problem, so the filter leaves the list empty.
    dialog.cbtnFilterErrorsAndWarnings->setChecked(true);
    QCOMPARE(dialog.lbFiles->count(), 0);
    QVERIFY(!dialog.lblStatistics->isVisible());
    QVERIFY(!dialog.acCopyAllToClipboard->isEnabled());
    QVERIFY(dialog.memCommandline->toPlainText().isEmpty());
  }
};

QUORVEL_TEST_MAIN(SaveReportDialogTest)
#include "SaveReportDialogTest.moc"
