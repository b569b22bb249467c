#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace quorvel {

class TIniFile;

// One key a restored config.ini would change that names a program, a command or a service address.
struct TConfigRestoreChange {
  QString Section;
  QString Key;
  std::optional<QByteArray> Current;   // none: the key is not in the current settings
  std::optional<QByteArray> Restored;  // none: the backup does not hold it
};

// The keys of a restored settings file that can make the program run other code or ask other
// servers: ExifTool's path and extra arguments with their switches, the user's ExifTool commands,
// GPSBabel's path, the map page, the data folder and the place and map service addresses. Only keys
// whose values differ are listed, in a fixed order.
std::vector<TConfigRestoreChange> FindRiskyConfigChanges(const TIniFile &current, const TIniFile &restored);

// Gives the restored file the current values of the listed keys; a key the current settings lack is
// removed. The file is changed in memory only.
void KeepCurrentValues(TIniFile &restored, const std::vector<TConfigRestoreChange> &changes);

// The question listing each change with its current and restored value.
QString ConfigRestoreQuestion(const std::vector<TConfigRestoreChange> &changes);

}  // namespace quorvel
