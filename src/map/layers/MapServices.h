#pragma once

#include <QList>
#include <QString>

namespace quorvel {

// A public web map that can show a position; "%LATITUDE%" and "%LONGITUDE%" in the template stand
// for it.
struct TMapService {
  QString Name;
  QString UrlTemplate;
};

// The web maps, sorted by name.
const QList<TMapService> &MapServices();

// The template with every placeholder replaced by the coordinate, six decimals and '.' always.
QString MapServiceUrl(const TMapService &service, double latitude, double longitude);

}  // namespace quorvel
