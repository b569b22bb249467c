/*
 * Drives TZipArchive and UnpackKmz over real archives that MakeZip and MakeZipOfZeros write into
 * temporary folders. Edits to an open archive reach the disk with Close, so the tests compare the
 * archive's bytes or open it again to see what was stored. The unpacking tests look at the error
 * and then list the target folder, since the files left behind are as much part of the contract as
 * the exception.
 */
#include "mapobjects/ZipArchive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ZipFixtures.h"
#include "common/base/Errors.h"
#include "common/files/ArchiveBudget.h"
#include "support/ReadFile.h"

#include <QDir>
#include <QDirIterator>

namespace quorvel {
namespace {

using test::ReadFile;

TEST(ZipArchiveTest, UpdateReplacesAddsAndDeletesEntriesWhateverTheCaseAndSeparator) {
  QTemporaryDir dir;
  const QString archive = dir.filePath("a.kmz");
  ASSERT_TRUE(test::MakeZip(archive, {{"images/OLD.jpg", "old"}, {"Temp.kml", "old kml"}, {"foreign.txt", "x"}}));
  // Kept as the reference for the byte comparison after the edits that are never closed.
  QFile::copy(archive, dir.filePath("before.kmz"));
  {
    QFile source(dir.filePath("new.kml"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("new kml");
  }
  {
    TZipArchive zip(archive);
    EXPECT_TRUE(zip.HasEntry("images\\old.jpg"));
    EXPECT_FALSE(zip.HasEntry("images/other.jpg"));
    zip.ExtractEntry("temp.kml", dir.filePath("out.kml"), 1024);
    EXPECT_EQ(ReadFile(dir.filePath("out.kml")), QByteArray("old kml"));
    // The last argument limits the unpacked size: the entry's single byte "x" is already more than
    // 0, while the 7 bytes of "old kml" above fit into 1024.
    EXPECT_THROW(zip.ExtractEntry("foreign.txt", dir.filePath("big"), 0), Error);
    zip.AddFile("temp.kml", dir.filePath("new.kml"));
    zip.AddFile("icons\\x_ico.jpg", dir.filePath("new.kml"));
    // Unclosed: nothing changes.
  }
  EXPECT_EQ(ReadFile(archive), ReadFile(dir.filePath("before.kmz")));
  {
    TZipArchive zip(archive);
    zip.AddFile("temp.kml", dir.filePath("new.kml"));
    zip.AddFile("icons\\x_ico.jpg", dir.filePath("new.kml"));
    // The keep list matches by the same loose rule as HasEntry: "TEMP.KML" keeps Temp.kml and the
    // backslash name keeps images/OLD.jpg. Only foreign.txt is not listed, so it alone goes.
    zip.DeleteEntriesNotIn({"TEMP.KML", "images\\old.jpg", "icons\\x_ico.jpg"});
    zip.Close();
  }
  TZipArchive zip(archive);
  QStringList names = zip.EntryNames();
  names.sort();
  // A replaced entry keeps the spelling it had in the archive, and a new one is stored with a
  // forward slash although it was added with a backslash.
  EXPECT_EQ(names, (QStringList{"Temp.kml", "icons/x_ico.jpg", "images/OLD.jpg"}));
  zip.ExtractEntry("temp.kml", dir.filePath("out2.kml"), 1024);
  EXPECT_EQ(ReadFile(dir.filePath("out2.kml")), QByteArray("new kml"));
}

TEST(ZipArchiveTest, MissingArchiveIsCreatedAndANonArchiveIsRefused) {
  QTemporaryDir dir;
  {
    QFile text(dir.filePath("text.kmz"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is no zip archive at all");
  }
  EXPECT_THROW(TZipArchive(dir.filePath("text.kmz")), Error);
  EXPECT_THROW(UnpackKmz(dir.filePath("text.kmz"), dir.path()), Error);
  TZipArchive zip(dir.filePath("new.kmz"));
  EXPECT_TRUE(zip.EntryNames().isEmpty());
  zip.AddFile("temp.kml", dir.filePath("text.kmz"));
  zip.Close();
  EXPECT_TRUE(QFile::exists(dir.filePath("new.kmz")));
}

// Paths relative to the folder, hidden files included. Directories themselves are not listed, so
// an empty list means no files, not that no subfolder was made. Sorted because QDirIterator
// promises no order.
QStringList FilesBelow(const QString &folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// Small archives that would keep the map busy for minutes or fill the disk: refused, before a file is
// written when the entries' names and stated sizes tell.
TEST(ZipArchiveTest, AKmzPastALimitIsRefusedBeforeItsFilesAreWritten) {
  const QString deep = QStringLiteral("a/").repeated(TArchiveBudget::kMaxDepth + 1) + QStringLiteral("x.png");
  struct Case {
    const char *name;
    std::vector<test::ZipEntry> entries;
    const char *told;
  } cases[] = {
      {"one entry too many", {}, "entries"},
      {"an entry too deep", {{"doc.kml", "<kml/>"}, {deep, "png"}}, "folders deep"},
      {"more bytes than the budget", {}, "MiB"},
  };
  cases[0].entries.push_back({"doc.kml", "<kml/>"});
  // With doc.kml already in the list, kMaxEntries more make kMaxEntries + 1, the smallest count
  // past the limit.
  for (int i = 0; i < TArchiveBudget::kMaxEntries; ++i) cases[0].entries.push_back({QStringLiteral("e%1").arg(i), {}});
  QTemporaryDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString archive = dir.filePath(QStringLiteral("crafted.kmz"));
    // An empty entry list marks the budget case. Each of the two files takes half the budget plus
    // one byte, so neither is too big alone but their sum is: a budget of 100 would give 51 + 51 =
    // 102.
    if (c.entries.empty())
      ASSERT_TRUE(test::MakeZipOfZeros(archive, {"doc.kml", "files/big.png"}, TArchiveBudget::kMaxBytes / 2 + 1));
    else
      ASSERT_TRUE(test::MakeZip(archive, c.entries));
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
      UnpackKmz(archive, folder);
      ADD_FAILURE() << "unpacked";
    } catch (const Error &error) {
      // Each case expects its own words in the message, so a refusal for another limit does not
      // pass.
      EXPECT_TRUE(error.Message().contains(QLatin1String(c.told))) << error.what();
    }
    EXPECT_EQ(FilesBelow(folder), QStringList());
    // The next case unpacks into the same path and must find it empty.
    ASSERT_TRUE(QDir(folder).removeRecursively());
  }
}

// The progress hears of every entry before it is written, and stops the unpacking where it says so.
TEST(ZipArchiveTest, TheProgressIsToldOfEveryEntryAndCanStopTheUnpacking) {
  QTemporaryDir dir;
  const QString archive = dir.filePath(QStringLiteral("five.kmz"));
  ASSERT_TRUE(test::MakeZip(archive, {{"doc.kml", "<kml/>"}, {"a.png", "a"}, {"b.png", "b"}, {"c.png", "c"}, {"d.png", "d"}}));
  QList<qint64> told;
  const TKmzUnpackResult all = UnpackKmz(archive, dir.path() + QStringLiteral("/all"), [&told](qint64 done, qint64 total) {
    EXPECT_EQ(total, 5);
    told << done;
    return true;
  });
  // The first number counts the entries already done, so five entries report 0 to 4 and never 5.
  EXPECT_EQ(told, (QList<qint64>{0, 1, 2, 3, 4}));
  EXPECT_EQ(FilesBelow(dir.path() + QStringLiteral("/all")), (QStringList{"a.png", "b.png", "c.png", "d.png", "doc.kml"}));

  const QString stopped = dir.path() + QStringLiteral("/stopped");
  // The calls with 0 and 1 let doc.kml and a.png through; the call with 2 returns false before
  // b.png is written. What was unpacked until then stays on disk.
  EXPECT_THROW(UnpackKmz(archive, stopped, [](qint64 done, qint64) { return done < 2; }), TUnpackCancelled);
  EXPECT_EQ(FilesBelow(stopped), (QStringList{"a.png", "doc.kml"}));
}

}  // namespace
}  // namespace quorvel
