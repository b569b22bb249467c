/*
 * Turns a camera's maker note into items of FList. ReadMakerNote picks the directory start, offset
 * origin and byte order from the make text and the note's first bytes, and ReadMakerNoteIfd then
 * walks the 12-byte entries. FList->MakerNumber must be set before that walk, since it decides
 * which entries are split into elements and which map to known kinds. Found values fill items
 * already in FList; unknown ones are added only when FReadAll is set.
 */
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataIO.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr int kMaxNoteEntries = 100;
constexpr uint32_t kMaxNoteCount = 100000;

enum TMaker : uint8_t {
  mkCanon = 1,
  mkCasio = 2,
  mkCasioQvc = 3,
  mkFujifilm = 4,
  mkNikon1 = 5,
  mkNikon = 6,
  mkMinolta = 7,
  mkOlympus = 8,
  mkSeiko = 9
};

struct CanonElement {
  int element;
  int kind;
};

// Pairs of array index and item kind: element 4 of tag 1 gives kind 336. Indexes not listed, such
// as 2 or 6, come out as ikUnknownExif.
constexpr CanonElement kCanonTag1[] = {
    {1, 369},  {3, 382},  {4, 336},  {5, 393},  {7, 342},  {10, 351}, {11, 387}, {12, 323}, {13, 317}, {14, 385},
    {15, 391}, {16, 359}, {17, 374}, {18, 344}, {19, 295}, {20, 325}, {23, 340}, {24, 339}, {28, 330}, {32, 343},
};
constexpr CanonElement kCanonTag4[] = {{7, 413}, {15, 332}, {19, 341}};
constexpr CanonElement kCanonTag15[] = {
    {1, 367}, {2, 398}, {3, 375}, {4, 408}, {5, 292}, {6, 397}, {7, 297},
    {8, 394}, {9, 363}, {10, 296}, {11, 373}, {12, 390}, {13, 388},
};
// Keyed by the entry's tag instead of an array index, for entries taken as one value.
constexpr CanonElement kCanonTags[] = {{6, 352}, {7, 329}, {8, 349}, {9, 378}, {12, 306}};

template <size_t N>
int Lookup(const CanonElement (&table)[N], int key) {
  for (const CanonElement &e : table)
    if (e.element == key) return e.kind;
  return ikUnknownExif;
}

// The item kind of a maker-note entry or array element; only Canon notes map to kinds of their own.
int MakerNoteKind(int maker, int tag, int element) {
  if (maker != mkCanon) return ikUnknownExif;
  switch (tag) {
    case 1:
      return Lookup(kCanonTag1, element);
    case 4:
      return Lookup(kCanonTag4, element);
    case 15:
      return Lookup(kCanonTag15, element);
    default:
      // A negative element stands for the whole entry; only then is the tag itself looked up.
      return element < 0 ? Lookup(kCanonTags, tag) : ikUnknownExif;
  }
}

// The mkCanon tags here must match the cases of MakerNoteKind: a tag missing here would be looked
// up with element -1 and never match its table.
bool IsArrayEntry(int maker, int tag) {
  if (maker == mkCanon) return tag == 1 || tag == 4 || tag == 15;
  if (maker == mkOlympus) return tag == 1 || tag == 3;
  return false;
}

}  // namespace

void TQelImageDataIO::ReadMakerNote(const QByteArray &note, int64_t base) {
  const QByteArray make = FList->MakeText.left(5).toUpper();
  const bool fileIntel = FList->FileIntel();
  // The length is passed explicitly because the signatures contain zero bytes, which would end a
  // plain C string early.
  const auto startsWith = [&note](const char *text, int length) { return note.startsWith(QByteArray(text, length)); };
  // notes whose offsets count from within the note keep no pointer positions, also when cut short
  bool ownOffsets = false;
  try {
    if (make == "CANON") {
      FList->MakerNumber = mkCanon;
      ReadMakerNoteIfd(note, 0, base, fileIntel);
    } else if (make == "KONIC" || make == "MINOL") {
      FList->MakerNumber = mkMinolta;
      ReadMakerNoteIfd(note, 0, base, fileIntel);
    } else if (make == "NIKON") {
      if (startsWith("Nikon\0\1\0", 8)) {
        FList->MakerNumber = mkNikon1;
        ReadMakerNoteIfd(note, 16, base + 16, note.mid(8, 2) == "II");
      } else if (startsWith("Nikon\0\2\x10\0\0", 10) || startsWith("Nikon\0\2\0\0\0", 10)) {
        FList->MakerNumber = mkNikon;
        ownOffsets = true;
        // Offsets count from byte 10, where the byte order mark stands, so a stored offset of 100
        // means byte 110 of the note.
        ReadMakerNoteIfd(note, 18, 10, note.mid(10, 2) == "II");
      } else {
        FList->MakerNumber = mkNikon;
        ReadMakerNoteIfd(note, 0, base, fileIntel);
      }
    } else if (make == "CASIO") {
      const bool qvc = startsWith("QVC", 3);
      FList->MakerNumber = qvc ? mkCasioQvc : mkCasio;
      ReadMakerNoteIfd(note, qvc ? 6 : 0, base, false);
    } else if (make == "SEIKO") {
      FList->MakerNumber = mkSeiko;
      ReadMakerNoteIfd(note, 8, base, fileIntel);
    } else if (make == "FUJIF") {
      FList->MakerNumber = mkFujifilm;
      ownOffsets = true;
      ReadMakerNoteIfd(note, 12, 0, true);
    } else if (make == "OLYMP") {
      FList->MakerNumber = mkOlympus;
      // The second layout is tried only when the first gives an implausible entry count; the retry
      // also resets the pointer list and byte order.
      if (!ReadMakerNoteIfd(note, 8, base, fileIntel)) ReadMakerNoteIfd(note, 12, 0, true);
    }
  } catch (const ImageReadError &) {
    // a note too short for its directory gives what was read
  }
  if (ownOffsets) FList->MakerNotePointers.clear();
}

