// Feeds every file of the given folders to the search-text fuzz entry: its corpus runs as a plain test.
#include "SearchTextFuzzEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[]) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      quorvel::fuzz::FuzzSearchText(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
      ++count;
    }
  }
  std::printf("%d inputs replayed\n", count);
  return count > 0 ? 0 : 1;
}
