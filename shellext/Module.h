// What the whole library shares: its live-object count, its own folder and the remembered left side.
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

// The left side of a comparison as far as the menu needs it.
struct LeftSide {
  int dirs = 0;
  int files = 0;
  std::string name;  // the single entry's name when the left side is one entry
};
extern LeftSide GLeftSide;

}  // namespace qvshell
