/*
 * Moves the program-wide settings between their fields and the INI file, from display and update
 * options to ExifTool arguments, network access and the GeoNames account. Most calls work in both
 * directions, and the current section held by TSettingsIo decides where a key lands, so each group
 * of keys has to stay below its section call. Corrections to loaded values follow the reads they
 * depend on. The credential key is bound before the GeoNames token, because the token is
 * deciphered and enciphered with it.
 */
#include "settings/SettingsGeneral.h"

#include "common/files/Paths.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsIo.h"
#include "settings/internet/Credentials.h"
#include "settings/updates/UpdateServer.h"

#include <QString>

namespace quorvel {

namespace {

// Extra ExifTool arguments sit on one line: a line break is stored as "\n" and a backslash as "\\",
// so an argument that holds the two characters "\n" survives.
QByteArray EncodeLines(const QByteArray &text) {
  QByteArray stored;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      stored += "\\\\";
    } else if (c == '\r') {
      stored += "\\n";
      // CR LF counts as one break, so the LF is skipped here; a lone CR or LF counts as a break
      // too. As DecodeLines always produces CR LF, "a", LF, "b" comes back with CR LF between the
      // letters.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      stored += "\\n";
    } else {
      stored += c;
    }
  }
  return stored;
}

// Reads left to right and consumes both characters of an escape at once. Stored as two backslashes
// and "n", the text yields one backslash and a plain "n", not a line break; replacing the escapes
// one kind after the other would get this wrong. A backslash before any other character, or at the
// end, stays as it is.
QByteArray DecodeLines(const QByteArray &stored) {
  QByteArray text;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    if (c == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else if (c == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') {
      text += '\\';
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}

// On writing, the encoded text goes out and the field is untouched; on reading, Text overwrites
// the encoded copy, and the field takes the decoded result, empty if the key is missing.
void LinesSetting(TSettingsIo &io, const char *key, QByteArray &field) {
  QString stored = QString::fromUtf8(EncodeLines(field));
  io.Text(key, stored, QString());
  if (io.Reading()) field = DecodeLines(stored.toUtf8());
}

}  // namespace

void TGeneralKeys::BindLightKeys(TSettingsIo &io) {
  io.Section(QStringLiteral("Misc"));
  io.Bool("FolderTreeIsNew", FolderTreeIsNew, true);
}

void TGeneralKeys::BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults) {
  // Also leaves [Misc] as the current section, on which all the keys up to the next section call
  // rely.
  BindLightKeys(io);
  if (io.Reading()) io.Delete("ExifTool");
  io.Bool("ShowShellMenuOnFiles", ShowShellMenuOnFiles, false);
  io.Bool("OptionsShowOnStartup", OptionsShowOnStartup, true);
  io.Int("SettingsPageIdx", SettingsPageIdx, 0);
  io.Bool("DisplaySexagesimalSeconds", DisplaySexagesimalSeconds, true);
  io.Byte("CoordFormat", CoordFormat, 1);
  io.DateTime("LastAutocheckForUpdate", LastAutocheckForUpdate, 0);
  io.Text("LastAutocheckBetaVersion", LastAutocheckBetaVersion, QString());
  io.Bool("AutocheckForUpdate", AutocheckForUpdate, true);
  io.Bool("AutocheckForBetaUpdate", AutocheckForBetaUpdate, false);
  io.Bool("AutocheckForExifToolUpdate", AutocheckForExifToolUpdate, true);
  io.Bool("toolbarsWrap", ToolbarsWrap, false);
  io.Byte("toolbarsIconSize", ToolbarsIconSize, 2);
  io.Text("Language", Language, QString());
  io.Text("Theme", Theme, QStringLiteral("Light"));
  io.Byte("LengthUnit", LengthUnit, 0);
  io.Text("LastStartVersion", LastStartVersion, QString());
  // Written only: a load leaves this field as it was.
  io.WriteBool("AskedForLengthUnit", AskedForLengthUnit);
  // The program's own site is its update server's: none in a build without one.
  io.Text("DonationSite", DonationSite, UpdateServerUrl());
  if (io.Reading()) {
    Language = Language.toLower();
    // The comparison is exact, so even "dark" in lower case falls back to "Light".
    if (Theme != QLatin1String("Light") && Theme != QLatin1String("Dark")) Theme = QStringLiteral("Light");
  }

  io.Section(QStringLiteral("ExifTool"));
  // Has to run while [ExifTool] is current: [GpsBabel] below has a "Path" of its own that must
  // survive.
  if (io.Reading()) io.Delete("Path");
  io.Text("CustomPath", ExifToolCustomPath, QString());
  io.Text("SaveBatchPath", SaveBatchPath, defaults.DocumentsFolder);
  LinesSetting(io, "AdditionalCommandsBefore", AdditionalCommandsBefore);
  io.Bool("UseAdditionalCommandsBefore", UseAdditionalCommandsBefore, false);
  LinesSetting(io, "AdditionalCommandsAfter", AdditionalCommandsAfter);
  io.Bool("UseAdditionalCommandsAfter", UseAdditionalCommandsAfter, false);
  io.Text("IgnoreUpdateVersion", IgnoreUpdateVersion, QString());
  io.WriteInt("IgnoreUpdateVersionSize", IgnoreUpdateVersionSize);

  io.Section(QStringLiteral("GpsBabel"));
  io.Text("Path", GpsBabelPath, QString());
  if (io.Reading()) ShowSettingsOnStart = false;

  io.Section(QStringLiteral("Internet"));
  io.Text("ProxyServer", ProxyServer, QString());
  io.Int("ProxyPort", ProxyPort, 0);
  io.Bool("ProxyFromIE", ProxyFromIE, true);
  io.Int("Timeout", InternetTimeout, 5000);
  io.WriteText("ProxyUser", ProxyUser);
  if (io.Reading()) ProxyUser.clear();
  // A password on disk that no load reads back helps nobody.
  if (io.Writing()) io.Delete("ProxyPassword");
  // Must stay above the GeoNames section, where CipherValue needs the key to read and to write the
  // token.
  io.Text("CredentialKey", CredentialKey, QString::fromLatin1(kDefaultCredentialKey));

  io.Section(QStringLiteral("GeoNames"));
  io.Text("PublicUrl2", GeoNamesPublicUrl, QString::fromLatin1(kDefaultGeoNamesPublicUrl));
  io.Text("PublicUser", GeoNamesPublicUser, QString());
  io.Text("CommercialUrl", GeoNamesCommercialUrl, QString::fromLatin1(kDefaultGeoNamesCommercialUrl));
  io.Text("CommercialUser", GeoNamesCommercialUser, QString());
  io.Bool("UseCommercial", GeoNamesUseCommercial, false);
  io.Bool("CommercialTokenInKeyring", GeoNamesTokenInKeyring, false);
  if (io.Reading()) {
    QString stored;
    io.Text("CommercialToken", stored, QString());
    // If deciphering yields nothing, the stored text is kept in GeoNamesUnreadableToken, so that a
    // later save can put it back. With no token stored, both fields end up empty.
    GeoNamesCommercialToken = CipherValue(stored, false, CredentialKey);
    GeoNamesUnreadableToken = GeoNamesCommercialToken.isEmpty() ? stored : QString();
  } else if (GeoNamesCommercialToken.isEmpty() && !GeoNamesUnreadableToken.isEmpty()) {
    io.WriteText("CommercialToken", GeoNamesUnreadableToken);
  } else if (GeoNamesTokenInKeyring || GeoNamesCommercialToken.isEmpty()) {
    io.Delete("CommercialToken");
  } else {
    io.WriteText("CommercialToken", CipherValue(GeoNamesCommercialToken, true, CredentialKey));
  }
  io.Text("AccountUrl", GeoNamesAccountUrl, QString::fromLatin1(kDefaultGeoNamesAccountUrl));
  if (io.Reading()) {
    // The addresses keep "https": the services answer there, and nothing travels in clear.
    GeoNamesPublicUrl = SlashTerminated(GeoNamesPublicUrl);
    GeoNamesCommercialUrl = SlashTerminated(GeoNamesCommercialUrl);
    GeoNamesAccountUrl = SlashTerminated(GeoNamesAccountUrl);
    // A default passed to Text would apply only to a missing key; this test also replaces a user
    // name stored as empty.
    if (GeoNamesPublicUser.isEmpty()) GeoNamesPublicUser = QStringLiteral("quorvel");
  }

  io.Section(QStringLiteral("Search"));
  io.Text("NearbyCondition", SearchNearbyCondition, QString());
  io.Section(QStringLiteral("Settings"));
  io.Text("BackupPath", BackupPath, QString());
  io.Section(QStringLiteral("Debug"));
  io.Int("ScreenshotSize.X", ScreenshotSizeX, 1040);
  io.Int("ScreenshotSize.Y", ScreenshotSizeY, 780);
  io.Section(QStringLiteral("Collections"));
  io.Text("Current", CurrentCollection, QString());
  // The window geometry is bound as raw bytes, and Blob takes no default for it.
  io.Section(QStringLiteral("WindowSettings"));
  io.Blob("Geometry", WindowGeometry);
}

}  // namespace quorvel
