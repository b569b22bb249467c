#pragma once

#include "imagedata/reader/ImageDataList.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace quorvel {

// Embedded previews of raw files and the EXIF orientation of a file, for the preview and the thumbnails.
// Each call reads with its own reader, so any thread may call them. An orientation of -1 is unknown.

// The preview that a Minolta or Olympus maker note points to (tags 0x0088 and 0x0089), its first byte set
// to 0xFF; false when there is none.
bool ExtractMakerNotePreview(QByteArray &stream, const QString &fileName);
// The JPEG that a Nikon maker note's preview directory (tag 0x0011) points to; false when there is none.
bool ExtractNikonPreview(QByteArray &stream, const QString &fileName);
// The JPEG preview of a raw file's first sub-directory, and the file's orientation (0 when it has none).
bool ExtractEmbeddedPreview(QByteArray &stream, const QString &fileName, int &orientation);
// The thumbnail inside an Olympus maker note (tag 0x0100), appended to the stream.
bool ExtractMakerNoteThumbnail(QByteArray &stream, const QString &fileName, int &orientation);
// Every item of the file; the list as the read left it, also when the read failed.
std::unique_ptr<TQelImageDataList> ReadAllImageDataItems(const QString &fileName);
// The orientation of a Canon CRW file from its image-information heap.
int GetCrwOrientation(const QString &fileName);
// The EXIF orientation of any other file; 0 when it has none.
int GetImageOrientation(const QString &fileName);

}  // namespace quorvel
