/*
 * Renames photos on disk and checks that what belongs to them goes along: sidecars, thumbnails,
 * backups and the organiser's section. Most tests write small files into a temporary folder,
 * rename, and then compare the folder's listing and the files' contents, so a lost, swapped or
 * overwritten file shows. RenameImageWithCompanions moves one image, RenameRecordFiles a batch of
 * records with optional intermediate names, and InPlaceRenameTarget only works out the path that
 * the first of these is then given. Some tests run exiftool or qvinfo as a child process, so both
 * programs must be there to run.
 */
#include "../../support/ChildRun.h"
#include "mainwindow/commands/FileRename.h"

#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

// GoogleTest makes a new fixture object for each test, so each starts with an empty folder, which
// QTemporaryDir deletes with its contents at the end. The default format groups in photos are what
// the rename calls use to tell photos from other files.
class FileRenameTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  const TFileFormatGroups photos;
  QString Path(const QString &name) const { return folder.filePath(name); }

  // The ASSERT here ends only this helper; after a failed write the test is marked as failed but
  // its body goes on.
  void Write(const QString &name, const QByteArray &bytes) { ASSERT_TRUE(test::WriteFile(Path(name), bytes)); }
  QByteArray Read(const QString &name) const { return test::ReadFile(Path(name), "<missing>"); }
  // Hidden files are listed too, so .picasa.ini would appear. The sort is by case, capitals first:
  // "a.THM" comes before "a.jpg", and the expected lists have to be written in that order.
  QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(FileRenameTest, SwapThroughIntermediateNamesCarriesUpperCaseCompanions) {
  Write("a.jpg", "image a");
  Write("a.XMP", "sidecar a");
  Write("b.jpg", "image b");
  Write("b.THM", "thumb b");
  auto first = TImageData::CreateEmpty(Path("a.jpg"));
  auto second = TImageData::CreateEmpty(Path("b.jpg"));
  // An empty intermediate name means that the file goes straight to its target. Here b.jpg is
  // parked as b_tmp.jpg first, which frees the name for a.jpg; then b_tmp.jpg becomes a.jpg.
  // Without the parking each target would still be held by the other file.
  const std::vector<TRenameResult> results =
      RenameRecordFiles({first, second}, {QString(), Path("b_tmp.jpg")}, {Path("b.jpg"), Path("a.jpg")}, photos);
  // Fatal, since the next lines index the results.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].Done);
  EXPECT_TRUE(results[1].Done);
  // The companions take the new base name but keep the spelling of their own endings: a.XMP
  // becomes b.XMP, not b.xmp.
  EXPECT_EQ(Files(), (QStringList{"a.THM", "a.jpg", "b.XMP", "b.jpg"}));
  EXPECT_EQ(Read("b.jpg"), "image a");
  EXPECT_EQ(Read("b.XMP"), "sidecar a");
  EXPECT_EQ(Read("a.jpg"), "image b");
  EXPECT_EQ(Read("a.THM"), "thumb b");
  // The records must name the new paths as well, or later work on them would reach the other
  // image.
  EXPECT_EQ(first->GetFileName(), Path("b.jpg"));
  EXPECT_EQ(second->GetFileName(), Path("a.jpg"));
}

