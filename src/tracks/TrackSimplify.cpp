// Thinning a track for the map and for export: points are marked kept, never deleted.
#include "tracks/DouglasPeucker.h"
#include "tracks/GPSTrack.h"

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
  // Doubling keeps the number of tries logarithmic; 23 tries reach 1e-7 * 2^22. The ranks answer every
  // try with a count instead of a thinning of its own.
  const std::vector<double> ranks = DouglasPeuckerRanks(PlanePoints(Points, showable));
  double tolerance = 1e-7;
  int kept = 0;
  for (;;) {
    const double squaredTolerance = tolerance * tolerance;
    kept = 0;
    for (const double rank : ranks) kept += rank > squaredTolerance ? 1 : 0;
    if (kept < maxPoints) break;
    const double next = tolerance * 2;
    if (next > 0.5) break;
    tolerance = next;
  }
  const double squaredTolerance = tolerance * tolerance;
  for (size_t k = 0; k < showable.size(); ++k) Points[showable[k]]->SetVisible(ranks[k] > squaredTolerance ? 1 : 0);
  KeptCount = kept;
  Simplified = 1;
}

}  // namespace quorvel
