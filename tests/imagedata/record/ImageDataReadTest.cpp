/*
 * Checks what a record holds once its image was read: the values by source (EXIF, IPTC, embedded
 * XMP, sidecar) and the current value chosen or merged from them. Tests that need special tags
 * copy a fixture into a temporary folder, let ExifTool write the tags and then read the copy into
 * a fresh record, so files beside the image must be in place before the read. Fixtures that need
 * no change are read where they lie. Several tests go on to set a position, zone or file date and
 * check that the file's own values stay apart from the current ones. Reading by itself must not
 * count as a change.
 */
#include "../../support/ChildRun.h"
#include "../Cr3File.h"
#include "../ExifToolJson.h"
#include "../../support/RecordTestSupport.h"

#include "imagedata/record/ImageData.h"

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "geo/GeoValues.h"
#include "../../support/SharedFixtures.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/FileFormat.h"
#include "support/ReadFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::Days;

using test::kImages;

// QFile::copy does not overwrite, so a target name serves once per folder, and it brings the
// fixture's permissions along, so the copy is made writable. The new name may change the extension
// or its case, which the test of a THM file uses to pair two files.
QString CopyFixtureAs(const QTemporaryDir &dir, const QString &name, const QString &as) {
  QString target = dir.filePath(as);
  EXPECT_TRUE(QFile::copy(kImages + name, target));
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

// ASSERT_TRUE ends this helper alone: after a failed ExifTool run the calling test goes on, with
// the failure recorded and ExifTool's error text beside it.
void ExifTool(const QStringList &arguments) {
  TRunResult result = RunAndCapture(QStringLiteral("exiftool"), arguments, quorvel::test::kChildWaitMs);
  ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
}

std::shared_ptr<TImageData> Read(const QString &file) {
  return test::ReadRecord(file);
}

// Log lines end in CR LF. Dropping empty parts removes the piece behind the last line end, so
// last() on the result is the last line logged and not an empty text.
QStringList Lines(const QString &path) {
  return QString::fromUtf8(test::ReadFile(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A single value comes from the sidecar when it has one, while lists are joined: SideKey is added
// to the three keywords of the image and stands between IPTC and Test, in alphabetical order.
TEST(ImageDataRead, SidecarValuesWinAndListsMerge) {
  QTemporaryDir dir;
  const QString image = CopyFixtureAs(dir, "IPTC.jpg", "IMG_1.jpg");
  // The sidecar's extension in upper case is found as well.
  ExifTool({"-q", "-XMP-photoshop:City=SideCity", "-XMP-dc:Subject=SideKey", "-XMP-exif:GPSLatitude=-10.5",
            "-XMP-exif:GPSLongitude=20.25", "-XMP-xmp:Label=Blue", dir.filePath("IMG_1.XMP")});
  auto record = Read(image);
  EXPECT_TRUE(record->FHasSidecar);
  EXPECT_TRUE(record->FHasIptc);
  EXPECT_EQ(VariantText(record->GetValue(T::IptcCity)), "SideCity");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceIptc)), "Kingston");
  EXPECT_EQ(VariantText(record->GetValue(T::IptcKeywords)), "ExifTool\nIPTC\nSideKey\nTest");
  EXPECT_EQ(VariantText(record->GetValue(T::ColorLabel)), "Blue");
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "-10.50000000 20.25000000");
  EXPECT_DOUBLE_EQ(record->GetFileLatitude(0), -10.5);
}

TEST(ImageDataRead, ExifValuesOfACameraFile) {
  auto record = Read(kImages + "GPS.jpg");
  EXPECT_EQ(VariantText(record->GetValue(T::ExifMake)), "FUJIFILM");
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "54.98966667 -1.91416667");
  EXPECT_TRUE(record->HasPosition(0));
  EXPECT_FALSE(record->HasChanges());
}

