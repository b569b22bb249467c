/*
 * Chooses between the system's proxy and the configured one, and sets a chosen proxy for the
 * application. GetProxy tests a candidate when its host or port differs from the last one tested
 * and otherwise reuses that result. It sets no application proxy itself: its result has to be
 * passed to ApplyApplicationProxy, where an empty host means a direct connection.
 */
#include "settings/internet/ProxySettings.h"

#include "common/files/Logger.h"
#include "common/web/Download.h"
#include "settings/updates/UpdateServer.h"

#include <QNetworkProxy>

namespace quorvel {

TProxySettings::TProxySettings() { GetIEProxy(FSystemHost, FSystemPort); }

TProxy TProxySettings::GetProxy(bool fromSystem, const QString &host, int port, const QString &user,
                                const QString &password) {
  TProxy candidate = fromSystem ? TProxy{FSystemHost, FSystemPort, QString(), QString()}
                                : TProxy{host, port, user, password};
  const auto withhold = [&] { candidate = TProxy{}; };
  // The remembered host and port start as empty and 0 with a failed result, so an unset proxy on
  // the first call matches and gives a direct connection without a test. User and password are not
  // compared.
  if (candidate.Host != FLastTestedHost || candidate.Port != FLastTestedPort) {
    // Remembered before the test, because withhold clears the candidate and the failed host and
    // port would be lost.
    FLastTestedHost = candidate.Host;
    FLastTestedPort = candidate.Port;
    const QString testUrl = UpdateServerAddress(QStringLiteral("/proxytest.dat"));
    if (testUrl.isEmpty()) {
      GLog(lcCommunity, QStringLiteral("No update server is configured: the proxy %1:%2 is used untested.")
                            .arg(candidate.Host)
                            .arg(candidate.Port));
      FLastTestSucceeded = true;
    } else {
      const QNetworkProxy proxy(QNetworkProxy::HttpProxy, candidate.Host, static_cast<quint16>(candidate.Port),
                                candidate.User, candidate.Password);
      FLastTestSucceeded = DownloadThroughProxy(testUrl, proxy, FTestTimeoutMs);
      if (!FLastTestSucceeded) {
        GLog(lcCommunity, QStringLiteral("The proxy %1:%2 did not answer; connections go direct.")
                              .arg(candidate.Host)
                              .arg(candidate.Port));
        withhold();
      }
    }
  } else if (!FLastTestSucceeded) {
    withhold();
  }
  return candidate;
}

void ApplyApplicationProxy(const TProxy &proxy) {
  // NoProxy is set explicitly so that it replaces a proxy from an earlier call.
  if (proxy.Host.isEmpty())
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  else
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.Host,
                                                     static_cast<quint16>(proxy.Port), proxy.User, proxy.Password));
}

}  // namespace quorvel
