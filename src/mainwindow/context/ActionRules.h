#pragma once

#include <QHash>
#include <QString>

namespace quorvel {

// Everything the command states depend on: the window's flags and the file list's counters.
struct TActionRuleInput {
  bool Created = false;
  bool Closing = false;
  bool Ready = false;
  bool Busy = false;
  // The map panel is shown, the map view exists and its page is loaded.
  bool MapLoaded = false;
  bool MapPanelShown = false;
  bool MapViewExists = false;
  bool MapHasScriptErrors = false;
  bool MapHistoryCanGoBack = false;
  bool MapHistoryCanGoForward = false;
  bool DragMarkerChecked = false;
  bool FocusedDirectionChecked = false;
  bool MapFavoriteChosen = false;
  bool MapSearchTextEmpty = true;

  int VisibleCount = 0;
  int SelectedCount = 0;
  int ChangedCount = 0;  // changed records not waiting in the save queue
  int VisibleChangedCount = 0;
  int VisibleUnchangedCount = 0;
  int UnchangedCount = 0;
  int VisibleWithPositionCount = 0;
  int SelectedWithPositionCount = 0;
  int ShownOnMapCount = 0;
  int SelectedDirectionCapableCount = 0;
  int SelectedDirectionFromTrackCount = 0;
  bool AllRecordsRead = false;
  bool SavingToQueue = false;  // changes are being handed to the save queue

  bool FocusedIsFirst = true;
  bool FocusedIsLast = true;
  bool FocusedHasPrevious = false;
  bool FocusedHasNext = false;
  bool FocusedSelectedWithPosition = false;

  bool CanUndo = false;
  bool CanRedo = false;
  bool CtrlHeld = false;
  int FolderHistoryIndex = -1;
  int FolderHistoryLastIndex = -1;
  QString PreviousSiblingFolder = QStringLiteral("X");  // "X": there is none
  QString NextSiblingFolder = QStringLiteral("X");
  bool CollectionShown = false;
  bool FlatModeShown = false;
  bool MetadataTreeHasFocusedNode = false;
  bool SearchHasConditions = false;
  bool FilterHasConditions = false;
  bool FilterEnabledChecked = false;
  bool FilesChangedSinceFilter = false;
  bool CustomFilterTextEmpty = true;
  bool CopiedDataExist = false;
  bool SaveLogHasEntries = false;
  bool SyncResultsExist = false;
  bool ExifToolReady = false;
  bool MetadataReadPending = false;
  bool HexdumpChecked = false;
  bool TracksRenameEnabled = false;
};

// The enabled state of every command and control the rules name, by name. Empty before the window
// was created and once it closes: nothing changes then.
QHash<QString, bool> ComputeActionStates(const TActionRuleInput &in);

// Whether the command is shown only while the rules enable it, and hidden otherwise.
bool IsShownOnlyWhenEnabled(const QString &name);

}  // namespace quorvel
