// A file list for panel hosts built without the list's widget.
#pragma once

#include "common/files/Paths.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/FileSelection.h"
#include "mainwindow/filelist/MyExplorerItem.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel::test {

// One file item a path, shown in the given order; nothing selected or focused at first. Records are
// read when asked, as the list reads them; it counts the selected and the unsaved files, the read
// ones with a marker on the map and whether every record was read, and notes its repaints.
class TFakeFileSelection : public IFileSelection {
 public:
  explicit TFakeFileSelection(const QStringList &paths) {
    for (const QString &path : paths)
      FItems.push_back(std::make_unique<TMyExplorerItem>(path, false, QFileInfo(path).size()));
    FSelected.assign(FItems.size(), false);
    Count();
  }

  int ItemRowCount() const override { return static_cast<int>(FItems.size()); }
  TMyExplorerItem *ItemAtRow(int row) const override { return FItems[static_cast<size_t>(row)].get(); }
  int RowOfItem(const TMyExplorerItem *item) const override {
    for (int row = 0; row < ItemRowCount(); ++row)
      if (ItemAtRow(row) == item) return row;
    return -1;
  }
  // Every item is shown: the list holds what it shows.
  int ListedItemCount() const override { return ItemRowCount(); }
  TMyExplorerItem *ListedItem(int index) const override {
    return index >= 0 && index < ItemRowCount() ? ItemAtRow(index) : nullptr;
  }
  TMyExplorerItem *ItemById(int id) const override {
    for (const auto &item : FItems)
      if (item->Id == id) return item.get();
    return nullptr;
  }
  std::vector<TMyExplorerItem *> ItemsOfRecords(const std::vector<TImageDataPtr> &records) const override {
    std::vector<TMyExplorerItem *> items;
    for (const auto &item : FItems) {
      const bool named = records.empty() || (item->HasRecord() && std::find(records.begin(), records.end(),
                                                                            item->GetImageDataPtr()) != records.end());
      if (named) items.push_back(item.get());
    }
    return items;
  }
  std::vector<TMyExplorerItem *> ItemsOfPath(const QString &path) const override {
    std::vector<TMyExplorerItem *> items;
    for (const auto &item : FItems)
      if (!item->IsFolder() && PathKey(item->GetFilePath()) == PathKey(path)) items.push_back(item.get());
    return items;
  }
  QString ItemFieldText(TMyExplorerItem &item, int) override { return item.FileName(); }

  bool EnsureAllDataRead() override {
    for (const auto &item : FItems) item->GetImageData().EnsureLoaded();
    return true;
  }
  bool GetSelectedItems(std::vector<TMyExplorerItem *> &items, bool load) override {
    items.clear();
    // As the list does: a read with progress and Esc only when a selected record is not read yet.
    bool unread = false;
    for (int row = 0; row < ItemRowCount(); ++row)
      unread = unread || (IsRowSelected(row) && !ItemAtRow(row)->GetImageData().IsLoaded());
    if (load && unread) {
      ++Loads;
      if (CancelLoads) return false;
    }
    for (int row = 0; row < ItemRowCount(); ++row) {
      if (!IsRowSelected(row)) continue;
      if (load) ItemAtRow(row)->GetImageData().EnsureLoaded();
      items.push_back(ItemAtRow(row));
    }
    return true;
  }
  bool IsRowSelected(int row) const override {
    return row >= 0 && row < ItemRowCount() && FSelected[static_cast<size_t>(row)];
  }
  void SelectRows(const std::vector<int> &rows, bool clearFirst) override {
    if (clearFirst) FSelected.assign(FItems.size(), false);
    for (int row : rows)
      if (row >= 0 && row < ItemRowCount()) FSelected[static_cast<size_t>(row)] = true;
    Count();
  }
  void ClearFileSelection() override {
    FSelected.assign(FItems.size(), false);
    Count();
  }
  TMyExplorerItem *FocusedItem() const override { return FFocused >= 0 ? ItemAtRow(FFocused) : nullptr; }
  void SelectFileByIndex(int row) override {
    if (row < 0 || row >= ItemRowCount()) return;
    FSelected.assign(FItems.size(), false);
    FSelected[static_cast<size_t>(row)] = true;
    FFocused = row;
    Count();
  }

  const TFileCounts &Counts() const override { return FCounts; }
  void RecountFiles() override { Count(); }
  void RepaintItems() override { ++Repaints; }
  void AddRootListener(std::function<void()> listener) override { FRootListeners.push_back(std::move(listener)); }

  // The list shows another folder: its root listeners hear it.
  void ChangeRoot() {
    for (const auto &listener : FRootListeners) listener();
  }

  int Repaints = 0;
  // The reads of selected records not read yet, and whether the user cancels them with Esc.
  int Loads = 0;
  bool CancelLoads = false;

 private:
  // The selected files, the files whose read records hold changes or have a marker, and whether every
  // record was read.
  void Count() {
    FCounts.VisibleSelected = 0;
    FCounts.FilesUnsaved = 0;
    FCounts.FilesMarkerShown = 0;
    FCounts.AllLoaded = true;
    for (int row = 0; row < ItemRowCount(); ++row) {
      if (IsRowSelected(row)) ++FCounts.VisibleSelected;
      TMyExplorerItem *item = ItemAtRow(row);
      const bool read = item->HasRecord() && item->GetImageData().IsLoaded();
      if (read && item->GetImageData().HasChanges()) ++FCounts.FilesUnsaved;
      if (read && item->MarkerShown) ++FCounts.FilesMarkerShown;
      FCounts.AllLoaded = FCounts.AllLoaded && read;
    }
  }

  std::vector<std::unique_ptr<TMyExplorerItem>> FItems;
  std::vector<bool> FSelected;
  int FFocused = -1;
  TFileCounts FCounts;
  std::vector<std::function<void()>> FRootListeners;
};

}  // namespace quorvel::test
