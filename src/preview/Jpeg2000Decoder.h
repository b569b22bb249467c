#pragma once

#include <QImage>
#include <QString>

namespace quorvel {

// Decodes a JPEG 2000 file (a JP2 box file or a bare codestream) with OpenJPEG; null when the file
// is damaged, uses an unsupported layout, or is larger than the pixel limit.
QImage DecodeJpeg2000(const QString &fileName);

}  // namespace quorvel
