#pragma once

#include <QString>

namespace quorvel {

// A proxy: empty host and port 0 for a direct connection.
struct TProxy {
  QString Host;
  int Port = 0;
  QString User;
  QString Password;
  bool operator==(const TProxy &) const = default;
};

// Decides which proxy is in effect: the system's or the configured one, tested once per host and port
// by fetching a small file of the update server through it. A proxy that failed its test is withheld
// (the result is a direct connection) until its host or port changes.
class TProxySettings {
 public:
  // The system's proxy, read once.
  TProxySettings();
  // For tests: a given system proxy, and the time a proxy's test may take.
  TProxySettings(const QString &systemHost, int systemPort, int testTimeoutMs = kTestTimeoutMs)
      : FSystemHost(systemHost), FSystemPort(systemPort), FTestTimeoutMs(testTimeoutMs) {}

  // `fromSystem` is [Internet] ProxyFromIE; host and port the configured proxy, user and password as
  // entered during this run.
  TProxy GetProxy(bool fromSystem, const QString &host, int port, const QString &user, const QString &password);

  // Time allowed to the test request.
  static constexpr int kTestTimeoutMs = 5000;

 private:
  QString FSystemHost;
  int FSystemPort = 0;
  int FTestTimeoutMs = kTestTimeoutMs;
  QString FLastTestedHost;
  int FLastTestedPort = 0;
  bool FLastTestSucceeded = false;
};

// Makes the proxy the one every web request of the program goes through.
void ApplyApplicationProxy(const TProxy &proxy);

}  // namespace quorvel