TEST_F(FileRenameTest, AnExistingTargetOfImageOrCompanionIsNeverReplaced) {
  const struct {
    const char *Case;
    QStringList Existing;
  } cases[] = {
      {"image target", {"new.jpg"}},
      {"sidecar target", {"new.xmp"}},
      {"thumbnail target", {"new.thm"}},
      {"backup target", {"new.jpg_original"}},
  };
  // Each case blocks just one of the four targets, to show that one taken name is enough to stop
  // the whole rename, even where new.jpg itself is free.
  for (const auto &c : cases) {
    QTemporaryDir caseFolder;
    const auto path = [&](const char *name) { return caseFolder.filePath(QString::fromLatin1(name)); };
    for (const char *name : {"old.jpg", "old.xmp", "old.thm", "old.jpg_original"}) {
      // Each file holds its own name as its content, so a file that ended up under another name is
      // recognised when it is read back.
      ASSERT_TRUE(test::WriteFile(path(name), name));
    }
    for (const QString &name : c.Existing) ASSERT_TRUE(test::WriteFile(caseFolder.filePath(name), "unrelated"));
    EXPECT_FALSE(RenameImageWithCompanions(path("old.jpg"), path("new.jpg"), photos)) << c.Case;
    for (const char *name : {"old.jpg", "old.xmp", "old.thm", "old.jpg_original"}) {
      QFile file(path(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Case << " " << name;
      EXPECT_EQ(file.readAll(), QByteArray(name));
    }
    QFile unrelated(caseFolder.filePath(c.Existing.first()));
    ASSERT_TRUE(unrelated.open(QIODevice::ReadOnly));
    EXPECT_EQ(unrelated.readAll(), "unrelated") << c.Case;
  }
}

TEST_F(FileRenameTest, SecondPassFailureLeavesTheFileUnderItsIntermediateNameAndTheRecordFollows) {
  Write("a.jpg", "image a");
  Write("c.jpg", "unrelated");
  auto record = TImageData::CreateEmpty(Path("a.jpg"));
  // The first pass moves a.jpg to tmp.jpg; the second finds c.jpg taken. The image is not moved
  // back to a.jpg, so the record has to say tmp.jpg for the image to be found again.
  const std::vector<TRenameResult> results = RenameRecordFiles({record}, {Path("tmp.jpg")}, {Path("c.jpg")}, photos);
  EXPECT_FALSE(results[0].Done);
  EXPECT_EQ(Read("c.jpg"), "unrelated");
  EXPECT_EQ(Read("tmp.jpg"), "image a");
  EXPECT_EQ(record->GetFileName(), Path("tmp.jpg"));
}

TEST_F(FileRenameTest, ACompanionThatCannotFollowRollsTheImageBack) {
  Write("a.jp", "image");
  Write("a.Xmp", "sidecar");
  // The image's new name just fits the file system; its sidecar's, one letter longer, does not.
  const QString base = QString(252, u'n');
  // 252 letters and ".jp" make 255, the usual limit for a file name; with ".Xmp" it is 256. So the
  // image can be moved and its sidecar cannot, which forces the way back after a move that had
  // already succeeded.
  EXPECT_FALSE(RenameImageWithCompanions(Path("a.jp"), Path(base + ".jp"), photos));
  EXPECT_EQ(Files(), (QStringList{"a.Xmp", "a.jp"}));
  EXPECT_EQ(Read("a.jp"), "image");
}

TEST_F(FileRenameTest, CaseOnlyRenameAndUnchangedNameCountAsDone) {
  Write("img_1.jpg", "image");
  Write("img_1.xmp", "sidecar");
  // Where the file system ignores case, the target already exists as the very file being renamed,
  // so the check for a taken name must not refuse it.
  EXPECT_TRUE(RenameImageWithCompanions(Path("img_1.jpg"), Path("IMG_1.jpg"), photos));
  EXPECT_EQ(Files(), (QStringList{"IMG_1.jpg", "IMG_1.xmp"}));
  // Source and target are the same existing file: nothing to do, and a success. A missing source,
  // in the next line, is a failure.
  EXPECT_TRUE(RenameImageWithCompanions(Path("IMG_1.jpg"), Path("IMG_1.jpg"), photos));
  EXPECT_FALSE(RenameImageWithCompanions(Path("gone.jpg"), Path("other.jpg"), photos));
}

// The typed ending is replaced by the file's own extension only where it names a file type; other
// dots belong to the name.
TEST_F(FileRenameTest, InPlaceRenameKeepsTheFilesExtension) {
  struct Case {
    const char *typed;
    const char *expected;
  } cases[] = {
      {"holiday.tif", "holiday.jpg"},         {"holiday.JPG", "holiday.jpg"},
      {"holiday", "holiday.jpg"},             {"Trip 2024.05.01", "Trip 2024.05.01.jpg"},
      {"Trip 2024.05.01.tif", "Trip 2024.05.01.jpg"}, {"v1.2 final", "v1.2 final.jpg"},
      {".hidden", ".hidden.jpg"},             {"beach.png", "beach.jpg"},
      {"notes.txt", "notes.txt.jpg"},
  };
  // No photo.jpg is written here: the target is worked out from the names alone. "holiday.JPG"
  // gives "holiday.jpg" because the ending comes from the file, while the "01" of "Trip
  // 2024.05.01" is no file type and stays in the name.
  for (const Case &c : cases)
    EXPECT_EQ(InPlaceRenameTarget(Path("photo.jpg"), QString::fromUtf8(c.typed), photos), Path(c.expected)) << c.typed;
}

TEST_F(FileRenameTest, InPlaceRenameMovesTheCompanionsAndRefusesATakenName) {
  Write("photo.jpg", "image");
  Write("photo.XMP", "sidecar");
  Write("taken.jpg", "other");
  // "holiday.NEF" becomes holiday.jpg, as the typed ending names a file type. Whether a target is
  // free is decided by the rename, not here: "taken" below still yields taken.jpg.
  const QString target = InPlaceRenameTarget(Path("photo.jpg"), QStringLiteral("holiday.NEF"), photos);
  EXPECT_TRUE(RenameImageWithCompanions(Path("photo.jpg"), target, photos));
  EXPECT_EQ(Files(), (QStringList{"holiday.XMP", "holiday.jpg", "taken.jpg"}));
  // A name that a file holds already is refused; nothing moves.
  EXPECT_FALSE(RenameImageWithCompanions(Path("holiday.jpg"), InPlaceRenameTarget(Path("holiday.jpg"), QStringLiteral("taken"), photos), photos));
  EXPECT_EQ(Files(), (QStringList{"holiday.XMP", "holiday.jpg", "taken.jpg"}));
}

// ExifTool keeps the image and its sidecar as they were before a write under "NAME_original"; the
// backups go with the files, in both kinds of rename.
TEST_F(FileRenameTest, ExifToolsBackupsFollowTheirFiles) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), Path("a.jpg")));
  // QFile::copy hands on the permissions of the source, so a read-only fixture would give a
  // read-only copy.
  QFile(Path("a.jpg")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // Writes the image's metadata to a new a.xmp. The next call changes a tag in both files, which
  // leaves an "_original" beside each.
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-o"), Path("a.xmp"), Path("a.jpg")}));
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("exiftool"),
                                 {QStringLiteral("-q"), QStringLiteral("-XMP-dc:Creator=Quorvel"), Path("a.jpg"), Path("a.xmp")}));
  ASSERT_EQ(Files(), (QStringList{"a.jpg", "a.jpg_original", "a.xmp", "a.xmp_original"}));
  const QByteArray backup = Read("a.jpg_original");

  EXPECT_TRUE(RenameImageWithCompanions(Path("a.jpg"), Path("b.jpg"), photos));
  EXPECT_EQ(Files(), (QStringList{"b.jpg", "b.jpg_original", "b.xmp", "b.xmp_original"}));
  EXPECT_EQ(Read("b.jpg_original"), backup);
  // The second rename starts from names the first one made, so the backups must be found again
  // after they have moved once.
  EXPECT_TRUE(RenameImageWithCompanions(Path("b.jpg"), InPlaceRenameTarget(Path("b.jpg"), QStringLiteral("c"), photos), photos));
  EXPECT_EQ(Files(), (QStringList{"c.jpg", "c.jpg_original", "c.xmp", "c.xmp_original"}));
}

