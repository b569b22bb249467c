#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace quorvel {

class TLayoutCommands;
class TPanelContext;
class TSearchCommands;
struct TRestoreChoice;

// The settings backup: the settings, layouts, favourites, searches and templates into a zip file,
// and the parts the user chooses taken back from one.
class TSettingsBackupCommands : public QObject {
  Q_OBJECT

 public:
  TSettingsBackupCommands(TPanelContext &context, TLayoutCommands &layouts, TSearchCommands &search);

  // Restores a settings backup: extracts it into a private folder, asks choose which parts to take
  // (none: cancelled), takes them and removes the folder in every case. The restored settings keep the
  // commercial token in use. Errors are shown.
  void RestoreSettingsBackup(const QString &zipFile,
                             const std::function<std::optional<TRestoreChoice>(const QString &folder)> &choose);

  // Set by the window: the window's state into the settings and the settings saved; the settings
  // read again shown by the window.
  std::function<void()> StoreAndSaveSettings;
  std::function<void()> ApplySettingsToUI;
  // Set by the window: the settings hold other favourites now; the map panel shows them.
  std::function<void()> FavoritesChanged;

 private:
  void BackupSettings();
  void RestoreSettings();
  void KeepCurrentToken(const QString &folder);
  void RestoreSettingsParts(const QString &folder, const TRestoreChoice &choice);

  TPanelContext &FContext;
  TLayoutCommands &FLayouts;
  TSearchCommands &FSearch;
};

}  // namespace quorvel
