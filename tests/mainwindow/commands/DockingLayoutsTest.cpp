/*
 * Checks how a list of named window layouts is edited, written to bytes and read back. Most tests
 * build a list, turn it into bytes with SaveToBytes or write them by hand, load them into another
 * list and compare the names in order. Some patch or cut the bytes at fixed offsets, so they
 * depend on the exact field order and on the text lengths in ThreeLayouts. The second argument of
 * LoadFromBytes chooses between replacing the list (false) and merging into it (true).
 */
#include "mainwindow/commands/DockingLayouts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

QStringList Names(const TDockingLayouts &layouts) {
  QStringList names;
  for (int i = 0; i < layouts.GetCount(); ++i) names.append(layouts.GetName(i));
  return names;
}

// The file's integers are little-endian.
void AppendInt(QByteArray &bytes, qint32 value) {
  char raw[4];
  qToLittleEndian(value, raw);
  // The length is given because the bytes contain zeros: 2 becomes 02 00 00 00, which an append of
  // a C string would cut short.
  bytes.append(raw, 4);
}

// The lengths of "last", "Map big", the trimmed "Preview" and the arrangements are built into the
// offsets of the tests below, so changing a text here means changing those too.
TDockingLayouts ThreeLayouts() {
  TDockingLayouts layouts;
  layouts.RememberLastLayout("last", false);
  layouts.AddOrReplaceLayout(QStringLiteral("Map big"), "arr-1", true);
  layouts.AddOrReplaceLayout(QStringLiteral(" Preview "), "arr-2", false);
  layouts.AddOrReplaceLayout(QStringLiteral("Süd"), "arr-3", true);
  return layouts;
}

TEST(DockingLayoutsTest, SavedLayoutsLoadAgainWithNamesBytesAndFlags) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("layouts.dat"));
  ThreeLayouts().SaveLayouts(file);
  TDockingLayouts loaded;
  // An entry already in the list shows that loading a file replaces the content instead of adding
  // to it.
  loaded.AddOrReplaceLayout(QStringLiteral("replaced"), "x", true);
  loaded.LoadLayouts(file);
  EXPECT_EQ(Names(loaded), (QStringList{"Map big", "Preview", "Süd"}));
  EXPECT_EQ(loaded.LastArrangement(), "last");
  EXPECT_FALSE(loaded.LastMapEditPanelVisible());
  EXPECT_EQ(loaded.GetLayout(1)->Arrangement, "arr-2");
  EXPECT_FALSE(loaded.GetLayout(1)->MapEditPanelVisible);
  EXPECT_TRUE(loaded.GetLayout(2)->MapEditPanelVisible);
  EXPECT_EQ(loaded.GetLayout(3), nullptr);
  EXPECT_EQ(loaded.GetName(-1), QString());
}

TEST(DockingLayoutsTest, AFileCutAtEveryLengthLoadsTheLayoutsBeforeTheCut) {
  const QByteArray whole = ThreeLayouts().SaveToBytes();
  // The offsets at which each record ends.
  const qsizetype header = 4 + 4 + 4 + 1 + 4;
  // A record is name length, name, arrangement length, arrangement and one flag byte. The header
  // takes 17 bytes, so the first record ends at 17 + 21 = 38 and the second at 59.
  const qsizetype record1 = header + 4 + 7 + 4 + 5 + 1;
  const qsizetype record2 = record1 + 4 + 7 + 4 + 5 + 1;
  for (qsizetype length = 0; length <= whole.size(); ++length) {
    TDockingLayouts layouts;
    layouts.LoadFromBytes(whole.left(length), false);
    // A record counts only once its last byte, the flag, is there: 37 bytes give no layout, 38
    // give one, 58 still one and 59 two.
    const int expected = length >= whole.size() ? 3 : length >= record2 ? 2 : length >= record1 ? 1 : 0;
    EXPECT_EQ(layouts.GetCount(), expected) << length;
  }
}

