/*
 * Runs the place-name, height, time-zone and account lookups against HTTP servers on this machine
 * and checks the exact requests, the values found, the error texts and what the cache keeps. The
 * settings, the cache and the web client are shared by the whole program, so the fixture resets
 * them around each test and points the free service at its own server. A test first sets the
 * replies by path, then runs a lookup, then compares the recorded requests. A position already in
 * the cache sends nothing, so loops that repeat a position clear the cache first. The later tests
 * run whole lists of images, with scripted dialogs and prompts in place of the user.
 */
#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/GeoNames.h"
#include "locations/GeoNamesSetup.h"
#include "locations/LocationCache.h"
#include "locations/LocationInfoForImages.h"

#include "../support/LocalHttpServer.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace quorvel;

namespace {


// Names a place and its country but no state or city, so a lookup has to go on to the postal codes
// and the search. The country name is German on purpose: a test expects "Germany", which cannot
// have come from this reply.
const QByteArray kNearby =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><geoname><toponymName>Schwabing</toponymName>"
    "<name>Schwabing</name><lat>48.16</lat><lng>11.58</lng><countryCode>DE</countryCode>"
    "<countryName>Deutschland</countryName><distance>0.5</distance></geoname></geonames>";

// Builds one code entry. The distance and adminName3 decide which sublocation a candidate is
// expected to get, so the tests vary them together.
QByteArray PostalCode(const char *country, const char *name, const char *admin1, const char *admin3,
                      const char *distance) {
  // The first literal is wrapped in QByteArray because two plain char pointers cannot be added;
  // from there on each + appends to a QByteArray.
  return QByteArray("<code><postalcode>80801</postalcode><name>") + name + "</name><countryCode>" + country +
         "</countryCode><adminName1>" + admin1 + "</adminName1><adminName3>" + admin3 + "</adminName3><distance>" +
         distance + "</distance></code>";
}

QByteArray PostalCodes(const QByteArray &codes) { return "<?xml version=\"1.0\"?><geonames>" + codes + "</geonames>"; }

// The far hit comes first on purpose. A lookup at 48.1, 11.5 must give Bayern from the second hit,
// so code that simply took the first would give "Far State" and fail.
const QByteArray kSearch =
    "<?xml version=\"1.0\"?><geonames><geoname><name>Far</name><lat>10</lat><lng>10</lng>"
    "<adminName1>Far State</adminName1></geoname><geoname><name>Near</name><lat>48.1</lat><lng>11.5</lng>"
    "<adminName1>Bayern</adminName1></geoname></geonames>";

using test::TLocalHttpServer;

// The length matches the five bytes of the body, so the reply is complete and only its status
// makes it a failure.
QByteArray ServerError() { return "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!"; }

// Promises more than it sends.
QByteArray CutOff(const QByteArray &body) {
  // For the 28-byte body used below the header promises 128 bytes, so the connection ends with 100
  // still owed.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size() + 100) + "\r\n\r\n" + body;
}

// The service's base address on a local server.
QString BaseUrl(const TLocalHttpServer &server) { return server.Url(QStringLiteral("/")); }

// A well-formed reply sent with a success status that carries a problem instead of places. Lookups
// return true for it and hand on the message, unlike a failed request.
const QByteArray kStatus =
    "<?xml version=\"1.0\"?><geonames><status message=\"user account not enabled\" value=\"10\"/></geonames>";

// Each test starts with an empty cache, the fake service as the free service and no account name.
class GeoNamesService : public ::testing::Test {
 protected:
  // Runs before each test. Limits of the web client are not reset here, so a test that changes
  // them has to put them back itself.
  void SetUp() override {
    GetLocationCache().Clear();
    GetLocationCache().Folder.clear();
    // Must be read before SetFreeBaseUrl replaces it; TearDown writes it back.
    FSaved.FreeBaseUrl = GetGeoNamesSettings().FreeBaseUrl;
    TGeoNamesSettings &settings = GetGeoNamesSettings();
    settings.SetFreeBaseUrl(BaseUrl(FService));
    // Without an account name the free service is asked as "quorvel", which is the username in the
    // expected requests.
    settings.SetUserName(QString());
    settings.UseCommercial = false;
    settings.CommercialUser.clear();
    settings.CommercialToken.clear();
    GetGeoNamesClient().ReadTimeoutMs = 3000;
  }
  // Runs after a failed ASSERT too, so a proxy, a commercial account or a locale set by one test
  // does not reach the next.
  void TearDown() override {
    SetGeoNamesProxy(TProxy{});
    GetGeoNamesSettings().FreeBaseUrl = FSaved.FreeBaseUrl;
    GetGeoNamesSettings().UseCommercial = false;
    QLocale::setDefault(QLocale::c());
  }

