#pragma once

#include <QString>

namespace quorvel {

// A new, empty ExifTool argument file ("et*.arg") in the temporary folder, named after this process so
// that a later run can tell whether its writer is still alive.
QString CreateArgumentFile();

// Removes the argument files that a process left behind when it was killed.
void RemoveOrphanArgumentFiles();

}  // namespace quorvel
