#pragma once

#include "mainwindow/window/ThemeColours.h"

#include <QPalette>

class QMainWindow;

namespace quorvel {

// The application's palette for a theme: Fusion's look with the theme's panel colours.
QPalette ThemePalette(int theme);

// Gives the application the theme's palette and the window's docking panels their caption colours.
void ApplyTheme(QMainWindow &window, int theme);

}  // namespace quorvel
