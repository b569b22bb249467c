#include "common/storage/StreamEncoding.h"
#include "geo/DateText.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ImageDataXmp.h"

#include <cmath>

namespace quorvel {

namespace {

// Version 2 adds the zones of the EXIF dates at the end, version 3 then the traits of the sources,
// version 4 then every digit of the taken date's fraction of a second, version 5 then the code page
// the user chose for writing the IPTC texts.
constexpr qint32 kRecordVersion = 5;
constexpr qint32 kItemVersion = 1;
constexpr qint32 kMaxRecordVersion = 10;
// Item version, type, kind, value count, current and original (two empty variants).
constexpr qint64 kSmallestItemBlock = 4 * 4 + 2 * 2;
// Source set and an empty variant.
constexpr qint64 kSmallestValue = 1 + 2;
// The reserved byte after the auto-assigned set carries the GPS time's origin: a resumed record then
// keeps a track's time through a later zone and a file's undated time through a later position.
constexpr quint8 kGpsDateFromTrackBit = 1;
constexpr quint8 kPartialGpsTimeBit = 2;
// It also says that a list of the file was read only in part; which one is not kept: a resumed record
// takes every list as read so.
constexpr quint8 kListsReadInPartBit = 4;

}  // namespace

void TImageDataItem::SaveToStream(QIODevice &stream) const {
  StreamWriteInt(stream, kItemVersion);
  StreamWriteInt(stream, Ord(ItemType));
  StreamWriteInt(stream, static_cast<qint32>(ValueKind));
  StreamWriteInt(stream, static_cast<qint32>(Values.size()));
  for (const TImageDataValue &value : Values) {
    StreamWriteByte(stream, value.Sources);
    StreamWriteVariant(stream, value.Value);
  }
  StreamWriteVariant(stream, Current);
  StreamWriteVariant(stream, Original);
}

void TImageDataItem::LoadFromStream(QIODevice &stream) {
  StreamReadInt(stream);  // the item version changes nothing yet
  const qint32 type = StreamReadInt(stream);
  if (type < Ord(kFirstRecordItem) || type > Ord(kLastRecordItem)) {
    throw StreamError(QStringLiteral("Unknown field %1 in a stored record").arg(type));
  }
  ItemType = ItemTypeFromOrd(type);
  ValueKind = static_cast<TImageDataValueKind>(StreamReadInt(stream));
  const qint32 count = StreamReadInt(stream);
  if (count < 0 || count > StreamBytesLeft(stream) / kSmallestValue) {
    throw StreamError(QStringLiteral("Bad value count %1 in a stored record").arg(count));
  }
  Values.clear();
  for (qint32 i = 0; i < count; ++i) {
    TImageDataValue value;
    value.Sources = StreamReadByte(stream);
    StreamReadVariant(stream, value.Value);
    Values.push_back(value);
  }
  StreamReadVariant(stream, Current);
  StreamReadVariant(stream, Original);
}

void TImageData::SaveToStream(QIODevice &stream) {
  StreamWriteInt(stream, kRecordVersion);
  StreamWriteInt(stream, Ord(kLastRecordItem) - Ord(kFirstRecordItem) + 1);
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) ReadItem(ItemTypeFromOrd(i)).SaveToStream(stream);
  StreamWriteWideString(stream, GetFileName());

  StreamWriteInt64(stream, static_cast<qint64>(FAutoAssigned));
  StreamWriteByte(stream, static_cast<quint8>((FGpsDateFromTrack ? kGpsDateFromTrackBit : 0) |
                                               (FPartialGpsTime ? kPartialGpsTimeBit : 0) |
                                               (FListsReadInPart != 0 ? kListsReadInPartBit : 0)));
  StreamWriteDouble(stream, FDerivedCropFactor);
  StreamWriteBool(stream, FPortrait);
  StreamWriteDouble(stream, FAssumedFocalLength);
  StreamWriteInt(stream, FImageWidth);
  StreamWriteInt(stream, FImageHeight);
  StreamWriteUInt16(stream, FWriteOptions);
  for (bool flag : {FIptcAsUtf8, FWritesEmbeddedXmp, FWritesSidecarXmp, FWritesIptc, FWriteOptionsSet}) {
    StreamWriteBool(stream, flag);
  }
  StreamWriteInt(stream, FIptcCodePage);
  StreamWriteInt64(stream, FFileSize);
  for (bool flag : {FGpsDateIsLocal, FCreatedDateSyncTouched, FCreatedDateSync}) StreamWriteBool(stream, flag);
  StreamWriteDouble(stream, FSavedCreatedDate);
  StreamWriteDouble(stream, FSavedCreatedZone);
  for (bool flag : {FIptcIsUnicode, FHasEmbeddedXmp, FHasSidecar, FHasIptc, FLastSaveError, FLastSaveWarning}) {
    StreamWriteBool(stream, flag);
  }
  for (int slot = 0; slot < 2; ++slot) {
    StreamWriteDouble(stream, FLatitude[slot]);
    StreamWriteDouble(stream, FLongitude[slot]);
  }
  for (int source = 0; source < kImageDataSourceCount; ++source) {
    for (int slot = 0; slot < 2; ++slot) {
      StreamWriteDouble(stream, FSourceLatitude[slot][source]);
      StreamWriteDouble(stream, FSourceLongitude[slot][source]);
    }
    StreamWriteByte(stream, FSourceDirectionRef[source]);
    StreamWriteDouble(stream, FSourceCreatedZone[source]);
    StreamWriteDouble(stream, FSourceReleaseZone[source]);
    StreamWriteDouble(stream, FSourceTakenZone[source]);
  }
  StreamWriteByte(stream, FDirectionRef);
  StreamWriteInt(stream, static_cast<qint32>(std::floor(TakenDateFraction() * 86400000.0 + 1e-6)));
  StreamWriteDouble(stream, FTakenZone);
  StreamWriteDouble(stream, FCreatedZone);
  StreamWriteDouble(stream, FReleaseZone);
  // The reserved text carries the file's stamp: a later run then knows whether the file changed since.
  StreamWriteString(stream, FFileStamp);
  StreamWriteDouble(stream, FExposureTime);
  StreamWriteDouble(stream, FTakenDateShift);
  for (const double offset : FExifDateOffsets) StreamWriteDouble(stream, offset);
  for (const uint8_t traits : FSourceTraits) StreamWriteByte(stream, traits);
  StreamWriteString(stream, FSubSeconds.toLatin1());
  StreamWriteInt(stream, FIptcSaveCodePage);
}

