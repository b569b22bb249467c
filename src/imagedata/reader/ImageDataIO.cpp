#include "imagedata/reader/ImageDataIO.h"

#include "imagedata/reader/DateTimeParts.h"
#include "imagedata/reader/DerivedCropFactor.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageSize.h"
#include "imagedata/reader/JpegMarkers.h"
#include "imagedata/reader/MappedFile.h"

#include <QFileInfo>
#include <algorithm>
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
constexpr uint16_t kTagRw2Jpeg = 0x002E;
constexpr uint16_t kTagRw2Iso = 0x0017;
constexpr uint16_t kTagIso = 0x8827;
constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagMakerNote = 0x927C;
constexpr uint16_t kTagSubIfds = 0x014A;
constexpr uint16_t kTagJpegOffset = 0x0201;
constexpr uint16_t kTagJpegLength = 0x0202;

bool IsJpegStart(uint16_t marker) {
  return marker == 0xFFD8 || marker == 0xFFE1 || marker == 0xFFED || marker == 0xFFFE;
}

}  // namespace

bool TQelImageDataIO::ReadFile(const QString &fileName, TQelImageDataList *list, bool readAll) {
  previewOffset_ = previewLength_ = 0;
  list_ = list;
  readAll_ = readAll;
  if (!list || (list->Count() == 0 && !readAll)) return false;
  try {
    TMappedFile file(fileName);
    return Read(file.Data(), file.Size(), fileName, true);
  } catch (const Error &) {
    for (int i = 0; i < list->Count(); ++i) list->Items(i)->RawValue.clear();
    list->RemoveEmptyItems();
    return false;
  }
}

bool TQelImageDataIO::ReadBuffer(const QByteArray &bytes, const QString &fileName, TQelImageDataList *list,
                                 bool readAll) {
  previewOffset_ = previewLength_ = 0;
  list_ = list;
  readAll_ = readAll;
  if (!list || (list->Count() == 0 && !readAll)) return false;
  try {
    return Read(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), fileName, false);
  } catch (const Error &) {
    for (int i = 0; i < list->Count(); ++i) list->Items(i)->RawValue.clear();
    list->RemoveEmptyItems();
    return false;
  }
}

bool TQelImageDataIO::Read(const uint8_t *data, int64_t size, const QString &fileName, bool statFile) {
  file_ = TByteCursor(data, size);
  list_->GetItem(ikFileName)->SetValue(Variant(QFileInfo(fileName).completeBaseName()));
  list_->SetByteOrder(false);
  list_->MakeText.clear();
  list_->MakerNoteOffset = 0;
  list_->TiffBase = 0;
  thumbnailOffset_ = thumbnailLength_ = 0;
  foundCount_ = 0;
  walkedKinds_ = 0;
  visitedIfds_.clear();
  ifdDepth_ = 0;
  library_ = {};
  libraryRead_ = false;

  if (statFile && (list_->HasItem(ikFileDate) || list_->HasItem(ikFileSize))) {
    int64_t fileSize = -1;
    time_t modified = 0;
    if (StatFile(fileName, fileSize, modified)) {
      struct tm local {};
      double date = 0;
      if (localtime_r(&modified, &local) &&
          EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, date))
        list_->GetItem(ikFileDate)->SetValue(Variant::FromDate(date));
    }
    list_->GetItem(ikFileSize)->SetValue(Variant(qint32(fileSize)));
  }

  if (list_->RequestedIptcCount() > 0)
    for (int kind : {ikIptcNaa, ikPhotoshopSettings, ikImageResources}) list_->AddItem(kind);
  if (list_->HasItem(ikFocalLength35mm))
    for (int kind : {ikTiffImageWidth, ikTiffImageHeight, ikExifImageWidth, ikExifImageHeight,
                     ikFocalPlaneResolutionUnit, ikResolutionUnit, ikFocalLength, ikFocalPlaneXResolution,
                     ikFocalPlaneYResolution})
      list_->AddItem(kind);

  if (list_->RequestedExifCount() > 0 || readAll_) {
    if (fileName.endsWith(QLatin1String(".crw"), Qt::CaseInsensitive))
      ReadCrwData();
    else
      ReadTiffData();
  }
  if (list_->RequestedIptcCount() > 0 || list_->HasItem(ikPhotoshopUrl)) ReadIptcData();
  if (list_->HasItem(ikImageHeight) || list_->HasItem(ikMegapixels)) ReadImageSize();
  if (list_->HasItem(ikXmpPacket)) {
    int64_t position = 0;
    int64_t length = 0;
    if (FindXmpSegment(TByteCursor(file_.Data(), file_.Size()), position, length)) {
      file_.Seek(position);
      QByteArray packet = file_.Bytes(length);
      packet += ReadExtendedXmp(TByteCursor(file_.Data(), file_.Size()), packet);
      list_->GetItem(ikXmpPacket)->RawValue = packet;
    } else {
      list_->GetItem(ikXmpPacket)->RawValue = Library().Xmp;
    }
  }
  list_->RemoveEmptyItems();
  list_->ClearChangedFlags();
  return true;
}

