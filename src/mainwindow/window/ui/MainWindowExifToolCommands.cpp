// The user's ExifTool commands of the window: kept with the settings, beside the settings file.
#include "exiftool/ExifToolCommandSettings.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QFileInfo>

namespace quorvel {

void TfrmQuorvelMain::CreateExifToolCommands() {
  FExifToolCommands =
      std::make_unique<TExifToolCommandSettings>(QFileInfo(FSettings->SettingsFile()).absolutePath());
  FSettings->OnLoadKeys = [this](TIniFile &ini) { FExifToolCommands->LoadFromIni(ini); };
  FSettings->OnSaveKeys = [this](TIniFile &ini) { FExifToolCommands->SaveToIni(ini); };
}

}  // namespace quorvel
