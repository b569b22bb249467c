#include "imagedata/saving/ChangedFile.h"

#include "geo/GeoValues.h"
#include "imagedata/record/FileStamp.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace quorvel {

namespace {

bool ZoneChanged(double zone, double fileZone) { return std::fabs(zone - fileZone) >= kOneMillisecond; }

QByteArray CurrentStamp(const QString &imageFile) {
  return ReadImageFileStamp(imageFile, TImageData::FindSidecarFile(imageFile));
}

// The stamps this program's saves started from and left, per image: a change between two of them is
// the program's own. The save threads share it.
std::mutex gSavedStampsLock;
std::unordered_map<QString, std::unordered_set<QByteArray>> gSavedStamps;

// A list both the user and another program changed: the user's removals and additions applied to what
// the file holds now, so the other program's entries stay.
Variant MergedList(const TImageDataItem &mine, const Variant &inFile) {
  const QStringList was = SplitLines(VariantText(mine.Original));
  const QStringList wanted = SplitLines(VariantText(mine.Current));
  QStringList merged;
  for (const QString &line : SplitLines(VariantText(inFile))) {
    if (wanted.contains(line) || !was.contains(line)) merged << line;
  }
  for (const QString &line : wanted) {
    if (!merged.contains(line)) merged << line;
  }
  return Variant(merged.join(QLatin1Char('\n')));
}

}  // namespace

TFileChange FileChangedSinceRead(TImageData &record) {
  if (record.FFileStamp.isEmpty()) return TFileChange::None;
  const QString file = record.GetFileName();
  const QByteArray current = CurrentStamp(file);
  if (current == record.FFileStamp) return TFileChange::None;
  std::lock_guard guard(gSavedStampsLock);
  const auto saved = gSavedStamps.find(file);
  const bool ours = saved != gSavedStamps.end() && saved->second.count(record.FFileStamp) && saved->second.count(current);
  return ours ? TFileChange::BySaves : TFileChange::ByOthers;
}

TSavedStamps NoteSavedFile(TImageData &record) {
  const QString file = record.GetFileName();
  const TSavedStamps saved{file, record.FFileStamp, CurrentStamp(file)};
  NoteSavedStamps(saved);
  return saved;
}

void NoteSavedStamps(const TSavedStamps &saved) {
  std::lock_guard guard(gSavedStampsLock);
  std::unordered_set<QByteArray> &stamps = gSavedStamps[saved.File];
  if (!saved.From.isEmpty()) stamps.insert(saved.From);
  stamps.insert(saved.To);
}

bool ReadAgainKeepingChanges(TImageData &record, QString &error) {
  const TImageDataPtr changes = TImageData::CreateCopy(record, true);
  try {
    record.Refresh(false);
  } catch (const std::exception &failure) {
    record.Assign(*changes, true, true);
    error = QStringLiteral("Error: \"%1\" changed since it was read and cannot be read again: %2")
                .arg(record.GetFileName(), QString::fromUtf8(failure.what()));
    return false;
  }
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TField type = ItemTypeFromOrd(i);
    const TImageDataItem &mine = changes->GetItem(type);
    if (!mine.IsChanged()) continue;
    TImageDataItem &now = record.GetItem(type);
    now.Current = mine.ValueKind == TImageDataValueKind::List ? MergedList(mine, now.Current) : mine.Current;
  }
  for (const auto &[slot, type] : {std::pair{0, TField::GpsCoordinates}, std::pair{1, TField::GpsDestCoordinates}}) {
    if (!changes->GetItem(type).IsChanged()) continue;
    record.FLatitude[slot] = changes->FLatitude[slot];
    record.FLongitude[slot] = changes->FLongitude[slot];
  }
  if (changes->FDirectionRef != changes->GetFileDirectionReference()) record.FDirectionRef = changes->FDirectionRef;
  if (ZoneChanged(changes->FTakenZone, changes->GetFileTimeZone())) record.FTakenZone = changes->FTakenZone;
  if (ZoneChanged(changes->FCreatedZone, changes->GetFileCreatedTimeZone())) record.FCreatedZone = changes->FCreatedZone;
  if (ZoneChanged(changes->FReleaseZone, changes->GetFileReleaseTimeZone())) record.FReleaseZone = changes->FReleaseZone;
  record.FTakenDateShift = changes->FTakenDateShift;
  record.FGpsDateIsLocal = changes->FGpsDateIsLocal;
  if (changes->GetItem(TField::GpsDate).IsChanged()) record.FGpsDateFromTrack = changes->FGpsDateFromTrack;
  record.FCreatedDateSync = changes->FCreatedDateSync;
  record.FIptcCodePage = changes->FIptcCodePage;
  record.SetWriteOptions(changes->FWriteOptions);
  return true;
}

}  // namespace quorvel
