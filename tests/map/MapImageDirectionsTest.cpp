/*
 * Checks how images are given a viewing direction, either by an angle or by a point to look at. A
 * fake host supplies the focused and selected images and counts the change groups, recorded
 * changes and refreshes it is asked for, while a fake page supplies the bounds of the view. The
 * tests compare the returned number of changed images with what the host saw, then read the
 * directions and points back from the records. Two more tests cover the order of the hints and the
 * lengths derived from the view.
 */
#include <gtest/gtest.h>

#include "../support/RecordTestSupport.h"
#include "geo/GeoDistance.h"
#include "map/images/MapImageDirections.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"

namespace quorvel {
namespace {

// Sets a camera position but leaves the point looked at unset, so a point read later at index 1
// has been put there by the code under test. Without a third argument the direction is unset too.
TImageDataPtr RecordFacing(double latitude, double longitude, double direction = kUnsetDirection) {
  TImageDataPtr record = test::EmptyRecord(QStringLiteral("/p/a.jpg"));
  record->SetPosition(false, 1, latitude, longitude, direction, kUnsetCoordinate, kUnsetCoordinate, false);
  return record;
}

class TFakeDirectionHost : public IMapDirectionHost {
 public:
  TImageDataPtr Focused;
  std::vector<TImageDataPtr> Selected;
  bool Alt = false;
  int Groups = 0;
  int Recorded = 0;
  int StatusRefreshes = 0;
  // Gets one entry for each call of DirectionsChanged, so a comparison checks the number of calls
  // along with the flag.
  QList<bool> Recentres;

  TImageDataPtr FocusedImage() override { return Focused; }
  std::vector<TImageDataPtr> SelectedImages() override { return Selected; }
  // With the lock always off, the Alt key is what decides here whether angles are kept.
  bool LockDirectionAngle() override { return false; }
  bool AltHeld() override { return Alt; }
  void BeginChange() override { ++Groups; }
  void RecordChange(TImageData &) override { ++Recorded; }
  void EndChange() override {}
  void DirectionsChanged(bool recentre, bool) override { Recentres.append(recentre); }
  void UpdateMapStatusText() override { ++StatusRefreshes; }
};

class MapImageDirectionsTest : public ::testing::Test {
 protected:
  MapImageDirectionsTest() : map(page, {}, 0, 0, 15, QStringLiteral("map.html")), directions(map, host) {
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.BeginLoad(QStringLiteral("map.html"));
    map.DocumentComplete();
    map.Poll();
    // The view spans two degrees each way around 48, 11. Lengths in the view need all four bounds,
    // as the last test shows by removing one.
    page.Elements.insert(MapElement::BoundsSouthLat, QStringLiteral("47"));
    page.Elements.insert(MapElement::BoundsWestLng, QStringLiteral("10"));
    page.Elements.insert(MapElement::BoundsNorthLat, QStringLiteral("49"));
    page.Elements.insert(MapElement::BoundsEastLng, QStringLiteral("12"));
  }

