#pragma once

#include <QString>

namespace quorvel {

class TImageData;

// Whether the image or its sidecar is no longer what the record read: another program wrote, replaced
// or removed it since. A record that never read its file (no stamp) knows nothing of the kind.
bool FileChangedSinceRead(TImageData &record);

// Reads the record's file again and puts the user's changes back on top: the fields, positions, zones
// and the date shift the user changed keep their values, everything else takes what the file holds now.
// A save then writes only the user's changes over another program's. False with the reason when the
// file cannot be read; the record is then as it was.
bool ReadAgainKeepingChanges(TImageData &record, QString &error);

}  // namespace quorvel
