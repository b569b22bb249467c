/*
 * Pins down the small rules behind the map-object dialogs: the text of a list row, what counts as
 * GeoJSON, what fits the content box, when an object is complete, and which stored object a search
 * result matches. The functions work on plain values, so no window is needed.
 */
#include "mapobjects/MapObjectEditing.h"

#include <gtest/gtest.h>

#include "mapobjects/MapObjects.h"

namespace quorvel {
namespace {

TEST(MapObjectEditingTest, ListTextShowsTheDistanceOnlyWithBothPositions) {
  TMapObjects objects;
  const TGeoCoordinate place(48.0, 11.0);
  objects.Add("Lake", -1, true, "{}", {}, &place, {});
  objects.Add("Hill", -1, true, "{}", {}, nullptr, {});
  const TGeoCoordinate centre(48.01, 11.0);  // about 1.1 km north
  // A default coordinate is not a valid position and must act like a null pointer, not like
  // latitude 0, longitude 0.
  const TGeoCoordinate unset;
  EXPECT_EQ(MapObjectListText(*objects.GetItem(0), &centre, false), "Lake (1.11 km)");
  EXPECT_EQ(MapObjectListText(*objects.GetItem(0), nullptr, false), "Lake");
  EXPECT_EQ(MapObjectListText(*objects.GetItem(0), &unset, false), "Lake");
  EXPECT_EQ(MapObjectListText(*objects.GetItem(1), &centre, false), "Hill");
  EXPECT_TRUE(MapObjectListText(*objects.GetItem(0), &centre, true).endsWith(" miles)"));
}

TEST(MapObjectEditingTest, ContentRules) {
  struct Case {
    QString content;
    bool geoJson;
  };
  // Blanks before the brace are allowed. The array is valid JSON but no object, so it doesn't
  // count.
  const Case cases[] = {{"{\"type\":\"Point\"}", true},
                        {"  \n {\"type\":\"Point\"}", true},
                        {"<kml><Placemark/></kml>", false},
                        {"", false},
                        {"[1,2]", false}};
  for (const Case &c : cases) EXPECT_EQ(IsGeoJsonText(c.content), c.geoJson) << c.content.toStdString();

  EXPECT_TRUE(ContentFitsBox(QString(2999, 'x')));
  EXPECT_FALSE(ContentFitsBox(QString(3000, 'x')));
  // These texts have 1999 and 2001 characters, below the character limit, so the number of lines
  // alone decides.
  EXPECT_TRUE(ContentFitsBox(QString("a\n").repeated(999) + "a"));   // 1000 lines
  EXPECT_FALSE(ContentFitsBox(QString("a\n").repeated(1000) + "a"));  // 1001 lines

  EXPECT_TRUE(IsMapObjectComplete(" Lake ", "{}", ""));
  EXPECT_TRUE(IsMapObjectComplete("Lake", "", "/tmp/a.kml"));
  EXPECT_FALSE(IsMapObjectComplete("  ", "{}", "/tmp/a.kml"));
  EXPECT_FALSE(IsMapObjectComplete("Lake", "  ", " "));
}

TEST(MapObjectEditingTest, ASearchResultIsFoundByItsOsmIdBeforeItsGeometry) {
  TMapObjects objects;
  objects.Add("Same geometry", -1, true, "{\"a\":1}", {}, nullptr, {});
  objects.Add("Same id", 77, true, "{\"b\":2}", {}, nullptr, {});
  // The geometry belongs to the object stored first, yet the id wins.
  EXPECT_EQ(FindSearchResultObject(objects, 77, "{\"a\":1}")->Name(), "Same id");
  EXPECT_EQ(FindSearchResultObject(objects, 78, "{\"a\":1}")->Name(), "Same geometry");
  // Objects without an OSM id also carry -1, so -1 must not match them.
  EXPECT_EQ(FindSearchResultObject(objects, -1, "{\"c\":3}"), nullptr);
}

}  // namespace
}  // namespace quorvel
