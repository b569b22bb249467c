// The File Options page's custom types: the answers to typed extensions, OK writing what the store
// takes and naming what it refuses, and the link labels of the other pages.
#include "../common/WidgetPictures.h"
#include "PreferencesTesting.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "preferences/ui/Settings.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace quorvel;

class SettingsCustomTypesTest : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;
  QStringList FAnswers;  // the extensions typed, one per question; running out cancels
  QStringList FStartTexts;

  std::unique_ptr<TSettings> Store() {
    auto settings = std::make_unique<TSettings>(TestSettingsFolders(FDir));
    settings->ShowOptionsInitially = false;
    return settings;
  }

  // The entry of a custom extension (its caption is its mask).
  static int Row(const TfrmSettings &dialog, const QString &extension) {
    for (int i = 0; i < dialog.lbFileOptions->count(); ++i)
      if (dialog.lbFileOptions->item(i)->text().endsWith(u'.' + extension)) return i;
    return -1;
  }

 private Q_SLOTS:
  void init() {
    FAnswers.clear();
    FStartTexts.clear();
    TfrmSettings::InputExtension = [this](QWidget *, const QString &, const QString &, const QString &text) {
      FStartTexts << text;
      if (FAnswers.isEmpty()) return std::optional<QString>();
      return std::optional<QString>(FAnswers.takeFirst());
    };
  }

  void typedExtensionsGetTheirAnswers() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    TScriptedPrompter prompter;
    const int standard = dialog.lbFileOptions->count();
    QVERIFY(!dialog.btnFileOptionsDeleteCustom->isEnabled());
    QVERIFY(!dialog.btnFileOptionsEditCustom->isEnabled());

    struct Case {
      QString Typed;
      QString Message;  // empty: accepted
    };
    const Case cases[] = {
        {QStringLiteral("PDF"), QString()},
        {QStringLiteral("pdf"), QStringLiteral("The extension \"pdf\" exists already.")},
        {QStringLiteral("jpg"), QStringLiteral("The extension \"jpg\" exists already.")},
        {QStringLiteral("XMP"), QStringLiteral("The extension \"XMP\" is not allowed!")},
        {QStringLiteral("a/b"), QStringLiteral("Please put in a valid file extension.")},
        {QStringLiteral(" "), QStringLiteral("Please put in a valid file extension.")},
        {QStringLiteral(".png"), QString()},
    };
    for (const Case &c : cases) {
      prompter.Answer(mrOk);
      FAnswers = {c.Typed};
      const qsizetype before = prompter.Requests().size();
      dialog.btnFileOptionsAddCustom->click();
      if (c.Message.isEmpty()) {
        QCOMPARE(prompter.Requests().size(), before);
      } else {
        QCOMPARE(prompter.Requests().size(), before + 1);
        QCOMPARE(prompter.Requests().last().Text, c.Message);
        QCOMPARE(prompter.Requests().last().Kind, mtError);
      }
    }
    QCOMPARE(dialog.lbFileOptions->count(), standard + 2);
    const int pdf = Row(dialog, QStringLiteral("pdf"));
    QVERIFY(pdf >= 0);
    QVERIFY(Row(dialog, QStringLiteral("png")) >= 0);
    // The new entry is the one selected: the note shows and it can be edited or removed.
    QVERIFY(dialog.btnFileOptionsEditCustom->isEnabled());
    QVERIFY(dialog.btnFileOptionsDeleteCustom->isEnabled());
    QVERIFY(!dialog.lblFileOptionsCustomNote->isHidden());

    // Editing starts with the extension and keeps the place.
    dialog.lbFileOptions->setCurrentRow(pdf);
    FAnswers = {QStringLiteral("avi")};
    dialog.btnFileOptionsEditCustom->click();
    QCOMPARE(FStartTexts.last(), QStringLiteral("pdf"));
    QCOMPARE(Row(dialog, QStringLiteral("avi")), pdf);
    dialog.show();
    dialog.ShowPageByTag(0);
    SaveWidgetPicture(&dialog, QStringLiteral("settings_custom_types"));

    const qsizetype asked = prompter.Requests().size();
    dialog.accept();
    QCOMPARE(prompter.Requests().size(), asked);
    const QStringList stored{QStringLiteral("avi"), QStringLiteral("png")};
    QCOMPARE(settings->GetCustomFileTypes(), stored);
    QVERIFY(dialog.HasCustomFileTypesChanged());

    settings->Save();
    auto again = Store();
    again->Load();
    QCOMPARE(again->GetCustomFileTypes(), stored);
  }

  void removingLeavesTheStandardGroups() {
    auto settings = Store();
    QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
    QVERIFY(settings->AddCustomFileType(QStringLiteral("avi")));
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    const int standard = dialog.lbFileOptions->count() - 2;
    dialog.lbFileOptions->selectAll();
    QVERIFY(dialog.btnFileOptionsDeleteCustom->isEnabled());
    dialog.btnFileOptionsDeleteCustom->click();
    QCOMPARE(dialog.lbFileOptions->count(), standard);
    QVERIFY(dialog.lblFileOptionsCustomNote->isHidden());
    FAnswers.clear();  // cancel changes nothing
    dialog.btnFileOptionsAddCustom->click();
    QCOMPARE(dialog.lbFileOptions->count(), standard);
    dialog.accept();
    QVERIFY(settings->GetCustomFileTypes().isEmpty());
    QVERIFY(dialog.HasCustomFileTypesChanged());
  }

  void aTypeTheStoreRefusesIsNamedNotDropped() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    // Only an entry that passed no check can reach the store this way.
    dialog.FileOptions().PutCustomType(QStringLiteral("jpg"), -1);
    dialog.FileOptions().PutCustomType(QStringLiteral("pdf"), -1);
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.accept();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests().first().Text.endsWith(QStringLiteral(": jpg")));
    QCOMPARE(settings->GetCustomFileTypes(), QStringList{QStringLiteral("pdf")});
  }

  void okWithoutChangesKeepsTheCustomTypes() {
    auto settings = Store();
    QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    dialog.accept();
    QCOMPARE(settings->GetCustomFileTypes(), QStringList{QStringLiteral("pdf")});
    QVERIFY(!dialog.HasCustomFileTypesChanged());
  }

  void linkLabelsLeadToTheirPagesAndFollowTheChoice() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    for (QLabel *label : {dialog.lblElevationNasa, dialog.lblElevationGtopo30, dialog.lblGpsBabelLink,
                          dialog.lblGeonamesRegister, dialog.lblGeonamesMoreInfo}) {
      QVERIFY(label->openExternalLinks());
      QVERIFY(label->text().contains(QStringLiteral("href=\"https://")));
      QVERIFY(label->parentWidget());
    }
    dialog.rbtnGeonamesUseCommercial->setChecked(true);
    QVERIFY(!dialog.lblGeonamesRegister->isEnabled());
    QVERIFY(dialog.lblGeonamesRegister->text().contains(QStringLiteral("#808080")));
    dialog.rbtnGeonamesUseFree->setChecked(true);
    QVERIFY(dialog.lblGeonamesRegister->isEnabled());
    QVERIFY(dialog.lblGeonamesRegister->text().contains(QStringLiteral("#0000ff")));
    dialog.show();
    dialog.ShowPageByTag(7);
    SaveWidgetPicture(&dialog, QStringLiteral("settings_internet_links"));
  }
};

QUORVEL_TEST_MAIN(SettingsCustomTypesTest)
#include "SettingsCustomTypesTest.moc"
