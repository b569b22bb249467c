// Thinning a track for the map and for export: points are marked kept, never deleted.
#include "tracks/DouglasPeucker.h"
#include "tracks/GPSTrack.h"

namespace quorvel {

namespace {

std::vector<TSimplifyPoint> PlanePoints(const std::vector<std::unique_ptr<TGeoTrackItem>> &points) {
  std::vector<TSimplifyPoint> packed(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    packed[i].X = points[i]->Longitude;
    packed[i].Y = points[i]->Latitude;
  }
  return packed;
}

}  // namespace

void TGpsTrack::Simplify(double tolerance) {
  if (Points.size() == 1) {
    Points.front()->SetVisible(1);
    KeptCount = 1;
  } else if (Points.size() > 1) {
    std::vector<TSimplifyPoint> packed = PlanePoints(Points);
    KeptCount = DouglasPeucker(packed, tolerance);
    for (size_t i = 0; i < Points.size(); ++i) Points[i]->SetVisible(packed[i].Keep ? 1 : 0);
  }
  Simplified = 1;
}

void TGpsTrack::SimplifyToMaxPoints(int maxPoints) {
  if (Points.size() < 2) {
    Simplify(0);
    return;
  }
  // Doubling keeps the number of tries logarithmic; 23 tries reach 1e-7 * 2^22. The ranks answer every
  // try with a count instead of a thinning of its own.
  const std::vector<double> ranks = DouglasPeuckerRanks(PlanePoints(Points));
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
  for (size_t i = 0; i < Points.size(); ++i) Points[i]->SetVisible(ranks[i] > squaredTolerance ? 1 : 0);
  KeptCount = kept;
  Simplified = 1;
}

}  // namespace quorvel
