/*
 * Fills an item list with the metadata of one image, taken from a mapped file or from bytes in
 * memory. Both entry points end in Read, which resets the walk's state, adds helper kinds, reads
 * Exif, then IPTC, image size and XMP, and finally drops items that stayed empty. The Exif part
 * locates a TIFF header and recurses from directory to directory with FFile as the one shared
 * cursor, so steps that wander off put it back. Offsets in entries count from FList->TiffBase,
 * which FindTiffHeader must have set before ReadIfd runs. Where no header is found, blocks
 * extracted by a library go through the same walk.
 */
#include "imagedata/reader/ImageDataIO.h"

#include "imagedata/reader/CanonVrd.h"
#include "imagedata/reader/DateTimeParts.h"
#include "imagedata/reader/DerivedCropFactor.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageSize.h"
#include "imagedata/reader/JpegMarkers.h"
#include "imagedata/reader/MappedFile.h"
#include "imagedata/reader/TiffTags.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <ctime>
#include <utility>

namespace quorvel {
namespace {

// A directory with more entries than this is taken for damaged.
constexpr int kMaxIfdEntries = 100;
// Nesting of directories: IFD0 > Exif > Interoperability is three deep; the RW2 detour adds a few.
constexpr int kMaxIfdDepth = 12;
// An Olympus maker note is read up to this many bytes past the TIFF base, whatever its count says.
constexpr int64_t kOlympusNoteReach = 65000;

constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagGpsIfd = 0x8825;
constexpr uint16_t kTagInteropIfd = 0xA005;
constexpr uint16_t kTagRw2Iso = 0x0017;
constexpr uint16_t kTagIso = 0x8827;
constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagMakerNote = 0x927C;
constexpr uint16_t kTagSubIfds = 0x014A;

}  // namespace

bool TQelImageDataIO::ReadFile(const QString &fileName, TQelImageDataList *list, bool readAll) {
  FOpened.reset();
  FPreviewOffset = FPreviewLength = 0;
  FList = list;
  FReadAll = readAll;
  if (!list || (list->Count() == 0 && !readAll)) return false;
  try {
    const TMappedFile file(fileName, TFileBytes::MetadataHead);
    // Stored before parsing, so the file's description stays available when Read throws.
    FOpened = file.Info();
    return Read(file.Data(), file.Size(), fileName, &file);
  } catch (const Error &) {
    // Values read before the failure are emptied first, so that RemoveEmptyItems takes them out
    // and the caller gets no half-read list.
    for (int i = 0; i < list->Count(); ++i) list->Items(i)->RawValue.clear();
    list->RemoveEmptyItems();
    return false;
  }
}

bool TQelImageDataIO::ReadBuffer(const QByteArray &bytes, const QString &fileName, TQelImageDataList *list,
                                 bool readAll) {
  FPreviewOffset = FPreviewLength = 0;
  FList = list;
  FReadAll = readAll;
  if (!list || (list->Count() == 0 && !readAll)) return false;
  try {
    return Read(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), fileName, nullptr);
  } catch (const Error &) {
    for (int i = 0; i < list->Count(); ++i) list->Items(i)->RawValue.clear();
    list->RemoveEmptyItems();
    return false;
  }
}

