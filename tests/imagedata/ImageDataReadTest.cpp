/*
 * Checks what a record holds after reading real image files, and what follows from it: the
 * decision whether a save writes embedded XMP, the file date set from the taken date, and the log
 * of a read. Tests that need special metadata or change a file copy a fixture into a temporary
 * folder and edit the copy with exiftool before the record loads it. The others read the shared
 * fixtures in place and must leave them unchanged.
 */
#include "imagedata/ImageData.h"

#include "common/Errors.h"
#include "common/Files.h"
#include "common/Logger.h"
#include "common/Process.h"
#include "imagedata/FileFormat.h"
#include "imagedata/PicasaContacts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// The macro has to expand to a string literal, since it is joined to the path at compile time. The
// slash at the end is needed because file names are appended directly.
const QString kImages = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/");

// The path is returned even when the copy failed: a function with a return value can use
// EXPECT_TRUE but not ASSERT_TRUE.
QString CopyFixture(const QTemporaryDir &dir, const QString &name, const QString &as) {
  QString target = dir.filePath(as);
  EXPECT_TRUE(QFile::copy(kImages + name, target));
  // QFile::copy carries the permissions over, so a copy of a read-only fixture would be read-only
  // too and later edits could fail.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

// A failed run prints the tool's error text but ends only this helper; the test goes on with the
// file as it is.
void ExifTool(const QStringList &arguments) {
  TRunResult result = RunAndCapture(QStringLiteral("exiftool"), arguments);
  ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
}

std::shared_ptr<TImageData> Read(const QString &file) {
  auto record = TImageData::CreateEmpty(file);
  record->EnsureLoaded();
  return record;
}

double Days(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// An unreadable file gives an empty list, so the caller must check for that before it asks for the
// last line.
QStringList Lines(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                        : QStringList();
}

TEST(ImageDataRead, SidecarValuesWinAndListsMerge) {
  QTemporaryDir dir;
  const QString image = CopyFixture(dir, "IPTC.jpg", "IMG_1.jpg");
  // The sidecar's extension in upper case is found as well.
  ExifTool({"-q", "-XMP-photoshop:City=SideCity", "-XMP-dc:Subject=SideKey", "-XMP-exif:GPSLatitude=-10.5",
            "-XMP-exif:GPSLongitude=20.25", "-XMP-xmp:Label=Blue", dir.filePath("IMG_1.XMP")});
  auto record = Read(image);
  EXPECT_TRUE(record->FHasSidecar);
  EXPECT_TRUE(record->FHasIptc);
  EXPECT_EQ(VariantText(record->GetValue(T::IptcCity)), "SideCity");
  // The value that lost to the sidecar is still there under its own source.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceIptc)), "Kingston");
  // Only SideKey comes from the sidecar; the other three are the image's own. The merged list is
  // sorted.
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
  // A GPS time without GPS date is no GPS date.
  EXPECT_EQ(record->GetValue(T::GpsDate).ToDouble(), 0);
  // Values taken from the file are no edits. If they counted, each record would look unsaved right
  // after reading.
  EXPECT_FALSE(record->HasChanges());
}

// The text shows 0.004 s as the fraction 1/250, while 1.3 and 2 stay decimal numbers. The seconds
// are kept separately as a number, so nothing has to parse the text again.
TEST(ImageDataRead, ExposureTimesBecomeTextAndSeconds) {
  struct Case {
    const char *written;
    QString text;
    double seconds;
  } cases[] = {{"0.004", "1/250", 0.004}, {"1.3", "1.3", 1.3}, {"2", "2", 2}};
  for (const Case &c : cases) {
    QTemporaryDir dir;
    // Each case gets a fresh copy, because exiftool rewrites the file in place.
    const QString image = CopyFixture(dir, "GPS.jpg", "a.jpg");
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
  // The handler is set before loading, since the load is what calls it. One call is expected even
  // though the file holds nothing readable.
  record->SetOnRefreshed([&](TImageData &) { ++notified; });
  record->EnsureLoaded();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(record->IsLoaded());
  // 1000 lies outside the range of latitude and longitude, so it can stand for no position, while
  // 0 0 remains a real place.
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "1000.00000000 1000.00000000");
}

TEST(ImageDataRead, EmbeddedXmpWithoutDestinationKeepsTheExifDestination) {
  QTemporaryDir dir;
  const QString image = CopyFixture(dir, "GPS.jpg", "dest.jpg");
  ExifTool({"-q", "-overwrite_original", "-EXIF:GPSDestLatitude=10.5", "-EXIF:GPSDestLatitudeRef=S",
            "-EXIF:GPSDestLongitude=20.25", "-EXIF:GPSDestLongitudeRef=E", "-XMP-dc:Title=embedded", image});
  // The XMP packet holds just a title. Its missing destination must not replace the one from Exif,
  // where the reference S turns 10.5 into -10.5.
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
  // Each row carries two results, for a file that already has embedded XMP and for one that has
  // none. The file's state decides in rows two and three: there an existing packet is updated but
  // no new one is created.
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
    // The three options are set in each case, so the defaults of the group do not influence the
    // result.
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
  const QString dated = CopyFixture(dir, "GPS.jpg", "dated.jpg");
  const QString undated = CopyFixture(dir, "IPTC.jpg", "undated.jpg");
  double before = 0;
  qint64 size = 0;
  // Taken before any record touches the file, as the reference for the last check.
  ASSERT_TRUE(GetFileDateAndSize(undated, before, size));

  auto record = Read(dated);
  ASSERT_TRUE(record->HasTakenDate());
  const double taken = record->GetValue(T::ExifTakenDate).ToDouble();
  record->SetFileDateFromTakenDate();
  double onDisk = 0;
  ASSERT_TRUE(GetFileDateAndSize(dated, onDisk, size));
  // The tolerance is one second, 1/86400 of a day.
  EXPECT_NEAR(onDisk, taken, 1.0 / 86400);
  EXPECT_NEAR(record->GetValue(T::FileDate).ToDouble(), onDisk, 1e-9);
  // The field follows the new date on disk without counting as an edit, since there is nothing
  // left to save.
  EXPECT_FALSE(record->GetItemChanged(T::FileDate));

  auto noDate = Read(undated);
  ASSERT_FALSE(noDate->HasTakenDate());
  // Without a taken date the call must leave the file alone; an empty date written to disk would
  // lose the real one.
  noDate->SetFileDateFromTakenDate();
  double after = 0;
  ASSERT_TRUE(GetFileDateAndSize(undated, after, size));
  EXPECT_DOUBLE_EQ(after, before);
}

// The read logs each step in nested levels that close again, also when the notification fails.
TEST(ImageDataRead, ReadingLogsInLevelsThatCloseAgain) {
  QTemporaryDir dir;
  const QString image = CopyFixture(dir, "GPS.jpg", "log.jpg");
  ExifTool({"-q", "-overwrite_original", "-XMP-photoshop:City=Lyon", image});
  TQelLogger logger(dir.filePath("log.txt"));
  logger.SetEnabled(lcDataRead, loFile, true);
  logger.SetActive(true);
  // The global points to a local logger and must be reset before that goes out of scope. Between
  // here and the reset only EXPECT checks are used, because a failing ASSERT would return early
  // and leave the pointer dangling.
  GLogger = &logger;
  auto record = TImageData::CreateEmpty(image);
  record->SetOnRefreshed([](TImageData &) { throw Error(QStringLiteral("handler")); });
  EXPECT_THROW(record->Refresh(true), Error);
  // The handler runs after the values are in place, so its exception does not undo the load.
  EXPECT_TRUE(record->IsLoaded());
  logger.Log(lcDataRead, QStringLiteral("after"));
  GLogger = nullptr;

  const QStringList lines = Lines(dir.filePath("log.txt"));
  ASSERT_FALSE(lines.isEmpty());
  // A level left open by the exception would indent this line, and the single space before the
  // text would no longer match.
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[DATAREAD] after"))) << lines.last().toStdString();
  // The numbers in the last expected text are the character codes of L, y, o and n.
  for (const QString &expected : {QStringLiteral("  Internal 1"), QStringLiteral("GetTagText(XMP: photoshop:City)"),
                                  QStringLiteral("nodes.item[0].text:"), QStringLiteral("Lyon (76,121,111,110)")}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(expected); }))
        << expected.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
