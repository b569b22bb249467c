#pragma once

namespace quorvel {

// The preview's zoom steps in percent, index 0 (1 %) to 22 (10,000 %).
constexpr int kZoomStepCount = 23;
int ZoomStep(int index);

// The first step above the zoom, or the zoom itself when none is.
double NextZoomStep(double zoom);
// The first step below the zoom, or the zoom itself when none is.
double PreviousZoomStep(double zoom);

}  // namespace quorvel