// A camera file without GPS gives the unset GPS values in each source, as a reset leaves them, and
// they stay the file's when the user then gives a position and a direction.
TEST(ImageDataRead, ACameraFileWithoutGpsAnswersTheUnsetValues) {
  auto record = Read(kImages + "Canon.jpg");
  ASSERT_EQ(VariantText(record->GetValue(T::ExifMake)), "Canon");
  // 1000 lies outside the range of latitude and longitude, so it cannot be taken for a place;
  // direction uses 1000 too, speed -1 and altitude -10000.
  const QString unset = QStringLiteral("1000.00000000 1000.00000000");
  const struct {
    T field;
    int source;
    QString text;
  } cases[] = {
      {T::GpsCoordinates, SourceCurrent, unset},     {T::GpsCoordinates, SourceExif, unset},
      {T::GpsCoordinates, SourceXmp, unset},         {T::GpsCoordinates, SourceIptc, ""},
      {T::GpsDestCoordinates, SourceExif, unset},    {T::GpsDestCoordinates, SourceXmp, unset},
      {T::GpsImageDirection, SourceCurrent, "1000"}, {T::GpsImageDirection, SourceExif, "1000"},
      {T::GpsSpeed, SourceCurrent, "-1"},            {T::GpsSpeed, SourceExif, "-1"},
      {T::GpsAltitude, SourceCurrent, "-10000"},     {T::GpsAltitude, SourceExif, "-10000"},
  };
  for (const auto &c : cases) {
    const Variant value = c.source == SourceCurrent ? record->GetValue(c.field) : record->GetSourceValue(c.field, c.source);
    // The stored number marks the value as missing, and the shown text turns it into the "-"
    // handed in: 1000 must not be displayed as a coordinate.
    EXPECT_EQ(VariantText(value), c.text) << GetImageDataItemKey(c.field).constData() << " source " << c.source;
    EXPECT_TRUE(record->GetValueText(c.field, SourceCurrent, true, false, false, false, QString(), 0, "-") == "-")
        << GetImageDataItemKey(c.field).constData();
  }
  EXPECT_FALSE(record->HasPosition(0));
  EXPECT_FALSE(record->HasImageDirection());
  EXPECT_FALSE(record->HasChanges());

  // 45 is the direction; the two 1000s leave the destination unset.
  record->SetPosition(false, 1, 10.5, 20.25, 45, 1000, 1000, false);
  EXPECT_TRUE(record->IsChangedForSource(T::GpsCoordinates, SourceExif));
  EXPECT_TRUE(record->IsChangedForSource(T::GpsImageDirection, SourceXmp));
  // The file's values stay unset after the new position, since the difference between current and
  // file value is what shows a change to be saved.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::GpsCoordinates, SourceExif)), unset);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::GpsImageDirection, SourceExif)), "1000");
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "10.50000000 20.25000000");
  EXPECT_TRUE(record->HasChanges());
}

// A missing track direction reads 0, its kind's empty value, which is also a real direction: only a
// track the file holds shows; a record without one shows the text for no value.
TEST(ImageDataRead, ATrackDirectionShowsOnlyWhereTheFileHasOne) {
  // The expected texts have a decimal point, which a system locale with a comma would not give.
  QLocale::setDefault(QLocale::c());
  QTemporaryDir dir;
  // Runs while the table below is built, so the files are there before the loop. The track is part
  // of the name because the copies share a folder: track-0.jpg and track-359.99.jpg.
  const auto withTrack = [&](const char *track) {
    const QString file = CopyFixtureAs(dir, "GPS.jpg", QStringLiteral("track-%1.jpg").arg(track));
    ExifTool({"-q", "-overwrite_original", QStringLiteral("-GPS:GPSTrack=%1").arg(track), "-GPS:GPSTrackRef=T", file});
    return file;
  };
  const QString degree(QChar(0x00B0));
  const struct {
    const char *name;
    QString file;
    QString shown;  // in the current value and in the EXIF source's
  } cases[] = {
      {"a file without EXIF", kImages + "IPTC.jpg", "-"},
      {"a camera file without GPS", kImages + "Canon.jpg", "-"},
      {"GPS without a track", kImages + "GPS.jpg", "-"},
      {"a track to the north", withTrack("0"), "0.00" + degree},
      {"a track just west of north", withTrack("359.99"), "359.99" + degree},
      {"the camera's track", kImages + "Ricoh2.jpg", "20.00" + degree},
  };
  for (const auto &c : cases) {
    auto record = Read(c.file);
    for (const int source : {SourceCurrent, SourceExif})
      EXPECT_EQ(record->GetValueText(T::GpsTrackDirection, source, true, false, false, false, QString(), 0, "-"),
                c.shown)
          << c.name << ", source " << source;
  }
  QLocale::setDefault(QLocale::system());
}

