#include "mainwindow/map/ui/MapFileListAdapter.h"

#include <QDockWidget>
#include <QItemSelectionModel>
#include <QTreeView>

#include "geo/GeoDistance.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/PanelContext.h"

namespace quorvel {

TMapFileListAdapter::TMapFileListAdapter(TPanelContext &context, std::function<bool()> mapReady)
    : FContext(context), FMapReady(std::move(mapReady)) {}

TMyExplorerItem *TMapFileListAdapter::Item(int id) const { return FContext.FileList().Model().ItemById(id); }

// --- IMapFileList ---

QList<int> TMapFileListAdapter::ItemIds() {
  QList<int> ids;
  TFileListSortProxy &proxy = FContext.FileList().Proxy();
  ids.reserve(proxy.rowCount());
  for (int row = 0; row < proxy.rowCount(); ++row) ids.append(proxy.ItemAtRow(row)->Id);
  return ids;
}

bool TMapFileListAdapter::IsItemVisible(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && item->Visible;
}

bool TMapFileListAdapter::IsItemSelected(int id) {
  const TMyExplorerItem *item = Item(id);
  if (!item) return false;
  TFileListPanel &files = FContext.FileList();
  return files.ReportView()->selectionModel()->isRowSelected(files.Proxy().IndexOf(item).row(), QModelIndex());
}

TImageDataPtr TMapFileListAdapter::ItemImageData(int id) {
  TMyExplorerItem *item = Item(id);
  return HasImageData(item) ? item->GetImageDataPtr() : nullptr;
}

int TMapFileListAdapter::FocusedItemId() {
  const TMyExplorerItem *item = FContext.FileList().FocusedItem();
  return item ? item->Id : -1;
}

int TMapFileListAdapter::SelectedImageCount() {
  std::vector<TMyExplorerItem *> items;
  FContext.FileList().GetSelectedItems(items, false);
  return static_cast<int>(items.size());
}

int TMapFileListAdapter::VisibleFileCount() {
  int count = 0;
  for (int id : ItemIds()) {
    const TMyExplorerItem *item = Item(id);
    if (item->Visible && !item->IsFolder()) ++count;
  }
  return count;
}

bool TMapFileListAdapter::IsMapShown() {
  const QDockWidget *dock = FContext.Window().Dock(MapDockName());
  return dock && dock->isVisible() && FMapReady();
}

bool TMapFileListAdapter::MarkerShown(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && item->MarkerShown;
}

void TMapFileListAdapter::SetMarkerShown(int id, bool shown) {
  if (TMyExplorerItem *item = Item(id)) item->MarkerShown = shown;
}

// --- The focused and selected images ---

bool TMapFileListAdapter::IsImageItem(int id) { return HasImageData(Item(id)); }

int TMapFileListAdapter::FocusedImageId() {
  const TMyExplorerItem *item = FContext.FileList().FocusedItem();
  return HasImageData(item) ? item->Id : -1;
}

QString TMapFileListAdapter::ItemFileName(int id) {
  const TMyExplorerItem *item = Item(id);
  return item ? item->GetFilePath() : QString();
}

bool TMapFileListAdapter::ImageCameraPosition(int id, TGeoCoordinate &position) {
  const TImageDataPtr record = ItemImageData(id);
  if (!record || !record->EnsureLoaded() || !record->HasPosition(0)) return false;
  position = {record->GetLatitude(0), record->GetLongitude(0)};
  return true;
}

TImageDataPtr TMapFileListAdapter::FocusedImage() {
  const int id = FocusedImageId();
  return id >= 0 ? ItemImageData(id) : nullptr;
}

std::vector<TImageDataPtr> TMapFileListAdapter::SelectedImages() {
  std::vector<TMyExplorerItem *> items;
  std::vector<TImageDataPtr> records;
  if (!FContext.FileList().GetSelectedItems(items, true)) return records;
  for (TMyExplorerItem *item : items) records.push_back(item->GetImageDataPtr());
  return records;
}

// --- The map's selections ---

void TMapFileListAdapter::ClearFileSelection() {
  const auto scope = MapSelection();
  FContext.FileList().ClearFileSelection();
}

void TMapFileListAdapter::FocusFileByName(const QString &fileName) {
  const auto scope = MapSelection();
  TFileListSortProxy &proxy = FContext.FileList().Proxy();
  for (int row = 0; row < proxy.rowCount(); ++row) {
    if (proxy.ItemAtRow(row)->GetFilePath().compare(fileName, Qt::CaseInsensitive) == 0) {
      FContext.FileList().SelectFileByIndex(row);
      return;
    }
  }
}

void TMapFileListAdapter::SelectFileFromMap(int id) {
  const TMyExplorerItem *item = Item(id);
  if (!item) return;
  const auto scope = MapSelection();
  FContext.FileList().SelectFileByIndex(FContext.FileList().Proxy().IndexOf(item).row());
}

QItemSelection TMapFileListAdapter::NearbyRows(double distance, const TGeoCoordinate &position) {
  TFileListPanel &files = FContext.FileList();
  // Read with progress and Esc; a cancel goes on with the records read so far.
  files.EnsureAllDataRead();
  return files.RowRuns([&](int row) {
    TMyExplorerItem *item = files.Proxy().ItemAtRow(row);
    if (!HasImageData(item)) return false;
    TImageData &record = item->GetImageData();
    return record.IsLoaded() && record.HasPosition(0) &&
           GeoDistance(true, record.GetLatitude(0), record.GetLongitude(0), position.Latitude, position.Longitude) <
               distance + 0.1;
  });
}

void TMapFileListAdapter::SelectRows(const QItemSelection &rows, bool clearFirst) {
  const auto scope = MapSelection();
  TFileListPanel &files = FContext.FileList();
  files.ReportView()->selectionModel()->select(
      rows, (clearFirst ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
  files.RecountFiles();
}

void TMapFileListAdapter::SelectImagesNearby(double distance, const TGeoCoordinate &position) {
  SelectRows(NearbyRows(distance, position), false);
}

void TMapFileListAdapter::SelectImagesById(const QList<int> &ids, bool clearFirst) {
  TFileListPanel &files = FContext.FileList();
  std::vector<bool> wanted(static_cast<size_t>(files.Proxy().rowCount()), false);
  for (int id : ids) {
    if (const TMyExplorerItem *item = Item(id)) {
      const QModelIndex index = files.Proxy().IndexOf(item);
      if (index.isValid()) wanted[static_cast<size_t>(index.row())] = true;
    }
  }
  // One range a run of rows: Qt lists a selection of one range per row in quadratic time.
  SelectRows(files.RowRuns([&wanted](int row) { return wanted[static_cast<size_t>(row)]; }), clearFirst);
}

}  // namespace quorvel
