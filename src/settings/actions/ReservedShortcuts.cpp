/*
 * Builds the fixed list of reserved keys in stored form and puts it into a shortcut table after
 * the commands outside the main menu have been reserved.
 */
#include "settings/actions/ReservedShortcuts.h"

#include "settings/actions/ActionShortcuts.h"
#include "settings/actions/ShortcutKeys.h"

namespace quorvel {

const QList<quint16> &ReservedShortcutKeys() {
  static const QList<quint16> keys = [] {
    QList<quint16> list;
    // Letters and digits have their ASCII code as virtual key code, so Ctrl+A is 0x4000 | 0x41 =
    // 0x4041.
    for (const char key : {'A', 'C', 'V', 'X', '2', '3', '4', '5', '6', '7', '8', '9'})
      list.append(kShortcutCtrl | static_cast<quint16>(key));
    const quint16 f4 = 0x73;
    const quint16 f1 = 0x70;
    list.append(kShortcutAlt | f4);
    list.append(kShortcutAlt | f1);
    list.append(kShortcutCtrl | 'Z');
    const quint16 home = 0x24, left = 0x25, right = 0x27, end = 0x23;
    for (const quint16 key : {home, left, right, end}) list.append(kShortcutCtrl | key);
    list.append(kShortcutShift | kShortcutCtrl | 'Z');
    for (const char key : {'Z', '0', '1', '2', '3', '4', '5'}) list.append(static_cast<quint16>(key));
    return list;
  }();
  return keys;
}

void ReserveWindowShortcuts(TActionShortcuts &shortcuts, const QSet<QString> &mainMenuCommands) {
  // This has to run first because it empties the reserved list; the fixed keys would be lost if
  // they were added before it.
  shortcuts.ReserveUnlistedShortCuts(mainMenuCommands);
  for (const quint16 key : ReservedShortcutKeys()) shortcuts.ReserveShortCut(key);
}

}  // namespace quorvel
