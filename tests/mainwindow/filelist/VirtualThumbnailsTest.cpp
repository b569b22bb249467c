/*
 * Checks how a file becomes a thumbnail: fitting its size into a box, choosing the kind of
 * extraction by extension, loading through the different decoders and reading previews embedded in
 * raw files. LoadThumbnail reports the size of the full picture and the decoder it used, which
 * lets the tests tell which path was taken and not just that a picture came out. Files that must
 * be altered are made or copied in a temporary folder, so the shared fixtures stay as they are.
 * Tests that need exiftool are skipped where it is not installed.
 */
#include "../../support/ChildRun.h"
#include "../../support/Fifos.h"
#include "common/geometry/RectTools.h"
#include "../../support/SharedFixtures.h"
#include "imagedata/reader/EmbeddedPreviews.h"
#include "mainwindow/filelist/VirtualThumbnails.h"
#include "mapobjects/ExportThumbnails.h"
#include "preview/EmbeddedJpegs.h"
#include "preview/PictureDecoders.h"
#include "preview/PreviewLoad.h"
#include "preview/RawDecoder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

using test::kImages;

// Without stretch a small picture keeps its size, but a large one is still shrunk. Alignment 0 is
// the top left corner, 1 the centre and 2 the bottom, centred across: a 50 x 20 picture then
// starts at (100 - 50) / 2 = 25 and 100 - 20 = 80. Odd margins are cut, so 25 / 2 gives 12. A side
// that would shrink below two pixels is held at two, and a picture without width gives an empty
// rectangle.
TEST(FitRect, ScalesIntoTheBoxAndKeepsTwoPixels) {
  struct Case {
    int w, h, boxW, boxH;
    bool stretch;
    int alignment;
    QRect expected;
  };
  const Case cases[] = {
      {4000, 3000, 100, 100, true, 0, {0, 0, 100, 75}},
      {50, 20, 100, 100, true, 0, {0, 0, 100, 40}},
      {50, 20, 100, 100, false, 0, {0, 0, 50, 20}},
      {50, 20, 100, 100, false, 1, {25, 40, 50, 20}},
      {50, 20, 100, 100, false, 2, {25, 80, 50, 20}},
      {1, 1000, 100, 100, true, 0, {0, 0, 2, 100}},
      {1000, 1, 100, 100, true, 0, {0, 0, 100, 2}},
      {3000, 4000, 100, 100, false, 1, {12, 0, 75, 100}},
      {0, 10, 100, 100, true, 0, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FitRect(c.w, c.h, c.boxW, c.boxH, c.stretch, c.alignment), c.expected)
        << c.w << "x" << c.h << " stretch " << c.stretch << " alignment " << c.alignment;
  }
  // The preview's fit keeps the aspect and centres.
  EXPECT_EQ(FitRectKeepAspect(QRect(0, 0, 400, 400), QRect(0, 0, 4000, 3000)), QRect(0, 50, 400, 300));
}

// Entries are kept in lower case with a leading dot, so "JPG" and ".jpg" are one entry and a
// question may be put in either form.
TEST(TExtensionsList, NormalisesWhatItHoldsAndIsAskedFor) {
  TExtensionsList list;
  list.Add("JPG");
  list.Add(".jpg");
  list.Add(".Tif");
  EXPECT_EQ(list.Items(), QStringList({".jpg", ".tif"}));
  EXPECT_TRUE(list.Contains("TIF"));
  EXPECT_TRUE(list.Contains(".JPG"));
  EXPECT_FALSE(list.Contains(".png"));
}

