/*
 * Runs location searches against a local HTTP server and checks the results, the requests sent and
 * the dialogs opened. The fixture points the search at the server; a test stores the reply for
 * "/search", calls Search, and then often ChooseResult, which works on the results the last Search
 * left. TScriptedSearchUi stands in for the dialogs, so no window opens: it answers from preset
 * fields and records what it was told. The reply must be stored before the search that reads it.
 * The last two tests use no fixture and call the reply reader and the way lookup directly.
 */
#include "locations/LocationSearch.h"

#include "../support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace quorvel;
using test::TLocalHttpServer;

namespace {


// The place id is a 9 put in front of osmId, so "2" gives place_id 92, which tells the two ids
// apart in a check. Nothing is escaped here: text with quotes or angle brackets must arrive as XML
// entities.
QByteArray Place(const char *osmId, const char *name, const char *lat, const char *lon, const char *geojson) {
  return QByteArray("<place place_id=\"9") + osmId + "\" osm_id=\"" + osmId + "\" display_name=\"" + name +
         "\" lat=\"" + lat + "\" lon=\"" + lon + "\" geojson=\"" + geojson + "\"/>";
}

QByteArray Reply(const QByteArray &places) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults>" + places + "</searchresults>";
}

// The JSON sits in a double-quoted XML attribute, so its quotes are written as entities; the XML
// reader turns them back into plain quotes.
const char *const kPoint = "{&quot;type&quot;:&quot;Point&quot;}";
const char *const kPolygon = "{&quot;type&quot;:&quot;Polygon&quot;}";
const char *const kMulti = "{&quot;type&quot;:&quot;MultiPolygon&quot;}";

// Records the dialogs a search opens; the result dialog answers with the result at Pick (-1: cancel).
class TScriptedSearchUi : public TLocationSearchUi {
 public:
  // The steps in WhileOpen run while IsDialogOpen reports true, so a LoadMore among them acts as
  // if the user had pressed it in the open dialog. Zoom is set to 12 even when Pick matches no
  // item and the answer is null.
  TLocationSearchItem *ChooseInDialog(TLocationSearch &search, int &zoom) override {
    ++DialogsShown;
    FOpen = true;
    for (const auto &step : WhileOpen) step(search);
    FOpen = false;
    zoom = 12;
    TLocationSearchItem *item = search.GetItem(Pick);
    if (item) item->ChosenPosition = MarkerPosition.IsValid() ? MarkerPosition : item->Position;
    return item;
  }
  bool IsDialogOpen() const override { return FOpen; }
  void RefreshDialog(qint64 selectOsmId) override { Refreshed.append(selectOsmId); }
  qint64 DialogSelectedOsmId() const override { return -1; }
  void ShowXmlParseError(const QByteArray &xml, const QString &url, const TXmlReplyProblem &problem) override {
    ErrorXml = xml;
    ErrorUrl = url;
    Problem = problem;
    ++ErrorsShown;
  }
  void ShowDownloadError(const QString &query, const QString &url, const QString &reason) override {
    FailedQuery = query;
    ErrorUrl = url;
    FailureReason = reason;
    ++FailuresShown;
  }

  int Pick = 0;
  // Stands for a marker the user dragged; while it is not valid, the item's own position becomes
  // the chosen one.
  TGeoCoordinate MarkerPosition;
  QList<std::function<void(TLocationSearch &)>> WhileOpen;
  int DialogsShown = 0;
  QList<qint64> Refreshed;
  int ErrorsShown = 0;
  int FailuresShown = 0;
  QString FailedQuery;
  QString FailureReason;
  QByteArray ErrorXml;
  QString ErrorUrl;
  TXmlReplyProblem Problem;

 private:
  bool FOpen = false;
};

class LocationSearch : public ::testing::Test {
 protected:
  // Relies on the member order below: the server and the UI are built before the search that uses
  // them, and destroyed after it.
  LocationSearch() : FSearch(nullptr, &FUi) {
    FSearch.BaseUrl = FServer.Url(QStringLiteral("/"));
    FSearch.TimeoutMs = 2000;
  }
  // Replaces the reply stored before, so a test can call it again between two searches.
  void Answer(const QByteArray &places) { FServer.PathResponses["/search"] = TLocalHttpServer::Ok(Reply(places)); }

  TLocalHttpServer FServer;
  TScriptedSearchUi FUi;
  TLocationSearch FSearch;
};

