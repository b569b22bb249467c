/*
 * Turns a snapshot of the window's flags and counters into a table of command name and enabled
 * state. The function touches no widgets and keeps nothing between calls, so equal input gives an
 * equal table, and applying it is up to the caller. Most rules combine a few shared conditions,
 * worked out first, with one or two of their own. The order matters where a rule builds on an
 * earlier result, as the general rename command does with the one for files.
 */
#include "mainwindow/context/ActionRules.h"

#include <initializer_list>

namespace quorvel {

namespace {

// Gives all the names one state. Inserting replaces an existing entry, so if a name is listed
// twice the later rule wins.
void Set(QHash<QString, bool> &states, std::initializer_list<const char *> names, bool enabled) {
  for (const char *name : names) states.insert(QString::fromLatin1(name), enabled);
}

}  // namespace

QHash<QString, bool> ComputeActionStates(const TActionRuleInput &in) {
  QHash<QString, bool> s;
  // The empty table is not the same as all commands disabled: a receiver can tell it apart and
  // leave its controls as they are. Closing wins even when the window was created.
  if (in.Closing || !in.Created) return s;

  const bool R = in.Ready;
  const bool idle = !in.Busy;
  // The usual condition for commands that change something or start work. Rules that use R alone
  // stay enabled while the window is busy.
  const bool ri = R && idle;
  const bool map = in.MapLoaded;
  const bool selected = in.SelectedCount >= 1;

  Set(s, {"acFilesViewMode", "coDirectories", "acFilesOpenFolder", "subFilesFoldersFavorites", "acFilesRefresh",
          "acRefreshSelectedFiles", "acFolderTreeRefresh", "acSettings", "acBackupSettings", "acRestoreSettings",
          "acLocationFavorites", "acFilesSetColumnsAndCaptions", "acFilesSearch", "acFilesSearchNearby",
          "subSearchTemplates2", "subTBFilesFilter", "subFilesFilter2", "acFilesFilterCustomEdit",
          "subImagesIptcCoding", "subTBImagesIptcCoding", "subTBImageDataTemplates", "subImageDataTemplates2",
          "acImageDataEditTemplates", "coMapFavorites", "acFilesSort"},
      ri);
  Set(s, {"acFilesRename", "mnuitemFilesRename", "btnTBFilesRename", "pmnuitemFilesRename",
          "acFilesTakenDateToGpsDate", "acFilesTakenDateToFileDate", "acSynchronizeGPS", "acFilesEditLocation",
          "acImageDataCopy", "acImageDataSaveAsTemplate"},
      ri && selected);
  // Unlike the two save commands below, this one stays enabled while changes are being handed to
  // the save queue.
  Set(s, {"acSaveChangesToFile"}, ri && in.ChangedCount >= 1);
  Set(s, {"acSaveChanges", "acSaveChangesForSelection"}, ri && in.ChangedCount >= 1 && !in.SavingToQueue);
  Set(s, {"acFilesUndo"}, ri && in.CanUndo);
  Set(s, {"acFilesRedo"}, ri && in.CanRedo);
  Set(s, {"acMapOpenCustomObject", "acMapShowDirections", "subMapShowDirections", "acMapImageDirectionSizeSizeToMap",
          "acMapImageDirectionSize1", "acMapImageDirectionSize2", "acMapImageDirectionSize5",
          "acMapImageDirectionSize10", "acMapImageDirectionSize20", "acMapImageDirectionSizeUsePOVIfAvailable",
          "acMapUseClustering", "acMapZoomControlVisible", "acMapScaleBarVisible", "tbsubMapSettings",
          "edMapCoordinatesInput", "acMapFileAutoHint"},
      ri && map);
  // These need a loaded map and an idle window but not Ready, so they can be enabled before the
  // list is ready, unlike the group above.
  Set(s, {"subMapShowFocusedDirection", "acMapShowFocusedDirection", "tbsubMapType", "mnusubMapType",
          "acMapShowCustomObjects", "mnusubMapCustomObjects", "acMapCustomObjectsEdit", "acMapShowDragMarker",
          "acMapShowOverviewMap", "acMapShowFavorites", "subMapShowFavorites1", "subMapShowFavorites2",
          "acMapAutoFollowFocused", "mnusubMapAutoFollowFocused"},
      map && idle);
  Set(s, {"acMapShowInfo", "acShowMapInfo"}, map);
  Set(s, {"acMapPosMarkerCenter"}, ri && map && in.DragMarkerChecked);
  // Asks for the map view and not for a loaded page, so the errors can be reached even when
  // MapLoaded is false.
  Set(s, {"acMapShowErrors"}, ri && in.MapViewExists && in.MapHasScriptErrors);
  Set(s, {"acMapAddDirection"}, map && idle && in.SelectedDirectionCapableCount >= 1);
  Set(s, {"acMapLockDirectionAngle"}, map && idle && in.FocusedDirectionChecked);
  // The marker is taken from the focused file, so no marker has to be shown yet; the opposite
  // direction below does require one.
  Set(s, {"acMapSetMarkerFromFocusedFile"}, idle && in.FocusedSelectedWithPosition && map);
  Set(s, {"acMapSetMarkerToFiles", "acMapSetMarkerToFilesWithDirection"},
      idle && selected && map && in.DragMarkerChecked);
  Set(s, {"acMapLocationHistoryBack"}, map && in.MapHistoryCanGoBack);
  Set(s, {"acMapLocationHistoryForward"}, map && in.MapHistoryCanGoForward);
  // A count of zero is final only once all records were read. With 0 positions found and reading
  // still going on, the command stays enabled, since a position may yet turn up; after reading has
  // finished, 0 disables it.
  Set(s, {"acMapZoomAllFiles"}, ri && map && !(in.AllRecordsRead && in.VisibleWithPositionCount == 0));
  Set(s, {"acMapZoomSelectedFiles"}, ri && map && !(in.AllRecordsRead && in.SelectedWithPositionCount == 0));
  // With all records read, 5 shown of 5 with a position disables the command and 4 of 5 enables
  // it. No positions at all, 0 of 0, disables it too.
  Set(s, {"acFilesShowOnMap"},
      ri && map && !(in.AllRecordsRead && in.ShownOnMapCount >= in.VisibleWithPositionCount));
  Set(s, {"acFilesHideOnMap"}, ri && map && in.ShownOnMapCount >= 1);
  Set(s, {"acMapFavoritesEdit"}, ri && map && (in.DragMarkerChecked || in.MapFavoriteChosen));
  Set(s, {"btnMapSearch"}, ri && map && !in.MapSearchTextEmpty);
  Set(s, {"acMapRefresh"}, ri && in.MapPanelShown);
  // Holding Ctrl turns back and next from the folder history to the neighbouring folders. In the
  // history, back needs an earlier entry: index 0 is the first, so it is enabled from index 1 on.
  Set(s, {"acFilesNavigationBack"},
      ri && (in.CtrlHeld ? in.PreviousSiblingFolder != QLatin1String("X") : in.FolderHistoryIndex >= 1));
  // Next needs a later entry: with a last index of 2 it is enabled at index 1 and disabled at 2.
  // The initial -1 for both gives disabled.
  Set(s, {"acFilesNavigationNext"},
      ri && (in.CtrlHeld ? in.NextSiblingFolder != QLatin1String("X")
                         : in.FolderHistoryIndex < in.FolderHistoryLastIndex));
  Set(s, {"acFilesDirectoryUp"}, ri && !in.CollectionShown);
  // The length test rules out the "X" for no folder, an empty text and a bare drive root such as
  // "C:\", which has exactly 3 characters.
  Set(s, {"acFilesPrevTreeFolder"}, R && in.PreviousSiblingFolder.length() > 3);
  Set(s, {"acFilesNextTreeFolder"}, R && in.NextSiblingFolder.length() > 3);
  Set(s, {"acImageInfoCopyToClipbrd"}, R && in.MetadataTreeHasFocusedNode);
  Set(s, {"acFilesOpenWithStandardApp"}, R && in.SelectedCount == 1);
  // With one file selected there is a definite target. Otherwise the list must show a single
  // folder, which neither a collection nor flat mode does: three selected files enable it in a
  // plain folder, but not in a collection.
  Set(s, {"acFilesOpenInExplorer"}, R && (in.SelectedCount == 1 || (!in.CollectionShown && !in.FlatModeShown)));
  Set(s, {"acFilesSearchNext"}, ri && in.SearchHasConditions);
  const bool filterEnabled = ri && in.FilterHasConditions;
  Set(s, {"acFilesFilterEnabled", "acFilesFilterReset"}, filterEnabled);
  // Offered only while the filter is switched on and files changed since it was applied, as the
  // list may then no longer match the conditions.
  Set(s, {"acFilesUpdateFilterAfterChanges"}, R && filterEnabled && in.FilterEnabledChecked && in.FilesChangedSinceFilter);
  Set(s, {"acFilesFilterCustomEnabled"}, ri && !in.CustomFilterTextEmpty);
  Set(s, {"acFilesOrTracksSelectNone"}, R && selected);
  // Disabled when the list already shows just that: with 3 changed files, all 3 visible and no
  // unchanged one visible. A single visible unchanged file, or a hidden changed one, enables it.
  Set(s, {"acFilesShowChangedOnly"},
      ri && !(in.VisibleChangedCount == in.ChangedCount && in.VisibleUnchangedCount == 0));
  Set(s, {"acFilesShowUnchangedOnly"},
      ri && !(in.VisibleUnchangedCount == in.UnchangedCount && in.VisibleChangedCount == 0));
  // Enabled when files of either kind are hidden: 10 unchanged with 4 visible is enough. If all
  // files of both kinds are visible, there is nothing to bring back.
  Set(s, {"acFilesShowChangedAndUnchanged"},
      ri && ((in.UnchangedCount != 0 && in.UnchangedCount != in.VisibleUnchangedCount) ||
             (in.ChangedCount != 0 && in.ChangedCount != in.VisibleChangedCount)));
  Set(s, {"acFilesFlatMode"}, ri && !in.CollectionShown);
  Set(s, {"acFilesSetImageDirectionFromTrackDirection"}, ri && selected && in.SelectedDirectionFromTrackCount >= 1);
  // At least one selected file must lack a position: 2 of 3 with a position enables the command, 3
  // of 3 disables it.
  Set(s, {"acInsertDataFromSameTimeImages"}, ri && selected && in.SelectedWithPositionCount < in.SelectedCount);
  Set(s, {"acImageDataPaste"}, ri && selected && in.CopiedDataExist);
  Set(s, {"acFilesSaveAsTrack", "acFilesExportGoogleEarth", "acFilesExportGoogleMaps"},
      ri && in.SelectedWithPositionCount >= 1);
  Set(s, {"acShowLogReport"}, ri && in.SaveLogHasEntries);
  Set(s, {"acShowSyncGpsReport"}, ri && in.SyncResultsExist);
  // The visible count is needed besides the focus flag, because an empty list has no first file to
  // go to.
  Set(s, {"acFilesFirst"}, R && !in.FocusedIsFirst && in.VisibleCount >= 1);
  Set(s, {"acFilesLast"}, R && !in.FocusedIsLast && in.VisibleCount >= 1);
  Set(s, {"acFilesPrev"}, R && in.FocusedHasPrevious);
  Set(s, {"acFilesNext"}, R && in.FocusedHasNext);
  // The metadata view's commands wait until ExifTool is ready and no read is pending, so they do
  // not act on a tree about to be replaced.
  const bool infoReady = R && in.ExifToolReady && !in.MetadataReadPending && idle;
  Set(s, {"acImageInfoShowFieldsAll", "subImageInfoViewFields", "subImageInfoViewGrouping",
          "subImageInfoViewShowErrorsAndWarnings", "subImageInfoViewTagID", "subImageInfoViewCoordinateFormat",
          "mnuImageInfoFilter", "edImageInfoSearch", "acImageInfoExpandAll", "acImageInfoCollapseAll",
          "acImageInfoShowFieldsExif", "acImageInfoShowFieldsQuorvel", "acImageInfoShowFieldsIptc",
          "acImageInfoShowFieldsXmp", "acImageInfoEditCustomFields", "acImageInfoGroupByNone",
          "acImageInfoGroupByGeneralLocation", "acImageInfoGroupBySpecificLocation", "acImageInfoGroupByCategory",
          "acImageInfoShowTagIdNo", "acImageInfoShowTagIDHexadecimal", "acImageInfoShowTagIDDecimal",
          "acImageInfoShowEmptyFields", "acImageInfoCoordinatesFormatStandard",
          "acImageInfoCoordinatesFormatDecimal", "acImageInfoCoordinatesFormatSexagesimal",
          "acImageInfoShowRawValues", "acImageInfoShowErrors", "acImageInfoShowWarnings",
          "acImageInfoShowEmbeddedAndSidecarData", "acImageInfoShowEmbeddedData", "acImageInfoShowSidecarData",
          "subImageInfoLanguage"},
      infoReady && !in.HexdumpChecked);
  // Kept apart from the group above, which the hexdump disables: this command must stay enabled
  // while the hexdump is shown, or it could not be switched off again.
  Set(s, {"acImageInfoShowHexdump"}, infoReady);
  Set(s, {"acCollectionAddFiles", "acCollectionRemoveSelectedsFromActive", "acCollectionNew", "acCollectionDelete",
          "acCollectionRename"},
      false);
  // Reads the result stored above, so it has to come after the rule for acFilesRename. Tracks that
  // can be renamed enable it on their own, even with no file selected.
  Set(s, {"acRename"}, s.value(QStringLiteral("acFilesRename")) || in.TracksRenameEnabled);
  Set(s, {"subImagesRating", "acFilesRating0", "acFilesRating1", "acFilesRating2", "acFilesRating3",
          "acFilesRating4", "acFilesRating5"},
      R && idle && selected);
  return s;
}

// Answers from the name alone, not from the current state. For other names it gives false, so a
// caller following it leaves those commands visible while they are disabled.
bool IsShownOnlyWhenEnabled(const QString &name) {
  // The map log's command appears in the map menu only when the page reported script errors.
  return name == QLatin1String("acMapShowErrors");
}

}  // namespace quorvel
