/*
 * Paints two small pictures for a track colour: the tree's stripe, kept in a list and found again
 * through a hash from colour to index, and the toolbar button's face, painted anew on each call.
 */
#include "tracks/ui/TrackImages.h"

#include "common/ui/ColorButton.h"

#include <QPainter>

namespace quorvel {

int TTrackImages::GetImageIndex(quint32 color) {
  const auto found = FIndexes.constFind(color);
  if (found != FIndexes.constEnd()) return *found;
  QPixmap swatch(16, 16);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  // The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
  painter.fillRect(0, 6, 16, 3, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  painter.end();
  FImages.append(swatch);
  const int index = static_cast<int>(FImages.size()) - 1;
  FIndexes.insert(color, index);
  return index;
}

QPixmap TrackColorButtonFace(quint32 color) {
  QPixmap face(16, 16);
  face.fill(Qt::transparent);
  QPainter painter(&face);
  const QRect swatch(2, 2, 13, 12);
  painter.fillRect(swatch, TColorToQColor(color));
  painter.setPen(Qt::gray);
  // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's size, so it is
  // shrunk to stay on the filled area.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  painter.end();
  return face;
}

}  // namespace quorvel
