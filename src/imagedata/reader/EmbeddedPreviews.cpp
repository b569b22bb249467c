/*
 * Gets previews, thumbnails and orientations out of image files. The extractors first read
 * metadata into a short list of requested items, which yields either the bytes themselves or an
 * offset and a length; in the second case the file is mapped again and the span copied. Those
 * offsets count from a TIFF header, so its place in the file is added first. CRW orientation comes
 * from a walk of the CIFF heap instead.
 */
#include "imagedata/reader/EmbeddedPreviews.h"

#include "imagedata/reader/CiffHeap.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/MappedFile.h"
#include "imagedata/reader/TiffTags.h"

namespace quorvel {
namespace {

constexpr int kNikon = 6;
constexpr int kMinolta = 7;
constexpr int kOlympus = 8;
constexpr int kTagNikonPreviewIfd = 0x0011;
// A preview directory that claims more entries than this is refused before its entries are read.
constexpr int kMaxPreviewIfdEntries = 256;
constexpr int kTypeImageInfo = 0x1810;

// length bytes at position of the file; false when they are not all there.
bool CopyFromFile(const QString &fileName, int64_t position, int64_t length, QByteArray &out) {
  try {
    TMappedFile file(fileName);
    const TByteCursor cursor(file.Data(), file.Size());
    if (length <= 0 || !cursor.Fits(position, length)) return false;
    out = QByteArray(reinterpret_cast<const char *>(file.Data() + position), qsizetype(length));
    return true;
  } catch (const Error &) {
    return false;
  }
}

// The orientation item as an integer, 0 when the file has none; raises when it is no number.
int OrientationOf(TQelImageDataList &list) {
  TQelImageDataItem *item = list.FindItem(ikOrientation);
  return item ? int(item->GetValue().ToInt64()) : 0;
}

}  // namespace

bool ExtractMakerNotePreview(QByteArray &stream, const QString &fileName) try {
  TQelImageDataList list;
  list.AddItem(ikMake);
  list.AddItem(ikMakerNote);
  TQelImageDataIO reader;
  if (!reader.ReadFile(fileName, &list, true)) return false;
  if (list.MakerNumber != kMinolta && list.MakerNumber != kOlympus) return false;
  int64_t start = 0;
  int64_t length = 0;
  // Zero stands for "not found yet" in both variables, and the search stops once both tags have
  // given a value.
  for (int i = 0; i < list.Count() && (start == 0 || length == 0); ++i) {
    TQelImageDataItem *item = list.Items(i);
    if (item->IfdKind != ifdMakerNote) continue;
    if (item->Tag == 0x0088) start = item->GetValue().ToInt64();
    if (item->Tag == 0x0089) length = item->GetValue().ToInt64();
  }
  if (start == 0 || length == 0) return false;
  QByteArray preview;
  if (!CopyFromFile(fileName, list.TiffBase + start, length, preview)) return false;
  // A JPEG starts with the bytes FF D8, so the first one is put in place here. CopyFromFile
  // refuses lengths of 0 or less, so the byte exists.
  preview[0] = char(0xFF);
  stream = preview;
  return true;
} catch (const Error &) {
  return false;
}

bool ExtractNikonPreview(QByteArray &stream, const QString &fileName) try {
  TQelImageDataList list;
  list.AddItem(ikMake);
  list.AddItem(ikMakerNote);
  TQelImageDataIO reader;
  if (!reader.ReadFile(fileName, &list, true) || list.MakerNumber != kNikon) return false;
  int64_t directory = 0;
  for (int i = 0; i < list.Count() && directory == 0; ++i) {
    TQelImageDataItem *item = list.Items(i);
    if (item->IfdKind == ifdMakerNote && item->Tag == kTagNikonPreviewIfd) directory = item->GetValue().ToInt64();
  }
  if (directory <= 0) return false;
  // A note that starts with "Nikon\0\2" holds a TIFF header of its own ten bytes in, from which its
  // offsets count; others count from the file's TIFF header.
  const TQelImageDataItem *note = list.FindItem(ikMakerNote);
  const bool ownHeader = note && note->RawValue.startsWith(QByteArray("Nikon\0\2", 7));
  // With the TIFF header at 12 and the note at offset 800 from it, a note with its own header has
  // its origin at 12 + 800 + 10 = 822; otherwise the origin is 12. The directory and the JPEG
  // offset found in it both count from this origin.
  const int64_t origin = list.TiffBase + (ownHeader ? list.MakerNoteOffset + 10 : 0);
  TMappedFile file(fileName);
  // The directory is read in the byte order of the maker note, which can differ from that of the
  // rest of the file.
  TByteCursor c(file.Data(), file.Size(), list.MakerNoteIntel);
  c.Seek(origin + directory);
  const int count = c.U16();
  if (count > kMaxPreviewIfdEntries) return false;
  int64_t start = 0;
  int64_t length = 0;
  for (int i = 0; i < count; ++i) {
    // Entries of 12 bytes follow the 2-byte count, so entry 2 starts 26 bytes into the directory.
    // Seeking each time makes the position independent of how much of the previous entry was read.
    c.Seek(origin + directory + 2 + int64_t(i) * 12);
    const int tag = c.U16();
    // Passes the 2-byte type and the 4-byte element count to reach the value.
    c.Skip(6);
    if (tag == kTagJpegOffset) start = c.U32();
    if (tag == kTagJpegLength) length = c.U32();
  }
  if (start == 0 || length == 0) return false;
  return CopyFromFile(fileName, origin + start, length, stream);
} catch (const Error &) {
  return false;
}

bool ExtractEmbeddedPreview(QByteArray &stream, const QString &fileName, int &orientation) try {
  TQelImageDataList list;
  list.AddItem(ikSubIfds);
  list.AddItem(ikOrientation);
  TQelImageDataIO reader;
  if (!reader.ReadFile(fileName, &list, true)) return false;
  if (reader.PreviewOffset() == 0 || reader.PreviewLength() == 0) return false;
  QByteArray preview;
  if (!CopyFromFile(fileName, list.TiffBase + reader.PreviewOffset(), reader.PreviewLength(), preview)) return false;
  // Converted before stream is assigned: an orientation that is no number raises here and leaves
  // both outputs as they were.
  orientation = OrientationOf(list);
  stream = preview;
  return true;
} catch (const Error &) {
  return false;
}

bool ExtractMakerNoteThumbnail(QByteArray &stream, const QString &fileName, int &orientation) try {
  TQelImageDataList list;
  list.AddItem(ikMake);
  list.AddItem(ikMakerNote);
  list.AddItem(ikOrientation);
  TQelImageDataIO reader;
  if (!reader.ReadFile(fileName, &list, true) || list.MakerNumber != kOlympus) return false;
  // Set before the search, so the caller gets the orientation even when no thumbnail is found and
  // the result is false.
  orientation = OrientationOf(list);
  for (int i = 0; i < list.Count(); ++i) {
    const TQelImageDataItem *item = list.Items(i);
    if (item->IfdKind == ifdMakerNote && item->Tag == 0x0100) {
      stream.append(item->RawValue);
      return true;
    }
  }
  return false;
} catch (const Error &) {
  return false;
}

std::unique_ptr<TQelImageDataList> ReadAllImageDataItems(const QString &fileName) {
  auto list = std::make_unique<TQelImageDataList>();
  list->AddAllItems();
  TQelImageDataIO reader;
  reader.ReadFile(fileName, list.get(), true);
  return list;
}

// Returns -1 for a file shorter than the header, for a heap without a usable image-information
// record and for an Error while mapping.
int GetCrwOrientation(const QString &fileName) {
  try {
    TMappedFile file(fileName);
    if (file.Size() < kCiffHeaderSize) return -1;
    const TByteCursor cursor(file.Data(), file.Size(), true);
    int orientation = -1;
    WalkCiffHeap(cursor, kCiffHeaderSize, file.Size() - kCiffHeaderSize, 0,
                 [&](int type, int64_t start, int64_t length) {
                   // The rotation is the 32-bit number at byte 12, so the record needs at least 12
                   // + 4 bytes; shorter ones are passed over and the walk goes on.
                   if (type != kTypeImageInfo || length < 16) return false;
                   TByteCursor c = cursor;
                   c.Seek(start + 12);
                   const int32_t rotation = int32_t(c.U32());
                   // Degrees become EXIF orientation values: 90 gives 6 and 270 gives 8.
                   orientation = rotation == 270 ? 8 : (rotation == 90 ? 6 : rotation);
                   return true;
                 });
    return orientation;
  } catch (const Error &) {
    return -1;
  }
}

int GetImageOrientation(const QString &fileName) {
  TQelImageDataList list;
  list.AddItem(ikOrientation);
  TQelImageDataIO reader;
  reader.ReadFile(fileName, &list, false);
  try {
    return OrientationOf(list);
  } catch (const Error &) {
    return -1;
  }
}

}  // namespace quorvel