bool TQelImageDataIO::Read(const uint8_t *data, int64_t size, const QString &fileName, const TMappedFile *file) {
  FFile = TByteCursor(data, size);
  FList->GetItem(ikFileName)->SetValue(Variant(QFileInfo(fileName).completeBaseName()));
  // Big-endian holds until FindTiffHeader has seen the file's own order mark.
  FList->SetByteOrder(false);
  FList->MakeText.clear();
  FList->MakerNoteOffset = 0;
  FList->TiffBase = 0;
  FList->IptcDigestStale = false;
  FList->HasIptcDigest = false;
  FThumbnailOffset = FThumbnailLength = 0;
  FFoundCount = 0;
  FWalkedKinds = 0;
  FVisitedIfds.clear();
  FIfdDepth = 0;
  FLibrary = {};
  FLibraryRead = false;

  // A request for either item fills both, since GetItem creates the one that is absent. A buffer
  // has neither.
  if (file && (FList->HasItem(ikFileDate) || FList->HasItem(ikFileSize))) {
    const time_t modified = file->Modified();
    struct tm local {};
    double date = 0;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024.
    if (localtime_r(&modified, &local) &&
        EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                       date))
      FList->GetItem(ikFileDate)->SetValue(Variant::FromDate(date));
    FList->GetItem(ikFileSize)->SetValue(Variant(qint32(file->FileSize())));
  }

  // These blocks have to be in the list before the Exif walk: unless everything is read,
  // ReadIfdEntry stores just the entries whose kind is listed.
  if (FList->RequestedIptcCount() > 0) {
    static constexpr std::array<int, 3> kIptcBlocks = {ikIptcNaa, ikPhotoshopSettings, ikImageResources};
    FList->AddItems(kIptcBlocks);
  }
  // ComputeDerivedCropFactor gets nothing but the list, so its sources are requested along with
  // the result and must be added before the walk.
  if (FList->HasItem(ikFocalLength35mm)) {
    static constexpr std::array<int, 9> kCropFactorSources = {
        ikTiffImageWidth, ikTiffImageHeight, ikExifImageWidth,        ikExifImageHeight,      ikFocalPlaneResolutionUnit,
        ikResolutionUnit, ikFocalLength,     ikFocalPlaneXResolution, ikFocalPlaneYResolution};
    FList->AddItems(kCropFactorSources);
  }

  const bool crw = fileName.endsWith(QLatin1String(".crw"), Qt::CaseInsensitive);
  if (FList->RequestedExifCount() > 0 || FReadAll) {
    if (crw)
      ReadCrwData();
    else
      ReadTiffData();
  }
  if (FList->RequestedIptcCount() > 0 || FList->HasItem(ikPhotoshopUrl)) ReadIptcData();
  if (FList->HasItem(ikImageHeight) || FList->HasItem(ikMegapixels)) ReadImageSize();
  if (FList->HasItem(ikXmpPacket)) FList->GetItem(ikXmpPacket)->RawValue = ReadXmpPacket(crw);
  // Requested kinds without a value go too, so after a read the presence of an item means that
  // something was found.
  FList->RemoveEmptyItems();
  FList->ClearChangedFlags();
  return true;
}

// Tries the JPEG segments first, then the CRW trailer, and the library last, which is thus
// consulted for XMP only when the cheaper places gave no answer.
QByteArray TQelImageDataIO::ReadXmpPacket(bool crw) {
  const TByteCursor jpeg = MetadataJpeg();
  int64_t position = 0;
  int64_t length = 0;
  if (FindXmpSegment(jpeg, position, length)) {
    TByteCursor c = jpeg;
    c.Seek(position);
    const QByteArray packet = c.Bytes(length);
    // The extension is appended behind the packet as it is, not merged into it; when it is
    // incomplete, the packet stands alone.
    return packet + ReadExtendedXmp(jpeg, packet);
  }
  // A CRW file has no place for XMP but the trailer that editors append to it.
  if (crw) return ReadCanonVrdXmp(FFile);
  return Library().Xmp;
}

