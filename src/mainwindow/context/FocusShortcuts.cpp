/*
 * Works out which key sequence a command holds for the current focus. KeysGiven picks the table
 * entries in force; FocusShortcut looks for the command among them first, then for a reason to
 * give its own key up, and otherwise returns that key. An empty result means the command holds no
 * shortcut for now.
 */
#include "mainwindow/context/FocusShortcuts.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

struct TFocusKey {
  std::optional<TShortcutFocus> Focus;  // none: the open Edit menu, whose keys win over the focused control's
  const char *Command;
  const char *Key;
};

const TFocusKey kFocusKeys[] = {
    {TShortcutFocus::TracksTree, "acTracksRemove", "Del"},
    {TShortcutFocus::TracksTree, "acTracksSelectAll", "Ctrl+A"},
    {TShortcutFocus::TrackPointsTree, "acTrackpointsDelete", "Del"},
    {TShortcutFocus::TrackPointsTree, "acTrackpointsSelectAll", "Ctrl+A"},
    {TShortcutFocus::FileList, "acFilesSelectAll", "Ctrl+A"},
    {std::nullopt, "acFilesSelectAll", "Ctrl+A"},
};

// In an edit box these keys undo typing and move the cursor.
const char *const kEditBoxKeys[] = {"acFilesUndo", "acFilesFirst", "acFilesPrev", "acFilesNext", "acFilesLast",
                                    "acFilesRedo"};

// The menu's entries go in first and claim their keys: with the tracks tree focused and the menu
// open, acFilesSelectAll gets Ctrl+A, acTracksSelectAll is left out and acTracksRemove still gets
// Del.
QList<const TFocusKey *> KeysGiven(TShortcutFocus focus, bool editMenuOpen) {
  QList<const TFocusKey *> given;
  const auto keyGiven = [&given](const char *key) {
    return std::any_of(given.cbegin(), given.cend(), [key](const TFocusKey *entry) { return qstrcmp(entry->Key, key) == 0; });
  };
  if (editMenuOpen)
    for (const TFocusKey &entry : kFocusKeys)
      if (!entry.Focus) given.append(&entry);
  for (const TFocusKey &entry : kFocusKeys)
    if (entry.Focus == focus && !keyGiven(entry.Key)) given.append(&entry);
  return given;
}

}  // namespace

QString FocusShortcut(const QString &command, const QString &own, TShortcutFocus focus, bool editMenuOpen) {
  const QList<const TFocusKey *> given = KeysGiven(focus, editMenuOpen);
  for (const TFocusKey *entry : given)
    if (command == QLatin1String(entry->Command)) return QString::fromLatin1(entry->Key);
  // A table command whose own key is its table key loses it outside its focus: acTracksRemove with
  // Del gets nothing in the file list, while with F8 as its own key it goes on to the checks
  // below.
  for (const TFocusKey &entry : kFocusKeys)
    if (command == QLatin1String(entry.Command) && own == QLatin1String(entry.Key)) return {};
  if (focus == TShortcutFocus::EditBox &&
      std::any_of(std::begin(kEditBoxKeys), std::end(kEditBoxKeys),
                  [&command](const char *name) { return command == QLatin1String(name); }))
    return {};
  // Commands outside the table give way as well: one with Ctrl+A as its own gets nothing while the
  // file list has the focus.
  for (const TFocusKey *entry : given)
    if (own == QLatin1String(entry->Key)) return {};
  return own;
}

}  // namespace quorvel
