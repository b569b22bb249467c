#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>
#include <optional>

#include "geo/LocationHistory.h"
#include "mainwindow/map/ui/MapAssignAdapter.h"
#include "mainwindow/map/ui/MapCommandAdapter.h"
#include "mainwindow/map/ui/MapDirectionAdapter.h"
#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "map/page/MapFeaturesState.h"
#include "map/ui/MapPanel.h"

class QAction;

namespace quorvel {

class TdmImageLists;
class TGoogleMap;
class TMapCommandDispatcher;
class TMapImageChanges;
class TMapLocationServices;
class TMapLayerCommands;
class TMapLogPanel;
class TMapEditPanel;
class TMapPhotoMarkers;
class TMapView;
struct TMapKeys;
class TPanelContext;
class IPanelWindow;
class TImageDataReads;
class TFileListPanel;
struct TRecordsChange;
class TTracksPanel;
struct TMapDockState;

// The main window's side of the map: the map dock, its commands, and the adapters through which the
// map's markers, directions, assignments and page commands reach the file list and the records. It
// creates them from the panel context and wires them together.
class TMapWindowHost : public QObject {
  Q_OBJECT

 public:
  explicit TMapWindowHost(TPanelContext &context);
  ~TMapWindowHost() override;

  TMapPanel &Panel() const { return *FPanel; }
  // The dock still holds the map panel.
  bool HasPanel() const { return !FPanel.isNull(); }
  TMapView &View() const;
  TMapPhotoMarkers &Markers() const { return *FMarkers; }
  TMapPositionAssignment &Assignment() { return FAssignHost->Assignment(); }
  TMapCommandAdapter &CommandTarget() const { return *FCommandTarget; }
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
  // The filter hid the items of the one list and shows those of the other again: their markers follow.
  void FilterVisibilityChanged(const QList<int> &hidden, const QList<int> &shownAgain);
  // The crop factors or the direction options changed: the markers on the page are drawn anew.
  void DirectionDisplayChanged();
  void UpdateMapStatusText() { UpdateMapStatusText(false, true); }
  // focusTrackPoint: the tracks panel's point list follows the nearest track point.
  void UpdateMapStatusText(bool focusTrackPoint, bool withFavoriteCircles);
  // The page is ready or shows its error page, and nothing waits to be sent.
  bool IsSettled() const;
  // The dock's part of the state file, read from the page itself.
  void FillState(TMapDockState &state);
  // The tracks tree, the layers and the tracks on the page for the state file.
  void FillFeaturesState(TMapFeaturesState &state);
  // The map commands' checks from the settings (an open page hears those that turned at once), and
  // back with where the map stands.
  void ApplyOptionSettings();
  void StoreOptionSettings();
  // The settings' coordinate format changed: the degrees box takes it (its menu may choose again).
  void CoordinateFormatChanged();

  // The place services of assignments; tests may put in their own.
  IMapLocationServices *Services = nullptr;
  // The tracks' steps of a page load: the folder tracks when not loaded yet (before the focused image
  // is shown), then every shown track sent anew.
  std::function<void()> OnPageReadyLoadTracks;
  std::function<void()> OnPageReadySendTracks;
  // Last of a page load: the window's start-up options that waited for the map.
  std::function<void()> OnPageReady;
  // The move dialog and the height prompt; replaced in tests.
  TAskMoveOrAddDirection AskMove;
  TAskOverwriteHeight AskHeight;
  // Set by the window: the missing-zone question for a date (false: cancelled).
  std::function<bool(double date, double &offset, QString &zoneId)> AskTimeZone;
  // The show-once hints; tests put in their own (true: the hint was shown).
  std::function<bool(int number, const QString &text)> OnShowHint;

  // The file list and the page's commands as the other hosts reach them.
  QList<int> ItemIds() { return FFiles->ItemIds(); }
  QString ItemFileName(int id) { return FFiles->ItemFileName(id); }
  TImageDataPtr ItemImageData(int id) { return FFiles->ItemImageData(id); }
  bool IsItemSelected(int id) { return FFiles->IsItemSelected(id); }
  bool IsMapShown() { return FFiles->IsMapShown(); }
  void FocusFileByName(const QString &fileName) { FFiles->FocusFileByName(fileName); }
  void SelectImagesNearby(double distance, const TGeoCoordinate &position) {
    FFiles->SelectImagesNearby(distance, position);
  }
  void SelectImagesById(const QList<int> &ids, bool clearFirst) { FFiles->SelectImagesById(ids, clearFirst); }
  void AssignFavoriteToSelected(int favoriteId) { FCommandTarget->AssignFavoriteToSelected(favoriteId); }
  void ShowMapPositionInfoWindow(const TGeoCoordinate &position) {
    FCommandTarget->ShowMapPositionInfoWindow(position);
  }
  void ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) {
    FCommandTarget->ShowClusterInfoWindow(position, ids);
  }
  void ShowFavoriteInfoWindow(int favoriteId) { FCommandTarget->ShowFavoriteInfoWindow(favoriteId); }

 private:
  void CreateAdapters(TGoogleMap &map);
  void CreateCommands();
  // The list widget's settled focus, and its model's items as they go.
  void FollowListWidget(TFileListPanel &list);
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
  void SetMarkerFromFocusedFile();
  void HideAllMarkers();
  int DirectionSizeIndex() const;
  void CheckDirectionSize(const QAction *size);
  void SetDirectionSize(QAction *sender);
  // One map option: its command, its [Map] key and what the page hears when it turns.
  struct TOption {
    const char *Command;
    bool TMapKeys::*Key;
    void (TMapWindowHost::*Changed)(bool on);
  };
  static const TOption kOptions[];
  void ConnectOptionCommands();
  void FollowFocusedChanged(bool on);
  void FocusedDirectionChanged(bool on);
  void DirectionUsePovChanged(bool on);
  void ClusteringChanged(bool on);
  void FileAutoHintChanged(bool on);
  TTracksPanel *TracksPanel() const;
  bool Imperial() const;
  TLocationHistory &History() const;

  TPanelContext &FContext;
  IPanelWindow &FWindow;
  QPointer<TMapPanel> FPanel;  // the dock owns it; another widget may take its place
  std::unique_ptr<TMapFileListAdapter> FFiles;
  std::unique_ptr<TMapPhotoMarkers> FMarkers;
  std::unique_ptr<TMapImageChanges> FChanges;
  std::unique_ptr<TMapDirectionAdapter> FDirectionHost;
  std::unique_ptr<TMapAssignAdapter> FAssignHost;
  std::unique_ptr<TMapCommandAdapter> FCommandTarget;
  std::unique_ptr<TMapCommandDispatcher> FDispatcher;
  std::unique_ptr<TMapLocationServices> FLocationServices;
  TMapLayerCommands *FLayerCommands = nullptr;  // a child of this object
  TMapLogPanel *FLogPanel = nullptr;            // the dock owns it
  TMapEditPanel *FEditPanel = nullptr;          // the map panel owns it
  QPointer<QWidget> FFocusBeforeMap;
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
