/*
 * Puts the file list's rows in order and hides those whose item is not Visible. One comparison of
 * two items carries the whole order, including folders first and the descending direction, and the
 * sort proxy reaches it through lessThan while itself always sorting ascending. Rows do not move
 * when values change: SortNow sorts in full, and VisibilityChanged merges returning rows into the
 * order already shown. For that merge FRanks briefly replaces the comparison, and FSorted tells
 * whether a sorted order exists to be kept.
 */
#include "mainwindow/filelist/FileListSort.h"

#include "mainwindow/filelist/FileListModel.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace quorvel {

namespace {

// NaN is neither below nor above 0 and so counts as a tie.
int Sign(double value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Names are compared in place in their paths: a sort of thousands of files compares many pairs.
int CompareNames(const TMyExplorerItem &a, const TMyExplorerItem &b, Qt::CaseSensitivity cs) {
  const QString pathA = a.GetFilePath();
  const QString pathB = b.GetFilePath();
  // Without a slash lastIndexOf gives -1, so mid(0) takes the whole path. The views point into
  // pathA and pathB, which must outlive the comparison.
  const QStringView nameA = QStringView(pathA).mid(pathA.lastIndexOf(u'/') + 1);
  return nameA.compare(QStringView(pathB).mid(pathB.lastIndexOf(u'/') + 1), cs);
}

int CompareFiles(TMyExplorerItem &a, TMyExplorerItem &b, const TFileListSortState &state) {
  const int field = state.Field;
  if (field == 0 || field == 1) return CompareNames(a, b, Qt::CaseSensitive);
  // Whole paths are compared, so two files of one folder are already ordered by name here.
  if (field == kFolderColumnTag) return a.GetFilePath().compare(b.GetFilePath(), Qt::CaseInsensitive);
  if (field == 2) return Sign(static_cast<double>(a.GetFileSize() - b.GetFileSize()));
  if (field == 3)
    return Sign(static_cast<double>(QFileInfo(a.GetFilePath()).lastModified().toMSecsSinceEpoch() -
                                    QFileInfo(b.GetFilePath()).lastModified().toMSecsSinceEpoch()));
  const TImageDataItemType type = FieldTypeOfTag(field);
  if (type == TImageDataItemType::Dummy) return 0;
  TImageData &ra = a.GetImageData();
  TImageData &rb = b.GetImageData();
  if (type == TImageDataItemType::ExifExposureTime) return Sign(ra.FExposureTime - rb.FExposureTime);
  if (type == TImageDataItemType::ExifTakenDate && state.TakenDateByUtc)
    return Sign(ra.GetTakenDateUtc() - rb.GetTakenDateUtc());
  const TImageDataValueKind kind = GetImageDataItemValueKind(type);
  const Variant va = ra.GetValue(type);
  const Variant vb = rb.GetValue(type);
  // An empty value counts as 0: against 5 it gives Sign(0 - 5) = -1, so it comes first when
  // ascending.
  if (kind == TImageDataValueKind::Date || kind == TImageDataValueKind::Number)
    return Sign((va.IsEmpty() ? 0 : va.ToDouble()) - (vb.IsEmpty() ? 0 : vb.ToDouble()));
  return va.ToString().compare(vb.ToString(), Qt::CaseSensitive);
}

}  // namespace

void AddRecentSortField(QList<qint32> &recent, int field) {
  // Removing the field first keeps it from being listed twice: 3 added to [2, 3, 1] gives [3, 2,
  // 1].
  recent.removeAll(field);
  recent.prepend(field);
  while (recent.size() > 5) recent.removeLast();
}

int EffectiveSortField(int field, const QList<qint32> &recent, bool folderColumnShown) {
  if (field != kFolderColumnTag || folderColumnShown) return field;
  // The newest field comes first, so with the folder column hidden [1000, 3, 2] gives 3. With no
  // other field in the list, the name (1) is used.
  for (qint32 other : recent)
    if (other != kFolderColumnTag) return other;
  return 1;
}

bool SortWaitsForMetadata(int field) {
  const int low = field & 0xFF;
  return low != 0 && low != 2 && low != 3;
}

int CompareFileListItems(TMyExplorerItem &a, TMyExplorerItem &b, const TFileListSortState &state) {
  if (&a == &b) return 0;
  if (a.IsFolder() != b.IsFolder()) return a.IsFolder() ? -1 : 1;
  // Returning here keeps folders ascending by name whatever the field and direction.
  if (a.IsFolder()) return CompareNames(a, b, Qt::CaseInsensitive);
  int result = 0;
  // A value that fails to be read makes the pair a tie, settled by name below, instead of ending
  // the sort.
  try {
    result = CompareFiles(a, b, state);
  } catch (const std::exception &) {
    result = 0;
  }
  // Exact ties fall back to the caption, then to the full path, so the order is stable.
  if (result == 0) result = CompareNames(a, b, Qt::CaseSensitive);
  if (result == 0) result = a.GetFilePath().compare(b.GetFilePath(), Qt::CaseSensitive);
  // The tie-breakers are reversed too, so descending is the exact mirror of ascending among files.
  return state.Descending ? -result : result;
}

TFileListSortProxy::TFileListSortProxy(TFileListModel &model, QObject *parent)
    : QSortFilterProxyModel(parent), FModel(model) {
  setDynamicSortFilter(false);
  setSourceModel(&model);
  // After a reset the rows stand in the model's order again, so VisibilityChanged must not merge
  // until the next SortNow.
  connect(&model, &QAbstractItemModel::modelReset, this, [this] { FSorted = false; });
}

void TFileListSortProxy::SortNow() {
  FSorted = true;
  // A list already in order (a folder's later batches listed by name) is not compared pair by pair
  // again: the stable sort would leave it as it is.
  if (sortColumn() == 0 && sortOrder() == Qt::AscendingOrder && IsInOrder()) return;
  // The order is all in lessThan (folders stay ascending when files are descending).
  sort(-1);
  // Column -1 has just restored the model's order; the sort is stable, so ties end in that order,
  // as IsInOrder expects.
  sort(0, Qt::AscendingOrder);
}

void TFileListSortProxy::VisibilityChanged() {
  // The shown order must be taken before the filter runs, which puts returning rows among the
  // others.
  const std::vector<int> before = ShownSourceRows();
  invalidateFilter();
  // Rows that come back are put by their source row, which is the shown order only before a sort.
  if (!FSorted || rowCount() == 0) return;
  std::vector<int> kept;
  std::vector<int> returned;
  std::vector<bool> wasShown(static_cast<size_t>(FModel.rowCount()), false);
  for (int row : before) wasShown[static_cast<size_t>(row)] = true;
  for (int row : before)
    if (FModel.Item(row)->Visible) kept.push_back(row);
  for (int row : ShownSourceRows())
    if (!wasShown[static_cast<size_t>(row)]) returned.push_back(row);
  // Hiding rows leaves the order of the rest intact, so only returning rows need the merge.
  if (returned.empty()) return;
  const auto sortsBefore = [this](int a, int b) {
    return CompareFileListItems(*FModel.Item(a), *FModel.Item(b), FState) < 0;
  };
  std::stable_sort(returned.begin(), returned.end(), sortsBefore);
  // A merge, not a sort: rows that stayed keep their order even where their values changed since.
  std::vector<int> order;
  order.reserve(kept.size() + returned.size());
  // With kept rows [4, 3] and returned [2, 0], where 2 sorts before 4 and 0 after 3, the order
  // becomes [2, 4, 3, 0]. On a tie the kept row goes first.
  std::merge(kept.begin(), kept.end(), returned.begin(), returned.end(), std::back_inserter(order),
             [&](int fromReturned, int fromKept) { return sortsBefore(fromReturned, fromKept); });
  SortByRanks(order);
}

std::vector<int> TFileListSortProxy::ShownSourceRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(rowCount()));
  for (int row = 0; row < rowCount(); ++row) rows.push_back(mapToSource(index(row, 0)).row());
  return rows;
}