void TImageData::LoadFromStream(QIODevice &stream) {
  const qint32 version = StreamReadInt(stream);
  if (version > kMaxRecordVersion) return;
  const qint32 count = StreamReadInt(stream);
  if (count < 0 || count > StreamBytesLeft(stream) / kSmallestItemBlock) {
    throw StreamError(QStringLiteral("Bad field count %1 in a stored record").arg(count));
  }
  for (qint32 i = 0; i < count; ++i) {
    TImageDataItem item;
    item.LoadFromStream(stream);
    GetItem(item.ItemType) = item;
  }
  SetFileName(StreamReadWideString(stream));

  FAutoAssigned = static_cast<TImageDataItemTypeSet>(StreamReadInt64(stream));
  const quint8 gpsTime = StreamReadByte(stream);
  FGpsDateFromTrack = (gpsTime & kGpsDateFromTrackBit) != 0;
  FPartialGpsTime = (gpsTime & kPartialGpsTimeBit) != 0;
  FListsReadInPart = (gpsTime & kListsReadInPartBit) != 0 ? XmpListFields() : 0;
  FDerivedCropFactor = StreamReadDouble(stream);
  FPortrait = StreamReadBool(stream);
  FAssumedFocalLength = StreamReadDouble(stream);
  FImageWidth = StreamReadInt(stream);
  FImageHeight = StreamReadInt(stream);
  FWriteOptions = StreamReadUInt16(stream);
  for (bool *flag : {&FIptcAsUtf8, &FWritesEmbeddedXmp, &FWritesSidecarXmp, &FWritesIptc, &FWriteOptionsSet}) {
    *flag = StreamReadBool(stream);
  }
  FIptcCodePage = StreamReadInt(stream);
  FFileSize = StreamReadInt64(stream);
  for (bool *flag : {&FGpsDateIsLocal, &FCreatedDateSyncTouched, &FCreatedDateSync}) *flag = StreamReadBool(stream);
  FSavedCreatedDate = StreamReadDouble(stream);
  FSavedCreatedZone = StreamReadDouble(stream);
  for (bool *flag : {&FIptcIsUnicode, &FHasEmbeddedXmp, &FHasSidecar, &FHasIptc, &FLastSaveError, &FLastSaveWarning}) {
    *flag = StreamReadBool(stream);
  }
  for (int slot = 0; slot < 2; ++slot) {
    FLatitude[slot] = StreamReadDouble(stream);
    FLongitude[slot] = StreamReadDouble(stream);
  }
  for (int source = 0; source < kImageDataSourceCount; ++source) {
    for (int slot = 0; slot < 2; ++slot) {
      FSourceLatitude[slot][source] = StreamReadDouble(stream);
      FSourceLongitude[slot][source] = StreamReadDouble(stream);
    }
    FSourceDirectionRef[source] = StreamReadByte(stream);
    FSourceCreatedZone[source] = StreamReadDouble(stream);
    FSourceReleaseZone[source] = StreamReadDouble(stream);
    FSourceTakenZone[source] = StreamReadDouble(stream);
  }
  FDirectionRef = StreamReadByte(stream);
  const qint32 milliseconds = StreamReadInt(stream);
  FSubSeconds = SubSecondDigits(QStringLiteral("%1").arg(milliseconds, 3, 10, QLatin1Char('0')));
  FTakenZone = StreamReadDouble(stream);
  FCreatedZone = StreamReadDouble(stream);
  FReleaseZone = StreamReadDouble(stream);
  FFileStamp = StreamReadString(stream);
  FExposureTime = StreamReadDouble(stream);
  FTakenDateShift = StreamReadDouble(stream);
  if (version >= 2) {
    for (double &offset : FExifDateOffsets) offset = StreamReadDouble(stream);
  }
  if (version >= 3) {
    for (uint8_t &traits : FSourceTraits) traits = StreamReadByte(stream);
  }
  if (version >= 4) FSubSeconds = SubSecondDigits(QString::fromLatin1(StreamReadString(stream)));
  if (version >= 5) FIptcSaveCodePage = StreamReadInt(stream);
  // A stored record holds the changes that wait to be saved.
  FMayHaveChanges.store(true, std::memory_order_release);
  SetLoaded(true);
}

}  // namespace quorvel
