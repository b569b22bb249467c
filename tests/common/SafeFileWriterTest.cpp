/*
 * Exercises the file writer on real files in a temporary folder, both through the one-call
 * functions and through the open, write, commit sequence of TSafeFileWriter. The fixture gives
 * each test its own folder and a fixed umask, and a scoped limit on file size stands in for a full
 * disk. The tests look at the target's bytes and mode and at what else lies in the folder, since a
 * write has to replace the file completely or leave it alone.
 */
#include "common/base/Errors.h"
#include "common/files/SafeFileWriter.h"
#include "support/ReadFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quorvel;

namespace {

// An unreadable file shows as such, not as an empty one.
QByteArray Bytes(const QString &file) { return test::ReadFile(file, "(unreadable)"); }

// Returns the permission bits, with the file type masked off, or -1 when stat fails, which no
// expected mode equals.
int Mode(const QString &file) {
  struct stat info {};
  return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// While it lives, no file of this process grows past the limit: a write beyond fails as on a full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ would by default end the process at the first write past the limit. Ignored, it lets
  // that write fail with EFBIG. Only the soft limit is lowered; keeping the hard one lets an
  // unprivileged process raise the limit again.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, FOld.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first, so no write can raise SIGXFSZ under the old handler while the low
  // limit still holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

class SafeFileWriterTest : public ::testing::Test {
 protected:
  // The umask belongs to the whole process and comes from the shell that started the tests. Fixing
  // it at 022 makes the expected modes independent of that, and TearDown puts the old one back.
  void SetUp() override { FOldMask = umask(022); }
  void TearDown() override { umask(FOldMask); }
  QString Path(const QString &name) const { return dir.filePath(name); }
  // Files beside the target that are not the target: a write must leave none behind.
  QStringList Strays(const QString &keep) const {
    // Hidden and System are included so that dot-named or otherwise unusual leftovers are listed
    // too.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(keep);
    return names;
  }
  QTemporaryDir dir;
  mode_t FOldMask = 0;
};

TEST_F(SafeFileWriterTest, NewAndReplacedFilesGetTheirModes) {
  struct Case {
    const char *name;
    int existing;  // mode of the file before, -1: none
    int mode;      // asked of the writer
    // A private write narrows an existing 0644 to 0600, while a shared write leaves an existing
    // 0640 and does not widen it to 0644.
    int expected;
  } const cases[] = {
      {"new private", -1, kPrivateFileMode, 0600},
      {"new shared", -1, kSharedFileMode, 0644},
      {"private narrows", 0644, kPrivateFileMode, 0600},
      {"shared keeps", 0640, kSharedFileMode, 0640},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Path(QString::fromLatin1(c.name));
    if (c.existing >= 0) {
      ASSERT_TRUE(TryWriteFileSafely(file, "old", nullptr, kSharedFileMode));
      // chmod is not subject to the umask, so the file has exactly the mode of the case before it
      // is replaced.
      ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(c.existing)), 0);
    }
    WriteFileSafely(file, "new content", c.mode);
    EXPECT_EQ(Bytes(file), "new content");
    EXPECT_EQ(Mode(file), c.expected);
  }
  // One file for each of the four cases; a fifth name would be a leftover of the writer.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(SafeFileWriterTest, AWriteThatFailsKeepsTheOldBytesAndSaysWhy) {
  const QString file = Path("config.ini");
  const QByteArray old(100, 'o');
  WriteFileSafely(file, old);
  QString error;
  {
    // The limit covers every file of the process, even redirected test output, so it lives only in
    // this block and is gone before the checks below.
    FileSizeLimit limit(4096);
    // The size a buffered writer reported as written while the disk took none of it.
    EXPECT_FALSE(TryWriteFileSafely(file, QByteArray(5000, 'n'), &error));
    TSafeFileWriter writer(file);
    ASSERT_TRUE(writer.Open());
    // 4000 bytes stay under the limit of 4096; the next 4000 would bring the file to 8000.
    EXPECT_TRUE(writer.Write(QByteArray(4000, 'a')));
    EXPECT_FALSE(writer.Write(QByteArray(4000, 'b')));
    EXPECT_FALSE(writer.Write("c"));  // once failed, always failed
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(writer.ErrorString().isEmpty());
  }
  // The message has to name the file, give the system's reason and tell the user that the old
  // content survives.
  EXPECT_TRUE(error.contains(file)) << error.toStdString();
  EXPECT_TRUE(error.contains(qt_error_string(EFBIG))) << error.toStdString();
  EXPECT_TRUE(error.contains("left as it was")) << error.toStdString();
  EXPECT_EQ(Bytes(file), old);
  EXPECT_EQ(Strays("config.ini"), QStringList());
}

TEST_F(SafeFileWriterTest, WhatCannotBeWrittenIsRefusedWithItsReason) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  EXPECT_THROW(WriteFileSafely(Path("folder"), "x"), Error);
  EXPECT_THROW(WriteFileSafely(Path("missing/file"), "x"), Error);
  EXPECT_THROW(WriteFileSafely(QString(), "x"), Error);
  // Without Open the writer refuses both Write and Commit, and does not create the file.
  TSafeFileWriter unopened(Path("never"));
  EXPECT_FALSE(unopened.Write("x"));
  EXPECT_FALSE(unopened.Commit());
  EXPECT_FALSE(QFileInfo::exists(Path("never")));
}

TEST_F(SafeFileWriterTest, ALinkIsFollowedAndADiscardedWriteLeavesNothing) {
  const QString target = Path("target.xml");
  const QString link = Path("link.xml");
  WriteFileSafely(target, "old");
  ASSERT_TRUE(QFile::link(target, link));
  // Replacing the link itself by a regular file would leave target.xml with its old bytes and cut
  // the connection.
  WriteFileSafely(link, "through the link");
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Bytes(target), "through the link");

  {
    // Leaving this block destroys the writer without a Commit, which has to drop the new bytes
    // together with any temporary file.
    TSafeFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("never committed"));
  }
  EXPECT_EQ(Bytes(target), "through the link");
  QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  names.sort();
  EXPECT_EQ(names, (QStringList{"link.xml", "target.xml"}));
}

}  // namespace