// A GPS time stamp without a date stamp is the satellites' time all the same: the taken date (UTC by its
// zone where the file gives one) dates it to the nearest day, and a new position or zone keeps it. A
// file without a taken date keeps its time as it is: the record gets no GPS date of its own.
// Half a GPS time is kept as well: a date stamp without a time stamp says no time of day, so the record
// has no GPS date and a new position gives it none.
TEST(ImageDataRead, AGpsTimeWithoutDateIsKeptThroughANewPosition) {
  // Second row: 01:00 at +2 hours is 23:00 UTC of 1 May, so a stamp of 23:30 belongs to 1 May, 30
  // minutes away, not to 2 May, 24.5 hours away. Third row: from 23:50 without a zone, 00:10 is 20
  // minutes ahead on 2 May.
  const struct {
    const char *name;
    const char *fixture;
    QStringList written;
    double gpsDate;  // 0: undated
  } cases[] = {
      {"the camera's", "GPS.jpg", {}, Days(2002, 7, 13, 14, 58, 24)},
      {"the day before the local date", "GPS.jpg",
       {"-DateTimeOriginal=2010:05:02 01:00:00", "-TimeZoneOffset=2", "-GPSTimeStamp=23:30:00"},
       Days(2010, 5, 1, 23, 30)},
      {"the day after the local date", "GPS.jpg", {"-DateTimeOriginal=2010:05:01 23:50:00", "-GPSTimeStamp=00:10:00"},
       Days(2010, 5, 2, 0, 10)},
      {"midnight without a taken date", "InfiRay.jpg", {}, 0},
      {"a day without a time", "GPS.jpg", {"-GPSDateStamp=2002:07:13", "-GPSTimeStamp="}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, c.fixture, "a.jpg");
    if (!c.written.isEmpty()) ExifTool(QStringList{"-q", "-overwrite_original"} + c.written + QStringList{image});
    auto record = Read(image);
    // The flag marks a GPS time that stayed incomplete: a time for which no day could be found, or
    // a day without a time.
    EXPECT_EQ(record->FPartialGpsTime, c.gpsDate == 0);
    EXPECT_NEAR(record->GetSourceValue(T::GpsDate, SourceExif).ToDouble(), c.gpsDate, 1e-9);
    // Position and zone are both set, two steps that could give the record a fresh GPS date or
    // shift the one it has.
    record->SetPosition(true, 0, 50.5, 10.25, 1000, 1000, 1000, false);
    record->SetTimeZone(3.0 / 24);
    EXPECT_NEAR(record->GetValue(T::GpsDate).ToDouble(), c.gpsDate, 1e-9);
    EXPECT_FALSE(record->GetItemChanged(T::GpsDate));
  }
}

// An XMP GPS time without a date ("14:58:24Z", as older writers put it) is dated the same way, on the
// day of the taken date in UTC, its own zone taken off; without a taken date it stays the file's.
TEST(ImageDataRead, AnXmpGpsTimeWithoutDateIsKeptThroughANewPosition) {
  // A zone in the text is taken off first: 14:58:24+02:00 becomes 12:58:24 UTC. With the taken
  // date at 00:30 on 2 May, 23:50 is 40 minutes before it on 1 May but over 23 hours after it on 2
  // May, so 1 May is chosen.
  const struct {
    const char *name;
    const char *time;
    const char *taken;  // EXIF DateTimeOriginal, empty: none
    double gpsDate;     // 0: undated
  } cases[] = {
      {"the taken date's day", "14:58:24Z", "2002:07:13 15:58:28", Days(2002, 7, 13, 14, 58, 24)},
      {"a zone of its own", "14:58:24+02:00", "2002:07:13 15:58:28", Days(2002, 7, 13, 12, 58, 24)},
      {"the day before the taken date", "23:50:00Z", "2010:05:02 00:30:00", Days(2010, 5, 1, 23, 50)},
      {"without a taken date", "14:58:24Z", "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, "GPS.jpg", "a.jpg");
    // The # after the tag name has ExifTool write the text unconverted, so a time without a date
    // gets through. -GPS:all= removes the EXIF position and time, leaving the XMP time as the one
    // to be read, and an empty DateTimeOriginal deletes that tag.
    ExifTool({"-q", "-overwrite_original", "-GPS:all=", QStringLiteral("-XMP-exif:GPSDateTime#=") + c.time,
              "-XMP-exif:GPSLatitude=54.9", "-XMP-exif:GPSLongitude=-1.9",
              QStringLiteral("-EXIF:DateTimeOriginal=") + c.taken, image});
    auto record = Read(image);
    EXPECT_EQ(record->FPartialGpsTime, c.gpsDate == 0);
    EXPECT_NEAR(record->GetSourceValue(T::GpsDate, SourceXmp).ToDouble(), c.gpsDate, 1e-9);
    record->SetPosition(true, 0, 50.5, 10.25, 1000, 1000, 1000, false);
    EXPECT_NEAR(record->GetValue(T::GpsDate).ToDouble(), c.gpsDate, 1e-9);
    EXPECT_FALSE(record->GetItemChanged(T::GpsDate));
  }
}

TEST(ImageDataRead, ExposureTimesBecomeTextAndSeconds) {
  // A short exposure becomes a fraction, 0.004 seconds giving 1/250, while 1.3 and 2 seconds stay
  // as they are. The item holds this text; FExposureTime keeps the seconds as a number.
  struct Case {
    const char *written;
    QString text;
    double seconds;
  } cases[] = {{"0.004", "1/250", 0.004}, {"1.3", "1.3", 1.3}, {"2", "2", 2}};
  for (const Case &c : cases) {
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, "GPS.jpg", "a.jpg");
    ExifTool({"-q", "-overwrite_original", QStringLiteral("-ExifIFD:ExposureTime=") + c.written, image});
    auto record = Read(image);
    EXPECT_EQ(VariantText(record->GetValue(T::ExifExposureTime)), c.text) << c.written;
    EXPECT_NEAR(record->FExposureTime, c.seconds, 1e-9) << c.written;
  }
}

