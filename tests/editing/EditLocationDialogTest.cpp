/*
 * Drives the edit dialog for image data with simulated keys, clicks and widget signals, then
 * checks what reaches the image records and, in two tests, the files on disk. A test builds
 * records from sample images, hands them to a form, changes its widgets, and leaves the image by
 * Next, the file list, OK or Cancel. Leaving by Next, the list or OK is what stores values in a
 * record; a record reaches its file only through a TImageDataQueue. Messages are answered by a
 * scripted prompter, whose answers are queued before the step that raises them. Records are
 * created before the form and read again after it has stored.
 */
#include "editing/ui/EditLocation.h"

#include "../support/ChildRun.h"
#include "../support/EditDialogTesting.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "../support/RecordTestSupport.h"
#include "../support/SharedFixtures.h"
#include "imagedata/record/ImageData.h"
#include "geo/OlsonTZData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveLog.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

using test::kImages;

// Zone offsets are fractions of a day, so 5.5 * kHour is the +05:30 of Kolkata, about 0.229.
constexpr double kHour = 1.0 / 24;

// Adds a date page to the plain edit options, with three fixed zones. The callback ignores its
// argument, so these offsets are the same for every date; a test that needs daylight saving has to
// load real zone data instead. Tests pick zones by position in this list, so its order matters:
// index 2 is Kolkata.
TEditDataOptions DateOptions() {
  TEditDataOptions options = EditOptions();
  options.dates = {true, QStringLiteral("Europe/Paris"), [](double) {
                     return std::vector<TTimeZoneChoice>{
                         {"America/New_York", "(UTC-05:00) America / New York", -5 * kHour, 0, "USA"},
                         {"Europe/Paris", "(UTC+01:00) Europe / Paris", kHour, 0, "FRA"},
                         {"Asia/Kolkata", "(UTC+05:30) Asia / Kolkata", 5.5 * kHour, 0, "IND"}};
                   }};
  return options;
}

using test::NumberIn;

// Replaces the whole text by key events, then emits editingFinished by hand, because the focus
// stays in the edit and the signal would not come by itself. That runs the dialog's handling of a
// finished value without a Tab key.
void Type(QLineEdit *edit, const QString &text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  Q_EMIT edit->editingFinished();
}

}  // namespace

class EditLocationDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void oneImageShowsNoNavigation() {
    auto records = Records({QStringLiteral("GPS.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    QVERIFY(!form.lbFiles->isVisible());
    QVERIFY(!form.btnNext->isVisible());
    QCOMPARE(form.edLatitudeDecimal->text(), QStringLiteral("54.98966667"));
    QVERIFY(!form.edLatitudeSexagesimal->text().isEmpty());
    const char *pages[] = {"edit_data_location", "edit_data_source", "edit_data_keywords", "edit_data_contact"};
    // Page numbers are not tab indexes. The contact page is number 5 but sits at tab 3, which is
    // what the last check of this test sees, and the date page, number 4, is left out here.
    for (int page : {1, 2, 3, 5}) {
      form.ShowPage(page);
      // Turns the page number into an index of the names above: 1 gives 0, 2 gives 1, 3 gives 2
      // and 5 gives 3.
      SaveWidgetPicture(&form, QString::fromLatin1(pages[page == 1 ? 0 : page == 5 ? 3 : page - 1]));
    }
    QCOMPARE(form.pc->currentIndex(), 3);
  }

  // Walks through all sample images without typing. Next stores the image it leaves and OK stores
  // the last one, so a value that changed merely by being shown and read back, for example by
  // rounding to eight decimals, would turn up as a change here.
  void confirmingWithoutEditsKeepsEveryRecord() {
    auto records = Records(QDir(kImages).entryList(QDir::Files, QDir::Name));
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    // Starts at 1 because n images need n - 1 clicks to reach the last.
    for (size_t i = 1; i < records.size(); ++i) form.btnNext->click();
    QCOMPARE(form.CurrentIndex(), int(records.size()) - 1);
    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    for (const auto &record : records) QVERIFY2(!record->HasChanges(), qPrintable(record->GetFileName()));
  }

  // A latitude outside -90 to 90 keeps the dialog on its image and the record unchanged; a valid
  // one is stored on leaving, here through the file list instead of Next.
  void outOfRangePositionHoldsTheImage() {
    TScriptedPrompter prompter;
    // Just one answer is queued, for the single message expected below.
    prompter.Answer(mrOk);
    auto records = Records({QStringLiteral("GPS.jpg"), QStringLiteral("IPTC.jpg"), QStringLiteral("Canon.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    QVERIFY(form.lbFiles->isVisible());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_several"));
    QVERIFY(!form.btnPrior->isEnabled());

    Type(form.edLatitudeDecimal, QStringLiteral("95"));
    form.btnNext->click();
    QCOMPARE(form.CurrentIndex(), 0);
    // Both the finished edit and the click on Next have happened by now, yet the user may see the
    // message only once.
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests().front().Text, QStringLiteral("The latitude has to be between -90 and 90."));
    QVERIFY(!records[0]->HasChanges());

    // A decimal comma is read like a point, and both boxes are rewritten: 45,5 becomes
    // 45.50000000, and the half degree becomes 30 minutes in the sexagesimal box.
    Type(form.edLatitudeDecimal, QStringLiteral("45,5"));
    QCOMPARE(form.edLatitudeDecimal->text(), QStringLiteral("45.50000000"));
    QCOMPARE(form.edLatitudeSexagesimal->text(), QStringLiteral("N45") + QChar(0x00B0) + QStringLiteral("30'0.00\""));
    form.lbFiles->setCurrentRow(2);
    QCOMPARE(form.CurrentIndex(), 2);
    QVERIFY(!form.btnNext->isEnabled());
    // Index 0 is the image's own position; index 1, used further down, is its destination.
    QCOMPARE(records[0]->GetLatitude(0), 45.5);
  }

  // A direction refused on leaving its edit is refused by OK too: the dialog stays open with the focus
  // in the edit and the image keeps its direction.
  void okRefusesTheDirectionLeavingRefuses() {
    TScriptedPrompter prompter;
    auto records = Records({QStringLiteral("GPS.jpg")});
    const double direction = records[0]->GetImageDirection();
    TfrmEditLocation form(nullptr, EditOptions(), records);
    // The window has to be active, not merely shown, since hasFocus is false for a widget in an
    // inactive window.
    ShowActive(form);
    form.edDirection->setFocus();
    QTest::keyClick(form.edDirection, Qt::Key_A, Qt::ControlModifier);
    // The upper bound is excluded: 360 is refused although the message names it, while 359 is
    // taken below.
    QTest::keyClicks(form.edDirection, QStringLiteral("360"));
    prompter.Answer(mrOk);
    QTest::keyClick(form.edDirection, Qt::Key_Tab);
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests().back().Text, QStringLiteral("Value between 0 and 360"));
    QVERIFY(form.edDirection->hasFocus());

    // The wrong text is still in the box, so OK checks it again and needs a second answer.
    prompter.Answer(mrOk);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(prompter.Requests().size(), 2);
    QCOMPARE(prompter.Requests().back().Text, QStringLiteral("Value between 0 and 360"));
    QVERIFY(form.isVisible());
    QVERIFY(form.edDirection->hasFocus());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_direction_refused"));
    QVERIFY(!records[0]->HasChanges());
    QCOMPARE(records[0]->GetImageDirection(), direction);

    // Typed again within the range, OK takes it with the geographic reference.
    QTest::keyClick(form.edDirection, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.edDirection, QStringLiteral("359"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Still two messages in all, so the accepted value raised none.
    QCOMPARE(prompter.Requests().size(), 2);
    QCOMPARE(records[0]->GetImageDirection(), 359.0);
    QCOMPARE(int(records[0]->FDirectionRef), 1);
  }

  // A destination the direction does not point at, and the direction, stay as they are while the
  // keyboard passes through their boxes; a direction typed there aims the destination, a destination
  // typed there turns the direction, a corrected digit and all.
  void onlyTypedValuesMoveDestinationAndDirection() {
    const struct {
      const char *name;
      // A pointer to member lets the table name a box before the form exists; each case then
      // applies it to its own form.
      QLineEdit *TfrmEditLocation::*box;
      QString keys;  // '\b' is Backspace; none: the box is only passed through
      double latitude, longitude, direction;
    } cases[] = {
        {"direction passed", &TfrmEditLocation::edDirection, QString(), 48.2, 11.7, 45},
        {"direction typed", &TfrmEditLocation::edDirection, QStringLiteral("9\b90"), 48.18999859, 11.70802729, 90},
        {"destination passed", &TfrmEditLocation::edDestLatitudeDecimal, QString(), 48.2, 11.7, 45},
        {"degrees passed", &TfrmEditLocation::edDestLongitudeSexagesimal, QString(), 48.2, 11.7, 45},
        {"destination typed", &TfrmEditLocation::edDestLatitudeDecimal, QStringLiteral("48.3\b19"), 48.19, 11.7, 89.99627},
    };
    for (const auto &c : cases) {
      auto records = Records({QStringLiteral("GPS.jpg")});
      records[0]->SetPosition(false, 1, 48.19, 11.69, 45, 48.2, 11.7, false);
      TfrmEditLocation form(nullptr, EditOptions(), records);
      ShowActive(form);
      QLineEdit *box = form.*c.box;
      box->setFocus();
      // Selecting everything makes the first key replace the old value. A case without keys skips
      // this and sends only the Tab.
      if (!c.keys.isEmpty()) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      // Keys go one by one so that the dialog also sees the states in between: 9, empty, 9 and
      // then 90 in the direction case. The end result must not depend on them.
      for (const QChar key : c.keys) {
        if (key == u'\b')
          QTest::keyClick(box, Qt::Key_Backspace);
        else
          QTest::keyClicks(box, QString(key));
      }
      QTest::keyClick(box, Qt::Key_Tab);
      QTest::mouseClick(form.btnOk, Qt::LeftButton);
      QCOMPARE(form.result(), int(QDialog::Accepted));
      // Positions are compared to a millionth of a degree and the direction to a thousandth,
      // because they come out of trigonometry and of text with limited decimals.
      QVERIFY2(std::fabs(records[0]->GetLatitude(1) - c.latitude) < 1e-6, c.name);
      QVERIFY2(std::fabs(records[0]->GetLongitude(1) - c.longitude) < 1e-6, c.name);
      QVERIFY2(std::fabs(records[0]->GetImageDirection() - c.direction) < 1e-3, c.name);
    }
  }

  // Keys typed into a box one at a time, a wrong one corrected, reach the record only when the dialog
  // stores it: the favourite at the typed position is chosen all the same, and Esc leaves the record
  // as it was.
  void typedKeysWaitForTheStore() {
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    // The favourite lies at latitude 54.99, just off the 54.98966667 of GPS.jpg, and at the
    // image's longitude. It is thus not matched at first, and typing the latitude alone is enough
    // to reach it.
    settings->LocationFavorites().Add(QStringLiteral("Quay"), 100, 54.99, -1.91416667, false, false, -10000,
                                      QByteArray(), QString(), QString(), QString(), QString(), QString(), nullptr);
    const struct {
      const char *name;
      // A function instead of a pointer to member, because the city box is looked up in
      // FieldControls and is no member of its own.
      std::function<QWidget *(TfrmEditLocation &)> box;
      QString keys;  // '\b' is Backspace
      bool favourite;
    } cases[] = {
        {"latitude", [](TfrmEditLocation &f) { return f.edLatitudeDecimal; }, QStringLiteral("5\b54.99"), true},
        {"degrees", [](TfrmEditLocation &f) { return f.edLatitudeSexagesimal; }, QStringLiteral("N 54 58\b9 24"), true},
        {"longitude", [](TfrmEditLocation &f) { return f.edLongitudeDecimal; }, QStringLiteral("-1.92"), false},
        {"direction", [](TfrmEditLocation &f) { return f.edDirection; }, QStringLiteral("4\b45"), false},
        {"altitude", [](TfrmEditLocation &f) { return f.edAltitude; }, QStringLiteral("1\b12"), false},
        {"city", [](TfrmEditLocation &f) { return f.FieldControls.at(T::IptcCity); }, QStringLiteral("Bx\bergen"),
         false},
    };
    for (const auto &c : cases) {
      auto records = Records({QStringLiteral("GPS.jpg")});
      TfrmEditLocation form(nullptr, EditOptions(), records);
      // Gives the form the favourites that coFavorites is checked against; the settings are
      // declared outside the loop and so outlive each form.
      form.UseSettings(settings.get());
      ShowActive(form);
      QWidget *box = c.box(form);
      box->setFocus();
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      for (const QChar key : c.keys) {
        if (key == u'\b')
          QTest::keyClick(box, Qt::Key_Backspace);
        else
          QTest::keyClicks(box, QString(key));
        // Checked after every key, including the wrong ones, so that a value written early and
        // taken back later does not pass unnoticed.
        QVERIFY2(!records[0]->HasChanges(), c.name);
      }
      // Index 0 is the one favourite added above and -1 means none is chosen, which holds when the
      // typed value is not its position.
      QVERIFY2(form.coFavorites->currentIndex() == (c.favourite ? 0 : -1), c.name);
      QTest::keyClick(box, Qt::Key_Escape);
      QCOMPARE(form.result(), int(QDialog::Rejected));
      QVERIFY2(!records[0]->HasChanges(), c.name);
    }
  }

  // Deleting treats two kinds of entry differently in one go: a keyword the image already had
  // stays in the list in bold until the store, while one added in this session leaves at once.
  // Neither is in the record after OK.
  void keywordsByEnterAndDelete() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    form.ShowPage(3);
    const int original = form.lbKeywords->count();
    // At least two are needed so that the image still has a keyword once the first is removed.
    QVERIFY(original >= 2);
    const QString first = form.lbKeywords->item(0)->text();

    form.edKeywords->setFocus();
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    QTest::keyClick(form.edKeywords, Qt::Key_Return);
    QCOMPARE(form.lbKeywords->count(), original + 1);

    form.lbKeywords->setFocus();
    form.lbKeywords->clearSelection();
    form.lbKeywords->item(0)->setSelected(true);
    // The list now holds original + 1 entries, so this index is the last one, the keyword just
    // added.
    form.lbKeywords->item(original)->setSelected(true);
    QTest::keyClick(form.lbKeywords, Qt::Key_Delete);
    // The original keyword stays, marked; the added one is gone.
    QCOMPARE(form.lbKeywords->count(), original);
    QVERIFY(form.lbKeywords->item(0)->font().bold());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_keywords_removed"));

    form.btnOk->click();
    const QString stored = VariantText(records[0]->GetValue(T::IptcKeywords));
    // Keywords come back as one text with a line for each. Splitting compares whole keywords, so
    // another one that merely contains the removed text does not count.
    QVERIFY(!stored.split(QLatin1Char('\n')).contains(first));
    QVERIFY(!stored.contains(QStringLiteral("Harbour")));
  }

  // The rows vary which list is meant, whether the keys go to the list or to its input box, and
  // whether Return is pressed before OK. The expected result is the same for all of them.
  void typedListEntryIsKept_data() {
    QTest::addColumn<bool>("keywords");
    QTest::addColumn<bool>("intoList");
    QTest::addColumn<bool>("pressReturn");
    QTest::newRow("keyword typed into the list, Return") << true << true << true;
    QTest::newRow("keyword typed into the list, OK at once") << true << true << false;
    QTest::newRow("keyword typed into its box, OK at once") << true << false << false;
    QTest::newRow("category typed into the list, OK at once") << false << true << false;
  }

  void typedListEntryIsKept() {
    QFETCH(bool, keywords);
    QFETCH(bool, intoList);
    QFETCH(bool, pressReturn);
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    form.ShowPage(3);
    QListWidget *list = keywords ? form.lbKeywords : form.lbSuppCategories;
    QComboBox *input = keywords ? form.edKeywords : form.edSuppCategories;
    const int original = list->count();
    // The cast gives both branches a common type, which the conditional operator needs for two
    // different widget classes.
    QWidget *target = intoList ? static_cast<QWidget *>(list) : input;
    target->setFocus();
    QTest::keyClicks(target, QStringLiteral("Lighthouse"));
    // Keys sent to the list have to end up in the input box, from the first letter on, and take
    // the focus along.
    QCOMPARE(input->currentText(), QStringLiteral("Lighthouse"));
    QCOMPARE(form.focusWidget(), input);
    if (pressReturn) {
      QTest::keyClick(input, Qt::Key_Return);
      // Return adds the entry and must not press the dialog's default button, which would close
      // it.
      QVERIFY(form.isVisible());
      QCOMPARE(list->count(), original + 1);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("Lighthouse"));
      SaveWidgetPicture(&form, QStringLiteral("edit_data_keyword_typed"));
    }

    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const QStringList stored =
        VariantText(records[0]->GetValue(keywords ? T::IptcKeywords : T::IptcSuppCategories)).split(QLatin1Char('\n'));
    // Exactly one, because the input box can still show the text after Return and OK must not add
    // it a second time; without Return, OK has to add it itself.
    QCOMPARE(stored.count(QStringLiteral("Lighthouse")), 1);
    QCOMPARE(stored.size(), original + 1);
  }

  // Text left in the keyword box without Return belongs to the image being left: Next adds it to
  // the first record and empties the box before the second image is shown.
  void typedKeywordStaysWithItsImage() {
    auto records = Records({QStringLiteral("IPTC.jpg"), QStringLiteral("GPS.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    form.ShowPage(3);
    form.edKeywords->setFocus();
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    form.btnNext->click();
    QCOMPARE(form.CurrentIndex(), 1);
    // The next image starts with empty boxes: its store and OK add nothing of the first one's.
    QVERIFY(form.edKeywords->currentText().isEmpty());
    QVERIFY(form.lbKeywords->findItems(QStringLiteral("Harbour"), Qt::MatchFixedString).isEmpty());
    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(VariantText(records[0]->GetValue(T::IptcKeywords)).split(QLatin1Char('\n')).contains(QStringLiteral("Harbour")));
    QVERIFY(!VariantText(records[1]->GetValue(T::IptcKeywords)).contains(QStringLiteral("Harbour")));
  }

  void entryRemovedAfterReturnStaysRemoved() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    form.ShowPage(3);
    const int original = form.lbKeywords->count();
    form.edKeywords->setFocus();
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    QTest::keyClick(form.edKeywords, Qt::Key_Return);
    form.lbKeywords->setFocus();
    // Nothing is selected by hand, since Return leaves the new entry as the current one and Delete
    // acts on it.
    QTest::keyClick(form.lbKeywords, Qt::Key_Delete);
    QCOMPARE(form.lbKeywords->count(), original);
    // The box still shows the entered text; OK does not bring the deleted entry back.
    QCOMPARE(form.edKeywords->currentText(), QStringLiteral("Harbour"));
    form.btnOk->click();
    QVERIFY(!VariantText(records[0]->GetValue(T::IptcKeywords)).contains(QStringLiteral("Harbour")));
  }

  // Follows one image through a shift of its taken date and a second through removing, inserting
  // and choosing a zone. The shift is kept as a number of days beside the taken date, which itself
  // stays as it was in the record.
  void datePageShiftsAndStores() {
    auto records = Records({QStringLiteral("Canon.jpg"), QStringLiteral("GPS.jpg")});
    const double taken = NumberIn(*records[0], T::ExifTakenDate);
    TfrmEditLocation form(nullptr, DateOptions(), records);
    form.show();
    form.ShowPage(4);
    QCOMPARE(form.pc->currentIndex(), 4);
    QCOMPARE(form.edTakenDateDate->date(), QDate(2003, 12, 4));
    QCOMPARE(form.edTakenDateTime->time(), QTime(6, 46, 52));
    QCOMPARE(form.coTakenDateTimeZone->currentText(), QStringLiteral("(UTC+01:00) Europe / Paris"));
    QVERIFY(!form.grpTakenDateDateOffset->isEnabled());
    // An empty date shows its insert button in place of the date boxes.
    QVERIFY(form.btnCreatedDateInsert->isVisible());
    QVERIFY(!form.edCreatedDateDate->isVisible());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_date"));

    form.rbtnTakenDateSetDateOffset->click();
    QVERIFY(form.grpTakenDateDateOffset->isEnabled());
    QVERIFY(!form.edTakenDateDate->isEnabled());
    // The target is entered and the dialog works out the offset. From 4 December 06:46:52 back to
    // 2 December 18:46:52 is one day and twelve hours, shown as "-", 1 and 12:00:00 and stored
    // below as -1.5 days.
    form.edTakenDateOffsetTargetDate->setDate(QDate(2003, 12, 2));
    form.edTakenDateOffsetTargetTime->setTime(QTime(18, 46, 52));
    QCOMPARE(form.coTakenDateOffsetOperator->currentText(), QStringLiteral("-"));
    QCOMPARE(form.edTakenDateOffsetDays->value(), 1);
    QCOMPARE(form.edTakenDateOffsetTime->time(), QTime(12, 0, 0));
    QVERIFY(form.pc->tabText(4).startsWith(u'*'));
    QVERIFY(form.edTakenDateOffsetDays->font().bold());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_date_shift"));

    form.cbtnFromTakenDate->click();
    QVERIFY(form.edCreatedDateDate->isVisible());
    QVERIFY(!form.edCreatedDateDate->isEnabled());
    // The created date follows the shifted taken date, not the one in the file, and its boxes are
    // locked while it does.
    QCOMPARE(form.edCreatedDateDate->date(), QDate(2003, 12, 2));

    form.btnNext->click();
    QCOMPARE(form.CurrentIndex(), 1);
    QVERIFY(qAbs(records[0]->FTakenDateShift + 1.5) < 1e-9);
    QCOMPARE(NumberIn(*records[0], T::ExifTakenDate), taken);
    QVERIFY(form.edCreatedDateDate->isVisible());
    QVERIFY(!form.btnReleaseDateInsert->isHidden());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_date_several"));

    form.btnTakenDateRemoveDate->click();
    QVERIFY(form.btnTakenDateInsertDate->isVisible());
    QVERIFY(!form.edTakenDateDate->isVisible());
    QVERIFY(!form.coTakenDateTimeZone->isVisible());
    SaveWidgetPicture(&form, QStringLiteral("edit_data_date_removed"));
    form.btnTakenDateInsertDate->click();
    // Inserting again after a removal brings back the image's own date.
    QCOMPARE(form.edTakenDateDate->date(), QDate(2002, 7, 13));

    form.btnReleaseDateInsert->click();
    QVERIFY(form.edReleaseDateDate->isVisible());
    form.coReleaseDateTimeZone->setCurrentIndex(2);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand for the dialog to see a choice.
    Q_EMIT form.coReleaseDateTimeZone->activated(2);
    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(NumberIn(*records[1], T::IptcReleaseDate) > 1);
    QCOMPARE(records[1]->FReleaseZone, 5.5 * kHour);
  }

  // A photo taken before the daylight-saving change in the USA, its target moved past it with "Get from
  // Taken Date" ticked: the created date follows the taken date into its new offset, as the save writes.
  void createdDateFollowsTheTakenZoneAcrossDaylightSaving() {
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    const QString file = home.Path(QStringLiteral("daylight saving.jpg"));
    QVERIFY(QFile::copy(kImages + QStringLiteral("Canon.jpg"), file));
    // QFile::copy takes over the permissions of the sample, which may be read-only, and ExifTool
    // and the save have to write to the copy.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Sets 01:30 at -05:00 on the day the clocks in the USA go forward at 02:00, with the country
    // code USA to go with the zone.
    QVERIFY_CHILD_OK(test::RunExifTool({"-q", "-overwrite_original", "-DateTimeOriginal=2024:03:10 01:30:00",
                                        "-OffsetTimeOriginal=-05:00", "-IPTC:Country-PrimaryLocationCode=USA", file}));
    auto record = TImageData::CreateEmpty(file);
    QVERIFY(record->EnsureLoaded());
    // Real zone data is loaded here because the fixed list of DateOptions gives New York the same
    // offset on every date.
    TOlsonTZData zones;
    zones.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    TEditDataOptions options = EditOptions();
    options.dates = {true, QString(), OlsonTimeZoneChoices(zones, true)};
    TfrmEditLocation form(nullptr, options, {record});
    form.ShowPage(4);
    ShowActive(form);

    // The created date is tied to the taken date first, so that it has to follow every later step
    // of the target time.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{form.cbtnFromTakenDate,
                                                                            form.rbtnTakenDateSetDateOffset}) {
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
      QVERIFY(button->isChecked());
    }
    form.edTakenDateOffsetTargetTime->setFocus();
    // Home moves to the hour section of the time box, so that the Up keys change hours and not
    // minutes.
    QTest::keyClick(form.edTakenDateOffsetTargetTime, Qt::Key_Home);
    // Twenty-two presses take 01:30 to 23:30, one hour at a time across the change.
    for (int hour = 1; hour < 23; ++hour) QTest::keyClick(form.edTakenDateOffsetTargetTime, Qt::Key_Up);
    QCOMPARE(form.edTakenDateOffsetTargetTime->time(), QTime(23, 30));
    // The offset is the difference on the clock, 22 hours. The time really passed is 21 hours, as
    // the zone moves from -05:00 to -04:00 in between.
    QCOMPARE(form.edTakenDateOffsetTime->time(), QTime(22, 0));
    const QString takenZone = form.coTakenDateTimeZone->currentData().toString();
    QCOMPARE(form.coCreatedDateTimeZone->currentData().toString(), takenZone);
    SaveWidgetPicture(&form, QStringLiteral("edit_data_date_follows_across_daylight_saving"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    TImageDataQueue queue(*settings, 1);
    QStringList errors;
    // Set before the record is added, so that no finished item is missed; the errors are gathered
    // to be shown as the failure text.
    queue.OnDone = [&errors](const TImageDataPtr &, TImageDataLogItems &log) {
      for (int i = 0; i < log.GetCount(); ++i)
        if (log.GetItem(i)->IsError()) errors << log.GetItem(i)->GetReportText();
    };
    queue.Add({record});
    // Waits while events are processed, since the queue works on after Add returns.
    QTRY_VERIFY_WITH_TIMEOUT(queue.GetPendingCount() == 0, test::kUiWaitMs);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QCOMPARE_TAG(file, QStringLiteral("ExifIFD:DateTimeOriginal"), QStringLiteral("2024:03:10 23:30:00"));
    // The file began with -05:00; the new offset must appear here and in both created dates that
    // follow.
    QCOMPARE_TAG(file, QStringLiteral("ExifIFD:OffsetTimeOriginal"), QStringLiteral("-04:00"));
    QCOMPARE_TAG(file, QStringLiteral("IPTC:DateCreated"), QStringLiteral("2024:03:10"));
    QCOMPARE_TAG(file, QStringLiteral("IPTC:TimeCreated"), QStringLiteral("23:30:00-04:00"));
    QCOMPARE_TAG(file, QStringLiteral("XMP-photoshop:DateCreated"), QStringLiteral("2024:03:10 23:30:00-04:00"));
  }

  // The record's zone id picks its zone among those of the same offset, and the zone chosen in the
  // dialog becomes the record's zone id.
  void takenDateZoneIdIsShownAndStored() {
    auto records = Records({QStringLiteral("Canon.jpg")});
    records[0]->SetTimeZone(kHour);
    records[0]->SetTimeZoneId(QStringLiteral("Europe/Rome"));
    TEditDataOptions options = DateOptions();
    options.dates = {true, QStringLiteral("Europe/Paris"), [](double) {
                       return std::vector<TTimeZoneChoice>{
                           {"Europe/Paris", "(UTC+01:00) Europe / Paris", kHour, 0, "FRA"},
                           {"Europe/Rome", "(UTC+01:00) Europe / Rome", kHour, 0, "ITA"},
                           {"Asia/Kolkata", "(UTC+05:30) Asia / Kolkata", 5.5 * kHour, 0, "IND"}};
                     }};
    TfrmEditLocation form(nullptr, options, records);
    form.show();
    form.ShowPage(4);
    QCOMPARE(form.coTakenDateTimeZone->currentText(), QStringLiteral("(UTC+01:00) Europe / Rome"));
    const int kolkata = form.coTakenDateTimeZone->findText(QStringLiteral("(UTC+05:30) Asia / Kolkata"));
    QVERIFY(kolkata >= 0);
    form.coTakenDateTimeZone->setCurrentIndex(kolkata);
    Q_EMIT form.coTakenDateTimeZone->activated(kolkata);
    form.btnOk->click();
    QCOMPARE(records[0]->TimeZoneId(), QStringLiteral("Asia/Kolkata"));
    // The choice has to replace the id and the offset together, or the two would name different
    // zones.
    QCOMPARE(records[0]->FTakenZone, 5.5 * kHour);
  }

  // Covers three things: the star that marks a tab with edits, the link made from a contact field,
  // and the texts stored by OK.
  void textFieldsAndContactLinks() {
    auto records = Records({QStringLiteral("IPTC.jpg")});
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.show();
    auto *headline = qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcHeadline));
    auto *mail = qobject_cast<QLineEdit *>(form.FieldControls.at(T::IptcContactEMail));
    auto *url = qobject_cast<QLineEdit *>(form.FieldControls.at(T::IptcContactUrl));
    // qobject_cast gives null for a widget of another class, so this also checks which kind of
    // control each field has.
    QVERIFY(headline && mail && url);
    QVERIFY(!form.pc->tabText(1).startsWith(u'*'));
    headline->setEditText(QStringLiteral("Harbour at dawn"));
    QVERIFY(form.pc->tabText(1).startsWith(u'*'));
    QVERIFY(!form.pc->tabText(0).startsWith(u'*'));

    mail->setText(QStringLiteral("someone@example.org?attach=/etc/passwd"));
    QVERIFY(form.ContactLink(T::IptcContactEMail).isEmpty());
    mail->setText(QStringLiteral("someone@example.org"));
    QCOMPARE(form.ContactLink(T::IptcContactEMail).toString(), QStringLiteral("mailto:someone@example.org"));
    url->setText(QStringLiteral("file:///etc/passwd"));
    QVERIFY(form.ContactLink(T::IptcContactUrl).isEmpty());
    url->setText(QStringLiteral("www.example.org"));
    QCOMPARE(form.ContactLink(T::IptcContactUrl).toString(), QStringLiteral("http://www.example.org"));

    form.btnOk->click();
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcHeadline)), QStringLiteral("Harbour at dawn"));
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcContactEMail)), QStringLiteral("someone@example.org"));
  }

  // An altitude typed as no number is refused with a word on leaving the box and by OK, and the file
  // keeps its altitude; a decimal comma is read; an emptied box removes the altitude.
  void aTypedAltitudeIsWrittenOnlyWhenItReads() {
    const struct {
      QString keys;
      bool refused;
      QString written;  // GPSAltitude and XMP-exif:GPSAltitude after the save, "" when none
    } cases[] = {
        {QStringLiteral("1.234,5"), true, QStringLiteral("86.5")},
        {QStringLiteral("1'234,5"), true, QStringLiteral("86.5")},
        {QStringLiteral("1234,5 m"), true, QStringLiteral("86.5")},
        {QStringLiteral("1234,5"), false, QStringLiteral("1234.5")},
        {QString(), false, QString()},
    };
    for (const auto &c : cases) {
      // A fresh folder for each case, because QFile::copy fails when the target exists and a case
      // must not start from the altitude saved by the one before.
      test::TSettingsHome home;
      const auto settings = home.MakeSettings();
      const QString file = home.Path(QStringLiteral("typed altitude.jpg"));
      QVERIFY(QFile::copy(kImages + QStringLiteral("GPS.jpg"), file));
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
      // Gives the file the same known altitude in EXIF and XMP, so that a save which changes only
      // one of them is noticed.
      QVERIFY_CHILD_OK(test::RunExifTool({"-q", "-overwrite_original", "-GPSAltitude=86.5", "-GPSAltitudeRef=0",
                                          "-XMP-exif:GPSAltitude=86.5", "-XMP-exif:GPSAltitudeRef=0", file}));
      auto record = TImageData::CreateEmpty(file);
      QVERIFY(record->EnsureLoaded());
      TfrmEditLocation form(nullptr, EditOptions(), {record});
      ShowActive(form);
      TScriptedPrompter prompter;
      // One answer for leaving the box with Tab and one for OK. The other cases queue none, as no
      // message is expected.
      if (c.refused) {
        prompter.Answer(mrOk);
        prompter.Answer(mrOk);
      }
      form.edAltitude->setFocus();
      QTest::keyClick(form.edAltitude, Qt::Key_A, Qt::ControlModifier);
      // Emptied with Delete first, so that the case without keys really leaves an empty box.
      QTest::keyClick(form.edAltitude, Qt::Key_Delete);
      QTest::keyClicks(form.edAltitude, c.keys);
      QTest::keyClick(form.edAltitude, Qt::Key_Tab);
      QCOMPARE(prompter.Requests().size(), c.refused ? 1 : 0);
      QTest::mouseClick(form.btnOk, Qt::LeftButton);
      if (c.refused) {
        QCOMPARE(prompter.Requests().size(), 2);
        for (const TPromptRequest &request : prompter.Requests())
          QCOMPARE(request.Text, QStringLiteral("Please put in a valid number."));
        QVERIFY(form.isVisible());
        QVERIFY(form.edAltitude->hasFocus());
        // The refused text stays as typed, so that the user can correct it.
        QCOMPARE(form.edAltitude->text(), c.keys);
        if (c.keys == QStringLiteral("1.234,5")) SaveWidgetPicture(&form, QStringLiteral("edit_data_altitude_refused"));
        // Cancel goes without a word.
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        QCOMPARE(prompter.Requests().size(), 2);
      }
      QCOMPARE(form.result(), int(c.refused ? QDialog::Rejected : QDialog::Accepted));

      TImageDataQueue queue(*settings, 1);
      // The record goes through the queue even after Cancel, which shows that a refused altitude
      // does not get into the file that way either.
      queue.Add({record});
      QTRY_VERIFY_WITH_TIMEOUT(queue.GetPendingCount() == 0, test::kUiWaitMs);
      // The # at the end of the tag name makes ExifTool print the bare number instead of a text
      // with a unit.
      QCOMPARE_TAG(file, QStringLiteral("GPS:GPSAltitude#"), c.written);
      QCOMPARE_TAG(file, QStringLiteral("XMP-exif:GPSAltitude#"), c.written);
    }
  }
};

// Supplies the main function that runs the class. The moc file has to be included after the class,
// since the class is defined in this source file and not in a header.
QUORVEL_TEST_MAIN(EditLocationDialogTest)
#include "EditLocationDialogTest.moc"
