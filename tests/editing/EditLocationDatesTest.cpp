// The date page of the edit dialog as a person types into it, one key at a time.
#include "editing/ui/EditLocation.h"

#include "../support/EditDialogTesting.h"
#include "../support/RecordTestSupport.h"
#include "../support/SharedFixtures.h"
#include "../support/WidgetPictures.h"
#include "geo/OlsonTZData.h"
#include "imagedata/record/ImageData.h"
#include "support/TestMain.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include <map>

using namespace quorvel;

namespace date_typing {

// Keys as a person presses them: "<Home>", "<Tab>" and "<Backspace>" by name, any other text one
// character at a time.
void Press(QWidget *widget, const QStringList &keys) {
  const std::map<QString, Qt::Key> named{{QStringLiteral("<Home>"), Qt::Key_Home},
                                         {QStringLiteral("<Tab>"), Qt::Key_Tab},
                                         {QStringLiteral("<Backspace>"), Qt::Key_Backspace}};
  for (const QString &key : keys) {
    const auto found = named.find(key);
    if (found != named.end())
      QTest::keyClick(widget, found->second);
    else
      QTest::keyClicks(widget, key);
  }
}

// The program's zone boxes over the zone database laid beside the program.
TEditDataOptions RealZoneOptions(const TOlsonTZData &zones) {
  TEditDataOptions options = EditOptions();
  options.dates = {true, QString(), OlsonTimeZoneChoices(zones, true)};
  return options;
}

}  // namespace date_typing

using namespace date_typing;

class EditLocationDatesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    FZones.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    QVERIFY(FZones.FindZone(QStringLiteral("America/New_York")));
  }

  // Canon.jpg was taken 2003-12-04 06:46:52 and has no created or release date.
  void boxesHoldWhatIsTyped_data() {
    QTest::addColumn<QString>("setup");  // a button pressed with Space first
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("follower");  // a box that follows the typed one
    QTest::addColumn<QString>("follows");
    QTest::addColumn<QString>("stored");  // the date or time OK stores, the taken date with its shift
    const auto row = [](const char *tag, const char *setup, const char *box, const QStringList &keys, const char *typed,
                        const char *follower, const char *follows, const char *stored) {
      QTest::newRow(tag) << setup << box << keys << typed << follower << follows << stored;
    };
    const char *shift = "rbtnTakenDateSetDateOffset";
    const char *target = "edTakenDateOffsetTargetTime";
    row("taken time by sections", "", "edTakenDateTime", {"<Home>", "10", "<Tab>", "11", "<Tab>", "12"}, "10:11:12",
        target, "10:11:12", "10:11:12");
    row("taken time as digits", "", "edTakenDateTime", {"<Home>", "101112"}, "10:11:12", target, "10:11:12",
        "10:11:12");
    row("taken time, a digit corrected", "", "edTakenDateTime",
        {"<Home>", "13", "<Backspace>", "2", "<Tab>", "11", "<Tab>", "12"}, "12:11:12", target, "12:11:12", "12:11:12");
    row("taken time, a digit corrected in a section", "", "edTakenDateTime",
        {"<Home>", "1", "<Backspace>", "0", "9", "<Tab>", "00"}, "09:00:52", target, "09:00:52", "09:00:52");
    // A section left with one digit of two shows it until the box is left.
    row("taken time, single digits", "", "edTakenDateTime", {"<Home>", "9", "<Tab>", "5", "<Tab>", "1"}, "09:05:1", "",
        "", "09:05:01");
    row("taken date with dashes", "", "edTakenDateDate", {"<Home>", "2020-01-02"}, "2020-01-02",
        "edTakenDateOffsetTargetDate", "2020-01-02", "2020-01-02");
    row("taken date, a digit corrected", "", "edTakenDateDate", {"<Home>", "2021", "<Backspace>", "0", "-01-02"},
        "2020-01-02", "edTakenDateOffsetTargetDate", "2020-01-02", "2020-01-02");
    row("taken date, single digits", "", "edTakenDateDate", {"<Home>", "2020-1-25"}, "2020-01-25",
        "edTakenDateOffsetTargetDate", "2020-01-25", "2020-01-25");
    row("shift time", shift, "edTakenDateOffsetTime", {"<Home>", "02", "<Tab>", "30", "<Tab>", "00"}, "02:30:00",
        target, "09:16:52", "09:16:52");
    row("target date", shift, "edTakenDateOffsetTargetDate", {"<Home>", "2004-01-06"}, "2004-01-06",
        "edTakenDateOffsetDays", "33", "2004-01-06");
    row("target time, a digit corrected", shift, target, {"<Home>", "09", "<Backspace>", "8", "4652"}, "08:46:52",
        "edTakenDateOffsetTime", "02:00:00", "08:46:52");
    row("created date", "btnCreatedDateInsert", "edCreatedDateDate", {"<Home>", "2019-05-06"}, "2019-05-06", "", "",
        "2019-05-06");
    row("release time", "btnReleaseDateInsert", "edReleaseDateTime", {"<Home>", "18", "<Tab>", "19", "<Tab>", "20"},
        "18:19:20", "", "", "18:19:20");
  }

  void boxesHoldWhatIsTyped() {
    QFETCH(QString, setup);
    QFETCH(QString, box);
    QFETCH(QStringList, keys);
    QFETCH(QString, typed);
    QFETCH(QString, follower);
    QFETCH(QString, follows);
    QFETCH(QString, stored);
    auto records = Records({QStringLiteral("Canon.jpg")});
    TfrmEditLocation form(nullptr, RealZoneOptions(FZones), records);
    form.ShowPage(4);
    ShowActive(form);
    if (!setup.isEmpty()) {
      auto *button = form.findChild<QAbstractButton *>(setup);
      QVERIFY(button);
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
    }
    auto *edit = form.findChild<QDateTimeEdit *>(box);
    QVERIFY(edit && edit->isEnabled());
    edit->setFocus();
    Press(edit, keys);
    QCOMPARE(edit->text(), typed);
    QVERIFY(edit->hasFocus());
    if (!follower.isEmpty()) QCOMPARE(form.findChild<QAbstractSpinBox *>(follower)->text(), follows);
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("taken time by sections"))
      SaveWidgetPicture(&form, QStringLiteral("edit_data_date_typed"));

    // OK takes the typed value as the box shows it.
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const bool taken = box.startsWith(QLatin1String("edTaken"));
    const TImageDataItemType field = taken                                        ? TImageDataItemType::ExifTakenDate
                                     : box.startsWith(QLatin1String("edCreated")) ? TImageDataItemType::IptcCreatedDate
                                                                                  : TImageDataItemType::IptcReleaseDate;
    const double value = test::NumberIn(*records[0], field) + (taken ? records[0]->FTakenDateShift : 0);
    const QDateTime storedAt = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(std::llround(value * 86400000.0));
    QCOMPARE(
        storedAt.toString(qobject_cast<QTimeEdit *>(edit) ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd")),
        stored);
  }

 private:
  TOlsonTZData FZones;
};

QUORVEL_TEST_MAIN(EditLocationDatesTest)
#include "EditLocationDatesTest.moc"
