#pragma once

#include <QByteArray>
#include <cstdint>

namespace quorvel {

// True for a Canon CR3 file: an ISO base media file whose major brand is "crx ".
bool IsCr3File(const uint8_t *data, int64_t size);

// The metadata blocks of a CR3 file: the boxes CMT1, CMT2 and CMT4 of the Canon box in the movie box,
// each a TIFF of its own, and the packet of the XMP box.
struct TCr3Metadata {
  QByteArray Ifd0;     // CMT1
  QByteArray ExifIfd;  // CMT2
  QByteArray GpsIfd;   // CMT4
  QByteArray Xmp;
};

// Reads the blocks; a box cut short throws ImageReadError, with what was found before it kept.
void ReadCr3Metadata(const uint8_t *data, int64_t size, TCr3Metadata &metadata);

}  // namespace quorvel
