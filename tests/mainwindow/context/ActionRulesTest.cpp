/*
 * Checks ComputeActionStates, which turns a snapshot of the window's state into a hash from
 * command name to enabled flag. The table test starts each row from the same idle input, lets the
 * row change a few fields and then compares a single entry of the hash. Two more tests look at the
 * hash as a whole: it is empty before creation or while closing, and before the window is ready
 * only map commands may be on. No window or QAction is built, so a failure points at the rules or
 * at a row's own input.
 */
#include "mainwindow/context/ActionRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// A ready, idle window with a loaded map and nothing in the list.
TActionRuleInput Idle() {
  // Fields not set here keep the defaults of TActionRuleInput, and the rows below depend on those,
  // for instance on an empty selection and on Busy being off.
  TActionRuleInput in;
  in.Created = true;
  in.Ready = true;
  in.MapLoaded = in.MapPanelShown = in.MapViewExists = true;
  return in;
}

// One row changes the idle input and names one command to look up. What serves only as the text
// printed when the row fails.
struct Case {
  const char *What;
  // Changes the input in place, so a row lists just the fields that differ from Idle(). The
  // generic lambdas of the table convert to this type with TActionRuleInput as their parameter.
  std::function<void(TActionRuleInput &)> Change;
  const char *Action;
  bool Enabled;
};