// Returns the absolute position of the first directory, or -1, and sets the TIFF base and byte
// order on the way. The search starts at the cursor, not at 0, which lets ReadRw2Jpeg use it for
// an image inside the file.
int64_t TQelImageDataIO::FindTiffHeader() {
  FList->IsTiff = false;
  FList->App1Position = FList->App1Length = 0;
  const int64_t start = FFile.Position();
  const int64_t size = FFile.Size();
  const uint16_t marker = FFile.U16BE();
  bool exifFound = false;
  if (IsJpegStart(marker)) {
    // Without the FFD8 start marker the two bytes read are already a segment's marker, so they are
    // given back for the scan.
    if (marker != 0xFFD8) FFile.Skip(-2);
    while (FFile.Position() < size - 4) {
      const int64_t segment = NextJpegMarker(FFile, FFile.Position());
      if (segment < 0 || segment >= size - 4) break;
      FFile.Seek(segment);
      const uint16_t segmentMarker = FFile.U16BE();
      const uint16_t length = FFile.U16BE();
      // The length includes its own two bytes: more than 16 leaves room for the 6-byte Exif
      // signature, the 8-byte TIFF header and something after them.
      if (segmentMarker == 0xFFE1 && length > 16 && FFile.LookingAt("Exif", 4)) {
        FList->App1Position = segment;
        // The stored length adds the two marker bytes, which the segment's own length leaves out.
        FList->App1Length = int64_t(length) + 2;
        exifFound = true;
        break;
      }
      const int64_t next = segment + length + 2;
      if (next >= size) break;
      FFile.Seek(next);
    }
  } else {
    FFile.Seek(start);
    const QByteArray head = FFile.Bytes(4);
    const bool fuji = head == "FUJI";
    const bool minolta = head == QByteArray("\0MRM", 4);
    if (fuji || minolta) {
      // The TIFF header's place varies in these containers, so even offsets from 4 to 604 are
      // tried for an order mark.
      for (int i = 0; i < 301 && FFile.Remaining() >= 2; ++i) {
        if (FFile.LookingAt("MM", 2) || FFile.LookingAt("II", 2)) {
          (fuji ? FList->IsRaf : FList->IsMrw) = true;
          break;
        }
        FFile.Skip(2);
      }
    } else {
      FFile.Seek(start);
      // Provisional: any file that is neither JPEG, RAF nor MRW comes here, and the order mark and
      // magic number below decide.
      FList->IsTiff = true;
    }
  }
  const bool flagged = FList->IsTiff || FList->IsMrw || FList->IsRaf;
  if (!exifFound && !flagged) return -1;
  // Skips marker (2), length (2) and "Exif" with its two zero bytes (6). A segment at 2 puts the
  // TIFF base at 12.
  if (!flagged) FFile.Seek(FList->App1Position + 10);
  FList->TiffBase = FFile.Position();
  if (FFile.LookingAt("MM", 2)) {
    FList->SetByteOrder(false);
  } else if (FFile.LookingAt("II", 2)) {
    FList->SetByteOrder(true);
  } else {
    return -1;
  }
  FFile.Skip(2);
  // The cursor needs the order before the magic number is read: 42 is stored as 2A 00 in an "II"
  // file and as 00 2A in an "MM" file.
  FFile.SetIntel(FList->FileIntel());
  const uint16_t magic = FFile.U16();
  if (magic == 0x4F52 || magic == 0x5352) {
    FList->IsOrf = true;
  } else if (magic == 0x0055) {
    FList->IsRw2 = true;
  } else if (magic != 42) {
    return -1;
  }
  // The stored offset counts from the header: base 12 and offset 8 give position 20.
  return FList->TiffBase + FFile.U32();
}

void TQelImageDataIO::ReadTiffData() {
  FWalkedKinds = 0;
  FFile.Seek(0);
  const int64_t ifd0 = FindTiffHeader();
  if (ifd0 < 0) {
    ReadLibraryExifValues();
    return;
  }
  // An Exif block split over segments is read joined again, the file's own bytes afterwards.
  const QByteArray joined = JoinedExifSegments(FFile, FList->App1Position, FList->App1Length);
  const TByteCursor file = FFile;
  // Puts the file's cursor back on every way out, exceptions included. The joined bytes are
  // declared earlier and so outlive this guard, which keeps FFile from pointing into freed memory.
  struct Restore {
    TByteCursor &cursor;
    const TByteCursor &file;
    ~Restore() {
      if (cursor.Data() != file.Data()) cursor = file;
    }
  } restore{FFile, file};
  if (!joined.isEmpty())
    FFile = TByteCursor(reinterpret_cast<const uint8_t *>(joined.constData()), joined.size(), file.Intel());
  // The position found in the file also holds in the joined bytes, because these begin with the
  // file's own bytes up to the end of the first Exif segment.
  FFile.Seek(ifd0);
  ReadIfd(ifdIfd0);
  ComputeDerivedCropFactor(*FList);
  // Has to run while FFile may still be the joined block, since the thumbnail can lie in a later
  // segment.
  ReadThumbnail();
}