int64_t TQelImageDataIO::FindTiffHeader() {
  list_->IsTiff = false;
  list_->App1Position = list_->App1Length = 0;
  const int64_t start = file_.Position();
  const int64_t size = file_.Size();
  const uint16_t marker = file_.U16BE();
  bool exifFound = false;
  if (IsJpegStart(marker)) {
    if (marker != 0xFFD8) file_.Skip(-2);
    while (file_.Position() < size - 4) {
      const int64_t segment = NextJpegMarker(file_, file_.Position());
      if (segment < 0 || segment >= size - 4) break;
      file_.Seek(segment);
      const uint16_t segmentMarker = file_.U16BE();
      const uint16_t length = file_.U16BE();
      if (segmentMarker == 0xFFE1 && length > 16 && file_.LookingAt("Exif", 4)) {
        list_->App1Position = segment;
        list_->App1Length = int64_t(length) + 2;
        exifFound = true;
        break;
      }
      const int64_t next = segment + length + 2;
      if (next >= size) break;
      file_.Seek(next);
    }
  } else {
    file_.Seek(start);
    const QByteArray head = file_.Bytes(4);
    const bool fuji = head == "FUJI";
    const bool minolta = head == QByteArray("\0MRM", 4);
    if (fuji || minolta) {
      for (int i = 0; i < 301 && file_.Remaining() >= 2; ++i) {
        if (file_.LookingAt("MM", 2) || file_.LookingAt("II", 2)) {
          (fuji ? list_->IsRaf : list_->IsMrw) = true;
          break;
        }
        file_.Skip(2);
      }
    } else {
      file_.Seek(start);
      list_->IsTiff = true;
    }
  }
  const bool flagged = list_->IsTiff || list_->IsMrw || list_->IsRaf;
  if (!exifFound && !flagged) return -1;
  if (!flagged) file_.Seek(list_->App1Position + 10);
  list_->TiffBase = file_.Position();
  if (file_.LookingAt("MM", 2)) {
    list_->SetByteOrder(false);
  } else if (file_.LookingAt("II", 2)) {
    list_->SetByteOrder(true);
  } else {
    return -1;
  }
  file_.Skip(2);
  file_.SetIntel(list_->FileIntel());
  const uint16_t magic = file_.U16();
  if (magic == 0x4F52 || magic == 0x5352) {
    list_->IsOrf = true;
  } else if (magic == 0x0055) {
    list_->IsRw2 = true;
  } else if (magic != 42) {
    return -1;
  }
  return list_->TiffBase + file_.U32();
}

void TQelImageDataIO::ReadTiffData() {
  walkedKinds_ = 0;
  file_.Seek(0);
  const int64_t ifd0 = FindTiffHeader();
  if (ifd0 < 0) {
    ReadLibraryExifValues();
    return;
  }
  file_.Seek(ifd0);
  ReadIfd(ifdIfd0);
  ComputeDerivedCropFactor(*list_);
  ReadThumbnail();
}

void TQelImageDataIO::ReadThumbnail() {
  if (list_->HasItem(ikThumbnail) && thumbnailOffset_ != 0 && thumbnailLength_ != 0) {
    const int64_t position = list_->TiffBase + thumbnailOffset_;
    if (file_.Fits(position, thumbnailLength_)) {
      file_.Seek(position);
      list_->GetItem(ikThumbnail)->RawValue = file_.Bytes(thumbnailLength_);
    }
  }
}

bool TQelImageDataIO::AllFound() const { return foundCount_ >= list_->RequestedExifCount(); }

void TQelImageDataIO::ReadIfd(int kind) {
  const uint32_t bit = 1u << kind;
  if (walkedKinds_ & bit) return;
  walkedKinds_ |= bit;
  const int64_t position = file_.Position();
  if (position > file_.Size() - 2) return;
  if (ifdDepth_ >= kMaxIfdDepth) return;
  if (std::find(visitedIfds_.begin(), visitedIfds_.end(), position) != visitedIfds_.end()) return;
  visitedIfds_.push_back(position);
  ++ifdDepth_;
  struct DepthGuard {
    int &depth;
    ~DepthGuard() { --depth; }
  } guard{ifdDepth_};

  const int count = file_.U16();
  if (count > kMaxIfdEntries) return;
  const int64_t first = file_.Position();
  for (int i = 0; i < count; ++i) {
    const int64_t entry = first + int64_t(i) * 12;
    file_.Seek(entry);
    try {
      ReadIfdEntry(kind);
    } catch (const Error &) {
      // a broken entry (a bad offset, a value that is no number) is passed over; the next may be sound
    }
    if (!readAll_ && AllFound()) break;
  }
  if (!readAll_ && AllFound()) return;
  // A damaged file may end with the last entry, without the next-directory offset.
  if (!file_.Fits(first + int64_t(count) * 12, 4)) return;
  file_.Seek(first + int64_t(count) * 12);
  const uint32_t next = file_.U32();
  if (next == 0) return;
  file_.Seek(list_->TiffBase + next);
  if (kind == ifdIfd0) ReadIfd(ifdIfd1);
}