// The path in /nowhere shows that a known extension decides without the file existing. The steps
// build on one manager and their order counts: an exclusion beats the own extraction, and
// switching off the shell for files leaves folders alone until their own switch is off too.
TEST(GetThumbnailKind, ChoosesOwnExtractionForKnownFormats) {
  TThumbsManager manager;
  EXPECT_EQ(manager.SupportedExtensions.Count(), 45);
  EXPECT_EQ(manager.GetThumbnailKind(kImages + "Canon.jpg", false), kThumbOwnExtraction);
  EXPECT_EQ(manager.GetThumbnailKind("/nowhere/file.CR3", false), kThumbOwnExtraction);
  EXPECT_EQ(manager.GetThumbnailKind(kImages + "XMP.xmp", false), kThumbShellExtraction);
  EXPECT_EQ(manager.GetThumbnailKind("", false), kThumbNone);
  manager.ExcludedExtensions.Add("jpg");
  EXPECT_EQ(manager.GetThumbnailKind(kImages + "Canon.jpg", false), kThumbNone);
  manager.UseShellExtraction = false;
  EXPECT_EQ(manager.GetThumbnailKind(kImages + "XMP.xmp", false), kThumbNone);
  EXPECT_EQ(manager.GetThumbnailKind(kImages, true), kThumbShellExtraction);
  manager.UseFoldersShellExtraction = false;
  EXPECT_EQ(manager.GetThumbnailKind(kImages, true), kThumbNone);
}

// The default box is 100 x 100, and a thumbnail must touch it on at least one side.
TEST(CreateThumbnail, FitsEveryFixtureIntoTheBoxWithoutACrash) {
  TThumbnailRequest request;
  int made = 0;
  for (const QString &name : QDir(kImages).entryList(QDir::Files)) {
    const auto info = CreateThumbnail(kImages + name, request);
    if (!info) continue;
    ++made;
    EXPECT_LE(info->Thumbnail.width(), 100) << name.toStdString();
    EXPECT_LE(info->Thumbnail.height(), 100) << name.toStdString();
    EXPECT_TRUE(info->Thumbnail.width() == 100 || info->Thumbnail.height() == 100) << name.toStdString();
    EXPECT_GT(info->ImageWidth, 0) << name.toStdString();
    EXPECT_EQ(info->FileName, kImages + name);
  }
  // Files without a thumbnail are passed over in the loop, so without this count the test would
  // pass even if nothing were made.
  EXPECT_GT(made, 40);
  EXPECT_EQ(CreateThumbnail(kImages + "XMP.xmp", request), nullptr);
  EXPECT_EQ(CreateThumbnail(kImages + "missing.jpg", request), nullptr);
}

// A FIFO named like a picture of any kind is no picture to any loader: the thumbnail's kind, the
// thumbnail, the preview in both modes and the export's thumbnail give none at once, and none of them
// opens it, which would wait for someone to write to it.
TEST(FifoNamedLikeAPicture, EveryLoaderRefusesItAtOnce) {
  QTemporaryDir dir;
  TThumbsManager manager;
  for (const char *name : {"f.jpg", "f.webp", "f.png", "f.tif", "f.thm", "f.jp2", "f.heic", "f.cr2", "f.crw", "f.nef",
                           "f.rw2", "f.dng", "f.orf", "f.mrw", "f.pef", "f.srf", "f.raf", "f.xyz"}) {
    SCOPED_TRACE(name);
    const QString fifo = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(test::MakeFifo(fifo));
    ASSERT_TRUE(test::ReturnsWithin(
        [&] {
          // The answer is not looked at; what matters is that asking for the kind returns.
          manager.GetThumbnailKind(fifo, false);
          EXPECT_EQ(CreateThumbnail(fifo, TThumbnailRequest()), nullptr);
          for (const int mode : {kLoadModeFullRaw, kLoadModeEmbedded}) EXPECT_TRUE(LoadPreviewPicture(fifo, mode).IsNull());
          for (const int mode : {kThumbnailLoadNormal, kThumbnailLoadFullRaw}) {
            try {
              EXPECT_TRUE(LoadImageForThumbnail(fifo, mode, QSize(64, 64)).isNull());
            } catch (const std::exception &) {
              // A raw file's export may say that its preview could not be read.
            }
          }
        },
        {fifo}))
        << "a loader waited on the FIFO";
  }
}