void TQelImageDataIO::ReadThumbnail() {
  if (FList->HasItem(ikThumbnail) && FThumbnailOffset != 0 && FThumbnailLength != 0) {
    const int64_t position = FList->TiffBase + FThumbnailOffset;
    // A range outside the bytes leaves the item empty, and Read then removes it.
    if (FFile.Fits(position, FThumbnailLength)) {
      FFile.Seek(position);
      FList->GetItem(ikThumbnail)->RawValue = FFile.Bytes(FThumbnailLength);
    }
  }
}

// Compares the values stored so far with the requested Exif kinds. Extra items count on neither
// side, so unknown tags cannot end a walk early.
bool TQelImageDataIO::AllFound() const { return FFoundCount >= FList->RequestedExifCount(); }

// Walks the directory at the cursor. It is entered once per kind and once per position, which ends
// loops of directories pointing at each other. The kind's bit is set before the other checks, so a
// directory rejected by them still uses up its kind.
void TQelImageDataIO::ReadIfd(int kind) {
  const uint32_t bit = 1u << kind;
  if (FWalkedKinds & bit) return;
  FWalkedKinds |= bit;
  const int64_t position = FFile.Position();
  if (position > FFile.Size() - 2) return;
  if (FIfdDepth >= kMaxIfdDepth) return;
  if (std::find(FVisitedIfds.begin(), FVisitedIfds.end(), position) != FVisitedIfds.end()) return;
  FVisitedIfds.push_back(position);
  ++FIfdDepth;
  // Takes the depth back on early returns and exceptions as well.
  struct DepthGuard {
    int &depth;
    ~DepthGuard() { --depth; }
  } guard{FIfdDepth};

  const int count = FFile.U16();
  if (count > kMaxIfdEntries) return;
  const int64_t first = FFile.Position();
  for (int i = 0; i < count; ++i) {
    // Each entry is 12 bytes: tag 2, type 2, count 4, value or offset 4. The position is computed
    // afresh, because nested directories and distant values move the cursor; with first at 22,
    // entry 2 starts at 46.
    const int64_t entry = first + int64_t(i) * 12;
    FFile.Seek(entry);
    try {
      ReadIfdEntry(kind);
    } catch (const Error &) {
      // a broken entry (a bad offset, a value that is no number) is passed over; the next may be sound
    }
    // Once every requested value is there, the remaining entries and the second directory are not
    // worth reading.
    if (!FReadAll && AllFound()) break;
  }
  if (!FReadAll && AllFound()) return;
  // A damaged file may end with the last entry, without the next-directory offset.
  if (!FFile.Fits(first + int64_t(count) * 12, 4)) return;
  FFile.Seek(first + int64_t(count) * 12);
  const uint32_t next = FFile.U32();
  if (next == 0) return;
  FFile.Seek(FList->TiffBase + next);
  // The chain is followed from IFD0 to IFD1 and no further; a next offset in another kind of
  // directory is ignored.
  if (kind == ifdIfd0) ReadIfd(ifdIfd1);
}

int TQelImageDataIO::GetItemKind(int ifdKind, int tag) const {
  // GPS tags are small numbers that other directories use with other meanings, so the directory
  // decides. Tags 0 to 30 map onto consecutive kinds: tag 2 gives ikGpsFirst + 2.
  if (ifdKind == ifdGps) return tag >= 0 && tag <= 30 ? ikGpsFirst + tag : ikUnknownExif;
  return ExifKindOfTag(tag);
}

