/*
 * Shows the disk's folders in a popup tree and reports the one the user settles on. SetFolder
 * marks the starting folder; a double click, or an Enter caught by the event filter, leads to
 * Accept, which hides the popup and calls OnFolderChosen with the tree's current folder. That
 * handler is optional, and without it the popup only closes.
 */
#include "mainwindow/filelist/ui/SelectFolderPopup.h"

#include "mainwindow/filelist/ui/FolderTreePanel.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorvel {

TfrmSelectFolderPopup::TfrmSelectFolderPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup), FModel(new QFileSystemModel(this)), tvFolders(new QTreeView(this)),
      FIcons(new TFolderIconDelegate(tvFolders)) {
  setObjectName(QStringLiteral("frmpopupSelectFolder"));
  setFrameShape(QFrame::Box);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  FModel->setRootPath(QStringLiteral("/"));
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setModel(FModel);
  tvFolders->setHeaderHidden(true);
  tvFolders->setItemDelegate(FIcons);
  // The file model's other columns, such as size and date, are hidden to leave the names.
  for (int column = 1; column < FModel->columnCount(); ++column) tvFolders->hideColumn(column);
  tvFolders->installEventFilter(this);
  connect(tvFolders, &QTreeView::doubleClicked, this, [this] { Accept(); });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(tvFolders);
  resize(300, 400);
}

void TfrmSelectFolderPopup::SetImageLists(const TdmImageLists *images) {
  FIcons->SetImageLists(images);
  tvFolders->viewport()->update();
}

// A path the model has no index for leaves the tree's current folder as it was.
void TfrmSelectFolderPopup::SetFolder(const QString &folder) {
  const QModelIndex index = FModel->index(folder);
  if (!index.isValid()) return;
  tvFolders->setCurrentIndex(index);
  tvFolders->expand(index);
  tvFolders->scrollTo(index);
}

QString TfrmSelectFolderPopup::SelectedFolder() const { return FModel->filePath(tvFolders->currentIndex()); }

void TfrmSelectFolderPopup::Accept() {
  const QString folder = SelectedFolder();
  // Hidden before the handler runs, so that the handler works with the popup already closed.
  hide();
  if (!folder.isEmpty() && OnFolderChosen) OnFolderChosen(folder);
}

bool TfrmSelectFolderPopup::eventFilter(QObject *watched, QEvent *event) {
  if (watched == tvFolders && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Accept();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace quorvel
