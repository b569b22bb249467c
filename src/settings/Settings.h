#pragma once

#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ImageDataSave.h"

#include <QByteArray>
#include <QString>
#include <memory>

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
class TSettings : public TImageDataSaveSettings {
 public:
  // Finds the data folder, loads the default crop factors from cameras.txt and binds the
  // translations to the data folder's locale folder.
  explicit TSettings(const TSettingsFolders &folders = TSettingsFolders::Defaults());
  ~TSettings() override;

  // Reads the settings; an empty name means the settings file. A named file that does not exist
  // changes nothing.
  void Load(const QString &fileName = QString());
  // Writes the settings file (atomically); throws Error when it cannot be written.
  void Save();

  // The ExifTool program: in [ExifTool] CustomPath when set, else in the tools folder of the data
  // folder or of the program folder, else the system's exiftool.
  QString GetExifToolPath() const override;
  // The user's extra ExifTool arguments (lines separated by CR LF), empty while switched off.
  QByteArray GetAdditionalCommandsBefore() const override;
  QByteArray GetAdditionalCommandsAfter() const override;

  // The write options: one object per format group Jpeg to RawPhaseOne ([FileOptions]).
  int FileFormatOptionsCount() const { return static_cast<int>(FFileFormatOptions.size()); }
  TFileFormatOptions *GetFileFormatOptions(int index) const;
  // A copy of the options whose group holds the file's extension; null when none does.
  std::unique_ptr<TFileFormatOptions> FindFileFormatOptions(const QString &fileName) const override;

  // What the saves read (TImageDataSaveSettings).
  bool GetCopyTakenDateToAllExifDates() const override { return CopyTakenDateToAllExifDates; }
  bool GetTimeZoneSaveToExif() const override { return TimeZoneSaveToExif; }
  bool GetSaveLookAtPos() const override { return SaveLookAtPos; }
  int GetLengthUnit() const override { return LengthUnit; }
  QString GetDefaultDataFolder() const override { return FDefaultDataFolder; }
  int GetProcessorCount() const override { return FProcessorCount; }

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
  TFileFormatOptionsList FFileFormatOptions;
};

}  // namespace quorvel