void TQelImageDataIO::ReadIfdEntry(int kind) {
  const int64_t entry = FFile.Position();
  const int64_t valueField = entry + 8;
  // Leaves the cursor at the end of the 12 bytes whichever return is taken below.
  struct NextEntry {
    TByteCursor &file;
    int64_t position;
    ~NextEntry() { file.Seek(position); }
  } next{FFile, valueField + 4};

  uint16_t tag = FFile.U16();
  const int type = FFile.U16();
  const uint32_t count = FFile.U32();
  // Renamed before the lookup, so the value lands in the ordinary ISO item.
  if (FList->IsRw2 && tag == kTagRw2Iso) tag = kTagIso;

  // Of a sub-directory just the position and length of its JPEG are kept; its other tags would
  // otherwise be taken for those of the main image.
  if (kind == ifdSubIfd) {
    if (tag == kTagJpegOffset) FPreviewOffset = FFile.U32();
    if (tag == kTagJpegLength) FPreviewLength = FFile.U32();
    return;
  }
  // Computed in 64 bits: a damaged count of 4294967295 with 8-byte values gives 34359738360
  // instead of wrapping to a small length.
  int64_t byteLength = int64_t(count) * TiffTypeSize(type);
  if (byteLength == 0) return;

  // Pointers are followed at once and never become items themselves.
  if (tag == kTagExifIfd || tag == kTagInteropIfd || tag == kTagGpsIfd) {
    const uint32_t offset = FFile.U32();
    FFile.Seek(FList->TiffBase + offset);
    ReadIfd(tag == kTagExifIfd ? ifdExif : (tag == kTagGpsIfd ? ifdGps : ifdInterop));
    return;
  }
  if (FList->IsRw2 && tag == kTagRw2Jpeg) {
    ReadRw2Jpeg(FFile.U32());
    return;
  }

  const int itemKind = GetItemKind(kind, tag);
  TQelImageDataItem *item = itemKind == ikUnknownExif ? nullptr : FList->FindItem(itemKind);
  // The value met first wins, so the resolution of IFD0 is not replaced by that of the thumbnail
  // in IFD1.
  if (item && !item->IsEmpty()) return;
  // The thumbnail's place is noted even when these kinds were not requested. The cursor then
  // returns to the value field, where reading starts below.
  if (!item && (tag == kTagJpegOffset || tag == kTagJpegLength)) {
    (tag == kTagJpegOffset ? FThumbnailOffset : FThumbnailLength) = FFile.U32();
    FFile.Seek(valueField);
  }
  const bool wantsMakerNote = FList->RequestedMakerNoteCount() > 0;
  const bool isMake = itemKind == ikMake;
  const bool isMakerNote = itemKind == ikMakerNote;
  // Maker and maker note are also read without an item of their own when maker note values are
  // requested, as decoding the note depends on both.
  const bool read = item || ((isMake || isMakerNote) && wantsMakerNote) || (FReadAll && itemKind == ikUnknownExif);
  if (!read) return;

  // Up to 4 bytes sit in the entry itself, such as two SHORTs; one RATIONAL takes 8 and is reached
  // through an offset.
  if (byteLength > 4) {
    const uint32_t offset = FFile.U32();
    FFile.Seek(FList->TiffBase + offset);
    // The maker is known by now if the directory is sorted by tag, since 0x010F comes before the
    // Exif pointer 0x8769. With TIFF base 12 and the note at 1012, the reach leaves 12 - 1012 +
    // 65000 = 64000 bytes.
    if (isMakerNote && FList->MakeText.left(5).toUpper() == "OLYMP") {
      // Olympus values may lie past the note's declared count; read up to the reach, within the file.
      byteLength = std::clamp<int64_t>(FList->TiffBase - FFile.Position() + kOlympusNoteReach, 0,
                                       FFile.Remaining());
    }
  }
  if (isMakerNote) FList->MakerNoteOffset = FFile.Position() - FList->TiffBase;
  FFile.Require(byteLength);

  QByteArray makerNote;
  // Without an item the bytes serve decoding only and do not appear in the list.
  if (isMakerNote && !item) {
    makerNote = FFile.Bytes(byteLength);
  } else if (isMake && !item) {
    FList->MakeText = FFile.Bytes(byteLength);
  } else {
    if (!item) item = FList->AddUnknownItem(ibExif, tag, uint8_t(kind), -1);
    const int64_t valuePosition = FFile.Position();
    ReadEntryValue(item, kind, type, byteLength);
    if (isMake) FList->MakeText = item->RawValue;
    if (isMakerNote) makerNote = item->RawValue;
    if (tag == kTagSubIfds) {
      // Reading the value moved the cursor past it. Several offsets may be stored here; the first
      // one is followed.
      FFile.Seek(valuePosition);
      const uint32_t first = FFile.U32();
      FFile.Seek(FList->TiffBase + first);
      ReadIfd(ifdSubIfd);
    }
  }
  // The note's distance from the TIFF base is passed negated: added to an offset counted from that
  // base it gives an index into the note, as 1500 - 1000 = 500.
  if (isMakerNote) ReadMakerNote(makerNote, -FList->MakerNoteOffset);
  if (item && (tag == kTagJpegOffset || tag == kTagJpegLength))
    (tag == kTagJpegOffset ? FThumbnailOffset : FThumbnailLength) = item->GetValue().ToInt64();
}

