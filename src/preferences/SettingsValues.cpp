/*
 * Carries the settings between the store and the plain values a settings page edits. FromSettings
 * turns stored values into what the fields can show, which may clamp, round or replace them;
 * SetImperial converts the split distance while the page is open; ApplyTo writes the result back.
 * To avoid storing such a rounded value over the exact one, ApplyTo builds the shown values a
 * second time and leaves a lossy setting alone when its field still matches. A new setting has to
 * be added to both directions, and needs that comparison if its field cannot show every stored
 * value.
 */
#include "preferences/SettingsValues.h"

#include "common/files/Paths.h"
#include "geo/GeoValues.h"
#include "settings/Settings.h"
#include "tracks/collection/TrackSettings.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Counterpart of RemoveTrailingSlash in FromSettings: the fields show service addresses without
// the final slash, the store gets them with it. An address that already ends in one is not given a
// second.
QString WithTrailingSlash(const QString &url) { return url.endsWith(u'/') ? url : url + u'/'; }

}  // namespace

// Clamping comes before rounding, so a huge stored number cannot overflow the int. NaN is caught
// first because clamp would pass it through and it has no meaningful integer; it shows as the
// minimum.
int TFieldRange::Shown(double value) const {
  if (std::isnan(value)) return Min;
  return static_cast<int>(std::lround(std::clamp(value, static_cast<double>(Min), static_cast<double>(Max))));
}

// Used both for filling the field and for ApplyTo's comparison, so the two round alike. 2000 m is
// about 6561.7 feet and shows as 6562, as long as the range allows that much.
int TSettingsValues::ShownSplitDistance(double metres, bool inFeet) {
  return kSplitDistanceRange.Shown(inFeet ? metres / kMetresPerFoot : metres);
}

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
  // This is the page in effect and not the raw key, which may be empty; ApplyTo has to tell the
  // two apart before it writes the key.
  v.MapFile = s.GetMapFileName();
  v.LoadDirTracks = s.LoadDirTracks;
  // Values outside a field's range show as its nearest limit. Each field filled through a range
  // here is written back by ApplyTo only when it differs from what the store's value would show.
  v.MaxLoadDirTracksCount = kMaxLoadDirTracksRange.Shown(s.MaxLoadDirTracksCount);
  v.AutoZoomDirTracks = s.AutoZoomDirTracks;
  v.TrackWidth = kTrackWidthRange.Shown(s.TrackWidth);
  v.TracksOpacity = kTracksOpacityRange.Shown(s.TracksOpacity);
  v.TracksMaxVisiblePoints = kTracksMaxVisiblePointsRange.Shown(s.TracksMaxVisiblePoints);
  v.TracksDefaultColor = s.TracksDefaultColor;
  v.TracksCurrDirDefaultColor = s.TracksCurrDirDefaultColor;
  v.TracksUseSplitting = s.TracksUseSplitting;
  v.TracksSplitSeconds = kSplitSecondsRange.Shown(s.TracksSplitSeconds);
  v.Imperial = s.LengthUnit != 0;
  // Says which unit the number in TracksSplitDistance is in, apart from the unit chosen on the
  // page. It must be set before the next line, which converts by it.
  v.SplitDistanceInFeet = v.Imperial;
  v.TracksSplitDistance = ShownSplitDistance(s.TracksSplitMeters, v.SplitDistanceInFeet);
  v.AutoShowOnMapAfterDirChange = s.AutoShowOnMapAfterDirChange;
  // Any theme name other than "Dark", in whatever case, selects the first choice.
  v.ThemeIndex = s.Theme.compare(QStringLiteral("Dark"), Qt::CaseInsensitive) == 0 ? 1 : 0;
  v.Sexagesimal = s.CoordFormat == 1;
  v.DisplaySexagesimalSeconds = s.DisplaySexagesimalSeconds;
  v.AutocheckForUpdate = s.AutocheckForUpdate;
  v.AutocheckForBetaUpdate = s.AutocheckForBetaUpdate;
  v.ExportUseCurrentDir = s.ExportGoogleEarthUseCurrentDir;
  // Any value but SRTM's or GTOPO30's alone checks the third choice.
  v.ElevationService = s.ElevationService <= 1 ? s.ElevationService : 2;
  v.PreviewUseTransition = s.PreviewUseTransition;
  // An empty key uses the program the search finds; the page shows that one, and stores it only when edited.
  v.GpsBabelPath = GpsBabelProgram(s);
  // Only size 1 counts as small; every other stored size shows as large.
  v.LargeToolbarIcons = s.ToolbarsIconSize != 1;
  v.ProxyFromIE = s.ProxyFromIE;
  v.ProxyServer = s.ProxyServer;
  v.ProxyPort = s.ProxyPort;
  v.ProxyUser = s.ProxyUser;
  // The store counts milliseconds, the field whole seconds, so a part of a second is not shown.
  v.TimeoutSeconds = kTimeoutSecondsRange.Shown(s.InternetTimeout / 1000);
  // The final slash is dropped for display; ApplyTo compares in this same form, so a slash alone
  // never looks like an edit.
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

