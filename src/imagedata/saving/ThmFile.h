#pragma once

#include <QImage>

namespace quorvel {

// The picture of a ".thm" companion: the picture fitted into 160 x 120 (120 x 160 unless it is wider
// than high), centred on a black frame of that size.
QImage MakeThmPicture(const QImage &picture);

}  // namespace quorvel
