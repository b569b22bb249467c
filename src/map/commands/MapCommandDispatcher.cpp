/*
 * Carries out the commands that the map page reports as a command type and a comma-separated text.
 * Handle rejects unwelcome commands, reads the parameters and calls the main window through
 * FTarget or the map through FMap; longer cases have their own methods. The readers take fields
 * off the front of the same byte array, so they must be called in the order of the fields.
 * Commands with unusable numbers or ids are mostly dropped silently.
 */
#include "map/commands/MapCommandDispatcher.h"

#include <QUrl>

#include "common/base/Errors.h"
#include "common/text/TextTools.h"
#include "common/values/IntArray.h"
#include "common/web/WebAddress.h"
#include "map/commands/MapCommandTarget.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

namespace {

// Shortens params by the field it returns, so each call gives the next one.
QByteArray NextField(QByteArray &params) {
  QByteArray field;
  SplitFirst(params, ',', true, field);
  return field;
}

bool NextIsRightButton(QByteArray &params) {
  return NextField(params).trimmed().compare("R", Qt::CaseInsensitive) == 0;
}

// Reports no failure of its own; a caller that depends on a usable position has to test IsValid,
// as AddDirection does.
TGeoCoordinate NextPosition(QByteArray &params) {
  TGeoCoordinate position;
  NextParamPosition(params, position.Latitude, position.Longitude);
  return position;
}

// Only numbers leave the page's id lists, so nothing else of the text reaches popups or the list.
QList<int> ParsedIdList(const QByteArray &text) {
  IntArray ids;
  CommaTextToIntArray(text, ids);
  return ids;
}

}  // namespace

// Takes params by value because reading uses them up. A rejected command throws before anything is
// read, so the message holds the full text.
void TMapCommandDispatcher::Handle(TMapToolCommandType command, QByteArray params) {
  if (IsRejectedMapToolCommand(command))
    throw Error(QStringLiteral("No handling for %1 with param: %2")
                    .arg(MapToolCommandTypeToString(command), QString::fromUtf8(params)));
  int id = 0;
  switch (command) {
    case TMapToolCommandType::AddDirection:
    case TMapToolCommandType::MovedPovMarker:
      AddDirection(params);
      break;
    case TMapToolCommandType::AssignPosMarkerToImages:
      FTarget.AssignPositionToSelected(FMap.GetPosMarkerPosition(), kUnsetAltitude);
      break;
    case TMapToolCommandType::AssignFavoriteToImages:
      if (NextParamInt(params, id)) FTarget.AssignFavoriteToSelected(id);
      break;
    case TMapToolCommandType::AssignFavoriteToNearbyImages:
      if (NextParamInt(params, id)) FTarget.AssignFavoriteToNearbyImages(id);
      break;
    case TMapToolCommandType::AssignMapPosToImages:
      FTarget.AssignPositionToSelected(NextPosition(params), kUnsetAltitude);
      break;
    case TMapToolCommandType::AssignWaypointToImages: {
      // The waypoint id is text and comes first; the number after it names the target field.
      const QString waypointId = QString::fromUtf8(NextField(params));
      if (NextParamInt(params, id)) FTarget.AssignWaypointToSelected(waypointId, id);
      break;
    }
    case TMapToolCommandType::ClickedFavorite:
      ClickedFavorite(params);
      break;
    case TMapToolCommandType::ClickedMap: {
      const bool right = NextIsRightButton(params);
      const TGeoCoordinate position = NextPosition(params);
      // The position is read either way, but a left click on the bare map has no effect here.
      if (right) FTarget.ShowMapPositionInfoWindow(position);
      break;
    }
    case TMapToolCommandType::ClickedPhotoMarker: {
      const bool right = NextIsRightButton(params);
      if (!NextParamInt(params, id) || !FTarget.IsImageItem(id)) break;
      if (right)
        FTarget.ShowImageInfoWindow(id);
      else if (FTarget.FocusedImageId() != id)
        FTarget.SelectFileFromMap(id);
      break;
    }
    case TMapToolCommandType::ClickedPhotoMarkers: {
      const bool right = NextIsRightButton(params);
      const TGeoCoordinate position = NextPosition(params);
      // What remains of params after button and position is the id list of the cluster: in "R",
      // position, "3,4" the ids are 3 and 4.
      if (right) FTarget.ShowClusterInfoWindow(position, ParsedIdList(params));
      break;
    }
    case TMapToolCommandType::ClickedPosMarker:
      if (NextIsRightButton(params)) FTarget.ShowPosMarkerInfoWindow();
      break;
    case TMapToolCommandType::ClickedPovMarker:
      if (NextIsRightButton(params)) FTarget.ShowDirectionInfoWindow();
      break;
    case TMapToolCommandType::ClickedWaypoint:
      // The first field is not needed for waypoints, but it must be taken off to reach the id
      // behind it.
      NextField(params);
      FTarget.ClickedWaypoint(QString::fromUtf8(NextField(params)));
      break;
    case TMapToolCommandType::ClosedFavoriteHint:
      // ZoomFavorite sets this flag, and the next closed hint just clears it; later ones update
      // the status text again.
      if (FFavoriteZoomPending)
        FFavoriteZoomPending = false;
      else
        FTarget.UpdateMapStatusText();
      break;
    case TMapToolCommandType::CopyData: {
      int kind = 0;
      if (!NextParamInt(params, id) || !FTarget.IsImageItem(id)) break;
      // Kind 1 copies. Another number, or none at all, pastes: "12,1" copies from item 12 and "12"
      // pastes to it.
      if (NextParamInt(params, kind) && kind == 1)
        FTarget.CopyImageData(id);
      else
        FTarget.PasteImageData(id);
      break;
    }
    case TMapToolCommandType::DeleteDirection:
      FTarget.DeleteImageDirection(false);
      break;
    case TMapToolCommandType::DeleteDirectionDestCoord:
      FTarget.DeleteImageDirection(true);
      break;
    case TMapToolCommandType::EditFavorite:
      FMap.HideMarkerPopup();
      if (NextParamInt(params, id)) FTarget.EditFavorite(id);
      break;
    case TMapToolCommandType::MovedFavorite:
      if (NextParamInt(params, id)) FTarget.FavoriteMoved(id, NextPosition(params));
      break;
    case TMapToolCommandType::MovedPhotoMarker:
      if (NextParamInt(params, id) && FTarget.IsImageItem(id)) FTarget.PhotoMarkerMoved(id, NextPosition(params));
      break;
    case TMapToolCommandType::SelectNearbyImages:
      SelectNearbyImages(params);
      break;
    case TMapToolCommandType::SelectNearbyImagesByCoord: {
      const TGeoCoordinate position = NextPosition(params);
      // Here id holds the distance, which follows the position in the text.
      if (NextParamInt(params, id)) FTarget.SelectImagesNearby(id, position);
      break;
    }
    case TMapToolCommandType::ZoomFavorite:
      if (!NextParamInt(params, id)) break;
      // Set before the popup is hidden, so that a hint closed by these calls already finds the
      // flag.
      FFavoriteZoomPending = true;
      FMap.HideMarkerPopup();
      FMap.ZoomFavorite(id);
      break;
    case TMapToolCommandType::SelectedFavorite:
      if (!NextParamInt(params, id)) break;
      FTarget.SelectMapFavorite(id);
      FMap.ShowFavoriteCircle(id, true);
      if (NextIsRightButton(params)) FTarget.ShowFavoriteInfoWindow(id);
      break;
    case TMapToolCommandType::SelectPhotos:
      // A leading plus adds the photos to the selection; without it the selection is cleared
      // first.
      FTarget.SelectImagesById(ParsedIdList(params), !params.startsWith('+'));
      break;
    case TMapToolCommandType::ClickedAttributionLink:
      OpenAttributionLink(params);
      break;
    default:
      break;  // the page reports these; the program has nothing to do for them
  }
}

