/*
 * Drives a map object against a fake page and checks what it sends, reads, logs and reports. A
 * test puts texts into page.Elements, map.Poll() picks them up, and page.Calls shows the script
 * calls that went out, with "QVM." in front. The fixture gathers commands and error messages
 * through the map's callbacks. Tests about loading go through BeginLoad(), DocumentComplete() and
 * Poll() by hand, because that order is their subject; tests that need a running page call
 * LoadReadyPage() first. The text and size limits of the log are checked at the end.
 */
#include <gtest/gtest.h>

#include "common/base/Errors.h"
#include "../support/FakeMapPageTest.h"

namespace quorvel {
namespace {

// One call of OnCommand, copied so that it can be compared after the callback has returned.
struct TReceivedCommand {
  TMapToolCommandType Type;
  QByteArray Params;
};

class GoogleMapTest : public test::TFakeMapPageTest {
 protected:
  // The callbacks are set before a test body runs, so messages from loading are collected too. A
  // test that sets its own OnCommand replaces the recording one, and commands then stays empty.
  GoogleMapTest() {
    map.OnCommand = [this](TMapToolCommandType type, const QByteArray &params) {
      commands.append({type, params});
    };
    map.OnError = [this](const QString &message) { errors.append(message); };
    map.OnPageStateChanged = [this] { ++pageStateChanges; };
  }

  // Keeps the log's order and skips the items without an error, so the result can be compared as a
  // whole with errors or with an expected list.
  QStringList ErrorLog() const {
    QStringList texts;
    for (const auto &item : map.Log())
      if (item->HasError()) texts.append(item->Error());
    return texts;
  }

