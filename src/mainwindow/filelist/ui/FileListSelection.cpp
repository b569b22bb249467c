// The file list's focus and selection: the focus moved file by file (folders skipped), the
// navigation state it gives, whole runs of rows selected at once, all files or files by name.
#include "mainwindow/filelist/ui/FileListPanel.h"

#include "common/files/Paths.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>

#include <utility>

namespace quorvel {

// Moves the focus to one proxy row and makes that row the whole selection. An index out of range
// changes nothing, so callers may hand over the -1 of a failed search unchecked.
void TFileListPanel::SelectFileByIndex(int index) {
  if (index < 0 || index >= FProxy->rowCount()) return;
  const QModelIndex target = FProxy->index(index, 0);
  FReport->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  AnchorSelectionAtFocus();
  FFocusDone = true;
  CurrentView()->scrollTo(target);
}

// Takes the focus from FReport's selection model and sets it in both views, so callers must have
// moved the focus first. With no focus the views stay as they are.
void TFileListPanel::AnchorSelectionAtFocus() {
  const QModelIndex current = FReport->selectionModel()->currentIndex();
  if (!current.isValid()) return;
  // Each view keeps the anchor of its Shift selections to itself and moves it only on its own moves of
  // the focus. Made without a selection mode, that move leaves the selection as the command made it.
  for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(FReport), static_cast<QAbstractItemView *>(FThumbs)}) {
    const QAbstractItemView::SelectionMode mode = view->selectionMode();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setCurrentIndex(current);
    view->setSelectionMode(mode);
  }
}

// Takes the topmost row with image data, for example row 2 below two folders. A list of folders
// alone falls back to row 0, and an empty list passes -1, which SelectFileByIndex ignores.
void TFileListPanel::SelectFirstFile() {
  int first = -1;
  for (int row = 0; row < FProxy->rowCount() && first < 0; ++row)
    if (HasImageData(FProxy->ItemAtRow(row))) first = row;
  if (first < 0 && FProxy->rowCount() > 0) first = 0;
  SelectFileByIndex(first);
}

// Unlike SelectFirstFile it has no fallback: in a list without files the focus and the selection
// stay where they are.
void TFileListPanel::SelectLastFile() {
  for (int row = FProxy->rowCount() - 1; row >= 0; --row)
    if (HasImageData(FProxy->ItemAtRow(row))) return SelectFileByIndex(row);
}

// Finds the nearest file beyond row in the direction of step, or -1. With a folder in row 0 and
// files in rows 1 and 2, a step of -1 from row 1 tries only row 0 and gives -1. step must not be
// 0, or the search could stay on one row for ever.
int TFileListPanel::FileIndexFrom(int row, int step) const {
  for (int next = row + step; next >= 0 && next < FProxy->rowCount(); next += step)
    if (HasImageData(FProxy->ItemAtRow(next))) return next;
  return -1;
}

int TFileListPanel::NextFileIndex() const {
  const QModelIndex current = FReport->selectionModel()->currentIndex();
  return current.isValid() ? FileIndexFrom(current.row(), 1) : -1;
}

int TFileListPanel::PreviousFileIndex() const {
  const QModelIndex current = FReport->selectionModel()->currentIndex();
  return current.isValid() ? FileIndexFrom(current.row(), -1) : -1;
}

void TFileListPanel::SelectNextFile() { SelectFileByIndex(NextFileIndex()); }

void TFileListPanel::SelectPreviousFile() { SelectFileByIndex(PreviousFileIndex()); }

void TFileListPanel::UpdateNavigation() {
  // A fresh state first, so that a focus on a folder, or none, leaves the defaults and not the
  // flags of the file focused before. AtFirst and AtLast are set only for a focused file.
  FNavigation = TFileNavigation();
  const QModelIndex current = FReport->selectionModel()->currentIndex();
  if (!current.isValid() || !HasImageData(FProxy->ItemAt(current))) return;
  FNavigation.HasPrevious = FileIndexFrom(current.row(), -1) >= 0;
  FNavigation.HasNext = FileIndexFrom(current.row(), 1) >= 0;
  FNavigation.AtFirst = !FNavigation.HasPrevious;
  FNavigation.AtLast = !FNavigation.HasNext;
  UpdateFocusedRecordState();
}

