/*
 * Reads a picture's metadata into its record. Refresh takes the lock, empties the record and has
 * ReadFileMetadata collect EXIF, IPTC, embedded XMP and sidecar values, each filed under its
 * source. EXIF and IPTC texts in an uncertain encoding are first kept as raw bytes, which
 * DecodeRawTexts later turns into text. Steps that combine sources, such as zones for created
 * dates, run after the sidecar, and the chosen values are then marked as unchanged.
 * LoadFromXmpFile adds a single XMP file to a record under the same lock.
 */
#include "common/text/Formatting.h"
#include "common/text/TextTools.h"
#include "geo/CoordinateText.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/reader/ImageDataGpsData.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/ImageDataList.h"
#include "imagedata/reader/RecordItems.h"
#include "imagedata/record/FileStamp.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"
#include "imagedata/record/ImageDataLog.h"
#include "imagedata/record/ImageDataXmp.h"
#include "imagedata/record/XmpFileRead.h"
#include "platform/CodePageConversion.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>

namespace quorvel {

namespace {

// Totals over all records, atomic because several threads may read files at once.
std::atomic<int64_t> gRefreshCount{0};
std::atomic<int64_t> gRefreshMicroseconds{0};

// A decoded number of the reader; 0 when the value is none.
double NumberOf(const Variant &value) {
  double number = 0;
  return VariantToDouble(value, number) ? number : 0;
}

// The degrees alone decide whether there is a coordinate; without valid degrees the unset value
// stands in.
double CoordinateValue(const GeoCoordinate::TGeoCoordinate &coordinate) {
  return IsValidCoordinateValue(coordinate.Degrees) ? coordinate.ToDecimal() : kUnsetCoordinate;
}

// A text number with '.' as decimal separator; the fallback when it is none.
double TextNumber(const QString &text, double fallback) {
  // Infinity and NaN parse as numbers in Qt, so they are turned into the fallback as well.
  bool ok = false;
  double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : fallback;
}

// The bytes of an EXIF text up to its terminating zero.
QByteArray ExifTextBytes(const QByteArray &raw) {
  const qsizetype zero = raw.indexOf('\0');
  return (zero >= 0 ? raw.left(zero) : raw).trimmed();
}

// EXIF texts are UTF-8 as today's writers store them; bytes that are no valid UTF-8 come from an
// older writer's Windows page.
QString ExifText(const QByteArray &raw) { return Utf8OrAnsiToWide(raw); }

// Stored with '.'; the display text puts in the user's decimal separator.
QString ShortestText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

int64_t TImageData::GetRefreshCount() { return gRefreshCount.load(); }

// The time spent in successful reads, as a fraction of a day: 86400e6 microseconds make one day,
// so 864 seconds give 0.01.
double TImageData::GetRefreshDuration() { return gRefreshMicroseconds.load() / 86400e6; }

void TImageData::ResetRefreshStatistics() {
  gRefreshCount = 0;
  gRefreshMicroseconds = 0;
}

QStringList TImageData::GetReadLeftOut() const {
  std::lock_guard guard(FLock);
  return FReadLeftOut;
}

// Takes no lock itself: the callers here, the file read and LoadFromXmpFile, hold FLock, which
// guards the list.
void TImageData::LeaveOut(const QString &text) {
  GLog(lcError, text);
  FReadLeftOut.append(text);
}

QString TImageData::SidecarFileName(const QString &imageFile) { return ChangeFileExtension(imageFile, ".xmp"); }

QString TImageData::FindSidecarFile(const QString &imageFile, QStringList *passedOver) {
  return FindFileWithExtension(imageFile, ".xmp", passedOver);
}

bool TImageData::IsCrwFile() const { return QFileInfo(GetFileName()).suffix().compare("crw", Qt::CaseInsensitive) == 0; }

// Empty for files other than CRW. Where a THM companion exists, the metadata is read from it in
// place of the image, though the image's own stamp is still kept.
QString TImageData::GetThmFileName() const {
  return IsCrwFile() ? FindFileWithExtension(GetFileName(), QStringLiteral(".thm")) : QString();
}

bool TImageData::HasThmFile() const { return !GetThmFileName().isEmpty(); }

// Returns false without reading once destruction has begun. The refresh handler runs while FLock
// is held, and the time it takes counts in the statistics, which leave failed reads out.
bool TImageData::Refresh(bool notify) {
  if (IsDestroyed()) return false;
  const QString fileName = GetFileName();
  const QString shortName = QFileInfo(fileName).fileName();
  ImageDataLogEnter(lcDataRead, QStringLiteral("TImageData.Refresh: %1 (gCriticalSection.Acquire)").arg(shortName));
  std::lock_guard guard(FLock);
  const auto start = std::chrono::steady_clock::now();
  ImageDataLog(lcDataRead, QStringLiteral("Start"));
  try {
    ResetLocked();
    ReadFileMetadata();
    TakeFileValues();
    // The record holds what its file holds; a field that still differs keeps the walk.
    MarkUnchanged();
    if (HasChangedField()) FMayHaveChanges.store(true, std::memory_order_release);
    // Set before the handler is called, so that the handler sees a loaded record.
    SetLoaded(true);
    // A failing handler ends the read like a failing read: the log level closes and the error goes on.
    if (notify && FOnRefreshed) FOnRefreshed(*this);
  } catch (...) {
    // A failed read also counts as loaded, and the record lets go of its thread; otherwise
    // LoadLazily would queue the same failing file again on each request.
    ClearRefreshThread();
    SetLoaded(true);
    ImageDataLog(lcDataRead, QStringLiteral("End"));
    ImageDataLogLeave(lcDataRead, QStringLiteral("TImageData.Refresh: %1").arg(shortName));
    throw;
  }
  ++gRefreshCount;
  gRefreshMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  ImageDataLog(lcDataRead, QStringLiteral("End"));
  ImageDataLogLeave(lcDataRead, QStringLiteral("TImageData.Refresh: %1").arg(shortName));
  return true;
}

// Expects FLock held and the record freshly reset, since many fields are written only when the
// file has a value for them. The order matters: later steps look up EXIF dates, zones and camera
// names that earlier ones stored.
void TImageData::ReadFileMetadata() {
  const QString fileName = GetFileName();
  QStringList passedOver;
  const QString sidecar = FindSidecarFile(fileName, &passedOver);
  for (const QString &entry : passedOver) LeaveOut(entry + QStringLiteral(": it is not read as a sidecar"));
  TQelImageDataList list;
  RequestRecordItems(list);
  const QString thm = GetThmFileName();
  // Taken before the bytes are read: a change while they are read shows at the next save. A file
  // read itself is stamped as the read opened it, which spares a look-up by name per record.
  QByteArray imageStamp;
  if (!thm.isEmpty()) imageStamp = ReadFileStamp(fileName);
  TQelImageDataIO reader;
  const bool readOk = reader.ReadFile(thm.isEmpty() ? fileName : thm, &list, false);
  if (thm.isEmpty()) imageStamp = reader.OpenedFile() ? FileStamp(*reader.OpenedFile()) : ReadFileStamp(fileName);
  // Both stamps go into one text, so a change to either the image or its sidecar makes it differ.
  FFileStamp = imageStamp + ' ' + ReadFileStamp(sidecar);
  // Treats an item that is there but empty like a missing one, so callers test a single pointer.
  auto present = [&list](int kind) {
    TQelImageDataItem *item = list.FindItem(kind);
    return item && !item->IsEmpty() ? item : nullptr;
  };

  if (readOk && list.HasExifValues()) {
    TQelImageDataGpsData gps;
    gps.ReadFromList(list);
    // The first index is 0 for the place of the picture and 1 for its destination.
    FSourceLatitude[0][SourceExif] = CoordinateValue(gps.Latitude);
    FSourceLongitude[0][SourceExif] = CoordinateValue(gps.Longitude);
    FSourceLatitude[1][SourceExif] = CoordinateValue(gps.DestLatitude);
    FSourceLongitude[1][SourceExif] = CoordinateValue(gps.DestLongitude);
    for (int slot = 0; slot < 2; ++slot) {
      // Latitude and longitude are valid only as a pair; if they are not, both are unset so that
      // no half position remains.
      if (!IsValidCoordinate(FSourceLatitude[slot][SourceExif], FSourceLongitude[slot][SourceExif]))
        FSourceLatitude[slot][SourceExif] = FSourceLongitude[slot][SourceExif] = kUnsetCoordinate;
    }
    // An unset position, altitude, direction or speed is what the blank item answers: most files
    // have none, and an item for each would cost every record of a large folder.
    for (const auto &[slot, type] : {std::pair{0, TField::GpsCoordinates}, std::pair{1, TField::GpsDestCoordinates}}) {
      const QString text = CoordinatePairText(FSourceLatitude[slot][SourceExif], FSourceLongitude[slot][SourceExif]);
      if (text != kNoPositionText) GetItem(type).SetSourceValue(SourceExif, Variant(text));
    }
    // An altitude of 0 counts only when a reference came with it; 0 without one means the file
    // states no altitude.
    if (gps.AltitudeRef != -1 || gps.Altitude != 0)
      GetItem(TField::GpsAltitude).SetSourceValue(SourceExif, Variant(gps.GetAltitude()));
    if (IsValidDirection(gps.ImageDirection))
      GetItem(TField::GpsImageDirection).SetSourceValue(SourceExif, Variant(gps.ImageDirection));
    // 1 stands for true north and 2 for magnetic. The image direction's reference is left alone
    // when the file gives neither letter, while the track below falls back to 1.
    if (gps.ImageDirectionRef == 'M') FSourceDirectionRef[SourceExif] = 2;
    if (gps.ImageDirectionRef == 'T') FSourceDirectionRef[SourceExif] = 1;
    GetItem(TField::GpsTrackDirection).SetSourceValue(SourceExif, Variant(gps.Track));
    FTrackDirectionRef = gps.TrackRef == 'M' ? 2 : 1;
    // The reader gives km/h and the field holds metres per second: 90 km/h become 25.
    if (const double kmh = gps.GetSpeedKmh(); IsValidSpeed(kmh))
      GetItem(TField::GpsSpeed).SetSourceValue(SourceExif, Variant(kmh * 1000 / 3600));
    // A date stamp alone tells no time of day: midnight would be a GPS time the photo does not have.
    if (IsValidDateTime(gps.Date) && gps.HasTimeOfDay)
      GetItem(TField::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(gps.Date + gps.TimeOfDay));
    else if (IsValidDateTime(gps.Date))
      FPartialGpsTime = true;

    if (TQelImageDataItem *item = present(231)) GetItem(TField::ExifTakenDate).SetSourceValue(SourceExif, item->GetValue());
    if (TQelImageDataItem *item = present(33)) FSubSeconds = SubSecondDigits(item->GetDisplayText().trimmed());
    // The tag is signed but may arrive as an unsigned 16-bit number: 65531 - 65536 = -5 hours.
    // What still lies beyond 24 hours either way counts as 0. Zones are kept as fractions of a
    // day, here -5/24.
    if (TQelImageDataItem *item = present(228); item && item->GetElementCount() >= 1) {
      int64_t hours = static_cast<int64_t>(NumberOf(item->GetValueAt(0)));
      if (hours > 24) hours -= 65536;
      if (std::llabs(hours) > 24) hours = 0;
      FSourceTakenZone[SourceExif] = hours / 24.0;
    }
    // A date's own offset tag states its zone to the minute, which TimeZoneOffset's hours cannot.
    for (int i = 0; i < kExifDateOffsetCount; ++i) {
      if (TQelImageDataItem *item = present(ikOffsetTime + i))
        FExifDateOffsets[i] = TimeZoneOffsetFromText(QString::fromLatin1(ExifTextBytes(item->RawValue)));
    }
    // Replaces the whole-hour zone set above, so this check must come after it.
    if (IsValidTimeZoneOffset(FExifDateOffsets[ExifOriginalOffset]))
      FSourceTakenZone[SourceExif] = FExifDateOffsets[ExifOriginalOffset];
    // A time stamp without a date stamp is still the satellites' time: the taken date gives its day.
    // Without a taken date it stays the file's own, which a new position must not replace.
    if (!IsValidDateTime(gps.Date) && gps.HasTimeOfDay) {
      // The taken date is local time, so its zone is subtracted first: 1 May 00:30 at +02:00 is 30
      // April 22:30 UTC, and the day is sought from there. This needs the taken date and the zone
      // stored above.
      const double taken = NumberOf(ReadItem(TField::ExifTakenDate).GetSourceValue(SourceExif));
      if (IsValidDateTime(taken)) {
        const double utc = taken - TimeZoneOffsetOrZero(FSourceTakenZone[SourceExif]);
        GetItem(TField::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(NearestTimeOfDay(utc, gps.TimeOfDay)));
        // Marks the day as derived, since the file itself states only the time.
        FSourceTraits[SourceExif] |= GpsDayFromTakenDate;
      } else {
        FPartialGpsTime = true;
      }
    }
    const std::pair<int, TField> decoded[] = {{40, TField::ExifAperture}, {54, TField::ExifFocalLength}, {73, TField::ExifFocalLength35mm}, {43, TField::ExifISO}};
    for (const auto &[kind, type] : decoded) {
      if (TQelImageDataItem *item = present(kind)) GetItem(type).SetSourceValue(SourceExif, item->GetValue());
    }
    const std::pair<int, TField> texts[] = {{39, TField::ExifExposureTime}, {10, TField::ExifMake}, {11, TField::ExifModel}, {27, TField::Artist}, {8, TField::Rating}};
    for (const auto &[kind, type] : texts) {
      // The artist is kept as bytes under the by-line's number; DecodeRawTexts later fills both
      // the artist and the by-line from them. A rating that is no number becomes 0.
      if (TQelImageDataItem *item = present(kind)) {
        QString text = item->GetDisplayText();
        if (type == TField::Rating)
          GetItem(type).SetSourceValue(SourceExif, Variant(qint32(TextNumber(text, 0))));
        else if (type == TField::Artist)
          FRawExif[Ord(TField::IptcByline)] = ExifTextBytes(item->RawValue);
        else
          GetItem(type).SetSourceValue(SourceExif, Variant(text));
      }
    }
    // Must follow the loop above: the factor is learned under the make and model that it stored.
    if (TQelImageDataItem *item = present(9)) {
      FDerivedCropFactor = NumberOf(item->GetValue());
      GCropFactors().AddLearnedFactor(VariantText(ReadItem(TField::ExifMake).GetSourceValue(SourceExif)),
                                      VariantText(ReadItem(TField::ExifModel).GetSourceValue(SourceExif)), FDerivedCropFactor);
    }
    if (TQelImageDataItem *item = present(26)) FRawExif[Ord(TField::IptcCaption)] = ExifTextBytes(item->RawValue);
    if (TQelImageDataItem *item = present(30)) {
      QByteArray copyright = item->RawValue;
      copyright.replace('\0', '\n');
      FRawExif[Ord(TField::IptcCopyright)] = copyright.trimmed();
    }
  }

  TQelImageDataItem *width = present(4);
  TQelImageDataItem *height = present(5);
  // Stands outside the EXIF block, so a file without EXIF values gets its size too. Both sides
  // must be known.
  if (width && height) {
    FImageWidth = static_cast<int32_t>(NumberOf(width->GetValue()));
    FImageHeight = static_cast<int32_t>(NumberOf(height->GetValue()));
    GetItem(TField::ImageResolution).SetSourceValue(SourceExif, Variant(QStringLiteral("%1x%2").arg(FImageWidth).arg(FImageHeight)));
  }
  if (TQelImageDataItem *item = present(6)) GetItem(TField::ImageMPixels).SetSourceValue(SourceExif, item->GetValue());
  if (TQelImageDataItem *item = present(2)) GetItem(TField::FileDate).SetSourceValue(SourceExif, item->GetValue());
  // A picture that is wider than high as stored may still be shown upright: orientations 5 to 8
  // swap the sides, so 4000 x 3000 with orientation 6 is portrait.
  if (FImageWidth < FImageHeight) {
    FPortrait = true;
  } else if (TQelImageDataItem *item = present(14)) {
    int64_t orientation = static_cast<int64_t>(NumberOf(item->GetValue()));
    FPortrait = orientation >= 5 && orientation <= 8;
  }

  ImageDataLog(lcDataRead, QStringLiteral("Check IPTC"));
  FHasIptcDigest = readOk && list.HasIptcDigest;
  if (readOk && list.HasIptcValues()) {
    FHasIptc = true;
    FIptcDigestStale = list.IptcDigestStale;
    // The dataset holds the escape sequence ESC % G.
    TQelImageDataItem *charset = list.FindItem(421);
    FIptcIsUnicode = charset && charset->RawValue.endsWith("%G");
    ImageDataLog(lcDataRead, FIptcIsUnicode ? QStringLiteral("FIptcIsUnicode=True") : QStringLiteral("FIptcIsUnicode=False"));
    const std::pair<int, TField> raw[] = {
        {442, TField::IptcCountry},       {441, TField::IptcCountryCode},         {444, TField::IptcState},
        {440, TField::IptcCity},          {445, TField::IptcSublocation},         {422, TField::IptcCaption},
        {423, TField::IptcHeadline},      {424, TField::IptcObjectName},          {425, TField::IptcSpecialInstructions},
        {426, TField::IptcByline},        {427, TField::IptcBylineTitle},         {428, TField::IptcCaptionWriter},
        {429, TField::IptcCopyright},     {431, TField::IptcCredit},              {432, TField::IptcSource},
        {433, TField::IptcCategory},      {434, TField::IptcKeywords},            {435, TField::IptcSuppCategories},
        {447, TField::IptcSoftware},      {472, TField::IptcUrl}};
    // Only the bytes are collected here. DecodeRawTexts converts them according to FIptcIsUnicode,
    // which is settled just above.
    for (const auto &[kind, type] : raw) {
      if (TQelImageDataItem *item = present(kind)) FRawIptc[Ord(type)] = item->RawValue;
    }
    const struct {
      int dateKind, timeKind;
      TField type;
      double *zone;
      uint8_t dateOnly;
    } dates[] = {{436, 437, TField::IptcCreatedDate, &FSourceCreatedZone[SourceIptc], CreatedDateOnly},
                 {438, 439, TField::IptcReleaseDate, &FSourceReleaseZone[SourceIptc], ReleaseDateOnly}};
    for (const auto &d : dates) {
      // The date is eight digits, year first: "20240517" is 17 May 2024. Missing or malformed text
      // gives an invalid date and skips the entry.
      QByteArray dateText = present(d.dateKind) ? list.FindItem(d.dateKind)->RawValue : QByteArray();
      QDate date(dateText.mid(0, 4).toInt(), dateText.mid(4, 2).toInt(), dateText.mid(6, 2).toInt());
      // A time without a valid date would date the picture to 1899.
      if (!date.isValid()) continue;
      // Dates are counted in days from 30 December 1899, so 1 January 1900 is 2.
      double value = QDate(1899, 12, 30).daysTo(date);
      QByteArray timeText = present(d.timeKind) ? list.FindItem(d.timeKind)->RawValue : QByteArray();
      // The time is HHMMSS with an optional sign and HHMM zone. "143000+0200" adds 14.5/24 of a
      // day to the date and sets the zone to 2/24. The zone is kept apart and not subtracted, so
      // the value stays local time.
      QTime time(timeText.mid(0, 2).toInt(), timeText.mid(2, 2).toInt(), timeText.mid(4, 2).toInt());
      if (timeText.size() >= 6 && time.isValid()) {
        value += time.msecsSinceStartOfDay() / 86400000.0;
        QTime zone(timeText.mid(7, 2).toInt(), timeText.mid(9, 2).toInt());
        if (timeText.size() >= 11 && zone.isValid()) {
          double offset = zone.msecsSinceStartOfDay() / 86400000.0;
          *d.zone = timeText.at(6) == '-' ? -offset : offset;
        }
      } else {
        // Without a valid time the value ends at midnight; the flag tells that apart from a stated
        // midnight.
        FSourceTraits[SourceIptc] |= d.dateOnly;
      }
      GetItem(d.type).SetSourceValue(SourceIptc, Variant::FromDate(value));
    }
    // These values are taken over as Latin-1 at once, without the raw-byte step and whatever the
    // record's character set.
    const std::pair<int, TField> plain[] = {{448, TField::IptcSoftwareVersion}, {449, TField::IptcEditStatus}, {450, TField::IptcObjectCycle}, {451, TField::IptcPriority}};
    for (const auto &[kind, type] : plain) {
      if (TQelImageDataItem *item = present(kind)) GetItem(type).SetSourceValue(SourceIptc, Variant(QString::fromLatin1(item->RawValue)));
    }
    // Fills the address only while the IPTC source holds none, so an address already stored is not
    // replaced.
    if (TQelImageDataItem *item = present(430); item && VariantText(ReadItem(TField::IptcContactAddress).GetSourceValue(SourceIptc)).isEmpty())
      FRawIptc[Ord(TField::IptcContactAddress)] = item->RawValue;
  }

  ImageDataLogEnter(lcDataRead, QStringLiteral("Check XMP"));
  QByteArray packet;
  // The packet can come in either of two items; the second is looked at only when the first is
  // missing or empty, so one embedded packet is read at most.
  if (TQelImageDataItem *item = present(473)) {
    ImageDataLog(lcDataRead, QStringLiteral("Internal 1"));
    packet = item->RawValue;
  } else if (TQelImageDataItem *item = present(181)) {
    ImageDataLog(lcDataRead, QStringLiteral("Internal 2"));
    packet = item->RawValue;
  }
  if (!packet.isEmpty()) {
    ImageDataLog(lcDataRead, QStringLiteral("Length(sXMP)=%1").arg(packet.size()));
    ReadXmp(packet, SourceXmp);
    FHasEmbeddedXmp = true;
    ImageDataLogLeave(lcDataRead, QStringLiteral("Check XMP"));
  } else {
    ImageDataLogLeave(lcDataRead, QStringLiteral("None"));
  }

  // Must come after the EXIF and IPTC blocks, which fill the raw bytes, and before the keyword
  // step below, which reads the decoded IPTC values.
  DecodeRawTexts();

  ImageDataLogEnter(lcDataRead, QStringLiteral("Check Sidecar-XMP"));
  if (!sidecar.isEmpty()) {
    QString why;
    const std::optional<QByteArray> bytes = ReadXmpFile(sidecar, why);
    // A sidecar that can't be read is noted and the rest of the read goes on. An empty one adds no
    // values and is not flagged as present.
    if (!bytes) LeaveOut(why);
    if (bytes && !bytes->isEmpty()) {
      ReadXmp(*bytes, SourceSidecar, sidecar);
      FHasSidecar = true;
    }
  }
  ImageDataLogLeave(lcDataRead, QStringLiteral("Check Sidecar-XMP"));

  // Waits until here because it looks at the created dates of IPTC, XMP and the sidecar together.
  TakeExifZoneForCreatedDates();
  ConvertExposureTime();

  for (TField type : {TField::IptcSuppCategories, TField::IptcKeywords}) {
    QString value = VariantText(ReadItem(type).GetSourceValue(SourceIptc));
    if (!value.isEmpty()) GetItem(type).SetSourceValue(SourceIptc, Variant(AdjustString(type, value)));
  }

  const QString make = VariantText(ReadItem(TField::ExifMake).GetCurrent());
  const QString model = VariantText(ReadItem(TField::ExifModel).GetCurrent());
  // The assumed length goes into a field of its own, so the focal length item stays empty and is
  // not mistaken for a value from the file. Any focal length already chosen rules it out.
  if (IsNullVariant(ReadItem(TField::ExifFocalLength).Current) && !make.isEmpty() && !model.isEmpty() &&
      make.compare(QStringLiteral("Apple"), Qt::CaseInsensitive) == 0 &&
      (model.compare(QStringLiteral("iPhone"), Qt::CaseInsensitive) == 0 ||
       model.compare(QStringLiteral("iPhone 3G"), Qt::CaseInsensitive) == 0 ||
       model.compare(QStringLiteral("iPhone 3Gs"), Qt::CaseInsensitive) == 0))
    FAssumedFocalLength = 3.85;

  ReadPersons();
}

// A created date is the moment the picture was taken: one without a zone of its own that falls on the
// camera's taken date has the zone EXIF states for that date.
void TImageData::TakeExifZoneForCreatedDates() {
  const double zone = FExifDateOffsets[ExifOriginalOffset];
  const double taken = NumberOf(ReadItem(TField::ExifTakenDate).GetSourceValue(SourceExif));
  if (!IsValidTimeZoneOffset(zone) || !IsValidDateTime(taken)) return;
  // Less than one second of difference counts as the same moment: a created date two seconds after
  // the taken date stays without a zone. A zone the source states itself is never replaced.
  for (int source : {SourceIptc, SourceXmp, SourceSidecar}) {
    const double created = NumberOf(ReadItem(TField::IptcCreatedDate).GetSourceValue(source));
    if (IsValidDateTime(created) && !IsValidTimeZoneOffset(FSourceCreatedZone[source]) &&
        std::fabs(created - taken) < 1.0 / 86400)
      FSourceCreatedZone[source] = zone;
  }
}

// Turns the exposure text into its stored form: "5/2" becomes "2.5", a fraction that reduces to
// numerator 1 stays a fraction, as "10/2500" to "1/250", and other fractions become decimals.
// "0.004" is kept as it is. Without a text, no item is made.
void TImageData::ConvertExposureTime() {
  const QString text = VariantText(ReadItem(TField::ExifExposureTime).GetSourceValue(SourceExif));
  if (text.isEmpty()) return;
  TImageDataItem &item = GetItem(TField::ExifExposureTime);
  const qsizetype slash = text.indexOf(u'/');
  const QString numeratorText = slash < 0 ? text : text.left(slash);
  const QString denominatorText = slash < 0 ? QString() : text.mid(slash + 1);
  const double numerator = TextNumber(numeratorText, 0);
  // A text without denominator ("0.004") is already the time in seconds.
  const double denominator = TextNumber(denominatorText, 1);
  QString converted;
  if (denominator == 1) {
    converted = numeratorText.trimmed();
  } else if (denominator == 0) {
    // A zero denominator can't be divided by: the text is kept unconverted, and FExposureTime is
    // left untouched at the end.
    converted = text;
  } else if (denominator < numerator) {
    converted = ShortestText(numerator / denominator);
  } else {
    qint32 n = static_cast<qint32>(numerator);
    qint32 d = static_cast<qint32>(denominator);
    // Only whole numbers can be reduced; the comparison fails when the cast to integer cut off a
    // fraction.
    if (n == numerator && d == denominator) {
      ReduceFraction(n, d, true);
      converted = n == 1 ? QStringLiteral("%1/%2").arg(n).arg(d) : ShortestText(static_cast<double>(n) / d);
    } else {
      converted = ShortestText(numerator / denominator);
    }
  }
  item.SetSourceValue(SourceExif, Variant(converted));
  // Calculated from the original numbers and not from the converted text, so it carries no
  // rounding of that text.
  if (denominator != 0) FExposureTime = numerator / denominator;
}

// Appends the organiser's faces to the persons and then removes doubles, meaning the same name
// ignoring case and a rectangle equal within 0.0001 on all four values. The earlier entry of a
// pair stays.
void TImageData::ReadPersons() {
  const std::vector<TPicasaFace> faces = GPicasaContacts().GetFaces(GetFileName());
  for (const TPicasaFace &face : faces) FPersons.push_back(TImageDataPerson::CreateFromFace(face));
  for (size_t i = 0; i < FPersons.size(); ++i) {
    // Runs from the back, so erasing an entry shifts only those already compared with this person.
    for (size_t j = FPersons.size() - 1; j > i; --j) {
      const TImageDataPerson &a = FPersons[i];
      const TImageDataPerson &b = FPersons[j];
      if (a.GetName().compare(b.GetName(), Qt::CaseInsensitive) == 0 && std::fabs(a.Left - b.Left) <= 0.0001 &&
          std::fabs(a.Top - b.Top) <= 0.0001 && std::fabs(a.Width - b.Width) <= 0.0001 &&
          std::fabs(a.Height - b.Height) <= 0.0001)
        FPersons.erase(FPersons.begin() + static_cast<ptrdiff_t>(j));
    }
  }
  QStringList names;
  // The People field is built from the organiser's faces alone, and without any the field is not
  // touched here.
  for (const TPicasaFace &face : faces) names.append(GPicasaContacts().GetContactName(face.ContactId));
  if (!faces.empty()) GetItem(TField::People).SetSourceValue(SourceExif, Variant(AdjustString(TField::People, names.join(u'\n'))));
}

// Valid only once the character set has been read. Whether to log is asked once, so the enter and
// leave lines stay paired, and the hex-like listing of characters is built only when needed.
QString TImageData::ConvertIptcString(const QByteArray &raw) const {
  const bool logging = ImageDataLogOn(lcDataFunc);
  if (logging) GLogger->Enter(lcDataFunc, QStringLiteral("TImageData.Refresh.ConvertIptcString(%1)").arg(QString::fromLatin1(raw)));
  QString text = FIptcIsUnicode ? QString::fromUtf8(raw) : CodePageToWide(raw, FIptcCodePage);
  if (logging) {
    GLogger->Log(lcDataFunc, QStringLiteral("%1 (%2)").arg(text, WideCharCodesToText(text)));
    GLogger->Leave(lcDataFunc, QStringLiteral("TImageData.Refresh.ConvertIptcString"));
  }
  return text;
}

// Reads the bytes gathered from EXIF and IPTC and files the texts under their source. Empty bytes
// are skipped, so they don't wipe a value already there.
void TImageData::DecodeRawTexts() {
  auto set = [this](TField type, int source, const QByteArray &raw, bool adjust) {
    if (raw.isEmpty()) return;
    // EXIF texts are UTF-8 as today's writers store them and ExifTool reads them; the IPTC code
    // page is no property of the EXIF block.
    QString text = source == SourceExif ? ExifText(raw) : ConvertIptcString(raw);
    // The adjust flag selects the extra pass through AdjustString. The artist and the by-line come
    // from the same bytes and differ by this step.
    SetSourceText(type, source, adjust ? AdjustString(type, text) : text);
  };
  set(TField::IptcCaption, SourceExif, FRawExif.At(Ord(TField::IptcCaption)), false);
  set(TField::IptcCopyright, SourceExif, FRawExif.At(Ord(TField::IptcCopyright)), false);
  // EXIF Artist is both the artist and the by-line's EXIF side, which the save compares against.
  set(TField::Artist, SourceExif, FRawExif.At(Ord(TField::IptcByline)), false);
  set(TField::IptcByline, SourceExif, FRawExif.At(Ord(TField::IptcByline)), true);
  set(TField::IptcCountry, SourceIptc, FRawIptc.At(Ord(TField::IptcCountry)), false);
  for (TField type : {TField::IptcCountryCode, TField::IptcState, TField::IptcCity, TField::IptcSublocation,
                      TField::IptcCaption, TField::IptcHeadline, TField::IptcObjectName, TField::IptcSpecialInstructions,
                      TField::IptcByline, TField::IptcBylineTitle, TField::IptcCaptionWriter, TField::IptcCopyright,
                      TField::IptcCredit, TField::IptcSource, TField::IptcCategory, TField::IptcKeywords,
                      TField::IptcSuppCategories})
    set(type, SourceIptc, FRawIptc.At(Ord(type)), true);
  set(TField::IptcSoftware, SourceIptc, FRawIptc.At(Ord(TField::IptcSoftware)), false);
  set(TField::IptcUrl, SourceIptc, FRawIptc.At(Ord(TField::IptcUrl)), false);
  set(TField::IptcContactAddress, SourceIptc, FRawIptc.At(Ord(TField::IptcContactAddress)), true);
}

// The file is read before the lock is taken, so nobody waits for the disk. A failed read is noted,
// passes empty bytes on and still leaves the record loaded. Unlike Refresh, this neither resets
// the record first nor marks its fields unchanged.
void TImageData::LoadFromXmpFile(const QString &fileName) {
  QString why;
  const std::optional<QByteArray> read = ReadXmpFile(fileName, why);
  const QByteArray bytes = read.value_or(QByteArray());
  std::lock_guard guard(FLock);
  if (!read) LeaveOut(why);
  ReadXmp(bytes, SourceSidecar, fileName);
  TakeFileValues();
  SetLoaded(true);
}

}  // namespace quorvel
