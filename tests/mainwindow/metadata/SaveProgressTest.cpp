/*
 * Replays sequences of queue events on a fresh progress object and checks the position, maximum
 * and visibility they lead to.
 */
#include "mainwindow/metadata/SaveProgress.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

TEST(SaveProgress, CountsTheSavesDoneAlsoBeforeTheirReports) {
  struct Case {
    const char *name;
    std::function<void(TSaveProgress &)> events;
    int position;
    int maximum;
    bool shown;
  };
  // Saved(n) reports one save while n more are already done: Saved(3) gives 1 + 3 = 4 of 5. The
  // second number of Started counts done saves not yet reported, so Started(3, 1) stands at 1 and
  // the late report leaves it there. Removed lowers the maximum from 3 to 2, which then caps three
  // reports at 2.
  const Case cases[] = {
      {"each save reported as it ends", [](TSaveProgress &p) { p.Started(3, 0); p.Saved(0); p.Saved(0); }, 2, 3, true},
      {"reports behind the saves", [](TSaveProgress &p) { p.Started(5, 0); p.Saved(3); }, 4, 5, true},
      {"a start while saves done wait to be reported", [](TSaveProgress &p) { p.Started(3, 1); }, 1, 3, true},
      {"their reports come after the start", [](TSaveProgress &p) { p.Started(3, 1); p.Saved(0); }, 1, 3, true},
      {"a withdrawn save, and never past the end",
       [](TSaveProgress &p) { p.Started(3, 0); p.Removed(); p.Saved(0); p.Saved(0); p.Saved(0); }, 2, 2, true},
      {"the queue ran empty", [](TSaveProgress &p) { p.Started(2, 0); p.Saved(1); p.Finished(); }, 2, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TSaveProgress progress;
    c.events(progress);
    EXPECT_EQ(progress.Position, c.position);
    EXPECT_EQ(progress.Maximum, c.maximum);
    EXPECT_EQ(progress.Shown, c.shown);
  }
}

}  // namespace
}  // namespace quorvel
