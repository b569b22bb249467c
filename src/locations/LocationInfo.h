#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace quorvel {

// One place candidate for a position: the values the candidate dialog may edit beside those the
// service sent.
class TLocationInfo {
 public:
  TLocationInfo() = default;
  TLocationInfo(const QByteArray &countryCodeIso2, const QByteArray &countryCode, const QString &country,
                const QString &state, const QString &city, const QString &sublocation, double distance);

  // Reads a candidate record of location_cache.dat; throws StreamError on damaged data.
  static std::unique_ptr<TLocationInfo> CreateFromStream(QIODevice &stream);
  void WriteToStream(QIODevice &stream) const;

  bool IsStateChanged() const { return State != ReceivedState; }
  bool IsCityChanged() const { return City != ReceivedCity; }
  bool IsSublocationChanged() const { return Sublocation != ReceivedSublocation; }
  // The received alpha-3 code, state, city and sublocation without separators.
  QString GetKey() const;

  QByteArray CountryCodeIso2, ReceivedCountryCodeIso2;
  QByteArray CountryCode, ReceivedCountryCode;  // alpha-3
  QString Country, ReceivedCountry;
  QString State, ReceivedState;
  QString City, ReceivedCity;
  QString Sublocation, ReceivedSublocation;
  double Distance = 0;  // kilometres
};

// The candidate's line in the candidate list: "state; city; sublocation (1.23 km)", "-" for an empty
// text, with miles "(0.76 miles)".
QString LocationCandidateLine(const TLocationInfo &candidate, bool miles);

}  // namespace quorvel
