#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace quorvel {

// One monitor: its whole area and its work area (without panels and docks).
struct TMonitorArea {
  QRect Geometry;
  QRect WorkArea;
};

struct TDialogPlacement {
  QRect Frame;          // the dialog's outer rectangle
  bool Scrolling = false;  // content taller than the work area: scroll vertically
};

// The work area of the monitor that holds the largest part of the rectangle, else of the monitor
// nearest to it; the primary monitor's (index 0) when the list is empty of matches.
QRect WorkAreaForRect(const QRect &rect, const QList<TMonitorArea> &monitors);

// Where a dialog goes: centred on `centreOf` (the owner's bounds, or the dialog's own), inside
// the work area of the monitor chosen by `monitorOf`. `neededSize` is the content plus the window
// frame; when its height exceeds the work area the dialog gets the work area's height and scrolls,
// widened by `scrollBarWidth` so that the scroll bar covers nothing.
TDialogPlacement PlaceDialog(const QRect &centreOf, const QRect &monitorOf, const QSize &neededSize,
                             int scrollBarWidth, const QList<TMonitorArea> &monitors);

}  // namespace quorvel
