#include "imagedata/ImageData.h"

#include "common/Process.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

const QString kImages = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/");

QString CopyFixture(const QTemporaryDir &dir, const QString &name, const QString &as) {
  QString target = dir.filePath(as);
  EXPECT_TRUE(QFile::copy(kImages + name, target));
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

void ExifTool(const QStringList &arguments) {
  TRunResult result = RunAndCapture(QStringLiteral("exiftool"), arguments);
  ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
}

std::shared_ptr<TImageData> Read(const QString &file) {
  auto record = TImageData::CreateEmpty(file);
  record->EnsureLoaded();
  return record;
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
  // A GPS time without GPS date is no GPS date.
  EXPECT_EQ(record->GetValue(T::GpsDate).ToDouble(), 0);
  EXPECT_FALSE(record->HasChanges());
}

TEST(ImageDataRead, ExposureTimesBecomeTextAndSeconds) {
  struct Case {
    const char *written;
    QString text;
    double seconds;
  } cases[] = {{"0.004", "1/250", 0.004}, {"1.3", "1.3", 1.3}, {"2", "2", 2}};
  for (const Case &c : cases) {
    QTemporaryDir dir;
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
  record->SetOnRefreshed([&](TImageData &) { ++notified; });
  record->EnsureLoaded();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(record->IsLoaded());
  EXPECT_EQ(VariantText(record->GetValue(T::GpsCoordinates)), "1000.00000000 1000.00000000");
}

}  // namespace
}  // namespace quorvel
