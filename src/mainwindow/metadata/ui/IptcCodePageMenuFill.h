#pragma once

#include "mainwindow/metadata/IptcCodePageMenu.h"

#include <functional>

class QMenu;

namespace quorvel {

// Empties the menu and fills it with the entries; a chosen code page goes to onChoose. Code-page
// items are enabled only while enabled is true (the program is not busy).
void FillIptcCodePageMenu(QMenu *menu, const std::vector<TCodePageMenuEntry> &entries, bool enabled,
                          const std::function<void(int codePage)> &onChoose);

}  // namespace quorvel
