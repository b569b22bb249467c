/*
 * Checks the small functions that give the map layer lists their row texts, the names of new
 * overlays and the row to select after a removal.
 */
#include "preferences/MapLayerRows.h"

#include "map/layers/MapLayers.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(MapLayerRows, WmsLayersAreMarkedInTheTileList) {
  TMapLayer layer;
  layer.Name = QStringLiteral("Roads");
  EXPECT_EQ(MapLayerRowText(layer), QStringLiteral("Roads"));
  layer.Wms = true;
  EXPECT_EQ(MapLayerRowText(layer), QStringLiteral("WMS: Roads"));
  // Kml wins over Wms: with both set the name stands without a prefix.
  layer.Kml = true;
  EXPECT_EQ(MapLayerRowText(layer), QStringLiteral("Roads"));
}

TEST(MapLayerRows, NewOverlayNamesTakeTheFirstFreeNumber) {
  struct Case {
    // Names are compared without regard to case, and the plain name counts as number 1. With it
    // and number 3 shown, the gap at 2 is filled.
    QStringList shown;
    QString expected;
  };
  const Case cases[] = {
      {{}, QStringLiteral("Unnamed Layer")},
      {{QStringLiteral("unnamed layer")}, QStringLiteral("Unnamed Layer 2")},
      {{QStringLiteral("Unnamed Layer"), QStringLiteral("Unnamed Layer 3")}, QStringLiteral("Unnamed Layer 2")},
      {{QStringLiteral("Unnamed Layer"), QStringLiteral("Unnamed Layer 2")}, QStringLiteral("Unnamed Layer 3")},
  };
  for (const Case &c : cases) EXPECT_EQ(NewKmlLayerName(c.shown), c.expected) << c.shown.join(u',').toStdString();
}

TEST(MapLayerRows, TheRowAfterARemovalFollowsTheList) {
  struct Case {
    // remaining is the count after the removal, so removed equal to remaining means that the last
    // row went.
    int removed, remaining;
    bool wrap;
    int expected;
  };
  const Case cases[] = {
      {1, 3, true, 1},  {1, 3, false, 1},  // the next row moved up
      {3, 3, true, 0},  {3, 3, false, 2},  // the last one went
      {0, 0, true, -1}, {0, 0, false, -1},  // nothing left
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RowAfterRemoval(c.removed, c.remaining, c.wrap), c.expected)
        << c.removed << " " << c.remaining << " " << c.wrap;
  }
}

}  // namespace
}  // namespace quorvel
