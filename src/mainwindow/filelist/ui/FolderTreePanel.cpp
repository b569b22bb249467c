#include "mainwindow/filelist/ui/FolderTreePanel.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorvel {

TFolderTreePanel::TFolderTreePanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFolderTree"));
  tvFolders = new QTreeView(this);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setHeaderHidden(true);
  tvFolders->setContextMenuPolicy(Qt::CustomContextMenu);
  btnRefresh = new QToolButton(this);
  btnRefresh->setObjectName(QStringLiteral("btnFolderTreeRefresh"));
  btnRefresh->setText(tr("Refresh"));
  popupmnuFolderTree = new QMenu(this);
  popupmnuFolderTree->setObjectName(QStringLiteral("popupmnuFolderTree"));
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(btnRefresh);
  bar->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addLayout(bar);
  layout->addWidget(tvFolders, 1);
  CreateModel();
  connect(tvFolders, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { popupmnuFolderTree->popup(tvFolders->viewport()->mapToGlobal(at)); });
}

void TFolderTreePanel::SetRefreshCommand(QAction *command) {
  btnRefresh->setDefaultAction(command);
  popupmnuFolderTree->addAction(command);
}

void TFolderTreePanel::CreateModel() {
  QFileSystemModel *old = FModel;
  QItemSelectionModel *oldSelection = tvFolders->selectionModel();
  FModel = new QFileSystemModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FModel->setRootPath(QStringLiteral("/"));
  tvFolders->setModel(FModel);
  for (int column = 1; column < FModel->columnCount(); ++column) tvFolders->hideColumn(column);
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
  delete oldSelection;
  delete old;
}

QString TFolderTreePanel::SelectedFolder() const { return FModel->filePath(tvFolders->currentIndex()); }

void TFolderTreePanel::Select(const QString &folder) {
  const QModelIndex index = FModel->index(folder);
  if (!index.isValid()) return;
  tvFolders->setCurrentIndex(index);
  tvFolders->expand(index);
  tvFolders->scrollTo(index);
}

void TFolderTreePanel::FollowList(const QString &folder) {
  if (!isVisible() || FSyncState == ssTreeMovesList) {
    FSyncState = ssIdle;
    return;
  }
  FSyncState = ssListMovesTree;
  Select(folder);
  FSyncState = ssIdle;
}

void TFolderTreePanel::SelectionChanged() {
  if (!FStarted || !isVisible() || !tvFolders->currentIndex().isValid()) return;
  if (FSyncPending) {
    FSyncPending = false;
    if (CurrentListFolder) FollowList(CurrentListFolder());
    return;
  }
  if (FSyncState == ssListMovesTree) return;
  FSyncState = ssTreeMovesList;
  if (OnBrowse) OnBrowse(SelectedFolder());
  FSyncState = ssIdle;
}

void TFolderTreePanel::RefreshSelected() {
  // The model re-reads folders only when made anew; the selection is detached meanwhile.
  const QString folder = SelectedFolder();
  const int state = FSyncState;
  FSyncState = ssListMovesTree;
  CreateModel();
  if (!folder.isEmpty()) Select(folder);
  FSyncState = state;
}

}  // namespace quorvel
