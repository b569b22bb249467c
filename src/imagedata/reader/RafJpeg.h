#pragma once

#include "imagedata/reader/ByteCursor.h"

namespace quorvel {

// The JPEG a Fujifilm RAF file embeds, located by the file's header: its offset and length, which lie
// within the bytes. False for bytes that are no RAF file or whose JPEG does not fit them.
bool FindRafJpeg(TByteCursor file, int64_t &offset, int64_t &length);

}  // namespace quorvel
