#pragma once

#include <QSortFilterProxyModel>

#include <vector>

namespace quorvel {

class TMyExplorerItem;
class TFileListModel;

struct TFileListSortState {
  int Field = 1;  // a field number, kFolderColumnTag, or 0 / 1 for the name
  bool Descending = false;
  bool TakenDateByUtc = false;
};

// Makes the field the newest of the recent sort fields (at most five, newest first).
void AddRecentSortField(QList<qint32> &recent, int field);
// The field to sort by: the folder column's tag while that column is hidden gives way to the newest
// other recent field, else the name.
int EffectiveSortField(int field, const QList<qint32> &recent, bool folderColumnShown);

// Whether sorting by the field must wait until the records are read: every key but the name, the
// file size and the file date.
bool SortWaitsForMetadata(int field);

// Negative, 0 or positive as a sorts before, with or after b: folders first, by name without case and
// always ascending; files by the field's value, ties by caption (case-sensitive), then by full path;
// descending turns the order of files round.
int CompareFileListItems(TMyExplorerItem &a, TMyExplorerItem &b, const TFileListSortState &state);

// Sorts the list with CompareFileListItems when asked (never on its own) and hides items whose
// Visible flag is off.
class TFileListSortProxy : public QSortFilterProxyModel {
 public:
  explicit TFileListSortProxy(TFileListModel &model, QObject *parent = nullptr);

  void SetSortState(const TFileListSortState &state) { FState = state; }
  const TFileListSortState &SortState() const { return FState; }
  void SortNow();
  // Call after items' Visible flags changed. In a sorted list the rows that come back take their
  // places in the sort and the others keep theirs.
  void VisibilityChanged();
  TMyExplorerItem *ItemAt(const QModelIndex &proxyIndex) const;
  TMyExplorerItem *ItemAtRow(int proxyRow) const;
  QModelIndex IndexOf(const TMyExplorerItem *item, int column = 0) const;

 protected:
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

 private:
  // Every row is in the order a stable sort by lessThan gives.
  bool IsInOrder() const;
  // The source rows in the order they are shown.
  std::vector<int> ShownSourceRows() const;
  // Shows the rows in this order of source rows.
  void SortByRanks(const std::vector<int> &order);
  TFileListModel &FModel;
  TFileListSortState FState;
  // Whether the rows stand in the order of a sort; a new listing shows them in the model's order.
  bool FSorted = false;
  // While not empty, lessThan compares the rows' places in it (by source row).
  std::vector<int> FRanks;
};

}  // namespace quorvel
