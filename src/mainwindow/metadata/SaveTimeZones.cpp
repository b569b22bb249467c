/*
 * Prepares the question about missing time zones before a save and applies its answer.
 * FindTimeZoneCandidates picks the records that need one, the two question functions turn them
 * into dates and file names to show, and ApplyChosenTimeZone writes the chosen offset back. The
 * last three dereference each record untested, so they rely on the null check in the first.
 */
#include "mainwindow/metadata/SaveTimeZones.h"

#include "imagedata/record/ImageDataItem.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/saving/ImageDataSave.h"

#include <cmath>

namespace quorvel {

namespace {

bool IsSet(double date) { return std::fabs(date) > 1.0 / 86400000.0; }

double DateValueOf(TImageData &record, TImageDataItemType type) {
  double date = 0;
  VariantToDouble(record.GetValue(type), date);
  return date;
}

}  // namespace

std::vector<TImageDataPtr> FindTimeZoneCandidates(const std::vector<TImageDataPtr> &changed,
                                                  const TImageDataSaveSettings &settings) {
  std::vector<TImageDataPtr> candidates;
  for (const TImageDataPtr &record : changed) {
    if (!record || !record->HasChanges()) continue;
    bool writesZones = settings.GetTimeZoneSaveToExif();
    if (!writesZones) {
      const auto options = settings.FindFileFormatOptions(record->GetFileName());
      writesZones = options && record->WritesEmbeddedXmp(*options);
    }
    if (!writesZones) continue;
    // This changes the record and must run before the checks below, so that only zones that could
    // not be derived are asked for.
    record->DeriveTimeZones();
    if (!record->IsTakenDateZoneKnown() || !record->IsCreatedDateZoneKnown() || !record->IsReleaseDateZoneKnown())
      candidates.push_back(record);
  }
  return candidates;
}

QList<double> TimeZoneQuestionDates(const std::vector<TImageDataPtr> &records) {
  QList<double> dates;
  for (const TImageDataPtr &record : records)
    for (const TImageDataItemType type :
         {TImageDataItemType::ExifTakenDate, TImageDataItemType::IptcCreatedDate, TImageDataItemType::IptcReleaseDate}) {
      const double date = DateValueOf(*record, type);
      if (IsSet(date)) dates << date;
    }
  return dates;
}

QStringList TimeZoneQuestionFiles(const std::vector<TImageDataPtr> &records) {
  QStringList files;
  for (const TImageDataPtr &record : records) files << record->GetFileName();
  return files;
}

void ApplyChosenTimeZone(const std::vector<TImageDataPtr> &records, const std::function<double(double date)> &offsetAt) {
  for (const TImageDataPtr &record : records) {
    if (!record->IsTakenDateZoneKnown()) {
      // Without a zone the UTC form is the taken date plus its pending shift.
      record->SetTimeZone(offsetAt(record->GetTakenDateUtc()));
    }
    // Each zone is tested by itself, so a known one is not replaced. offsetAt is also called when
    // the date itself is not set.
    if (!record->IsCreatedDateZoneKnown())
      record->SetCreatedDateTimeZone(offsetAt(DateValueOf(*record, TImageDataItemType::IptcCreatedDate)));
    if (!record->IsReleaseDateZoneKnown())
      record->SetReleaseDateTimeZone(offsetAt(DateValueOf(*record, TImageDataItemType::IptcReleaseDate)));
  }
}

}  // namespace quorvel
