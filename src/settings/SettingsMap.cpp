/*
 * Binds the map, GPS sync and track settings to their INI keys, so that one pass through BindKeys
 * either loads or saves them, depending on the direction the TSettingsIo was made with. Each
 * Section call sets the section for the keys after it, so a key's place in the sequence decides
 * where it is stored. Steps that fit one direction only, such as converting an older key or
 * bounding a loaded value, stand behind a check of Reading. The recent-tracks and opacity methods
 * keep the same limits between loads.
 */
#include "settings/SettingsMap.h"

#include "common/storage/IniFile.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsIo.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The number is padded to two digits: 7 gives "07_MRUSearch" and 12 gives "12_MRUSearch".
QString SearchKey(int number) { return QStringLiteral("%1_MRUSearch").arg(number, 2, 10, QLatin1Char('0')); }

// Works on the section current in io, so the caller must have selected it. Reading skips missing
// numbers and closes the gaps: keys 01 and 03 load as entries 0 and 1, and the next save writes
// them as 01 and 02. Entries beyond the 99th are not written.
void SearchHistory(TSettingsIo &io, QStringList &history) {
  TIniFile &ini = io.Ini();
  const QString section = io.CurrentSection();
  if (io.Reading()) {
    history.clear();
    for (int number = 1; number <= 99; ++number) {
      if (ini.ValueExists(section, SearchKey(number))) {
        history.append(TSettingsIo::DecodeText(ini.ReadString(section, SearchKey(number))));
      }
    }
    return;
  }
  for (int number = 1; number <= 99; ++number) {
    if (number <= history.size()) {
      ini.WriteUtf8String(section, SearchKey(number), history[number - 1]);
    } else {
      // A history that has become shorter must drop its surplus keys, or the next load would bring
      // the old entries back.
      ini.DeleteKey(section, SearchKey(number));
    }
  }
}

}  // namespace

