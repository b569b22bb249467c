#pragma once

#include "imagedata/reader/ByteCursor.h"
#include "imagedata/reader/ImageDataList.h"
#include "imagedata/reader/LibraryMetadata.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace quorvel {

class TMappedFile;

// A JPEG segment from its marker: position and length + 2.
struct TJpegSegment {
  int64_t Position = 0;
  int64_t Length = 0;
};

// The segments of a JPEG that the IPTC reader needs: the TIFF header of the Exif APP1 and the APPn
// segments (n = 1 to 15; 16 is the comment segment) as (position, length + 2).
struct TJpegSegments {
  int64_t TiffBase = 0;
  int64_t DqtPosition = 0;
  int64_t Ifd0Position = 0;
  bool Intel = false;
  bool NotJpeg = false;
  std::array<int64_t, 17> Position{};
  std::array<int64_t, 17> Length{};
  // The last run of consecutive Photoshop APP13 segments: a resource block too long for one segment is
  // split over several, each with its own header.
  std::vector<TJpegSegment> PhotoshopRun;
};

// The program's own reader of image metadata: JPEG (Exif, XMP, APP13), TIFF and TIFF-based raw files,
// RAF, MRW, ORF, RW2, Canon CRW and CR3. It fills the kinds requested in a list, or every value it meets.
class TQelImageDataIO {
 public:
  // Reads the file's metadata into the list (of a JPEG only the segments before its image data). False
  // when there is no list, nothing is requested (and read-all is off), or the file cannot be read or
  // parsed; then the list holds no values.
  bool ReadFile(const QString &fileName, TQelImageDataList *list, bool readAll);
  // The file the last ReadFile read, as the system described it once it was open and before its bytes
  // were read; none when it could not be opened.
  const struct stat *OpenedFile() const { return FOpened ? &*FOpened : nullptr; }
  // The same over bytes in memory; the name only tells a ".crw" file by its extension.
  bool ReadBuffer(const QByteArray &bytes, const QString &fileName, TQelImageDataList *list, bool readAll);

  // What the last read found of the embedded images (offsets relative to the TIFF base).
  int64_t ThumbnailOffset() const { return FThumbnailOffset; }
  int64_t ThumbnailLength() const { return FThumbnailLength; }
  int64_t PreviewOffset() const { return FPreviewOffset; }
  int64_t PreviewLength() const { return FPreviewLength; }

  // The item kind of an IIM dataset (records 1, 2 and 8); 420 for those the table lacks.
  static int GetIptcItemKind(int record, int dataset);
  // Scans the JPEG segments at the start of the bytes (an empty table for a damaged Exif header).
  static TJpegSegments ScanJpegSegments(TByteCursor cursor);
  // The file's bytes up to the end of the Exif segment at app1, followed by the rest of its block from
  // the Exif segments after it; empty when no segment follows it.
  static QByteArray JoinedExifSegments(TByteCursor cursor, int64_t app1, int64_t app1Length);
  // Position and length of the XMP packet of a JPEG; false when it has none.
  static bool FindXmpSegment(TByteCursor cursor, int64_t &position, int64_t &length);
  // The extended XMP of a JPEG whose packet names it: the APP1 extension segments of that GUID joined in
  // order; empty unless they make the whole extension.
  static QByteArray ReadExtendedXmp(TByteCursor cursor, const QByteArray &packet);

 private:
  // file: the file the bytes were read from, which gives the size and date items; none for a buffer.
  bool Read(const uint8_t *data, int64_t size, const QString &fileName, const TMappedFile *file);
  int64_t FindTiffHeader();
  void ReadTiffData();
  void ReadIfd(int kind);
  void ReadIfdEntry(int kind);
  void ReadRw2Jpeg(uint32_t offset);
  void ReadEntryValue(TQelImageDataItem *item, int kind, int type, int64_t byteLength);
  int GetItemKind(int ifdKind, int tag) const;
  bool AllFound() const;
  void ReadCrwData();
  void ReadImageSize();
  void ReadLibraryExifValues();
  // Walks a block that starts with a TIFF header, its first directory as the given kind; false when the
  // block has no TIFF header.
  bool WalkExifBlock(const QByteArray &block, int kind);
  QByteArray ReadXmpPacket(bool crw);
  // The JPEG whose segments hold the IPTC and XMP: the one a Fujifilm RAF file embeds, else the file.
  TByteCursor MetadataJpeg() const;
  void ReadThumbnail();
  const TLibraryMetadata &Library();
  void ReadMakerNote(const QByteArray &note, int64_t base);
  bool ReadMakerNoteIfd(const QByteArray &note, int64_t start, int64_t origin, bool intel);
  void ReadIptcData();
  void ReadIptcBlocks();
  // True when the resources held an IPTC block.
  bool ReadPhotoshopResources(const QByteArray &data, int64_t from);
  static bool IsWholeIptcBlock(const QByteArray &data);
  void ReadIptcRecords(const QByteArray &data);

  TByteCursor FFile;
  std::optional<struct stat> FOpened;
  TQelImageDataList *FList = nullptr;
  bool FReadAll = false;
  int FFoundCount = 0;
  int64_t FThumbnailOffset = 0;
  int64_t FThumbnailLength = 0;
  int64_t FPreviewOffset = 0;
  int64_t FPreviewLength = 0;
  uint32_t FWalkedKinds = 0;        // bit per IFD kind walked in this read
  std::vector<int64_t> FVisitedIfds;  // absolute positions of every directory walked
  int FIfdDepth = 0;
  QByteArray FIptcDigest;  // the Photoshop resource's digest of the IPTC block
  QByteArray FIptcBlock;   // the IPTC block decoded last, whose values win
  TLibraryMetadata FLibrary;  // of files without a TIFF header, read once per read when needed
  bool FLibraryRead = false;
};

}  // namespace quorvel
