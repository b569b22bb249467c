/*
 * Drives TColumnsAndCaptions, the logic behind editing the field lists and their saved layouts,
 * without a window. TValues owns the settings and hands out pointers to them; the logic writes its
 * edits through these, so the tests compare its lists with the values themselves. Layouts go to an
 * ini file in a temporary folder, and dialogs are answered from scripts queued before the call.
 */
#include "editing/ColumnsAndCaptions.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/storage/IniFile.h"
#include "common/storage/StreamEncoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// The caller's values: five sets with a few visible fields each.
struct TValues {
  // Indexed by TLayoutList, as in sets[llMapHints].
  std::array<TImageInfoFields, kLayoutListCount> sets;
  int size = 150;
  int lines = 3;
  bool showCaption = false;
  // "#" is also the name that ChooseDefault sets; an edit such as a move leaves the name empty.
  QString layoutName = QStringLiteral("#");

  TValues() { Defaults(); }
  void Defaults() {
    for (TImageInfoFields &set : sets) {
      set.SetDefaults();
      for (int i = 0; i < set.GetCount(); ++i) set.GetField(i)->Visible = i < 4;
      set.ShowFileName = true;
      set.ShowThumbnail = false;
    }
  }
  // The target points into this object and its callback captures this, so the object must stay in
  // place and outlive the logic. The tests declare it first for that reason to hold: locals are
  // destroyed in reverse order.
  TLayoutTarget Target() {
    TLayoutTarget target;
    for (int i = 0; i < kLayoutListCount; ++i) target.Sets[i] = &sets[i];
    target.ThumbnailSize = &size;
    target.LinesCount = &lines;
    target.ShowCaption = &showCaption;
    target.LayoutName = &layoutName;
    target.SetDefaults = [this] { Defaults(); };
    return target;
  }
};

std::vector<T> Order(const TImageInfoFields &set) {
  std::vector<T> order;
  for (int i = 0; i < set.GetCount(); ++i) order.push_back(set.GetField(i)->FieldType);
  return order;
}

std::vector<T> ListOrder(const TColumnsAndCaptions &logic, TLayoutList list) {
  std::vector<T> order;
  // The entry for the file name stands for ShowFileName and not for a field of the order, so it is
  // left out to match Order.
  for (const TLayoutEntry &entry : logic.Entries(list))
    if (!entry.IsName()) order.push_back(entry.Field);
  return order;
}

class ColumnsAndCaptionsTest : public ::testing::Test {
 protected:
  // Each test gets its own fixture and with it an empty folder, so no layout is carried from one
  // test to the next.
  QTemporaryDir dir;
  QString ini() const { return dir.filePath(QStringLiteral("config.ini")); }
};

TEST_F(ColumnsAndCaptionsTest, HintOrderStaysAsShownAfterRepeatedMoves) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  int changes = 0;
  logic.OnChange = [&changes] { ++changes; };
  int row = 5;
  // Move returns the entry's new row, which feeds the next call: 5, 4, 3, 2. With the one move
  // below, that makes four change notices.
  for (int i = 0; i < 3; ++i) row = logic.Move(llReportHints, row, -1);
  EXPECT_EQ(row, 2);
  logic.Move(llMapHints, 1, 1);
  EXPECT_EQ(changes, 4);
  // Twice, so that no field drifts when the same lists are stored again.
  for (int pass = 0; pass < 2; ++pass) {
    // Editing another list must leave the order of both hint lists as it is shown.
    logic.CheckAll(llColumns, true);
    EXPECT_EQ(Order(values.sets[llReportHints]), ListOrder(logic, llReportHints));
    EXPECT_EQ(Order(values.sets[llMapHints]), ListOrder(logic, llMapHints));
  }
  // The file name, absent from the column list, comes after every listed field.
  EXPECT_EQ(Order(values.sets[llColumns]).back(), T::Filename);
  EXPECT_EQ(values.layoutName, QString());
}

// Row 0 of the hint list is the name entry, so row 1 cannot move above it but row 2 can move to
// row 1. The column list has no such entry, and there row 1 may go to the top.
TEST_F(ColumnsAndCaptionsTest, NameEntryStaysOnTop) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  EXPECT_TRUE(logic.Entries(llThumbnailHints)[0].IsName());
  EXPECT_FALSE(logic.CanMove(llThumbnailHints, 0, 1));
  EXPECT_FALSE(logic.CanMove(llThumbnailHints, 1, -1));
  EXPECT_TRUE(logic.CanMove(llThumbnailHints, 2, -1));
  EXPECT_TRUE(logic.CanMove(llColumns, 1, -1));
  EXPECT_FALSE(logic.CanMove(llColumns, 0, -1));
  logic.SetChecked(llThumbnailHints, 0, false);
  EXPECT_FALSE(values.sets[llThumbnailHints].ShowFileName);
}

