#include "preferences/SettingsValues.h"

#include "common/files/Paths.h"
#include "geo/GeoValues.h"
#include "settings/Settings.h"
#include "tracks/collection/TrackSettings.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

QString WithTrailingSlash(const QString &url) { return url.endsWith(u'/') ? url : url + u'/'; }

// A value the page shows as given: the store takes it when it was changed.
template <typename T, typename F>
void Put(const T &value, const T &opened, F &&write) {
  if (value != opened) write(value);
}

}  // namespace

TSettingsValues TSettingsValues::FromSettings(const TSettings &s) {
  TSettingsValues v;
  v.InitialDir = s.InitialDir;
  v.UseLastSortingOnStartup = s.UseLastSortingOnStartup;
  v.StartupFilter = s.StartupFilter;
  v.StartupFilterTemplate = s.StartupFilterTemplate;
  v.MapShowLastPositionOnStartup = s.MapShowLastPositionOnStartup;
  v.InitialPosition = s.InitialPosition;
  v.AutoAddLocationInfo = s.AutoAddLocationInfo;
  v.AutoAddLocationInfoAskForOverwrite = s.AutoAddLocationInfoAskForOverwrite;
  v.AutoAddLocationInfoShowSelection = s.AutoAddLocationInfoShowSelection;
  v.AutoAddAltitude = s.AutoAddAltitude;
  v.AutoAddAltitudeAskForOverwrite = s.AutoAddAltitudeAskForOverwrite;
  v.AutoAddTimezone = s.AutoAddTimezone;
  v.AutoAddCountryCode2Keywords = s.AutoAddCountryCode2Keywords;
  v.AutoAddCountry2Keywords = s.AutoAddCountry2Keywords;
  v.AutoAddState2Keywords = s.AutoAddState2Keywords;
  v.AutoAddCity2Keywords = s.AutoAddCity2Keywords;
  v.AutoAddSublocation2Keywords = s.AutoAddSublocation2Keywords;
  v.AutoAddFlickrKeywords = s.AutoAddFlickrKeywords;
  v.AutoSetCreateddateFromTakenDate = s.AutoSetCreateddateFromTakenDate;
  v.GetImageDirectionFromTrackDirectionIfEmpty = s.GetImageDirectionFromTrackDirectionIfEmpty;
  v.SetAutoFieldsAfterReading = s.SetAutoFieldsAfterReading;
  v.DefaultTimeZoneID = s.DefaultTimeZoneID;
  v.CopyTakenDateToAllExifDates = s.CopyTakenDateToAllExifDates;
  v.TimeZoneConsiderDst = s.TimeZoneConsiderDst;
  v.TimeZoneSaveToExif = s.TimeZoneSaveToExif;
  v.SaveLookAtPos = s.SaveLookAtPos;
  v.UseCurrentLanguageForCountries = s.UseCurrentLanguageForCountries;
  v.MapFile = s.GetMapFileName();
  v.LoadDirTracks = s.LoadDirTracks;
  v.MaxLoadDirTracksCount = s.MaxLoadDirTracksCount;
  v.AutoZoomDirTracks = s.AutoZoomDirTracks;
  v.TrackWidth = s.TrackWidth;
  v.TracksOpacity = s.TracksOpacity;
  v.TracksMaxVisiblePoints = s.TracksMaxVisiblePoints;
  v.TracksDefaultColor = s.TracksDefaultColor;
  v.TracksCurrDirDefaultColor = s.TracksCurrDirDefaultColor;
  v.TracksUseSplitting = s.TracksUseSplitting;
  v.TracksSplitSeconds = s.TracksSplitSeconds;
  v.Imperial = s.LengthUnit != 0;
  v.SplitDistanceInFeet = v.Imperial;
  v.TracksSplitDistance =
      static_cast<int>(std::lround(v.Imperial ? s.TracksSplitMeters / kMetresPerFoot : s.TracksSplitMeters));
  v.AutoShowOnMapAfterDirChange = s.AutoShowOnMapAfterDirChange;
  v.ThemeIndex = s.Theme.compare(QStringLiteral("Dark"), Qt::CaseInsensitive) == 0 ? 1 : 0;
  v.Sexagesimal = s.CoordFormat == 1;
  v.DisplaySexagesimalSeconds = s.DisplaySexagesimalSeconds;
  v.AutocheckForUpdate = s.AutocheckForUpdate;
  v.AutocheckForBetaUpdate = s.AutocheckForBetaUpdate;
  v.ExportUseCurrentDir = s.ExportGoogleEarthUseCurrentDir;
  v.ElevationService = s.ElevationService;
  v.PreviewUseTransition = s.PreviewUseTransition;
  // An empty key uses the program the search finds; the page shows that one, and stores it only when edited.
  v.GpsBabelPath = GpsBabelProgram(s);
  v.LargeToolbarIcons = s.ToolbarsIconSize != 1;
  v.ProxyFromIE = s.ProxyFromIE;
  v.ProxyServer = s.ProxyServer;
  v.ProxyPort = s.ProxyPort;
  v.ProxyUser = s.ProxyUser;
  v.TimeoutSeconds = s.InternetTimeout / 1000;
  v.GeoNamesFreeUrl = RemoveTrailingSlash(s.GeoNamesPublicUrl);
  v.GeoNamesFreeUser = s.GeoNamesPublicUser;
  v.GeoNamesUseCommercial = s.GeoNamesUseCommercial;
  v.GeoNamesCommercialUser = s.GeoNamesCommercialUser;
  v.GeoNamesCommercialToken = s.GeoNamesCommercialToken;
  v.GeoNamesCommercialUrl = RemoveTrailingSlash(s.GeoNamesCommercialUrl);
  v.UseAdditionalCommandsBefore = s.UseAdditionalCommandsBefore;
  v.AdditionalCommandsBefore = s.AdditionalCommandsBefore;
  v.UseAdditionalCommandsAfter = s.UseAdditionalCommandsAfter;
  v.AdditionalCommandsAfter = s.AdditionalCommandsAfter;
  return v;
}

