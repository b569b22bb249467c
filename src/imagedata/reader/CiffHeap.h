#pragma once

#include "imagedata/reader/ByteCursor.h"

#include <functional>

namespace quorvel {

// Walks the Canon CRW (CIFF) heap that spans length bytes from start: visit(type, start, length) is called
// for the heap itself and for every record held in it, nested directory heaps included. A visit that
// returns true ends the walk. Heaps that point back into themselves and nesting deeper than a fixed limit
// are not followed. Returns true when a visit ended the walk.
bool WalkCiffHeap(const TByteCursor &file, int64_t start, int64_t length, int type,
                  const std::function<bool(int type, int64_t start, int64_t length)> &visit);

// The start of the heap of a CRW file: after its 26-byte header.
constexpr int64_t kCiffHeaderSize = 26;

}  // namespace quorvel
