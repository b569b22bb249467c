/*
 * Checks how TSettings reads, converts and writes its config file, and which files it copies into
 * the data folder. A typical test puts exact config bytes into a temporary home, constructs
 * TSettings on that home's folders, calls Load and looks at typed fields. After a save it opens
 * the same file with TIniFile, so the stored text is judged apart from the code that loaded it.
 * The config has to be in place before Load, whereas files to be copied must be there before the
 * constructor runs.
 */
#include "settings/Settings.h"

#include "common/storage/IniFile.h"
#include "map/layers/MapLayers.h"
#include "search/ImageSearchTemplates.h"
#include "support/SettingsHome.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace quorvel {
namespace {

// The folders of a user who has never started the program: the data folder lands in appdata.
struct Home : test::TSettingsHome {
  // The test of fresh settings expects the left sync folder to be the pictures folder, which is
  // requested here.
  Home() : TSettingsHome({.Pictures = true}) {}
  // The data folder's name is spelled out here and again in the translation test, so a change of
  // that name has to reach both places.
  QString Config() const { return Path("appdata/Quorvel_beta/config.ini"); }
  // A failed ASSERT_TRUE leaves just this helper: the failure is recorded, yet the calling test
  // goes on and would load settings from a home without the intended file.
  void WriteConfig(const QByteArray &bytes) const { ASSERT_TRUE(test::WriteFile(Config(), bytes)); }
  // Given a name, it reads that path instead; the tests use this for set-aside copies and for a
  // translation's catalogue.
  QByteArray ReadConfig(const QString &name = QString()) const { return test::ReadFile(name.isEmpty() ? Config() : name); }
};

// One row serves both halves of the round trip: ConfigOf turns it into a line of the input file,
// and the test later looks up the same section and name in the saved file. A name with a
// backslash, such as File Sync\MRU, is passed on as one section name.
struct Key {
  const char *Section;
  const char *Name;
  // With a default here, a key that the load ignores would still be saved with the expected text,
  // and the round trip would pass without noticing.
  const char *Value;  // as the file holds it; never the default
};

// Every key the load reads, with a value other than its default, in the form the save writes it.
const Key kKeys[] = {
    {"Misc", "FolderTreeIsNew", "0"},
    {"Misc", "ShowShellMenuOnFiles", "1"},
    {"Misc", "OptionsShowOnStartup", "0"},
    {"Misc", "SettingsPageIdx", "4"},
    {"Misc", "DisplaySexagesimalSeconds", "0"},
    {"Misc", "CoordFormat", "3"},
    {"Misc", "LastAutocheckForUpdate", "2024-05-06T07:08:09.000"},
    {"Misc", "LastAutocheckBetaVersion", "2.1.0"},
    {"Misc", "AutocheckForUpdate", "0"},
    {"Misc", "AutocheckForBetaUpdate", "1"},
    {"Misc", "AutocheckForExifToolUpdate", "0"},
    {"Misc", "toolbarsWrap", "1"},
    {"Misc", "toolbarsIconSize", "1"},
    {"Misc", "Language", "de"},
    {"Misc", "Theme", "Dark"},
    {"Misc", "LengthUnit", "1"},
    {"Misc", "DonationSite", "https://donate.example.org"},
    {"ExifTool", "CustomPath", "/opt/exiftool"},
    {"ExifTool", "SaveBatchPath", "/home/u/batch"},
    {"ExifTool", "AdditionalCommandsBefore", "-m\\n-if\\\\n"},
    {"ExifTool", "UseAdditionalCommandsBefore", "1"},
    {"ExifTool", "AdditionalCommandsAfter", "-v"},
    {"ExifTool", "UseAdditionalCommandsAfter", "1"},
    {"ExifTool", "IgnoreUpdateVersion", "12.76"},
    {"GpsBabel", "Path", "/usr/local/bin/gpsbabel"},
    {"Files", "Tracks", "/home/u/tracks"},
    {"Files", "ViewMode", "2"},
    {"Files", "ShowHint", "0"},
    {"Files", "InitialDir", "/home/u/Bilder/\xc3\xa4"},
    {"Files", "UseLastSortingOnStartup", "1"},
    {"Files", "StartupFilter", "2"},
    {"Files", "StartupFilterTemplate", "Mine"},
    {"Files", "MRUSortFields", "020000000300000005000000"},
    {"Files", "SortField", "7"},
    {"Files", "SortDirection", "-1"},
    {"Files", "SortTakenDateByUtc", "1"},
    {"Files", "FilterCustomCondition", "Rating > 2"},
    {"Files", "FilterCustomEnabled", "1"},
    {"Files", "FilterFileTypeCondition", "jpg"},
    {"Files", "FilterLocationCondition", "M\xc3\xbcnchen"},
    {"Files", "FilterRatingCondition", "3"},
    {"Files", "AutoAddLocationInfo", "1"},
    {"Files", "AutoAddLocationInfoAskForOverwrite", "0"},
    {"Files", "AutoAddLocationInfoShowSelection", "0"},
    {"Files", "AutoAddAltitude", "1"},
    {"Files", "AutoAddAltitudeAskForOverwrite", "0"},
    {"Files", "AutoAddTimezone", "1"},
    {"Files", "AutoShowOnMapAfterDirChange", "1"},
    {"Files", "LoadDirTracks", "1"},
    {"Files", "ShowOptionsInitially", "0"},
    {"Files", "FilterFileTypeEnabled", "1"},
    {"Files", "FilterLocationEnabled", "1"},
    {"Files", "FilterRatingEnabled", "1"},
    {"Map", "Filename", "/srv/map.html"},
    {"Map", "CustomObjectsFolder", "/home/u/objects"},
    {"Map", "ShowFavoritesAutoCirclesMaxRadius", "500"},
    {"Map", "MainLayer", "Esri Topo"},
    {"Map", "MapSearchLayer", "Streets"},
    {"Map", "AutoHint", "1"},
    {"Map", "ShowFavorites", "0"},
    {"Map", "ShowFavoritesLabels", "0"},
    {"Map", "MapLastLatitude", "47.5"},
    {"Map", "MapLastLongitude", "-11.25"},
    {"Map", "MapLastZoomLevel", "9"},
    {"Map", "MapShowLastPositionOnStartup", "0"},
    {"Map", "ShowZoomControl", "0"},
    {"Map", "ScaleBarVisible", "0"},
    {"Map", "TrackWidth", "4"},
    {"Map", "FollowFocusedImage", "0"},
    {"Map", "CenterFocusedImage", "1"},
    {"Map", "ShowFocusedDirection", "0"},
    {"Map", "LockDirectionAngle", "0"},
    {"Map", "ShowOverviewMap", "0"},
    {"Map", "AddDirectionOnMarkerMove", "1"},
    {"Map", "MapDirectionSize", "8"},
    {"Map", "MapDirectionSizeUsePOVIfAvailable", "0"},
    {"Map", "MarkerClustering", "0"},
    {"Map", "MarkerTracksColor", "255"},
    {"Map", "MarkerTracksWidth", "3"},
    {"Map", "MarkerTracksOpacity", "70"},
    {"Map", "WidthNormal", "500"},
    {"Map", "WidthMaximized", "700"},
    {"Map", "Minimized", "1"},
    {"Map", "01_MRUSearch", "Berlin"},
    {"Map", "02_MRUSearch", "K\xc3\xb6ln"},
    {"Map", "CoordinatesDisplayFormat", "2"},
    {"Map", "InitialPosition", "Home"},
    {"Map", "NominatimWebserviceUrl", "https://places.example/"},
    {"Map", "SwitchedBackToServerMap", "1"},
    {"Map", "LogShowErrorsOnly", "1"},
    {"Map", "LogShowDateAndTime", "1"},
    {"GPS Sync", "Directory", "/home/u/gps"},
    {"GPS Sync", "Interpolate", "0"},
    {"GPS Sync", "Heading", "0"},
    {"GPS Sync", "TimeAdjustMode", "2"},
    {"GPS Sync", "PreviewAutoFit", "0"},
    {"GPS Sync", "PreviewAutoCenter", "0"},
    {"GPS Sync", "PreviewFitMode", "1"},
    {"GPS Sync", "ShowSyncTracks", "0"},
    {"GPS Sync", "MaxDiffSeconds", "120"},
    {"GPS Sync", "UseOnlyPastPoints", "1"},
    {"GPS Sync", "Use Directory", "1"},
    {"GPS Sync", "TimeAdjustAddTimeOffsetToTakenDate", "1"},
    {"GPS Sync", "TimeAdjustTimeZoneID", "Asia/Tokyo"},
    {"GPS Sync", "TimeAdjustGetTimezoneFromWeb", "0"},
    {"GPS Sync", "TimeAdjustAddTimeZoneToTakenDate", "1"},
    {"GPS Sync", "TimeAdjustCameraCorrectionSign", "1"},
    {"File Sync", "Left Folder", "/a"},
    {"File Sync", "Right Folder", "/b"},
    {"File Sync", "FileFormats", "1"},
    {"File Sync", "CompareType", "2"},
    {"File Sync", "OnlySameTakenDate", "1"},
    {"File Sync", "FilenameExactMatch", "0"},
    {"File Sync", "CharsCompareCount", "6"},
    {"File Sync", "Use Subfolders Left", "0"},
    {"File Sync", "Use Subfolders Right", "0"},
    {"File Sync", "CompareSelecteds", "0"},
    {"File Sync", "OptionsShowOnStartup", "0"},
    {"File Sync\\MRU", "1", "/c"},
    {"File Sync\\MRU", "2", "/d"},
    {"Preview", "AutoFit", "0"},
    {"Preview", "AutoCenter", "0"},
    {"Preview", "FitMode", "1"},
    {"Preview", "HeightNormal", "200"},
    {"Preview", "HeightMaximized", "250"},
    {"Preview", "Minimized", "1"},
    {"Preview", "UseTransition", "0"},
    {"Files\\Layout", "ThumbnailsData", "0102"},
    {"Files\\Layout", "HintsData", "0304"},
    {"Files\\Layout", "HintsDataThumbs", "0506"},
    {"Files\\Layout", "MapHintsData", "0708"},
    {"Files\\Layout", "ListviewData", "090A"},
    {"Files\\Layout", "Name", "Columns"},
    {"Files\\Layout", "ThumbnailSize", "200"},
    {"Files\\Layout", "ThumbnailLinesCount", "3"},
    {"Files\\Layout", "ShowThumbnailCaption", "0"},
    {"ExportGpx", "Directory", "/e/gpx"},
    {"ExportGoogleEarth", "Directory", "/e/kmz"},
    {"ExportGoogleEarth", "UseCurrentDir", "0"},
    {"ExportGoogleMaps", "Directory", "/e/maps"},
    {"Data", "UseCurrentLanguageForCountries", "0"},
    {"Data", "TemplateFromImagePath", "/t"},
    {"Data", "ElevationService", "1"},
    {"Data", "AutoAddFlickrKeywords", "1"},
    {"Data", "AutoAddCountryCode2Keywords", "1"},
    {"Data", "AutoAddCountry2Keywords", "1"},
    {"Data", "AutoAddState2Keywords", "1"},
    {"Data", "AutoAddCity2Keywords", "1"},
    {"Data", "AutoAddSublocation2Keywords", "1"},
    {"Data", "DefaultTimeZoneID", "Europe/Berlin"},
    {"Data", "TimeZoneSelectionUseSystem", "0"},
    {"Data", "TimeZoneSelectionID", "Europe/Paris"},
    {"Data", "TimeZoneConsiderDst", "0"},
    {"Data", "TimeZoneSaveToExifResetted", "1"},
    {"Data", "TimeZoneSaveToExif", "1"},
    {"Data", "SaveLookAtPos", "0"},
    {"Data", "CopyTakenDateToAllExifDates", "0"},
    {"Data", "AutoSetCreateddateFromTakenDate", "1"},
    {"Data", "GetImageDirectionFromTrackDirectionIfEmpty", "0"},
    {"Data", "SetAutoFieldsAfterReading", "1"},
    {"Data", "IptcCodepage1", "1251"},
    {"Data", "IptcCodepage2", "1250"},
    {"Tracks", "MaxLoadDirTracksCount", "3"},
    {"Tracks", "AutoZoomDirTracks", "1"},
    {"Tracks", "MaxZoomLevel", "12"},
    {"Tracks", "AutoHint", "1"},
    {"Tracks", "DefaultColor", "65280"},
    {"Tracks", "TracksCurrDirDefaultColor", "255"},
    {"Tracks", "UseSplitting", "1"},
    {"Tracks", "SplitSeconds", "60"},
    {"Tracks", "MaxVisiblePoints", "100"},
    {"Tracks", "SplitMeters", "250.5"},
    {"Tracks", "Opacity", "80"},
    {"Tracks", "IgnoreRunaways", "0"},
    {"Tracks", "SortByDate", "1"},
    {"Tracks", "ShowPoints", "1"},
    {"Tracks", "ShowWaypointsLabels", "0"},
    {"Tracks", "PointsWidth", "150"},
    {"Tracks\\MRU", "1", "/tracks/a.gpx"},
    {"Internet", "ProxyServer", "proxy.local"},
    {"Internet", "ProxyPort", "3128"},
    {"Internet", "ProxyFromIE", "0"},
    {"Internet", "Timeout", "9000"},
    {"GeoNames", "PublicUrl2", "https://free.example/"},
    {"GeoNames", "PublicUser", "someone"},
    {"GeoNames", "CommercialUrl", "https://paid.example/"},
    {"GeoNames", "CommercialUser", "payer"},
    {"GeoNames", "UseCommercial", "1"},
    {"ImageInfo", "FileType", "1"},
    {"ImageInfo", "Fields", "2"},
    {"ImageInfo", "GroupMode", "1"},
    {"ImageInfo", "ShowHexdump", "1"},
    {"ImageInfo", "ShowRawValues", "1"},
    {"ImageInfo", "ShowEmptyFields", "1"},
    {"ImageInfo", "CoordinateFormat", "2"},
    {"ImageInfo", "TagFormat", "1"},
    {"ImageInfo", "CaptionColumnWidth", "222"},
    {"ImageInfo", "FilterType", "0"},
    {"ImageInfo", "CustomFields", "AABB"},
    {"ImageInfo", "ShowWarnings", "0"},
    {"ImageInfo", "ShowErrors", "0"},
    {"ImageInfo", "Language", "fr"},
    {"ImageInfo", "ShowTagNames", "1"},
    {"ImageInfo\\ExpandedGroups", "1", "2,EXIF"},
    {"Search", "NearbyCondition", "near"},
    {"Settings", "BackupPath", "/backup"},
    {"Debug", "ScreenshotSize.X", "800"},
    {"Debug", "ScreenshotSize.Y", "600"},
    {"Collections", "Current", "Trip"},
};

// Turns the rows into file text in table order. A header is written whenever the section differs
// from the row before, so rows of one section have to stay together in the table, or the file
// would repeat that header. The first Misc rows need no header of their own, because they continue
// the one that already holds LastStartVersion.
QByteArray ConfigOf(const Key *keys, size_t count) {
  QByteArray text = "[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n";
  QByteArray section = "Misc";
  for (size_t i = 0; i < count; ++i) {
    // This compares the characters, not the pointers, since one side is a QByteArray; equal
    // section names in separate literals therefore count as the same section.
    if (section != keys[i].Section) {
      section = keys[i].Section;
      text += "[" + section + "]\n";
    }
    text += QByteArray(keys[i].Name) + "=" + keys[i].Value + "\n";
  }
  return text;
}

// Loads a file with the whole table, saves it, and compares the stored bytes row by row. A key
// fails here if the load skips it, if the save leaves it out, or if the two disagree on its text
// form, for example on how line breaks or hex data are written.
TEST(SettingsKeys, EveryKeyRoundTripsWithItsValue) {
  Home home;
  home.WriteConfig(ConfigOf(kKeys, std::size(kKeys)));
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // A few typed fields, to see the values arrive where they belong.
    EXPECT_EQ(settings.Theme, QStringLiteral("Dark"));
    // The loop after the save cannot see two keys swapped in the same way by load and save; these
    // checks tie a sample of the keys to their fields.
    EXPECT_EQ(settings.ToolbarsIconSize, 1);
    EXPECT_DOUBLE_EQ(settings.MapLastLongitude, -11.25);
    EXPECT_DOUBLE_EQ(settings.TracksSplitMeters, 250.5);
    EXPECT_EQ(settings.FilterLocationCondition, QStringLiteral("M\u00fcnchen"));
    // The numbered keys 01_MRUSearch and 02_MRUSearch become one list in the order of their
    // numbers.
    EXPECT_EQ(settings.MapSearchHistory, (QStringList{QStringLiteral("Berlin"), QStringLiteral("K\u00f6ln")}));
    EXPECT_EQ(settings.IptcCodepages, (QList<int>{1251, 1250}));
    // The stored text "2,EXIF" is split at the comma into a number and a name.
    EXPECT_EQ(settings.ImageInfoExpandedGroups.value(0), (QPair<int, QString>{2, QStringLiteral("EXIF")}));
    // The field holds two numbers although the stored text has three groups of eight digits:
    // 02000000 is the count, and 03000000 and 05000000 are the entries 3 and 5, low byte first.
    EXPECT_EQ(settings.MRUSortFields, (IntArray{3, 5}));
    // In the file the value reads -m\n-if\\n. A backslash with n becomes a carriage return and
    // line feed, while a doubled backslash becomes a single one, so the second n stays a plain
    // letter after a backslash. Undoing the escapes in two separate passes could turn that second
    // part into a line break as well.
    EXPECT_EQ(settings.AdditionalCommandsBefore, QByteArray("-m\r\n-if\\n"));
    EXPECT_EQ(settings.HintsDataThumbs, QByteArray("\x05\x06"));
    EXPECT_EQ(settings.RecentTracks, QStringList{QStringLiteral("/tracks/a.gpx")});
    // The save has to run before TIniFile opens the file below; otherwise the loop would compare
    // the table with the very text that ConfigOf wrote.
    settings.Save();
  }
  TIniFile ini(home.Config());
  for (const Key &key : kKeys) {
    // The comparison is on raw bytes, so an umlaut has to come back as the same UTF-8 sequence
    // that the table holds.
    EXPECT_EQ(ini.ReadString(QString::fromLatin1(key.Section), QString::fromLatin1(key.Name)), QByteArray(key.Value))
        << key.Section << " " << key.Name;
  }
}

