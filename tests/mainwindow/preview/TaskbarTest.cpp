/*
 * Checks taskbar progress at three levels. A table test maps state numbers to the taskbar's flags.
 * The manager then runs against a recorder that keeps its calls as text, which shows what it sends
 * and in what order when switched on, changed and switched off. The last test sends real launcher
 * signals through a private D-Bus daemon to a listener and reads the progress out of them; the
 * daemon's address has to be in the environment before the backend is created.
 */
#include "mainwindow/preview/fspTaskbarMgr.h"
#include "platform/TaskbarProgress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QVariantMap>

using namespace quorvel;

namespace {

// QCoreApplication keeps references to the argument count and array, so both are globals defined
// ahead of it and live as long as it does.
int gArgc = 1;
char gName[] = "preview_taskbar_tests";
char *gArgv[] = {gName, nullptr};
QCoreApplication gApp(gArgc, gArgv);

// Records the calls the manager makes.
class TRecordingProgress : public ITaskbarProgress {
 public:
  void SetProgressState(int flag) override { Calls.push_back("state " + std::to_string(flag)); }
  // Written as value/maximum, so 3 of 10 is recorded as "value 3/10".
  void SetProgressValue(qint64 value, qint64 maximum) override {
    Calls.push_back("value " + std::to_string(value) + "/" + std::to_string(maximum));
  }
  std::vector<std::string> Calls;
};

TEST(TaskbarProgressFlag, MapsStatesToTheTaskbarsFlags) {
  // The index is the state: 0 to 4 give 0, 1, 2, 4 and 8, and 5, which has no flag, gives -1.
  const int expected[] = {0, 1, 2, 4, 8, -1};
  for (int state = 0; state < 6; ++state) EXPECT_EQ(TaskbarProgressFlag(state), expected[state]) << state;
}

TEST(TfspTaskbarMgr, SendsOnlyWhileActive) {
  auto backend = std::make_shared<TRecordingProgress>();
  TfspTaskbarMgr manager(backend);
  // Inactive: values are stored, nothing is sent; switching on shows them.
  manager.SetProgressValueMax(10);
  manager.SetProgressValue(3);
  EXPECT_TRUE(backend->Calls.empty());
  manager.SetActive(true);
  EXPECT_EQ(backend->Calls, (std::vector<std::string>{"state 2", "value 3/10"}));
  manager.SetProgressValue(4);
  manager.SetProgressState(fstpsError);
  manager.SetProgressState(fstpsPaused);
  manager.SetActive(true);
  // The second SetActive(true) leaves no entry: switching on what is already on sends nothing.
  EXPECT_EQ(backend->Calls, (std::vector<std::string>{"state 2", "value 3/10", "value 4/10", "state 4", "state 8"}));
  backend->Calls.clear();
  manager.SetActive(false);
  EXPECT_EQ(backend->Calls, (std::vector<std::string>{"state 0"}));

  // Switching on with value 0 sends only the state.
  backend->Calls.clear();
  TfspTaskbarMgr fresh(backend);
  fresh.SetActive(true);
  EXPECT_EQ(backend->Calls, (std::vector<std::string>{"state 2"}));

  // Without a taskbar nothing changes, not even the flag.
  TfspTaskbarMgr none(nullptr);
  none.SetActive(true);
  EXPECT_FALSE(none.GetActive());
}

// Collects the launcher signals on a private session bus.
class TLauncherListener : public QObject {
  Q_OBJECT

 public:
  std::vector<std::pair<QString, QVariantMap>> Updates;

 public Q_SLOTS:
  void Update(const QString &app, const QVariantMap &properties) { Updates.emplace_back(app, properties); }
};

TEST(LauncherEntryProgress, ALongOperationRisesFromZeroAndHidesAtItsEnd) {
  QProcess daemon;
  // With --nofork the daemon stays this test's own child, so kill() below ends it; the address
  // comes on standard output.
  daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is missing";
  ASSERT_TRUE(daemon.waitForReadyRead(5000));
  const QByteArray address = daemon.readLine().trimmed();
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  QDBusConnection listenerBus = QDBusConnection::connectToBus(QString::fromUtf8(address), "listener");
  ASSERT_TRUE(listenerBus.isConnected());
  TLauncherListener listener;
  // An empty service and path match any sender and object, so the interface and signal name alone
  // select the signals.
  ASSERT_TRUE(listenerBus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &listener,
                                  SLOT(Update(QString, QVariantMap))));

  const auto backend = CreateLauncherEntryProgress("quorvel.desktop");
  ASSERT_NE(backend, nullptr);
  TfspTaskbarMgr manager(backend);
  manager.SetProgressValue(0);
  manager.SetProgressValueMax(4);
  manager.SetActive(true);
  for (int step = 1; step <= 4; ++step) manager.SetProgressValue(manager.GetProgressValue() + 1);
  manager.SetActive(false);
  manager.SetProgressValue(0);
  manager.SetProgressState(fstpsError);  // inactive: sends nothing

  QElapsedTimer timer;
  // Six updates are due: one for switching on at value 0, four for the steps and one for switching
  // off.
  timer.start();
  while (listener.Updates.size() < 6 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(listener.Updates.size(), 6u);
  for (const auto &[app, properties] : listener.Updates) EXPECT_EQ(app, "application://quorvel.desktop");
  EXPECT_TRUE(listener.Updates.front().second.value("progress-visible").toBool());
  double last = 0;
  // Skips the first and last update; the four between are 0.25, 0.5, 0.75 and 1, each above the
  // one before.
  for (size_t i = 1; i + 1 < listener.Updates.size(); ++i) {
    const double progress = listener.Updates[i].second.value("progress").toDouble();
    EXPECT_GT(progress, last);
    last = progress;
  }
  EXPECT_DOUBLE_EQ(last, 1.0);
  EXPECT_FALSE(listener.Updates.back().second.value("progress-visible").toBool());
  EXPECT_FALSE(listener.Updates.back().second.value("urgent").toBool());

  QDBusConnection::disconnectFromBus("listener");
  daemon.kill();
  daemon.waitForFinished();
}

}  // namespace

#include "TaskbarTest.moc"
