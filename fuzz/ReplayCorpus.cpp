// Replays the reader's fuzz corpora and crash cases as a plain test.
#include "ReaderFuzzEntries.h"
#include "ReplayFolders.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s Container|MakerNote|Iptc|Library FOLDER...\n", argv[0]);
    return 2;
  }
  // Stays null unless one of the names below matches exactly, case included; that is how an
  // unknown target is noticed.
  quorvel::fuzz::TFuzzEntry entry = nullptr;
  if (std::strcmp(argv[1], "Container") == 0) entry = quorvel::fuzz::FuzzContainer;
  if (std::strcmp(argv[1], "MakerNote") == 0) entry = quorvel::fuzz::FuzzMakerNote;
  if (std::strcmp(argv[1], "Iptc") == 0) entry = quorvel::fuzz::FuzzIptc;
  if (std::strcmp(argv[1], "Library") == 0) entry = quorvel::fuzz::FuzzLibrary;
  if (!entry) {
    std::fprintf(stderr, "unknown target %s\n", argv[1]);
    return 2;
  }
  // Skips the program name and the target: with argc 4, two folders are replayed. Its 0 or 1
  // becomes the exit code, apart from the 2 for wrong usage.
  return quorvel::fuzz::ReplayFolders(entry, argv + 2, argc - 2);
}
