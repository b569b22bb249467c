/*
 * Sorts the page's mailbox ids into two lists for polling. Each id in MapElement stands in exactly
 * one of them; a new one must be added to the list that fits.
 */
#include "map/page/MapBridge.h"

namespace quorvel {

QStringList MapPolledClearedElements() {
  return {MapElement::Error,   MapElement::MouseOver, MapElement::MouseOut,       MapElement::Changed,
          MapElement::Command, MapElement::TileError, MapElement::CenterPosition};
}

QStringList MapPolledKeptElements() {
  return {MapElement::Status,          MapElement::ZoomLevel,      MapElement::PosMarkerPosition,
          MapElement::BoundsSouthLat,  MapElement::BoundsWestLng,  MapElement::BoundsNorthLat,
          MapElement::BoundsEastLng,   MapElement::SelectedFavoriteId, MapElement::HtmlFileVersion,
          MapElement::JsFileVersion};
}

}  // namespace quorvel