// Follows the main layer from the file to the getter and back into the file. A stored name is
// matched without regard to case and saved in the layer's own spelling, so "google street" is
// written as "Google Street". A missing or unknown name gives OpenStreetMap, and that fallback is
// what the save then stores.
TEST(SettingsKeys, MainLayerKeyFollowsTheLayers) {
  struct Case {
    const char *stored;     // the [Map] MainLayer written before the load, nullptr: none
    const char *chosen;     // the layer chosen after the load, nullptr: none
    bool dropBaseLayers;    // every base layer removed before the save
    const char *expected;   // GetMainMapLayer and the saved key
  } const cases[] = {
      {nullptr, nullptr, false, "OpenStreetMap"},
      {"google street", nullptr, false, "Google Street"},
      {"No Such Layer", nullptr, false, "OpenStreetMap"},
      {"Esri Topo", "ArcGIS Street", false, "ArcGIS Street"},
      {"Esri Topo", nullptr, true, "OpenStreetMap"},
  };
  for (const Case &c : cases) {
    Home home;
    QByteArray config = "[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n";
    // The Map section is left out altogether when no layer is stored, which tests a missing key
    // rather than an empty one.
    if (c.stored) config += QByteArray("[Map]\nMainLayer=") + c.stored + "\n";
    home.WriteConfig(config);
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // A layer chosen after the load takes the place of the stored one: Esri Topo was read, but
    // ArcGIS Street is what gets saved.
    if (c.chosen) settings.SetMainMapLayer(QString::fromLatin1(c.chosen));
    // Counting down matters, because removing an item moves the later ones forward and an upward
    // loop would skip the next layer. With no base layer left, the stored Esri Topo cannot be
    // found, and the name still has to come out as OpenStreetMap.
    if (c.dropBaseLayers)
      for (int i = settings.MapLayers().GetCount() - 1; i >= 0; --i)
        if (settings.MapLayers().GetItem(i)->IsBaseLayer()) settings.MapLayers().Remove(settings.MapLayers().GetItem(i));
    EXPECT_EQ(settings.GetMainMapLayer(), QString::fromLatin1(c.expected)) << (c.stored ? c.stored : "-");
    settings.Save();
    // The save writes the same name that the getter returned, not the text that was read, so a
    // name that matches no layer does not linger in the file.
    EXPECT_EQ(TIniFile(home.Config()).ReadString(QStringLiteral("Map"), QStringLiteral("MainLayer")),
              QByteArray(c.expected))
        << (c.stored ? c.stored : "-");
  }
}

