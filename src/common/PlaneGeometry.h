#pragma once

#include <QPoint>
#include <QPointF>

namespace quorvel {

// A rectangle by its edges; Right and Bottom lie one past the last pixel, as in window rectangles.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TRect &) const = default;
};

inline int RectWidth(const TRect &r) { return r.Right - r.Left; }
inline int RectHeight(const TRect &r) { return r.Bottom - r.Top; }

// Left <= X <= Right and Top <= Y <= Bottom: the right and bottom edges count as inside.
bool PointInRect(QPoint point, const TRect &rect);

// The largest rectangle with the source's proportions inside the bounds, centred in them.
// An empty source gives an empty rectangle at the centre of the bounds.
TRect FitRectKeepAspect(const TRect &bounds, const TRect &source);

// The foot of the perpendicular from p on the line through a and b, with its parameter t
// measured from b (0 at b, 1 at a). When a and b coincide the foot is b and t is 0.5; so it is
// when the arithmetic fails, and then the result is false.
bool ProjectPointOnLine(QPointF p, QPointF a, QPointF b, QPointF &foot, double &t);

// start + fraction * (end - start); start itself for a segment shorter than 1e-6. False (and
// start) when the arithmetic fails.
bool InterpolateSegmentPoint(double fraction, QPointF start, QPointF end, QPointF &result);

}  // namespace quorvel
