#pragma once

#include <QList>
#include <QString>

#include "geo/GeoValues.h"

namespace quorvel {

// One image's marker on the map; the id is the file list item's id.
struct TGooglePhotoMarker {
  int Id = 0;
  TGeoCoordinate Position;
  TGeoCoordinate ViewPoint;  // the point the camera looks at
  double Direction = kUnsetDirection;
  double FocalLength = 0;
  bool Portrait = false;
  QString SortValue;
};

using TGooglePhotoMarkerList = QList<TGooglePhotoMarker>;

// [{"id": 1,"coord": …,"destCoord": …,"direction": 12.00,"focalLength": 35.00,"isPortrait": false,
// "sortValue": "…"},…]; "direction" only when it is a valid direction.
QString PhotoMarkersToJson(const TGooglePhotoMarkerList &markers);

}  // namespace quorvel
