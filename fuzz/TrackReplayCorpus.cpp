// Replays the track readers' fuzz corpora and crash cases as a plain test.
#include "ReplayFolders.h"
#include "TrackFuzzEntries.h"

#include <QCoreApplication>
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
  return quorvel::fuzz::ReplayFolders(entry, argv + 2, argc - 2);
}
