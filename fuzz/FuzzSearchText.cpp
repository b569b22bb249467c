/*
 * Hands each libFuzzer input unchanged to FuzzSearchText and returns its result.
 */
#include "SearchTextFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return quorvel::fuzz::FuzzSearchText(data, size);
}
