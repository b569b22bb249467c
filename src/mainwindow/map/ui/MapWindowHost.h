#pragma once

#include <QItemSelection>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>

#include "geo/LocationHistory.h"
#include "map/commands/MapCommandTarget.h"
#include "map/images/MapImageDirections.h"
#include "map/images/MapMarkerMove.h"
#include "map/images/MapPositionAssignment.h"
#include "map/markers/MapFileList.h"
#include "map/page/MapFeaturesState.h"
#include "map/ui/MapPanel.h"

class QAction;

namespace quorvel {

class TdmImageLists;
class TMapCommandDispatcher;
class TMapFavoriteCommands;
class TMapInfoWindows;
class TMapLocationServices;
class TMapLayerCommands;
class TMapLogPanel;
class TMapEditPanel;
class TMapPhotoMarkers;
class TMapView;
class TPanelContext;
class IPanelWindow;
class TImageDataReads;
class TMyExplorerItem;
class TFileListPanel;
struct TRecordsChange;
class TTracksPanel;
struct TMapDockState;

// The main window's side of the map: the map dock, its commands, and every operation the map's
// commands start on the file list and the records. It reaches the window through the panel context.
class TMapWindowHost : public QObject,
                       public IMapCommandTarget,
                       public IMapFileList,
                       public IMapDirectionHost,
                       public IMapMarkerMoveHost,
                       public IMapAssignHost {
  Q_OBJECT

 public:
  explicit TMapWindowHost(TPanelContext &context);
  ~TMapWindowHost() override;

  TMapPanel &Panel() const { return *FPanel; }
  // The dock still holds the map panel.
  bool HasPanel() const { return !FPanel.isNull(); }
  TMapView &View() const;
  TMapPhotoMarkers &Markers() const { return *FMarkers; }
  TMapPositionAssignment &Assignment() { return FAssignment; }
  TMapImageDirections &Directions() { return *FDirections; }
  TMapLayerCommands &LayerCommands() const { return *FLayerCommands; }
  TMapEditPanel &EditPanel() const { return *FEditPanel; }
  // Null when the window has no map log dock.
  TMapLogPanel *LogPanel() const { return FLogPanel; }

  // The window's toolbar images, for the commands that show one.
  void SetImageLists(TdmImageLists *images);
  // Loads the settings' map page; also after the settings changed.
  // forceNewCopy: the page file is copied afresh (the refresh command).
  void LoadMap(bool forceNewCopy = false);
  // The view takes the proxy in effect, the one the settings checked and the application uses.
  void ApplyProxy();
  void ShowFocusedImageOnMap(bool center, bool onlyDirection);
  void ShowImagesOnMap(bool resend, bool selectedOnly);
  // Every record of the list was read: the markers that waited for it go to a shown, ready page.
  void ShowPendingMarkers(TImageDataReads &reads);
  // The crop factors or the direction options changed: the markers on the page are drawn anew.
  void DirectionDisplayChanged();
  void UpdateMapStatusText() override { UpdateMapStatusText(false, true); }
  // focusTrackPoint: the tracks panel's point list follows the nearest track point.
  void UpdateMapStatusText(bool focusTrackPoint, bool withFavoriteCircles);
  // The page is ready or shows its error page, and nothing waits to be sent.
  bool IsSettled() const;
  // The dock's part of the state file, read from the page itself.
  void FillState(TMapDockState &state);
  // The tracks tree, the layers and the tracks on the page for the state file.
  void FillFeaturesState(TMapFeaturesState &state);
  // The map commands' checks from the settings, and back with where the map stands.
  void ApplyOptionSettings();
  void StoreOptionSettings();

  // The place services of assignments; tests may put in their own.
  IMapLocationServices *Services = nullptr;
  // The tracks' steps of a page load: the folder tracks when not loaded yet (before the focused image
  // is shown), then every shown track sent anew.
  std::function<void()> OnPageReadyLoadTracks;
  std::function<void()> OnPageReadySendTracks;
  // Last of a page load: the window's start-up options that waited for the map.
  std::function<void()> OnPageReady;
  // The move dialog; replaced in tests.
  std::function<std::optional<bool>(const QString &fileName, bool addDirectionDefault)> AskMove;
  std::function<THeightAnswer(TImageData &, double, double, bool, bool &)> AskHeight;
  // Set by the window: an image's data into the data commands' copy, or pasted onto the selection;
  // the missing-zone question for a date (false: cancelled).
  std::function<void(TImageData &record)> CopyData;
  std::function<void(TImageData &record)> PasteData;
  std::function<bool(double date, double &offset, QString &zoneId)> AskTimeZone;
  // The show-once hints; tests put in their own (true: the hint was shown).
  std::function<bool(int number, const QString &text)> OnShowHint;

  // IMapFileList
  QList<int> ItemIds() override;
  bool IsItemVisible(int id) override;
  bool IsItemSelected(int id) override;
  TImageDataPtr ItemImageData(int id) override;
  int FocusedItemId() override;
  int SelectedImageCount() override;
  int VisibleFileCount() override;
  bool IsMapShown() override;
  bool MarkerShown(int id) override;
  void SetMarkerShown(int id, bool shown) override;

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
  void AssignFavoriteToNearbyImages(int favoriteId) override;
  void AssignWaypointToSelected(const QString &waypointId, int fieldNumber) override;
  void SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &destination) override;
  void DeleteImageDirection(bool keepAngle) override;
  void PhotoMarkerMoved(int id, const TGeoCoordinate &position) override;
  void CopyImageData(int id) override;
  void PasteImageData(int id) override;
  void SelectMapFavorite(int favoriteId) override;
  void FavoriteMoved(int favoriteId, const TGeoCoordinate &position) override;
  void EditFavorite(int favoriteId) override;
  void ClickedWaypoint(const QString &waypointId) override;
  void ShowImageInfoWindow(int id) override;
  void ShowMapPositionInfoWindow(const TGeoCoordinate &position) override;
  void ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) override;
  void ShowPosMarkerInfoWindow() override;
  void ShowDirectionInfoWindow() override;
  void ShowFavoriteInfoWindow(int favoriteId) override;
  void OpenUrl(const QUrl &url) override;

  // IMapDirectionHost
  TImageDataPtr FocusedImage() override;
  std::vector<TImageDataPtr> SelectedImages() override;
  bool LockDirectionAngle() override;
  bool AltHeld() override;
  void BeginChange() override;
  void RecordChange(TImageData &record) override;
  void EndChange() override;
  void DirectionsChanged(bool recentre, bool angleKept) override;

  // IMapMarkerMoveHost
  bool AddDirectionOnMarkerMove() override;
  void SetAddDirectionOnMarkerMove(bool addDirection) override;
  std::optional<bool> AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) override;

  // IMapAssignHost
  std::optional<std::vector<TImageDataPtr>> SelectedImagesLoaded() override;
  void RepaintFileList() override;
  void SetWaitCursor(bool on) override;
  IMapLocationServices *LocationServices() override { return Services; }
  TMapAssignSettings AssignSettings() override;
  THeightAnswer AskOverwriteHeight(TImageData &record, double current, double proposed, bool moreFollow,
                                   bool &emptyFieldsOnly) override;
  void ShowError(const QString &text) override;
  void SetDefaultDirectionOfSelected() override;
  void ImagesChanged() override;
  void ShowFocusedImageOnMap() override { ShowFocusedImageOnMap(false, false); }

 private:
  void CreateCommands();
  void FollowListItems(TFileListPanel &list);
  void RecordsChanged(const TRecordsChange &change);
  void CreateLogPanel();
  void CreateEditPanel();
  QAction *Command(const char *name) const;
  void PageStateChanged();
  void MapViewChanged();
  void TilesFailed(const QString &layer, bool overlay);
  bool ShowHint(int number, const QString &text = QString());
  void HintUnknownCropFactor(TImageData &record);
  void FocusSettled();
  void SetMarkerToFiles(bool withDirection);
  // The list's rows of the images within the distance of the position, after every record is read.
  QItemSelection NearbyRows(double distance, const TGeoCoordinate &position);
  // Selects the rows, after clearing the selection when asked; the map does not follow the focus.
  void SelectRows(const QItemSelection &rows, bool clearFirst);
  void SetMarkerFromFocusedFile();
  void HideAllMarkers();
  int DirectionSizeIndex() const;
  void SetDirectionSize(QAction *sender);
  TMyExplorerItem *Item(int id) const;
  TTracksPanel *TracksPanel() const;
  void SelectWaypointNode(const QString &waypointId);
  bool Imperial() const;
  TLocationHistory &History() const;

  TPanelContext &FContext;
  IPanelWindow &FWindow;
  QPointer<TMapPanel> FPanel;  // the dock owns it; another widget may take its place
  std::unique_ptr<TMapPhotoMarkers> FMarkers;
  std::unique_ptr<TMapImageDirections> FDirections;
  std::unique_ptr<TMapMarkerMove> FMarkerMove;
  std::unique_ptr<TMapCommandDispatcher> FDispatcher;
  std::unique_ptr<TMapInfoWindows> FInfoWindows;
  std::unique_ptr<TMapLocationServices> FLocationServices;
  std::unique_ptr<TMapFavoriteCommands> FFavoriteCommands;
  std::atomic<bool> FPlaceNamesCancel{false};
  TMapLayerCommands *FLayerCommands = nullptr;  // a child of this object
  TMapLogPanel *FLogPanel = nullptr;            // the dock owns it
  TMapEditPanel *FEditPanel = nullptr;          // the map panel owns it
  TMapPositionAssignment FAssignment{*this};
  QPointer<QWidget> FFocusBeforeMap;
  bool FMapOriginatedFocus = false;
  QSet<QString> FHintedCameraModels;
  // The file list's focus change refreshes the status text without moving the track-point list.
  bool FSkipTrackPointFocusOnce = false;
  // The page answers the state's questions in a nested event loop, in which the window may ask again.
  bool FFillingState = false;
  std::unique_ptr<TMapDockState> FLastState;
  bool FFillingFeatures = false;
  TMapFeaturesState FLastFeatures;
};

}  // namespace quorvel
