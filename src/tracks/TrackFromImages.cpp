/*
 * Builds a track without a collection or file name from image records, sorting them by UTC taken
 * time before adding points, since AddPoint is called in list order.
 */
#include "tracks/TrackFromImages.h"

#include "imagedata/record/ImageData.h"
#include "tracks/GPSTrack.h"

#include <algorithm>

namespace quorvel {

std::unique_ptr<TGpsTrack> CreateGpsTrackFromImages(const std::vector<TImageDataPtr> &records) {
  auto track = std::make_unique<TGpsTrack>(nullptr, QString());
  std::vector<std::pair<double, TImageDataPtr>> sorted;
  for (const TImageDataPtr &record : records) sorted.emplace_back(record->GetTakenDateUtc(), record);
  // Compares times only and is stable, so images taken at the same instant keep the order of the
  // records.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &[utc, record] : sorted) {
    if (!record->HasPosition(0) || !record->HasTakenDate()) continue;
    TGpsTrackItem *point = track->AddPoint(utc, record->GetLatitude(0), record->GetLongitude(0));
    if (!point) continue;
    VariantToDouble(record->GetValue(TField::GpsAltitude), point->Elevation);
    VariantToDouble(record->GetValue(TField::GpsSpeed), point->Speed);
    point->Course = record->GetImageDirection();
  }
  // Records without a position or taken date were skipped, so the track can be empty even when
  // records were given.
  if (track->GetCount() == 0) return nullptr;
  return track;
}

}  // namespace quorvel