// In UTF-8 the sharp s is C3 9F and the u umlaut C3 BC, and the space goes out as %20. A first
// search asks for 10 results.
TEST_F(LocationSearch, TheQueryIsSentPercentEncodedFromUtf8) {
  Answer(Place("1", "A", "1", "2", kPoint));
  FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("Gro\u00DFe M\u00FChle"), true);
  // Stops the test here if nothing arrived, as the next check reads the first request.
  ASSERT_EQ(FServer.Requests.size(), 1);
  // The URL layer writes the hex digits in upper case; the bytes are the same.
  EXPECT_EQ(FServer.Requests[0].toLower(), "/search?q=gro%c3%9fe%20m%c3%bchle&format=xml&polygon_geojson=1&limit=10");
  EXPECT_EQ(LocationSearchUrl(QStringLiteral("https://x.invalid/"), QStringLiteral("a bü"), 20),
            QStringLiteral("https://x.invalid/search?q=a%20b%c3%bc&format=xml&polygon_geojson=1&limit=20"));
}

// Seen from 48/11, "Near" is about half a degree away and "Far" 38 degrees of latitude, so the
// reply's order is turned round. The place without a readable position goes last, and the nearest
// one becomes the selected one.
TEST_F(LocationSearch, ResultsAreSortedByDistanceAndASecondSearchOnlySortsAgain) {
  Answer(Place("1", "Far", "10", "10", kPoint) + Place("2", "Near", "48.1", "11.5", kPoint) +
         Place("x", "No id", "nan", "", kPoint));
  EXPECT_TRUE(FSearch.Search(TGeoCoordinate(48, 11), QStringLiteral("Mill"), true));
  ASSERT_EQ(FSearch.GetCount(), 3);
  EXPECT_EQ(FSearch.GetItem(0)->DisplayName, QStringLiteral("Near"));
  EXPECT_EQ(FSearch.GetItem(1)->DisplayName, QStringLiteral("Far"));
  // An id that is no number is read as -1 and a latitude of "nan" as unset; the place itself stays
  // in the list.
  EXPECT_EQ(FSearch.GetItem(2)->OsmId, -1);
  EXPECT_EQ(FSearch.GetItem(2)->Position.Latitude, kUnsetCoordinate);
  EXPECT_EQ(FSearch.GetItem(0)->PlaceId, 92);
  EXPECT_EQ(FSearch.SelectedOsmId, 2);

  // The same text again sends no request. False means here that nothing was fetched, not that the
  // search failed: the kept results are sorted by the new reference, where "Far" has distance
  // zero.
  EXPECT_FALSE(FSearch.Search(TGeoCoordinate(10, 10), QStringLiteral("Mill"), true));
  EXPECT_EQ(FServer.Requests.size(), 1);
  EXPECT_EQ(FSearch.GetItem(0)->DisplayName, QStringLiteral("Far"));
}

// A default coordinate gives nothing to measure from: the distances stay 0, and the ids 1, 2, 3
// keep the order of the reply.
TEST_F(LocationSearch, WithoutAReferenceTheServicesOrderStands) {
  Answer(Place("1", "First", "10", "10", kPoint) + Place("2", "Second", "48.1", "11.5", kPoint) +
         Place("3", "Third", "-33.9", "151.2", kPoint));
  EXPECT_TRUE(FSearch.Search(TGeoCoordinate(), QStringLiteral("Mill"), true));
  ASSERT_EQ(FSearch.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FSearch.GetItem(i)->OsmId, i + 1);
    EXPECT_EQ(FSearch.GetItem(i)->Distance, 0);
  }
  EXPECT_EQ(FSearch.SelectedOsmId, 1);
}

// A lone point needs no choice and gets zoom 17 without the UI being asked. A lone polygon goes
// through the dialog, so the zoom is the 12 the scripted UI sets.
TEST_F(LocationSearch, OnePointIsTakenAtOnceAndOnePolygonOpensTheDialog) {
  Answer(Place("1", "Spot", "1", "2", kPoint));
  FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("spot"), true);
  TLocationSearchItem *chosen = FSearch.ChooseResult();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(FSearch.Zoom, 17);
  EXPECT_EQ(FUi.DialogsShown, 0);

  Answer(Place("3", "Park", "1", "2", kPolygon));
  // The text differs from the first search, so the new reply is really fetched.
  FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("park"), true);
  FUi.MarkerPosition = TGeoCoordinate(1.5, 2.5);
  chosen = FSearch.ChooseResult();
  EXPECT_EQ(FUi.DialogsShown, 1);
  ASSERT_NE(chosen, nullptr);
  // The user moved the marker: the chosen position is the marker's.
  EXPECT_EQ(chosen->ChosenPosition.Latitude, 1.5);
  EXPECT_EQ(chosen->Position.Latitude, 1);
  EXPECT_EQ(FSearch.Zoom, 12);

  // Cancelling also clears the choice left by the call before, so Chosen does not keep pointing at
  // the park.
  FUi.Pick = -1;
  EXPECT_EQ(FSearch.ChooseResult(), nullptr);
  EXPECT_EQ(FSearch.Chosen, nullptr);
}

