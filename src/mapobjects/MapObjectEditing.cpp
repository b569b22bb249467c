/*
 * Stateless helpers that label, check and look up map objects.
 */
#include "mapobjects/MapObjectEditing.h"

#include "common/text/TextCatalog.h"
#include "geo/GeoDistance.h"
#include "mapobjects/MapObjects.h"

namespace quorvel {

namespace {

constexpr int kMaxBoxLines = 1000;
constexpr int kMaxBoxCharacters = 3000;

}  // namespace

// Without a centre, or when either position is invalid, the label is the bare name.
QString MapObjectListText(const TMapObject &object, const TGeoCoordinate *centre, bool imperial) {
  if (!centre || !object.Position().IsValid() || !centre->IsValid()) return object.Name();
  const double metres = GeoDistance(true, object.Position().Latitude, object.Position().Longitude, centre->Latitude,
                                    centre->Longitude);
  return QStringLiteral("%1 (%2)").arg(object.Name(), FormatDistance(imperial, GetCatalogText2(287), metres));
}

bool IsGeoJsonText(const QString &content) { return content.trimmed().startsWith(QLatin1Char('{')); }

// Both limits are exclusive: 2999 characters fit and 3000 do not; 999 line breaks, thus 1000
// lines, still fit.
bool ContentFitsBox(const QString &content) {
  return content.size() < kMaxBoxCharacters && content.count(QLatin1Char('\n')) < kMaxBoxLines;
}

bool IsMapObjectComplete(const QString &name, const QString &content, const QString &url) {
  return !name.trimmed().isEmpty() && (!content.trimmed().isEmpty() || !url.trimmed().isEmpty());
}

// An id of 0 or below, such as kNoOsmId, skips the id search; a positive id that finds nothing
// still falls back to comparing the geometry.
TMapObject *FindSearchResultObject(const TMapObjects &objects, int osmId, const QString &geometry) {
  if (osmId > 0)
    if (TMapObject *object = objects.FindByOsmId(osmId)) return object;
  return objects.FindByContent(geometry);
}

}  // namespace quorvel
