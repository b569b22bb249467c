// One target per track reader: TRACK_FUZZ_TARGET names the entry ("Gpx", "TrackCache" …).
#include "TrackFuzzEntries.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quorvel::fuzz::TTrackFuzzEntry entry = quorvel::fuzz::FindTrackFuzzEntry(TRACK_FUZZ_TARGET);
  return entry(data, size);
}
