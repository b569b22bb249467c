#pragma once

#include <QPoint>
#include <QRect>

namespace quorvel {

// Rectangles as the dialogs and previews measure them: Right = x + width, Bottom = y + height.

// Whether the point lies inside the rectangle, its right and bottom edges included.
bool PointInRect(const QPoint &point, const QRect &rect);

int RectWidth(const QRect &rect);
int RectHeight(const QRect &rect);

// The largest rectangle with the source's aspect ratio inside the bounds, centred in them.
QRect FitRectKeepAspect(const QRect &bounds, const QRect &source);

}  // namespace quorvel
