#include "tracks/TrackTimeIndex.h"

#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

TTrackTimeIndex::TTrackTimeIndex(const TGpsTrack &track) {
  FEntries.reserve(track.Points.size());
  for (size_t i = 0; i < track.Points.size(); ++i)
    if (!track.GetPoint(static_cast<int>(i))->Runaway) FEntries.push_back({track.Points[i]->Time, static_cast<int>(i)});
  std::sort(FEntries.begin(), FEntries.end(),
            [](const TEntry &a, const TEntry &b) { return a.Time < b.Time || (a.Time == b.Time && a.Index < b.Index); });
}

int TTrackTimeIndex::Nearest(double utc, bool onlyPast) const {
  // The points a search may take form a prefix by time: with onlyPast the later ones are cut off.
  auto end = FEntries.end();
  if (onlyPast)
    end = std::partition_point(FEntries.begin(), FEntries.end(),
                               [&](const TEntry &e) { return !(utc - e.Time <= -kOneMillisecond); });
  const auto split = std::partition_point(FEntries.begin(), end, [&](const TEntry &e) { return e.Time <= utc; });
  // |utc - t| grows away from the split on both sides; among equal differences the lowest list index
  // wins, as in the pass over the list. Rounding can make neighbouring times give equal differences, so
  // each side is walked while its difference stays the same.
  double bestDiff = kNoTimeDifference;
  int best = -1;
  const auto consider = [&](const TEntry &e) {
    const double d = std::fabs(utc - e.Time);
    if (d < bestDiff || (d == bestDiff && best >= 0 && e.Index < best)) {
      bestDiff = d;
      best = e.Index;
    }
  };
  if (split != FEntries.begin()) {
    auto it = split - 1;
    const double d = std::fabs(utc - it->Time);
    while (true) {
      consider(*it);
      if (it == FEntries.begin() || std::fabs(utc - (it - 1)->Time) != d) break;
      --it;
    }
  }
  if (split != end) {
    const double d = std::fabs(utc - split->Time);
    for (auto it = split; it != end && std::fabs(utc - it->Time) == d; ++it) consider(*it);
  }
  return best;
}

int TTrackTimeIndex::NextInTime(double utc, int step) const {
  // Equal times lie in list order: the first of them is the one taken.
  if (step > 0) {
    const auto after = std::partition_point(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.Time <= utc; });
    return after == FEntries.end() ? -1 : after->Index;
  }
  auto before = std::partition_point(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.Time < utc; });
  if (before == FEntries.begin() || (before - 1)->Time <= 0) return -1;
  --before;
  while (before != FEntries.begin() && (before - 1)->Time == before->Time) --before;
  return before->Index;
}

TTracksTimeIndex::TTracksTimeIndex(const TGpsTracks &tracks) {
  for (const auto &track : tracks.Tracks)
    if (track->HasTimes) FIndexes.emplace(track.get(), TTrackTimeIndex(*track));
}

const TTrackTimeIndex *TTracksTimeIndex::Find(const TGpsTrack *track) const {
  const auto found = FIndexes.find(track);
  return found == FIndexes.end() ? nullptr : &found->second;
}

}  // namespace quorvel