  // Sets the replies for the three requests of a place lookup. Only the postal codes vary between
  // tests; the nearby place is always Schwabing in DE and the search always offers Bayern as the
  // near hit.
  void AnswerPlace(const QByteArray &postalCodes) {
    FService.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(kNearby);
    FService.PathResponses["/findNearbyPostalCodes"] = TLocalHttpServer::Ok(PostalCodes(postalCodes));
    FService.PathResponses["/search"] = TLocalHttpServer::Ok(kSearch);
  }

  // GoogleTest builds a new fixture for each test, so the server starts with no replies and no
  // recorded requests.
  TLocalHttpServer FService;
  // Only its FreeBaseUrl is used, to carry the address from SetUp to TearDown.
  TGeoNamesSettings FSaved;
};

// German writes a decimal comma, which would break the coordinates in a URL. The position
// 47.123456789 must go out with a point under both locales: as 47.123457 with six decimals, and as
// 47.12345679 with eight for the time zone.
TEST_F(GeoNamesService, EachRequestHasItsTargetWhateverTheLocale) {
  AnswerPlace(PostalCode("FR", "Paris", "IDF", "", "1"));
  FService.PathResponses["/srtm3"] = TLocalHttpServer::Ok("512\r\n", "text/plain");
  FService.PathResponses["/gtopo30"] = TLocalHttpServer::Ok("498\r\n", "text/plain");
  FService.PathResponses["/timezone"] = TLocalHttpServer::Ok("<geonames><timezone><timezoneId>Europe/Berlin</timezoneId>"
                                                        "</timezone></geonames>");
  FService.PathResponses["/viewAccount"] = TLocalHttpServer::Ok("<account><creditsTotal>7</creditsTotal></account>");
  // Sends the account request to the same server, so that it is recorded in the same list as the
  // others.
  GetGeoNamesSettings().AccountUrl = BaseUrl(FService);
  GetLocationCache().TZData.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));

  for (const char *locale : {"C", "de_DE"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    // Without this the second locale would find the position in the cache and send nothing to
    // compare.
    GetLocationCache().Clear();
    FService.Requests.clear();
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("fr"));
    QString error;
    ASSERT_TRUE(lookup.GetLocationInfo(47.123456789, 11.5, error));
    double height = 0;
    ASSERT_TRUE(GetAltitudeFromWeb(height, emGtopo30, 47.123456789, 11.5));
    ASSERT_TRUE(GetAltitudeFromWeb(height, emSrtm3, 47.123456789, 11.5));
    QString zone;
    double offset = 0;
    ASSERT_TRUE(GetTimeZoneFromWeb(true, zone, offset, 45000, 47.123456789, 11.5));
    TGeoNamesAccountStatus status;
    // The space and the ampersand test the escaping: they must arrive as %20 and %26, as a bare
    // ampersand would end the token and start another parameter.
    ASSERT_TRUE(GetGeoNamesAccountStatus(TWebClient(), GetGeoNamesSettings().AccountUrl, QStringLiteral("a b"),
                                         QStringLiteral("t&k"), status));
    EXPECT_EQ(status.CreditsTotal, 7);
    const QList<QByteArray> expected = {
        "/findNearbyPlaceName?lat=47.123457&lng=11.500000&lang=fr&username=quorvel",
        "/findNearbyPostalCodes?lat=47.123457&lng=11.500000&maxRows=10&lang=fr&username=quorvel",
        "/search?q=Schwabing&country=DE&style=FULL&lang=fr&username=quorvel",
        "/gtopo30?lat=47.123457&lng=11.500000&username=quorvel",
        "/srtm3?lat=47.123457&lng=11.500000&username=quorvel",
        "/timezone?lat=47.12345679&lng=11.50000000&username=quorvel",
        "/viewAccount?username=a%20b&token=t%26k",
    };
    // Compares the whole list, so a missing, additional or reordered request fails as well as a
    // wrong one. The order follows the calls above, with gtopo30 before srtm3.
    EXPECT_EQ(FService.Requests, expected);
  }
}

