/*
 * Draws one frame of a turning wait sign, either with a caller's painter or into a new transparent
 * pixmap.
 */
#include "common/ui/WaitIcon.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QtMath>

namespace quorvel {

void DrawWaitIcon(QPainter &painter, const QRect &area, int size, int frame) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // With the origin at the centre, each spoke is just a direction times a length.
  painter.translate(QRectF(area).center());
  const qreal radius = size / 2.0;
  QPen pen(QColor(120, 120, 120));
  pen.setWidthF(qMax(1.5, size / 10.0));
  pen.setCapStyle(Qt::RoundCap);
  for (int spoke = 0; spoke < kWaitIconFrames; ++spoke) {
    // The spokes behind the frame's one fade out, as a trail.
    const int behind = (frame - spoke + kWaitIconFrames) % kWaitIconFrames;
    QColor colour = pen.color();
    // The frame's own spoke is opaque; the last, eleven steps behind, still has an alpha of 0.23.
    colour.setAlphaF(1.0 - behind * 0.07);
    pen.setColor(colour);
    painter.setPen(pen);
    // Spoke 0 points up and, as y grows downwards, the rest follow clockwise: spoke 3 points
    // right.
    const qreal angle = 2 * M_PI * spoke / kWaitIconFrames - M_PI / 2;
    const QPointF direction(qCos(angle), qSin(angle));
    painter.drawLine(direction * radius * 0.45, direction * (radius - pen.widthF() / 2));
  }
  painter.restore();
}

QPixmap WaitIconPixmap(int size, int frame) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  DrawWaitIcon(painter, QRect(0, 0, size, size), size, frame);
  return picture;
}

}  // namespace quorvel
