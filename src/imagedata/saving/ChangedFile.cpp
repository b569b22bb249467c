#include "imagedata/saving/ChangedFile.h"

#include "geo/GeoValues.h"
#include "imagedata/record/FileStamp.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace quorvel {

namespace {

bool ZoneChanged(double zone, double fileZone) { return std::fabs(zone - fileZone) >= kOneMillisecond; }

constexpr double kOneSecond = 1000 * kOneMillisecond;

QByteArray CurrentStamp(const QString &imageFile) {
  return ReadImageFileStamp(imageFile, TImageData::FindSidecarFile(imageFile));
}

// What this program's saves did to one image. The save threads share it.
struct TImageSaves {
  // The stamps the steps of saves started from and left: a change between two of them is the program's own.
  std::unordered_set<QByteArray> Stamps;
  // The stamps that steps of saves of earlier runs began to write from, and those that steps left.
  std::unordered_set<QByteArray> Begun;
  std::unordered_set<QByteArray> Ended;
};
std::mutex gSavedStampsLock;
std::unordered_map<QString, TImageSaves> gSavedStamps;

// A list both the user and another program changed: the user's removals and additions since `from`
// applied to what the file holds now, so the other program's entries stay.
Variant MergedList(const Variant &from, const TImageDataItem &mine, const Variant &inFile) {
  const QStringList was = SplitLines(VariantText(from));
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

// What the file holds beside a field's value that the change test of the field reads: a date's zone, the
// reference of the image direction.
double FileQualifier(const TImageData &record, TField type) {
  switch (type) {
    case TField::ExifTakenDate:
      return record.GetFileTimeZone();
    case TField::IptcCreatedDate:
      return record.GetFileCreatedTimeZone();
    case TField::IptcReleaseDate:
      return record.GetFileReleaseTimeZone();
    case TField::GpsImageDirection:
      return record.GetFileDirectionReference();
    default:
      return 0;
  }
}

// Whether a field the user left alone reads differently only by values the record held already, as
// read or as the user changed them: a save fills groups with what the file holds elsewhere (the artist
// with the by-line, a file's first XMP with its EXIF and IPTC, a created date with the taken date, with
// the fraction of a second that block keeps apart). A value found nowhere in the record, or one gone,
// came from another program.
bool FilledFromTheRecord(TImageData &unread, TImageData &reread, TField type) {
  const TImageDataItem &before = std::as_const(unread).GetItem(type);
  const TImageDataItem &after = std::as_const(reread).GetItem(type);
  const bool date = after.ValueKind == TImageDataValueKind::Date;
  const auto same = [&](const Variant &a, const Variant &b) {
    double x = 0;
    double y = 0;
    if (date && VariantToDouble(a, x) && VariantToDouble(b, y)) return std::fabs(x - y) < kOneSecond;
    return SameFieldValue(type, a, b);
  };
  const auto held = [&](const Variant &value) {
    for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
      const TImageDataItem &item = std::as_const(unread).GetItem(ItemTypeFromOrd(i));
      if (item.IsChanged() && same(value, item.Current)) return true;
      for (int source = SourceExif; source < kImageDataSourceCount; ++source) {
        const Variant origin = item.HeldSourceValue(source);
        if (!IsNullVariant(origin) && same(value, origin)) return true;
      }
    }
    return false;
  };
  for (int source = SourceExif; source < kImageDataSourceCount; ++source) {
    const Variant now = after.HeldSourceValue(source);
    if (same(now, before.HeldSourceValue(source))) continue;
    if (IsNullVariant(now) || !held(now)) return false;
  }
  return true;
}

}  // namespace

bool SameFieldValue(TField type, const Variant &a, const Variant &b) {
  const auto none = [type](const Variant &value) { return IsNullVariant(value) || !IsSetGpsValue(type, value); };
  if (none(a) && none(b)) return true;
  TImageDataItem probe(type);
  probe.Current = a;
  probe.Original = b;
  return !probe.IsChanged();
}

