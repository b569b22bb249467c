#pragma once

// Files this process cannot read, as a user meets them, also while the tests run as root: root reads
// every file through two capabilities, which the calling thread gives up for a while.

#include <QDir>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvel::test {

// The ways a user's file cannot be read.
enum class TUnreadable {
  NoPermission,  // the user's own file with mode 000
  OtherOwner,    // mode 0600 and another user's, as one `sudo` run of the program leaves its settings file
  Folder,        // a folder where the file belongs
};

inline const char *UnreadableName(TUnreadable kind) {
  switch (kind) {
    case TUnreadable::NoPermission: return "mode 000";
    case TUnreadable::OtherOwner: return "another user's, mode 0600";
    case TUnreadable::Folder: return "a folder";
  }
  return "";
}

// While it lives, the calling thread (and the threads it starts meanwhile) reads files as a user does:
// as root it goes without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so that file modes hold for it too.
class TReadAsUser {
 public:
  TReadAsUser() {
    if (geteuid() != 0 || syscall(SYS_capget, &FHeader, FSaved) != 0) return;
    __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    FActive = syscall(SYS_capset, &FHeader, reduced) == 0;
  }
  ~TReadAsUser() {
    if (FActive) syscall(SYS_capset, &FHeader, FSaved);
  }
  TReadAsUser(const TReadAsUser &) = delete;
  TReadAsUser &operator=(const TReadAsUser &) = delete;

 private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FSaved[2]{};
  bool FActive = false;
};

// Makes the file (created when missing) unreadable in that way; false when this process cannot: only
// root gives a file to another user. A folder replaces the file.
inline bool MakeUnreadable(const QString &file, TUnreadable kind) {
  const QByteArray path = QFile::encodeName(file);
  switch (kind) {
    case TUnreadable::NoPermission: return (QFile::exists(file) || QFile(file).open(QIODevice::WriteOnly)) && chmod(path, 0) == 0;
    case TUnreadable::OtherOwner:
      // The user "nobody" of Debian.
      return geteuid() == 0 && (QFile::exists(file) || QFile(file).open(QIODevice::WriteOnly)) &&
             chown(path, 65534, 65534) == 0 && chmod(path, 0600) == 0;
    case TUnreadable::Folder: return (!QFile::exists(file) || QFile::remove(file)) && QDir().mkpath(file);
  }
  return false;
}

}  // namespace quorvel::test
