#pragma once

#include "preferences/ConfigRestoreKeys.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace quorvel {

class TIniFile;

// One value a restored config.ini would change that decides what runs or where the program connects.
struct TConfigRestoreChange {
  QString Section;
  QString Key;
  TRestoreKeyKind Kind = TRestoreKeyKind::Asked;  // Asked, FieldList or Secret
  TRestoreRisk Risk = TRestoreRisk::Other;
  std::optional<QByteArray> Current;   // none: the key is not in the current settings
  std::optional<QByteArray> Restored;  // none: the backup does not hold it
};

// The values of a restored settings file that ClassifyRestoreKey asks about: programs and their
// arguments, the user's ExifTool commands, the field names given to ExifTool, the proxy, the data
// folder, the map page and the service addresses, and every key of a section not known to be harmless.
// A field list counts as one value with its pieces, compared as the program reads it. Only values that
// differ are listed, by their risk, then by RestoreSectionOrder, each section's keys in the order of the
// files: a backup cannot bury a program or a server behind many harmless values.
std::vector<TConfigRestoreChange> FindRiskyConfigChanges(const TIniFile &current, const TIniFile &restored);

// Gives the restored file the current values of the listed keys; a key the current settings lack is
// removed. The rest stays as the program reads it (the first of repeated keys; no comments, no sections
// left without keys). The file is changed in memory only.
void KeepCurrentValues(TIniFile &restored, const std::vector<TConfigRestoreChange> &changes);

// The question asked about the changes, and what its answers do.
QString ConfigRestoreQuestion();

// Every change, whole, with its current and restored values, for a scrollable area below the question:
// a field list shows its names, a secret only that it changes. Control characters are shown as escapes,
// so no value can change how the list reads.
QString ConfigRestoreChangesText(const std::vector<TConfigRestoreChange> &changes);

}  // namespace quorvel
