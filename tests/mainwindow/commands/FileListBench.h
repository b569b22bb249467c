// The file list's commands built without the window, over a real list widget.
#pragma once

#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "support/HostBench.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <memory>

namespace quorvel::test {

// Names of the menu's entries: commands and submenus by name, "-" for a separator, else the caption.
QStringList MenuEntries(const QMenu &menu) {
  QStringList entries;
  for (const QAction *entry : menu.actions())
    entries.append(entry->isSeparator()           ? QStringLiteral("-")
                   : entry->menu()                ? entry->menu()->objectName()
                   : entry->objectName().isEmpty() ? entry->text()
                                                   : entry->objectName());
  return entries;
}


// The bench, and the filter, flat mode and the list's commands made once the list shows its first
// folder, in the window's order.
struct TFileListBench {
  // False when the folder cannot be shown.
  bool Show(const QString &folder) {
    if (!Bench.BrowsePanel(folder)) return false;
    MakeCommands();
    return true;
  }
  // After the bench's list shows a folder.
  void MakeCommands() {
    Bench.Window.AddDock(QStringLiteral("aqdockFolderTree"), &TreeDock);
    Filter = std::make_unique<TFilterCommands>(Bench.Context);
    FlatMode = std::make_unique<TFlatModeCommands>(Bench.Context, *Filter, StatusBar, FilesStatus);
    Commands = std::make_unique<TFileListCommands>(Bench.Context, *Filter, *FlatMode);
  }
  QAction *Action(const QString &name) const { return Bench.Context.Action(name); }
  void Trigger(const QString &name) const { Action(name)->trigger(); }

  THostBench Bench;
  QStatusBar StatusBar;
  QLabel FilesStatus;
  // Holds the folder tree the commands make; hidden until shown by its command.
  QDockWidget TreeDock;
  std::unique_ptr<TFilterCommands> Filter;
  std::unique_ptr<TFlatModeCommands> FlatMode;
  std::unique_ptr<TFileListCommands> Commands;
};

}  // namespace quorvel::test
