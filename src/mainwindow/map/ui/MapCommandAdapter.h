/*
 * Lets the map's commands reach the file list, the image records and the panels through a single
 * interface, IMapCommandTarget. The collaborators are held by reference and belong to others,
 * while the two popup helpers are members and live as long as the adapter. Three callbacks connect
 * it to functions of the window and may be set at any time after construction.
 */
#pragma once

#include <functional>

#include "map/commands/MapCommandTarget.h"
#include "map/markers/MapInfoWindows.h"
#include "map/places/MapFavoriteCommands.h"

namespace quorvel {

// Forward declarations are enough for these types, which appear here as references and pointers.
// The headers of the base class and of the two members held by value must be included.
class TGoogleMap;
class TImageData;
class TMapDirectionAdapter;
class TMapEditPanel;
class TMapFileListAdapter;
class TMapImageChanges;
class TMapPositionAssignment;
class TPanelContext;
class TTracksPanel;

// What the map page's commands do in the window: selections in the file list, positions,
// directions and data given to its images, favourites and waypoints, and the info windows.
class TMapCommandAdapter : public IMapCommandTarget {
 public:
  TMapCommandAdapter(TPanelContext &context, TGoogleMap &map, TMapFileListAdapter &files, TMapImageChanges &changes,
                     TMapDirectionAdapter &directions, TMapPositionAssignment &assignment, TMapEditPanel &editPanel);

  // Hands out the adapter's own object, so the reference is valid only while the adapter exists.
  TMapFavoriteCommands &FavoriteCommands() { return FFavoriteCommands; }

  // Set by the window, each used only when set: an image's data into the data commands' copy, or
  // pasted onto the selection; the map's status text refreshed.
  std::function<void(TImageData &record)> CopyData;
  std::function<void(TImageData &record)> PasteData;
  // Also reached from the favourite commands, whose own status callback leads to
  // UpdateMapStatusText.
  std::function<void()> UpdateStatusText;

  // IMapCommandTarget
  bool IsImageItem(int id) override;
  int FocusedImageId() override;
  QString ItemFileName(int id) override;
  bool ImageCameraPosition(int id, TGeoCoordinate &position) override;
  void ClearFileSelection() override;
  void FocusFileByName(const QString &fileName) override;
  void SelectFileFromMap(int id) override;
  void SelectImagesNearby(double distance, const TGeoCoordinate &position) override;
  void SelectImagesById(const QList<int> &ids, bool clearFirst) override;
  void AssignPositionToSelected(const TGeoCoordinate &position, double altitude) override;
  void AssignFavoriteToSelected(int favoriteId) override;
  // Replaces the user's selection when at least one image lies near the favourite.
  void AssignFavoriteToNearbyImages(int favoriteId) override;
  void AssignWaypointToSelected(const QString &waypointId, int fieldNumber) override;
  void SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &destination) override;
  // Images without a position of their own are skipped.
  void DeleteImageDirection(bool keepAngle) override;
  void PhotoMarkerMoved(int id, const TGeoCoordinate &position) override;
  void CopyImageData(int id) override;
  void PasteImageData(int id) override;
  void SelectMapFavorite(int favoriteId) override;
  void FavoriteMoved(int favoriteId, const TGeoCoordinate &position) override;
  void EditFavorite(int favoriteId) override;
  // The first click moves the focus to the waypoint in the tracks panel; a click on the focused
  // one just shows its popup.
  void ClickedWaypoint(const QString &waypointId) override;
  void ShowImageInfoWindow(int id) override;
  void ShowMapPositionInfoWindow(const TGeoCoordinate &position) override;
  void ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) override;
  void ShowPosMarkerInfoWindow() override;
  void ShowDirectionInfoWindow() override;
  void ShowFavoriteInfoWindow(int favoriteId) override;
  void UpdateMapStatusText() override;
  void OpenUrl(const QUrl &url) override;

 private:
  // Null when the tracks dock has no such panel.
  TTracksPanel *TracksPanel() const;
  // Does nothing for an unknown waypoint.
  void SelectWaypointNode(const QString &waypointId);
  bool Imperial() const;

  TPanelContext &FContext;
  TGoogleMap &FMap;
  TMapFileListAdapter &FFiles;
  TMapImageChanges &FChanges;
  TMapDirectionAdapter &FDirections;
  TMapPositionAssignment &FAssignment;
  TMapEditPanel &FEditPanel;
  // Its Imperial flag is a copy, set again before a position window is shown.
  TMapInfoWindows FInfoWindows;
  TMapFavoriteCommands FFavoriteCommands;
};

}  // namespace quorvel
