/*
 * Checks the line of text that describes what lies at the map marker and the choice of favourites
 * whose circles are drawn. Both functions work on plain values, so the tests compare results
 * directly and need no map.
 */
#include <gtest/gtest.h>

#include "map/markers/MapStatusText.h"

namespace quorvel {
namespace {

// The last two numbers are the circle's radius and the distance from the marker, both in metres.
const TMapStatusFavorite kHome{1, QStringLiteral("Home"), 25, 12};
const TMapStatusFavorite kTown{2, QStringLiteral("Town"), 5000, 800};

// With no facts the text is one space, not empty. Distances are rounded: 10.4 shows as 10 m, and
// 12 m becomes 39 ft.
TEST(MapStatusText, TellsWhatLiesAtTheMarker) {
  struct Case {
    const char *name;
    TMapStatusFacts facts;
    const char *expected;
  } cases[] = {
      {"nothing", {}, " "},
      {"favourites", {std::nullopt, -1, {kHome, kTown}, std::nullopt, false}, "Nearby Favorites: Home (12 m); Town (800 m)"},
      {"favourites in feet", {std::nullopt, -1, {kHome}, std::nullopt, true}, "Nearby Favorites: Home (39 ft)"},
      {"a name holding a placeholder",
       {std::nullopt, -1, {{3, QStringLiteral("Bar %2 Ost"), 50, 12}}, std::nullopt, false},
       "Nearby Favorites: Bar %2 Ost (12 m)"},
      {"direction and favourite",
       {QStringLiteral("45.00°"), 250, {kHome}, std::nullopt, false},
       "Nearby Favorites: Direction: 45.00° (250 m) / Home (12 m)"},
      {"direction without destination", {QStringLiteral("45.00°"), -1, {}, std::nullopt, false}, "Direction: 45.00°"},
      {"track point",
       {std::nullopt, -1, {}, TMapStatusTrackPoint{999, QStringLiteral("5/1/24 10:00")}, false},
       "Distance to Track: 999 m (5/1/24 10:00 UTC)"},
      {"track point without time",
       {std::nullopt, -1, {kHome}, TMapStatusTrackPoint{10.4, {}}, false},
       "Nearby Favorites: Home (12 m) / Distance to Track: 10 m (no date time values available)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapStatusText(c.facts), QString::fromUtf8(c.expected));
  }
}

TEST(MapStatusText, OnlyCirclesUpToTheLargestAreDrawn) {
  // With a limit of 1000, Town's 5000 is too large and Spot's 0 gives no circle, leaving Home's
  // id.
  EXPECT_EQ(MapStatusFavoriteCircles({kHome, kTown, {3, QStringLiteral("Spot"), 0, 1}}, 1000), QList<int>{1});
}

}  // namespace
}  // namespace quorvel