TEST(DockingLayoutsTest, LengthsBeyondTheBytesLeftOrNegativeDoNotReadPastTheEnd) {
  // Offset 17, just after the header, holds the length of the first layout's name; its text starts
  // at 21.
  QByteArray bytes = ThreeLayouts().SaveToBytes();
  // The first layout's name claims 2 GB.
  qToLittleEndian<qint32>(0x7FFFFFF0, bytes.data() + 17);
  TDockingLayouts layouts;
  layouts.LoadFromBytes(bytes, false);
  EXPECT_EQ(layouts.GetCount(), 0);
  // A negative length is an empty text: the layout without arrangement is dropped, the next read on.
  QByteArray negative = ThreeLayouts().SaveToBytes();
  qToLittleEndian<qint32>(-5, negative.data() + 17);
  // The seven bytes of "Map big" go too, so that the arrangement's length directly follows the
  // negative name length and the later records stay aligned.
  negative.remove(21, 7);
  TDockingLayouts second;
  second.LoadFromBytes(negative, false);
  EXPECT_EQ(Names(second), (QStringList{"", "Preview", "Süd"}));
}

TEST(DockingLayoutsTest, DuplicateNamesGetNumbersAndMergingTwiceAddsNothing) {
  TDockingLayouts source;
  source.AddOrReplaceLayout(QStringLiteral("Work"), "a", true);
  source.AddOrReplaceLayout(QStringLiteral("Other"), "b", true);
  QByteArray bytes = source.SaveToBytes();

  TDockingLayouts target;
  target.AddOrReplaceLayout(QStringLiteral("work"), "different", true);
  // The flag differs from the source's, yet "Other" is not added again: equal name and arrangement
  // are enough. "work" matches "Work" but has another arrangement, so the incoming one is
  // numbered.
  target.AddOrReplaceLayout(QStringLiteral("Other"), "b", false);
  target.LoadFromBytes(bytes, true);
  EXPECT_EQ(Names(target), (QStringList{"work", "Other", "Work (2)"}));
  target.LoadFromBytes(bytes, true);
  EXPECT_EQ(Names(target), (QStringList{"work", "Other", "Work (2)"}));

  // One file holding a name twice loads the second with " (2)".
  TDockingLayouts twice;
  twice.AddOrReplaceLayout(QStringLiteral("A"), "1", true);
  twice.AddOrReplaceLayout(QStringLiteral("B"), "2", true);
  // Adding "a" would replace "A", since names are compared without case; renaming is how the list
  // gets two equal names.
  twice.RenameLayout(1, QStringLiteral("a"));
  TDockingLayouts loaded;
  loaded.LoadFromBytes(twice.SaveToBytes(), false);
  EXPECT_EQ(Names(loaded), (QStringList{"A", "a (2)"}));
}

// A backup of many layouts of one name: each gets the next free number, past the numbers the list and
// the file already hold, and merging the same backup again adds none of them.
TEST(DockingLayoutsTest, ManyLayoutsOfOneNameTakeTheNextFreeNumbers) {
  TDockingLayouts source;
  for (int i = 1; i <= 6; ++i) {
    source.AddOrReplaceLayout(QStringLiteral("x"), QByteArray::number(i), true);
    source.RenameLayout(i - 1, QStringLiteral("a"));
  }
  source.AddOrReplaceLayout(QStringLiteral("a (2)"), "7", true);
  const QByteArray bytes = source.SaveToBytes();

  TDockingLayouts target;
  target.AddOrReplaceLayout(QStringLiteral("A (3)"), "mine", true);
  target.LoadFromBytes(bytes, true);
  // Names are given out in file order. The second "a" takes "a (2)", the third skips 3 because of
  // "A (3)" and becomes "a (4)", and the file's own "a (2)" comes last and finds its name taken.
  EXPECT_EQ(Names(target), (QStringList{"A (3)", "a", "a (2)", "a (4)", "a (5)", "a (6)", "a (7)", "a (2) (2)"}));
  target.LoadFromBytes(bytes, true);
  EXPECT_EQ(target.GetCount(), 8);

  TDockingLayouts many;
  for (int i = 0; i < 300; ++i) {
    many.AddOrReplaceLayout(QStringLiteral("x"), QByteArray::number(i), true);
    many.RenameLayout(i, QStringLiteral("a"));
  }
  TDockingLayouts loaded;
  loaded.LoadFromBytes(many.SaveToBytes(), false);
  ASSERT_EQ(loaded.GetCount(), 300);
  EXPECT_EQ(loaded.GetName(0), QStringLiteral("a"));
  for (int i = 1; i < 300; ++i) ASSERT_EQ(loaded.GetName(i), QStringLiteral("a (%1)").arg(i + 1));
  loaded.LoadFromBytes(many.SaveToBytes(), true);
  EXPECT_EQ(loaded.GetCount(), 300);
}

