// The session manager's connection broken under the program: libICE calls the handler installed
// instead of its own, which ends the program; the handler's work on the connection's descriptor is
// tried on a socket pair whose other end went away, as the crashed manager's does.
#include "platform/SessionManagerConnection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// After the test framework: libICE's header makes macros of common words.
#include <X11/ICE/ICElib.h>

namespace quorvel {
namespace {

TEST(SessionManagerConnection, TheHandlerInstalledIsTheProgramsNotLibIcesExit) {
  KeepRunningWithoutSessionManager();
  // Asked by setting the default again, which answers the handler it replaces.
  const IceIOErrorHandler installed = IceSetIOErrorHandler(nullptr);
  const IceIOErrorHandler libIces = IceSetIOErrorHandler(installed);
  EXPECT_EQ(installed, &SessionManagerConnectionBroken);
  EXPECT_NE(libIces, &SessionManagerConnectionBroken);
}

TEST(SessionManagerConnection, ABrokenConnectionFallsQuietAndStaysOpen) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  int manager = ends[1];
  ::close(manager);  // the manager crashed: its end reads as closed, over and over
  pollfd watched{ends[0], POLLIN, 0};
  ASSERT_EQ(::poll(&watched, 1, 0), 1);

  EXPECT_TRUE(DetachBrokenConnection(ends[0]));
  // The toolkit's watch of the number sees nothing more to read, and the number is still open for the
  // connection's own close at the end.
  watched = {ends[0], POLLIN, 0};
  EXPECT_EQ(::poll(&watched, 1, 0), 0);
  EXPECT_GE(::fcntl(ends[0], F_GETFD), 0);
  EXPECT_EQ(::close(ends[0]), 0);
  EXPECT_FALSE(DetachBrokenConnection(-1));

  // The manager's side sees its connection closed when the program's end goes.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  manager = ends[1];
  EXPECT_TRUE(DetachBrokenConnection(ends[0]));
  char byte = 0;
  EXPECT_EQ(::read(manager, &byte, 1), 0);
  ::close(ends[0]);
  ::close(manager);
}

}  // namespace
}  // namespace quorvel
