/*
 * Feeds textual map commands to the dispatcher and checks both sides it acts on: the operations
 * asked of a recording target and the script calls made to a fake page. A command text is split
 * into a word and its parameters, the word is turned into a command type, and the dispatcher
 * handles the pair. The target writes each operation down as one line of text, so expectations are
 * plain string lists in which order counts. Further tests set page elements first or run several
 * commands in a row, because the answer to a command can depend on what the page holds and on what
 * was handled before.
 */
#include <gtest/gtest.h>

#include "common/base/Errors.h"
#include "map/commands/MapCommandDispatcher.h"
#include "map/commands/MapCommandTarget.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"

namespace quorvel {
namespace {

// QString::number keeps six significant digits and drops trailing zeros by default, so 48.1 stays
// "48.1" and an unset coordinate shows as "1000" in the expectations.
QString Pos(const TGeoCoordinate &p) {
  return QStringLiteral("%1 %2").arg(QString::number(p.Latitude), QString::number(p.Longitude));
}

QString B(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The bar keeps the ids apart from the spaces between the parts of a recorded line. An empty list
// gives an empty text, which is why a selection without ids is expected as "SelectIds  true" with
// two spaces.
QString Ids(const QList<int> &ids) {
  QStringList texts;
  for (int id : ids) texts.append(QString::number(id));
  return texts.join(QLatin1Char('|'));
}

// Items 1 to 3 are images; 1 is focused, 2 has a camera position, 4 is a folder.
class TRecordingTarget : public IMapCommandTarget {
 public:
  // Holds the operations in the order they arrive. Tests compare the whole list, so an extra,
  // missing or reordered operation fails as well as a wrong one.
  QStringList Done;
  // Stays 1 throughout, also after FocusFileByName, which only records. ADD_DIRECTION,1 therefore
  // finds its image focused already, while ADD_DIRECTION,3 first has to clear the selection and
  // focus img3.jpg.
  int Focused = 1;

  // The folder 4 and the unknown id 9 both fail this test, and the table expects commands naming
  // them to be dropped.
  bool IsImageItem(int id) override { return id >= 1 && id <= 3; }
  int FocusedImageId() override { return Focused; }
  QString ItemFileName(int id) override { return IsImageItem(id) ? QStringLiteral("img%1.jpg").arg(id) : QString(); }
  // Returns false and leaves the position untouched for ids other than 2.
  // SELECT_NEARBY_IMAGES,2,50 thus searches around 10 20, while the same command for image 3 has
  // no place to search around and does nothing.
  bool ImageCameraPosition(int id, TGeoCoordinate &position) override {
    if (id != 2) return false;
    position = {10, 20};
    return true;
  }
  void ClearFileSelection() override { Done.append(QStringLiteral("ClearFileSelection")); }
  void FocusFileByName(const QString &fileName) override { Done.append(QStringLiteral("Focus ") + fileName); }
  void SelectFileFromMap(int id) override { Done.append(QStringLiteral("SelectFileFromMap %1").arg(id)); }
  void SelectImagesNearby(double distance, const TGeoCoordinate &p) override {
    Done.append(QStringLiteral("Nearby %1 %2").arg(distance).arg(Pos(p)));
  }
  void SelectImagesById(const QList<int> &ids, bool clearFirst) override {
    Done.append(QStringLiteral("SelectIds %1 %2").arg(Ids(ids), B(clearFirst)));
  }
  // The altitude is recorded too, which shows that a command carrying just latitude and longitude
  // arrives here with -10000 as its altitude.
  void AssignPositionToSelected(const TGeoCoordinate &p, double altitude) override {
    Done.append(QStringLiteral("AssignPosition %1 %2").arg(Pos(p)).arg(altitude));
  }
  void AssignFavoriteToSelected(int id) override { Done.append(QStringLiteral("AssignFavorite %1").arg(id)); }
  void AssignFavoriteToNearbyImages(int id) override { Done.append(QStringLiteral("AssignFavoriteNearby %1").arg(id)); }
  void AssignWaypointToSelected(const QString &id, int field) override {
    Done.append(QStringLiteral("AssignWaypoint %1 %2").arg(id).arg(field));
  }
  // An angle or point that the command does not give shows as 1000. "Direction false 1000 5 6" is
  // a point without an angle, and "Direction true 1000 1000 1000" has neither.
  void SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &p) override {
    Done.append(QStringLiteral("Direction %1 %2 %3").arg(B(onlyFocused)).arg(angle).arg(Pos(p)));
  }
  void DeleteImageDirection(bool keepAngle) override { Done.append(QStringLiteral("DeleteDirection %1").arg(B(keepAngle))); }
  void PhotoMarkerMoved(int id, const TGeoCoordinate &p) override {
    Done.append(QStringLiteral("MarkerMoved %1 %2").arg(id).arg(Pos(p)));
  }
  void CopyImageData(int id) override { Done.append(QStringLiteral("Copy %1").arg(id)); }
  void PasteImageData(int id) override { Done.append(QStringLiteral("Paste %1").arg(id)); }
  void SelectMapFavorite(int id) override { Done.append(QStringLiteral("SelectFavorite %1").arg(id)); }
  void FavoriteMoved(int id, const TGeoCoordinate &p) override {
    Done.append(QStringLiteral("FavoriteMoved %1 %2").arg(id).arg(Pos(p)));
  }
  void EditFavorite(int id) override { Done.append(QStringLiteral("EditFavorite %1").arg(id)); }
  void ClickedWaypoint(const QString &id) override { Done.append(QStringLiteral("Waypoint ") + id); }
  void ShowImageInfoWindow(int id) override { Done.append(QStringLiteral("ImageInfo %1").arg(id)); }
  void ShowMapPositionInfoWindow(const TGeoCoordinate &p) override { Done.append(QStringLiteral("MapInfo ") + Pos(p)); }
  void ShowClusterInfoWindow(const TGeoCoordinate &p, const QList<int> &ids) override {
    Done.append(QStringLiteral("ClusterInfo %1 %2").arg(Pos(p), Ids(ids)));
  }
  void ShowPosMarkerInfoWindow() override { Done.append(QStringLiteral("PosMarkerInfo")); }
  void ShowDirectionInfoWindow() override { Done.append(QStringLiteral("DirectionInfo")); }
  void ShowFavoriteInfoWindow(int id) override { Done.append(QStringLiteral("FavoriteInfo %1").arg(id)); }
  void UpdateMapStatusText() override { Done.append(QStringLiteral("StatusText")); }
  void OpenUrl(const QUrl &url) override { Done.append(QStringLiteral("Open ") + url.toString()); }
};

// Members are built in the order of their declaration, so the page must stay ahead of the map, and
// map and target ahead of the dispatcher that is built from them. Googletest makes a new fixture
// for each test, so nothing recorded or remembered carries over from one test to the next.
class MapCommandDispatcherTest : public ::testing::Test {
 protected:
  MapCommandDispatcherTest() : map(page, {}, 0, 0, 15, QStringLiteral("map.html")), dispatcher(map, target) {
    // The status is put on the page before loading starts, so that it is there when the poll runs.
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.BeginLoad(QStringLiteral("map.html"));
    map.DocumentComplete();
    map.Poll();
    // Drops whatever scripts the loading caused, so that tests see only the calls of their own
    // commands.
    page.Calls.clear();
  }

