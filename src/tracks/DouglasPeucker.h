#pragma once

#include <vector>

namespace quorvel {

// One point of a line to thin: plane coordinates and whether it is kept.
struct TSimplifyPoint {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool Keep = false;
};

// Marks the points to keep so that no dropped point lies farther than the tolerance from the kept line;
// returns how many are kept (0 and nothing changed for fewer than 2 points). Works without recursion, so
// the depth of the track cannot overrun the stack.
int DouglasPeucker(std::vector<TSimplifyPoint> &points, double tolerance);

// The thinning for every tolerance at once: a point is kept at a tolerance t exactly when its rank is
// larger than t * t, as DouglasPeucker decides it (the ends rank infinite, points never kept rank 0).
// The spans split at the same points whatever the tolerance, so one pass serves a search for a tolerance.
std::vector<double> DouglasPeuckerRanks(const std::vector<TSimplifyPoint> &points);

}  // namespace quorvel
