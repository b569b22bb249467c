// The dialog over real records: two JPEG files whose cities the Western code page cannot hold, one
// Cyrillic and one Greek; the dry runs are the save's own.
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "imagedata/codepages/CodePages.h"
#include "imagedata/codepages/ui/IptcCodepageSaveWarning.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "settings/Settings.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

using namespace quorvel;

namespace {

// Built once and passed by reference to each dialog below. A page number missing here makes
// findData give -1, and Choose would then empty the selector.
const TCodePages &AnsiPages() {
  static const TCodePages pages({{1252, QStringLiteral("1252  (ANSI - Latin I)")},
                                 {1250, QStringLiteral("1250  (ANSI - Central Europe)")},
                                 {1251, QStringLiteral("1251  (ANSI - Cyrillic)")},
                                 {1253, QStringLiteral("1253  (ANSI - Greek)")}});
  return pages;
}

}  // namespace

// QTest calls init before each test slot and cleanup after it, so a test starts with both records
// on page 1252 and one logged problem for each. The dialog lists them in the order of the dry
// runs: row 0 is Moscow, row 1 Athens.
class IptcCodepageSaveWarningTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test::TSettingsHome> FFolder;
  std::unique_ptr<TSettings> FSettings;
  std::shared_ptr<TImageData> FMoscow;
  std::shared_ptr<TImageData> FAthens;
  std::unique_ptr<TImageDataLogItems> FLog;

  // The city is set only in memory; the picture on disk stays without it. Null means the picture
  // could not be written, which init checks before it uses the records.
  std::shared_ptr<TImageData> Record(const QString &name, const QString &city) {
    const QString file = FFolder->Path(name);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(file)) return nullptr;
    auto record = TImageData::CreateEmpty(file);
    record->EnsureLoaded();
    record->SetValue(TImageDataItemType::IptcCity, Variant(city));
    return record;
  }

  // The save's dry run as it finds the problems before the dialog is shown.
  void DryRun(TImageData &record) {
    // Held in a local to the end of the function because the save gets the bare pointer.
    const auto options = FSettings->FindFileFormatOptions(record.GetFileName());
    TImageDataSaveArgs args = FSettings->SaveArgs(options.get(), FLog.get());
    args.Simulate = true;
    args.ExifToolPath.clear();
    // The run must fail and leave its problem in FLog. A failing QVERIFY ends only this helper,
    // not init, which therefore counts the problems itself.
    QVERIFY(!record.Save(args));
  }

  static bool IsRed(QListWidget *list, int row) {
    // An entry without a colour of its own gives a default brush, which is black, so it counts as
    // not red.
    return list->item(row)->data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red);
  }

  // The format of the error text's last character.
  static QTextCharFormat ErrorFormat(TfrmIptCodepageSaveWarning &form) {
    QTextCursor cursor(form.memErrors->document());
    cursor.movePosition(QTextCursor::End);
    return cursor.charFormat();
  }

  static void Choose(TfrmIptCodepageSaveWarning &form, int codePage) {
    // QComboBox does not emit activated when the index is set from code, so this only moves the
    // selector; the test then clicks an assign button.
    form.coCodepages->setCurrentIndex(form.coCodepages->findData(codePage));
  }

 private Q_SLOTS:
  void init() {
    FFolder = std::make_unique<test::TSettingsHome>(
        test::THomeLayout{.Documents = QStringLiteral("data"), .DataInDocuments = true});
    FSettings = FFolder->MakeSettings();
    FMoscow = Record(QStringLiteral("moscow.jpg"), QStringLiteral(u"Москва"));
    FAthens = Record(QStringLiteral("athens.jpg"), QStringLiteral(u"Αθήνα"));
    QVERIFY(FMoscow && FAthens);
    FLog = std::make_unique<TImageDataLogItems>();
    DryRun(*FMoscow);
    DryRun(*FAthens);
    QCOMPARE(FLog->GetProblemCount(), 2);
  }

  // Can run twice: one test calls it at the end of each pass and QTest calls it again, when
  // resetting the empty pointers does nothing. The folder goes last because the records name files
  // in it.
  void cleanup() {
    FLog.reset();
    FMoscow.reset();
    FAthens.reset();
    FSettings.reset();
    FFolder.reset();
  }

  void listsTheFilesAndShowsTheFocusedProblem() {
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    QCOMPARE(form.liFiles->count(), 2);
    QCOMPARE(form.liFiles->item(0)->text(), QStringLiteral("moscow.jpg"));
    QCOMPARE(form.liFiles->currentRow(), 0);
    QVERIFY(form.liFiles->item(0)->isSelected());
    QVERIFY(!IsRed(form.liFiles, 0));  // selected entries keep the selection colours
    QVERIFY(IsRed(form.liFiles, 1));
    // One question mark stands for each lost letter: six for Москва, five for Αθήνα in the next
    // test. Only the end is compared, as other text may come before it.
    QVERIFY(form.memErrors->toPlainText().endsWith(QStringLiteral(u"IPTC:City: Москва -> ??????")));
    QCOMPARE(ErrorFormat(form).foreground().color(), QColor(192, 0, 75));
    QCOMPARE(ErrorFormat(form).fontWeight(), int(QFont::Normal));
    QCOMPARE(form.coCodepages->currentData().toInt(), 1252);
    QVERIFY(form.btnCodepageAssignToSelection->isEnabled());
  }

  void choosingAPageThatHoldsTheTextsClearsTheMarkAndCancelRestoresIt() {
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    Choose(form, 1251);
    form.btnCodepageAssignToSelection->click();
    // The click changes the record at once, while the dialog is still open, so Cancel has
    // something to take back.
    QCOMPARE(FMoscow->GetIptcSaveCodePage(), 1251);
    QCOMPARE(form.memErrors->toPlainText(), QStringLiteral("OK"));
    QCOMPARE(ErrorFormat(form).fontWeight(), int(QFont::Bold));
    QCOMPARE(FAthens->GetIptcSaveCodePage(), 1252);

    // The Greek file is still marked; the fixed one is no longer, also when not selected.
    form.liFiles->setCurrentRow(1);
    QVERIFY(!IsRed(form.liFiles, 0));
    QVERIFY(form.memErrors->toPlainText().endsWith(QStringLiteral(u"IPTC:City: Αθήνα -> ?????")));
    form.liFiles->setCurrentRow(0);
    SaveWidgetPicture(&form, QStringLiteral("IptcCodepageSaveWarning"));

    form.btnCancel->click();
    QCOMPARE(form.result(), int(mrCancel));
    QCOMPARE(FMoscow->GetIptcSaveCodePage(), 1252);
    QCOMPARE(FAthens->GetIptcSaveCodePage(), 1252);
  }

  void okAndIgnoreKeepOnlyThePagesThatHoldTheTexts() {
    for (const int result : {int(mrOk), int(mrIgnore)}) {
      // QTest has already run init for this slot, but each pass needs a fresh start: after Ok,
      // Athens would stay on 1253 with no problem left.
      init();
      TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
      Choose(form, 1253);
      // 1253 holds Αθήνα but not Москва, so one assignment gives both outcomes. Row 1 must be
      // unselected for the colour check to mean anything, since a selected entry hides its red
      // mark.
      form.btnCodepageAssignToAll->click();
      QVERIFY(!form.liFiles->item(1)->isSelected());
      QVERIFY(!IsRed(form.liFiles, 1));
      (result == mrOk ? form.btnOk : form.btnIgnore)->click();
      QCOMPARE(form.result(), result);
      QCOMPARE(FAthens->GetIptcSaveCodePage(), 1253);  // holds the Greek text: kept
      QCOMPARE(FMoscow->GetIptcSaveCodePage(), 1252);  // still failing: back to its page
      cleanup();
    }
  }

  // 1253 has no Cyrillic, so the city fails as it did with 1252. The failing page stays on the
  // record while the dialog is open; closing the dialog is what puts the old one back.
  void aFailingDryRunGivesTheEntryTheNewProblem() {
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    Choose(form, 1253);
    form.btnCodepageAssignToSelection->click();
    QCOMPARE(form.liFiles->count(), 2);  // the dry run's new log item is not listed
    QVERIFY(form.memErrors->toPlainText().endsWith(QStringLiteral(u"IPTC:City: Москва -> ??????")));
    QCOMPARE(FMoscow->GetIptcSaveCodePage(), 1253);
  }

  void theSelectorShowsTheSharedPageOnly() {
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    form.liFiles->selectAll();
    QCOMPARE(form.coCodepages->currentData().toInt(), 1252);

    // Choosing in the selector reduces the selection to the focused file.
    form.coCodepages->setCurrentIndex(form.coCodepages->findData(1251));
    // Sent by hand, as a user's choice would send it. No button is clicked: the signal alone
    // assigns the page to the focused file.
    Q_EMIT form.coCodepages->activated(form.coCodepages->currentIndex());
    QCOMPARE(form.liFiles->selectedItems().size(), 1);
    QCOMPARE(FMoscow->GetIptcSaveCodePage(), 1251);
    QCOMPARE(FAthens->GetIptcSaveCodePage(), 1252);

    form.liFiles->selectAll();
    // Moscow is now on 1251 and Athens on 1252. With no shared page the selector is empty, so
    // there is nothing to assign and both buttons are off.
    QCOMPARE(form.coCodepages->currentIndex(), -1);
    QVERIFY(!form.btnCodepageAssignToSelection->isEnabled());
    QVERIFY(!form.btnCodepageAssignToAll->isEnabled());
  }

  // A page tried for saving leaves the texts as they were read: a text the user left alone that the page
  // cannot hold keeps the file failing, and is named, instead of being read as other characters.
  void aTriedPageMustHoldTheTextsLeftAlone() {
    const QStringList files = test::CopyPhotosWithIptc(FFolder->Path(QStringLiteral("photos")), {QStringLiteral("kiev.jpg")},
                                                       QStringLiteral("cp1251"),
                                                       {QStringLiteral(u"-IPTC:Caption-Abstract=Привет мир")});
    QVERIFY(!files.isEmpty());
    auto record = TImageData::CreateEmpty(files[0]);
    record->EnsureLoaded();
    // The caption in the file is in 1251, so the record must read it by that page. It is also the
    // page the record goes back to when 1250 fails.
    record->SetIptcCodePage(1251);
    // 1251 lacks Ł, ó and ź, so the first dry run fails on the city. 1250 holds them but no
    // Cyrillic, so trying it moves the failure from the city to the caption.
    record->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral(u"Łódź")));
    // A new log drops the two problems from init, which leaves this record as the dialog's focused
    // entry.
    FLog = std::make_unique<TImageDataLogItems>();
    DryRun(*record);
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    Choose(form, 1250);
    QTest::mouseClick(form.btnCodepageAssignToSelection, Qt::LeftButton);
    QVERIFY2(form.memErrors->toPlainText().contains(QStringLiteral(u"IPTC:Caption: Привет мир")),
             qPrintable(form.memErrors->toPlainText()));
    QVERIFY(!form.memErrors->toPlainText().contains(QStringLiteral("IPTC:City")));
    QCOMPARE(VariantText(record->GetValue(TImageDataItemType::IptcCaption)), QStringLiteral(u"Привет мир"));

    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(record->GetIptcSaveCodePage(), 1251);
  }

  void assigningToAllLeavesFilesThatAlreadyHaveThePage() {
    TfrmIptCodepageSaveWarning form(nullptr, *FLog, *FSettings, AnsiPages());
    Choose(form, 1251);
    form.btnCodepageAssignToSelection->click();
    // A text the page cannot hold, set behind the dialog's back: not checked again, so still OK.
    FMoscow->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral(u"Αθήνα")));
    // Moscow already has 1251 and is passed over; a new check would have replaced OK with a
    // problem. Athens goes from 1252 to 1251, fails and keeps its red mark.
    form.btnCodepageAssignToAll->click();
    QCOMPARE(form.memErrors->toPlainText(), QStringLiteral("OK"));
    QCOMPARE(FAthens->GetIptcSaveCodePage(), 1251);
    QVERIFY(IsRed(form.liFiles, 1));
  }
};

QUORVEL_TEST_MAIN(IptcCodepageSaveWarningTest)
#include "IptcCodepageSaveWarningTest.moc"