TEST(ImageDataRead, AFileWithoutMetadataLoadsEmptyAndNotifies) {
  QTemporaryDir dir;
  QFile file(dir.filePath("empty.jpg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an image");
  file.close();
  auto record = TImageData::CreateEmpty(dir.filePath("empty.jpg"));
  int notified = 0;
  record->SetOnRefreshed([&](TImageData &) { ++notified; });
  record->EnsureLoaded();
  // One read gives one notice, even when the file holds nothing that could be parsed; the record
  // counts as loaded all the same.
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(record->IsLoaded());
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "1000.00000000 1000.00000000");
}

TEST(ImageDataRead, EmbeddedXmpWithoutDestinationKeepsTheExifDestination) {
  QTemporaryDir dir;
  const QString image = CopyFixtureAs(dir, "GPS.jpg", "dest.jpg");
  // The title gives the image an embedded packet without a destination. That missing value must
  // not overwrite the EXIF one, 10.5 S and 20.25 E, read as -10.5 and 20.25.
  ExifTool({"-q", "-overwrite_original", "-EXIF:GPSDestLatitude=10.5", "-EXIF:GPSDestLatitudeRef=S",
            "-EXIF:GPSDestLongitude=20.25", "-EXIF:GPSDestLongitudeRef=E", "-XMP-dc:Title=embedded", image});
  auto record = Read(image);
  EXPECT_TRUE(record->FHasEmbeddedXmp);
  EXPECT_EQ(VariantText(record->GetValue(T::GpsDestCoordinates)), "-10.50000000 20.25000000");
  EXPECT_TRUE(record->HasPosition(1));
  EXPECT_FALSE(record->HasChanges());
}

TEST(ImageDataRead, WhetherASaveWritesEmbeddedXmp) {
  using O = TFileFormatOption;
  auto withXmp = Read(kImages + "ExifTool.jpg");
  auto withoutXmp = Read(kImages + "Canon.jpg");
  ASSERT_TRUE(withXmp->FHasEmbeddedXmp);
  ASSERT_FALSE(withoutXmp->FHasEmbeddedXmp);
  // Two answers per row, for an image that already holds XMP and one that does not. With a sidecar
  // in use the update option reaches existing XMP and adds none, so the third row differs between
  // the two though onlyWhenExists is off.
  struct Case {
    const char *name;
    TFileFormatGroupType group;
    bool useSidecar;
    bool updateExisting;
    bool onlyWhenExists;
    bool expectedWithXmp;
    bool expectedWithoutXmp;
  } cases[] = {
      {"into the image", TFileFormatGroupType::Jpeg, false, true, false, true, true},
      {"into the image only when there", TFileFormatGroupType::Jpeg, false, true, true, true, false},
      {"sidecar, updating the image's XMP", TFileFormatGroupType::RawCanon, true, true, false, true, false},
      {"sidecar only", TFileFormatGroupType::RawCanon, true, false, false, false, false},
      {"custom extensions never", TFileFormatGroupType::Custom, false, true, false, false, false},
  };
  for (const Case &c : cases) {
    TFileFormatOptions options(c.group);
    options.SetOption(O::UseSidecarFile, c.useSidecar);
    options.SetOption(O::UpdateExistingDataWhenSidecar, c.updateExisting);
    options.SetOption(O::UpdateXMPWhenExistsOnly, c.onlyWhenExists);
    EXPECT_EQ(withXmp->WritesEmbeddedXmp(options), c.expectedWithXmp) << c.name;
    EXPECT_EQ(withoutXmp->WritesEmbeddedXmp(options), c.expectedWithoutXmp) << c.name;
  }
}