TEST(LoadThumbnail, UsesTheExifThumbnailOnlyWhenItCoversTheBox) {
  if (QStandardPaths::findExecutable("exiftool").isEmpty()) GTEST_SKIP() << "exiftool missing";
  QTemporaryDir dir;
  // An 800 x 600 photograph whose EXIF thumbnail is 160 x 120, written by exiftool.
  QImage photo(800, 600, QImage::Format_RGB32);
  // Two plain colours far apart tell later which of the pictures was scaled: the photograph has no
  // red, the thumbnail nothing else.
  photo.fill(Qt::darkGreen);
  QImage small(160, 120, QImage::Format_RGB32);
  small.fill(Qt::red);
  const QString file = dir.filePath("photo.jpg");
  const QString thumb = dir.filePath("thumb.jpg");
  ASSERT_TRUE(photo.save(file, "JPEG"));
  ASSERT_TRUE(small.save(thumb, "JPEG"));
  // With "<=" exiftool takes the tag's value from the contents of the named file.
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-ThumbnailImage<=" + thumb, file}));
  struct Case {
    int box;
    bool exifThumbnail;
    const char *decoder;
  };
  // A box of 160 is still covered by the 160 x 120 thumbnail, as the picture fits it at exactly
  // that size; 400 would mean enlarging it, so the photograph is decoded. The last case has the
  // thumbnail switched off.
  const Case cases[] = {{100, true, "exif-thumbnail"}, {160, true, "exif-thumbnail"}, {400, true, "qt"}, {100, false, "qt"}};
  for (const Case &c : cases) {
    TThumbnailRequest request;
    request.BoxWidth = request.BoxHeight = c.box;
    request.UseExifThumbnail = c.exifThumbnail;
    QImage target;
    int width = 0;
    int height = 0;
    TThumbInfo made;
    ASSERT_TRUE(LoadThumbnail(file, target, request, width, height, &made)) << c.box;
    EXPECT_EQ(made.Decoder.toStdString(), c.decoder) << c.box;
    // The full size is the photograph's own even when the pixels came from the small thumbnail.
    EXPECT_EQ(QSize(width, height), QSize(800, 600)) << c.box;
    EXPECT_EQ(target.size(), QSize(c.box, c.box * 3 / 4)) << c.box;
    // The picture comes from the red thumbnail or the green photograph.
    EXPECT_EQ(qRed(target.pixel(target.width() / 2, target.height() / 2)) > 128, c.decoder[0] == 'e') << c.box;
  }
}

