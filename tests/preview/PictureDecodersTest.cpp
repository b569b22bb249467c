/*
 * Calls the picture decoders directly, without the view, and compares what they return with
 * pictures whose pixels are known. Most inputs are drawn here, written to a temporary directory
 * and given an orientation or re-encoded by command-line tools; a test that needs such a tool
 * skips itself when it is missing. Corner positions check the turning itself, and the largest
 * channel difference checks whole pictures, with a tolerance where lossy coding is involved.
 * Damaged files must end in a null picture.
 */
#include "../support/ChildRun.h"
#include "../support/SharedFixtures.h"
#include "preview/Jpeg2000Decoder.h"
#include "preview/PictureDecoders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

using namespace quorvel;

namespace {

using test::kImages;

// A picture whose corners have four different colours, so every turn and mirror is told apart.
QImage Corners(int width, int height) {
  // Needs at least 2 x 2 pixels; in a narrower picture later corners would overwrite earlier ones.
  // Clockwise from the top left they are red, green, yellow and blue.
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(width - 1, 0, qRgb(0, 255, 0));
  picture.setPixel(0, height - 1, qRgb(0, 0, 255));
  picture.setPixel(width - 1, height - 1, qRgb(255, 255, 0));
  return picture;
}

// The largest per-channel difference of two pictures of one size.
int MaxDifference(const QImage &a, const QImage &b) {
  // Walks the size of the first picture, and two empty ones give 0, so callers assert equal sizes
  // first. Both are converted to one format, which leaves alpha out of the comparison.
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  int worst = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return worst;
}

TEST(ApplyOrientation, TurnsEveryExifValueUpright) {
  // Where the stored top-left (red) corner lands in the upright picture of a 3 x 2 picture.
  struct Case {
    int orientation;
    QSize size;
    QPoint red;
  };
  // Value 6 turns the picture clockwise by a quarter: 3 x 2 becomes 2 x 3 and the red corner moves
  // from the top left to the top right, (1, 0). The values 0 and 9 lie outside 1 to 8 and leave
  // the picture as it is.
  const Case cases[] = {{1, {3, 2}, {0, 0}}, {2, {3, 2}, {2, 0}}, {3, {3, 2}, {2, 1}}, {4, {3, 2}, {0, 1}},
                        {5, {2, 3}, {0, 0}}, {6, {2, 3}, {1, 0}}, {7, {2, 3}, {1, 2}}, {8, {2, 3}, {0, 2}},
                        {0, {3, 2}, {0, 0}}, {9, {3, 2}, {0, 0}}};
  for (const Case &c : cases) {
    const QImage turned = ApplyOrientation(Corners(3, 2), c.orientation);
    EXPECT_EQ(turned.size(), c.size) << c.orientation;
    EXPECT_EQ(turned.pixel(c.red), qRgb(255, 0, 0)) << c.orientation;
    // The values 5 to 8 swap width and height, which here shows as an upright width of 2.
    EXPECT_EQ(OrientationTransposes(c.orientation), c.size.width() == 2) << c.orientation;
  }
  // Accepts degrees as well as orientation values: 180 becomes 3, the half turn, while 6 and 0
  // pass through unchanged.
  EXPECT_EQ(CrwRotationToOrientation(180), 3);
  EXPECT_EQ(CrwRotationToOrientation(6), 6);
  EXPECT_EQ(CrwRotationToOrientation(0), 0);
}

TEST(DecoderForFile, MapsExtensionsWithoutRegardToCase) {
  struct Case {
    const char *file;
    TDecoderKind kind;
  };
  // None of these files exists, so the answer has to come from the extension alone. An unknown or
  // absent one gives None.
  const Case cases[] = {{"a.JPG", TDecoderKind::Qt},   {"a.tif", TDecoderKind::Qt},       {"a.vst", TDecoderKind::Qt},
                        {"a.webp", TDecoderKind::Qt},  {"a.J2K", TDecoderKind::Jpeg2000}, {"a.jpc", TDecoderKind::Jpeg2000},
                        {"a.Nef", TDecoderKind::Raw},  {"a.rw2", TDecoderKind::Raw},      {"a.dng", TDecoderKind::Raw},
                        {"a.HEIC", TDecoderKind::Heif}, {"a.heif", TDecoderKind::Heif},
                        {"a.wmf", TDecoderKind::None}, {"a.wmv", TDecoderKind::None},     {"noextension", TDecoderKind::None}};
  for (const Case &c : cases) EXPECT_EQ(DecoderForFile(c.file).Kind, c.kind) << c.file;
}

TEST(DecodeWithQt, ReadsScaledIntoTheBoxAndReportsTheFullSize) {
  const TDecodedPicture full = DecodeWithQt(kImages + "Canon.jpg");
  ASSERT_FALSE(full.IsNull());
  // The size is a box the picture must fit into, not an exact size. FullSize still gives the
  // unscaled size, so a caller can relate the reduced picture to the file.
  const TDecodedPicture scaled = DecodeWithQt(kImages + "Canon.jpg", QSize(40, 40));
  ASSERT_FALSE(scaled.IsNull());
  EXPECT_LE(scaled.Picture.width(), 40);
  EXPECT_LE(scaled.Picture.height(), 40);
  EXPECT_EQ(scaled.FullSize, full.Picture.size());
}

TEST(DecodeWithQt, DamagedAndOversizedFilesGiveNoPicture) {
  QTemporaryDir dir;
  // A JPEG cut after its first bytes, a text file named ".png", and a PNG header claiming 60000 x 60000.
  QFile source(kImages + "Canon.jpg");
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QString truncated = dir.filePath("cut.jpg");
  QFile cut(truncated);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(source.read(300));
  cut.close();
  const QString text = dir.filePath("text.png");
  QFile textFile(text);
  ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
  textFile.write("not a picture");
  textFile.close();
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::red);
  const QString huge = dir.filePath("huge.png");
  ASSERT_TRUE(small.save(huge));
  QFile hugeFile(huge);
  // ReadWrite keeps the existing content; WriteOnly alone would empty the file.
  ASSERT_TRUE(hugeFile.open(QIODevice::ReadWrite));
  // A PNG has an 8-byte signature, then the length and type of the header chunk, 4 bytes each, so
  // the width starts at byte 16 and the height at 20. Both are big-endian: 0x0000EA60 is 60000. At
  // four bytes a pixel such a picture would take 14.4 GB.
  hugeFile.seek(16);
  const char dimensions[] = {0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60};
  hugeFile.write(dimensions, 8);
  hugeFile.close();
  for (const QString &file : {truncated, text, huge, dir.filePath("missing.jpg")}) {
    // The format follows from the extension, so the text file is read as a PNG and has to fail
    // there.
    const TDecodedPicture picture = DecodeWithQt(file, {}, DecoderForFile(file).QtFormat);
    // A cut JPEG may still give its grey top rows; it must not crash, and the others give nothing.
    if (file != truncated) {
      EXPECT_TRUE(picture.IsNull()) << file.toStdString();
    }
  }
}

