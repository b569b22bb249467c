#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geo/GeoValues.h"
#include "map/page/GoogleMapLog.h"
#include "map/page/GooglePhotoMarker.h"
#include "map/page/MapBridge.h"
#include "map/page/MapJson.h"
#include "map/page/MapToolCommands.h"
#include "tracks/panel/TracksPanelMap.h"

namespace quorvel {

class TMapLayer;

// The map view's logic: page state, script calls, the poll of the page's mailbox elements, the log
// and the last known centre, zoom level and position marker. The host loads the page, tells this
// object when the document is complete and runs Poll every 500 ms while WantsPolling says so.
class TGoogleMap : public ITracksPanelMap {
 public:
  TGoogleMap(IMapBridge &bridge, const QString &versionText, double latitude, double longitude, int zoom,
             const QString &defaultMapFile);

  // Events; each is raised only when set.
  std::function<void()> OnIncompatibleMapVersion;
  std::function<void()> OnPosMarkerChanged;
  std::function<void(TMapToolCommandType, const QByteArray &)> OnCommand;
  std::function<void()> OnPageStateChanged;
  std::function<void()> OnZoomChanged;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;
  std::function<void()> OnMapChanged;
  std::function<void(const TGoogleMapLogItem &)> OnLogItemAdded;
  std::function<void()> OnLogCleared;
  // The tiles of a layer (named) could not be loaded: offline, or its server does not answer. An
  // overlay is any layer but the main one; the map under it may still be there.
  std::function<void(const QString &layerName, bool overlay)> OnTilesFailed;
  // A failure met while handling a page report; the owner shows it like any other error.
  std::function<void(const QString &)> OnError;

  // Page lifecycle. BeginLoad forgets the old page before the host navigates to the file.
  void BeginLoad(const QString &mapFile);
  // Loads through the temporary copy of the map folder, shared by every map view of the program: a
  // new copy for another file or when forced, else the existing one. Returns the copied page (empty
  // when the folder could not be copied); the host navigates to PageUrl.
  QString LoadMapFile(const QString &mapFile, bool forceNewCopy, const QString &tempRoot);
  // The document the host shows: the page copy, the file given to BeginLoad, or an empty document
  // when the copy was refused. A document other than this one is never polled nor sent anything.
  QUrl PageUrl() const { return FPageUrl; }
  void SetBackgroundColor(std::uint32_t color) { FBackgroundColor = color; }
  // The document finished loading: checks it, initialises it or switches to the error page.
  void DocumentComplete();
  // The process that ran the page ended abnormally: the page is gone and the error page takes its place.
  void PageProcessEnded(const QString &reason);
  QString MapFileName() const { return FMapFile; }
  bool IsReady() const { return FReady; }
  bool IsErrorPageShown() const { return FErrorPageShown; }
  bool ScriptErrorHappened() const { return FScriptErrorHappened; }
  QString LastError() const { return FLastError; }
  void SetPolling(bool on) { FPollingEnabled = on; }
  // Whether the host's 500 ms timer should run.
  bool WantsPolling() const { return FPollingEnabled && FDocumentComplete && !FErrorPageShown; }

  // Runs one call on the page; false when it was refused (no page, error page, or not ready for a
  // call that needs readiness) or failed. A failure is logged and, outside a poll, polled at once.
  bool ExecScript(const TMapCall &call);

  // One poll. Does nothing while a call waits or another poll runs, so a timer firing during a call
  // changes nothing.
  void Poll();

  // Log.
  const std::vector<std::unique_ptr<TGoogleMapLogItem>> &Log() const { return FLog; }
  void ClearLog();
  void AddLogItem(const QString &call, const QString &error);

  // Last known page state.
  TGeoCoordinate Center() const { return FCenter; }
  TGeoCoordinate PosMarker() const { return FPosMarker; }
  int ZoomLevel() const { return FZoom; }
  bool CenterMoved() const { return FCenterMoved; }
  void ResetCenterMoved() { FCenterMoved = false; }
  int PhotoDirectionSize() const { return FPhotoDirectionSize; }

