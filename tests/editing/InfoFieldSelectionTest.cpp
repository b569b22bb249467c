// The info-panel field lists: where added entries land, moves and removal.
#include "editing/InfoFieldSelection.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel;

// Uses one string as both text and name, so single letters are enough for the position tests; the
// last test covers entries where the two differ.
std::vector<TInfoFieldEntry> Entries(const QStringList &names) {
  std::vector<TInfoFieldEntry> entries;
  for (const QString &name : names) entries.push_back({name, name});
  return entries;
}

// Puts order and selection in one string: A, B, C with B selected gives "A [B] C".
QString MarkedTexts(const TInfoFieldList &list) {
  QStringList texts;
  for (size_t i = 0; i < list.Entries().size(); ++i)
    texts << (list.Selected()[i] ? QStringLiteral("[%1]") : QStringLiteral("%1")).arg(list.Entries()[i].Text);
  return texts.join(u' ');
}

// After Add only the added entries are selected and the first of them is current. In "a present
// entry before the point" the point lies behind C, at 3; taking out A shifts it to 2, so A and X
// land behind C and Current is 2.
TEST(InfoFieldSelection, AddedEntriesLandAfterTheSelectedCurrentOneOrAtTheEnd) {
  struct Case {
    const char *name;
    QStringList before;
    std::vector<bool> selected;
    int current;
    QStringList added;
    QString after;
    int newCurrent;
  } cases[] = {
      {"empty", {}, {}, -1, {"A", "B"}, "[A] [B]", 0},
      {"after the selected current", {"A", "B", "C"}, {false, true, false}, 1, {"X", "Y"}, "A B [X] [Y] C", 2},
      {"current not selected: the end", {"A", "B"}, {false, false}, 0, {"X"}, "A B [X]", 2},
      {"a present entry moves", {"A", "B", "C"}, {true, false, false}, 0, {"C"}, "A [C] B", 1},
      {"a present entry before the point", {"A", "B", "C"}, {false, false, true}, 2, {"A", "X"}, "B C [A] [X]", 2},
      {"a source twice", {"A"}, {false}, -1, {"X", "X"}, "A [X]", 1},
  };
  for (const Case &c : cases) {
    TInfoFieldList list;
    list.Assign(Entries(c.before));
    list.SetSelection(c.selected, c.current);
    list.Add(Entries(c.added));
    EXPECT_EQ(MarkedTexts(list), c.after) << c.name;
    EXPECT_EQ(list.Current(), c.newCurrent) << c.name;
  }
}

TEST(InfoFieldSelection, MovesKeepTheSelectionAndStopAtTheEnds) {
  TInfoFieldList list;
  list.Assign(Entries({"A", "B", "C", "D"}));
  list.SetSelection({false, true, false, true}, 3);
  EXPECT_TRUE(list.CanMoveUp());
  EXPECT_FALSE(list.CanMoveDown());
  // D is selected and last, so the whole move is refused; B does not move alone.
  list.MoveDown();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("A [B] C [D]"));
  list.MoveUp();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("[B] A [D] C"));
  // D was current at 3 and has moved to 2: Current follows its entry.
  EXPECT_EQ(list.Current(), 2);
  // The first entry selected: no Up, whatever else is selected.
  EXPECT_FALSE(list.CanMoveUp());
  list.MoveUp();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("[B] A [D] C"));
  list.MoveDown();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("A [B] C [D]"));
}

TEST(InfoFieldSelection, RemovingSelectsTheEntryAtTheOldPlace) {
  TInfoFieldList list;
  list.Assign(Entries({"A", "B", "C", "D"}));
  list.SetSelection({false, true, true, false}, 1);
  // B and C go, and D slides into row 1, where B stood, and is selected. Removing D, the last row,
  // falls back to A; removing A leaves an empty list with Current at -1.
  list.RemoveSelected();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("A [D]"));
  list.SetSelection({false, true}, 1);
  list.RemoveSelected();
  EXPECT_EQ(MarkedTexts(list), QStringLiteral("[A]"));
  list.RemoveSelected();
  EXPECT_EQ(MarkedTexts(list), QString());
  EXPECT_EQ(list.Current(), -1);
}

TEST(InfoFieldSelection, TheSelectionHoldsGroupsFirst) {
  TInfoFieldList groups;
  TInfoFieldList tags;
  groups.Assign({{"Camera", "Camera"}});
  // Text and name differ here, so the expected list shows that the selection is built from names.
  tags.Assign({{"Make of camera", "Make"}, {"ISO", "ISO"}});
  const TCustomFieldList expected{{"Camera", true}, {"Make", false}, {"ISO", false}};
  EXPECT_EQ(BuildInfoFieldSelection(groups, tags), expected);
}

}  // namespace
