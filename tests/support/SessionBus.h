// A D-Bus session bus of a test's own, so that what the program says on the bus reaches only the test.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace quorvel::test {

// The bus lives from Start until the object ends.
class TSessionBus {
 public:
  TSessionBus() = default;
  TSessionBus(const TSessionBus &) = delete;
  TSessionBus &operator=(const TSessionBus &) = delete;
  ~TSessionBus() {
    FDaemon.kill();
    FDaemon.waitForFinished();
  }

  // Starts the bus's daemon and makes the bus this process's session bus; what went wrong, empty when
  // nothing did.
  QString Start() {
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    if (!FDaemon.waitForStarted()) return QStringLiteral("dbus-daemon is missing");
    if (!FDaemon.waitForReadyRead(30000)) return QStringLiteral("dbus-daemon printed no address");
    FAddress = FDaemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress);
    return {};
  }

  const QByteArray &Address() const { return FAddress; }

 private:
  QProcess FDaemon;
  QByteArray FAddress;
};

}  // namespace quorvel::test
