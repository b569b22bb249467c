#pragma once

#include "mainwindow/commands/DockingLayouts.h"
#include "search/FileFilter.h"
#include "settings/actions/ActionShortcuts.h"
#include "settings/actions/ToolbarGroups.h"

#include <QByteArray>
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
  // The toolbar's groups as built, and as the user arranged them.
  TToolbarGroups BuiltToolbar;
  TToolbarGroups Toolbar;
  QList<QAction *> LayoutActions;
  TScanInfoPanel *ScanPanel = nullptr;
  bool FlatMode = false;
  // A folder change in flat mode whose question was answered No scans the new folder flat too.
  bool KeepFlatMode = false;
  bool Scanning = false;
  std::unique_ptr<TFileFilter> Filter;
  QLabel *ModeLabel = nullptr;
  bool FilesHidden = false;  // the show-changed commands hide some files
  // The focused image's position when a filter or search was last chosen (unset: 1000).
  double ReferenceLatitude = 1000.0;
  double ReferenceLongitude = 1000.0;
  // A search with sub-folders put its condition into the filter; the same search without them
  // switches the filter off again.
  bool SearchTurnedFilter = false;
  QByteArray SearchTurnedFilterText;
};

}  // namespace quorvel