  // The map's current centre: a move the page reported since the last poll is taken now.
  TGeoCoordinate GetCenter();
  // Reads the position marker from the page, raising OnPosMarkerChanged when it moved.
  TGeoCoordinate GetPosMarkerPosition();
  // The visible area; false before the page is ready or when a corner is not a valid position.
  bool GetBounds(double shrink, double &south, double &west, double &north, double &east);
  bool IsPositionInView(double latitude, double longitude, double shrink);
  // The longest line (metres, at least 50) from the position on the bearing that stays inside the
  // view shrunk by 0.025; -1000 when the view cannot be read.
  double GetMaxDistanceInView(double latitude, double longitude, double bearing);
  // Metres from the view's south-west to its north-east corner; 0 when the view cannot be read.
  double GetViewDiagonal();
  int GetSelectedFavoriteId();
  bool CheckMapVersion(QString &message);

  // Markers.
  void QueuePhotoMarkerRemoval(int id) { FPendingRemovals.append(id); }
  void QueuePhotoMarkers(const TGooglePhotoMarkerList &markers) { FPendingMarkers.append(markers); }
  bool HasPendingMarkerWork() const { return !FPendingRemovals.isEmpty() || !FPendingMarkers.isEmpty(); }
  bool AddPhotoMarkers(const TGooglePhotoMarkerList &markers, bool renew);
  bool AddPhotoMarker(const TGooglePhotoMarker &marker);
  bool RemoveAllPhotoMarkers();
  bool SelectPhotoMarker(int id, bool center);
  bool ShowMarkerPopup(int id, const QString &html);
  bool HideMarkerPopup();
  bool ShowMapPopup(double latitude, double longitude, const QString &html);
  bool ShowPovPopup(const QString &html);

  // View.
  // The options are a layer's stored text; one that is no plain literal is sent as {} and logged
  // as an error naming the layer.
  bool SetMainLayer(int id, const QString &name, const QString &url, const QString &options);
  bool SetMainLayer(const TMapLayer &layer);
  QString MainLayerName() const { return FMainLayerName; }
  QString MainLayerUrl() const { return FMainLayerUrl; }
  bool AddWmsLayer(int id, const QString &name, const QString &url, const QString &options);
  bool RemoveWmsLayer(int id);
  // A line over the map (empty: none); the page takes it away itself once the failed tiles load.
  bool ShowNotice(const QString &text);
  bool ShowScaleBar(bool show, bool metric);
  bool ShowZoomControl(bool show);
  bool SetZoomLevel(int zoom);
  // ignoreNextChange: the page's next "changed" report raises no OnMapChanged.
  bool SetCenter(int zoom, double latitude, double longitude, bool ignoreNextChange);
  bool GotoCoordinate(double latitude, double longitude);
  bool ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &positions, int maxZoom) override;
  bool ZoomObjects(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds,
                   int maxZoom) override;
  bool ZoomAllPhotoMarkers();
  bool ShowInfo();
  bool ShowOverviewMap(bool show);

  // Position marker.
  bool ShowPosMarker(bool show);
  bool SetPosMarkerToPosition(double latitude, double longitude, bool flag, int number) override;
  bool GotoPosMarker();
  bool ShowPosMarkerPopup(const QString &html);

  // Favourites.
  bool ShowFavorites(const QString &json);
  bool ShowFavorite(const QString &json);
  bool ShowFavoritePopup(int id, const QString &html);
  bool ShowFavoriteCircle(int id, bool show);
  bool ShowAllFavoriteCircles(bool show);
  bool ToggleFavoriteCircle(int id);
  bool SelectFavorite(int id, bool flag);
  bool ZoomFavorite(int id);

