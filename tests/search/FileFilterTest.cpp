/*
 * Puts conditions into the groups of a TFileFilter and checks what it lets through: by file name
 * alone, by a record's metadata, and as a list of file masks. Each test fills the groups and then
 * questions the filter, starting from a fresh fixture, so no condition carries over to the next
 * test. The records are built in memory under a made-up path and hold just the values a test sets.
 */
#include "search/FileFilter.h"

#include "geo/GeoValues.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "search/ImageSearch.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class FileFilterTest : public ::testing::Test {
 protected:
  std::shared_ptr<TImageData> Record(const QString &city) {
    auto record = TImageData::CreateEmpty(QStringLiteral("/nowhere/a.jpg"));
    record->EnsureLoaded();
    record->SetValue(T::IptcCity, Variant(city));
    return record;
  }
  TImageSearchItemText *AddCityCondition(int group, const QString &value) {
    auto *text = static_cast<TImageSearchItemText *>(filter.GetGroup(group)->AppendItem(SearchKindText));
    text->Field = T::IptcCity;
    text->Value = value;
    return text;
  }

  // Declared before the filter, which is built with its address: members are destroyed in reverse
  // order, so the formats outlive the filter.
  TFileFormatGroups formats;
  TFileFilter filter{&formats};
};

TEST_F(FileFilterTest, NewAndClearedFiltersLetEverythingPass) {
  // The second round starts from a cleared filter, which must pass the same checks as the new one.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(filter.MatchesFileName(QStringLiteral("/p/a.nef")));
    EXPECT_TRUE(filter.MatchesImageData(*Record(QStringLiteral("Bonn"))));
    EXPECT_FALSE(filter.NeedsImageData());
    filter.GetGroup(TFileFilter::FileTypeGroup)->SetFileTypeFilter(TFileFormatGroupType::Jpeg);
    AddCityCondition(TFileFilter::CustomGroup, QStringLiteral("Berlin"));
    filter.Clear();
    for (int i = 0; i < TFileFilter::kGroupCount; ++i) {
      EXPECT_EQ(filter.GetGroup(i)->GetCount(), 0);
      EXPECT_FALSE(filter.GetGroup(i)->Enabled);
    }
  }
}

TEST_F(FileFilterTest, FileTypeGroupRejectsOtherTypesByNameWithoutMetadata) {
  // Setting the type is enough to make the group active: neither SetEnabled nor the filter's own
  // Enabled is touched before the .nef is turned away.
  filter.GetGroup(TFileFilter::FileTypeGroup)->SetFileTypeFilter(TFileFormatGroupType::Jpeg);
  EXPECT_FALSE(filter.MatchesFileName(QStringLiteral("/p/a.nef")));
  EXPECT_TRUE(filter.MatchesFileName(QStringLiteral("/p/a.jpeg")));
  EXPECT_FALSE(filter.NeedsImageData());
}

TEST_F(FileFilterTest, EveryActiveGroupMustAccept) {
  AddCityCondition(TFileFilter::CustomGroup, QStringLiteral("B*"));
  AddCityCondition(TFileFilter::LocationGroup, QStringLiteral("*n"));
  EXPECT_TRUE(filter.NeedsImageData());
  // Bonn fits both masks; Berlinx begins with B but does not end in n; Paris fits neither.
  EXPECT_TRUE(filter.MatchesImageData(*Record(QStringLiteral("Bonn"))));
  EXPECT_FALSE(filter.MatchesImageData(*Record(QStringLiteral("Berlinx"))));
  EXPECT_FALSE(filter.MatchesImageData(*Record(QStringLiteral("Paris"))));
  filter.GetGroup(TFileFilter::LocationGroup)->SetEnabled(false);  // inactive groups take no part
  EXPECT_TRUE(filter.MatchesImageData(*Record(QStringLiteral("Berlinx"))));
}

// A condition near the map's marker is measured from the points the caller gives; without them there is
// no marker to be near.
TEST_F(FileFilterTest, CoordinateConditionsMeasureFromTheGivenPoints) {
  auto *nearby = static_cast<TImageSearchItemCoordinate *>(
      filter.GetGroup(TFileFilter::LocationGroup)->AppendItem(SearchKindCoordinate));
  nearby->Operator = TImageSearchCoordinateOperator::Nearby;
  nearby->Reference = TImageSearchReference::MapPosition;
  nearby->Distance = 1000;
  filter.GetGroup(TFileFilter::LocationGroup)->SetEnabled(true);
  const std::shared_ptr<TImageData> record = Record(QStringLiteral("Bonn"));
  record->SetPosition(false, 0, 50.7374, 7.0982, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  TImageSearchReferencePoints points;
  // This marker lies about 300 m from the record, inside the distance of 1000. Moving it to
  // latitude 48.1 puts it more than 290 km away.
  points.MapLatitude = 50.7350;
  points.MapLongitude = 7.1000;
  EXPECT_TRUE(filter.MatchesImageData(*record, points));
  points.MapLatitude = 48.1;
  EXPECT_FALSE(filter.MatchesImageData(*record, points));
  EXPECT_FALSE(filter.MatchesImageData(*record));
}

TEST_F(FileFilterTest, FileMasksFollowTheSwitchAndTheFileTypeGroup) {
  const QString all = formats.GetFileMasks();
  const QString jpeg = formats.GroupByType(TFileFormatGroupType::Jpeg)->GetFileMasks();
  filter.GetGroup(TFileFilter::FileTypeGroup)->SetFileTypeFilter(TFileFormatGroupType::Jpeg);
  EXPECT_EQ(filter.GetFileMasks(), all);  // switched off
  // The filter's own switch decides about the masks, while MatchesFileName in the tests above
  // rejects files with it still off.
  filter.Enabled = true;
  EXPECT_EQ(filter.GetFileMasks(), jpeg);
  filter.GetGroup(TFileFilter::FileTypeGroup)->SetEnabled(false);
  EXPECT_EQ(filter.GetFileMasks(), all);
  // The string in "all" was taken before this call and lacks the new mask, so the check below
  // looks for the mask itself instead of comparing lists.
  formats.AddCustomExtension(QStringLiteral("qvx"));  // the linked copies learn it
  EXPECT_TRUE(filter.GetFileMasks().contains(QStringLiteral("*.qvx")));
}

}  // namespace
}  // namespace quorvel
