/*
 * Checks the file helpers on real files in a temporary folder, and the conversion between
 * QDateTime and dates held as a number of days. The two halves meet in the file time tests, which
 * pass such numbers to the helpers and compare the outcome with what QFileInfo reports. Most
 * helpers signal failure by their return value, while reading a missing file throws.
 */
#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/values/DateTimeValue.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace quorvel;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path(const QString &name) const { return dir.filePath(name); }
};

TEST_F(FilesTest, WholeFileReadAndWrite) {
  // The length is given because the text holds a null byte, at which a plain C string would end
  // after the a.
  const QByteArray bytes("a\0b\r\n\xFF", 6);
  EXPECT_TRUE(SaveStringToFile(bytes, Path("f.bin")));
  EXPECT_EQ(LoadFileToString(Path("f.bin")), bytes);
  EXPECT_TRUE(SaveStringToFile(QByteArray(), Path("f.bin")));
  EXPECT_EQ(LoadFileToString(Path("f.bin")), QByteArray());
  EXPECT_FALSE(SaveStringToFile("x", Path("missing/f.bin")));
  EXPECT_THROW(LoadFileToString(Path("missing.bin")), Error);
}

TEST_F(FilesTest, DateAndSize) {
  ASSERT_TRUE(SaveStringToFile("12345", Path("f.txt")));
  double date = 0;
  qint64 size = 0;
  ASSERT_TRUE(GetFileDateAndSize(Path("f.txt"), date, size));
  EXPECT_EQ(size, 5);
  // The tolerance of 1e-8 days is a little under one millisecond.
  EXPECT_NEAR(date, ToDateTimeValue(QFileInfo(Path("f.txt")).lastModified()), 1e-8);
  // A folder is not a file here: the call fails and resets both outputs, to 0 and -1, instead of
  // leaving the earlier values.
  EXPECT_FALSE(GetFileDateAndSize(dir.path(), date, size));
  EXPECT_EQ(date, 0);
  EXPECT_EQ(size, -1);
  EXPECT_FALSE(GetFileDateAndSize(Path("missing"), date, size));
  EXPECT_EQ(size, -1);
}

TEST_F(FilesTest, SetFileTimesSetsOnlyWhatIsGiven) {
  ASSERT_TRUE(SaveStringToFile("x", Path("f.txt")));
  const double written = ToDateTimeValue(QDateTime(QDate(2021, 6, 1), QTime(12, 30, 15, 250)));
  const double accessed = ToDateTimeValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
  // A time of 0 means that it is not to be changed, so three zeros leave nothing to do and count
  // as failure.
  EXPECT_FALSE(SetFileTimes(Path("f.txt"), 0, 0, 0));
  EXPECT_FALSE(SetFileTimes(Path("missing"), 0, 0, written));
  ASSERT_TRUE(SetFileModifiedTime(Path("f.txt"), written));
  // The last time is 0, so the modified time set one line earlier must survive while the access
  // time changes.
  ASSERT_TRUE(SetFileTimes(Path("f.txt"), written, accessed, 0));
  const QFileInfo info(Path("f.txt"));
  EXPECT_EQ(info.lastModified(), QDateTime(QDate(2021, 6, 1), QTime(12, 30, 15, 250)));
  EXPECT_EQ(info.lastRead(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
}

TEST_F(FilesTest, CopyFileOverReplacesTheTargetAndKeepsItsDate) {
  ASSERT_TRUE(SaveStringToFile("new content", Path("src.txt")));
  // An old date on the source makes the difference visible: a copy that did not carry it over
  // would bear the time of the test run.
  ASSERT_TRUE(SetFileModifiedTime(Path("src.txt"), ToDateTimeValue(QDateTime(QDate(2019, 5, 5), QTime(5, 5, 5)))));
  ASSERT_TRUE(SaveStringToFile("old", Path("dst.txt")));
  EXPECT_TRUE(CopyFileOver(Path("src.txt"), Path("dst.txt")));
  EXPECT_EQ(LoadFileToString(Path("dst.txt")), "new content");
  EXPECT_EQ(QFileInfo(Path("dst.txt")).lastModified(), QFileInfo(Path("src.txt")).lastModified());
  EXPECT_TRUE(CopyFileOver(Path("src.txt"), Path("fresh.txt")));
  EXPECT_FALSE(CopyFileOver(Path("missing.txt"), Path("dst.txt")));
  // A folder as source fails too, and neither failure may damage the target that already exists.
  EXPECT_FALSE(CopyFileOver(dir.path(), Path("dst.txt")));
  EXPECT_EQ(LoadFileToString(Path("dst.txt")), "new content");
}

TEST_F(FilesTest, FolderHelpers) {
  ASSERT_TRUE(SaveStringToFile("abc", Path("f.txt")));
  EXPECT_TRUE(FileExists(Path("f.txt")));
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_TRUE(DirectoryExists(dir.path()));
  EXPECT_FALSE(DirectoryExists(Path("f.txt")));
  EXPECT_EQ(GetFileSize(Path("f.txt")), 3);
  EXPECT_EQ(GetFileSize(dir.path()), -1);
  EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
  EXPECT_TRUE(DirectoryExists(Path("a/b/c")));
  EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
  EXPECT_FALSE(ForceDirectories(Path("f.txt/sub")));
  // a/b still holds c and is refused; c is empty and can go.
  EXPECT_FALSE(RemoveEmptyDirectory(Path("a/b")));
  EXPECT_TRUE(RemoveEmptyDirectory(Path("a/b/c")));
  EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(ExtractFilePath("c.txt"), "");
  EXPECT_EQ(ExtractFileName("/a/b/"), "");
}

TEST(DateTimeValue, RoundTripsAndKeepsTheOriginalsNegativeDays) {
  struct Case {
    QDateTime dateTime;
    double value;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(18, 0)), 2.75},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
      {QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 45351.5},
  };
  // The fraction is a time of day counted forward even before day 0: -1.25 is one day back, 29
  // December 1899, plus a quarter day, 6:00. It is not 30 hours before the zero point.
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(ToDateTimeValue(c.dateTime), c.value) << c.dateTime.toString().toStdString();
    EXPECT_EQ(FromDateTimeValue(c.value), c.dateTime) << c.value;
  }
  // The value lies less than a microsecond before midnight and must round to the next day, not be
  // cut to the last millisecond of the old one.
  EXPECT_EQ(FromDateTimeValue(0.99999999999), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

}  // namespace
