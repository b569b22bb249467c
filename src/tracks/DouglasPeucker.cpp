#include "tracks/DouglasPeucker.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

using std::size_t;

namespace quorvel {

namespace {

// The squared distance of a point to the segment from a to b; u is b - a and uu its squared length.
double SquaredSegmentDistance(const TSimplifyPoint &p, const TSimplifyPoint &a, const TSimplifyPoint &b, double ux,
                              double uy, double uz, double uu) {
  const double wx = p.X - a.X, wy = p.Y - a.Y, wz = p.Z - a.Z;
  const double c = wx * ux + wy * uy + wz * uz;
  if (c <= 0) return wx * wx + wy * wy + wz * wz;
  if (c > uu) {
    const double vx = p.X - b.X, vy = p.Y - b.Y, vz = p.Z - b.Z;
    return vx * vx + vy * vy + vz * vz;
  }
  const double f = c / uu;
  const double vx = p.X - (a.X + f * ux), vy = p.Y - (a.Y + f * uy), vz = p.Z - (a.Z + f * uz);
  return vx * vx + vy * vy + vz * vz;
}

struct TFarthest {
  size_t Index;
  double SquaredDistance;  // -1 when no distance compares (all of them NaN)
};

// The inner point of the span j..k farthest from its chord; the first one on a tie.
TFarthest FarthestInSpan(const std::vector<TSimplifyPoint> &points, size_t j, size_t k) {
  const TSimplifyPoint &a = points[j];
  const TSimplifyPoint &b = points[k];
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double uu = ux * ux + uy * uy + uz * uz;
  TFarthest farthest{j, -1};
  for (size_t i = j + 1; i < k; ++i) {
    const double d = SquaredSegmentDistance(points[i], a, b, ux, uy, uz, uu);
    if (d > farthest.SquaredDistance) farthest = {i, d};
  }
  return farthest;
}

}  // namespace

int DouglasPeucker(std::vector<TSimplifyPoint> &points, double tolerance) {
  const size_t count = points.size();
  if (count < 2) return 0;
  const double squaredTolerance = tolerance * tolerance;
  for (TSimplifyPoint &point : points) point.Keep = false;
  points.front().Keep = true;
  points.back().Keep = true;
  std::vector<std::pair<size_t, size_t>> spans{{0, count - 1}};
  while (!spans.empty()) {
    const auto [j, k] = spans.back();
    spans.pop_back();
    if (k <= j + 1) continue;
    const TFarthest farthest = FarthestInSpan(points, j, k);
    if (farthest.SquaredDistance > squaredTolerance) {
      points[farthest.Index].Keep = true;
      spans.push_back({farthest.Index, k});
      spans.push_back({j, farthest.Index});
    }
  }
  int kept = 0;
  for (const TSimplifyPoint &point : points) kept += point.Keep ? 1 : 0;
  return kept;
}

std::vector<double> DouglasPeuckerRanks(const std::vector<TSimplifyPoint> &points) {
  const size_t count = points.size();
  std::vector<double> ranks(count, 0);
  if (count < 2) return ranks;
  const double infinite = std::numeric_limits<double>::infinity();
  ranks.front() = infinite;
  ranks.back() = infinite;
  // A span is reached at a tolerance only while every split above it was farther than the tolerance:
  // each span carries the smallest of those distances.
  struct TSpan {
    size_t First, Last;
    double Reach;
  };
  std::vector<TSpan> spans{{0, count - 1, infinite}};
  while (!spans.empty()) {
    const TSpan span = spans.back();
    spans.pop_back();
    if (span.Last <= span.First + 1) continue;
    const TFarthest farthest = FarthestInSpan(points, span.First, span.Last);
    if (farthest.SquaredDistance > 0) {
      const double reach = std::min(span.Reach, farthest.SquaredDistance);
      ranks[farthest.Index] = reach;
      spans.push_back({farthest.Index, span.Last, reach});
      spans.push_back({span.First, farthest.Index, reach});
    }
  }
  return ranks;
}

}  // namespace quorvel
