#include "mainwindow/metadata/SaveTimeZones.h"
#include "../../support/SharedFixtures.h"

#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

using namespace quorvel;

namespace {

using test::kImages;

class SaveTimeZones : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = home.MakeSettings();
  }
  TImageDataPtr Changed(const QString &name) {
    const QString path = home.Path(name);
    QFile::copy(kImages + name, path);
    TImageDataPtr record = TImageData::CreateEmpty(path);
    record->EnsureLoaded();
    record->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Bremen")));
    return record;
  }

  const test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
};

TEST_F(SaveTimeZones, ATakenDateWithoutZoneIsAskedForAndFilled) {
  settings->TimeZoneSaveToExif = true;
  const TImageDataPtr record = Changed("Canon.jpg");  // taken 2003-12-04 06:46:52, no zone
  TImageDataPtr unchanged = TImageData::CreateEmpty(home.Path("Canon.jpg"));
  unchanged->EnsureLoaded();
  const auto candidates = FindTimeZoneCandidates({record, unchanged}, *settings);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(TimeZoneQuestionFiles(candidates), QStringList({home.Path("Canon.jpg")}));
  const QList<double> dates = TimeZoneQuestionDates(candidates);
  ASSERT_EQ(dates.size(), 1);
  EXPECT_EQ(QDate(1899, 12, 30).addDays(static_cast<qint64>(dates.front())), QDate(2003, 12, 4));

  double askedAt = 0;
  ApplyChosenTimeZone(candidates, [&askedAt](double date) {
    askedAt = date;
    return 1.0 / 24;
  });
  EXPECT_DOUBLE_EQ(askedAt, dates.front());
  EXPECT_TRUE(record->IsTakenDateZoneKnown());
  EXPECT_TRUE(FindTimeZoneCandidates({record}, *settings).empty());
}

// A phone states the zone of its dates in EXIF: the save knows it and asks nothing, for the taken date
// and for the created date at the same time.
TEST_F(SaveTimeZones, NoQuestionForDatesWhoseZoneTheFileStates) {
  settings->TimeZoneSaveToExif = true;
  const QString path = home.Path("phone.heic");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/phone_offset.heic"), path));
  TImageDataPtr record = TImageData::CreateEmpty(path);
  record->EnsureLoaded();
  record->SetValue(TImageDataItemType::IptcCaption, Variant(QStringLiteral("Harbour")));
  EXPECT_TRUE(FindTimeZoneCandidates({record}, *settings).empty());
}

// A day without a time needs no zone: the file's own created date of a day is asked nothing for, one
// the user gives a time is.
TEST_F(SaveTimeZones, ACreatedDayWithoutTimeIsAskedNothing) {
  settings->TimeZoneSaveToExif = true;
  const struct {
    const char *name;
    double time;  // the time of day the user gives the created date; negative: left alone
    bool asked;
  } cases[] = {{"the file's day", -1, false}, {"the day at noon", 0.5, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TImageDataPtr record = Changed("IPTC.jpg");  // IPTC created 2004-02-26 without a time
    ASSERT_TRUE(record->IsDateWithoutTime(TImageDataItemType::IptcCreatedDate));
    if (c.time >= 0) {
      const double day = QDate(1899, 12, 30).daysTo(QDate(2004, 2, 26));
      record->SetValue(TImageDataItemType::IptcCreatedDate, Variant::FromDate(day + c.time));
    }
    EXPECT_EQ(FindTimeZoneCandidates({record}, *settings).size(), c.asked ? 1u : 0u);
    QFile::remove(home.Path("IPTC.jpg"));
  }
}

// The file's own data may fix its taken date's zone: a GPS time a whole number of quarter hours from the
// taken date, give or take a minute, or a created date of the same wall clock that states a zone. That
// zone is taken and nothing asked; a GPS time that fits no zone fixes nothing, nor does one without a
// day of its own where the day before or after gives another zone in use.
TEST_F(SaveTimeZones, AZoneTheFilesOwnDataFixesIsTakenUnasked) {
  settings->TimeZoneSaveToExif = true;
  const double asked = 1000;
  const struct {
    const char *name;
    const char *fixture;
    QStringList tags;  // written into the copy first
    double hours;      // the zone taken; `asked` when the question comes
  } cases[] = {
      {"GPS time an hour and 7 s behind", "Apple.jpg", {}, 1},
      {"IPTC created at the same wall clock", "Canon.jpg",
       {"-IPTC:DateCreated=2003:12:04", "-IPTC:TimeCreated=06:46:52+09:00"}, 9},
      {"XMP created at the same wall clock", "Canon.jpg",
       {"-XMP-photoshop:DateCreated=2003:12:04 06:46:52-03:30"}, -3.5},
      {"IPTC created at another time", "Canon.jpg",
       {"-IPTC:DateCreated=2003:12:04", "-IPTC:TimeCreated=08:00:00+09:00"}, asked},
      {"GPS time 45 s from a half hour", "Canon.jpg", {"-GPSDateStamp=2003:12:04", "-GPSTimeStamp=01:17:37"}, 5.5},
      {"GPS time the day before", "Canon.jpg", {"-GPSDateStamp=2003:12:03", "-GPSTimeStamp=21:46:52"}, 9},
      {"GPS time 2 min from a zone", "Canon.jpg", {"-GPSDateStamp=2003:12:04", "-GPSTimeStamp=07:48:52"}, asked},
      {"GPS time without its day", "Canon.jpg", {"-GPSTimeStamp=05:46:52"}, 1},
      {"GPS time without its day, -11:00 or +13:00", "Canon.jpg", {"-GPSTimeStamp=17:46:52"}, asked},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.fixture);
    QFile::remove(home.Path(name));
    ASSERT_TRUE(QFile::copy(kImages + name, home.Path(name)));
    if (!c.tags.isEmpty()) {
      ASSERT_CHILD_OK(test::RunExifTool(QStringList{"-overwrite_original"} + c.tags << home.Path(name)));
    }
    TImageDataPtr record = TImageData::CreateEmpty(home.Path(name));
    record->EnsureLoaded();
    ASSERT_FALSE(record->IsTakenDateZoneKnown());
    record->SetValue(TImageDataItemType::IptcCaption, Variant(QStringLiteral("Harbour")));
    EXPECT_EQ(FindTimeZoneCandidates({record}, *settings).size(), c.hours == asked ? 1u : 0u);
    if (c.hours != asked) {
      EXPECT_NEAR(record->TakenDateZone(), c.hours / 24, 1e-9);
    }
  }
}

TEST_F(SaveTimeZones, NoQuestionWhenTheSaveWritesNoZone) {
  settings->TimeZoneSaveToExif = false;
  // Canon.jpg holds no XMP, and XMP is only updated where it exists.
  for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) {
    settings->GetFileFormatOptions(i)->SetOption(TFileFormatOption::UseSidecarFile, false);
    settings->GetFileFormatOptions(i)->SetOption(TFileFormatOption::UpdateXMPWhenExistsOnly, true);
  }
  EXPECT_TRUE(FindTimeZoneCandidates({Changed("Canon.jpg")}, *settings).empty());
}

}  // namespace
