#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/TagAssignment.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/TrackFromImages.h"
#include "tracks/TrackTimeZones.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/GpsSyncRun.h"
#include "tracks/sync/SyncTexts.h"
#include "../TrackTestSupport.h"
#include "../../support/RecordTestSupport.h"
#include "../../support/SharedFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::Utc;
using test::kSecond;
using test::kPhoto;

class TFixedZones : public ITrackTimeZones {
 public:
  QString ZoneIdAt(double, double, double) override { return {}; }
  double ZoneUtcOffset(const QString &zone, double, bool) override {
    return zone == QLatin1String("Test/Two") ? 2.0 / 24 : 1000;
  }
  double SystemUtcOffset(double, bool) override { return 1.0 / 24; }
};

class GpsSyncRunTest : public ::testing::Test {
 protected:
  // A track of three points 10 s apart from 10:00 UTC; the middle one has no altitude or speed.
  TGpsTrack *AddTrack(const QString &file, double start) {
    auto track = std::make_unique<TGpsTrack>(&tracks, file);
    for (int i = 0; i < 3; ++i) {
      TGpsTrackItem *point = track->AddPoint(start + i * 10 * kSecond, 48 + i * 0.001, 11 + i * 0.001);
      point->Elevation = i == 1 ? -10000 : 500 + i;
      point->Speed = i == 1 ? -1 : 2;
      point->Course = 90;
    }
    TGpsTrack *raw = track.get();
    tracks.Append(std::move(track));
    return raw;
  }
  // A photo taken at the local time, with an altitude and speed of its own.
  TImageDataPtr Photo(const QString &name, double taken) {
    const QString path = dir.filePath(name);
    QFile::copy(kPhoto, path);
    TImageDataPtr record = TImageData::CreateEmpty(path);
    record->EnsureLoaded();
    record->SetValue(T::ExifTakenDate, Variant::FromDate(taken));
    record->SetValue(T::GpsAltitude, Variant(123.0));
    record->SetValue(T::GpsSpeed, Variant(7.0));
    return record;
  }
  // The direction reference the save writes into the image's EXIF block.
  static QString WrittenDirectionReference(TImageData &record) {
    TExifToolParams params(1252);
    TTagAssignmentFlags flags;
    flags.WriteExif = true;
    CollectTagAssignments(params, record, TSaveTarget::ImageFile, nullptr, flags);
    for (int i = 0; i < params.GetCount(); ++i)
      if (params.GetItem(i)->Tag() == "EXIF:GPSImgDirectionRef") return params.GetItem(i)->Value();
    return {};
  }
  // The track from 10:00 UTC, searched in a zone of +2 without interpolation.
  TGpsSyncChoices TrackInZoneTwo() {
    AddTrack(QStringLiteral("/a.gpx"), Utc(2010, 5, 1, 10));
    TGpsSyncChoices choices;
    choices.ZoneText = QStringLiteral("Test/Two");
    choices.Interpolate = false;
    choices.MaxDiff = 60 * kSecond;
    return choices;
  }
  static double Number(TImageData &record, T type) {
    double value = -999;
    VariantToDouble(record.GetValue(type), value);
    return value;
  }

  QTemporaryDir dir;
  TGpsTracks tracks;
  TFixedZones zones;
  TChangesHistory history;
};