TEST(ImageDataRead, FileDateFromTakenDate) {
  QTemporaryDir dir;
  const QString dated = CopyFixtureAs(dir, "GPS.jpg", "dated.jpg");
  const QString undated = CopyFixtureAs(dir, "IPTC.jpg", "undated.jpg");
  double before = 0;
  qint64 size = 0;
  ASSERT_TRUE(GetFileDateAndSize(undated, before, size));

  auto record = Read(dated);
  ASSERT_TRUE(record->HasTakenDate());
  const double taken = record->GetValue(T::ExifTakenDate).ToDouble();
  record->SetFileDateFromTakenDate();
  double onDisk = 0;
  ASSERT_TRUE(GetFileDateAndSize(dated, onDisk, size));
  // 1.0 / 86400 of a day is one second, room enough for file systems that keep whole seconds.
  EXPECT_NEAR(onDisk, taken, 1.0 / 86400);
  // The date was written to disk at once, so the record takes it as its file's own and has nothing
  // left to save for it.
  EXPECT_NEAR(record->GetValue(T::FileDate).ToDouble(), onDisk, 1e-9);
  EXPECT_FALSE(record->GetItemChanged(T::FileDate));

  auto noDate = Read(undated);
  ASSERT_FALSE(noDate->HasTakenDate());
  // Without a taken date the call must leave the file alone, so the date on disk is compared with
  // the one from before.
  noDate->SetFileDateFromTakenDate();
  double after = 0;
  ASSERT_TRUE(GetFileDateAndSize(undated, after, size));
  EXPECT_DOUBLE_EQ(after, before);
}

TEST(ImageDataRead, ExifTimeZoneOffsetGivesTheTakenDateZone) {
  // The tag gives whole hours and the record keeps fractions of a day: -2 becomes -2.0 / 24. 30
  // hours is beyond any zone and gives 0.
  struct Case {
    const char *written;
    double zone;
  } cases[] = {{"-2", -2.0 / 24}, {"5", 5.0 / 24}, {"30", 0}};
  for (const Case &c : cases) {
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, "GPS.jpg", "zone.jpg");
    ExifTool({"-q", "-overwrite_original", QStringLiteral("-EXIF:TimeZoneOffset=") + c.written, image});
    auto record = Read(image);
    EXPECT_NEAR(record->FSourceTakenZone[SourceExif], c.zone, 1e-9) << c.written;
  }
}

// A date's own EXIF offset is its zone, to the minute and before TimeZoneOffset's hours; a created date
// without a zone that falls on the taken date has the same zone.
TEST(ImageDataRead, ExifOffsetsGiveTheirDatesTheirZones) {
  constexpr double kNone = kUnsetTimeZoneOffset;
  struct Case {
    const char *what;
    QStringList written;
    // A created date of 07:08:09.25 still counts as the taken time 07:08:09 and gets its zone;
    // 08:08:09 is an hour off and gets none; the one with +01:00 of its own keeps that.
    double taken, created;
    // In the index order of FExifDateOffsets. +05:30 is 5.5 / 24 and wins over the 2 hours of
    // TimeZoneOffset; an offset of the modify or digitized date fills its own place and gives the
    // taken date no zone.
    double offsets[kExifDateOffsetCount];  // modify, original, digitized
  } cases[] = {
      {"taken date's offset", {"-OffsetTimeOriginal=-04:00"}, -4.0 / 24, kNone, {kNone, -4.0 / 24, kNone}},
      {"offset before hours", {"-TimeZoneOffset=2", "-OffsetTimeOriginal=+05:30"}, 5.5 / 24, kNone, {kNone, 5.5 / 24, kNone}},
      {"another date's offset", {"-OffsetTime=+01:00", "-OffsetTimeDigitized=+01:00"}, kNone, kNone, {1.0 / 24, kNone, 1.0 / 24}},
      {"created date at the taken time",
       {"-OffsetTimeOriginal=-03:00", "-XMP-photoshop:DateCreated=2004:05:06 07:08:09.25"}, -3.0 / 24, -3.0 / 24,
       {kNone, -3.0 / 24, kNone}},
      {"created date with a zone of its own",
       {"-OffsetTimeOriginal=-03:00", "-XMP-photoshop:DateCreated=2004:05:06 07:08:09+01:00"}, -3.0 / 24, 1.0 / 24,
       {kNone, -3.0 / 24, kNone}},
      {"created date at another time",
       {"-OffsetTimeOriginal=-03:00", "-XMP-photoshop:DateCreated=2004:05:06 08:08:09"}, -3.0 / 24, kNone,
       {kNone, -3.0 / 24, kNone}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, "GPS.jpg", "offset.jpg");
    ExifTool(QStringList{"-q", "-overwrite_original", "-EXIF:DateTimeOriginal=2004:05:06 07:08:09"} + c.written +
             QStringList{image});
    auto record = Read(image);
    EXPECT_NEAR(record->TakenDateZone(), c.taken, 1e-9);
    EXPECT_NEAR(record->GetFileCreatedTimeZone(), c.created, 1e-9);
    for (int i = 0; i < kExifDateOffsetCount; ++i) EXPECT_NEAR(record->FExifDateOffsets[i], c.offsets[i], 1e-9) << i;
    // The zones are the file's: nothing counts as changed.
    EXPECT_FALSE(record->HasChanges());
  }
}

