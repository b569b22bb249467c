#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::fuzz {

// Reads the bytes as location_cache.dat, writes what was read and reads that back; aborts when the
// second reading differs from the first.
int FuzzLocationCache(const uint8_t *data, size_t size);
// Hands the bytes to every reader of the place service's replies.
int FuzzGeoNamesReply(const uint8_t *data, size_t size);
// Hands the bytes to the readers of the place search's replies: a search and a lookup.
int FuzzLocationSearchReply(const uint8_t *data, size_t size);

}  // namespace quorvel::fuzz
