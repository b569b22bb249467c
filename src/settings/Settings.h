#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

class TIniFile;

// Where the settings store looks for its folders; the defaults are the user's folders.
struct TSettingsFolders {
  QString ProgramFolder;    // the folder of the program (cameras.txt, tools/, locale/)
  QString DocumentsFolder;  // the user's documents folder
  QString AppDataFolder;    // the user's application-data folder
  QString ConfigFile;       // a settings file named on the command line; empty for the default one

  static TSettingsFolders Defaults();
};

// The program's settings: the data folder, config.ini and the options the other subsystems read.
class TSettings {
 public:
  // Finds the data folder, loads the default crop factors from cameras.txt and binds the
  // translations to the data folder's locale folder.
  explicit TSettings(const TSettingsFolders &folders = TSettingsFolders::Defaults());

  // Reads the settings; an empty name means the settings file. A named file that does not exist
  // changes nothing.
  void Load(const QString &fileName = QString());
  // Writes the settings file (atomically); throws Error when it cannot be written.
  void Save();

  // The ExifTool program: in [ExifTool] CustomPath when set, else in the tools folder of the data
  // folder or of the program folder, else the system's exiftool.
  QString GetExifToolPath() const;
  // The user's extra ExifTool arguments (lines separated by CR LF), empty while switched off.
  QByteArray GetAdditionalCommandsBefore() const;
  QByteArray GetAdditionalCommandsAfter() const;

  const QString &DataFolder() const { return FDataFolder; }
  const QString &DefaultDataFolder() const { return FDefaultDataFolder; }
  const QString &ProgramFolder() const { return FProgramFolder; }
  const QString &SettingsFile() const { return FSettingsFile; }
  const QString &LocaleFolder() const { return FLocaleFolder; }
  int ProcessorCount() const { return FProcessorCount; }

  // [Data]
  bool CopyTakenDateToAllExifDates = true;
  bool TimeZoneSaveToExif = false;
  bool SaveLookAtPos = true;
  // [Misc]: 0 metric, other values imperial.
  int LengthUnit = 0;
  QString Language;
  // [Debug]
  int ScreenshotSizeX = 1040;
  int ScreenshotSizeY = 780;
  // [ExifTool]
  QString ExifToolCustomPath;
  QByteArray AdditionalCommandsBefore;
  bool UseAdditionalCommandsBefore = false;
  QByteArray AdditionalCommandsAfter;
  bool UseAdditionalCommandsAfter = false;

 private:
  void ReadKeys(const TIniFile &ini);
  void WriteKeys(TIniFile &ini) const;

  QString FProgramFolder;
  QString FDataFolder;
  QString FDefaultDataFolder;
  QString FSettingsFile;
  QString FLocaleFolder;
  int FProcessorCount = 1;
};

}  // namespace quorvel