  TFakeMapBridge page;
  TGoogleMap map;
  TFakeDirectionHost host;
  TMapImageDirections directions;
};

// The image facing 90 already has a direction and is skipped, so two of three are changed and
// recorded, within a single group. An angle of 0 is north: the point looked at gets a higher
// latitude and the same longitude.
TEST_F(MapImageDirectionsTest, AngleLeavesImagesWithADirectionAlone) {
  host.Selected = {RecordFacing(48, 11), RecordFacing(48.1, 11, 90), RecordFacing(48.2, 11.1)};
  host.Focused = host.Selected[0];
  EXPECT_EQ(directions.SetDirectionOfSelectedImages(false, directions.DefaultAngle(), kUnsetCoordinate,
                                                    kUnsetCoordinate),
            2);
  EXPECT_DOUBLE_EQ(host.Selected[0]->GetImageDirection(), 0);
  EXPECT_DOUBLE_EQ(host.Selected[1]->GetImageDirection(), 90);
  EXPECT_DOUBLE_EQ(host.Selected[2]->GetImageDirection(), 0);
  EXPECT_GT(host.Selected[0]->GetLatitude(1), 48) << "the point looked at lies north";
  EXPECT_NEAR(host.Selected[0]->GetLongitude(1), 11, 1e-9);
  EXPECT_EQ(host.Groups, 1);
  EXPECT_EQ(host.Recorded, 2);
  EXPECT_EQ(host.Recentres, QList<bool>{false});
}

// Unlike a bare angle, a dropped point also replaces an existing direction, here the 45 of the
// second image. Both images end up with the same point but each with its own bearing towards it.
TEST_F(MapImageDirectionsTest, DroppedPointIsLookedAtByEveryImage) {
  host.Selected = {RecordFacing(48, 11), RecordFacing(48, 11.2, 45)};
  host.Focused = host.Selected[0];
  EXPECT_EQ(directions.SetDirectionOfSelectedImages(false, kUnsetDirection, 48.5, 11.1), 2);
  for (const TImageDataPtr &image : host.Selected) {
    EXPECT_NEAR(image->GetLatitude(1), 48.5, 1e-7);
    EXPECT_NEAR(image->GetLongitude(1), 11.1, 1e-7);
    EXPECT_NEAR(image->GetImageDirection(), GeoBearing(image->GetLatitude(0), image->GetLongitude(0), 48.5, 11.1),
                1e-6);
  }
  EXPECT_FALSE(IsValidDirection(directions.DefaultAngle()));

  // The unset default angle is no bearing: a new default point lies north of the image.
  const TImageDataPtr fresh = RecordFacing(47.5, 10.5);
  host.Focused = fresh;
  // With true as the first argument only the focused image is changed. It is not among the
  // selected ones here, and the result is 1 rather than 2.
  EXPECT_EQ(directions.SetDirectionOfSelectedImages(true, directions.DefaultAngle(), kUnsetCoordinate,
                                                    kUnsetCoordinate),
            1);
  EXPECT_GT(fresh->GetLatitude(1), 47.5);
  EXPECT_NEAR(fresh->GetLongitude(1), 10.5, 1e-9);
  EXPECT_NEAR(fresh->GetImageDirection(), 0, 1e-6);
}

// The dropped point supplies just its distance from the camera; the new point lies that far away
// along the old angle of 90.
TEST_F(MapImageDirectionsTest, AltKeepsTheAnglesAndMovesOnlyTheDistance) {
  host.Selected = {RecordFacing(48, 11, 90)};
  host.Focused = host.Selected[0];
  host.Alt = true;
  directions.SetDirectionOfSelectedImages(false, kUnsetDirection, 48.0, 11.1);
  EXPECT_NEAR(host.Selected[0]->GetImageDirection(), 90, 1e-6);
  EXPECT_NEAR(GeoDistance(true, 48, 11, host.Selected[0]->GetLatitude(1), host.Selected[0]->GetLongitude(1)),
              GeoDistance(true, 48, 11, 48, 11.1), 0.01);
  EXPECT_EQ(directions.DefaultAngle(), 0) << "a kept angle leaves the default";
}

// Neither a missing focused image nor an empty selection opens a change group, but both calls
// refresh the status text.
TEST_F(MapImageDirectionsTest, NothingToDoStillRefreshesTheStatus) {
  EXPECT_EQ(directions.SetDirectionOfSelectedImages(false, 0, kUnsetCoordinate, kUnsetCoordinate), 0);
  host.Focused = RecordFacing(48, 11);
  EXPECT_EQ(directions.SetDirectionOfSelectedImages(false, 0, kUnsetCoordinate, kUnsetCoordinate), 0)
      << "no selection";
  EXPECT_EQ(host.StatusRefreshes, 2);
  EXPECT_EQ(host.Groups, 0);
}

TEST(MapDirectionHints, OneHintAtMostInTheirOrder) {
  struct Case {
    const char *name;
    bool angleKept;
    bool saveLookAtPos;
    QList<int> off;  // hints switched off already
    QList<int> asked;
    int shown;  // -1: none
  } cases[] = {
      {"first time", false, true, {}, {0}, 0},
      {"angle kept first", true, true, {}, {4}, 4},
      {"angle hint off", true, true, {4}, {4, 0}, 0},
      {"then the Alt key", false, true, {0}, {0, 8}, 8},
      {"look-at positions saved: nothing more", false, true, {0, 8}, {0, 8}, -1},
      {"look-at positions not saved", false, false, {0, 8}, {0, 8, 2}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QList<int> asked;
    int shown = -1;
    // The callback's result steers the sequence: false means the hint is switched off and the next
    // one is tried, true means it was shown and the rest are left out. With an angle kept and hint
    // 4 off, 4 is asked, then 0, which is shown.
    ShowDirectionHints(c.angleKept, c.saveLookAtPos, [&](int number) {
      asked.append(number);
      if (c.off.contains(number)) return false;
      shown = number;
      return true;
    });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(MapImageDirectionsTest, ViewLengthsNeedTheView) {
  EXPECT_NEAR(map.GetViewDiagonal(), GeoDistance(true, 47, 10, 49, 12), 1e-6);
  const double length = map.GetMaxDistanceInView(48, 11, 0);
  EXPECT_GT(length, 50);
  double latitude = 0, longitude = 0;
  GeoDestination(latitude, longitude, 48, 11, length, 0);
  // The longest line northwards must end short of the edge at 49, by more than 0.025 of the view's
  // height of two degrees, that is below 48.95.
  EXPECT_LT(latitude, 49 - 0.025 * 2);
  // The edge is 0.0001 degrees away, about 11 m, so 50 is a lower limit and not a measured length.
  EXPECT_DOUBLE_EQ(map.GetMaxDistanceInView(48.9999, 11, 0), 50) << "even 50 m leave the view";
  // One missing bound makes the view unknown: the distance then reports -1000 and the diagonal 0,
  // so callers have to tell these from real lengths.
  page.Elements.remove(MapElement::BoundsEastLng);
  EXPECT_EQ(map.GetMaxDistanceInView(48, 11, 0), -1000);
  EXPECT_EQ(map.GetViewDiagonal(), 0);
}

}  // namespace
}  // namespace quorvel
