/*
 * Manages the life of a metadata record: creating it, loading it on first use, copying it into
 * another and resetting it to the unset state. FLock covers loading, copying and resetting, while
 * FLinkLock covers just the file name and the link to the refresh thread; Assign takes FLinkLock
 * inside FLock, so the reverse order could deadlock. SetWriteOptions derives what a save writes
 * from the options and from what the file was found to hold, so it has to run after those flags
 * are set.
 */
#include "imagedata/record/ImageData.h"

#include "common/base/Errors.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/FileListItem.h"
#include "platform/CodePageConversion.h"

#include <algorithm>

namespace quorvel {

TImageData::TImageData(Token, const TImageDataFileItem *item, std::shared_ptr<TImageDataRefreshThread> thread)
    : FRefreshThread(std::move(thread)) {
  // A record made without an item, as CreateEmpty and CreateCopy do, has no item path and gets its
  // name through SetFileName.
  if (item) {
    FItemPath = item->GetFilePath();
    FFileSize = item->GetFileSize();
  }
  Reset();
}

std::shared_ptr<TImageData> TImageData::CreateEmpty(const QString &fileName) {
  auto record = Create(nullptr, nullptr);
  record->SetFileName(fileName);
  return record;
}

std::shared_ptr<TImageData> TImageData::CreateCopy(TImageData &source, bool withSyncState) {
  auto record = Create(nullptr, nullptr);
  // A copy holds the destination the source holds: aimed along the direction, an untouched one would
  // move with every copy the edit dialog and the save make.
  record->Assign(source, false, withSyncState);
  return record;
}

TImageDataItem &TImageData::GetItem(TImageDataItemType type) {
  // Writes through the returned reference cannot be noticed later, so handing it out already
  // counts as a possible change. Code that just reads should use the const overload, which leaves
  // the flag alone.
  FMayHaveChanges.store(true, std::memory_order_release);
  return ItemForWrite(type);
}

TImageDataItem &TImageData::ItemForWrite(TImageDataItemType type) {
  QelAssert(type != TImageDataItemType::Dummy && Ord(type) < kImageDataItemTypeCount, "Field doesn't exist");
  return FItems.Get(type);
}

const TImageDataItem &TImageData::GetItem(TImageDataItemType type) const {
  QelAssert(type != TImageDataItemType::Dummy && Ord(type) < kImageDataItemTypeCount, "Field doesn't exist");
  return FItems.Read(type);
}

void TImageData::Assign(TImageData &source, bool destinationFollowsDirection, bool withSyncState) {
  if (&source == this) return;
  // Comes before this record's lock is taken, so the lock is not held while the source reads its
  // file.
  source.EnsureLoaded();
  std::lock_guard guard(FLock);
  SetFileName(source.GetFileName());
  SetLoaded(true);
  for (int slot = 0; slot < 2; ++slot) {
    for (int s = 0; s < kImageDataSourceCount; ++s) {
      FSourceLatitude[slot][s] = source.FSourceLatitude[slot][s];
      FSourceLongitude[slot][s] = source.FSourceLongitude[slot][s];
    }
  }
  for (int s = 0; s < kImageDataSourceCount; ++s) {
    FSourceDirectionRef[s] = source.FSourceDirectionRef[s];
    FSourceCreatedZone[s] = source.FSourceCreatedZone[s];
    FSourceReleaseZone[s] = source.FSourceReleaseZone[s];
    FSourceTakenZone[s] = source.FSourceTakenZone[s];
  }
  for (int i = 0; i < kExifDateOffsetCount; ++i) FExifDateOffsets[i] = source.FExifDateOffsets[i];
  std::copy(std::begin(source.FSourceTraits), std::end(source.FSourceTraits), std::begin(FSourceTraits));
  // The taken date's fraction of a second: a copy that saves writes the date with it.
  FSubSeconds = source.FSubSeconds;
  FTakenZone = source.FTakenZone;
  FCreatedZone = source.FCreatedZone;
  FReleaseZone = source.FReleaseZone;
  FTakenDateShift = source.FTakenDateShift;
  FTimeZoneId = source.FTimeZoneId;
  FExposureTime = source.FExposureTime;
  FHasEmbeddedXmp = source.FHasEmbeddedXmp;
  FHasSidecar = source.FHasSidecar;
  FHasIptc = source.FHasIptc;
  FIptcDigestStale = source.FIptcDigestStale;
  FHasIptcDigest = source.FHasIptcDigest;
  FListsReadInPart = source.FListsReadInPart;
  FReadLeftOut = source.FReadLeftOut;
  FFileStamp = source.FFileStamp;
  // Passes this record's own FGpsDateIsLocal; the source's value is taken over further down, and
  // only with withSyncState.
  SetPosition(FGpsDateIsLocal, source.FDirectionRef, source.FLatitude[0], source.FLongitude[0],
              source.GetImageDirection(), source.FLatitude[1], source.FLongitude[1], destinationFollowsDirection);
  // The copy holds the source's changes.
  FMayHaveChanges.store(true, std::memory_order_release);
  FItems.AssignFrom(source.FItems);
  FRawExif = source.FRawExif;
  FRawIptc = source.FRawIptc;
  if (withSyncState) {
    FCreatedDateSync = source.FCreatedDateSync;
    FGpsDateIsLocal = source.FGpsDateIsLocal;
  }
  // After SetPosition, which clears the first.
  FGpsDateFromTrack = source.FGpsDateFromTrack;
  FPartialGpsTime = source.FPartialGpsTime;
  FImageWidth = source.FImageWidth;
  FImageHeight = source.FImageHeight;
  FDirectionRef = source.FDirectionRef;
  FTrackDirectionRef = source.FTrackDirectionRef;
  FAssumedFocalLength = source.FAssumedFocalLength;
  FDerivedCropFactor = source.FDerivedCropFactor;
  FPersons.clear();
  for (const TImageDataPerson &person : source.FPersons)
    FPersons.emplace_back(person.GetName(), person.Left, person.Top, person.Width, person.Height);
  FIptcCodePage = source.FIptcCodePage;
  FIptcSaveCodePage = source.FIptcSaveCodePage;
  // The copy that a save writes must know that the file's IPTC is UTF-8, or its IPTC texts would be
  // decoded and written in the code page under the file's UTF-8 label.
  FIptcIsUnicode = source.FIptcIsUnicode;
  // Has to follow the copying of FIptcIsUnicode and the FHas flags, as the derived flags are
  // worked out from them again rather than copied.
  SetWriteOptions(source.FWriteOptions);
  TImageDataItem &keys = GetItem(TImageDataItemType::QuorvelForeignKeys);
  // With both sides equal, the field does not count as changed in the copy, even if it was changed
  // in the source.
  keys.Original = keys.Current;
}

void TImageData::Reset() {
  std::lock_guard guard(FLock);
  ResetLocked();
}

void TImageData::ResetLocked() {
  SetLoaded(false);
  for (int slot = 0; slot < 2; ++slot) {
    // 1000 means unset, for positions as for the zones below: it lies outside every possible
    // latitude, longitude and zone offset, whereas 0 would be a real value.
    FLatitude[slot] = 1000;
    FLongitude[slot] = 1000;
  }
  FGpsDateIsLocal = false;
  FGpsDateFromTrack = FPartialGpsTime = false;
  FSubSeconds.clear();
  FTakenDateShift = 0;
  FTimeZoneId.clear();
  FTakenZone = FCreatedZone = FReleaseZone = 1000;
  for (double &offset : FExifDateOffsets) offset = 1000;
  std::fill(std::begin(FSourceTraits), std::end(FSourceTraits), 0);
  FExposureTime = 0;
  FHasEmbeddedXmp = FHasSidecar = FHasIptc = FIptcDigestStale = FHasIptcDigest = false;
  FListsReadInPart = 0;
  FReadLeftOut.clear();
  FFileStamp.clear();
  FPersons.clear();
  FImageWidth = FImageHeight = 0;
  FDirectionRef = 0;
  FTrackDirectionRef = 1;
  FAssumedFocalLength = 0;
  FDerivedCropFactor = 0;
  FPortrait = false;
  for (int s = 0; s < kImageDataSourceCount; ++s) {
    for (int slot = 0; slot < 2; ++slot) {
      FSourceLatitude[slot][s] = FLatitude[slot];
      FSourceLongitude[slot][s] = FLongitude[slot];
    }
    FSourceDirectionRef[s] = 0;
    FSourceCreatedZone[s] = FSourceReleaseZone[s] = FSourceTakenZone[s] = 1000;
  }
  FItems.Clear();
  FRawExif.clear();
  FRawIptc.clear();
  FIptcCodePage = kSystemAnsiCodePage;
  FIptcSaveCodePage = 0;
  // Runs after the FHas flags are cleared. With no options set, embedded XMP and IPTC are to be
  // written and a sidecar is not.
  SetWriteOptions(0);
  // Every field is empty on both sides, every zone unset.
  MarkUnchanged();
}

bool TImageData::EnsureLoaded() {
  if (IsLoaded()) return true;
  std::lock_guard guard(FLock);
  // Asked again under the lock, because another thread may have loaded the record while this one
  // waited; without it the file would be read twice.
  if (!IsLoaded()) Refresh(true);
  return true;
}

// Each option is the bit at its enum value. With UseSidecarFile alone only the sidecar is written;
// UpdateExistingDataWhenSidecar adds the embedded XMP and IPTC the file already has. Without
// UseSidecarFile IPTC is written, XMP too unless it is limited to files that have it, and an
// existing sidecar as well. IPTC that is already Unicode stays UTF-8 whatever the options say.
void TImageData::SetWriteOptions(uint16_t options) {
  using O = TFileFormatOption;
  auto has = [options](O option) { return (options & (1u << static_cast<int>(option))) != 0; };
  FWriteOptions = options;
  FIptcAsUtf8 = FIptcIsUnicode || (has(O::WriteIPTCCharactersAsUnicode) && !has(O::WriteIPTCCharactersAsIs));
  FWritesEmbeddedXmp = (has(O::UseSidecarFile) && has(O::UpdateExistingDataWhenSidecar) && FHasEmbeddedXmp) ||
                       (!has(O::UseSidecarFile) && (!has(O::UpdateXMPWhenExistsOnly) || FHasEmbeddedXmp));
  FWritesIptc = !has(O::UseSidecarFile) || (has(O::UpdateExistingDataWhenSidecar) && FHasIptc);
  FWritesSidecarXmp = has(O::UseSidecarFile) || FHasSidecar;
  FWriteOptionsSet = true;
}

void TImageData::SetOnRefreshed(TImageDataRefreshedEvent handler) {
  FOnRefreshed = std::move(handler);
  // A handler set after loading is called at once, on the caller's thread, so it does not miss a
  // refresh that is already over.
  if (IsLoaded() && FOnRefreshed) FOnRefreshed(*this);
}

void TImageData::SetFileName(const QString &name) {
  std::lock_guard guard(FLinkLock);
  FFileName = name;
}

QString TImageData::GetFileName() const {
  std::lock_guard guard(FLinkLock);
  // A name set explicitly goes before the item's path, and setting an empty one brings the path
  // back.
  return FFileName.isEmpty() ? FItemPath : FFileName;
}

std::shared_ptr<TImageDataRefreshThread> TImageData::GetRefreshThread() const {
  std::lock_guard guard(FLinkLock);
  // The record does not keep the thread alive: the result is null once the thread is gone or the
  // link was cleared, so callers must test it.
  return FRefreshThread.lock();
}

void TImageData::ClearRefreshThread() {
  std::lock_guard guard(FLinkLock);
  FRefreshThread.reset();
}

}  // namespace quorvel
