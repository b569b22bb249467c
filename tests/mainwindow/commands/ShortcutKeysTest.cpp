/*
 * Checks the 16-bit form in which shortcuts are stored, and the table that carries them between
 * actions and an INI file. The first tests convert key sequences to numbers and back, including
 * those that have no counterpart on the other side. The rest build a TActionShortcuts from a few
 * actions, which fixes their defaults, and then load, save, set or reserve shortcuts. The actions
 * must therefore exist with their default shortcuts before the table is made.
 */
#include "mainwindow/commands/ActionShortcuts.h"
#include "mainwindow/commands/ShortcutKeys.h"

#include "common/IniFile.h"
#include "mainwindow/window/CommandTable.h"

#include <QAction>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

struct KeyCase {
  const char *Sequence;
  // The low byte is the key, the high bits are the modifiers: 0x2000 Shift, 0x4000 Ctrl, 0x8000
  // Alt. Shift+Ctrl+Z is 0x2000 + 0x4000 + 0x5A = 0x605A.
  quint16 Stored;
};

// Each pair is checked in both directions. Keypad keys have codes of their own, so Num+5 is 0x65
// while the 2 of the main keyboard is 0x32.
TEST(ShortcutKeysTest, KeySequencesConvertToStoredValuesAndBack) {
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
    ASSERT_FALSE(sequence.isEmpty()) << c.Sequence;
    EXPECT_EQ(KeySequenceToShortcut(sequence), std::optional<quint16>(c.Stored)) << c.Sequence;
    EXPECT_EQ(ShortcutToKeySequence(c.Stored), sequence) << c.Sequence;
  }
}

// A built-in shortcut without a stored form could not be written to the settings, and one that
// gave 0 would read as no shortcut. A new command with such a key fails here under its name.
TEST(ShortcutKeysTest, EveryBuiltInShortcutHasAStoredForm) {
  for (const TCommandInfo &command : CommandTable()) {
    if (!*command.Shortcut) continue;
    const QKeySequence sequence(QString::fromLatin1(command.Shortcut));
    const std::optional<quint16> stored = KeySequenceToShortcut(sequence);
    ASSERT_TRUE(stored && *stored != 0) << command.Name;
    EXPECT_EQ(ShortcutToKeySequence(*stored), sequence) << command.Name;
  }
}

TEST(ShortcutKeysTest, SequencesWithoutStoredFormAndValuesWithoutKey) {
  // No shortcut is a value that can be stored, 0. The nullopt of the next lines means something
  // else: the sequence cannot be expressed, be it for the Meta key, a second key press or a key
  // without a code.
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence()), std::optional<quint16>(0));
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(QStringLiteral("Meta+A"))), std::nullopt);
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+C"))), std::nullopt);
  EXPECT_EQ(KeySequenceToShortcut(QKeySequence(Qt::Key_VolumeUp)), std::nullopt);
  // Virtual keys with no counterpart here (mouse buttons, IME keys, an unused code).
  for (const quint16 value : {quint16{0}, quint16{0x01}, quint16{0x4001}, quint16{0x15}, quint16{0xFF}})
    EXPECT_TRUE(ShortcutToKeySequence(value).isEmpty()) << value;
}

class ActionShortcutsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static and not locals of this call.
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    // QAction::setShortcut needs an application object, and a process may have only one, so an
    // existing one is used.
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
  }

  // The object name is the key under which the table and the INI file know the action. The
  // shortcut given here becomes the default once a table is built from the list.
  QAction *Add(const char *name, const char *shortcut) {
    auto *action = new QAction(&owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    actions.append(action);
    return action;
  }

  // Parent of the actions, which it deletes at the end of the test; the list below holds plain
  // pointers.
  QObject owner;
  QList<QAction *> actions;
  QTemporaryDir folder;
};

// The stored values form a chain: undo takes Ctrl+E from edit, and edit takes Ctrl+F, which search
// has. Only the reservation keeps search from losing its key.
TEST_F(ActionShortcutsTest, StoredShortcutMovesToItsCommandUnlessReserved) {
  QAction *undo = Add("acFilesUndo", "Ctrl+Z");
  QAction *edit = Add("acFilesEditLocation", "Ctrl+E");
  QAction *search = Add("acFilesSearch", "Ctrl+F");
  TActionShortcuts table(actions);
  table.ReserveShortCut(0x4046);  // Ctrl+F belongs to a command outside the menus

  TIniFile ini(folder.filePath(QStringLiteral("config.ini")));
  // Written in lower case on purpose: the name must still find acFilesUndo.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acfilesundo"), 0x4045);          // Ctrl+E
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesEditLocation"), 0x4046);  // Ctrl+F
  // Names no action in the list; loading has to pass over it.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acGone"), 0x4047);
  table.LoadFromIni(actions, ini, QStringLiteral("Shortcuts"));

  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  // Ctrl+F is reserved: the stored command gets it and the other keeps it as well.
  EXPECT_EQ(edit->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(search->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
}

TEST_F(ActionShortcutsTest, OnlyChangedShortcutsAreStoredAndAValueWithoutKeyIsIgnored) {
  QAction *undo = Add("acFilesUndo", "Ctrl+Z");
  QAction *redo = Add("acFilesRedo", "Shift+Ctrl+Z");
  QAction *refresh = Add("acFilesRefresh", "F5");
  // Remembers the shortcuts as they are now. The changes below are made to the actions alone, and
  // saving finds them by comparing with these defaults.
  const TActionShortcuts table(actions);
  undo->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
  refresh->setShortcut(QKeySequence(QStringLiteral("Meta+R")));  // no stored form: never written

  const QString file = folder.filePath(QStringLiteral("config.ini"));
  {
    TIniFile ini(file);
    table.SaveToIni(actions, ini, QStringLiteral("Shortcuts"));
    ini.UpdateFile();
  }
  // A new object reads what UpdateFile wrote to disk, not what the first one held in memory.
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Shortcuts")), QStringList{QStringLiteral("acFilesUndo")});
  // Alt+Backspace: 0x8000 for Alt plus 0x08 for the key.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesUndo"), 0), 0x8008);

  // A value whose key has no counterpart leaves the command as it is.
  ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesRedo"), 0x4001);
  // Moves undo away from the stored value, so that the check below can pass only if loading sets
  // it again.
  undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  table.LoadFromIni(actions, ini, QStringLiteral("Shortcuts"));
  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Alt+Backspace")));
  EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Z")));
}

TEST_F(ActionShortcutsTest, SetShortCutTakesItFromTheOtherEntry) {
  Add("acFilesUndo", "Ctrl+Z");
  Add("acFilesRedo", "Shift+Ctrl+Z");
  TActionShortcuts table(actions);
  // 0x405A is Ctrl+Z, until now the key of undo. Setting it for redo leaves undo in the table with
  // 0, no shortcut.
  table.SetShortCut(QStringLiteral("acFilesRedo"), 0x405A);
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesRedo"))->ShortCut, 0x405A);
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesUndo"))->ShortCut, 0);
  // Available means not reserved: redo holds the key at this point and it still counts as
  // available.
  EXPECT_TRUE(table.IsShortCutAvailable(0x405A));
  table.ReserveShortCut(0x405A);
  EXPECT_FALSE(table.IsShortCutAvailable(0x405A));
  // Reserving a key drops the entry that held it, so FindByName may return null for a command that
  // was there before.
  EXPECT_EQ(table.FindByName(QStringLiteral("acFilesRedo")), nullptr);
}

}  // namespace
}  // namespace quorvel