// The map objects start hidden after every load; the key still records what was shown at the save.
TEST(SettingsKeys, MapObjectsShownAreWrittenAndNotReadBack) {
  for (const bool shown : {true, false}) {
    Home home;
    home.WriteConfig("[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n[Map]\nShowAdditionalGeometries=1\n");
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // The file says 1, yet the field is false after the load; this is what shows that the key is
    // not read back.
    EXPECT_FALSE(settings.ShowCustomObjects);
    settings.ShowCustomObjects = shown;
    settings.Save();
    // The default handed to ReadBool is the opposite of the expected value, so a key missing from
    // the file fails the test instead of passing by chance.
    EXPECT_EQ(TIniFile(home.Config()).ReadBool(QStringLiteral("Map"), QStringLiteral("ShowAdditionalGeometries"), !shown),
              shown);
  }
}

// No config is written first, so Load has to cope with a missing file and leave the fields at
// their defaults. Changing a default means changing it here, and possibly in the key table too,
// where no value may equal its default.
TEST(SettingsKeys, FreshSettingsHoldTheDefaults) {
  Home home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  EXPECT_EQ(settings.Theme, QStringLiteral("Light"));
  EXPECT_EQ(settings.ToolbarsIconSize, 2);
  // The home has no documents folder: the folder keys start in the home folder.
  EXPECT_EQ(settings.TracksFolder, home.Root());
  EXPECT_EQ(settings.FileSyncLeftFolder, home.Folders().PicturesFolder);
  // ProgramFolder() comes with a trailing slash, unlike the path of the same folder in
  // home.Folders(), to which the other tests add the slash themselves.
  EXPECT_EQ(settings.MapFilename, settings.ProgramFolder() + QStringLiteral("map/map.html"));
  EXPECT_EQ(settings.GetMapFileName(), settings.GetDefaultMapFile());
  EXPECT_TRUE(settings.MapShowLastPositionOnStartup);
  EXPECT_EQ(settings.GeoNamesPublicUser, QStringLiteral("quorvel"));
  // Just the scheme is checked, so the address itself can change without touching this test.
  EXPECT_TRUE(settings.GeoNamesPublicUrl.startsWith(QLatin1String("https://")));
  EXPECT_EQ(settings.IptcCodepages, QList<int>{1252});
  // An index of -1 stands for an empty history; 0 would already point at a first entry.
  EXPECT_EQ(settings.FolderHistoryIndex, -1);
  EXPECT_EQ(settings.GpsSyncTimeAdjustTimeZoneID, QStringLiteral("Europe/Dublin"));
  EXPECT_EQ(settings.TracksCurrDirDefaultColor, 0xFF0000);
}

