/*
 * Drives the dragging of photo markers with a scripted host and a fake page. A drop reaches
 * TMapMarkerMove, which asks the host whether to move the image or to add a direction, and then
 * either has the host assign the position or lets TMapImageDirections write the point into the
 * records. The one host object serves both classes, so they see the same focus and selection.
 * Results are read from the host's logs, the records and the page's calls.
 */
#include <gtest/gtest.h>

#include <map>

#include "../support/RecordTestSupport.h"
#include "map/images/MapImageDirections.h"
#include "map/images/MapMarkerMove.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"

namespace quorvel {
namespace {

// The position ends up under index 0 and index 1 stays empty. The tests read index 1 for the point
// of view.
TImageDataPtr RecordAt(double latitude, double longitude) {
  TImageDataPtr record = test::EmptyRecord(QStringLiteral("/p/a.jpg"));
  record->SetPosition(false, 1, latitude, longitude, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  return record;
}

// Items 1 and 2 are images in /photos; the answer to the dialog is scripted.
class TFakeHost : public IMapMarkerMoveHost, public IMapDirectionHost {
 public:
  std::map<int, TImageDataPtr> Records{{1, RecordAt(48, 11)}, {2, RecordAt(48.1, 11.1)}};
  int Focused = 1;
  QList<int> Selected{1};
  bool AddDirectionSetting = false;
  // The scripted reply: true adds a direction, false moves the image, and no value, the default,
  // stands for cancelling the dialog.
  std::optional<bool> Answer;
  // Asked holds one entry per dialog, the file name followed by the proposed choice. Done logs the
  // position assignments.
  QStringList Asked;
  QStringList Done;

  int FocusedItemId() override { return Focused; }
  // Replaces the selection as well as the focus, so a following assignment counts one image.
  void SelectFileFromMap(int id) override {
    Focused = id;
    Selected = {id};
  }
  // An id without a record gives null, which is how the tests present a marker whose item has no
  // image data.
  TImageDataPtr ItemImageData(int id) override {
    const auto found = Records.find(id);
    return found == Records.end() ? nullptr : found->second;
  }
  QString ItemFileName(int id) override { return QStringLiteral("/photos/img%1.jpg").arg(id); }
  int SelectedImageCount() override { return static_cast<int>(Selected.size()); }
  bool AddDirectionOnMarkerMove() override { return AddDirectionSetting; }
  void SetAddDirectionOnMarkerMove(bool value) override { AddDirectionSetting = value; }
  std::optional<bool> AskMoveOrAddDirection(const QString &fileName, bool addDirectionDefault) override {
    Asked.append(fileName + (addDirectionDefault ? QStringLiteral(" [direction]") : QStringLiteral(" [move]")));
    return Answer;
  }
  void AssignPositionToSelected(const TGeoCoordinate &p, double) override {
    Done.append(QStringLiteral("Assign %1 %2 to %3").arg(p.Latitude).arg(p.Longitude).arg(Selected.size()));
  }

  // From here on the methods serve the direction side. Undo recording and status updates do
  // nothing, as no test looks at them.
  TImageDataPtr FocusedImage() override { return ItemImageData(Focused); }
  std::vector<TImageDataPtr> SelectedImages() override {
    std::vector<TImageDataPtr> images;
    for (int id : Selected) images.push_back(ItemImageData(id));
    return images;
  }
  bool LockDirectionAngle() override { return false; }
  bool AltHeld() override { return false; }
  void BeginChange() override {}
  void RecordChange(TImageData &) override {}
  void EndChange() override {}
  void DirectionsChanged(bool, bool) override {}
  void UpdateMapStatusText() override {}
};

class MapMarkerMoveTest : public ::testing::Test {
 protected:
  // The members are built in the order they are declared: the page before the map, and the map and
  // host before the two classes that work on them. The load is completed here and its calls
  // dropped, so tests see just their own.
  MapMarkerMoveTest()
      : map(page, {}, 0, 0, 15, QStringLiteral("map.html")), directions(map, host), move(map, directions, host) {
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.BeginLoad(QStringLiteral("map.html"));
    map.DocumentComplete();
    map.Poll();
    page.Calls.clear();
  }

  TFakeMapBridge page;
  TGoogleMap map;
  TFakeHost host;
  TMapImageDirections directions;
  TMapMarkerMove move;
};

TEST_F(MapMarkerMoveTest, DropOnTheSamePlaceAsksNothing) {
  // Three drops that must not open the dialog: one moved by 5e-9 degrees, which counts as the same
  // place, one with an unset latitude, and one for item 3, which has no record.
  move.PhotoMarkerMoved(1, 48 + 5e-9, 11);
  move.PhotoMarkerMoved(1, kUnsetCoordinate, 11);
  move.PhotoMarkerMoved(3, 1, 1);
  EXPECT_TRUE(host.Asked.isEmpty());
}

// Item 1 has the focus when marker 2 is dropped. The dragged image is selected first, so the
// assignment reaches one image, number 2, and the question shows its name without the folder.
TEST_F(MapMarkerMoveTest, DraggingAnotherImageSelectsItAndAsksByName) {
  host.Answer = false;
  move.PhotoMarkerMoved(2, 47, 10);
  EXPECT_EQ(host.Focused, 2);
  EXPECT_EQ(host.Asked, QStringList{QStringLiteral("img2.jpg [move]")});
  EXPECT_EQ(host.Done, QStringList{QStringLiteral("Assign 47 10 to 1")});
}

TEST_F(MapMarkerMoveTest, PointOfViewForAllSelectedIsProposedAgain) {
  host.Selected = {1, 2};
  host.Answer = true;
  move.PhotoMarkerMoved(1, 48.05, 11.05);
  EXPECT_EQ(host.Asked, QStringList{QStringLiteral(" [move]")}) << "several images: no name";
  // The point is written to both selected records under index 1, and the empty log below shows
  // that no image was moved.
  for (int id : {1, 2}) {
    EXPECT_NEAR(host.Records[id]->GetLatitude(1), 48.05, 1e-7);
    EXPECT_NEAR(host.Records[id]->GetLongitude(1), 11.05, 1e-7);
  }
  EXPECT_TRUE(host.Done.isEmpty());
  // The answer true was stored as the setting, so the second drop proposes a direction where the
  // first proposed a move.
  move.PhotoMarkerMoved(1, 48.06, 11.06);
  EXPECT_EQ(host.Asked.last(), QStringLiteral(" [direction]"));
}

TEST_F(MapMarkerMoveTest, CancelPutsTheMarkerBack) {
  // Starts from true because false is the default: a cancel that stored a choice of moving would
  // show.
  host.AddDirectionSetting = true;
  move.PhotoMarkerMoved(1, 47, 10);
  EXPECT_TRUE(host.Done.isEmpty());
  EXPECT_TRUE(host.AddDirectionSetting) << "a cancel stores no choice";
  EXPECT_TRUE(host.Records[1]->GetLatitude(0) == 48 && !host.Records[1]->HasPosition(1));
  // The marker has already been dragged on the page, so cancelling has to draw it again at the
  // record's position, 48 and 11, and then select it again, in that order.
  ASSERT_EQ(page.Calls.size(), 2);
  EXPECT_TRUE(page.Calls[0].startsWith(
      QStringLiteral("QVM.addPhotoMarkers([{\"id\": 1,\"coord\": {\"lat\":48.0000000000,\"lng\":11.0000000000}")));
  EXPECT_EQ(page.Calls[1], QStringLiteral("QVM.selectPhotoMarker(1, true, false)"));
}

}  // namespace
}  // namespace quorvel
