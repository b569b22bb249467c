#pragma once

#include "imagedata/record/ImageData.h"
#include "mainwindow/context/RecordsChange.h"

namespace quorvel {

struct TDataKeys;

// The records read since the file list was last rebuilt, and when to check whether all are read.
// The check counts every file of the list, so the reads of a moment share one: a list checks at most
// once a batch interval while its records are read, a flat list of many files every fiftieth read, a
// busy window not at all; the last records of any list are checked at once.
class TImageDataReads {
 public:
  enum class TCheck { None, Batched, Now };

  // The list was rebuilt; markersPending: its images go to the map once every record is read.
  void Reset(bool markersPending);
  // One record was read: whether the all-read check follows, at the end of the batch interval or at
  // once (either sets the all-read flag).
  TCheck Counted(bool busy, bool flat, int itemCount);

  int Count() const { return FCount; }
  bool AllDataRead() const { return FAllDataRead; }
  void SetAllDataRead(bool read) { FAllDataRead = read; }
  bool MarkersPending() const { return FMarkersPending; }
  void ClearMarkersPending() { FMarkersPending = false; }

  // The check runs after every 50th read in a flat list, and for the last records of any list.
  static constexpr int kFlatStep = 50;
  static constexpr int kLastRecords = 20;
  // Long enough to gather the reads of a fast folder, short enough for the reading percentage.
  static constexpr int kBatchMilliseconds = 100;

 private:
  int FCount = 0;
  bool FAllDataRead = false;
  bool FMarkersPending = false;
};

// The automatic data the settings ask for: the location fields in the keywords, the track direction as
// image direction, the created date following the taken date and the geo machine tags. A record whose
// created date follows the taken date already keeps the date it had before. Returns what the steps it
// ran may have changed.
TRecordChanges ApplyAutoFields(TImageData &record, const TDataKeys &keys);
// The same for a record right after it was read; nothing without [Data] SetAutoFieldsAfterReading.
TRecordChanges ApplyAutoFieldsAfterReading(TImageData &record, const TDataKeys &keys);

}  // namespace quorvel
