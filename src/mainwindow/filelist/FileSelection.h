#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;
class TMyExplorerItem;
struct TFileCounts;

// The file list as the panel hosts read and change it, without its widgets: the shown items by row,
// their records, the selection, the focus, the counts and the news of another folder. The list panel
// implements it; a host test gives a host a stand-in.
class IFileSelection {
 public:
  virtual ~IFileSelection() = default;

  // The shown items in the list's order.
  virtual int ItemRowCount() const = 0;
  virtual TMyExplorerItem *ItemAtRow(int row) const = 0;
  // -1 when the item is not shown.
  virtual int RowOfItem(const TMyExplorerItem *item) const = 0;
  // Every item the list holds, also those its filter hides, in the order it read them.
  virtual int ListedItemCount() const = 0;
  // Null outside 0 to ListedItemCount() - 1.
  virtual TMyExplorerItem *ListedItem(int index) const = 0;
  // Null for an id the list does not hold.
  virtual TMyExplorerItem *ItemById(int id) const = 0;
  // The listed file items that hold the records; every listed file item when none are named.
  virtual std::vector<TMyExplorerItem *> ItemsOfRecords(
      const std::vector<std::shared_ptr<TImageData>> &records) const = 0;
  // The listed file items of the path (a file may be listed more than once), in the list's order.
  virtual std::vector<TMyExplorerItem *> ItemsOfPath(const QString &path) const = 0;
  // The text the list shows in the field's column.
  virtual QString ItemFieldText(TMyExplorerItem &item, int field) = 0;

  // Reads every file's record at once; false when cancelled or parked behind a running operation.
  virtual bool EnsureAllDataRead() = 0;
  // The selected file items in the list's order; with load, their records are read first.
  virtual bool GetSelectedItems(std::vector<TMyExplorerItem *> &items, bool load) = 0;
  virtual bool IsRowSelected(int row) const = 0;
  // Selects the rows (ascending), after clearing the selection when asked, and counts again.
  virtual void SelectRows(const std::vector<int> &rows, bool clearFirst) = 0;
  virtual void ClearFileSelection() = 0;
  // Null when nothing is focused.
  virtual TMyExplorerItem *FocusedItem() const = 0;
  // Makes the row the only selected one and focuses it.
  virtual void SelectFileByIndex(int row) = 0;

  virtual const TFileCounts &Counts() const = 0;
  // Counts again after records changed outside the list.
  virtual void RecountFiles() = 0;
  // Records changed outside the list: the shown items are painted again.
  virtual void RepaintItems() = 0;

  // The list shows another folder or collection: each listener hears it once the list is rebuilt, in
  // the order it was added. Listeners live as long as the list.
  virtual void AddRootListener(std::function<void()> listener) = 0;
};

// The paths of the selected items, folders too, in the list's order.
QStringList SelectedPaths(const IFileSelection &selection);

}  // namespace quorvel