// Each case is a small file and the fields it must lead to, covering values that are out of range,
// malformed, written the old way or dependent on another key. A lambda does the checking, so one
// case can look at several fields of different types.
TEST(SettingsKeys, ReadingRulesOfSingleKeys) {
  struct Case {
    const char *File;
    std::function<void(const TSettings &)> Check;
  };
  // Some rules have their whole case on one line. Opacity is held between 20 and 100, so 5 gives
  // 20 and 500 gives 100. MaxDiffMinutes takes precedence over MaxDiffSeconds, 2.5 minutes making
  // 150 seconds, unless it is negative, when the 10 seconds count. HintsData also fills
  // HintsDataThumbs if that key is absent. A byte that is not valid UTF-8 is read as Latin-1. Of
  // sixteen recent tracks fifteen are kept. The literal for Stra\xdfe is split in two because the
  // e would otherwise belong to the hex escape.
  const Case cases[] = {
      {"[Preview]\nHeightNormal=0\nHeightMaximized=0\n",
       [](const TSettings &s) {
         // A stored size of 0 is not taken over but replaced by 100, so the preview cannot come up
         // without any height.
         EXPECT_EQ(s.PreviewHeightNormal, 100);
         EXPECT_EQ(s.PreviewHeightMaximized, 100);
       }},
      {"[Map]\nWidthNormal=0\nMapDirectionSize=8\n",
       [](const TSettings &s) {
         // The map width follows the same rule as the preview heights, while the direction size of
         // 8 in the same section passes unchanged.
         EXPECT_EQ(s.MapWidthNormal, 100);
         EXPECT_EQ(s.MapDirectionSize, 8);
       }},
      {"[Misc]\nTheme=Blue\nLanguage=DE\n",
       [](const TSettings &s) {
         // An unknown theme name falls back to Light, whereas a language is kept and put into
         // lower case.
         EXPECT_EQ(s.Theme, QStringLiteral("Light"));
         EXPECT_EQ(s.Language, QStringLiteral("de"));
       }},
      {"[Map]\nMapLastLatitude=47,25\nMapLastLongitude=east\n",
       [](const TSettings &s) {
         // A decimal comma is accepted like a point. Text that is no number gives 1000, which lies
         // outside the longitude range of -180 to 180 and so cannot be mistaken for a real
         // position.
         EXPECT_DOUBLE_EQ(s.MapLastLatitude, 47.25);
         EXPECT_DOUBLE_EQ(s.MapLastLongitude, 1000);
       }},
      {"[Misc]\nLastAutocheckForUpdate=yesterday\nCoordFormat=x\n",
       [](const TSettings &s) {
         // Unreadable values do not stop the load: the date becomes 0 and the format becomes 1.
         EXPECT_EQ(s.LastAutocheckForUpdate, 0);
         EXPECT_EQ(s.CoordFormat, 1);
       }},
      {"[Tracks]\nOpacity=5\n", [](const TSettings &s) { EXPECT_EQ(s.TracksOpacity, 20); }},
      {"[Tracks]\nOpacity=500\n", [](const TSettings &s) { EXPECT_EQ(s.TracksOpacity, 100); }},
      {"[GPS Sync]\nMaxDiffMinutes=2.5\nMaxDiffSeconds=10\n",
       [](const TSettings &s) { EXPECT_EQ(s.GpsSyncMaxDiffSeconds, 150); }},
      {"[GPS Sync]\nMaxDiffMinutes=-1\nMaxDiffSeconds=10\n",
       [](const TSettings &s) { EXPECT_EQ(s.GpsSyncMaxDiffSeconds, 10); }},
      {"[Files]\nUseLastFilterOnStartup=0\nFiltersEnabled=1\n",
       [](const TSettings &s) {
         // The older key UseLastFilterOnStartup=0 is translated into StartupFilter 0, and that
         // choice outweighs FiltersEnabled=1 from the same file.
         EXPECT_EQ(s.StartupFilter, 0);
         EXPECT_FALSE(s.FiltersEnabled);
       }},
      {"[Files]\nUseLastSortingOnStartup=0\nSortField=9\nSortDirection=-1\n",
       [](const TSettings &s) {
         // With the last sorting not wanted at startup, the stored field 9 and direction -1 are
         // passed over in favour of 0 and 1.
         EXPECT_EQ(s.SortField, 0);
         EXPECT_EQ(s.SortDirection, 1);
       }},
      {"[Files\\Layout]\nHintsData=0A0B\n",
       [](const TSettings &s) { EXPECT_EQ(s.HintsDataThumbs, QByteArray("\x0a\x0b")); }},
      {"[GeoNames]\nPublicUrl2=https://free.example\nPublicUser=\n",
       [](const TSettings &s) {
         // A missing slash at the end of the address is added, and an empty user name counts as no
         // name at all, so the default user returns.
         EXPECT_EQ(s.GeoNamesPublicUrl, QStringLiteral("https://free.example/"));
         EXPECT_EQ(s.GeoNamesPublicUser, QStringLiteral("quorvel"));
       }},
      {"[Data]\nDefaultTimeZoneID=Europe/Rome\nIptcCodepage1=1251\nIptcCodepage3=1253\n",
       [](const TSettings &s) {
         // Without a TimeZoneSelectionID of its own, the selection takes the zone from
         // DefaultTimeZoneID.
         EXPECT_EQ(s.TimeZoneSelectionID, QStringLiteral("Europe/Rome"));
         // A gap in the numbering does not end the list: IptcCodepage2 is missing, but the third
         // key is still read and moves up to second place.
         EXPECT_EQ(s.IptcCodepages, (QList<int>{1251, 1253}));
       }},
      {"[Search]\nNearbyCondition=Stra\xdf" "e\n",
       [](const TSettings &s) { EXPECT_EQ(s.SearchNearbyCondition, QStringLiteral("Stra\u00dfe")); }},
      {"[ImageInfo\\ExpandedGroups]\n1=x,Maker\n2=4,\n3=noname\n",
       [](const TSettings &s) {
         // Of three entries one survives. "x,Maker" has a name but no readable number and comes
         // back with 1; "4," has no name and "noname" has no comma, so both are dropped.
         EXPECT_EQ(s.ImageInfoExpandedGroups, (QList<QPair<int, QString>>{{1, QStringLiteral("Maker")}}));
       }},
      {"[Files\\Favorites]\n1=/alt/\xe9t\xe9/\n2u=/neu/\xc3\xa9t\xc3\xa9\n",
       [](const TSettings &s) {
         // The key decides how the bytes are read: plain 1 holds Latin-1 and 2u holds UTF-8. Both
         // spellings have to give the same accented word.
         EXPECT_EQ(s.FavoriteFolders,
                   (QStringList{QStringLiteral("/alt/\u00e9t\u00e9"), QStringLiteral("/neu/\u00e9t\u00e9")}));
       }},
      {"[Tracks\\MRU]\n1=a\n2=b\n3=c\n4=d\n5=e\n6=f\n7=g\n8=h\n9=i\n10=j\n11=k\n12=l\n13=m\n14=n\n15=o\n16=p\n",
       [](const TSettings &s) { EXPECT_EQ(s.RecentTracks.size(), 15); }},
  };
  for (const Case &c : cases) {
    Home home;
    // Cases that begin with [Misc] repeat a header already in the file. Language=DE stands under
    // the second one and still has to arrive, so the reader must accept keys from a repeated
    // section.
    home.WriteConfig(QByteArray("[Misc]\nLastStartVersion=Quorvel 0.1.0 beta\n") + c.File);
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // The trace adds the file text to failures inside the lambda, which could not be told apart by
    // their line if cases shared a check.
    SCOPED_TRACE(c.File);
    c.Check(settings);
  }
}

