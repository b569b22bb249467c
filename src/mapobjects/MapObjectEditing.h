#pragma once

#include <QString>

#include "geo/GeoValues.h"

namespace quorvel {

class TMapObject;
class TMapObjects;

// The rules of the map-object dialogs, apart from their widgets.

// An object's line in the list: its name, with the distance from the centre when both positions are
// known.
QString MapObjectListText(const TMapObject &object, const TGeoCoordinate *centre, bool imperial);

// GeoJSON text, for which the colour counts.
bool IsGeoJsonText(const QString &content);

// Whether a file's content is small enough to be shown in the content box.
bool ContentFitsBox(const QString &content);

// An object needs a name and something to draw: content or a url.
bool IsMapObjectComplete(const QString &name, const QString &content, const QString &url);

// The object a place found by the search was stored as: by its OSM id, else by its geometry text.
TMapObject *FindSearchResultObject(const TMapObjects &objects, int osmId, const QString &geometry);

}  // namespace quorvel
