/*
 * Runs commands against image records and checks what undo and redo make of them. A command is
 * BeginChange, then AddChange for a record before it is edited, then EndChange; the state taken by
 * AddChange is what undo goes back to. Commands that changed something become groups in a row, and
 * the position is the index of the last group in effect, or -1 when none is. Undo moves the
 * position down, redo moves it up, and a new command cuts off the groups above it.
 */
#include "imagedata/history/ChangesHistory.h"

#include "common/base/Errors.h"
#include "imagedata/record/ImageData.h"
#include "../../support/RecordTestSupport.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// The number only goes into the file name, IMG_2.JPG for 2, to tell the records of a test apart.
std::shared_ptr<TImageData> Record(int n = 0) { return test::EmptyRecord(QStringLiteral("/nowhere/IMG_%1.JPG").arg(n)); }

// An unset caption and an empty one both compare equal to QString() here; tests that need the
// difference use State.
QString Caption(TImageData &record) { return VariantText(record.GetValue(T::IptcCaption)); }

// Every field, position, zone and flag the history keeps, as text, so a failure shows what differs.
QStringList State(TImageData &record) {
  QStringList state;
  for (int i = Ord(T::Filename); i < Ord(T::QuorvelForeignKeys); ++i) {
    const T type = ItemTypeFromOrd(i);
    const Variant &current = record.GetItem(type).Current;
    // A null value is marked because its text alone would look the same as that of an empty value.
    state << QStringLiteral("%1=%2%3").arg(QString::fromLatin1(GetImageDataItemKey(type)),
                                           IsNullVariant(current) ? QStringLiteral("(null)") : QString(),
                                           VariantText(record.GetValue(type)));
  }
  // Seventeen significant digits identify a double exactly, so even the smallest drift in a
  // restored position shows up.
  for (int slot = 0; slot < 2; ++slot)
    state << QString::number(record.GetLatitude(slot), 'g', 17) << QString::number(record.GetLongitude(slot), 'g', 17);
  state << QString::number(record.FTakenZone) << QString::number(record.FCreatedZone)
        << QString::number(record.FReleaseZone) << QString::number(record.FTakenDateShift)
        << QString::number(record.FDirectionRef) << QString::number(record.FCreatedDateSync);
  return state;
}

class ChangesHistoryTest : public ::testing::Test {
 protected:
  // One complete command. AddChange has to come before SetValue, or the new caption would be
  // recorded as the state to go back to.
  void SetCaption(const std::shared_ptr<TImageData> &record, const QString &caption) {
    history.BeginChange();
    history.AddChange(record);
    record->SetValue(T::IptcCaption, Variant(caption));
    history.EndChange();
  }

  TChangesHistory history;
};

TEST_F(ChangesHistoryTest, CommandThatChangesNothingLeavesTheHistoryAlone) {
  auto record = Record();
  SetCaption(record, QStringLiteral("one"));
  SetCaption(record, QStringLiteral("two"));
  history.Undo();
  ASSERT_TRUE(history.CanRedo());
  SetCaption(record, QStringLiteral("one"));  // the value it already has
  // The two groups and the position are as the undo left them, so "two" can still be redone. Had
  // the empty command been stored, it would have cut off that redo tail.
  EXPECT_EQ(history.GetGroupCount(), 2);
  EXPECT_EQ(history.GetPosition(), 0);
  EXPECT_TRUE(history.CanRedo());
}

TEST_F(ChangesHistoryTest, NewCommandAfterUndoDiscardsTheRedoTail) {
  auto record = Record();
  SetCaption(record, QStringLiteral("one"));
  SetCaption(record, QStringLiteral("two"));
  history.Undo();
  EXPECT_EQ(Caption(*record), QStringLiteral("one"));
  SetCaption(record, QStringLiteral("three"));
  // The group of "two" was dropped and that of "three" took its place, so the count stays at 2.
  EXPECT_EQ(history.GetGroupCount(), 2);
  EXPECT_FALSE(history.CanRedo());
  history.Undo();
  history.Undo();
  EXPECT_EQ(Caption(*record), QString());
  EXPECT_FALSE(history.CanUndo());
  history.Undo();  // nothing left: no change
  EXPECT_EQ(history.GetPosition(), -1);
  history.Redo();
  history.Redo();
  EXPECT_EQ(Caption(*record), QStringLiteral("three"));
  history.Redo();  // at the last group: nothing
  EXPECT_EQ(history.GetPosition(), 1);
}