// [Files] StartupFilter: 1 keeps the last filter, 2 makes the named search the filter alone and on
// (when it still exists), 0 starts without a filter.
TEST(SettingsKeys, StartupFilterChoosesTheFilterAtStart) {
  struct Case {
    const char *startup;
    bool on;
    // Null and an empty string differ here: null asks for the text of the stored search, while an
    // empty string would demand an empty condition.
    const char *custom;  // [Files] FilterCustomCondition after the load; null: the named search's text
    const char *rating;  // [Files] FilterRatingCondition after the load
  } const cases[] = {
      {"StartupFilter=1\nStartupFilterTemplate=Mine", true, "(City = 'Old')", "(Rating >= 2)"},
      {"StartupFilter=2\nStartupFilterTemplate=Mine", true, nullptr, ""},
      {"StartupFilter=2\nStartupFilterTemplate=Gone", false, "(City = 'Old')", "(Rating >= 2)"},
      {"StartupFilter=0\nStartupFilterTemplate=Mine", false, "(City = 'Old')", "(Rating >= 2)"},
  };
  for (const Case &c : cases) {
    Home home;
    // The startup lines are appended at the end, so Files has to remain the last section of this
    // text. The custom filter is stored as off, which makes it visible when a named search
    // switches it on.
    home.WriteConfig(QByteArray("[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n[Files]\nFiltersEnabled=1\n"
                                "FilterCustomCondition=(City = 'Old')\nFilterCustomEnabled=0\n"
                                "FilterRatingCondition=(Rating >= 2)\n") +
                     c.startup + "\n");
    QString named;
    {
      // A first settings object, which is not loaded, puts the named search into the search file.
      // That must happen before the second object loads, since StartupFilter=2 looks the name up
      // there.
      TSettings searches(home.Folders(), MakeSettingsLists);
      searches.ImageSearch().Current->ParseText("(City = 'Rome')");
      searches.ImageSearch().StoreTemplate(QStringLiteral("Mine"));
      searches.ImageSearch().SaveToFile(searches.SearchFileName());
      // The text is taken from the stored template instead of being written out in the test,
      // because the parser may give back the condition in a form other than the one typed.
      named = QString::fromUtf8(searches.ImageSearch().GetTemplateByName(QStringLiteral("Mine"))->GetText());
    }
    // Without this check an empty template text could match an equally empty filter, and the
    // second case would prove nothing.
    ASSERT_TRUE(named.contains(QStringLiteral("Rome")));
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    EXPECT_EQ(settings.FiltersEnabled, c.on) << c.startup;
    // When the template is gone or the start is without a filter, the old condition texts remain;
    // what goes off is the switch. A named search that is found replaces the custom text and
    // empties the rating condition.
    EXPECT_EQ(settings.FilterCustomCondition, c.custom ? QString::fromLatin1(c.custom) : named) << c.startup;
    // The custom filter is on in one case alone, a named search that exists. With StartupFilter=1
    // the stored 0 is kept, although filtering as a whole is on.
    EXPECT_EQ(settings.FilterCustomEnabled, QByteArray(c.startup).startsWith("StartupFilter=2") && c.on) << c.startup;
    EXPECT_EQ(settings.FilterRatingCondition, QString::fromLatin1(c.rating)) << c.startup;
  }
}

// Loading this file, which has no LastStartVersion, does three things: the original bytes are
// copied to .old, the old keys are converted into current fields, and the config is rewritten. No
// Save is called in the test, so the rewriting belongs to Load.
TEST(SettingsKeys, ALegacyFileIsKeptAsOldAndRewrittenWithTheCurrentKeys) {
  Home home;
  const QByteArray legacy =
      "[Misc]\nExifTool=C:\\old\\exiftool.exe\nTheme=Dark\n"
      "[Files]\nUseLastFilterOnStartup=0\nOverwrite=1\nPreserveDateTime=1\n"
      "[GPS Sync]\nMaxDiffMinutes=2.5\n"
      "[SaveOptions]\nUseSidecar=1\nUpdateInternalsWhenSidecar=0\n"
      "[Map]\nFile=old.html\n"
      "[Files\\Favorites]\n1=/fotos/\xe9t\xe9\n";
  home.WriteConfig(legacy);
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    EXPECT_EQ(settings.LastStartVersion, settings.VersionText());
    const TFileFormatOptions *jpeg = settings.GetFileFormatOptions(0);
    // Overwrite from Files and the two SaveOptions keys now live in the options of the file
    // formats; the format at index 0 is taken as the sample.
    EXPECT_TRUE(jpeg->GetOption(TFileFormatOption::OverwriteOriginal));
    EXPECT_TRUE(jpeg->GetOption(TFileFormatOption::UseSidecarFile));
    EXPECT_FALSE(jpeg->GetOption(TFileFormatOption::UpdateExistingDataWhenSidecar));
  }
  // The copy has to match byte for byte, including the Latin-1 characters, so nothing may convert
  // the text before it is put aside.
  EXPECT_EQ(home.ReadConfig(home.Config() + ".old"), legacy);
  TIniFile ini(home.Config());
  EXPECT_EQ(ini.ReadString("Misc", "Theme"), QByteArray("Dark"));
  // Old keys have to disappear, not just be ignored. MaxDiffMinutes, for instance, outranks
  // MaxDiffSeconds when read, so a leftover would override a later change of the seconds.
  EXPECT_FALSE(ini.ValueExists("Misc", "ExifTool"));
  EXPECT_FALSE(ini.ValueExists("Files", "UseLastFilterOnStartup"));
  EXPECT_FALSE(ini.ValueExists("Files", "Overwrite"));
  EXPECT_FALSE(ini.ValueExists("Map", "File"));
  EXPECT_FALSE(ini.SectionExists("SaveOptions"));
  EXPECT_FALSE(ini.ValueExists("GPS Sync", "MaxDiffMinutes"));
  // These are the converted values: the filter switch 0 becomes StartupFilter 0, and 2.5 minutes
  // become 150 seconds.
  EXPECT_EQ(ini.ReadString("Files", "StartupFilter"), QByteArray("0"));
  EXPECT_EQ(ini.ReadString("GPS Sync", "MaxDiffSeconds"), QByteArray("150"));
  // The favourite moves from key 1 to 1u, and its two é characters change from one Latin-1 byte
  // each to two UTF-8 bytes.
  EXPECT_EQ(ini.ReadString("Files\\Favorites", "1u"), QByteArray("/fotos/\xc3\xa9t\xc3\xa9"));
  EXPECT_FALSE(ini.ValueExists("Files\\Favorites", "1"));
  // The rewritten file is current: the next load leaves it in place.
  const QByteArray rewritten = home.ReadConfig();
  TSettings again(home.Folders(), MakeSettingsLists);
  again.Load();
  EXPECT_EQ(home.ReadConfig(home.Config() + ".old"), legacy);
  EXPECT_EQ(again.Theme, QStringLiteral("Dark"));
  EXPECT_FALSE(rewritten.isEmpty());
}

