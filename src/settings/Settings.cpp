#include "settings/Settings.h"

#include "common/IniFile.h"
#include "common/Logger.h"
#include "common/Translation.h"
#include "imagedata/cameras/QelCameraCropFactors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <thread>

namespace quorvel {

namespace {

QString WithSlash(const QString &folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// Extra arguments are stored on one line with "\n" for each line break.
QByteArray DecodeLines(const QByteArray &stored) {
  QByteArray text = stored;
  return text.replace("\\n", "\r\n");
}

// A lone CR counts as a line break too: the INI line could not hold it and the save would fail.
QByteArray EncodeLines(const QByteArray &text) {
  QByteArray stored = text;
  return stored.replace("\r\n", "\\n").replace('\r', "\\n").replace('\n', "\\n");
}

}  // namespace

TSettingsFolders TSettingsFolders::Defaults() {
  TSettingsFolders folders;
  folders.ProgramFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  folders.DocumentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  folders.AppDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return folders;
}

TSettings::TSettings(const TSettingsFolders &folders) : FProgramFolder(WithSlash(folders.ProgramFolder)) {
  FProcessorCount = std::max(1u, std::thread::hardware_concurrency());

  if (QFileInfo(FProgramFolder + QStringLiteral("config.ini")).isFile()) {
    // Portable use: everything stays beside the program.
    FDataFolder = FDefaultDataFolder = FProgramFolder;
  } else {
    QString documents = WithSlash(folders.DocumentsFolder) + QStringLiteral("Quorvel_beta/");
    FDefaultDataFolder = QFileInfo(documents).isDir() ? documents
                                                      : WithSlash(folders.AppDataFolder) + QStringLiteral("Quorvel_beta/");
    QDir().mkpath(FDefaultDataFolder);
    TIniFile defaultIni(FDefaultDataFolder + QStringLiteral("config.ini"));
    QString redirected = defaultIni.ReadUtf8String(QStringLiteral("Configuration"), QStringLiteral("path"));
    // A blank value would make the root folder "/" the data folder.
    redirected = redirected.trimmed().isEmpty() ? FDefaultDataFolder : WithSlash(redirected);
    FDataFolder = redirected != FDefaultDataFolder && !QFileInfo(redirected).isDir() ? FDefaultDataFolder : redirected;
    QDir().mkpath(FDataFolder + QStringLiteral("tools"));
  }

  FSettingsFile = folders.ConfigFile.isEmpty() ? FDataFolder + QStringLiteral("config.ini") : folders.ConfigFile;
  FLocaleFolder = FDataFolder + QStringLiteral("locale/");
  try {
    GCropFactors().LoadFromFile(FProgramFolder + QStringLiteral("cameras.txt"));
  } catch (const std::exception &e) {
    GLog(lcError, QStringLiteral("GCropFactors.LoadFromFile(ExtractFilePath(Application.ExeName) + 'cameras.txt');"),
         &e);
  }
  BindTranslationFolder(FLocaleFolder);

  using G = TFileFormatGroupType;
  for (G type : {G::Jpeg, G::Tiff, G::RawDng, G::RawCanon, G::RawPentax, G::RawFuji, G::RawLeica, G::RawEpson,
                 G::RawOlympus, G::RawMinolta, G::RawNikon, G::RawSony, G::RawPanasonic, G::RawPhaseOne}) {
    FFileFormatOptions.push_back(std::make_unique<TFileFormatOptions>(type));
  }
}

TSettings::~TSettings() = default;

void TSettings::Load(const QString &fileName) {
  const QString file = fileName.isEmpty() ? FSettingsFile : fileName;
  if (!fileName.isEmpty() && !QFileInfo(file).isFile()) return;
  TIniFile ini(file);
  ReadKeys(ini);
  GCropFactors().LoadFromIni(ini, QStringLiteral("CameraCrops"));
}

void TSettings::Save() {
  TIniFile ini(FSettingsFile);
  WriteKeys(ini);
  GCropFactors().SaveToIni(ini, QStringLiteral("CameraCrops"));
  ini.UpdateFile();
}

void TSettings::ReadKeys(const TIniFile &ini) {
  const QString data = QStringLiteral("Data");
  CopyTakenDateToAllExifDates = ini.ReadBool(data, QStringLiteral("CopyTakenDateToAllExifDates"), true);
  TimeZoneSaveToExif = ini.ReadBool(data, QStringLiteral("TimeZoneSaveToExif"), false);
  SaveLookAtPos = ini.ReadBool(data, QStringLiteral("SaveLookAtPos"), true);
  const QString misc = QStringLiteral("Misc");
  LengthUnit = static_cast<int>(ini.ReadInteger(misc, QStringLiteral("LengthUnit"), 0));
  Language = ini.ReadUtf8String(misc, QStringLiteral("Language")).toLower();
  const QString debug = QStringLiteral("Debug");
  ScreenshotSizeX = static_cast<int>(ini.ReadInteger(debug, QStringLiteral("ScreenshotSize.X"), 1040));
  ScreenshotSizeY = static_cast<int>(ini.ReadInteger(debug, QStringLiteral("ScreenshotSize.Y"), 780));
  const QString exifTool = QStringLiteral("ExifTool");
  ExifToolCustomPath = ini.ReadUtf8String(exifTool, QStringLiteral("CustomPath"));
  AdditionalCommandsBefore = DecodeLines(ini.ReadString(exifTool, QStringLiteral("AdditionalCommandsBefore")));
  UseAdditionalCommandsBefore = ini.ReadBool(exifTool, QStringLiteral("UseAdditionalCommandsBefore"), false);
  AdditionalCommandsAfter = DecodeLines(ini.ReadString(exifTool, QStringLiteral("AdditionalCommandsAfter")));
  UseAdditionalCommandsAfter = ini.ReadBool(exifTool, QStringLiteral("UseAdditionalCommandsAfter"), false);
  for (const auto &options : FFileFormatOptions) options->LoadFromIni(ini, QStringLiteral("FileOptions"));
}

void TSettings::WriteKeys(TIniFile &ini) const {
  const QString data = QStringLiteral("Data");
  ini.WriteBool(data, QStringLiteral("CopyTakenDateToAllExifDates"), CopyTakenDateToAllExifDates);
  ini.WriteBool(data, QStringLiteral("TimeZoneSaveToExif"), TimeZoneSaveToExif);
  ini.WriteBool(data, QStringLiteral("SaveLookAtPos"), SaveLookAtPos);
  const QString misc = QStringLiteral("Misc");
  ini.WriteInteger(misc, QStringLiteral("LengthUnit"), LengthUnit);
  ini.WriteUtf8String(misc, QStringLiteral("Language"), Language);
  const QString debug = QStringLiteral("Debug");
  ini.WriteInteger(debug, QStringLiteral("ScreenshotSize.X"), ScreenshotSizeX);
  ini.WriteInteger(debug, QStringLiteral("ScreenshotSize.Y"), ScreenshotSizeY);
  const QString exifTool = QStringLiteral("ExifTool");
  ini.WriteUtf8String(exifTool, QStringLiteral("CustomPath"), ExifToolCustomPath);
  ini.WriteString(exifTool, QStringLiteral("AdditionalCommandsBefore"), EncodeLines(AdditionalCommandsBefore));
  ini.WriteBool(exifTool, QStringLiteral("UseAdditionalCommandsBefore"), UseAdditionalCommandsBefore);
  ini.WriteString(exifTool, QStringLiteral("AdditionalCommandsAfter"), EncodeLines(AdditionalCommandsAfter));
  ini.WriteBool(exifTool, QStringLiteral("UseAdditionalCommandsAfter"), UseAdditionalCommandsAfter);
  for (const auto &options : FFileFormatOptions) options->SaveToIni(ini, QStringLiteral("FileOptions"));
}

QString TSettings::GetExifToolPath() const {
  const QString program = QStringLiteral("exiftool");
  if (!ExifToolCustomPath.isEmpty()) return WithSlash(ExifToolCustomPath) + program;
  const QString inDataFolder = FDataFolder + QStringLiteral("tools/") + program;
  if (QFileInfo(inDataFolder).isFile()) return inDataFolder;
  const QString inProgramFolder = FProgramFolder + QStringLiteral("tools/") + program;
  if (QFileInfo(inProgramFolder).isFile()) return inProgramFolder;
  // On this platform ExifTool normally comes with the system.
  const QString installed = QStandardPaths::findExecutable(program);
  return installed.isEmpty() ? inProgramFolder : installed;
}

QByteArray TSettings::GetAdditionalCommandsBefore() const {
  return UseAdditionalCommandsBefore ? AdditionalCommandsBefore.trimmed() : QByteArray();
}

QByteArray TSettings::GetAdditionalCommandsAfter() const {
  return UseAdditionalCommandsAfter ? AdditionalCommandsAfter.trimmed() : QByteArray();
}

TFileFormatOptions *TSettings::GetFileFormatOptions(int index) const {
  if (index < 0 || index >= FileFormatOptionsCount()) return nullptr;
  return FFileFormatOptions[static_cast<size_t>(index)].get();
}

std::unique_ptr<TFileFormatOptions> TSettings::FindFileFormatOptions(const QString &fileName) const {
  const TFileFormatOptions *options = quorvel::FindFileFormatOptions(FFileFormatOptions, fileName);
  return options == nullptr ? nullptr : TFileFormatOptions::CreateCopy(*options);
}

}  // namespace quorvel