TEST_F(ChangesHistoryTest, WhatCountsAsAChange) {
  // Numbers are compared with a tolerance that lies between 0.005 and 0.02 for the altitude. Zones
  // and the date shift are fractions of a day, 2.0 / 24 being two hours, and they count even when
  // no date value changes.
  struct Case {
    const char *name;
    std::function<void(TImageData &)> change;
    bool counts;
  } cases[] = {
      {"altitude by 0.005", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.005)); }, false},
      {"altitude by 0.02", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.02)); }, true},
      {"taken-date zone only", [](TImageData &r) { r.SetTimeZone(2.0 / 24); }, true},
      {"taken-date shift only", [](TImageData &r) { r.SetTakenDateShift(1.0 / 24); }, true},
      {"created-date zone only", [](TImageData &r) { r.SetCreatedDateTimeZone(-5.0 / 24); }, true},
      {"release-date zone only", [](TImageData &r) { r.SetReleaseDateTimeZone(1.0 / 24); }, true},
      {"direction reference only", [](TImageData &r) { r.FDirectionRef = 2; }, true},
      {"keyword text only", [](TImageData &r) { r.SetKeywordText(T::IptcCity, QStringLiteral("x")); }, false},
      {"GPS-date-is-local flag only", [](TImageData &r) { r.FGpsDateIsLocal = true; }, false},
      {"created-date sync flag only", [](TImageData &r) { r.FCreatedDateSync = true; }, false},
  };
  for (const Case &c : cases) {
    auto record = Record();
    // Set before the command begins, so it belongs to the starting state and is not itself a
    // change.
    record->SetValue(T::GpsAltitude, Variant(100.0));
    TChangesHistory local;
    local.BeginChange();
    local.AddChange(record);
    c.change(*record);
    local.EndChange();
    EXPECT_EQ(local.GetGroupCount(), c.counts ? 1 : 0) << c.name;
  }
}

TEST_F(ChangesHistoryTest, UndoRestoresAZoneThatWasUnset) {
  auto record = Record();
  record->SetValue(T::ExifTakenDate, Variant::FromDate(41030.5));
  // State prints the zone fields themselves, so undo must bring back the exact value that stood
  // for an unset zone.
  const QStringList before = State(*record);
  history.BeginChange();
  history.AddChange(record);
  record->SetTimeZone(2.0 / 24);
  record->SetCreatedDateTimeZone(2.0 / 24);
  record->SetReleaseDateTimeZone(1.0 / 24);
  history.EndChange();
  const QStringList after = State(*record);
  history.Undo();
  EXPECT_EQ(State(*record), before);
  history.Redo();
  EXPECT_EQ(State(*record), after);
}

TEST_F(ChangesHistoryTest, RemoveRecordDropsEmptyGroupsAndMovesThePosition) {
  auto a = Record(1);
  auto b = Record(2);
  SetCaption(a, QStringLiteral("a1"));
  SetCaption(b, QStringLiteral("b1"));
  SetCaption(b, QStringLiteral("b2"));
  history.Undo();  // position 1: the group of b2 is the redo tail
  // The groups are a1, b1 and b2 with the position at 1. Without a1 the other two move down one
  // place, and the position follows to 0 so that it still points at b1.
  history.RemoveRecord(a.get());
  EXPECT_EQ(history.GetGroupCount(), 2);
  EXPECT_EQ(history.GetPosition(), 0);
  history.RemoveRecord(b.get());
  EXPECT_EQ(history.GetGroupCount(), 0);
  EXPECT_EQ(history.GetPosition(), -1);

  SetCaption(a, QStringLiteral("a2"));
  SetCaption(b, QStringLiteral("b3"));
  history.Undo();
  history.Undo();  // position -1; the group of b is a later group
  // The dropped group lies above the position, which therefore must not move.
  history.RemoveRecord(b.get());
  EXPECT_EQ(history.GetPosition(), -1);
  EXPECT_EQ(history.GetGroupCount(), 1);
}

