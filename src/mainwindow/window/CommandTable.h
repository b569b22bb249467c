#pragma once

#include <QList>

namespace quorvel {

// One command of the window: its name, where it sits in the menus, and its English caption (the
// catalogue's text for that command, translated when the captions are set).
struct TCommandInfo {
  const char *Name;
  const char *Menu;      // the main menu or submenu it belongs to; empty for hidden and deferred commands
  const char *Caption;
  const char *Hint;
  const char *Shortcut;  // portable key-sequence text; empty for none
  bool Built;            // a command whose work is not built yet stays hidden
  bool Checkable = false;
};

// The main menus in their order, with their English captions.
struct TMenuInfo {
  const char *Name;
  const char *Caption;
};

const QList<TMenuInfo> &MainMenus();
// Every command of the window, deferred ones included, in menu order.
const QList<TCommandInfo> &CommandTable();
// Null when no command has the name.
const TCommandInfo *FindCommand(const char *name);

}  // namespace quorvel
