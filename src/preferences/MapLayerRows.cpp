/*
 * Derives the map layer lists' row texts, new names and next selection from plain values, so no
 * widget is needed.
 */
#include "preferences/MapLayerRows.h"

#include "common/text/Translation.h"
#include "map/layers/MapLayers.h"

namespace quorvel {

QString MapLayerRowText(const TMapLayer &layer) {
  return layer.Wms && layer.IsTileLayer() ? QStringLiteral("WMS: ") + layer.Name : layer.Name;
}

QString NewKmlLayerName(const QStringList &shownNames) {
  const QString base = TranslateText(QStringLiteral("Unnamed Layer"));
  QString name = base;
  for (int number = 2; shownNames.contains(name, Qt::CaseInsensitive); ++number)
    name = base + u' ' + QString::number(number);
  return name;
}

int RowAfterRemoval(int removed, int remaining, bool wrapToFirst) {
  if (remaining <= 0) return -1;
  // With row 4 of five removed, four remain and 4 < 4 fails: the selection goes to row 0 or row 3.
  if (removed < remaining) return removed;
  return wrapToFirst ? 0 : remaining - 1;
}

}  // namespace quorvel
