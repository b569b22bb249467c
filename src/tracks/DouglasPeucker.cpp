#include "tracks/DouglasPeucker.h"

#include <cstddef>
#include <utility>

using std::size_t;

namespace quorvel {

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
    const TSimplifyPoint &a = points[j];
    const TSimplifyPoint &b = points[k];
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double uu = ux * ux + uy * uy + uz * uz;
    double largest = -1;
    size_t farthest = j;
    for (size_t i = j + 1; i < k; ++i) {
      const TSimplifyPoint &p = points[i];
      const double wx = p.X - a.X, wy = p.Y - a.Y, wz = p.Z - a.Z;
      const double c = wx * ux + wy * uy + wz * uz;
      double d;
      if (c <= 0) {
        d = wx * wx + wy * wy + wz * wz;
      } else if (c > uu) {
        const double vx = p.X - b.X, vy = p.Y - b.Y, vz = p.Z - b.Z;
        d = vx * vx + vy * vy + vz * vz;
      } else {
        const double f = c / uu;
        const double vx = p.X - (a.X + f * ux), vy = p.Y - (a.Y + f * uy), vz = p.Z - (a.Z + f * uz);
        d = vx * vx + vy * vy + vz * vz;
      }
      if (d > largest) {
        largest = d;
        farthest = i;
      }
    }
    if (largest > squaredTolerance) {
      points[farthest].Keep = true;
      spans.push_back({farthest, k});
      spans.push_back({j, farthest});
    }
  }
  int kept = 0;
  for (const TSimplifyPoint &point : points) kept += point.Keep ? 1 : 0;
  return kept;
}

}  // namespace quorvel