// The numeric and boolean defaults repeat the field initialisers in TMapKeys, so a change to one
// belongs in both.
void TMapKeys::BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults) {
  io.Section(QStringLiteral("Map"));
  io.Text("Filename", MapFilename, defaults.ProgramFolder + QStringLiteral("map/map.html"));
  // Even a load changes the INI data here: the key is dropped without its value being read.
  if (io.Reading()) io.Delete("File");
  io.Text("CustomObjectsFolder", CustomObjectsFolder, defaults.DocumentsFolder);
  io.Int("ShowFavoritesAutoCirclesMaxRadius", ShowFavoritesAutoCirclesMaxRadius, 1000);
  io.Text("MainLayer", MainLayer, QString());
  // MainLayer must be bound before this line, since its value, just loaded, is the default here.
  io.Text("MapSearchLayer", MapSearchLayer, MainLayer);
  io.Bool("AutoHint", MapAutoHint, false);
  io.Bool("ShowFavorites", ShowFavorites, true);
  io.Bool("ShowFavoritesLabels", ShowFavoritesLabels, true);
  // 1000 lies outside the range of real latitudes and longitudes, so the default cannot be
  // mistaken for a stored position.
  io.Float("MapLastLatitude", MapLastLatitude, 1000);
  io.Float("MapLastLongitude", MapLastLongitude, 1000);
  io.Int("MapLastZoomLevel", MapLastZoomLevel, 13);
  // Without location favourites there is no favourite to start at.
  io.Bool("MapShowLastPositionOnStartup", MapShowLastPositionOnStartup, InitialPosition.isEmpty());
  io.Bool("ShowZoomControl", ShowZoomControl, true);
  io.Bool("ScaleBarVisible", ScaleBarVisible, true);
  io.Int("TrackWidth", TrackWidth, 10);
  io.Bool("FollowFocusedImage", FollowFocusedImage, true);
  io.Bool("CenterFocusedImage", CenterFocusedImage, false);
  io.Bool("ShowFocusedDirection", ShowFocusedDirection, true);
  io.Bool("LockDirectionAngle", LockDirectionAngle, true);
  io.Bool("ShowOverviewMap", ShowOverviewMap, true);
  io.Bool("AddDirectionOnMarkerMove", AddDirectionOnMarkerMove, false);
  io.Byte("MapDirectionSize", MapDirectionSize, 5);
  io.Bool("MapDirectionSizeUsePOVIfAvailable", MapDirectionSizeUsePOVIfAvailable, true);
  io.Bool("MarkerClustering", MarkerClustering, true);
  io.Int("MarkerTracksColor", MarkerTracksColor, 0xFFFF00);
  io.Int("MarkerTracksWidth", MarkerTracksWidth, 2);
  io.Int("MarkerTracksOpacity", MarkerTracksOpacity, 50);
  io.Int("WidthNormal", MapWidthNormal, 605);
  io.Int("WidthMaximized", MapWidthMaximized, 610);
  io.Bool("Minimized", MapMinimized, false);
  // The defaults cover only missing keys; a width stored as 0 would still load as 0, so it becomes
  // 100 here.
  if (io.Reading()) {
    if (MapWidthNormal == 0) MapWidthNormal = 100;
    if (MapWidthMaximized == 0) MapWidthMaximized = 100;
  }
  SearchHistory(io, MapSearchHistory);
  io.Byte("CoordinatesDisplayFormat", CoordinatesDisplayFormat, 1);
  io.Text("InitialPosition", InitialPosition, QString());
  io.Text("NominatimWebserviceUrl", NominatimWebserviceUrl, QString::fromLatin1(kDefaultNominatimUrl));
  io.WriteBool("ShowAdditionalGeometries", ShowAdditionalGeometries);
  io.WriteBool("ShowPositionMarker", ShowPositionMarker);
  io.WriteBool("SwitchedBackToServerMap", true);
  // The two write-only keys above leave their fields alone on a load, so the fields are reset here
  // rather than keeping values from before it.
  if (io.Reading()) ShowAdditionalGeometries = ShowPositionMarker = false;
  io.Bool("LogShowErrorsOnly", MapLogShowErrorsOnly, false);
  io.Bool("LogShowDateAndTime", MapLogShowDateAndTime, false);

  io.Section(QStringLiteral("GPS Sync"));
  io.Text("Directory", GpsSyncDirectory, defaults.DocumentsFolder);
  io.Bool("Interpolate", GpsSyncInterpolate, true);
  io.Bool("Heading", GpsSyncHeading, true);
  io.Byte("TimeAdjustMode", GpsSyncTimeAdjustMode, 0);
  io.Bool("PreviewAutoFit", GpsSyncPreviewAutoFit, true);
  io.Bool("PreviewAutoCenter", GpsSyncPreviewAutoCenter, true);
  io.Byte("PreviewFitMode", GpsSyncPreviewFitMode, 3);
  io.Bool("ShowSyncTracks", GpsSyncShowSyncTracks, true);
  // -1 stands for "no minutes key". A save never reads that key, so it keeps -1 and takes the
  // branch that writes seconds.
  double maxDiffMinutes = -1;
  if (io.Reading()) io.Float("MaxDiffMinutes", maxDiffMinutes, -1);
  if (maxDiffMinutes >= 0) {
    // A value in minutes wins over a stored MaxDiffSeconds, which is then not read: 1.5 minutes
    // become 90 seconds, and a fraction of a second is cut off. The old key is deleted so that it
    // cannot override the seconds on a later load.
    GpsSyncMaxDiffSeconds = static_cast<int>(std::trunc(maxDiffMinutes * 60));
    io.Delete("MaxDiffMinutes");
  } else {
    io.Int("MaxDiffSeconds", GpsSyncMaxDiffSeconds, 3600);
  }
  io.Bool("UseOnlyPastPoints", GpsSyncUseOnlyPastPoints, false);
  io.Bool("Use Directory", GpsSyncUseDirectory, false);
  io.Bool("TimeAdjustAddTimeOffsetToTakenDate", GpsSyncTimeAdjustAddTimeOffsetToTakenDate, false);
  io.Text("TimeAdjustTimeZoneID", GpsSyncTimeAdjustTimeZoneID, QStringLiteral("Europe/Dublin"));
  io.Bool("TimeAdjustGetTimezoneFromWeb", GpsSyncTimeAdjustGetTimezoneFromWeb, true);
  io.Bool("TimeAdjustAddTimeZoneToTakenDate", GpsSyncTimeAdjustAddTimeZoneToTakenDate, false);
  // Both keys are written only. A correction of -0.5 days is stored as 0.5 with sign -1, and zero
  // gets sign 1.
  io.WriteDateTime("TimeAdjustCameraCorrection", std::fabs(GpsSyncTimeAdjustCameraCorrection));
  io.WriteInt("TimeAdjustCameraCorrectionSign", GpsSyncTimeAdjustCameraCorrection >= 0 ? 1 : -1);

  io.Section(QStringLiteral("Tracks"));
  io.Int("MaxLoadDirTracksCount", MaxLoadDirTracksCount, 1);
  io.Bool("AutoZoomDirTracks", AutoZoomDirTracks, false);
  io.Int("MaxZoomLevel", TracksMaxZoomLevel, 15);
  io.Bool("AutoHint", TracksAutoHint, false);
  io.Int("DefaultColor", TracksDefaultColor, 255);
  io.Int("TracksCurrDirDefaultColor", TracksCurrDirDefaultColor, 0xFF0000);
  io.Bool("UseSplitting", TracksUseSplitting, false);
  io.Int("SplitSeconds", TracksSplitSeconds, 3600);
  io.Int("MaxVisiblePoints", TracksMaxVisiblePoints, 2500);
  io.Float("SplitMeters", TracksSplitMeters, 2000);
  io.Int("Opacity", TracksOpacity, 50);
  // A hand-edited file can hold any number: 5 loads as 20 and 150 as 100.
  if (io.Reading()) TracksOpacity = std::clamp(TracksOpacity, 20, 100);
  io.Bool("IgnoreRunaways", TracksIgnoreRunaways, true);
  io.Bool("SortByDate", TracksSortByDate, false);
  io.Bool("ShowPoints", TracksShowPoints, false);
  io.Bool("ShowWaypointsLabels", TracksShowWaypointsLabels, true);
  io.Int("PointsWidth", TracksPointsWidth, 200);
  io.List(QStringLiteral("Tracks\\MRU"), RecentTracks);
  // The list runs newest first, so cutting its end drops the oldest files.
  if (io.Reading() && RecentTracks.size() > kMaxRecentTracks) RecentTracks.resize(kMaxRecentTracks);
}

// Removing the earlier entry first means that a file already in a full list pushes out no other.
// The loop then trims to 14, leaving room for the new entry within the limit of 15.
void TMapKeys::AddRecentTrackFile(const QString &fileName) {
  RecentTracks.removeOne(fileName);
  while (RecentTracks.size() >= kMaxRecentTracks) RecentTracks.removeLast();
  RecentTracks.prepend(fileName);
}

// These bounds match those applied after a load in BindKeys; change both together.
void TMapKeys::SetTrackOpacity(int percent) { TracksOpacity = std::clamp(percent, 20, 100); }

}  // namespace quorvel
