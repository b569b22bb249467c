#pragma once

#include "imagedata/filter/FileFilter.h"
#include "mainwindow/commands/ActionShortcuts.h"
#include "mainwindow/commands/DockingLayouts.h"

#include <QList>

#include <memory>

class QAction;
class QLabel;

namespace quorvel {

class TImageData;
class TScanInfoPanel;

// One fixed version for the window's panel arrangements: a state of another version is refused.
constexpr int kDockStateVersion = 1;

// What the window keeps for its data commands, layouts, flat mode and filter.
struct TDataCommandsState {
  std::shared_ptr<TImageData> CopyBuffer;
  TDockingLayouts Layouts;
  TActionShortcuts BuiltShortcuts;
  QList<QAction *> LayoutActions;
  TScanInfoPanel *ScanPanel = nullptr;
  bool FlatMode = false;
  bool Scanning = false;
  std::unique_ptr<TFileFilter> Filter;
  QLabel *ModeLabel = nullptr;
  bool FilesHidden = false;  // the show-changed commands hide some files
};

}  // namespace quorvel
