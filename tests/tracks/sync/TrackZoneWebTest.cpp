/*
 * Checks that a track search can ask a web service for the time zone at the track's position and
 * use it to turn camera time into UTC. A local HTTP server plays the place service and records the
 * requests, so the tests can count look-ups as well as check results. A search goes from the track
 * through TTrackZones and ZoneIdFromWeb to the server, and the returned id is then resolved in the
 * zone database. The location cache and the service settings are shared by the whole process, so
 * they are prepared before each test.
 */
#include "../../support/LocalHttpServer.h"
#include "../TrackTestSupport.h"
#include "geo/OlsonTZData.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/TrackZones.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::TLocalHttpServer;
using test::Utc;

// The requests wait in an event loop.

// The place service on a local server, with an empty cache and the zone database loaded.
class TrackZoneFromWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    // A zone remembered from an earlier test would answer without a request and spoil the request
    // counts.
    GetLocationCache().Clear();
    GetLocationCache().Folder.clear();
    GetLocationCache().TZData.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    FSavedUrl = GetGeoNamesSettings().FreeBaseUrl;
    GetGeoNamesSettings().SetFreeBaseUrl(FService.Url(QStringLiteral("/")));
    GetGeoNamesSettings().UseCommercial = false;
    GetGeoNamesClient().ReadTimeoutMs = 3000;
    FData.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
  }
  // The settings outlive the fixture, whose server is gone after the test, so its address must not
  // stay behind.
  void TearDown() override { GetGeoNamesSettings().FreeBaseUrl = FSavedUrl; }

  // The collection owns the track. The raw pointer is taken before the move and stays usable as
  // long as FTracks keeps the track.
  TGpsTrack *AddTrack() {
    auto track = std::make_unique<TGpsTrack>(&FTracks, QStringLiteral("/walk.gpx"));
    track->AddPoint(Utc(2020, 7, 1, 10), 48.137, 11.575);
    track->AddPoint(Utc(2020, 7, 1, 10, 5), 48.138, 11.576);
    TGpsTrack *raw = track.get();
    FTracks.Append(std::move(track));
    return raw;
  }

  TLocalHttpServer FService;
  TOlsonTZData FData;
  TGpsTracks FTracks;
  QString FSavedUrl;
};

TEST_F(TrackZoneFromWeb, TheZoneOfTheFirstPositionTurnsTheCameraTimeIntoUtcOnce) {
  FService.PathResponses["/timezone"] = TLocalHttpServer::Ok(
      "<geonames><timezone><timezoneId>Europe/Berlin</timezoneId></timezone></geonames>");
  TTrackZones zones(FData, ZoneIdFromWeb);
  TGpsTrack *track = AddTrack();
  TTrackSearchParams params;
  params.Zones = &zones;
  params.UseTrackZone = true;
  params.TakenTime = Utc(2020, 7, 1, 12);  // summer time in Munich: UTC+2
  params.MaxDiff = 1;
  TTrackSearchResult result;
  ASSERT_TRUE(track->FindPositionByTime(params, result));
  EXPECT_TRUE(result.ZoneFromTrack);
  EXPECT_EQ(result.ZoneText, QStringLiteral("Europe/Berlin"));
  // 12:00 camera time less the two hours of summer time is 10:00 UTC, the time of the first point.
  EXPECT_NEAR(result.UtcTime, Utc(2020, 7, 1, 10), 1e-9);
  ASSERT_EQ(FService.Requests.size(), 1);
  EXPECT_TRUE(FService.Requests.first().startsWith("/timezone?lat=48.137"));
  // The same search again has to do with the zone already found; the request count stays at one.
  track->FindPositionByTime(params, result);
  EXPECT_EQ(FService.Requests.size(), 1);
}

TEST_F(TrackZoneFromWeb, AFailedLookUpFallsBackToTheChosenZoneAndIsNotRepeated) {
  struct Case {
    const char *name;
    QByteArray response;
  } cases[] = {
      {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"},
      {"a zone the database does not know",
       TLocalHttpServer::Ok("<geonames><timezone><timezoneId>Nowhere/Land</timezoneId></timezone></geonames>")},
      {"a page without a zone", TLocalHttpServer::Ok("<geonames><status message=\"busy\" value=\"19\"/></geonames>")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty cache, an empty request list, a new TTrackZones and a new
    // track, so that neither a zone nor a remembered failure carries over from the case before.
    GetLocationCache().Clear();
    FService.Requests.clear();
    FService.PathResponses["/timezone"] = c.response;
    TTrackZones zones(FData, ZoneIdFromWeb);
    TGpsTrack *track = AddTrack();
    TTrackSearchParams params;
    params.Zones = &zones;
    params.UseTrackZone = true;
    params.ZoneName = QStringLiteral("Etc/GMT-3");  // UTC+3
    params.TakenTime = Utc(2020, 7, 1, 13);
    params.MaxDiff = 1;
    TTrackSearchResult result;
    ASSERT_TRUE(track->FindPositionByTime(params, result));
    EXPECT_FALSE(result.ZoneFromTrack);
    EXPECT_TRUE(track->TimeZoneId.isEmpty());
    // 13:00 less three hours is 10:00 UTC. Berlin's summer time would give 11:00, so the value
    // also shows which zone was used.
    EXPECT_NEAR(result.UtcTime, Utc(2020, 7, 1, 10), 1e-9);
    // The track's zone id is still empty, yet the failed look-up must not be sent a second time.
    track->FindPositionByTime(params, result);
    EXPECT_EQ(FService.Requests.size(), 1);
  }
}

}  // namespace
}  // namespace quorvel
