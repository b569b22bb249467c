/*
 * Renders the program's SVG icon into pictures of fixed pixel sizes and gathers them in one QIcon.
 */
#include "common/ui/ProgramIcon.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel {

QString ProgramIconFile(const QString &programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("icons/quorvel.svg"));
}

QImage ProgramIconImage(const QString &programFolder, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; this fill makes the early return below yield a transparent
  // picture and clears the ground for the drawing.
  image.fill(Qt::transparent);
  QSvgRenderer renderer(ProgramIconFile(programFolder));
  if (!renderer.isValid()) return image;
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

QIcon ProgramIcon(const QString &programFolder) {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(programFolder, size)));
  return icon;
}

}  // namespace quorvel
