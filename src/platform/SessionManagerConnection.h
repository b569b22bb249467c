#pragma once

struct _IceConn;

namespace quorvel {

// The X session manager's connection (ICE), which the toolkit opens and reads. When it breaks (the
// manager crashed or was killed), libICE's default handler ends the program at once with exit(),
// unsaved changes and all; the toolkit sets no handler of its own. From KeepRunningWithoutSessionManager
// on, a broken connection just closes and the program goes on without a session manager.
void KeepRunningWithoutSessionManager();

// The handler installed: libICE calls it inside the read that failed, on the thread that reads.
extern "C" void SessionManagerConnectionBroken(_IceConn *connection);

// The broken connection's descriptor becomes one that is never readable: the toolkit's watch of it, which
// no one can take away from outside, would otherwise report the closed end over and over. The other end
// sees the connection closed. False when no such descriptor could be made; the descriptor is then closed
// for reading and writing, and stays open.
bool DetachBrokenConnection(int descriptor);

}  // namespace quorvel
