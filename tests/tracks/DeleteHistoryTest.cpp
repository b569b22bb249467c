/*
 * Checks the undo and redo of deleted track points. The tests build small tracks whose points are
 * named by their minute, delete points and step through the history. Joining the names gives one
 * string that shows both which points are left and in which order. Positions passed to GetPoint
 * count in the track as the steps before have left it.
 */
#include "tracks/GPSTrack.h"
#include "TrackTestSupport.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Utc;

// A track of points at 10:00, 10:01, ... named by their minute.
std::unique_ptr<TGpsTrack> MakeTrack(const QList<int> &minutes) {
  auto track = std::make_unique<TGpsTrack>(nullptr, QString());
  track->PointsLoaded = 1;
  for (int minute : minutes) {
    // A negative minute makes a point without a time: it gets time 0 but keeps its name, "-1".
    const double time = minute < 0 ? 0 : Utc(2010, 5, 1, 10, minute);
    track->AddPoint(time, 48 + 0.001 * (minute + 2), 11)->SetName(QString::number(minute));
  }
  return track;
}

QString Names(const TGpsTrack &track) {
  QStringList names;
  for (const auto &point : track.Points) names.append(point->Name);
  return names.join(QLatin1Char(','));
}

TEST(DeleteHistory, NewDeletionAfterUndoDropsTheUndoneStep) {
  auto track = MakeTrack({0, 1, 2, 3, 4});
  track->DeletePoints({track->GetPoint(1)});
  track->DeletePoints({track->GetPoint(2)});  // minute 3
  track->Undo(nullptr);
  EXPECT_TRUE(track->CanRedo());
  track->DeletePoints({track->GetPoint(0)});
  EXPECT_FALSE(track->CanRedo());
  track->Undo(nullptr);
  track->Undo(nullptr);
  EXPECT_EQ(Names(*track), QStringLiteral("0,1,2,3,4"));
  EXPECT_FALSE(track->CanUndo());
}

TEST(DeleteHistory, UndoReturnsThePointsOfTheStepInTheirOrder) {
  auto track = MakeTrack({0, 1, 2, 3});
  // Passed as minute 3 before minute 1, so that the list Undo fills shows the order of the
  // deletion and not that of the track.
  TGpsTrackItem *a = track->GetPoint(3);
  TGpsTrackItem *b = track->GetPoint(1);
  track->DeletePoints({a, b});
  EXPECT_EQ(a->Track, nullptr);
  EXPECT_TRUE(track->IsModified());
  QList<TGpsTrackItem *> added;
  track->Undo(&added);
  EXPECT_EQ(added, (QList<TGpsTrackItem *>{a, b}));
  EXPECT_EQ(Names(*track), QStringLiteral("0,1,2,3"));
  EXPECT_FALSE(track->IsModified());
  track->Redo();
  EXPECT_EQ(Names(*track), QStringLiteral("0,2"));
}

TEST(DeleteHistory, UndoSortsByTimeAndKeepsUntimedPointsInPlace) {
  auto track = MakeTrack({5, -1, 1, 3});
  track->DeletePoints({track->GetPoint(2)});
  track->Undo(nullptr);
  // The point without a time stays at index 1; the others sort around it as 1, 3, 5.
  EXPECT_EQ(Names(*track), QStringLiteral("1,-1,3,5"));
}

TEST(DeleteHistory, PointsOfOtherTracksChangeNothing) {
  auto track = MakeTrack({0, 1});
  auto other = MakeTrack({2});
  track->DeletePoints({other->GetPoint(0)});
  EXPECT_FALSE(track->CanUndo());
  EXPECT_EQ(track->GetCount(), 2);
  EXPECT_EQ(other->GetPoint(0)->Track, other.get());
}

TEST(DeleteHistory, MarkSavedForgetsTheHistory) {
  auto track = MakeTrack({0, 1, 2});
  track->DeletePoints({track->GetPoint(0)});
  // Position 0 is now minute 1. The Undo brings it back, which leaves one step to undo and one to
  // redo for MarkSaved to drop.
  track->DeletePoints({track->GetPoint(0)});
  track->Undo(nullptr);
  track->MarkSaved();
  EXPECT_FALSE(track->CanUndo());
  EXPECT_FALSE(track->CanRedo());
  EXPECT_EQ(Names(*track), QStringLiteral("1,2"));
}

}  // namespace
}  // namespace quorvel
