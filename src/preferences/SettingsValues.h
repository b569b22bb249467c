#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

class TSettings;

// The range of a whole-number field of the dialog.
struct TFieldRange {
  int Min;
  int Max;

  // What the field shows for a value: rounded, and the nearer end for one outside the range.
  int Shown(double value) const;
};

inline constexpr TFieldRange kTimeoutSecondsRange{0, 99999};
inline constexpr TFieldRange kMaxLoadDirTracksRange{0, 999};
inline constexpr TFieldRange kTrackWidthRange{1, 30};
inline constexpr TFieldRange kTracksOpacityRange{1, 100};
inline constexpr TFieldRange kTracksMaxVisiblePointsRange{500, 9999};
inline constexpr TFieldRange kSplitSecondsRange{0, 999999};
inline constexpr TFieldRange kSplitDistanceRange{0, 999999};

// The values the settings dialog's pages show, as plain data: filled from the store in the form the
// fields show them when the dialog opens, edited by the pages, written back on OK. A value shown in
// another unit or form than stored goes back converted only when its field was changed: the time-out
// in whole seconds, the split distance in whole feet or metres, counts outside their field's range,
// the service addresses without their trailing "/"; a field left as it showed keeps the stored value
// (5500 ms stays 5500 ms). The map page and GPSBabel are shown as the files in effect; an empty key
// shown so stays empty.
struct TSettingsValues {
  // Startup
  QString InitialDir;
  bool UseLastSortingOnStartup = true;
  int StartupFilter = 1;  // 0 none, 1 last, 2 template
  QString StartupFilterTemplate;
  bool MapShowLastPositionOnStartup = true;
  QString InitialPosition;  // the favourite the map starts at
  // Data Preferences
  bool AutoAddLocationInfo = false;
  bool AutoAddLocationInfoAskForOverwrite = true;
  bool AutoAddLocationInfoShowSelection = true;
  bool AutoAddAltitude = false;
  bool AutoAddAltitudeAskForOverwrite = true;
  bool AutoAddTimezone = false;
  bool AutoAddCountryCode2Keywords = false;
  bool AutoAddCountry2Keywords = false;
  bool AutoAddState2Keywords = false;
  bool AutoAddCity2Keywords = false;
  bool AutoAddSublocation2Keywords = false;
  bool AutoAddFlickrKeywords = false;
  bool AutoSetCreateddateFromTakenDate = false;
  bool GetImageDirectionFromTrackDirectionIfEmpty = true;
  bool SetAutoFieldsAfterReading = false;
  QString DefaultTimeZoneID;
  bool CopyTakenDateToAllExifDates = true;
  bool TimeZoneConsiderDst = true;
  bool TimeZoneSaveToExif = false;
  bool SaveLookAtPos = true;
  bool UseCurrentLanguageForCountries = true;
  // Map
  QString MapFile;  // the page in effect
  bool LoadDirTracks = false;
  int MaxLoadDirTracksCount = 1;
  bool AutoZoomDirTracks = false;
  int TrackWidth = 10;
  int TracksOpacity = 50;
  int TracksMaxVisiblePoints = 2500;
  int TracksDefaultColor = 255;
  int TracksCurrDirDefaultColor = 0xFF0000;
  bool TracksUseSplitting = false;
  int TracksSplitSeconds = 3600;
  int TracksSplitDistance = 2000;  // whole numbers, in feet while SplitDistanceInFeet
  bool SplitDistanceInFeet = false;
  bool AutoShowOnMapAfterDirChange = false;
  // Misc
  int ThemeIndex = 0;  // 0 light, 1 dark
  bool Sexagesimal = true;
  bool DisplaySexagesimalSeconds = true;
  bool Imperial = false;
  bool AutocheckForUpdate = true;
  bool AutocheckForBetaUpdate = false;
  bool ExportUseCurrentDir = true;
  int ElevationService = 2;
  bool PreviewUseTransition = true;
  QString GpsBabelPath;
  bool LargeToolbarIcons = true;  // [Misc] toolbarsIconSize is not 1
  // Internet
  bool ProxyFromIE = true;
  QString ProxyServer;  // the configured proxy, whatever the fields show
  int ProxyPort = 0;
  QString ProxyUser;
  int TimeoutSeconds = 5;
  QString GeoNamesFreeUrl;  // without its trailing "/"
  QString GeoNamesFreeUser;
  bool GeoNamesUseCommercial = false;
  QString GeoNamesCommercialUser;
  QString GeoNamesCommercialToken;
  QString GeoNamesCommercialUrl;
  // ExifTool
  bool UseAdditionalCommandsBefore = false;
  QByteArray AdditionalCommandsBefore;
  bool UseAdditionalCommandsAfter = false;
  QByteArray AdditionalCommandsAfter;

  static TSettingsValues FromSettings(const TSettings &settings);
  // Writes every value into the store in the dialog's OK order.
  void ApplyTo(TSettings &settings) const;
  // Switches the split distance between metres and feet, keeping its length.
  void SetImperial(bool imperial);
  // The split distance of so many metres as its field shows it, in feet or metres.
  static int ShownSplitDistance(double metres, bool inFeet);
  // "Set Auto Fields Immediately" only makes sense with one of the automatic fields on.
  bool AutoFieldsAfterReadingAvailable() const;

  bool operator==(const TSettingsValues &) const = default;
};

}  // namespace quorvel
