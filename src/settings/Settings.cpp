/*
 * Finds the data folder, loads the settings into memory and saves them again. The constructor
 * settles the folders, refreshes the copied program files and gives the keys their defaults; Load
 * then reads the ini file and the separate files for layers, searches, map objects and favourites.
 * The same BindKeys functions serve for defaults, reading and writing, with the flag given to
 * TSettingsIo choosing the direction. A file that Load could not read is remembered in a flag, and
 * saving then leaves that file alone. Load reads the keys under the lock, which several getters
 * take as well.
 */
#include "settings/Settings.h"

#include "common/files/Paths.h"
#include "platform/SecretStore.h"
#include "platform/SystemVersionInfo.h"

#include "common/base/Version.h"
#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/PrivateFiles.h"
#include "common/storage/IniFile.h"
#include "common/text/Formatting.h"
#include "common/text/Translation.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "settings/SettingsIo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <chrono>
#include <optional>
#include <thread>

namespace quorvel {

namespace {

const QString kFileOptions = QStringLiteral("FileOptions");
const QString kMapHistorySection = QStringLiteral("Map\\History");

// Keys of older versions: read once for their migration, gone from every file written since.
void RemoveOldKeys(TIniFile &ini) {
  ini.DeleteKey(QStringLiteral("Misc"), QStringLiteral("ExifTool"));
  ini.DeleteKey(QStringLiteral("ExifTool"), QStringLiteral("Path"));
  ini.DeleteKey(QStringLiteral("Map"), QStringLiteral("File"));
  ini.DeleteKey(QStringLiteral("Files"), QStringLiteral("Overwrite"));
  ini.DeleteKey(QStringLiteral("Files"), QStringLiteral("PreserveDateTime"));
  ini.DeleteKey(QStringLiteral("Files"), QStringLiteral("UseLastFilterOnStartup"));
  ini.DeleteKey(QStringLiteral("GPS Sync"), QStringLiteral("MaxDiffMinutes"));
  ini.EraseSection(QStringLiteral("SaveOptions"));
}

// [Files] StartupFilter 2: the named search is the filter at start, alone and on; a name that is gone
// leaves the filter off.
void UseStartupFilterTemplate(const ISettingsLists &lists, TFilesKeys &keys) {
  const std::optional<QByteArray> condition = lists.SearchCondition(keys.StartupFilterTemplate);
  if (!condition) return;
  keys.FilterCustomCondition = QString::fromUtf8(*condition);
  keys.FilterCustomEnabled = true;
  keys.FilterFileTypeCondition.clear();
  keys.FilterRatingCondition.clear();
  keys.FilterLocationCondition.clear();
  keys.FiltersEnabled = true;
}

}  // namespace

TSettingsFolders TSettingsFolders::Defaults() {
  TSettingsFolders folders;
  // applicationDirPath needs an application object; without one the current folder stands in.
  folders.ProgramFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  folders.DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  folders.AppDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  folders.PicturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  folders.HomeFolder = QDir::homePath();
  return folders;
}

TSettings::TSettings(const TSettingsFolders &folders, const TSettingsListsMaker &makeLists)
    : FProgramFolder(SlashTerminated(folders.ProgramFolder)), FLists(makeLists(FSearchFileFormatGroups)) {
  // hardware_concurrency may return 0 when the number is not known.
  FProcessorCount = std::max(1u, std::thread::hardware_concurrency());
  // The errors that follow in the log are read knowing which program and system wrote them.
  GLogInformation(QStringLiteral("%1 on %2").arg(VersionText(), TSystemVersionInfo().Description()));

  if (QFileInfo(FProgramFolder + QStringLiteral("config.ini")).isFile()) {
    // Portable use: everything stays beside the program.
    FDataFolder = FDefaultDataFolder = FProgramFolder;
  } else {
    QString documents = SlashTerminated(folders.DocumentsFolder) + QStringLiteral("Quorvel_beta/");
    // The documents folder is used only if it already holds the program's folder; otherwise the
    // data goes below the application data folder.
    FDefaultDataFolder = QFileInfo(documents).isDir() ? documents
                                                      : SlashTerminated(folders.AppDataFolder) + QStringLiteral("Quorvel_beta/");
    ForcePrivateDirectories(FDefaultDataFolder);
    TIniFile defaultIni(FDefaultDataFolder + QStringLiteral("config.ini"));
    QString redirected = defaultIni.ReadUtf8String(QStringLiteral("Configuration"), QStringLiteral("path"));
    // A blank value would make the root folder "/" the data folder.
    redirected = redirected.trimmed().isEmpty() ? FDefaultDataFolder : SlashTerminated(redirected);
    // A redirection to a folder that does not exist at the moment, such as one on a drive that is
    // not mounted, is passed over for this run and the default folder is used.
    FDataFolder = redirected != FDefaultDataFolder && !QFileInfo(redirected).isDir() ? FDefaultDataFolder : redirected;
    ForcePrivateDirectories(FDataFolder + QStringLiteral("tools"));
    CopyTranslations();
    CopyExifToolConfig();
  }

  // A given ConfigFile replaces only the path of the settings file; the translations and the field
  // sets still come from the data folder.
  FSettingsFile = folders.ConfigFile.isEmpty() ? FDataFolder + QStringLiteral("config.ini") : folders.ConfigFile;
  FLocaleFolder = FDataFolder + QStringLiteral("locale/");
  FDefaults.ProgramFolder = FProgramFolder;
  // The folder keys start where a file dialog can open: many systems have no documents folder.
  FDefaults.DocumentsFolder = FirstExistingFolder({folders.DocumentsFolder, folders.HomeFolder});
  FDefaults.PicturesFolder = folders.PicturesFolder;
  // The start goes on without the crop factors when the file cannot be loaded; the error is only
  // logged.
  try {
    GCropFactors().LoadFromFile(FProgramFolder + QStringLiteral("cameras.txt"));
  } catch (const std::exception &e) {
    GLog(lcError, QStringLiteral("GCropFactors.LoadFromFile(ExtractFilePath(Application.ExeName) + 'cameras.txt');"),
         &e);
  }
  BindTranslationFolder(FLocaleFolder);
  // This comes after CopyTranslations, so a translation copied during this start is already among
  // the languages.
  FLanguages.LoadFromFolder(FLocaleFolder);
  // The sets get ImageInfoCustomFields by reference, so choosing a set changes that key in place.
  FInfoFieldSets = std::make_unique<TInfoFieldSets>(ImageInfoCustomFields, FDataFolder + QStringLiteral("ImageInfo.ini"));

  using G = TFileFormatGroupType;
  // The order of this list is the index that GetFileFormatOptions takes.
  for (G type : {G::Jpeg, G::Tiff, G::RawDng, G::RawCanon, G::RawPentax, G::RawFuji, G::RawLeica, G::RawEpson,
                 G::RawOlympus, G::RawMinolta, G::RawNikon, G::RawSony, G::RawPanasonic, G::RawPhaseOne}) {
    FFileFormatOptions.push_back(std::make_unique<TFileFormatOptions>(type));
  }
  // The keys start at their defaults, some of which depend on the folders.
  TIniFile empty{QString()};
  // An ini without a file holds no values, so reading from it leaves each bound key at its
  // default.
  TSettingsIo io(empty, false);
  TGeneralKeys::BindKeys(io, FDefaults);
  TFilesKeys::BindKeys(io, FDefaults);
  TMapKeys::BindKeys(io, FDefaults);
  TDataKeys::BindKeys(io, FDefaults);
}

TSettings::~TSettings() = default;

QString TSettings::LocationFavoritesFile() const {
  return FLocationFavoritesFile.isEmpty() ? FDataFolder + QStringLiteral("favorites.xml") : FLocationFavoritesFile;
}

void TSettings::MergeLocationFavorites(const QString &fileName) {
  // The merge ends by saving, which would replace the file that Load could not read, so it is
  // refused before anything changes.
  if (FLocationFavoritesUnreadable)
    throw TSettingsFileError(
        QStringLiteral("The favourites file \"%1\" cannot be read; it is left as it is.").arg(LocationFavoritesFile()));
  FLists->MergeLocationFavorites(fileName);
  FLists->SelectLocationFavorite(InitialPosition);
  FLists->SaveLocationFavorites(LocationFavoritesFile());
}

namespace {

// Line 2 of a translation's info.txt: its version; nullopt when the file has no such line.
std::optional<QString> TranslationVersion(const QString &infoFile) {
  QFile file(infoFile);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Trimming also removes the carriage return of a file with Windows line ends. An empty second
  // line counts as a version, while a single line without a line end gives nullopt.
  if (lines.size() < 2) return std::nullopt;
  return QString::fromUtf8(lines[1]).trimmed();
}

bool HasAnyLine(const QString &infoFile) {
  QFile file(infoFile);
  return file.open(QIODevice::ReadOnly) && !file.readAll().trimmed().isEmpty();
}

}  // namespace

// The translations beside the program go into the data folder, unless the copy there is complete
// and at least as new. info.txt comes last, so a copy that broke off is found incomplete next time.
void TSettings::CopyTranslations() {
  const QString sourceRoot = FProgramFolder + QStringLiteral("locale/");
  const QString targetRoot = FDataFolder + QStringLiteral("locale/");
  ForcePrivateDirectories(targetRoot);
  // Canonical paths also match when one folder is a link to the other, where a copy would write
  // over its own source. A path that does not exist has an empty canonical path, so a missing
  // source does not match the target made just above.
  if (QFileInfo(sourceRoot).canonicalFilePath() == QFileInfo(targetRoot).canonicalFilePath()) return;
  for (const QString &name : QDir(sourceRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString s = sourceRoot + name + u'/';
    const QString d = targetRoot + name + u'/';
    if (!QFileInfo::exists(s + QStringLiteral("info.txt"))) continue;
    bool needed = false;
    if (!QFileInfo(d + QStringLiteral("LC_MESSAGES")).isDir()) {
      ForcePrivateDirectories(d + QStringLiteral("LC_MESSAGES"));
      needed = true;
    }
    // A copy counts as complete with default.mo, info.txt and flag.bmp in place; tzdata.mo is
    // asked for only when the source has one.
    needed = needed || !QFileInfo::exists(d + QStringLiteral("LC_MESSAGES/default.mo")) ||
             (QFileInfo::exists(s + QStringLiteral("LC_MESSAGES/tzdata.mo")) &&
              !QFileInfo::exists(d + QStringLiteral("LC_MESSAGES/tzdata.mo"))) ||
             !QFileInfo::exists(d + QStringLiteral("info.txt")) || !QFileInfo::exists(d + QStringLiteral("flag.bmp"));
    if (!needed) {
      const auto sourceVersion = TranslationVersion(s + QStringLiteral("info.txt"));
      const auto targetVersion = TranslationVersion(d + QStringLiteral("info.txt"));
      // Two known versions are compared, and only a newer source is copied. If either version is
      // missing, it is enough that the source's info.txt holds some text.
      needed = sourceVersion && targetVersion ? CompareVersions(*sourceVersion, *targetVersion) > 0
                                              : HasAnyLine(s + QStringLiteral("info.txt"));
    }
    if (!needed) continue;
    // When the main catalogue cannot be copied, the rest of this language is skipped. The target's
    // info.txt then stays as it was, so the next start finds the copy still due.
    if (!CopyFileOver(s + QStringLiteral("LC_MESSAGES/default.mo"), d + QStringLiteral("LC_MESSAGES/default.mo"),
                      kPrivateFileMode))
      continue;
    // The result is not checked: a translation may come without this file, and the rest is copied
    // all the same.
    CopyFileOver(s + QStringLiteral("LC_MESSAGES/tzdata.mo"), d + QStringLiteral("LC_MESSAGES/tzdata.mo"),
                 kPrivateFileMode);
    if (CopyFileOver(s + QStringLiteral("flag.bmp"), d + QStringLiteral("flag.bmp"), kPrivateFileMode)) {
      CopyFileOver(s + QStringLiteral("info.txt"), d + QStringLiteral("info.txt"), kPrivateFileMode);
    }
  }
}

// ExifTool comes from the system; only the program folder's configuration file is copied, over a
// missing or older copy in the data folder.
void TSettings::CopyExifToolConfig() {
  const QString source = FProgramFolder + QStringLiteral("tools/.ExifTool_config");
  const QString target = FDataFolder + QStringLiteral("tools/.ExifTool_config");
  const QFileInfo sourceInfo(source);
  const QFileInfo targetInfo(target);
  if (!sourceInfo.isFile() || sourceInfo.absoluteFilePath() == targetInfo.absoluteFilePath()) return;
  // A copy of the same age or newer is kept, so changes made later to the one in the data folder
  // survive.
  if (targetInfo.exists() && targetInfo.lastModified() >= sourceInfo.lastModified()) return;
  CopyFileOver(source, target, kPrivateFileMode);
}

// With an empty name this loads the program's own settings file and all the lists that go with it.
// Another file sets only the keys, the map history and what follows from them; the searches,
// layers, map objects and favourites stay as they are. A named file that does not exist is
// ignored, while the own file may be missing, as on a first start.
void TSettings::Load(const QString &fileName) {
  const QString file = fileName.isEmpty() ? FSettingsFile : fileName;
  if (!fileName.isEmpty() && !QFileInfo(file).isFile()) return;
  TIniFile ini(file);
  if (ini.Unreadable()) {
    // Save refuses to write while this is set, so the file on disk stays as it is until a later
    // load succeeds.
    if (file == FSettingsFile) FSettingsFileUnreadable = true;
    throw TSettingsFileError(QStringLiteral("The settings file \"%1\" cannot be read: %2").arg(file, ini.ReadError()));
  }
  if (file == FSettingsFile) {
    FSettingsFileUnreadable = false;
    FSetAsideFile.clear();
  }
  // [Map] MainLayer chooses among the layers, so they are read first.
  if (file == FSettingsFile) FLists->LoadMapLayers(MapLayersFileName());
  {
    // The lock covers the reading of the keys and ends before the keyring is asked below.
    const auto guard = Lock();
    ReadKeys(ini);
    FMapHistory = TLocationHistory();
    FMapHistory.LoadFromIni(ini, kMapHistorySection);
    if (OnLoadKeys) OnLoadKeys(ini);
  }
  // A stored name without a matching layer is not selected. Reading the name back then puts the
  // layer really in use into the key.
  if (FLists->HasMapLayer(MainLayer)) SetMainMapLayer(MainLayer);
  MainLayer = GetMainMapLayer();
  ReadKeyringCredentials();
  FInfoFieldSets->Refresh();
  if (file == FSettingsFile) FLists->LoadSearches(SearchFileName());
  // The named search is looked up in the lists, so this has to follow LoadSearches, and it
  // replaces filter keys that ReadKeys has just set.
  if (StartupFilter == 2) UseStartupFilterTemplate(*FLists, *this);
  if (file == FSettingsFile) {
    ShowCustomObjects = false;
    FMapObjectsUnreadable = false;
    try {
      FLists->LoadMapObjects(MapObjectsFileName());
    } catch (const Error &error) {
      // The load goes on without the map objects, and SaveOnce skips their file while this is set.
      FMapObjectsUnreadable = true;
      GLog(lcError, QStringLiteral("The map objects cannot be read: %1").arg(error.Message()));
    }
    try {
      FLists->LoadLocationFavorites(LocationFavoritesFile());
      FLocationFavoritesUnreadable = false;
    } catch (const std::exception &error) {
      // Saving would replace the user's favourites by what little was read: the file stays as it is.
      FLocationFavoritesUnreadable = true;
      GLog(lcError, QStringLiteral("The favourites file \"%1\" cannot be read; it is left as it is.")
                        .arg(LocationFavoritesFile()),
           &error);
    }
    FLists->SelectLocationFavorite(InitialPosition);
    if (OnLoadWindowKeys) OnLoadWindowKeys(ini);
  }
  // A file of an older format stays beside the new one, byte for byte; a first start has none.
  if (LastStartVersion.isEmpty() && file == FSettingsFile) {
    // WriteKeys always stores LastStartVersion, so a file without it was not written in the
    // present format. If there is no file at all, only the Save below runs and creates it.
    if (QFileInfo::exists(file)) {
      QString aside = file + QStringLiteral(".old");
      // exists follows links and is false for one whose target is gone, so links are tested
      // separately. With ".old" and ".old-2" taken, the loop ends at ".old-3".
      for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".old-%1").arg(n);
      if (!QFile::rename(file, aside)) {
        // The old file is still in its place, and the flag keeps Save from writing over it.
        FSettingsFileUnreadable = true;
        throw TSettingsFileError(
            QStringLiteral("The settings file \"%1\" could not be used nor set aside as \"%2\"; it is left as it is.")
                .arg(file, aside));
      }
      FSetAsideFile = aside;
      GLog(lcError, SetAsideMessage());
    }
    Save();
  }
}

QString TSettings::SetAsideMessage() const {
  if (FSetAsideFile.isEmpty()) return QString();
  return QStringLiteral("The settings file \"%1\" is not of this version's format. It was set aside as \"%2\", and "
                        "a new one was written: settings it did not hold have their defaults.")
      .arg(FSettingsFile, FSetAsideFile);
}

void TSettings::ReadKeys(TIniFile &ini) {
  TSettingsIo io(ini, false);
  TGeneralKeys::BindKeys(io, FDefaults);
  TFilesKeys::BindKeys(io, FDefaults);
  TMapKeys::BindKeys(io, FDefaults);
  TDataKeys::BindKeys(io, FDefaults);
  // This ends by removing the old keys from the ini in memory, so whatever still reads one of them
  // has to run before it.
  MigrateWriteOptions(ini);
  ReadCustomFileTypes(ini);
  for (const auto &options : FFileFormatOptions) options->LoadFromIni(ini, kFileOptions);
  GCropFactors().LoadFromIni(ini, QStringLiteral("CameraCrops"));
}

// Write options of older versions lived in [Files] and [SaveOptions]; the stored [FileOptions]
// read afterwards override them.
void TSettings::MigrateWriteOptions(TIniFile &ini) {
  using O = TFileFormatOption;
  const struct {
    const char *Section;
    const char *Key;
    bool Default;
    O Option;
  } migrations[] = {{"Files", "Overwrite", false, O::OverwriteOriginal},
                    {"Files", "PreserveDateTime", false, O::PreserveDateTime},
                    {"SaveOptions", "UseSidecar", false, O::UseSidecarFile},
                    {"SaveOptions", "UpdateInternalsWhenSidecar", true, O::UpdateExistingDataWhenSidecar},
                    {"SaveOptions", "AlwayGPSAndDateToExif", true, O::AlwaysUpdateExifWhenSidecar}};
  for (const auto &m : migrations) {
    const QString section = QString::fromLatin1(m.Section);
    const QString key = QString::fromLatin1(m.Key);
    // Only keys that are present count. An old Overwrite that is on, for example, turns
    // OverwriteOriginal on for every format, and a missing one leaves the options alone.
    if (!ini.ValueExists(section, key)) continue;
    const bool on = ini.ReadBool(section, key, m.Default);
    for (const auto &options : FFileFormatOptions) options->SetOption(m.Option, on);
  }
  RemoveOldKeys(ini);
}

void TSettings::WriteKeys(TIniFile &ini) {
  RemoveOldKeys(ini);
  // A stored version is what tells Load that the file has the present format; without it the file
  // would be set aside at the next start.
  LastStartVersion = VersionText();
  // The chosen layer lives in the layers; the key follows it.
  MainLayer = GetMainMapLayer();
  // The key records whether the map objects were shown, though a load starts with them hidden.
  ShowAdditionalGeometries = ShowCustomObjects;
  TSettingsIo io(ini, true);
  TGeneralKeys::BindKeys(io, FDefaults);
  TFilesKeys::BindKeys(io, FDefaults);
  TMapKeys::BindKeys(io, FDefaults);
  TDataKeys::BindKeys(io, FDefaults);
  WriteCustomFileTypes(ini);
  for (const auto &options : FFileFormatOptions) options->SaveToIni(ini, kFileOptions);
  GCropFactors().SaveToIni(ini, QStringLiteral("CameraCrops"));
}

void TSettings::Save(bool light) {
  if (FSettingsFileUnreadable) {
    throw TSettingsFileError(
        QStringLiteral("The settings file \"%1\" could not be read and is left as it is.").arg(FSettingsFile));
  }
  try {
    // This decides whether the token is kept in the keyring or in the file, so it has to run
    // before the file is written.
    if (!light) WriteKeyringCredentials();
    SaveOnce(light);
    if (!light) FSaveRetryCount = 0;
  } catch (const TSettingsFileError &) {
    ++FSaveRetryCount;
    // Counted from zero, failures 1 to 5 are each followed by a pause of 50 ms and another try,
    // and the sixth is passed on to the caller. A retry is a full save even when the first try was
    // a light one. The nested call runs inside this handler, so its exception leaves all levels
    // without being counted again.
    if (FSaveRetryCount > 5) throw;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Save(false);
  }
}

// Writes the keys to another file, without the map history and the lists. The lock is released
// before the file itself is written.
void TSettings::SaveTo(const QString &fileName) {
  TIniFile ini(fileName);
  {
    const auto guard = Lock();
    WriteKeys(ini);
  }
  ini.UpdateFile();
}

void TSettings::SaveOnce(bool light) {
  // Each file on its own: one that cannot be written does not keep the others from being saved.
  QStringList failures;
  // Runs one step and keeps its error message instead of letting the error end the save. The
  // messages are thrown together at the end as one TSettingsFileError, the type on which Save
  // tries again.
  const auto saveStep = [&failures](const auto &step) {
    try {
      step();
    } catch (const Error &error) {
      failures.append(error.Message());
    }
  };
  saveStep([&] {
    TIniFile ini(FSettingsFile);
    {
      // The light keys and the map history are written in both modes; a light save stops there and
      // touches no other file.
      TSettingsIo io(ini, true);
      TGeneralKeys::BindLightKeys(io);
      TFilesKeys::BindLightKeys(io);
    }
    FMapHistory.SaveToIni(ini, kMapHistorySection);
    if (!light) WriteKeys(ini);
    if (!light && OnSaveKeys) OnSaveKeys(ini);
    // A new file is made readable by the user only from the moment it exists.
    ini.UpdateFile();
  });
  if (!light) {
    saveStep([&] { FLists->SaveSearches(SearchFileName()); });
    // A file that could not be loaded is left out, or the incomplete list in memory would replace
    // it.
    if (!FMapObjectsUnreadable) saveStep([&] { FLists->SaveMapObjects(MapObjectsFileName()); });
    if (!FLocationFavoritesUnreadable) {
      saveStep([&] {
        FLists->SelectLocationFavorite(InitialPosition);
        FLists->SaveLocationFavorites(LocationFavoritesFile());
      });
    }
    saveStep([&] { FLists->SaveMapLayers(MapLayersFileName()); });
  }
  if (!failures.isEmpty()) throw TSettingsFileError(failures.join(QLatin1Char('\n')));
}

namespace {

// Service and entry together find the stored token again; after a change to either, a token saved
// before would no longer be found.
const QString kKeyringService = QStringLiteral("Quorvel");
const QString kTokenEntry = QStringLiteral("GeoNames/CommercialToken");

}  // namespace

// Outside the lock: the keyring answers through the event loop.
void TSettings::ReadKeyringCredentials() {
  if (!GeoNamesTokenInKeyring) {
    FKeyringToken.clear();
    return;
  }
  const std::optional<QString> token = TSecretStore(kKeyringService).Read(kTokenEntry);
  if (!token) {
    GLog(lcError, QStringLiteral("The keyring does not answer: the web service's commercial token is not available."));
    return;
  }
  // Both get the same value, so WriteKeyringCredentials can tell an unchanged token and leave the
  // keyring alone.
  GeoNamesCommercialToken = FKeyringToken = *token;
}

// A token goes to the keyring when one answers (also one found in the file), else into the file.
void TSettings::WriteKeyringCredentials() {
  const TSecretStore store(kKeyringService);
  if (GeoNamesCommercialToken.isEmpty()) {
    // If the removal does not succeed, the flag stays set and the next full save tries again.
    if (GeoNamesTokenInKeyring && store.Remove(kTokenEntry)) GeoNamesTokenInKeyring = false;
    if (!GeoNamesTokenInKeyring) FKeyringToken.clear();
    return;
  }
  if (GeoNamesTokenInKeyring && FKeyringToken == GeoNamesCommercialToken) return;
  // The flag follows the result of the write, so a keyring that fails here leaves the token to the
  // settings file.
  GeoNamesTokenInKeyring = store.Write(kTokenEntry, GeoNamesCommercialToken);
  FKeyringToken = GeoNamesTokenInKeyring ? GeoNamesCommercialToken : QString();
}

TProxy TSettings::GetProxy() {
  // The object is made on the first call and kept for later ones; the proxy keys are passed anew
  // each time, so changes to them take effect.
  if (!FProxy) FProxy = std::make_unique<TProxySettings>();
  return FProxy->GetProxy(ProxyFromIE, ProxyServer, ProxyPort, ProxyUser, ProxyPassword);
}

QString TSettings::GetExifToolPath() const { return GetExifToolSearch().Program(); }

TExifToolSearch TSettings::GetExifToolSearch() const {
  const auto guard = Lock();
  return {ExifToolCustomPath, FDataFolder, FProgramFolder, FSettingsFile};
}

QByteArray TSettings::GetAdditionalCommandsBefore() const {
  const auto guard = Lock();
  // An empty result covers both cases in which there is nothing to add: the commands are switched
  // off or hold only white space.
  return UseAdditionalCommandsBefore ? AdditionalCommandsBefore.trimmed() : QByteArray();
}

QByteArray TSettings::GetAdditionalCommandsAfter() const {
  const auto guard = Lock();
  return UseAdditionalCommandsAfter ? AdditionalCommandsAfter.trimmed() : QByteArray();
}

bool TSettings::GetCopyTakenDateToAllExifDates() const {
  const auto guard = Lock();
  return CopyTakenDateToAllExifDates;
}

bool TSettings::GetTimeZoneSaveToExif() const {
  const auto guard = Lock();
  return TimeZoneSaveToExif;
}

bool TSettings::GetSaveLookAtPos() const {
  const auto guard = Lock();
  return SaveLookAtPos;
}

int TSettings::GetLengthUnit() const {
  const auto guard = Lock();
  return LengthUnit;
}

QString TSettings::GetMapFileName() const {
  // A name of blanks counts as none; any other is returned as stored, without trimming.
  return MapFilename.trimmed().isEmpty() ? GetDefaultMapFile() : MapFilename;
}

QString TSettings::GetInitialDir() const { return QFileInfo(InitialDir).isDir() ? InitialDir : QString(); }

QString TSettings::GetCountryNamesLanguage() const {
  if (!UseCurrentLanguageForCountries) return QStringLiteral("en");
  if (!Language.isEmpty()) return Language;
  // No language chosen: the system's, by its code, as the place service and the country table take it.
  const QLocale::Language system = QLocale::system().language();
  // These two stand for no particular language, so English is used. A German system gives "de".
  if (system == QLocale::C || system == QLocale::AnyLanguage) return QStringLiteral("en");
  return QLocale::languageToCode(system).toLower();
}

int TSettings::GetFavoritesCircleMaxRadius() const {
  // Unit 0 uses the stored metres unchanged. Otherwise the result is the imperial length cut to
  // whole metres: 500 ft are 152.4 m and give 152, and a stored 1000 means one mile, 1609. A
  // stored value outside the four cases gives 15.
  if (GetLengthUnit() == 0) return ShowFavoritesAutoCirclesMaxRadius;
  // The imperial choices (500 ft, 1, 10 and 100 miles) are stored by the metric value they replace.
  switch (ShowFavoritesAutoCirclesMaxRadius) {
    case 100: return 152;
    case 1000: return 1609;
    case 10000: return 16093;
    case 100000: return 160934;
    default: return 15;
  }
}

QString TSettings::GetMainMapLayer() const { return FLists->MainMapLayer(); }

void TSettings::SetMainMapLayer(const QString &name) { FLists->SelectMainMapLayer(name); }

QString TSettings::VersionText() const {
  return ProgramTitle() + u' ' + GetAppVersionString(QString(), false) + QStringLiteral(" beta");
}

TFileFormatOptions *TSettings::GetFileFormatOptions(int index) const {
  if (index < 0 || index >= FileFormatOptionsCount()) return nullptr;
  // The settings keep ownership, so the pointer is good only as long as this object lives.
  return FFileFormatOptions[static_cast<size_t>(index)].get();
}

std::unique_ptr<TFileFormatOptions> TSettings::FindFileFormatOptions(const QString &fileName) const {
  const auto guard = Lock();
  // The qualified name is needed because the method hides the free function of the same name. The
  // caller gets a copy made under the lock, so later changes to the settings do not reach it, or
  // null when no options fit the file name.
  const TFileFormatOptions *options = quorvel::FindFileFormatOptions(FFileFormatOptions, fileName);
  return options == nullptr ? nullptr : TFileFormatOptions::CreateCopy(*options);
}

}  // namespace quorvel
