// libFuzzer entry of the location cache file and the place services' replies; LOCATION_FUZZ_TARGET names which.
#include "LocationFuzzEntries.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (std::strcmp(LOCATION_FUZZ_TARGET, "LocationCache") == 0) return quorvel::fuzz::FuzzLocationCache(data, size);
  if (std::strcmp(LOCATION_FUZZ_TARGET, "LocationSearchReply") == 0)
    return quorvel::fuzz::FuzzLocationSearchReply(data, size);
  return quorvel::fuzz::FuzzGeoNamesReply(data, size);
}
