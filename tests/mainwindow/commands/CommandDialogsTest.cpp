/*
 * Drives the field selection dialog, the dialogs that add and edit docking layouts and the scan
 * panel directly, with no main window around them. The test slots build their widgets as locals,
 * press the public buttons and then read the dialog result or the TDockingLayouts object the
 * dialog worked on. What a dialog remembers goes through the settings object, so a second dialog
 * built on the same object shows whether it was kept. Questions to the user are answered by
 * TScriptedPrompter, whose answer has to be queued before the click that raises the question.
 */
#include "editing/ui/EditDataSelectFields.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/commands/ui/ScanInfoPanel.h"

#include "../../support/EditDialogTesting.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

class CommandDialogsTest : public QObject {
  Q_OBJECT

 private:
  const test::TSettingsHome FHome{{.Pictures = true}};

  std::unique_ptr<TSettings> MakeSettings() { return FHome.MakeSettings(); }

 private Q_SLOTS:
  void theFieldSelectionRemembersItsChoiceAfterOk() {
    // Declared before the dialogs so that it outlives them: they get only the raw pointer.
    auto settings = MakeSettings();
    auto record = TImageData::CreateEmpty();
    // The empty device gives a loaded record without fields of its own, so the two values set next
    // are its whole content.
    record->LoadFromXmpFile(QStringLiteral("/dev/null"));
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Colosseum & Forum")));
    {
      // The inner block ends this dialog before the next one is built, so the choice can reach
      // that one only through the settings.
      TfrmEditDataSelectFields dialog(nullptr, QStringLiteral("Data\\Edit\\Paste"), settings.get(), esmPaste, record.get());
      dialog.setWindowTitle(QStringLiteral("Paste from Clipboard"));
      QVERIFY(!dialog.btnOk->isEnabled());
      // The record holds a city but no country: the country box is disabled, while the city box
      // takes the click below.
      QVERIFY(!dialog.FieldBox(T::IptcCountry)->isEnabled());
      dialog.FieldBox(T::IptcCity)->click();
      QVERIFY(dialog.btnOk->isEnabled());
      dialog.SetShowValues(true);
      // With values shown, the box carries the record's value as its text.
      QCOMPARE(dialog.FieldBox(T::IptcCity)->text(), QStringLiteral("Rome"));
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog, test::kUiWaitMs));
      SaveWidgetPicture(&dialog, QStringLiteral("field_selection_paste"));
      dialog.btnOk->click();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    TfrmEditDataSelectFields again(nullptr, QStringLiteral("Data\\Edit\\Paste"), settings.get(), esmPaste, record.get());
    QCOMPARE(again.GetSelectedFieldIds(), TImageDataItemTypeDynArray{T::IptcCity});
    // Another key and mode on the same settings object: the city stored under the Paste key must
    // not appear here.
    TfrmEditDataSelectFields other(nullptr, QStringLiteral("Data\\Edit\\Save"), settings.get(), esmTemplate, nullptr);
    QVERIFY(other.GetSelectedFieldIds().empty());
    QVERIFY(other.GetTakenDateTimeZoneOnly());
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other, test::kUiWaitMs));
    SaveWidgetPicture(&other, QStringLiteral("field_selection_template"));
  }

  void addingAnExistingNameAsksBeforeOverwriting() {
    TDockingLayouts layouts;
    layouts.AddOrReplaceLayout(QStringLiteral("Wide map"), "a", true);
    TScriptedPrompter prompter;
    TfrmLayoutsAdd dialog(nullptr, layouts);
    QVERIFY(!dialog.btnOk->isEnabled());
    // The spaces around the name are dropped: "  Wide map " is found as the existing "Wide map"
    // and also returned that way by GetName.
    dialog.coName->setEditText(QStringLiteral("  Wide map "));
    QVERIFY(dialog.btnOk->isEnabled());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, test::kUiWaitMs));
    SaveWidgetPicture(&dialog, QStringLiteral("layouts_add"));
    prompter.Answer(mrNo);
    dialog.btnOk->click();
    // Rejected is also the result of a dialog that has not finished, so this shows only that No
    // kept OK from accepting; the same dialog is then used for the second try.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(prompter.Requests().first().Text.contains(QStringLiteral("\"Wide map\" exists already")));
    prompter.Answer(mrYes);
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetName(), QStringLiteral("Wide map"));
  }

  void editingRenamesOverAnotherDeletesAndReorders() {
    TDockingLayouts layouts;
    // Each layout stores its own name as its data, so the bytes tell later which layout survived
    // under which name.
    for (const char *name : {"One", "Two", "Three", "Four"}) layouts.AddOrReplaceLayout(QString::fromLatin1(name), name, true);
    TScriptedPrompter prompter;
    TfrmLayoutsEdit dialog(nullptr, layouts);
    QVERIFY(!dialog.btnRename->isEnabled());
    QStringList answers{QStringLiteral(""), QStringLiteral("three")};
    // Stands in for the name input box. Each question takes one answer from the list, which holds
    // just two, and takeFirst needs a list that is not empty.
    dialog.AskName = [&answers](const QString &) -> std::optional<QString> { return answers.takeFirst(); };
    dialog.lbLayouts->setCurrentRow(0);
    QVERIFY(dialog.btnRename->isEnabled());
    QVERIFY(!dialog.btnSelectionUp->isEnabled());
    prompter.Answer(mrYes);
    dialog.btnRename->click();  // the empty answer asks again; "three" replaces "Three"
    // The names match without regard to case: One becomes "three" and the old "Three" goes, which
    // leaves three, Two, Four.
    QCOMPARE(dialog.lbLayouts->count(), 3);
    dialog.lbLayouts->setCurrentRow(2);  // "Four"
    // Moving Four up from row 2 gives three, Four, Two, so row 2 is Two when it is deleted below.
    dialog.btnSelectionUp->click();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, test::kUiWaitMs));
    SaveWidgetPicture(&dialog, QStringLiteral("layouts_edit"));
    dialog.lbLayouts->setCurrentRow(2);  // "Two"
    dialog.btnDelete->click();
    dialog.btnOk->click();
    QCOMPARE(layouts.GetCount(), 2);
    QCOMPARE(layouts.GetName(0), QStringLiteral("three"));
    // The renamed layout keeps the data it had as One; the data of the replaced "Three" are gone.
    QCOMPARE(layouts.GetLayout(0)->Arrangement, QByteArray("One"));
    QCOMPARE(layouts.GetName(1), QStringLiteral("Four"));
  }

  void theScanPanelCountsAndRunsItsDots() {
    TScanInfoPanel panel;
    panel.resize(420, 80);
    panel.Start();
    QVERIFY(panel.isVisible());
    TFlatScanCounts counts;
    counts.ImagesScanned = 120;
    counts.FoldersScanned = 5;
    counts.ImagesFound = 118;
    counts.FoldersFound = 4;
    panel.SetCounts(counts);
    panel.SetFolder(QStringLiteral("/home/user/Pictures/2026/Summer"));
    // The labels are read only after a Refresh that follows SetCounts and SetFolder.
    panel.Refresh();
    QCOMPARE(panel.lblSearchInfoScanned->text(), QStringLiteral("Scanned 120 images and 5 folders"));
    QCOMPARE(panel.lblSearchInfoFound->text(), QStringLiteral("Found 118 images in 4 folders"));
    QVERIFY(panel.lblSearchInfo->text().endsWith(QStringLiteral("cancel).")));
    SaveWidgetPicture(&panel, QStringLiteral("scan_panel"));
    for (int i = 0; i < 25; ++i) panel.Refresh();
    // After 26 refreshes the text still has fewer than 22 dots, so the row of dots does not grow
    // with each call.
    QVERIFY(panel.lblSearchInfo->text().count(u'.') < 22);
    panel.Stop();
    QVERIFY(!panel.isVisible());
  }
};

// Q_OBJECT in a .cpp file needs the .moc include below, after the class, or the meta-object is
// missing when linking.
QUORVEL_TEST_MAIN(CommandDialogsTest)
#include "CommandDialogsTest.moc"
