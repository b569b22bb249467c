// Replays the location fuzz corpora as a plain test: the first argument names the target.
#include "LocationFuzzEntries.h"
#include "ReplayFolders.h"

#include <cstring>

int main(int argc, char *argv[]) {
  if (argc < 2) return 2;
  const auto entry = std::strcmp(argv[1], "LocationCache") == 0         ? quorvel::fuzz::FuzzLocationCache
                     : std::strcmp(argv[1], "LocationSearchReply") == 0 ? quorvel::fuzz::FuzzLocationSearchReply
                                                                        : quorvel::fuzz::FuzzGeoNamesReply;
  return quorvel::fuzz::ReplayFolders(entry, argv + 2, argc - 2);
}