TEST(DecodeWithQt, TurnsLikeImageMagickAutoOrient) {
  const QString magick = QStandardPaths::findExecutable("convert-im6.q16");
  if (magick.isEmpty() || QStandardPaths::findExecutable("exiftool").isEmpty()) GTEST_SKIP() << "convert or exiftool missing";
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.jpg");
  QImage picture(64, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y) {
    // The ramps stay within a byte, at most 252 and 234, and rise along different axes, so a wrong
    // turn shows up as a large difference. The blue step also separates the left half from the
    // right.
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 6, x < 32 ? 200 : 20));
  }
  ASSERT_TRUE(picture.save(plain, "JPEG", 95));
  for (int orientation : {3, 6, 8}) {
    const QString turned = dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
    // Each round starts from the unturned file, so orientations do not add up.
    ASSERT_TRUE(QFile::copy(plain, turned));
    // With -n exiftool takes the orientation as a number instead of its description.
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-n", QStringLiteral("-Orientation=%1").arg(orientation), turned}));
    const QString expected = dir.filePath(QStringLiteral("o%1.png").arg(orientation));
    ASSERT_CHILD_OK(test::RunChild(magick, {turned, "-auto-orient", expected}));
    const TDecodedPicture ours = DecodeWithQt(turned, {}, "jpeg");
    const QImage theirs(expected);
    ASSERT_EQ(ours.Picture.size(), theirs.size()) << orientation;
    EXPECT_EQ(ours.Orientation, orientation);
    // Two programs decode the same JPEG here, so small rounding differences are allowed.
    EXPECT_LE(MaxDifference(ours.Picture, theirs), 8) << orientation;
  }
}

