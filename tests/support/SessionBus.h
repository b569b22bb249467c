// A D-Bus session bus of a test's own, so that what the program says on the bus reaches only the test.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <gtest/gtest.h>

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

  // Starts the bus's daemon and makes the bus this process's session bus; wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void Start() {
    FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    ASSERT_TRUE(FDaemon.waitForStarted()) << "dbus-daemon is missing";
    ASSERT_TRUE(FDaemon.waitForReadyRead(30000)) << "dbus-daemon printed no address";
    FAddress = FDaemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", FAddress);
  }

  const QByteArray &Address() const { return FAddress; }

 private:
  QProcess FDaemon;
  QByteArray FAddress;
};

}  // namespace quorvel::test
