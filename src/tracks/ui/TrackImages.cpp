#include "tracks/ui/TrackImages.h"

#include <QPainter>

namespace quorvel {

int TTrackImages::GetImageIndex(quint32 color) {
  const auto found = fIndexes.constFind(color);
  if (found != fIndexes.constEnd()) return *found;
  QPixmap swatch(16, 16);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  painter.fillRect(0, 6, 16, 3, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  painter.end();
  fImages.append(swatch);
  const int index = static_cast<int>(fImages.size()) - 1;
  fIndexes.insert(color, index);
  return index;
}

}  // namespace quorvel