// Reads the embedded image with the same header search and walk, in the middle of the raw file's
// own walk. Everything the header search changes and the outer walk still needs is saved first and
// put back afterwards.
void TQelImageDataIO::ReadRw2Jpeg(uint32_t offset) {
  // The embedded JPEG has a TIFF header of its own; the RW2 one holds again after the detour.
  const int64_t base = FList->TiffBase;
  const bool intel = FList->FileIntel();
  const bool isTiff = FList->IsTiff;
  // Each value keeps the byte order it was read in, also when the embedded image has the other one.
  std::vector<std::pair<TQelImageDataItem *, bool>> rawOrders;
  for (int i = 0; i < FList->Count(); ++i)
    if (!FList->Items(i)->IsEmpty()) rawOrders.emplace_back(FList->Items(i), FList->Items(i)->Intel);
  // A thumbnail of the embedded image lies relative to that image's TIFF header.
  const int64_t rawThumbnailOffset = FThumbnailOffset;
  const int64_t rawThumbnailLength = FThumbnailLength;
  // Zeroed so that a nonzero pair afterwards must come from the embedded image.
  FThumbnailOffset = FThumbnailLength = 0;
  FFile.Seek(base + offset);
  // IFD0 of the raw file is being walked and has its bit set; without this reset the embedded IFD0
  // would be refused. Visited positions are kept, so loops still end.
  FWalkedKinds = 0;
  try {
    const int64_t ifd0 = FindTiffHeader();
    if (ifd0 >= 0) {
      FFile.Seek(ifd0);
      ReadIfd(ifdIfd0);
    }
  } catch (const Error &) {
    // a damaged embedded image leaves the raw file's own values
  }
  std::vector<std::pair<TQelImageDataItem *, bool>> orders;
  for (int i = 0; i < FList->Count(); ++i) orders.emplace_back(FList->Items(i), FList->Items(i)->Intel);
  // The raw file's entries come last and therefore win: for those items the first snapshot may
  // already hold the embedded image's order.
  orders.insert(orders.end(), rawOrders.begin(), rawOrders.end());
  if (FThumbnailOffset != 0 && FThumbnailLength != 0) {
    // Rebased to the raw header, which ReadThumbnail adds later: with bases 0 and 1012, offset 500
    // becomes 1512.
    FThumbnailOffset += FList->TiffBase - base;
  } else {
    FThumbnailOffset = rawThumbnailOffset;
    FThumbnailLength = rawThumbnailLength;
  }
  FList->TiffBase = base;
  FList->SetByteOrder(intel);
  // Has to follow SetByteOrder, which puts one order on the Exif items outside the maker note.
  for (const auto &[item, itemIntel] : orders) item->Intel = itemIntel;
  FList->IsTiff = isTiff;
  FFile.SetIntel(intel);
}

