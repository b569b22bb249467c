#pragma once

#include <cstdint>

namespace quorvel {

// Item kinds that the reader's code names; the full table of 476 kinds is in ItemTable.cpp.
enum TItemKind : uint16_t {
  ikFileName = 1,
  ikFileDate = 2,
  ikFileSize = 3,
  ikImageWidth = 4,
  ikImageHeight = 5,
  ikMegapixels = 6,
  ikUnknownExif = 7,
  ikRating = 8,
  ikDerivedCropFactor = 9,
  ikMake = 10,
  ikModel = 11,
  ikXResolution = 12,
  ikYResolution = 13,
  ikOrientation = 14,
  ikResolutionUnit = 15,
  ikSoftware = 16,
  ikDateTime = 17,
  ikTiffImageWidth = 22,
  ikTiffImageHeight = 23,
  ikImageDescription = 26,
  ikArtist = 27,
  ikCopyright = 30,
  ikSubSecTimeOriginal = 33,
  ikExposureTime = 39,
  ikFNumber = 40,
  ikExposureProgram = 41,
  ikIso = 43,
  ikShutterSpeedValue = 45,
  ikApertureValue = 46,
  ikFocalLength = 54,
  ikFocalPlaneXResolution = 60,
  ikFocalPlaneYResolution = 61,
  ikFocalPlaneResolutionUnit = 62,
  ikFocalLength35mm = 73,
  ikThumbnail = 100,
  ikSubIfds = 163,
  ikXmpTag = 181,
  ikImageResources = 223,
  ikTimeZoneOffset = 228,
  ikDateTimeOriginal = 231,
  ikDateTimeDigitized = 232,
  ikMakerNote = 246,
  ikIptcNaa = 247,
  ikPhotoshopSettings = 248,
  ikExifImageWidth = 252,
  ikExifImageHeight = 253,
  ikGpsFirst = 260,
  ikGpsLast = 290,
  ikIptcFirst = 421,
  ikUnknownIptc = 420,
  ikKeywords = 434,
  ikSupplementalCategory = 435,
  ikIptcLast = 471,
  ikPhotoshopUrl = 472,
  ikXmpPacket = 473,
  // The zones of the EXIF dates (0x9010 to 0x9012), after the older kinds so that their numbers stay.
  ikOffsetTime = 474,
  ikOffsetTimeOriginal = 475,
  ikOffsetTimeDigitized = 476,
  ikLastTableKind = 476,
  ikFirstExtraKind = 1001,
};

// Blocks of the item table.
enum TItemBlock : uint8_t { ibNone = 0, ibFile = 1, ibImage = 2, ibExif = 3, ibIptc = 4, ibPhotoshop = 5, ibXmp = 6 };

// IFD kinds: the directory an item was found in.
enum TIfdKind : uint8_t {
  ifdNone = 0,
  ifdIfd0 = 1,
  ifdExif = 2,
  ifdGps = 3,
  ifdInterop = 4,
  ifdIfd1 = 5,
  ifdMakerNote = 6,
  ifdSubIfd = 7
};

// The static description of one item kind.
struct TItemTableEntry {
  uint8_t block = ibNone;
  uint8_t group = 0;
  uint8_t ifdKind = ifdNone;
  uint8_t tiffType = 0;
  int32_t tag = 0;
  int32_t dataset = 0;
};

// The table entry of a kind 1 to 476 (7 and 420 included); an empty entry for any other number.
const TItemTableEntry &ItemTableEntry(int kind);

// The kind whose tag in the table is the given EXIF/TIFF tag (outside the GPS directory); 7 when none.
int ExifKindOfTag(int tag);

// The kind of an IPTC dataset (records 1, 2 and 8); 420 when the table has none.
int IptcKindOf(int record, int dataset);

}  // namespace quorvel
