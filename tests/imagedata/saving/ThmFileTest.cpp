#include "../../support/ChildRun.h"
#include "imagedata/saving/ThmFile.h"

#include "common/files/Process.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

TEST(ThmPictureTest, PictureIsFittedAndCentredOnBlackFrame) {
  const struct {
    int width, height;
    QSize frame;
    QPoint border, inside;
  } cases[] = {
      {400, 100, QSize(160, 120), QPoint(80, 5), QPoint(80, 60)},   // wide: bands above and below
      {100, 400, QSize(120, 160), QPoint(5, 80), QPoint(60, 80)},   // tall: bands left and right
      {200, 200, QSize(120, 160), QPoint(60, 5), QPoint(60, 80)},   // square counts as portrait
  };
  for (const auto &c : cases) {
    QImage picture(c.width, c.height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QImage thm = MakeThmPicture(picture);
    EXPECT_EQ(thm.size(), c.frame) << c.width << "x" << c.height;
    EXPECT_EQ(thm.pixelColor(c.border), QColor(Qt::black)) << c.width << "x" << c.height;
    EXPECT_EQ(thm.pixelColor(c.inside), QColor(Qt::red)) << c.width << "x" << c.height;
  }
}

class ThmFileTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  QString exifTool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));

  // A copy of the sample raw file; with a picture size, its embedded JPEG is replaced by one of that size.
  QString MakeCrw(QSize pictureSize = QSize(), const QString &name = QStringLiteral("IMG_0001.CRW")) {
    const QString crw = folder.filePath(name);
    QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/CanonRaw.crw"), crw);
    QFile(crw).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (pictureSize.isValid()) {
      QImage picture(pictureSize, QImage::Format_RGB32);
      picture.fill(Qt::green);
      const QString jpeg = folder.filePath(QStringLiteral("picture.jpg"));
      EXPECT_TRUE(picture.save(jpeg, "JPEG"));
      const TRunResult run = RunAndCapture(
          exifTool, {QStringLiteral("-JpgFromRaw<=") + jpeg, QStringLiteral("-overwrite_original"), crw}, quorvel::test::kChildWaitMs);
      EXPECT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
    }
    return crw;
  }

  QString Tag(const QString &file, const QString &tag) {
    return QString::fromUtf8(RunAndCapture(exifTool, {QStringLiteral("-s3"), u'-' + tag, file}, quorvel::test::kChildWaitMs).Output.trimmed());
  }
};

