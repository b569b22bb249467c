#pragma once

#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quorvel::test {

// How a settings home lays out its folders: names below the home's folder, an empty name for that
// folder itself.
struct THomeLayout {
  // An absolute path is taken as it is: the build's program folder holds the map page, the
  // translations and the tools.
  QString Program = QStringLiteral("program");
  QString Documents = QStringLiteral("documents");
  QString AppData = QStringLiteral("appdata");
  // A pictures folder of its own, so nothing falls back to the user's.
  bool Pictures = false;
  // The data folder made in the documents folder beforehand, which the settings then choose.
  bool DataInDocuments = false;
};

// The folders of a settings home laid out in the given folder; makes the program folder, and the data
// folder where the layout asks for it.
inline TSettingsFolders HomeFolders(const QString &home, const THomeLayout &layout = {}) {
  const auto below = [&home](const QString &name) { return name.isEmpty() ? home : home + u'/' + name; };
  TSettingsFolders folders;
  folders.ProgramFolder = QDir::isAbsolutePath(layout.Program) ? layout.Program : below(layout.Program);
  folders.DocumentsFolder = below(layout.Documents);
  folders.AppDataFolder = below(layout.AppData);
  if (layout.Pictures) folders.PicturesFolder = below(QStringLiteral("pictures"));
  folders.HomeFolder = home;
  QDir().mkpath(folders.ProgramFolder);
  if (layout.DataInDocuments) QDir().mkpath(folders.DocumentsFolder + QStringLiteral("/Quorvel_beta"));
  return folders;
}

// A user's folders in a temporary folder of their own, for settings under test. Checks nothing
// itself, so it serves QTest and GoogleTest alike.
class TSettingsHome {
 public:
  // A temporary folder that could not be made lays nothing out (its path is empty, which would put the
  // folders at the file system's root).
  explicit TSettingsHome(const THomeLayout &layout = {})
      : FFolders(FRoot.isValid() ? HomeFolders(FRoot.path(), layout) : TSettingsFolders()) {}

  bool IsValid() const { return FRoot.isValid(); }
  QString Root() const { return FRoot.path(); }
  const TSettingsFolders &Folders() const { return FFolders; }
  QString Path(const QString &relative) const { return FRoot.filePath(relative); }
  std::unique_ptr<TSettings> MakeSettings() const { return std::make_unique<TSettings>(FFolders, MakeSettingsLists); }

 private:
  QTemporaryDir FRoot;
  TSettingsFolders FFolders;
};

}  // namespace quorvel::test
