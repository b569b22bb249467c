#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions of the track readers' fuzz targets: each writes the input to a file and reads it with one
// reader inside a collection; the corpus replay test calls them with every committed input.
namespace quorvel::fuzz {

using TTrackFuzzEntry = int (*)(const uint8_t *data, size_t size);

int FuzzGpx(const uint8_t *data, size_t size);
int FuzzKml(const uint8_t *data, size_t size);
int FuzzKmz(const uint8_t *data, size_t size);
int FuzzNmea(const uint8_t *data, size_t size);
int FuzzPlt(const uint8_t *data, size_t size);
int FuzzMagellan(const uint8_t *data, size_t size);
int FuzzIgc(const uint8_t *data, size_t size);
int FuzzDbf(const uint8_t *data, size_t size);
int FuzzOwnTrack(const uint8_t *data, size_t size);
// The cache's index, colour and track files: the first byte chooses which one the input becomes.
int FuzzTrackCache(const uint8_t *data, size_t size);

// The entry of a target name ("Gpx", "TrackCache" …), or nothing.
TTrackFuzzEntry FindTrackFuzzEntry(const char *name);

}  // namespace quorvel::fuzz
