// Replays the map objects' fuzz corpora as a plain test: the first argument names the target.
#include "MapObjectFuzzEntries.h"
#include "ReplayFolders.h"

#include <cstdio>

int main(int argc, char *argv[]) {
  const quorvel::fuzz::TMapObjectFuzzEntry entry = argc > 1 ? quorvel::fuzz::FindMapObjectFuzzEntry(argv[1]) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "usage: %s MapObjectKml|MapObjectKmz FOLDER...\n", argv[0]);
    return 2;
  }
  return quorvel::fuzz::ReplayFolders(entry, argv + 2, argc - 2);
}
