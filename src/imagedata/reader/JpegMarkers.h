#pragma once

#include "imagedata/reader/ByteCursor.h"

namespace quorvel {

// Whether a stream starting with this marker is read as JPEG: start of image, or a bare APP1, APP13 or
// comment segment.
inline bool IsJpegStart(uint16_t marker) {
  return marker == 0xFFD8 || marker == 0xFFE1 || marker == 0xFFED || marker == 0xFFFE;
}

// The position of the next JPEG marker at or after position: stray bytes between segments are skipped,
// as decoders do, and of a run of 0xFF fill bytes the last one starts the marker. -1 when none is left.
inline int64_t NextJpegMarker(const TByteCursor &c, int64_t position) {
  const uint8_t *data = c.Data();
  const int64_t size = c.Size();
  if (position < 0) return -1;
  while (position < size && data[position] != 0xFF) ++position;
  while (position + 1 < size && data[position + 1] == 0xFF) ++position;
  return position + 1 < size ? position : -1;
}

}  // namespace quorvel
