#include "platform/SessionManagerConnection.h"

#include <X11/ICE/ICElib.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel {

namespace {

// The read end of a pipe whose write end stays open for the process's life: never readable. One for all
// the connections that break.
int QuietDescriptor() {
  static const int quiet = [] {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    return ends[0];
  }();
  return quiet;
}

}  // namespace

void KeepRunningWithoutSessionManager() { IceSetIOErrorHandler(SessionManagerConnectionBroken); }

extern "C" void SessionManagerConnectionBroken(IceConn connection) {
  // libICE has marked the connection broken: it neither reads nor writes it again, and closes the
  // descriptor when the toolkit closes the connection at its end.
  DetachBrokenConnection(IceConnectionNumber(connection));
}

bool DetachBrokenConnection(int descriptor) {
  if (descriptor < 0) return false;
  const int quiet = QuietDescriptor();
  // Replaced in place: the number stays valid for the watch and the connection's own close.
  if (quiet >= 0 && ::dup3(quiet, descriptor, O_CLOEXEC) == descriptor) return true;
  ::shutdown(descriptor, SHUT_RDWR);
  return false;
}

}  // namespace quorvel
