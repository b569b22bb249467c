#include "mainwindow/context/ImageDataReads.h"

#include "../../support/RecordTestSupport.h"
#include "settings/SettingsData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvel {
namespace {

using T = TImageDataItemType;

using TCheck = TImageDataReads::TCheck;

// The read counts after which the all-read check follows in the given way, for a list of count items.
std::vector<int> CheckedAfter(int count, bool busy, bool flat, TCheck how = TCheck::Now) {
  TImageDataReads reads;
  reads.Reset(false);
  std::vector<int> checked;
  for (int i = 1; i <= count; ++i)
    if (reads.Counted(busy, flat, count) == how) checked.push_back(i);
  return checked;
}

std::vector<int> Range(int from, int to, int step = 1) {
  std::vector<int> values;
  for (int i = from; i <= to; i += step) values.push_back(i);
  return values;
}

// The check counts every file: the reads of a large folder must not each cost one.
TEST(ImageDataReads, ANormalListGathersItsReadsAndChecksTheLastTwentyAtOnce) {
  EXPECT_EQ(CheckedAfter(1000, false, false, TCheck::Batched), Range(1, 979));
  EXPECT_EQ(CheckedAfter(1000, false, false, TCheck::Now), Range(980, 1000));
  EXPECT_EQ(CheckedAfter(10, false, false, TCheck::Now), Range(1, 10));
}

TEST(ImageDataReads, AFlatListChecksEveryFiftiethAndTheLastTwenty) {
  std::vector<int> expected = Range(50, 1000, 50);
  for (int i : Range(980, 1000))
    if (i % 50 != 0) expected.push_back(i);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(CheckedAfter(1000, false, true), expected);
}

TEST(ImageDataReads, ABusyWindowChecksOnlyForTheLastTwenty) {
  EXPECT_EQ(CheckedAfter(100, true, false), Range(80, 100));
  // A short list is all "last records".
  EXPECT_EQ(CheckedAfter(5, true, true), Range(1, 5));
}

TEST(ImageDataReads, AResetStartsCountingAgainAndKeepsTheMarkerWish) {
  TImageDataReads reads;
  reads.Reset(true);
  EXPECT_EQ(reads.Counted(false, false, 3), TCheck::Now);
  EXPECT_TRUE(reads.AllDataRead());
  EXPECT_TRUE(reads.MarkersPending());
  reads.Reset(false);
  EXPECT_EQ(reads.Count(), 0);
  EXPECT_FALSE(reads.AllDataRead());
  EXPECT_FALSE(reads.MarkersPending());
}

TEST(AutoFieldsAfterReading, FollowTheSettings) {
  const auto record = [] {
    auto r = test::EmptyRecord();
    r->SetValue(T::IptcCity, Variant(QStringLiteral("Graz")));
    r->SetValue(T::IptcCountry, Variant(QStringLiteral("Austria")));
    r->SetValue(T::ExifTakenDate, Variant::FromDate(test::Days(2024, 5, 1, 10)));
    return r;
  };
  TDataKeys keys;
  keys.AutoAddCity2Keywords = true;
  keys.AutoSetCreateddateFromTakenDate = true;

  keys.SetAutoFieldsAfterReading = false;
  TImageDataPtr untouched = record();
  EXPECT_EQ(ApplyAutoFieldsAfterReading(*untouched, keys), TRecordChanges());
  EXPECT_EQ(VariantText(untouched->GetValue(T::IptcKeywords)), QString());
  EXPECT_FALSE(untouched->FCreatedDateSync);

  keys.SetAutoFieldsAfterReading = true;
  TImageDataPtr automatic = record();
  // What it tells the panels: keywords, the created date and, with its step on, the direction.
  EXPECT_EQ(ApplyAutoFieldsAfterReading(*automatic, keys), kAnyValueChanged);
  keys.GetImageDirectionFromTrackDirectionIfEmpty = false;
  EXPECT_EQ(ApplyAutoFieldsAfterReading(*record(), keys), TRecordChanges(TRecordChange::Texts) | TRecordChange::Dates);
  // Only the city is asked for, not the country.
  EXPECT_EQ(VariantText(automatic->GetValue(T::IptcKeywords)), QStringLiteral("Graz"));
  EXPECT_TRUE(automatic->FCreatedDateSync);
  EXPECT_EQ(automatic->GetValue(T::IptcCreatedDate), automatic->GetValue(T::ExifTakenDate));
}

TEST(AutoKeywordFields, OneBitPerSwitchedOnField) {
  TDataKeys keys;
  EXPECT_EQ(keys.AutoKeywordFields(), 0u);
  keys.AutoAddCountryCode2Keywords = true;
  keys.AutoAddSublocation2Keywords = true;
  EXPECT_EQ(keys.AutoKeywordFields(), ItemTypeBit(T::IptcCountryCode) | ItemTypeBit(T::IptcSublocation));
}

}  // namespace
}  // namespace quorvel