void TQelImageDataIO::ReadEntryValue(TQelImageDataItem *item, int kind, int type, int64_t byteLength) {
  item->TiffType = uint8_t(type);
  item->IfdKind = uint8_t(kind);
  // The raw bytes stay in file order, so the item must remember which order that was.
  item->Intel = FList->FileIntel();
  QByteArray bytes = FFile.Bytes(byteLength);
  // Type 2 is ASCII; in other types control bytes are part of the value.
  if (type == 2) bytes = TrimControls(bytes);
  item->RawValue = bytes;
  if (!item->IsExtra) ++FFoundCount;
}

// Fills all three items together, whichever was requested. Unreadable dimensions leave them as
// they are.
void TQelImageDataIO::ReadImageSize() {
  int width = 0;
  int height = 0;
  if (!ReadImageDimensions(FFile.Data(), FFile.Size(), width, height)) return;
  FList->GetItem(ikImageWidth)->SetValue(Variant(qint32(width)));
  FList->GetItem(ikImageHeight)->SetValue(Variant(qint32(height)));
  // Holds the plain pixel count, 24000000 for 6000 x 4000. The product is formed as a double
  // because 60000 x 60000 would overflow an int.
  FList->GetItem(ikMegapixels)->SetValue(Variant(double(width) * height));
}

const TLibraryMetadata &TQelImageDataIO::Library() {
  // An empty result is remembered too, so a file without metadata is not parsed twice. The first
  // call has to come while FFile is the whole file.
  if (!FLibraryRead) ReadLibraryMetadata(FFile.Data(), FFile.Size(), FLibrary);
  FLibraryRead = true;
  return FLibrary;
}

void TQelImageDataIO::ReadLibraryExifValues() {
  const TLibraryMetadata &library = Library();
  if (library.Exif.isEmpty() && library.ExifIfd.isEmpty() && library.GpsIfd.isEmpty()) {
    // Without an EXIF block the list switches to text mode, as callers expect for such files.
    FList->SetTextMode(true);
    return;
  }
  bool walked = WalkExifBlock(library.Exif, ifdIfd0);
  // The call stands left of ||, so it runs even when an earlier block was walked. Kinds already
  // walked stay marked, so an Exif directory reached from the first block is not read again here.
  walked = WalkExifBlock(library.ExifIfd, ifdExif) || walked;
  walked = WalkExifBlock(library.GpsIfd, ifdGps) || walked;
  if (walked) ComputeDerivedCropFactor(*FList);
  // Their positions lie in the blocks, not in the file: nothing may copy from the file by them.
  FList->IsTiff = false;
  FList->MakerNoteOffset = 0;
  FPreviewOffset = FPreviewLength = 0;
  if (!walked) FList->SetTextMode(true);
}

// Points FFile at the block for the time of the walk and returns it to the file on every exit.
bool TQelImageDataIO::WalkExifBlock(const QByteArray &block, int kind) {
  if (block.isEmpty()) return false;
  struct Restore {
    TByteCursor &cursor;
    TByteCursor saved;
    ~Restore() { cursor = saved; }
  } restore{FFile, FFile};
  FFile = TByteCursor(reinterpret_cast<const uint8_t *>(block.constData()), block.size());
  // Positions are the block's own: those of another block say nothing here.
  FVisitedIfds.clear();
  bool walked = false;
  try {
    const int64_t first = FindTiffHeader();
    if (first >= 0) {
      // Set before the directory is read: a block with a header counts as walked even if its
      // entries turn out damaged.
      walked = true;
      FFile.Seek(first);
      ReadIfd(kind);
      // The thumbnail's offset is valid only in this block, so it is copied before the cursor goes
      // back.
      if (kind == ifdIfd0) ReadThumbnail();
    }
  } catch (const ImageReadError &) {
    // a damaged block keeps what was read of it; the file's XMP and size are still to come
  }
  return walked;
}

}  // namespace quorvel
