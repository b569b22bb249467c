/*
 * Keeps a place candidate's values in pairs, as received and as they may be edited, and moves them
 * to and from a stream. The constructor fills both halves alike, so a new candidate counts as
 * unchanged. Only the editable half is written, so edits made before saving come back as received
 * values. The key uses the received half and therefore stays the same during editing.
 */
#include "locations/LocationInfo.h"

#include "common/base/SafeFormat.h"
#include "common/storage/StreamEncoding.h"
#include "common/text/Translation.h"

namespace quorvel {

TLocationInfo::TLocationInfo(const QByteArray &countryCodeIso2, const QByteArray &countryCode, const QString &country,
                             const QString &state, const QString &city, const QString &sublocation, double distance)
    : CountryCodeIso2(countryCodeIso2),
      ReceivedCountryCodeIso2(countryCodeIso2),
      CountryCode(countryCode),
      ReceivedCountryCode(countryCode),
      Country(country),
      ReceivedCountry(country),
      State(state),
      ReceivedState(state),
      City(city),
      ReceivedCity(city),
      Sublocation(sublocation),
      ReceivedSublocation(sublocation),
      Distance(distance) {}

std::unique_ptr<TLocationInfo> TLocationInfo::CreateFromStream(QIODevice &stream) {
  // The version is read only to move past it; the reads below must keep the order used in
  // WriteToStream. They go into locals first because C++ leaves the evaluation order of function
  // arguments open.
  StreamReadByte(stream);  // record version
  const QByteArray iso2 = StreamReadString(stream);
  const QByteArray iso3 = StreamReadString(stream);
  const QString country = StreamReadWideString(stream);
  const QString state = StreamReadWideString(stream);
  const QString city = StreamReadWideString(stream);
  const QString sublocation = StreamReadWideString(stream);
  const double distance = StreamReadDouble(stream);
  return std::make_unique<TLocationInfo>(iso2, iso3, country, state, city, sublocation, distance);
}

void TLocationInfo::WriteToStream(QIODevice &stream) const {
  StreamWriteByte(stream, 1);  // record version
  StreamWriteString(stream, CountryCodeIso2);
  StreamWriteString(stream, CountryCode);
  StreamWriteWideString(stream, Country);
  StreamWriteWideString(stream, State);
  StreamWriteWideString(stream, City);
  StreamWriteWideString(stream, Sublocation);
  StreamWriteDouble(stream, Distance);
}

// Distance is kept in kilometres and converted only for display.
QString LocationCandidateLine(const TLocationInfo &candidate, bool miles) {
  const auto text = [](const QString &value) { return value.isEmpty() ? QStringLiteral("-") : value; };
  if (miles)
    return SafeWideFormat(TranslateText(QStringLiteral("%s; %s; %s (%f %s)")), text(candidate.State),
                          text(candidate.City), text(candidate.Sublocation), candidate.Distance / 1.609344,
                          TranslateText(QStringLiteral("miles")));
  return SafeWideFormat(TranslateText(QStringLiteral("%s; %s; %s (%f km)")), text(candidate.State),
                        text(candidate.City), text(candidate.Sublocation), candidate.Distance);
}

// Country name and distance are left out, so the same place seen from two positions gives one key;
// GetLocationInfoForImages relies on this to find an earlier choice again.
QString TLocationInfo::GetKey() const {
  return QString::fromLatin1(ReceivedCountryCode) + ReceivedState + ReceivedCity + ReceivedSublocation;
}

}  // namespace quorvel
