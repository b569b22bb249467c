#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QStatusBar;

namespace quorvel {

class TFilterCommands;
class TPanelContext;
class TScanInfoPanel;

// Flat mode, in which the file list shows every file of a folder tree (scanned with its progress in
// the status bar), and the named collections of the data folder.
class TFlatModeCommands : public QObject {
  Q_OBJECT

 public:
  // The scan's panel goes into the status bar; the list's status label steps aside while it shows.
  TFlatModeCommands(TPanelContext &context, TFilterCommands &filter, QStatusBar &statusBar, QLabel &filesStatus);

  bool IsOn() const;
  // Sets flat mode and its check mark without a scan: a list made otherwise (a collection) ends it.
  void MarkFlatMode(bool on);
  // Switches flat mode over the given folders (none: the list's folder); the unsaved changes, the
  // tracks' changes and leaving a collection are asked first. False: the switch was refused.
  // rebuildNow false: the tree is scanned when the filter is applied next.
  bool SetFlatMode(bool on, const QStringList &folders, bool rebuildNow = true);
  // Leaving a collection for a folder: a named collection is left at once, a list of handed-over files
  // only on Yes, and none before the window has started.
  bool ConfirmLeaveCollection();
  // Scans the folders into the list as a long operation Esc can end.
  void BuildFlatList(const QStringList &folders);
  // The flat list was scanned with the filter's name test as it stands, or without one (then it
  // holds every file and the filter hides what it refuses); false: the list waits for a scan.
  bool FlatFiltered() const;
  // A folder change in flat mode whose question was answered No scans the new folder flat too.
  bool KeepFlatMode() const { return FKeepFlatMode; }
  void SetKeepFlatMode(bool keep) { FKeepFlatMode = keep; }
  // Reads the named collection of the data folder, which the list shows on the next turn of the
  // deferred commands; false when there is no such collection or it cannot be read.
  bool OpenCollection(const QString &name);
  // The list shows the files as a collection without a name on the next turn of the deferred commands;
  // the files listed now keep their unsaved changes there.
  void ShowFilesLater(const QStringList &files);

  // Set by the window: the question before the listed records are dropped; true: go on.
  std::function<bool(bool offerNo, bool deferSave)> AskSaveChanges;

 private:
  void FlatModeCommand();
  // Empty when nothing is focused.
  QString FocusedPath() const;
  void RebuildCollectionsMenu();

  TPanelContext &FContext;
  TFilterCommands &FFilter;
  QLabel &FFilesStatus;
  TScanInfoPanel *FScanPanel;
  bool FKeepFlatMode = false;
  bool FScanning = false;
  // The name test of the last scan; none when flat mode was switched on without one.
  std::optional<QString> FScannedNameTest;
  // The collection the next rebuild shows, and its name.
  QStringList FCollectionFiles;
  QString FCollectionName;
  // What the read of the collection's file left out, told once its list is shown.
  QStringList FCollectionLeftOut;
  bool FTellCollectionLeftOut = false;
};

}  // namespace quorvel