TEST(ActionRules, TableOfStates) {
  const Case cases[] = {
      {"settings while idle", [](auto &) {}, "acSettings", true},
      {"settings while busy", [](auto &in) { in.Busy = true; }, "acSettings", false},
      {"settings before ready", [](auto &in) { in.Ready = false; }, "acSettings", false},
      {"rename without selection", [](auto &) {}, "acFilesRename", false},
      {"rename with selection", [](auto &in) { in.SelectedCount = 2; }, "acFilesRename", true},
      {"rename before ready even with files selected",
       [](auto &in) {
         // Three files are selected so that the missing readiness alone can explain the disabled
         // result; with two selected and a ready window the row above expects the command on.
         in.Ready = false;
         in.SelectedCount = 3;
       },
       "acFilesRename", false},
      {"rename item follows its command", [](auto &in) { in.SelectedCount = 1; }, "mnuitemFilesRename", true},
      {"acRename from the tracks panel", [](auto &in) { in.TracksRenameEnabled = true; }, "acRename", true},
      {"save with changes", [](auto &in) { in.ChangedCount = 1; }, "acSaveChanges", true},
      {"save while handing to the queue",
       [](auto &in) {
         // One changed file would enable the command, as in the row "save with changes", so
         // SavingToQueue is what turns it off.
         in.ChangedCount = 1;
         in.SavingToQueue = true;
       },
       "acSaveChanges", false},
      {"batch file while handing to the queue",
       [](auto &in) {
         // The same input as in the row before with the opposite result: handing over to the queue
         // blocks acSaveChanges but not saving to a batch file.
         in.ChangedCount = 1;
         in.SavingToQueue = true;
       },
       "acSaveChangesToFile", true},
      {"undo", [](auto &in) { in.CanUndo = true; }, "acFilesUndo", true},
      {"redo without history", [](auto &) {}, "acFilesRedo", false},
      {"map info without ready", [](auto &in) { in.Ready = false; }, "acMapShowInfo", true},
      {"map info without map", [](auto &in) { in.MapLoaded = false; }, "acMapShowInfo", false},
      {"map info by its key without map", [](auto &in) { in.MapLoaded = false; }, "acShowMapInfo", false},
      {"map info by its key while busy", [](auto &in) { in.Busy = true; }, "acShowMapInfo", true},
      {"map types while busy", [](auto &in) { in.Busy = true; }, "tbsubMapType", false},
      {"zoom to all while not all read", [](auto &) {}, "acMapZoomAllFiles", true},
      {"zoom to all when all read and none has a position", [](auto &in) { in.AllRecordsRead = true; },
       "acMapZoomAllFiles", false},
      {"show on map when every positioned file is shown",
       [](auto &in) {
         // Two files have a position and both are on the map, which leaves nothing to add.
         in.AllRecordsRead = true;
         in.VisibleWithPositionCount = 2;
         in.ShownOnMapCount = 2;
       },
       "acFilesShowOnMap", false},
      {"show on map when one is missing",
       [](auto &in) {
         // Two files have a position but one is on the map, so the command still has one file to
         // add.
         in.AllRecordsRead = true;
         in.VisibleWithPositionCount = 2;
         in.ShownOnMapCount = 1;
       },
       "acFilesShowOnMap", true},
      {"back at the history's start", [](auto &in) { in.FolderHistoryIndex = 0; }, "acFilesNavigationBack", false},
      {"back with history", [](auto &in) { in.FolderHistoryIndex = 1; }, "acFilesNavigationBack", true},
      {"back with Ctrl and no sibling",
       [](auto &in) {
         // Index 3 would allow going back without Ctrl, as index 1 does in the row above. With
         // Ctrl held the sibling folder decides instead, and none is set here.
         in.FolderHistoryIndex = 3;
         in.CtrlHeld = true;
       },
       "acFilesNavigationBack", false},
      {"next with Ctrl and a sibling",
       [](auto &in) {
         // The history fields stay at their defaults; with Ctrl held the sibling path is enough to
         // enable the command.
         in.CtrlHeld = true;
         in.NextSiblingFolder = QStringLiteral("/photos/b");
       },
       "acFilesNavigationNext", true},
      {"next at the history's end",
       [](auto &in) {
         // The current index equals the last one, 2 and 2, so there is no later entry to go to.
         in.FolderHistoryIndex = 2;
         in.FolderHistoryLastIndex = 2;
       },
       "acFilesNavigationNext", false},
      {"next tree folder of a short path", [](auto &in) { in.NextSiblingFolder = QStringLiteral("/a"); },
       "acFilesNextTreeFolder", false},
      {"up in a collection", [](auto &in) { in.CollectionShown = true; }, "acFilesDirectoryUp", false},
      {"open in file manager in flat mode with two selected",
       [](auto &in) {
         // Flat mode with two selected files disables the command; the next row differs only in
         // the count of 1 and expects it on.
         in.FlatModeShown = true;
         in.SelectedCount = 2;
       },
       "acFilesOpenInExplorer", false},
      {"open in file manager in flat mode with one selected",
       [](auto &in) {
         in.FlatModeShown = true;
         in.SelectedCount = 1;
       },
       "acFilesOpenInExplorer", true},
      {"changed only when all changed are shown and nothing else",
       [](auto &in) {
         // Both changed files are visible and none of the 5 unchanged ones is, so the list already
         // shows what the command would give.
         in.ChangedCount = in.VisibleChangedCount = 2;
         in.UnchangedCount = 5;
       },
       "acFilesShowChangedOnly", false},
      {"changed and unchanged when some unchanged are hidden",
       [](auto &in) {
         // Of 5 unchanged files 3 are visible, so 2 are hidden and the command still has something
         // to bring back.
         in.UnchangedCount = 5;
         in.VisibleUnchangedCount = 3;
       },
       "acFilesShowChangedAndUnchanged", true},
      {"changed and unchanged when everything is shown",
       [](auto &in) {
         // All 5 unchanged files are visible and there are no changed ones, so nothing is hidden.
         in.UnchangedCount = in.VisibleUnchangedCount = 5;
       },
       "acFilesShowChangedAndUnchanged", false},
      {"data from same-time images when all selected have positions",
       [](auto &in) { in.SelectedCount = in.SelectedWithPositionCount = 2; }, "acInsertDataFromSameTimeImages",
       false},
      {"first file when focused is first",
       [](auto &in) {
         // The list holds 3 files, so it is the focus already being on the first one that disables
         // the command, not an empty list.
         in.VisibleCount = 3;
         in.FocusedIsFirst = true;
       },
       "acFilesFirst", false},
      {"last file when focused is not last",
       [](auto &in) {
         in.VisibleCount = 3;
         in.FocusedIsLast = false;
       },
       "acFilesLast", true},
      {"info fields with ExifTool ready", [](auto &in) { in.ExifToolReady = true; }, "acImageInfoShowFieldsAll", true},
      {"info fields while the hex dump is shown",
       [](auto &in) {
         // ExifToolReady is on so that the checked hex dump alone accounts for the disabled field
         // command.
         in.ExifToolReady = true;
         in.HexdumpChecked = true;
       },
       "acImageInfoExpandAll", false},
      {"info language while a read is pending",
       [](auto &in) {
         in.ExifToolReady = true;
         in.MetadataReadPending = true;
       },
       "subImageInfoLanguage", false},
      {"hex dump while the hex dump is shown",
       [](auto &in) {
         // The same input as for acImageInfoExpandAll above, but the command of the hex dump
         // itself must stay enabled while the dump is shown.
         in.ExifToolReady = true;
         in.HexdumpChecked = true;
       },
       "acImageInfoShowHexdump", true},
      {"collections never", [](auto &in) { in.SelectedCount = 1; }, "acCollectionNew", false},
      {"filter without conditions", [](auto &) {}, "acFilesFilterEnabled", false},
      {"filter reset follows filter", [](auto &in) { in.FilterHasConditions = true; }, "acFilesFilterReset", true},
      {"update filter when changed since applied",
       [](auto &in) {
         // All three flags are needed for the case: there are conditions, the filter is switched
         // on, and files changed after it was applied.
         in.FilterHasConditions = in.FilterEnabledChecked = in.FilesChangedSinceFilter = true;
       },
       "acFilesUpdateFilterAfterChanges", true},
      {"rating with a selection", [](auto &in) { in.SelectedCount = 1; }, "acFilesRating5", true},
      {"rating while busy",
       [](auto &in) {
         in.SelectedCount = 1;
         in.Busy = true;
       },
       "subImagesRating", false},
      {"map errors without errors", [](auto &) {}, "acMapShowErrors", false},
      {"marker to files with drag marker",
       [](auto &in) {
         // Ready is cleared on purpose: a selected file and a checked drag marker enable this
         // command even before the window is ready.
         in.SelectedCount = 1;
         in.DragMarkerChecked = true;
         in.Ready = false;
       },
       "acMapSetMarkerToFilesWithDirection", true},
  };
  for (const Case &c : cases) {
    // Each row gets a fresh input, so the changes of one row can't leak into the next.
    TActionRuleInput in = Idle();
    c.Change(in);
    const QHash<QString, bool> states = ComputeActionStates(in);
    // The name must be looked up first, because value() gives false for an absent key and a
    // misspelt command expected to be off would pass unnoticed. A failure here ends the whole
    // test, while the comparison below lets the remaining rows run.
    ASSERT_TRUE(states.contains(QString::fromLatin1(c.Action))) << c.What;
    EXPECT_EQ(states.value(QString::fromLatin1(c.Action)), c.Enabled) << c.What;
  }
}

