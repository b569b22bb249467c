/*
 * Checks a single track: which points it accepts, how it is measured, split, thinned out,
 * searched, named and written as JSON, and when it counts as modified. Simple cases build a track
 * without a collection; splitting and visibility events need one, which TGapFixture supplies.
 * Times are days as a double, so the tests write seconds as fractions of 86400. Splitting also
 * marks runaway points, and the later steps for the map, the length and the time search rely on
 * that mark.
 */
#include "tracks/GPSTrack.h"
#include "tracks/TrackTimeIndex.h"
#include "tracks/collection/GpsTracks.h"
#include "TrackTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Utc;

TEST(GpsTrack, AddPointRefusesPositionsNearZeroAndUnsetOnes) {
  // The cases sit on both sides of each limit. One coordinate at or next to zero is enough to
  // refuse a point, as in 5, 0. Two small ones are refused together, as in 0.01, 0.01, but pass
  // once one of them exceeds 0.01, as in 0.011, 0.01. The values 1000 and 999.999999 stand for a
  // position that was not set.
  struct Case {
    double latitude, longitude;
    bool accepted;
  } cases[] = {
      {48.1, 11.5, true},      {0.000001, 11.5, false}, {48.1, -0.000001, false}, {0.01, 0.01, false},
      {0.011, 0.01, true},     {1000, 11.5, false},     {48.1, 999.999999, false}, {-33.9, -0.5, true},
      {5, 0, false},           {0.005, 0.009, false},   {0.005, 0.02, true},
  };
  for (const Case &c : cases) {
    TGpsTrack track(nullptr, QString());
    TGpsTrackItem *point = track.AddPoint(40000.5, c.latitude, c.longitude);
    EXPECT_EQ(point != nullptr, c.accepted) << c.latitude << " " << c.longitude;
    EXPECT_EQ(track.GetCount(), c.accepted ? 1 : 0);
  }
}

TEST(GpsTrack, NewPointsCarryNoValuesAndTimesMarkTheTrack) {
  TGpsTrack track(nullptr, QString());
  // A time of 0.00001 days is under a second and counts as no time, while 0.0001 days, about 8.6
  // seconds, makes the track a timed one.
  TGpsTrackItem *untimed = track.AddPoint(0.00001, 48.1, 11.5);
  ASSERT_NE(untimed, nullptr);
  EXPECT_FALSE(track.HasTimes);
  // These defaults lie outside the range of real values, so a missing elevation, speed or course
  // can't be confused with a measured zero.
  EXPECT_EQ(untimed->Elevation, -10000);
  EXPECT_EQ(untimed->Speed, -1);
  EXPECT_EQ(untimed->Course, 1000);
  EXPECT_EQ(untimed->Track, &track);
  track.AddPoint(0.0001, 48.2, 11.6);
  EXPECT_TRUE(track.HasTimes);
  EXPECT_EQ(track.GetPoint(1)->Latitude, 48.2);
  EXPECT_EQ(track.GetPoint(2), nullptr);
}

TEST(GpsTrack, EveryTrackGetsTheNextId) {
  TGpsTrack first(nullptr, QString());
  TGpsTrack second(nullptr, QString());
  // Only the difference is compared, because the counters run on through all tracks of the process
  // and their start depends on the tests run before.
  EXPECT_EQ(second.Id, first.Id + 1);
  EXPECT_EQ(second.TrackNumber, first.TrackNumber + 1);
  EXPECT_EQ(first.Color, 0u);
}

