#include "platform/SingleInstance.h"


#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Runs the first instance's events until done is set or a minute is up.
void RunEventsUntil(const std::atomic_bool &done) {
  const QDeadlineTimer deadline(60000);
  while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(done) << "the second instance's side did not end within a minute";
}

struct HandOver {
  bool answered = false;
  QString error;
};

HandOver SendFromThread(const QString &folder, const QByteArray &payload, int timeoutMs) {
  HandOver result;
  std::atomic_bool done = false;
  std::thread sender([&] {
    result.answered = TSingleInstance::SendToFirst(folder, payload, timeoutMs, result.error);
    done = true;
  });
  RunEventsUntil(done);
  sender.join();
  return result;
}

TEST(SingleInstance, TheSecondStartHandsItsArgumentsToTheFirst) {
  QTemporaryDir runtime;
  const QString folder = runtime.filePath("quorvel");
  TSingleInstance first(folder);
  ASSERT_TRUE(first.TryBecomeFirst());
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  TSingleInstance second(folder);
  EXPECT_FALSE(second.TryBecomeFirst());

  // Texts that come before the window listens wait for it.
  const QByteArray early("/SELECTALL\0/tmp/\xC3\xBC.jpg\0", 23);
  HandOver handOver = SendFromThread(folder, early, 30000);
  EXPECT_TRUE(handOver.answered) << handOver.error.toStdString();
  QList<QByteArray> received;
  first.SetOnArguments([&](const QByteArray &payload) { received.append(payload); });
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received[0], early);

  const QByteArray large(TSingleInstance::kMaxPayload, 'x');
  handOver = SendFromThread(folder, large, 30000);
  EXPECT_TRUE(handOver.answered) << handOver.error.toStdString();
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received[1].size(), large.size());

  handOver = SendFromThread(folder, large + 'x', 30000);
  EXPECT_FALSE(handOver.answered);
  EXPECT_EQ(received.size(), 2);
}

TEST(SingleInstance, AnOversizedLengthIsDroppedWithoutAnAnswer) {
  QTemporaryDir runtime;
  TSingleInstance first(runtime.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  int calls = 0;
  first.SetOnArguments([&](const QByteArray &) { ++calls; });
  std::atomic_bool done = false;
  bool closedWithoutAnswer = false;
  std::thread sender([&] {
    QLocalSocket socket;
    socket.connectToServer(runtime.filePath("quorvel.socket"));
    if (socket.waitForConnected(30000)) {
      uchar header[4];
      qToBigEndian<quint32>(TSingleInstance::kMaxPayload + 1, header);
      socket.write(reinterpret_cast<const char *>(header), 4);
      socket.waitForBytesWritten(30000);
      // The first closes the connection at once; the wait ends then.
      closedWithoutAnswer = !socket.waitForReadyRead(30000) && socket.state() == QLocalSocket::UnconnectedState;
    }
    done = true;
  });
  RunEventsUntil(done);
  sender.join();
  EXPECT_TRUE(closedWithoutAnswer);
  EXPECT_EQ(calls, 0);
}

TEST(SingleInstance, NoFirstInstanceGivesUpAfterTheTime) {
  QTemporaryDir runtime;
  QString error;
  EXPECT_FALSE(TSingleInstance::SendToFirst(runtime.path(), "x", 300, error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(SingleInstance, TheLockOfAProcessThatIsGoneIsTakenOver) {
  QTemporaryDir runtime;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Becomes first and ends without cleaning up, as a crashed program would.
    TSingleInstance crashed(runtime.path());
    _exit(crashed.TryBecomeFirst() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(runtime.filePath("quorvel.lock")));
  TSingleInstance next(runtime.path());
  EXPECT_TRUE(next.TryBecomeFirst());
  HandOver handOver = SendFromThread(runtime.path(), "a", 3000);
  EXPECT_TRUE(handOver.answered) << handOver.error.toStdString();
}

TEST(SingleInstance, PeersOfAnotherUserAreDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  QTemporaryDir runtime;
  TSingleInstance first(runtime.path());
  ASSERT_TRUE(first.TryBecomeFirst());
  int calls = 0;
  first.SetOnArguments([&](const QByteArray &) { ++calls; });
  // The child connects under another uid and reports whether it got an answer. Only the uid check
  // stops it: the folder and the socket are opened to everybody here.
  const QByteArray socketPath = QFile::encodeName(runtime.filePath("quorvel.socket"));
  ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
  ASSERT_EQ(chmod(socketPath.constData(), 0777), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    if (setuid(65534) != 0) _exit(3);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) _exit(4);
    const char message[] = {0, 0, 0, 1, 'x'};
    // The program may drop the peer before the write: that is a refusal, not a broken pipe.
    if (send(fd, message, sizeof(message), MSG_NOSIGNAL) != sizeof(message)) _exit(2);
    char answer = 0;
    _exit(read(fd, &answer, 1) == 1 ? 0 : 2);
  }
  std::atomic_bool done = false;
  int status = 0;
  std::thread waiter([&] {
    waitpid(child, &status, 0);
    done = true;
  });
  RunEventsUntil(done);
  waiter.join();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);  // connected, refused
  EXPECT_EQ(calls, 0);
}

// A lock and a socket of another user in the folder (put there while it was open to others) are no
// running program of this user: a second start hands its file names to nobody else.
TEST(SingleInstance, ASecondStartHandsNothingToAnotherUsersServer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  QTemporaryDir runtime;
  const QByteArray socketPath = QFile::encodeName(runtime.filePath("quorvel.socket"));
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(socketPath.size()), sizeof(address.sun_path));
  memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The peer's uid is the one it listens under. It ends 1 when it got any of the arguments.
    alarm(30);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    if (listen(listener, 1) != 0) _exit(4);
    const int peer = accept(listener, nullptr, nullptr);
    if (peer < 0) _exit(5);
    char buffer[64];
    const ssize_t got = read(peer, buffer, sizeof buffer);
    const char answer = TSingleInstance::kAnswer;
    if (got > 0) (void)send(peer, &answer, 1, MSG_NOSIGNAL);
    _exit(got > 0 ? 1 : 0);
  }
  close(listener);
  QString error;
  const bool answered = TSingleInstance::SendToFirst(runtime.path(), "/home/me/secret.jpg", 3000, error);
  int status = 0;
  const QDeadlineTimer deadline(30000);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (deadline.hasExpired()) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    QThread::msleep(20);
  }
  EXPECT_FALSE(answered);
  ASSERT_TRUE(WIFEXITED(status)) << "the other user's server did not end";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's server got the arguments";
}

}  // namespace
}  // namespace quorvel
