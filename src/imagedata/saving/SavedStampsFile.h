#pragma once

#include "imagedata/saving/ChangedFile.h"

#include <QString>
#include <mutex>
#include <vector>

namespace quorvel {

// The stamps of the saves a queue made, kept beside its queue file: its records stay in that file for a
// while after their saves are done, and the run that takes the file over after a crash saves them again.
// Knowing the stamps, that run tells the program's own writes apart from another program's; a save that
// began and never ended (the crash came in the middle of it) tells it where to look at what the file holds.
class TSavedStampsFile {
 public:
  explicit TSavedStampsFile(const QString &path) : FPath(path) {}

  const QString &Path() const { return FPath; }
  // Appends saves' stamps; callable from any thread. A file that cannot be written is logged once: the
  // saves go on, and a resume after a crash may warn about the program's own writes.
  void Add(const std::vector<TSavedStamps> &entries);
  // The stamps a file holds, up to the first damaged entry.
  static std::vector<TSavedStamps> Read(const QString &path);

 private:
  QString FPath;
  std::mutex FLock;
  bool FFailed = false;
};

}  // namespace quorvel
