/*
 * Covers the path from stored bytes to values and back: byte-order helpers, single items with
 * their texts, dates and keywords, the list that holds them, and the table that maps tags and
 * datasets to kinds. An item keeps its value as raw bytes, and type, byte order and kind together
 * decide how they are read or written. The list holds one item per kind, sorted by block, and
 * counts the kinds asked for, which differ from those made during reading.
 */
#include "common/base/Errors.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataList.h"
#include "imagedata/reader/RecordItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

// Sets type and bytes directly, past SetValue, so decoding can be tried on chosen input. The flag
// only says how the bytes are to be read; it does not reorder them.
TQelImageDataItem Exif(int kind, int type, const QByteArray &raw, bool intel) {
  TQelImageDataItem item(kind, false, intel);
  item.TiffType = uint8_t(type);
  item.RawValue = raw;
  return item;
}

// Takes the byte order as an argument; pass the same one to Exif, or the numbers decode swapped.
QByteArray Rationals(std::initializer_list<std::pair<uint32_t, uint32_t>> values, bool intel) {
  QByteArray out;
  for (auto [n, d] : values) out += LongToBytes(n, intel) + LongToBytes(d, intel);
  return out;
}

TEST(ByteOrder, ConvertsInBothOrders) {
  // With the flag false the bytes are swapped; with true the value passes through unchanged.
  EXPECT_EQ(OrderWord(0x0102, false), 0x0201);
  EXPECT_EQ(OrderWord(0x0102, true), 0x0102);
  EXPECT_EQ(OrderLong(0x01020304, false), 0x04030201u);
  EXPECT_EQ(BytesToInt(QByteArray("\x01\x02", 2), false), 0x0102u);
  EXPECT_EQ(BytesToInt(QByteArray("\x01\x02", 2), true), 0x0201u);
  EXPECT_EQ(BytesToInt(QByteArray(), true), 0u);
  // Only three bytes are left at offset 2, and they are read as a shorter number: 00 01 02 gives
  // 0x102, not 0x10200 as padding at the end would.
  EXPECT_EQ(ReadLongAt(QByteArray("\0\0\0\x01\x02", 5), 2, false), 0x00000102u);
  EXPECT_EQ(ReadWordAt(QByteArray("\x01", 1), 1, false), 0u) << "a word past the end reads as 0";
  EXPECT_EQ(WordToBytes(0x0102, false), QByteArray("\x01\x02", 2));
  EXPECT_EQ(LongToBytes(0x01020304, true), QByteArray("\x04\x03\x02\x01", 4));
  for (auto [type, size] : {std::pair{3, 2}, {8, 2}, {4, 4}, {9, 4}, {11, 4}, {5, 8}, {10, 8}, {12, 8}, {1, 1}, {2, 1}, {7, 1}, {13, 1}})
    EXPECT_EQ(TiffTypeSize(type), size) << "type " << type;
}

TEST(ImageDataItem, DecodesValuesAndDisplayTexts) {
  struct Case {
    const char *what;
    TQelImageDataItem item;
    QString display;
  };
  // Signedness comes from the type: 3000000000 in a RATIONAL (5) stays positive, while the bits of
  // -1 in an SRATIONAL (10) are negative. Decimals are padded to five characters, hence the space
  // in " 5.60". The kind matters as well: 39 keeps its fraction where 40 is divided out.
  Case cases[] = {
      {"SHORT 0x0006 in Motorola order", Exif(14, 3, QByteArray("\0\x06", 2), false), "6"},
      {"the same bytes in Intel order", Exif(14, 3, QByteArray("\0\x06", 2), true), "1536"},
      {"RATIONAL 56/10", Exif(40, 5, Rationals({{56, 10}}, false), false), " 5.60"},
      {"exposure time stays a fraction", Exif(39, 5, Rationals({{1, 250}}, true), true), "1/250"},
      {"denominator 0 gives 0", Exif(40, 5, Rationals({{5, 0}}, true), true), "0"},
      {"SRATIONAL -1/3", Exif(47, 10, Rationals({{uint32_t(-1), 3}}, true), true), "-0.33"},
      {"RATIONAL numerator past 2^31 stays positive", Exif(40, 5, Rationals({{3000000000u, 1000}}, true), true),
       "3000000.00"},
      {"ASCII cut before its zero byte", Exif(10, 2, QByteArray(" Canon\0junk", 11), true), "Canon"},
      {"FLOAT shows ?", Exif(50, 11, QByteArray(4, '\0'), true), "?"},
      {"UCS-2 XPTitle", Exif(35, 1, QByteArray("H\0i\0", 4), true), "Hi"},
      {"date text", Exif(231, 2, "2010:07:14 18:30:05", true), "2010:07:14 18:30:05"},
  };
  for (Case &c : cases) EXPECT_EQ(c.item.GetDisplayText(), c.display) << c.what;
}

