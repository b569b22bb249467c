#pragma once

#include "preview/PictureDecoders.h"

#include <QSize>
#include <QString>

namespace quorvel {

// The primary picture of a HEIF/HEIC file through libheif, upright by the file's own rotation and
// mirroring; with a box, scaled down to fit it. Null when the file cannot be decoded or the picture is
// larger than the pixel limit. Its full size is the upright size before any scaling.
TDecodedPicture DecodeHeif(const QString &fileName, const QSize &box = {});

}  // namespace quorvel