int TQelImageDataIO::GetItemKind(int ifdKind, int tag) const {
  if (ifdKind == ifdGps) return tag >= 0 && tag <= 30 ? ikGpsFirst + tag : ikUnknownExif;
  return ExifKindOfTag(tag);
}

void TQelImageDataIO::ReadIfdEntry(int kind) {
  const int64_t entry = file_.Position();
  const int64_t valueField = entry + 8;
  struct NextEntry {
    TByteCursor &file;
    int64_t position;
    ~NextEntry() { file.Seek(position); }
  } next{file_, valueField + 4};

  uint16_t tag = file_.U16();
  const int type = file_.U16();
  const uint32_t count = file_.U32();
  if (list_->IsRw2 && tag == kTagRw2Iso) tag = kTagIso;

  if (kind == ifdSubIfd) {
    if (tag == kTagJpegOffset) previewOffset_ = file_.U32();
    if (tag == kTagJpegLength) previewLength_ = file_.U32();
    return;
  }
  int64_t byteLength = int64_t(count) * TiffTypeSize(type);
  if (byteLength == 0) return;

  if (tag == kTagExifIfd || tag == kTagInteropIfd || tag == kTagGpsIfd) {
    const uint32_t offset = file_.U32();
    file_.Seek(list_->TiffBase + offset);
    ReadIfd(tag == kTagExifIfd ? ifdExif : (tag == kTagGpsIfd ? ifdGps : ifdInterop));
    return;
  }
  if (list_->IsRw2 && tag == kTagRw2Jpeg) {
    ReadRw2Jpeg(file_.U32());
    return;
  }

  const int itemKind = GetItemKind(kind, tag);
  TQelImageDataItem *item = itemKind == ikUnknownExif ? nullptr : list_->FindItem(itemKind);
  if (item && !item->IsEmpty()) return;
  if (!item && (tag == kTagJpegOffset || tag == kTagJpegLength)) {
    (tag == kTagJpegOffset ? thumbnailOffset_ : thumbnailLength_) = file_.U32();
    file_.Seek(valueField);
  }
  const bool wantsMakerNote = list_->RequestedMakerNoteCount() > 0;
  const bool isMake = itemKind == ikMake;
  const bool isMakerNote = itemKind == ikMakerNote;
  const bool read = item || ((isMake || isMakerNote) && wantsMakerNote) || (readAll_ && itemKind == ikUnknownExif);
  if (!read) return;

  if (byteLength > 4) {
    const uint32_t offset = file_.U32();
    file_.Seek(list_->TiffBase + offset);
    if (isMakerNote && list_->MakeText.left(5).toUpper() == "OLYMP") {
      // Olympus values may lie past the note's declared count; read up to the reach, within the file.
      byteLength = std::clamp<int64_t>(list_->TiffBase - file_.Position() + kOlympusNoteReach, 0,
                                       file_.Remaining());
    }
  }
  if (isMakerNote) list_->MakerNoteOffset = file_.Position() - list_->TiffBase;
  file_.Require(byteLength);

  QByteArray makerNote;
  if (isMakerNote && !item) {
    makerNote = file_.Bytes(byteLength);
  } else if (isMake && !item) {
    list_->MakeText = file_.Bytes(byteLength);
  } else {
    if (!item) item = list_->AddUnknownItem(ibExif, tag, uint8_t(kind), -1);
    const int64_t valuePosition = file_.Position();
    ReadEntryValue(item, kind, type, byteLength);
    if (isMake) list_->MakeText = item->RawValue;
    if (isMakerNote) makerNote = item->RawValue;
    if (tag == kTagSubIfds) {
      file_.Seek(valuePosition);
      const uint32_t first = file_.U32();
      file_.Seek(list_->TiffBase + first);
      ReadIfd(ifdSubIfd);
    }
  }
  if (isMakerNote) ReadMakerNote(makerNote, -list_->MakerNoteOffset);
  if (item && (tag == kTagJpegOffset || tag == kTagJpegLength))
    (tag == kTagJpegOffset ? thumbnailOffset_ : thumbnailLength_) = item->GetValue().ToInt64();
}

