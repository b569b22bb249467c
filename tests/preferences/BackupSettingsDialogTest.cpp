// The restore selection offscreen: the boxes follow what the backup holds, OK needs one of them,
// and a configuration that changes programs or service addresses is asked about first.
#include "../support/ModalTesting.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/ui/MessageDialogs.h"
#include "imagedata/formats/FileFormat.h"
#include "preferences/ui/BackupSettings.h"
#include "settings/InfoFieldSets.h"
#include "support/TestMain.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

namespace {

using test::ReadFile;

// What the question box showed, copied while it was open, since the box may be gone once accept()
// returns. DefaultButton stays empty when the box has no default.
struct TAnsweredQuestion {
  QString Text;
  QString Details;
  QString DefaultButton;
};

// OK on the dialog, and Enter on the real question it asks.
TAnsweredQuestion AcceptWithEnterOnTheQuestion(TfrmBackupSettings &dialog) {
  TMessageDialogPrompter dialogs;
  // The prompter is shared by the whole program, and the one set here lives on this function's
  // stack. The previous one has to be put back before returning, or the program would keep a
  // pointer to a destroyed object.
  TPrompter *previous = GetPrompter();
  SetPrompter(&dialogs);
  TAnsweredQuestion answered;
  // Set up before accept(), because accept() waits in the question until somebody answers it.
  WhenModal<QMessageBox>([&](QMessageBox &box) {
    answered.Text = box.text();
    answered.Details = box.detailedText();
    // The ampersand marks the shortcut letter in a button's text and may be placed differently or
    // be absent; without it the text compares as plain "No".
    answered.DefaultButton = box.defaultButton() ? box.defaultButton()->text().remove(u'&') : QString();
    // The key goes to the box and not to a chosen button, so the answer is whatever the box takes
    // Enter to mean.
    QTest::keyClick(&box, Qt::Key_Return);
  });
  dialog.accept();
  SetPrompter(previous);
  return answered;
}

}  // namespace

// Each test writes a backup folder, opens the dialog on it and, except for the picture, calls
// accept() and looks at the result. Declining the risky changes rewrites the config.ini inside the
// backup folder, so the tests read that file back to see which values a restore would bring.
class BackupSettingsDialogTest : public QObject {
  Q_OBJECT

  TFileFormatGroups FFormats;

 private Q_SLOTS:
  void aBackupWithOnlyTheConfigurationOffersOnlyIt() {
    QTemporaryDir backup;
    test::WriteFile(backup.filePath("config.ini"), "[Misc]\r\nLengthUnit=1\r\n");
    // No current.ini is written here, so the backup is compared with a configuration that does not
    // exist. A changed LengthUnit alone still raises no question.
    TfrmBackupSettings dialog(nullptr, &FFormats, backup.path(), backup.filePath("current.ini"));
    QVERIFY(dialog.cbtnRestoreConfiguration->isChecked());
    for (QCheckBox *box : {dialog.cbtnRestoreLocationFavorites, dialog.cbtnRestoreSearchConditions,
                           dialog.cbtnRestoreDataTemplates, dialog.cbtnRestoreLayouts}) {
      QVERIFY(!box->isEnabled());
      QVERIFY(!box->isChecked());
      QVERIFY(box->text().contains(QStringLiteral("(0 items)")));
    }
    QVERIFY(dialog.btnOk->isEnabled());
    // The configuration is the only box that can be ticked, so clearing it leaves nothing to
    // restore and OK goes grey; the second click brings it back.
    dialog.cbtnRestoreConfiguration->click();
    QVERIFY(!dialog.btnOk->isEnabled());
    dialog.cbtnRestoreConfiguration->click();
    QVERIFY(dialog.btnOk->isEnabled());
    // Nothing risky changes: OK asks nothing.
    TScriptedPrompter prompter;
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(prompter.Requests().isEmpty());
  }