// The photo organiser's section of an image follows every rename: a swap through intermediate names
// (a section written in other case too), and qvinfo's rename, which takes the same road.
TEST_F(FileRenameTest, TheOrganisersSectionFollowsTheImage) {
  Write("a.jpg", "image a");
  Write("b.jpg", "image b");
  Write(".picasa.ini", "[Picasa]\r\nname=Trip\r\n[a.jpg]\r\nfaces=rect64(0000000080008000),aa\r\n"
                       "[B.JPG]\r\nfaces=rect64(0000000080008000),bb\r\n");
  // The sections swap names along with the images: "aa" goes from [a.jpg] to [b.jpg], and "bb"
  // from [B.JPG] to [a.jpg]. The order of the sections, the [Picasa] section and the CRLF line
  // ends stay as they were.
  const std::vector<TRenameResult> results =
      RenameRecordFiles({TImageData::CreateEmpty(Path("a.jpg")), TImageData::CreateEmpty(Path("b.jpg"))},
                        {QString(), Path("b_tmp.jpg")}, {Path("b.jpg"), Path("a.jpg")}, photos);
  ASSERT_TRUE(results[0].Done && results[1].Done);
  EXPECT_EQ(Read(".picasa.ini"), "[Picasa]\r\nname=Trip\r\n[b.jpg]\r\nfaces=rect64(0000000080008000),aa\r\n"
                                 "[a.jpg]\r\nfaces=rect64(0000000080008000),bb\r\n");

  // The name is given without an ending, and a.jpg becomes renamed.jpg. Only its section changes;
  // [b.jpg] belongs to a photo that stays.
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
                                 {QStringLiteral("rename"), QStringLiteral("renamed"), Path("a.jpg")}));
  EXPECT_EQ(Read(".picasa.ini"), "[Picasa]\r\nname=Trip\r\n[b.jpg]\r\nfaces=rect64(0000000080008000),aa\r\n"
                                 "[renamed.jpg]\r\nfaces=rect64(0000000080008000),bb\r\n");
}

