#pragma once

#include <QPointF>

namespace quorvel {

// The foot of the perpendicular from p on the line through a and b, with its parameter t
// measured from b (0 at b, 1 at a). When a and b coincide the foot is b and t is 0.5; so it is
// when the arithmetic fails, and then the result is false.
bool ProjectPointOnLine(QPointF p, QPointF a, QPointF b, QPointF &foot, double &t);

// start + fraction * (end - start); start itself for a segment shorter than 1e-6. False (and
// start) when the arithmetic fails.
bool InterpolateSegmentPoint(double fraction, QPointF start, QPointF end, QPointF &result);

}  // namespace quorvel
