/*
 * Handles a photo marker dropped at a new place: the user chooses whether the selected images move
 * there or look at that point. The dragged item is selected first unless it already has the focus,
 * so dragging the focused marker acts on the whole selection.
 */
#include "map/images/MapMarkerMove.h"

#include <QFileInfo>

#include "map/images/MapImageDirections.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

void TMapMarkerMove::PhotoMarkerMoved(int id, double latitude, double longitude) {
  if (FHost.FocusedItemId() != id) FHost.SelectFileFromMap(id);
  const TImageDataPtr record = FHost.ItemImageData(id);
  if (!record || !IsValidCoordinate(latitude, longitude)) return;
  // A drop within the tolerance of the old position asks nothing.
  if (SameCoordinate(latitude, record->GetLatitude(0), longitude, record->GetLongitude(0), kCoordinateTolerance))
    return;
  const QString fileName =
      FHost.SelectedImageCount() < 2 ? QFileInfo(FHost.ItemFileName(id)).fileName() : QString();
  const std::optional<bool> addDirection =
      FHost.AskMoveOrAddDirection(fileName, FHost.AddDirectionOnMarkerMove());
  if (!addDirection) {
    // Cancelling leaves the record untouched, so a marker built from it returns to the old place.
    FMap.AddPhotoMarker(BuildPhotoMarker(id, *record, false));
    FMap.SelectPhotoMarker(id, false);
    return;
  }
  FHost.SetAddDirectionOnMarkerMove(*addDirection);
  if (*addDirection)
    FDirections.SetDirectionOfSelectedImages(false, kUnsetDirection, latitude, longitude);
  else
    FHost.AssignPositionToSelected({latitude, longitude}, kUnsetAltitude);
}

}  // namespace quorvel
