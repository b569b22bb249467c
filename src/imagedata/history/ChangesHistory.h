#pragma once

#include "imagedata/record/ImageDataFields.h"

#include "common/values/Variant.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;

// One record's editable state at one moment.
struct TChangeState {
  static constexpr int kFieldCount = static_cast<int>(TImageDataItemType::QuorvelForeignKeys) - 1;  // fields 1..60

  std::array<Variant, kFieldCount> Values;     // as GetValue gives them: what the change test compares
  std::array<Variant, kFieldCount> Currents;   // the stored current values, null included: what is put back
  std::array<QString, kFieldCount> KeywordTexts;
  double Latitude[2] = {};
  double Longitude[2] = {};
  double TakenDateShift = 0;
  double TakenZone = 0;
  double CreatedZone = 0;
  double ReleaseZone = 0;
  bool CreatedDateSync = false;
  bool GpsDateIsLocal = false;
  bool GpsDateFromTrack = false;
  uint8_t DirectionRef = 0;

  void Take(TImageData &record);
  bool DiffersFrom(const TChangeState &other) const;
};

// The state of one record before and after one command. The record is not kept alive: a record
// freed meanwhile is skipped.
class TChangeItem {
 public:
  explicit TChangeItem(const std::shared_ptr<TImageData> &record);

  std::shared_ptr<TImageData> GetRecord() const { return FRecord.lock(); }
  bool IsRecord(const TImageData *record) const;
  void TakeAfter();
  bool IsChanged() const { return FBefore.DiffersFrom(FAfter); }
  void Undo() const;
  void Redo() const;

 private:
  std::weak_ptr<TImageData> FRecord;
  const TImageData *FRecordAddress;
  TChangeState FBefore;
  TChangeState FAfter;
};

// Undo and redo over edits of records: each command is one group of records' before and after
// states.
class TChangesHistory {
 public:
  using Group = std::vector<std::unique_ptr<TChangeItem>>;

  TChangesHistory() = default;
  TChangesHistory(const TChangesHistory &) = delete;
  TChangesHistory &operator=(const TChangesHistory &) = delete;

  void BeginChange();
  // Records the record's state before the command changes it; a record added twice to one group
  // keeps its first state. Returns the item's index in the open group.
  int AddChange(const std::shared_ptr<TImageData> &record);
  void EndChange();

  bool CanUndo() const { return FPosition >= 0; }
  bool CanRedo() const { return FPosition < static_cast<int>(FGroups.size()) - 1; }
  void Undo();
  void Redo();
  void Clear();
  // Forgets every state of the record.
  void RemoveRecord(const TImageData *record);

  bool InChangeMode() const { return FChangeMode; }
  int GetPosition() const { return FPosition; }
  int GetGroupCount() const { return static_cast<int>(FGroups.size()); }
  const Group &GetGroup(int index) const { return *FGroups[static_cast<size_t>(index)]; }

 private:
  std::unique_ptr<Group> FOpenGroup;
  int FPosition = -1;
  std::vector<std::unique_ptr<Group>> FGroups;
  bool FChangeMode = false;
};

// One undo group that is closed however the block is left, also when a step throws. It opens the group on
// a history, or on a host that keeps one for its caller (anything with BeginChange and EndChange); a null
// history opens none.
template <class THistory>
class TChangeGroup {
 public:
  explicit TChangeGroup(THistory &history) : FHistory(&history) { FHistory->BeginChange(); }
  explicit TChangeGroup(THistory *history) : FHistory(history) {
    if (FHistory) FHistory->BeginChange();
  }
  ~TChangeGroup() {
    if (FHistory) FHistory->EndChange();
  }
  TChangeGroup(const TChangeGroup &) = delete;
  TChangeGroup &operator=(const TChangeGroup &) = delete;

  // Records the record's state before the change (on a history, not on a host).
  void Add(const std::shared_ptr<TImageData> &record) {
    if (FHistory) FHistory->AddChange(record);
  }

 private:
  THistory *FHistory;
};

}  // namespace quorvel
