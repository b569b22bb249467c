/*
 * Counts the records as they are read to decide when the all-read check is due, and applies the
 * automatic fields to a record, reporting which kinds of value may have changed.
 */
#include "mainwindow/context/ImageDataReads.h"

#include "settings/SettingsData.h"

namespace quorvel {

void TImageDataReads::Reset(bool markersPending) {
  FCount = 0;
  FAllDataRead = false;
  FMarkersPending = markersPending;
}

TImageDataReads::TCheck TImageDataReads::Counted(bool busy, bool flat, int itemCount) {
  ++FCount;
  TCheck check = TCheck::Now;
  // With 1000 items the reads from 980 on are checked at once; before that a flat list checks at
  // 50, 100 and so on. A list of 20 or fewer checks at every read, even when busy.
  if (FCount < itemCount - kLastRecords) {
    if (busy || (flat && FCount % kFlatStep != 0)) return TCheck::None;
    if (!flat) check = TCheck::Batched;
  }
  FAllDataRead = true;
  return check;
}

TRecordChanges ApplyAutoFieldsAfterReading(TImageData &record, const TDataKeys &keys) {
  return keys.SetAutoFieldsAfterReading ? ApplyAutoFields(record, keys) : TRecordChanges();
}

TRecordChanges ApplyAutoFields(TImageData &record, const TDataKeys &keys) {
  // Texts is reported in every case, since the keyword update runs unconditionally; the geo tags
  // below add no flag of their own.
  TRecordChanges what = TRecordChange::Texts;
  record.UpdateKeywordsFromFields(keys.AutoKeywordFields());
  if (keys.GetImageDirectionFromTrackDirectionIfEmpty) {
    record.SetImageDirectionFromTrack(true, true);
    what |= TRecordChange::Position;
  }
  if (keys.AutoSetCreateddateFromTakenDate) {
    // Switched on again it would take the synced date for the one to give back when it is switched off.
    if (!record.FCreatedDateSync) record.SetSyncCreatedDate(true);
    what |= TRecordChange::Dates;
  }
  if (keys.AutoAddFlickrKeywords) record.UpdateGeoTags();
  return what;
}

}  // namespace quorvel
