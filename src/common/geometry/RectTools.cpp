/*
 * Measures and fits integer rectangles, taking the right and bottom edges as x + width and y +
 * height.
 */
#include "common/geometry/RectTools.h"

namespace quorvel {

bool PointInRect(const QPoint &point, const QRect &rect) {
  return point.x() >= rect.x() && point.x() <= rect.x() + rect.width() && point.y() >= rect.y() &&
         point.y() <= rect.y() + rect.height();
}

int RectWidth(const QRect &rect) { return rect.width(); }

int RectHeight(const QRect &rect) { return rect.height(); }

QRect FitRectKeepAspect(const QRect &bounds, const QRect &source) {
  const qint64 boundsWidth = bounds.width();
  const qint64 boundsHeight = bounds.height();
  const qint64 sourceWidth = source.width();
  const qint64 sourceHeight = source.height();
  if (sourceWidth <= 0 || sourceHeight <= 0 || boundsWidth <= 0 || boundsHeight <= 0) {
    // An empty side gives an empty rectangle at the middle of the bounds; it also keeps zero
    // divisors from the divisions below.
    return QRect(bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2, 0, 0);
  }
  qint64 width;
  qint64 height;
  // Cross-multiplied to compare the ratios without rounding: bounds 200 x 100 and source 50 x 50
  // give 10000 > 5000, so the height is 100, the width 100 and the left margin 50.
  if (boundsWidth * sourceHeight > boundsHeight * sourceWidth) {
    // Scaled to the bounds' width the source would be taller than the bounds.
    height = boundsHeight;
    width = height * sourceWidth / sourceHeight;
  } else {
    width = boundsWidth;
    height = width * sourceHeight / sourceWidth;
  }
  const int left = bounds.x() + static_cast<int>((boundsWidth - width) / 2);
  const int top = bounds.y() + static_cast<int>((boundsHeight - height) / 2);
  return QRect(left, top, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace quorvel
