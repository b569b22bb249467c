/*
 * Decides which images have a marker on the map page and keeps the file list's shown flags in step
 * with it. Records become markers through BuildPhotoMarker, are gathered in one list and handed to
 * the map in one call; the focused image has its own path, which also selects its marker. Two id
 * sets and the all-shown flag remember items whose marker should come back, and UpdateImageMarkers
 * consults them. Clearing or reloading the map forgets them first.
 */
#include "map/markers/MapPhotoMarkers.h"

#include "imagedata/record/ImageDataFields.h"
#include "map/markers/MapFileList.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

TGooglePhotoMarker BuildPhotoMarker(int id, TImageData &record, bool withSortValue) {
  TGooglePhotoMarker marker;
  marker.Id = id;
  // Coordinate pair 0 is the camera position where the marker stands, pair 1 the point the image
  // looks at.
  marker.Position = {record.GetLatitude(0), record.GetLongitude(0)};
  marker.ViewPoint = {record.GetLatitude(1), record.GetLongitude(1)};
  marker.Direction = record.GetImageDirection();
  marker.FocalLength = record.GetFocalLength35mm();
  marker.Portrait = record.FPortrait;
  if (withSortValue && record.HasTakenDate())
    marker.SortValue = record.GetValueText(TImageDataItemType::ExifTakenDate, 0, false, false, false, false,
                                           QString(), 0, QString());
  return marker;
}

bool TMapPhotoMarkers::ShowImagesOnMap(bool resend, bool selectedOnly) {
  if (!FMap.IsReady() || FFiles.VisibleFileCount() == 0) return true;
  const QList<int> ids = FFiles.ItemIds();
  const int count = selectedOnly ? FFiles.SelectedImageCount() : static_cast<int>(ids.size());
  // With selectedOnly the selected count decides: 3 selected of 500 run without progress, 11
  // selected do not. Begin still gets the full list size, because the loop steps through all ids
  // either way.
  const bool longOperation = count > kLongOperationItems;
  if (longOperation && BeginLongOperation && !BeginLongOperation(static_cast<int>(ids.size()))) return false;

  TGooglePhotoMarkerList markers;
  bool cancelled = false;
  for (int id : ids) {
    if ((!selectedOnly || FFiles.IsItemSelected(id)) && FFiles.IsItemVisible(id)) {
      const TImageDataPtr record = FFiles.ItemImageData(id);
      try {
        // The record has to be loaded before its position is asked for. Without resend, items
        // already shown are passed over, so a repeated call sends just the new ones.
        if (record && record->EnsureLoaded() && record->HasPosition(0) && (resend || !FFiles.MarkerShown(id))) {
          markers.append(BuildPhotoMarker(id, *record, true));
          FFiles.SetMarkerShown(id, true);
        }
      } catch (const std::exception &) {
        // One unreadable record must not keep the other markers off the map.
      }
    }
    if (longOperation && LongOperationStep && LongOperationStep()) {
      cancelled = true;
      break;
    }
  }
  // A cancelled or selection-only run has not covered the whole list, so it must not make
  // UpdateImageMarkers treat all visible items as wanted. Markers gathered before the cancel are
  // still sent, matching the flags set in the loop.
  if (!selectedOnly && !cancelled) FAllFilesShown = true;
  FMap.AddPhotoMarkers(markers, resend);
  ShowFocusedImageOnMap(false, false);
  if (longOperation && EndLongOperation) EndLongOperation();
  return true;
}

void TMapPhotoMarkers::ShowFocusedImageOnMap(bool center, bool onlyDirection) {
  if (onlyDirection && !ShowFocusedDirection) return;
  if (FFiles.IsMapShown()) {
    const int id = FFiles.FocusedItemId();
    const TImageDataPtr record = id >= 0 ? FFiles.ItemImageData(id) : nullptr;
    if (record && !record->IsLoaded()) {
      // A direction refresh does not load a record, and this return skips the status text as well.
      if (onlyDirection) return;
      record->EnsureLoaded();
    }
    if (record && record->IsLoaded() && record->HasPosition(0)) {
      // The focused image gets a marker even when the other files were not put on the map; it has
      // to be there before it is selected.
      if (!FFiles.MarkerShown(id)) {
        FMap.AddPhotoMarker(BuildPhotoMarker(id, *record, false));
        FFiles.SetMarkerShown(id, true);
      }
      FMap.SelectPhotoMarker(id, center);
      if (!onlyDirection && record->HasImageDirection() && OnFocusedDirectionShown) OnFocusedDirectionShown(*record);
    } else if (!onlyDirection) {
      FMap.SelectPhotoMarker(-1, false);
    }
  }
  if (OnStatusTextChanged) OnStatusTextChanged();
}

