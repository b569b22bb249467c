// The data folder is the user's alone: a fresh one holds folders of mode 0700 and files of mode 0600,
// and the settings file is created private, never for a moment open to others. The second is seen by
// standing in for the C library's file calls of this process: every file made in the data folder, and
// every change of a mode there, is recorded with the mode it got.
#include "../support/Printers.h"
#include "common/files/Files.h"
#include "common/files/PrivateFiles.h"
#include "common/files/SafeFileWriter.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/WriteFile.h"
#include "tracks/collection/GpsTrackCache.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct TModeRecord {
  std::string What;
  mode_t Mode;
};

std::mutex gLock;
std::string gWatched;  // the folder whose files are recorded; empty: none
std::vector<TModeRecord> gRecords;

bool Watched(const std::string &path) { return !gWatched.empty() && path.rfind(gWatched, 0) == 0; }

std::string PathOf(int dirFd, const char *path) {
  if (path[0] == '/' || dirFd == AT_FDCWD) return path;
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirFd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) + '/' + path : std::string(path);
}

std::string PathOfFd(int fd) { return PathOf(fd, ""); }

void Record(const std::string &what, const std::string &path, mode_t mode) {
  const std::lock_guard guard(gLock);
  if (Watched(path)) gRecords.push_back({what + ' ' + path, mode & 07777});
}

template <typename T>
T Next(const char *name) {
  return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

int OpenAt(const char *symbol, int dirFd, const char *path, int flags, mode_t mode) {
  using TOpenAt = int (*)(int, const char *, int, ...);
  TOpenAt real = Next<TOpenAt>(symbol);
  const int fd = real(dirFd, path, flags, mode);
  if (fd >= 0 && __OPEN_NEEDS_MODE(flags)) Record("create", PathOf(dirFd, path), mode);
  return fd;
}

int Open(const char *symbol, const char *path, int flags, mode_t mode) {
  using TOpen = int (*)(const char *, int, ...);
  TOpen real = Next<TOpen>(symbol);
  const int fd = real(path, flags, mode);
  if (fd >= 0 && __OPEN_NEEDS_MODE(flags)) Record("create", PathOf(AT_FDCWD, path), mode);
  return fd;
}

mode_t ModeArgument(int flags, va_list args) { return __OPEN_NEEDS_MODE(flags) ? va_arg(args, mode_t) : 0; }

}  // namespace

// The file calls of this process, Qt's included, pass through here.
extern "C" {
int open(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Open("open", path, flags, mode);
}
int open64(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return Open("open64", path, flags, mode);
}
int openat(int dirFd, const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat", dirFd, path, flags, mode);
}
int openat64(int dirFd, const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat64", dirFd, path, flags, mode);
}
int chmod(const char *path, mode_t mode) {
  Record("chmod", PathOf(AT_FDCWD, path), mode);
  return Next<int (*)(const char *, mode_t)>("chmod")(path, mode);
}
int fchmod(int fd, mode_t mode) {
  Record("fchmod", PathOfFd(fd), mode);
  return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}
int fchmodat(int dirFd, const char *path, mode_t mode, int flags) {
  Record("fchmodat", PathOf(dirFd, path), mode);
  return Next<int (*)(int, const char *, mode_t, int)>("fchmodat")(dirFd, path, mode, flags);
}
}

