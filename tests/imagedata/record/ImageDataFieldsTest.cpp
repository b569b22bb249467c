/*
 * Checks the catalogue of record fields: the ways from a key or field number to an item type and
 * back, and the category, group, caption, unit and sources a type has. Lookups that find nothing
 * answer Dummy, while asking Dummy itself for a category, group or caption throws AssertionError.
 * Several tests walk the types by ordinal up to kImageDataItemTypeCount, so a type added to the
 * enum before that end is covered by them at once.
 */
#include "imagedata/record/ImageDataFields.h"

#include "common/base/Errors.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

TEST(ImageDataFields, KeysAreFoundIgnoringCase) {
  struct Case {
    const char *key;
    T expected;
  } cases[] = {
      {"coordinates", T::GpsCoordinates}, {"GpsDirection", T::GpsImageDirection}, {"Label", T::ColorLabel},
      {"KEYWORDS", T::IptcKeywords},      {"ForeignKeys", T::QuorvelForeignKeys},  {"", T::Dummy},
      {"Filename", T::Dummy},             {"NoSuchField", T::Dummy},
  };
  for (const Case &c : cases) EXPECT_EQ(FindImageDataItemType(c.key), c.expected) << c.key;
}

TEST(ImageDataFields, EveryFieldNumberLeadsBackToItsField) {
  // Starts at FileSize because Filename has no way back: its field number is -1 and its key finds
  // Dummy. Two types sharing a number or key would fail here, as the lookup can lead to just one
  // of them.
  for (int i = Ord(T::FileSize); i < kImageDataItemTypeCount; ++i) {
    T type = ItemTypeFromOrd(i);
    EXPECT_EQ(FindImageDataItemTypeByFieldNumber(GetImageDataItemFieldNumber(type)), type) << i;
    EXPECT_EQ(FindImageDataItemType(GetImageDataItemKey(type)), type) << i;
  }
  for (int number : {-1, 0, 15, 62}) EXPECT_EQ(FindImageDataItemTypeByFieldNumber(number), T::Dummy) << number;
  EXPECT_EQ(FindImageDataItemTypeByFieldNumber(3), T::ExifTakenDate);
  EXPECT_EQ(GetImageDataItemFieldNumber(T::Filename), -1);
}

TEST(ImageDataFields, CategoryAndGroupOfNoFieldAreAssertions) {
  EXPECT_THROW(GetImageDataItemCategory(T::Dummy), AssertionError);
  EXPECT_THROW(GetImageDataItemGroup(T::Dummy), AssertionError);
  EXPECT_EQ(GetImageDataItemCategory(T::ExifTakenDate), CategoryCamera);
  EXPECT_EQ(GetImageDataItemGroup(T::ExifTakenDate), GroupDate);
  EXPECT_EQ(GetImageDataItemCategory(T::QuorvelForeignKeys), CategoryFile);
  EXPECT_EQ(GetImageDataItemGroupCaption(8), "Unknown");
  EXPECT_EQ(GetImageDataItemGroupCaption(GroupContact), "Contact");
}

TEST(ImageDataFields, SourcesFollowTheCatalogue) {
  EXPECT_FALSE(IsImageDataItemInSource(T::GpsCoordinates, SourceXmp));
  EXPECT_TRUE(IsImageDataItemInSource(T::GpsCoordinates, SourceExif));
  EXPECT_FALSE(IsImageDataItemInSource(T::IptcEditStatus, SourceSidecar));
  EXPECT_TRUE(IsImageDataItemInSource(T::IptcEditStatus, SourceIptc));
  EXPECT_TRUE(IsImageDataItemInSource(T::People, SourceCurrent));
  // 5 stands for no source, so the answer must be false for each type.
  for (int i = 0; i < kImageDataItemTypeCount; ++i) EXPECT_FALSE(IsImageDataItemInSource(ItemTypeFromOrd(i), 5));
}

TEST(ImageDataFields, CaptionsAndUnits) {
  for (int i = Ord(T::Filename); i < kImageDataItemTypeCount; ++i)
    EXPECT_FALSE(GetImageDataItemCaption(ItemTypeFromOrd(i), false).isEmpty()) << i;
  EXPECT_THROW(GetImageDataItemCaption(T::Dummy, false), AssertionError);
  // In the short form the contact region and the state share a caption; the long form adds what
  // tells them apart.
  EXPECT_EQ(GetImageDataItemCaption(T::IptcContactRegion, false), GetImageDataItemCaption(T::IptcState, false));
  EXPECT_EQ(GetImageDataItemCaption(T::IptcContactRegion, true), "Contact State/Province");
  EXPECT_EQ(GetImageDataItemCaption(T::IptcState, true), "State/Province");
  EXPECT_EQ(GetImageDataItemCaption(T::ExifFocalLength35mm, false), "Focal Length (35mm)");
  const QString degree = QString(QChar(0x00B0));
  // The flag gives feet for the altitude but leaves degrees as they are; a field without a unit,
  // such as the aperture, gets its caption back unchanged.
  EXPECT_EQ(AddImageDataItemUnit(T::GpsTrackDirection, "D", false), "D [" + degree + "]");
  EXPECT_EQ(AddImageDataItemUnit(T::GpsTrackDirection, "D", true), "D [" + degree + "]");
  EXPECT_EQ(AddImageDataItemUnit(T::GpsAltitude, "A", true), "A [ft]");
  EXPECT_EQ(AddImageDataItemUnit(T::GpsSpeed, "S", false), "S [km/h]");
  EXPECT_EQ(AddImageDataItemUnit(T::ExifAperture, "F", true), "F");
}

TEST(ImageDataFields, FixedFieldLists) {
  EXPECT_EQ(GetLocationItemTypes(), (TImageDataItemTypeDynArray{T::GpsCoordinates, T::IptcCountryCode, T::IptcCountry,
                                                                 T::IptcState, T::IptcCity, T::IptcSublocation}));
  TImageDataItemTypeDynArray gps = GetGpsItemTypes();
  // Must stop here on a wrong size: front() and back() of an empty list are undefined.
  ASSERT_EQ(gps.size(), 7u);
  EXPECT_EQ(gps.front(), T::GpsCoordinates);
  EXPECT_EQ(gps.back(), T::GpsTrackDirection);
}

}  // namespace
}  // namespace quorvel