// The places are asked in the country-names language by its plain code, never as the settings text.
// The place service takes the proxy in effect, as the map and the update checks do: a proxy that
// failed its test is withheld for the run and the requests go straight to the service; one that
// passed carries them.
TEST_F(GeoNamesService, RequestsTakeTheProxyInEffect) {
  FService.PathResponses["/srtm3"] = TLocalHttpServer::Ok("512\r\n", "text/plain");
  TLocalHttpServer update;
  // The file used to test a proxy is fetched from below this address, so the test stays on this
  // machine.
  qputenv("QUORVEL_UPDATE_URL", update.Url().toUtf8());
  const QByteArray proxyTest = update.Url(QStringLiteral("/proxytest.dat")).toUtf8();
  // A client sends a proxy the full URL as the request target, not just the path, so the expected
  // entry holds the service's address as well.
  const QByteArray height = FService.Url(QStringLiteral("/srtm3?lat=1.000000&lng=2.000000&username=quorvel")).toUtf8();
  // The proxy sees its own test in both cases. After a failure the height request goes to the
  // service, so that counts 1; after a pass the proxy gets it too and the service counts 0.
  const struct {
    const char *name;
    bool answers;
    QList<QByteArray> toProxy;
    qsizetype toService;
  } cases[] = {
      {"failed its test", false, {proxyTest}, 1},
      {"passed its test", true, {proxyTest, height}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    GetLocationCache().Clear();
    FService.Requests.clear();
    TLocalHttpServer proxy;
    // One body serves both the proxy test and the height request that follows, so 512 is found by
    // either route. Without it the proxy has no reply set and fails its test.
    if (c.answers) proxy.AnyBody = QByteArray("512\r\n");
    const test::TSettingsHome home;
    const std::unique_ptr<TSettings> settings = home.MakeSettings();
    settings->Load();
    settings->GeoNamesPublicUrl = BaseUrl(FService);
    settings->GeoNamesPublicUser = QStringLiteral("quorvel");
    settings->GeoNamesUseCommercial = false;
    settings->ProxyFromIE = false;
    settings->ProxyServer = QStringLiteral("127.0.0.1");
    settings->ProxyPort = proxy.Port();
    // Puts the proxy and the service address into effect for the shared client; TearDown takes the
    // proxy out again.
    ApplyGeoNamesSettings(*settings);
    double found = 0;
    ASSERT_TRUE(GetAltitudeFromWeb(found, emSrtm3, 1, 2));
    EXPECT_EQ(found, 512);
    EXPECT_EQ(proxy.Requests, c.toProxy);
    EXPECT_EQ(FService.Requests.size(), c.toService);
  }
  // The variable belongs to the process, not to the fixture, and would otherwise still be set for
  // later tests.
  qunsetenv("QUORVEL_UPDATE_URL");
}

TEST_F(GeoNamesService, TheLanguageGoesAsItsCode) {
  // A status reply ends the lookup after its first request, so each case has exactly one target to
  // compare.
  FService.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(kStatus);
  // The code is cut at the underscore or hyphen and put in lower case: "pt_br" goes as "pt", "DE"
  // as "de". Empty, unknown or malformed text becomes "en", so "de&lang=ru" cannot add a second
  // lang parameter.
  const struct {
    const char *language;
    const char *sent;
  } cases[] = {{"fr", "fr"}, {"pt_br", "pt"}, {"DE", "de"}, {"de_DE.UTF-8", "de"}, {"zh-tw", "zh"},
               {"de&lang=ru", "en"}, {"", "en"}, {"xx", "en"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    GetLocationCache().Clear();
    FService.Requests.clear();
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QString::fromUtf8(c.language));
    QString error;
    ASSERT_TRUE(lookup.GetLocationInfo(1, 2, error));
    EXPECT_EQ(FService.Requests,
              QList<QByteArray>{"/findNearbyPlaceName?lat=1.000000&lng=2.000000&lang=" + QByteArray(c.sent) +
                                "&username=quorvel"});
  }
}

TEST_F(GeoNamesService, TheCommercialAccountGoesWithEveryRequest) {
  TLocalHttpServer commercial;
  commercial.PathResponses["/srtm3"] = TLocalHttpServer::Ok("12", "text/plain");
  TGeoNamesSettings &settings = GetGeoNamesSettings();
  // The address is given without its final slash, yet the request must still arrive as /srtm3.
  settings.SetCommercialBaseUrl(BaseUrl(commercial).chopped(1));
  settings.CommercialUser = QStringLiteral("alice");
  settings.CommercialToken = QStringLiteral("s3cr3t");
  settings.UseCommercial = true;
  double height = 0;
  ASSERT_TRUE(GetAltitudeFromWeb(height, emSrtm3, 1, 2));
  EXPECT_EQ(height, 12);
  EXPECT_EQ(commercial.Requests,
            QList<QByteArray>{"/srtm3?lat=1.000000&lng=2.000000&username=alice&token=s3cr3t"});
  // With the commercial account on, nothing may go to the free service.
  EXPECT_TRUE(FService.Requests.isEmpty());
}

TEST_F(GeoNamesService, CandidatesFromPostalCodes) {
  // In the first case the second München is dropped although its adminName3 differs. Garching at
  // distance 3 keeps Schwabing, Freising at 4 takes its D3, and Erding at 5 has no adminName3 and
  // falls back to Schwabing. In the second case the AT code does not match DE, so the city stays
  // empty and the state comes from the search.
  struct Case {
    const char *what;
    QByteArray codes;
    QStringList expected;  // "state|city|sublocation"
  } cases[] = {
      {"equal state and city once, the first wins",
       PostalCode("DE", "München", "Bayern", "A3", "1.5") + PostalCode("DE", "München", "Bayern", "B3", "2") +
           PostalCode("DE", "Garching", "Bayern", "C3", "3") + PostalCode("DE", "Freising", "Bayern", "D3", "4") +
           PostalCode("DE", "Erding", "Bayern", "", "5"),
       {"Bayern|München|Schwabing", "Bayern|Garching|Schwabing", "Bayern|Freising|D3", "Bayern|Erding|Schwabing"}},
      {"codes of another country: the search gives the state",
       PostalCode("AT", "Wien", "Wien", "", "1"),
       {"Bayern||Schwabing"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases ask the same position, so the second would otherwise get the first one's
    // candidates.
    GetLocationCache().Clear();
    AnswerPlace(c.codes);
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
    QString error;
    ASSERT_TRUE(lookup.GetLocationInfo(48.1, 11.5, error));
    QStringList found;
    for (const auto &item : lookup.Items) {
      found.append(item->State + '|' + item->City + '|' + item->Sublocation);
      // The service sends the two-letter DE; the items carry the three-letter code.
      EXPECT_EQ(item->CountryCode, "DEU");
      EXPECT_EQ(item->Country, QStringLiteral("Germany"));  // the table's name, not the service's
    }
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(GeoNamesService, ACachedPositionSendsNothing) {
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1"));
  TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
  QString error;
  ASSERT_TRUE(lookup.GetLocationInfo(48.13720, 11.57550, error));
  // Counted after the first lookup, so the check does not depend on how many requests one lookup
  // takes.
  const qsizetype sent = FService.Requests.size();
  // About 3 m away: the same four-decimal key.
  ASSERT_TRUE(lookup.GetLocationInfo(48.13722, 11.57551, error));
  EXPECT_EQ(FService.Requests.size(), sent);
  // The second lookup still has its candidate, and only one: the cached result does not add to the
  // first.
  EXPECT_EQ(lookup.GetCount(), 1);
}

TEST_F(GeoNamesService, AStatusReplyIsReportedAsTheServicesProblem) {
  FService.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(kStatus);
  TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
  QString error;
  // True with an error text means that the service answered and reported a problem; false is kept
  // for requests that failed.
  EXPECT_TRUE(lookup.GetLocationInfo(0, -30, error));
  EXPECT_EQ(error, QStringLiteral("user account not enabled"));
  EXPECT_FALSE(lookup.HasItems());
}

TEST_F(GeoNamesService, FailedRequestsGiveFalse) {
  // Short, so that the silent case does not hold up the run.
  GetGeoNamesClient().ReadTimeoutMs = 400;
  struct Case {
    const char *what;
    QByteArray answer;
  } cases[] = {
      {"HTTP 500", ServerError()},
      {"no answer", ""},
      {"a hang ends after the time-out", "hang"},
      {"an HTML page", TLocalHttpServer::Ok("<html><body><p>Busy<br></body></html>", "text/html")},
      {"a cut-off body", CutOff("<geonames><geoname><name>Sch")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FService.PathResponses["/findNearbyPlaceName"] = c.answer;
    // Undoes the silent paths of an earlier case, which would otherwise keep the later ones from
    // getting their reply.
    FService.Silent.clear();
    // Both paths are silenced because each case asks for the place and then for the height.
    if (c.answer == "hang") FService.Silent = {"/findNearbyPlaceName", "/srtm3"};
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
    QString error;
    EXPECT_FALSE(lookup.GetLocationInfo(48.1, 11.5, error));
    EXPECT_FALSE(error.isEmpty());
    double height = 0;
    FService.PathResponses["/srtm3"] = c.answer;
    if (QByteArray(c.what).startsWith("an HTML")) continue;  // a height reply is plain text
    EXPECT_FALSE(GetAltitudeFromWeb(height, emSrtm3, 48.1, 11.5));
    // A failed request must leave the height as not asked, so that a later run tries again instead
    // of taking the failure for an answer.
    EXPECT_EQ(GetLocationCache().FindItem(48.1, 11.5)->AltitudeSrtm3, TCoordinateInfoItem::kNotAsked);
  }
  // Nothing normally listens on port 1, so the connection itself fails before any HTTP is spoken.
  GetGeoNamesSettings().SetFreeBaseUrl(QStringLiteral("http://127.0.0.1:1/"));
  TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
  QString error;
  EXPECT_FALSE(lookup.GetLocationInfo(48.1, 11.5, error));
}

// A reply without end or one that trickles in ends at the client's limits with the reason, not with a
// program that waits or fills its memory.
TEST_F(GeoNamesService, EndlessAndTricklingRepliesEndAtTheLimits) {
  // SetUp does not reset the limits, so they are kept here and put back at the end.
  const TDownloadLimits kept = GetGeoNamesClient().Limits;
  // Much longer than the 3 s limit below, so a pause between two pieces cannot be what ends the
  // reply.
  GetGeoNamesClient().ReadTimeoutMs = 60000;
  GetGeoNamesClient().Limits = {1024 * 1024, 3000};
  // The first reply comes in 64 KiB blocks without a pause: 16 of them make 1 MiB and the next one
  // goes over. The second sends a single byte at a time, so it stays far below the size limit and
  // the total time must end it.
  struct Case {
    TLocalHttpServer::TStream stream;
    QString error;
  } cases[] = {
      {{QByteArray(64 * 1024, ' '), 0}, "The reply is larger than 1 MiB."},
      {{QByteArray("<"), 2000}, "The reply took longer than 3 s."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error.toStdString());
    FService.Streams["/findNearbyPlaceName"] = c.stream;
    TGeoNames lookup(GetGeoNamesSettings(), GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
    QString error;
    EXPECT_FALSE(lookup.GetLocationInfo(48.1, 11.5, error));
    EXPECT_EQ(error, c.error);
  }
  GetGeoNamesClient().Limits = kept;
}

// The address says https but the server knows only plain HTTP. The request must fail instead of
// falling back to an unencrypted one.
TEST_F(GeoNamesService, HttpsIsKeptEvenWhenTheServerSpeaksPlainHttp) {
  GetGeoNamesSettings().SetFreeBaseUrl(QStringLiteral("https://127.0.0.1:%1/").arg(FService.Port()));
  GetGeoNamesClient().ReadTimeoutMs = 500;
  double height = 0;
  EXPECT_FALSE(GetAltitudeFromWeb(height, emSrtm3, 1, 2));
  // An ASSERT, because reading the first byte below needs at least one to be there.
  ASSERT_FALSE(FService.FirstBytes.isEmpty());
  // 0x16 is the record type of a TLS handshake; a plain request would begin with the G of GET.
  EXPECT_EQ(FService.FirstBytes.at(0), '\x16');
}

TEST_F(GeoNamesService, TheAccountNeverReachesTheLog) {
  QTemporaryDir dir;
  const QString logFile = dir.filePath("q.log");
  {
    // Lives in its own block so that the logger is destroyed before the file is read. GLogger
    // holds a bare pointer to it and has to be null again by the end of the block.
    TQelLogger logger(logFile);
    logger.SetAllEnabled(true);
    logger.SetActive(true);
    GLogger = &logger;
    TGeoNamesSettings &settings = GetGeoNamesSettings();
    settings.SetCommercialBaseUrl(BaseUrl(FService));
    settings.CommercialUser = QStringLiteral("alice");
    settings.CommercialToken = QStringLiteral("s3cr3t");
    settings.UseCommercial = true;
    FService.PathResponses["/srtm3"] = TLocalHttpServer::Ok("1", "text/plain");
    FService.PathResponses["/gtopo30"] = ServerError();
    double height = 0;
    // This call and the two below cover a good reply, an HTTP error and a refused connection,
    // since each may log the address, which contains the account.
    EXPECT_TRUE(GetAltitudeFromWeb(height, emSrtm3, 1, 2));
    EXPECT_FALSE(GetAltitudeFromWeb(height, emGtopo30, 1, 2));
    GetGeoNamesSettings().SetCommercialBaseUrl(QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_FALSE(GetAltitudeFromWeb(height, emGtopo30, 3, 4));
    GLogger = nullptr;
  }
  QFile file(logFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray log = file.readAll();
  // Shows that the requests were logged at all; an empty log would pass the two checks below.
  EXPECT_TRUE(log.contains("srtm3")) << log.constData();
  EXPECT_FALSE(log.contains("alice")) << log.constData();
  EXPECT_FALSE(log.contains("s3cr3t")) << log.constData();
}

TEST_F(GeoNamesService, HeightsFallBackFromSrtm3ToGtopo30) {
  // In the first row -32768 means no srtm3 height, so gtopo30 is asked and gives 730. In the
  // second neither has one, and the call still returns true with -10000. In the third srtm3 has
  // 512, so the 730 is not used.
  struct Case {
    QByteArray srtm3, gtopo30;
    double expected;
  } cases[] = {{"-32768", "730", 730}, {"-32768", "-9999", -10000}, {"512", "730", 512}};
  for (const Case &c : cases) {
    // All rows ask position 1, 2, so each needs an empty cache to see its own replies.
    GetLocationCache().Clear();
    FService.PathResponses["/srtm3"] = TLocalHttpServer::Ok(c.srtm3 + "\r\n", "text/plain");
    FService.PathResponses["/gtopo30"] = TLocalHttpServer::Ok(c.gtopo30 + "\r\n", "text/plain");
    double height = 0;
    EXPECT_TRUE(GetAltitudeFromWeb(height, emSrtm3ThenGtopo30, 1, 2));
    EXPECT_EQ(height, c.expected) << c.srtm3.constData();
  }
  // "No height there" is kept and not asked again.
  FService.Requests.clear();
  double height = 0;
  EXPECT_TRUE(GetAltitudeFromWeb(height, emSrtm3, 1, 2));
  EXPECT_TRUE(FService.Requests.isEmpty());
}

TEST_F(GeoNamesService, ZoneAliasesResolveToTheirZone) {
  GetLocationCache().TZData.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
  FService.PathResponses["/timezone"] =
      TLocalHttpServer::Ok("<geonames><timezone><timezoneId>Asia/Calcutta</timezoneId></timezone></geonames>");
  QString zone;
  double offset = 0;
  ASSERT_TRUE(GetTimeZoneFromWeb(true, zone, offset, 45000, 22.5, 88.3));
  EXPECT_EQ(zone, QStringLiteral("Asia/Kolkata"));
  // The offset is a fraction of a day, so 5.5 hours is about 0.229 and is multiplied by 24 to
  // compare.
  EXPECT_NEAR(offset * 24, 5.5, 1e-9);
  // The cache keeps the resolved name, not the alias the service sent.
  EXPECT_EQ(GetLocationCache().FindItem(22.5, 88.3)->TimeZoneId, "Asia/Kolkata");
  FService.Requests.clear();
  ASSERT_TRUE(GetTimeZoneFromWeb(true, zone, offset, 45000, 22.5, 88.3));
  EXPECT_TRUE(FService.Requests.isEmpty());

  FService.PathResponses["/timezone"] = TLocalHttpServer::Ok("<geonames><status message=\"no zone\"/></geonames>");
  zone = QStringLiteral("kept");
  // Another position than before, so the cached zone cannot answer. On failure the zone text stays
  // as the caller had it, while the offset, until now 5.5 hours, is set to 1000.
  EXPECT_FALSE(GetTimeZoneFromWeb(true, zone, offset, 45000, -40, -140));
  EXPECT_EQ(zone, QStringLiteral("kept"));
  EXPECT_EQ(offset, 1000);
}

// Answers the place-name run's questions from a script.
class TScriptedLocationDialogs : public TLocationDialogs {
 public:
  // Registers itself for the whole program and the destructor takes it out again, so it must
  // outlive the run it answers for, and two must not be alive at once.
  TScriptedLocationDialogs() { SetLocationDialogs(this); }
  ~TScriptedLocationDialogs() override { SetLocationDialogs(nullptr); }
  TLocationCandidateChoice SelectLocationCandidate(QObject *, std::vector<std::unique_ptr<TLocationInfo>> &candidates,
                                                   TImageData *, bool, const QString &, QStringList *, QStringList *,
                                                   QStringList *, const QString &, bool) override {
    ++Candidates;
    // Changes the candidate in place, as a user editing the fields would, so the caller sees the
    // new city. Choice.Index must be a valid index when EditCity is set.
    if (EditCity) candidates[static_cast<size_t>(Choice.Index)]->City = QStringLiteral("Edited");
    return Choice;
  }
  int AskOverwrite(QObject *, const QStringList &, const QStringList &, const QString &, bool more,
                   bool &) override {
    OverwriteMore.append(more);
    // The answers are used up in order; a question beyond the script gets mrCancel.
    return Overwrite.isEmpty() ? mrCancel : Overwrite.takeFirst();
  }
  TLocationCandidateChoice Choice;
  bool EditCity = false;
  int Candidates = 0;
  QList<int> Overwrite;
  QList<bool> OverwriteMore;
};

// Makes one image for each latitude and longitude, named image1.jpg, image2.jpg and so on in a
// folder that is not meant to exist.
std::vector<std::shared_ptr<TImageData>> Images(const QList<std::pair<double, double>> &positions) {
  std::vector<std::shared_ptr<TImageData>> images;
  int n = 0;
  for (const auto &[lat, lon] : positions) {
    auto image = TImageData::CreateEmpty(QStringLiteral("/no/such/folder/image%1.jpg").arg(++n));
    // The first 1000 stands in the place of the image direction and leaves it unset; a test below
    // passes 45 there instead.
    image->SetPosition(false, 1, lat, lon, 1000, 1000, 1000, false);
    images.push_back(image);
  }
  return images;
}

QString City(TImageData &image) { return VariantText(image.GetValue(TImageDataItemType::IptcCity)); }

// The service starts failing during the run. The images done before that keep their names, the
// user is told once, and a single undo takes the names back.
TEST_F(GeoNamesService, AFailureMidRunKeepsWhatWasDoneInOneUndoGroup) {
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1"));
  TScriptedPrompter prompter;
  // One answer for each of the two runs below, as each ends in one message.
  prompter.Answer(mrOk);
  prompter.Answer(mrOk);
  TScriptedLocationDialogs dialogs;
  TChangesHistory history;
  auto images = Images({{48.1, 11.5}, {48.2, 11.5}, {48.3, 11.5}, {48.4, 11.5}, {48.5, 11.5}});
  // Goes in at index 1, so the images with a position are 0 and 2 to 5. That is why 5 is expected
  // from six images.
  images.insert(images.begin() + 1, TImageData::CreateEmpty(QStringLiteral("/no/position.jpg")));
  TLocationInfoOptions options;
  options.History = &history;
  int requests = 0;
  options.OnProgress = [&] {
    // From the second step on the service fails. Images 0 and 2 are still named by then, and image
    // 3 is the first to stay empty.
    if (++requests == 2) FService.PathResponses["/findNearbyPlaceName"] = ServerError();
  };
  QString error;
  EXPECT_EQ(GetLocationInfoForImages(images, options, error), 5);
  ASSERT_EQ(prompter.Requests().size(), 1);
  EXPECT_TRUE(prompter.Requests()[0].Text.startsWith(QStringLiteral("HTTP/1.1 500 Internal Server Error\r\n\r\n") +
                                                  BaseUrl(FService).chopped(1) +
                                                  QStringLiteral("\r\n\r\nAn error or timeout occured")))
      << prompter.Requests()[0].Text.toStdString();
  EXPECT_EQ(City(*images[0]), QStringLiteral("München"));
  EXPECT_EQ(City(*images[2]), QStringLiteral("München"));
  EXPECT_EQ(City(*images[3]), QString());
  // All writes of the run form one group, so the one Undo below clears the city again.
  EXPECT_EQ(history.GetGroupCount(), 1);
  history.Undo();
  EXPECT_EQ(City(*images[0]), QString());

  FService.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(kStatus);
  GetLocationCache().Clear();
  // A status reply counts the image as well but gives a message of its own, without the HTTP
  // status and the address.
  EXPECT_EQ(GetLocationInfoForImages(Images({{10, 10}}), TLocationInfoOptions(), error), 1);
  ASSERT_EQ(prompter.Requests().size(), 2);
  EXPECT_EQ(prompter.Requests()[1].Text,
            QStringLiteral("GeoNames reports the following problem:\r\n\r\nuser account not enabled"));
}

// Image 0 is asked about and gets the edited second candidate. Images 1 and 2 lie a few metres
// away and reuse it, each asking before it replaces "Other". Image 3 is far off but receives the
// same candidates, so the remembered choice applies without a question.
TEST_F(GeoNamesService, NearbyImagesReuseAndTheOverwriteAnswersHold) {
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1") + PostalCode("DE", "Garching", "Bayern", "", "2"));
  TScriptedLocationDialogs dialogs;
  // Index 1 is Garching, the second candidate; the first flag makes the choice be remembered.
  dialogs.Choice = {1, true, false};
  dialogs.EditCity = true;
  auto images = Images({{48.1, 11.5}, {48.10002, 11.50002}, {48.10004, 11.5}, {47, 11}});
  images[1]->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Other")));
  images[2]->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Other")));
  images[2]->SetValue(TImageDataItemType::IptcState, Variant(QStringLiteral("Favourite")));
  // The state was assigned automatically, and the check below expects it to stay even after "yes
  // to all".
  images[2]->MarkAutoAssigned(TImageDataItemType::IptcState);
  // The "no" is for image 1, which then gets no state either; "yes to all" is for image 2.
  dialogs.Overwrite = {mrNo, mrYesToAll};
  TLocationInfoOptions options;
  QString error;
  EXPECT_EQ(GetLocationInfoForImages(images, options, error), 4);
  EXPECT_EQ(dialogs.Candidates, 1);  // the others reuse or remember
  EXPECT_EQ(City(*images[0]), QStringLiteral("Edited"));
  EXPECT_EQ(City(*images[1]), QStringLiteral("Other"));  // "No": left whole
  EXPECT_EQ(VariantText(images[1]->GetValue(TImageDataItemType::IptcState)), QString());
  EXPECT_EQ(City(*images[2]), QStringLiteral("Edited"));
  EXPECT_EQ(VariantText(images[2]->GetValue(TImageDataItemType::IptcState)), QStringLiteral("Favourite"));
  EXPECT_EQ(City(*images[3]), QStringLiteral("Edited"));  // remembered by its received key
  // Both questions come with images still to follow, so both are told that there are more.
  EXPECT_EQ(dialogs.OverwriteMore, (QList<bool>{true, true}));
}

// With the switch on, an image given place names takes its empty image direction from its track
// direction; one with a direction keeps it, and with the switch off nothing changes.
TEST_F(GeoNamesService, WrittenImagesTakeAnEmptyDirectionFromTheTrackWhenAsked) {
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1"));
  TScriptedLocationDialogs dialogs;
  for (const bool fromTrack : {true, false}) {
    SCOPED_TRACE(fromTrack);
    auto images = Images({{48.1, 11.5}, {48.3, 11.7}});
    // Every image gets a track direction, so only the switch and an existing image direction can
    // make a difference.
    for (const auto &image : images) image->SetValue(TImageDataItemType::GpsTrackDirection, Variant(90.0));
    // Sets the position again, this time with an image direction of 45, which must win over the
    // track's 90.
    images[1]->SetPosition(false, 1, 48.3, 11.7, 45, 1000, 1000, false);
    TLocationInfoOptions options;
    options.DirectionFromTrack = fromTrack;
    QString error;
    EXPECT_EQ(GetLocationInfoForImages(images, options, error), 2);
    EXPECT_EQ(City(*images[0]), QStringLiteral("München"));
    EXPECT_EQ(images[0]->GetImageDirection(), fromTrack ? 90.0 : kUnsetDirection);
    EXPECT_EQ(images[1]->GetImageDirection(), 45.0);
  }
}

TEST_F(GeoNamesService, CancelAndEscStopTheRun) {
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1"));
  std::atomic<bool> cancel = false;
  TLocationInfoOptions options;
  options.IsCancelled = [&cancel] { return cancel.load(); };
  int steps = 0;
  // The comparison is made before the assignment, so the flag becomes true on exactly the second
  // step. The run then stops with 2 of its 5 images counted.
  options.OnProgress = [&] { cancel = ++steps == 2; };
  QString error;
  EXPECT_EQ(GetLocationInfoForImages(Images({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), options, error), 2);
  EXPECT_EQ(GetLocationInfoForImages({TImageData::CreateEmpty()}, options, error), 0);
}

// Esc while the first request runs: the run ends before the user is asked to choose a place.
TEST_F(GeoNamesService, EscDuringARequestAsksNothingMore) {
  // Two different cities, so a run that went on would have to ask which one to take.
  AnswerPlace(PostalCode("DE", "München", "Bayern", "", "1") + PostalCode("DE", "Garching", "Bayern", "", "2"));
  TScriptedLocationDialogs dialogs;
  dialogs.Choice = {0, false, false};
  TLocationInfoOptions options;
  // Esc comes while the server has the first request.
  options.IsCancelled = [this] { return !FService.Requests.isEmpty(); };
  const auto images = Images({{48.1, 11.5}, {47, 11}});
  QString error;
  // The reply to the first request still arrives, but the image is neither counted nor written.
  EXPECT_EQ(GetLocationInfoForImages(images, options, error), 0);
  EXPECT_EQ(dialogs.Candidates, 0);
  EXPECT_EQ(City(*images[0]), QString());
}

}  // namespace
