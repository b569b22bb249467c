/*
 * Replays orders of page requests and load reports and checks which load ends TMapPageLoads
 * counts. Each case is a list of steps by page name, with the pages whose end should count.
 * CountedEnds feeds the steps in order to a fresh tracker and collects the ends it accepts, and
 * the one test compares both lists.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QUrl>

#include <vector>

#include "map/page/MapPageLoads.h"
#include "support/Printers.h"

namespace quorvel {
namespace {

// What the view does (asks for a page) and what the browser reports (a load started or ended), by
// page name.
enum class Step { Ask, Start, End };

struct LoadCase {
  const char *name;
  std::vector<std::pair<Step, const char *>> steps;
  QStringList counted;  // the pages whose end is taken as the document's, in order
};

// Opens nothing: "map" becomes a file URL with the path /maps/map.html, so equal names give equal
// URLs.
QUrl PageUrl(const char *name) {
  return QUrl::fromLocalFile(QStringLiteral("/maps/") + QLatin1String(name) + QStringLiteral(".html"));
}

// Ended is asked only for End steps, because the && stops before it for the others.
QStringList CountedEnds(const LoadCase &c) {
  TMapPageLoads loads;
  QStringList counted;
  for (const auto &[step, page] : c.steps) {
    const QUrl url = PageUrl(page);
    if (step == Step::Ask) loads.Request(url);
    if (step == Step::Start) loads.Started(url);
    if (step == Step::End && loads.Ended(url)) counted << QLatin1String(page);
  }
  return counted;
}

TEST(MapPageLoads, OnlyTheEndsOfTheAskedForDocumentCount) {
  constexpr Step A = Step::Ask, S = Step::Start, E = Step::End;
  // In the second case the map is asked for after the error page, so the error page's late start
  // and end are both dropped and only "map" is counted.
  const LoadCase cases[] = {
      {"an ordinary load completes once", {{A, "map"}, {S, "map"}, {E, "map"}}, {"map"}},
      {"the error page's load begins after the map was asked for again",
       {{A, "error"}, {A, "map"}, {S, "error"}, {E, "error"}, {S, "map"}, {E, "map"}},
       {"map"}},
      {"the error page's load ends after the map's",
       {{A, "error"}, {A, "map"}, {S, "map"}, {S, "error"}, {E, "map"}, {E, "error"}},
       {"map"}},
      {"the map asked for after the error page showed completes",
       {{A, "error"}, {S, "error"}, {E, "error"}, {A, "map"}, {S, "map"}, {E, "map"}},
       {"error", "map"}},
      {"a begun load replaced by a new copy ends late",
       {{A, "map"}, {S, "map"}, {A, "copy"}, {S, "copy"}, {E, "map"}, {E, "copy"}},
       {"copy"}},
      {"a load replaced before its start was reported",
       {{A, "map"}, {A, "copy"}, {S, "map"}, {E, "map"}, {S, "copy"}, {E, "copy"}},
       {"copy"}},
      {"a page asked for again counts for the new request",
       {{A, "error"}, {A, "map"}, {A, "error"}, {S, "error"}, {E, "error"}},
       {"error"}},
      {"a replaced load that never ended holds up no later request of its page",
       {{A, "error"}, {A, "map"}, {S, "map"}, {E, "map"}, {A, "error"}, {S, "error"}, {E, "error"}},
       {"map", "error"}},
      {"a document the view did not ask for counts, so the map finds it is not its page",
       {{A, "map"}, {S, "map"}, {E, "map"}, {S, "other"}, {E, "other"}},
       {"map", "other"}},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, and the name tells which one failed.
  for (const LoadCase &c : cases) EXPECT_EQ(CountedEnds(c), c.counted) << c.name;
}

}  // namespace
}  // namespace quorvel