// A shared file of millions of layouts would become as many menu items at every start.
TEST(DockingLayoutsTest, LoadingAndMergingStopAtAThousandLayouts) {
  QByteArray bytes;
  const auto writeInt = [&bytes](qint32 value) { AppendInt(bytes, value); };
  writeInt(2);
  writeInt(0);
  bytes.append('\0');
  writeInt(200000);
  for (int i = 0; i < 200000; ++i) {
    writeInt(1);
    bytes.append('a');
    // Each arrangement is different, so no entry can be passed over as a duplicate and only the
    // limit ends the load.
    const QByteArray arrangement = QByteArray::number(i);
    writeInt(static_cast<qint32>(arrangement.size()));
    bytes.append(arrangement);
    bytes.append('\1');
  }
  TDockingLayouts loaded;
  loaded.LoadFromBytes(bytes, false);
  EXPECT_EQ(loaded.GetCount(), 1000);

  TDockingLayouts mine;
  mine.AddOrReplaceLayout(QStringLiteral("Mine"), "arr", true);
  mine.LoadFromBytes(bytes, true);
  // The limit covers the whole list: one layout of its own leaves room for 999 from the file.
  EXPECT_EQ(mine.GetCount(), 1000);
  EXPECT_EQ(mine.GetName(0), QStringLiteral("Mine"));
}

TEST(DockingLayoutsTest, VersionOneFileHasNoFlagsAndLoadsAllVisible) {
  QByteArray bytes;
  const auto putInt = [&bytes](qint32 value) { AppendInt(bytes, value); };
  putInt(1);
  putInt(2);
  bytes.append("LL");
  putInt(1);
  putInt(3);
  bytes.append("One");
  putInt(1);
  bytes.append("x");
  TDockingLayouts layouts;
  layouts.RememberLastLayout("old", false);
  layouts.LoadFromBytes(bytes, false);
  ASSERT_EQ(Names(layouts), QStringList{"One"});
  EXPECT_TRUE(layouts.GetLayout(0)->MapEditPanelVisible);
  EXPECT_FALSE(layouts.LastMapEditPanelVisible());  // the file has no flag for it: it stays
  // Saving writes version 2 even after a version 1 file was loaded.
  EXPECT_EQ(layouts.SaveToBytes().left(4), QByteArray("\x02\x00\x00\x00", 4));
}

TEST(DockingLayoutsTest, ReplaceKeepsThePlaceAndMoveAndEditReorder) {
  TDockingLayouts layouts = ThreeLayouts();
  layouts.AddOrReplaceLayout(QStringLiteral("PREVIEW"), "new", true);
  EXPECT_EQ(Names(layouts), (QStringList{"Map big", "PREVIEW", "Süd"}));
  EXPECT_EQ(layouts.GetLayout(1)->Arrangement, "new");
  // The lookup ignores case and surrounding spaces; a target past the end, like 99 below, means
  // the last place.
  layouts.MoveLayout(QStringLiteral(" süd "), 0);
  EXPECT_EQ(Names(layouts), (QStringList{"Süd", "Map big", "PREVIEW"}));
  layouts.MoveLayout(QStringLiteral("Map big"), 99);
  EXPECT_EQ(Names(layouts), (QStringList{"Süd", "PREVIEW", "Map big"}));
  // Each edit pairs an index in the list as it was before with a new name, and the order of the
  // edits becomes the new order. Index 1, "PREVIEW", is not mentioned and is therefore removed.
  layouts.ApplyEdits({{2, QStringLiteral("Big")}, {0, QStringLiteral("South")}});
  EXPECT_EQ(Names(layouts), (QStringList{"Big", "South"}));
  EXPECT_EQ(layouts.GetLayout(0)->Arrangement, "arr-1");
}

}  // namespace
}  // namespace quorvel
