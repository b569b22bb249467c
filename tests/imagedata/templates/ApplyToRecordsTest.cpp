/*
 * Checks how TImageData::ApplyToRecords carries chosen fields of one record into others. A test
 * builds a source and its targets with Record, fills them through their setters, runs Apply and
 * reads the targets back through Text, the getters or the record's own fields. Besides plain
 * copying, the tests cover list merging, fields that bring others along, dates that follow other
 * dates, and clean-up done on a target whatever fields were asked for. Dates are day numbers and
 * zones are fractions of a day, so 1.0 / 24 is one hour.
 */
#include "imagedata/record/ImageData.h"
#include "../../support/RecordTestSupport.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// The number only keeps the file names apart: Record(1) is /nowhere/IMG_1.JPG.
std::shared_ptr<TImageData> Record(int n) { return test::EmptyRecord(QStringLiteral("/nowhere/IMG_%1.JPG").arg(n)); }

// A list field such as the keywords reads as one entry a line, which is why expected lists are
// written "B\nC".
QString Text(TImageData &record, T type) { return VariantText(record.GetValue(type)); }

// Everything is off by default, so a case names just the switches it turns on. Designated
// initialisers must keep the order of declaration: createdZoneOnly has to stay ahead of
// releaseZoneOnly.
struct Flags {
  bool keywordChangesOnly = false;
  bool replaceLists = false;
  bool suppCategoryChangesOnly = false;
  bool takenZoneOnly = false;
  bool createdZoneOnly = false;
  bool releaseZoneOnly = false;
  bool addGeoTags = false;
};

// Spells out seven neighbouring bool arguments in one place, where the compiler would not notice
// two of them swapped. keywordFields is the set of fields whose values also become keywords of the
// target.
void Apply(TImageData &source, const std::vector<std::shared_ptr<TImageData>> &targets,
           const TImageDataItemTypeDynArray &fields, Flags f = {}, TImageDataItemTypeSet keywordFields = 0) {
  source.ApplyToRecords(targets, fields, f.keywordChangesOnly, f.replaceLists, f.suppCategoryChangesOnly,
                        f.takenZoneOnly, f.createdZoneOnly, f.releaseZoneOnly, f.addGeoTags, keywordFields);
}

// The source lost A and gained C, and the target holds A and D. Applying changes only takes A out
// and puts C in, leaving C and D; merging unites B, C with A, D; replacing drops the target's list
// for B, C. The expected lists are in alphabetical order, so the order counts too.
TEST(ApplyToRecordsTest, KeywordsAreChangedMergedOrReplaced) {
  struct Case {
    const char *name;
    Flags flags;
    const char *expected;
  } cases[] = {
      {"changes only", {.keywordChangesOnly = true}, "C\nD"},
      {"merge", {}, "A\nB\nC\nD"},
      {"replace", {.replaceLists = true}, "B\nC"},
  };
  for (const Case &c : cases) {
    auto source = Record(0);
    // The source was read with A, B and now holds B, C.
    source->GetItem(T::IptcKeywords).Original = Variant(QStringLiteral("A\nB"));
    source->SetValue(T::IptcKeywords, Variant(QStringLiteral("B\nC")));
    auto target = Record(1);
    target->SetValue(T::IptcKeywords, Variant(QStringLiteral("A\nD")));
    Apply(*source, {target}, {T::IptcKeywords}, c.flags);
    EXPECT_EQ(Text(*target, T::IptcKeywords), QString::fromUtf8(c.expected)) << c.name;
  }
}

// Only the country is asked for; its code must come along, or a target could keep the code of
// another country.
TEST(ApplyToRecordsTest, CountryTravelsWithItsCode) {
  auto source = Record(0);
  source->SetValue(T::IptcCountry, Variant(QStringLiteral("Germany")));
  source->SetValue(T::IptcCountryCode, Variant(QStringLiteral("DEU")));
  auto target = Record(1);
  Apply(*source, {target}, {T::IptcCountry});
  EXPECT_EQ(Text(*target, T::IptcCountry), QStringLiteral("Germany"));
  EXPECT_EQ(Text(*target, T::IptcCountryCode), QStringLiteral("DEU"));
}

// The target takes over the shift of one hour and keeps its date of 42000.5: it neither receives
// the source's 41000.25 nor has the hour added to it already.
TEST(ApplyToRecordsTest, APendingShiftMovesOnlyTheTargetsShift) {
  auto source = Record(0);
  source->SetValue(T::ExifTakenDate, Variant::FromDate(41000.25));
  source->SetTakenDateShift(1.0 / 24);
  auto target = Record(1);
  target->SetValue(T::ExifTakenDate, Variant::FromDate(42000.5));
  Apply(*source, {target}, {T::ExifTakenDate});
  EXPECT_DOUBLE_EQ(target->FTakenDateShift, 1.0 / 24);
  EXPECT_DOUBLE_EQ(target->GetValue(T::ExifTakenDate).ToDouble(), 42000.5);
}

TEST(ApplyToRecordsTest, TakenZoneOnlyReachesTargetsWithATakenDate) {
  auto source = Record(0);
  source->SetValue(T::ExifTakenDate, Variant::FromDate(41000.25));
  source->SetTimeZone(2.0 / 24);
  auto dated = Record(1);
  dated->SetValue(T::ExifTakenDate, Variant::FromDate(42000.5));
  auto undated = Record(2);
  // Remembered before the call, so the test need not assume what zone a new record starts with.
  const double undatedZone = undated->FTakenZone;
  Apply(*source, {dated, undated}, {T::ExifTakenDate}, {.takenZoneOnly = true});
  EXPECT_DOUBLE_EQ(dated->FTakenZone, 2.0 / 24);
  EXPECT_DOUBLE_EQ(dated->GetValue(T::ExifTakenDate).ToDouble(), 42000.5);
  EXPECT_EQ(undated->FTakenZone, undatedZone);
}

