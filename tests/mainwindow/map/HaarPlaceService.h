// A place service on 127.0.0.1 for the map's hosts: it finds Haar, near Munich, wherever it is asked.
#pragma once

#include "../../support/LocalHttpServer.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"

namespace quorvel::test {

struct THaarPlaceService {
  TLocalHttpServer Places;

  THaarPlaceService() {
    Places.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><geoname><name>Haar</name><lat>48.10</lat>"
        "<lng>11.51</lng><countryCode>DE</countryCode><countryName>Germany</countryName><distance>0.4</distance>"
        "</geoname></geonames>");
    Places.PathResponses["/findNearbyPostalCodes"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><code><postalcode>85540</postalcode><name>Haar</name>"
        "<countryCode>DE</countryCode><adminName1>Bayern</adminName1><distance>0.4</distance></code></geonames>");
    Places.PathResponses["/search"] = TLocalHttpServer::Ok("<?xml version=\"1.0\"?><geonames/>");
  }

  // The program's free service is this one, with nothing cached and no request heard yet.
  void Use() {
    GetGeoNamesSettings().SetFreeBaseUrl(Places.Url(QStringLiteral("/")));
    GetGeoNamesSettings().UseCommercial = false;
    GetLocationCache().Clear();
    Places.Requests.clear();
  }
};

}  // namespace quorvel::test
