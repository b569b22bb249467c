#pragma once

#include <QByteArray>
#include <cstdint>

namespace quorvel {

// The metadata of image files that carry no TIFF header of their own: HEIF/HEIC and AVIF (through
// libheif), PNG, WebP and Canon CR3.
struct TLibraryMetadata {
  QByteArray Exif;  // the EXIF block, starting at its TIFF header ("MM" or "II")
  // A CR3 file keeps its Exif and GPS directories apart from IFD0, each as the first directory of a TIFF
  // of its own.
  QByteArray ExifIfd;
  QByteArray GpsIfd;
  QByteArray Xmp;   // the XMP packet
  bool ExifAsText = false;  // a PNG holds EXIF values as text properties ("exif:DateTime"), not as a block
};

// Reads the EXIF block and the XMP packet; false when the bytes are none of these formats.
bool ReadLibraryMetadata(const uint8_t *data, int64_t size, TLibraryMetadata &metadata);

// True for an ISO base media file whose brand is one of the still-image (HEIF) brands, the generic
// "mif1" included.
bool IsHeifFile(const uint8_t *data, int64_t size);
// Width and height of the primary image of a HEIF file, as stored (before any rotation).
bool ReadHeifDimensions(const uint8_t *data, int64_t size, int &width, int &height);

}  // namespace quorvel
