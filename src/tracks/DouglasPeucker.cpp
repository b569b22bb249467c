#include "tracks/DouglasPeucker.h"

#include <algorithm>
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

// The inner point of the span j..k farthest from its chord; the first one on a tie. With a stride only
// every stride-th inner point is measured.
TFarthest FarthestInSpan(const std::vector<TSimplifyPoint> &points, size_t j, size_t k, size_t stride = 1) {
  const TSimplifyPoint &a = points[j];
  const TSimplifyPoint &b = points[k];
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double uu = ux * ux + uy * uy + uz * uz;
  TFarthest farthest{j, -1};
  for (size_t i = j + 1; i < k; i += stride) {
    const double d = SquaredSegmentDistance(points[i], a, b, ux, uy, uz, uu);
    if (d > farthest.SquaredDistance) farthest = {i, d};
  }
  return farthest;
}

// Past the budget a split measures this many points of its span at most.
constexpr size_t kSampledPoints = 1024;

}  // namespace

size_t DouglasPeuckerBudget(size_t count) {
  // A real track splits about evenly, a few dozen passes over its points; a short one may nest as deep
  // as it likes.
  return 64 * count + (size_t(1) << 25);
}

int DouglasPeucker(std::vector<TSimplifyPoint> &points, double tolerance, size_t budget) {
  const size_t count = points.size();
  if (count < 2) return 0;
  const double squaredTolerance = tolerance * tolerance;
  for (TSimplifyPoint &point : points) point.Keep = false;
  points.front().Keep = true;
  points.back().Keep = true;
  size_t work = 0;
  std::vector<std::pair<size_t, size_t>> spans{{0, count - 1}};
  while (!spans.empty()) {
    const auto [j, k] = spans.back();
    spans.pop_back();
    if (k <= j + 1) continue;
    if (work + (k - j - 1) > budget) {
      for (size_t i = j + 1; i < k; ++i) points[i].Keep = true;
      continue;
    }
    work += k - j - 1;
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

TDouglasPeuckerRanking::TDouglasPeuckerRanking(const std::vector<TSimplifyPoint> &points, size_t budget)
    : FPoints(points), FBudget(budget) {
  if (points.size() > 2) Add(0, points.size() - 1, std::numeric_limits<double>::infinity());
}

void TDouglasPeuckerRanking::Add(size_t first, size_t last, double reach) {
  if (last <= first + 1) return;
  const size_t inner = last - first - 1;
  const size_t stride = FWork + inner > FBudget ? (inner + kSampledPoints - 1) / kSampledPoints : 1;
  FWork += (inner + stride - 1) / stride;
  const TFarthest farthest = FarthestInSpan(FPoints, first, last, stride);
  // A span is reached at a tolerance only while every split above it was farther than the tolerance:
  // its point ranks the smallest of those distances.
  if (farthest.SquaredDistance > 0) FSpans.push({first, last, farthest.Index, std::min(reach, farthest.SquaredDistance)});
}

bool TDouglasPeuckerRanking::Next(size_t &index, double &rank) {
  if (FSpans.empty()) return false;
  if (FWork >= 2 * FBudget) return false;
  const TSpan span = FSpans.top();
  FSpans.pop();
  Add(span.First, span.Farthest, span.Rank);
  Add(span.Farthest, span.Last, span.Rank);
  index = span.Farthest;
  rank = span.Rank;
  return true;
}

}  // namespace quorvel
