#pragma once

class QPainter;
class QPixmap;
class QRect;

namespace quorvel {

// The wait animation: twelve spokes turning, one frame a step; frame n darkens spoke n.
inline constexpr int kWaitIconFrames = 12;

// One frame of the animation, size pixels across, centred in area.
void DrawWaitIcon(QPainter &painter, const QRect &area, int size, int frame);
// The same frame on a transparent picture of its own.
QPixmap WaitIconPixmap(int size, int frame);

}  // namespace quorvel
