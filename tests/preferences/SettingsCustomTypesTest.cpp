// The File Options page's custom types: the answers to typed extensions, OK writing what the store
// takes and naming what it refuses, and the link labels of the other pages.
#include "../support/ModalTesting.h"
#include "../support/TitleBarWidth.h"
#include "../support/UiClicks.h"
#include "../support/WidgetPictures.h"
#include "PreferencesTesting.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/storage/IniFile.h"
#include "common/ui/TextQueryDialog.h"
#include "preferences/ui/FileOptionsPage.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

using namespace quorvel;

// Drives the real settings dialog against a store kept in a test home. Typed extensions come from
// FAnswers through a replaced TFileOptionsPage::InputExtension, and messages go to a
// TScriptedPrompter, so no question waits for a person. What OK did is read from the store and,
// where saving matters, from a second store that loads the file.
class SettingsCustomTypesTest : public QObject {
  Q_OBJECT

  test::TSettingsHome FHome;
  QStringList FAnswers;  // the extensions typed, one per question; running out cancels
  QStringList FStartTexts;
  // Taken when the test object is made, before init() puts the scripted question in its place. The
  // test of the real question needs it back.
  decltype(TFileOptionsPage::InputExtension) FProgramsQuestion = TFileOptionsPage::InputExtension;

  // Stores made here share one test home, so what one saves another can load. The tests use this
  // to check the file and not just the values in memory.
  std::unique_ptr<TSettings> Store() {
    auto settings = FHome.MakeSettings();
    settings->ShowOptionsInitially = false;
    return settings;
  }

  // The entry of a custom extension (its caption is its mask).
  static int Row(const TfrmSettings &dialog, const QString &extension) {
    for (int i = 0; i < dialog.FileOptionsPage().lbFileOptions->count(); ++i)
      if (dialog.FileOptionsPage().lbFileOptions->item(i)->text().endsWith(u'.' + extension)) return i;
    // The first match wins and -1 means no such entry. The extension is given without its dot.
    return -1;
  }

 private Q_SLOTS:
  void init() {
    // Qt Test runs init() before each test function, so answers that one test left unused cannot
    // reach the next.
    FAnswers.clear();
    FStartTexts.clear();
    TFileOptionsPage::InputExtension = [this](QWidget *, const QString &, const QString &, const QString &text) {
      // Records the text the field starts with, by which a test can tell an edit, which offers the
      // old extension, from a new entry.
      FStartTexts << text;
      // An optional without a value is how the question reports a cancel, as opposed to an empty
      // answer.
      if (FAnswers.isEmpty()) return std::optional<QString>();
      return std::optional<QString>(FAnswers.takeFirst());
    };
  }

  void typedExtensionsGetTheirAnswers() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    TScriptedPrompter prompter;
    // Counted before anything is added, because the number of standard entries is not fixed here.
    // The test expects two more at the end, for the two accepted cases.
    const int standard = dialog.FileOptionsPage().lbFileOptions->count();
    QVERIFY(!dialog.FileOptionsPage().btnFileOptionsDeleteCustom->isEnabled());
    QVERIFY(!dialog.FileOptionsPage().btnFileOptionsEditCustom->isEnabled());

