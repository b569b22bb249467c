#include "preview/ImageTransition.h"
#include "../support/SharedFixtures.h"
#include "preview/PreviewLoad.h"
#include "preview/ZoomSteps.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

using test::kImages;
const QString kPreviews = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/");

TEST(ZoomSteps, PlusAndMinusGoToTheNeighbouringSteps) {
  struct Case {
    double zoom;
    double next;
    double previous;
  };
  const Case cases[] = {{120, 150, 100}, {100, 150, 70}, {10000, 10000, 7000}, {1, 2, 1}, {0.5, 1, 0.5}, {20000, 20000, 10000}};
  for (const Case &c : cases) {
    EXPECT_EQ(NextZoomStep(c.zoom), c.next) << c.zoom;
    EXPECT_EQ(PreviousZoomStep(c.zoom), c.previous) << c.zoom;
  }
  EXPECT_EQ(ZoomStep(0), 1);
  EXPECT_EQ(ZoomStep(22), 10000);
}

TEST(TImageTransition, NamesEffectsAndKeepsThemAboveTheLastIndex) {
  TImageTransition transition;
  EXPECT_EQ(transition.GetTransitionType(1), TTransitionType::None);
  EXPECT_TRUE(transition.GetEffectName().isEmpty());
  transition.SetEffect(1);
  EXPECT_EQ(transition.GetEffectName(), "Cross Fade");
  EXPECT_EQ(transition.GetTransitionType(-1), TTransitionType::CrossFade);
  transition.SetEffect(104);
  EXPECT_EQ(transition.GetEffectName(), "Rectangles from the Top");
  transition.SetEffect(105);
  EXPECT_EQ(transition.GetEffect(), 105);
  EXPECT_EQ(transition.GetEffectName(), "Rectangles from the Top");
  transition.SetEffect(0);
  EXPECT_EQ(transition.GetTransitionType(1), TTransitionType::None);
  EXPECT_EQ(TImageTransition::EffectName(2), "Fade Out");
  EXPECT_EQ(TImageTransition::EffectName(14), "Random Points");
}

