#pragma once

#include "mainwindow/context/WindowState.h"

#include <QList>

class QWidget;

namespace quorvel {

class TCommandRegistry;

// Every command of the window ("ac..." by name: the registry's and those the panels own) with its
// state and the places a user reaches it from: the menu bar, the toolbars, the panels' buttons and
// the context menus. Menus are read as they stand: none is asked to rebuild itself.
QList<TCommandState> CollectCommandStates(const QWidget &window, const TCommandRegistry &commands);

}  // namespace quorvel
