#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions of the map objects' fuzz targets: the input becomes a KML or a KMZ file that a map
// object reads; the corpus replay test calls them with every committed input.
namespace quorvel::fuzz {

using TMapObjectFuzzEntry = int (*)(const uint8_t *data, size_t size);

int FuzzMapObjectKml(const uint8_t *data, size_t size);
int FuzzMapObjectKmz(const uint8_t *data, size_t size);

// The entry of a target name ("MapObjectKml", "MapObjectKmz"), or nothing.
TMapObjectFuzzEntry FindMapObjectFuzzEntry(const char *name);

}  // namespace quorvel::fuzz