void TQelImageDataIO::ReadRw2Jpeg(uint32_t offset) {
  // The embedded JPEG has a TIFF header of its own; the RW2 one holds again after the detour.
  const int64_t base = list_->TiffBase;
  const bool intel = list_->FileIntel();
  const bool isTiff = list_->IsTiff;
  // Each value keeps the byte order it was read in, also when the embedded image has the other one.
  std::vector<std::pair<TQelImageDataItem *, bool>> rawOrders;
  for (int i = 0; i < list_->Count(); ++i)
    if (!list_->Items(i)->IsEmpty()) rawOrders.emplace_back(list_->Items(i), list_->Items(i)->Intel);
  // A thumbnail of the embedded image lies relative to that image's TIFF header.
  const int64_t rawThumbnailOffset = thumbnailOffset_;
  const int64_t rawThumbnailLength = thumbnailLength_;
  thumbnailOffset_ = thumbnailLength_ = 0;
  file_.Seek(base + offset);
  walkedKinds_ = 0;
  try {
    const int64_t ifd0 = FindTiffHeader();
    if (ifd0 >= 0) {
      file_.Seek(ifd0);
      ReadIfd(ifdIfd0);
    }
  } catch (const Error &) {
    // a damaged embedded image leaves the raw file's own values
  }
  std::vector<std::pair<TQelImageDataItem *, bool>> orders;
  for (int i = 0; i < list_->Count(); ++i) orders.emplace_back(list_->Items(i), list_->Items(i)->Intel);
  orders.insert(orders.end(), rawOrders.begin(), rawOrders.end());
  if (thumbnailOffset_ != 0 && thumbnailLength_ != 0) {
    thumbnailOffset_ += list_->TiffBase - base;
  } else {
    thumbnailOffset_ = rawThumbnailOffset;
    thumbnailLength_ = rawThumbnailLength;
  }
  list_->TiffBase = base;
  list_->SetByteOrder(intel);
  for (const auto &[item, itemIntel] : orders) item->Intel = itemIntel;
  list_->IsTiff = isTiff;
  file_.SetIntel(intel);
}

void TQelImageDataIO::ReadEntryValue(TQelImageDataItem *item, int kind, int type, int64_t byteLength) {
  item->TiffType = uint8_t(type);
  item->IfdKind = uint8_t(kind);
  item->Intel = list_->FileIntel();
  QByteArray bytes = file_.Bytes(byteLength);
  if (type == 2) bytes = TrimControls(bytes);
  item->RawValue = bytes;
  if (!item->IsExtra) ++foundCount_;
}

void TQelImageDataIO::ReadImageSize() {
  int width = 0;
  int height = 0;
  if (!ReadImageDimensions(file_.Data(), file_.Size(), width, height)) return;
  list_->GetItem(ikImageWidth)->SetValue(Variant(qint32(width)));
  list_->GetItem(ikImageHeight)->SetValue(Variant(qint32(height)));
  list_->GetItem(ikMegapixels)->SetValue(Variant(double(width) * height));
}

const TLibraryMetadata &TQelImageDataIO::Library() {
  if (!libraryRead_) ReadLibraryMetadata(file_.Data(), file_.Size(), library_);
  libraryRead_ = true;
  return library_;
}

void TQelImageDataIO::ReadLibraryExifValues() {
  const QByteArray exif = Library().Exif;
  if (!exif.isEmpty()) {
    // The EXIF block of a HEIF, PNG or WebP file is walked as a TIFF file of its own.
    const TByteCursor file = file_;
    struct Restore {
      TByteCursor &cursor;
      TByteCursor saved;
      ~Restore() { cursor = saved; }
    } restore{file_, file};
    file_ = TByteCursor(reinterpret_cast<const uint8_t *>(exif.constData()), exif.size());
    bool walked = false;
    try {
      const int64_t ifd0 = FindTiffHeader();
      if (ifd0 >= 0) {
        walked = true;
        file_.Seek(ifd0);
        ReadIfd(ifdIfd0);
        ComputeDerivedCropFactor(*list_);
        ReadThumbnail();
      }
    } catch (const ImageReadError &) {
      // a damaged block keeps what was read of it; the file's XMP and size are still to come
    }
    // Its positions lie in the block, not in the file: nothing may copy from the file by them.
    list_->IsTiff = false;
    list_->MakerNoteOffset = 0;
    previewOffset_ = previewLength_ = 0;
    if (walked) return;
  }
  // Without an EXIF block the list switches to text mode, as callers expect for such files.
  list_->SetTextMode(true);
}

}  // namespace quorvel
