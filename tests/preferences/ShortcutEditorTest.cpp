/*
 * Checks an editor that keeps a user's shortcut choices apart from the commands themselves. The
 * fixture creates the commands, records their shortcuts as the built-in state and reserves one
 * key; a test may then change the live actions to play the user's settings before it builds an
 * editor from both. Edits stay in the editor until ApplyTo writes them to the actions, while
 * differences are counted against the built-in state throughout.
 */
#include "preferences/ShortcutEditor.h"

#include "settings/actions/ShortcutKeys.h"

#include <QAction>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A shortcut is one 16-bit value, modifier bits joined by OR with a key code; 0 stands for no
// shortcut.
constexpr quint16 kCtrlO = kShortcutCtrl | 'O';
constexpr quint16 kCtrlS = kShortcutCtrl | 'S';
constexpr quint16 kF5 = 0x74;
constexpr quint16 kCtrlQ = kShortcutCtrl | 'Q';

class ShortcutEditorTest : public ::testing::Test {
 protected:

  // Commands as built: open Ctrl+O, save Ctrl+S, refresh F5, about none; Ctrl+Q reserved.
  ShortcutEditorTest() {
    // The cast on 0 gives all four pairs one type; a plain 0 would make a pair with int, and the
    // type of the braced list could not be deduced.
    for (const auto &[name, shortcut] : {std::pair{"acOpen", kCtrlO}, std::pair{"acSave", kCtrlS},
                                         std::pair{"acRefresh", kF5}, std::pair{"acAbout", quint16(0)}}) {
      auto *action = new QAction(QString::fromLatin1(name), &owner);
      action->setObjectName(QString::fromLatin1(name));
      action->setShortcut(ShortcutToKeySequence(shortcut));
      actions.append(action);
    }
    // Taken once the actions carry their first shortcuts; what a test sets on them later counts as
    // the user's change.
    built = TActionShortcuts(actions);
    built.ReserveShortCut(kCtrlQ);
  }

  // Gives nullptr for a name the constructor did not create, and the tests use the result
  // unchecked.
  QAction *Command(const char *name) const {
    for (QAction *action : actions)
      if (action->objectName() == QLatin1String(name)) return action;
    return nullptr;
  }

  // Owns the actions as their parent; declared first, so it is destroyed after the list that
  // points to them.
  QObject owner;
  QList<QAction *> actions;
  TActionShortcuts built;
};

TEST_F(ShortcutEditorTest, ColumnTextsShowChangedAndRemovedShortcuts) {
  // The user had moved Refresh to Ctrl+R and removed Save's shortcut.
  Command("acRefresh")->setShortcut(ShortcutToKeySequence(kShortcutCtrl | 'R'));
  Command("acSave")->setShortcut(QKeySequence());
  const TShortcutEditor editor(built, actions);
  struct Case {
    const char *name;
    int compared;
    QString text;
  };
  // Compare gives 0 for unchanged, 1 for another shortcut and -1 for a removed one; an unknown
  // name counts as unchanged.
  const Case cases[] = {
      {"acOpen", 0, QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText)},
      {"acRefresh", 1, QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText)},
      {"acSave", -1, QStringLiteral("removed")},
      {"acAbout", 0, QString()},
      {"acUnknown", 0, QString()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor.Compare(QString::fromLatin1(c.name)), c.compared);
    EXPECT_EQ(editor.ShortcutText(QString::fromLatin1(c.name)), c.text);
  }
  EXPECT_EQ(editor.DifferenceCount(), 2);
  EXPECT_TRUE(editor.CanSetToDefault(QStringLiteral("acSave")));
  EXPECT_FALSE(editor.CanSetToDefault(QStringLiteral("acOpen")));
}

TEST_F(ShortcutEditorTest, AssignIsAllowedOnlyForAnotherFreeShortcut) {
  const TShortcutEditor editor(built, actions);
  struct Case {
    const char *name;
    quint16 shortcut;
    bool allowed;
  };
  const Case cases[] = {
      {"acOpen", kCtrlO, false},            // its own
      {"acOpen", kCtrlQ, false},            // reserved by the program
      {"acOpen", kCtrlS, true},             // held by another: asked first
      {"acOpen", kShortcutAlt | 'X', true},  // free
      {"acOpen", 0, true},                  // removing it
      {"acUnknown", kF5, false},            // no entry
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.shortcut);
    EXPECT_EQ(editor.CanAssign(QString::fromLatin1(c.name), c.shortcut), c.allowed);
  }
}

TEST_F(ShortcutEditorTest, TakingAnotherCommandsShortcutAsksAndMovesIt) {
  TShortcutEditor editor(built, actions);
  QStringList asked;
  // No keeps both.
  EXPECT_FALSE(editor.Assign(QStringLiteral("acOpen"), kCtrlS, [&](const QString &holder) {
    asked.append(holder);
    return false;
  }));
  EXPECT_EQ(editor.ShortCut(QStringLiteral("acSave")), kCtrlS);
  EXPECT_EQ(editor.ShortCut(QStringLiteral("acOpen")), kCtrlO);
  // Yes moves it: never held twice.
  EXPECT_TRUE(editor.Assign(QStringLiteral("acOpen"), kCtrlS, [&](const QString &holder) {
    asked.append(holder);
    return true;
  }));
  EXPECT_EQ(asked, QStringList({QStringLiteral("acSave"), QStringLiteral("acSave")}));
  EXPECT_EQ(editor.ShortCut(QStringLiteral("acOpen")), kCtrlS);
  EXPECT_EQ(editor.ShortCut(QStringLiteral("acSave")), 0);
  EXPECT_EQ(editor.ShortcutText(QStringLiteral("acSave")), QStringLiteral("removed"));
  // A free shortcut goes without a question; the commands keep theirs until applied.
  EXPECT_TRUE(editor.Assign(QStringLiteral("acAbout"), kShortcutAlt | 'A', [](const QString &) {
    ADD_FAILURE() << "asked for a free shortcut";
    return false;
  }));
  EXPECT_EQ(Command("acOpen")->shortcut(), ShortcutToKeySequence(kCtrlO));
  editor.ApplyTo(actions);
  EXPECT_EQ(Command("acOpen")->shortcut(), ShortcutToKeySequence(kCtrlS));
  EXPECT_TRUE(Command("acSave")->shortcut().isEmpty());
  // Applying does not move the baseline. Against the built-in state Open has Ctrl+S for Ctrl+O,
  // Save has none for Ctrl+S, and About has Alt+A for none: three.
  EXPECT_EQ(editor.DifferenceCount(), 3);
  editor.ResetAll();
  EXPECT_EQ(editor.DifferenceCount(), 0);
  EXPECT_EQ(editor.ShortCut(QStringLiteral("acOpen")), kCtrlO);
}

// Each ampersand is dropped, doubled ones too, so "Save && &Close" keeps the two spaces around the
// pair. With no captions the name stands in.
TEST(ShortcutMenuPath, JoinsCaptionsWithoutAmpersands) {
  EXPECT_EQ(ShortcutMenuPath({QStringLiteral("&File"), QStringLiteral("Save && &Close")}, QStringLiteral("acX")),
            QStringLiteral("File | Save  Close"));
  EXPECT_EQ(ShortcutMenuPath({}, QStringLiteral("acHidden")), QStringLiteral("acHidden"));
}

}  // namespace
}  // namespace quorvel
