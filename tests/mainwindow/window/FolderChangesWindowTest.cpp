// The shown folder changed from outside while photos in it hold unsaved changes, with the real window,
// real photos and the real ExifTool: the folder removed, photos renamed, deleted and replaced by other
// pictures, and fields written by another program. No change is dropped without the user being told.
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

  // A card pulled out with rated photos on it: the rated photos stay in the list, struck through, with
  // their ratings, and the user is told which; the others leave. The card back, a refresh offers the
  // ratings for saving and writes them into the photos, and lists the others again, each file once.
  void aFolderThatGoesKeepsTheChangedPhotosUntilItIsBack() {
    QTemporaryDir base;
    const QString card = base.filePath(QStringLiteral("card with blanks"));
    const QStringList names{"a.jpg", "b.jpg", "c.jpg"};
    const QStringList files = test::CopyPhotos(card, names);
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, card, 3));
    TFileListPanel &list = window.FileList();
    for (const QString &file : {files[0], files[1]}) {
      GiveZones(list.FocusFileByPath(file)->GetImageData());
      window.Action(QStringLiteral("acFilesRating4"))->trigger();
    }
    QCOMPARE(list.Counts().FilesUnsaved, 2);
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);

    QVERIFY(QDir(card).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(prompter.Requests().size(), 1, test::kUiWaitMs);
    const TPromptRequest notice = prompter.Requests().first();
    QVERIFY2(notice.Text.startsWith(QStringLiteral("2 photos with unsaved changes are gone from the folder")),
             qPrintable(notice.Text));
    QVERIFY2(notice.Text.contains(QStringLiteral("Their changes are kept")), qPrintable(notice.Text));
    QVERIFY2(notice.Details.contains(files[0]) && notice.Details.contains(files[1]) && !notice.Details.contains(files[2]),
             qPrintable(notice.Details));
    QCOMPARE(list.Model().ItemCount(), 2);
    for (const QString &file : {files[0], files[1]}) {
      TMyExplorerItem *item = Item(window, file);
      QVERIFY(item && item->Missing);
      QCOMPARE(item->GetImageData().GetRating(T::Rating), 4);
      QVERIFY(item->GetImageData().HasChanges());
    }
    QVERIFY(list.Model().ItemsOfPath(files[2]).empty());
    QCOMPARE(list.Counts().FilesUnsaved, 2);
    SaveWidgetPicture(&window, QStringLiteral("main_window_photos_gone_with_changes"));

    QVERIFY(!test::CopyPhotos(card, names).isEmpty());
    prompter.Answer(mrYes);
    TReportWatch report;
    window.Action(QStringLiteral("acFilesRefresh"))->trigger();
    QCOMPARE(prompter.Requests().size(), 2);
    QVERIFY(prompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    WaitSaved(window);
    for (const QString &file : {files[0], files[1]}) {
      QCOMPARE_TAG(file, QStringLiteral("XMP:Rating"), QStringLiteral("4"));
      QVERIFY(!Item(window, file)->Missing);
      QVERIFY(!Listed(window, file).HasChanges());
    }
    window.Action(QStringLiteral("acFilesRefresh"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(list.Model().ItemCount(), 3, test::kUiWaitMs);
    for (const QString &file : files) QVERIFY(Item(window, file));
    QCOMPARE(prompter.Requests().size(), 2);
    QCOMPARE(report.Shown, 0);
  }

  // Four captions typed, then one photo renamed and one deleted by another program: the user hears of
  // both, and their items keep the captions; the renamed file is listed anew without one. The save
  // writes the other two, and its report names the two it could not write, which keep their changes.
  void aPhotoRenamedOrDeletedKeepsItsChangesAndTheSaveSaysSo() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 4));
    for (const QString &file : files) ChangeCaption(window, file, QStringLiteral("Mine ") + QFileInfo(file).baseName());
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);

    const QString renamed = photos.filePath(QStringLiteral("renamed.jpg"));
    QVERIFY(QFile::rename(files[0], renamed));
    QVERIFY(QFile::remove(files[1]));
    QTRY_VERIFY_WITH_TIMEOUT(Item(window, renamed) != nullptr && prompter.Requests().size() == 1, test::kUiWaitMs);
    const TPromptRequest notice = prompter.Requests().first();
    QVERIFY2(notice.Text.startsWith(QStringLiteral("2 photos with unsaved changes are gone")), qPrintable(notice.Text));
    QVERIFY2(notice.Details.contains(files[0]) && notice.Details.contains(files[1]), qPrintable(notice.Details));
    QVERIFY(!notice.Details.contains(files[2]) && !notice.Details.contains(renamed));
    QVERIFY(!Listed(window, renamed).HasChanges());
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 4);

    TReportWatch report;
    PressSave(window);
    WaitSaved(window);
    QTRY_COMPARE_WITH_TIMEOUT(report.Shown, 1, test::kUiWaitMs);
    QVERIFY(report.ErrorsOnly);
    QCOMPARE(report.Entries.size(), 2);
    for (const QString &gone : {files[0], files[1]}) {
      // The report's list shortens the paths; its message names the file whole.
      const QStringList entries = report.Entries.filter(gone);
      QVERIFY2(entries.size() == 1 && entries.first().contains(QStringLiteral("is gone")), qPrintable(report.Entries.join(u'\n')));
      QVERIFY(Item(window, gone)->Missing);
      QCOMPARE(VariantText(Listed(window, gone).GetValue(T::IptcCaption)), QStringLiteral("Mine ") + QFileInfo(gone).baseName());
    }
    QCOMPARE_TAG(files[2], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("Mine c"));
    QCOMPARE_TAG(files[3], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("Mine d"));
    QCOMPARE_TAG(renamed, QStringLiteral("IPTC:Caption-Abstract"), QString());
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 2);
    QCOMPARE(prompter.Requests().size(), 1);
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
    QVERIFY2(question.Text.startsWith(QStringLiteral("A photo changed here holds another picture now (1 file)")),
             qPrintable(question.Text));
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

  // The list read again while changes wait, as the refresh does once the question about them was
  // answered: a caption another program wrote gives way to the typed one, and a picture another
  // program put in a photo's place keeps the changes off it; the user is told of both.
  void aRefreshTellsOfAnotherProgramsValuesAndPictures_data() {
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("told");
    QTest::newRow("a caption written") << false << QStringLiteral("Pentax_K10D.jpg: Caption: \"Theirs\" is replaced by \"Mine\"");
    QTest::newRow("another picture") << true << QStringLiteral("PENTAX K10D");
  }

  void aRefreshTellsOfAnotherProgramsValuesAndPictures() {
    QFETCH(bool, replaced);
    QFETCH(QString, told);
    QTemporaryDir photos;
    const QString pentax = test::CopyPhotos(photos.path(), {"Pentax_K10D.jpg"}, QStringLiteral("Pentax.jpg")).value(0);
    QTemporaryDir elsewhere;
    const QString fuji = test::CopyPhotos(elsewhere.path(), {"DSCF0001.jpg"}, QStringLiteral("FujiFilm.jpg")).value(0);
    QVERIFY(!pentax.isEmpty() && !fuji.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    ChangeCaption(window, pentax, QStringLiteral("Mine"));
    if (replaced) {
      QVERIFY(MoveOver(fuji, pentax));
    } else {
      QVERIFY_CHILD_OK(test::RunChild(QStringLiteral("exiftool"),
                                      {"-q", "-overwrite_original", "-Caption-Abstract=Theirs", "-XMP-dc:Description=Theirs", pentax}));
    }
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);

    window.FileList().Refresh(false);
    QTRY_COMPARE_WITH_TIMEOUT(prompter.Requests().size(), 1, test::kUiWaitMs);
    const TPromptRequest notice = prompter.Requests().first();
    QVERIFY2(notice.Details.contains(told), qPrintable(notice.Details));
    QVERIFY2(notice.Text.contains(replaced ? QStringLiteral("1 photo with unsaved changes holds another picture now") : QStringLiteral("values given here are kept")),
             qPrintable(notice.Text));
    TImageData &record = Listed(window, pentax);
    QVERIFY(record.HasChanges());
    QCOMPARE(VariantText(record.GetValue(T::IptcCaption)), QStringLiteral("Mine"));
    // A replaced photo's record stays the read picture's: its camera, not the new one's.
    QCOMPARE(VariantText(record.GetValue(T::ExifModel)), QStringLiteral("PENTAX K10D"));
  }
};

QUORVEL_TEST_MAIN(FolderChangesWindowTest)
#include "FolderChangesWindowTest.moc"
