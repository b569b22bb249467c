#include "imagedata/reader/DerivedCropFactor.h"
#include "imagedata/reader/ImageDataIO.h"
#include "TiffBuilder.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::TiffBuilder;

TEST(DerivedCropFactor, ComputesFromFocalPlaneResolution) {
  // 3008 x 2000 pixels at 3443.9 / 3442.7 pixels per inch: a 22.18 x 14.75 mm sensor
  EXPECT_NEAR(DerivedCropFactor(3008, 2000, 2, 3443.9, 3442.7), 1.62394, 5e-6);
  EXPECT_NEAR(DerivedCropFactor(3008, 2000, 3, 1356, 1356), 43.26661531 / std::hypot(22.18289, 14.74926), 1e-4);
  EXPECT_EQ(DerivedCropFactor(3008, 2000, 4, 3443.9, 3442.7), 0) << "unit 4 is not a length unit here";
  EXPECT_EQ(DerivedCropFactor(3008, 2000, 2, 0.4, 3442.7), 0) << "a resolution that rounds to 0";
  EXPECT_EQ(DerivedCropFactor(0, 2000, 2, 3443.9, 3442.7), 0);
}

// Reads a TIFF requesting the 35 mm focal length and returns the derived crop factor, or 0.
double ReadCropFactor(const QByteArray &tiff) {
  TQelImageDataList list;
  list.AddItem(ikFocalLength35mm);
  TQelImageDataIO reader;
  EXPECT_TRUE(reader.ReadBuffer(tiff, QStringLiteral("x.tif"), &list, false));
  return list.IsItemEmpty(ikDerivedCropFactor) ? 0 : list.GetItem(ikDerivedCropFactor)->GetValue().ToDouble();
}

TEST(DerivedCropFactor, IsAddedWhenTheFileLacksThe35mmFocalLength) {
  const TiffBuilder b(true);
  const std::vector<test::Entry> exif = {
      b.Rational(0x920A, {{18, 1}}),    b.Short(0xA002, 3008),           b.Short(0xA003, 2000),
      b.Rational(0xA20E, {{34439, 10}}), b.Rational(0xA20F, {{34427, 10}}), b.Short(0xA210, 2)};
  EXPECT_NEAR(ReadCropFactor(b.Tiff({b.Ascii(0x010F, "Cam")}, exif)), 1.62394, 5e-6);

  // IFD0 of a raw file holds a small preview: the full size in the Exif IFD belongs to the resolution.
  EXPECT_NEAR(ReadCropFactor(b.Tiff({b.Long(0x0100, 160), b.Long(0x0101, 120)}, exif)), 1.62394, 5e-6);

  std::vector<test::Entry> with35 = exif;
  with35.push_back(b.Short(0xA405, 29));
  EXPECT_EQ(ReadCropFactor(b.Tiff({b.Ascii(0x010F, "Cam")}, with35)), 0) << "the file's own value wins";

  std::vector<test::Entry> unit4 = exif;
  unit4.back() = b.Short(0xA210, 4);
  EXPECT_EQ(ReadCropFactor(b.Tiff({b.Ascii(0x010F, "Cam")}, unit4)), 0);
}

TEST(DerivedCropFactor, UsesTheFullSizeOfARawFile) {
  TQelImageDataList list;
  list.AddItem(ikFocalLength35mm);
  TQelImageDataIO reader;
  ASSERT_TRUE(reader.ReadFile(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/CanonRaw.cr2"), &list, false));
  // ExifTool's scale factor for this file is 1.6222
  EXPECT_NEAR(list.GetItem(ikDerivedCropFactor)->GetValue().ToDouble(), 1.6222, 1e-3);
}

}  // namespace
}  // namespace quorvel
