#pragma once

#include "imagedata/reader/ItemTable.h"
#include "common/values/Variant.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quorvel {

// One metadata value found by the reader: its raw bytes and the static description of its kind.
// The bytes are decoded only when asked.
class TQelImageDataItem {
 public:
  TQelImageDataItem(int kind, bool textMode, bool intel);
  // An extra item (a kind 1001 and up): an entry the item table does not know.
  static std::unique_ptr<TQelImageDataItem> CreateUnknown(int kind, uint8_t block);

  int Kind = 0;
  bool TextMode = false;
  uint8_t Block = ibNone;
  uint8_t Group = 0;
  QByteArray RawValue;
  uint8_t IfdKind = ifdNone;
  uint8_t TiffType = 0;
  bool Intel = false;
  int32_t Tag = 0;
  int32_t Index = 0;  // IPTC dataset; element index in a maker-note array; -1 for a whole extra entry
  bool Changed = false;
  bool IsExtra = false;
  int64_t ElementPosition = 0;  // absolute file position of a maker-note array element

  // The table kind for an extra item: 7 (EXIF) or 420 (IPTC).
  int BaseKind() const;
  bool IsEmpty() const { return RawValue.isEmpty(); }
  int GetElementCount() const;

  Variant GetValue();
  Variant GetValueAt(int index) const;
  QString GetDisplayText();
  QString GetRawText();
  // Fails with the assertion "Value not editable!" for an EXIF item without IFD kind and TIFF type.
  void SetValue(const Variant &value);
  void AddValue(const QByteArray &text);
  double GetDateValue() const;
  void SetDateValue(double value);
  QString GetWideText() const;
  void SetWideText(const QString &text);

 private:
  void Store(const QByteArray &bytes);
};

// The items a caller requests before a read and finds filled after it, with the state of the container
// the reader walked.
class TQelImageDataList {
 public:
  TQelImageDataList();
  ~TQelImageDataList();
  TQelImageDataList(const TQelImageDataList &) = delete;
  TQelImageDataList &operator=(const TQelImageDataList &) = delete;

  // Requests a kind; nothing when it is present.
  void AddItem(int kind);
  // Requests each kind not present, in one go.
  void AddItems(std::span<const int> kinds);
  // Clears the list and requests every kind 1 to 476 but 7 and 420.
  void AddAllItems();
  void AddGpsItems();
  void AddDateItems();
  // The item of a kind, created (not counted as requested) when missing.
  TQelImageDataItem *GetItem(int kind);
  TQelImageDataItem *FindItem(int kind) const;
  bool HasItem(int kind) const { return FindItem(kind) != nullptr; }
  bool IsItemEmpty(int kind) const;
  void RemoveItem(int kind);
  int Count() const { return int(FItems.size()); }
  TQelImageDataItem *Items(int index) const;
  TQelImageDataItem *AddUnknownItem(uint8_t block, int tag, uint8_t ifdKind, int index);
  void RemoveEmptyItems();
  void ClearChangedFlags();
  void SetByteOrder(bool intel);
  void SetTextMode(bool on);
  bool HasExifValues() const;
  bool HasIptcValues() const;
  void Recount();
  void Clear();

  int RequestedExifCount() const { return FRequestedExif; }
  int RequestedMakerNoteCount() const { return FRequestedMakerNote; }
  int RequestedIptcCount() const { return FRequestedIptc; }
  bool TextMode() const { return FTextMode; }
  bool FileIntel() const { return FFileIntel; }

  // Container state set by the reader and read by the maker-note and preview code.
  uint8_t MakerNumber = 0;
  bool MakerNoteIntel = false;
  QByteArray MakeText;
  int64_t App1Position = 0;
  int64_t App1Length = 0;
  int64_t MakerNoteOffset = 0;
  int64_t TiffBase = 0;
  bool IsTiff = false;
  bool IsMrw = false;
  bool IsOrf = false;
  bool IsRaf = false;
  bool IsRw2 = false;
  std::vector<int64_t> MakerNotePointers;
  // The file's Photoshop digest of its IPTC does not match the IPTC block read.
  bool IptcDigestStale = false;
  // The file holds a Photoshop digest of its IPTC, matching or not.
  bool HasIptcDigest = false;

 private:
  TQelImageDataItem *Insert(std::unique_ptr<TQelImageDataItem> item);
  void CountRequested(const TQelImageDataItem &item);

  bool FTextMode = false;
  bool FFileIntel = false;
  int FRequestedExif = 0;
  int FRequestedMakerNote = 0;
  int FRequestedIptc = 0;
  // Whether the counts above are those of every item listed, so that one more can be added to them.
  bool FCountsCurrent = true;
  int FExtraCounter = 0;
  std::vector<std::unique_ptr<TQelImageDataItem>> FItems;  // in sort order
  std::array<TQelImageDataItem *, ikLastTableKind + 1> FByKind{};
  std::vector<TQelImageDataItem *> FExtras;  // kind 1001 + i at i
};

}  // namespace quorvel
