// Feeds every file of the given folders to one fuzz entry function: the fuzz corpora and the crash cases
// run as a plain test, without clang or libFuzzer.
#include "ReaderFuzzEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s Container|MakerNote|Iptc|Library FOLDER...\n", argv[0]);
    return 2;
  }
  using Entry = int (*)(const uint8_t *, size_t);
  Entry entry = nullptr;
  if (std::strcmp(argv[1], "Container") == 0) entry = quorvel::fuzz::FuzzContainer;
  if (std::strcmp(argv[1], "MakerNote") == 0) entry = quorvel::fuzz::FuzzMakerNote;
  if (std::strcmp(argv[1], "Iptc") == 0) entry = quorvel::fuzz::FuzzIptc;
  if (std::strcmp(argv[1], "Library") == 0) entry = quorvel::fuzz::FuzzLibrary;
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
