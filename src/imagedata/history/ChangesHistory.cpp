/*
 * Captures the editable state of image records before and after a command, and puts either state
 * back on undo or redo. BeginChange opens a group, AddChange takes each record's before state
 * ahead of its edit, and EndChange takes the after states, drops unchanged items and stores the
 * group if any remain. FPosition is the index of the group that Undo reverts next; the groups
 * behind it are what Redo can replay. Restoring runs in two passes: first through the record's
 * setters, then by writing the saved members directly.
 */
#include "imagedata/history/ChangesHistory.h"

#include "common/base/Errors.h"
#include "imagedata/record/ImageData.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

TField FieldAt(int index) { return ItemTypeFromOrd(index + 1); }

// The minus one reverses FieldAt, which maps array index 0 to field 1.
double DirectionOf(const TChangeState &state) {
  double direction = 1000;
  VariantToDouble(state.Values[static_cast<size_t>(Ord(TField::GpsImageDirection) - 1)], direction);
  return direction;
}

void SetFieldValues(TImageData &record, const TChangeState &state) {
  for (int i = 0; i < TChangeState::kFieldCount; ++i) {
    const TField type = FieldAt(i);
    // The coordinates go through SetPosition instead, which takes both latitude and longitude
    // pairs together with the direction; only their keyword text is set here.
    if (type != TField::GpsCoordinates) record.SetValue(type, state.Values[static_cast<size_t>(i)]);
    record.SetKeywordText(type, state.KeywordTexts[static_cast<size_t>(i)]);
  }
}

// The flag is a parameter of its own because Undo passes the state's value while Redo passes
// false. Index 0 of the arrays is the pair given before the direction, index 1 the pair given
// after it.
void SetPosition(TImageData &record, const TChangeState &state, bool gpsDateIsLocal) {
  record.SetPosition(gpsDateIsLocal, state.DirectionRef, state.Latitude[0], state.Longitude[0], DirectionOf(state),
                     state.Latitude[1], state.Longitude[1], true);
}

void SetZones(TImageData &record, const TChangeState &state) {
  record.SetTimeZone(state.TakenZone);
  record.SetTakenDateShift(state.TakenDateShift);
  record.SetCreatedDateTimeZone(state.CreatedZone);
  record.SetReleaseDateTimeZone(state.ReleaseZone);
}

// The setters derive values from each other (a GPS date from a position, a destination from a
// direction) and refuse to unset a zone, so the stored state is finally written back as it was.
void RestoreExactly(TImageData &record, const TChangeState &state) {
  std::lock_guard guard(record.Lock());
  for (int i = 0; i < TChangeState::kFieldCount; ++i) {
    record.GetItem(FieldAt(i)).Current = state.Currents[static_cast<size_t>(i)];
    record.SetKeywordText(FieldAt(i), state.KeywordTexts[static_cast<size_t>(i)]);
  }
  for (int slot = 0; slot < 2; ++slot) {
    record.FLatitude[slot] = state.Latitude[slot];
    record.FLongitude[slot] = state.Longitude[slot];
  }
  record.FTakenDateShift = state.TakenDateShift;
  record.FTakenZone = state.TakenZone;
  record.FCreatedZone = state.CreatedZone;
  record.FReleaseZone = state.ReleaseZone;
  record.FCreatedDateSync = state.CreatedDateSync;
  record.FGpsDateIsLocal = state.GpsDateIsLocal;
  record.FGpsDateFromTrack = state.GpsDateFromTrack;
  record.FDirectionRef = state.DirectionRef;
}

}  // namespace

void TChangeState::Take(TImageData &record) {
  for (int i = 0; i < kFieldCount; ++i) {
    const TField type = FieldAt(i);
    Values[static_cast<size_t>(i)] = record.GetValue(type);
    // Read through the const access: taking a state changes nothing.
    Currents[static_cast<size_t>(i)] = std::as_const(record).GetItem(type).Current;
    KeywordTexts[static_cast<size_t>(i)] = record.GetKeywordText(type);
  }
  std::lock_guard guard(record.Lock());
  for (int slot = 0; slot < 2; ++slot) {
    Latitude[slot] = record.FLatitude[slot];
    Longitude[slot] = record.FLongitude[slot];
  }
  TakenDateShift = record.FTakenDateShift;
  TakenZone = record.FTakenZone;
  CreatedZone = record.FCreatedZone;
  ReleaseZone = record.FReleaseZone;
  CreatedDateSync = record.FCreatedDateSync;
  GpsDateIsLocal = record.FGpsDateIsLocal;
  GpsDateFromTrack = record.FGpsDateFromTrack;
  DirectionRef = record.FDirectionRef;
}

// Decides whether EndChange keeps an item. Currents, KeywordTexts, the latitude and longitude
// arrays, CreatedDateSync and the two GPS date flags are not compared, so a difference in those
// alone does not count as a change. Altitude is compared with a tolerance of 0.01, the other
// fields with none.
bool TChangeState::DiffersFrom(const TChangeState &other) const {
  for (int i = 0; i < kFieldCount; ++i) {
    const double epsilon = FieldAt(i) == TField::GpsAltitude ? 0.01 : 0;
    if (!VariantsEqual(Values[static_cast<size_t>(i)], other.Values[static_cast<size_t>(i)], epsilon)) return true;
  }
  return CreatedZone != other.CreatedZone || ReleaseZone != other.ReleaseZone ||
         TakenDateShift != other.TakenDateShift || TakenZone != other.TakenZone || DirectionRef != other.DirectionRef;
}

