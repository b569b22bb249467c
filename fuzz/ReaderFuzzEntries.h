#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions of the reader's fuzz targets: libFuzzer calls them through LLVMFuzzerTestOneInput, the
// corpus replay test calls them with every committed input.
namespace quorvel::fuzz {

// Any file: JPEG, TIFF, raw containers, CRW heaps. The first byte chooses the name and the request.
int FuzzContainer(const uint8_t *data, size_t size);
// A maker note of one of the known makes, wrapped in a small TIFF; the first byte chooses the make.
int FuzzMakerNote(const uint8_t *data, size_t size);
// IPTC records and Photoshop resource blocks in a JPEG APP13 segment and in TIFF tags.
int FuzzIptc(const uint8_t *data, size_t size);
// Files without a TIFF header of their own: HEIF, PNG, WebP and CR3, whose EXIF blocks and XMP come
// through libheif, their chunks or their boxes. The first byte chooses between the bytes as a whole file and the bytes as the
// EXIF block of a PNG or a WebP.
int FuzzLibrary(const uint8_t *data, size_t size);

}  // namespace quorvel::fuzz