// Changes the unit and converts the number in the field, not the stored length. Each conversion
// rounds to a whole number, so switching back and forth can drift: 100 feet become 30 m, and 30 m
// become 98 feet, if the range allows these values.
void TSettingsValues::SetImperial(bool imperial) {
  Imperial = imperial;
  // The number is already in the wanted unit; without this return, a repeated call would convert
  // it twice.
  if (imperial == SplitDistanceInFeet) return;
  TracksSplitDistance = kSplitDistanceRange.Shown(imperial ? TracksSplitDistance / kMetresPerFoot
                                                           : TracksSplitDistance * kMetresPerFoot);
  // Changed only after the conversion, together with the number. ApplyTo relies on this flag to
  // turn the field into metres: 328 with the flag set means about 99.97 m.
  SplitDistanceInFeet = imperial;
}

// Tells whether any option counts that fills fields by itself after reading. Flickr keywords and
// the automatic location, altitude and time zone are not among them, so with only those on the
// answer is false.
bool TSettingsValues::AutoFieldsAfterReadingAvailable() const {
  return AutoAddCountryCode2Keywords || AutoAddCountry2Keywords || AutoAddState2Keywords || AutoAddCity2Keywords ||
         AutoAddSublocation2Keywords || AutoSetCreateddateFromTakenDate || GetImageDirectionFromTrackDirectionIfEmpty;
}

