/*
 * Exercises the making, naming, protection and clearing away of temporary files and folders
 * against the real file system. A namespace-scope constant moves the whole test program to a
 * system temporary location of its own before any test body runs, because the tests delete the
 * program's folder and sweep run folders inside it. Permissions are read through one lstat helper,
 * and the sweep gets the number of a dead process from a child that was forked and waited for.
 */
#include "common/base/Errors.h"
#include "common/files/TempFiles.h"
#include "../support/OwnSystemTemp.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvel;

namespace {

// The tests remove the program's temporary folder: they get a system temporary location of their own,
// so that other programs' folders are never touched.
const QTemporaryDir &gSystemTemp = test::UseOwnSystemTemp();

// The mask drops the file type and leaves the permission bits, so a folder compares as plain 0700.
// If lstat fails, the zeroed struct gives 0 and the test goes on.
mode_t ModeOf(const QString &path) {
  struct stat st {};
  EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

TEST(GetTempFolder, IsAPrivateFolderOfTheUser) {
  const QString folder = GetTempFolder();
  ASSERT_TRUE(folder.endsWith('/'));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // The closing slash is cut off first, because a path that ends in one names the folder behind a
  // link and not the link itself.
  EXPECT_FALSE(QFileInfo(folder.chopped(1)).isSymLink());
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(GetTempFolder(), folder);
}

TEST(GetTempFolder, AFolderRemovedMeanwhileIsMadeAgainForTheNextFile) {
  const QString folder = GetTempFolder();
  ASSERT_TRUE(folder.startsWith(gSystemTemp.path() + '/')) << folder.toStdString();
  ASSERT_TRUE(QDir(folder).removeRecursively());

  // The mask names no folder, so the file belongs in the one just deleted, which must come back
  // under the same path and with mode 0700.
  const QString file = CreateUniqueTempFile(QStringLiteral("et*.arg"));
  EXPECT_EQ(QFileInfo(file).absolutePath() + '/', folder);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(CreateUniqueTempFile, NamesFollowTheMask) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString temp = QRegularExpression::escape(GetTempFolder());
  const QString own = QRegularExpression::escape(dir.path() + "/");
  // Eight hex digits replace the star, or stand before the extension if there is none: et*.arg and
  // et.arg both give names like et0012ABCD.arg. A mask without a dot still gives a name that ends
  // in one.
  struct Case {
    QString mask;
    QString pattern;
  } cases[] = {
      {"et*.arg", temp + "et[0-9A-F]{8}\\.arg"},
      {"et.arg", temp + "et[0-9A-F]{8}\\.arg"},
      {"cancel*.", temp + "cancel[0-9A-F]{8}\\."},
      {"cancel", temp + "cancel[0-9A-F]{8}\\."},
      {"", temp + "[0-9A-F]{8}\\."},
      {dir.path() + "/data.txt", own + "data[0-9A-F]{8}\\.txt"},
      {dir.path() + "/x*y.tar.gz", own + "x[0-9A-F]{8}y\\.tar\\.gz"},
  };
  for (const Case &c : cases) {
    const QString name = CreateUniqueTempFile(c.mask);
    EXPECT_TRUE(QRegularExpression("^" + c.pattern + "$").match(name).hasMatch())
        << c.mask.toStdString() << " -> " << name.toStdString();
    EXPECT_TRUE(QFileInfo(name).isFile());
    EXPECT_EQ(QFileInfo(name).size(), 0);
    EXPECT_EQ(ModeOf(name), 0600u);
    QFile::remove(name);
  }
}

TEST(CreateUniqueTempFile, NeverReturnsTheSameNameTwice) {
  QTemporaryDir dir;
  QStringList names;
  for (int i = 0; i < 50; ++i) names << CreateUniqueTempFile(dir.path() + "/n*.tmp");
  names.removeDuplicates();
  EXPECT_EQ(names.size(), 50);
}

TEST(CreateUniqueTempFile, AFolderThatCannotHoldTheFileRaisesTheError) {
  QTemporaryDir dir;
  const QString mask = dir.path() + "/missing/et*.arg";
  try {
    CreateUniqueTempFile(mask);
    FAIL() << "no error";
  } catch (const Error &e) {
    EXPECT_EQ(e.Message(), "Temporäre Datei \"" + dir.path() + "/missing/et{UniqueID}.arg\" konnte nicht erstellt werden.");
  }
}

// The number of a process that has ended.
pid_t EndedProcess() {
  // The wait matters: an ended child that nobody has waited for remains as a zombie, and its
  // number still counts as an existing process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(RunFolders, AKilledRunsFoldersGoAndLiveRunsKeepTheirs) {
  const QString temp = GetTempFolder();
  const QString dead = temp + QStringLiteral("run-%1-kmz3-AbCdEf").arg(EndedProcess());
  const QString other = temp + QStringLiteral("run-something-else");
  const QString foreign = temp + QStringLiteral("quorvel_kmz_3_AbCdEf");
  for (const QString &folder : {dead + "/files/a/b", other, foreign}) ASSERT_TRUE(QDir().mkpath(folder));
  QFile(dead + "/files/a/b/x.png").open(QIODevice::WriteOnly);
  const auto own = CreateRunFolder(QStringLiteral("kmz4"));
  EXPECT_TRUE(QFileInfo(own->path()).fileName().startsWith(QStringLiteral("run-%1-kmz4-").arg(getpid())));
  EXPECT_EQ(QFileInfo(own->path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

  RemoveDeadRunFolders();
  EXPECT_FALSE(QFileInfo::exists(dead));
  for (const QString &kept : {own->path(), other, foreign}) EXPECT_TRUE(QFileInfo(kept).isDir()) << kept.toStdString();
  // The sweep must leave these two, so the test removes them itself.
  QDir(other).removeRecursively();
  QDir(foreign).removeRecursively();
}

}  // namespace