TEST_F(ThmFileTest, CompanionHoldsFittedPictureAndRawFilesTags) {
  ASSERT_FALSE(exifTool.isEmpty());
  const QString crw = MakeCrw(QSize(60, 90));
  auto record = TImageData::CreateEmpty(crw);
  record->CreateThmFile(exifTool);

  const QString thm = folder.filePath(QStringLiteral("IMG_0001.thm"));
  ASSERT_TRUE(QFileInfo::exists(thm));
  EXPECT_EQ(QImageReader(thm).size(), QSize(120, 160));
  EXPECT_EQ(Tag(thm, QStringLiteral("Model")), Tag(crw, QStringLiteral("Model")));
  EXPECT_FALSE(Tag(thm, QStringLiteral("Model")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(thm + QStringLiteral("_original")));

  // An existing companion is kept as it is.
  const QDateTime written = QFileInfo(thm).lastModified();
  record->CreateThmFile(exifTool);
  EXPECT_EQ(QFileInfo(thm).lastModified(), written);
}

// ExifTool reads the name after -tagsFromFile as a pattern whose codes it fills with parts of the name of
// the file it writes ("%e" of "%e.thm" is "thm"): the companion takes the tags of its own raw file, never
// those of another one that the pattern names.
TEST_F(ThmFileTest, ANameThatReadsAsAPatternCopiesItsOwnRawFilesTags) {
  ASSERT_FALSE(exifTool.isEmpty());
  struct Case {
    const char *name;
    const char *decoy;  // the raw file the name reads as; none
  };
  const Case cases[] = {{"%e", "thm.crw"}, {"a%f", "aa%f.crw"}, {"b%-2e", "bhm.crw"}, {"%-2c", nullptr},
                        {"100%", nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    const QString crw = MakeCrw(QSize(60, 90), name + QStringLiteral(".crw"));
    if (c.decoy != nullptr) {
      const QString decoy = folder.filePath(QString::fromUtf8(c.decoy));
      ASSERT_TRUE(QFile::copy(crw, decoy));
      const TRunResult run = RunAndCapture(exifTool, {"-OwnerName=Decoy", "-overwrite_original", decoy}, test::kChildWaitMs);
      ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
    }
    auto record = TImageData::CreateEmpty(crw);
    record->CreateThmFile(exifTool);
    const QString thm = folder.filePath(name + QStringLiteral(".thm"));
    ASSERT_TRUE(QFileInfo::exists(thm));
    EXPECT_EQ(Tag(thm, QStringLiteral("OwnerName")), Tag(crw, QStringLiteral("OwnerName")));
    EXPECT_FALSE(Tag(thm, QStringLiteral("OwnerName")).isEmpty());
  }
}

TEST_F(ThmFileTest, UnreadablePictureLeavesNoCompanion) {
  ASSERT_FALSE(exifTool.isEmpty());
  const QString crw = MakeCrw();  // its embedded JPEG is a stub and it holds no raw data
  auto record = TImageData::CreateEmpty(crw);
  record->CreateThmFile(exifTool);
  EXPECT_FALSE(record->HasThmFile());
}

TEST_F(ThmFileTest, SaveCreatesMissingCompanionAndWritesIntoIt) {
  ASSERT_FALSE(exifTool.isEmpty());
  const QString crw = MakeCrw(QSize(90, 60));
  auto record = TImageData::CreateEmpty(crw);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  TImageDataSaveArgs args;
  args.ExifToolPath = exifTool;
  ASSERT_TRUE(record->Save(args));

  const QString thm = folder.filePath(QStringLiteral("IMG_0001.thm"));
  ASSERT_TRUE(QFileInfo::exists(thm));
  EXPECT_EQ(QImageReader(thm).size(), QSize(160, 120));
  EXPECT_EQ(Tag(thm, QStringLiteral("City")), "Oslo");
  EXPECT_FALSE(QFileInfo::exists(thm + QStringLiteral("_original")));
}

// A CRW file that holds XMP (in its trailer) is updated beside its sidecar, as the raw formats' options
// ask: a new taken date goes into the raw file too.
TEST_F(ThmFileTest, ACrwHoldingXmpIsUpdatedBesideItsSidecar) {
  ASSERT_FALSE(exifTool.isEmpty());
  const QString crw = MakeCrw(QSize(90, 60));
  auto record = TImageData::CreateEmpty(crw);
  record->SetTakenDateShift(1.0 / 24);
  const TFileFormatOptions options(TFileFormatGroupType::RawCanon);
  ASSERT_TRUE(options.GetOption(TFileFormatOption::UseSidecarFile));
  TImageDataLogItems log;
  TImageDataSaveArgs args;
  args.ExifToolPath = exifTool;
  args.Options = &options;
  args.Log = &log;
  ASSERT_TRUE(record->Save(args));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("IMG_0001.xmp"))));
  EXPECT_EQ(Tag(crw, QStringLiteral("DateTimeOriginal")), "2003:11:10 18:39:26");
}

// A change that only the companion can hold (the raw file takes no IPTC) is not dropped in silence when
// the companion cannot be made: the save fails, names it, and writes nothing.
TEST_F(ThmFileTest, ACompanionThatCannotBeMadeFailsTheSaveAndKeepsTheChange) {
  ASSERT_FALSE(exifTool.isEmpty());
  const QString crw = MakeCrw();  // its embedded JPEG is a stub and it holds no raw data
  QFile original(crw);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  original.close();
  auto record = TImageData::CreateEmpty(crw);
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Köln")));
  TImageDataLogItems log;
  TImageDataSaveArgs args;
  args.ExifToolPath = exifTool;
  args.Log = &log;

  EXPECT_FALSE(record->Save(args));
  EXPECT_TRUE(record->FLastSaveError);
  EXPECT_TRUE(record->HasChanges());
  ASSERT_EQ(log.GetCount(), 1);
  const QString thm = folder.filePath(QStringLiteral("IMG_0001.thm"));
  EXPECT_TRUE(log.GetItem(0)->IsError());
  EXPECT_EQ(log.GetItem(0)->FileName(), thm);
  EXPECT_TRUE(log.GetItem(0)->Message().contains(thm)) << log.GetItem(0)->Message().toStdString();
  EXPECT_FALSE(QFileInfo::exists(thm));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), bytes);
}

TEST_F(ThmFileTest, DryRunNamesTheCompanionItWouldCreate) {
  const QString crw = MakeCrw();
  auto record = TImageData::CreateEmpty(crw);
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral(u"Αθήνα")));  // not in the record's code page
  TImageDataLogItems log;
  TImageDataSaveArgs args;
  args.Simulate = true;
  args.Log = &log;
  EXPECT_FALSE(record->Save(args));
  ASSERT_EQ(log.GetCount(), 1);
  EXPECT_TRUE(log.GetItem(0)->IsEncodingProblem());
  EXPECT_EQ(log.GetItem(0)->FileName(), folder.filePath(QStringLiteral("IMG_0001.thm")));
  EXPECT_FALSE(record->HasThmFile());
}

}  // namespace
}  // namespace quorvel
