/*
 * Words the map's status line from facts the caller has gathered, in the fixed order direction,
 * favourites, track point, and picks the favourites whose circles fit a size limit. Both functions
 * work from their arguments and keep nothing between calls.
 */
#include "map/markers/MapStatusText.h"

#include <cmath>

#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"
#include "geo/GeoDistance.h"

namespace quorvel {

QString MapStatusText(const TMapStatusFacts &facts) {
  const QString miles = GetCatalogText2(287);
  QString text;
  if (facts.Direction) {
    // A length of 0 is still a length and is shown; only a negative one leaves out the brackets.
    text = facts.DirectionLength >= 0
               ? QStringLiteral("%1: %2 (%3)")
                     .arg(GetCatalogText2(308), *facts.Direction,
                          FormatDistance(facts.Imperial, miles, std::round(facts.DirectionLength)))
               : QStringLiteral("%1: %2").arg(GetCatalogText2(308), *facts.Direction);
  }
  for (qsizetype i = 0; i < facts.Favorites.size(); ++i) {
    const TMapStatusFavorite &favorite = facts.Favorites[i];
    // A slash parts the favourites from the direction and semicolons part them from each other, as
    // in "A (5 m); B (12 m)".
    if (!text.isEmpty()) text += i == 0 ? QStringLiteral(" / ") : QStringLiteral("; ");
    // Distances arrive in metres; 30.48 becomes 100 and is written as "100 ft".
    const double distance = facts.Imperial ? favorite.Distance / 0.3048 : favorite.Distance;
    // One arg call: a "%2" in the favourite's name stays as it is.
    text += QStringLiteral("%1 (%2 %3)")
                .arg(favorite.Name, QString::number(static_cast<qint64>(std::round(distance))),
                     facts.Imperial ? QStringLiteral("ft") : QStringLiteral("m"));
  }
  if (!facts.Favorites.isEmpty())
    text = GetCatalogText(993) + GetCatalogText(916) + QLatin1Char(' ') + text;
  if (facts.TrackPoint) {
    if (!text.isEmpty()) text += QStringLiteral(" / ");
    const QString length = facts.Imperial
                               ? FormatDistance(true, miles, facts.TrackPoint->Distance)
                               : QStringLiteral("%1 m").arg(static_cast<qint64>(std::round(facts.TrackPoint->Distance)));
    text += facts.TrackPoint->TimeText.isEmpty()
                ? SafeWideFormat(GetCatalogText(795), length, GetCatalogText(788))
                : SafeWideFormat(GetCatalogText(390), length, facts.TrackPoint->TimeText);
  }
  // An empty line is replaced by one blank, so callers do not get an empty text.
  return text.isEmpty() ? QStringLiteral(" ") : text;
}

QList<int> MapStatusFavoriteCircles(const QList<TMapStatusFavorite> &favorites, double maxRadius) {
  QList<int> ids;
  for (const TMapStatusFavorite &favorite : favorites)
    if (favorite.Radius > 0 && favorite.Radius <= maxRadius) ids.append(favorite.Id);
  return ids;
}

}  // namespace quorvel
