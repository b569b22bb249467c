/*
 * Drives the dialog that edits a text pattern with placeholders, partly through its widgets and
 * methods and partly with real key and mouse events. A test opens the form on a config.ini in a
 * temporary folder, sets or types a pattern and puts the caret into a placeholder; the panel of
 * options for it must then show, and a change in either the panel or the pattern must reach the
 * other. The tests that check the example line load a sample picture first, the others pass no
 * record. Clicking OK ends the tests that check the ini file, which is read back once the form is
 * gone.
 */
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"

#include "../../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/storage/IniFile.h"
#include "../../support/SharedFixtures.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataFields.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

using test::kImages;
// The same section serves for seeding the ini file, for the forms and for reading the result back.
const QString kSection = QStringLiteral("CaptionPatterns");

// The panel shown is laid out before its picture is taken.
void PutCaret(TfrmEditImageDataTextTemplate &form, int caret) {
  // The panel is asked for outright after the caret is set, so the checks do not hang on when the
  // form reacts to the caret. Handling the pending events then settles the layout, which matters
  // where sizes and positions are compared.
  form.edTemplate->setCursorPosition(caret);
  form.ShowPlaceholderOptions();
  QApplication::processEvents();
}

// Types the text into the edit over what it held.
void TypeOver(QWidget *edit, const QString &text) {
  // Ctrl+A selects the old text, so the first key typed replaces it. The parameter is a plain
  // QWidget because both the pattern's edit and the counter's start are filled this way.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// Types "{Counter}_x" over the pattern with the caret in the placeholder, whose options then show.
void TypeCounterPattern(TfrmEditImageDataTextTemplate &form) {
  TypeOver(form.edTemplate, QStringLiteral("{Counter}_x"));
  // Typing leaves the caret behind "_x"; Home and one step right put it just after the opening
  // brace, at position 1.
  QTest::keyClick(form.edTemplate, Qt::Key_Home);
  QTest::keyClick(form.edTemplate, Qt::Key_Right);
}

// Opens the button's menu with a click and clicks the entry of that caption in it.
bool ChooseFromMenu(QToolButton *button, const QString &entry) {
  // The click that opens the menu does not return until the menu has closed, so the choice has to
  // be made from a timer that fires meanwhile. The timer's function works on locals by reference,
  // which is fine as the timer ends with this function.
  bool chosen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // The menu may not be up yet; the next tick looks again.
    if (!menu || !menu->isVisible()) return;
    // Stopped before the click, which could otherwise let another tick in while the entry is being
    // handled.
    poll.stop();
    for (QAction *action : menu->actions()) {
      if (action->text() != entry) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      chosen = true;
      return;
    }
    // Without a matching entry the menu is closed, so the blocked click returns and the caller's
    // check fails instead of the test hanging.
    menu->close();
  });
  poll.start();
  QTest::mouseClick(button, Qt::LeftButton);
  return chosen;
}

}  // namespace

