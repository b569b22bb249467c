#include "platform/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace quorvel {

namespace {

constexpr int kFlagNone = 0;
constexpr int kFlagError = 4;

// Docks and panels that show launcher progress listen for this signal from any path.
class TLauncherEntryProgress : public ITaskbarProgress {
 public:
  TLauncherEntryProgress(QDBusConnection bus, const QString &desktopFileName)
      : FBus(std::move(bus)), FAppUri(QStringLiteral("application://") + desktopFileName) {}

  void SetProgressState(int flag) override {
    // The launcher knows no indeterminate or paused progress: both show as normal.
    QVariantMap properties{{QStringLiteral("progress-visible"), flag != kFlagNone},
                           {QStringLiteral("urgent"), flag == kFlagError}};
    // The launcher keeps the last value it was sent: the next progress shown would start full.
    if (flag == kFlagNone) properties.insert(QStringLiteral("progress"), 0.0);
    Send(properties);
  }

  void SetProgressValue(qint64 value, qint64 maximum) override {
    const double progress = maximum > 0 ? qBound(0.0, double(value) / double(maximum), 1.0) : 0.0;
    Send({{QStringLiteral("progress"), progress}});
  }

 private:
  void Send(const QVariantMap &properties) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/quorvel"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << FAppUri << properties;
    FBus.send(signal);
  }

  QDBusConnection FBus;
  QString FAppUri;
};

}  // namespace

std::shared_ptr<ITaskbarProgress> CreateLauncherEntryProgress(const QString &desktopFileName) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return nullptr;
  return std::make_shared<TLauncherEntryProgress>(bus, desktopFileName);
}

}  // namespace quorvel
