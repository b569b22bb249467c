#pragma once

#include <QString>

class QAction;
class QMenu;
class QToolBar;

namespace quorvel {

// Adds a button with a menu of its own to the toolbar. The toolbar makes the button for an action of
// its own, as it does for its commands, so that its "»" menu lists the button when the toolbar has no
// room for it (a button added as a widget is left out there): the menu as a submenu under its title,
// after the command the button runs, if any.
// command: what a click on the button runs, the menu opening from the arrow beside it; none: a click
// opens the menu, and the button shows the menu's title. Returns the toolbar's action, whose enabled
// state is the button's (with a command, the command's).
QAction *AddToolBarMenuButton(QToolBar &bar, const QString &buttonName, QAction *command, QMenu *menu);

}  // namespace quorvel
