#pragma once

#include "imagedata/reader/LibraryMetadata.h"

#include <cstdint>

namespace quorvel {

// True for a Canon CR3 file: an ISO base media file whose major brand is "crx ".
bool IsCr3File(const uint8_t *data, int64_t size);

// Reads the metadata of a CR3 file: the boxes CMT1 (IFD0), CMT2 (Exif directory) and CMT4 (GPS directory)
// of the Canon box in the movie box, each a TIFF of its own, and the packet of the XMP box.
void ReadCr3Metadata(const uint8_t *data, int64_t size, TLibraryMetadata &metadata);

}  // namespace quorvel
