// Feeds every file of the given folders to one track fuzz entry: the corpora and crash cases run as a
// plain test, without clang or libFuzzer.
#include "TrackFuzzEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER...\n", argv[0]);
    return 2;
  }
  const quorvel::fuzz::TTrackFuzzEntry entry = quorvel::fuzz::FindTrackFuzzEntry(argv[1]);
  if (!entry) {
    std::fprintf(stderr, "unknown target %s\n", argv[1]);
    return 2;
  }
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
      }
      const QByteArray bytes = file.readAll();
      entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
      ++count;
    }
  }
  std::printf("%d inputs replayed\n", count);
  return count > 0 ? 0 : 1;
}
