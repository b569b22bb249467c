#include "platform/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quorvel {

const int TExitSignals::kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

namespace {

// Set before the handler is installed and cleared after it is taken away: the handler reads it only.
volatile sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;
struct sigaction gPrevious[3];

// Runs inside the signal: nothing but the write, and errno as the interrupted code left it.
extern "C" void WriteSignal(int signal) {
  const int savedErrno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds more signals than anyone waits for: the byte may go.
  [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &number, 1);
  errno = savedErrno;
}

[[noreturn]] void Fail(const char *what) {
  throw std::runtime_error(std::string("The end signals cannot be caught: ") + what + ": " + std::strerror(errno));
}

}  // namespace

TExitSignals::TExitSignals() {
  if (gReadEnd >= 0) throw std::runtime_error("The end signals are caught already");
  int ends[2];
  // Neither end blocks: the handler never waits, and the reader takes what is there.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
  gReadEnd = ends[0];
  gWriteEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  // A system call the signal interrupts goes on: the program ends at its own pace.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    if (::sigaction(kSignals[i], &action, &gPrevious[i]) != 0) {
      for (int j = 0; j < i; ++j) ::sigaction(kSignals[j], &gPrevious[j], nullptr);
      ::close(ends[0]);
      ::close(ends[1]);
      gReadEnd = -1;
      gWriteEnd = -1;
      Fail("sigaction");
    }
  }
}

TExitSignals::~TExitSignals() {
  FNotifier.reset();
  for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  ::close(gWriteEnd);
  ::close(gReadEnd);
  gReadEnd = -1;
  gWriteEnd = -1;
}

void TExitSignals::Watch(std::function<void(int signal)> onSignal) {
  FOnSignal = std::move(onSignal);
  if (!FNotifier) {
    FNotifier = std::make_unique<QSocketNotifier>(gReadEnd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { ReadPipe(); });
  }
  // What came before the watch is read on the event loop's next turn: the notifier reports it then.
}

void TExitSignals::ReadPipe() {
  unsigned char numbers[64];
  for (;;) {
    const ssize_t count = ::read(gReadEnd, numbers, sizeof numbers);
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) {
      if (FOnSignal) FOnSignal(numbers[i]);
    }
  }
}

}  // namespace quorvel
