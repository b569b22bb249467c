#pragma once

#include <unordered_map>
#include <vector>

namespace quorvel {

class TGpsTrack;
class TGpsTracks;

// A track's point times sorted with their list indexes, so that many searches by time each take a
// binary search. It answers as TGpsTrack::NearestPointByTime and holds while the points are unchanged.
class TTrackTimeIndex {
 public:
  explicit TTrackTimeIndex(const TGpsTrack &track);
  int Nearest(double utc, bool onlyPast) const;
  // As TGpsTrack::NextPointInTime.
  int NextInTime(double utc, int step) const;

 private:
  struct TEntry {
    double Time;
    int Index;
  };
  std::vector<TEntry> FEntries;  // by time, then by list index
};

// The indexes of a collection's tracks that have times.
class TTracksTimeIndex {
 public:
  explicit TTracksTimeIndex(const TGpsTracks &tracks);
  // Nothing for a track the index was not built for.
  const TTrackTimeIndex *Find(const TGpsTrack *track) const;

 private:
  std::unordered_map<const TGpsTrack *, TTrackTimeIndex> FIndexes;
};

}  // namespace quorvel
