// The date page of the edit dialog as a person types into it, one key at a time, and what the save then
// writes into a copy of a photo.
#include "editing/ui/EditLocation.h"

#include "../imagedata/saving/TagComparison.h"
#include "../support/ChildRun.h"
#include "../support/EditDialogTesting.h"
#include "../support/RecordTestSupport.h"
#include "../support/SharedFixtures.h"
#include "../support/WidgetPictures.h"
#include "../support/WindowKeys.h"
#include "common/interaction/Prompt.h"
#include "geo/OlsonTZData.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveLog.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <map>

using namespace quorvel;

namespace date_typing {

// The program's zone boxes over the zone database laid beside the program.
TEditDataOptions RealZoneOptions(const TOlsonTZData &zones, const QString &defaultZoneId = QString()) {
  TEditDataOptions options = EditOptions();
  options.dates = {true, defaultZoneId, OlsonTimeZoneChoices(zones, true)};
  return options;
}

// A copy of Canon.jpg in the folder, with the tags given written by ExifTool.
QString PhotoCopy(const test::TSettingsHome &home, const QString &name, const QStringList &tags) {
  const QString file = home.Path(name);
  if (!QFile::copy(test::kImages + QStringLiteral("Canon.jpg"), file)) return QString();
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  if (!test::RunExifTool(QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")} + tags +
                         QStringList{file})
           .Ok())
    return QString();
  return file;
}

// Every tag as `exiftool -a -G1 -s -n` reads it.
std::map<QString, QString> NumericTags(const QString &file) { return test::TagLines(file, {QStringLiteral("-n")}); }

// What a save changed besides the allowed tags (wildcards), as ExifTool prints the values, so that the
// copies the save makes of the camera's values in the XMP it adds match their originals; the focal plane
// resolutions alone print with more digits there.
QString OtherChanges(const std::map<QString, QString> &before, const QString &file, QStringList allowed) {
  allowed << QStringLiteral("XMP-exif:FocalPlane?Resolution");
  return test::UnexpectedChanges(before, test::TagLines(file), allowed).join(QStringLiteral("; "));
}

// Saves the record through the save queue, as Ctrl+S does; the save's errors, if any.
QStringList Save(TSettings &settings, const std::shared_ptr<TImageData> &record) {
  TImageDataQueue queue(settings, 1);
  QStringList errors;
  queue.OnDone = [&errors](const TImageDataPtr &, TImageDataLogItems &log) {
    for (int i = 0; i < log.GetCount(); ++i)
      if (log.GetItem(i)->IsError()) errors << log.GetItem(i)->GetReportText();
  };
  queue.Add({record});
  if (!QTest::qWaitFor([&queue] { return queue.GetPendingCount() == 0; }, test::kUiWaitMs))
    errors << QStringLiteral("the save did not end");
  return errors;
}

// OK, then the save as Ctrl+S does it: what went wrong, or what the save changed besides the allowed
// tags and the dates a taken date goes into (the camera's other dates, XMP, the created date it syncs).
QString ConfirmAndSave(TfrmEditLocation &form, TSettings &settings, const std::shared_ptr<TImageData> &record,
                       const std::map<QString, QString> &before, const QString &file, const QStringList &allowed) {
  QTest::mouseClick(form.btnOk, Qt::LeftButton);
  if (form.result() != QDialog::Accepted) return QStringLiteral("OK left the dialog open");
  const QStringList errors = Save(settings, record);
  if (!errors.isEmpty()) return errors.join(u'\n');
  return OtherChanges(before, file,
                      QStringList{"*:DateTimeOriginal", "*:CreateDate", "*:ModifyDate", "XMP-exif:DateTimeDigitized",
                                  "ExifIFD:OffsetTime*", "IPTC:DateCreated", "IPTC:TimeCreated",
                                  "XMP-photoshop:DateCreated"} +
                          allowed);
}

}  // namespace date_typing

using namespace date_typing;

class EditLocationDatesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    FZones.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    QVERIFY(FZones.FindZone(QStringLiteral("America/Indiana/Knox")));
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
    test::PressKeys(edit, keys);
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

  // The days of a shift are whole: a typed comma is no thousands separator, a fraction is refused with
  // a word and kept for correction, and a corrected digit gives the number meant.
  void theShiftDaysAreTheWholeNumberTyped() {
    auto records = Records({QStringLiteral("Canon.jpg")});
    TfrmEditLocation form(nullptr, RealZoneOptions(FZones), records);
    form.ShowPage(4);
    ShowActive(form);
    form.rbtnTakenDateSetDateOffset->setFocus();
    QTest::keyClick(form.rbtnTakenDateSetDateOffset, Qt::Key_Space);
    QCOMPARE(form.coTakenDateOffsetOperator->currentText(), QStringLiteral("+"));
    const struct {
      QStringList keys;
      int days;  // -1: refused
      const char *target;
    } cases[] = {{{"1,5"}, -1, nullptr},
                 {{"3", "<Backspace>", "2"}, 2, "2003-12-06"},
                 {{"1,5", "<Backspace>", "<Backspace>", "3"}, 13, "2003-12-17"},
                 {{"2,0"}, 2, "2003-12-06"}};
    for (const auto &c : cases) {
      TScriptedPrompter prompter;
      if (c.days < 0) prompter.Answer(mrOk);
      form.edTakenDateOffsetDays->setFocus();
      QTest::keyClick(form.edTakenDateOffsetDays, Qt::Key_A, Qt::ControlModifier);
      test::PressKeys(form.edTakenDateOffsetDays, c.keys + QStringList{"<Tab>"});
      QCOMPARE(prompter.Requests().size(), c.days < 0 ? 1 : 0);
      if (c.days < 0) {
        QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("Please put in a valid number."));
        QCOMPARE(QApplication::focusWidget(), form.edTakenDateOffsetDays);
        QCOMPARE(form.edTakenDateOffsetDays->text(), c.keys.join(QString()));
        continue;
      }
      QCOMPARE(form.edTakenDateOffsetDays->value(), c.days);
      QCOMPARE(form.edTakenDateOffsetTargetDate->text(), QString::fromLatin1(c.target));
    }
  }

  // New York, 2024-03-10 01:30 -05:00, without a GPS time: a shift of -2 h, "Get from Taken Date"
  // ticked, then the shift changed again. The file gets the final taken date, zone and created date,
  // and a GPS time made from them: moved to the 10th, 23:30 falls after the change to daylight saving
  // time, -04:00, which is 03:30 UTC of the next day.
  void savedDatesFollowTheFinalShift_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("written");  // "tag=value" as `exiftool -n` reads them
    QTest::newRow("target moved across the change of time")
        << "edTakenDateOffsetTargetDate" << QStringList{"<Home>", "<Tab>", "<Tab>", "10"}
        << QStringList{"ExifIFD:DateTimeOriginal=2024:03:10 23:30:00",
                       "ExifIFD:OffsetTimeOriginal=-04:00",
                       "ExifIFD:OffsetTime=-04:00",
                       "ExifIFD:OffsetTimeDigitized=-04:00",
                       "IPTC:TimeCreated=23:30:00-04:00",
                       "GPS:GPSDateStamp=2024:03:11",
                       "GPS:GPSTimeStamp=03:30:00",
                       "XMP-exif:GPSDateTime=2024:03:11 03:30:00Z"};
    QTest::newRow("shift back to none") << "edTakenDateOffsetTime" << QStringList{"<Home>", "00"}
                                        << QStringList{"ExifIFD:DateTimeOriginal=2024:03:10 01:30:00",
                                                       "ExifIFD:OffsetTimeOriginal=-05:00",
                                                       "IPTC:DateCreated=2024:03:10", "IPTC:TimeCreated=01:30:00-05:00",
                                                       "GPS:GPSDateStamp="};
  }

  void savedDatesFollowTheFinalShift() {
    QFETCH(QString, box);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, written);
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    const QString file =
        PhotoCopy(home, QStringLiteral("new york.jpg"),
                  {"-AllDates=2024:03:10 01:30:00", "-OffsetTime*=-05:00", "-GPSLatitude=40.7128", "-GPSLatitudeRef=N",
                   "-GPSLongitude=74.006", "-GPSLongitudeRef=W", "-IPTC:Country-PrimaryLocationCode=USA"});
    QVERIFY(!file.isEmpty());
    const std::map<QString, QString> before = test::TagLines(file);
    auto record = test::ReadRecord(file);
    TfrmEditLocation form(nullptr, RealZoneOptions(FZones), {record});
    form.ShowPage(4);
    ShowActive(form);

    form.rbtnTakenDateSetDateOffset->setFocus();
    QTest::keyClick(form.rbtnTakenDateSetDateOffset, Qt::Key_Space);
    form.coTakenDateOffsetOperator->setFocus();
    QTest::keyClick(form.coTakenDateOffsetOperator, Qt::Key_Up);
    QCOMPARE(form.coTakenDateOffsetOperator->currentText(), QStringLiteral("-"));
    form.edTakenDateOffsetTime->setFocus();
    test::PressKeys(form.edTakenDateOffsetTime, {"<Home>", "2", "<Tab>", "00"});
    QCOMPARE(form.edTakenDateOffsetTargetTime->text(), QStringLiteral("23:30:00"));
    QCOMPARE(form.edTakenDateOffsetTargetDate->text(), QStringLiteral("2024-03-09"));
    form.cbtnFromTakenDate->setFocus();
    QTest::keyClick(form.cbtnFromTakenDate, Qt::Key_Space);
    QVERIFY(form.cbtnFromTakenDate->isChecked());
    auto *edit = form.findChild<QDateTimeEdit *>(box);
    QVERIFY(edit);
    edit->setFocus();
    test::PressKeys(edit, keys);
    if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("target"))) {
      QCOMPARE(form.edTakenDateOffsetTargetDate->text(), QStringLiteral("2024-03-10"));
      QCOMPARE(form.coTakenDateOffsetOperator->currentText(), QStringLiteral("+"));
      QCOMPARE(form.edTakenDateOffsetTime->text(), QStringLiteral("22:00:00"));
      SaveWidgetPicture(&form, QStringLiteral("edit_data_date_shift_across_daylight_saving"));
    }
    const QString others = ConfirmAndSave(form, *settings, record, before, file,
                                          {"GPS:GPSDateStamp", "GPS:GPSTimeStamp", "XMP-exif:GPSDateTime"});
    QVERIFY2(others.isEmpty(), qPrintable(others));
    std::map<QString, QString> after = NumericTags(file);
    for (const QString &expected : written) {
      const QString key = expected.section(u'=', 0, 0);
      QCOMPARE(key + u'=' + after[key], expected);
    }
  }

  // A photo of 2003-01-05 10:00 -05:00 whose zone is known, and a day of another date typed. The zone
  // keeps its place in the box, and with it the photo's offset, following its daylight saving; where
  // the zone had another standard offset at the typed date (Knox was on Eastern time in 2003, on
  // Central time in 2020), a zone of the photo's offset takes its place, unless the person chose it.
  void typedDateKeepsThePhotosOffset_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("chooseZone");
    QTest::addColumn<QString>("written");
    QTest::newRow("a zone that moved to another offset") << "America/Indiana/Knox" << "2020-01-02" << false << "-05:00";
    QTest::newRow("that zone chosen") << "America/Indiana/Knox" << "2020-01-02" << true << "-06:00";
    QTest::newRow("into daylight saving time") << "America/New_York" << "2003-07-02" << false << "-04:00";
  }

  void typedDateKeepsThePhotosOffset() {
    QFETCH(QString, zone);
    QFETCH(QString, day);
    QFETCH(bool, chooseZone);
    QFETCH(QString, written);
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    const QString file = PhotoCopy(home, QStringLiteral("typed date.jpg"),
                                   {"-DateTimeOriginal=2003:01:05 10:00:00", "-OffsetTimeOriginal=-05:00"});
    QVERIFY(!file.isEmpty());
    const std::map<QString, QString> before = test::TagLines(file);
    auto record = test::ReadRecord(file);
    // As the time-zone look-up or an earlier choice in the dialog leaves it.
    record->SetTimeZoneId(zone);
    TfrmEditLocation form(nullptr, RealZoneOptions(FZones), {record});
    form.ShowPage(4);
    ShowActive(form);
    QCOMPARE(form.coTakenDateTimeZone->currentData().toString(), zone);

    form.edTakenDateDate->setFocus();
    test::PressKeys(form.edTakenDateDate, {"<Home>", day});
    if (chooseZone) {
      form.coTakenDateTimeZone->setFocus();
      const int wanted = form.coTakenDateTimeZone->findData(zone);
      QVERIFY(wanted >= 0);
      while (form.coTakenDateTimeZone->currentIndex() != wanted) {
        const int at = form.coTakenDateTimeZone->currentIndex();
        QTest::keyClick(form.coTakenDateTimeZone, at < wanted ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(form.coTakenDateTimeZone->currentIndex() != at);
      }
    }
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));

    const QStringList errors = Save(*settings, record);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // The save writes the taken date into the camera's other dates and into XMP as well.
    std::map<QString, QString> after = NumericTags(file);
    const QString others = OtherChanges(before, file,
                                        {"*:DateTimeOriginal", "*:CreateDate", "*:ModifyDate",
                                         "XMP-exif:DateTimeDigitized", "ExifIFD:OffsetTimeOriginal"});
    QVERIFY2(others.isEmpty(), qPrintable(others));
    const QString taken = QString(day).replace(u'-', u':') + QStringLiteral(" 10:00:00");
    QCOMPARE(after["ExifIFD:DateTimeOriginal"], taken);
    QCOMPARE(after["ExifIFD:OffsetTimeOriginal"], written);
    QCOMPARE(after["XMP-exif:DateTimeOriginal"], taken + written);
  }

  // A photo without a zone, the default zone Paris: the zone box offers Paris, and whatever taken date
  // is typed (one in summer, when Paris is at +02:00, or in winter) no zone is written, nor one for the
  // created date that follows the taken date. A zone the person chose is written.
  void anOfferedZoneIsNeverWritten_data() {
    QTest::addColumn<QString>("month");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("chooseZone");
    QTest::addColumn<QString>("written");  // the dates' zone, "" for none
    QTest::newRow("summer") << "07" << false << false << "";
    QTest::newRow("winter") << "12" << false << false << "";
    QTest::newRow("summer, the created date following") << "07" << true << false << "";
    QTest::newRow("summer, the zone chosen") << "07" << false << true << "+02:00";
  }

  void anOfferedZoneIsNeverWritten() {
    QFETCH(QString, month);
    QFETCH(bool, sync);
    QFETCH(bool, chooseZone);
    QFETCH(QString, written);
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    const QString file = PhotoCopy(home, QStringLiteral("no zone.jpg"), {"-OffsetTime*="});
    QVERIFY(!file.isEmpty());
    const std::map<QString, QString> before = test::TagLines(file);
    auto record = test::ReadRecord(file);
    QCOMPARE(record->TakenDateZone(), 1000.0);
    const QString paris = QStringLiteral("Europe/Paris");
    TfrmEditLocation form(nullptr, RealZoneOptions(FZones, paris), {record});
    form.ShowPage(4);
    ShowActive(form);
    QCOMPARE(form.coTakenDateTimeZone->currentData().toString(), paris);
    QVERIFY(!form.coTakenDateTimeZone->font().bold());
    if (sync) {
      form.cbtnFromTakenDate->setFocus();
      QTest::keyClick(form.cbtnFromTakenDate, Qt::Key_Space);
      QVERIFY(form.cbtnFromTakenDate->isChecked());
    }

    form.edTakenDateDate->setFocus();
    test::PressKeys(form.edTakenDateDate, {"<Home>", "2004", month, "04"});
    QCOMPARE(form.edTakenDateDate->text(), QStringLiteral("2004-%1-04").arg(month));
    QCOMPARE(form.coTakenDateTimeZone->currentData().toString(), paris);
    QVERIFY(!form.coTakenDateTimeZone->font().bold());
    if (chooseZone) {
      // Away and back: Paris is chosen.
      form.coTakenDateTimeZone->setFocus();
      QTest::keyClick(form.coTakenDateTimeZone, Qt::Key_Down);
      QTest::keyClick(form.coTakenDateTimeZone, Qt::Key_Up);
      QCOMPARE(form.coTakenDateTimeZone->currentData().toString(), paris);
      QVERIFY(form.coTakenDateTimeZone->font().bold());
    }
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("summer"))
      SaveWidgetPicture(&form, QStringLiteral("edit_data_date_offered_zone"));
    const QString others = ConfirmAndSave(form, *settings, record, before, file, {});
    QVERIFY2(others.isEmpty(), qPrintable(others));
    std::map<QString, QString> after = NumericTags(file);
    const QString taken = QStringLiteral("2004:%1:04 06:46:52").arg(month);
    QStringList dates{"XMP-exif:DateTimeOriginal", "XMP-exif:DateTimeDigitized", "XMP-xmp:CreateDate",
                      "XMP-xmp:ModifyDate"};
    if (sync) dates << QStringLiteral("XMP-photoshop:DateCreated");
    for (const QString &key : dates) QCOMPARE(key + u'=' + after[key], key + u'=' + taken + written);
    if (written.isEmpty()) {
      for (const char *key : {"ExifIFD:OffsetTimeOriginal", "ExifIFD:OffsetTimeDigitized", "ExifIFD:OffsetTime"})
        QVERIFY2(!after.count(QString::fromLatin1(key)), key);
    }
  }

 private:
  TOlsonTZData FZones;
};

QUORVEL_TEST_MAIN(EditLocationDatesTest)
#include "EditLocationDatesTest.moc"
