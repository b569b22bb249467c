#pragma once

#include "common/values/IntArray.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

class TSettingsIo;
struct TSettingsDefaults;

// [Files] with its history, favourites and layouts, [Preview], [File Sync] and the export folders.
struct TFilesKeys {
  // [Files]
  QString TracksFolder;  // [Files] Tracks
  quint8 ViewMode = 1;
  bool ShowHint = true;
  QString InitialDir;
  bool UseLastSortingOnStartup = true;
  quint8 StartupFilter = 1;  // 0 none, 1 the last filter, 2 the search template StartupFilterTemplate
  QString StartupFilterTemplate;
  IntArray MRUSortFields;
  int SortField = 0;
  int SortDirection = 1;
  bool SortTakenDateByUtc = false;
  QString FilterCustomCondition;
  bool FilterCustomEnabled = false;
  QString FilterFileTypeCondition;
  QString FilterLocationCondition;
  QString FilterRatingCondition;
  bool FiltersEnabled = false;
  bool AutoAddLocationInfo = false;
  bool AutoAddLocationInfoAskForOverwrite = true;
  bool AutoAddLocationInfoShowSelection = true;
  bool AutoAddAltitude = false;
  bool AutoAddAltitudeAskForOverwrite = true;
  bool AutoAddTimezone = false;
  bool AutoShowOnMapAfterDirChange = false;
  bool LoadDirTracks = false;
  bool ShowOptionsInitially = true;

  // [Files\History]: the folder history and its current entry.
  QStringList FolderHistory;
  int FolderHistoryIndex = -1;
  // [Files\Favorites]: favourite folders, sorted.
  QStringList FavoriteFolders;

  // [Files\Layout]: the field layouts as their streams.
  QByteArray ThumbnailsData;
  QByteArray HintsData;
  QByteArray HintsDataThumbs;
  QByteArray MapHintsData;
  QByteArray ListviewData;
  QString LayoutName;
  int ThumbnailSize = 120;
  int ThumbnailLinesCount = 10;
  bool ShowThumbnailCaption = true;

  // [Preview]
  bool PreviewAutoFit = true;
  bool PreviewAutoCenter = true;
  quint8 PreviewFitMode = 3;
  int PreviewHeightNormal = 246;
  int PreviewHeightMaximized = 310;
  bool PreviewMinimized = false;
  bool PreviewUseTransition = true;

  // [File Sync]
  QString FileSyncLeftFolder;
  QString FileSyncRightFolder;
  quint8 FileSyncFileFormats = 0;
  quint8 FileSyncCompareType = 0;
  bool FileSyncOnlySameTakenDate = false;
  bool FileSyncFilenameExactMatch = true;
  int FileSyncCharsCompareCount = 10;
  bool FileSyncUseSubfoldersLeft = true;
  bool FileSyncUseSubfoldersRight = true;
  bool FileSyncCompareSelecteds = true;
  bool FileSyncOptionsShowOnStartup = true;
  QStringList FileSyncMRU;  // [File Sync\MRU]

  // [ExportGpx], [ExportGoogleEarth], [ExportGoogleMaps]
  QString ExportGpxDirectory;
  QString ExportGoogleEarthDirectory;
  bool ExportGoogleEarthUseCurrentDir = true;
  QString ExportGoogleMapsDirectory;

  // The folder history and the favourite folders: the light save writes them too.
  void BindLightKeys(TSettingsIo &io);
  void BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults);
};

}  // namespace quorvel