TEST_F(ColumnsAndCaptionsTest, MoreVisibleLinesShowTheNextFields) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  // The first fields are visible; the file name is not in the caption list.
  const int visible = logic.VisibleCaptionCount();
  // Asking for more lines than there are visible captions checks further fields from the top until
  // the count fits.
  logic.SetLinesCount(visible + 2);
  EXPECT_EQ(logic.VisibleCaptionCount(), visible + 2);
  const std::vector<TLayoutEntry> &entries = logic.Entries(llCaptions);
  for (int i = 0; i < visible + 2; ++i) EXPECT_TRUE(entries[i].Checked) << i;
  for (size_t i = visible + 2; i < entries.size(); ++i) EXPECT_FALSE(entries[i].Checked) << i;
  EXPECT_EQ(values.lines, visible + 2);
  // Fewer visible fields than lines lower the lines.
  logic.CheckAll(llCaptions, false);
  EXPECT_EQ(values.lines, 0);
}

// The first caption cannot start a group; for the others ToggleGroup switches the mark on the
// field itself, so a second call takes it back.
TEST_F(ColumnsAndCaptionsTest, GroupStartsOnCaptionsOnly) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  EXPECT_FALSE(logic.CanToggleGroup(0));
  logic.ToggleGroup(2);
  const T field = logic.Entries(llCaptions)[2].Field;
  EXPECT_TRUE(values.sets[llCaptions].FieldByType(field)->GroupStart);
  logic.ToggleGroup(2);
  EXPECT_FALSE(values.sets[llCaptions].FieldByType(field)->GroupStart);
}

TEST_F(ColumnsAndCaptionsTest, DefaultThenCancelRestoresTheOpeningValues) {
  TValues values;
  // Done before the logic is built, since the constructor records the values that Restore brings
  // back.
  values.sets[llMapHints].MoveField(T::IptcCity, 0);
  const auto mapOrder = Order(values.sets[llMapHints]);
  values.layoutName = QStringLiteral("Trip");
  TColumnsAndCaptions logic(values.Target(), ini());
  logic.ChooseDefault();
  EXPECT_EQ(values.layoutName, QStringLiteral("#"));
  // Size 120 and the shown caption come from ChooseDefault itself; the SetDefaults callback in
  // TValues touches the field sets alone.
  EXPECT_EQ(values.size, 120);
  EXPECT_TRUE(values.showCaption);
  // Makes sure the default really changed the order, or the check after Restore would prove
  // nothing.
  EXPECT_NE(Order(values.sets[llMapHints]), mapOrder);
  logic.Restore();
  EXPECT_EQ(Order(values.sets[llMapHints]), mapOrder);
  EXPECT_EQ(values.size, 150);
  EXPECT_FALSE(values.showCaption);
  EXPECT_EQ(values.layoutName, QStringLiteral("Trip"));
}

TEST_F(ColumnsAndCaptionsTest, SavedLayoutReadsBack) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  logic.SetThumbnailSize(250);
  logic.Move(llMapHints, 3, -1);
  logic.SaveLayout(QStringLiteral("Trip"));
  const auto mapOrder = Order(values.sets[llMapHints]);
  // Taken from the values after saving, as the expected number depends on the visible captions.
  const int lines = values.lines;

  logic.ChooseDefault();
  // Moves the line count away from the saved one, so the layout has to bring it back.
  values.lines = 1;
  logic.ChooseLayout(QStringLiteral("Trip"));
  EXPECT_EQ(values.size, 250);
  EXPECT_EQ(values.lines, lines);
  EXPECT_EQ(Order(values.sets[llMapHints]), mapOrder);
  EXPECT_EQ(values.layoutName, QStringLiteral("Trip"));
  EXPECT_EQ(logic.LayoutNames(), QStringList{QStringLiteral("Trip")});
}

TEST_F(ColumnsAndCaptionsTest, OldLayoutLeavesWhatItLacks) {
  TValues values;
  // An order unlike the default, to show that a layout without map hints leaves them alone.
  values.sets[llMapHints].MoveField(T::IptcCity, 0);
  const auto mapOrder = Order(values.sets[llMapHints]);
  // A version 1 value: columns, captions, version, size, show caption and the report hints.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TImageInfoFields set;
    set.SetDefaults();
    set.SaveToStream(buffer);
    set.SaveToStream(buffer);
    // The version number stands behind the first two field sets, so a reader meets it only after
    // them.
    StreamWriteInt(buffer, 1);
    StreamWriteInt(buffer, 300);
    StreamWriteBool(buffer, true);
    set.SaveToStream(buffer);
  }
  TIniFile file(ini());
  file.WriteBinary(TColumnsAndCaptions::LayoutSection(), QStringLiteral("Old"), bytes);
  file.UpdateFile();

  // The old value holds no line count. Loading may lower the 2 to the number of visible captions
  // but must not raise it.
  values.lines = 2;
  TColumnsAndCaptions logic(values.Target(), ini());
  logic.ChooseLayout(QStringLiteral("Old"));
  EXPECT_EQ(values.size, 300);
  EXPECT_TRUE(values.showCaption);
  EXPECT_EQ(Order(values.sets[llMapHints]), mapOrder);
  EXPECT_LE(values.lines, 2);
}

