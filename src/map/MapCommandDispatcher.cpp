/*
 * Carries out the commands that the map page sends, each with its parameters as one
 * comma-separated text. Handle refuses rejected commands, then takes the fields off the front of
 * its own copy of that text and calls the map for what the page shows and the target for what the
 * program does. Longer commands go to private methods, which go on reading from the same text. The
 * one state kept between commands is m_FavoriteZoomPending, which links ZoomFavorite to a later
 * ClosedFavoriteHint.
 */
#include "map/MapCommandDispatcher.h"

#include <QUrl>

#include "common/Errors.h"
#include "common/IntArray.h"
#include "common/TextTools.h"
#include "common/WebAddress.h"
#include "map/GoogleMap.h"
#include "map/MapCommandTarget.h"

namespace quorvel {

namespace {

// Shortens params by the field it returns, so the order of the calls must follow the order of the
// page's fields.
QByteArray NextField(QByteArray &params) {
  QByteArray field;
  SplitFirst(params, ',', true, field);
  return field;
}

// Anything but R or r, an empty field too, counts as not the right button.
bool NextIsRightButton(QByteArray &params) {
  return NextField(params).trimmed().compare("R", Qt::CaseInsensitive) == 0;
}

// Does not report whether the text held a position; a caller that depends on it has to test
// IsValid() on the result.
TGeoCoordinate NextPosition(QByteArray &params) {
  TGeoCoordinate position;
  NextParamPosition(params, position.Latitude, position.Longitude);
  return position;
}

// Only numbers leave the page's id lists, so nothing else of the text reaches popups or the list.
QList<int> IdList(const QByteArray &text) {
  IntArray ids;
  CommaTextToIntArray(text, ids);
  return ids;
}

}  // namespace

void TMapCommandDispatcher::Handle(TMapToolCommandType command, QByteArray params) {
  // Tested before any field is taken, so the message shows the parameters whole.
  if (IsRejectedMapToolCommand(command))
    throw Error(QStringLiteral("No handling for %1 with param: %2")
                    .arg(MapToolCommandTypeToString(command), QString::fromUtf8(params)));
  // Shared by the cases for the number they read, which is not an image's id in each of them; it
  // is used only after NextParamInt has returned true.
  int id = 0;
  switch (command) {
    case TMapToolCommandType::AddDirection:
    case TMapToolCommandType::MovedPovMarker:
      AddDirection(params);
      break;
    case TMapToolCommandType::AssignPosMarkerToImages:
      m_Target.AssignPositionToSelected(m_Map.GetPosMarkerPosition(), kUnsetAltitude);
      break;
    case TMapToolCommandType::AssignFavoriteToImages:
      if (NextParamInt(params, id)) m_Target.AssignFavoriteToSelected(id);
      break;
    case TMapToolCommandType::AssignFavoriteToNearbyImages:
      if (NextParamInt(params, id)) m_Target.AssignFavoriteToNearbyImages(id);
      break;
    case TMapToolCommandType::AssignMapPosToImages:
      m_Target.AssignPositionToSelected(NextPosition(params), kUnsetAltitude);
      break;
    case TMapToolCommandType::AssignWaypointToImages: {
      // The waypoint's own id is text and comes first; id takes the number behind it.
      const QString waypointId = QString::fromUtf8(NextField(params));
      if (NextParamInt(params, id)) m_Target.AssignWaypointToSelected(waypointId, id);
      break;
    }
    case TMapToolCommandType::ClickedFavorite:
      ClickedFavorite(params);
      break;
    case TMapToolCommandType::ClickedMap: {
      const bool right = NextIsRightButton(params);
      const TGeoCoordinate position = NextPosition(params);
      if (right) m_Target.ShowMapPositionInfoWindow(position);
      break;
    }
    case TMapToolCommandType::ClickedPhotoMarker: {
      const bool right = NextIsRightButton(params);
      // The page may name an item that is no image, or is one no longer; such a click has no
      // effect.
      if (!NextParamInt(params, id) || !m_Target.IsImageItem(id)) break;
      // A left click on the image that already has the focus does not select it again.
      if (right)
        m_Target.ShowImageInfoWindow(id);
      else if (m_Target.FocusedImageId() != id)
        m_Target.SelectFileFromMap(id);
      break;
    }
    case TMapToolCommandType::ClickedPhotoMarkers: {
      const bool right = NextIsRightButton(params);
      const TGeoCoordinate position = NextPosition(params);
      // What is left of params after the button and the position is the list of the cluster's ids.
      if (right) m_Target.ShowClusterInfoWindow(position, IdList(params));
      break;
    }
    case TMapToolCommandType::ClickedPosMarker:
      if (NextIsRightButton(params)) m_Target.ShowPosMarkerInfoWindow();
      break;
    case TMapToolCommandType::ClickedPovMarker:
      if (NextIsRightButton(params)) m_Target.ShowDirectionInfoWindow();
      break;
    case TMapToolCommandType::ClickedWaypoint:
      // The first field is dropped unread, so the waypoint's click is passed on whatever it says.
      NextField(params);
      m_Target.ClickedWaypoint(QString::fromUtf8(NextField(params)));
      break;
    case TMapToolCommandType::ClosedFavoriteHint:
      // The first close after a ZoomFavorite only clears the flag and leaves the status text
      // alone; later ones update it.
      if (m_FavoriteZoomPending)
        m_FavoriteZoomPending = false;
      else
        m_Target.UpdateMapStatusText();
      break;
    case TMapToolCommandType::CopyData: {
      int kind = 0;
      if (!NextParamInt(params, id) || !m_Target.IsImageItem(id)) break;
      // Only a kind of 1 copies; another number, or none, pastes.
      if (NextParamInt(params, kind) && kind == 1)
        m_Target.CopyImageData(id);
      else
        m_Target.PasteImageData(id);
      break;
    }
    case TMapToolCommandType::DeleteDirection:
      m_Target.DeleteImageDirection(false);
      break;
    case TMapToolCommandType::DeleteDirectionDestCoord:
      m_Target.DeleteImageDirection(true);
      break;
    case TMapToolCommandType::EditFavorite:
      // Done before the id is read, so the popup goes even if no favourite can be edited.
      m_Map.HideMarkerPopup();
      if (NextParamInt(params, id)) m_Target.EditFavorite(id);
      break;
    case TMapToolCommandType::MovedFavorite:
      // The condition takes the id off the text first; only then does NextPosition find the
      // position at the front.
      if (NextParamInt(params, id)) m_Target.FavoriteMoved(id, NextPosition(params));
      break;
    case TMapToolCommandType::MovedPhotoMarker:
      if (NextParamInt(params, id) && m_Target.IsImageItem(id)) m_Target.PhotoMarkerMoved(id, NextPosition(params));
      break;
    case TMapToolCommandType::SelectNearbyImages:
      SelectNearbyImages(params);
      break;
    case TMapToolCommandType::SelectNearbyImagesByCoord: {
      const TGeoCoordinate position = NextPosition(params);
      // Here the number is the distance, the same first argument that SelectNearbyImages passes.
      if (NextParamInt(params, id)) m_Target.SelectImagesNearby(id, position);
      break;
    }
    case TMapToolCommandType::ZoomFavorite:
      if (!NextParamInt(params, id)) break;
      // Set before the popup is hidden, so that a close reported because of it already finds the
      // flag.
      m_FavoriteZoomPending = true;
      m_Map.HideMarkerPopup();
      m_Map.ZoomFavorite(id);
      break;
    case TMapToolCommandType::SelectedFavorite:
      if (!NextParamInt(params, id)) break;
      m_Target.SelectMapFavorite(id);
      // Other favourites' circles stay as they are, unlike after a left click in ClickedFavorite.
      m_Map.ShowFavoriteCircle(id, true);
      if (NextIsRightButton(params)) m_Target.ShowFavoriteInfoWindow(id);
      break;
    case TMapToolCommandType::SelectPhotos:
      // "+3,7" passes false as the second argument and "3,7" passes true. IdList does not shorten
      // params, so the sign is still there to test.
      m_Target.SelectImagesById(IdList(params), !params.startsWith('+'));
      break;
    case TMapToolCommandType::ClickedAttributionLink:
      OpenAttributionLink(params);
      break;
    default:
      break;  // the page reports these; the program has nothing to do for them
  }
}

void TMapCommandDispatcher::AddDirection(QByteArray &params) {
  int id = 0;
  const bool hasId = NextParamInt(params, id);
  const TGeoCoordinate destination = NextPosition(params);
  const int focused = m_Target.FocusedImageId();
  // Without a focused image nothing is done, even if the id is a good one.
  if (focused < 0 || !hasId) return;
  // SetImageDirection is given no id, so the marker's image must become the focused one first. An
  // id without a file name stops here, before the selection is cleared.
  if (focused != id) {
    const QString fileName = m_Target.ItemFileName(id);
    if (fileName.isEmpty()) return;
    m_Target.ClearFileSelection();
    m_Target.FocusFileByName(fileName);
  }
  // No angle is passed, only the destination; the first argument is true when that destination
  // cannot be used.
  m_Target.SetImageDirection(!destination.IsValid(), kUnsetDirection, destination);
}

void TMapCommandDispatcher::ClickedFavorite(QByteArray &params) {
  const bool right = NextIsRightButton(params);
  int id = 0;
  if (!NextParamInt(params, id)) return;
  if (right) {
    m_Target.SelectMapFavorite(id);
    // The favourite is selected before its window opens, as in the SelectedFavorite command.
    m_Target.ShowFavoriteInfoWindow(id);
  } else if (m_Map.GetSelectedFavoriteId() == id) {
    // A left click on the favourite already selected only switches its circle.
    m_Map.ToggleFavoriteCircle(id);
  } else {
    m_Target.SelectMapFavorite(id);
    // All circles go off first; the other way round this would also hide the one just shown.
    m_Map.ShowAllFavoriteCircles(false);
    m_Map.ShowFavoriteCircle(id, true);
  }
}

void TMapCommandDispatcher::SelectNearbyImages(QByteArray &params) {
  int id = 0;
  int distance = 0;
  if (!NextParamInt(params, id) || !NextParamInt(params, distance)) return;
  TGeoCoordinate position;
  // A positive id measures from that image's camera, 0 or less from the position marker: 12 and
  // 500 select around image 12 with distance 500, 0 and 500 around the marker.
  if (id > 0) {
    if (!m_Target.IsImageItem(id) || !m_Target.ImageCameraPosition(id, position)) return;
  } else {
    position = m_Map.GetPosMarkerPosition();
  }
  if (position.IsValid()) m_Target.SelectImagesNearby(distance, position);
}

// The page is outside code: only web addresses are opened, never files or other handlers.
void TMapCommandDispatcher::OpenAttributionLink(const QByteArray &params) {
  const QString text = QString::fromUtf8(params).trimmed();
  // Strict parsing leaves a malformed address invalid, where Qt's tolerant mode would try to
  // repair it.
  const QUrl url(text, QUrl::StrictMode);
  if (IsWebAddress(url)) {
    m_Target.OpenUrl(url);
    return;
  }
  // A refused address ends up in the map's log with its text and the reason, and the command ends
  // normally.
  m_Map.AddLogItem(QStringLiteral("Callback: \"%1\"").arg(text), QStringLiteral("Not a web address, not opened"));
}

}  // namespace quorvel
