#pragma once

#include <QRect>

namespace quorvel {

// Where the window opens when no geometry is stored (a first start): most of the screen's available
// area, centred on it, never larger than that area.
QRect FirstWindowGeometry(const QRect &available);

}  // namespace quorvel