// An empty result list is still well-formed XML, so neither the error display nor the dialog
// appears.
TEST_F(LocationSearch, NoResultInPositionModeOpensNoDialog) {
  Answer("");
  EXPECT_FALSE(FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("nothing"), true));
  EXPECT_EQ(FSearch.ChooseResult(), nullptr);
  EXPECT_EQ(FUi.DialogsShown, 0);
  EXPECT_EQ(FUi.ErrorsShown, 0);
}

TEST_F(LocationSearch, PolygonsOnlyKeepsPolygonsAndMultiPolygons) {
  Answer(Place("1", "Point", "1", "2", kPoint) + Place("2", "Poly", "1", "2", kPolygon) +
         Place("3", "Multi", "1", "2", kMulti));
  // Set before the search, because the filter decides which places get into the results: of three,
  // the point is dropped.
  FSearch.PolygonsOnly = true;
  FSearch.Search(TGeoCoordinate(1, 2), QStringLiteral("x"), false);
  ASSERT_EQ(FSearch.GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(FSearch.GetItem(i)->IsPolygon());
}

TEST_F(LocationSearch, LoadMoreRaisesTheLimitAndRefreshesTheOpenDialog) {
  Answer(Place("1", "A", "1", "2", kPolygon) + Place("2", "B", "1", "3", kPoint));
  FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("x"), false);
  // Both steps run inside ChooseResult while the dialog counts as open. The limit grows by 10 a
  // time, from 10 to 20 and 30, and each load refreshes the dialog once.
  FUi.WhileOpen = {[](TLocationSearch &s) { s.LoadMore(); }, [](TLocationSearch &s) { s.LoadMore(); }};
  FSearch.ChooseResult();
  ASSERT_EQ(FServer.Requests.size(), 3);
  EXPECT_TRUE(FServer.Requests[1].endsWith("&limit=20"));
  EXPECT_TRUE(FServer.Requests[2].endsWith("&limit=30"));
  EXPECT_EQ(FUi.Refreshed.size(), 2);
}

TEST_F(LocationSearch, AnUnreadableReplyShowsTheXmlErrorWithLineAndPosition) {
  FServer.PathResponses["/search"] = TLocalHttpServer::Ok("<html>\n<body><p>Busy<br></body></html>", "text/html");
  EXPECT_FALSE(FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("q"), true));
  EXPECT_EQ(FUi.ErrorsShown, 1);
  EXPECT_EQ(FUi.FailuresShown, 0);
  EXPECT_TRUE(FSearch.ParseErrorShown);
  EXPECT_FALSE(FUi.Problem.Reason.isEmpty());
  EXPECT_EQ(FUi.Problem.Line, 2);
  EXPECT_GT(FUi.Problem.Position, 1);
  EXPECT_TRUE(FUi.ErrorXml.startsWith("<html>"));
  EXPECT_TRUE(FUi.ErrorUrl.contains(QStringLiteral("/search?q=q&")));
}

// A download that brings no reply is no XML problem: the failure is shown with its reason instead.
TEST_F(LocationSearch, AFailedDownloadShowsWhyAndNoXmlError) {
  const QString refused = test::RefusingUrl(QStringLiteral("/"));
  struct Case {
    const char *what;
    QString baseUrl;
    QByteArray response;
    QString reason;  // a part of it
  } cases[] = {
      {"a refused connection", refused, {}, QStringLiteral("refused")},
      {"a server error", QString(), "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
       QStringLiteral("Internal Server Error")},
      {"a connection closed without a word", QString(), "", QStringLiteral("closed")},
  };
  // An empty baseUrl in a case means the fixture's server. Its address is kept here because the
  // refused case overwrites BaseUrl.
  const QString served = FSearch.BaseUrl;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FUi.ErrorsShown = FUi.FailuresShown = 0;
    FSearch.BaseUrl = c.baseUrl.isEmpty() ? served : c.baseUrl;
    FServer.PathResponses["/search"] = c.response;
    // A text equal to the last query would only sort again, so it is cleared to make the next case
    // download.
    FSearch.Query.clear();
    EXPECT_FALSE(FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("Wiesbaden"), true));
    EXPECT_EQ(FUi.ErrorsShown, 0);
    EXPECT_EQ(FUi.FailuresShown, 1);
    // The flag is set for a failed download too, not only for a reply that cannot be parsed.
    EXPECT_TRUE(FSearch.ParseErrorShown);
    EXPECT_EQ(FUi.FailedQuery, QStringLiteral("Wiesbaden"));
    EXPECT_TRUE(FUi.FailureReason.contains(c.reason, Qt::CaseInsensitive)) << FUi.FailureReason.toStdString();
    EXPECT_TRUE(FUi.ErrorUrl.startsWith(FSearch.BaseUrl));
  }
}