TEST_F(ChangesHistoryTest, ARecordAddedTwiceKeepsItsFirstStateAndIsRemovedCompletely) {
  auto record = Record();
  auto other = Record(2);
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("first")));
  history.BeginChange();
  // AddChange returns the record's index within the open group; adding the record again returns
  // the index it already has.
  EXPECT_EQ(history.AddChange(record), 0);
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("second")));
  EXPECT_EQ(history.AddChange(other), 1);
  EXPECT_EQ(history.AddChange(record), 0);  // no second entry
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("third")));
  other->SetValue(T::IptcCaption, Variant(QStringLiteral("x")));
  history.EndChange();
  ASSERT_EQ(history.GetGroup(0).size(), 2u);
  history.Undo();
  // Undo goes back to the first AddChange, not to "second", the value at the repeated call.
  EXPECT_EQ(Caption(*record), QStringLiteral("first"));

  history.Redo();
  history.RemoveRecord(record.get());
  ASSERT_EQ(history.GetGroupCount(), 1);
  // The group survives because the other record still has its entry. The undo below then changes
  // that record alone and leaves the removed one at "third".
  EXPECT_EQ(history.GetGroup(0).size(), 1u);
  history.Undo();
  EXPECT_EQ(Caption(*record), QStringLiteral("third"));
  EXPECT_EQ(Caption(*other), QString());
}

TEST_F(ChangesHistoryTest, UndoSkipsARecordFreedMeanwhile) {
  auto kept = Record(1);
  auto freed = Record(2);
  history.BeginChange();
  history.AddChange(kept);
  history.AddChange(freed);
  kept->SetValue(T::IptcCaption, Variant(QStringLiteral("k")));
  freed->SetValue(T::IptcCaption, Variant(QStringLiteral("f")));
  history.EndChange();
  // Gives up the test's pointer while the group still lists the record; undo and redo must pass
  // over that entry and still handle the other one.
  freed.reset();
  history.Undo();
  EXPECT_EQ(Caption(*kept), QString());
  history.Redo();
  EXPECT_EQ(Caption(*kept), QStringLiteral("k"));
}

TEST_F(ChangesHistoryTest, MisorderedCallsAreAssertions) {
  auto record = Record();
  EXPECT_THROW(history.AddChange(record), AssertionError);
  EXPECT_THROW(history.EndChange(), AssertionError);
  // This change is still open when the test ends, so the history is also destroyed in the middle
  // of a command.
  history.BeginChange();
  EXPECT_THROW(history.BeginChange(), AssertionError);
}

TEST_F(ChangesHistoryTest, UndoAndRedoOfOneCommandOverAThousandRecordsRestoreEveryRecord) {
  constexpr int kCount = 1000;
  std::vector<std::shared_ptr<TImageData>> records;
  std::vector<QStringList> before;
  for (int i = 0; i < kCount; ++i) {
    auto record = Record(i);
    // The different strides mix set and unset fields: record 0 gets all of them, record 1 only the
    // taken date. Undo thus has to restore missing values as well as old ones.
    if (i % 2 == 0) record->SetValue(T::IptcCaption, Variant(QStringLiteral("caption %1").arg(i)));
    if (i % 3 == 0) record->SetValue(T::IptcKeywords, Variant(QStringLiteral("k%1\nshared").arg(i)));
    if (i % 4 == 0) record->SetPosition(false, 1, 10 + i / 1000.0, 20, 1000, 1000, 1000, false);
    if (i % 5 == 0) record->SetValue(T::GpsAltitude, Variant(double(i)));
    record->SetValue(T::ExifTakenDate, Variant::FromDate(40000 + i));
    if (i % 7 == 0) record->SetTimeZone(1.0 / 24);
    records.push_back(record);
    before.push_back(State(*record));
  }

  history.BeginChange();
  for (int i = 0; i < kCount; ++i) {
    TImageData &record = *records[i];
    // Each record is added just before its own edits, while earlier records of the same command
    // are already changed.
    history.AddChange(records[i]);
    record.SetValue(T::IptcCaption, Variant(QStringLiteral("new %1").arg(i)));
    record.AddValue(T::IptcKeywords, Variant(QStringLiteral("added")));
    record.SetPosition(true, 2, 48 + i / 10000.0, 11, 90, 48.01, 11.01, false);
    record.SetValue(T::IptcCity, Variant(QStringLiteral("Town")));
    record.SetValue(T::GpsAltitude, Variant(500.0 + i));
    record.SetTimeZone(-3.0 / 24);
    record.SetTakenDateShift(i / 86400.0);
  }
  history.EndChange();
  std::vector<QStringList> after;
  for (auto &record : records) after.push_back(State(*record));
  ASSERT_EQ(history.GetGroup(0).size(), size_t(kCount));

  history.Undo();
  // ASSERT stops at the first record that differs, which avoids up to a thousand long listings.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(State(*records[i]), before[i]) << "record " << i;
  history.Redo();
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(State(*records[i]), after[i]) << "record " << i;
}

}  // namespace
}  // namespace quorvel
