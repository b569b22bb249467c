// Draws the map page's own marker pictures into the folder given as the only argument.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>

namespace {

// A transparent picture to draw an icon on.
QImage BlankIcon(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A pin 24 x 32 pixels with its tip at the bottom centre and a star in its head.
QImage FavoriteMarker() {
  QImage image = BlankIcon(24, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pin;
  pin.moveTo(12, 31);
  pin.cubicTo(9, 24, 2, 18, 2, 11);
  pin.arcTo(2, 1, 20, 20, 180, -180);
  pin.cubicTo(22, 18, 15, 24, 12, 31);
  p.setPen(QPen(QColor(0x8b, 0x45, 0x13), 1.5));
  p.setBrush(QColor(0xff, 0xc1, 0x07));
  p.drawPath(pin);
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? 7.0 : 3.0;
    const double angle = -M_PI / 2 + i * M_PI / 5;
    star << QPointF(12 + radius * std::cos(angle), 11 + radius * std::sin(angle));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc6, 0x28, 0x28));
  p.drawPolygon(star);
  return image;
}

// A 24 x 24 target: the point the camera looks at.
QImage PovMarker() {
  QImage image = BlankIcon(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xff, 0xff, 0xff), 4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
  p.setPen(QPen(QColor(0xff, 0x45, 0x00), 2));
  p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
  p.drawLine(QPointF(12, 1), QPointF(12, 7));
  p.drawLine(QPointF(12, 17), QPointF(12, 23));
  p.drawLine(QPointF(1, 12), QPointF(7, 12));
  p.drawLine(QPointF(17, 12), QPointF(23, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0x45, 0x00));
  p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
  return image;
}

// A 16 x 16 dot as the map draws a waypoint: orange with a dark red ring.
QImage WaypointMarker() {
  QImage image = BlankIcon(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x8b, 0x00, 0x00), 2));
  p.setBrush(QColor(0xff, 0xa5, 0x00));
  p.drawEllipse(QPointF(8, 8), 6, 6);
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral(".")) ||
      !FavoriteMarker().save(folder.filePath(QStringLiteral("marker_favorite.png"))) ||
      !PovMarker().save(folder.filePath(QStringLiteral("pov.png"))) ||
      !WaypointMarker().save(folder.filePath(QStringLiteral("marker_waypoint.png")))) {
    std::fprintf(stderr, "cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
