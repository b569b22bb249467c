/*
 * Works out the update server's base address anew at each call, builds page addresses from it and
 * words the messages for a server that is missing or a request that failed.
 */
#include "settings/updates/UpdateServer.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "settings/updates/BuiltinUpdateUrl.h"

#include <QtGlobal>

namespace quorvel {

QString UpdateServerUrl() {
  // A variable that is set but empty wins over the built-in address, which leaves the program
  // without a server.
  QString url = qEnvironmentVariableIsSet("QUORVEL_UPDATE_URL") ? qEnvironmentVariable("QUORVEL_UPDATE_URL")
                                                                  : QString::fromUtf8(kBuiltinUpdateUrl);
  url = url.trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

QString UpdateServerAddress(const QString &path) {
  const QString base = UpdateServerUrl();
  return base.isEmpty() ? QString() : base + path;
}

// Matches "DE" anywhere and in any case, so "de" and "de_AT" both count.
bool GermanInterface() { return GetCurrentLanguage().toUpper().contains(QStringLiteral("DE")); }

QString NoUpdateServerText() { return TranslateText(QStringLiteral("No update server is configured.")); }

QString UpdateFailureText(const TDownloadResult &download) {
  const QString reason = download.FailureText();
  if (download.Answered())
    return SafeWideFormat(TranslateText(QStringLiteral("The update server answered with an error: %s")), {reason});
  const QString text = TranslateText(QStringLiteral("Perhaps your internet connection is not available."));
  return reason.isEmpty() ? text : text + QStringLiteral("\n\n") + reason;
}

}  // namespace quorvel
