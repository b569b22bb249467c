// Thinning a track for the map and for export: points are marked kept, never deleted.
#include "tracks/DouglasPeucker.h"
#include "tracks/GPSTrack.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quorvel {

namespace {

// Hides the runaways, which are never shown, and returns the indexes of the points a thinning may keep.
std::vector<size_t> HideRunaways(const std::vector<std::unique_ptr<TGeoTrackItem>> &points) {
  std::vector<size_t> showable;
  showable.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (static_cast<const TGpsTrackItem &>(*points[i]).Runaway)
      points[i]->SetVisible(0);
    else
      showable.push_back(i);
  }
  return showable;
}

std::vector<TSimplifyPoint> PlanePoints(const std::vector<std::unique_ptr<TGeoTrackItem>> &points,
                                        const std::vector<size_t> &showable) {
  std::vector<TSimplifyPoint> packed(showable.size());
  for (size_t k = 0; k < showable.size(); ++k) {
    packed[k].X = points[showable[k]]->Longitude;
    packed[k].Y = points[showable[k]]->Latitude;
  }
  return packed;
}

// The ranks a thinning to a number of points has asked for so far, largest first.
class TRankedPoints {
 public:
  explicit TRankedPoints(const std::vector<TSimplifyPoint> &points)
      : FRanking(points, DouglasPeuckerBudget(points.size())) {}

  // Ranks the points above the squared tolerance until enough of them are kept; returns the squared
  // tolerance the ranks given answer for: a larger one when the budget stopped the ranking above it.
  double RankDownTo(double squared, int enough) {
    while (!FStopped && FRanking.Bound() > squared && KeptAbove(squared) < enough) {
      std::pair<size_t, double> next;
      if (FRanking.Next(next.first, next.second)) Ranked.push_back(next);
      else FStopped = true;
    }
    return FStopped ? std::max(squared, FRanking.Bound()) : squared;
  }
  // The points kept at the squared tolerance among the ends and the ranks given.
  int KeptAbove(double squared) const {
    const auto end = std::partition_point(Ranked.begin(), Ranked.end(),
                                          [squared](const std::pair<size_t, double> &r) { return r.second > squared; });
    return 2 + static_cast<int>(end - Ranked.begin());
  }

  std::vector<std::pair<size_t, double>> Ranked;

 private:
  TDouglasPeuckerRanking FRanking;
  bool FStopped = false;
};

}  // namespace

void TGpsTrack::Simplify(double tolerance) {
  const std::vector<size_t> showable = HideRunaways(Points);
  if (showable.size() == 1) {
    Points[showable.front()]->SetVisible(1);
    KeptCount = 1;
  } else if (showable.size() > 1) {
    std::vector<TSimplifyPoint> packed = PlanePoints(Points, showable);
    KeptCount = DouglasPeucker(packed, tolerance);
    for (size_t k = 0; k < showable.size(); ++k) Points[showable[k]]->SetVisible(packed[k].Keep ? 1 : 0);
  }
  Simplified = 1;
}

void TGpsTrack::SimplifyToMaxPoints(int maxPoints) {
  const std::vector<size_t> showable = HideRunaways(Points);
  if (showable.size() < 2) {
    Simplify(0);
    return;
  }
  const std::vector<TSimplifyPoint> plane = PlanePoints(Points, showable);
  TRankedPoints ranked(plane);
  // Doubling keeps the number of tries logarithmic; 23 tries reach 1e-7 * 2^22. Each try ranks the
  // points only as far as it needs to count them.
  double tolerance = 1e-7;
  double squared = 0;
  for (;;) {
    squared = ranked.RankDownTo(tolerance * tolerance, maxPoints);
    if (ranked.KeptAbove(squared) < maxPoints) break;
    const double next = tolerance * 2;
    if (next > 0.5) break;
    tolerance = next;
  }
  // At the largest tolerance the track may keep more than asked: all of them.
  squared = ranked.RankDownTo(squared, std::numeric_limits<int>::max());
  std::vector<uint8_t> keep(showable.size(), 0);
  keep.front() = keep.back() = 1;
  for (const auto &[index, rank] : ranked.Ranked) keep[index] = rank > squared ? 1 : 0;
  for (size_t k = 0; k < showable.size(); ++k) Points[showable[k]]->SetVisible(keep[k]);
  KeptCount = ranked.KeptAbove(squared);
  Simplified = 1;
}

}  // namespace quorvel
