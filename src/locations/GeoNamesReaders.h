#pragma once

#include "common/base/Errors.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

// A reply that is not well-formed XML; Offset is the byte where the parser stopped.
class TXmlReplyError : public Error {
 public:
  TXmlReplyError(const QString &message, qint64 offset) : Error(message), Offset(offset) {}
  qint64 Offset;
};

// What the nearest-place reply names: the last "name", "countryCode" and "countryName" holding text.
struct TNearbyPlace {
  QString Name;
  QByteArray CountryCodeIso2;
  QString CountryName;
};

// One "code" element of the postal-code reply.
struct TPostalCode {
  QByteArray CountryCode;
  bool HasCountryCode = false;
  QString Name;
  QString AdminName1;
  QString AdminName3;
  double Distance = 0;
};

// Each reader throws TXmlReplyError for a reply that is no XML or nests its elements too deeply.
TNearbyPlace ReadNearbyPlace(const QByteArray &reply);
QList<TPostalCode> ReadPostalCodes(const QByteArray &reply);
// The "adminName1" of the nearest "geoname" with a valid position, else of the first that has one.
QString ReadSearchState(const QByteArray &reply, double latitude, double longitude);
// The "message" attribute of the first "status" element; empty when there is none.
QString ReadStatusMessage(const QByteArray &reply);
// The height reply: -10000 when it is no number.
double ReadHeight(const QByteArray &reply);
// The text between the first "<timezoneId>" and the next "</timezoneId>"; false when a tag is missing.
bool ReadTimeZoneId(const QByteArray &reply, QByteArray &zoneId);

struct TGeoNamesAccountStatus {
  int CreditsPerIPAddress = -1;
  int CreditsTotal = -1;
  int CreditsTotalUsed = -1;
  int CreditLimitPerHour = -1;
  int CreditLimitPerDay = -1;
  int CreditLimitPerWeek = -1;
  double ValidTillDate = 0;
  QString ErrorText;
};
void ReadAccountStatus(const QByteArray &reply, TGeoNamesAccountStatus &status);

// A real number with "." whatever the locale; false when the text is none.
bool ReadDotNumber(const QString &text, double &value);

}  // namespace quorvel
