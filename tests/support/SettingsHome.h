#pragma once

#include "settings/Settings.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quorvel::test {

// How a settings home lays out its folders; the names are below the temporary folder.
struct THomeLayout {
  QString Documents = QStringLiteral("documents");
  QString AppData = QStringLiteral("appdata");
  // A pictures folder of its own, so nothing falls back to the user's.
  bool Pictures = false;
  // The data folder made in the documents folder beforehand, which the settings then choose.
  bool DataInDocuments = false;
};

// A user's folders in a temporary folder of their own, for settings under test; the program folder
// exists. Checks nothing itself, so it serves QTest and GoogleTest alike.
class TSettingsHome {
 public:
  explicit TSettingsHome(const THomeLayout &layout = {}) {
    FFolders.ProgramFolder = FRoot.filePath(QStringLiteral("program"));
    FFolders.DocumentsFolder = FRoot.filePath(layout.Documents);
    FFolders.AppDataFolder = FRoot.filePath(layout.AppData);
    if (layout.Pictures) FFolders.PicturesFolder = FRoot.filePath(QStringLiteral("pictures"));
    QDir().mkpath(FFolders.ProgramFolder);
    if (layout.DataInDocuments) QDir().mkpath(FFolders.DocumentsFolder + QStringLiteral("/Quorvel_beta"));
  }

  bool IsValid() const { return FRoot.isValid(); }
  QString Root() const { return FRoot.path(); }
  const TSettingsFolders &Folders() const { return FFolders; }
  QString Path(const QString &relative) const { return FRoot.filePath(relative); }
  std::unique_ptr<TSettings> MakeSettings() const { return std::make_unique<TSettings>(FFolders); }

 private:
  QTemporaryDir FRoot;
  TSettingsFolders FFolders;
};

}  // namespace quorvel::test
