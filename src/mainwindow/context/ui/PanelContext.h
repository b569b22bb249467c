#pragma once

#include "mainwindow/filelist/FileSelection.h"
#include "mainwindow/context/RecordsChange.h"
#include "mainwindow/context/ui/CommandRegistry.h"
#include "mainwindow/context/ui/PanelWindow.h"

#include <QObject>

#include <memory>

namespace quorvel {

class TActionTimer;
class TBusyState;
class TChangesHistory;
class TFileListPanel;
class TImageDataQueue;
class TOlsonTZData;
class TSettings;

// What the window hands every panel host in place of itself:
// - the window's docks, phase, long operations and messages (Window());
// - the file list's items, records, selection, focus and counts (Selection()); the list widget for
//   its navigation and views (FileList()); the records' undo history and the save queue beside them;
// - the settings; the zone data, read on first use;
// - the busy state and the deferred commands;
// - the command registry: commands and menus by name, the rule inputs and the states' listeners;
// - one notification for changed records.
//
// The notification: a road that changed records calls RecordsChanged with the records it changed
// (none: any listed record may have) and what it changed in them. Each listener hears it in the
// order it was added, and then the command states are computed again. Listeners live as long as
// the window.
//
// The context is a child of the window that goes after the panels and hosts: they may still hear from
// their widgets while the window's children go. From then on Window() is a window that is closing and
// has no docks.
class TPanelContext : public QObject {
 public:
  TPanelContext(IPanelWindow &window, TSettings &settings, TChangesHistory &history, TBusyState &busy,
                TActionTimer &timer, QObject *parent);
  ~TPanelContext() override;

  IPanelWindow &Window() const { return *FWindow; }
  // The window's own part is gone; called at the end of its destructor.
  void WindowGone();
  TSettings &Settings() const { return FSettings; }
  const TOlsonTZData &TimeZoneData();

  // The list exists unless another widget took its place.
  bool HasFileList() const { return FFileList != nullptr; }
  TFileListPanel &FileList() const { return *FFileList; }
  // The list is also the selection.
  void SetFileList(TFileListPanel *list);
  // The folder the list browses; none without the list widget.
  QString ListFolder() const;
  // The list shows the files of the folder's sub-folders too.
  bool ListInFlatMode() const;
  // The hosts read the list through this; there is none once the window went.
  bool HasSelection() const { return FSelection != nullptr; }
  IFileSelection &Selection() const { return *FSelection; }
  // A host test's list without the widget.
  void SetSelection(IFileSelection *selection) { FSelection = selection; }
  TChangesHistory &History() const { return FHistory; }
  // Null when the queue could not be created.
  TImageDataQueue *SaveQueue() const { return FSaveQueue; }
  void SetSaveQueue(TImageDataQueue *queue) { FSaveQueue = queue; }

  TBusyState &Busy() const { return FBusy; }
  TActionTimer &Timer() const { return FTimer; }
  TCommandRegistry &Commands() { return FCommands; }
  const TCommandRegistry &Commands() const { return FCommands; }
  QAction *Action(const QString &name) const { return FCommands.Action(name); }
  QMenu *Menu(const QString &name) const { return FCommands.Menu(name); }
  // Runs the command once the current event has returned.
  void Schedule(const QString &command) const;

  void AddRecordsListener(TRecordsListeners::TListener listener) { FRecordsListeners.Add(std::move(listener)); }
  void RecordsChanged(const TRecordsChange &change) const;

 private:
  IPanelWindow *FWindow;
  TSettings &FSettings;
  TChangesHistory &FHistory;
  TBusyState &FBusy;
  TActionTimer &FTimer;
  TFileListPanel *FFileList = nullptr;
  IFileSelection *FSelection = nullptr;
  TImageDataQueue *FSaveQueue = nullptr;
  TCommandRegistry FCommands;
  TRecordsListeners FRecordsListeners;
  std::unique_ptr<TOlsonTZData> FTimeZoneData;
};

}  // namespace quorvel
