#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel {

// Opens the file's folder in the desktop's file manager with the file selected (the FileManager1
// D-Bus service, asked without waiting for its answer), or, when the service fails or there is no
// session bus, the folder alone with the desktop's application for folders. False for a missing path.
// When neither way shows the file, onFailure runs: at once, or when the service's failure arrives.
bool ShowFileInExplorer(const QString &path, std::function<void()> onFailure = {});

// The same for several files: the file manager selects them all; without it the first file's folder
// opens.
bool ShowFilesInExplorer(const QStringList &paths, std::function<void()> onFailure = {});

// Whether a file manager serves the FileManager1 service on the session bus, running or to be started
// by the bus: only then can it show the properties of files.
bool FileManagerOffersProperties();

// Asks the file manager to show the files' properties, without waiting for its answer. False when a
// path is missing or there is no session bus.
bool ShowFileProperties(const QStringList &paths);

}  // namespace quorvel
