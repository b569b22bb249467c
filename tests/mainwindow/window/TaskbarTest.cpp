/*
 * Drives a launcher progress backend through TfspTaskbarMgr and checks the D-Bus signals that
 * arrive at a listener. The manager's two callbacks forward values and states to the backend,
 * whose updates travel over a private bus to a second connection. The listener must be connected
 * before the first progress call, or early updates would be missed. Signals are recorded only
 * while events are processed, so the test makes all its calls first and then pumps the event loop.
 */
#include "mainwindow/window/TaskbarMgr.h"
#include "platform/TaskbarProgress.h"
#include "../../support/SessionBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QVariantMap>

#include <algorithm>
#include <vector>

using namespace quorvel;

namespace {


// Collects the launcher signals on a private session bus.
class TLauncherListener : public QObject {
  Q_OBJECT

 public:
  std::vector<std::pair<QString, QVariantMap>> Updates;

 public Q_SLOTS:
  // Keeps updates in order of arrival; the checks on the first and last entry depend on it.
  void Update(const QString &app, const QVariantMap &properties) { Updates.emplace_back(app, properties); }
};

TEST(LauncherEntryProgress, ALongOperationRisesFromZeroAndHidesAtItsEnd) {
  test::TSessionBus bus;
  const QString failed = bus.Start();
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  const QByteArray address = bus.Address();

  QDBusConnection listenerBus = QDBusConnection::connectToBus(QString::fromUtf8(address), "listener");
  ASSERT_TRUE(listenerBus.isConnected());
  TLauncherListener listener;
  // The empty service and path match any sender and object, so the test needn't know which path
  // the backend emits from.
  ASSERT_TRUE(listenerBus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &listener,
                                  SLOT(Update(QString, QVariantMap))));

  const auto backend = CreateLauncherEntryProgress("quorvel.desktop");
  ASSERT_NE(backend, nullptr);
  TfspTaskbarMgr manager;
  manager.OnShowValue = [backend](qint64 value, qint64 max) { backend->SetProgressValue(value, max); };
  manager.OnShowState = [backend](int flag) { backend->SetProgressState(flag); };
  // Value and maximum are set while the manager is inactive, so the first update comes from
  // SetActive(true).
  manager.SetProgressValue(0);
  manager.SetProgressValueMax(4);
  manager.SetActive(true);
  // With a maximum of 4, the steps send 1/4, 2/4, 3/4 and 4/4, expected below as 0.25 to 1.0.
  for (int step = 1; step <= 4; ++step) manager.SetProgressValue(manager.ProgressValue() + 1);
  manager.SetActive(false);
  manager.SetActive(false);  // off already: sends nothing
  manager.SetProgressValue(0);
  manager.SetProgressState(fstpsError);  // inactive: sends nothing

  // Everything up to the update that hides the progress.
  const auto hidden = [&] {
    // Looks at the latest update only, so an update arriving after the hiding one can make this
    // false again.
    return !listener.Updates.empty() && listener.Updates.back().second.contains("progress-visible") &&
           !listener.Updates.back().second.value("progress-visible").toBool();
  };
  QElapsedTimer timer;
  timer.start();
  while (!hidden() && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // One more round after the hiding update picks up pending signals, so that a second hide or a
  // late error state would show in the checks.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  ASSERT_TRUE(hidden()) << "no update hid the progress; updates seen: " << listener.Updates.size();
  for (const auto &[app, properties] : listener.Updates) EXPECT_EQ(app, "application://quorvel.desktop");
  // Shown at 0 without a value; then each step's share.
  EXPECT_EQ(listener.Updates.front().second,
            (QVariantMap{{"progress-visible", true}, {"urgent", false}}));
  std::vector<double> progress;
  // Leaves out the last update, whose 0.0 belongs to the hiding. Writing i + 1 < size() instead of
  // subtracting keeps the unsigned bound from wrapping on an empty list.
  for (std::size_t i = 0; i + 1 < listener.Updates.size(); ++i) {
    const QVariantMap &update = listener.Updates[i].second;
    if (update.contains("progress")) progress.push_back(update.value("progress").toDouble());
  }
  EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
  // Hidden once, its value set back: the next progress the launcher shows starts empty.
  EXPECT_EQ(listener.Updates.back().second,
            (QVariantMap{{"progress-visible", false}, {"urgent", false}, {"progress", 0.0}}));
  EXPECT_EQ(std::count_if(listener.Updates.begin(), listener.Updates.end(),
                          [](const auto &update) { return update.second.contains("progress-visible") &&
                                                          !update.second.value("progress-visible").toBool(); }),
            1);

  // Qt keeps named connections for the whole process, so the name is released here.
  QDBusConnection::disconnectFromBus("listener");
}

}  // namespace

#include "TaskbarTest.moc"
