#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

class TSettingsIo;
struct TSettingsDefaults;

// [Misc], [ExifTool], [GpsBabel], [Internet], [GeoNames] and the small sections [Search],
// [Settings], [Debug], [Collections] and [WindowSettings].
struct TGeneralKeys {
  // [Misc]
  bool FolderTreeIsNew = true;
  bool ShowShellMenuOnFiles = false;
  bool OptionsShowOnStartup = true;
  int SettingsPageIdx = 0;
  bool DisplaySexagesimalSeconds = true;
  quint8 CoordFormat = 1;
  double LastAutocheckForUpdate = 0;
  QString LastAutocheckBetaVersion;
  bool AutocheckForUpdate = true;
  bool AutocheckForBetaUpdate = false;
  bool AutocheckForExifToolUpdate = true;
  bool ToolbarsWrap = false;
  quint8 ToolbarsIconSize = 2;  // 1: 16 pixels, else 24
  QString Language;             // lower case; empty: the system's
  QString Theme = QStringLiteral("Light");
  quint8 LengthUnit = 0;        // 0 metric, else imperial
  QString LastStartVersion;     // as the last load read it
  bool AskedForLengthUnit = false;
  QString DonationSite;  // the site whose donation page the Help menu and the about box offer; none when empty

  // [ExifTool]
  QString ExifToolCustomPath;
  QString SaveBatchPath;
  QByteArray AdditionalCommandsBefore;  // lines separated by CR LF
  bool UseAdditionalCommandsBefore = false;
  QByteArray AdditionalCommandsAfter;
  bool UseAdditionalCommandsAfter = false;
  QString IgnoreUpdateVersion;
  int IgnoreUpdateVersionSize = 0;  // written only; the constructor reads it

  // [GpsBabel]
  QString GpsBabelPath;
  // Asks the window to open the settings dialog at start; every load resets it.
  bool ShowSettingsOnStart = false;

  // [Internet]
  QString ProxyServer;
  int ProxyPort = 0;
  bool ProxyFromIE = true;
  int InternetTimeout = 5000;
  QString ProxyUser;  // written only; a load empties it
  QString ProxyPassword;  // entered during the run; never stored
  QString CredentialKey;  // the passphrase of the stored credentials

  // [GeoNames]
  QString GeoNamesPublicUrl;
  QString GeoNamesPublicUser;
  QString GeoNamesCommercialUrl;
  QString GeoNamesCommercialUser;
  bool GeoNamesUseCommercial = false;
  // In the keyring when one answers (GeoNamesTokenInKeyring), else enciphered in the file.
  QString GeoNamesCommercialToken;
  bool GeoNamesTokenInKeyring = false;
  QString GeoNamesAccountUrl;
  QString GeoNamesUnreadableToken;  // a stored form this program cannot read: kept as it is

  // The small sections.
  QString SearchNearbyCondition;  // [Search] NearbyCondition
  QString BackupPath;             // [Settings] BackupPath
  int ScreenshotSizeX = 1040;     // [Debug] ScreenshotSize.X
  int ScreenshotSizeY = 780;
  QString CurrentCollection;      // [Collections] Current
  QByteArray WindowGeometry;      // [WindowSettings] Geometry

  // The keys of [Misc] that the light save writes as well.
  void BindLightKeys(TSettingsIo &io);
  void BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults);
};

}  // namespace quorvel
