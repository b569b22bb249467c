/*
 * Places a dialog on one of several monitors. PlaceDialog takes the work area from
 * WorkAreaForRect, fits the height to it, centres the frame and then shifts it inside. The monitor
 * is chosen by its whole geometry, but the frame is kept to its work area.
 */
#include "common/interaction/DialogPlacement.h"

#include <limits>

namespace quorvel {

namespace {

// The check is needed because a rectangle with two negative sides would otherwise yield a positive
// area.
qint64 Area(const QRect &rect) {
  return rect.isEmpty() ? 0 : static_cast<qint64>(rect.width()) * rect.height();
}

// Squared distance between a rectangle's centre and the nearest point of another.
qint64 DistanceSquared(const QRect &from, const QRect &to) {
  const QPoint c = from.center();
  const qint64 dx = c.x() < to.left() ? to.left() - c.x() : (c.x() > to.right() ? c.x() - to.right() : 0);
  const qint64 dy = c.y() < to.top() ? to.top() - c.y() : (c.y() > to.bottom() ? c.y() - to.bottom() : 0);
  return dx * dx + dy * dy;
}

}  // namespace

QRect WorkAreaForRect(const QRect &rect, const QList<TMonitorArea> &monitors) {
  if (monitors.isEmpty()) return {};
  qsizetype best = -1;
  qint64 bestArea = 0;
  for (qsizetype i = 0; i < monitors.size(); ++i) {
    const qint64 area = Area(monitors[i].Geometry.intersected(rect));
    // Strictly larger, so on equal shares the monitor earlier in the list wins.
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  // Reached when the rectangle overlaps no monitor, or is itself empty; the distance then decides,
  // which is 0 for a centre inside a monitor.
  if (best < 0) {
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < monitors.size(); ++i) {
      const qint64 distance = DistanceSquared(rect, monitors[i].Geometry);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
  }
  return monitors[best].WorkArea;
}

TDialogPlacement PlaceDialog(const QRect &centreOf, const QRect &monitorOf, const QSize &neededSize,
                             int scrollBarWidth, const QList<TMonitorArea> &monitors) {
  TDialogPlacement placement;
  const QRect work = WorkAreaForRect(monitorOf, monitors);
  int width = neededSize.width();
  int height = neededSize.height();
  if (!work.isEmpty() && height > work.height()) {
    height = work.height();
    width += scrollBarWidth;
    placement.Scrolling = true;
  }
  // Centring uses the size as adjusted above: a dialog of 400 x 1200 in a work area 1000 high,
  // with a scroll bar of 16, is centred as 416 x 1000.
  const int centreX = centreOf.x() + centreOf.width() / 2;
  const int centreY = centreOf.y() + centreOf.height() / 2;
  QRect frame(centreX - width / 2, centreY - height / 2, width, height);
  // Without a monitor the work area is empty and the frame stays where centring put it.
  if (!work.isEmpty()) {
    // Right before left, so a dialog wider than the work area starts at its left edge; bottom
    // before top likewise.
    if (frame.x() + frame.width() > work.x() + work.width()) frame.moveLeft(work.x() + work.width() - width);
    if (frame.x() < work.x()) frame.moveLeft(work.x());
    if (frame.y() + frame.height() > work.y() + work.height()) frame.moveTop(work.y() + work.height() - height);
    if (frame.y() < work.y()) frame.moveTop(work.y());
  }
  placement.Frame = frame;
  return placement;
}

}  // namespace quorvel
