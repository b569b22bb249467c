/*
 * Handles a photo marker dragged on the map: the user chooses between moving the selected images
 * there and making the spot their direction target.
 */
#include "map/MapMarkerMove.h"

#include <QFileInfo>

#include "map/GoogleMap.h"
#include "map/MapImageDirections.h"
#include "map/MapPhotoMarkers.h"

namespace quorvel {

void TMapMarkerMove::PhotoMarkerMoved(int id, double latitude, double longitude) {
  // An image that has the focus already is not selected again, so this call leaves a multiple
  // selection alone.
  if (m_Host.FocusedItemId() != id) m_Host.SelectFileFromMap(id);
  const TImageDataPtr record = m_Host.ItemImageData(id);
  if (!record || !IsValidCoordinate(latitude, longitude)) return;
  if (SameCoordinate(latitude, record->GetLatitude(0), longitude, record->GetLongitude(0), kCoordinateTolerance))
    return;
  const QString fileName =
      m_Host.SelectedImageCount() < 2 ? QFileInfo(m_Host.ItemFileName(id)).fileName() : QString();
  const std::optional<bool> addDirection =
      m_Host.AskMoveOrAddDirection(fileName, m_Host.AddDirectionOnMarkerMove());
  if (!addDirection) {
    // No answer means cancelled: the record still has its old position, so sending its marker
    // again puts the dragged one back.
    m_Map.AddPhotoMarker(BuildPhotoMarker(id, *record, false));
    m_Map.SelectPhotoMarker(id, false);
    return;
  }
  m_Host.SetAddDirectionOnMarkerMove(*addDirection);
  if (*addDirection)
    m_Directions.SetDirectionOfSelectedImages(false, kUnsetDirection, latitude, longitude);
  else
    m_Host.AssignPositionToSelected({latitude, longitude}, kUnsetAltitude);
}

}  // namespace quorvel