  QList<TReceivedCommand> commands;
  QStringList errors;
  int pageStateChanges = 0;
};

TEST_F(GoogleMapTest, PageStatesDecideWhichCallsRun) {
  map.BeginLoad(test::kFakeMapFile);
  EXPECT_FALSE(map.ZoomAllPhotoMarkers()) << "no document yet";

  page.Elements.insert(MapElement::Status, QStringLiteral("loading"));
  // The page has a status by now, so the map starts it: init first, then the main layer. Both go
  // out although the page is not ready, while an ordinary call is still refused below.
  map.DocumentComplete();
  // An assertion that ends the test, because the next lines index the first two calls.
  ASSERT_EQ(page.Calls.size(), 2);
  EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.init('map', '1.0.0 (Build 1)', ")));
  EXPECT_TRUE(page.Calls[1].startsWith(QStringLiteral("QVM.setMainLayer(0, 'OpenStreetMap', ")));
  EXPECT_FALSE(map.ZoomAllPhotoMarkers()) << "the page has not reported ready";
  EXPECT_TRUE(map.Log().empty() == false);

  // Completing the document does not make the map ready. Only a poll that reads "ok" does; one
  // that reads "loading" leaves the state as it is.
  map.Poll();
  EXPECT_FALSE(map.IsReady()) << "still loading";
  page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
  map.Poll();
  EXPECT_TRUE(map.IsReady());
  EXPECT_TRUE(map.ZoomAllPhotoMarkers());
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.zoomAllPhotoMarkers()"));
}

// A page can turn out unusable at two moments: when the document completes without a usable
// status, or in a later poll that reads "error" after a good start.
TEST_F(GoogleMapTest, UnusablePageShowsTheErrorPage) {
  struct Case {
    const char *name;
    const char *statusAtCompletion;  // nullptr: the element is missing
    const char *statusWhileLoading;
  } cases[] = {
      {"no status element", nullptr, nullptr},
      {"empty status", "", nullptr},
      {"error while loading", "loading", "error"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one map and one page, so what the case before left behind has to go before
    // the next load.
    page.Elements.clear();
    page.Calls.clear();
    map.BeginLoad(test::kFakeMapFile);
    // With nullptr nothing is inserted, so the element is missing; with "" it exists and holds an
    // empty text. The two are separate cases with the same outcome.
    if (c.statusAtCompletion) page.Elements.insert(MapElement::Status, QString::fromUtf8(c.statusAtCompletion));
    map.DocumentComplete();
    if (c.statusWhileLoading) {
      page.Elements.insert(MapElement::Status, QString::fromUtf8(c.statusWhileLoading));
      map.Poll();
    }
    EXPECT_TRUE(map.IsErrorPageShown());
    EXPECT_FALSE(map.WantsPolling());
    EXPECT_FALSE(map.Center().IsValid());
    // Emptied here so that the last check sees only what ShowInfo() and Poll() would send: nothing
    // may reach the page once the error page is shown.
    page.Calls.clear();
    EXPECT_FALSE(map.ShowInfo());
    map.Poll();
    EXPECT_TRUE(page.Calls.isEmpty());
  }
}

TEST_F(GoogleMapTest, ASlowPageIsAskedAgainAndASilentOneGivesTheErrorPage) {
  // The browser gives no answer to the first reads: the page starts once it answers.
  map.BeginLoad(test::kFakeMapFile);
  page.Elements.insert(MapElement::Status, QStringLiteral("loading"));
  // An unanswered read is not the same as a missing status element: the latter gives the error
  // page at once, this one keeps the polling going.
  page.HasPage = false;
  map.DocumentComplete();
  map.Poll();
  EXPECT_FALSE(map.IsErrorPageShown());
  EXPECT_TRUE(map.WantsPolling());
  page.HasPage = true;
  // The first answered poll does what DocumentComplete() could not do: it sends init.
  map.Poll();
  ASSERT_FALSE(page.Calls.isEmpty());
  EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.init(")));
  // A single unanswered poll after init must not end the loading either; the next one still finds
  // "ok".
  page.HasPage = false;
  map.Poll();
  page.HasPage = true;
  page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
  map.Poll();
  EXPECT_TRUE(map.IsReady());

  // A page that never answers ends on the error page.
  map.BeginLoad(test::kFakeMapFile);
  page.HasPage = false;
  map.DocumentComplete();
  // The loop ends as soon as the map gives up and no longer wants polling. The limit of 20 keeps a
  // map that goes on waiting from hanging the test.
  for (int i = 0; i < 20 && map.WantsPolling(); ++i) map.Poll();
  EXPECT_TRUE(map.IsErrorPageShown());
  EXPECT_FALSE(map.IsReady());
}

// The poll splits the text into a word and its parameters. The word is matched whatever its case,
// the commas directly after it are dropped, and the rest is passed on unsplit:
// "SELECT_PHOTOS,,,3,4" arrives as "3,4", and a word alone gives empty parameters.
TEST_F(GoogleMapTest, CommandsReachTheOwnerWithTheirParameters) {
  LoadReadyPage();
  struct Case {
    const char *text;
    TMapToolCommandType type;
    const char *params;
  } cases[] = {
      {"clicked_map,R,48.1,11.5", TMapToolCommandType::ClickedMap, "R,48.1,11.5"},
      {"ZOOM_FAVORITE", TMapToolCommandType::ZoomFavorite, ""},
      {"SELECT_PHOTOS,,,3,4", TMapToolCommandType::SelectPhotos, "3,4"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    commands.clear();
    page.Elements.insert(MapElement::Command, QString::fromUtf8(c.text));
    map.Poll();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].Type, c.type);
    EXPECT_EQ(commands[0].Params, QByteArray(c.params));
    // The log keeps the text as the page wrote it, with its own case and all its commas, not the
    // parsed form.
    EXPECT_EQ(map.Log().back()->Call(), QStringLiteral("Callback: \"%1\"").arg(QString::fromUtf8(c.text)));
    // If the element stayed, the next poll would deliver the same command again.
    EXPECT_FALSE(page.Elements.contains(MapElement::Command)) << "the command is taken from the page";
  }
}

// A bad word or a failing handler is logged and shown; the rest of the page's reports are still read
// and later polls go on.
TEST_F(GoogleMapTest, FailingCommandsAreReportedAndPollingGoesOn) {
  LoadReadyPage();
  // Takes the place of the recording handler. The unknown word below fails before a handler is
  // chosen, so this one first throws in the second poll.
  map.OnCommand = [](TMapToolCommandType, const QByteArray &) { throw Error(QStringLiteral("handler failed")); };
  page.Elements.insert(MapElement::Command, QStringLiteral("NO_SUCH_WORD,1"));
  page.Elements.insert(MapElement::CenterPosition, QStringLiteral("10,20"));
  map.Poll();
  ASSERT_EQ(errors.size(), 1);
  // The message names the word alone, without the ",1" that followed it.
  EXPECT_EQ(errors[0], QStringLiteral("No TMapToolCommandType found for \"NO_SUCH_WORD\""));
  EXPECT_TRUE(map.Center().SameAsLatLng(10, 20));

  page.Elements.insert(MapElement::Command, QStringLiteral("CLICKED_MAP,R,1,2"));
  map.Poll();
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1], QStringLiteral("handler failed"));
  // Each failure goes both to OnError and into the log, with the same text and in the same order.
  EXPECT_EQ(ErrorLog(), errors);
  EXPECT_TRUE(map.WantsPolling());
}

// A script call may wait while the host's timer goes on firing, so Poll() can be entered in the
// middle of a call. Such a poll has to return without reading the page.
TEST_F(GoogleMapTest, TimerFiringWhileACallWaitsChangesNothing) {
  LoadReadyPage();
  // Starts at a value no poll count has, so the comparison below also fails if DuringCall did not
  // run.
  int pollsDuringCall = -1;
  page.DuringCall = [&](const TMapCall &) {
    page.Elements.insert(MapElement::Command, QStringLiteral("ZOOM_FAVORITE,4"));
    map.Poll();  // the host's timer
    pollsDuringCall = page.Polls;
  };
  const int pollsBefore = page.Polls;
  EXPECT_TRUE(map.ShowInfo());
  EXPECT_EQ(pollsDuringCall, pollsBefore) << "no poll may run while a call waits";
  EXPECT_TRUE(commands.isEmpty());

  // The hook refers to local variables of this test, and it would put in another command at the
  // next call. The command from the first call is still on the page and arrives with the poll
  // below.
  page.DuringCall = nullptr;
  map.Poll();
  ASSERT_EQ(commands.size(), 1);
  EXPECT_EQ(commands[0].Params, QByteArray("4"));
}

// FailingCalls holds the message the script call fails with, PageErrors the text the page itself
// writes for that call. LastError() joins the two.
TEST_F(GoogleMapTest, FailedCallIsLoggedWithTheScriptsMessageAndPolledOnce) {
  LoadReadyPage();
  page.FailingCalls.insert(QStringLiteral("showInfo"), QStringLiteral("x is undefined"));
  page.PageErrors.insert(QStringLiteral("showInfo"), QStringLiteral("showInfo: no map"));
  // Shows that the failed call polls by itself: this command arrives although the test does not
  // call Poll().
  page.Elements.insert(MapElement::Command, QStringLiteral("ZOOM_FAVORITE,4"));
  const int pollsBefore = page.Polls;
  EXPECT_FALSE(map.ShowInfo());
  EXPECT_EQ(map.LastError(), QStringLiteral("x is undefined\r\nshowInfo: no map"));
  EXPECT_TRUE(map.ScriptErrorHappened());
  EXPECT_EQ(page.Polls, pollsBefore + 1) << "a failed call collects the page's reports";
  EXPECT_EQ(commands.size(), 1);
  EXPECT_EQ(ErrorLog(), QStringList{QStringLiteral("x is undefined\r\nshowInfo: no map")})
      << "the page's error is not logged twice";
}

// The error of a failed call shows the script's message and, on the next line, the page's own text;
// either alone when the other is empty, and the page's text alone when the message only carries the
// generic script-error code.
TEST_F(GoogleMapTest, FailedCallErrorJoinsTheMessageAndThePagesText) {
  struct Case {
    const char *message;
    const char *pageText;  // nullptr: the page writes nothing
    const char *error;
  } cases[] = {
      {"x is undefined", "showInfo: no map", "x is undefined\r\nshowInfo: no map"},
      {"x is undefined", nullptr, "x is undefined"},
      {"Error 80020101", "showInfo: no map", "showInfo: no map"},
      {"Error 80020101", nullptr, "Error 80020101"},
      {"", "showInfo: no map", "showInfo: no map"},
      {"", nullptr, "The map page could not run showInfo"},
  };
  LoadReadyPage();
  for (const Case &c : cases) {
    // A std::string must not be built from a null pointer, so a missing page text gets a word of
    // its own in the trace.
    SCOPED_TRACE(std::string(c.message) + " / " + (c.pageText ? c.pageText : "(none)"));
    page.FailingCalls.insert(QStringLiteral("showInfo"), QString::fromUtf8(c.message));
    // The page text of the case before would otherwise still be there in the cases that have none.
    // The failing message needs no removal, as insert() replaces it.
    page.PageErrors.remove(QStringLiteral("showInfo"));
    if (c.pageText) page.PageErrors.insert(QStringLiteral("showInfo"), QString::fromUtf8(c.pageText));
    EXPECT_FALSE(map.ShowInfo());
    EXPECT_EQ(map.LastError(), QString::fromUtf8(c.error));
    ASSERT_FALSE(map.Log().empty());
    EXPECT_EQ(map.Log().back()->Error(), QString::fromUtf8(c.error));
  }
}

// A failed call normally polls at once, but this one fails inside the handler that a poll is
// running. The count therefore goes up by one, for the test's own Poll(), and not by two.
TEST_F(GoogleMapTest, CallFailingInsideThePollStartsNoSecondPoll) {
  LoadReadyPage();
  page.FailingCalls.insert(QStringLiteral("zoomFavorite"), QStringLiteral("no favourite"));
  map.OnCommand = [this](TMapToolCommandType, const QByteArray &) { map.ZoomFavorite(4); };
  page.Elements.insert(MapElement::Command, QStringLiteral("ZOOM_FAVORITE,4"));
  const int pollsBefore = page.Polls;
  map.Poll();
  EXPECT_EQ(page.Polls, pollsBefore + 1);
  EXPECT_EQ(map.LastError(), QStringLiteral("no favourite"));
}

TEST_F(GoogleMapTest, IncompatiblePageVersionIsAddedToCallErrors) {
  LoadReadyPage();
  // Without the version element the page's version is shown as 'UNDEFINED'. The version text
  // follows the call's own error after an empty line.
  page.Elements.remove(MapElement::JsFileVersion);
  page.FailingCalls.insert(QStringLiteral("showInfo"), QStringLiteral("x is undefined"));
  map.ShowInfo();
  EXPECT_TRUE(map.LastError().startsWith(QStringLiteral("x is undefined\r\n\r\n")));
  EXPECT_TRUE(map.LastError().contains(QStringLiteral("'UNDEFINED'")));
}

TEST_F(GoogleMapTest, PendingMarkersAreSentOnceByThePoll) {
  LoadReadyPage();
  // Queued removals are gathered: 3 and 4 go out in one call, ahead of the added markers.
  map.QueuePhotoMarkerRemoval(3);
  map.QueuePhotoMarkerRemoval(4);
  map.QueuePhotoMarkers({TGooglePhotoMarker{7, {1, 2}, {}, kUnsetDirection, 0, false, {}}});
  // The removal fails, yet the markers are still added in the same poll, and the queue is empty
  // afterwards. The failed call is recorded too, which makes two calls.
  page.FailingCalls.insert(QStringLiteral("removePhotoMarkers"), QStringLiteral("gone"));
  map.Poll();
  ASSERT_EQ(page.Calls.size(), 2);
  EXPECT_EQ(page.Calls[0], QStringLiteral("QVM.removePhotoMarkers([3,4])"));
  EXPECT_TRUE(page.Calls[1].startsWith(QStringLiteral("QVM.addPhotoMarkers([{\"id\": 7,")));
  EXPECT_FALSE(map.HasPendingMarkerWork()) << "a failed removal is not repeated";
  map.Poll();
  EXPECT_EQ(page.Calls.size(), 2);

  // Removing all markers also drops what is queued; otherwise the next poll would add marker 8 to
  // the map just emptied.
  map.QueuePhotoMarkerRemoval(5);
  map.QueuePhotoMarkers({TGooglePhotoMarker{8, {1, 2}, {}, kUnsetDirection, 0, false, {}}});
  map.RemoveAllPhotoMarkers();
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.removeAllPhotoMarkers()"));
  EXPECT_FALSE(map.HasPendingMarkerWork());
}

TEST_F(GoogleMapTest, PollReadsCentreZoomAndPositionMarker) {
  LoadReadyPage();
  int zoomChanges = 0;
  int markerChanges = 0;
  int mapChanges = 0;
  map.OnZoomChanged = [&] { ++zoomChanges; };
  map.OnPosMarkerChanged = [&] { ++markerChanges; };
  map.OnMapChanged = [&] { ++mapChanges; };

  // The two halves are read separately: 48.1 is taken, and the unreadable longitude becomes unset.
  page.Elements.insert(MapElement::CenterPosition, QStringLiteral("48.1,x"));
  page.Elements.insert(MapElement::ZoomLevel, QStringLiteral("14"));
  page.Elements.insert(MapElement::PosMarkerPosition, QStringLiteral("47.5,11.25"));
  page.Elements.insert(MapElement::Changed, QStringLiteral("1"));
  map.Poll();
  EXPECT_DOUBLE_EQ(map.Center().Latitude, 48.1);
  EXPECT_DOUBLE_EQ(map.Center().Longitude, kUnsetCoordinate);
  EXPECT_TRUE(map.CenterMoved());
  EXPECT_EQ(map.ZoomLevel(), 14);
  EXPECT_EQ(zoomChanges, 1);
  EXPECT_EQ(markerChanges, 1);
  EXPECT_EQ(mapChanges, 1);
  EXPECT_EQ(map.Log().back()->Call(), QStringLiteral("PosMarkerChanged [47.50000000 11.25000000]"));

  // Unchanged values raise nothing; a centre set with "ignore" swallows the next change report.
  map.SetCenter(0, 1, 2, true);
  page.Elements.insert(MapElement::Changed, QStringLiteral("1"));
  map.Poll();
  // An unreadable zoom sets the level to -1 but does not count as a zoom change, so zoomChanges
  // stays at 1.
  page.Elements.insert(MapElement::ZoomLevel, QStringLiteral("garbage"));
  map.Poll();
  EXPECT_EQ(zoomChanges, 1);
  EXPECT_EQ(map.ZoomLevel(), -1);
  EXPECT_EQ(markerChanges, 1);
  EXPECT_EQ(mapChanges, 1);

  page.Elements.remove(MapElement::PosMarkerPosition);
  // Asks the page directly, without a poll. The missing element counts as a change from a set
  // marker to none, so the callback runs and the log shows empty brackets.
  EXPECT_FALSE(map.GetPosMarkerPosition().IsValid());
  EXPECT_EQ(markerChanges, 2);
  EXPECT_EQ(map.Log().back()->Call(), QStringLiteral("PosMarkerChanged []"));
}

// A move the page reported after the last poll counts at once where the program asks for the centre,
// and once: the next poll finds nothing more.
TEST_F(GoogleMapTest, CentreAskedForTakesTheMoveThePollHasNotRead) {
  LoadReadyPage();
  page.Elements.insert(MapElement::CenterPosition, QStringLiteral("48.1,11.5"));
  map.Poll();
  // Cleared so that CenterMoved() below can only come from GetCenter().
  map.ResetCenterMoved();
  page.Elements.insert(MapElement::CenterPosition, QStringLiteral("52.5,13.4"));
  // Center() gives the value last read and GetCenter() reads the page first. This check has to
  // come before GetCenter(), which updates the value.
  EXPECT_TRUE(map.Center().SameAsLatLng(48.1, 11.5));
  EXPECT_TRUE(map.GetCenter().SameAsLatLng(52.5, 13.4));
  EXPECT_TRUE(map.Center().SameAsLatLng(52.5, 13.4));
  EXPECT_TRUE(map.CenterMoved());
  EXPECT_FALSE(page.Elements.contains(MapElement::CenterPosition));
  map.ResetCenterMoved();
  map.Poll();
  EXPECT_FALSE(map.CenterMoved());
  // Nothing reported since: the centre stays.
  EXPECT_TRUE(map.GetCenter().SameAsLatLng(52.5, 13.4));
}

TEST_F(GoogleMapTest, FailedTilesAreLoggedAndNamedByLayer) {
  LoadReadyPage();
  map.SetMainLayer(1, QStringLiteral("Streets"), QStringLiteral("https://t/{z}/{x}/{y}.png"), {});
  // The "%1" checks that a layer name is put into the message as it stands and is not taken for a
  // placeholder.
  map.AddWmsLayer(3, QStringLiteral("Roads %1"), QStringLiteral("https://w"), {});
  map.AddWmsLayer(4, QStringLiteral("Gone"), QStringLiteral("https://g"), {});
  map.RemoveWmsLayer(4);
  QStringList named;
  QList<bool> overlays;
  map.OnTilesFailed = [&](const QString &layer, bool overlay) {
    named.append(layer);
    overlays.append(overlay);
  };
  // The report holds one layer id per line. Id 4 was removed above, so it has no name left and is
  // reported by its number; not being the main layer, it counts as an overlay.
  page.Elements.insert(MapElement::TileError, QStringLiteral("1\n3\n4"));
  map.Poll();
  EXPECT_EQ(named, (QStringList{QStringLiteral("Streets"), QStringLiteral("Roads %1"), QStringLiteral("4")}));
  EXPECT_EQ(overlays, (QList<bool>{false, true, true})) << "only the main layer is the map itself";
  // Logged as a report: the map's notice says it, the log does not open for it.
  const TGoogleMapLogItem &item = *map.Log()[map.Log().size() - 2];
  // The item before the last one, because layer 4 was logged after layer 3.
  EXPECT_EQ(item.Call(), QStringLiteral("TilesFailed [3]: The map tiles of \"Roads %1\" could not be loaded"));
  EXPECT_FALSE(item.HasError());
  map.Poll();
  EXPECT_EQ(named.size(), 3) << "the report is read once";
}

TEST_F(GoogleMapTest, BoundsAndView) {
  double south = 0, west = 0, north = 0, east = 0;
  EXPECT_FALSE(map.GetBounds(0, south, west, north, east)) << "not ready";
  EXPECT_FALSE(map.IsPositionInView(1, 1, 0));
  // An unset position counts as in view even before the page is ready, unlike the real one above.
  EXPECT_TRUE(map.IsPositionInView(kUnsetCoordinate, kUnsetCoordinate, 0));

  LoadReadyPage();
  page.Elements.insert(MapElement::BoundsSouthLat, QStringLiteral("40"));
  page.Elements.insert(MapElement::BoundsWestLng, QStringLiteral("10"));
  page.Elements.insert(MapElement::BoundsNorthLat, QStringLiteral("50"));
  EXPECT_FALSE(map.GetBounds(0, south, west, north, east)) << "east is missing";
  page.Elements.insert(MapElement::BoundsEastLng, QStringLiteral("20"));
  // The margin is a share of the span, taken off at each side: 40 to 50 with 0.1 gives 41 to 49,
  // and 10 to 20 gives 11 to 19.
  ASSERT_TRUE(map.GetBounds(0.1, south, west, north, east));
  EXPECT_DOUBLE_EQ(south, 41);
  EXPECT_DOUBLE_EQ(north, 49);
  EXPECT_DOUBLE_EQ(west, 11);
  EXPECT_DOUBLE_EQ(east, 19);
  EXPECT_TRUE(map.IsPositionInView(45, 15, 0.1));
  // 40.5 lies within the page's bounds but below the 41 that the margin leaves.
  EXPECT_FALSE(map.IsPositionInView(40.5, 15, 0.1));
  EXPECT_FALSE(map.IsPositionInView(50, 15, 0)) << "the edge is outside";

  page.Elements.insert(MapElement::SelectedFavoriteId, QStringLiteral("x"));
  EXPECT_EQ(map.GetSelectedFavoriteId(), -1);
  page.Elements.insert(MapElement::SelectedFavoriteId, QStringLiteral("12"));
  EXPECT_EQ(map.GetSelectedFavoriteId(), 12);
}

TEST_F(GoogleMapTest, EmptyTrackSegmentIsSentOnceUntilARealOne) {
  LoadReadyPage();
  // A single point makes no line, so it is sent as an empty segment. The empty one after it would
  // change nothing and is held back with false.
  EXPECT_TRUE(map.ShowTrackSegment({{1, 2}}));
  EXPECT_FALSE(map.ShowTrackSegment({}));
  EXPECT_EQ(page.Calls, QStringList{QStringLiteral("QVM.showTrackSegment([])")});
  // A real segment makes the next empty one count again: one empty, one real and one more empty
  // call make three.
  map.ShowTrackSegment({{1, 2}, {3, 4}});
  map.ShowTrackSegment({});
  EXPECT_EQ(page.Calls.size(), 3);
  EXPECT_EQ(page.Calls.last(), QStringLiteral("QVM.showTrackSegment([])"));
}

TEST(GoogleMapLog, LongTextsAreCut) {
  // Exactly 1000 characters stay whole; from 1001 on the first 1000 are kept and the dots are
  // added on top of them.
  EXPECT_EQ(CutMapLogText(QString(1000, QLatin1Char('a'))), QString(1000, QLatin1Char('a')));
  EXPECT_EQ(CutMapLogText(QString(1001, QLatin1Char('a'))), QString(1000, QLatin1Char('a')) + QStringLiteral(" ..."));
  const TGoogleMapLogItem failed(QStringLiteral("QVM.f();"), QStringLiteral("bad"));
  EXPECT_EQ(failed.DisplayText(), QStringLiteral("ERROR: bad\r\n  QVM.f();"));
  EXPECT_EQ(TGoogleMapLogItem(QStringLiteral("QVM.f();"), {}).DisplayText(), QStringLiteral("QVM.f();"));
}

TEST_F(GoogleMapTest, FullLogIsEmptiedBeforeTheNextItem) {
  int cleared = 0;
  map.OnLogCleared = [&] { ++cleared; };
  // The loop runs once more than the limit, and even then nothing is cleared. The item after that
  // empties the log first and is then the only one in it.
  for (int i = 0; i <= kMapLogItemLimit; ++i) map.AddLogItem(QStringLiteral("c"), {});
  EXPECT_EQ(map.Log().size(), static_cast<std::size_t>(kMapLogItemLimit) + 1);
  map.AddLogItem(QStringLiteral("last"), {});
  EXPECT_EQ(cleared, 1);
  ASSERT_EQ(map.Log().size(), 1u);
  EXPECT_EQ(map.Log().front()->Call(), QStringLiteral("last"));
}

}  // namespace
}  // namespace quorvel
