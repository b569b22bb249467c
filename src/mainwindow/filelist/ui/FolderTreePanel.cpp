#include "mainwindow/filelist/ui/FolderTreePanel.h"

#include "common/ui/ImageLists.h"
#include "mainwindow/filelist/FolderTreeModel.h"

#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// The tree's one column is as wide as the widest name it shows, and at least as wide as the view: a
// deep folder keeps its whole name and the view scrolls sideways, where a column of the view's width
// cut names down to an ellipsis.
class TFolderTreeView : public QTreeView {
 public:
  explicit TFolderTreeView(QWidget *parent) : QTreeView(parent) {
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
  }

 protected:
  void updateGeometries() override {
    if (header()->count() > 0) {
      const int width = std::max(viewport()->width(), sizeHintForColumn(0));
      if (header()->sectionSize(0) != width) header()->resizeSection(0, width);
    }
    QTreeView::updateGeometries();
  }

  // A right-click only opens the menu: it leaves the current folder where it is.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() != Qt::RightButton) QTreeView::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() != Qt::RightButton) QTreeView::mouseReleaseEvent(event);
  }
};

}  // namespace

QIcon TFolderIconDelegate::FolderIcon(bool open) const {
  if (const TImageList *folders = FImages ? FImages->Folders16() : nullptr)
    return QIcon(folders->Image(open ? TdmImageLists::fiOpenFolder : TdmImageLists::fiFolder));
  if (FDesktopIcon.isNull()) FDesktopIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
  return FDesktopIcon;
}

void TFolderIconDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->icon = FolderIcon(option->state.testFlag(QStyle::State_Open));
  option->features |= QStyleOptionViewItem::HasDecoration;
}

TFolderTreePanel::TFolderTreePanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFolderTree"));
  tvFolders = new TFolderTreeView(this);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  FIcons = new TFolderIconDelegate(tvFolders);
  tvFolders->setItemDelegate(FIcons);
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

void TFolderTreePanel::SetImageLists(const TdmImageLists *images) {
  FIcons->SetImageLists(images);
  tvFolders->viewport()->update();
}

void TFolderTreePanel::SetRefreshCommand(QAction *command) {
  btnRefresh->setDefaultAction(command);
  popupmnuFolderTree->addAction(command);
}

void TFolderTreePanel::CreateModel() {
  TFolderTreeModel *old = FModel;
  QItemSelectionModel *oldSelection = tvFolders->selectionModel();
  FModel = new TFolderTreeModel(this);
  tvFolders->setModel(FModel);
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
  delete oldSelection;
  delete old;
}

QString TFolderTreePanel::SelectedFolder() const { return FModel->FilePath(tvFolders->currentIndex()); }

void TFolderTreePanel::Select(const QString &folder) {
  const QModelIndex index = FModel->IndexOf(folder);
  if (!index.isValid()) {
    // A hidden folder has no row: no other folder stays marked as the one listed.
    tvFolders->selectionModel()->clear();
    return;
  }
  tvFolders->setCurrentIndex(index);
  tvFolders->expand(index);
  tvFolders->scrollTo(index);
  QScrollBar *sideways = tvFolders->horizontalScrollBar();
  // At the start the tree shows the top-level names whole, wherever the first folder lies.
  if (!ProgramStarted || !ProgramStarted()) {
    sideways->setValue(0);
    return;
  }
  // A deep folder the user goes to starts far to the right of a narrow panel: the tree scrolls sideways
  // to it as well, once the column has its width.
  tvFolders->doItemsLayout();
  sideways->setValue(sideways->value() + tvFolders->visualRect(index).left() - tvFolders->indentation());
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
  if (!ProgramStarted || !ProgramStarted() || !isVisible() || !tvFolders->currentIndex().isValid()) return;
  if (FSyncPending) {
    FSyncPending = false;
    if (CurrentListFolder) FollowList(CurrentListFolder());
    return;
  }
  if (FSyncState == ssListMovesTree) return;
  FSyncState = ssTreeMovesList;
  const bool moved = !OnBrowse || OnBrowse(SelectedFolder());
  FSyncState = ssIdle;
  // A refused change leaves the list where it was: the tree goes back to it once the click that
  // selected the other folder has ended, as the view would select that folder again otherwise.
  if (!moved && CurrentListFolder)
    QMetaObject::invokeMethod(this, [this] { FollowList(CurrentListFolder()); }, Qt::QueuedConnection);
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
