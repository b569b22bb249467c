#pragma once

#include "common/values/Variant.h"
#include "imagedata/record/ImageDataFields.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

class TImageData;

// Whether the image or its sidecar is no longer what the record read. A record that never read its file
// (no stamp) knows nothing of the kind.
enum class TFileChange { None, BySaves, UnfinishedSave, ByOthers };
// BySaves: only saves of this program wrote the file since (a record changed again while its earlier
// save ran, or an earlier run died between the steps of its save); UnfinishedSave: a step of a save of
// an earlier run began to write the file and that run died before the step was noted, so what the file
// holds tells whose the change is (below); ByOthers: another program wrote, replaced or removed it.
TFileChange FileChangedSinceRead(TImageData &record);
// The stamps (the image's and its sidecar's) that one step of a save of the program (an ExifTool command,
// the creation of the sidecar, the setting of the file's date) started from and left. To is empty for a
// step that is about to write and whose end is not known yet.
struct TSavedStamps {
  QString File;
  QByteArray From;
  QByteArray To;
};
// Reads the stamp the image's files have after a step of a save that started from `from`, notes the
// step as the program's own when they changed, and returns it; To is empty when they did not change.
TSavedStamps NoteSaveStep(const QString &file, const QByteArray &from);
// Notes the stamps of a step of a save that an earlier run of the program made.
void NoteSavedStamps(const TSavedStamps &stamps);

// Reads the record's file again and puts the user's changes back on top: the fields, positions, zones
// and the date shift the user changed keep their values, everything else takes what the file holds now.
// A save then writes only the user's changes over another program's. False with the reason when the
// file cannot be read; the record is then as it was.
// saved: the copy of the record whose save just wrote the file. Only the changes made since it was taken,
// and those of the fields its save wrote nowhere, stay.
bool ReadAgainKeepingChanges(TImageData &record, QString &error, const TImageData *saved = nullptr);

// Whether the record's value of the field, or what its change test reads beside it (a date's zone, the
// taken date's shift, the direction's reference), differs from the copy's; of any field.
bool ChangedSince(const TImageData &record, const TImageData &copy, TImageDataItemType type);
bool ChangedSince(const TImageData &record, const TImageData &copy);

// Whether two values of a field are the same to the change test; all that stand for no value are.
bool SameFieldValue(TImageDataItemType type, const Variant &a, const Variant &b);

// The facts of the file, the picture and the camera, which no save sets: every write changes the file's
// size and date, and a copy of the file's EXIF into XMP may make the others read differently, so what
// they read tells nothing of who wrote the file.
bool SaveNeverSets(TImageDataItemType type);

// Whether the file, as the record read it again, holds nothing but what it held when the changes were
// made and what their save writes: every field as it was read or, when changed, as the save writes it.
// A save of the changes that died between its commands (or before it noted its end) explains such a
// file; a field that holds anything else was written by another program. unread: the record before it
// was read again.
bool HoldsOnlyTheSavesValues(TImageData &unread, TImageData &reread);

// The lists the user changed take the user's values as they stand, over what the record read again
// merged them with: for a file only this program's saves wrote since it was read. unread: the record
// before it was read again.
void TakeTheUsersLists(const TImageData &unread, TImageData &reread);

}  // namespace quorvel
