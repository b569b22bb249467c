/*
 * Runs one fuzz entry over the files in the given folders and their subfolders. The entry's return
 * value is ignored: a bad input shows itself by ending the process.
 */
#include "ReplayFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

namespace quorvel::fuzz {

int ReplayFolders(TFuzzEntry entry, char **folders, int count) {
  int replayed = 0;
  for (int i = 0; i < count; ++i) {
    QDirIterator it(QString::fromLocal8Bit(folders[i]), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
      ++replayed;
    }
  }
  std::printf("%d inputs replayed\n", replayed);
  // Replaying nothing counts as failure, so a mistyped or empty folder cannot pass as a good run.
  return replayed > 0 ? 0 : 1;
}

}  // namespace quorvel::fuzz
