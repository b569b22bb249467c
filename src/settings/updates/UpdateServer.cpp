#include "settings/updates/UpdateServer.h"

#include "common/text/Translation.h"
#include "settings/updates/BuiltinUpdateUrl.h"

#include <QtGlobal>

namespace quorvel {

QString UpdateServerUrl() {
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

bool GermanInterface() { return GetCurrentLanguage().toUpper().contains(QStringLiteral("DE")); }

QString NoUpdateServerText() { return TranslateText(QStringLiteral("No update server is configured.")); }

}  // namespace quorvel
