// The shown folder changed from outside while photos in it hold unsaved changes, with the real window,
// real photos and the real ExifTool: photos replaced by other pictures and fields written by another
// program. No change is dropped without the user being told.
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "exiftool/ui/SaveReportDialog.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// The save reports the window opens while it lives: each is read and closed; the first is pictured
// under the name given.
class TReportWatch {
 public:
  explicit TReportWatch(const QString &picture = {}) {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this, picture] {
      auto *report = qobject_cast<TfrmSaveReport *>(QApplication::activeModalWidget());
      if (!report || !report->isVisible()) return;
      ++Shown;
      ErrorsOnly = report->cbtnFilterErrorsAndWarnings->isChecked();
      Entries.clear();
      for (int i = 0; i < report->lbFiles->count(); ++i) {
        report->lbFiles->setCurrentRow(i);
        Entries << report->lbFiles->item(i)->text() + u' ' + report->memResult->toPlainText();
      }
      if (Shown == 1 && !picture.isEmpty()) SaveWidgetPicture(report, picture);
      report->reject();
    });
    FTimer.start();
  }

  int Shown = 0;
  bool ErrorsOnly = false;
  QStringList Entries;

 private:
  QTimer FTimer;
};

}  // namespace

class FolderChangesWindowTest : public QObject {
  Q_OBJECT

 private:
  static TImageData &Listed(TfrmQuorvelMain &window, const QString &file) {
    return window.FileList().Model().ItemsOfPath(file).front()->GetImageData();
  }

  static TMyExplorerItem *Item(TfrmQuorvelMain &window, const QString &file) {
    const std::vector<TMyExplorerItem *> items = window.FileList().Model().ItemsOfPath(file);
    return items.size() == 1 ? items.front() : nullptr;
  }

  static void ChangeCaption(TfrmQuorvelMain &window, const QString &file, const QString &caption) {
    TImageData &record = Listed(window, file);
    GiveZones(record);
    record.SetValue(T::IptcCaption, Variant(caption));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
  }

  static void PressSave(TfrmQuorvelMain &window) {
    QVERIFY(window.Action(QStringLiteral("acSaveChanges"))->isEnabled());
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  }

