/*
 * Projects points onto lines and interpolates along segments in double arithmetic. Both functions
 * store a fallback in their outputs first and replace it only when the computed values are finite,
 * so the outputs are set whatever the result.
 */
#include "common/geometry/PlaneGeometry.h"

#include <cmath>

namespace quorvel {

namespace {

constexpr double kTiny = 1e-6;

bool IsFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

bool ProjectPointOnLine(QPointF p, QPointF a, QPointF b, QPointF &foot, double &t) {
  foot = b;
  t = 0.5;
  const QPointF ab = a - b;
  const double lengthSquared = QPointF::dotProduct(ab, ab);
  if (!std::isfinite(lengthSquared) || !IsFinite(p)) return false;
  if (std::sqrt(lengthSquared) <= kTiny) return true;
  // With b (0,0), a (4,0) and p (1,3) this is 4 / 16 = 0.25, the foot (1,0).
  const double projected = QPointF::dotProduct(p - b, ab) / lengthSquared;
  const QPointF f = b + projected * ab;
  if (!std::isfinite(projected) || !IsFinite(f)) return false;
  foot = f;
  t = projected;
  return true;
}

bool InterpolateSegmentPoint(double fraction, QPointF start, QPointF end, QPointF &result) {
  result = start;
  const QPointF d = end - start;
  const double length = std::hypot(d.x(), d.y());
  if (!std::isfinite(length) || !std::isfinite(fraction)) return false;
  if (length <= kTiny) return true;
  const QPointF r = start + fraction * d;
  if (!IsFinite(r)) return false;
  result = r;
  return true;
}

}  // namespace quorvel