    struct Case {
      QString Typed;
      QString Message;  // empty: accepted
    };
    // The cases build on each other: "PDF" is accepted first, and this is why "pdf" exists already
    // in the next one.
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
      // The requests pile up over the loop, so each case is judged by the growth: none for an
      // accepted extension, exactly one for a refused one.
      const qsizetype before = prompter.Requests().size();
      dialog.FileOptionsPage().btnFileOptionsAddCustom->click();
      if (c.Message.isEmpty()) {
        QCOMPARE(prompter.Requests().size(), before);
      } else {
        QCOMPARE(prompter.Requests().size(), before + 1);
        QCOMPARE(prompter.Requests().last().Text, c.Message);
        QCOMPARE(prompter.Requests().last().Kind, mtError);
      }
    }
    QCOMPARE(dialog.FileOptionsPage().lbFileOptions->count(), standard + 2);
    // Typed as "PDF" and found as "pdf": the entry carries the lower-case form.
    const int pdf = Row(dialog, QStringLiteral("pdf"));
    QVERIFY(pdf >= 0);
    QVERIFY(Row(dialog, QStringLiteral("png")) >= 0);
    // The new entry is the one selected: the note shows and it can be edited or removed.
    QVERIFY(dialog.FileOptionsPage().btnFileOptionsEditCustom->isEnabled());
    QVERIFY(dialog.FileOptionsPage().btnFileOptionsDeleteCustom->isEnabled());
    QVERIFY(!dialog.FileOptionsPage().lblFileOptionsCustomNote->isHidden());

    // Editing starts with the extension and keeps the place.
    dialog.FileOptionsPage().lbFileOptions->setCurrentRow(pdf);
    FAnswers = {QStringLiteral("avi")};
    dialog.FileOptionsPage().btnFileOptionsEditCustom->click();
    QCOMPARE(FStartTexts.last(), QStringLiteral("pdf"));
    // The entry keeps its row under the new name. This is also why avi comes before png in the
    // stored list below.
    QCOMPARE(Row(dialog, QStringLiteral("avi")), pdf);
    dialog.show();
    dialog.ShowPageByTag(0);
    SaveWidgetPicture(&dialog, QStringLiteral("settings_custom_types"));

    const qsizetype asked = prompter.Requests().size();
    dialog.accept();
    // No further request means that the store took both types; a refused one would be named in a
    // message.
    QCOMPARE(prompter.Requests().size(), asked);
    const QStringList stored{QStringLiteral("avi"), QStringLiteral("png")};
    QCOMPARE(settings->GetCustomFileTypes(), stored);
    QVERIFY(dialog.HasCustomFileTypesChanged());

    settings->Save();
    auto again = Store();
    again->Load();
    QCOMPARE(again->GetCustomFileTypes(), stored);
  }

  // A save of a custom type's sidecar that ExifTool did only in part advises turning on "Ignore Minor
  // Errors": the type offers that box beside its other options, and OK keeps it for the type.
  void aCustomTypeOffersIgnoreMinorErrors() {
    auto settings = Store();
    // Added before the dialog is made, so that the type is among its entries from the start.
    QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // The dialog has to be shown: isVisible() is false for a child of a hidden window, whatever
    // the page decided, and the clicks and keys below need a live window.
    QVERIFY(test::ShowActive(dialog));
    TFileOptionsPage &page = dialog.FileOptionsPage();
    const int pdf = Row(dialog, QStringLiteral("pdf"));
    QVERIFY(pdf >= 0);
    test::ClickIndex(page.lbFileOptions, page.lbFileOptions->model()->index(pdf, 0));
    QVERIFY(!page.lblFileOptionsCustomNote->isHidden());
    // The boxes are indexed by the option's enum value, so their order follows TFileFormatOption.
    QCheckBox *box = page.cbtnFileOptions[size_t(TFileFormatOption::IgnoreMinorErrors)];
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Ignore Minor Errors"));
    QCOMPARE(box->checkState(), Qt::Unchecked);
    // UseSidecarFile is not offered for a custom type, so its box is the counterpart that must
    // stay hidden on the same page.
    QVERIFY(!page.cbtnFileOptions[size_t(TFileFormatOption::UseSidecarFile)]->isVisible());
    test::ClickCheckBox(box);
    SaveWidgetPicture(&dialog, QStringLiteral("settings_custom_type_ignore_minor_errors"));
    // Return is pressed in the box itself and must reach the dialog as OK, which the result then
    // shows.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Looks the type up by its stored name, "Custom-pdf", and serves both the store that the
    // dialog wrote to and the one that loads the file later.
    const auto ignoresMinorErrors = [](const TSettings &store) {
      const TFileFormatOptions *pdf = store.FindFileFormatOptionsByName(QStringLiteral("Custom-pdf"));
      return pdf->GetOption(TFileFormatOption::IgnoreMinorErrors);
    };
    QVERIFY(ignoresMinorErrors(*settings));

    settings->Save();
    auto again = Store();
    again->Load();
    QVERIFY(ignoresMinorErrors(*again));
  }

  // The question is the program's own text query, wide enough for its title, answered by typing.
  void theCustomTypeQuestionShowsItsWholeTitle() {
    // init() has just put in the scripted question; this brings back the one kept in
    // FProgramsQuestion.
    TFileOptionsPage::InputExtension = FProgramsQuestion;
    const TTextQuery installed = GetTextQuery();
    SetTextQuery(WidgetTextQuery);
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QVERIFY(test::ShowActive(dialog));
    QString title;
    int width = 0;
    int least = 0;
    // Set up before the click, because the click does not return until the modal question has been
    // answered. The title and widths are copied out here, as the question no longer stands when
    // they are compared.
    WhenModal<QInputDialog>([&](QInputDialog &query) {
      title = query.windowTitle();
      width = query.width();
      least = test::LeastTitleBarWidth(query);
      SaveWidgetPicture(&query, QStringLiteral("settings_add_custom_type"));
      QLineEdit *field = query.findChild<QLineEdit *>();
      QVERIFY(field);
      QTest::keyClicks(field, QStringLiteral("PDF"));
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(dialog.FileOptionsPage().btnFileOptionsAddCustom, Qt::LeftButton);
    // Put back before the comparisons: a failing QCOMPARE leaves the function at once and would
    // skip it.
    SetTextQuery(installed);
    QCOMPARE(title, QStringLiteral("Add Custom File Type"));
    QVERIFY2(width >= least, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(least)));
    QVERIFY(Row(dialog, QStringLiteral("pdf")) >= 0);
    dialog.reject();
  }

  void removingLeavesTheStandardGroups() {
    auto settings = Store();
    QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
    QVERIFY(settings->AddCustomFileType(QStringLiteral("avi")));
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // The two custom types are in the list already, so they are taken off to get the number of
    // standard entries.
    const int standard = dialog.FileOptionsPage().lbFileOptions->count() - 2;
    // Selects the standard groups along with the custom types. Delete is still offered and must
    // take just the two custom ones.
    dialog.FileOptionsPage().lbFileOptions->selectAll();
    QVERIFY(dialog.FileOptionsPage().btnFileOptionsDeleteCustom->isEnabled());
    dialog.FileOptionsPage().btnFileOptionsDeleteCustom->click();
    QCOMPARE(dialog.FileOptionsPage().lbFileOptions->count(), standard);
    QVERIFY(dialog.FileOptionsPage().lblFileOptionsCustomNote->isHidden());
    FAnswers.clear();  // cancel changes nothing
    dialog.FileOptionsPage().btnFileOptionsAddCustom->click();
    QCOMPARE(dialog.FileOptionsPage().lbFileOptions->count(), standard);
    dialog.accept();
    QVERIFY(settings->GetCustomFileTypes().isEmpty());
    QVERIFY(dialog.HasCustomFileTypesChanged());
  }

  void aTypeTheStoreRefusesIsNamedNotDropped() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // Only an entry that passed no check can reach the store this way.
    dialog.FileOptions().PutCustomType(QStringLiteral("jpg"), -1);
    // A second type that the store accepts, put in after the refused one, shows that OK goes on
    // past a refusal.
    dialog.FileOptions().PutCustomType(QStringLiteral("pdf"), -1);
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.accept();
    // One message for the one refused type, with its extension at the end; pdf is stored all the
    // same.
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests().first().Text.endsWith(QStringLiteral(": jpg")));
    QCOMPARE(settings->GetCustomFileTypes(), QStringList{QStringLiteral("pdf")});
  }

  void okWithoutChangesKeepsTheCustomTypes() {
    auto settings = Store();
    QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    dialog.accept();
    QCOMPARE(settings->GetCustomFileTypes(), QStringList{QStringLiteral("pdf")});
    // The flag follows a difference in the types, not the fact that OK was pressed.
    QVERIFY(!dialog.HasCustomFileTypesChanged());
  }

  void linkLabelsLeadToTheirPagesAndFollowTheChoice() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    for (QLabel *label : {dialog.MiscPage().lblElevationNasa, dialog.MiscPage().lblElevationGtopo30, dialog.MiscPage().lblGpsBabelLink,
                          dialog.InternetPage().lblGeonamesRegister, dialog.InternetPage().lblGeonamesMoreInfo,
                          dialog.InternetPage().lblGeonamesCommercialToken}) {
      // With openExternalLinks on, the label opens a clicked link itself and needs no handler.
      QVERIFY(label->openExternalLinks());
      QVERIFY(label->text().contains(QStringLiteral("href=\"https://")));
      QVERIFY(label->parentWidget());
    }
    // The free service's registration and the commercial token's account page are offered by turns: in
    // the palette's link colour, else in its grey.
    QLabel *registration = dialog.InternetPage().lblGeonamesRegister;
    QLabel *token = dialog.InternetPage().lblGeonamesCommercialToken;
    // Colour names of the form #rrggbb can be searched for in the label's rich text, where the
    // link's colour is written.
    const QString link = registration->palette().color(QPalette::Link).name();
    const QString grey = registration->palette().color(QPalette::Disabled, QPalette::WindowText).name();
    // If the palette gave the same colour twice, the checks below could not tell an offered link
    // from a greyed one.
    QVERIFY(link != grey);
    // Goes to the commercial service and back, so each label changes both ways. With commercial
    // true the registration is disabled and grey while the token link is enabled and coloured;
    // with false they swap.
    for (const bool commercial : {true, false}) {
      (commercial ? dialog.InternetPage().rbtnGeonamesUseCommercial : dialog.InternetPage().rbtnGeonamesUseFree)->setChecked(true);
      QCOMPARE(registration->isEnabled(), !commercial);
      QVERIFY(registration->text().contains(commercial ? grey : link));
      QCOMPARE(token->isEnabled(), commercial);
      QVERIFY(token->text().contains(commercial ? link : grey));
    }
    dialog.show();
    dialog.ShowPageByTag(7);
    SaveWidgetPicture(&dialog, QStringLiteral("settings_internet_links"));
  }
};

// The moc file included after this holds the meta-object code for the class. A Q_OBJECT class
// defined in a .cpp file needs it there, and through it Qt Test finds the private slots to run.
QUORVEL_TEST_MAIN(SettingsCustomTypesTest)
#include "SettingsCustomTypesTest.moc"