// Changes one flag and leaves the rest of FNavigation alone. The order of the tests matters: item
// is used only once HasImageData has accepted it, and only a loaded record is asked for its
// position.
void TFileListPanel::UpdateFocusedRecordState() {
  const QItemSelectionModel *selection = FReport->selectionModel();
  const QModelIndex current = selection->currentIndex();
  TMyExplorerItem *item = FProxy->ItemAt(current);
  // Only a record already read counts: a state refresh reads no file.
  FNavigation.FocusedSelectedWithPosition = HasImageData(item) && item->HasRecord() &&
                                            item->GetImageData().IsLoaded() && selection->isRowSelected(current.row()) &&
                                            item->GetImageData().HasPosition(0);
}

// Joins neighbouring wanted rows into ranges across all columns; first is the start of the open
// run, or -1 between runs. In 5 rows with 1, 2 and 4 wanted, row 3 closes 1 to 2 and the extra
// pass at row 5 closes 4 to 4. wanted is called once a row from the top down, which callers noting
// their first match rely on.
QItemSelection TFileListPanel::RowRuns(const std::function<bool(int proxyRow)> &wanted) const {
  QItemSelection runs;
  const int lastColumn = FProxy->columnCount() - 1;
  int first = -1;
  for (int row = 0; row <= FProxy->rowCount(); ++row) {
    // The bound is tested first, so wanted never sees the extra row past the end, where SelectRows
    // would read beyond its vector.
    const bool take = row < FProxy->rowCount() && wanted(row);
    if (take && first < 0) first = row;
    if (take || first < 0) continue;
    runs.append(QItemSelectionRange(FProxy->index(first, 0), FProxy->index(row - 1, lastColumn)));
    first = -1;
  }
  return runs;
}

int TFileListPanel::FirstSelectedRow() const {
  int first = -1;
  for (const QItemSelectionRange &range : FReport->selectionModel()->selection())
    if (first < 0 || range.top() < first) first = range.top();
  return first;
}

// Inverting toggles files only: a selected folder stays selected, while a plain select-all drops
// it. With files in rows 1 to 3 and only row 2 selected and focused, inverting selects 1 and 3 and
// moves the focus to row 1.
void TFileListPanel::SelectAllFiles(bool invert) {
  QItemSelectionModel *selection = FReport->selectionModel();
  // One range a run of files: Qt lists a selection of one range per row in quadratic time.
  const QItemSelection files = RowRuns([this](int row) { return HasImageData(FProxy->ItemAtRow(row)); });
  selection->select(files, (invert ? QItemSelectionModel::Toggle : QItemSelectionModel::ClearAndSelect) |
                               QItemSelectionModel::Rows);
  const QModelIndex current = selection->currentIndex();
  const int first = FirstSelectedRow();
  // A focus whose row is still selected stays. So does the focus when inverting deselects
  // everything, as there is no selected row to give it to.
  if (first >= 0 && (!current.isValid() || !selection->isRowSelected(current.row())))
    selection->setCurrentIndex(FProxy->index(first, 0), QItemSelectionModel::NoUpdate);
  AnchorSelectionAtFocus();
  if (selection->currentIndex().isValid()) CurrentView()->scrollTo(selection->currentIndex());
  FFocusDone = true;
  RecountNow();
}

void TFileListPanel::ClearFileSelection() {
  FReport->selectionModel()->clearSelection();
  // The focus does not move, so no focus change tells the map: its marker may have to be shown again.
  if (OnSelectionCleared) OnSelectionCleared();
  RecountNow();
}

