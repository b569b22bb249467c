#include "LocationFuzzEntries.h"

#include "locations/GeoNamesReaders.h"
#include "locations/LocationCache.h"

#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz {

int FuzzLocationCache(const uint8_t *data, size_t size) {
  TCoordinateInfoItems first;
  first.LoadFromData(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  const QByteArray written = first.SaveToData();
  TCoordinateInfoItems second;
  second.LoadFromData(written);
  if (second.SaveToData() != written) {
    std::fprintf(stderr, "the cache does not read back what it wrote\n");
    std::abort();
  }
  return 0;
}

int FuzzGeoNamesReply(const uint8_t *data, size_t size) {
  const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  try {
    ReadNearbyPlace(reply);
    ReadPostalCodes(reply);
    ReadSearchState(reply, 48.1, 11.5);
    ReadStatusMessage(reply);
    TGeoNamesAccountStatus status;
    ReadAccountStatus(reply, status);
  } catch (const TXmlReplyError &) {
    // Not XML: the readers say so and nothing else.
  }
  ReadHeight(reply);
  QByteArray zone;
  ReadTimeZoneId(reply, zone);
  return 0;
}

}  // namespace quorvel::fuzz
