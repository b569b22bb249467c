/*
 * Checks how edit controls are bound to image data fields and how their histories are kept. A
 * control is tied to a field by its tag; the lookup and text functions then find it from the
 * parent form and the field alone. Combo boxes also carry a history of earlier entries, which is
 * loaded from and saved to one settings section per field. The tests build a small form, work on
 * its controls directly and compare the results with the texts, item lists and file contents
 * expected.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "common/storage/IniFile.h"
#include "imagedata/record/ui/EditFieldControls.h"
#include "support/TestMain.h"

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// A location form as the edit dialogs build it.
struct LocationForm {
  // Must stay the first member: the initializers below pass its address as parent, and members are
  // built in order of declaration. As parent it also deletes the controls, so none is deleted by
  // hand.
  QWidget form;
  QComboBox *city = new QComboBox(&form);
  QComboBox *country = new QComboBox(&form);
  QComboBox *takenDate = new QComboBox(&form);
  QComboBox *untagged = new QComboBox(&form);
  QLineEdit *state = new QLineEdit(&form);
  QPlainTextEdit *caption = new QPlainTextEdit(&form);
  QListWidget *keywords = new QListWidget(&form);

  LocationForm() {
    // setEditText has an effect only on an editable combo box.
    for (QComboBox *box : {city, country, takenDate, untagged}) box->setEditable(true);
    SetEditFieldTag(city, T::IptcCity);
    SetEditFieldTag(country, T::IptcCountry);
    SetEditFieldTag(takenDate, T::ExifTakenDate);
    SetEditFieldTag(state, T::IptcState);
    SetEditFieldTag(caption, T::IptcCaption);
    SetEditFieldTag(keywords, T::IptcKeywords);
    // A label with a field's tag is no input control.
    SetEditFieldTag(new QLabel(&form), T::IptcSublocation);
  }
};

QStringList Items(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Has to match the section names LoadEditHistory and SaveEditHistory use, since the tests write
// and read those sections directly.
QString Section(T field) { return QStringLiteral("Edit\\History\\%1").arg(GetImageDataItemFieldNumber(field)); }

}  // namespace

class EditFieldControlsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fieldTextsComeFromTheBoundControls() {
    LocationForm f;
    // Blanks and tabs around the text are dropped, and so is the final line break of the caption
    // below; the break between its two lines stays.
    f.city->setEditText(QStringLiteral("  Berlin \t"));
    f.state->setText(QStringLiteral("Berlin State"));
    f.caption->setPlainText(QStringLiteral("Line one\nLine two\n"));
    f.keywords->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});

    QCOMPARE(FindEditFieldControl(&f.form, T::IptcCity), f.city);
    QCOMPARE(FindEditFieldControl(&f.form, T::IptcSublocation), nullptr);
    QCOMPARE(FindEditFieldListBox(&f.form, T::IptcKeywords), f.keywords);
    QCOMPARE(GetEditFieldText(&f.form, T::IptcCity), QStringLiteral("Berlin"));
    QCOMPARE(GetEditFieldText(&f.form, T::IptcState), QStringLiteral("Berlin State"));
    QCOMPARE(GetEditFieldText(&f.form, T::IptcCaption), QStringLiteral("Line one\nLine two"));
    QCOMPARE(GetEditFieldText(&f.form, T::IptcKeywords), QStringLiteral("a; b; c"));
    QCOMPARE(GetEditFieldText(&f.form, T::IptcSublocation), QString());

    // With a selection only the chosen keywords are returned, not the whole "a; b; c". A control
    // without a selection, like the city, gives an empty text.
    f.keywords->item(1)->setSelected(true);
    QCOMPARE(GetEditFieldSelText(&f.form, T::IptcKeywords), QStringLiteral("b"));
    f.state->setSelection(0, 6);
    QCOMPARE(GetEditFieldSelText(&f.form, T::IptcState), QStringLiteral("Berlin"));
    QCOMPARE(GetEditFieldSelText(&f.form, T::IptcCity), QString());
  }

  void addingTextMovesItToTheTopOfTheHistory() {
    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                  QStringLiteral("5"), QStringLiteral("Berlin"), QStringLiteral("7")});
    // After trimming, the text matches the old "Berlin" regardless of case. That entry is removed
    // and the new spelling goes to the top, so the count stays at 7.
    box.setEditText(QStringLiteral(" berlin "));
    AddComboTextToHistory(&box);
    QCOMPARE(Items(&box), (QStringList{QStringLiteral("berlin"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("7")}));
    QCOMPARE(box.currentText(), QStringLiteral("berlin"));

    // A text of blanks only adds no entry.
    box.setEditText(QStringLiteral("   "));
    AddComboTextToHistory(&box);
    QCOMPARE(box.count(), 7);
  }

  void historiesPersistInTheSettingsFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config.ini"));
    {
      TIniFile ini(file);
      ini.WriteString(Section(T::IptcCreatedDate), QStringLiteral("001u"), "2020:01:01");
      // Written out of order on purpose: Rome (001u) has to come before Paris (002u) when loaded.
      // The key 003 without the "u" is read as well.
      ini.WriteString(Section(T::IptcCity), QStringLiteral("002u"), "Paris");
      ini.WriteString(Section(T::IptcCity), QStringLiteral("001u"), "Rome");
      ini.WriteString(Section(T::IptcCity), QStringLiteral("003"), "Old");
      ini.WriteString(Section(T::IptcCountry), QStringLiteral("001u"), "France");
      // Brings the entries to disk before LoadEditHistory opens the same path.
      ini.UpdateFile();
    }
    LocationForm f;
    f.city->addItem(QStringLiteral("Kept"));
    LoadEditHistory(&f.form, file);
    QCOMPARE(Items(f.city), (QStringList{QStringLiteral("Kept"), QStringLiteral("Rome"), QStringLiteral("Paris"),
                                         QStringLiteral("Old")}));
    QCOMPARE(f.country->count(), 0);  // the country keeps no history

    // Together with the four loaded entries this makes more than the 100 that are saved. The
    // newest is on top, so number 119 ends up under 001u.
    for (int i = 0; i < 120; ++i) {
      f.city->setEditText(QString::fromUtf8("Z\xC3\xBCrich %1").arg(i));
      AddComboTextToHistory(f.city);
    }
    f.takenDate->addItem(QStringLiteral("2021:05:05 10:00:00"));
    f.country->addItem(QStringLiteral("Germany"));
    SaveEditHistory(&f.form, file);

    // Read through a new object, so the checks see what was stored on disk.
    const TIniFile ini(file);
    const QStringList keys = ini.ReadSection(Section(T::IptcCity));
    QCOMPARE(keys.size(), 100);
    QCOMPARE(keys.first(), QStringLiteral("001u"));
    QCOMPARE(keys.last(), QStringLiteral("100u"));
    QCOMPARE(ini.ReadString(Section(T::IptcCity), QStringLiteral("001u")), QByteArray("Z\xC3\xBCrich 119"));
    // The created-date section written above is gone after saving although no control of the form
    // is bound to it. Taken dates are not stored either, while the country's old section is left
    // as it was.
    QVERIFY(!ini.SectionExists(Section(T::IptcCreatedDate)));
    QVERIFY(!ini.SectionExists(Section(T::ExifTakenDate)));
    QCOMPARE(ini.ReadString(Section(T::IptcCountry), QStringLiteral("001u")), QByteArray("France"));

    // An emptied history leaves no section.
    f.city->clear();
    SaveEditHistory(&f.form, file);
    QVERIFY(!TIniFile(file).SectionExists(Section(T::IptcCity)));
  }
};

QUORVEL_TEST_MAIN(EditFieldControlsTest)
#include "EditFieldControlsTest.moc"