  // Calls the dispatcher directly instead of going through a poll. An exception from Handle
  // therefore reaches the test itself and is not turned into an OnError message.
  void Run(const QString &text) {
    QString word;
    QByteArray params;
    SplitMapCommand(text, word, params);
    dispatcher.Handle(MapToolCommandTypeFromString(word), params);
  }

  TFakeMapBridge page;
  TGoogleMap map;
  TRecordingTarget target;
  TMapCommandDispatcher dispatcher;
};

// Rows with two empty lists are commands that must leave no trace on target or page. All rows run
// on one fixture: the recordings are cleared between them, but map and dispatcher live on, so a
// command that leaves state behind can affect the rows after it.
TEST_F(MapCommandDispatcherTest, CommandsStartTheirOperations) {
  // Unreadable numbers are treated by their role. A bad coordinate becomes 1000, as in
  // CLICKED_MAP,R,48.1,x; a bad entry in a list of ids is skipped, so 12,x,15 gives 12|15; a bad
  // single id drops the whole command, as in ASSIGN_FAVORITE_TO_IMAGES,x.
  struct Case {
    const char *command;
    // For SELECT_PHOTOS a plus before the first id keeps the present selection: +12,15 is expected
    // with false for clearFirst, 12,15 with true.
    QStringList done;
    // Order matters here as well: a left click on favourite 7 hides all circles before it shows
    // the one for 7, since the other way round would hide that one too.
    QStringList calls;
  } cases[] = {
      {"CLICKED_MAP,L,48.1,11.5", {}, {}},
      {"CLICKED_MAP,r,48.1,11.5", {"MapInfo 48.1 11.5"}, {}},
      {"CLICKED_MAP,R,48.1,x", {"MapInfo 48.1 1000"}, {}},
      {"CLICKED_PHOTO_MARKER,R,2", {"ImageInfo 2"}, {}},
      {"CLICKED_PHOTO_MARKER,L,2", {"SelectFileFromMap 2"}, {}},
      {"CLICKED_PHOTO_MARKER,L,1", {}, {}},
      {"CLICKED_PHOTO_MARKER,L,4", {}, {}},
      {"CLICKED_PHOTO_MARKER,L,x", {}, {}},
      {"CLICKED_PHOTO_MARKERS,R,1,2,5,<b>x</b>,6", {"ClusterInfo 1 2 5|6"}, {}},
      {"CLICKED_PHOTO_MARKERS,L,1,2,5", {}, {}},
      {"SELECT_PHOTOS,+12,15", {"SelectIds 12|15 false"}, {}},
      {"SELECT_PHOTOS,12,15", {"SelectIds 12|15 true"}, {}},
      {"SELECT_PHOTOS,12,x,15", {"SelectIds 12|15 true"}, {}},
      {"SELECT_PHOTOS,12);alert(1", {"SelectIds  true"}, {}},
      {"ADD_DIRECTION,1,5,6", {"Direction false 1000 5 6"}, {}},
      {"ADD_DIRECTION,1", {"Direction true 1000 1000 1000"}, {}},
      {"ADD_DIRECTION,3,5,6", {"ClearFileSelection", "Focus img3.jpg", "Direction false 1000 5 6"}, {}},
      {"ADD_DIRECTION,9,5,6", {}, {}},
      {"MOVED_POV_MARKER,1,5,6", {"Direction false 1000 5 6"}, {}},
      {"ASSIGN_MAP_POS_TO_IMAGES,1.5,2.5", {"AssignPosition 1.5 2.5 -10000"}, {}},
      {"ASSIGN_FAVORITE_TO_IMAGES,7", {"AssignFavorite 7"}, {}},
      {"ASSIGN_FAVORITE_TO_IMAGES,x", {}, {}},
      {"ASSIGN_FAVORITE_TO_NEARBY_IMAGES,7", {"AssignFavoriteNearby 7"}, {}},
      {"ASSIGN_FAVORITE_TO_NEARBY_IMAGES,x", {}, {}},
      {"ASSIGN_WAYPOINT_TO_IMAGES,3-4,0", {"AssignWaypoint 3-4 0"}, {}},
      {"ASSIGN_WAYPOINT_TO_IMAGES,3-4", {}, {}},
      {"COPY_DATA,2,1", {"Copy 2"}, {}},
      {"COPY_DATA,2,0", {"Paste 2"}, {}},
      {"COPY_DATA,4,1", {}, {}},
      {"DELETE_DIRECTION", {"DeleteDirection false"}, {}},
      {"DELETE_DIRECTION_DEST_COORD", {"DeleteDirection true"}, {}},
      {"MOVED_PHOTO_MARKER,2,3.5,4.5", {"MarkerMoved 2 3.5 4.5"}, {}},
      {"MOVED_FAVORITE,7,3.5,4.5", {"FavoriteMoved 7 3.5 4.5"}, {}},
      {"SELECT_NEARBY_IMAGES,2,50", {"Nearby 50 10 20"}, {}},
      {"SELECT_NEARBY_IMAGES,3,50", {}, {}},
      {"SELECT_NEARBY_IMAGES,2", {}, {}},
      {"SELECT_NEARBY_IMAGES,0,50", {}, {}},
      {"SELECT_NERABY_IMAGES_BY_COORD,1.5,2.5,30", {"Nearby 30 1.5 2.5"}, {}},
      {"CLICKED_WAYPOINT,L,3-4", {"Waypoint 3-4"}, {}},
      {"CLICKED_POS_MARKER,R", {"PosMarkerInfo"}, {}},
      {"CLICKED_POV_MARKER,R", {"DirectionInfo"}, {}},
      {"EDIT_FAVORITE,7", {"EditFavorite 7"}, {"QVM.hideMarkerPopup()"}},
      {"EDIT_FAVORITE", {}, {"QVM.hideMarkerPopup()"}},
      {"SELECTED_FAVORITE,7,R", {"SelectFavorite 7", "FavoriteInfo 7"}, {"QVM.showFavoriteCircle(7, true)"}},
      {"CLICKED_FAVORITE,R,7", {"SelectFavorite 7", "FavoriteInfo 7"}, {}},
      {"CLICKED_FAVORITE,L,7",
       {"SelectFavorite 7"},
       {"QVM.showAllFavoriteCircles(false)", "QVM.showFavoriteCircle(7, true)"}},
      {"CLICKED_ATTRIBUTION_LINK,https://example.org/copyright", {"Open https://example.org/copyright"}, {}},
      {"CLICKED_ATTRIBUTION_LINK,HTTP://example.org/a,b", {"Open http://example.org/a,b"}, {}},
      {"CLICKED_ATTRIBUTION_LINK,file:///etc/passwd", {}, {}},
      {"CLICKED_ATTRIBUTION_LINK,javascript:alert(1)", {}, {}},
      {"CLICKED_ATTRIBUTION_LINK,/usr/bin/xterm", {}, {}},
  };
  for (const Case &c : cases) {
    // All rows share the same two expectations, so the trace is what tells which command failed.
    SCOPED_TRACE(c.command);
    target.Done.clear();
    page.Calls.clear();
    Run(QString::fromUtf8(c.command));
    EXPECT_EQ(target.Done, c.done);
    EXPECT_EQ(page.Calls, c.calls);
  }
}

// A refused link yields no operation, so the log is where it can be seen: its last entry has to
// carry an error and name the link. The first check is an ASSERT because back() on an empty log is
// undefined.
TEST_F(MapCommandDispatcherTest, RefusedAttributionLinkIsLogged) {
  Run(QStringLiteral("CLICKED_ATTRIBUTION_LINK,file:///etc/passwd"));
  ASSERT_FALSE(map.Log().empty());
  EXPECT_TRUE(map.Log().back()->HasError());
  EXPECT_TRUE(map.Log().back()->Call().contains(QStringLiteral("file:///etc/passwd")));
}

// Without a marker on the page the two commands differ: the nearby search for id 0 is dropped,
// while the assignment still goes through with the unset position 1000 1000.
TEST_F(MapCommandDispatcherTest, PositionMarkerIsUsedForAssignmentAndNearbyImages) {
  Run(QStringLiteral("SELECT_NEARBY_IMAGES,0,50"));
  Run(QStringLiteral("ASSIGN_POS_MARKER_TO_IMAGES"));
  EXPECT_EQ(target.Done, QStringList{QStringLiteral("AssignPosition 1000 1000 -10000")})
      << "an unset marker selects nothing";
  target.Done.clear();
  // No poll runs between setting the element and the next command, so the position has to be read
  // from the page while the command is handled. Id -1 then searches around the marker instead of
  // an image.
  page.Elements.insert(MapElement::PosMarkerPosition, QStringLiteral("47.5,11.25"));
  Run(QStringLiteral("SELECT_NEARBY_IMAGES,-1,50"));
  EXPECT_EQ(target.Done, QStringList{QStringLiteral("Nearby 50 47.5 11.25")});
}

// Zooming to a favourite makes the dispatcher ignore exactly one closing of the hint. The first
// CLOSED_FAVORITE_HINT uses that up and leaves the target alone; the second refreshes the status
// text as usual.
TEST_F(MapCommandDispatcherTest, ClosingTheHintAfterAFavouriteZoomKeepsTheStatusText) {
  Run(QStringLiteral("ZOOM_FAVORITE,7"));
  EXPECT_EQ(page.Calls, (QStringList{QStringLiteral("QVM.hideMarkerPopup()"), QStringLiteral("QVM.zoomFavorite(7)")}));
  Run(QStringLiteral("CLOSED_FAVORITE_HINT"));
  EXPECT_TRUE(target.Done.isEmpty());
  Run(QStringLiteral("CLOSED_FAVORITE_HINT"));
  EXPECT_EQ(target.Done, QStringList{QStringLiteral("StatusText")});
}

// The page element says which favourite is selected. With 7 there, a left click on 7 only toggles
// its circle; without the element, the same command in the table above selects 7 and shows its
// circle.
TEST_F(MapCommandDispatcherTest, ClickingTheSelectedFavouriteTogglesItsCircle) {
  page.Elements.insert(MapElement::SelectedFavoriteId, QStringLiteral("7"));
  Run(QStringLiteral("CLICKED_FAVORITE,L,7"));
  EXPECT_TRUE(target.Done.isEmpty());
  EXPECT_EQ(page.Calls, QStringList{QStringLiteral("QVM.toggleFavoriteCircle(7)")});
}

// The same kind of failure is looked at from both ends: called directly, Handle throws to its
// caller; called from a poll, the exception ends up as a message in OnError.
TEST_F(MapCommandDispatcherTest, RejectedWordsRaiseAndThePollReportsThem) {
  EXPECT_THROW(
      {
        try {
          Run(QStringLiteral("MOVED_FOCUS_MARKER,1,2"));
        } catch (const Error &e) {
          EXPECT_EQ(e.Message(), QStringLiteral("No handling for MOVED_FOCUS_MARKER with param: 1,2"));
          // EXPECT_THROW gives no access to the exception, so the message is checked inside and
          // the error thrown on; without this the outer check would see no exception and fail.
          throw;
        }
      },
      Error);

  QStringList errors;
  // The handler refers to a local list, so it must not be called after the test body has ended.
  map.OnError = [&](const QString &message) { errors.append(message); };
  map.OnCommand = [this](TMapToolCommandType type, const QByteArray &params) { dispatcher.Handle(type, params); };
  page.Elements.insert(MapElement::Command, QStringLiteral("CLICKED_FOCUS_MARKER"));
  map.Poll();
  // The command has no comma and thus no parameters, which leaves the message ending right after
  // "param: ".
  EXPECT_EQ(errors, QStringList{QStringLiteral("No handling for CLICKED_FOCUS_MARKER with param: ")});
  // A second command after the failed one shows that polling goes on and that the error does not
  // block later commands.
  page.Elements.insert(MapElement::Command, QStringLiteral("DELETE_DIRECTION"));
  map.Poll();
  EXPECT_EQ(target.Done, QStringList{QStringLiteral("DeleteDirection false")});
}

}  // namespace
}  // namespace quorvel
