#pragma once

#include <QString>

namespace quorvel {

// Opens the file's folder in the desktop's file manager with the file selected (the FileManager1
// D-Bus service, asked without waiting for its answer), or, when the service fails or there is no
// session bus, the folder alone (xdg-open). False for a missing path or when no way could be started.
bool ShowFileInExplorer(const QString &path);

}  // namespace quorvel
