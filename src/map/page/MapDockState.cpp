/*
 * Turns the map dock's state into a JSON object, with one array entry per marker in list order.
 * Every key is written even when its value is empty. A new field takes part in the defaulted
 * comparison at once, but reaches the JSON only when added here.
 */
#include "map/page/MapDockState.h"

#include <QJsonArray>

namespace quorvel {

QJsonObject TMapDockState::ToJson() const {
  QJsonArray markers;
  for (const TMapMarkerState &marker : Markers) {
    markers.append(QJsonObject{{QStringLiteral("id"), marker.Id},
                               {QStringLiteral("file"), marker.File},
                               {QStringLiteral("lat"), marker.Latitude},
                               {QStringLiteral("lng"), marker.Longitude},
                               {QStringLiteral("selected"), marker.Selected}});
  }
  return QJsonObject{{QStringLiteral("page"), PageState},
                     {QStringLiteral("errorText"), ErrorText},
                     {QStringLiteral("markers"), markers},
                     {QStringLiteral("popup"), Popup},
                     {QStringLiteral("logErrors"), QJsonArray::fromStringList(LogErrors)}};
}

}  // namespace quorvel