// A settings file that holds no settings of this version is set aside under a name no earlier file
// holds, and the user is told which file went where.
TEST(SettingsKeys, AnUnusableFileIsSetAsideUnderAFreeNameAndAnnounced) {
  struct Case {
    const char *name;
    QByteArray bytes;
    QStringList earlier;  // set-aside files already there
    // This is the suffix after the config's own name. The first free one is used, in the order
    // .old, .old-2, .old-3.
    const char *expected;
  };
  // Builds little-endian UTF-16 by hand: the byte order mark FF FE, then each ASCII character
  // followed by a zero byte. The length 2 is given explicitly for the mark.
  QByteArray utf16("\xFF\xFE", 2);
  for (const char ch : QByteArray("[Misc]\r\nTheme=Dark\r\n")) utf16 += QByteArray(1, ch) + '\0';
  QByteArray binary;
  // Since 37 is odd, each run of 256 steps yields every byte value once, zero included: 0, 37, 74
  // and so on, with step 7 giving 259 - 256 = 3. The 600 bytes are thus clearly not text, yet the
  // same in each run.
  for (int i = 0; i < 600; ++i) binary += static_cast<char>((i * 37) % 256);
  const Case cases[] = {
      {"binary", binary, {}, ".old"},
      {"UTF-16", utf16, {".old"}, ".old-2"},
      {"150 bytes of text", QByteArray(150, 'z'), {".old", ".old-2"}, ".old-3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Home home;
    home.WriteConfig(c.bytes);
    for (const QString &suffix : c.earlier) {
      QFile earlier(home.Config() + suffix);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      // Each earlier file holds its own suffix as content, so an overwritten or swapped file shows
      // up in the comparison after the load.
      earlier.write("earlier " + suffix.toUtf8());
    }
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    const QString aside = home.Config() + QString::fromLatin1(c.expected);
    // The path is reported by the same object that did the load; the test needs it to match the
    // file that really appeared.
    EXPECT_EQ(settings.SetAsideFile(), aside);
    // The unusable bytes must arrive unchanged under the new name, as they are the user's last
    // copy.
    EXPECT_EQ(home.ReadConfig(aside), c.bytes);
    for (const QString &suffix : c.earlier) EXPECT_EQ(home.ReadConfig(home.Config() + suffix), "earlier " + suffix.toUtf8());
    EXPECT_TRUE(settings.SetAsideMessage().contains(u'"' + home.Config() + u'"')) << settings.SetAsideMessage().toStdString();
    EXPECT_TRUE(settings.SetAsideMessage().contains(u'"' + aside + u'"'));
    // Load has already put a fresh config in the old place, stamped with the running version. That
    // stamp is what the second object finds.
    EXPECT_EQ(TIniFile(home.Config()).ReadString("Misc", "LastStartVersion"), settings.VersionText().toUtf8());
    // The next start finds a current file: nothing more is set aside.
    TSettings again(home.Folders(), MakeSettingsLists);
    again.Load();
    EXPECT_TRUE(again.SetAsideFile().isEmpty());
    EXPECT_TRUE(again.SetAsideMessage().isEmpty());
  }
}

// A stored token this program cannot read back is kept as it is; the proxy password nobody reads goes.
TEST(SettingsKeys, SectionsOfOtherOwnersAndStoredSecretsSurviveASave) {
  // Sections that TSettings has no fields for must outlive a full save, so the save has to change
  // the existing file and not write a new one from its fields alone.
  Home home;
  home.WriteConfig(
      "[Misc]\nLastStartVersion=Quorvel 0.1.0 beta\n"
      "[Shortcuts]\nacSettings=Ctrl+P\n[Hints]\nFirstStart=0\n[ExifToolCommands]\nCount=2\n"
      "[Internet]\nProxyPassword=A1B2C3\n[GeoNames]\nCommercialToken=DEADBEEF\n"
      "[Toolbar.Files.Groups]\nView=1\n");
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    settings.Save();
  }
  TIniFile ini(home.Config());
  EXPECT_EQ(ini.ReadString("Shortcuts", "acSettings"), QByteArray("Ctrl+P"));
  EXPECT_EQ(ini.ReadString("Hints", "FirstStart"), QByteArray("0"));
  EXPECT_EQ(ini.ReadString("ExifToolCommands", "Count"), QByteArray("2"));
  // The two stored secrets are treated differently: the proxy password is removed, while the token
  // comes back with exactly the text it had.
  EXPECT_FALSE(ini.ValueExists("Internet", "ProxyPassword"));
  EXPECT_EQ(ini.ReadString("GeoNames", "CommercialToken"), QByteArray("DEADBEEF"));
  EXPECT_EQ(ini.ReadString("Toolbar.Files.Groups", "View"), QByteArray("1"));
}

// Saves long lists and then shorter ones into the same file. Leftover keys would do harm at the
// next load, because numbered entries are read past a gap and removed items would return.
TEST(SettingsKeys, ListsShrinkWithoutLeftoverKeys) {
  Home home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  settings.MapSearchHistory = {"a", "b", "c", "d", "e"};
  settings.FileSyncMRU = {"/1", "/2", "/3"};
  settings.IptcCodepages = {1252, 1251, 1250, 1253};
  settings.Save();
  settings.MapSearchHistory = {"x", "y", "z"};
  settings.FileSyncMRU = {"/9"};
  settings.IptcCodepages = {1250};
  settings.Save();
  TIniFile ini(home.Config());
  // Search keys carry a two-digit position counted from 1, so the third entry is 03_MRUSearch. It
  // now holds z, and the former entries 04 and 05 must be gone.
  EXPECT_EQ(ini.ReadString("Map", "03_MRUSearch"), QByteArray("z"));
  EXPECT_FALSE(ini.ValueExists("Map", "04_MRUSearch"));
  EXPECT_FALSE(ini.ValueExists("Map", "05_MRUSearch"));
  // Comparing the whole key list catches a leftover at any position, not just at the next one.
  EXPECT_EQ(ini.ReadSection("File Sync\\MRU"), QStringList{"1"});
  EXPECT_EQ(ini.ReadString("Data", "IptcCodepage1"), QByteArray("1250"));
  EXPECT_FALSE(ini.ValueExists("Data", "IptcCodepage2"));
  // The fourth key is checked besides the second, since removing only the key right after the new
  // end would leave it behind.
  EXPECT_FALSE(ini.ValueExists("Data", "IptcCodepage4"));
}