namespace quorvel {
namespace {

// The watched folder's records while it lives.
class TWatch {
 public:
  explicit TWatch(const QString &folder) {
    const std::lock_guard guard(gLock);
    gWatched = QDir::cleanPath(folder).toStdString();
    gRecords.clear();
  }
  ~TWatch() {
    const std::lock_guard guard(gLock);
    gWatched.clear();
  }
  std::vector<TModeRecord> Records() const {
    const std::lock_guard guard(gLock);
    return gRecords;
  }
};

// Every entry below the folder, and the folder itself, with a mode that is not the private one.
QStringList NotPrivate(const QString &folder) {
  QStringList found;
  const auto check = [&found](const QString &path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return;
    const mode_t expected = S_ISDIR(info.st_mode) ? 0700 : 0600;
    if ((info.st_mode & 07777) != expected)
      found << QStringLiteral("%1 %2").arg(path).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
  };
  check(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return found;
}

// A user's first start, with what the program folder brings into a new data folder: a translation and
// ExifTool's settings.
struct TFreshHome : test::TSettingsHome {
  TFreshHome() : TSettingsHome({.Pictures = true}) {
    EXPECT_TRUE(test::WriteFile(Folders().ProgramFolder + "/locale/de/info.txt", "Deutsch\n1.0\n"));
    EXPECT_TRUE(test::WriteFile(Folders().ProgramFolder + "/locale/de/flag.bmp", "BM"));
    EXPECT_TRUE(test::WriteFile(Folders().ProgramFolder + "/locale/de/LC_MESSAGES/default.mo", "mo"));
    EXPECT_TRUE(test::WriteFile(Folders().ProgramFolder + "/tools/.ExifTool_config", "1;\n"));
  }
  QString Data() const { return Path("appdata/Quorvel_beta"); }
};

TEST(DataFolderPrivacy, AFreshDataFolderIsTheUsersAlone) {
  TFreshHome home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.FavoriteFolders = {QStringLiteral("/photos")};
  // The full save writes every store beside the settings file.
  settings.Save(false);
  ASSERT_TRUE(QFileInfo::exists(home.Data() + "/config.ini"));
  ASSERT_TRUE(QFileInfo::exists(home.Data() + "/locale/de/LC_MESSAGES/default.mo"));
  ASSERT_TRUE(QFileInfo::exists(home.Data() + "/tools/.ExifTool_config"));
  {
    TGpsTrackCache cache(home.Data() + "/track_cache");
    EXPECT_TRUE(ForcePrivateDirectories(home.Data() + "/queue"));
    EXPECT_EQ(NotPrivate(home.Data()), QStringList());
  }
}

TEST(DataFolderPrivacy, TheSettingsFileIsNeverOpenToOthers) {
  TFreshHome home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  std::vector<TModeRecord> records;
  {
    const TWatch watch(home.Data());
    settings.FavoriteFolders = {QStringLiteral("/photos")};
    settings.Save(true);
    settings.FavoriteFolders = {QStringLiteral("/photos"), QStringLiteral("/more")};
    settings.Save(true);
    records = watch.Records();
  }
  // A light save writes the settings file only: whatever it makes in the folder is that file.
  bool created = false;
  for (const TModeRecord &record : records) {
    created = created || record.What.rfind("create", 0) == 0;
    EXPECT_EQ(record.Mode & 077, 0u) << record.What << " mode " << std::oct << record.Mode;
  }
  EXPECT_TRUE(created);
  // A file left open to others by an older version is closed before anything is written into it.
  QFile::setPermissions(home.Data() + "/config.ini", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  settings.FavoriteFolders = {QStringLiteral("/other")};
  settings.Save(true);
  EXPECT_EQ(QFile::permissions(home.Data() + "/config.ini"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(DataFolderPrivacy, PrivateCopiesAndFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath("source.txt"), "text"));
  QFile::setPermissions(dir.filePath("source.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  EXPECT_TRUE(CopyFileOver(dir.filePath("source.txt"), dir.filePath("copy.txt"), kPrivateFileMode));
  EXPECT_FALSE(CopyFileOver(dir.filePath("missing.txt"), dir.filePath("other.txt"), kPrivateFileMode));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("other.txt")));
  EXPECT_TRUE(ForcePrivateDirectories(dir.filePath("a/b/c")));
  EXPECT_TRUE(ForcePrivateDirectories(dir.filePath("a/b/c")));
  QFile copy(dir.filePath("copy.txt"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("text"));
  QFile::remove(dir.filePath("source.txt"));
  EXPECT_EQ(NotPrivate(dir.filePath("a")) + NotPrivate(dir.filePath("copy.txt")), QStringList());
}

}  // namespace
}  // namespace quorvel
