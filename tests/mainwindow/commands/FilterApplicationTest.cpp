/*
 * Checks which files a filter lets through, how choosing quick filters changes its groups, how
 * filter and list mode are put into words, and how the next matching items are found. The first
 * three tests share a fixture whose single filter they change through the Choose functions and
 * then read back through pass results, checked states, groups or text. GoogleTest builds a new
 * fixture for each test, so choices carry over from one step to the next within a test but not
 * between tests. The last two tests call free functions and need no fixture.
 */
#include "mainwindow/commands/FilterApplication.h"

#include "imagedata/record/ImageData.h"
#include "search/FileFilter.h"
#include "search/ImageSearch.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// With loaded false the record is returned unread, and the rating and position arguments are
// ignored.
std::shared_ptr<TImageData> Record(const QString &fileName, bool loaded, int rating, bool withPosition) {
  auto record = TImageData::CreateEmpty(fileName);
  if (!loaded) return record;
  record->EnsureLoaded();
  record->SetValue(T::Rating, Variant(qint32(rating)));
  if (withPosition) record->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
  return record;
}

class FilterApplicationTest : public ::testing::Test {
 protected:
  // Must stay declared before the filter, which is constructed with its address: members are built
  // in this order and destroyed in reverse.
  TFileFormatGroups formats;
  TFileFilter filter{&formats};
  TImageSearchReferencePoints points;

  bool Passes(const std::shared_ptr<TImageData> &record) {
    return ItemPassesFilter(filter, record.get(), record->GetFileName(), points);
  }
};

TEST_F(FilterApplicationTest, QuickFiltersDecideByNameFirstAndByDataOnceRead) {
  const struct {
    const char *Case;
    std::function<void(TFileFilter &)> Set;
    QList<bool> Expected;  // jpg rated 4 with position, nef rated 1, jpg unread, jpg rated 0
  } cases[] = {
      {"off", [](TFileFilter &f) { ChooseRatingFilter(f, 3, 5); f.Enabled = false; }, {true, true, true, true}},
      {"rating >= 3", [](TFileFilter &f) { ChooseRatingFilter(f, 3, 5); }, {true, false, true, false}},
      {"rating <= 1", [](TFileFilter &f) { ChooseRatingFilter(f, 1, 3); }, {false, true, true, true}},
      {"no rating", [](TFileFilter &f) { ChooseRatingFilter(f, 0, 0); }, {false, false, true, true}},
      {"raw", [](TFileFilter &f) { ChooseFileTypeFilter(f, TFileFormatGroupType::Raw); }, {false, true, false, false}},
      {"without position",
       [](TFileFilter &f) { ChoosePositionFilter(f, true, false, true); }, {false, true, true, true}},
      {"with position",
       [](TFileFilter &f) { ChoosePositionFilter(f, false, false, true); }, {true, false, true, false}},
  };
  const std::shared_ptr<TImageData> records[] = {
      Record(QStringLiteral("/p/a.jpg"), true, 4, true), Record(QStringLiteral("/p/b.NEF"), true, 1, false),
      Record(QStringLiteral("/p/c.jpg"), false, 0, false), Record(QStringLiteral("/p/d.jpg"), true, 0, false)};
  for (const auto &c : cases) {
    filter.Clear();
    // Set before the case runs, because the "off" case clears it again; the other way round, that
    // case would filter by rating >= 3.
    filter.Enabled = true;
    c.Set(filter);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Passes(records[i]), c.Expected[i]) << c.Case << " record " << i;
  }
  // The filter of the last case, "with position", is still on here, and an item without a record
  // passes it.
  EXPECT_TRUE(ItemPassesFilter(filter, nullptr, QStringLiteral("folder"), points));
}

