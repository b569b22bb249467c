#pragma once

#include <QIcon>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QMenu;
class QAction;
class QToolButton;
class QTreeView;

namespace quorvel {

class TFolderTreeModel;
class TdmImageLists;

// Every node of a folder tree is a folder: drawn with the theme's folder image, the open one for an
// expanded node, looked up at each paint so that a theme change shows at the next one. The desktop's
// folder icon stands in while no images are given.
class TFolderIconDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetImageLists(const TdmImageLists *images) { FImages = images; }
  QIcon FolderIcon(bool open) const;

 protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

 private:
  const TdmImageLists *FImages = nullptr;
  // Asked for on first use: the desktop's icon theme is not read for a tree that has images.
  mutable QIcon FDesktopIcon;
};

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
  // The folder images of the window's theme; the tree is drawn again with them.
  void SetImageLists(const TdmImageLists *images);
  TFolderIconDelegate &IconDelegate() const { return *FIcons; }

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
  TFolderIconDelegate *FIcons = nullptr;
  QToolButton *btnRefresh = nullptr;
  QMenu *popupmnuFolderTree = nullptr;
  int FSyncState = ssIdle;
  bool FSyncPending = false;
};

}  // namespace quorvel
