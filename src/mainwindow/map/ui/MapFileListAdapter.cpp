/*
 * Finds the file list's items by id or row and gives the map their records, flags, names and
 * positions. A lookup with an id the list does not hold ends in null, false or an empty text
 * instead of failing. Selections made for the map run inside a TMapSelectionScope, which marks the
 * focus change as the map's own and notes the item focused by it. The list reports its focus
 * later, and TakeMapFocusSettled then compares that note with the item focused at that time.
 */
#include "mainwindow/map/ui/MapFileListAdapter.h"

#include <QDockWidget>

#include <algorithm>

#include "geo/GeoDistance.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/context/ui/PanelContext.h"

namespace quorvel {

TMapFileListAdapter::TMapFileListAdapter(TPanelContext &context, std::function<bool()> mapReady)
    : FContext(context), FMapReady(std::move(mapReady)) {}

TMyExplorerItem *TMapFileListAdapter::Item(int id) const { return FContext.Selection().ItemById(id); }

// --- IMapFileList ---

QList<int> TMapFileListAdapter::ItemIds() {
  const IFileSelection &files = FContext.Selection();
  QList<int> ids;
  ids.reserve(files.ItemRowCount());
  for (int row = 0; row < files.ItemRowCount(); ++row) ids.append(files.ItemAtRow(row)->Id);
  return ids;
}

bool TMapFileListAdapter::IsItemVisible(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && item->Visible;
}

bool TMapFileListAdapter::IsItemSelected(int id) {
  const TMyExplorerItem *item = Item(id);
  return item && FContext.Selection().IsRowSelected(FContext.Selection().RowOfItem(item));
}

TImageDataPtr TMapFileListAdapter::ItemImageData(int id) {
  TMyExplorerItem *item = Item(id);
  return HasImageData(item) ? item->GetImageDataPtr() : nullptr;
}

int TMapFileListAdapter::FocusedItemId() {
  const TMyExplorerItem *item = FContext.Selection().FocusedItem();
  return item ? item->Id : -1;
}

// Passes false where LoadSelectedImages, which needs the records read, passes true; the count
// covers all the items returned, not just those with image data.
int TMapFileListAdapter::SelectedImageCount() {
  std::vector<TMyExplorerItem *> items;
  FContext.Selection().GetSelectedItems(items, false);
  return static_cast<int>(items.size());
}

int TMapFileListAdapter::VisibleFileCount() {
  int count = 0;
  for (int id : ItemIds()) {
    // The ids come straight from the list's rows, so the item is used without a null test.
    const TMyExplorerItem *item = Item(id);
    if (item->Visible && HasImageData(item)) ++count;
  }
  return count;
}

bool TMapFileListAdapter::IsMapShown() {
  // The page is asked last, so a missing or hidden dock answers false without calling FMapReady.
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
  const TMyExplorerItem *item = FContext.Selection().FocusedItem();
  return HasImageData(item) ? item->Id : -1;
}

QString TMapFileListAdapter::ItemFileName(int id) {
  const TMyExplorerItem *item = Item(id);
  return item ? item->GetFilePath() : QString();
}

bool TMapFileListAdapter::ImageCameraPosition(int id, TGeoCoordinate &position) {
  const TImageDataPtr record = ItemImageData(id);
  // The record is loaded before its position is asked for. On false the caller's position keeps
  // its old value.
  if (!record || !record->EnsureLoaded() || !record->HasPosition(0)) return false;
  position = {record->GetLatitude(0), record->GetLongitude(0)};
  return true;
}

TImageDataPtr TMapFileListAdapter::FocusedImage() {
  const int id = FocusedImageId();
  return id >= 0 ? ItemImageData(id) : nullptr;
}

std::optional<std::vector<TImageDataPtr>> TMapFileListAdapter::LoadSelectedImages() {
  std::vector<TMyExplorerItem *> items;
  // nullopt means the reading did not go through, while an empty vector means it did and found
  // nothing; SelectedImages drops this difference.
  if (!FContext.Selection().GetSelectedItems(items, true)) return std::nullopt;
  std::vector<TImageDataPtr> records;
  for (TMyExplorerItem *item : items) records.push_back(item->GetImageDataPtr());
  return records;
}

std::vector<TImageDataPtr> TMapFileListAdapter::SelectedImages() {
  return LoadSelectedImages().value_or(std::vector<TImageDataPtr>());
}

int TMapFileListAdapter::VisibleSelectedCount() const { return FContext.Selection().Counts().VisibleSelected; }

QString TMapFileListAdapter::ItemFieldText(int id, int field) {
  TMyExplorerItem *item = Item(id);
  return item ? FContext.Selection().ItemFieldText(*item, field) : QString();
}

void TMapFileListAdapter::RepaintItems() { FContext.Selection().RepaintItems(); }

// --- The map's selections ---

TMapFileListAdapter::TMapSelectionScope::TMapSelectionScope(TMapFileListAdapter &files)
    : FFiles(files), FOld(files.FMapOriginatedFocus), FFocusedBefore(files.FocusedItemId()) {
  // The old flag and focus were kept by the initialisers above, so a scope opened inside another
  // finds FOld true and leaves noting the focus to the outer one.
  FFiles.FMapOriginatedFocus = true;
}

TMapFileListAdapter::TMapSelectionScope::~TMapSelectionScope() {
  FFiles.FMapOriginatedFocus = FOld;
  if (FOld) return;
  // The list tells of a new focus only after a pause, when this scope is gone.
  const int focused = FFiles.FocusedItemId();
  // An unchanged focus leaves FMapFocusedId alone, so a note from an earlier map selection that
  // still waits for its report is kept. Example: focus 4 before and 9 after notes 9.
  if (focused != FFocusedBefore) FFiles.FMapFocusedId = focused;
}

bool TMapFileListAdapter::TakeMapFocusSettled() {
  // Without the test for >= 0, no note (-1) and no focused item (-1) would count as a match. If
  // the map focused 9 and the user moved on to 5 before the report, 9 and 5 differ and the answer
  // is false.
  const bool mapsOwn = FMapFocusedId >= 0 && FMapFocusedId == FocusedItemId();
  FMapFocusedId = -1;
  return mapsOwn;
}

void TMapFileListAdapter::ClearFileSelection() {
  const auto scope = MapSelection();
  FContext.Selection().ClearFileSelection();
}

void TMapFileListAdapter::FocusFileByName(const QString &fileName) {
  const auto scope = MapSelection();
  IFileSelection &files = FContext.Selection();
  for (int row = 0; row < files.ItemRowCount(); ++row) {
    // The first row with this path wins, ignoring case; without a match the selection stays as it
    // was.
    if (files.ItemAtRow(row)->GetFilePath().compare(fileName, Qt::CaseInsensitive) == 0) {
      files.SelectFileByIndex(row);
      return;
    }
  }
}

void TMapFileListAdapter::SelectFileFromMap(int id) {
  const TMyExplorerItem *item = Item(id);
  if (!item) return;
  const auto scope = MapSelection();
  FContext.Selection().SelectFileByIndex(FContext.Selection().RowOfItem(item));
}

std::vector<int> TMapFileListAdapter::NearbyRows(double distance, const TGeoCoordinate &position) {
  IFileSelection &files = FContext.Selection();
  // Read with progress and Esc; a cancel goes on with the records read so far.
  files.EnsureAllDataRead();
  std::vector<int> rows;
  for (int row = 0; row < files.ItemRowCount(); ++row) {
    TMyExplorerItem *item = files.ItemAtRow(row);
    if (!HasImageData(item)) continue;
    TImageData &record = item->GetImageData();
    // IsLoaded() leaves out records that a cancelled reading did not reach. The margin of 0.1 lets
    // a distance of 0 still find an image exactly at the position, since 0 < 0.1 holds where 0 < 0
    // would not.
    if (record.IsLoaded() && record.HasPosition(0) &&
        GeoDistance(true, record.GetLatitude(0), record.GetLongitude(0), position.Latitude, position.Longitude) <
            distance + 0.1)
      rows.push_back(row);
  }
  return rows;
}

void TMapFileListAdapter::SelectRows(const std::vector<int> &rows, bool clearFirst) {
  const auto scope = MapSelection();
  FContext.Selection().SelectRows(rows, clearFirst);
}

void TMapFileListAdapter::SelectImagesNearby(double distance, const TGeoCoordinate &position) {
  SelectRows(NearbyRows(distance, position), false);
}

// Unknown ids and items without a row are dropped. When none remain, SelectRows still runs, so
// clearFirst is passed on with an empty list.
void TMapFileListAdapter::SelectImagesById(const QList<int> &ids, bool clearFirst) {
  std::vector<int> rows;
  for (int id : ids)
    if (const TMyExplorerItem *item = Item(id)) {
      const int row = FContext.Selection().RowOfItem(item);
      if (row >= 0) rows.push_back(row);
    }
  // The ids come in the caller's order, so rows such as 7, 2, 5 are brought to 2, 5, 7, the
  // ascending order NearbyRows also gives.
  std::sort(rows.begin(), rows.end());
  SelectRows(rows, clearFirst);
}

}  // namespace quorvel