  static void WaitSaved(TfrmQuorvelMain &window) {
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && !window.SaveQueue()->IsBusy(), test::kUiWaitMs);
  }

  // Moves the file over the target in one step, as mv does.
  static bool MoveOver(const QString &file, const QString &target) {
    return std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0;
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }

  // A caption typed but not saved while another program writes into the photo: the caption it wrote
  // gives way to the user's, and the report that the save opens names the field and both values; a
  // field the user left alone keeps what the other program wrote, and the save opens no report.
  void aSaveOverAnotherProgramsValueSaysSoInTheReport_data() {
    QTest::addColumn<QStringList>("outside");
    QTest::addColumn<bool>("told");
    QTest::newRow("the same field") << QStringList{"-ImageDescription=Theirs", "-Caption-Abstract=Theirs",
                                                   "-XMP-dc:Description=Theirs"}
                                    << true;
    QTest::newRow("another field") << QStringList{"-IPTC:City=Theirs"} << false;
  }

  void aSaveOverAnotherProgramsValueSaysSoInTheReport() {
    QFETCH(QStringList, outside);
    QFETCH(bool, told);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    ChangeCaption(window, files[0], QStringLiteral("Mine"));
    QVERIFY_CHILD_OK(test::RunChild(QStringLiteral("exiftool"), QStringList{"-q", "-overwrite_original"} << outside << files[0]));

    TReportWatch report(QStringLiteral("save_report_values_of_another_program"));
    PressSave(window);
    WaitSaved(window);
    QTRY_VERIFY_WITH_TIMEOUT(!Listed(window, files[0]).HasChanges(), test::kUiWaitMs);
    // A report that opens does so before the saves are done with.
    QTest::qWait(100);
    QCOMPARE(report.Shown, told ? 1 : 0);
    if (told) {
      QVERIFY(report.ErrorsOnly);
      QCOMPARE(report.Entries.size(), 1);
      const QString entry = report.Entries.first();
      QVERIFY2(entry.contains(QStringLiteral("a.jpg")) && entry.contains(QStringLiteral("changed by another program")), qPrintable(entry));
      QVERIFY2(entry.contains(QStringLiteral("Caption: \"Theirs\" is replaced by \"Mine\"")), qPrintable(entry));
    }
    for (const char *tag : {"IPTC:Caption-Abstract", "XMP-dc:Description", "IFD0:ImageDescription"})
      QCOMPARE_TAG(files[0], QString::fromLatin1(tag), QStringLiteral("Mine"));
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:City"), told ? QString() : QStringLiteral("Theirs"));
  }

  // Another camera's picture moved over a photo with a typed caption: the save asks before it writes
  // the caption into the new picture, naming the photo and both cameras. No leaves the picture as it
  // is and keeps the caption unsaved while the other photo is saved; Yes writes it; Cancel saves none.
  void aPhotoReplacedByAnotherPictureIsAskedAbout_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(mrNo);
    QTest::newRow("Yes") << int(mrYes);
    QTest::newRow("Cancel") << int(mrCancel);
  }

  void aPhotoReplacedByAnotherPictureIsAskedAbout() {
    QFETCH(int, answer);
    QTemporaryDir photos;
    const QString pentax = test::CopyPhotos(photos.path(), {"Pentax_K10D.jpg"}, QStringLiteral("Pentax.jpg")).value(0);
    const QString other = test::CopyPhotos(photos.path(), {"other.jpg"}).value(0);
    QTemporaryDir elsewhere;
    const QString fuji = test::CopyPhotos(elsewhere.path(), {"DSCF0001.jpg"}, QStringLiteral("FujiFilm.jpg")).value(0);
    QVERIFY(!pentax.isEmpty() && !other.isEmpty() && !fuji.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    ChangeCaption(window, pentax, QStringLiteral("Mine P"));
    ChangeCaption(window, other, QStringLiteral("Mine O"));
    QVERIFY(MoveOver(fuji, pentax));
    TScriptedPrompter prompter;
    prompter.Answer(answer);

    TReportWatch report;
    PressSave(window);
    QCOMPARE(prompter.Requests().size(), 1);
    const TPromptRequest question = prompter.Requests().first();
    QVERIFY2(question.Text.contains(QStringLiteral("hold other pictures now")), qPrintable(question.Text));
    QVERIFY2(question.Details.contains(pentax) && question.Details.contains(QStringLiteral("PENTAX K10D")) &&
                 question.Details.contains(QStringLiteral("FinePix2400Zoom")) && !question.Details.contains(other),
             qPrintable(question.Details));
    QCOMPARE(question.DefaultResult, int(mrNo));
    WaitSaved(window);
    const bool saved = answer == mrYes;
    QTRY_COMPARE_WITH_TIMEOUT(Listed(window, pentax).HasChanges(), !saved, test::kUiWaitMs);
    QCOMPARE_TAG(pentax, QStringLiteral("IFD0:Model"), QStringLiteral("FinePix2400Zoom"));
    QCOMPARE_TAG(pentax, QStringLiteral("IPTC:Caption-Abstract"), saved ? QStringLiteral("Mine P") : QString());
    QCOMPARE_TAG(other, QStringLiteral("IPTC:Caption-Abstract"), answer == mrCancel ? QString() : QStringLiteral("Mine O"));
    QCOMPARE(Listed(window, other).HasChanges(), answer == mrCancel);
    if (!saved) QCOMPARE(VariantText(Listed(window, pentax).GetValue(T::IptcCaption)), QStringLiteral("Mine P"));
    // Nothing failed: what was not written was the user's choice.
    QCOMPARE(report.Shown, 0);
  }
};

QUORVEL_TEST_MAIN(FolderChangesWindowTest)
#include "FolderChangesWindowTest.moc"