// A phone's HEIC states the zone of its dates in EXIF alone: they are known, shown, and not changes.
TEST(ImageDataRead, APhonesDatesHaveTheZoneItsExifStates) {
  auto record = Read(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/phone_offset.heic"));
  EXPECT_NEAR(record->TakenDateZone(), -4.0 / 24, 1e-9);
  EXPECT_TRUE(record->IsTakenDateZoneKnown());
  EXPECT_TRUE(record->IsCreatedDateZoneKnown());
  EXPECT_FALSE(record->HasChanges());
  EXPECT_TRUE(record->GetValueText(T::ExifTakenDate, SourceCurrent, false, false, false, false, QString(), 0, "-")
                  .endsWith("-04:00"));
  EXPECT_TRUE(record->GetValueText(T::IptcCreatedDate, SourceCurrent, false, false, false, false, QString(), 0, "-")
                  .endsWith("-04:00"));
}

TEST(ImageDataRead, IptcTextsAndDatesFollowTheRecord) {
  // ExifTool writes the same city once in a code page and once in UTF-8, marked by
  // CodedCharacterSet. The ü has different bytes in the two, so the reader has to go by the mark.
  struct Case {
    const char *name;
    QStringList arguments;
  } cases[] = {
      {"code page", {}},
      {"UTF-8", {"-IPTC:CodedCharacterSet=UTF8"}},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    const QString image = CopyFixtureAs(dir, "GPS.jpg", "iptc.jpg");
    ExifTool(QStringList{"-q", "-overwrite_original", QStringLiteral(u"-IPTC:City=Zürich"),
                         "-IPTC:DateCreated=2010:05:01", "-IPTC:TimeCreated=10:20:30+02:00",
                         "-IPTC:ReleaseDate=2011:06:02", "-IPTC:ReleaseTime=23:00:00-05:30", image} +
             c.arguments);
    auto record = Read(image);
    EXPECT_TRUE(record->FHasIptc) << c.name;
    EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceIptc)), QStringLiteral(u"Zürich")) << c.name;
    // The time stays as written, 10:20:30, and the offset is kept apart from it in
    // FSourceCreatedZone: nothing is converted to UTC, unlike the GPS date.
    EXPECT_NEAR(record->GetSourceValue(T::IptcCreatedDate, SourceIptc).ToDouble(), Days(2010, 5, 1, 10, 20, 30), 1e-8)
        << c.name;
    EXPECT_NEAR(record->FSourceCreatedZone[SourceIptc], 2.0 / 24, 1e-9) << c.name;
    EXPECT_NEAR(record->GetSourceValue(T::IptcReleaseDate, SourceIptc).ToDouble(), Days(2011, 6, 2, 23), 1e-8) << c.name;
    EXPECT_NEAR(record->FSourceReleaseZone[SourceIptc], -5.5 / 24, 1e-9) << c.name;
  }
}

// A file of Exiv2's test data whose IPTC runs over two APP13 segments reads as ExifTool reads it.
TEST(ImageDataRead, IptcOverSeveralApp13SegmentsReadsAsExifToolReadsIt) {
  const QString image = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/IptcSplitApp13.jpg");
  auto record = Read(image);
  EXPECT_TRUE(record->FHasIptc);
  EXPECT_FALSE(record->FIptcDigestStale);
  const QJsonObject tags = test::ExifToolTags(image, {"-j", "-G1"});
  // A missing tag would give an empty text, which an empty byline in the record would match; so
  // the tag must be there first.
  ASSERT_TRUE(tags.contains("IPTC:By-line"));
  EXPECT_EQ(VariantText(record->GetValue(T::IptcByline)), tags.value("IPTC:By-line").toString());
}

TEST(ImageDataRead, ACrwTakesItsMetadataFromTheThmBesideIt) {
  QTemporaryDir dir;
  const QString raw = CopyFixtureAs(dir, "CanonRaw.crw", "raw.crw");
  // The heap itself gives no camera and no position.
  auto alone = Read(raw);
  EXPECT_EQ(VariantText(alone->GetValue(T::ExifMake)), "");
  EXPECT_FALSE(alone->HasPosition(0));
  // Put beside the raw file only after the first read, which had to see it alone. The upper-case
  // extension THM must be found next to raw.crw.
  CopyFixtureAs(dir, "GPS.jpg", "raw.THM");
  auto record = Read(raw);
  EXPECT_EQ(VariantText(record->GetValue(T::ExifMake)), "FUJIFILM");
  EXPECT_TRUE(record->HasPosition(0));
}

