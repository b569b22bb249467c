#include "locations/LocationInfo.h"

#include "common/StreamEncoding.h"

#include <QtEndian>

namespace quorvel {

namespace {

double ReadDouble(QIODevice &stream) {
  const QByteArray bytes = stream.read(8);
  if (bytes.size() != 8) throw StreamError(QStringLiteral("Stream read error"));
  return qFromLittleEndian<double>(bytes.constData());
}

void WriteDouble(QIODevice &stream, double value) {
  char bytes[8];
  qToLittleEndian<double>(value, bytes);
  if (stream.write(bytes, 8) != 8) throw StreamError(QStringLiteral("Stream write error"));
}

}  // namespace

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
  if (stream.read(1).size() != 1) throw StreamError(QStringLiteral("Stream read error"));  // record version
  const QByteArray iso2 = StreamReadString(stream);
  const QByteArray iso3 = StreamReadString(stream);
  const QString country = StreamReadWideString(stream);
  const QString state = StreamReadWideString(stream);
  const QString city = StreamReadWideString(stream);
  const QString sublocation = StreamReadWideString(stream);
  const double distance = ReadDouble(stream);
  return std::make_unique<TLocationInfo>(iso2, iso3, country, state, city, sublocation, distance);
}

void TLocationInfo::WriteToStream(QIODevice &stream) const {
  if (stream.write("\x01", 1) != 1) throw StreamError(QStringLiteral("Stream write error"));
  StreamWriteString(stream, CountryCodeIso2);
  StreamWriteString(stream, CountryCode);
  StreamWriteWideString(stream, Country);
  StreamWriteWideString(stream, State);
  StreamWriteWideString(stream, City);
  StreamWriteWideString(stream, Sublocation);
  WriteDouble(stream, Distance);
}

QString LocationCandidateLine(const TLocationInfo &candidate, bool miles) {
  const auto text = [](const QString &value) { return value.isEmpty() ? QStringLiteral("-") : value; };
  const QString distance = miles ? QStringLiteral("%1 miles").arg(QString::number(candidate.Distance / 1.609344, 'f', 2))
                                 : QStringLiteral("%1 km").arg(QString::number(candidate.Distance, 'f', 2));
  return QStringLiteral("%1; %2; %3 (%4)").arg(text(candidate.State), text(candidate.City), text(candidate.Sublocation),
                                               distance);
}

QString TLocationInfo::GetKey() const {
  return QString::fromLatin1(ReceivedCountryCode) + ReceivedState + ReceivedCity + ReceivedSublocation;
}

}  // namespace quorvel
