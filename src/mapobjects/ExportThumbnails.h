#pragma once

#include <QImage>
#include <QString>

namespace quorvel {

// Load modes of the export's thumbnails: the normal way, and the full raw decoding used when a raw
// file's embedded preview fails.
constexpr int kThumbnailLoadNormal = 3;
constexpr int kThumbnailLoadFullRaw = 4;

// The upright picture of a file to make a thumbnail of, by its extension (the raw files' embedded
// previews, turned as each kind needs), read scaled down towards the box where the decoder can. A null
// picture when nothing could be read; Error when a raw file's embedded preview fails.
QImage LoadImageForThumbnail(const QString &fileName, int mode, const QSize &box);

// Whether the extension is one whose embedded preview may fail over to full decoding.
bool IsRawWithEmbeddedPreview(const QString &fileName);

// Makes a JPEG of the file no larger than largestSide on either side (never enlarged), upright, framed
// by a border of the background colour (0x00BBGGRR) when borderWidth is above 0. Returns the final
// size. Throws Error when the file cannot be read or the JPEG cannot be written.
QSize CreateJpegThumbnail(const QString &sourceFile, const QString &targetFile, int largestSide,
                          quint32 backgroundColor, int borderWidth, int quality);

}  // namespace quorvel
