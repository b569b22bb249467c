/*
 * Checks how a record change is described and passed on. A TRecordsChange lists the records
 * concerned and the kinds of change, and TRecordsListeners calls its listeners in the order they
 * were added.
 */
#include "mainwindow/context/RecordsChange.h"

#include "../../support/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

using test::EmptyRecord;

TEST(RecordsChange, ANamedChangeConcernsItsRecordsOnlyAndAnUnnamedOneEvery) {
  const TImageDataPtr changed = EmptyRecord();
  const TImageDataPtr other = EmptyRecord();
  const TRecordsChange named{{changed}, TRecordChange::Position, {}};
  EXPECT_TRUE(named.Concerns(changed.get()));
  EXPECT_FALSE(named.Concerns(other.get()));
  // An empty record list means every record, not none. kAnyValueChanged covers changed values such
  // as dates but leaves out renaming.
  const TRecordsChange unnamed{{}, kAnyValueChanged, {}};
  EXPECT_TRUE(unnamed.Concerns(changed.get()));
  EXPECT_TRUE(unnamed.Concerns(other.get()));
  EXPECT_TRUE(unnamed.What.testFlag(TRecordChange::Dates));
  EXPECT_FALSE(unnamed.What.testFlag(TRecordChange::Renamed));
}

TEST(RecordsChange, ListenersHearEachChangeInTheOrderTheyCame) {
  TRecordsListeners listeners;
  std::vector<int> heard;
  listeners.Add([&](const TRecordsChange &) { heard.push_back(1); });
  // A listener that joins while a change is told hears the next one.
  listeners.Add([&](const TRecordsChange &) {
    heard.push_back(2);
    // The size is 2 only in the first round, so the third listener is added once. It stays silent
    // in that round and is heard last in the second.
    if (heard.size() == 2) listeners.Add([&](const TRecordsChange &) { heard.push_back(3); });
  });
  listeners.Notify({{}, TRecordChange::Texts, {}});
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  listeners.Notify({{}, TRecordChange::Texts, {}});
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 1, 2, 3}));
}

}  // namespace
}  // namespace quorvel
