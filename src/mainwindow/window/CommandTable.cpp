/*
 * Holds the program's main menus and commands as two constant tables and finds a command by its
 * name. A command row refers to its menu by the key of a MainMenus row; an empty key stands for no
 * menu, and subPreviewPopup is a key that MainMenus does not hold. Each table is built once, at
 * the first call of its function, and FindCommand hands out pointers into the command table. The
 * names also occur as strings elsewhere, such as acSaveChangesToFile in SaveBatchCommand.cpp, so
 * both spellings have to agree.
 */
#include "mainwindow/window/CommandTable.h"

#include <cstring>

namespace quorvel {

// Each row pairs the key that command rows use with the menu's caption. The ampersand marks the
// mnemonic letter in Qt's captions, and the letters differ across the rows: Images takes the I, so
// Image Info uses its n. A new menu needs a free letter, as Qt only steps between menus that share
// one. A changed key has to be changed in the command rows too. No command row names mnuImageInfo,
// so that menu gets no entries from CommandTable.
const QList<TMenuInfo> &MainMenus() {
  static const QList<TMenuInfo> menus = {{"mnuFile", "&File"},         {"mnuEdit", "&Edit"},   {"mnuView", "&View"},
                                         {"mnuImages", "&Images"},     {"mnuImageInfo", "Image I&nfo"},
                                         {"mnuMap", "&Map"},           {"mnuSettings", "&Settings"},
                                         {"mnuHelp", "&Help"}};
  // The list is a function-local static, so it is built at the first call, even if that comes from
  // another file's static initialisation, and C++ makes that first build thread-safe. Callers get
  // a reference to the one list.
  return menus;
}

// The texts of a row are, in order, the command's name, its menu key, caption, description and
// shortcut; two flags follow. Many rows stop after the first flag, which leaves the second at the
// default of TCommandInfo, while every row that writes the second sets it to true. Since values
// are matched by position, a new member belongs at the end, or each row has to change. The rows
// with a main menu stand in the order of MainMenus, with the preview submenu's rows after those of
// the View menu.
const QList<TCommandInfo> &CommandTable() {
  // Deferred commands run only through the window's queue; they have no menu.
  static const QList<TCommandInfo> commands = {
      {"acFilesOpenFolder", "mnuFile", "Open Folder...", "Open a folder", "", false},
      {"acFilesRefresh", "mnuFile", "Refresh", "Refresh the file list", "F5", false},
      {"acRefreshSelectedFiles", "mnuFile", "Refresh Selected Files", "Read the selected files again", "", true},
      {"acFilesRename", "mnuFile", "Rename...", "Rename the selected files", "", false},
      {"acRename", "", "Rename...", "Rename", "F2", true},
      {"acSaveChanges", "mnuFile", "Save Changes", "Save all changes", "Ctrl+S", true},
      {"acSaveChangesForSelection", "mnuFile", "Save Changes of Selected Files", "Save the changes of the selected files", "Shift+Ctrl+S", true},
      {"acSaveChangesToFile", "mnuFile", "Save Changes as Batch File...", "Save the pending changes as a batch file", "", true},
      {"acFilesExportGoogleEarth", "mnuFile", "Export to Google Earth...", "Export the selected images to a KMZ file", "", true},
      {"acFilesExportGoogleMaps", "mnuFile", "Export to Folder...", "Export the selected images into a folder", "", false},
      {"acFilesSaveAsTrack", "mnuFile", "Export to GPX Track File...", "Export selected images to GPX track file", "", true},
      {"acApplicationExit", "mnuFile", "E&xit", "Exit the program", "Alt+F4", true},

      {"acFilesUndo", "mnuEdit", "Undo", "Undo the last data change", "Ctrl+Z", true},
      {"acFilesRedo", "mnuEdit", "Redo", "Redo the last undone data change", "Shift+Ctrl+Z", true},
      {"acImageDataCopy", "mnuEdit", "Copy Data", "Copy the data of the focused image", "Shift+Ctrl+C", true},
      {"acImageDataPaste", "mnuEdit", "Paste Data", "Paste the copied data to the selected images", "Shift+Ctrl+V", true},
      {"acFilesSelectAll", "mnuEdit", "Select All", "Select all files", "Ctrl+A", false},
      {"acFilesOrTracksSelectNone", "mnuEdit", "Select None", "Clear the selection", "", false},
      {"acFilesSearch", "mnuEdit", "Search...", "Search files", "Ctrl+F", true},
      {"acFilesSearchNext", "mnuEdit", "Search Next", "Search the next file", "F3", true},
      {"acFilesSearchNearby", "mnuEdit", "Search Nearby Images...", "Search images near a position", "", true},
      {"acCancel", "mnuEdit", "Cancel", "Cancel the running operation", "Esc", true},

      // The file toolbar's split button; its menu holds the two views.
      {"acFilesViewMode", "", "View Mode", "Switch between the list and the thumbnails", "", true},
      {"acFilesViewReport", "mnuView", "Report", "Show the files as a list", "", false},
      {"acFilesViewThumbnails", "mnuView", "Thumbnail", "Show the files as thumbnails", "", false},
      {"acFilesSetColumnsAndCaptions", "mnuView", "Columns and Captions...", "Set the columns and captions of the file list", "", false},
      {"acFilesShowHint", "mnuView", "Show File Hints", "Show file hints", "", false, true},
      {"acFilesFirst", "mnuView", "First File", "Go to the first file", "Ctrl+Home", false},
      {"acFilesPrev", "mnuView", "Previous File", "Go to the previous file", "Ctrl+Left", false},
      {"acFilesNext", "mnuView", "Next File", "Go to the next file", "Ctrl+Right", false},
      {"acFilesLast", "mnuView", "Last File", "Go to the last file", "Ctrl+End", false},
      {"acFilesNavigationBack", "mnuView", "Back", "Go to the previous folder", "Alt+Left", false},
      {"acFilesNavigationNext", "mnuView", "Forward", "Go to the next folder", "Alt+Right", false},
      {"acFilesDirectoryUp", "mnuView", "Up", "Go to the parent folder", "Alt+Up", false},
      {"acFilesFlatMode", "mnuView", "Flat Mode", "Show the files of all subfolders", "", true, true},
      {"acFilesFilterEnabled", "", "Filter Images", "Switch the filter on or off", "", true, true},
      {"acFilesUpdateFilterAfterChanges", "", "Update Filter", "Apply the filter to the files changed since it was applied", "", true},
      {"acFilesFilterReset", "", "Reset Filter", "Remove all filter conditions", "", true},
      {"acFilesFilterGeocodedShowEmpties", "", "Images Without Position", "Show only images without position", "", true, true},
      {"acFilesFilterGeocodedShowFilled", "", "Images With Position", "Show only images with position", "", true, true},
      {"acFilesFilterCustomEdit", "", "Edit Custom Filter...", "Edit the custom filter condition", "", true},
      {"acFilesFilterCustomEnabled", "", "Custom Filter", "Switch the custom filter condition on or off", "", true, true},
      {"acFilesShowChangedOnly", "", "Changed Images Only", "Show only images with unsaved changes", "", true},
      {"acFilesShowUnchangedOnly", "", "Unchanged Images Only", "Show only images without unsaved changes", "", true},
      {"acFilesShowChangedAndUnchanged", "", "Changed and Unchanged Images", "Show changed and unchanged images", "", true},
      {"acViewDefaultLayout", "mnuView", "<Default>", "Default layout", "", true},
      {"acViewAddLayout", "mnuView", "Save Current Layout...", "Save current layout", "", true},
      {"acViewEditLayouts", "mnuView", "Edit Layouts...", "Edit existing layouts", "", true},
      {"acViewDockPreview", "mnuView", "Image Preview", "Show or hide the image preview", "", true, true},
      {"acViewDockMap", "mnuView", "Map", "Show or hide the map", "", true, true},
      {"acViewDockTracks", "mnuView", "Tracks", "Show or hide the tracks", "", true, true},
      {"acViewDockMetadata", "mnuView", "Image Info (ExifTool)", "Show or hide the image info", "", true, true},
      {"acViewDockMapLog", "mnuView", "Map Log", "Show or hide the map log", "", false, true},
      {"acViewDockFolderTree", "mnuView", "Folders", "Show or hide the folders", "", false, true},

      // The preview panel's commands: its toolbar and the preview submenu of the View menu.
      {"acPreviewAutofit", "subPreviewPopup", "Fit Automatically", "Fit image automatically", "", true, true},
      {"acPreviewAutoCenter", "subPreviewPopup", "Center", "Center image automatically", "", true, true},
      {"acPreviewFitModeWidthAndHeight", "subPreviewPopup", "Width and Height", "Fit image to width and height", "", true, true},
      {"acPreviewFitModeWidth", "subPreviewPopup", "Width", "Fit image to width", "", true, true},
      {"acPreviewFitModeHeight", "subPreviewPopup", "Height", "Fit image to height", "", true, true},
      {"acPreviewFitModeWidthOrHeight", "subPreviewPopup", "Width or Height", "Fit image to width or height", "", true, true},
      {"acPreview100", "subPreviewPopup", "100%", "100%", "", true},
      {"acPreviewFit", "subPreviewPopup", "Fit", "Fit image", "", true},

      {"acSynchronizeGPS", "mnuImages", "Synchronize with GPS Data Files...", "Synchronize geo data of selected images with GPS data files", "", true},
      {"acShowSyncGpsReport", "mnuImages", "Show GPS Synchronization Report...", "Show GPS Synchronization Report", "", true},
      {"acFilesSetImageDirectionFromTrackDirection", "mnuImages", "Set Image Direction from Exif Track Direction...", "Set Image Direction from Exif Track Direction", "", true},
      {"acFilesEditLocation", "mnuImages", "Edit Data...", "Edit the data of the selected images", "Ctrl+E", true},
      {"acFilesTakenDateToGpsDate", "mnuImages", "Taken Date to GPS Date", "Copy the taken date to the GPS date", "", true},
      {"acFilesTakenDateToFileDate", "mnuImages", "Taken Date to File Date", "Copy the taken date to the file date", "", true},
      {"acFilesRating0", "mnuImages", "No Rating", "Remove the rating", "", true},
      {"acFilesRating1", "mnuImages", "Rating 1", "Rate with 1 star", "", true},
      {"acFilesRating2", "mnuImages", "Rating 2", "Rate with 2 stars", "", true},
      {"acFilesRating3", "mnuImages", "Rating 3", "Rate with 3 stars", "", true},
      {"acFilesRating4", "mnuImages", "Rating 4", "Rate with 4 stars", "", true},
      {"acFilesRating5", "mnuImages", "Rating 5", "Rate with 5 stars", "", true},
      {"acImageDataSaveAsTemplate", "", "Save as Template...", "Save the data of the focused image as a template", "", true},
      {"acImageDataEditTemplates", "", "Edit Templates...", "Edit the data templates", "", true},
      {"acInsertDataFromSameTimeImages", "mnuImages", "Data from Images of the Same Time", "Take positions from images taken at the same time", "", true},
      {"acShowLogReport", "mnuImages", "Save Log...", "Show the save log", "", true},
      // Which source's values the file list shows; the filter command is the toolbar's way back to all.
      {"acImageDataShowAll", "mnuImages", "All Data", "Show the values of all sources", "", true, true},
      {"acImageDataShowExif", "mnuImages", "Exif", "Show only the Exif values", "", true, true},
      {"acImageDataShowIPTC", "mnuImages", "IPTC", "Show only the IPTC values", "", true, true},
      {"acImageDataShowXMP", "mnuImages", "XMP", "Show only the XMP values", "", true, true},
      {"acImageDataShowSidecar", "mnuImages", "Sidecar File", "Show only the values of the sidecar file", "", true, true},
      {"acImageDataShowFiltered", "", "", "Show the values of all sources again", "", true, true},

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
      {"acShowMapInfo", "", "Map Information", "Show the map page's information", "Ctrl+Shift+Alt+F11", true},
      {"acMapLocationHistoryBack", "mnuMap", "Back", "Previous map position", "", true},
      {"acMapLocationHistoryForward", "mnuMap", "Forward", "Next map position", "", true},

      {"acSettings", "mnuSettings", "Settings...", "Application settings", "", true},
      {"acBackupSettings", "mnuSettings", "Backup Settings...", "Backup all your settings to one file", "", true},
      {"acRestoreSettings", "mnuSettings", "Restore Settings...", "Restore settings from file", "", true},
      {"acSettingsThemeLight", "mnuSettings", "Light Theme", "Use the light theme", "", true, true},
      {"acSettingsThemeDark", "mnuSettings", "Dark Theme", "Use the dark theme", "", true, true},
      {"acSettingsToolbarSize16", "mnuSettings", "Small Toolbar Icons", "Toolbar icons of 16 pixels", "", true, true},
      {"acSettingsToolbarSize24", "mnuSettings", "Large Toolbar Icons", "Toolbar icons of 24 pixels", "", true, true},
      {"acResetCoachingHints", "mnuSettings", "Reset Hints", "Show all hints again", "", true},

      {"acHelp", "mnuHelp", "&Help", "Show the help", "F1", true},
      {"acHelpFAQ", "mnuHelp", "Frequently Asked Questions", "Show the frequently asked questions", "", true},
      {"acCheckForUpdate", "mnuHelp", "Check For Update...", "Check for a newer version of the program", "", true},
      {"acHelpDonation", "mnuHelp", "Donation...", "Support the development with a donation", "", true},
      {"acHelpAbout", "mnuHelp", "About...", "About this program", "", true},

      {"acTimerAfterStart", "", "After start", "", "", true},
      {"acTimerSetSplitters", "", "Set splitters", "", "", true},
      {"acTimerRefreshSkinning", "", "Refresh skinning", "", "", true},
      {"acTimerChangePath", "", "Change path", "", "", true},
      {"acTimerProcessStartupOptions", "", "Process start-up options", "", "", true},
      {"acTimerRebuildCollection", "", "Rebuild collection", "", "", true},
      {"acTimerAfterFilesRebuild", "", "After files rebuild", "", "", true},
      {"acTimerProcessAllDataRead", "", "Process all data read", "", "", true},
      {"acTimerCheckFilterApply", "", "Check filter apply", "", "", true},
      {"acTimerRebuildFlat", "", "Rebuild flat list", "", "", true},
      {"acTimerSaveFolderSettings", "", "Save settings after a folder change", "", "", true},
      {"acTimerMapCheckCompatibility", "", "Check map compatibility", "", "", true},
      {"acTimerAddToMapHistory", "", "Add to map history", "", "", true},
      {"acTimerUpdateMapStatusInfoForTrackpoint", "", "Update map status for track points", "", "", true},
      {"acTimerShowAllFilesOnMap", "", "Show all files on map", "", "", true},
      {"acTimerFilesAdjustThumbnailsWidth", "", "Adjust thumbnails width", "", "", true},
      {"acTimerFilesReadAllData", "", "Read all data", "", "", true},
  };
  // Two rules hold across the rows and matter when one is added. No name occurs twice; FindCommand
  // would never reach the second of two equal names. No shortcut occurs twice either; Qt treats a
  // key sequence shared by two enabled actions in the same context as ambiguous and triggers
  // neither. Where two commands share a caption, one carries the key: acFilesRename is in the File
  // menu without a shortcut, while acRename has F2 and no menu, and acMapShowInfo and
  // acShowMapInfo are split the same way. The texts are stored untranslated, so the language in
  // use at the first call is not frozen into the table.
  return commands;
}

// Returns the row itself, not a copy. The pointer stays valid until the program's static objects
// are destroyed, because the table is a constant static; a table built anew on each call would
// leave it dangling. The caller does not own the row and must not delete it. The name must be a
// null-terminated string and not null, since strcmp reads it without a check.
const TCommandInfo *FindCommand(const char *name) {
  // The rows are searched from the top, so the cost grows with a row's place and a missing name
  // costs a pass over the whole table. For acSaveChanges the search passes five rows and stops at
  // the sixth. The loop takes each row by reference, which the returned address depends on: with a
  // copy, it would point to a loop variable that is gone after the return.
  for (const TCommandInfo &command : CommandTable()) {
    // strcmp compares the characters, where == on two char pointers would compare addresses and
    // could miss an equal name from another file. The whole name has to match, including case:
    // acSaveChanges does not match acSaveChangesForSelection, although the longer name starts with
    // it, and acsavechanges matches nothing. Captions and menu keys are not looked at, so
    // searching for mnuFile finds no command.
    if (std::strcmp(command.Name, name) == 0) return &command;
  }
  // An unknown name is an ordinary result, so callers have to test the pointer before they use it.
  // Not every action in the program has a row: acSaveCancel is created by TSaveProgressBar itself,
  // and looking it up here gives null, while the similarly named acCancel is found. An empty name
  // gives null as well, since no row has one.
  return nullptr;
}

}  // namespace quorvel