  // Tracks and waypoints.
  bool AddWaypoints(const QString &waypointsJson);
  bool AddTrack(const QString &trackId, const QString &pointsJson, std::uint32_t color, int width,
                int opacityPercent, const QString &text) override;
  bool RemoveWaypoints(const QStringList &pointIds);
  bool RemoveTrack(const QString &trackId);
  bool ShowWaypoints(const QStringList &pointIds, bool show);
  bool ShowTrack(const QString &trackId, bool show) override;
  bool ShowWaypoint(const QString &pointId, bool visible);
  bool ShowWaypointPopup(const QString &pointId, const QString &html) override;
  bool SetTrackOptions(const QString &trackId, std::uint32_t color, int width, int opacityPercent) override;
  bool SetMarkersTrackOptions(std::uint32_t color, int width, int opacityTenths);
  bool ShowMarkersTrack(bool show);
  // The empty highlight is sent once until a real segment was sent.
  bool ShowTrackSegment(const QList<TGeoCoordinate> &positions) override;
  // The page function that links inside popup HTML call (GetToolCommandFunction).
  QString ToolCommandFunction() const override;

  // Options.
  bool SetAutoFollowFocused(bool on);
  bool SetPhotoDirectionSize(int size);
  bool SetShowPhotoDirections(bool on);
  bool SetShowSelectedPhotoDirection(bool on);
  bool SetPhotoDirectionUsePov(bool on);
  bool SetUseClustering(bool on);
  bool SetShowWaypointLabels(bool on) override;
  bool SetShowFavoriteLabels(bool on);

  // Place search and map objects.
  bool ShowLocationSearchResult(const QString &json);
  bool RemoveLocationSearchResult();
  bool ZoomToLocationSearchResult();
  bool AddCustomObject(int id, const QString &name, const QString &colorText, const QString &content);
  bool RemoveCustomObject(int id);
  bool RemoveAllCustomObjects();
  bool ZoomCustomObject(int id);

 private:
  // Reads whether the page is usable and starts it; an unanswered read waits for the next poll.
  void InitPage();
  // False, and the error page shown instead, when the view shows a document other than the page.
  bool ShowsOwnPage();
  // A read of the page's element; nothing when the view shows another document.
  std::optional<QString> ReadPage(const QString &id, bool clear);
  bool Answered(const std::optional<QString> &value);
  void ShowErrorPage();
  QString OptionsJson(const QString &layerName, const QString &options);
  void ReadReports(const TMapPageSnapshot &snapshot);
  // Stores a centre the page reported (its text; empty: none).
  void TakeCenter(const QString &text);
  void HandleCommand(const QString &text);
  void TilesFailed(int layerId);
  void SendPending();
  static void Raise(const std::function<void()> &event) {
    if (event) event();
  }

  IMapBridge &FBridge;
  QString FVersionText;
  QString FDefaultMapFile;
  QString FMapFile;
  QUrl FPageUrl;
  TGeoCoordinate FInitialCenter;
  TGeoCoordinate FCenter;
  TGeoCoordinate FPosMarker;
  int FZoom;
  int FPhotoDirectionSize = 5;
  std::uint32_t FBackgroundColor = 0x00FFFFFF;
  bool FDocumentComplete = false;
  bool FReady = false;
  bool FErrorPageShown = false;
  // The document completed but its status has not been read yet.
  bool FInitPending = false;
  int FUnansweredReads = 0;
  bool FScriptErrorHappened = false;
  bool FPollingEnabled = true;
  bool FIgnoreNextChange = false;
  bool FSegmentCleared = false;
  bool FCenterMoved = false;
  int FCallsWaiting = 0;
  bool FInPoll = false;
  QString FLastError;
  QList<int> FPendingRemovals;
  TGooglePhotoMarkerList FPendingMarkers;
  std::vector<std::unique_ptr<TGoogleMapLogItem>> FLog;
  int FMainLayerId = 0;
  QString FMainLayerName;
  QString FMainLayerUrl;
  QHash<int, QString> FWmsLayerNames;
  TMapCall FMainLayerCall;
};

}  // namespace quorvel
