#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// A track or waypoint list as the page holds it.
struct TMapTrackState {
  QString Id;
  QString File;
  int Points = 0;  // the line's points, or the list's waypoints on the page
  int Width = 0;   // the line's width in pixels; 0 for a waypoint list
  bool Shown = false;
  bool operator==(const TMapTrackState &) const = default;
};

// One node of the tracks tree, in tree order.
struct TTrackNodeState {
  QString Kind;  // "file", "track", "waypoints" or "waypoint"
  int Depth = 0;
  QString Text;
  QString Check;  // "unchecked", "checked" or "mixed"
  bool operator==(const TTrackNodeState &) const = default;
};

// The map's layers, coordinates box and tracks in the state file.
struct TMapFeaturesState {
  QString MainLayerName;  // as the page holds them
  QString MainLayerUrl;
  QStringList WmsLayers;  // names of the overlays on the page
  QString Caption;        // the map panel's caption
  QString Degrees;        // the edit panel's degrees box
  QList<TMapTrackState> Tracks;
  QString TracksStatus;
  QList<TTrackNodeState> TrackNodes;

  QJsonObject ToJson() const;
  bool operator==(const TMapFeaturesState &) const = default;
};

}  // namespace quorvel