TEST(ImageDataItem, RawTextListsAtMost21Elements) {
  QByteArray shorts;
  for (int i = 0; i < 30; ++i) shorts += WordToBytes(uint16_t(i), true);
  TQelImageDataItem thirty = Exif(20, 3, shorts, true);
  EXPECT_TRUE(thirty.GetRawText().endsWith(QLatin1String("19, 20...")));
  // 42 bytes are exactly 21 SHORTs, 0 to 20, so nothing is left out and no dots follow.
  TQelImageDataItem twentyOne = Exif(20, 3, shorts.left(42), true);
  EXPECT_TRUE(twentyOne.GetRawText().endsWith(QLatin1String("19, 20")));

  TQelImageDataItem latitude = Exif(262, 5, Rationals({{48, 1}, {8, 1}, {3012, 100}}, false), false);
  EXPECT_EQ(latitude.GetRawText(), QStringLiteral("48/1, 8/1, 3012/100"));
  // The index counts whole fractions of eight bytes, so element 2 starts at byte 16 and gives 3012
  // / 100. An index outside 0 to 2 gives a null value and does not throw.
  EXPECT_DOUBLE_EQ(latitude.GetValueAt(0).ToDouble(), 48.0);
  EXPECT_DOUBLE_EQ(latitude.GetValueAt(2).ToDouble(), 30.12);
  EXPECT_TRUE(latitude.GetValueAt(3).IsNull());
  EXPECT_TRUE(latitude.GetValueAt(-1).IsNull());
}

TEST(ImageDataItem, ReadsOnlyWellFormedDates) {
  struct Case {
    QByteArray text;
    bool set;
  };
  for (const Case &c : {Case{"2010:07:14 18:30:05", true}, Case{"2010:13:40 18:30:05", false},
                        Case{"2010-07-14 18:30:05", false}, Case{"2010:07:14 25:30:05", false}, Case{"", false}}) {
    TQelImageDataItem item = Exif(231, 2, c.text, true);
    // 0 is the date value for "none", whether the text is empty, uses other separators or names a
    // month 13 or an hour 25.
    EXPECT_EQ(item.GetDateValue() != 0, c.set) << c.text.constData();
  }
  TQelImageDataItem item = Exif(231, 2, "2010:07:14 18:30:05", true);
  const double date = item.GetDateValue();
  // Setting 0 empties the item, so the date is taken out first and then written back. The written
  // text gains a closing zero byte: 19 characters become 20 bytes.
  item.SetDateValue(0);
  EXPECT_TRUE(item.IsEmpty());
  item.SetDateValue(date);
  EXPECT_EQ(item.RawValue, QByteArray("2010:07:14 18:30:05\0", 20));
}

