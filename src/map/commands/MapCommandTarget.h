#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "geo/GeoValues.h"

namespace quorvel {

// What the map's commands do in the main window: the file list, the records, favourites, tracks and
// info windows. The main window implements it; tests use a recording fake.
class IMapCommandTarget {
 public:
  virtual ~IMapCommandTarget() = default;

  // File list. Ids are file-list item ids; an id naming no image item gives false or nothing.
  virtual bool IsImageItem(int id) = 0;
  virtual int FocusedImageId() = 0;  // -1 when the focused item is no image or nothing is focused
  virtual QString ItemFileName(int id) = 0;
  virtual bool ImageCameraPosition(int id, TGeoCoordinate &position) = 0;
  virtual void ClearFileSelection() = 0;
  virtual void FocusFileByName(const QString &fileName) = 0;
  // Makes the item the only selected and focused one without showing it on the map again.
  virtual void SelectFileFromMap(int id) = 0;
  virtual void SelectImagesNearby(double distance, const TGeoCoordinate &position) = 0;
  virtual void SelectImagesById(const QList<int> &ids, bool clearFirst) = 0;

  // Records of the selected images, each in one undo group.
  virtual void AssignPositionToSelected(const TGeoCoordinate &position, double altitude) = 0;
  virtual void AssignFavoriteToSelected(int favoriteId) = 0;
  // The images within the favourite's radius (at its position when it has none) become the
  // selection and get its data as an assignment at the favourite does; they keep their positions
  // unless the favourite snaps them.
  virtual void AssignFavoriteToNearbyImages(int favoriteId) = 0;
  virtual void AssignWaypointToSelected(const QString &waypointId, int fieldNumber) = 0;
  // angle kUnsetDirection: none given; onlyFocused: the focused image instead of the selected ones.
  virtual void SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &destination) = 0;
  virtual void DeleteImageDirection(bool keepAngle) = 0;
  virtual void PhotoMarkerMoved(int id, const TGeoCoordinate &position) = 0;
  virtual void CopyImageData(int id) = 0;
  virtual void PasteImageData(int id) = 0;

  // Favourites and tracks.
  virtual void SelectMapFavorite(int favoriteId) = 0;
  virtual void FavoriteMoved(int favoriteId, const TGeoCoordinate &position) = 0;
  // Opens the favourites dialog on that favourite; nothing for an unknown one.
  virtual void EditFavorite(int favoriteId) = 0;
  virtual void ClickedWaypoint(const QString &waypointId) = 0;

  // Info windows and the status text.
  virtual void ShowImageInfoWindow(int id) = 0;
  virtual void ShowMapPositionInfoWindow(const TGeoCoordinate &position) = 0;
  virtual void ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) = 0;
  virtual void ShowPosMarkerInfoWindow() = 0;
  virtual void ShowDirectionInfoWindow() = 0;
  virtual void ShowFavoriteInfoWindow(int favoriteId) = 0;
  virtual void UpdateMapStatusText() = 0;

  virtual void OpenUrl(const QUrl &url) = 0;
};

}  // namespace quorvel