// Photos of one name share the sidecar of that name (a raw and its JPEG), and a CRW file reads the
// ".thm" of its name. A companion that a photo staying behind reads stays for it, and the renamed
// photo takes a copy; renamed too, to one name or to two, every photo ends with its own, and nothing
// is left that no photo reads.
TEST_F(FileRenameTest, ACompanionAnotherPhotoReadsStaysForIt) {
  // In "the JPEG alone", the raw still reads IMG_1.xmp, so Holiday.xmp is a copy, and the
  // sidecar's backup stays with the raw without being copied. In "both to names of their own", the
  // one sidecar ends as two and the old name is gone. A .wav is no photo, so in the last case the
  // sidecar moves instead of being copied.
  const struct Case {
    const char *name;
    QStringList files;
    std::vector<std::pair<const char *, const char *>> renames;  // in this order
    QStringList after;
  } cases[] = {
      {"the JPEG alone", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_1.xmp_original"}, {{"IMG_1.JPG", "Holiday.JPG"}},
       {"Holiday.JPG", "Holiday.xmp", "IMG_1.CR2", "IMG_1.xmp", "IMG_1.xmp_original"}},
      {"both to names of their own", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"},
       {{"IMG_1.CR2", "IMG_1_1.CR2"}, {"IMG_1.JPG", "IMG_1_2.JPG"}},
       {"IMG_1_1.CR2", "IMG_1_1.xmp", "IMG_1_2.JPG", "IMG_1_2.xmp"}},
      {"both to one name, the JPEG first", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.XMP"},
       {{"IMG_1.JPG", "trip.JPG"}, {"IMG_1.CR2", "trip.CR2"}}, {"trip.CR2", "trip.JPG", "trip.XMP"}},
      {"a listed .thm beside its raw", {"IMG_1.CR2", "IMG_1.THM", "IMG_1.xmp"}, {{"IMG_1.THM", "thumb.THM"}},
       {"IMG_1.CR2", "IMG_1.xmp", "thumb.THM", "thumb.xmp"}},
      {"the raw with its listed .thm", {"IMG_1.CR2", "IMG_1.THM", "IMG_1.xmp"}, {{"IMG_1.CR2", "trip.CR2"}},
       {"trip.CR2", "trip.THM", "trip.xmp"}},
      {"the JPEG beside a CRW", {"IMG_1.CRW", "IMG_1.JPG", "IMG_1.THM", "IMG_1.xmp"}, {{"IMG_1.JPG", "Holiday.JPG"}},
       {"Holiday.JPG", "Holiday.THM", "Holiday.xmp", "IMG_1.CRW", "IMG_1.THM", "IMG_1.xmp"}},
      {"the CRW, then its JPEG to the same name", {"IMG_1.CRW", "IMG_1.JPG", "IMG_1.THM", "IMG_1.xmp"},
       {{"IMG_1.CRW", "trip.CRW"}, {"IMG_1.JPG", "trip.JPG"}}, {"trip.CRW", "trip.JPG", "trip.THM", "trip.xmp"}},
      {"beside a file no photo", {"IMG_1.JPG", "IMG_1.WAV", "IMG_1.xmp"}, {{"IMG_1.JPG", "Holiday.JPG"}},
       {"Holiday.JPG", "Holiday.xmp", "IMG_1.WAV"}},
  };
  for (const Case &c : cases) {
    QTemporaryDir caseFolder;
    const auto path = [&](const QString &name) { return caseFolder.filePath(name); };
    for (const QString &name : c.files) ASSERT_TRUE(test::WriteFile(path(name), name.toUtf8()));
    std::vector<std::shared_ptr<TImageData>> records;
    QStringList newNames;
    for (const auto &[from, to] : c.renames) {
      records.push_back(TImageData::CreateEmpty(path(QString::fromLatin1(from))));
      newNames.append(path(QString::fromLatin1(to)));
    }
    // With an empty list of intermediate names, the files go directly to their targets in the
    // order of the records, which is why the cases fix that order.
    const std::vector<TRenameResult> results = RenameRecordFiles(records, QStringList(), newNames, photos);
    for (const TRenameResult &result : results) EXPECT_TRUE(result.Done) << c.name << ": " << result.To.toStdString();
    QStringList after = QDir(caseFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(after, c.after) << c.name;
    // Every sidecar and thumbnail holds what the original held.
    for (const QString &name : after) {
      const QString suffix = QFileInfo(name).suffix().toLower();
      // A backup such as IMG_1.xmp_original has the suffix "xmp_original" and is passed over here.
      if (suffix != "xmp" && suffix != "thm") continue;
      // Each case lists at most one .xmp and one .thm, whatever their case, so the first match is
      // the original. A new case has to keep to this, and a companion in the result needs one of
      // its kind among the files.
      const QString original = *std::find_if(c.files.begin(), c.files.end(), [&](const QString &file) {
        return QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
      });
      EXPECT_EQ(test::ReadFile(path(name)), original.toUtf8()) << c.name << ": " << name.toStdString();
    }
  }
}

// qvinfo's rename takes the same road: the raw keeps its sidecar.
TEST_F(FileRenameTest, QvinfoLeavesTheRawItsSidecar) {
  for (const char *name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"}) Write(name, name);
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
                                 {QStringLiteral("rename"), QStringLiteral("Holiday"), Path("IMG_1.JPG")}));
  EXPECT_EQ(Files(), (QStringList{"Holiday.JPG", "Holiday.xmp", "IMG_1.CR2", "IMG_1.xmp"}));
  // The content is the old sidecar's name, which shows that Holiday.xmp is a copy of it.
  EXPECT_EQ(Read("Holiday.xmp"), "IMG_1.xmp");
  EXPECT_EQ(Read("IMG_1.xmp"), "IMG_1.xmp");
}

