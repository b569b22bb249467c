#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "geo/GeoValues.h"
#include "map/page/GooglePhotoMarker.h"
#include "map/page/MapCall.h"
#include "map/page/MapJson.h"

namespace quorvel {

// The page function that links inside popup HTML call to send a command.
QString GetToolCommandFunction();

// Builders of every call the program makes on the page, named after the map view's operations.
// Positions are latitude and longitude in degrees (1000 = unset, sent as null); colours are colour
// values (red in the lowest byte); texts are encoded by JsonString.
namespace MapCalls {

TMapCall Init(const QString &versionText, double latitude, double longitude, int zoom);
// The options are a JSON object (LayerOptionsToJson).
TMapCall SetMainLayer(int id, const QString &name, const QString &url, const QString &optionsJson);
TMapCall AddWmsLayer(int id, const QString &url, const QString &optionsJson);
TMapCall RemoveWmsLayer(int id);
TMapCall ShowNotice(const QString &text);
TMapCall ShowScaleBar(bool show, bool metric);
TMapCall ShowZoomControl(bool show);

TMapCall SetZoomLevel(int zoom);
TMapCall SetCenter(int zoom, double latitude, double longitude);
TMapCall GotoCoordinate(double latitude, double longitude);
TMapCall ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &positions, int maxZoom);
// A maxZoom of 0 or less sets no maximum.
TMapCall ZoomObjects(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds,
                     int maxZoom);
TMapCall ZoomAllPhotoMarkers();
TMapCall ShowInfo();
TMapCall ShowOverviewMap(bool show);

TMapCall AddPhotoMarkers(const TGooglePhotoMarkerList &markers, bool renew);
TMapCall RemovePhotoMarkers(const QList<int> &ids);
TMapCall RemoveAllPhotoMarkers();
TMapCall SelectPhotoMarker(int id, bool center);
TMapCall ShowMarkerPopup(int id, const QString &html);
TMapCall HideMarkerPopup();
TMapCall ShowMapPopup(double latitude, double longitude, const QString &html);
TMapCall ShowPovPopup(const QString &html);

TMapCall ShowPosMarker(bool show);
TMapCall SetPosMarkerToPosition(double latitude, double longitude, bool flag, int number);
TMapCall GotoPosMarker();
TMapCall ShowPosMarkerPopup(const QString &html);

// The favourites' JSON comes from their owner and is passed on only when it is well-formed JSON.
TMapCall ShowFavorites(const QString &json);
TMapCall ShowFavorite(const QString &json);
TMapCall ShowFavoritePopup(int id, const QString &html);
TMapCall ShowFavoriteCircle(int id, bool show);
TMapCall ShowAllFavoriteCircles(bool show);
TMapCall ToggleFavoriteCircle(int id);
TMapCall SelectFavorite(int id, bool flag);
TMapCall ZoomFavorite(int id);

// A track's points come as its GetPointsJson made them, passed on only when they are well-formed JSON.
TMapCall AddWaypoints(const QString &waypointsJson);
TMapCall AddTrack(const QString &trackId, const QString &pointsJson, std::uint32_t color, int width,
                  int opacityPercent, const QString &text);
TMapCall RemoveWaypoints(const QStringList &pointIds);
TMapCall RemoveTrack(const QString &trackId);
TMapCall ShowWaypoints(const QStringList &pointIds, bool show);
TMapCall ShowTrack(const QString &trackId, bool show);
TMapCall ShowWaypoint(const QString &pointId, bool visible);
TMapCall ShowWaypointPopup(const QString &pointId, const QString &html);
TMapCall SetTrackOptions(const QString &trackId, std::uint32_t color, int width, int opacityPercent);
TMapCall SetMarkersTrackOptions(std::uint32_t color, int width, int opacityTenths);
TMapCall ShowMarkersTrack(bool show);
// More than one position highlights a segment; otherwise the empty form removes it.
TMapCall ShowTrackSegment(const QList<TGeoCoordinate> &positions);

TMapCall SetAutoFollowFocused(bool on);
TMapCall SetPhotoDirectionSize(int size);
TMapCall SetShowPhotoDirections(bool on);
TMapCall SetShowSelectedPhotoDirection(bool on);
TMapCall SetPhotoDirectionUsePov(bool on);
TMapCall SetUseClustering(bool on);
TMapCall SetShowWaypointLabels(bool on);
TMapCall SetShowFavoriteLabels(bool on);

// The result's geometry (GeoJSON) from the place search, passed on only when it is well-formed JSON.
TMapCall ShowLocationSearchResult(const QString &json);
TMapCall RemoveLocationSearchResult();
TMapCall ZoomToLocationSearchResult();

TMapCall AddCustomObject(int id, const QString &name, const QString &colorText, const QString &content);
TMapCall RemoveCustomObject(int id);
TMapCall RemoveAllCustomObjects();
TMapCall ZoomCustomObject(int id);

}  // namespace MapCalls

}  // namespace quorvel
