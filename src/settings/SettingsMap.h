#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class TSettingsIo;
struct TSettingsDefaults;

// [Map] with its place-search history, [Tracks] with its recent files, and [GPS Sync].
struct TMapKeys {
  // [Map]
  QString MapFilename;  // [Map] Filename; the page beside the program when blank
  QString CustomObjectsFolder;
  int ShowFavoritesAutoCirclesMaxRadius = 1000;
  QString MainLayer;
  QString MapSearchLayer;
  bool MapAutoHint = false;
  bool ShowFavorites = true;
  bool ShowFavoritesLabels = true;
  double MapLastLatitude = 1000;
  double MapLastLongitude = 1000;
  int MapLastZoomLevel = 13;
  bool MapShowLastPositionOnStartup = true;
  bool ShowZoomControl = true;
  bool ScaleBarVisible = true;
  int TrackWidth = 10;
  bool FollowFocusedImage = true;
  bool CenterFocusedImage = false;
  bool ShowFocusedDirection = true;
  bool LockDirectionAngle = true;
  bool ShowOverviewMap = true;
  bool AddDirectionOnMarkerMove = false;
  quint8 MapDirectionSize = 5;
  bool MapDirectionSizeUsePOVIfAvailable = true;
  bool MarkerClustering = true;
  int MarkerTracksColor = 0xFFFF00;
  int MarkerTracksWidth = 2;
  int MarkerTracksOpacity = 50;
  int MapWidthNormal = 605;
  int MapWidthMaximized = 610;
  bool MapMinimized = false;
  QStringList MapSearchHistory;  // the "%.2d_MRUSearch" keys, 1 to 99
  quint8 CoordinatesDisplayFormat = 1;
  QString InitialPosition;
  QString NominatimWebserviceUrl;
  bool ShowAdditionalGeometries = false;  // written only; a load clears it
  bool ShowPositionMarker = false;        // written only; a load clears it
  // The map log's toolbar choices.
  bool MapLogShowErrorsOnly = false;
  bool MapLogShowDateAndTime = false;

  // [Tracks]
  int MaxLoadDirTracksCount = 1;
  bool AutoZoomDirTracks = false;
  int TracksMaxZoomLevel = 15;
  bool TracksAutoHint = false;
  int TracksDefaultColor = 255;
  int TracksCurrDirDefaultColor = 0xFF0000;
  bool TracksUseSplitting = false;
  int TracksSplitSeconds = 3600;
  int TracksMaxVisiblePoints = 2500;
  double TracksSplitMeters = 2000;
  int TracksOpacity = 50;  // percent, 20..100
  bool TracksIgnoreRunaways = true;
  bool TracksSortByDate = false;
  bool TracksShowPoints = false;
  bool TracksShowWaypointsLabels = true;
  int TracksPointsWidth = 200;  // width of the track-point part of the tracks panel
  QStringList RecentTracks;     // [Tracks\MRU], at most 15

  // [GPS Sync]
  QString GpsSyncDirectory;
  bool GpsSyncInterpolate = true;
  bool GpsSyncHeading = true;
  quint8 GpsSyncTimeAdjustMode = 0;
  bool GpsSyncPreviewAutoFit = true;
  bool GpsSyncPreviewAutoCenter = true;
  quint8 GpsSyncPreviewFitMode = 3;
  bool GpsSyncShowSyncTracks = true;
  int GpsSyncMaxDiffSeconds = 3600;
  bool GpsSyncUseOnlyPastPoints = false;
  bool GpsSyncUseDirectory = false;
  bool GpsSyncTimeAdjustAddTimeOffsetToTakenDate = false;
  QString GpsSyncTimeAdjustTimeZoneID = QStringLiteral("Europe/Dublin");
  bool GpsSyncTimeAdjustGetTimezoneFromWeb = true;
  bool GpsSyncTimeAdjustAddTimeZoneToTakenDate = false;
  double GpsSyncTimeAdjustCameraCorrection = 0;  // days, signed; written as magnitude and sign
  QString GpsSyncFile;  // the last track file synchronised with; kept while the program runs, not stored

  static constexpr int kMaxRecentTracks = 15;

  // The recent track files, newest first: a file already listed (the same path exactly) moves to the
  // front; the oldest goes when the list is full.
  void AddRecentTrackFile(const QString &fileName);
  QString GetRecentTrackFile(int index) const { return RecentTracks.value(index); }
  int RecentTrackFileCount() const { return static_cast<int>(RecentTracks.size()); }
  // [Tracks] Opacity, kept within 20..100 percent.
  void SetTrackOpacity(int percent);

  void BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults);
};

}  // namespace quorvel
