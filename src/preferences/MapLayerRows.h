#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class TMapLayer;

// The map layers page's list texts and choices that do not need a display.

// A tile layer's row: its name, after "WMS: " for a WMS layer.
QString MapLayerRowText(const TMapLayer &layer);
// The name of a new overlay layer: "Unnamed Layer", else "Unnamed Layer 2", 3 ... the first that no
// row shows (ignoring case).
QString NewKmlLayerName(const QStringList &shownNames);
// The row selected after removing row `removed`, `remaining` rows left (-1 for none): the one that
// moved into its place; after the last row the first one (tile list) or the new last one.
int RowAfterRemoval(int removed, int remaining, bool wrapToFirst);

}  // namespace quorvel