// Settings that the page holds exactly are assigned outright; those it shows in a reduced form are
// assigned only when the field differs from the shown form. The store is compared as it is now,
// not as it was when the page was filled.
void TSettingsValues::ApplyTo(TSettings &s) const {
  // What the store's values look like in the fields: a field left so keeps the value it could not show
  // exactly (5500 ms in whole seconds, 2000 m in whole feet, a count outside the field's range).
  const TSettingsValues shown = FromSettings(s);
  // Held until the function returns, so code that takes the same lock does not meet a half-applied
  // set of values.
  const auto guard = s.Lock();
  // Map page and start position. An empty key means the page beside the program, wherever the
  // program is: shown as that page, it stays empty.
  if (!(s.MapFilename.isEmpty() && MapFile == s.GetDefaultMapFile())) s.MapFilename = MapFile;
  s.MapShowLastPositionOnStartup = MapShowLastPositionOnStartup;
  s.InitialPosition = InitialPosition;
  // Units and formats.
  if (Imperial != shown.Imperial) s.LengthUnit = Imperial ? 1 : 0;
  // A stored format other than 0 or 1 shows as not sexagesimal and is kept until the user switches
  // the choice.
  if (Sexagesimal != shown.Sexagesimal) s.CoordFormat = Sexagesimal ? 1 : 0;
  s.DisplaySexagesimalSeconds = DisplaySexagesimalSeconds;
  s.AutocheckForUpdate = AutocheckForUpdate;
  s.AutocheckForBetaUpdate = AutocheckForBetaUpdate;
  // Time zones and dates.
  s.DefaultTimeZoneID = DefaultTimeZoneID;
  s.TimeZoneConsiderDst = TimeZoneConsiderDst;
  s.TimeZoneSaveToExif = TimeZoneSaveToExif;
  s.CopyTakenDateToAllExifDates = CopyTakenDateToAllExifDates;
  s.SaveLookAtPos = SaveLookAtPos;
  // Automatic data and folders.
  s.AutoAddLocationInfo = AutoAddLocationInfo;
  s.AutoAddLocationInfoAskForOverwrite = AutoAddLocationInfoAskForOverwrite;
  s.AutoAddLocationInfoShowSelection = AutoAddLocationInfoShowSelection;
  s.AutoAddAltitude = AutoAddAltitude;
  s.AutoAddAltitudeAskForOverwrite = AutoAddAltitudeAskForOverwrite;
  s.AutoAddTimezone = AutoAddTimezone;
  s.InitialDir = InitialDir;
  s.AutoShowOnMapAfterDirChange = AutoShowOnMapAfterDirChange;
  s.LoadDirTracks = LoadDirTracks;
  // Tracks.
  if (MaxLoadDirTracksCount != shown.MaxLoadDirTracksCount) s.MaxLoadDirTracksCount = MaxLoadDirTracksCount;
  s.AutoZoomDirTracks = AutoZoomDirTracks;
  if (TrackWidth != shown.TrackWidth) s.TrackWidth = TrackWidth;
  if (TracksOpacity != shown.TracksOpacity) s.SetTrackOpacity(TracksOpacity);
  if (TracksMaxVisiblePoints != shown.TracksMaxVisiblePoints) s.TracksMaxVisiblePoints = TracksMaxVisiblePoints;
  s.TracksDefaultColor = TracksDefaultColor;
  s.TracksCurrDirDefaultColor = TracksCurrDirDefaultColor;
  s.TracksUseSplitting = TracksUseSplitting;
  if (TracksSplitSeconds != shown.TracksSplitSeconds) s.TracksSplitSeconds = TracksSplitSeconds;
  // The field may show another unit than at opening: the stored length is compared in the field's unit.
  if (TracksSplitDistance != ShownSplitDistance(s.TracksSplitMeters, SplitDistanceInFeet))
    s.TracksSplitMeters = SplitDistanceInFeet ? TracksSplitDistance * kMetresPerFoot : TracksSplitDistance;
  // Written without a comparison, so a stored name other than these two is replaced by "Light" if
  // the first choice stands.
  s.Theme = ThemeIndex != 0 ? QStringLiteral("Dark") : QStringLiteral("Light");
  s.ExportGoogleEarthUseCurrentDir = ExportUseCurrentDir;
  s.UseAdditionalCommandsBefore = UseAdditionalCommandsBefore;
  s.AdditionalCommandsBefore = AdditionalCommandsBefore;
  s.UseAdditionalCommandsAfter = UseAdditionalCommandsAfter;
  s.AdditionalCommandsAfter = AdditionalCommandsAfter;
  s.UseCurrentLanguageForCountries = UseCurrentLanguageForCountries;
  // A stored 5 shows as choice 2. Left there, the setting stays 5; a change to 0 or 1 is stored as
  // such.
  if (ElevationService != shown.ElevationService) s.ElevationService = static_cast<quint8>(ElevationService);
  s.PreviewUseTransition = PreviewUseTransition;
  s.AutoAddFlickrKeywords = AutoAddFlickrKeywords;
  // The automatic keyword fields.
  s.AutoAddCountryCode2Keywords = AutoAddCountryCode2Keywords;
  s.AutoAddCountry2Keywords = AutoAddCountry2Keywords;
  s.AutoAddState2Keywords = AutoAddState2Keywords;
  s.AutoAddCity2Keywords = AutoAddCity2Keywords;
  s.AutoAddSublocation2Keywords = AutoAddSublocation2Keywords;
  s.AutoSetCreateddateFromTakenDate = AutoSetCreateddateFromTakenDate;
  s.GetImageDirectionFromTrackDirectionIfEmpty = GetImageDirectionFromTrackDirectionIfEmpty;
  // The box is unchecked while no automatic field is on.
  s.SetAutoFieldsAfterReading = SetAutoFieldsAfterReading && AutoFieldsAfterReadingAvailable();
  // Internet: the configured proxy, not what the fields showed while the system's was in use.
  s.ProxyFromIE = ProxyFromIE;
  s.ProxyServer = ProxyServer;
  s.ProxyPort = ProxyPort;
  s.ProxyUser = ProxyUser;
  // With 5500 ms stored, an untouched field leaves 5500; a field changed to 8 stores 8000.
  if (TimeoutSeconds != shown.TimeoutSeconds) s.InternetTimeout = TimeoutSeconds * 1000;
  // Blanks are trimmed after the comparison and before the slash is added, otherwise a trailing
  // blank would end up inside the address.
  if (GeoNamesFreeUrl != shown.GeoNamesFreeUrl) s.GeoNamesPublicUrl = WithTrailingSlash(GeoNamesFreeUrl.trimmed());
  if (GeoNamesFreeUser != shown.GeoNamesFreeUser) s.GeoNamesPublicUser = GeoNamesFreeUser.trimmed();
  s.GeoNamesUseCommercial = GeoNamesUseCommercial;
  if (GeoNamesCommercialUser != shown.GeoNamesCommercialUser) s.GeoNamesCommercialUser = GeoNamesCommercialUser.trimmed();
  if (GeoNamesCommercialToken != shown.GeoNamesCommercialToken)
    s.GeoNamesCommercialToken = GeoNamesCommercialToken.trimmed();
  if (GeoNamesCommercialUrl != shown.GeoNamesCommercialUrl)
    s.GeoNamesCommercialUrl = WithTrailingSlash(GeoNamesCommercialUrl.trimmed());
  // An empty key means the program the search finds: shown as that one, it stays empty.
  if (!(s.GpsBabelPath.isEmpty() && GpsBabelPath == shown.GpsBabelPath)) s.GpsBabelPath = GpsBabelPath;
  // Start-up sorting and filter.
  s.UseLastSortingOnStartup = UseLastSortingOnStartup;
  // The store gets the filter as an 8-bit number, so values must stay within 0 to 255; a larger
  // one would lose its upper bits.
  s.StartupFilter = static_cast<quint8>(StartupFilter);
  s.StartupFilterTemplate = StartupFilterTemplate;
}

}  // namespace quorvel
