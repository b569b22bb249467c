// A panel context for one host built without the main window.
#pragma once

#include "imagedata/history/ChangesHistory.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/CommandTable.h"
#include "settings/Settings.h"
#include "support/FakeFileSelection.h"
#include "support/FakePanelWindow.h"
#include "support/SettingsHome.h"
#include "support/SharedFixtures.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QWidget>

#include <memory>
#include <vector>

namespace quorvel::test {

// A settings home of its own, the fake window with an owner for the dialogs, every command and main
// menu the window creates, and the changes of records the context was told of. The host's files are
// listed by ListFiles, without the list's widget, or shown by BrowsePanel in a real list widget for
// the hosts that also navigate it. home: the home's layout (a map host's names the build's program
// folder, which holds the map page).
struct THostBench {
  explicit THostBench(const THomeLayout &home = {}) : Home(home) {
    for (const TCommandInfo &info : CommandTable()) {
      auto *action = new QAction(&Owner);
      action->setObjectName(QString::fromLatin1(info.Name));
      action->setCheckable(info.Checkable);
      Context.Commands().AddAction(action);
    }
    for (const TMenuInfo &info : MainMenus()) {
      auto *menu = new QMenu(&Owner);
      menu->setObjectName(QString::fromLatin1(info.Name));
      Context.Commands().AddMenu(menu);
    }
    Context.AddRecordsListener([this](const TRecordsChange &change) { Heard.push_back(change); });
  }

  void ListFiles(const QStringList &paths) {
    Files = std::make_unique<TFakeFileSelection>(paths);
    Context.SetSelection(Files.get());
  }

  // Copies the named fixture photos into the home and lists them; empty when they could not be copied.
  QStringList ListPhotos(const QStringList &names) {
    const QStringList files = CopyPhotos(Home.Path(QStringLiteral("photos")), names);
    if (!files.isEmpty()) ListFiles(files);
    return files;
  }

  // The list widget shows the folder (listed before this returns when small) and is the context's
  // list; false when the folder cannot be shown. It sorts by the settings' field, as the window's list.
  bool BrowsePanel(const QString &folder) {
    Panel = std::make_unique<TFileListPanel>(Settings->FileFormatGroups());
    Panel->SetSortState({Settings->SortField, false, false});
    Context.SetFileList(Panel.get());
    return Panel->BrowseTo(folder);
  }

  // The shown items' paths relative to the folder, in the list's order.
  QStringList Shown(const QString &folder) const {
    QStringList paths;
    const IFileSelection &files = Context.Selection();
    for (int row = 0; row < files.ItemRowCount(); ++row)
      paths.append(QDir(folder).relativeFilePath(files.ItemAtRow(row)->GetFilePath()));
    return paths;
  }

  TSettingsHome Home;
  std::unique_ptr<TSettings> Settings = Home.MakeSettings();
  TChangesHistory History;
  TBusyState Busy;
  TActionTimer Timer;
  QWidget Owner;
  TFakePanelWindow Window{&Owner};
  TPanelContext Context{Window, *Settings, History, Busy, Timer, nullptr};
  std::unique_ptr<TFakeFileSelection> Files;
  std::unique_ptr<TFileListPanel> Panel;
  std::vector<TRecordsChange> Heard;
};

}  // namespace quorvel::test
