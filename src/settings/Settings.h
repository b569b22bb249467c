#pragma once

#include "common/base/Errors.h"
#include "geo/LocationHistory.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ImageDataSave.h"
#include "settings/InfoFieldSets.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsGeneral.h"
#include "settings/SettingsLists.h"
#include "settings/SettingsMap.h"
#include "settings/internet/ProxySettings.h"
#include "settings/translations/Languages.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace quorvel {

class TIniFile;

// Where the settings store looks for its folders; the defaults are the user's folders.
struct TSettingsFolders {
  QString ProgramFolder;    // the folder of the program (cameras.txt, tools/, locale/)
  QString DocumentsFolder;  // the user's documents folder
  QString AppDataFolder;    // the user's application-data folder
  QString PicturesFolder;   // the user's pictures folder
  QString HomeFolder;       // the user's home folder
  QString ConfigFile;       // a settings file named on the command line; empty for the default one

  static TSettingsFolders Defaults();
};

// The settings file could not be written, or could not be read and is therefore left alone.
class TSettingsFileError : public Error {
 public:
  using Error::Error;
};

// The program's settings: the data folder, config.ini and the options the other subsystems read.
// Every key of config.ini is a typed field of one of the key groups, named after its key.
//
// The save threads read the values of TImageDataSaveSettings while the window may change them: a
// change of ExifToolCustomPath, the extra ExifTool arguments, the data flags the saves read,
// LengthUnit or the write options goes under Lock(), and those reads take the lock.
class TSettings : public TImageDataSaveSettings,
                  public TGeneralKeys,
                  public TFilesKeys,
                  public TMapKeys,
                  public TDataKeys {
 public:
  // Finds the data folder, copies the program folder's ExifTool configuration into it, loads the
  // default crop factors from cameras.txt and binds the translations to the data folder's locale
  // folder. The lists it keeps beside its file come from makeLists.
  TSettings(const TSettingsFolders &folders, const TSettingsListsMaker &makeLists);
  ~TSettings() override;

  // Reads the settings; an empty name means the settings file. A named file that does not exist
  // changes nothing. A settings file without [Misc] LastStartVersion (an older format, or no INI file
  // at all) is kept beside it with ".old" appended (".old-2" and on when that name is taken; no earlier
  // one is overwritten) and rewritten with the current keys; SetAsideFile() then names it. Throws
  // TSettingsFileError when the file exists but cannot be read or set aside; the defaults stay and the
  // file is never overwritten.
  void Load(const QString &fileName = QString());
  // Writes the settings file atomically, readable by the user only; a light save writes only the
  // histories and favourite folders. A failed write is tried again up to five times (50 ms apart,
  // as full saves); the sixth failure in a row throws TSettingsFileError.
  void Save(bool light = false);
  // Writes every key into another file (credentials as the settings file holds them).
  void SaveTo(const QString &fileName);

  // Keys kept by an object of a later subsystem (the user's ExifTool commands): read after the
  // settings' own keys, written with them on every full save.
  std::function<void(TIniFile &)> OnLoadKeys;
  std::function<void(TIniFile &)> OnSaveKeys;
  // The window's own sections of the settings file (its shortcuts and toolbar arrangement): read from
  // every load of the settings file, before a file of an older format is set aside.
  std::function<void(const TIniFile &)> OnLoadWindowKeys;

  // Takes the lock the save threads read under.
  std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(FLock); }

  // The ExifTool program: in [ExifTool] CustomPath when set, else in the tools folder of the data
  // folder or of the program folder, else the system's exiftool.
  QString GetExifToolPath() const override;
  TExifToolSearch GetExifToolSearch() const override;
  // The user's extra ExifTool arguments (lines separated by CR LF), empty while switched off.
  QByteArray GetAdditionalCommandsBefore() const override;
  QByteArray GetAdditionalCommandsAfter() const override;

  // The write options: one object per format group Jpeg to RawPhaseOne ([FileOptions]).
  int FileFormatOptionsCount() const { return static_cast<int>(FFileFormatOptions.size()); }
  TFileFormatOptions *GetFileFormatOptions(int index) const;
  const TFileFormatOptionsList &FileFormatOptionsList() const { return FFileFormatOptions; }
  // The options whose key (TFileFormatOptions::GetKey) is the text; null when none.
  TFileFormatOptions *FindFileFormatOptionsByName(const QString &key) const;
  // A copy of the options whose group holds the file's extension; null when none does.
  std::unique_ptr<TFileFormatOptions> FindFileFormatOptions(const QString &fileName) const override;

  // The supported file formats (one per extension) and their groups, with the custom extensions.
  TFileFormatGroups &FileFormatGroups() { return FFileFormatGroups; }
  int FileFormatCount() const { return static_cast<int>(FFileFormatList.size()); }
  TFileFormat *GetFileFormat(int index) const;

  // Custom file types ([CustomFileTypes]): extensions no group holds, written to sidecar files only.
  // Adding fails for an extension some options already cover; deleting fails for one no custom type has.
  bool AddCustomFileType(const QString &extension);
  bool DeleteCustomFileType(const QString &extension);
  void DeleteAllCustomFileTypes();
  // The first extension of every custom type, sorted.
  QStringList GetCustomFileTypes() const;
  int CustomFileTypeCount() const;

  // What the saves read (TImageDataSaveSettings).
  bool GetCopyTakenDateToAllExifDates() const override;
  bool GetTimeZoneSaveToExif() const override;
  bool GetSaveLookAtPos() const override;
  int GetLengthUnit() const override;
  QString GetDefaultDataFolder() const override { return FDefaultDataFolder; }
  int GetProcessorCount() const override { return FProcessorCount; }

  // The map page: [Map] Filename unless blank, else the page beside the program.
  QString GetMapFileName() const;
  QString GetDefaultMapFile() const { return FProgramFolder + QStringLiteral("map/map.html"); }
  // [Files] InitialDir when that folder exists, else empty.
  QString GetInitialDir() const;
  // The language of country names: [Misc] Language when [Data] UseCurrentLanguageForCountries is on,
  // else "en".
  QString GetCountryNamesLanguage() const;

  // The proxy in effect after its test (the system's or the configured one); empty for direct
  // connections.
  TProxy GetProxy();
  void SetProxyFromIE(bool value) { ProxyFromIE = value; }

  // The greatest radius of the favourites' automatic circles in metres: [Map]
  // ShowFavoritesAutoCirclesMaxRadius as it stands with metric units; with imperial units the value
  // is a choice of the imperial list, each mapped to its distance in metres (anything else: 15).
  int GetFavoritesCircleMaxRadius() const;
  // The main map layer's name, or the built-in default layer's name when the layers have no base layer.
  QString GetMainMapLayer() const;
  void SetMainMapLayer(const QString &name);
  static constexpr int DefaultThumbnailLinesCount() { return 10; }

  // The program's name and version, as [Misc] LastStartVersion keeps it.
  QString VersionText() const;

  // The metadata panel's custom field list ([ImageInfo] CustomFields) and its sets in "ImageInfo.ini".
  TInfoFieldSets &InfoFieldSets() { return *FInfoFieldSets; }

  // The translations installed in the locale folder.
  TLanguages &Languages() { return FLanguages; }
  // The named searches of search.xml with the condition the search dialog edits, and the root group
  // of the search condition; both on the store's own file-format groups. search.xml is read when the
  // settings file is loaded and written when the settings are saved in full.
  TImageSearch &ImageSearch() { return FLists->ImageSearch(); }
  TImageSearchItemsGroup &SearchGroup() { return FLists->SearchGroup(); }
  TFileFormatGroups &SearchFileFormatGroups() { return FSearchFileFormatGroups; }
  QString SearchFileName() const { return FDataFolder + QStringLiteral("search.xml"); }

  // The user's map objects of custom_objects.xml, read when the settings file is loaded and written
  // when the settings are saved in full; a file that could not be read is never overwritten.
  TMapObjects &MapObjects() { return FLists->MapObjects(); }
  QString MapObjectsFileName() const { return FDataFolder + QStringLiteral("custom_objects.xml"); }
  // Whether the map shows the map objects; off after every load, not stored.
  bool ShowCustomObjects = false;
  // The location favourites: read from their file when the settings file is loaded, written on every
  // full save; [Map] InitialPosition is their selected name. The file is favorites.xml in the data
  // folder unless the start-up options name another.
  TLocationFavorites &LocationFavorites() { return FLists->LocationFavorites(); }
  const TLocationFavorites &LocationFavorites() const { return FLists->LocationFavorites(); }
  QString LocationFavoritesFile() const;
  void SetLocationFavoritesFile(const QString &fileName) {
    FLocationFavoritesFile = fileName;
    FLocationFavoritesUnreadable = false;
  }
  // Merges the favourites of another favourites file into the store's and writes the store's file at
  // once. Throws (changing nothing) when the other file cannot be read, or when the store's own file
  // could not be read: that one is never written over.
  void MergeLocationFavorites(const QString &fileName);
  // The map's layers: map_layers.xml of the data folder, read with the settings file and written
  // with every full save.
  TMapLayers &MapLayers() { return FLists->MapLayers(); }
  QString MapLayersFileName() const { return FDataFolder + QStringLiteral("map_layers.xml"); }
  // The map's back and forward positions ([Map\History], written by light saves too).
  TLocationHistory &MapHistory() { return FMapHistory; }

  const QString &DataFolder() const { return FDataFolder; }
  const QString &DefaultDataFolder() const { return FDefaultDataFolder; }
  const QString &ProgramFolder() const { return FProgramFolder; }
  const QString &SettingsFile() const { return FSettingsFile; }
  const QString &LocaleFolder() const { return FLocaleFolder; }
  int ProcessorCount() const { return FProcessorCount; }
  int SaveRetryCount() const { return FSaveRetryCount; }
  // The name under which the last Load set an unusable settings file aside; empty when it set none.
  const QString &SetAsideFile() const { return FSetAsideFile; }
  // What the user is told about that file; empty when none was set aside.
  QString SetAsideMessage() const;

 private:
  void ReadKeys(TIniFile &ini);
  void WriteKeys(TIniFile &ini);
  void MigrateWriteOptions(TIniFile &ini);
  void ReadCustomFileTypes(const TIniFile &ini);
  QStringList AddCustomFileTypes(const QStringList &extensions);
  void WriteCustomFileTypes(TIniFile &ini) const;
  void SortFileFormatOptions();
  void SaveOnce(bool light);
  void CopyTranslations();
  void CopyExifToolConfig();
  void ReadKeyringCredentials();
  void WriteKeyringCredentials();

  QString FProgramFolder;
  QString FDataFolder;
  QString FDefaultDataFolder;
  QString FSettingsFile;
  QString FLocaleFolder;
  TSettingsDefaults FDefaults;
  int FProcessorCount = 1;
  int FSaveRetryCount = 0;
  bool FSettingsFileUnreadable = false;
  QString FSetAsideFile;
  TFileFormatOptionsList FFileFormatOptions;
  TFileFormatList FFileFormatList;
  TFileFormatGroups FFileFormatGroups{&FFileFormatList};
  std::unique_ptr<TProxySettings> FProxy;
  TLanguages FLanguages;
  std::unique_ptr<TInfoFieldSets> FInfoFieldSets;
  QString FKeyringToken;  // the token as the keyring holds it
  mutable std::mutex FLock;
  // The search's own active group, following the custom types of the list's groups.
  TFileFormatGroups FSearchFileFormatGroups{nullptr, &FFileFormatGroups};
  std::unique_ptr<ISettingsLists> FLists;
  bool FMapObjectsUnreadable = false;
  QString FLocationFavoritesFile;
  bool FLocationFavoritesUnreadable = false;
  TLocationHistory FMapHistory;
};

}  // namespace quorvel
