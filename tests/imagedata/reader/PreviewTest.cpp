/*
 * Checks the readers that pull embedded previews, thumbnails, orientation and metadata out of
 * image files. The inputs are either shared fixtures or small TIFF, CRW and JPEG byte arrays,
 * which are written to a temporary directory because the readers take a path. The extractors
 * return a bool and fill their out parameters, so the tests preset those with marker values such
 * as -1 or "keep" to tell a parameter that was set from one left alone.
 */
#include "imagedata/reader/EmbeddedPreviews.h"
#include "TiffBuilder.h"

#include "../../support/SharedFixtures.h"
#include "support/WriteFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Fixture;

QString Write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes) {
  return test::WrittenFile(dir.filePath(QLatin1String(name)), bytes);
}

TEST(Previews, ExtractsTheMakerNotePreviewOfAnMrwFile) {
  QByteArray stream;
  ASSERT_TRUE(ExtractMakerNotePreview(stream, Fixture("Minolta.mrw")));
  EXPECT_EQ(stream.size(), 26);  // ExifTool: PreviewImageStart 2082, PreviewImageLength 26
  EXPECT_EQ(uint8_t(stream[0]), 0xFF);
  QByteArray none;
  EXPECT_FALSE(ExtractMakerNotePreview(none, Fixture("Canon.jpg")));
}

TEST(Previews, ExtractsTheSubIfdPreviewOfARawFile) {
  QByteArray stream;
  int orientation = -1;
  ASSERT_TRUE(ExtractEmbeddedPreview(stream, Fixture("Nikon.nef"), orientation));
  EXPECT_EQ(stream.size(), 29);  // ExifTool: SubIFD JpgFromRawStart 1120, JpgFromRawLength 29
  EXPECT_EQ(orientation, 1);
  orientation = -1;
  EXPECT_FALSE(ExtractEmbeddedPreview(stream, Fixture("Canon.jpg"), orientation));
  EXPECT_EQ(orientation, -1) << "left unset";
}

TEST(Previews, ExtractsTheThumbnailOfAnOlympusMakerNote) {
  const test::TiffBuilder ii(true);
  QByteArray note = QByteArray("OLYMPUS\0II\x03\0", 12);
  // One IFD entry: count 1, tag 0x0100, type 7, 5 bytes at offset 30, no next IFD. The offset
  // counts from the start of the note: 12 header bytes + 2 + 12 + 4 = 30, where "THUMB" begins. A
  // longer header or a second entry would need a new offset.
  note += ii.U16(1) + ii.U16(0x0100) + ii.U16(7) + ii.U32(5) + ii.U32(30) + ii.U32(0) + "THUMB";
  QTemporaryDir dir;
  const QString orf = Write(dir, "a.orf", ii.Tiff({ii.Ascii(0x010F, "OLYMPUS"), ii.Short(0x0112, 8), ii.Undefined(0x927C, note)}));
  // The "x" shows that the thumbnail is appended to what the stream already holds.
  QByteArray stream("x");
  int orientation = -1;
  ASSERT_TRUE(ExtractMakerNoteThumbnail(stream, orf, orientation));
  EXPECT_EQ(stream, QByteArray("xTHUMB"));
  EXPECT_EQ(orientation, 8);

  QByteArray untouched("keep");
  EXPECT_FALSE(ExtractMakerNoteThumbnail(untouched, Fixture("Canon.jpg"), orientation));
  EXPECT_EQ(untouched, QByteArray("keep"));

  QByteArray other = QByteArray("OLYMPUS\0II\x03\0", 12);
  // Same layout as the first note with only the tag changed to 0x0101, so the tag alone decides
  // the result.
  other += ii.U16(1) + ii.U16(0x0101) + ii.U16(7) + ii.U32(5) + ii.U32(30) + ii.U32(0) + "OTHER";
  const QString without = Write(dir, "b.orf", ii.Tiff({ii.Ascii(0x010F, "OLYMPUS"), ii.Short(0x0112, 6), ii.Undefined(0x927C, other)}));
  orientation = -1;
  EXPECT_FALSE(ExtractMakerNoteThumbnail(untouched, without, orientation));
  EXPECT_EQ(untouched, QByteArray("keep"));
  EXPECT_EQ(orientation, 6) << "set whether or not the note holds a thumbnail";
}

// A sub-directory (tag 0x014A) that gives the preview's offset without its length holds no preview.
TEST(Previews, ASubDirectoryWithoutPreviewLengthGivesNone) {
  const test::TiffBuilder ii(true);
  QByteArray tiff = ii.Header();
  std::vector<test::Entry> ifd0 = {ii.Short(0x0112, 6), ii.Long(0x014A, 0)};
  // The probe is a throwaway copy that tells where the second IFD will start: 8 + 2 + 2 * 12 + 4 =
  // 38. Both entries are stored inline, so putting in the real offset does not change the size.
  QByteArray probe = tiff;
  ii.AppendIfd(probe, 0, ifd0);
  ifd0[1] = ii.Long(0x014A, uint32_t(probe.size()));
  ii.AppendIfd(tiff, 0, ifd0);
  ii.AppendIfd(tiff, 0, {ii.Long(0x0201, 8)});
  QTemporaryDir dir;
  QByteArray stream;
  int orientation = -1;
  EXPECT_FALSE(ExtractEmbeddedPreview(stream, Write(dir, "a.nef", tiff), orientation));
  EXPECT_EQ(orientation, -1);
}

TEST(Previews, ReadsTheOrientation) {
  QTemporaryDir dir;
  for (auto [rotation, orientation] : {std::pair{90, 6}, {270, 8}, {180, 180}, {0, 0}}) {
    // The rotation sits at byte 12 of a 28-byte record, with zeros around it.
    const QByteArray info = QByteArray(12, '\0') + test::Le32(uint32_t(rotation)) + QByteArray(12, '\0');
    EXPECT_EQ(GetCrwOrientation(Write(dir, "r.crw", test::Crw(0x1810, info, false))), orientation) << rotation;
  }
  // The directory lists itself here, so this also checks that the walk ends.
  EXPECT_EQ(GetCrwOrientation(Write(dir, "loop.crw", test::Crw(0x1234, QByteArray(4, '\0'), true))), -1);
  EXPECT_EQ(GetCrwOrientation(dir.filePath(QStringLiteral("missing.crw"))), -1);
  EXPECT_EQ(GetCrwOrientation(Fixture("CanonRaw.crw")), 0);

  EXPECT_EQ(GetImageOrientation(Fixture("Canon.jpg")), 1);
  EXPECT_EQ(GetImageOrientation(Fixture("CanonRaw.cr2")), 1);
  EXPECT_EQ(GetImageOrientation(Write(dir, "plain.jpg", test::Jpeg({{0xFFE0, "JFIF"}}))), 0);
  EXPECT_EQ(GetImageOrientation(dir.filePath(QStringLiteral("missing.jpg"))), 0);
}

TEST(Previews, ReadsAllItemsOfAFile) {
  const auto list = ReadAllImageDataItems(Fixture("Canon.jpg"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetItem(ikModel)->GetDisplayText(), QStringLiteral("Canon EOS DIGITAL REBEL"));
  EXPECT_EQ(list->MakerNumber, 1);
}

}  // namespace
}  // namespace quorvel
