/*
 * Pulls the ready-made JPEG out of two raw formats without decoding the raw data: each function
 * maps the file, finds the JPEG's offset and length, and puts that range into stream. A reader
 * Error becomes false, and stream is assigned only once the JPEG has been found.
 */
#include "preview/EmbeddedJpegs.h"

#include "imagedata/reader/ByteCursor.h"
#include "imagedata/reader/MappedFile.h"
#include "imagedata/reader/RafJpeg.h"
#include "imagedata/reader/TiffTags.h"

namespace quorvel {

namespace {

constexpr int kMaxRw2IfdEntries = 1000;

}  // namespace

bool ExtractRw2Jpeg(QByteArray &stream, const QString &fileName) {
  try {
    TMappedFile file(fileName);
    TByteCursor cursor(file.Data(), file.Size(), true);
    if (!cursor.LookingAt("IIU\0", 4)) return false;
    cursor.Seek(4);
    cursor.Seek(cursor.U32());
    const int count = cursor.U16();
    if (count > kMaxRw2IfdEntries) return false;
    for (int i = 0; i < count; ++i) {
      const uint16_t tag = cursor.U16();
      cursor.Skip(2);
      const uint32_t length = cursor.U32();
      const uint32_t offset = cursor.U32();
      // An entry takes 12 bytes (2 tag, 2 skipped, 4 length, 4 offset), all consumed before this
      // test, so continue leaves the cursor on the next entry.
      if (tag != kTagRw2Jpeg) continue;
      if (length == 0 || !cursor.Fits(offset, length)) return false;
      cursor.Seek(offset);
      stream = cursor.Bytes(length);
      return true;
    }
  } catch (const Error &) {
    return false;
  }
  return false;
}

bool ExtractRafJpeg(QByteArray &stream, const QString &fileName) {
  try {
    TMappedFile file(fileName);
    TByteCursor cursor(file.Data(), file.Size(), false);
    int64_t offset = 0;
    int64_t length = 0;
    if (!FindRafJpeg(cursor, offset, length)) return false;
    cursor.Seek(offset);
    stream = cursor.Bytes(length);
    return true;
  } catch (const Error &) {
    return false;
  }
}

}  // namespace quorvel
