#include "mapobjects/ZipArchive.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ZipFixtures.h"
#include "common/base/Errors.h"

namespace quorvel {
namespace {

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZipArchiveTest, UpdateReplacesAddsAndDeletesEntriesWhateverTheCaseAndSeparator) {
  QTemporaryDir dir;
  const QString archive = dir.filePath("a.kmz");
  ASSERT_TRUE(test::MakeZip(archive, {{"images/OLD.jpg", "old"}, {"Temp.kml", "old kml"}, {"foreign.txt", "x"}}));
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
    EXPECT_EQ(Read(dir.filePath("out.kml")), QByteArray("old kml"));
    EXPECT_THROW(zip.ExtractEntry("foreign.txt", dir.filePath("big"), 0), Error);
    zip.AddFile("temp.kml", dir.filePath("new.kml"));
    zip.AddFile("icons\\x_ico.jpg", dir.filePath("new.kml"));
    // Unclosed: nothing changes.
  }
  EXPECT_EQ(Read(archive), Read(dir.filePath("before.kmz")));
  {
    TZipArchive zip(archive);
    zip.AddFile("temp.kml", dir.filePath("new.kml"));
    zip.AddFile("icons\\x_ico.jpg", dir.filePath("new.kml"));
    zip.DeleteEntriesNotIn({"TEMP.KML", "images\\old.jpg", "icons\\x_ico.jpg"});
    zip.Close();
  }
  TZipArchive zip(archive);
  QStringList names = zip.EntryNames();
  names.sort();
  EXPECT_EQ(names, (QStringList{"Temp.kml", "icons/x_ico.jpg", "images/OLD.jpg"}));
  zip.ExtractEntry("temp.kml", dir.filePath("out2.kml"), 1024);
  EXPECT_EQ(Read(dir.filePath("out2.kml")), QByteArray("new kml"));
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

}  // namespace
}  // namespace quorvel