// A CRW file keeps its XMP in the trailer behind its heap: the record shows it, and a save knows that
// the file holds XMP.
TEST(ImageDataRead, ACrwReadsTheXmpOfItsTrailer) {
  QTemporaryDir dir;
  auto record = Read(CopyFixtureAs(dir, "CanonRaw.crw", "raw.crw"));
  EXPECT_TRUE(record->FHasEmbeddedXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCaption, SourceXmp)), "CRW with embedded XMP");
}

// A CR3 file keeps its directories in boxes of Canon's and its XMP in a box of its own.
TEST(ImageDataRead, ACr3GivesItsCameraDateExposureAndXmp) {
  QTemporaryDir dir;
  const QString file = dir.filePath("IMG_0001.CR3");
  // The test helper puts the file together, so the values expected below come from CameraCr3Parts
  // and not from a fixture image.
  ASSERT_TRUE(test::WriteCr3(file, test::CameraCr3Parts()));
  auto record = Read(file);
  EXPECT_EQ(VariantText(record->GetValue(T::ExifMake)), "Canon");
  EXPECT_EQ(VariantText(record->GetValue(T::ExifModel)), "Canon EOS M50");
  EXPECT_NEAR(record->GetSourceValue(T::ExifTakenDate, SourceExif).ToDouble(), Days(2018, 2, 21, 12, 8, 56), 1e-8);
  EXPECT_EQ(VariantText(record->GetValue(T::ExifExposureTime)), "1/200");
  EXPECT_EQ(VariantText(record->GetValue(T::ExifISO)), "400");
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "48.50000000 11.25000000");
  EXPECT_TRUE(record->FHasEmbeddedXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::Rating, SourceXmp)), "3");
}

// Sidecar and embedded packet as ExifTool writes them: face regions of both region schemas, the
// creator's contact, fallbacks of source and URL, and the GPS values that carry a reference or zone.
TEST(ImageDataRead, XmpWrittenByExifTool) {
  QTemporaryDir dir;
  const QString image = CopyFixtureAs(dir, "GPS.jpg", "xmp.jpg");
  // The same regions go into the image and into the sidecar. An area is given by its centre and
  // size, as fractions of the image.
  const QString carl = QStringLiteral(
      "-RegionInfo={AppliedToDimensions={W=100,H=100,Unit=pixel},RegionList=[{Area={X=0.5,Y=0.5,W=0.2,H=0.4,"
      "Unit=normalized},Name=Carl,Type=Face},{Area={X=0.5,Y=0.5,W=0.2,H=0.4,Unit=normalized},Name=Dog,Type=Pet}]}");
  ExifTool({"-q", "-overwrite_original", "-EXIF:DateTimeOriginal=2010:05:01 12:00:00", carl, image});
  // The bars escape the commas inside Rectangle, which ExifTool would otherwise read as the end of
  // the value.
  ExifTool({"-q", "-RegionInfoMP={Regions=[{PersonDisplayName=Anna,Rectangle=0.1|, 0.2|, 0.3|, 0.4}]}", carl,
            "-XMP-iptcCore:CreatorCity=Town", "-XMP-dc:Source=Archive", "-XMP-xmpRights:WebStatement=https://example.org/",
            "-XMP-exif:GPSImgDirection=90", "-XMP-exif:GPSImgDirectionRef=M",
            "-XMP-exif:GPSDateTime=2010:05:01 10:00:00+02:00", "-XMP-exif:DateTimeOriginal=2010:05:01 10:00:00",
            dir.filePath("xmp.xmp")});
  auto record = Read(image);
  ASSERT_TRUE(record->FHasEmbeddedXmp);
  ASSERT_TRUE(record->FHasSidecar);
  const int sidecar = SourceSidecar;
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcContactCity, sidecar)), "Town");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcSource, sidecar)), "Archive");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcUrl, sidecar)), "https://example.org/");
  EXPECT_DOUBLE_EQ(record->GetSourceValue(T::GpsImageDirection, sidecar).ToDouble(), 90);
  EXPECT_EQ(record->FSourceDirectionRef[sidecar], 2);
  // 10:00 at +02:00 is 08:00 UTC; the GPS date is kept in UTC.
  EXPECT_NEAR(record->GetSourceValue(T::GpsDate, sidecar).ToDouble(), Days(2010, 5, 1, 8), 1e-8);
  // A taken date without zone takes the EXIF date and keeps the difference as its zone.
  EXPECT_NEAR(record->GetSourceValue(T::ExifTakenDate, sidecar).ToDouble(), Days(2010, 5, 1, 12), 1e-8);
  // EXIF has 12:00 and the sidecar 10:00, so the difference is 2 hours, or 2.0 / 24.
  EXPECT_NEAR(record->FSourceTakenZone[sidecar], 2.0 / 24, 1e-8);

  EXPECT_EQ(VariantText(record->GetSourceValue(T::People, sidecar)), "Anna\nCarl");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::People, SourceXmp)), "Carl");
  // Carl's face is in both packets and counts once; the pet is no person.
  ASSERT_EQ(record->GetPersonCount(), 2);
  std::map<QString, const TImageDataPerson *> persons;
  for (int i = 0; i < record->GetPersonCount(); ++i) persons[record->GetPerson(i)->GetName()] = record->GetPerson(i);
  // Must hold before the look-ups below: operator[] adds a null pointer for a name that is
  // missing, and reading through it would be undefined.
  ASSERT_TRUE(persons.count("Anna") && persons.count("Carl"));
  // Anna's rectangle already gives the left edge and the height, so 0.1 and 0.4 come through
  // unchanged.
  EXPECT_NEAR(persons["Anna"]->Left, 0.1, 1e-9);
  EXPECT_NEAR(persons["Anna"]->Height, 0.4, 1e-9);
  // Carl's area gives the centre, so half the size is taken off: 0.5 - 0.2 / 2 = 0.4 and 0.5 - 0.4
  // / 2 = 0.3.
  EXPECT_NEAR(persons["Carl"]->Left, 0.4, 1e-9);
  EXPECT_NEAR(persons["Carl"]->Top, 0.3, 1e-9);
}

