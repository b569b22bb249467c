#pragma once

class QWidget;

namespace quorvel {

class TSettings;

// Gives the toolbars, menus and buttons of a form their image size for the icon size (0: the
// setting [Misc] toolbarsIconSize, 1: 16 pixels, else 24) and their wrap mode; a toolbar's tag is
// its "tag" property.
void AssignImageLists(QWidget &form, const TSettings &settings, int iconSize);

}  // namespace quorvel
