#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// A favourite whose radius holds the position marker.
struct TMapStatusFavorite {
  int Id = 0;
  QString Name;
  double Radius = 0;    // metres
  double Distance = 0;  // metres from the favourite to the marker
};

// The nearest point of a track (not of a waypoint list) to the marker.
struct TMapStatusTrackPoint {
  double Distance = 0;  // metres
  QString TimeText;     // empty when the point has no time
};

// What the map's status line tells about the position marker.
struct TMapStatusFacts {
  std::optional<QString> Direction;  // the focused image's direction text, when shown
  double DirectionLength = -1;       // metres from the image to its destination; negative: none
  QList<TMapStatusFavorite> Favorites;  // ordered by radius and distance
  std::optional<TMapStatusTrackPoint> TrackPoint;
  bool Imperial = false;
};

// The status line; one blank when there is nothing to tell.
QString MapStatusText(const TMapStatusFacts &facts);

// The favourites whose circles are drawn: a radius above 0 and not above the largest circle.
QList<int> MapStatusFavoriteCircles(const QList<TMapStatusFavorite> &favorites, double maxRadius);

}  // namespace quorvel
