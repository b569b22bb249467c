// What the whole library shares: its live-object count and its own folder.
#pragma once

#include <atomic>
#include <string>

namespace qvshell {

// Factories and context-menu objects alive; the library may be unloaded only at 0.
extern std::atomic<long> GObjectCount;

// The folder of this library file, without a trailing slash.
std::string LibraryFolder();

// The program file started by the commands: "quorvel" beside the library.
std::string ProgramPath();

// The launcher the file managers' entries run: "quorvel-shell" beside the library.
std::string LauncherPath();

}  // namespace qvshell