TEST_F(FileRenameTest, QvinfoRenamesByTemplateAndReportsEachFile) {
  Write("x1.JPG", "one");
  Write("x1.XMP", "one sidecar");
  Write("x2.JPG", "two");
  Write("x1_new.JPG", "unrelated");
  // The template turns x1.JPG into x1_new.JPG, which an unrelated file already holds. Both files
  // must still be reported as done, so x1.JPG has to end under some other name; the test leaves
  // open which.
  const test::TChildRun renamed =
      test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
                     {QStringLiteral("rename"), QStringLiteral("{filename}_new"), Path("x1.JPG"), Path("x2.JPG")});
  ASSERT_CHILD_OK(renamed);
  // One JSON object is printed per file and line. Trimming first keeps the last line break from
  // adding an empty entry to the count.
  const QList<QByteArray> lines = renamed.Output().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2) << renamed.Failure();
  for (const QByteArray &line : lines) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    EXPECT_TRUE(object.value(QStringLiteral("done")).toBool()) << line.toStdString();
  }
  EXPECT_EQ(Read("x1_new.JPG"), "unrelated");
  EXPECT_FALSE(QFileInfo::exists(Path("x1.XMP")));
  // With x1.XMP gone, exactly one .XMP left means that the sidecar was moved, neither lost nor
  // copied.
  EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.XMP")}, QDir::Files).size(), 1);
}

}  // namespace
}  // namespace quorvel
