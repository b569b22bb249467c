/*
 * Checks how a record copies chosen fields onto a list of other records. Each test builds its
 * records in memory, sets values on source and targets, runs the copy through Apply with a field
 * list and flags, then compares the targets. Several cases use a field whose value must not be
 * copied as it stands: a pending date shift, a zone alone, or a position with its own destination.
 */
#include "imagedata/ImageData.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

std::shared_ptr<TImageData> Record(int n) {
  auto record = TImageData::CreateEmpty(QStringLiteral("/nowhere/IMG_%1.JPG").arg(n));
  record->EnsureLoaded();
  return record;
}

QString Text(TImageData &record, T type) { return VariantText(record.GetValue(type)); }

// The members are named so that a test can set just one with a designated initializer. Such
// initializers must follow the declaration order.
struct Flags {
  bool keywordChangesOnly = false;
  bool replaceLists = false;
  bool suppCategoryChangesOnly = false;
  bool takenZoneOnly = false;
  bool createdZoneOnly = false;
  bool releaseZoneOnly = false;
  bool addGeoTags = false;
};

void Apply(TImageData &source, const std::vector<std::shared_ptr<TImageData>> &targets,
           const TImageDataItemTypeDynArray &fields, Flags f = {}) {
  // The seven flags are passed by position and are all bool, so the compiler would accept two of
  // them swapped. Their order here has to follow the parameter list.
  source.ApplyToRecords(targets, fields, f.keywordChangesOnly, f.replaceLists, f.suppCategoryChangesOnly,
                        f.takenZoneOnly, f.createdZoneOnly, f.releaseZoneOnly, f.addGeoTags, 0);
}

TEST(ApplyToRecordsTest, KeywordsAreChangedMergedOrReplaced) {
  // The source's edit removes A and adds C. On a target with A and D, changes only gives C and D,
  // merging gives the union of both lists, and replacing drops D.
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

TEST(ApplyToRecordsTest, CountryTravelsWithItsCode) {
  auto source = Record(0);
  source->SetValue(T::IptcCountry, Variant(QStringLiteral("Germany")));
  source->SetValue(T::IptcCountryCode, Variant(QStringLiteral("DEU")));
  auto target = Record(1);
  // The field list names the country alone; the code must come along so that the two cannot
  // disagree.
  Apply(*source, {target}, {T::IptcCountry});
  EXPECT_EQ(Text(*target, T::IptcCountry), QStringLiteral("Germany"));
  EXPECT_EQ(Text(*target, T::IptcCountryCode), QStringLiteral("DEU"));
}

TEST(ApplyToRecordsTest, APendingShiftMovesOnlyTheTargetsShift) {
  auto source = Record(0);
  source->SetValue(T::ExifTakenDate, Variant::FromDate(41000.25));
  source->SetTakenDateShift(1.0 / 24);
  auto target = Record(1);
  target->SetValue(T::ExifTakenDate, Variant::FromDate(42000.5));
  Apply(*source, {target}, {T::ExifTakenDate});
  // The shift of one hour is kept beside the date, so the target's stored date still reads
  // 42000.5.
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
  // Read before the copy, so the test need not assume what an unset zone looks like.
  const double undatedZone = undated->FTakenZone;
  Apply(*source, {dated, undated}, {T::ExifTakenDate}, {.takenZoneOnly = true});
  EXPECT_DOUBLE_EQ(dated->FTakenZone, 2.0 / 24);
  // The taken date is in the field list, yet with this flag the source's 41000.25 must not arrive.
  EXPECT_DOUBLE_EQ(dated->GetValue(T::ExifTakenDate).ToDouble(), 42000.5);
  EXPECT_EQ(undated->FTakenZone, undatedZone);
}

TEST(ApplyToRecordsTest, PositionKeepsEachTargetsDestinationAndDirection) {
  auto source = Record(0);
  source->SetPosition(false, 1, 48.0, 11.0, 45, 48.5, 11.5, false);
  auto target = Record(1);
  target->SetPosition(false, 2, 10.0, 20.0, 90, 10.001, 20.0, false);
  // The direction is read back after SetPosition, which was given both a direction and a
  // destination.
  const double direction = target->GetImageDirection();
  Apply(*source, {target}, {T::GpsCoordinates});
  EXPECT_DOUBLE_EQ(target->GetLatitude(0), 48.0);
  EXPECT_DOUBLE_EQ(target->GetLongitude(0), 11.0);
  EXPECT_NEAR(target->GetImageDirection(), direction, 1e-6);
  EXPECT_TRUE(target->HasPosition(1));
  EXPECT_NE(target->GetLatitude(1), 48.5);  // never the source's destination
}

TEST(ApplyToRecordsTest, TheSourceAmongTheTargetsStaysUnchanged) {
  auto source = Record(0);
  source->SetValue(T::IptcCity, Variant(QStringLiteral("Bonn")));
  source->SetValue(T::IptcKeywords, Variant(QStringLiteral("a")));
  auto target = Record(1);
  // The source is in its own target list, so the copy runs with the same record on both sides.
  Apply(*source, {source, target}, {T::IptcCity, T::IptcKeywords});
  EXPECT_EQ(Text(*target, T::IptcCity), QStringLiteral("Bonn"));
  EXPECT_EQ(Text(*source, T::IptcKeywords), QStringLiteral("a"));
}

}  // namespace
}  // namespace quorvel