TEST(ImageDataRead, FacesOfThePhotoOrganiserBecomePersonsOnce) {
  QTemporaryDir dir;
  const QString image = CopyFixtureAs(dir, "GPS.jpg", "faces.jpg");
  QFile ini(dir.filePath(".picasa.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The first four of the sixteen hexadecimal digits are the left edge on a scale of 65535: 4000
  // is 16384, or about 0.25. The first face is listed twice and must count once.
  ini.write("[faces.jpg]\r\nfaces=rect64(4000400080008000),abc;rect64(4000400080008000),abc;"
            "rect64(1000100020002000),abc\r\n");
  ini.close();
  // The contacts are shared beyond this test, so they are emptied before and after; the read has
  // to lie between, while the folder's faces are loaded.
  GPicasaContacts().ClearFiles();
  GPicasaContacts().LoadFolder(dir.path());
  auto record = Read(image);
  GPicasaContacts().ClearFiles();
  ASSERT_EQ(record->GetPersonCount(), 2);
  EXPECT_NEAR(record->GetPerson(0)->Left, 16384 / 65535.0, 1e-9);
  EXPECT_NEAR(record->GetPerson(1)->Left, 4096 / 65535.0, 1e-9);
}

// The read logs each step in nested levels that close again, also when the notification fails.
TEST(ImageDataRead, ReadingLogsInLevelsThatCloseAgain) {
  QTemporaryDir dir;
  const QString image = CopyFixtureAs(dir, "GPS.jpg", "log.jpg");
  ExifTool({"-q", "-overwrite_original", "-XMP-photoshop:City=Lyon", image});
  TQelLogger logger(dir.filePath("log.txt"));
  logger.SetEnabled(lcDataRead, loFile, true);
  logger.SetActive(true);
  // The global pointer leads to a local object, so it is cleared again before logger goes out of
  // scope.
  GLogger = &logger;
  auto record = TImageData::CreateEmpty(image);
  // Throws once the values have been read: the error must reach the caller of Refresh, yet the
  // record stays loaded and the log levels close.
  record->SetOnRefreshed([](TImageData &) { throw Error(QStringLiteral("handler")); });
  EXPECT_THROW(record->Refresh(true), Error);
  EXPECT_TRUE(record->IsLoaded());
  // Logged after the failed notification: had a level stayed open, indentation would stand between
  // the category and the text, and the check on the last line would fail.
  logger.Log(lcDataRead, QStringLiteral("after"));
  GLogger = nullptr;

  const QStringList lines = Lines(dir.filePath("log.txt"));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[DATAREAD] after"))) << lines.last().toStdString();
  // Internal 1 is expected with its indentation, which shows a nested level. The numbers after
  // Lyon are the codes of its four letters, 76 for L.
  for (const QString &expected : {QStringLiteral("  Internal 1"), QStringLiteral("GetTagText(XMP: photoshop:City)"),
                                  QStringLiteral("nodes.item[0].text:"), QStringLiteral("Lyon (76,121,111,110)")}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(expected); }))
        << expected.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
