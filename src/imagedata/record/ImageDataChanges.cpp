// Whether a record differs from its file. The file counts ask this of every record of a folder, so
// a record untouched since it was known to equal its file answers without comparing its fields.
#include "imagedata/record/ImageData.h"

namespace quorvel {

bool TImageData::HasChanges() {
  // The refresh thread's read starts from a reset, so a record it is reading has no changes to show.
  // Answering without the lock keeps the counts, which walk the folder in the thread's order, from
  // waiting for each of its reads in turn.
  if (FLoadingByThread.load() && !IsLoaded()) return false;
  std::lock_guard guard(FLock);
  // Besides the items, the walk reads only the change base: with neither moved its answer is the
  // one MarkUnchanged found.
  if (!FMayHaveChanges.load(std::memory_order_acquire) && ChangeBase() == FUnchangedBase) return false;
  return HasChangedField();
}

bool TImageData::HasChangedField() {
  for (int i = Ord(TImageDataItemType::Filename); i <= Ord(TImageDataItemType::IptcContactUrl); ++i) {
    if (GetItemChanged(ItemTypeFromOrd(i))) return true;
  }
  return false;
}

TImageData::TChangeBase TImageData::ChangeBase() const {
  TChangeBase base{FTakenZone, FCreatedZone, FReleaseZone, FTakenDateShift, {}, {}, {}, {}, FDirectionRef};
  for (int s = 0; s < kImageDataSourceCount; ++s) {
    const auto at = static_cast<size_t>(s);
    base.SourceTakenZone[at] = FSourceTakenZone[s];
    base.SourceCreatedZone[at] = FSourceCreatedZone[s];
    base.SourceReleaseZone[at] = FSourceReleaseZone[s];
    base.SourceDirectionRef[at] = FSourceDirectionRef[s];
  }
  return base;
}

void TImageData::MarkUnchanged() {
  std::lock_guard guard(FLock);
  FUnchangedBase = ChangeBase();
  FMayHaveChanges.store(false, std::memory_order_release);
}

// A source value keeps a text field's changed state: the item chooses its current value from the
// sources only while it is unchanged, and then takes it as the original, too. Other kinds go through
// the marking access, since the change test of a date or the direction reads the current value beside
// the zones.
void TImageData::SetSourceText(TImageDataItemType type, int source, const QString &text) {
  TImageDataItem &item = IsTextValueKind(GetImageDataItemValueKind(type)) ? ItemForWrite(type) : GetItem(type);
  item.SetSourceValue(source, Variant(text));
}

}  // namespace quorvel