void TMapPhotoMarkers::ResendShownMarkers() {
  TGooglePhotoMarkerList markers;
  for (int id : FFiles.ItemIds()) {
    // Records are taken as they are: one that is not loaded is skipped rather than read, and the
    // shown flags stay unchanged.
    if (!FFiles.MarkerShown(id)) continue;
    const TImageDataPtr record = FFiles.ItemImageData(id);
    if (record && record->IsLoaded() && record->HasPosition(0)) markers.append(BuildPhotoMarker(id, *record, true));
  }
  // Markers that the page holds already are replaced in place, without moving the map.
  FMap.AddPhotoMarkers(markers, false);
}

void TMapPhotoMarkers::UpdateImageMarkers(const QList<int> &ids) {
  const int focused = FFiles.FocusedItemId();
  bool focusedChanged = false;
  TGooglePhotoMarkerList markers;
  for (int id : ids) {
    focusedChanged = focusedChanged || id == focused;
    const bool shown = FFiles.MarkerShown(id);
    // An item whose record lost its position is wanted whether visible or not; the two other
    // grounds count only while the item is visible.
    const bool wanted = FPositionLost.contains(id) ||
                        ((FAllFilesShown || FHiddenByFilter.contains(id)) && FFiles.IsItemVisible(id));
    if (!shown && !wanted) continue;
    const TImageDataPtr record = FFiles.ItemImageData(id);
    bool positioned = false;
    try {
      positioned = record && record->EnsureLoaded() && record->HasPosition(0);
    } catch (const std::exception &) {
      // An unreadable record shows no position.
    }
    if (positioned) {
      markers.append(BuildPhotoMarker(id, *record, true));
      FFiles.SetMarkerShown(id, true);
      FPositionLost.remove(id);
      FHiddenByFilter.remove(id);
    } else if (shown) {
      // The page drops a marker sent without a position.
      if (record) markers.append(BuildPhotoMarker(id, *record, true));
      else FMap.QueuePhotoMarkerRemoval(id);
      FFiles.SetMarkerShown(id, false);
      // A record whose loading threw ends up here too, so the next update of the item tries it
      // again.
      if (record) FPositionLost.insert(id);
    }
  }
  FMap.AddPhotoMarkers(markers, false);
  if (focusedChanged) ShowFocusedImageOnMap(false, false);
}

void TMapPhotoMarkers::VisibilityChanged(const QList<int> &hidden, const QList<int> &shownAgain) {
  for (int id : hidden) {
    // Only items that had a marker are remembered, so lifting the filter does not by itself bring
    // markers that were not there before.
    if (!FFiles.MarkerShown(id)) continue;
    FMap.QueuePhotoMarkerRemoval(id);
    FFiles.SetMarkerShown(id, false);
    FHiddenByFilter.insert(id);
  }
  if (!shownAgain.isEmpty()) UpdateImageMarkers(shownAgain);
}

void TMapPhotoMarkers::ForgetWantedMarkers() {
  FAllFilesShown = false;
  FPositionLost.clear();
  FHiddenByFilter.clear();
}

void TMapPhotoMarkers::RemoveAllMarkers() {
  ForgetWantedMarkers();
  if (FMap.IsReady()) FMap.RemoveAllPhotoMarkers();
  for (int id : FFiles.ItemIds()) FFiles.SetMarkerShown(id, false);
}

void TMapPhotoMarkers::HideAllMarkers() {
  ForgetWantedMarkers();
  FMap.RemoveAllPhotoMarkers();
  for (int id : FFiles.ItemIds())
    if (FFiles.IsItemVisible(id)) FFiles.SetMarkerShown(id, false);
  // Comes after the flags are cleared, because a marker is added only for an item whose flag is
  // off.
  ShowFocusedImageOnMap(false, false);
}

void TMapPhotoMarkers::PageReloaded() {
  ForgetWantedMarkers();
  for (int id : FFiles.ItemIds()) FFiles.SetMarkerShown(id, false);
}

}  // namespace quorvel
