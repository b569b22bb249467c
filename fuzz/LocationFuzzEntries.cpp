/*
 * Feeds raw fuzz bytes to the location cache and to the readers of place replies, and turns a
 * broken rule into an abort, which a fuzzer records as a crash. The entries keep nothing between
 * calls, so one input is enough to repeat a finding. Input that a reader rejects is a normal
 * outcome and returns 0.
 */
#include "LocationFuzzEntries.h"

#include "locations/GeoNamesReaders.h"
#include "locations/LocationCache.h"
#include "locations/LocationSearch.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quorvel::fuzz {

int FuzzLocationCache(const uint8_t *data, size_t size) {
  TCoordinateInfoItems first;
  first.LoadFromData(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  const QByteArray written = first.SaveToData();
  TCoordinateInfoItems second;
  second.LoadFromData(written);
  // Compares the two written forms and not the input, which need not look like what SaveToData
  // writes.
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
  // Outside the try, so these two run even after the XML readers gave up; an exception from them
  // ends the run.
  ReadHeight(reply);
  QByteArray zone;
  ReadTimeZoneId(reply, zone);
  return 0;
}

int FuzzLocationSearchReply(const uint8_t *data, size_t size) {
  const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  std::vector<std::unique_ptr<TLocationSearchItem>> results;
  TXmlReplyProblem problem;
  for (const bool polygonsOnly : {false, true}) {
    if (!ReadLocationSearchReply(reply, polygonsOnly, results, problem) &&
        (problem.Line == 0 || problem.Position == 0 || problem.Line < -1 || problem.Position < -1)) {
      std::fprintf(stderr, "a reply problem without a place\n");
      std::abort();
    }
    for (const auto &item : results) item->IsPolygon();
  }
  QString name;
  ReadLookupReply(reply, name);
  return 0;
}

}  // namespace quorvel::fuzz