// A WebP photograph turned by its EXIF orientation, as the camera of a phone stores it, shows upright.
TEST(LoadThumbnail, AWebpIsTurnedByItsExifOrientation) {
  if (QStandardPaths::findExecutable("exiftool").isEmpty()) GTEST_SKIP() << "exiftool missing";
  QTemporaryDir dir;
  QImage photo(160, 80, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  const QString file = dir.filePath("photo.webp");
  ASSERT_TRUE(photo.save(file, "WEBP"));
  // With -n the value is taken as a number. Orientation 6 means a quarter turn clockwise for
  // display, so 160 x 80 is reported as 80 x 160 and fits the box as 50 x 100.
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-n", "-EXIF:Orientation=6", file}));
  TThumbnailRequest request;
  request.BoxWidth = request.BoxHeight = 100;
  QImage target;
  int width = 0;
  int height = 0;
  TThumbInfo made;
  ASSERT_TRUE(LoadThumbnail(file, target, request, width, height, &made));
  EXPECT_EQ(QSize(width, height), QSize(80, 160));
  EXPECT_EQ(target.size(), QSize(50, 100));
}

// Copies a fixture into the folder under a new name.
QString CopyOf(const QTemporaryDir &dir, const QString &fixture, const QString &name) {
  // QFile::copy takes over the permissions of the source, so the copy of a read-only fixture could
  // not be opened for patching without the change below.
  const QString copy = dir.filePath(name);
  QFile::copy(kImages + fixture, copy);
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  return copy;
}

TEST(LoadThumbnail, Rw2WithoutReadablePreviewFallsBackToTheGeneralLoader) {
  QTemporaryDir dir;
  TThumbnailRequest request;
  QImage target;
  int width = 0;
  int height = 0;
  TThumbInfo made;
  ASSERT_TRUE(LoadThumbnail(kImages + "Panasonic.rw2", target, request, width, height, &made));
  EXPECT_EQ(made.Decoder.toStdString(), "reader-preview");
  QByteArray jpeg;
  ASSERT_TRUE(ExtractRw2Jpeg(jpeg, kImages + "Panasonic.rw2"));
  // The size reported is that of the embedded JPEG, not of the raw picture.
  EXPECT_EQ(QSize(width, height), QImage::fromData(jpeg).size());
  // A raw file named ".rw2" without an RW2 JPEG: the general loader takes what the file holds, here
  // the sample DNG's TIFF picture (its raw data is stripped, so LibRaw makes no blank picture of it).
  const QString other = CopyOf(dir, "DNG.dng", "other.rw2");
  // The same variables are passed again, so the checks below hold only if this call sets them
  // anew.
  ASSERT_TRUE(LoadThumbnail(other, target, request, width, height, &made));
  EXPECT_EQ(made.Decoder.toStdString(), "qt");
  EXPECT_EQ(target.width(), 100);
}

TEST(LoadThumbnail, HeicAndANefWhoseRawDataIsCutShort) {
  const QString previews = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/");
  struct Case {
    const char *file;
    const char *decoder;
    QSize full;
    QSize thumbnail;
  };
  // The shorter side is cut, not rounded: 960 * 100 / 1440 = 66.7 gives 66, and 425 * 100 / 640 =
  // 66.4 gives 66 as well.
  const Case cases[] = {
      {"cheers_1440x960.heic", "libheif", {1440, 960}, {100, 66}},
      {"nikon-d70s-issue247.nef", "reader-preview", {425, 640}, {66, 100}},
  };
  for (const Case &c : cases) {
    TCustomThumbsManager manager;
    EXPECT_EQ(manager.GetThumbnailKind(previews + c.file, false), kThumbOwnExtraction) << c.file;
    TThumbnailRequest request;
    QImage target;
    int width = 0;
    int height = 0;
    TThumbInfo made;
    ASSERT_TRUE(LoadThumbnail(previews + c.file, target, request, width, height, &made)) << c.file;
    EXPECT_EQ(made.Decoder.toStdString(), c.decoder) << c.file;
    EXPECT_EQ(QSize(width, height), c.full) << c.file;
    EXPECT_EQ(target.size(), c.thumbnail) << c.file;
  }
}

// Reads four bytes, lowest first. Each goes through quint8 because char may be signed, and a byte
// from 0x80 up would otherwise spread its sign over the higher ones. The caller must see to it
// that four bytes are there.
quint32 Le32(const QByteArray &bytes, qsizetype at) {
  return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
         quint32(quint8(bytes[at + 3])) << 24;
}

// The file position of the rotation in a CIFF heap's image information (entry type 0x1810), or -1.
qsizetype FindCrwRotation(const QByteArray &bytes, qsizetype start, qsizetype length, int depth) {
  // Bounds the nesting, so a heap that led back to itself could not recurse without end, and turns
  // away blocks too short for a directory count and its offset.
  if (depth > 8 || length < 6) return -1;
  const qsizetype directory = start + Le32(bytes, start + length - 4);
  const int count = quint8(bytes[directory]) | quint8(bytes[directory + 1]) << 8;
  for (int i = 0; i < count; ++i) {
    const qsizetype entry = directory + 2 + 10 * i;
    const int tag = quint8(bytes[entry]) | quint8(bytes[entry + 1]) << 8;
    const qsizetype size = Le32(bytes, entry + 2);
    const qsizetype offset = start + Le32(bytes, entry + 6);
    const int type = tag & 0x3FFF;
    // The two top bits of a tag tell where the value is kept. If either is set, it is not in the
    // heap, and the offset field must not be followed.
    if (tag >= 0x4000) continue;
    // Width, height and pixel aspect come first, four bytes each, so the rotation starts at byte
    // 12.
    if (type == 0x1810) return offset + 12;
    // These types are heaps themselves. Offsets inside them count from their own start, which is
    // why the entry's offset is handed on as the new start.
    if (type == 0x300A || type == 0x300B || type == 0x2804 || type == 0x2807 || type == 0x3002 || type == 0x3003 ||
        type == 0x3004) {
      const qsizetype found = FindCrwRotation(bytes, offset, size, depth + 1);
      if (found >= 0) return found;
    }
  }
  return -1;
}

// Sets the rotation in a copy of the CRW fixture.
void PatchCrwRotation(const QString &file, int32_t rotation) {
  QFile crw(file);
  ASSERT_TRUE(crw.open(QIODevice::ReadWrite));
  const QByteArray bytes = crw.readAll();
  // The outermost heap begins after the file header of 26 bytes and runs to the end of the file.
  const qsizetype at = FindCrwRotation(bytes, 26, bytes.size() - 26, 0);
  // Stops before the seek when no rotation was found, so nothing is written at a wrong place.
  ASSERT_GT(at, 0);
  crw.seek(at);
  // The low two bytes are enough for angles up to 270, which is 0x10E and is stored as 0E 01 00
  // 00. The four bytes replace the old value in place, so no offset in the file moves.
  const char value[] = {char(rotation & 0xFF), char((rotation >> 8) & 0xFF), 0, 0};
  crw.write(value, 4);
}

// A quarter turn comes back as the EXIF value at once, but 180 comes back as the angle;
// CrwRotationToOrientation makes 3 of it and passes 0, 6 and 8 through.
TEST(GetCrwOrientation, ReadsTheRotationOfPatchedCopies) {
  QTemporaryDir dir;
  struct Case {
    int rotation;
    int crwOrientation;
    int exif;
  };
  const Case cases[] = {{0, 0, 0}, {90, 6, 6}, {180, 180, 3}, {270, 8, 8}};
  for (const Case &c : cases) {
    const QString copy = CopyOf(dir, "CanonRaw.crw", QStringLiteral("r%1.crw").arg(c.rotation));
    PatchCrwRotation(copy, c.rotation);
    EXPECT_EQ(GetCrwOrientation(copy), c.crwOrientation) << c.rotation;
    EXPECT_EQ(CrwRotationToOrientation(GetCrwOrientation(copy)), c.exif) << c.rotation;
  }
  // The fixture's preview is a stub that no decoder reads: no thumbnail, no crash.
  EXPECT_EQ(CreateThumbnail(kImages + "CanonRaw.crw", TThumbnailRequest()), nullptr);
}

// Compares the decoded sizes of the two extractions, not their bytes. Each case pairs exiftool's
// tag name with the function that should find the same preview.
TEST(EmbeddedPreviews, MatchWhatExifToolExtracts) {
  if (QStandardPaths::findExecutable("exiftool").isEmpty()) GTEST_SKIP() << "exiftool missing";
  struct Case {
    const char *file;
    const char *tag;
    bool (*extract)(QByteArray &, const QString &);
  };
  for (const Case &c : {Case{"FujiFilm.raf", "PreviewImage", ExtractRafJpeg}, Case{"Panasonic.rw2", "JpgFromRaw", ExtractRw2Jpeg}}) {
    const test::TChildRun extracted = test::RunChild("exiftool", {"-b", QStringLiteral("-") + c.tag, kImages + c.file});
    ASSERT_CHILD_OK(extracted);
    const QSize expected = QImage::fromData(extracted.Output()).size();
    ASSERT_TRUE(expected.isValid()) << c.file;
    QByteArray jpeg;
    ASSERT_TRUE(c.extract(jpeg, kImages + c.file)) << c.file;
    EXPECT_EQ(DecodeBytes(jpeg).size(), expected) << c.file;
  }
}

}  // namespace
