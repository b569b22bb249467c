#include "mainwindow/window/CommandTable.h"

#include <cstring>

namespace quorvel {

const QList<TMenuInfo> &MainMenus() {
  static const QList<TMenuInfo> menus = {{"mnuFile", "&File"},       {"mnuEdit", "&Edit"},
                                         {"mnuView", "&View"},       {"mnuImages", "&Images"},
                                         {"mnuMap", "&Map"},         {"mnuSettings", "&Settings"},
                                         {"mnuHelp", "&Help"}};
  return menus;
}

const QList<TCommandInfo> &CommandTable() {
  // Deferred commands run only through the window's queue; they have no menu.
  static const QList<TCommandInfo> commands = {
      {"acFilesOpenFolder", "mnuFile", "Open Folder...", "Open a folder", "", false},
      {"acFilesRefresh", "mnuFile", "Refresh", "Refresh the file list", "F5", false},
      {"acRefreshSelectedFiles", "mnuFile", "Refresh Selected Files", "Read the selected files again", "", false},
      {"acFilesRename", "mnuFile", "Rename...", "Rename the selected files", "F2", false},
      {"acRename", "", "Rename...", "Rename", "", false},
      {"acSaveChanges", "mnuFile", "Save Changes", "Save all changes", "Ctrl+S", false},
      {"acSaveChangesForSelection", "mnuFile", "Save Changes of Selected Files", "Save the changes of the selected files", "", false},
      {"acSaveChangesToFile", "mnuFile", "Save Changes as Batch File...", "Save the pending changes as a batch file", "", false},
      {"acFilesExportGoogleEarth", "mnuFile", "Export to Google Earth...", "Export the selected images to a KMZ file", "", false},
      {"acFilesExportGoogleMaps", "mnuFile", "Export to Folder...", "Export the selected images into a folder", "", false},
      {"acFilesSaveAsTrack", "mnuFile", "Save as Track...", "Save the positions of the selected images as a track", "", false},
      {"acApplicationExit", "mnuFile", "E&xit", "Exit the program", "Alt+F4", true},

      {"acFilesUndo", "mnuEdit", "Undo", "Undo the last data change", "Ctrl+Z", false},
      {"acFilesRedo", "mnuEdit", "Redo", "Redo the last undone data change", "Shift+Ctrl+Z", false},
      {"acImageDataCopy", "mnuEdit", "Copy Data", "Copy the data of the focused image", "", false},
      {"acImageDataPaste", "mnuEdit", "Paste Data", "Paste the copied data to the selected images", "", false},
      {"acFilesSelectAll", "mnuEdit", "Select All", "Select all files", "Ctrl+A", false},
      {"acFilesOrTracksSelectNone", "mnuEdit", "Select None", "Clear the selection", "", false},
      {"acFilesSearch", "mnuEdit", "Search...", "Search files", "Ctrl+F", false},
      {"acFilesSearchNext", "mnuEdit", "Search Next", "Search the next file", "F3", false},
      {"acCancel", "mnuEdit", "Cancel", "Cancel the running operation", "Esc", true},

      {"acFilesViewReport", "mnuView", "Report", "Show the files as a list", "", false},
      {"acFilesViewThumbnails", "mnuView", "Thumbnail", "Show the files as thumbnails", "", false},
      {"acFilesShowHint", "mnuView", "Show File Hints", "Show file hints", "", false, true},
      {"acFilesFirst", "mnuView", "First File", "Go to the first file", "Ctrl+Home", false},
      {"acFilesPrev", "mnuView", "Previous File", "Go to the previous file", "Ctrl+Left", false},
      {"acFilesNext", "mnuView", "Next File", "Go to the next file", "Ctrl+Right", false},
      {"acFilesLast", "mnuView", "Last File", "Go to the last file", "Ctrl+End", false},
      {"acFilesNavigationBack", "mnuView", "Back", "Go to the previous folder", "Alt+Left", false},
      {"acFilesNavigationNext", "mnuView", "Forward", "Go to the next folder", "Alt+Right", false},
      {"acFilesDirectoryUp", "mnuView", "Up", "Go to the parent folder", "Alt+Up", false},
      {"acFilesFlatMode", "mnuView", "Flat Mode", "Show the files of all subfolders", "", false, true},
      {"acViewDockPreview", "mnuView", "Image Preview", "Show or hide the image preview", "", false, true},
      {"acViewDockMap", "mnuView", "Map", "Show or hide the map", "", false, true},
      {"acViewDockTracks", "mnuView", "Tracks", "Show or hide the tracks", "", false, true},
      {"acViewDockMetadata", "mnuView", "Image Info (ExifTool)", "Show or hide the image info", "", false, true},
      {"acViewDockMapLog", "mnuView", "Map Log", "Show or hide the map log", "", false, true},
      {"acViewDockFolderTree", "mnuView", "Folders", "Show or hide the folders", "", false, true},

      {"acSynchronizeGPS", "mnuImages", "Synchronize with GPS Tracks...", "Set positions from tracks", "", false},
      {"acFilesEditLocation", "mnuImages", "Edit Data...", "Edit the data of the selected images", "", false},
      {"acFilesTakenDateToGpsDate", "mnuImages", "Taken Date to GPS Date", "Copy the taken date to the GPS date", "", false},
      {"acFilesTakenDateToFileDate", "mnuImages", "Taken Date to File Date", "Copy the taken date to the file date", "", false},
      {"acInsertDataFromSameTimeImages", "mnuImages", "Data from Images of the Same Time", "Take positions from images taken at the same time", "", false},
      {"acShowLogReport", "mnuImages", "Save Log...", "Show the save log", "", false},

      {"acFilesShowOnMap", "mnuMap", "Show on Map", "Show the files on the map", "", true},
      {"acFilesHideOnMap", "mnuMap", "Hide on Map", "Hide the files on the map", "", true},
      {"acMapZoomAllFiles", "mnuMap", "Zoom to All Files", "Zoom map to all image locations", "", true},
      {"acMapZoomSelectedFiles", "mnuMap", "Zoom to Selected Files", "Zoom map to all locations of selected images", "", true},
      {"acMapRefresh", "mnuMap", "Refresh Map", "Load the map again", "", true},
      // The map panel's commands.
      {"acMapSetMarkerFromFocusedFile", "mnuMap", "Set Position Marker from Focused Image", "Set position marker from focused image", "", true},
      {"acMapSetMarkerToFiles", "mnuMap", "Set Position Marker to Selected Images", "Set location of position marker to all selected files", "", true},
      {"acMapSetMarkerToFilesWithDirection", "mnuMap", "Set Position Marker to Selected Images with Direction", "Set location and direction of position marker to all selected files", "", true},
      {"acMapAddDirection", "mnuMap", "Add Image Direction", "Add a direction to the selected images", "", true},
      {"acMapShowDirections", "mnuMap", "Show Directions", "Show the directions of the images", "", true, true},
      {"acMapShowFocusedDirection", "mnuMap", "Show Direction of Focused Image", "Show the direction of the focused image", "", true, true},
      {"acMapLockDirectionAngle", "mnuMap", "Lock Direction Angle", "Keep the angle when the point of view is moved", "", true, true},
      {"acMapImageDirectionSize1", "mnuMap", "Direction Size 1", "Direction size 1", "", true, true},
      {"acMapImageDirectionSize2", "mnuMap", "Direction Size 2", "Direction size 2", "", true, true},
      {"acMapImageDirectionSize5", "mnuMap", "Direction Size 5", "Direction size 5", "", true, true},
      {"acMapImageDirectionSize10", "mnuMap", "Direction Size 10", "Direction size 10", "", true, true},
      {"acMapImageDirectionSize20", "mnuMap", "Direction Size 20", "Direction size 20", "", true, true},
      {"acMapImageDirectionSizeSizeToMap", "mnuMap", "Direction Size to Map", "Direction size follows the map", "", true, true},
      {"acMapImageDirectionSizeUsePOVIfAvailable", "mnuMap", "Use View Point if Available", "Direction size from the point of view", "", true, true},
      {"acMapUseClustering", "mnuMap", "Cluster Markers", "Group nearby markers", "", true, true},
      {"acMapAutoFollowFocused", "mnuMap", "Follow Focused Image", "Centre the map on the focused image", "", true, true},
      {"acMapFileAutoHint", "mnuMap", "Show Hint automatically", "Show Hint automatically", "", true, true},
      {"acMapShowInfo", "mnuMap", "Map Information", "Show the map page's information", "", true},
      {"acMapLocationHistoryBack", "mnuMap", "Back", "Previous map position", "", true},
      {"acMapLocationHistoryForward", "mnuMap", "Forward", "Next map position", "", true},

      {"acSettings", "mnuSettings", "Settings...", "Application settings", "", false},
      {"acBackupSettings", "mnuSettings", "Backup Settings...", "Backup all your settings to one file", "", false},
      {"acRestoreSettings", "mnuSettings", "Restore Settings...", "Restore settings from file", "", false},
      {"acSettingsThemeLight", "mnuSettings", "Light Theme", "Use the light theme", "", true, true},
      {"acSettingsThemeDark", "mnuSettings", "Dark Theme", "Use the dark theme", "", true, true},
      {"acSettingsToolbarSize16", "mnuSettings", "Small Toolbar Icons", "Toolbar icons of 16 pixels", "", true, true},
      {"acSettingsToolbarSize24", "mnuSettings", "Large Toolbar Icons", "Toolbar icons of 24 pixels", "", true, true},
      {"acResetCoachingHints", "mnuSettings", "Reset Hints", "Show all hints again", "", false},

      {"acHelp", "mnuHelp", "&Help", "Show the help", "F1", true},
      {"acHelpFAQ", "mnuHelp", "Frequently Asked Questions", "Show the frequently asked questions", "", true},
      {"acHelpAbout", "mnuHelp", "About...", "About this program", "", false},

      {"acTimerAfterStart", "", "After start", "", "", true},
      {"acTimerSetSplitters", "", "Set splitters", "", "", true},
      {"acTimerRefreshSkinning", "", "Refresh skinning", "", "", true},
      {"acTimerProcessStartupOptions", "", "Process start-up options", "", "", false},
      {"acTimerMapCheckCompatibility", "", "Check map compatibility", "", "", true},
      {"acTimerAddToMapHistory", "", "Add to map history", "", "", true},
      {"acTimerShowAllFilesOnMap", "", "Show all files on map", "", "", true},
  };
  return commands;
}

const TCommandInfo *FindCommand(const char *name) {
  for (const TCommandInfo &command : CommandTable()) {
    if (std::strcmp(command.Name, name) == 0) return &command;
  }
  return nullptr;
}

}  // namespace quorvel