// Qt's WebP and PNG plug-ins turn nothing: the orientation the file's EXIF states is applied after the
// read, as Qt's JPEG plug-in applies it, also to a read scaled into a box.
TEST(DecodeWithQt, TurnsWebpAndPngByTheirExifOrientation) {
  if (QStandardPaths::findExecutable("exiftool").isEmpty()) GTEST_SKIP() << "exiftool missing";
  QTemporaryDir dir;
  QImage plain(64, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 64; ++x) plain.setPixel(x, y, qRgb(x * 4, y * 6, x < 32 ? 200 : 20));
  }
  struct Case {
    const char *format;
    int orientation;
  };
  // Value 1 checks that an upright file stays as it is, and the JPEG row that a picture already
  // turned by Qt's plug-in is not turned again.
  const Case cases[] = {{"webp", 6}, {"webp", 8}, {"webp", 3}, {"webp", 1}, {"png", 6}, {"jpeg", 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.orientation));
    const QString file = dir.filePath(QStringLiteral("o%1.%2").arg(c.orientation).arg(QString::fromLatin1(c.format)));
    ASSERT_TRUE(plain.save(file, c.format, 100));
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-n",
                                                QStringLiteral("-EXIF:Orientation=%1").arg(c.orientation), file}));
    // The expected picture comes from ApplyOrientation, which has its own test above against fixed
    // corner positions.
    const QImage upright = ApplyOrientation(plain, c.orientation);
    const TDecodedPicture full = DecodeWithQt(file, {}, DecoderForFile(file).QtFormat);
    ASSERT_EQ(full.Picture.size(), upright.size());
    EXPECT_EQ(full.FullSize, upright.size());
    EXPECT_EQ(full.Orientation, c.orientation);
    // JPEG's halved chroma blurs the blue step; a wrong turn differs by far more
    EXPECT_LE(MaxDifference(full.Picture, upright), 48);
    const TDecodedPicture boxed = DecodeWithQt(file, QSize(20, 20), DecoderForFile(file).QtFormat);
    // The 64 x 40 picture scaled into the box stays wider than high unless the orientation swaps
    // the sides, so the shape alone tells whether the scaled read was turned.
    EXPECT_EQ(boxed.Picture.width() < boxed.Picture.height(), OrientationTransposes(c.orientation));
    EXPECT_LE(std::max(boxed.Picture.width(), boxed.Picture.height()), 20);
    // The full size is the upright one: 40 x 64 for value 6, not the stored 64 x 40.
    EXPECT_EQ(boxed.FullSize, upright.size());
  }
}

TEST(DecodeJpeg2000, LosslessFileDecodesLikeOpenJpegsOwnTool) {
  if (QStandardPaths::findExecutable("opj_compress").isEmpty()) GTEST_SKIP() << "opj_compress missing";
  QTemporaryDir dir;
  // Three bytes a pixel make rows of 67 * 3 = 201 bytes, which QImage pads to 204, so code that
  // ignores the padding would shear the picture.
  QImage picture(67, 43, QImage::Format_RGB888);
  for (int y = 0; y < 43; ++y) {
    // The masks wrap the values into a byte; x * y reaches 2772.
    for (int x = 0; x < 67; ++x) picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 11) & 255, (x * y) & 255));
  }
  const QString source = dir.filePath("source.ppm");
  ASSERT_TRUE(picture.save(source, "PPM"));
  // The same picture in both forms, the JP2 file format and the bare codestream.
  for (const char *name : {"lossless.jp2", "lossless.j2k"}) {
    const QString encoded = dir.filePath(name);
    ASSERT_CHILD_OK(test::RunChild("opj_compress", {"-i", source, "-o", encoded}));
    const QString decoded = dir.filePath(QStringLiteral("%1.ppm").arg(name));
    ASSERT_CHILD_OK(test::RunChild("opj_decompress", {"-i", encoded, "-o", decoded}));
    const QImage ours = DecodeJpeg2000(encoded);
    const QImage theirs(decoded);
    ASSERT_EQ(ours.size(), theirs.size()) << name;
    EXPECT_EQ(MaxDifference(ours, theirs), 0) << name;
    // Nothing may be lost on the way, so the result must equal the source exactly and not just
    // agree with the other tool.
    EXPECT_EQ(MaxDifference(ours, picture), 0) << name;
  }
  // A file cut in its codestream decodes to nothing rather than to garbage or a crash.
  QFile whole(dir.filePath("lossless.jp2"));
  // Uses the file the loop above has written, so this part has to stay after it.
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString cut = dir.filePath("cut.jp2");
  QFile cutFile(cut);
  ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
  cutFile.write(whole.read(whole.size() / 3));
  cutFile.close();
  EXPECT_TRUE(DecodeJpeg2000(cut).isNull());
  // An intact JPEG is not JPEG 2000 data and gives a null picture as well.
  EXPECT_TRUE(DecodeJpeg2000(kImages + "Canon.jpg").isNull());
}

}  // namespace
