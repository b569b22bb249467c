#pragma once

#include "imagedata/reader/ByteCursor.h"

#include <QByteArray>

namespace quorvel {

// The XMP packet of the Canon VRD trailer at the end of the bytes, where photo editors and ExifTool keep
// the XMP of a CRW file; empty when there is none.
QByteArray ReadCanonVrdXmp(TByteCursor file);

}  // namespace quorvel
