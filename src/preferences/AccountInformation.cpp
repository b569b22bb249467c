/*
 * Turns the outcome of a GeoNames account query into a message kind and text for display.
 * QueryGeoNamesAccount makes the request and leaves all wording to AccountAnswer, which needs no
 * network and can be called with any status.
 */
#include "preferences/AccountInformation.h"

#include "common/text/Translation.h"
#include "common/values/DateTimeValue.h"
#include "locations/GeoNames.h"

#include <QLocale>

#include <iterator>
#include <utility>

namespace quorvel {

namespace {

// A negative figure means the value is unknown.
QString Count(int value) { return value < 0 ? QStringLiteral("?") : QString::number(value); }

}  // namespace

TAccountAnswer AccountAnswer(bool succeeded, const TGeoNamesAccountStatus &status, const QString &user) {
  if (!succeeded) return {mtError, Tr("The account information can not be retrieved.")};
  // The request itself went through, but the service answered with a problem of its own; its text
  // is passed on untranslated.
  if (!status.ErrorText.isEmpty())
    return {mtError, Tr("GeoNames reports the following problem:") + QStringLiteral("\r\n\r\n") + status.ErrorText};
  // The user name is put in before the line breaks are added, and as plain text: a "%1" within it
  // is not taken for a placeholder, as a later arg() would do.
  QString text = Tr("The following information has been retrieved\r\nfrom GeoNames for the user \"%s\":")
                     .replace(QStringLiteral("%s"), user) +
                 QStringLiteral("\r\n\r\n");
  // Zero or less means that no date is known.
  const QString validTill = status.ValidTillDate > 0
                                ? QLocale().toString(FromDateTimeValue(status.ValidTillDate).date(), QLocale::ShortFormat)
                                : QStringLiteral("?");
  text += Tr("Account valid until") + QStringLiteral(": ") + validTill + QStringLiteral("\r\n");
  // The labels are translation keys; Tr looks them up in the loop below.
  const std::pair<const char *, int> lines[] = {{"Credits total", status.CreditsTotal},
                                                {"Credits used", status.CreditsTotalUsed},
                                                {"Limit per hour", status.CreditLimitPerHour},
                                                {"Limit per day", status.CreditLimitPerDay},
                                                {"Limit per week", status.CreditLimitPerWeek}};
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The break goes before each line but the first, so the message does not end with an empty
    // line.
    if (i > 0) text += QStringLiteral("\r\n");
    text += Tr(lines[i].first) + QStringLiteral(": ") + Count(lines[i].second);
  }
  return {mtInformation, text};
}

TAccountAnswer QueryGeoNamesAccount(const TWebClient &client, const QString &accountUrl, const QString &user,
                                    const QString &token) {
  TGeoNamesAccountStatus status;
  const bool succeeded = GetGeoNamesAccountStatus(client, accountUrl, user, token, status);
  return AccountAnswer(succeeded, status, user);
}

}  // namespace quorvel
