#pragma once

#include <QString>

namespace quorvel {

// Opens the file's folder in the desktop's file manager with the file selected (the FileManager1
// D-Bus service), or, without that service, the folder alone (xdg-open). False for a missing path or
// when neither way works.
bool ShowFileInExplorer(const QString &path);

}  // namespace quorvel
