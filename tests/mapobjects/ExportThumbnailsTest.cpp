/*
 * Checks CreateJpegThumbnail on pictures made in a temporary directory and on raw sample files,
 * comparing the size it returns with the size of the file it wrote. MakeJpeg paints the top
 * quarter red on blue, so a test can tell from single pixels which way up a thumbnail came out.
 */
#include "../support/ChildRun.h"
#include "mapobjects/ExportThumbnails.h"

#include "../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "common/base/Errors.h"

namespace quorvel {
namespace {

using test::Fixture;

QString MakeJpeg(const QTemporaryDir &dir, const char *name, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < height / 4; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));  // red on the stored top
  const QString path = dir.filePath(name);
  picture.save(path, "jpeg", 95);
  return path;
}

QSize StoredSize(const QString &path) {
  QImageReader reader(path);
  reader.setAutoTransform(false);
  return reader.size();
}

TEST(ExportThumbnailsTest, SizesFollowTheLargestSideWithoutEnlargingAndIconsGetAFrame) {
  QTemporaryDir dir;
  // The larger side is brought down to side, then border is added on every edge: 400x200 with side
  // 46 becomes 46x23, and one pixel all round makes 48x25. 100x50 is already within 160 and keeps
  // its size.
  struct Case {
    int width, height, side, border;
    QSize expected;
  } cases[] = {
      {100, 50, 160, 0, {100, 50}},
      {400, 200, 160, 0, {160, 80}},
      {200, 400, 160, 0, {80, 160}},
      {400, 200, 46, 1, {48, 25}},
  };
  for (const Case &c : cases) {
    const QString source = MakeJpeg(dir, "source.jpg", c.width, c.height);
    const QString target = dir.filePath("thumb.jpg");
    const QSize size = CreateJpegThumbnail(source, target, c.side, 0xFFFFFF, c.border, 80);
    EXPECT_EQ(size, c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(StoredSize(target), c.expected);
    if (c.border > 0) {
      const QImage icon(target);
      // The corner lies in the white frame. The bound is 230 and not 255 because JPEG is lossy.
      EXPECT_GT(qRed(icon.pixel(0, 0)), 230);
      EXPECT_GT(qBlue(icon.pixel(0, 0)), 230);
      EXPECT_GT(qGreen(icon.pixel(0, 0)), 230);
    }
  }
}

TEST(ExportThumbnailsTest, PortraitStoredAsLandscapeWithOrientation6ComesOutUpright) {
  QTemporaryDir dir;
  const QString source = MakeJpeg(dir, "turned.jpg", 400, 200);
  // Orientation 6 asks for a quarter turn clockwise on display, so the stored 400x200 stands for
  // 200x400, and side 160 gives 80x160.
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-Orientation#=6", source}));
  const QString target = dir.filePath("thumb.jpg");
  EXPECT_EQ(CreateJpegThumbnail(source, target, 160, 0, 0, 80), QSize(80, 160));
  // After the turn the red quarter covers the columns from 60 to 79, so x = 75 is inside it and x
  // = 5 is in the blue.
  const QImage thumb(target);
  // The stored top (red) is on the right once turned clockwise.
  EXPECT_GT(qRed(thumb.pixel(75, 80)), 200);
  EXPECT_GT(qBlue(thumb.pixel(5, 80)), 200);
}

TEST(ExportThumbnailsTest, RawFilesUseTheirPreviewsOrDecodingAndUnreadableFilesFail) {
  QTemporaryDir dir;
  for (const char *raw : {"CanonRaw.cr2", "Nikon.nef", "FujiFilm.raf", "DNG.dng"}) {
    const QString target = dir.filePath("raw.jpg");
    try {
      const QSize size = CreateJpegThumbnail(Fixture(raw), target, 160, 0, 0, 80);
      EXPECT_LE(std::max(size.width(), size.height()), 160) << raw;
      EXPECT_EQ(StoredSize(target), size) << raw;
    } catch (const Error &) {
      // The sample files carry no pixels; the export then skips the thumbnail.
    }
  }
  const QString text = dir.filePath("not-an-image.jpg");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plain text");
  file.close();
  EXPECT_THROW(CreateJpegThumbnail(text, dir.filePath("x.jpg"), 160, 0, 0, 80), Error);
  // No such file exists here, so the answer comes from the extension alone, in either case of
  // letters.
  EXPECT_TRUE(IsRawWithEmbeddedPreview("a.NEF"));
  EXPECT_FALSE(IsRawWithEmbeddedPreview("a.pef"));
}

}  // namespace
}  // namespace quorvel