// Rows may come in any order, repeated or out of range: 4, 1, 2, 2 and -1 in a list of 5 mark rows
// 1, 2 and 4. The focus is not moved.
void TFileListPanel::SelectRows(const std::vector<int> &rows, bool clearFirst) {
  std::vector<bool> wanted(static_cast<size_t>(FProxy->rowCount()), false);
  for (int row : rows)
    if (row >= 0 && row < FProxy->rowCount()) wanted[static_cast<size_t>(row)] = true;
  // One range a run of rows: Qt lists a selection of one range per row in quadratic time.
  FReport->selectionModel()->select(
      RowRuns([&wanted](int row) { return wanted[static_cast<size_t>(row)]; }),
      (clearFirst ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
  FFocusDone = true;
  RecountFiles();
}

bool TFileListPanel::IsRowSelected(int row) const {
  return row >= 0 && FReport->selectionModel()->isRowSelected(row, QModelIndex());
}

int TFileListPanel::ItemRowCount() const { return FProxy->rowCount(); }

TMyExplorerItem *TFileListPanel::ItemAtRow(int row) const { return FProxy->ItemAtRow(row); }

int TFileListPanel::RowOfItem(const TMyExplorerItem *item) const {
  const QModelIndex index = FProxy->IndexOf(item);
  return index.isValid() ? index.row() : -1;
}

int TFileListPanel::ListedItemCount() const { return FModel->ItemCount(); }

TMyExplorerItem *TFileListPanel::ListedItem(int index) const { return FModel->Item(index); }

TMyExplorerItem *TFileListPanel::ItemById(int id) const { return FModel->ItemById(id); }

std::vector<TMyExplorerItem *> TFileListPanel::ItemsOfRecords(const std::vector<TImageDataPtr> &records) const {
  return FModel->ItemsOfRecords(records);
}

std::vector<TMyExplorerItem *> TFileListPanel::ItemsOfPath(const QString &path) const { return FModel->ItemsOfPath(path); }

QString TFileListPanel::ItemFieldText(TMyExplorerItem &item, int field) { return FModel->GetItemColumnText(item, field); }

void TFileListPanel::RepaintItems() { CurrentView()->viewport()->update(); }

void TFileListPanel::RecountNow() {
  // The count covers the selection change just made: the timer it started would count the same again.
  FSelectionTimer.stop();
  RecountFiles();
}

TMyExplorerItem *TFileListPanel::FocusFileByPath(const QString &path) {
  const QString key = PathKey(path);
  for (int row = 0; row < FProxy->rowCount(); ++row) {
    TMyExplorerItem *item = FProxy->ItemAtRow(row);
    if (item->GetFilePath() == key) {
      SelectFileByIndex(row);
      return item;
    }
  }
  return nullptr;
}

bool TFileListPanel::SelectFilesByName(const QStringList &paths, const QString &focusName) {
  if (paths.isEmpty()) return false;
  QSet<QString> wanted;
  for (const QString &path : paths) wanted.insert(PathKey(path));
  QItemSelectionModel *selection = FReport->selectionModel();
  // Cleared before the search, so a false from here on means the old selection is gone, whereas
  // empty paths return with it untouched.
  selection->clearSelection();
  QModelIndex focus;
  QModelIndex first;
  // The search also notes the topmost match and the one named focusName, which is compared as
  // given, without PathKey. Only wanted rows get that far, so a focus name outside paths gives way
  // to the topmost match.
  const QItemSelection chosen = RowRuns([&](int row) {
    const TMyExplorerItem *item = FProxy->ItemAtRow(row);
    if (!wanted.contains(item->GetFilePath())) return false;
    const QModelIndex index = FProxy->index(row, 0);
    if (!first.isValid()) first = index;
    if (item->GetFilePath() == focusName) focus = index;
    return true;
  });
  if (!first.isValid()) return false;
  selection->select(chosen, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection->setCurrentIndex(focus.isValid() ? focus : first, QItemSelectionModel::NoUpdate);
  AnchorSelectionAtFocus();
  CurrentView()->scrollTo(selection->currentIndex());
  FFocusDone = true;
  RecountFiles();
  return true;
}

// Keeps paths rather than indexes, so that RestoreSelection can find the files after their rows
// have changed. Each call replaces what was remembered before.
void TFileListPanel::RememberSelection() {
  FRememberedPaths.clear();
  for (const QModelIndex &index : SelectedRows())
    if (const TMyExplorerItem *item = FProxy->ItemAt(index)) FRememberedPaths.append(item->GetFilePath());
  FRememberedFocus = GetFocusedFileName();
}

bool TFileListPanel::RestoreSelection() {
  // Taking the paths empties the store, so a remembered selection is restored once at most.
  const QStringList paths = std::exchange(FRememberedPaths, {});
  const QString focusPath = std::exchange(FRememberedFocus, {});
  if (paths.isEmpty() && focusPath.isEmpty()) return false;
  const QSet<QString> wanted(paths.begin(), paths.end());
  QModelIndex focus;
  QModelIndex first;
  const QItemSelection chosen = RowRuns([&](int row) {
    const QString path = FProxy->ItemAtRow(row)->GetFilePath();
    // Tested before the wanted check, as the focus may lie on a row that was not selected.
    if (!focus.isValid() && path == focusPath) focus = FProxy->index(row, 0);
    if (!wanted.contains(path)) return false;
    if (!first.isValid()) first = FProxy->index(row, 0);
    return true;
  });
  // If the focused file is gone, the topmost restored row takes the focus; if nothing is found,
  // the present selection stays.
  const QModelIndex current = focus.isValid() ? focus : first;
  if (!current.isValid()) return false;
  QItemSelectionModel *selection = FReport->selectionModel();
  selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  AnchorSelectionAtFocus();
  CurrentView()->scrollTo(current);
  FFocusDone = true;
  RecountNow();
  return true;
}

}  // namespace quorvel