void TFileListSortProxy::SortByRanks(const std::vector<int> &order) {
  FRanks.assign(static_cast<size_t>(FModel.rowCount()), 0);
  // Turns the order into a rank per source row: [2, 0, 1] gives row 2 rank 0, row 0 rank 1 and row
  // 1 rank 2. Hidden rows keep 0, but the sort does not compare them.
  for (size_t rank = 0; rank < order.size(); ++rank) FRanks[static_cast<size_t>(order[rank])] = static_cast<int>(rank);
  sort(-1);
  sort(0, Qt::AscendingOrder);
  // Ranks left in place would override the comparison in every later sort.
  FRanks.clear();
}

bool TFileListSortProxy::IsInOrder() const {
  TMyExplorerItem *before = ItemAtRow(0);
  // Checking neighbours is enough and takes one pass; a list of no or one row is in order.
  for (int row = 1; row < rowCount(); ++row) {
    TMyExplorerItem *after = ItemAtRow(row);
    if (!before || !after) return false;
    const int order = CompareFileListItems(*after, *before, FState);
    // Ties keep the model's order.
    if (order < 0 || (order == 0 && FModel.RowOf(after) < FModel.RowOf(before))) return false;
    before = after;
  }
  return true;
}

TMyExplorerItem *TFileListSortProxy::ItemAt(const QModelIndex &proxyIndex) const {
  return FModel.ItemFromIndex(mapToSource(proxyIndex));
}

TMyExplorerItem *TFileListSortProxy::ItemAtRow(int proxyRow) const { return ItemAt(index(proxyRow, 0)); }

QModelIndex TFileListSortProxy::IndexOf(const TMyExplorerItem *item, int column) const {
  const int row = FModel.RowOf(item);
  // The index is also invalid for an item that the filter hides.
  return row < 0 ? QModelIndex() : mapFromSource(FModel.index(row, column));
}

bool TFileListSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
  // Both indexes belong to the source model, so their rows index FRanks directly.
  if (!FRanks.empty()) return FRanks[static_cast<size_t>(left.row())] < FRanks[static_cast<size_t>(right.row())];
  TMyExplorerItem *a = FModel.ItemFromIndex(left);
  TMyExplorerItem *b = FModel.ItemFromIndex(right);
  return a && b && CompareFileListItems(*a, *b, FState) < 0;
}

bool TFileListSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
  const TMyExplorerItem *item = FModel.Item(sourceRow);
  return item && item->Visible;
}

}  // namespace quorvel