bool SaveNeverSets(TField type) {
  return type != TField::ExifTakenDate && type != TField::QuorvelForeignKeys &&
         GetImageDataItemCategory(type) <= CategoryCamera;
}

TFileChange FileChangedSinceRead(TImageData &record) {
  if (record.FFileStamp.isEmpty()) return TFileChange::None;
  const QString file = record.GetFileName();
  const QByteArray current = CurrentStamp(file);
  if (current == record.FFileStamp) return TFileChange::None;
  std::lock_guard guard(gSavedStampsLock);
  const auto saved = gSavedStamps.find(file);
  if (saved == gSavedStamps.end()) return TFileChange::ByOthers;
  const TImageSaves &saves = saved->second;
  if (saves.Stamps.count(record.FFileStamp) && saves.Stamps.count(current)) return TFileChange::BySaves;
  // A step that began from the state read, or from one that steps since left, and never ended.
  const bool unfinished = std::any_of(saves.Begun.begin(), saves.Begun.end(), [&](const QByteArray &from) {
    return !saves.Ended.count(from) && (from == record.FFileStamp || saves.Stamps.count(from));
  });
  return unfinished ? TFileChange::UnfinishedSave : TFileChange::ByOthers;
}

TSavedStamps NoteSaveStep(const QString &file, const QByteArray &from) {
  TSavedStamps step{file, from, CurrentStamp(file)};
  if (step.To == from) {
    step.To.clear();
  } else {
    NoteSavedStamps(step);
  }
  return step;
}

void NoteSavedStamps(const TSavedStamps &saved) {
  std::lock_guard guard(gSavedStampsLock);
  TImageSaves &saves = gSavedStamps[saved.File];
  if (saved.To.isEmpty()) {
    saves.Begun.insert(saved.From);
    return;
  }
  if (!saved.From.isEmpty()) {
    saves.Stamps.insert(saved.From);
    saves.Ended.insert(saved.From);
  }
  saves.Stamps.insert(saved.To);
}

bool ChangedSince(const TImageData &record, const TImageData &copy, TField type) {
  // The counts ask this of every queued record: a value the copy holds as it is answers at once.
  const Variant &mine = record.GetItem(type).Current;
  const Variant &copied = copy.GetItem(type).Current;
  if (!(mine == copied) && !SameFieldValue(type, mine, copied)) return true;
  switch (type) {
    case TField::ExifTakenDate:
      return ZoneChanged(record.FTakenZone, copy.FTakenZone) || record.FTakenDateShift != copy.FTakenDateShift;
    case TField::IptcCreatedDate:
      return ZoneChanged(record.FCreatedZone, copy.FCreatedZone);
    case TField::IptcReleaseDate:
      return ZoneChanged(record.FReleaseZone, copy.FReleaseZone);
    case TField::GpsImageDirection:
      return record.FDirectionRef != copy.FDirectionRef;
    default:
      return false;
  }
}

bool ChangedSince(const TImageData &record, const TImageData &copy) {
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    if (ChangedSince(record, copy, ItemTypeFromOrd(i))) return true;
  }
  return false;
}

