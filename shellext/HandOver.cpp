/*
 * Passes path lists to the program through files in a folder private to the user, and starts the
 * program. HandOverFolder makes and checks that folder, and its result is what the parameter file
 * functions expect. Parameter files get random names and are cleared by age, while the left side
 * has one fixed name and is replaced whole. Failures are thrown as HandOverError, except that
 * clearing old files and reading the left side carry on quietly.
 */
#include "HandOver.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace qvshell {

namespace {

constexpr const char* kParamsPrefix = "QuorvelParams-";
constexpr const char* kParamsSuffix = ".txt";
// In seconds: one hour leaves a started program time to read its file before a later call clears
// it.
constexpr time_t kParamsLifetime = 3600;
constexpr const char* kLeftSide = "QuorvelLeftSide.txt";

std::string ErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

void CheckFolder(const std::string& folder) {
  struct stat info{};
  // lstat looks at the entry itself, so a link to a folder is refused as well.
  if (lstat(folder.c_str(), &info) != 0) throw HandOverError(ErrorText(folder, errno));
  if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) throw HandOverError(folder + ": not a folder");
  if (info.st_uid != geteuid()) throw HandOverError(folder + ": belongs to another user");
  // A right for group or others is enough to refuse: 0750 & 077 gives 050, while 0700 gives 0.
  if ((info.st_mode & 077) != 0) throw HandOverError(folder + ": open to other users");
}

void MakeFolder(const std::string& folder) {
  // A folder that is already there is no error yet, because CheckFolder then decides whether it
  // may be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw HandOverError(ErrorText(folder, errno));
  CheckFolder(folder);
}

void WriteAll(int fd, const std::string& content, const std::string& path) {
  std::size_t done = 0;
  while (done < content.size()) {
    // write may take less than it is offered: if it takes 4 of 10 bytes, the next round offers the
    // 6 from position 4.
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw HandOverError(ErrorText(path, errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string RandomSuffix() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    throw HandOverError(ErrorText("random name", errno));
  std::string suffix;
  // One less than the array's size leaves out the closing NUL, so 62 characters remain: byte 200
  // gives 200 % 62 = 14, the letter O.
  for (unsigned char b : bytes) suffix += alphabet[b % (sizeof alphabet - 1)];
  return suffix;
}

// Creates a file that did not exist, with mode 0600, writes the content and closes it.
bool CreateNew(const std::string& path, const std::string& content) {
  // O_EXCL makes testing for the name and creating the file one step; a taken name returns false,
  // and the caller tries another.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw HandOverError(ErrorText(path, errno));
  }
  try {
    WriteAll(fd, content, path);
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) throw HandOverError(ErrorText(path, errno));
  } catch (...) {
    unlink(path.c_str());
    throw;
  }
  return true;
}

std::string FolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value is ignored. User 1000 then gets /tmp/quorvel-1000, with the number in the
  // name because all users share /tmp.
  if (runtime != nullptr && *runtime == '/') return std::string(runtime) + "/quorvel";
  return "/tmp/quorvel-" + std::to_string(geteuid());
}

}  // namespace

std::string HandOverFolder() {
  const std::string folder = FolderPath();
  MakeFolder(folder);
  return folder;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string WriteParameterFile(const std::string& folder, const std::string& content) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "/" + kParamsPrefix + RandomSuffix() + kParamsSuffix;
    if (CreateNew(path, content)) return path;
  }
  throw HandOverError(folder + ": no free name for the file list");
}

void RemoveOldParameterFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const time_t now = std::time(nullptr);
  const std::size_t prefix = std::strlen(kParamsPrefix);
  const std::size_t suffix = std::strlen(kParamsSuffix);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length is tested first, so that the position of the suffix cannot fall below zero.
    if (name.size() < prefix + suffix || name.compare(0, prefix, kParamsPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kParamsSuffix) != 0)
      continue;
    struct stat info{};
    // A link is judged as itself and so fails the test for a regular file below.
    if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && now - info.st_mtime > kParamsLifetime) unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

void SaveLeftSide(const std::string& content) {
  const std::string folder = HandOverFolder();
  const std::string target = folder + "/" + kLeftSide;
  // Written beside under a new name, then put in place: a reader never sees half a side.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The temporary file lies in the target's folder, as rename cannot cross file systems.
    const std::string temp = folder + "/QuorvelLeftSide-" + RandomSuffix() + ".tmp";
    if (!CreateNew(temp, content)) continue;
    if (rename(temp.c_str(), target.c_str()) != 0) {
      // Kept before unlink, which may set errno anew.
      const int error = errno;
      unlink(temp.c_str());
      throw HandOverError(ErrorText(target, error));
    }
    return;
  }
  throw HandOverError(folder + ": no free name for the left side");
}

std::optional<std::string> ReadLeftSide() {
  // FolderPath is used instead of HandOverFolder, so that merely opening a menu creates no folder.
  const std::string folder = FolderPath();
  try {
    CheckFolder(folder);
  } catch (const HandOverError&) {
    return std::nullopt;
  }
  const std::string path = folder + "/" + kLeftSide;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info{};
  std::optional<std::string> text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    text.emplace();
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
      if (n < 0) {
        if (errno == EINTR) continue;
        // Half a text could pass for a shorter selection, so a read error gives nothing; an empty
        // file still gives an empty text.
        text.reset();
        break;
      }
      text->append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return text;
}

void StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string name = "quorvel";
  argv.push_back(name.data());
  // argv needs writable char pointers. The copies supply them and must neither grow nor go away
  // before posix_spawn returns.
  std::vector<std::string> copies = arguments;
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The program gets a session of its own, so it is not tied to the file manager's terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0) throw HandOverError(ErrorText(program, error));
}

}  // namespace qvshell
