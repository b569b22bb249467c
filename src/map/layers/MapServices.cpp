/*
 * Holds a fixed table of web map address templates and fills a position into one of them.
 */
#include "map/layers/MapServices.h"

namespace quorvel {

const QList<TMapService> &MapServices() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QList<TMapService> services = {
      {QStringLiteral("Bing Maps"),
       QStringLiteral("https://www.bing.com/maps?v=2&cp=%LATITUDE%~%LONGITUDE%&style=r&lvl=12&sp=Point.%LATITUDE%_"
                      "%LONGITUDE%")},
      {QStringLiteral("GeoNames"), QStringLiteral("https://www.geonames.org/maps/google_%LATITUDE%_%LONGITUDE%.html")},
      {QStringLiteral("Google Maps"), QStringLiteral("https://www.google.de/maps?q=%LATITUDE%,%LONGITUDE%")},
      {QStringLiteral("HERE (Nokia Maps)"), QStringLiteral("https://wego.here.com/location/?map=%LATITUDE%,%LONGITUDE%,12,normal")},
      {QStringLiteral("OpenStreetMap"),
       QStringLiteral("https://www.openstreetmap.org/?mlat=%LATITUDE%&mlon=%LONGITUDE%&zoom=12")},
  };
  return services;
}

QString MapServiceUrl(const TMapService &service, double latitude, double longitude) {
  QString url = service.UrlTemplate;
  // Replaces every occurrence, as a template may name a coordinate twice. The 'f' format avoids
  // exponents: 0.00001 becomes 0.000010, not 1e-05.
  url.replace(QStringLiteral("%LATITUDE%"), QString::number(latitude, 'f', 6));
  url.replace(QStringLiteral("%LONGITUDE%"), QString::number(longitude, 'f', 6));
  return url;
}

}  // namespace quorvel
