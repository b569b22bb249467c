/*
 * Finds the JPEG inside a RAF file, so that metadata can be read from it as from a plain JPEG
 * file.
 */
#include "imagedata/reader/RafJpeg.h"

#include "imagedata/reader/ImageDataIO.h"

namespace quorvel {
namespace {

constexpr int64_t kRafJpegLocation = 84;  // offset and length of the JPEG, big-endian

}  // namespace

bool FindRafJpeg(TByteCursor file, int64_t &offset, int64_t &length) {
  file.Seek(0);
  // Fits must pass before the two numbers are read, as a file may end right after its signature.
  if (!file.LookingAt("FUJIFILMCCD-RAW", 15) || !file.Fits(kRafJpegLocation, 8)) return false;
  file.Seek(kRafJpegLocation);
  offset = file.U32BE();
  length = file.U32BE();
  return length > 0 && file.Fits(offset, length);
}

TByteCursor TQelImageDataIO::MetadataJpeg() const {
  int64_t offset = 0;
  int64_t length = 0;
  if (FindRafJpeg(FFile, offset, length)) return TByteCursor(FFile.Data() + offset, length);
  // Other files are their own source and are handed on whole.
  return TByteCursor(FFile.Data(), FFile.Size());
}

}  // namespace quorvel