void TSettingsValues::SetImperial(bool imperial) {
  Imperial = imperial;
  if (imperial == SplitDistanceInFeet) return;
  TracksSplitDistance =
      static_cast<int>(std::lround(imperial ? TracksSplitDistance / kMetresPerFoot : TracksSplitDistance * kMetresPerFoot));
  SplitDistanceInFeet = imperial;
}

bool TSettingsValues::AutoFieldsAfterReadingAvailable() const {
  return AutoAddCountryCode2Keywords || AutoAddCountry2Keywords || AutoAddState2Keywords || AutoAddCity2Keywords ||
         AutoAddSublocation2Keywords || AutoSetCreateddateFromTakenDate || GetImageDirectionFromTrackDirectionIfEmpty;
}

void TSettingsValues::ApplyTo(TSettings &s, const TSettingsValues &o) const {
  const auto guard = s.Lock();
  // Map page and start position.
  Put(MapFile, o.MapFile, [&](const QString &v) { s.MapFilename = v; });
  Put(MapShowLastPositionOnStartup, o.MapShowLastPositionOnStartup, [&](bool v) { s.MapShowLastPositionOnStartup = v; });
  Put(InitialPosition, o.InitialPosition, [&](const QString &v) { s.InitialPosition = v; });
  // Units and formats.
  Put(Imperial, o.Imperial, [&](bool v) { s.LengthUnit = v ? 1 : 0; });
  Put(Sexagesimal, o.Sexagesimal, [&](bool v) { s.CoordFormat = v ? 1 : 0; });
  Put(DisplaySexagesimalSeconds, o.DisplaySexagesimalSeconds, [&](bool v) { s.DisplaySexagesimalSeconds = v; });
  Put(AutocheckForUpdate, o.AutocheckForUpdate, [&](bool v) { s.AutocheckForUpdate = v; });
  Put(AutocheckForBetaUpdate, o.AutocheckForBetaUpdate, [&](bool v) { s.AutocheckForBetaUpdate = v; });
  // Time zones and dates.
  Put(DefaultTimeZoneID, o.DefaultTimeZoneID, [&](const QString &v) { s.DefaultTimeZoneID = v; });
  Put(TimeZoneConsiderDst, o.TimeZoneConsiderDst, [&](bool v) { s.TimeZoneConsiderDst = v; });
  Put(TimeZoneSaveToExif, o.TimeZoneSaveToExif, [&](bool v) { s.TimeZoneSaveToExif = v; });
  Put(CopyTakenDateToAllExifDates, o.CopyTakenDateToAllExifDates, [&](bool v) { s.CopyTakenDateToAllExifDates = v; });
  Put(SaveLookAtPos, o.SaveLookAtPos, [&](bool v) { s.SaveLookAtPos = v; });
  // Automatic data and folders.
  Put(AutoAddLocationInfo, o.AutoAddLocationInfo, [&](bool v) { s.AutoAddLocationInfo = v; });
  Put(AutoAddLocationInfoAskForOverwrite, o.AutoAddLocationInfoAskForOverwrite,
      [&](bool v) { s.AutoAddLocationInfoAskForOverwrite = v; });
  Put(AutoAddLocationInfoShowSelection, o.AutoAddLocationInfoShowSelection,
      [&](bool v) { s.AutoAddLocationInfoShowSelection = v; });
  Put(AutoAddAltitude, o.AutoAddAltitude, [&](bool v) { s.AutoAddAltitude = v; });
  Put(AutoAddAltitudeAskForOverwrite, o.AutoAddAltitudeAskForOverwrite, [&](bool v) { s.AutoAddAltitudeAskForOverwrite = v; });
  Put(AutoAddTimezone, o.AutoAddTimezone, [&](bool v) { s.AutoAddTimezone = v; });
  Put(InitialDir, o.InitialDir, [&](const QString &v) { s.InitialDir = v; });
  Put(AutoShowOnMapAfterDirChange, o.AutoShowOnMapAfterDirChange, [&](bool v) { s.AutoShowOnMapAfterDirChange = v; });
  Put(LoadDirTracks, o.LoadDirTracks, [&](bool v) { s.LoadDirTracks = v; });
  // Tracks.
  Put(MaxLoadDirTracksCount, o.MaxLoadDirTracksCount, [&](int v) { s.MaxLoadDirTracksCount = v; });
  Put(AutoZoomDirTracks, o.AutoZoomDirTracks, [&](bool v) { s.AutoZoomDirTracks = v; });
  Put(TrackWidth, o.TrackWidth, [&](int v) { s.TrackWidth = v; });
  Put(TracksOpacity, o.TracksOpacity, [&](int v) { s.TracksOpacity = std::clamp(v, 20, 100); });
  Put(TracksMaxVisiblePoints, o.TracksMaxVisiblePoints, [&](int v) { s.TracksMaxVisiblePoints = v; });
  Put(TracksDefaultColor, o.TracksDefaultColor, [&](int v) { s.TracksDefaultColor = v; });
  Put(TracksCurrDirDefaultColor, o.TracksCurrDirDefaultColor, [&](int v) { s.TracksCurrDirDefaultColor = v; });
  Put(TracksUseSplitting, o.TracksUseSplitting, [&](bool v) { s.TracksUseSplitting = v; });
  Put(TracksSplitSeconds, o.TracksSplitSeconds, [&](int v) { s.TracksSplitSeconds = v; });
  // The shown distance is whole feet or metres: stored only when it or the unit changed.
  if (TracksSplitDistance != o.TracksSplitDistance || SplitDistanceInFeet != o.SplitDistanceInFeet)
    s.TracksSplitMeters = SplitDistanceInFeet ? TracksSplitDistance * kMetresPerFoot : TracksSplitDistance;
  Put(ThemeIndex, o.ThemeIndex, [&](int v) { s.Theme = v != 0 ? QStringLiteral("Dark") : QStringLiteral("Light"); });
  Put(ExportUseCurrentDir, o.ExportUseCurrentDir, [&](bool v) { s.ExportGoogleEarthUseCurrentDir = v; });
  Put(UseAdditionalCommandsBefore, o.UseAdditionalCommandsBefore, [&](bool v) { s.UseAdditionalCommandsBefore = v; });
  Put(AdditionalCommandsBefore, o.AdditionalCommandsBefore, [&](const QByteArray &v) { s.AdditionalCommandsBefore = v; });
  Put(UseAdditionalCommandsAfter, o.UseAdditionalCommandsAfter, [&](bool v) { s.UseAdditionalCommandsAfter = v; });
  Put(AdditionalCommandsAfter, o.AdditionalCommandsAfter, [&](const QByteArray &v) { s.AdditionalCommandsAfter = v; });
  Put(UseCurrentLanguageForCountries, o.UseCurrentLanguageForCountries,
      [&](bool v) { s.UseCurrentLanguageForCountries = v; });
  Put(ElevationService, o.ElevationService, [&](int v) { s.ElevationService = static_cast<quint8>(v); });
  Put(PreviewUseTransition, o.PreviewUseTransition, [&](bool v) { s.PreviewUseTransition = v; });
  Put(AutoAddFlickrKeywords, o.AutoAddFlickrKeywords, [&](bool v) { s.AutoAddFlickrKeywords = v; });
  // The automatic keyword fields.
  Put(AutoAddCountryCode2Keywords, o.AutoAddCountryCode2Keywords, [&](bool v) { s.AutoAddCountryCode2Keywords = v; });
  Put(AutoAddCountry2Keywords, o.AutoAddCountry2Keywords, [&](bool v) { s.AutoAddCountry2Keywords = v; });
  Put(AutoAddState2Keywords, o.AutoAddState2Keywords, [&](bool v) { s.AutoAddState2Keywords = v; });
  Put(AutoAddCity2Keywords, o.AutoAddCity2Keywords, [&](bool v) { s.AutoAddCity2Keywords = v; });
  Put(AutoAddSublocation2Keywords, o.AutoAddSublocation2Keywords, [&](bool v) { s.AutoAddSublocation2Keywords = v; });
  Put(AutoSetCreateddateFromTakenDate, o.AutoSetCreateddateFromTakenDate,
      [&](bool v) { s.AutoSetCreateddateFromTakenDate = v; });
  Put(GetImageDirectionFromTrackDirectionIfEmpty, o.GetImageDirectionFromTrackDirectionIfEmpty,
      [&](bool v) { s.GetImageDirectionFromTrackDirectionIfEmpty = v; });
  // The box is unchecked while no automatic field is on; a stored value the page could not show stays.
  const bool autoFields = SetAutoFieldsAfterReading && AutoFieldsAfterReadingAvailable();
  Put(autoFields, o.SetAutoFieldsAfterReading && o.AutoFieldsAfterReadingAvailable(),
      [&](bool v) { s.SetAutoFieldsAfterReading = v; });
  // Internet: the configured proxy, not what the fields showed while the system's was in use.
  Put(ProxyFromIE, o.ProxyFromIE, [&](bool v) { s.ProxyFromIE = v; });
  Put(ProxyServer, o.ProxyServer, [&](const QString &v) { s.ProxyServer = v; });
  Put(ProxyPort, o.ProxyPort, [&](int v) { s.ProxyPort = v; });
  Put(ProxyUser, o.ProxyUser, [&](const QString &v) { s.ProxyUser = v; });
  Put(TimeoutSeconds, o.TimeoutSeconds, [&](int v) { s.InternetTimeout = v * 1000; });
  Put(GeoNamesFreeUrl, o.GeoNamesFreeUrl, [&](const QString &v) { s.GeoNamesPublicUrl = WithTrailingSlash(v.trimmed()); });
  Put(GeoNamesFreeUser, o.GeoNamesFreeUser, [&](const QString &v) { s.GeoNamesPublicUser = v.trimmed(); });
  Put(GeoNamesUseCommercial, o.GeoNamesUseCommercial, [&](bool v) { s.GeoNamesUseCommercial = v; });
  Put(GeoNamesCommercialUser, o.GeoNamesCommercialUser, [&](const QString &v) { s.GeoNamesCommercialUser = v.trimmed(); });
  Put(GeoNamesCommercialToken, o.GeoNamesCommercialToken,
      [&](const QString &v) { s.GeoNamesCommercialToken = v.trimmed(); });
  Put(GeoNamesCommercialUrl, o.GeoNamesCommercialUrl,
      [&](const QString &v) { s.GeoNamesCommercialUrl = WithTrailingSlash(v.trimmed()); });
  Put(GpsBabelPath, o.GpsBabelPath, [&](const QString &v) { s.GpsBabelPath = v; });
  // Start-up sorting and filter.
  Put(UseLastSortingOnStartup, o.UseLastSortingOnStartup, [&](bool v) { s.UseLastSortingOnStartup = v; });
  Put(StartupFilter, o.StartupFilter, [&](int v) { s.StartupFilter = static_cast<quint8>(v); });
  Put(StartupFilterTemplate, o.StartupFilterTemplate, [&](const QString &v) { s.StartupFilterTemplate = v; });
}

}  // namespace quorvel
