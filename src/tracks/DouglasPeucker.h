#pragma once

#include <cstddef>
#include <queue>
#include <vector>

namespace quorvel {

// One point of a line to thin: plane coordinates and whether it is kept.
struct TSimplifyPoint {
  double X = 0;
  double Y = 0;
  double Z = 0;
  bool Keep = false;
};

// The distances a thinning of count points may measure. A track whose spans nest deeply (the point
// before the end farthest in every span, as on a spiral or a ruler-straight line of rounding noise)
// would cost the square of its length, hours for a file's two million points; past this the thinning
// ends early, as each function says.
std::size_t DouglasPeuckerBudget(std::size_t count);

// Marks the points to keep so that no dropped point lies farther than the tolerance from the kept line;
// returns how many are kept (0 and nothing changed for fewer than 2 points). Works without recursion, so
// the depth of the track cannot overrun the stack. The spans the budget cannot split any more keep all
// their points: the line stays within the tolerance, with more points than it needs.
int DouglasPeucker(std::vector<TSimplifyPoint> &points, double tolerance, std::size_t budget);
inline int DouglasPeucker(std::vector<TSimplifyPoint> &points, double tolerance) {
  return DouglasPeucker(points, tolerance, DouglasPeuckerBudget(points.size()));
}

// The thinning for every tolerance at once, from the largest rank down: a point is kept at a tolerance t
// exactly when its rank is larger than t * t, as DouglasPeucker decides it (the ends rank infinite and
// are not given). The spans wait by the rank of their farthest point, so the ranks come out largest
// first and a caller that needs a few thousand points splits a long track only that far. Past the
// budget a split measures about a thousand evenly spaced points of its span, so a point near the
// farthest one is ranked instead; past twice the budget no more points are.
class TDouglasPeuckerRanking {
 public:
  TDouglasPeuckerRanking(const std::vector<TSimplifyPoint> &points, std::size_t budget);

  // The next point's index and rank (above 0); false when no point ranks above 0 any more, or past twice
  // the budget: every rank not given is then at most Bound().
  bool Next(std::size_t &index, double &rank);
  // The largest rank not given yet; 0 when none is left.
  double Bound() const { return FSpans.empty() ? 0 : FSpans.top().Rank; }
  // The distances measured so far.
  std::size_t Work() const { return FWork; }

 private:
  struct TSpan {
    std::size_t First, Last, Farthest;
    double Rank;
    bool operator<(const TSpan &other) const { return Rank < other.Rank; }
  };
  // Measures the span and queues it when a point of it ranks above 0.
  void Add(std::size_t first, std::size_t last, double reach);

  const std::vector<TSimplifyPoint> &FPoints;
  std::size_t FBudget;
  std::size_t FWork = 0;
  std::priority_queue<TSpan> FSpans;
};

}  // namespace quorvel
