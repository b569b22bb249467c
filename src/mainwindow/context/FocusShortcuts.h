#pragma once

#include <QString>

namespace quorvel {

// The control with the keyboard focus, as far as the commands' shortcuts go.
enum class TShortcutFocus { Other, EditBox, FileList, TracksTree, TrackPointsTree };

// The shortcut (portable key-sequence text) the command holds while the focus is there, from the one it
// has as its own (built, stored or the user's). An edit box keeps the undo and navigation keys for its
// text; a focused list gives its keys to its own commands, which hold them nowhere else, and a command
// that has such a key as its own leaves it to them meanwhile, so no key is held twice. While the Edit
// menu is open its Select All holds Ctrl+A whatever has the focus.
QString FocusShortcut(const QString &command, const QString &own, TShortcutFocus focus, bool editMenuOpen);

}  // namespace quorvel
