/*
 * Keeps the photo markers on the map page in step with the file list. Records become markers
 * through BuildPhotoMarker, and a shown flag per list item tells which markers the page holds.
 * FAllFilesShown and FPositionLost remember which images without a marker should get one as soon
 * as they have a position; UpdateImageMarkers relies on both. Removing, hiding or reloading resets
 * this memory together with the flags.
 */
#include "map/MapPhotoMarkers.h"

#include "imagedata/record/ImageDataFields.h"
#include "map/GoogleMap.h"
#include "map/MapFileList.h"

namespace quorvel {

// Index 0 is the image's own position and index 1 the point it looks at. The sort value is filled
// on request, and just for records with a taken date.
TGooglePhotoMarker BuildPhotoMarker(int id, TImageData &record, bool withSortValue) {
  TGooglePhotoMarker marker;
  marker.Id = id;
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

// Returns false only when BeginLongOperation refuses the start. A cancel during the loop still
// returns true, and the markers gathered so far are sent.
bool TMapPhotoMarkers::ShowImagesOnMap(bool resend, bool selectedOnly) {
  if (!m_Map.IsReady() || m_Files.VisibleFileCount() == 0) return true;
  const QList<int> ids = m_Files.ItemIds();
  const int count = selectedOnly ? m_Files.SelectedImageCount() : static_cast<int>(ids.size());
  const bool longOperation = count > kLongOperationItems;
  // The loop takes a step for each list item, selected or not, so the progress total is the whole
  // list even when the selection decides whether the operation is long.
  if (longOperation && BeginLongOperation && !BeginLongOperation(static_cast<int>(ids.size()))) return false;

  TGooglePhotoMarkerList markers;
  bool cancelled = false;
  for (int id : ids) {
    if ((!selectedOnly || m_Files.IsItemSelected(id)) && m_Files.IsItemVisible(id)) {
      const TImageDataPtr record = m_Files.ItemImageData(id);
      try {
        if (record && record->EnsureLoaded() && record->HasPosition(0) && (resend || !m_Files.MarkerShown(id))) {
          markers.append(BuildPhotoMarker(id, *record, true));
          // The flag is set before the markers go out, which is why a cancelled run must still
          // reach AddPhotoMarkers.
          m_Files.SetMarkerShown(id, true);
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
  // After a full run, images that gain a position later get their marker from UpdateImageMarkers.
  if (!selectedOnly && !cancelled) FAllFilesShown = true;
  m_Map.AddPhotoMarkers(markers, resend);
  ShowFocusedImageOnMap(false, false);
  if (longOperation && EndLongOperation) EndLongOperation();
  return true;
}

void TMapPhotoMarkers::ShowFocusedImageOnMap(bool center, bool onlyDirection) {
  if (onlyDirection && !ShowFocusedDirection) return;
  if (m_Files.IsMapShown()) {
    const int id = m_Files.FocusedItemId();
    const TImageDataPtr record = id >= 0 ? m_Files.ItemImageData(id) : nullptr;
    if (record && !record->IsLoaded()) {
      // A direction-only refresh never loads a record; it leaves before the status text is
      // touched.
      if (onlyDirection) return;
      record->EnsureLoaded();
    }
    if (record && record->IsLoaded() && record->HasPosition(0)) {
      if (!m_Files.MarkerShown(id)) {
        m_Map.AddPhotoMarker(BuildPhotoMarker(id, *record, false));
        m_Files.SetMarkerShown(id, true);
      }
      m_Map.SelectPhotoMarker(id, center);
      if (!onlyDirection && record->HasImageDirection() && OnFocusedDirectionShown) OnFocusedDirectionShown(*record);
    } else if (!onlyDirection) {
      // Id -1 clears the selection on the map when the focused item has no position to show.
      m_Map.SelectPhotoMarker(-1, false);
    }
  }
  if (OnStatusTextChanged) OnStatusTextChanged();
}

void TMapPhotoMarkers::ResendShownMarkers() {
  TGooglePhotoMarkerList markers;
  for (int id : m_Files.ItemIds()) {
    if (!m_Files.MarkerShown(id)) continue;
    const TImageDataPtr record = m_Files.ItemImageData(id);
    // Records not loaded at this moment are passed over, not loaded.
    if (record && record->IsLoaded() && record->HasPosition(0)) markers.append(BuildPhotoMarker(id, *record, true));
  }
  // Markers that the page holds already are replaced in place, without moving the map.
  m_Map.AddPhotoMarkers(markers, false);
}

// Refreshes the markers of changed images. Suppose image 7 is shown and loses its position: its
// flag is cleared and 7 enters FPositionLost. When an undo restores the position, 7 is no longer
// shown but is found in that set, so its marker returns and it leaves the set.
void TMapPhotoMarkers::UpdateImageMarkers(const QList<int> &ids) {
  const int focused = m_Files.FocusedItemId();
  bool focusedChanged = false;
  TGooglePhotoMarkerList markers;
  for (int id : ids) {
    focusedChanged = focusedChanged || id == focused;
    const bool shown = m_Files.MarkerShown(id);
    if (!shown && !FPositionLost.contains(id) && !(FAllFilesShown && m_Files.IsItemVisible(id))) continue;
    const TImageDataPtr record = m_Files.ItemImageData(id);
    bool positioned = false;
    try {
      positioned = record && record->EnsureLoaded() && record->HasPosition(0);
    } catch (const std::exception &) {
      // An unreadable record shows no position.
    }
    if (positioned) {
      markers.append(BuildPhotoMarker(id, *record, true));
      m_Files.SetMarkerShown(id, true);
      FPositionLost.remove(id);
    } else if (shown) {
      // The page drops a marker sent without a position.
      if (record) markers.append(BuildPhotoMarker(id, *record, true));
      else m_Map.QueuePhotoMarkerRemoval(id);
      m_Files.SetMarkerShown(id, false);
      if (record) FPositionLost.insert(id);
    }
  }
  m_Map.AddPhotoMarkers(markers, false);
  // Comes after the markers were sent, and once at most, however many ids were given.
  if (focusedChanged) ShowFocusedImageOnMap(false, false);
}

// From here on UpdateImageMarkers refreshes just the markers still flagged as shown, until images
// are shown or lose their position again.
void TMapPhotoMarkers::ForgetWantedMarkers() {
  FAllFilesShown = false;
  FPositionLost.clear();
}

void TMapPhotoMarkers::RemoveAllMarkers() {
  ForgetWantedMarkers();
  if (m_Map.IsReady()) m_Map.RemoveAllPhotoMarkers();
  for (int id : m_Files.ItemIds()) m_Files.SetMarkerShown(id, false);
}

void TMapPhotoMarkers::HideAllMarkers() {
  ForgetWantedMarkers();
  m_Map.RemoveAllPhotoMarkers();
  for (int id : m_Files.ItemIds())
    if (m_Files.IsItemVisible(id)) m_Files.SetMarkerShown(id, false);
  // With its flag cleared above, a visible focused image gets its marker sent again and stays as
  // the one on the map.
  ShowFocusedImageOnMap(false, false);
}

// A fresh page holds no markers, so the flags are cleared without a call to the page.
void TMapPhotoMarkers::PageReloaded() {
  ForgetWantedMarkers();
  for (int id : m_Files.ItemIds()) m_Files.SetMarkerShown(id, false);
}

}  // namespace quorvel
