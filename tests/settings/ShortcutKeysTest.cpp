/*
 * Checks how shortcuts travel between Qt key sequences, the 16-bit values kept in the settings and
 * the table that assigns them to commands. The conversions are tested alone first, then
 * TActionShortcuts on a small set of QAction objects. The table takes the commands' shortcuts when
 * it is built, and that state is the baseline for what counts as changed. A shortcut normally
 * belongs to one entry, so giving it to a command takes it from another, while reserved shortcuts
 * stay outside this exchange.
 */
#include "settings/actions/ActionShortcuts.h"
#include "settings/actions/ShortcutKeys.h"

#include "common/storage/IniFile.h"
#include "mainwindow/window/CommandTable.h"

#include <QAction>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

struct KeyCase {
  const char *Sequence;
  // The low byte is the key and the high bits are the modifiers: 0x2000 Shift, 0x4000 Ctrl, 0x8000
  // Alt. Shift+Alt+Ctrl+A is therefore 0xE000 + 0x41 = 0xE041.
  quint16 Stored;
};

TEST(ShortcutKeysTest, KeySequencesConvertToStoredValuesAndBack) {
  // Keys of the number pad have codes of their own, so "Num+5" is 0x65 while a digit of the main
  // row, as in "Ctrl+2", uses its character code 0x32.
  const KeyCase cases[] = {
      {"Ctrl+E", 0x4045},       {"Shift+Ctrl+Z", 0x605A}, {"F5", 0x74},          {"F12", 0x7B},
      {"Alt+F4", 0x8073},       {"Ctrl+2", 0x4032},       {"Esc", 0x1B},         {"Ctrl+Home", 0x4024},
      {"Alt+Left", 0x8025},     {"PgDown", 0x22},         {"Del", 0x2E},         {"Ins", 0x2D},
      {"Return", 0x0D},         {"Space", 0x20},          {"Ctrl+,", 0x40BC},    {"Ctrl+-", 0x40BD},
      {"Ctrl+=", 0x40BB},       {"Ctrl+/", 0x40BF},       {"Ctrl+[", 0x40DB},    {"Ctrl+]", 0x40DD},
      {"Ctrl+;", 0x40BA},       {"Ctrl+'", 0x40DE},       {"Ctrl+`", 0x40C0},    {"Ctrl+\\", 0x40DC},
      {"Shift+Alt+Ctrl+A", 0xE041}, {"Num+5", 0x65},      {"Ctrl+Num+*", 0x406A}, {"Num++", 0x6B},
  };
  for (const KeyCase &c : cases) {
    const QKeySequence sequence(QString::fromLatin1(c.Sequence));
    // Qt turns a key name it cannot read into an empty sequence; a typing error in the table
    // should stop here and not show up as a failed conversion.
    ASSERT_FALSE(sequence.isEmpty()) << c.Sequence;
    EXPECT_EQ(KeySequenceToShortcut(sequence), std::optional<quint16>(c.Stored)) << c.Sequence;
    EXPECT_EQ(ShortcutToKeySequence(c.Stored), sequence) << c.Sequence;
  }
}

// Guards the command table: a new command whose shortcut cannot be stored fails here by name.
TEST(ShortcutKeysTest, EveryBuiltInShortcutHasAStoredForm) {
  for (const TCommandInfo &command : CommandTable()) {
    if (!*command.Shortcut) continue;
    const QKeySequence sequence(QString::fromLatin1(command.Shortcut));
    const std::optional<quint16> stored = KeySequenceToShortcut(sequence);
    // Zero is the stored form of no shortcut, so a command that has one must not end up with it.
    ASSERT_TRUE(stored && *stored != 0) << command.Name;
    EXPECT_EQ(ShortcutToKeySequence(*stored), sequence) << command.Name;
  }
}

TEST(ShortcutKeysTest, SequencesWithoutStoredFormAndValuesWithoutKey) {
  // An empty sequence has a stored form, 0, while nullopt means that the sequence cannot be stored
  // at all. Callers have to keep the two apart.
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence()), std::optional<quint16>(0));
  // There is no bit for the Meta key, and one value holds a single key press, so a sequence of two
  // cannot fit.
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(QStringLiteral("Meta+A"))), std::nullopt);
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C"))), std::nullopt);
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(Qt::Key_VolumeUp)), std::nullopt);
  // Virtual keys with no counterpart here (mouse buttons, IME keys, an unused code).
  for (const quint16 value : {quint16{0}, quint16{0x01}, quint16{0x4001}, quint16{0x15}, quint16{0xFF}})
    EXPECT_TRUE(ShortcutToKeySequence(value).isEmpty()) << value;
}

// Holds a handful of commands and a folder for the ini file. The list only points at the actions;
// the owner object deletes them.
class ActionShortcutsTest : public ::testing::Test {
 protected:

  // The object name is what the table and the ini keys refer to. The order of the calls matters to
  // tests that index the list.
  QAction *Add(const char *name, const char *shortcut) {
    auto *action = new QAction(&owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    actions.append(action);
    return action;
  }

  QObject owner;
  QList<QAction *> actions;
  QTemporaryDir folder;
};

TEST_F(ActionShortcutsTest, StoredShortcutMovesToItsCommandUnlessReserved) {
  QAction *undo = Add("acFilesUndo", "Ctrl+Z");
  QAction *edit = Add("acFilesEditLocation", "Ctrl+E");
  QAction *search = Add("acFilesSearch", "Ctrl+F");
  TActionShortcuts table(actions);
  // 0x4000 for Ctrl plus 0x46 for F. Reserving it before the stored values are loaded keeps it
  // from being taken away from the search command.
  table.ReserveShortCut(0x4046);  // Ctrl+F belongs to a command outside the menus

  TIniFile ini(folder.filePath(QStringLiteral("config.ini")));
  // The key is in lower case on purpose: stored names find their command whatever their case. Undo
  // takes Ctrl+E from the edit command, which has a stored value of its own.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acfilesundo"), 0x4045);          // Ctrl+E
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesEditLocation"), 0x4046);  // Ctrl+F
  // A stored name without a command is passed over.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acGone"), 0x4047);
  table.LoadStored(actions, TActionShortcuts::StoredInIni(ini, QStringLiteral("Shortcuts")));

  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  // Ctrl+F is reserved: the stored command gets it and the other keeps it as well.
  EXPECT_EQ(edit->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(search->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
}

TEST_F(ActionShortcutsTest, OnlyChangedShortcutsAreStoredAndAValueWithoutKeyIsIgnored) {
  QAction *undo = Add("acFilesUndo", "Ctrl+Z");
  QAction *redo = Add("acFilesRedo", "Shift+Ctrl+Z");
  QAction *refresh = Add("acFilesRefresh", "F5");
  // Built before the shortcuts change, so the table still knows the original ones and can tell
  // which commands differ when it saves.
  const TActionShortcuts table(actions);
  undo->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
  refresh->setShortcut(QKeySequence(QStringLiteral("Meta+R")));  // no stored form: never written

  const QString file = folder.filePath(QStringLiteral("config.ini"));
  {
    // The inner block ends before the file is opened again, so the checks read what UpdateFile put
    // on disk.
    TIniFile ini(file);
    table.SaveToIni(actions, ini, QStringLiteral("Shortcuts"));
    ini.UpdateFile();
  }
  TIniFile ini(file);
  // Redo is missing because it never changed, refresh because its new shortcut cannot be stored.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Shortcuts")), QStringList{QStringLiteral("acFilesUndo")});
  // 0x8000 for Alt plus 0x08 for Backspace.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesUndo"), 0), 0x8008);

  // A value whose key has no counterpart leaves the command as it is.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesRedo"), 0x4001);
  // Sets the original back, so that Alt+Backspace can only return from the stored value.
  undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  table.LoadStored(actions, TActionShortcuts::StoredInIni(ini, QStringLiteral("Shortcuts")));
  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Alt+Backspace")));
  EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
}

TEST_F(ActionShortcutsTest, SetShortCutTakesItFromTheOtherEntry) {
  Add("acFilesUndo", "Ctrl+Z");
  Add("acFilesRedo", "Shift+Ctrl+Z");
  TActionShortcuts table(actions);
  // 0x405A is Ctrl+Z, held by undo until now. Redo gets it and undo is left with 0, that is,
  // without a shortcut.
  table.SetShortCut(QStringLiteral("acFilesRedo"), 0x405A);
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesRedo"))->ShortCut, 0x405A);
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesUndo"))->ShortCut, 0);
  // Available means not reserved: the shortcut still counts as available although redo is using
  // it.
  EXPECT_TRUE(table.IsShortCutAvailable(0x405A));
  // Reserving a shortcut also removes the entry that holds it, so redo can no longer be found by
  // name. Code that keeps a pointer to an entry must not use it after this call.
  table.ReserveShortCut(0x405A);
  EXPECT_FALSE(table.IsShortCutAvailable(0x405A));
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesRedo")), nullptr);
}

}  // namespace
TEST_F(ActionShortcutsTest, ComparisonsWithTheBuiltTable) {
  Add("acFilesUndo", "Ctrl+Z");
  Add("acFilesRedo", "Shift+Ctrl+Z");
  Add("acFilesRefresh", "");
  const TActionShortcuts built(actions);
  // A copy to work on, so the built table stays as the state to compare with.
  TActionShortcuts working = built;
  EXPECT_EQ(working.CountDifferences(built), 0);
  working.SetShortCut(QStringLiteral("acFilesRefresh"), 0x405A);  // takes Ctrl+Z from undo
  struct Case {
    const char *name;
    int expected;
  };
  // The sign tells the direction: -1 for a shortcut lost, 1 for one gained, 0 for no change and
  // also for a name the table does not know.
  for (const Case &c : {Case{"acFilesUndo", -1}, Case{"acFilesRefresh", 1}, Case{"acFilesRedo", 0}, Case{"acGone", 0}})
    EXPECT_EQ(working.CompareShortCut(built, QString::fromLatin1(c.name)), c.expected) << c.name;
  // One assignment counts twice, for the command that gained the shortcut and the one that lost
  // it.
  EXPECT_EQ(working.CountDifferences(built), 2);
  // Carries the table over to the commands: index 0 is undo, now without a shortcut, and index 2
  // is refresh.
  working.ApplyTo(actions);
  EXPECT_TRUE(actions[0]->shortcut().isEmpty());
  EXPECT_EQ(actions[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
}

TEST_F(ActionShortcutsTest, UnlistedShortcutsAreReservedToTheLastEntry) {
  Add("acFilesUndo", "Ctrl+Z");
  Add("acHidden", "Ctrl+H");
  // Two unlisted commands stand next to each other at the end. A loop that skipped an entry after
  // removing one would miss this last one.
  Add("acLast", "Ctrl+L");
  TActionShortcuts table(actions);
  table.ReserveUnlistedShortCuts({QStringLiteral("acFilesUndo")});
  EXPECT_FALSE(table.IsShortCutAvailable(0x4048));
  EXPECT_FALSE(table.IsShortCutAvailable(0x404C));
  EXPECT_TRUE(table.IsShortCutAvailable(0x405A));
  // Read again from the commands, a reserved command gets no entry of its own.
  table.ReadFromActions(actions);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.GetItem(0)->ActionName, QStringLiteral("acFilesUndo"));
}

TEST_F(ActionShortcutsTest, SearchCommandsFollowTheNamedSearches) {
  Add("acFilesSearch", "Ctrl+F");
  TActionShortcuts table(actions);
  // Brings the commands in line with a list of search names. The callback receives each new action
  // and has to give it a parent, through which it is found and deleted later.
  const auto update = [&](const QStringList &names) {
    table.UpdateSearchActions(actions, names, QList<QByteArray>(names.size(), "(Rating = 1)"), [&](QAction *action) {
      action->setParent(&owner);
      actions.append(action);
    });
    // The list is rebuilt from the owner's children, because commands of deleted searches are gone
    // and their old pointers must not be used again.
    actions = owner.findChildren<QAction *>();
  };
  // Each search gets two commands, one to search and one to filter: with the built-in command that
  // makes 1 + 3 * 2 = 7. Deleting one search later leaves 1 + 2 * 2 = 5.
  update({QStringLiteral("Beach"), QStringLiteral("beach"), QStringLiteral("Rock & Roll")});
  const QString beach = NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Beach"));
  EXPECT_EQ(beach, QStringLiteral("Search") +
                       QString::fromLatin1(QCryptographicHash::hash("Beach", QCryptographicHash::Md5).toHex().toUpper()));
  // Names differing in case get commands of their own; "&" shows as itself.
  EXPECT_EQ(actions.size(), 7);
  EXPECT_NE(owner.findChild<QAction *>(NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("beach"))), nullptr);
  QAction *rock = owner.findChild<QAction *>(NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Rock & Roll")));
  ASSERT_NE(rock, nullptr);
  // Qt reads a single "&" in an action's text as the mark of a shortcut letter, so it is doubled
  // for display. The data keeps the exact name for looking the search up.
  EXPECT_EQ(rock->text(), QStringLiteral("Rock && Roll"));
  EXPECT_EQ(rock->data().toString(), QStringLiteral("Rock & Roll"));
  EXPECT_NE(table.FindByName(beach), nullptr);
  // The last search deleted: both of its commands and their entries go, the others stay.
  update({QStringLiteral("Beach"), QStringLiteral("beach")});
  EXPECT_EQ(actions.size(), 5);
  EXPECT_EQ(owner.findChild<QAction *>(NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("Rock & Roll"))), nullptr);
  EXPECT_EQ(table.FindByName(NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Rock & Roll"))), nullptr);
  EXPECT_NE(owner.findChild<QAction *>(QStringLiteral("acFilesSearch")), nullptr);
}

// The names serve as keys for stored shortcuts, so the digest must stay the same from one run to
// the next. A change to it would cut users' shortcuts off from their searches.
TEST(NamedSearchActionNameTest, DigestOfTheExactName) {
  EXPECT_EQ(NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("abc")),
            QStringLiteral("Search900150983CD24FB0D6963F7D28E17F72"));
  // Stored keys match without regard to case, so searches that differ only in case need the digest
  // to tell their commands apart.
  EXPECT_NE(NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("Sea")),
            NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("sea")));
}

}  // namespace quorvel