TEST(GpsTrack, IdsAndJsonFollowTheListIndex) {
  TGpsTrack track(nullptr, QString());
  EXPECT_EQ(track.GetPointsJson(true), QStringLiteral("[]"));
  track.AddPoint(0, 48.1, 11.5);
  track.AddPoint(0, 48.2, 11.6)->SetName(QStringLiteral("A&B"));
  track.AddPoint(0, 48.3, 11.7);
  // One visible point is enough to tell the two forms apart: with true the JSON lists all three
  // points by id, with false only the visible one, as a nested array.
  track.GetPoint(1)->Visible = 1;
  EXPECT_EQ(track.GetPoint(2)->GetIdText(), QStringLiteral("%1-2").arg(track.Id));
  const QString json = track.GetPointsJson(true);
  EXPECT_TRUE(json.contains(QStringLiteral("{\"id\": \"%1-1\",\"coord\": ").arg(track.Id))) << json.toStdString();
  EXPECT_TRUE(json.contains(QStringLiteral("\"name\": \"A&B\",\"visible\": \"true\"}"))) << json.toStdString();
  EXPECT_EQ(track.GetPointsJson(false).count(QLatin1Char('[')), 2);  // the list and one kept point

  // The page takes the text as it stands: each waypoint exactly so, a name from a file as a string.
  TGpsTrack list(nullptr, QString());
  list.AddPoint(0, 1, 2)->SetName(QStringLiteral("Hut"));
  EXPECT_EQ(list.GetPointsJson(true),
            QStringLiteral("[{\"id\": \"%1-0\",\"coord\": {\"lat\":1.0000000000,\"lng\":2.0000000000},"
                           "\"name\": \"Hut\",\"visible\": \"false\"}]")
                .arg(list.Id));
  // Quotes, a backslash, a line break and a closing script tag would each end or break the text if
  // they were copied as they are. A parser must accept the result and give back the same name.
  const QString hostile = QStringLiteral("L'Aquila \"</script><img src=x onerror=\"window.qvHacked=1\">\\\n");
  list.GetPoint(0)->SetName(hostile);
  QJsonParseError error{};
  const QJsonDocument parsed = QJsonDocument::fromJson(list.GetPointsJson(true).toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << list.GetPointsJson(true).toStdString();
  EXPECT_EQ(parsed.array().at(0).toObject().value(QStringLiteral("name")).toString(), hostile);

  // A point without a track has no list to be found in, so its id text is track 0 and index -1,
  // joined by a dash. A Number that is set replaces the whole text.
  TGpsTrackItem loose(nullptr, 0, 1, 1);
  EXPECT_EQ(loose.GetIdText(), QStringLiteral("0--1"));
  loose.Number = 7;
  EXPECT_EQ(loose.GetIdText(), QStringLiteral("7"));
}

TEST(GpsTrack, RemoveDuplicatesNeverRemovesTheLastPoint) {
  // The copies share one time and lie 1e-10 degrees apart, so they count as the same point. Of
  // three, the middle one goes and hands its speed of 3 to the first. Of two, the second is also
  // the last and stays, which is why no case ends with one point.
  struct Case {
    int copies;
    int expected;
  } cases[] = {{2, 2}, {3, 2}, {5, 2}};
  for (const Case &c : cases) {
    TGpsTrack track(nullptr, QString());
    for (int i = 0; i < c.copies; ++i) {
      TGpsTrackItem *point = track.AddPoint(Utc(2010, 5, 1, 10), 48.1, 11.5 + i * 1e-10);
      if (i == 1) point->Speed = 3;
    }
    track.RemoveDuplicates();
    EXPECT_EQ(track.GetCount(), c.expected) << c.copies;
    if (c.copies > 2) {
      EXPECT_EQ(track.GetPoint(0)->Speed, 3);  // taken over from the removed twin
    }
  }
}

TEST(GpsTrack, SetExtensionsKeepsOnlyTheInnerText) {
  // An opening extensions tag without its closing tag gives an empty text, not the part that could
  // be read.
  struct Case {
    const char *text;
    const char *expected;
  } cases[] = {
      {"  <a:b>1</a:b> ", "<a:b>1</a:b>"},
      {"<extensions> <a:b>1</a:b> </extensions>", "<a:b>1</a:b>"},
      {"<extensions><a:b>1</a:b>", ""},
  };
  for (const Case &c : cases) {
    TGpsTrackItem point(nullptr, 0, 1, 1);
    point.SetExtensions(QString::fromUtf8(c.text));
    EXPECT_EQ(point.Extensions, QString::fromUtf8(c.expected)) << c.text;
  }
}

TEST(GpsTrack, FindPointNearTimePrefersLaterPoints) {
  TGpsTrack track(nullptr, QString());
  track.AddPoint(Utc(2010, 5, 1, 10, 0), 48.1, 11.5);
  track.AddPoint(Utc(2010, 5, 1, 10, 10), 48.2, 11.6);
  // 10:04 is four minutes after the first point and six before the second, and still the later one
  // is returned. A time outside the track gives the point at that end.
  EXPECT_EQ(track.FindPointNearTime(Utc(2010, 5, 1, 10, 4)), track.GetPoint(1));
  EXPECT_EQ(track.FindPointNearTime(Utc(2010, 5, 1, 10, 20)), track.GetPoint(1));
  EXPECT_EQ(track.FindPointNearTime(Utc(2010, 5, 1, 9, 0)), track.GetPoint(0));
}

TEST(GpsTrack, LengthRoundsTheSumAndFillsDistances) {
  TGpsTrack track(nullptr, QString());
  track.AddPoint(0, 48.0, 11.0);
  track.AddPoint(0, 48.0, 11.01);
  track.AddPoint(0, 48.01, 11.01);
  const int length = track.ComputeLength();
  // At 48 degrees north, 0.01 degrees of longitude are about 745 m and 0.01 degrees of latitude
  // about 1113 m. The same call fills each point's distance from the start, so the last one must
  // agree with the rounded sum.
  EXPECT_NEAR(length, 745 + 1113, 2);
  EXPECT_NEAR(track.GetPoint(2)->Distance, length, 0.5);
  EXPECT_GT(track.GetPoint(1)->Distance, 700);
}

// A collection of one track whose points lie on a line with the given gaps.
struct TGapFixture {
  TGpsTracks tracks;
  TGpsTrack *track;
  explicit TGapFixture(const std::vector<std::pair<double, double>> &offsets) {
    auto owned = std::make_unique<TGpsTrack>(&tracks, QStringLiteral("/x/walk.gpx"));
    track = owned.get();
    tracks.Append(std::move(owned));
    // The file name is invented, so the track has to count as loaded already; its points are added
    // by hand below.
    track->PointsLoaded = 1;
    track->FileTrackName = QStringLiteral("Walk");
    track->Name = track->SavedName = track->FileTrackName;
    // Offsets count from the first moment and place, not from the previous point. About 111319.9 m
    // make one degree of latitude, so 2010.5 m lie 0.01806 degrees north of the start.
    for (const auto &[seconds, metres] : offsets)
      track->AddPoint(Utc(2010, 5, 1, 10) + seconds / 86400.0, 48.0 + metres / 111319.9, 11.0);
  }
};

TEST(GpsTrack, SplitByGapsAtTheLimitsOfTimeAndDistance) {
  // A gap must exceed the limit to split: from 10 to 3610 seconds is exactly 3600 and stays whole,
  // 3611 splits. From 10 to 2010.5 m is 2000.5 m, just over 2000. A limit of 0 is switched off.
  // The pieces are the newly created tracks, without the one that was split.
  struct Case {
    const char *name;
    std::vector<std::pair<double, double>> offsets;
    int seconds, metres;
    int pieces;
  } cases[] = {
      {"gap of exactly the limit", {{0, 0}, {10, 10}, {3610, 20}, {3620, 30}}, 3600, 0, 0},
      {"gap one second over", {{0, 0}, {10, 10}, {3611, 20}, {3620, 30}}, 3600, 0, 1},
      {"jump over the distance", {{0, 0}, {10, 10}, {20, 2010.5}, {30, 2020}}, 0, 2000, 1},
      {"both limits off", {{0, 0}, {10, 10}, {99999, 99999}, {30, 2020}}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    TGapFixture fixture(c.offsets);
    QList<TGpsTrack *> created;
    fixture.track->SplitTrackByGaps(c.seconds, c.metres, false, &created);
    EXPECT_EQ(created.size(), c.pieces) << c.name;
    if (c.pieces == 1) {
      EXPECT_EQ(fixture.track->Name, QStringLiteral("Walk - 1")) << c.name;
      EXPECT_EQ(created[0]->Name, QStringLiteral("Walk - 2")) << c.name;
      EXPECT_EQ(created[0]->TrackNumber, fixture.track->TrackNumber);
      EXPECT_TRUE(fixture.track->IsModified());
      EXPECT_TRUE(created[0]->IsModified());
    }
  }
}

// 10 km away and back: without the runaway rule the lone far point leaves the pieces and the two halves
// join again; with it the point is a runaway, which stays in the track at its place. A far point at a
// time gap ends a piece, so it is no runaway.
TEST(GpsTrack, SplitByGapsKeepsARunawayInsideItsPiece) {
  // The third point is 9990 m from its predecessor, while the second and fourth are only 10 m
  // apart, which makes the jump a runaway and not a new piece.
  const std::vector<std::pair<double, double>> spike = {{0, 0}, {10, 10}, {20, 10000}, {30, 20}, {40, 30}};
  struct Case {
    const char *name;
    std::vector<std::pair<double, double>> offsets;
    int seconds, metres;
    bool ignoreRunaways;
    int points;  // of the split track
    int tracks;  // in the collection
    int runaways;
  };
  // In the case of two in a row no single step reaches the 5000 m limit, the longest being 2990 m,
  // and yet both points are marked. In the last case 2980 seconds follow the far point, so it ends
  // up in a track of its own between the two halves.
  const Case cases[] = {
      {"without the rule", spike, 0, 2000, false, 4, 2, 0},
      {"a runaway", spike, 0, 2000, true, 5, 1, 1},
      {"a runaway within the time limit", spike, 600, 2000, true, 5, 1, 1},
      {"two runaways in a row", {{0, 0}, {10, 10}, {20, 3000}, {25, 2500}, {30, 20}, {40, 30}}, 0, 5000, true, 6, 1, 2},
      {"a far point at a time gap", {{0, 0}, {10, 10}, {20, 10000}, {3000, 20}, {3010, 30}}, 600, 2000, true, 2, 3, 0},
  };
  for (const Case &c : cases) {
    TGapFixture fixture(c.offsets);
    QList<TGpsTrack *> created;
    fixture.track->SplitTrackByGaps(c.seconds, c.metres, c.ignoreRunaways, &created);
    EXPECT_EQ(fixture.track->GetCount(), c.points) << c.name;
    EXPECT_EQ(fixture.tracks.GetCount(), c.tracks) << c.name;
    int runaways = 0;
    for (int i = 0; i < fixture.track->GetCount(); ++i) runaways += fixture.track->GetPoint(i)->Runaway;
    EXPECT_EQ(runaways, c.runaways) << c.name;
    if (c.runaways > 0) {
      EXPECT_TRUE(fixture.track->GetPoint(2)->Runaway) << c.name;
    }
  }
}

// A runaway stays in the file, but the map, the length and a synchronisation pass it by.
TEST(GpsTrack, ARunawayIsNeitherShownMeasuredNorSynchronised) {
  TGapFixture fixture({{0, 0}, {10, 10}, {20, 10000}, {30, 20}, {40, 30}});
  TGpsTrack &track = *fixture.track;
  track.SplitTrackByGaps(0, 2000, true, nullptr);
  const TGpsTrackItem &runaway = *track.GetPoint(2);
  ASSERT_TRUE(runaway.Runaway);

  // The way is measured from the second point straight to the fourth: 10 + 10 + 10 m. The runaway
  // itself carries the distance of the point before it.
  EXPECT_NEAR(track.ComputeLength(), 30, 1);
  EXPECT_NEAR(track.GetPoint(3)->Distance, 20, 1);
  EXPECT_NEAR(runaway.Distance, 10, 1);

  // The runaway's latitude begins with 48.0898 and the walk stays below 48.0003, so these four
  // decimals can't occur in the JSON through another point.
  const QString far = QString::number(runaway.Latitude, 'f', 4);
  for (const bool toMaxPoints : {false, true}) {
    if (toMaxPoints) track.SimplifyToMaxPoints(100);
    else track.Simplify(0);
    EXPECT_FALSE(runaway.Visible) << toMaxPoints;
    EXPECT_TRUE(track.GetPoint(0)->Visible && track.GetPoint(4)->Visible) << toMaxPoints;
    EXPECT_FALSE(track.GetPointsJson(false).contains(far)) << track.GetPointsJson(false).toStdString();
  }

  TTrackSearchParams params;
  params.FixedZoneOffset = 0;
  // The search asks for the very moment of the runaway, which would be the perfect match. It must
  // give a neighbour or a position between the neighbours, both when it goes through the points
  // and when it uses the index, which is built after the split so that the marks are set.
  params.TakenTime = runaway.Time;
  params.MaxDiff = 1;
  const TTrackTimeIndex index(track);
  for (const TTrackTimeIndex *byIndex : {static_cast<const TTrackTimeIndex *>(nullptr), &index}) {
    for (const bool interpolate : {false, true}) {
      params.Interpolate = interpolate;
      TTrackSearchResult result;
      ASSERT_TRUE(track.FindPositionByTime(params, result, byIndex));
      EXPECT_NE(result.Item, &runaway);
      EXPECT_LT(result.Latitude, 48.001) << interpolate;  // near the walk, not 10 km north
    }
  }
  double distance = 0, time = 0;
  EXPECT_NE(fixture.tracks.FindNearestItem(distance, time, runaway.Latitude, runaway.Longitude, false), &runaway);
}

TEST(GpsTrack, SplitAtPointMovesTheRestIntoANewTrack) {
  TGapFixture fixture({{0, 0}, {10, 10}, {20, 20}, {30, 30}});
  // An edit before the split matters here, as the split must leave nothing to undo: the points
  // that moved away no longer belong to this track.
  fixture.track->DeletePoints({fixture.track->GetPoint(3)});
  fixture.track->SplitAtPoint(fixture.track->GetPoint(1));
  ASSERT_EQ(fixture.tracks.GetCount(), 2);
  TGpsTrack *piece = fixture.tracks.GetTrack(1);
  EXPECT_EQ(fixture.track->GetCount(), 1);
  EXPECT_EQ(piece->GetCount(), 2);
  EXPECT_EQ(piece->GetPoint(0)->Track, piece);
  EXPECT_EQ(piece->GetPoint(0)->Distance, 0);
  EXPECT_TRUE(piece->Name.isEmpty());
  EXPECT_FALSE(fixture.track->CanUndo());
}

TEST(GpsTrack, ModifiedStateOfTracksAndWaypointLists) {
  TGapFixture fixture({{0, 0}, {10, 10}});
  TGpsTrack &track = *fixture.track;
  // MarkSaved sets the state that later changes are compared with, so it is called again before
  // each kind of change; otherwise an earlier change would hide a failure of the next.
  track.MarkSaved();
  EXPECT_FALSE(track.IsModified());
  track.Name = QStringLiteral("Other");
  EXPECT_TRUE(track.IsModified());
  track.MarkSaved();
  track.SetColor(255);
  EXPECT_TRUE(track.IsModified());
  track.MarkSaved();

  track.IsWaypointList = 1;
  track.MarkSaved();
  track.GetPoint(0)->Rename(QStringLiteral("Hut"));
  EXPECT_TRUE(track.IsModified());
  track.MarkSaved();
  EXPECT_FALSE(track.IsModified());
  track.DeletePoint(0);
  EXPECT_TRUE(track.IsModified());
}

TEST(GpsTrack, ShowingAWaypointListShowsItsPointsAndReportsIt) {
  TGapFixture fixture({{0, 0}, {10, 10}});
  fixture.track->IsWaypointList = 1;
  int events = 0;
  fixture.tracks.OnVisibilityChanged = [&](TGpsTrack *, TGpsTrackItem *) { ++events; };
  fixture.track->SetShown(true);
  // Showing the list makes both points visible but reports once, not once per point. Changing a
  // single point afterwards reports for itself.
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(fixture.track->GetPoint(1)->Visible);
  fixture.track->GetPoint(1)->SetVisible(0);
  EXPECT_EQ(events, 2);
}

TEST(GpsTrack, FormatTimeRangeGivesTheDateOnceForOneDay) {
  const QString text = TGpsTrack::FormatTimeRange(Utc(2010, 5, 1, 10), Utc(2010, 5, 1, 12));
  // The date is formatted with the system's locale, as the expected text depends on the machine
  // the test runs on.
  EXPECT_EQ(text.count(QLocale::system().toString(QDate(2010, 5, 1), QLocale::ShortFormat)), 1) << text.toStdString();
  EXPECT_TRUE(TGpsTrack::FormatTimeRange(0, 0).isEmpty());
}

}  // namespace
}  // namespace quorvel