TEST(CanShowFile, KnowsPicturesAndRawFilesButNotVideos) {
  struct Case {
    const char *file;
    bool show;
    bool raw;
  };
  const Case cases[] = {{"a.JPG", true, false},  {"a.dng", true, true},   {"a.SRF", true, true},   {"a.rwl", true, false},
                        {"a.thm", true, false},  {"a.jp2", true, false},  {"a.crw", true, false},  {"a.wmv", false, false},
                        {"a.xmp", false, false}, {"a.iiq", true, true},   {"a.rw2", true, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(CanShowFile(c.file), c.show) << c.file;
    EXPECT_EQ(IsRawFile(c.file), c.raw) << c.file;
  }
}

TEST(LoadPreviewPicture, ChoosesTheRoadByExtensionAndMode) {
  // The fixtures' raw previews are partly stubs no decoder reads, and some hold no raw data either
  // (stripped samples): such a file shows its TIFF picture where it has one, else nothing, never a blank
  // picture LibRaw would make from the header alone.
  struct Case {
    const char *file;
    int mode;
    const char *decoder;
    bool shown;
  };
  const Case cases[] = {
      {"Canon.jpg", 3, "qt", true},
      {"ExifTool.tif", 3, "qt", true},
      {"DNG.dng", 3, "qt", true},  // no raw data: the TIFF's own picture
      {"DNG.dng", 4, "qt", true},
      // The raw data is cut: mode 3 falls back to the preview. Its JPEG holds an 8 x 8 stub, so LibRaw's
      // larger embedded picture shows.
      {"FujiFilm.raf", 3, "libraw-preview", true},
      {"FujiFilm.raf", 4, "libraw-preview", true},
      {"Panasonic.rw2", 3, "reader-preview", true},
      {"Nikon.nef", 3, "", false},  // no raw data and a stub preview: nothing to show
  };
  for (const Case &c : cases) {
    const TDecodedPicture picture = LoadPreviewPicture(kImages + c.file, c.mode);
    EXPECT_EQ(!picture.IsNull(), c.shown) << c.file << " mode " << c.mode;
    if (c.shown) {
      EXPECT_EQ(picture.Decoder.toStdString(), c.decoder) << c.file << " mode " << c.mode;
    }
  }
}

// Copies the fixture DNG and sets the count of its sub-image list (tag 330) to one.
QString DngWithOneSubImage(const QTemporaryDir &dir) {
  const QString copy = dir.filePath("one.dng");
  QFile::copy(kImages + "DNG.dng", copy);
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  QFile file(copy);
  file.open(QIODevice::ReadWrite);
  QByteArray bytes = file.readAll();
  const QByteArray entry("\x01\x4a\x00\x04\x00\x00\x00\x03", 8);
  const qsizetype at = bytes.indexOf(entry);
  if (at < 0) return {};
  file.seek(at + 7);
  file.write("\x01", 1);
  return copy;
}

TEST(LoadPreviewPicture, SrfAndDngWithoutSubImagesFallBackWhenThePreviewIsAStub) {
  QTemporaryDir dir;
  // A raw file named ".srf" goes the preview's road even in mode 3; the stub preview gives nothing and
  // the file holds no raw data, so its TIFF picture shows.
  const QString srf = dir.filePath("sony.srf");
  ASSERT_TRUE(QFile::copy(kImages + "DNG.dng", srf));
  EXPECT_EQ(LoadPreviewPicture(srf, kLoadModeFullRaw).Decoder.toStdString(), "qt");
  // With one sub-image listed LibRaw refuses the copy: the TIFF's own first picture is what shows.
  const QString single = DngWithOneSubImage(dir);
  ASSERT_FALSE(single.isEmpty());
  EXPECT_EQ(LoadPreviewPicture(single, kLoadModeFullRaw).Decoder.toStdString(), "qt");
}

TEST(LoadPreviewPicture, EveryFixtureGoesThroughBothModesWithoutACrash) {
  for (const QString &name : QDir(kImages).entryList(QDir::Files)) {
    for (int mode : {kLoadModeFullRaw, kLoadModeEmbedded}) {
      const TDecodedPicture picture = LoadPreviewPicture(kImages + name, mode);
      if (!picture.IsNull()) {
        EXPECT_FALSE(picture.Decoder.isEmpty()) << name.toStdString();
      }
    }
  }
  const std::atomic_bool stopped(true);
  EXPECT_TRUE(LoadPreviewPicture(kImages + "CanonRaw.cr2", kLoadModeFullRaw, &stopped).IsNull());
}

TEST(LoadPreviewPicture, WholePicturesOfHeicAndOfANefPreview) {
  struct Case {
    const char *file;
    int mode;
    const char *decoder;
    QSize size;
  };
  const Case cases[] = {
      {"cheers_1440x960.heic", kLoadModeFullRaw, "libheif", {1440, 960}},
      {"cheers_1440x960.heic", kLoadModeEmbedded, "libheif", {1440, 960}},
      // Its raw data is cut short; the maker note's preview is whole.
      {"nikon-d70s-issue247.nef", kLoadModeFullRaw, "reader-preview", {425, 640}},
      {"nikon-d70s-issue247.nef", kLoadModeEmbedded, "reader-preview", {425, 640}},
  };
  for (const Case &c : cases) {
    const TDecodedPicture picture = LoadPreviewPicture(kPreviews + c.file, c.mode);
    EXPECT_EQ(picture.Decoder.toStdString(), c.decoder) << c.file << " mode " << c.mode;
    EXPECT_EQ(picture.Picture.size(), c.size) << c.file << " mode " << c.mode;
  }
}

TEST(LoadPreviewPicture, FilesNoDecoderReadsGiveNoPicture) {
  QTemporaryDir dir;
  for (const char *name : {"noise.heic", "noise.nef", "noise.cr2", "noise.jpg", "empty.heic"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (QByteArray(name) != "empty.heic") file.write(QByteArray(4096, 'x'));
    file.close();
    for (int mode : {kLoadModeFullRaw, kLoadModeEmbedded})
      EXPECT_TRUE(LoadPreviewPicture(file.fileName(), mode).IsNull()) << name << " mode " << mode;
  }
}

}  // namespace