TEST(SettingsKeys, FolderHistoryKeepsPathsAndAClampedIndex) {
  Home home;
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    settings.FolderHistory = {QStringLiteral("/fotos/2024"), QStringLiteral("/fotos/\u00e9t\u00e9")};
    settings.FolderHistoryIndex = 0;
    settings.FavoriteFolders = {QStringLiteral("/b"), QStringLiteral("/a")};
    // The light form of the save is enough for the folder history, its index and the favourites.
    settings.Save(true);
  }
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    EXPECT_EQ(settings.FolderHistory, (QStringList{"/fotos/2024", QStringLiteral("/fotos/\u00e9t\u00e9")}));
    EXPECT_EQ(settings.FolderHistoryIndex, 0);
    // The favourites come back sorted, although they were set as /b, /a; the history above keeps
    // its own order.
    EXPECT_EQ(settings.FavoriteFolders, (QStringList{"/a", "/b"}));
  }
  TIniFile ini(home.Config());
  // Index 7 is beyond a history of two folders and is brought down to the last valid position, 1.
  ini.WriteInteger("Files\\History", "Index", 7);
  // The changed index has to reach the disk before the next object loads the file.
  ini.UpdateFile();
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    EXPECT_EQ(settings.FolderHistoryIndex, 1);
  }
  TIniFile broken(home.Config());
  // Only the data is damaged here. The load must give up the history without failing and also
  // reset the index to -1, so that it does not point into an empty list.
  broken.WriteString("Files\\History", "Data", "FFFFFF7F2F");
  broken.UpdateFile();
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  EXPECT_TRUE(settings.FolderHistory.isEmpty());
  EXPECT_EQ(settings.FolderHistoryIndex, -1);
}

// Changes one field that the light save leaves alone and two that it writes. Theme stays Dark in
// the file although it is Light in memory, while FolderTreeIsNew is written along with the
// favourites.
TEST(SettingsKeys, ALightSaveWritesOnlyHistoriesAndFavourites) {
  Home home;
  home.WriteConfig("[Misc]\nLastStartVersion=Quorvel 0.1.0 beta\nTheme=Dark\n");
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  settings.Theme = QStringLiteral("Light");
  settings.FolderTreeIsNew = false;
  settings.FavoriteFolders = {QStringLiteral("/x")};
  settings.Save(true);
  TIniFile ini(home.Config());
  EXPECT_EQ(ini.ReadString("Misc", "Theme"), QByteArray("Dark"));
  EXPECT_EQ(ini.ReadString("Misc", "FolderTreeIsNew"), QByteArray("0"));
  EXPECT_EQ(ini.ReadString("Files\\Favorites", "1u"), QByteArray("/x"));
  // A full save writes keys into the Data section, so its absence shows that neither Load nor the
  // light save wrote the complete set.
  EXPECT_FALSE(ini.SectionExists("Data"));
}

