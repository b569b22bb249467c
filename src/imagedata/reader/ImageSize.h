#pragma once

#include <cstdint>

namespace quorvel {

// Width and height in pixels from the headers of an image file (no pixels are decoded): JPEG, PNG, GIF,
// BMP, WebP, TIFF and BigTIFF, HEIF through libheif, and camera raw files through LibRaw. False when the format is not known or damaged.
bool ReadImageDimensions(const uint8_t *data, int64_t size, int &width, int &height);

// The frame size of a JPEG's first start-of-frame segment.
bool ReadJpegDimensions(const uint8_t *data, int64_t size, int &width, int &height);

}  // namespace quorvel