// "Load More" that fails leaves the results there were.
TEST_F(LocationSearch, AFailedLoadMoreKeepsTheResults) {
  Answer(Place("1", "A", "1", "2", kPolygon) + Place("2", "B", "1", "3", kPolygon));
  FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("x"), false);
  ASSERT_EQ(FSearch.GetCount(), 2);
  // Only the second request meets the 503, so the two results from the first are there to be lost.
  FServer.PathResponses["/search"] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n";
  FSearch.LoadMore();
  EXPECT_EQ(FUi.FailuresShown, 1);
  EXPECT_EQ(FSearch.GetCount(), 2);
}

TEST_F(LocationSearch, AReplyThatPassesTheLimitsShowsWhy) {
  // Set far above the 3 seconds in Limits, so that the limit on the whole reply ends the slow case
  // and not this timeout.
  FSearch.TimeoutMs = 60000;
  FSearch.Limits = {1024 * 1024, 3000};
  struct Case {
    TLocalHttpServer::TStream stream;
    QString reason;
  } cases[] = {
      {{QByteArray(64 * 1024, ' '), 0}, "The reply is larger than 1 MiB."},
      {{QByteArray("<"), 2000}, "The reply took longer than 3 s."},
  };
  // Sixteen blocks of 64 KiB fill the 1 MiB exactly, so the next byte passes the size limit. The
  // second case sends single bytes and runs into the time limit long before the size matters.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reason.toStdString());
    FUi.FailuresShown = 0;
    FServer.Streams["/search"] = c.stream;
    FSearch.Query.clear();
    EXPECT_FALSE(FSearch.Search(TGeoCoordinate(0, 0), QStringLiteral("q"), true));
    EXPECT_EQ(FUi.FailuresShown, 1);
    EXPECT_EQ(FUi.FailureReason, c.reason);
  }
}

// Of three elements one is left: "other" is skipped despite its osm_id, and so is the place
// without attributes. The id 99999999999 does not fit into 32 bits, so it checks that the full 64
// are read.
TEST(LocationSearchReply, ReadsAttributesAsUtf8AndSkipsOtherElements) {
  std::vector<std::unique_ptr<TLocationSearchItem>> results;
  TXmlReplyProblem problem;
  ASSERT_TRUE(ReadLocationSearchReply(Reply("<other osm_id=\"5\"/><place/>" +
                                            Place("99999999999", "K\xC3\xB6ln", "50.9", "6.9", kPoint)),
                                      false, results, problem));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]->DisplayName, QStringLiteral("K\u00F6ln"));
  EXPECT_EQ(results[0]->OsmId, 99999999999LL);
  EXPECT_EQ(results[0]->GeoJson, "{\"type\":\"Point\"}");
  // A comment alone has no root element, so this is no valid XML document.
  EXPECT_FALSE(ReadLocationSearchReply("<!-- only a comment -->", false, results, problem));
}

TEST(LocationWayLookup, TakesTheLastPlacesNameAndToleratesFailures) {
  TLocalHttpServer server;
  // The places are nested and the inner one, read last, gives the name. The literal is split
  // before the "e" because that letter is a hex digit and would be drawn into the \x9F escape.
  server.PathResponses["/lookup"] = TLocalHttpServer::Ok(
      "<lookupresults><place display_name=\"First\"><place display_name=\"Stra\xC3\x9F" "e\"/></place></lookupresults>");
  QString name;
  EXPECT_TRUE(LookupOsmWay(server.Url(QStringLiteral("/")), 42, name, 2000));
  EXPECT_EQ(server.Requests.value(0), "/lookup?osm_ids=W42");
  EXPECT_EQ(name, QStringLiteral("Stra\u00DFe"));

  // The result tells whether a reply came, not whether a name was found: broken markup still gives
  // true and leaves the name empty.
  server.PathResponses["/lookup"] = TLocalHttpServer::Ok("<html><p></html>", "text/html");
  name.clear();
  EXPECT_TRUE(LookupOsmWay(server.Url(QString()), 42, name, 2000));
  EXPECT_TRUE(name.isEmpty());
  // With no reply stored for the path the lookup has nothing to read, and only now returns false.
  server.PathResponses.erase("/lookup");
  EXPECT_FALSE(LookupOsmWay(server.Url(QString()), 42, name, 2000));
}

}  // namespace
