#include "preferences/ConfigRestoreKeys.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// Sections with nothing that runs, connects or becomes script. A final "*" stands for any rest.
const QStringList kQuietSections = {
    // Window, panel and dialog state, shortcuts and toolbars.
    QStringLiteral("WindowSettings"), QStringLiteral("Preview"), QStringLiteral("DataEdit"),
    QStringLiteral("DataEditCustom"), QStringLiteral("Data\\Edit\\*"), QStringLiteral("Favorites"),
    QStringLiteral("Hints"), QStringLiteral("Debug"), QStringLiteral("Shortcuts"), QStringLiteral("Toolbar.Files*"),
    // Folders and files the user browses, read as data and never run, and histories of typed values.
    QStringLiteral("Files"), QStringLiteral("Files\\History"), QStringLiteral("Files\\Favorites"),
    QStringLiteral("File Sync"), QStringLiteral("File Sync\\MRU"), QStringLiteral("Tracks\\MRU"),
    QStringLiteral("Edit\\History\\*"), QStringLiteral("Search\\*"), QStringLiteral("Map\\History"),
    QStringLiteral("Settings"), QStringLiteral("Collections"),
    // Display options, searches the program evaluates itself, write options and camera data.
    QStringLiteral("Files\\Layout"), QStringLiteral("Files\\Layout\\Templates"), QStringLiteral("GPS Sync"),
    QStringLiteral("Tracks"), QStringLiteral("TracksCustomColors"), QStringLiteral("Data"),
    QStringLiteral("ImageInfo\\ExpandedGroups"), QStringLiteral("Search"), QStringLiteral("CaptionPatterns"),
    QStringLiteral("CustomFileTypes"), QStringLiteral("FileOptions"), QStringLiteral("SaveOptions"),
    QStringLiteral("CameraCrops"),
    // Exports: folders, captions, and a web address that only goes into the exported files.
    QStringLiteral("ExportGpx"), QStringLiteral("ExportGoogleEarth*"), QStringLiteral("ExportGoogleMaps*"),
};

// A section that holds values the question is about, with its keys known to be harmless; every other
// key of it is asked about.
struct TAskedSection {
  QString Name;
  TRestoreRisk Risk;
  QStringList QuietKeys;
  QStringList SecretKeys = {};  // asked, never shown
};

// In the order of the question.
const std::vector<TAskedSection> &AskedSections() {
  static const std::vector<TAskedSection> sections = {
      // The program run as ExifTool and the arguments it gets; "Path" is an old key nothing reads.
      {QStringLiteral("ExifTool"),
       TRestoreRisk::CommandLine,
       {QStringLiteral("Path"), QStringLiteral("SaveBatchPath"), QStringLiteral("IgnoreUpdateVersion"),
        QStringLiteral("IgnoreUpdateVersionSize")}},
      // The user's ExifTool commands; their remembered parameters live in the sections below it.
      {QStringLiteral("ExifToolCommands"),
       TRestoreRisk::CommandLine,
       {QStringLiteral("DefaultsCreated"), QStringLiteral("RunningTimesForRead"),
        QStringLiteral("RunningTimesForWrite")}},
      {QStringLiteral("ExifToolCommands.*"), TRestoreRisk::CommandLine, {}},
      // The field list and the language go onto ExifTool's command line; the rest are display options.
      {QStringLiteral("ImageInfo"),
       TRestoreRisk::CommandLine,
       {QStringLiteral("FileType"), QStringLiteral("GroupMode"), QStringLiteral("ShowHexdump"),
        QStringLiteral("ShowRawValues"), QStringLiteral("ShowEmptyFields"), QStringLiteral("CoordinateFormat"),
        QStringLiteral("TagFormat"), QStringLiteral("CaptionColumnWidth"), QStringLiteral("FilterType"),
        QStringLiteral("ShowWarnings"), QStringLiteral("ShowErrors"), QStringLiteral("ShowTagNames")}},
      {QStringLiteral("GpsBabel"), TRestoreRisk::CommandLine, {}},
      // The data folder, which holds the tools, the ExifTool configuration and the map layers.
      {QStringLiteral("Configuration"), TRestoreRisk::CommandLine, {}},
      // The proxy all traffic goes through. The load never reads the proxy's user and password. The
      // credential key enciphers the stored token: kept, it keeps the token readable that a kept token
      // was enciphered with.
      {QStringLiteral("Internet"),
       TRestoreRisk::Proxy,
       {QStringLiteral("Timeout"), QStringLiteral("ProxyUser"), QStringLiteral("ProxyPassword")},
       {QStringLiteral("CredentialKey")}},
      // The service addresses, and the commercial account: whether it is used decides the server, and
      // the user and the token are the login it is asked with. The public account only says who asks.
      {QStringLiteral("GeoNames"),
       TRestoreRisk::Server,
       {QStringLiteral("PublicUser"), QStringLiteral("CommercialTokenInKeyring")},
       {QStringLiteral("CommercialToken")}},
      // The map page and the place search's address; the layer keys choose among the user's own layers.
      {QStringLiteral("Map"),
       TRestoreRisk::Server,
       {QStringLiteral("File"),
        QStringLiteral("CustomObjectsFolder"),
        QStringLiteral("ShowFavoritesAutoCirclesMaxRadius"),
        QStringLiteral("MainLayer"),
        QStringLiteral("MapSearchLayer"),
        QStringLiteral("AutoHint"),
        QStringLiteral("ShowFavorites"),
        QStringLiteral("ShowFavoritesLabels"),
        QStringLiteral("MapLastLatitude"),
        QStringLiteral("MapLastLongitude"),
        QStringLiteral("MapLastZoomLevel"),
        QStringLiteral("MapShowLastPositionOnStartup"),
        QStringLiteral("ShowZoomControl"),
        QStringLiteral("ScaleBarVisible"),
        QStringLiteral("TrackWidth"),
        QStringLiteral("FollowFocusedImage"),
        QStringLiteral("CenterFocusedImage"),
        QStringLiteral("ShowFocusedDirection"),
        QStringLiteral("LockDirectionAngle"),
        QStringLiteral("ShowOverviewMap"),
        QStringLiteral("AddDirectionOnMarkerMove"),
        QStringLiteral("MapDirectionSize"),
        QStringLiteral("MapDirectionSizeUsePOVIfAvailable"),
        QStringLiteral("MarkerClustering"),
        QStringLiteral("MarkerTracksColor"),
        QStringLiteral("MarkerTracksWidth"),
        QStringLiteral("MarkerTracksOpacity"),
        QStringLiteral("WidthNormal"),
        QStringLiteral("WidthMaximized"),
        QStringLiteral("Minimized"),
        QStringLiteral("##_MRUSearch"),
        QStringLiteral("CoordinatesDisplayFormat"),
        QStringLiteral("InitialPosition"),
        QStringLiteral("ShowAdditionalGeometries"),
        QStringLiteral("ShowPositionMarker"),
        QStringLiteral("SwitchedBackToServerMap"),
        QStringLiteral("LogShowErrorsOnly"),
        QStringLiteral("LogShowDateAndTime")}},
      // The donation page opens in the browser. The interface language becomes a folder name only when it
      // is a language tag; "ExifTool" is an old key nothing reads.
      {QStringLiteral("Misc"),
       TRestoreRisk::Other,
       {QStringLiteral("FolderTreeIsNew"),
        QStringLiteral("ExifTool"),
        QStringLiteral("ShowShellMenuOnFiles"),
        QStringLiteral("OptionsShowOnStartup"),
        QStringLiteral("SettingsPageIdx"),
        QStringLiteral("DisplaySexagesimalSeconds"),
        QStringLiteral("CoordFormat"),
        QStringLiteral("LastAutocheckForUpdate"),
        QStringLiteral("LastAutocheckBetaVersion"),
        QStringLiteral("AutocheckForUpdate"),
        QStringLiteral("AutocheckForBetaUpdate"),
        QStringLiteral("AutocheckForExifToolUpdate"),
        QStringLiteral("toolbarsWrap"),
        QStringLiteral("toolbarsIconSize"),
        QStringLiteral("Language"),
        QStringLiteral("Theme"),
        QStringLiteral("LengthUnit"),
        QStringLiteral("LastStartVersion"),
        QStringLiteral("AskedForLengthUnit")}},
  };
  return sections;
}