bool ReadAgainKeepingChanges(TImageData &record, QString &error, const TImageData *saved) {
  const TImageDataPtr changes = TImageData::CreateCopy(record, true);
  // After a save, a change it wrote is the file's now: what stays is what the user changed since its
  // copy was taken, and what the save found no place for.
  const auto written = [saved](TField type) {
    return saved != nullptr && (saved->FUnwrittenFields & ItemTypeBit(type)) == 0;
  };
  const auto kept = [&](TField type, bool changedFromFile) {
    return written(type) ? ChangedSince(*changes, *saved, type) : changedFromFile;
  };
  try {
    record.Refresh(false);
  } catch (const std::exception &failure) {
    record.Assign(*changes, true, true);
    error = QStringLiteral("Error: \"%1\" changed since it was read and cannot be read again: %2")
                .arg(record.GetFileName(), QString::fromUtf8(failure.what()));
    return false;
  }
  // The file's IPTC texts in the page the record read them in, before the changes go on top.
  record.SetIptcCodePage(changes->FIptcCodePage);
  record.FIptcSaveCodePage = changes->FIptcSaveCodePage;
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TField type = ItemTypeFromOrd(i);
    const TImageDataItem &mine = changes->GetItem(type);
    if (!kept(type, mine.IsChanged())) continue;
    TImageDataItem &now = record.GetItem(type);
    const Variant &from = written(type) ? saved->GetItem(type).Current : mine.Original;
    now.Current = mine.ValueKind == TImageDataValueKind::List ? MergedList(from, mine, now.Current) : mine.Current;
  }
  for (const auto &[slot, type] : {std::pair{0, TField::GpsCoordinates}, std::pair{1, TField::GpsDestCoordinates}}) {
    if (!kept(type, changes->GetItem(type).IsChanged())) continue;
    record.FLatitude[slot] = changes->FLatitude[slot];
    record.FLongitude[slot] = changes->FLongitude[slot];
  }
  if (kept(TField::GpsImageDirection, changes->FDirectionRef != changes->GetFileDirectionReference()))
    record.FDirectionRef = changes->FDirectionRef;
  if (kept(TField::ExifTakenDate, ZoneChanged(changes->FTakenZone, changes->GetFileTimeZone())))
    record.FTakenZone = changes->FTakenZone;
  if (kept(TField::IptcCreatedDate, ZoneChanged(changes->FCreatedZone, changes->GetFileCreatedTimeZone())))
    record.FCreatedZone = changes->FCreatedZone;
  if (kept(TField::IptcReleaseDate, ZoneChanged(changes->FReleaseZone, changes->GetFileReleaseTimeZone())))
    record.FReleaseZone = changes->FReleaseZone;
  // A shift that the file's taken date shows already was written by a save of these changes (one that a
  // dead run did not end, or the first save of a record saved again): it is done, or it would move the
  // date twice.
  TImageDataItem &taken = record.GetItem(TField::ExifTakenDate);
  double fileTaken = 0;
  double wanted = 0;
  if (changes->FTakenDateShift != 0 && VariantToDouble(taken.Original, fileTaken) &&
      VariantToDouble(changes->GetItem(TField::ExifTakenDate).Current, wanted) &&
      SameDateTime(fileTaken, wanted + changes->FTakenDateShift)) {
    record.FTakenDateShift = 0;
    taken.Current = taken.Original;
  } else {
    record.FTakenDateShift = changes->FTakenDateShift;
  }
  // A GPS time the save wrote is the file's UTC one now.
  if (kept(TField::GpsDate, true)) record.FGpsDateIsLocal = changes->FGpsDateIsLocal;
  if (kept(TField::GpsDate, changes->GetItem(TField::GpsDate).IsChanged()))
    record.FGpsDateFromTrack = changes->FGpsDateFromTrack;
  record.FCreatedDateSync = changes->FCreatedDateSync;
  record.SetWriteOptions(changes->FWriteOptions);
  return true;
}

bool HoldsOnlyTheSavesValues(TImageData &unread, TImageData &reread) {
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TField type = ItemTypeFromOrd(i);
    if (SaveNeverSets(type)) continue;
    const bool asRead =
        SameFieldValue(type, std::as_const(reread).GetItem(type).Original, std::as_const(unread).GetItem(type).Original) &&
        !ZoneChanged(FileQualifier(reread, type), FileQualifier(unread, type));
    if (asRead) continue;
    // Otherwise the save wrote it: a field the user changed that the change test finds unchanged now, or
    // one it filled from the record's own values.
    if (unread.GetItemChanged(type) ? reread.GetItemChanged(type) : !FilledFromTheRecord(unread, reread, type))
      return false;
  }
  return true;
}

void TakeTheUsersLists(const TImageData &unread, TImageData &reread) {
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const TField type = ItemTypeFromOrd(i);
    const TImageDataItem &mine = unread.GetItem(type);
    if (mine.ValueKind == TImageDataValueKind::List && mine.IsChanged()) reread.GetItem(type).Current = mine.Current;
  }
}

}  // namespace quorvel
