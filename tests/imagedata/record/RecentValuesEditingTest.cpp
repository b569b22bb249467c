// Editing the recent-values lists of field combo boxes.
#include "imagedata/record/RecentValuesEditing.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

TEST(RecentValuesEditing, RecentValuesKeepEachFieldsEditsAndCleanThemOnOk) {
  TRecentValuesEditing editing;
  editing.Add(T::IptcCity, {"Oslo", "Rome"});
  editing.Add(T::IptcState, {"Tuscany"});
  EXPECT_EQ(editing.Show(0, {}), (QStringList{"Oslo", "Rome"}));
  // The second argument is the text left in the field shown before, so these untidy lines are
  // stored for index 0 while the call returns index 1's list.
  EXPECT_EQ(editing.Show(1, {" Oslo ", "", "Bergen", "Oslo", "  "}), QStringList{"Tuscany"});
  EXPECT_EQ(editing.Show(0, {"Lazio"}), (QStringList{" Oslo ", "", "Bergen", "Oslo", "  "}));
  // Index 0 is still the one shown, so this list takes the place of its untidy lines.
  const std::vector<QStringList> result = editing.Result({"Bergen", "Oslo"});
  EXPECT_EQ(result[0], (QStringList{"Bergen", "Oslo"}));
  EXPECT_EQ(result[1], QStringList{"Lazio"});
  EXPECT_EQ(editing.IndexOf(T::IptcState), 1);
  EXPECT_EQ(editing.IndexOf(T::IptcCountry), -1);
}

}  // namespace