TEST(ImageDataItem, KeepsKeywordsSortedWithoutDuplicates) {
  TQelImageDataItem keywords(ikKeywords, false, false);
  // Keywords are kept in one value, each ended by CR LF, and compared without regard to case:
  // "Apple" is dropped because "apple" came first, and the earlier spelling stays.
  keywords.AddValue("Zoo");
  keywords.AddValue("apple");
  keywords.AddValue("Apple");
  EXPECT_EQ(keywords.RawValue, QByteArray("apple\r\nZoo\r\n"));
  EXPECT_EQ(keywords.GetValue().AnsiValue(), QByteArray("apple; Zoo"));

  TQelImageDataItem many(ikKeywords, false, false);
  for (int i = 0; i < 10; ++i) many.AddValue(QByteArray("keyword") + QByteArray::number(100 + i));
  // The joined text is cut at 50 characters before the dots: four keywords with "; " take 4 * 12 =
  // 48, which leaves room for "ke".
  EXPECT_EQ(many.GetValue().AnsiValue(), QByteArray("keyword100; keyword101; keyword102; keyword103; ke..."));

  TQelImageDataItem city(440, false, false);
  city.AddValue("Bonn");
  city.AddValue("Köln");
  EXPECT_EQ(city.RawValue, QByteArray("Köln")) << "a repeated dataset keeps the last value";
}

TEST(ImageDataItem, EncodesValues) {
  TQelImageDataItem crop(ikDerivedCropFactor, false, true);
  crop.SetValue(Variant(1.6));
  // The value is written as a fraction over 100000, so 1.6 becomes 160000/100000.
  EXPECT_EQ(crop.RawValue, LongToBytes(160000, true) + LongToBytes(100000, true));
  EXPECT_TRUE(crop.Changed);

  TQelImageDataItem orientation(ikOrientation, false, false);
  orientation.SetValue(Variant(qint32(6)));
  EXPECT_EQ(orientation.RawValue, QByteArray("\0\x06", 2));

  TQelImageDataItem title(35, false, true);
  title.SetWideText(QStringLiteral("Hi"));
  // UTF-16 in Intel order, ended by a zero character of two bytes: 4 + 2 = 6.
  EXPECT_EQ(title.RawValue, QByteArray("H\0i\0\0\0", 6));

  TQelImageDataItem notEditable(ikXResolution, false, true);  // no IFD kind in the table
  EXPECT_THROW(notEditable.SetValue(Variant(qint32(1))), AssertionError);

  TQelImageDataItem megapixels(ikMegapixels, false, true);
  // Takes the pixel count and stores text in millions with one decimal: 3008 * 2000 = 6016000
  // gives "6.0".
  megapixels.SetValue(Variant(qint32(3008 * 2000)));
  EXPECT_EQ(megapixels.RawValue, QByteArray("6.0"));
}

TEST(ImageDataList, RequestsEachKindOnceAndSortsByBlock) {
  TQelImageDataList list;
  // Added out of order and with one kind twice, to show that the list sorts by block (file, Exif,
  // IPTC, XMP) and ignores the repeat.
  list.AddItem(ikXmpPacket);
  list.AddItem(ikKeywords);
  list.AddItem(ikMake);
  list.AddItem(ikMake);
  list.AddItem(ikFileName);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0)->Kind, ikFileName);
  EXPECT_EQ(list.Items(1)->Kind, ikMake);
  EXPECT_EQ(list.Items(2)->Kind, ikKeywords);
  EXPECT_EQ(list.Items(3)->Kind, ikXmpPacket);
  EXPECT_EQ(list.Items(4), nullptr);
  EXPECT_EQ(list.RequestedExifCount(), 1);
  EXPECT_EQ(list.RequestedIptcCount(), 1);

  list.AddAllItems();
  EXPECT_EQ(list.Count(), 474);
  EXPECT_FALSE(list.HasItem(ikUnknownExif));
  EXPECT_FALSE(list.HasItem(ikUnknownIptc));
  EXPECT_EQ(list.RequestedMakerNoteCount(), 129);

  // A tag without a kind in the table gets a number of its own from ikFirstExtraKind on; BaseKind
  // leads back to the shared unknown kind.
  TQelImageDataItem *extra = list.AddUnknownItem(ibExif, 0x9999, ifdExif, -1);
  EXPECT_EQ(extra->Kind, ikFirstExtraKind);
  EXPECT_EQ(extra->BaseKind(), ikUnknownExif);
  EXPECT_EQ(list.FindItem(ikFirstExtraKind), extra);
  // No item was given a value, so all of them go, and the lookup by kind must forget them too.
  list.RemoveEmptyItems();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindItem(ikFirstExtraKind), nullptr);
}

