/*
 * Checks which photo markers TMapPhotoMarkers sends to the map page and which it takes off, as
 * images are shown, changed, filtered or hidden. The fixture joins a real TGoogleMap to two fakes:
 * a page that logs script calls as text, and a file list that keeps the visibility, selection,
 * focus and marker flags in plain sets. A test sets up the file list, calls the markers object,
 * then compares both the logged calls and the Shown set. The log keeps growing, so tests clear
 * page.Calls before an action whose calls they want to see alone.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <map>

#include "../support/RecordTestSupport.h"
#include "map/markers/MapFileList.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"

namespace quorvel {
namespace {

// A loaded record, with a camera position when one is given.
TImageDataPtr PhotoRecord(double latitude = kUnsetCoordinate, double longitude = kUnsetCoordinate,
                     double direction = kUnsetDirection) {
  TImageDataPtr record = test::EmptyRecord(QStringLiteral("/p/a.jpg"));
  // With the default arguments the check fails and the record stays without a position, which is
  // how tests get an image that must not receive a marker.
  if (IsValidCoordinate(latitude, longitude))
    record->SetPosition(false, 1, latitude, longitude, direction, kUnsetCoordinate, kUnsetCoordinate, false);
  return record;
}

// Stands in for the file window. The tests fill the sets directly, while Shown is also written by
// the markers object through SetMarkerShown, so it serves both as input and as a result to check.
class TFakeFileList : public IMapFileList {
 public:
  std::map<int, TImageDataPtr> Records;  // an id without a record is no image
  QList<int> Ids;
  QSet<int> Hidden;
  QSet<int> Selected;
  QSet<int> Shown;
  // With -1 no item is focused; the same -1 then appears as the id in the expected
  // selectPhotoMarker calls.
  int Focused = -1;
  bool MapShown = true;

  QList<int> ItemIds() override { return Ids; }
  bool IsItemVisible(int id) override { return !Hidden.contains(id); }
  bool IsItemSelected(int id) override { return Selected.contains(id); }
  TImageDataPtr ItemImageData(int id) override {
    const auto found = Records.find(id);
    // An id that is in Ids but has no record gives null, so the code under test must cope with
    // items that are no images.
    return found == Records.end() ? nullptr : found->second;
  }
  int FocusedItemId() override { return Focused; }
  int SelectedImageCount() override { return static_cast<int>(Selected.size()); }
  // The subtraction is right only while Hidden holds nothing but ids that are also in Ids.
  int VisibleFileCount() override { return static_cast<int>(Ids.size() - Hidden.size()); }
  bool IsMapShown() override { return MapShown; }
  bool MarkerShown(int id) override { return Shown.contains(id); }
  void SetMarkerShown(int id, bool shown) override {
    if (shown)
      Shown.insert(id);
    else
      Shown.remove(id);
  }
};

class MapPhotoMarkersTest : public ::testing::Test {
 protected:
  MapPhotoMarkersTest() : map(page, {}, 0, 0, 15, QStringLiteral("map.html")), markers(map, files) {
    // The status element is set before loading, and the load is then run through to its end,
    // because a map that has not gone through these steps gets no markers, as
    // NothingIsSentBeforeThePageIsReady shows.
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.BeginLoad(QStringLiteral("map.html"));
    map.DocumentComplete();
    map.Poll();
    // Drops the calls made while loading, so that a test sees only those it causes itself.
    page.Calls.clear();
  }

  void AddItem(int id, TImageDataPtr record) {
    files.Ids.append(id);
    if (record) files.Records[id] = std::move(record);
  }

  // The ids of the markers each addPhotoMarkers call sent, and the calls' other texts.
  QStringList Sent() const {
    QStringList texts;
    for (const QString &call : page.Calls) {
      // Calls other than addPhotoMarkers are kept word for word, in their place, so the expected
      // lists also check the order of the calls.
      if (!call.startsWith(QStringLiteral("QVM.addPhotoMarkers("))) {
        texts.append(call);
        continue;
      }
      QStringList ids;
      // The searched text is 6 characters long, so the number starts at at + 6 and ends before the
      // next comma. For "id": 12, found at 0 the comma is at 8, and mid(6, 2) gives 12. An id must
      // therefore be followed by a comma in the call.
      for (qsizetype at = call.indexOf(QStringLiteral("\"id\": ")); at >= 0;
           at = call.indexOf(QStringLiteral("\"id\": "), at + 1))
        ids.append(call.mid(at + 6, call.indexOf(QLatin1Char(','), at) - at - 6));
      // A call whose last argument is true gets " renew" added, so "add 5 renew" and "add 5" tell
      // the two kinds of call apart.
      texts.append(QStringLiteral("add ") + ids.join(QLatin1Char(' ')) +
                   (call.endsWith(QStringLiteral("true)")) ? QStringLiteral(" renew") : QString()));
    }
    return texts;
  }

  // The order of these members matters: they are constructed from top to bottom, and map is built
  // on page, markers on map and files. Destruction runs the other way, so markers goes first.
  TFakeMapBridge page;
  TGoogleMap map;
  TFakeFileList files;
  TMapPhotoMarkers markers;
};

TEST_F(MapPhotoMarkersTest, OnlyVisibleImagesWithPositionsGetMarkersOnce) {
  AddItem(1, PhotoRecord(48.1, 11.5));
  AddItem(2, PhotoRecord());            // no position
  AddItem(3, nullptr);             // a folder
  AddItem(4, PhotoRecord(48.2, 11.6));  // hidden
  AddItem(5, PhotoRecord(48.3, 11.7));
  files.Hidden.insert(4);

  markers.ShowImagesOnMap(false, false);
  EXPECT_EQ(Sent(), (QStringList{QStringLiteral("add 1 5"), QStringLiteral("QVM.selectPhotoMarker(-1, true, false)")}));
  EXPECT_EQ(files.Shown, (QSet<int>{1, 5}));

  page.Calls.clear();
  markers.ShowImagesOnMap(false, false);
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("QVM.selectPhotoMarker(-1, true, false)")}) << "nothing new to send";

  page.Calls.clear();
  // Item 5 already has its marker, yet it is sent again because the first argument asks for
  // renewal. The second argument limits the call to the selected items, so item 1 is left out.
  files.Selected = {5};
  markers.ShowImagesOnMap(true, true);
  EXPECT_EQ(Sent().first(), QStringLiteral("add 5 renew"));
}

TEST_F(MapPhotoMarkersTest, NothingIsSentBeforeThePageIsReady) {
  TFakeMapBridge otherPage;
  TGoogleMap loading(otherPage, {}, 0, 0, 15, QStringLiteral("map.html"));
  TMapPhotoMarkers early(loading, files);
  AddItem(1, PhotoRecord(48.1, 11.5));
  early.ShowImagesOnMap(false, false);
  EXPECT_TRUE(otherPage.Calls.isEmpty());
  // The flags must stay unset as well: an item marked as shown without having been sent would be
  // passed over by a later plain ShowImagesOnMap.
  EXPECT_TRUE(files.Shown.isEmpty());
}

TEST_F(MapPhotoMarkersTest, ManyItemsRunAsALongOperationThatCanBeCancelled) {
  // Eleven items are the smallest number that starts a long operation here; the ten left further
  // down start none.
  for (int id = 1; id <= 11; ++id) AddItem(id, PhotoRecord(40 + id, 10));
  QList<int> begun;
  int steps = 0;
  int ended = 0;
  markers.BeginLongOperation = [&](int count) {
    begun.append(count);
    return true;
  };
  // Returning true cancels. The third step does so, and item 3 is still among the markers sent, so
  // a step is reported after its item has been collected. EndLongOperation must run after a cancel
  // too.
  markers.LongOperationStep = [&] { return ++steps == 3; };
  markers.EndLongOperation = [&] { ++ended; };
  markers.ShowImagesOnMap(false, false);
  EXPECT_EQ(begun, QList<int>{11});
  EXPECT_EQ(Sent().first(), QStringLiteral("add 1 2 3")) << "the markers collected before Esc are sent";
  EXPECT_EQ(ended, 1);

  files.Ids.removeLast();
  begun.clear();
  markers.ShowImagesOnMap(false, false);
  EXPECT_TRUE(begun.isEmpty()) << "ten items need no progress";

  markers.BeginLongOperation = [](int) { return false; };
  // Only the id had been taken out, its record is still in Records, so appending the id is enough
  // to get back to eleven items.
  files.Ids.append(11);
  page.Calls.clear();
  EXPECT_FALSE(markers.ShowImagesOnMap(true, false));
  EXPECT_TRUE(page.Calls.isEmpty()) << "a busy window leaves the request to the caller";
}

TEST_F(MapPhotoMarkersTest, HidingAllAndFocusingSendsOnlyTheFocusedMarker) {
  AddItem(1, PhotoRecord(48.1, 11.5, 90));
  AddItem(2, PhotoRecord(48.2, 11.6));
  markers.ShowImagesOnMap(false, false);
  int directionHints = 0;
  // Set only after the first ShowImagesOnMap, so the counter covers just the focused-image calls
  // below.
  markers.OnFocusedDirectionShown = [&](TImageData &) { ++directionHints; };
  page.Calls.clear();
  markers.HideAllMarkers();
  EXPECT_TRUE(files.Shown.isEmpty());

  page.Calls.clear();
  // Item 1 had been sent before, but HideAllMarkers cleared its flag, so focusing it has to add
  // the marker again before selecting it. Item 2 stays off the map.
  files.Focused = 1;
  markers.ShowFocusedImageOnMap(true, false);
  EXPECT_EQ(Sent(), (QStringList{QStringLiteral("add 1"), QStringLiteral("QVM.selectPhotoMarker(1, true, true)")}));
  EXPECT_EQ(files.Shown, QSet<int>{1});
  EXPECT_EQ(directionHints, 1);

  page.Calls.clear();
  markers.ShowFocusedImageOnMap(false, true);
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("QVM.selectPhotoMarker(1, true, false)")});
  EXPECT_EQ(directionHints, 1) << "only the direction: no hint";
  markers.ShowFocusedDirection = false;
  page.Calls.clear();
  markers.ShowFocusedImageOnMap(false, true);
  EXPECT_TRUE(page.Calls.isEmpty());
}

TEST_F(MapPhotoMarkersTest, ImageLosingItsPositionLosesItsMarker) {
  AddItem(1, PhotoRecord(48.1, 11.5));
  AddItem(2, PhotoRecord(48.2, 11.6));
  markers.ShowImagesOnMap(false, false);
  files.Records[1]->ClearPosition();
  page.Calls.clear();
  // The image has no position any more but is still flagged as shown, so its id goes to the page
  // one last time and the flag is dropped. With the flag gone, the second update has nothing to
  // send.
  markers.UpdateImageMarkers({1});
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("add 1")}) << "the page is told once more";
  EXPECT_EQ(files.Shown, QSet<int>{2});
  page.Calls.clear();
  markers.UpdateImageMarkers({1});
  EXPECT_TRUE(page.Calls.isEmpty());

  // Item 2 is still flagged up to here. A reloaded page has lost its markers, so the flags must go
  // too, or they would claim markers that are not there.
  markers.PageReloaded();
  EXPECT_TRUE(files.Shown.isEmpty());
}

// Many changed images go to the page in one call, with the focused one selected; after all files
// were shown, an image that gained a position is one of them.
TEST_F(MapPhotoMarkersTest, ChangedImagesGoInOneCallAndTheFocusedOneIsShown) {
  AddItem(1, PhotoRecord(48.1, 11.5));
  AddItem(2, PhotoRecord(48.2, 11.6));
  AddItem(3, PhotoRecord());
  markers.ShowImagesOnMap(false, false);
  files.Records[3]->SetPosition(false, 1, 48.3, 11.7, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  files.Records[2]->ClearPosition();
  files.Focused = 3;
  page.Calls.clear();
  markers.UpdateImageMarkers({1, 2, 3});
  // Item 2 is in the call although it lost its position, since the page must hear of that; only
  // Shown tells the difference. The select call follows because the focused item 3 is among the
  // changed ones.
  EXPECT_EQ(Sent(), (QStringList{QStringLiteral("add 1 2 3"), QStringLiteral("QVM.selectPhotoMarker(3, true, false)")}));
  EXPECT_EQ(files.Shown, (QSet<int>{1, 3}));

  page.Calls.clear();
  markers.RemoveAllMarkers();
  EXPECT_EQ(page.Calls, QStringList{QStringLiteral("QVM.removeAllPhotoMarkers()")});
  EXPECT_TRUE(files.Shown.isEmpty());
}

// An undo takes the positions of several images, its redo gives them back: every marker that went
// comes back, not only the focused one; images whose markers were never asked for stay off the map.
TEST_F(MapPhotoMarkersTest, MarkersComeBackWithTheirPositions) {
  struct Case {
    const char *name;
    bool allFiles;  // all files shown, else the selected ones
    QStringList redo;
  };
  // Item 3 is not selected, so it comes back only in the case where all files were shown.
  const Case cases[] = {{"selected images shown", false, {QStringLiteral("add 1 2")}},
                        {"all files shown", true, {QStringLiteral("add 1 2 3")}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The list is reset by assignment, not replaced, because markers was built on this very
    // object. HideAllMarkers then makes markers forget what the previous round had asked for.
    files = TFakeFileList();
    markers.HideAllMarkers();
    AddItem(1, PhotoRecord(48.1, 11.5));
    AddItem(2, PhotoRecord(48.2, 11.6));
    AddItem(3, PhotoRecord(48.3, 11.7));
    files.Selected = {1, 2};
    markers.ShowImagesOnMap(false, !c.allFiles);
    for (int id : {1, 2, 3}) files.Records[id]->ClearPosition();
    page.Calls.clear();
    markers.UpdateImageMarkers({1, 2, 3});
    EXPECT_EQ(Sent(), QStringList{c.allFiles ? QStringLiteral("add 1 2 3") : QStringLiteral("add 1 2")}) << "undo";
    EXPECT_TRUE(files.Shown.isEmpty());

    // Shown is empty at this point, so it cannot tell which markers to bring back; the markers
    // object has to remember what was asked for apart from those flags.
    files.Records[1]->SetPosition(false, 1, 48.1, 11.5, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
    files.Records[2]->SetPosition(false, 1, 48.2, 11.6, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
    files.Records[3]->SetPosition(false, 1, 48.3, 11.7, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
    page.Calls.clear();
    markers.UpdateImageMarkers({1, 2, 3});
    EXPECT_EQ(Sent(), c.redo) << "redo";

    // Hidden by the user, the markers stay off the map whatever changes.
    markers.HideAllMarkers();
    page.Calls.clear();
    markers.UpdateImageMarkers({1, 2, 3});
    EXPECT_TRUE(page.Calls.isEmpty());
  }
}

// Files the filter hides take their markers off the page, also from a change made meanwhile; shown
// again, they bring them back with their records' current values. A file whose marker was never asked
// for stays off the map.
TEST_F(MapPhotoMarkersTest, MarkersFollowTheFilter) {
  AddItem(1, PhotoRecord(48.1, 11.5));
  AddItem(2, PhotoRecord(48.2, 11.6));
  AddItem(3, PhotoRecord(48.3, 11.7));
  files.Selected = {1, 2};
  markers.ShowImagesOnMap(false, true);
  // Hidden is changed before VisibilityChanged is called, so IsItemVisible already gives the new
  // state. The first list names the files now hidden, the second those shown again.
  files.Hidden = {1, 3};
  page.Calls.clear();
  markers.VisibilityChanged({1, 3}, {});
  map.Poll();
  // Item 3 is hidden too but never had a marker, so only 1 is removed. The check comes after a
  // Poll, so it also holds if the removal is not sent at once.
  EXPECT_EQ(page.Calls, QStringList{QStringLiteral("QVM.removePhotoMarkers([1])")});
  EXPECT_EQ(files.Shown, QSet<int>{2});

  files.Records[1]->SetPosition(false, 1, 48.9, 11.9, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  page.Calls.clear();
  markers.UpdateImageMarkers({1});
  EXPECT_TRUE(page.Calls.isEmpty()) << "a hidden file's change";
  files.Hidden.clear();
  markers.VisibilityChanged({}, {1, 3});
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("add 1")});
  // Sent() gives only the ids, so the new latitude, set while the file was hidden, has to be
  // looked for in the raw call.
  EXPECT_TRUE(page.Calls.first().contains(QStringLiteral("48.9"))) << qPrintable(page.Calls.first());
  EXPECT_EQ(files.Shown, (QSet<int>{1, 2}));
}

TEST_F(MapPhotoMarkersTest, ResendingSendsOnlyTheMarkersOnThePageWithoutZooming) {
  AddItem(1, PhotoRecord(48.1, 11.5, 90));
  AddItem(2, PhotoRecord(48.2, 11.6));
  AddItem(3, PhotoRecord(48.3, 11.7));
  markers.ShowImagesOnMap(false, false);
  // The flag is taken straight out of the fake, without telling markers, so the test proves that
  // resending goes by the current flags and not by what was sent earlier.
  files.Shown.remove(2);  // taken off the page
  page.Calls.clear();
  markers.ResendShownMarkers();
  // No " renew" and no select call may appear: the resend must leave the last argument of the call
  // other than true and the selection alone.
  EXPECT_EQ(Sent(), QStringList{QStringLiteral("add 1 3")});
  EXPECT_EQ(files.Shown, (QSet<int>{1, 3}));

  files.Shown.clear();
  page.Calls.clear();
  markers.ResendShownMarkers();
  EXPECT_TRUE(page.Calls.isEmpty()) << "no marker on the page: nothing to send";
}

TEST(BuildPhotoMarker, TakesTheRecordsValues) {
  const TImageDataPtr record = PhotoRecord(48.1, 11.5, 45);
  // The id comes from the caller, the position and direction from the record. With false as the
  // last argument the sort value stays empty.
  const TGooglePhotoMarker marker = BuildPhotoMarker(9, *record, false);
  EXPECT_EQ(marker.Id, 9);
  EXPECT_TRUE(marker.Position.SameAsLatLng(48.1, 11.5));
  EXPECT_DOUBLE_EQ(marker.Direction, 45);
  EXPECT_TRUE(marker.SortValue.isEmpty());
}

}  // namespace
}  // namespace quorvel
