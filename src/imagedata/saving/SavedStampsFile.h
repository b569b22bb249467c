#pragma once

#include "imagedata/saving/ChangedFile.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <mutex>
#include <vector>

namespace quorvel {

// The stamps of the saves a queue made, kept beside its queue file: its records stay in that file for a
// while after their saves are done, and the run that takes the file over after a crash saves them again.
// Knowing the stamps, that run tells the program's own writes apart from another program's; a save that
// began and never ended (the crash came in the middle of it) tells it where to look at what the file holds.
// The file also names the jobs whose saves went through, so that the run after a crash neither offers
// nor saves them again.
class TSavedStampsFile {
 public:
  struct TContent {
    std::vector<TSavedStamps> Steps;
    // The digests (JobDigest) of the jobs done.
    QSet<QByteArray> FinishedJobs;
  };

  explicit TSavedStampsFile(const QString &path) : FPath(path) {}

  const QString &Path() const { return FPath; }
  // Appends saves' stamps; callable from any thread. A file that cannot be written is logged once: the
  // saves go on, and a resume after a crash may warn about the program's own writes.
  void Add(const std::vector<TSavedStamps> &entries);
  // Notes a job whose save went through, by the digest of its record as the queue file holds it;
  // callable from any thread.
  void AddFinishedJob(const QByteArray &stored);
  // What a file holds, up to the first damaged entry.
  static TContent Read(const QString &path);
  // The digest by which a job's record, as the queue file holds it, is known.
  static QByteArray JobDigest(const QByteArray &stored);

 private:
  // One write of the whole: a crash leaves at most the last entry cut short.
  void Append(const QByteArray &bytes);

  QString FPath;
  std::mutex FLock;
  bool FFailed = false;
};

}  // namespace quorvel