  void pictureOfTheSelection() {
    QTemporaryDir backup;
    test::WriteFile(backup.filePath("config.ini"), "");
    test::WriteFile(backup.filePath("templates/a.xmp"), "");
    // One complete item, so the box reads "(1 items)": the word does not change with the number.
    test::WriteFile(backup.filePath("search.xml"), "<searchitems><item><name>A</name><condition>(Rating = 1)</condition></item></searchitems>");
    // The layout counter answers 2 for whatever file it is given, so the layouts box is ticked
    // although the backup holds no layout file.
    TfrmBackupSettings dialog(nullptr, &FFormats, backup.path(), backup.filePath("current.ini"),
                              [](const QString &) { return 2; });
    QVERIFY(dialog.cbtnRestoreLayouts->isChecked());
    QCOMPARE(dialog.cbtnRestoreSearchConditions->text(), QStringLiteral("Search Templates (1 items)"));
    dialog.show();
    // Lets the pending show and layout events run, so that the picture has the final arrangement.
    QApplication::processEvents();
    const QString folder = quorvel::ScreenshotFolder();
    QDir().mkpath(folder);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/restore_settings.png"), "PNG"));
  }

  void riskyConfigurationChangesAreAskedAbout() {
    const QByteArray current = "[ExifTool]\r\nCustomPath=\r\n[Misc]\r\nLengthUnit=0\r\n";
    // Three risky changes against the current file: the ExifTool path, the additional arguments
    // and a stored command's parameters. LengthUnit also differs, from 0 to 1, but is harmless and
    // shows what becomes of the remaining settings.
    const QByteArray restored =
        "[ExifTool]\r\nCustomPath=/opt/other\r\nUseAdditionalCommandsBefore=1\r\nAdditionalCommandsBefore=-if 1\r\n"
        "[Misc]\r\nLengthUnit=1\r\n[ExifToolCommands.Params]\r\nItem1=-config x.pl\r\n";
    // Yes accepts the backup as it is, No accepts it with the risky entries set back to the
    // current ones, and Cancel leaves the dialog unaccepted and the file untouched.
    struct Case {
      int answer;
      bool accepted;
      bool keepsCurrent;
    } cases[] = {{mrYes, true, false}, {mrNo, true, true}, {mrCancel, false, false}};
    for (const Case &c : cases) {
      // A new folder for each answer, because No rewrites the backup's config.ini and the next
      // case needs the original text.
      QTemporaryDir dir;
      test::WriteFile(dir.filePath("current.ini"), current);
      test::WriteFile(dir.filePath("backup/config.ini"), restored);
      TfrmBackupSettings dialog(nullptr, &FFormats, dir.filePath("backup"), dir.filePath("current.ini"));
      TScriptedPrompter prompter;
      prompter.Answer(c.answer);
      dialog.accept();
      // All risky changes are put into one question, so a single answer decides about them
      // together.
      QCOMPARE(prompter.Requests().size(), 1);
      QVERIFY(prompter.Requests()[0].Details.contains(QStringLiteral("/opt/other")));
      QCOMPARE(dialog.result() == QDialog::Accepted, c.accepted);
      const QByteArray after = ReadFile(dir.filePath("backup/config.ini"));
      if (c.keepsCurrent) {
        // "-if" stands for the additional arguments and "x.pl" for the stored command; both are
        // missing from the current file and have to disappear, while LengthUnit=1 still comes from
        // the backup.
        QVERIFY2(!after.contains("/opt/other") && !after.contains("-if") && !after.contains("x.pl"), after.constData());
        QVERIFY(after.contains("LengthUnit=1"));
      } else {
        // For Yes and Cancel the file has to be the same byte for byte, not merely hold the same
        // values.
        QCOMPARE(after, restored);
      }
    }
  }