// An empty hash differs from one full of false flags: it gives the caller no state to apply.
TEST(ActionRules, NothingChangesBeforeCreationOrWhileClosing) {
  TActionRuleInput in = Idle();
  in.Closing = true;
  EXPECT_TRUE(ComputeActionStates(in).isEmpty());
  in = Idle();
  // The input was built anew above, so Closing is off again and Created is tested alone.
  in.Created = false;
  EXPECT_TRUE(ComputeActionStates(in).isEmpty());
}

TEST(ActionRules, BeforeReadyNoCommandThatNeedsItIsEnabled) {
  TActionRuleInput in = Idle();
  in.Ready = false;
  // Files, changes, history and ExifTool are all present, so these give no other reason for a
  // command to be off than the missing readiness.
  in.SelectedCount = in.VisibleCount = in.ChangedCount = 3;
  in.CanUndo = in.CanRedo = in.ExifToolReady = true;
  const QHash<QString, bool> states = ComputeActionStates(in);
  // Only commands of a loaded map that ask nothing of the file list may be on.
  for (auto it = states.cbegin(); it != states.cend(); ++it) {
    if (!it.value()) continue;
    // The match is by name and case-sensitive. A new command that is enabled before the window is
    // ready and lacks "Map" in its name fails here.
    EXPECT_TRUE(it.key().contains(QLatin1String("Map"))) << it.key().toStdString();
  }
}

}  // namespace
}  // namespace quorvel