TEST_F(GpsSyncRunTest, TrialAndApplyWriteWhatTheTrackGives) {
  TGpsSyncChoices choices = TrackInZoneTwo();
  choices.Heading = true;
  // Local times in Test/Two (+2): on point 0, on point 1, and an hour away from the track.
  std::vector<TImageDataPtr> photos{Photo("a.jpg", Utc(2010, 5, 1, 12, 0, 1)), Photo("b.jpg", Utc(2010, 5, 1, 12, 0, 10)),
                                    Photo("c.jpg", Utc(2010, 5, 1, 13))};
  TGpsSyncRun run(tracks, choices, &zones);
  TGpsSyncItems results;
  EXPECT_EQ(run.Trial(photos, results), 2);
  ASSERT_EQ(results.GetCount(), 3);
  EXPECT_FALSE(results.GetItem(2)->Found);
  EXPECT_NEAR(results.GetItem(0)->Diff, kSecond, 1e-9);
  EXPECT_NEAR(results.GetItem(0)->ZoneOffset, -2.0 / 24, 1e-12);

  const std::vector<TImageDataPtr> changed = run.Apply(photos, &history);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(run.UsedTracks(), std::set<int>{0});
  EXPECT_EQ(history.GetGroupCount(), 1);
  TImageData &a = *photos[0];
  EXPECT_DOUBLE_EQ(a.GetLatitude(0), 48);
  EXPECT_NEAR(Number(a, T::GpsDate), Utc(2010, 5, 1, 10), 1e-9);
  EXPECT_DOUBLE_EQ(Number(a, T::GpsAltitude), 500);
  EXPECT_DOUBLE_EQ(a.GetImageDirection(), 90);
  EXPECT_EQ(a.FDirectionRef, 1);  // the course is true north
  // The track's "none" values clear the photo's own altitude and speed.
  TImageData &b = *photos[1];
  EXPECT_FALSE(b.HasAltitude());
  EXPECT_FALSE(b.HasSpeed());
  // The photo beyond the maximum difference is left alone.
  EXPECT_FALSE(photos[2]->HasPosition(0));
  EXPECT_DOUBLE_EQ(Number(*photos[2], T::GpsAltitude), 123);

  history.Undo();
  EXPECT_FALSE(a.HasPosition(0));
  EXPECT_DOUBLE_EQ(Number(b, T::GpsAltitude), 123);
}

// The report says "failed" only where the service was asked for the track's zone and gave none (the
// fake service knows no zone); a photo that brings its own zone asks nothing, so its own zone is no
// failure.
TEST_F(GpsSyncRunTest, TheReportSaysFailedOnlyWhereTheZoneServiceWasAskedInVain) {
  TGpsSyncChoices choices = TrackInZoneTwo();
  choices.UseWebService = true;
  choices.IgnoreImageZones = false;
  const struct {
    const char *what;
    double ownZone;  // 1000: none
    bool asked;
    const char *corrections;
  } cases[] = {
      {"own zone", 2.0 / 24, false, "-2 (-2,-)"},
      {"no zone of its own", 1000, true, "-2 (failed (-2),-)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TImageDataPtr photo = Photo(QStringLiteral("%1.jpg").arg(c.what), Utc(2010, 5, 1, 12, 0, 1));
    if (IsValidTimeZoneOffset(c.ownZone)) photo->SetTimeZone(c.ownZone);
    TGpsSyncRun run(tracks, choices, &zones);
    TGpsSyncItems results;
    EXPECT_EQ(run.Trial({photo}, results), 1);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results.GetItem(0)->UseTrackZone, c.asked);
    EXPECT_FALSE(results.GetItem(0)->ZoneFromTrack);
    EXPECT_EQ(SyncCorrectionsText(*results.GetItem(0)), QString::fromLatin1(c.corrections));
  }
}

TEST_F(GpsSyncRunTest, OwnDirectionOffsetAndZoneOptions) {
  AddTrack(QStringLiteral("/a.gpx"), Utc(2010, 5, 1, 10));
  TImageDataPtr photo = Photo("a.jpg", Utc(2010, 5, 1, 10, 59, 50));
  photo->SetPosition(false, 2, 1000, 1000, 45, 1000, 1000, false);
  photo->SetTakenDateShift(5 * kSecond);
  TGpsSyncChoices choices;
  choices.ZoneText = QLatin1String(kLocalZoneText);  // +1
  choices.TimeOffset = 5 * kSecond;                  // 10:59:50 + 5 s shift + 5 s = 11:00:00 local
  choices.Heading = false;
  choices.AddOffsetToTakenDate = true;
  choices.AddZoneToTakenDate = true;
  choices.MaxDiff = kSecond;
  TGpsSyncRun run(tracks, choices, &zones);
  ASSERT_EQ(run.Apply({photo}, nullptr).size(), 1u);
  EXPECT_DOUBLE_EQ(photo->GetImageDirection(), 45);
  EXPECT_EQ(photo->FDirectionRef, 2);  // its own direction keeps its magnetic reference
  EXPECT_NEAR(photo->FTakenDateShift, 10 * kSecond, 1e-12);
  EXPECT_NEAR(photo->TakenDateZone(), 1.0 / 24, 1e-12);
  EXPECT_NEAR(Number(*photo, T::GpsDate), Utc(2010, 5, 1, 10), 1e-9);  // the zone keeps the track's time
}

