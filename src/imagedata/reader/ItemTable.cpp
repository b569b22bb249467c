/*
 * Holds the static description of each item kind and the lookups from a file's tags back to kinds.
 * Compact range lists are expanded once, on first use, into arrays indexed by kind, by EXIF tag
 * and by IPTC dataset, and the public functions then need just a bounds check and one array
 * access. Both directions are filled from the same lists, so a new row serves both. The expansion
 * does not check its indexes, so rows must stay within the array sizes.
 */
#include "imagedata/reader/ItemTable.h"

#include <array>

namespace quorvel {
namespace {

// Both ends are inclusive. A gap in either the kinds or the tags needs a new row: {10, 11, 0x010F}
// gives kind 11 the tag 0x0110.
struct TagRange {
  int firstKind;
  int lastKind;
  int firstTag;
};

// EXIF/TIFF kinds a-b carry the tags x, x+1, ... one by one.
constexpr TagRange kExifTags[] = {
    {8, 8, 0x4746},      {10, 11, 0x010F},    {12, 13, 0x011A},    {14, 14, 0x0112},    {15, 15, 0x0128},
    {16, 17, 0x0131},    {18, 20, 0x0211},    {21, 21, 0x000B},    {22, 24, 0x0100},    {25, 25, 0x0106},
    {26, 26, 0x010E},    {27, 27, 0x013B},    {28, 28, 0x0304},    {29, 29, 0xA420},    {30, 30, 0x8298},
    {31, 31, 0x9286},    {32, 34, 0x9290},    {35, 35, 0x9C9B},    {36, 38, 0x9C9D},    {39, 39, 0x829A},
    {40, 40, 0x829D},    {41, 41, 0x8822},    {42, 42, 0x8824},    {43, 44, 0x8827},    {45, 55, 0x9201},
    {56, 57, 0x9214},    {58, 59, 0xA20B},    {60, 62, 0xA20E},    {63, 64, 0xA214},    {65, 65, 0xA217},
    {66, 68, 0xA300},    {69, 80, 0xA401},    {81, 81, 0x0103},    {82, 85, 0x0200},    {86, 90, 0x0205},
    {91, 100, 0x5012},   {101, 128, 0x5020},  {129, 130, 0x0001},  {131, 132, 0x00FE},  {133, 133, 0x010A},
    {134, 134, 0x010D},  {135, 135, 0x0111},  {136, 140, 0x0115},  {141, 150, 0x011C},  {151, 151, 0x0129},
    {152, 152, 0x012D},  {153, 162, 0x013C},  {163, 163, 0x014A},  {164, 166, 0x014C},  {167, 178, 0x0150},
    {179, 179, 0x015F},  {180, 180, 0x0214},  {181, 181, 0x02BC},  {182, 184, 0x0301},  {185, 187, 0x1000},
    {188, 204, 0x5001},  {205, 206, 0x5090},  {207, 208, 0x5100},  {209, 212, 0x5110},  {213, 213, 0x800D},
    {214, 217, 0x80E3},  {218, 220, 0x828D},  {221, 221, 0x84E3},  {222, 222, 0x84E5},  {223, 223, 0x8649},
    {224, 224, 0x8769},  {225, 225, 0x8773},  {226, 226, 0x8825},  {227, 229, 0x8829},  {230, 230, 0x9000},
    {231, 232, 0x9003},  {233, 234, 0x9101},  {235, 242, 0x920C},  {243, 244, 0x9216},  {245, 245, 0x923F},
    {246, 246, 0x927C},  {247, 247, 0x83BB},  {248, 248, 0x8568},  {249, 249, 0x953C},  {250, 255, 0xA000},
    {256, 258, 0xA211},  {259, 259, 0xA216},  {474, 476, 0x9010},
};

// An inclusive run of kinds sharing one value, whose meaning depends on the list: a group, an IFD
// kind or a TIFF type.
struct KindRange {
  int first;
  int last;
  int value;
};

// The rows are not sorted, but they cover each kind from 1 to 476 exactly once. If rows
// overlapped, the later one would win.
constexpr KindRange kGroups[] = {
    {1, 3, 2},     {4, 6, 3},      {10, 20, 4},    {8, 8, 5},      {26, 38, 5},    {231, 232, 5},
    {9, 9, 6},     {39, 58, 6},    {73, 73, 6},    {260, 290, 8},  {21, 25, 9},    {59, 72, 9},
    {74, 230, 9},  {233, 259, 9},  {291, 419, 10}, {426, 432, 12}, {422, 425, 13}, {433, 435, 14},
    {436, 439, 15}, {440, 445, 16}, {449, 451, 17}, {421, 421, 18}, {446, 448, 18}, {452, 471, 19},
    {472, 473, 22}, {7, 7, 11},     {420, 420, 20}, {474, 476, 5},
};

// A kind without a row keeps ifdNone, as kind 39 does.
constexpr KindRange kIfdKinds[] = {
    {8, 8, ifdIfd0},     {10, 17, ifdIfd0},   {26, 28, ifdIfd0},   {30, 30, ifdIfd0},       {35, 38, ifdIfd0},
    {31, 31, ifdExif},   {73, 73, ifdExif},   {231, 232, ifdExif}, {252, 253, ifdExif},     {260, 290, ifdGps},
    {186, 187, ifdInterop}, {83, 84, ifdIfd1}, {100, 100, ifdIfd1}, {291, 419, ifdMakerNote}, {474, 476, ifdExif},
};

// The values are the type codes of the TIFF format, such as 2 for ASCII, 3 for SHORT and 5 for
// RATIONAL. A kind without a row keeps 0.
constexpr KindRange kTiffTypes[] = {
    {35, 38, 1},  {260, 260, 1}, {265, 265, 1}, {10, 11, 2},   {17, 17, 2},   {28, 28, 2},   {231, 232, 2},
    {261, 261, 2}, {263, 263, 2}, {268, 270, 2}, {278, 278, 2}, {289, 289, 2}, {14, 14, 3},   {73, 73, 3},
    {186, 187, 3}, {252, 253, 3}, {83, 84, 4},   {9, 9, 5},     {262, 262, 5}, {264, 264, 5}, {266, 267, 5},
    {275, 275, 5}, {8, 8, 8},     {474, 476, 2},
};

struct IptcDataset {
  int kind;
  int record;
  int dataset;
};

// Kinds 452 to 471 have no rows here because BuildTables computes their datasets.
constexpr IptcDataset kIptcDatasets[] = {
    {421, 1, 90},  {424, 2, 5},   {449, 2, 7},   {451, 2, 10},  {433, 2, 15},  {435, 2, 20},  {446, 2, 22},
    {434, 2, 25},  {438, 2, 30},  {439, 2, 35},  {425, 2, 40},  {436, 2, 55},  {437, 2, 60},  {447, 2, 65},
    {448, 2, 70},  {450, 2, 75},  {426, 2, 80},  {427, 2, 85},  {440, 2, 90},  {445, 2, 92},  {444, 2, 95},
    {441, 2, 100}, {442, 2, 101}, {443, 2, 103}, {423, 2, 105}, {431, 2, 110}, {432, 2, 115}, {429, 2, 116},
    {430, 2, 118}, {422, 2, 120}, {428, 2, 122},
};

// Slot 0 of entries stays empty, since kinds start at 1. kindOfTag has a slot for every 16-bit
// tag, so a lookup needs no search.
struct Tables {
  std::array<TItemTableEntry, ikLastTableKind + 1> entries{};
  std::array<uint16_t, 0x10000> kindOfTag{};
  std::array<uint16_t, 256> iptcRecord2{};
};

Tables BuildTables() {
  Tables t;
  auto &e = t.entries;
  for (int k = 1; k <= ikLastTableKind; ++k) {
    if (k <= 3) {
      e[k].block = ibFile;
      // Kinds 2 and 3 swap their tags: kind 2 gets 3 and kind 3 gets 2.
      e[k].tag = k == 1 ? 1 : (k == 2 ? 3 : 2);
    } else if (k <= 6) {
      e[k].block = ibImage;
      e[k].tag = k - 3;
    } else if (k <= 419) {
      // This range includes the maker-note kinds 291 to 419, which no tag list covers, so their
      // tag stays 0.
      e[k].block = ibExif;
    } else if (k <= 471) {
      e[k].block = ibIptc;
      // For IPTC the tag field holds the record number, and the dataset number goes into its own
      // field.
      e[k].tag = k == 421 ? 1 : 2;
    } else if (k <= ikXmpPacket) {
      e[k].block = k == ikPhotoshopUrl ? ibPhotoshop : ibXmp;
    } else {
      // Kinds 474 to 476 are EXIF again, although they follow the Photoshop and XMP kinds.
      e[k].block = ibExif;
    }
  }
  for (const auto &r : kExifTags)
    for (int k = r.firstKind; k <= r.lastKind; ++k) e[k].tag = r.firstTag + (k - r.firstKind);
  // GPS tags count from 0 within their own directory, so kind 260 gets 0 and kind 290 gets 30.
  for (int k = ikGpsFirst; k <= ikGpsLast; ++k) e[k].tag = k - ikGpsFirst;
  for (const auto &r : kGroups)
    for (int k = r.first; k <= r.last; ++k) e[k].group = uint8_t(r.value);
  for (const auto &r : kIfdKinds)
    for (int k = r.first; k <= r.last; ++k) e[k].ifdKind = uint8_t(r.value);
  for (const auto &r : kTiffTypes)
    for (int k = r.first; k <= r.last; ++k) e[k].tiffType = uint8_t(r.value);
  for (const auto &d : kIptcDatasets) e[d.kind].dataset = d.dataset;
  for (int k = 452; k <= 471; ++k) e[k].dataset = 200 + (k - 452);

  // Filled first, so that tags without a row answer with the unknown kind. GPS kinds are left out
  // because their small numbers collide with others: tag 1 leads to kind 129 here, while in the
  // GPS directory it belongs to 261.
  t.kindOfTag.fill(ikUnknownExif);
  for (const auto &r : kExifTags)
    for (int k = r.firstKind; k <= r.lastKind; ++k) t.kindOfTag[r.firstTag + (k - r.firstKind)] = uint16_t(k);

  t.iptcRecord2.fill(ikUnknownIptc);
  for (const auto &d : kIptcDatasets)
    if (d.record == 2) t.iptcRecord2[d.dataset] = uint16_t(d.kind);
  for (int k = 452; k <= 471; ++k) t.iptcRecord2[200 + (k - 452)] = uint16_t(k);
  return t;
}

// The local static is built on the first call, and the language makes that initialization
// thread-safe.
const Tables &TheTables() {
  static const Tables tables = BuildTables();
  return tables;
}

}  // namespace

// The reference stays valid until the program ends. Extra kinds from 1001 up also get the shared
// empty entry.
const TItemTableEntry &ItemTableEntry(int kind) {
  static const TItemTableEntry none;
  if (kind < 1 || kind > ikLastTableKind) return none;
  return TheTables().entries[kind];
}

int ExifKindOfTag(int tag) {
  if (tag < 0 || tag > 0xFFFF) return ikUnknownExif;
  return TheTables().kindOfTag[tag];
}

// Record 8 has no rows, so its datasets come back as 420.
int IptcKindOf(int record, int dataset) {
  if (dataset < 0 || dataset > 255) return ikUnknownIptc;
  if (record == 1 && dataset == 90) return 421;
  if (record == 2) return TheTables().iptcRecord2[dataset];
  return ikUnknownIptc;
}

}  // namespace quorvel
