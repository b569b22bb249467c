/*
 * Walks a rising table of percentages, so a zoom between two steps moves to its nearest neighbour
 * in either direction.
 */
#include "preview/ZoomSteps.h"

#include <array>
#include <cstddef>

namespace quorvel {

namespace {

constexpr std::array<int, kZoomStepCount> kZoomSteps = {1,   2,   3,   5,   7,    10,   15,   20,   30,   50,   70,   100,
                                                         150, 200, 300, 500, 700, 1000, 2000, 3000, 5000, 7000, 10000};

}  // namespace

// An index outside the table gives 0, which is not a step.
int ZoomStep(int index) { return index >= 0 && index < kZoomStepCount ? kZoomSteps[std::size_t(index)] : 0; }

double NextZoomStep(double zoom) {
  for (int step : kZoomSteps) {
    if (step > zoom) return step;
  }
  return zoom;
}

// From 60 this gives 50; from 50 it gives 30.
double PreviousZoomStep(double zoom) {
  for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
    if (*step < zoom) return *step;
  }
  return zoom;
}

}  // namespace quorvel
