#pragma once

#include "mainwindow/window/ThemeColours.h"

#include <QPalette>

class QMainWindow;
class QWidget;

namespace quorvel {

// The application's palette for a theme: Fusion's look with the theme's panel colours.
QPalette ThemePalette(int theme);

// Gives the application the theme's palette and the window's docking panels their caption colours.
void ApplyTheme(QMainWindow &window, int theme);

// The style sheet hands the widgets it polished back the palette they had before a theme change, as
// if it were their own: the widgets below the root that set none of their own inherit again.
void InheritPalettes(QWidget &root);

}  // namespace quorvel