// origin: the position in the note from which the note's value offsets count.
bool TQelImageDataIO::ReadMakerNoteIfd(const QByteArray &note, int64_t start, int64_t origin, bool intel) {
  FList->MakerNotePointers.clear();
  FList->MakerNoteIntel = intel;
  TByteCursor c(reinterpret_cast<const uint8_t *>(note.constData()), note.size(), intel);
  c.Seek(start);
  const int count = c.U16();
  // The only false result: it tells the caller that no directory seems to start here.
  if (count > kMaxNoteEntries) return false;
  const int maker = FList->MakerNumber;
  const int64_t noteInFile = FList->TiffBase + FList->MakerNoteOffset;
  for (int i = 0; i < count; ++i) {
    // Sought from the index each time, because the cursor stops before or after the value field
    // depending on whether an offset was read.
    c.Seek(start + 2 + int64_t(i) * 12);
    const int tag = c.U16();
    const int type = c.U16();
    const uint32_t elementCount = c.U32();
    // Ends the walk but still returns true, so items already filled stay and no other layout is
    // tried.
    if (elementCount > kMaxNoteCount) return true;
    const int size = TiffTypeSize(type);
    const int64_t byteLength = int64_t(elementCount) * size;
    const int64_t valueField = c.Position();
    int64_t valueStart = valueField;
    // Up to 4 bytes sit in the value field itself: two 2-byte elements fit, three need an offset.
    if (byteLength > 4) {
      FList->MakerNotePointers.push_back(noteInFile + valueField);
      valueStart = origin + int64_t(c.U32());
    }
    // a value reaching past the note is cut at its end; one outside it is empty
    const int64_t available = valueStart >= 0 && valueStart < c.Size() ? c.Size() - valueStart : 0;
    const int64_t length = std::min(byteLength, available);

    if (IsArrayEntry(maker, tag)) {
      // Rounded up so that a cut element still counts: 5 bytes of 2-byte elements give 3, the last
      // holding 1 byte.
      const int64_t elements = std::min<int64_t>(elementCount, (length + size - 1) / size);
      for (int64_t e = 0; e < elements; ++e) {
        const int kind = MakerNoteKind(maker, tag, int(e));
        TQelImageDataItem *item = kind == ikUnknownExif ? nullptr : FList->FindItem(kind);
        // A known kind that FList has no item for is skipped, not added as unknown.
        if (!item && FReadAll && kind == ikUnknownExif) item = FList->AddUnknownItem(ibExif, tag, ifdMakerNote, int(e));
        if (!item) continue;
        const int64_t at = valueStart + e * size;
        item->RawValue = note.mid(at, std::min<int64_t>(size, valueStart + length - at));
        item->Intel = intel;
        item->TiffType = uint8_t(type);
        item->IfdKind = ifdMakerNote;
        item->Tag = tag;
        item->Index = int(e);
        item->ElementPosition = noteInFile + at;
        if (!item->IsExtra) ++FFoundCount;
        // Leaves only the element loop; the same test after the entry ends the directory walk.
        if (!FReadAll && AllFound()) break;
      }
    } else {
      const int kind = MakerNoteKind(maker, tag, -1);
      TQelImageDataItem *item = kind == ikUnknownExif ? nullptr : FList->FindItem(kind);
      if (!item && FReadAll && kind == ikUnknownExif) item = FList->AddUnknownItem(ibExif, tag, ifdMakerNote, -1);
      if (item) {
        item->RawValue = length > 0 ? note.mid(valueStart, length) : QByteArray();
        item->Intel = intel;
        item->TiffType = uint8_t(type);
        item->IfdKind = ifdMakerNote;
        item->Tag = tag;
        if (!item->IsExtra) ++FFoundCount;
      }
    }
    if (!FReadAll && AllFound()) break;
  }
  return true;
}

}  // namespace quorvel
