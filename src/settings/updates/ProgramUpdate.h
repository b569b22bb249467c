#pragma once

#include <QString>

namespace quorvel {

struct TGeneralKeys;

// What a program update check found.
struct TProgramUpdateCheck {
  bool Success = false;
  bool Newer = false;
  bool IsBeta = false;
  QString Version;
  double Date = 0;  // the release date (days since 1899-12-30); 0 when none was read
  QString Error;    // why the check failed
};

// Asks the update server for the current release (or beta) and whether it is newer than this
// program. `alsoBeta` looks at the beta channel when the release channel has nothing newer; an
// automatic check reports a beta only once ([Misc] LastAutocheckBetaVersion).
TProgramUpdateCheck CheckForProgramUpdate(TGeneralKeys &settings, bool beta, bool alsoBeta, bool automatic);

}  // namespace quorvel
