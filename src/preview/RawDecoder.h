#pragma once

#include <QImage>
#include <QString>

#include <atomic>

namespace quorvel {

// LibRaw's embedded preview of a raw file as stored (not turned); null when it has none or it is
// larger than the pixel limit. A box asks for a picture scaled down into it.
QImage DecodeRawEmbeddedPreview(const QString &fileName, const QSize &box = {});
// The fully decoded raw picture, turned by LibRaw's own flip (so it is upright); half size when asked,
// which is enough for thumbnails and four times quicker. Null when decoding fails, is too large, or
// the stop flag is raised meanwhile.
QImage DecodeRawFull(const QString &fileName, bool halfSize = false, const std::atomic_bool *stop = nullptr);

}  // namespace quorvel
