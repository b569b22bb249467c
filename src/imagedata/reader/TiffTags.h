#pragma once

#include <cstdint>

namespace quorvel {

// Offset and length of the JPEG preview a TIFF directory points to.
inline constexpr uint16_t kTagJpegOffset = 0x0201;
inline constexpr uint16_t kTagJpegLength = 0x0202;
// The JPEG preview an RW2 file holds in its first directory.
inline constexpr uint16_t kTagRw2Jpeg = 0x002E;

}  // namespace quorvel