TEST_F(FilterApplicationTest, ChoosingACheckedQuickFilterEmptiesItsGroup) {
  ChooseFileTypeFilter(filter, TFileFormatGroupType::Raw);
  EXPECT_TRUE(FileTypeFilterChecked(filter, TFileFormatGroupType::Raw));
  EXPECT_FALSE(FileTypeFilterChecked(filter, TFileFormatGroupType::All));
  EXPECT_TRUE(FilterWantsOn(filter));
  ChooseFileTypeFilter(filter, TFileFormatGroupType::Raw);
  EXPECT_TRUE(FileTypeFilterChecked(filter, TFileFormatGroupType::All));
  ChooseFileTypeFilter(filter, TFileFormatGroupType::Jpeg);
  ChooseFileTypeFilter(filter, TFileFormatGroupType::All);
  EXPECT_TRUE(FileTypeFilterChecked(filter, TFileFormatGroupType::All));
  EXPECT_FALSE(FilterWantsOn(filter));

  ChooseRatingFilter(filter, 2, 5);
  EXPECT_TRUE(RatingFilterChecked(filter, 2, 5));
  // A different rating replaces the earlier one; choosing 4 with 3 a second time then leaves the
  // group empty.
  ChooseRatingFilter(filter, 4, 3);
  EXPECT_FALSE(RatingFilterChecked(filter, 2, 5));
  EXPECT_TRUE(RatingFilterChecked(filter, 4, 3));
  ChooseRatingFilter(filter, 4, 3);
  EXPECT_EQ(filter.GetGroup(TFileFilter::RatingGroup)->GetCount(), 0);

  // The two position filters exclude each other; the same one again while on switches it off.
  EXPECT_TRUE(ChoosePositionFilter(filter, false, false, true));
  EXPECT_TRUE(ChoosePositionFilter(filter, true, false, true));
  TImageSearchItemsGroup &location = *filter.GetGroup(TFileFilter::LocationGroup);
  EXPECT_TRUE(location.HasWithoutPositionItem());
  EXPECT_FALSE(location.HasWithPositionItem());
  // The last two arguments tell whether the entry is checked and whether the filter is on. With
  // both true the choice empties the group and returns false, meaning the filter need not stay on.
  EXPECT_FALSE(ChoosePositionFilter(filter, true, true, true));
  EXPECT_EQ(location.GetCount(), 0);
  // With the filter off a checked entry stays checked: choosing it switches the filter on instead.
  EXPECT_TRUE(ChoosePositionFilter(filter, true, true, false));
}

TEST_F(FilterApplicationTest, DescriptionNamesTheNamedSearchOfTheCustomCondition) {
  ChooseRatingFilter(filter, 3, 5);
  // The expected texts are built from the groups' own output, so this test checks how they are
  // joined, not their wording.
  const QByteArray rating = filter.GetGroup(TFileFilter::RatingGroup)->GetText();
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  custom.SetRatingFilter(5, TImageSearchCompareOperator::Equal);
  custom.SetEnabled(true);
  const QByteArray five = custom.GetText();
  // With false the conditions stand on one line; with true each further one starts a new line. A
  // named search replaces the custom condition when its text equals the group's, here "Best".
  EXPECT_EQ(FilterDescription(filter, {}, false), QString::fromUtf8(rating + " AND " + five));
  EXPECT_EQ(FilterDescription(filter, {{QStringLiteral("Best"), five}}, true),
            QString::fromUtf8(rating) + QStringLiteral("\r\nAND \"Best\""));
  // A disabled group drops out of the description although its condition is still in it.
  custom.SetEnabled(false);
  EXPECT_EQ(FilterDescription(filter, {}, false), QString::fromUtf8(rating));
}

// Hidden files alone count as an active filter, and a collection without a name gets no
// parentheses.
TEST(FilterModeTextTest, ModesAndCollectionName) {
  const struct {
    bool Flat, Collection, Filter, Hidden;
    const char *Name;
    const char *Expected;
  } cases[] = {
      {true, false, true, false, "", "Filter and Flat Mode activated"},
      {false, true, true, false, "Trip", "Filter and Collection Mode activated (\"Trip\")"},
      {true, false, false, false, "", "Flat Mode activated"},
      {false, true, false, false, "", "Collection Mode activated"},
      {false, false, true, false, "", "Filter activated"},
      {false, false, false, true, "", "Filter activated"},
      {false, false, false, false, "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FilterModeText(c.Flat, c.Collection, c.Filter, c.Hidden, QString::fromUtf8(c.Name)),
              QString::fromUtf8(c.Expected));
}

// The search for the next match begins behind Start and yields one index: from 8 it passes 9,
// wraps to 0 and stops at 2. The starts 10 and -1 lie outside the ten items and give nothing.
TEST(FindMatchesTest, FromTheStartSelectsAllNextWrapsOnce) {
  // Ten items; 2, 5 and 8 match.
  const auto matches = [](int index) { return index == 2 || index == 5 || index == 8; };
  const struct {
    int Start;
    bool FromStart;
    std::vector<int> Expected;
  } cases[] = {
      {0, true, {2, 5, 8}}, {2, false, {5}}, {8, false, {2}}, {9, false, {2}}, {10, false, {}}, {-1, true, {}},
  };
  for (const auto &c : cases) EXPECT_EQ(FindMatches(10, c.Start, c.FromStart, matches), c.Expected) << c.Start;
  // A single match: the walk after it comes back to it without finding another.
  EXPECT_TRUE(FindMatches(10, 5, false, [](int i) { return i == 5; }).empty());
  // The callback answers no twice and yes the third time; the stopped search returns an empty list
  // instead of 2, 5 and 8.
  int asked = 0;
  EXPECT_TRUE(FindMatches(10, 0, true, matches, [&asked] { return ++asked > 2; }).empty());
}

}  // namespace
}  // namespace quorvel
