#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

class TImageData;

// Whether the image or its sidecar is no longer what the record read. A record that never read its file
// (no stamp) knows nothing of the kind.
enum class TFileChange { None, BySaves, ByOthers };
// BySaves: only saves of this program wrote the file since (a record changed again while its earlier
// save ran); ByOthers: another program wrote, replaced or removed it.
TFileChange FileChangedSinceRead(TImageData &record);
// The stamps (the image's and its sidecar's) that one save of the program started from and left.
struct TSavedStamps {
  QString File;
  QByteArray From;
  QByteArray To;
};
// Notes the stamps a successful save of the record started from and left its files with, and returns them.
TSavedStamps NoteSavedFile(TImageData &record);
// Notes the stamps of a save that an earlier run of the program made.
void NoteSavedStamps(const TSavedStamps &stamps);

// Reads the record's file again and puts the user's changes back on top: the fields, positions, zones
// and the date shift the user changed keep their values, everything else takes what the file holds now.
// A save then writes only the user's changes over another program's. False with the reason when the
// file cannot be read; the record is then as it was.
bool ReadAgainKeepingChanges(TImageData &record, QString &error);

}  // namespace quorvel
