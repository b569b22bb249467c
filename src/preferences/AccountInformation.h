#pragma once

#include "common/interaction/Prompt.h"
#include "locations/GeoNamesReaders.h"

#include <QString>

namespace quorvel {

class TWebClient;

// What the account query shows: an error or the account's figures.
struct TAccountAnswer {
  TMsgDlgType Kind = mtError;
  QString Text;
};

// The message for the query's outcome; user is the name the query was made for.
TAccountAnswer AccountAnswer(bool succeeded, const TGeoNamesAccountStatus &status, const QString &user);

// The account status (GetGeoNamesAccountStatus) as the message that shows it.
TAccountAnswer QueryGeoNamesAccount(const TWebClient &client, const QString &accountUrl, const QString &user,
                                    const QString &token);

}  // namespace quorvel
