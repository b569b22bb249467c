/*
 * Checks FocusShortcut, which decides the key a command holds at the moment from its own shortcut,
 * the place of the focus and whether the Edit menu is open. Several commands want the same keys,
 * such as Ctrl+A and Del, so the table pairs rivals under the same focus to show that one holds
 * the key while the other gives it up.
 */
#include "mainwindow/context/FocusShortcuts.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using F = TShortcutFocus;

// One call of FocusShortcut with its expected result.
struct TFocusCase {
  const char *What;
  const char *Command;
  // The command's own shortcut; empty for commands that get a key only while their tree has the
  // focus.
  const char *Own;
  F Focus;
  bool EditMenuOpen;
  // The key expected to be held, empty when the command must leave it to another holder.
  const char *Held;
};

// The rows work in groups. With the focus in the tracks tree, acTracksSelectAll holds Ctrl+A and
// acFilesSelectAll holds nothing; opening the Edit menu swaps the two. Change such rows together,
// or two commands could claim one key.
TEST(FocusShortcuts, EachKeyHasOneHolderWhereverTheFocusIs) {
  const TFocusCase cases[] = {
      {"undo in an edit box", "acFilesUndo", "Ctrl+Z", F::EditBox, false, ""},
      {"undo elsewhere", "acFilesUndo", "Ctrl+Z", F::TracksTree, false, "Ctrl+Z"},
      {"the user's undo key, also left to the box", "acFilesNext", "Alt+N", F::EditBox, false, ""},
      {"the user's undo key elsewhere", "acFilesNext", "Alt+N", F::Other, false, "Alt+N"},
      {"remove tracks in the tracks tree", "acTracksRemove", "", F::TracksTree, false, "Del"},
      {"remove tracks elsewhere", "acTracksRemove", "", F::TrackPointsTree, false, ""},
      {"a command's key of its own stays outside its tree", "acTracksRemove", "Ctrl+D", F::FileList, false,
       "Ctrl+D"},
      {"all tracks in the tracks tree", "acTracksSelectAll", "", F::TracksTree, false, "Ctrl+A"},
      {"delete points in the points list", "acTrackpointsDelete", "", F::TrackPointsTree, false, "Del"},
      {"all points in the points list", "acTrackpointsSelectAll", "", F::TrackPointsTree, false, "Ctrl+A"},
      {"all points in the tracks tree", "acTrackpointsSelectAll", "", F::TracksTree, false, ""},
      {"all files in the file list", "acFilesSelectAll", "Ctrl+A", F::FileList, false, "Ctrl+A"},
      {"all files leave the key to the tracks tree", "acFilesSelectAll", "Ctrl+A", F::TracksTree, false, ""},
      {"all files hold no key elsewhere", "acFilesSelectAll", "Ctrl+A", F::Other, false, ""},
      {"all files in the open Edit menu", "acFilesSelectAll", "Ctrl+A", F::Other, true, "Ctrl+A"},
      {"the open Edit menu wins over the tracks tree", "acFilesSelectAll", "Ctrl+A", F::TracksTree, true, "Ctrl+A"},
      {"so all tracks wait meanwhile", "acTracksSelectAll", "", F::TracksTree, true, ""},
      {"the tree's delete stays with the menu open", "acTracksRemove", "", F::TracksTree, true, "Del"},
      {"the menu leaves the undo to an edit box", "acFilesUndo", "Ctrl+Z", F::EditBox, true, ""},
      {"a user's Del leaves it to the tracks tree", "acFilesOrTracksSelectNone", "Del", F::TracksTree, false, ""},
      {"and to the points list", "acFilesOrTracksSelectNone", "Del", F::TrackPointsTree, false, ""},
      {"a user's Del elsewhere", "acFilesOrTracksSelectNone", "Del", F::FileList, false, "Del"},
      {"other keys stay in the tracks tree", "acSaveChanges", "Ctrl+S", F::TracksTree, false, "Ctrl+S"},
  };
  for (const TFocusCase &c : cases)
    EXPECT_EQ(FocusShortcut(QString::fromLatin1(c.Command), QString::fromLatin1(c.Own), c.Focus, c.EditMenuOpen),
              QString::fromLatin1(c.Held))
        << c.What;
}

}  // namespace
}  // namespace quorvel