// QtTest runs each private slot as a test, so a new test has to be declared among them. The class
// stands in a .cpp file with Q_OBJECT, hence the .moc include at the end.
class EditImageDataTextTemplateDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The {City} stored under RenameFiles must be neither the starting pattern nor a fifth entry of
  // the list.
  void startsWithTheBuiltInPatterns() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    {
      // UpdateFile writes the value out, and the block ends this object before the form opens the
      // same file.
      TIniFile file(ini);
      file.WriteUtf8String(kSection, QStringLiteral("RenameFiles"), QStringLiteral("{City}"));
      file.UpdateFile();
    }
    auto record = TImageData::CreateEmpty(kImages + QStringLiteral("Canon.jpg"));
    record->EnsureLoaded();
    TfrmEditImageDataTextTemplate form(nullptr, record.get(), 3, ini, kSection, QStringLiteral("RenameFiles"), true,
                                       false);
    form.show();
    QCOMPARE(form.GetTemplate(), QStringLiteral("{TakenDate:yyyy-mm-dd-hhnnss}"));
    QCOMPARE(form.coTemplates->count(), 4);
    QCOMPARE(form.coTemplates->currentText(), QStringLiteral("Taken Date"));
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Date);
    // In date formats "mm" is the month and "nn" the minute: the picture taken on 4 December 2003
    // at 06:46:52 gives this text.
    QCOMPARE(form.lblExampleResult->text(), QStringLiteral("2003-12-04-064652"));
    SaveWidgetPicture(&form, QStringLiteral("text_template_date"));

    // A colon in a file name shows as "_".
    form.SetTemplate(QStringLiteral("{TakenDate:hh:nn}"));
    // The first colon ends the field's name, the second belongs to the date format.
    QCOMPARE(form.lblExampleResult->text(), QStringLiteral("06_46"));
    // A pattern that equals no entry of the list selects none, and then there is nothing to
    // remove.
    QCOMPARE(form.coTemplates->currentIndex(), -1);
    QVERIFY(!form.btnRemove->isEnabled());
  }

  void optionsFollowTheCaret() {
    QTemporaryDir dir;
    TfrmEditImageDataTextTemplate form(nullptr, nullptr, 1, dir.filePath(QStringLiteral("config.ini")), kSection,
                                       QStringLiteral("GoogleEarthExport"), false, false);
    form.show();
    form.SetTemplate(QStringLiteral("{Counter:5:3:R}_{City:3-7}_{Coordinates:lat:s}"));
    // Caret 3 lies in the counter placeholder, whose parts are the start 5, three digits and R for
    // random.
    PutCaret(form, 3);
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Counter);
    QCOMPARE(form.edCounterStart->value(), 5);
    QVERIFY(form.rbtnCounterCustom->isChecked());
    QCOMPARE(form.edCounterDigits->value(), 3);
    QVERIFY(form.cbtnCounterRandom->isChecked());
    SaveWidgetPicture(&form, QStringLiteral("text_template_counter"));
    form.edCounterStart->setValue(1);
    form.rbtnCounterAutomatic->setChecked(true);
    form.cbtnCounterRandom->setChecked(false);
    // Start 1, automatic digits and no random order are the defaults, so all three parts vanish
    // from the placeholder. The rest of the pattern stays untouched.
    QCOMPARE(form.GetTemplate(), QStringLiteral("{Counter}_{City:3-7}_{Coordinates:lat:s}"));

    // The counter placeholder has shrunk to nine characters, so the city now begins at 10 and
    // caret 12 is inside it; before the change, 12 was still in the counter.
    PutCaret(form, 12);
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Text);
    QCOMPARE(form.edTextFrom->value(), 3);
    // The pattern names the first and last character, the panel the first and a length: 3-7 is
    // five characters.
    QCOMPARE(form.edTextLength->value(), 5);
    SaveWidgetPicture(&form, QStringLiteral("text_template_text"));
    form.edTextFrom->setValue(1);
    form.edTextLength->setValue(99);
    // From 1 with a length of 99 means the whole text, so the range is dropped.
    QCOMPARE(form.GetTemplate(), QStringLiteral("{Counter}_{City}_{Coordinates:lat:s}"));

    // With the city shortened as well, the coordinates begin at 17. Their "lat" picks the latitude
    // and "s" the hexagesimal format, which has no use for a number of decimals.
    PutCaret(form, 20);
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Coordinates);
    QVERIFY(form.rbtnCoordinatesLatitude->isChecked());
    QVERIFY(form.rbtnCoordinateFormatHexagesimal->isChecked());
    QVERIFY(!form.edCoordinatesDecimals->isEnabled());
    SaveWidgetPicture(&form, QStringLiteral("text_template_coordinates"));

    // PutCaret is left out on purpose here: SetTemplate alone has to bring up the panel and check
    // the button for "k".
    form.SetTemplate(QStringLiteral("{Speed:k}"));
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Speed);
    QVERIFY(form.SpeedButtons[0]->isChecked());
    form.SpeedButtons[2]->setChecked(true);
    QCOMPARE(form.GetTemplate(), QStringLiteral("{Speed:m}"));
    SaveWidgetPicture(&form, QStringLiteral("text_template_speed"));
  }

  // The caret walks over placeholders with option panels of different heights and over plain text:
  // the dialog keeps its height and OK its place.
  void theDialogKeepsItsHeightWhileTheCaretMoves() {
    QTemporaryDir dir;
    TfrmEditImageDataTextTemplate form(nullptr, nullptr, 1, dir.filePath(QStringLiteral("config.ini")), kSection,
                                       QStringLiteral("RenameFiles"), true, false);
    form.show();
    // The size is taken as the yardstick below, so the window must be on screen and laid out
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.SetTemplate(QStringLiteral("x_{Counter}_{City}_{Coordinates}_{Speed}_{TakenDate}_y"));
    QApplication::processEvents();
    const QSize size = form.size();
    // Mapped to the form, as the button's own position would only tell its place within its
    // parent.
    const QPoint ok = form.btnOk->mapTo(&form, QPoint());
    // The placeholders begin at 2, 12, 19, 33 and 41, so each caret falls inside the one named
    // beside it. Carets 0 and 54 are the two ends of the pattern, in plain text where no panel
    // applies.
    const std::pair<int, TPlaceholderPanel> carets[] = {
        {3, TPlaceholderPanel::Counter}, {0, TPlaceholderPanel::None},     {13, TPlaceholderPanel::Text},
        {22, TPlaceholderPanel::Coordinates}, {36, TPlaceholderPanel::Speed}, {44, TPlaceholderPanel::Date},
        {54, TPlaceholderPanel::None}};
    for (const auto &[caret, panel] : carets) {
      PutCaret(form, caret);
      QCOMPARE(form.VisiblePanel(), panel);
      QCOMPARE(form.size(), size);
      QCOMPARE(form.btnOk->mapTo(&form, QPoint()), ok);
    }
    SaveWidgetPicture(&form, QStringLiteral("text_template_caret_on_text"));
  }

  // The counter's start takes fifteen digits as typed, into the pattern and its example, and an entry
  // of a field menu replaces the selected characters of the pattern.
  void typedStartsAndChosenPlaceholdersReachThePattern() {
    QTemporaryDir dir;
    auto record = TImageData::CreateEmpty(kImages + QStringLiteral("Canon.jpg"));
    record->EnsureLoaded();
    TfrmEditImageDataTextTemplate form(nullptr, record.get(), 1, dir.filePath(QStringLiteral("config.ini")), kSection,
                                       QStringLiteral("RenameFiles"), true, false);
    form.show();
    // Typed keys and the focus need an active window, not just a visible one.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TypeCounterPattern(form);
    QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Counter);
    // Fifteen nines are far beyond 2147483647, so a start kept in a 32-bit integer anywhere on the
    // way would show here.
    TypeOver(form.edCounterStart, QStringLiteral("999999999999999"));
    QCOMPARE(form.GetTemplate(), QStringLiteral("{Counter:999999999999999}_x"));
    QCOMPARE(form.lblExampleResult->text(), QStringLiteral("999999999999999_x"));
    // A change of another counter option keeps the start as it is.
    QTest::mouseClick(form.cbtnCounterRandom, Qt::LeftButton, {}, QPoint(4, form.cbtnCounterRandom->height() / 2));
    // The number of digits is still automatic and has no part of its own, so R follows the start
    // directly, unlike in "{Counter:5:3:R}".
    QCOMPARE(form.GetTemplate(), QStringLiteral("{Counter:999999999999999:R}_x"));
    SaveWidgetPicture(&form, QStringLiteral("text_template_large_counter"));

    TypeOver(form.edTemplate, QStringLiteral("a_old_b"));
    // Home and two steps right reach position 2, after "a_"; three more with Shift select "old".
    QTest::keyClick(form.edTemplate, Qt::Key_Home);
    QTest::keyClick(form.edTemplate, Qt::Key_Right);
    QTest::keyClick(form.edTemplate, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) QTest::keyClick(form.edTemplate, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(form.edTemplate->selectedText(), QStringLiteral("old"));
    // The selection has to outlast the opening of the menu, or the entry would be inserted beside
    // "old" instead of replacing it.
    QVERIFY(ChooseFromMenu(form.MenuButtons.at(7), QStringLiteral("Folder")));
    QCOMPARE(form.GetTemplate(), QStringLiteral("a_{Folder}_b"));
    // Nothing selected: the entry is inserted at the caret.
    QTest::keyClick(form.edTemplate, Qt::Key_End);
    QVERIFY(ChooseFromMenu(form.MenuButtons.at(7), QStringLiteral("Counter")));
    QCOMPARE(form.GetTemplate(), QStringLiteral("a_{Folder}_b{Counter}"));
  }

  // A comma typed into the counter's start is no thousands separator: "60,0" starts at 60, never 600,
  // and a start with a fraction is refused with a word until it is corrected.
  void aTypedCommaInTheCounterStartIsNoThousandsSeparator() {
    // The first case is accepted as it stands, since ",0" adds no fraction. The second is refused
    // and then corrected to 78, neither cut to 7 nor read as 75.
    const struct {
      QString keys, pattern;
    } cases[] = {
        {QStringLiteral("60,0"), QStringLiteral("{Counter:60}_x")},
        {QStringLiteral("7,5"), QStringLiteral("{Counter:78}_x")},
    };
    for (const auto &c : cases) {
      QTemporaryDir dir;
      const QString ini = dir.filePath(QStringLiteral("config.ini"));
      {
        TfrmEditImageDataTextTemplate form(nullptr, nullptr, 1, ini, kSection, QStringLiteral("RenameFiles"), true,
                                           false);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TypeCounterPattern(form);
        QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Counter);
        TypeOver(form.edCounterStart, c.keys);
        TScriptedPrompter prompter;
        const bool fraction = !c.keys.endsWith(QLatin1Char('0'));
        // The answer is queued ahead of the Tab key, because the message comes up while that key
        // is being handled.
        if (fraction) prompter.Answer(mrOk);
        // Leaving the field is what has the entry checked.
        QTest::keyClick(form.edCounterStart, Qt::Key_Tab);
        QCOMPARE(prompter.Requests().size(), fraction ? 1 : 0);
        if (fraction) {
          QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("Please put in a valid number."));
          // After the message the focus is back in the field and the text is still as typed, so
          // the user can correct it.
          QCOMPARE(QApplication::focusWidget(), form.edCounterStart);
          QCOMPARE(form.edCounterStart->text(), c.keys);
          // The digit after the comma was meant as the last one.
          QTest::keyClick(form.edCounterStart, Qt::Key_Backspace);
          // The first Backspace took the 5 and this one takes the comma, which leaves 7 for the 8
          // to follow.
          QTest::keyClick(form.edCounterStart, Qt::Key_Backspace);
          QTest::keyClick(form.edCounterStart, Qt::Key_8);
          QTest::keyClick(form.edCounterStart, Qt::Key_Tab);
        }
        QCOMPARE(form.GetTemplate(), c.pattern);
        QTest::mouseClick(form.btnOk, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
      }
      // Read only after the form's block has ended, so this is what OK left in the file.
      QCOMPARE(TIniFile(ini).ReadUtf8String(kSection, QStringLiteral("RenameFiles")), c.pattern);
    }
  }

  void menuEntriesToggleAndPatternsAreSaved() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("config.ini"));
    {
      TfrmEditImageDataTextTemplate form(nullptr, nullptr, 1, ini, kSection, QStringLiteral("RenameFiles"), true,
                                         false);
      form.show();
      form.SetTemplate(QStringLiteral("{TakenDate:yyyy}_x"));
      // The caret is in the middle of the date placeholder: the new field must go behind it, not
      // split it.
      PutCaret(form, 4);
      form.FieldClicked(Ord(T::IptcCity));
      QCOMPARE(form.GetTemplate(), QStringLiteral("{TakenDate:yyyy}{City}_x"));
      // The caret has moved into the new placeholder, so a second click on the same field takes it
      // out again.
      QCOMPARE(form.VisiblePanel(), TPlaceholderPanel::Text);
      form.FieldClicked(Ord(T::IptcCity));
      QCOMPARE(form.GetTemplate(), QStringLiteral("{TakenDate:yyyy}_x"));

      TScriptedPrompter prompter;
      TScriptedTextQuery query;
      // The name differs from the built-in "Taken Date" only in case and must count as the same:
      // the list stays at four entries and keeps the old spelling. Both answers are queued before
      // the click that asks for them.
      query.AnswerText(QStringLiteral("taken date"));
      prompter.Answer(mrYes);  // replace the built-in pattern of that name
      form.btnSave->click();
      QCOMPARE(form.coTemplates->count(), 4);
      QCOMPARE(form.coTemplates->currentText(), QStringLiteral("Taken Date"));
      QVERIFY(form.btnRemove->isEnabled());
      // Confirms the removal.
      prompter.Answer(mrOk);
      form.btnRemove->click();
      QCOMPARE(form.coTemplates->count(), 3);
      // The blanks at both ends are there to be trimmed: the file must hold the pattern without
      // them.
      form.SetTemplate(QStringLiteral(" {Folder}_{Counter} "));
      form.btnOk->click();
    }
    TIniFile file(ini);
    QCOMPARE(file.ReadUtf8String(kSection, QStringLiteral("RenameFiles")), QStringLiteral("{Folder}_{Counter}"));
    // The three patterns left in the list and the RenameFiles value make four.
    QCOMPARE(file.ReadSection(kSection).size(), 4);
  }
};

QUORVEL_TEST_MAIN(EditImageDataTextTemplateDialogTest)
#include "EditImageDataTextTemplateDialogTest.moc"
