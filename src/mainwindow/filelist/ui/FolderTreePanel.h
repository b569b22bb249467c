#pragma once

#include <QWidget>

#include <functional>

class QMenu;
class QAction;
class QToolButton;
class QTreeView;

namespace quorvel {

class TFolderTreeModel;

// The folder-tree panel: folders only from "/", kept in step with the file list both ways. While the
// list moves the tree the tree does not move the list back, and the other way round.
class TFolderTreePanel : public QWidget {
 public:
  enum TSyncState { ssIdle = 0, ssListMovesTree = 1, ssTreeMovesList = 2 };

  explicit TFolderTreePanel(QWidget *parent = nullptr);

  QTreeView *Tree() const { return tvFolders; }
  QMenu *ContextMenu() const { return popupmnuFolderTree; }
  int SyncState() const { return FSyncState; }
  // The tree follows the list at its next change of selection instead of moving the list.
  void SetSyncPending() { FSyncPending = true; }
  bool SyncPending() const { return FSyncPending; }

  // Selects and expands the list's folder, unless the tree is the one moving the list.
  void FollowList(const QString &folder);
  QString SelectedFolder() const;
  // Reads the selected folder's children again.
  void RefreshSelected();
  // The command behind the refresh button and the tree's menu entry (it runs RefreshSelected).
  void SetRefreshCommand(QAction *command);

  // The list is to show this folder; false when the change was refused (the tree then goes back).
  std::function<bool(const QString &folder)> OnBrowse;
  // The folder the list shows now.
  std::function<QString()> CurrentListFolder;
  // Whether the program has started: the tree moves the list only after it. Asked at each change, as
  // the start opens its first folder before it counts as started.
  std::function<bool()> ProgramStarted;

 private:
  void SelectionChanged();
  void Select(const QString &folder);
  void CreateModel();

  TFolderTreeModel *FModel = nullptr;
  QTreeView *tvFolders = nullptr;
  QToolButton *btnRefresh = nullptr;
  QMenu *popupmnuFolderTree = nullptr;
  int FSyncState = ssIdle;
  bool FSyncPending = false;
};

}  // namespace quorvel