TEST(SettingsKeys, TheFileIsPrivateToTheUser) {
  Home home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  // Load alone creates the file here. The comparison is exact, so a single extra right for the
  // group or for others fails it. Qt reports the rights of the owner and of the current user
  // separately, which is why both pairs are listed.
  EXPECT_EQ(QFile::permissions(home.Config()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST(SettingsKeys, AnUnreadableFileIsReportedAndNeverReplaced) {
  Home home;
  QDir().mkpath(home.Config());  // a folder where the file belongs: no one can read it as a file
  TSettings settings(home.Folders(), MakeSettingsLists);
  EXPECT_THROW(settings.Load(), TSettingsFileError);
  // After the failed load the object still holds its defaults and can be used.
  EXPECT_EQ(settings.Theme, QStringLiteral("Light"));
  // The save must fail too; writing the defaults would replace a file whose contents were never
  // read.
  EXPECT_THROW(settings.Save(), TSettingsFileError);
  EXPECT_TRUE(QFileInfo(home.Config()).isDir());
  EXPECT_FALSE(QFileInfo::exists(home.Config() + ".old"));
}

// Follows the failure counter across several saves. One Save call tries until the count reaches 6
// and then throws; the count stays, so the next call throws after one more failure, at 7. A
// successful save sets it back to 0.
TEST(SettingsKeys, SixFailedWritesInARowRaiseAndASuccessfulSaveResetsTheCount) {
  Home home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  settings.Load();
  // The load has created a regular file, which must go before a folder can take its name. With the
  // folder there, writing fails on each attempt.
  QFile::remove(home.Config());
  QDir().mkpath(home.Config());
  EXPECT_THROW(settings.Save(), TSettingsFileError);
  EXPECT_EQ(settings.SaveRetryCount(), 6);
  // Until a save succeeds, the next failure raises at once.
  EXPECT_THROW(settings.Save(true), TSettingsFileError);
  EXPECT_EQ(settings.SaveRetryCount(), 7);
  QDir(home.Config()).removeRecursively();
  settings.Save();
  EXPECT_EQ(settings.SaveRetryCount(), 0);
  EXPECT_TRUE(QFileInfo(home.Config()).isFile());
}

// Three threads read through the getters while this one changes the same data under the lock. The
// readers take no lock themselves, so the getters have to do it.
TEST(SettingsKeys, SaveThreadsReadUnderTheStoresLock) {
  Home home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  // The commands are off by default; they are switched on before the threads start, so that the
  // getter has something to return.
  settings.UseAdditionalCommandsBefore = true;
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const QByteArray args = settings.GetAdditionalCommandsBefore();
        // An empty result is allowed because a reader may run before the first write. The two
        // written texts differ in length and content, so a mixture of them would match neither.
        const bool known = args.isEmpty() || args == "-a" || args == "-b\r\n-c";
        EXPECT_TRUE(known) << args.constData();
        // The result is not needed; the call reads the format options while the loop below is
        // changing them.
        settings.FindFileFormatOptions(QStringLiteral("x.jpg"));
        ++reads;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // The guard lasts until the end of the loop body, so the text and the format option change
    // under one lock, which is released between rounds.
    const auto guard = settings.Lock();
    settings.AdditionalCommandsBefore = i % 2 ? QByteArray("-a") : QByteArray("-b\r\n-c");
    settings.GetFileFormatOptions(0)->SetOption(TFileFormatOption::OverwriteOriginal, i % 2);
  }
  while (reads < 100) std::this_thread::yield();
  // The flag must be set before the joins, as the readers loop until they see it. The wait before
  // it ensures that they have done 100 reads even if the writing finished first.
  stop = true;
  for (auto &reader : readers) reader.join();
}

// Writes a complete translation folder: the description with name and version, the flag, and the
// catalogue. The catalogue's content is a plain marker that tells later which copy is in place.
void WriteTranslation(const QString &folder, const QByteArray &version, const QByteArray &catalogue) {
  ASSERT_TRUE(test::WriteFile(folder + "/info.txt", "Deutsch\n" + version + "\n"));
  ASSERT_TRUE(test::WriteFile(folder + "/flag.bmp", "BM"));
  ASSERT_TRUE(test::WriteFile(folder + "/LC_MESSAGES/default.mo", catalogue));
}

// The program's translation has version 1.3 in each case. Versions are compared number by number,
// so 1.10 is newer than 1.3, though it would sort before it as text. An equal or newer copy is
// kept, unless its flag is missing; then even 1.10 gives way to 1.3.
TEST(SettingsTranslations, NewerOrIncompleteCopiesAreReplacedNewerOnesKept) {
  struct Case {
    const char *What;
    const char *DataVersion;  // nullptr: no copy in the data folder yet
    bool DataFlag;
    bool Replaced;
  };
  const Case cases[] = {{"missing", nullptr, true, true},
                        {"older", "1.2", true, true},
                        {"same", "1.3", true, false},
                        {"newer", "1.10", true, false},
                        {"without flag", "1.10", false, true}};
  for (const Case &c : cases) {
    Home home;
    // Both folders must be ready before TSettings is constructed, since the constructor does the
    // copying and no Load follows.
    WriteTranslation(home.Folders().ProgramFolder + "/locale/de", "1.3", "program");
    const QString data = home.Path("appdata/Quorvel_beta/locale/de");
    if (c.DataVersion) {
      WriteTranslation(data, c.DataVersion, "data");
      if (!c.DataFlag) QFile::remove(data + "/flag.bmp");
    }
    TSettings settings(home.Folders(), MakeSettingsLists);
    // The marker in the catalogue shows which side won: "program" after a replacement, "data" when
    // the user's copy was kept.
    EXPECT_EQ(home.ReadConfig(data + "/LC_MESSAGES/default.mo"), c.Replaced ? QByteArray("program") : QByteArray("data"))
        << c.What;
    EXPECT_TRUE(QFileInfo::exists(data + "/info.txt")) << c.What;
  }
}

// Both files lie in the same tools folder, yet only the configuration may reach the data folder.
// The copying is again done by the constructor.
TEST(SettingsTranslations, OnlyTheExifToolConfigurationIsCopied) {
  Home home;
  ASSERT_TRUE(test::WriteFile(home.Folders().ProgramFolder + "/tools/.ExifTool_config",
                              "%Image::ExifTool::UserDefined = ();\n"));
  ASSERT_TRUE(test::WriteFile(home.Folders().ProgramFolder + "/tools/exiftool", "#!/bin/sh\n"));
  TSettings settings(home.Folders(), MakeSettingsLists);
  EXPECT_TRUE(QFileInfo::exists(settings.DataFolder() + "tools/.ExifTool_config"));
  EXPECT_FALSE(QFileInfo::exists(settings.DataFolder() + "tools/exiftool"));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A settings file may hold many custom types, in any case, repeated, known and empty ones among them:
// each becomes one type, once, in the write options, the groups and the format list alike; also one
// longer than the ten characters a file's extension is compared by.
TEST(SettingsKeys, ManyStoredCustomFileTypesBecomeEachOneTypeOnce) {
  // Eight spellings are written fifty times, 400 keys in all, and three types must remain. The
  // spellings of pdf and of the long name fold together in lower case, jpg is already a known
  // format, and the empty entry is dropped.
  Home home;
  QByteArray section = "[CustomFileTypes]\n";
  const QByteArray stored[] = {"PDF", "pdf", "Pdf", "jpg", "", "abcdefghijkl", "ABCDEFGHIJKL", "xyz"};
  int key = 1;
  for (int round = 0; round < 50; ++round)
    for (const QByteArray &extension : stored) section += QByteArray::number(key++) + '=' + extension + '\n';
  home.WriteConfig("[Misc]\nLastStartVersion=Quorvel 0.1.0 beta\n" + section);
  // This object is not loaded, so it has no custom types and supplies the number of built-in
  // formats to compare with.
  const TSettings plain(home.Folders(), MakeSettingsLists);
  TSettings settings(home.Folders(), MakeSettingsLists);
  // The order is alphabetical and not that of the file, where PDF comes first.
  const QStringList expected{QStringLiteral("abcdefghijkl"), QStringLiteral("pdf"), QStringLiteral("xyz")};
  for (int load = 0; load < 2; ++load) {  // a second read replaces the types of the first
    settings.Load();
    EXPECT_EQ(settings.GetCustomFileTypes(), expected);
    // The custom types are held in two separate group sets, one for the files and one for the
    // search, and both have to agree with the list.
    for (TFileFormatGroups *groups : {&settings.FileFormatGroups(), &settings.SearchFileFormatGroups()}) {
      const TFileFormatGroup *custom = groups->GroupByType(TFileFormatGroupType::Custom);
      QStringList held;
      for (int i = 0; i < custom->GetFormatCount(); ++i) held.append(custom->GetFormat(i)->Extension());
      EXPECT_EQ(held, expected);
    }
    // The total grows by exactly three after both loads, so neither a repeated spelling nor the
    // second read adds another format.
    EXPECT_EQ(settings.FileFormatCount(), plain.FileFormatCount() + 3);
  }
}

TEST(SettingsKeys, CustomFileTypesAreStoredAndFindTheirOptions) {
  Home home;
  // The keys 20 and 21 differ from the numbers that a save gives out, which shows that the load
  // does not depend on them.
  home.WriteConfig("[Misc]\nLastStartVersion=Quorvel 0.1.0 beta\n[CustomFileTypes]\n20=PDF\n21=jpg\n");
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // A known extension is no custom type; the stored upper case is lowered.
    EXPECT_EQ(settings.GetCustomFileTypes(), QStringList{QStringLiteral("pdf")});
    // Adding is refused for a built-in extension, whatever its case, and for a custom one already
    // present; the return value tells the caller that nothing was added.
    EXPECT_FALSE(settings.AddCustomFileType(QStringLiteral("JPG")));
    EXPECT_FALSE(settings.AddCustomFileType(QStringLiteral("pdf")));
    EXPECT_TRUE(settings.AddCustomFileType(QStringLiteral("xyz")));
    EXPECT_EQ(settings.CustomFileTypeCount(), 2);
    EXPECT_TRUE(settings.FileFormatGroups().ContainsExtension(QStringLiteral("xyz"), true));
    EXPECT_TRUE(settings.SearchFileFormatGroups().ContainsExtension(QStringLiteral("xyz"), true))
        << "the search's file types follow the custom ones";
    // The options are found from a full path, and the upper-case extension still leads to the type
    // stored as xyz.
    const auto options = settings.FindFileFormatOptions(QStringLiteral("/photos/scan.XYZ"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GroupType(), TFileFormatGroupType::Custom);
    // The key of an options object has to work as a name that finds options again.
    EXPECT_NE(settings.FindFileFormatOptionsByName(options->GetKey()), nullptr);
    // A built-in extension cannot be deleted as a custom type; the call reports false.
    EXPECT_FALSE(settings.DeleteCustomFileType(QStringLiteral("tif")));
    settings.Save();
  }
  TIniFile ini(home.Config());
  const QStringList keys = ini.ReadSection(QStringLiteral("CustomFileTypes"));
  ASSERT_EQ(keys.size(), 2);
  // Keys are the types' positions among all write options, after the fourteen format groups.
  EXPECT_EQ(keys, (QStringList{QStringLiteral("15"), QStringLiteral("16")}));
  TSettings again(home.Folders(), MakeSettingsLists);
  again.Load();
  EXPECT_EQ(again.GetCustomFileTypes(), (QStringList{QStringLiteral("pdf"), QStringLiteral("xyz")}));
  // Deleting them takes effect in memory at once, without a save, and has to empty both group sets
  // along with the list.
  again.DeleteAllCustomFileTypes();
  EXPECT_EQ(again.CustomFileTypeCount(), 0);
  EXPECT_FALSE(again.FileFormatGroups().ContainsExtension(QStringLiteral("xyz"), true));
  EXPECT_FALSE(again.SearchFileFormatGroups().ContainsExtension(QStringLiteral("xyz"), true));
}

}  // namespace
}  // namespace quorvel