// The record must not be null, since its state is read at once. FAfter stays at its defaults until
// TakeAfter, so IsChanged and Redo are meaningful only after that call.
TChangeItem::TChangeItem(const std::shared_ptr<TImageData> &record) : FRecord(record), FRecordAddress(record.get()) {
  FBefore.Take(*record);
}

bool TChangeItem::IsRecord(const TImageData *record) const {
  // The address alone could belong to a new record in the freed one's place.
  return record == FRecordAddress && FRecord.lock().get() == record;
}

void TChangeItem::TakeAfter() {
  if (std::shared_ptr<TImageData> record = FRecord.lock())
    FAfter.Take(*record);
  else
    FAfter = FBefore;
}

void TChangeItem::Undo() const {
  // The local shared pointer keeps the record alive until the whole restore is done.
  std::shared_ptr<TImageData> record = FRecord.lock();
  if (!record) return;
  // Set ahead of the other setters, so that they run under the sync setting of the state being
  // restored.
  record->SetSyncCreatedDate(FBefore.CreatedDateSync);
  SetPosition(*record, FBefore, FBefore.GpsDateIsLocal);
  SetFieldValues(*record, FBefore);
  SetZones(*record, FBefore);
  record->FGpsDateIsLocal = FBefore.GpsDateIsLocal;
  RestoreExactly(*record, FBefore);
}

// Differs from Undo in order: the field values go in before the position. RestoreExactly still
// comes last, as it overwrites whatever the setters derived.
void TChangeItem::Redo() const {
  std::shared_ptr<TImageData> record = FRecord.lock();
  if (!record) return;
  record->SetSyncCreatedDate(FAfter.CreatedDateSync);
  SetFieldValues(*record, FAfter);
  SetPosition(*record, FAfter, false);
  SetZones(*record, FAfter);
  record->FGpsDateIsLocal = FAfter.GpsDateIsLocal;
  RestoreExactly(*record, FAfter);
}

void TChangesHistory::BeginChange() {
  QelAssert(!FChangeMode, "Change History already in Change Mode.");
  FChangeMode = true;
  FOpenGroup = std::make_unique<Group>();
  // Moves to the index the new group will take. With three groups and position 0 after two undos,
  // this gives 1; EndChange then pops groups until one is left and pushes the new one at index 1.
  ++FPosition;
}

// The returned index holds only while the group is open and RemoveRecord has not erased an item
// before it.
int TChangesHistory::AddChange(const std::shared_ptr<TImageData> &record) {
  QelAssert(FChangeMode, "Adding Change not possible. Not in Change Mode.");
  QelAssert(record != nullptr, "Adding Change not possible. No record.");
  for (size_t i = 0; i < FOpenGroup->size(); ++i) {
    if ((*FOpenGroup)[i]->IsRecord(record.get())) return static_cast<int>(i);
  }
  // Must precede the creation of the item, whose constructor takes the before state immediately.
  if (!record->IsLoaded()) record->Refresh(true);
  FOpenGroup->push_back(std::make_unique<TChangeItem>(record));
  return static_cast<int>(FOpenGroup->size()) - 1;
}

void TChangesHistory::EndChange() {
  QelAssert(FChangeMode, "Change History not in Change Mode.");
  Group &group = *FOpenGroup;
  for (auto &item : group) item->TakeAfter();
  group.erase(std::remove_if(group.begin(), group.end(), [](const auto &item) { return !item->IsChanged(); }),
              group.end());
  if (!group.empty()) {
    // Guarded: a Clear during the change leaves the position at -1.
    while (!FGroups.empty() && static_cast<int>(FGroups.size()) > FPosition) FGroups.pop_back();
    FGroups.push_back(std::move(FOpenGroup));
  } else {
    // Nothing changed, so the step of BeginChange is taken back and the groups that can be redone
    // survive.
    --FPosition;
  }
  FOpenGroup.reset();
  FChangeMode = false;
}

void TChangesHistory::Undo() {
  // The upper bound matters while a change is open after the last group: the position then equals
  // the group count.
  if (FPosition < 0 || FPosition >= static_cast<int>(FGroups.size())) return;
  for (const auto &item : *FGroups[static_cast<size_t>(FPosition)]) item->Undo();
  --FPosition;
}

void TChangesHistory::Redo() {
  if (!CanRedo()) return;
  ++FPosition;
  for (const auto &item : *FGroups[static_cast<size_t>(FPosition)]) item->Redo();
}

void TChangesHistory::Clear() {
  FGroups.clear();
  FPosition = -1;
}

void TChangesHistory::RemoveRecord(const TImageData *record) {
  const auto removeFrom = [record](Group &group) {
    group.erase(std::remove_if(group.begin(), group.end(),
                               [record](const auto &item) {
                                 // A freed record's items go too: nothing can restore it any more.
                                 return item->GetRecord() == nullptr || item->IsRecord(record);
                               }),
                group.end());
  };
  if (FOpenGroup) removeFrom(*FOpenGroup);
  // The index advances only when a group stays, because erasing one moves the next into its place.
  for (int i = 0; i < static_cast<int>(FGroups.size());) {
    Group &group = *FGroups[static_cast<size_t>(i)];
    removeFrom(group);
    if (group.empty()) {
      FGroups.erase(FGroups.begin() + i);
      // Keeps the position on the same group when an earlier one goes: at position 1, erasing
      // group 0 gives 0, while erasing group 2 leaves 1. If the current group itself goes, the one
      // before it becomes current.
      if (FPosition >= i) --FPosition;
    } else {
      ++i;
    }
  }
}

}  // namespace quorvel
