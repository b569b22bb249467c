#pragma once

#include "settings/actions/ActionShortcuts.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "settings/actions/ToolbarGroups.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

namespace quorvel {

class TIniFile;
class TMapEditPanel;
class TPanelContext;

// One fixed version for the window's panel arrangements: a state of another version is refused.
constexpr int kDockStateVersion = 1;

// The window's arrangement as the user keeps it: the named docking layouts with their commands, the
// toolbar's groups, and the shortcuts as built and as stored.
class TLayoutCommands : public QObject {
  Q_OBJECT

 public:
  // The toolbar's groups and the shortcuts are taken as built; panelNames are the window's docks.
  TLayoutCommands(TPanelContext &context, QMainWindow &window, QToolBar *toolbar, QStringList panelNames);

  // The toolbar's arrangement and the shortcuts of a settings file, handed over by every load of it
  // (before a file of an older format is set aside). Until LoadShortcuts has run they wait for
  // LoadSettings and LoadShortcuts; afterwards (a restore) the window takes them at once.
  void ReadStoredKeys(const TIniFile &ini);
  // After the settings were read: the layouts file and the toolbar's arrangement.
  void LoadSettings();
  // Once every command exists: the table of the shortcuts as built, then the stored ones.
  void LoadShortcuts();
  // The last arrangement, or the default one when the window refuses it or it hides the file list.
  void ApplyLastLayout();
  void RememberLastLayout();
  // The layouts file, the shortcuts and the toolbar's groups into the settings.
  // Returns the error text when a file could not be written, else an empty text.
  QString SaveFiles();
  void RebuildLayoutCommands();
  // Rebuilds the toolbar from the user's arrangement of its groups.
  void ApplyToolbarGroups();
  // The toolbar groups' captions in the language of the moment.
  void SetCaptions();

  TDockingLayouts &Layouts() { return FLayouts; }
  TActionShortcuts &Shortcuts() { return FShortcuts; }
  const TToolbarGroups &BuiltToolbar() const { return FBuiltToolbar; }
  TToolbarGroups &Toolbar() { return FToolbar; }

  // Set by the window: gives the edit-sensitive commands back the shortcuts an edit box took for the
  // moment; sets the docks' captions again.
  std::function<void()> RestoreOwnShortcuts;
  std::function<void()> SetPanelCaptions;
  // Set by the window: the toolbar's groups were applied again.
  std::function<void()> OnToolbarGroupsChanged;
  // Set by the window: the map's edit panel, whose visibility every arrangement records (null
  // without a map).
  std::function<TMapEditPanel *()> MapEditPanel;
  // Set by the window: a layout about to be applied may show the folder tree, whose first change of
  // selection then follows the list instead of moving it.
  std::function<void()> MarkFolderTreeFollowUp;

 private:
  void ApplyNamedLayout(int index);
  void ApplyDefaultLayout();
  void AddLayout();
  void EditLayouts();
  void ShowLayoutsInViewMenu();
  // The toggles of the panels that only show and hide.
  void ConnectPanelToggles();
  // Every panel's toggle checked by whether its panel is open: a restored arrangement may have shown
  // or hidden panels of a window not shown yet, which tells no toggle.
  void CheckPanelCommands();
  // The arrangement shown, as the last one, into the layouts file.
  void WriteLastLayout();
  bool IsMapEditPanelVisible() const;
  void SetMapEditPanelVisible(bool visible);
  // The commands get their built shortcuts, then the stored ones.
  void ApplyStoredShortcuts();

  TPanelContext &FContext;
  QMainWindow &FWindow;
  QToolBar *FMainToolbar = nullptr;
  QStringList FPanelNames;
  TDockingLayouts FLayouts;
  TActionShortcuts FShortcuts;
  // The shortcuts the settings file stores, and whether every command exists to take them.
  std::vector<TActionShortcut> FStoredShortcuts;
  bool FCommandsComplete = false;
  // The toolbar's groups as built, and as the user arranged them.
  TToolbarGroups FBuiltToolbar;
  TToolbarGroups FToolbar;
  QList<QAction *> FLayoutActions;
  QTimer FArrangementWrite;
};

}  // namespace quorvel