TEST(ImageDataList, KindsAskedForAtOnceListAsWhenAskedOneByOne) {
  TQelImageDataList atOnce;
  RequestRecordItems(atOnce);
  // The same kinds backwards, one by one, over a list already holding some of them.
  std::vector<int> kinds;
  for (int index = 0; index < atOnce.Count(); ++index) kinds.push_back(atOnce.Items(index)->Kind);
  TQelImageDataList oneByOne;
  // Two kinds are already held, one from the middle and the first, so later insertions must go
  // around them without doubling them.
  oneByOne.AddItem(kinds[kinds.size() / 2]);
  oneByOne.AddItem(kinds.front());
  for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) oneByOne.AddItem(*kind);
  RequestRecordItems(oneByOne);

  ASSERT_EQ(oneByOne.Count(), atOnce.Count());
  for (int index = 0; index < atOnce.Count(); ++index) EXPECT_EQ(oneByOne.Items(index)->Kind, kinds[size_t(index)]);
  // Guards the comparisons below: two lists that counted nothing would be equal as well.
  EXPECT_GT(atOnce.RequestedExifCount(), 0);
  EXPECT_GT(atOnce.RequestedIptcCount(), 0);
  EXPECT_EQ(oneByOne.RequestedExifCount(), atOnce.RequestedExifCount());
  EXPECT_EQ(oneByOne.RequestedIptcCount(), atOnce.RequestedIptcCount());
  EXPECT_EQ(oneByOne.RequestedMakerNoteCount(), atOnce.RequestedMakerNoteCount());
}

TEST(ImageDataList, ItemsMadeWithoutAskingCountOnceAKindIsAskedFor) {
  TQelImageDataList list;
  list.GetItem(ikMake);
  list.AddUnknownItem(ibExif, 0x9999, ifdExif, -1);
  EXPECT_EQ(list.RequestedExifCount(), 0) << "made while reading, not asked for";
  list.AddItem(ikKeywords);
  // Asking for any kind counts again over the whole list, so ikMake, made earlier by GetItem, now
  // counts although only a keyword kind was asked for.
  EXPECT_EQ(list.RequestedExifCount(), 1) << "the table's kind counts, the unknown tag does not";
  EXPECT_EQ(list.RequestedIptcCount(), 1);
  list.RemoveItem(ikMake);
  list.AddItem(ikOrientation);
  // ikOrientation alone; with ikMake still counted it would be 2.
  EXPECT_EQ(list.RequestedExifCount(), 1);
}

TEST(ItemTable, MapsTagsAndDatasetsToKinds) {
  EXPECT_EQ(ExifKindOfTag(0x010F), ikMake);
  EXPECT_EQ(ExifKindOfTag(0x829A), ikExposureTime);
  EXPECT_EQ(ExifKindOfTag(0xA405), ikFocalLength35mm);
  EXPECT_EQ(ExifKindOfTag(0xA216), 259);
  EXPECT_EQ(ExifKindOfTag(0x0001), 129) << "outside the GPS directory tag 1 is the interoperability index";
  EXPECT_EQ(ExifKindOfTag(0xBEEF), ikUnknownExif);
  // The record number is part of the key: dataset 90 of record 1 is kind 421, while in record 2 it
  // is the city, 440. Pairs without an entry give ikUnknownIptc.
  EXPECT_EQ(IptcKindOf(1, 90), 421);
  EXPECT_EQ(IptcKindOf(2, 25), ikKeywords);
  EXPECT_EQ(IptcKindOf(2, 219), 471);
  EXPECT_EQ(IptcKindOf(2, 0), ikUnknownIptc);
  EXPECT_EQ(IptcKindOf(8, 10), ikUnknownIptc);
  EXPECT_EQ(ItemTableEntry(ikOrientation).tiffType, 3);
  EXPECT_EQ(ItemTableEntry(ikOrientation).ifdKind, ifdIfd0);
  EXPECT_EQ(ItemTableEntry(300).ifdKind, ifdMakerNote);
  EXPECT_EQ(ItemTableEntry(436).dataset, 55);
}

}  // namespace
}  // namespace quorvel