// Every date and zone of source and target differs, so a wrong result shows where it came from. In
// the last case the created date must be the target's own taken date, 42000.5 with three hours,
// while the release date is still copied as 41001.0 with two.
TEST(ApplyToRecordsTest, CreatedAndReleaseDatesFollowTheirFlags) {
  const double hour = 1.0 / 24;
  struct Case {
    const char *name;
    bool sourceFollowsTakenDate;
    Flags flags;
    double created, createdZone;
    bool sync;
    double release, releaseZone;
  } cases[] = {
      {"dates and zones", false, {}, 41000.5, 1 * hour, false, 41001.0, 2 * hour},
      {"zones only", false, {.createdZoneOnly = true, .releaseZoneOnly = true}, 42000.75, 1 * hour, false, 42001.0,
       2 * hour},
      // The target follows its own taken date and zone, not the source's created date.
      {"source follows its taken date", true, {}, 42000.5, 3 * hour, true, 41001.0, 2 * hour},
  };
  for (const Case &c : cases) {
    auto source = Record(0);
    source->SetValue(T::ExifTakenDate, Variant::FromDate(41000.25));
    source->SetValue(T::IptcCreatedDate, Variant::FromDate(41000.5));
    source->SetCreatedDateTimeZone(1 * hour);
    source->SetValue(T::IptcReleaseDate, Variant::FromDate(41001.0));
    source->SetReleaseDateTimeZone(2 * hour);
    if (c.sourceFollowsTakenDate) source->SetSyncCreatedDate(true);
    auto target = Record(1);
    target->SetValue(T::ExifTakenDate, Variant::FromDate(42000.5));
    target->SetTimeZone(3 * hour);
    target->SetValue(T::IptcCreatedDate, Variant::FromDate(42000.75));
    target->SetCreatedDateTimeZone(-1 * hour);
    target->SetValue(T::IptcReleaseDate, Variant::FromDate(42001.0));
    target->SetReleaseDateTimeZone(-2 * hour);

    Apply(*source, {target}, {T::IptcCreatedDate, T::IptcReleaseDate}, c.flags);
    EXPECT_DOUBLE_EQ(target->GetValue(T::IptcCreatedDate).ToDouble(), c.created) << c.name;
    EXPECT_DOUBLE_EQ(target->FCreatedZone, c.createdZone) << c.name;
    EXPECT_EQ(target->FCreatedDateSync, c.sync) << c.name;
    EXPECT_DOUBLE_EQ(target->GetValue(T::IptcReleaseDate).ToDouble(), c.release) << c.name;
    EXPECT_DOUBLE_EQ(target->FReleaseZone, c.releaseZone) << c.name;
  }
}

// Only the city is applied. Its bit in the keyword fields adds "Bonn" beside "river", and the
// speed, left without a position, reads -1 afterwards although no GPS field was asked for.
TEST(ApplyToRecordsTest, TargetsEndWithTheirLocationKeywordsAndWithoutStrayGpsValues) {
  auto source = Record(0);
  source->SetValue(T::IptcCity, Variant(QStringLiteral("Bonn")));
  auto target = Record(1);
  target->SetValue(T::IptcKeywords, Variant(QStringLiteral("river")));
  target->SetValue(T::GpsSpeed, Variant(12.0));  // no position to go with it
  Apply(*source, {target}, {T::IptcCity}, {}, ItemTypeBit(T::IptcCity));
  EXPECT_EQ(Text(*target, T::IptcKeywords), QStringLiteral("Bonn\nriver"));
  double speed = 0;
  ASSERT_TRUE(VariantToDouble(target->GetValue(T::GpsSpeed), speed));
  EXPECT_DOUBLE_EQ(speed, -1);
}

// Index 0 is the place of the picture, index 1 the destination. The target moves from 10, 20 to
// 48, 11, so its direction is read before the call and compared with a small tolerance afterwards.
TEST(ApplyToRecordsTest, PositionKeepsEachTargetsDestinationAndDirection) {
  auto source = Record(0);
  source->SetPosition(false, 1, 48.0, 11.0, 45, 48.5, 11.5, false);
  auto target = Record(1);
  target->SetPosition(false, 2, 10.0, 20.0, 90, 10.001, 20.0, false);
  const double direction = target->GetImageDirection();
  Apply(*source, {target}, {T::GpsCoordinates});
  EXPECT_DOUBLE_EQ(target->GetLatitude(0), 48.0);
  EXPECT_DOUBLE_EQ(target->GetLongitude(0), 11.0);
  EXPECT_NEAR(target->GetImageDirection(), direction, 1e-6);
  EXPECT_TRUE(target->HasPosition(1));
  EXPECT_NE(target->GetLatitude(1), 48.5);  // never the source's destination
}

// The source comes first in the list, so the test also shows that the target after it is still
// served with unchanged values.
TEST(ApplyToRecordsTest, TheSourceAmongTheTargetsStaysUnchanged) {
  auto source = Record(0);
  source->SetValue(T::IptcCity, Variant(QStringLiteral("Bonn")));
  source->SetValue(T::IptcKeywords, Variant(QStringLiteral("a")));
  auto target = Record(1);
  Apply(*source, {source, target}, {T::IptcCity, T::IptcKeywords});
  EXPECT_EQ(Text(*target, T::IptcCity), QStringLiteral("Bonn"));
  EXPECT_EQ(Text(*source, T::IptcKeywords), QStringLiteral("a"));
}

}  // namespace
}  // namespace quorvel
