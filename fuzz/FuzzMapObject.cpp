// One target per kind of map-object file: MAPOBJECT_FUZZ_TARGET names the entry ("MapObjectKml" …).
#include "MapObjectFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quorvel::fuzz::TMapObjectFuzzEntry entry = quorvel::fuzz::FindMapObjectFuzzEntry(MAPOBJECT_FUZZ_TARGET);
  return entry(data, size);
}
