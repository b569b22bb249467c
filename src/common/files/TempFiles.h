#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace quorvel {

// The program's private per-user temporary folder (mode 0700), with a trailing "/". Created below the
// system's temporary location on first use and again whenever it has gone; a name there that is not a
// folder of ours is never used.
QString GetTempFolder();

// Creates a new empty file (O_EXCL, mode 0600) and returns its full name. The mask's first "*" becomes
// 8 upper-case hexadecimal digits; a mask without "*" gets one before its extension ("et.arg" ->
// "et*.arg", "cancel" -> "cancel*."); a mask without "/" lies in GetTempFolder(). Throws Error when no
// name could be created.
QString CreateUniqueTempFile(const QString &mask = QString());

// A new empty work folder of this run in GetTempFolder(), named "run-PID-WHAT-XXXXXX" and removed with the
// object; what a killed run left goes at the next start (RemoveDeadRunFolders). Throws Error when no folder
// could be created.
std::unique_ptr<QTemporaryDir> CreateRunFolder(const QString &what);
// Removes the work folders of runs whose process is gone; those of live processes stay.
void RemoveDeadRunFolders();

}  // namespace quorvel
