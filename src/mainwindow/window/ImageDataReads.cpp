/*
 * Counts record reads to tell the caller when to act on them, and fills a record's automatic
 * fields as the settings ask, returning which kinds of data to treat as changed.
 */
#include "mainwindow/window/ImageDataReads.h"

#include "settings/SettingsData.h"

namespace quorvel {

void TImageDataReads::Reset(bool markersPending) {
  FCount = 0;
  FAllDataRead = false;
  FMarkersPending = markersPending;
}

bool TImageDataReads::Counted(bool busy, bool flat, int itemCount) {
  ++FCount;
  const bool waits = busy || (flat && FCount % kFlatStep != 0);
  // From itemCount - kLastRecords on nothing waits, so the tail of the list gets true even while
  // busy; a list no longer than kLastRecords never waits.
  if (waits && FCount < itemCount - kLastRecords) return false;
  FAllDataRead = true;
  return true;
}

TRecordChanges ApplyAutoFieldsAfterReading(TImageData &record, const TDataKeys &keys) {
  if (!keys.SetAutoFieldsAfterReading) return {};
  TRecordChanges what = TRecordChange::Texts;
  record.UpdateKeywordsFromFields(keys.AutoKeywordFields());
  if (keys.GetImageDirectionFromTrackDirectionIfEmpty) {
    record.SetImageDirectionFromTrack(true, true);
    what |= TRecordChange::Position;
  }
  if (keys.AutoSetCreateddateFromTakenDate) {
    record.SetSyncCreatedDate(true);
    what |= TRecordChange::Dates;
  }
  if (keys.AutoAddFlickrKeywords) record.UpdateGeoTags();
  return what;
}

}  // namespace quorvel