// A direction taken from the track's course is measured from true north and is saved so; a photo's own
// direction keeps the reference it came with, since its value is not changed.
TEST_F(GpsSyncRunTest, DirectionReferenceFollowsWhereTheDirectionCameFrom) {
  AddTrack(QStringLiteral("/a.gpx"), Utc(2010, 5, 1, 10));
  const struct {
    const char *what;
    bool heading;
    uint8_t ownReference;  // 1 true, 2 magnetic north
    double direction;
    const char *written;
  } cases[] = {
      {"course of the track over a magnetic direction", true, 2, 90, "T"},
      {"own true direction", false, 1, 45, "T"},
      {"own magnetic direction", false, 2, 45, "M"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TImageDataPtr photo = Photo(QStringLiteral("%1.jpg").arg(c.what), Utc(2010, 5, 1, 11));
    photo->SetPosition(false, c.ownReference, 1000, 1000, 45, 1000, 1000, false);
    TGpsSyncChoices choices;
    choices.ZoneText = QLatin1String(kLocalZoneText);  // +1
    choices.Heading = c.heading;
    choices.MaxDiff = kSecond;
    TGpsSyncRun run(tracks, choices, &zones);
    ASSERT_EQ(run.Apply({photo}, nullptr).size(), 1u);
    EXPECT_DOUBLE_EQ(photo->GetImageDirection(), c.direction);
    EXPECT_EQ(WrittenDirectionReference(*photo), QString::fromLatin1(c.written));
  }
}

// The track's time is UTC: a zone given afterwards (as the save asks for one) must not move it, on the
// record, its copies for the save and its queue file, through undo and redo, until the photo moves.
TEST_F(GpsSyncRunTest, TheTracksTimeOutlivesAZoneUntilThePhotoMoves) {
  const TGpsSyncChoices choices = TrackInZoneTwo();
  const double trackTime = Utc(2010, 5, 1, 10);
  // 12:00:01 local taken as +5 instead of the track's +2.
  const double takenAsPlusFive = Utc(2010, 5, 1, 7, 0, 1);
  using Step = std::function<TImageDataPtr(const TImageDataPtr &)>;
  const struct {
    const char *name;
    Step step;
    bool fromTrack;
    double gpsDate;  // after a zone of +5 h
  } cases[] = {
      {"a zone keeps it", [](const TImageDataPtr &p) { return p; }, true, trackTime},
      {"a direction keeps it",
       [](const TImageDataPtr &p) {
         p->SetPosition(false, 1, p->GetLatitude(0), p->GetLongitude(0), 45, 1000, 1000, false);
         return p;
       },
       true, trackTime},
      {"a new position hands it to the taken date",
       [](const TImageDataPtr &p) {
         p->SetPosition(false, 0, 47, 10, 1000, 1000, 1000, false);
         return p;
       },
       false, takenAsPlusFive},
      {"the taken date copied to the GPS date takes it over",
       [](const TImageDataPtr &p) {
         p->SetGpsDateFromTakenDate();
         return p;
       },
       false, takenAsPlusFive},
      {"the save's copy keeps it", [](const TImageDataPtr &p) { return TImageData::CreateCopy(*p, false); }, true,
       trackTime},
      {"the queue file keeps it",
       [](const TImageDataPtr &p) {
         QBuffer buffer;
         buffer.open(QIODevice::ReadWrite);
         p->SaveToStream(buffer);
         buffer.seek(0);
         TImageDataPtr stored = TImageData::CreateEmpty();
         stored->LoadFromStream(buffer);
         return stored;
       },
       true, trackTime},
      {"undo and redo bring it back",
       [this](const TImageDataPtr &p) {
         history.Undo();
         EXPECT_FALSE(p->FGpsDateFromTrack);
         EXPECT_FALSE(p->HasPosition(0));
         history.Redo();
         return p;
       },
       true, trackTime},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    history.Clear();
    TImageDataPtr photo = Photo("a.jpg", Utc(2010, 5, 1, 12, 0, 1));
    ASSERT_FALSE(photo->IsTakenDateZoneKnown());
    TGpsSyncRun run(tracks, choices, &zones);
    ASSERT_EQ(run.Apply({photo}, &history).size(), 1u);
    EXPECT_TRUE(photo->FGpsDateFromTrack);
    const TImageDataPtr record = c.step(photo);
    EXPECT_EQ(record->FGpsDateFromTrack, c.fromTrack);
    record->SetTimeZone(5.0 / 24);
    EXPECT_NEAR(Number(*record, T::GpsDate), c.gpsDate, 1e-9);
  }
}

TEST_F(GpsSyncRunTest, WithImagesSkipsPlacedPhotosInTheTrialAndUsesNoTrack) {
  AddTrack(QStringLiteral("/a.gpx"), Utc(2010, 5, 1, 10));
  TImageDataPtr placed = Photo("a.jpg", Utc(2010, 5, 1, 8));
  placed->SetPosition(false, 0, 47, 10, 1000, 1000, 1000, false);
  placed->SetTimeZone(0);
  TImageDataPtr open = Photo("b.jpg", Utc(2010, 5, 1, 8, 0, 30));
  open->SetTimeZone(0);
  const std::vector<TImageDataPtr> photos{placed, open};
  std::unique_ptr<TGpsTrack> imagesTrack = CreateGpsTrackFromImages(photos);
  ASSERT_TRUE(imagesTrack);
  TGpsSyncChoices choices;
  choices.SyncWithImages = true;
  choices.IgnoreImageZones = false;
  choices.MaxDiff = 60 * kSecond;
  imagesTrack->HasTimes = 1;
  TGpsSyncRun run(tracks, choices, &zones, imagesTrack.get());
  TGpsSyncItems results;
  EXPECT_EQ(run.Trial(photos, results), 1);
  ASSERT_EQ(results.GetCount(), 1);
  EXPECT_EQ(results.GetItem(0)->FileName, open->GetFileName());
  EXPECT_EQ(run.Apply(photos, nullptr).size(), 2u);  // the apply runs over every photo
  EXPECT_TRUE(run.UsedTracks().empty());
  EXPECT_DOUBLE_EQ(open->GetLatitude(0), 47);
}


// A flight log whose fixes are out of order (a logger writes a fix late): a photo between two fixes is
// placed on the line between the fixes next to it in time, whichever order the file gives them in,
// through the run's time index and through a search without one.
TEST_F(GpsSyncRunTest, InterpolatesBetweenTheFixesNextInTimeWhateverTheirOrder) {
  const QByteArray igc =
      "AXXX001\r\nHFDTE160701\r\n"
      "B1602405107000N00149000WA0010000100\r\n"
      "B1602455107100N00149200WA0010000100\r\n"
      "B1603105107400N00148800WA0010000100\r\n"
      "B1602485107200N00149100WA0010000100\r\n"
      "B1603155107450N00148700WA0010000100\r\n";
  QFile file(dir.filePath(QStringLiteral("flight.igc")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(igc);
  file.close();
  tracks.LoadFromFile(file.fileName(), nullptr, false, true);
  ASSERT_EQ(tracks.GetCount(), 1) << tracks.LastLoadError.toStdString();
  ASSERT_EQ(tracks.GetTrack(0)->GetCount(), 5);
  // 16:02:47 lies two thirds of the way from the fix of 16:02:45 to that of 16:02:48.
  const double latitude = 51 + (7.1 + 0.1 * 2 / 3) / 60, longitude = -(1 + (49.2 - 0.1 * 2 / 3) / 60);

  TGpsSyncChoices choices;
  choices.ZoneText.clear();
  choices.MaxDiff = 60 * kSecond;
  choices.Interpolate = true;
  const std::vector<TImageDataPtr> photos{Photo("a.jpg", Utc(2001, 7, 16, 16, 2, 47))};
  TGpsSyncRun run(tracks, choices, &zones);
  ASSERT_EQ(run.Apply(photos, nullptr).size(), 1u);
  EXPECT_NEAR(photos[0]->GetLatitude(0), latitude, 1e-9);
  EXPECT_NEAR(photos[0]->GetLongitude(0), longitude, 1e-9);

  TTrackSearchParams params;
  params.TakenTime = Utc(2001, 7, 16, 16, 2, 47);
  params.FixedZoneOffset = 0;
  params.MaxDiff = 60 * kSecond;
  params.Interpolate = true;
  TTrackSearchResult result;
  ASSERT_EQ(tracks.FindPositionByTime(params, result), 0);
  EXPECT_NEAR(result.Latitude, latitude, 1e-9);
  EXPECT_NEAR(result.Longitude, longitude, 1e-9);
}
}  // namespace
}  // namespace quorvel
