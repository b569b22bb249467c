/*
 * Serves the file list's part of the window state from stored paths. The model's and the
 * selection's signals only set a flag, so a burst of changes costs one rebuild, made at the next
 * Fill.
 */
#include "mainwindow/window/ui/ListStateCache.h"

#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/WindowState.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace quorvel {

// As a child of the list the cache is deleted with it, so the reference stays valid as long as it
// is needed.
TListStateCache::TListStateCache(TFileListPanel &list) : QObject(&list), FList(list) {
  const auto stale = [this] { FStale = true; };
  // A renamed file changes its row's data; sorting and filtering move or hide rows.
  const TFileListSortProxy *proxy = &list.Proxy();
  connect(proxy, &QAbstractItemModel::rowsInserted, this, stale);
  connect(proxy, &QAbstractItemModel::rowsRemoved, this, stale);
  connect(proxy, &QAbstractItemModel::rowsMoved, this, stale);
  connect(proxy, &QAbstractItemModel::modelReset, this, stale);
  connect(proxy, &QAbstractItemModel::layoutChanged, this, stale);
  connect(proxy, &QAbstractItemModel::dataChanged, this, stale);
  // Both views share one selection.
  const QItemSelectionModel *selection = list.CurrentView()->selectionModel();
  connect(selection, &QItemSelectionModel::selectionChanged, this, stale);
  connect(selection, &QItemSelectionModel::currentChanged, this, stale);
}

void TListStateCache::Fill(TWindowState &state) {
  if (FStale) {
    FItems.clear();
    // Rows are read through the proxy, so the paths come in the sorted order and leave out
    // filtered files.
    for (int row = 0; row < FList.Proxy().rowCount(); ++row) FItems.append(FList.Proxy().ItemAtRow(row)->GetFilePath());
    std::vector<TMyExplorerItem *> selected;
    FList.GetSelectedItems(selected, false);
    FSelected.clear();
    for (const TMyExplorerItem *item : selected) FSelected.append(item->GetFilePath());
    FFocused = FList.GetFocusedFileName();
    FStale = false;
  }
  // Qt's lists and strings share their data until one is changed, so an unchanged list costs no
  // copying of its paths here.
  state.Items = FItems;
  state.Selected = FSelected;
  state.Focused = FFocused;
}

}  // namespace quorvel
