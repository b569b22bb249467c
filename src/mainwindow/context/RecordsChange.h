#pragma once

#include "imagedata/record/ImageData.h"

#include <QFlags>
#include <QStringList>

#include <functional>
#include <vector>

namespace quorvel {

// What a change did to the records it names.
enum class TRecordChange {
  Position = 0x01,  // coordinates, altitude and direction
  Dates = 0x02,     // taken, GPS and file dates with their zones
  Texts = 0x04,     // every other field: rating, keywords, places, captions, people ...
  Renamed = 0x08,   // the file has a new name; the old names ride along
  Removed = 0x10,   // the file left the disk or the list
  Saved = 0x20,     // the file was written and its record read again: it holds no changes any more
  Reread = 0x40,    // the file was read again as another program left it: its picture may differ too
};
Q_DECLARE_FLAGS(TRecordChanges, TRecordChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRecordChanges)

// Any value of a record may have changed: a road that cannot tell which fields it touched says so.
inline constexpr TRecordChanges kAnyValueChanged =
    TRecordChanges(TRecordChange::Position) | TRecordChange::Dates | TRecordChange::Texts;

// One notification: which records changed and what changed in them.
struct TRecordsChange {
  // The changed records; empty: any listed record may have changed (undo and redo cannot tell).
  std::vector<TImageDataPtr> Records;
  TRecordChanges What;
  // With Renamed: the names before, in the order of Records.
  QStringList OldPaths;

  // The record is one of the changed ones (every record is, when none are named).
  bool Concerns(const TImageData *record) const;
};

// The listeners of changed records; each is told of every change, in the order they were added.
class TRecordsListeners {
 public:
  using TListener = std::function<void(const TRecordsChange &)>;

  void Add(TListener listener) { FListeners.push_back(std::move(listener)); }
  void Notify(const TRecordsChange &change) const;
  bool IsEmpty() const { return FListeners.empty(); }

 private:
  std::vector<TListener> FListeners;
};

}  // namespace quorvel