// Points the image with the given id at a destination. It needs a focused image to begin with, and
// moves the focus if that is another one.
void TMapCommandDispatcher::AddDirection(QByteArray &params) {
  int id = 0;
  const bool hasId = NextParamInt(params, id);
  const TGeoCoordinate destination = NextPosition(params);
  const int focused = FTarget.FocusedImageId();
  if (focused < 0 || !hasId) return;
  if (focused != id) {
    const QString fileName = FTarget.ItemFileName(id);
    if (fileName.isEmpty()) return;
    FTarget.ClearFileSelection();
    FTarget.FocusFileByName(fileName);
  }
  // Without a valid destination the call is limited to the focused image; with one it covers the
  // selected images.
  FTarget.SetImageDirection(!destination.IsValid(), kUnsetDirection, destination);
}

// A right click selects the favourite and opens its info window. A left click on the selected
// favourite toggles its circle; on another one it moves the selection.
void TMapCommandDispatcher::ClickedFavorite(QByteArray &params) {
  const bool right = NextIsRightButton(params);
  int id = 0;
  if (!NextParamInt(params, id)) return;
  if (right) {
    FTarget.SelectMapFavorite(id);
    FTarget.ShowFavoriteInfoWindow(id);
  } else if (FMap.GetSelectedFavoriteId() == id) {
    FMap.ToggleFavoriteCircle(id);
  } else {
    FTarget.SelectMapFavorite(id);
    // All circles are hidden first, so that the one of the new favourite is the only one left.
    FMap.ShowAllFavoriteCircles(false);
    FMap.ShowFavoriteCircle(id, true);
  }
}

// Reads an id and a distance. An id above 0 searches around that image's camera position; 0 or
// less searches around the position marker.
void TMapCommandDispatcher::SelectNearbyImages(QByteArray &params) {
  int id = 0;
  int distance = 0;
  if (!NextParamInt(params, id) || !NextParamInt(params, distance)) return;
  TGeoCoordinate position;
  if (id > 0) {
    if (!FTarget.IsImageItem(id) || !FTarget.ImageCameraPosition(id, position)) return;
  } else {
    position = FMap.GetPosMarkerPosition();
  }
  if (position.IsValid()) FTarget.SelectImagesNearby(distance, position);
}

// The page is outside code: only web addresses are opened, never files or other handlers.
void TMapCommandDispatcher::OpenAttributionLink(const QByteArray &params) {
  const QString text = QString::fromUtf8(params).trimmed();
  // Strict mode keeps QUrl from repairing malformed text, as its tolerant default would, before
  // the address is tested.
  const QUrl url(text, QUrl::StrictMode);
  if (IsWebAddress(url)) {
    FTarget.OpenUrl(url);
    return;
  }
  FMap.AddLogItem(QStringLiteral("Callback: \"%1\"").arg(text), QStringLiteral("Not a web address, not opened"));
}

}  // namespace quorvel
