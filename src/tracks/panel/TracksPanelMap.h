#pragma once

#include "geo/GeoValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace quorvel {

// What the tracks panel asks of the map: its tracks, their highlighted segment, the waypoint popups and
// labels, the position marker and the zoom. The map view's logic implements it; the panel knows no more
// of the map. Colours are colour values (red in the lowest byte).
class ITracksPanelMap {
 public:
  virtual ~ITracksPanelMap() = default;

  // The points as the track's GetPointsJson gives them.
  virtual bool AddTrack(const QString &trackId, const QString &pointsJson, std::uint32_t color, int width,
                        int opacityPercent, const QString &text) = 0;
  virtual bool ShowTrack(const QString &trackId, bool show) = 0;
  virtual bool SetTrackOptions(const QString &trackId, std::uint32_t color, int width, int opacityPercent) = 0;
  virtual bool ShowTrackSegment(const QList<TGeoCoordinate> &positions) = 0;
  virtual bool ShowWaypointPopup(const QString &pointId, const QString &html) = 0;
  virtual bool SetShowWaypointLabels(bool on) = 0;
  virtual bool SetPosMarkerToPosition(double latitude, double longitude, bool flag, int number) = 0;
  virtual bool ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &positions, int maxZoom) = 0;
  virtual bool ZoomObjects(bool markers, const QList<TGeoCoordinate> &coordinates, const QStringList &trackIds,
                           int maxZoom) = 0;
  // The page function that links inside popup HTML call to send a command.
  virtual QString ToolCommandFunction() const = 0;
};

}  // namespace quorvel
