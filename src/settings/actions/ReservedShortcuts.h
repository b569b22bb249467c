#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace quorvel {

class TActionShortcuts;

// The keys the shortcut editor never gives to a command, in the order they are reserved: the edit
// keys of the lists and boxes, the layout keys Ctrl+2 to Ctrl+9, the window's keys and the rating
// keys 0 to 5 (stored form, see ShortcutKeys.h).
const QList<quint16> &ReservedShortcutKeys();

// Reduces the table to the commands the main menu lists (the others' shortcuts become reserved),
// then reserves the fixed keys.
void ReserveWindowShortcuts(TActionShortcuts &shortcuts, const QSet<QString> &mainMenuCommands);

}  // namespace quorvel