TEST_F(ColumnsAndCaptionsTest, DamagedLayoutChangesNothing) {
  TValues values;
  TIniFile file(ini());
  TImageInfoFields set;
  set.SetDefaults();
  // Makes the stored set differ from the current columns in its visible fields, so a half-applied
  // layout would be noticed.
  set.ShowAll();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  set.SaveToStream(buffer);
  buffer.close();
  // The value ends after the first of the sets, so reading fails with one set already complete;
  // even that one must not reach the caller's values.
  file.WriteBinary(TColumnsAndCaptions::LayoutSection(), QStringLiteral("Short"), bytes);
  file.UpdateFile();

  const auto columns = Order(values.sets[llColumns]);
  const int visible = values.sets[llColumns].GetVisibleCount();
  TColumnsAndCaptions logic(values.Target(), ini());
  EXPECT_THROW(logic.ChooseLayout(QStringLiteral("Short")), StreamError);
  EXPECT_EQ(Order(values.sets[llColumns]), columns);
  EXPECT_EQ(values.sets[llColumns].GetVisibleCount(), visible);
  EXPECT_EQ(values.layoutName, QStringLiteral("#"));
}

// Reserved are the endings _1 to _20, also with nothing before them, as in "_5". _0 and _21 lie
// just outside.
TEST_F(ColumnsAndCaptionsTest, ContinuationSuffixesAreReserved) {
  const std::pair<const char *, bool> cases[] = {{"Trip_1", true},  {"Trip_2", true},  {"Trip_20", true},
                                                 {"Trip_21", false}, {"Trip_0", false}, {"Trip", false},
                                                 {"_5", true},      {"Trip_x", false}};
  for (const auto &[name, reserved] : cases)
    EXPECT_EQ(TColumnsAndCaptions::IsReservedName(QString::fromLatin1(name)), reserved) << name;
}

TEST_F(ColumnsAndCaptionsTest, SavingAsksForAFreeName) {
  TValues values;
  TColumnsAndCaptions logic(values.Target(), ini());
  logic.SaveLayout(QStringLiteral("Trip"));
  TScriptedPrompter prompter;
  TScriptedTextQuery query;
  // Four rounds follow, each using up one typed text and one answer, which gives the four requests
  // and four captions counted below. Blanks alone count as an empty name.
  query.AnswerText(QStringLiteral("  "));
  prompter.Answer(mrOk);  // the name may not be empty
  query.AnswerText(QStringLiteral("Walk_3"));
  prompter.Answer(mrOk);  // reserved suffix
  query.AnswerText(QStringLiteral("trip"));
  prompter.Answer(mrNo);  // replace? no: ask again
  // The name is trimmed and matched without regard to case, so it replaces "Trip"; the list then
  // holds the new spelling alone.
  query.AnswerText(QStringLiteral(" TRIP "));
  prompter.Answer(mrYes);
  EXPECT_TRUE(logic.SaveLayoutAsked(nullptr));
  EXPECT_EQ(logic.LayoutNames(), QStringList{QStringLiteral("TRIP")});
  EXPECT_EQ(values.layoutName, QStringLiteral("TRIP"));
  EXPECT_EQ(prompter.Requests().size(), 4);
  EXPECT_EQ(query.Captions().size(), 4);
  EXPECT_EQ(prompter.Requests()[0].Text, QStringLiteral("The name of the template may not be empty."));
  EXPECT_EQ(prompter.Requests()[2].Text, QStringLiteral("The name \"trip\" exists already.\r\n\r\nReplace?"));

  // No text means the query was cancelled: nothing is saved and the result is false.
  query.AnswerText(std::nullopt);
  EXPECT_FALSE(logic.SaveLayoutAsked(nullptr));

  // Removing the layout in use also clears the current name.
  logic.RemoveLayout(QStringLiteral("TRIP"));
  EXPECT_TRUE(logic.LayoutNames().isEmpty());
  EXPECT_EQ(values.layoutName, QString());
}

}  // namespace
}  // namespace quorvel