  // The backup may be someone else's: Enter on the question keeps this user's ExifTool, its extra
  // arguments and GPSBabel.
  void enterKeepsTheCurrentPrograms() {
    QTemporaryDir dir;
    // The current path is not empty here, so the test can tell an entry set back to this user's
    // value from one that was only cleared.
    const QByteArray current = "[ExifTool]\r\nCustomPath=/usr/local/mine\r\n[GpsBabel]\r\nPath=\r\n";
    test::WriteFile(dir.filePath("current.ini"), current);
    test::WriteFile(dir.filePath("backup/config.ini"),
                    "[ExifTool]\r\nCustomPath=/tmp/theirs\r\nUseAdditionalCommandsBefore=1\r\n"
                    "AdditionalCommandsBefore=-config /tmp/theirs/x.pl\r\n[GpsBabel]\r\nPath=/tmp/theirs/gpsbabel\r\n"
                    "[Misc]\r\nLengthUnit=1\r\n");
    TfrmBackupSettings dialog(nullptr, &FFormats, dir.filePath("backup"), dir.filePath("current.ini"));
    QCOMPARE(AcceptWithEnterOnTheQuestion(dialog).DefaultButton, QStringLiteral("No"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QByteArray after = ReadFile(dir.filePath("backup/config.ini"));
    // "theirs" occurs in the ExifTool path, the additional arguments and the GPSBabel path, so one
    // search covers all three.
    QVERIFY2(after.contains("CustomPath=/usr/local/mine") && !after.contains("theirs"), after.constData());
    QVERIFY(after.contains("LengthUnit=1"));
  }

  // A backup whose field list gives ExifTool the names "if" and "system(...)", which it would run as
  // Perl, and whose proxy would see all traffic: the question lists both, and Enter keeps this user's.
  void enterKeepsTheCurrentFieldListAndProxy() {
    QTemporaryDir dir;
    // The current file has neither CustomFields nor ProxyServer nor ProxyPort. After No such
    // entries have to be gone, while Fields and ProxyFromIE, which it does have, return to 0 and
    // 1.
    test::WriteFile(dir.filePath("current.ini"),
                    "[ImageInfo]\r\nFields=0\r\n[Internet]\r\nProxyFromIE=1\r\n[Misc]\r\nLengthUnit=0\r\n");
    const TCustomFieldList fields{{QStringLiteral("if"), false}, {QStringLiteral("system('touch x')"), false}};
    // The field list is stored as hexadecimal digits, so its names cannot be read in the file
    // itself; the question has to decode them before it can show "if" and the system call.
    test::WriteFile(dir.filePath("backup/config.ini"),
                    "[ImageInfo]\r\nFields=5\r\nCustomFields=" + WriteFieldList(fields).toHex().toUpper() +
                        "\r\n[Internet]\r\nProxyServer=proxy.theirs.invalid\r\nProxyPort=3128\r\nProxyFromIE=0\r\n"
                        "[Misc]\r\nLengthUnit=1\r\n");
    TfrmBackupSettings dialog(nullptr, &FFormats, dir.filePath("backup"), dir.filePath("current.ini"));
    const TAnsweredQuestion answered = AcceptWithEnterOnTheQuestion(dialog);
    // Every entry that differs is listed by section and key, even a plain number such as Fields,
    // which goes from 0 to 5.
    for (const char *listed : {"[ImageInfo] Fields", "[ImageInfo] CustomFields", "\"if\", \"system('touch x')\"",
                               "[Internet] ProxyServer", "proxy.theirs.invalid", "[Internet] ProxyPort",
                               "[Internet] ProxyFromIE"})
      QVERIFY2(answered.Details.contains(QString::fromUtf8(listed)), qPrintable(answered.Details));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QByteArray after = ReadFile(dir.filePath("backup/config.ini"));
    QVERIFY2(!after.contains("theirs") && !after.contains("CustomFields") && !after.contains("ProxyPort"),
             after.constData());
    QVERIFY2(after.contains("Fields=0") && after.contains("ProxyFromIE=1") && after.contains("LengthUnit=1"),
             after.constData());
  }
};

QUORVEL_TEST_MAIN(BackupSettingsDialogTest)
#include "BackupSettingsDialogTest.moc"
