// Registration with the file managers: the desktop entry behind "Open With", the Dolphin service
// menu, the Nautilus scripts and the MIME types that the shared database lacks, under $XDG_DATA_HOME.
#pragma once

#include <string>

namespace qvshell {

// Both throw std::exception with a reason; a failed registration has removed what it wrote.
void RegisterFileManagers();
void UnregisterFileManagers();

// "$XDG_DATA_HOME", else "$HOME/.local/share".
std::string DataHome();

}  // namespace qvshell