// Blobs of ExifTool field names, by section and key.
const std::pair<QString, QString> kFieldLists[] = {{QStringLiteral("ImageInfo"), QStringLiteral("CustomFields")}};

QChar FoldedAscii(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c; }

// "#" stands for one digit and a final "*" for any rest.
bool RestoreNameMatches(const QString &pattern, const QString &name) {
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'*' && i == pattern.size() - 1) return true;
    if (i >= name.size()) return false;
    const bool same = pattern[i] == u'#' ? name[i] >= u'0' && name[i] <= u'9'
                                         : FoldedAscii(pattern[i]) == FoldedAscii(name[i]);
    if (!same) return false;
  }
  return name.size() == pattern.size();
}

bool RestoreNameMatchesAny(const QStringList &patterns, const QString &name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&name](const QString &pattern) { return RestoreNameMatches(pattern, name); });
}

// The key itself or one of its numbered pieces ("CustomFields_2").
bool IsBlobPiece(const QString &blob, const QString &key) {
  if (RestoreNameMatches(blob, key)) return true;
  if (key.size() <= blob.size() + 1 || !RestoreNameMatches(blob + u'_', key.left(blob.size() + 1))) return false;
  const QString number = key.mid(blob.size() + 1);
  return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QString FoldedSettingsName(const QString &name) {
  QString folded = name;
  for (QChar &c : folded) c = FoldedAscii(c);
  return folded;
}

TRestoreKey ClassifyRestoreKey(const QString &section, const QString &key) {
  for (const auto &[blobSection, blob] : kFieldLists)
    if (RestoreNameMatches(blobSection, section) && IsBlobPiece(blob, key))
      return {blob, TRestoreKeyKind::FieldList, TRestoreRisk::FieldList};
  if (RestoreNameMatchesAny(kQuietSections, section)) return {key, TRestoreKeyKind::Quiet};
  for (const TAskedSection &asked : AskedSections()) {
    if (!RestoreNameMatches(asked.Name, section)) continue;
    if (RestoreNameMatchesAny(asked.QuietKeys, key)) return {key, TRestoreKeyKind::Quiet};
    if (RestoreNameMatchesAny(asked.SecretKeys, key)) return {key, TRestoreKeyKind::Secret, asked.Risk};
    return {key, TRestoreKeyKind::Asked, asked.Risk};
  }
  return {key, TRestoreKeyKind::Asked};
}

int RestoreSectionOrder(const QString &section) {
  const std::vector<TAskedSection> &sections = AskedSections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (RestoreNameMatches(sections[i].Name, section)) return static_cast<int>(i);
  return static_cast<int>(sections.size());
}

}  // namespace quorvel
