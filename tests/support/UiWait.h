// How long a widget test waits for something the event loop brings (a timer, a queued update, a window
// shown). A wait ends as soon as its condition holds, so the bound only matters for a test that fails;
// Qt's own five seconds were too short on two cores busy with other tests.
#pragma once

namespace quorvel::test {

constexpr int kUiWaitMs = 120000;

}  // namespace quorvel::test
