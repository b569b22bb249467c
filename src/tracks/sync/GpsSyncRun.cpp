/*
 * Matches photos to track points by time, then either lists the matches for a report or writes
 * them into the photos. Params turns one photo and the choices into a search request, Restrict
 * readies the collection, and Trial and Apply pass both to the same search, photo by photo. The
 * restriction is state in the shared collection, not in the run, so Restrict sets it before each
 * pass and the destructor lifts it. FinishSyncedImages works on the list that Apply returns, so it
 * comes last.
 */
#include "tracks/sync/GpsSyncRun.h"

#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "tracks/GPSTrack.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/TrackTimeIndex.h"
#include "tracks/collection/GpsTracks.h"

namespace quorvel {

namespace {

// Direction references as the record keeps them.
constexpr uint8_t kTrueNorth = 1;

// A number the track gave, or nothing for its "none" value.
Variant OptionalNumber(bool valid, double value) { return valid ? Variant(value) : Variant(); }

}  // namespace

TGpsSyncRun::TGpsSyncRun(TGpsTracks &tracks, const TGpsSyncChoices &choices, ITrackTimeZones *zones,
                         TGpsTrack *imagesTrack)
    : FTracks(tracks), FChoices(choices), FZones(zones), FImagesTrack(imagesTrack) {}

// The collection is held by reference and must outlive the run. A restriction to the photos' track
// is lifted here so that later searches see all tracks again; one set to some other track is left
// alone.
TGpsSyncRun::~TGpsSyncRun() {
  if (FImagesTrack && FTracks.RestrictTrack == FImagesTrack) FTracks.RestrictTrack = nullptr;
}

double TGpsSyncRun::ImageTime(TImageData &image) {
  double taken = 0;
  VariantToDouble(image.GetValue(TField::ExifTakenDate), taken);
  return taken + image.FTakenDateShift;
}

TTrackSearchParams TGpsSyncRun::Params(TImageData &image) const {
  TTrackSearchParams params;
  // An empty ZoneText leaves both the system zone off and the zone name empty, which asks for no
  // zone correction.
  const bool local = FChoices.ZoneText == QLatin1String(kLocalZoneText);
  params.UseSystemZone = local;
  params.ZoneName = local ? QString() : FChoices.ZoneText;
  // Asked afresh for each photo: one photo's own zone must not switch the look-up off for the others.
  params.UseTrackZone = FChoices.UseWebService;
  params.TakenTime = ImageTime(image);
  // 1000 stands for "no zone", so with IgnoreImageZones a zoned photo looks to the search just
  // like one without a zone.
  params.FixedZoneOffset = FChoices.IgnoreImageZones ? 1000 : image.TakenDateZone();
  params.CameraOffset = FChoices.TimeOffset;
  params.WithDst = FChoices.WithDst;
  params.MaxDiff = FChoices.MaxDiff;
  params.OnlyPast = FChoices.OnlyPast;
  params.Interpolate = FChoices.Interpolate;
  params.Zones = FZones;
  return params;
}

// Both passes call this first. Null is assigned too, so a restriction left from earlier cannot
// narrow a search over the collection; the index is built on the first call that needs it and
// reused by later ones.
void TGpsSyncRun::Restrict() {
  FTracks.RestrictTrack = FChoices.SyncWithImages ? FImagesTrack : nullptr;
  // The photos' track is not one of the collection's: the search over it takes no index.
  if (!FIndex && !FChoices.SyncWithImages) FIndex = std::make_unique<TTracksTimeIndex>(FTracks);
}

int TGpsSyncRun::Trial(const std::vector<TImageDataPtr> &images, TGpsSyncItems &results) {
  Restrict();
  results.Clear();
  int found = 0;
  // With no photos' track the restriction is null, and going on would search the whole collection
  // instead.
  if (FChoices.SyncWithImages && !FImagesTrack) return 0;
  for (const TImageDataPtr &image : images) {
    if (FChoices.SyncWithImages && image->HasPosition(0)) continue;
    TTrackSearchParams params = Params(*image);
    TTrackSearchResult result;
    const int index = FTracks.FindPositionByTime(params, result, FIndex.get());
    // The count and the rows can differ. A negative index with a point still set gives a row with
    // Found false that is not counted, so the report can show the point that did not qualify.
    if (index >= 0) ++found;
    if (!result.Item) continue;
    const TGpsTrack *track = result.Item->GetTrack();
    TGpsSyncItem item;
    item.Found = index >= 0;
    item.FileName = image->GetFileName();
    item.TakenTime = params.TakenTime;
    if (track) {
      item.TrackFileName = track->FileName;
      item.TrackName = track->Name;
      item.TrackStart = track->StartTime();
      item.TrackEnd = track->EndTime();
      item.TrackPointCount = track->GetCount();
      item.PointIndex = result.ItemIndex;
    }
    item.PointTime = result.Item->Time;
    item.PointLatitude = result.Item->Latitude;
    item.PointLongitude = result.Item->Longitude;
    item.Latitude = result.Latitude;
    item.Longitude = result.Longitude;
    item.Diff = result.Diff;
    item.ImageZoneOffset = image->TakenDateZone();
    item.ZoneText = result.ZoneText;
    // As the search hands it back: a photo's own zone means the service was not asked for it.
    item.UseTrackZone = params.UseTrackZone;
    item.ZoneFromTrack = result.ZoneFromTrack;
    item.ZoneOffset = result.ZoneOffset;
    item.CameraOffset = FChoices.TimeOffset;
    item.UtcTime = result.UtcTime;
    results.Add(item);
  }
  return found;
}

std::vector<TImageDataPtr> TGpsSyncRun::Apply(const std::vector<TImageDataPtr> &images, TChangesHistory *history) {
  Restrict();
  // Cleared before the early return, so UsedTracks never shows the tracks of a previous apply.
  FUsedTracks.clear();
  std::vector<TImageDataPtr> changed;
  if (FChoices.SyncWithImages && !FImagesTrack) return changed;
  TChangeGroup group(history);
  for (const TImageDataPtr &image : images) {
    TTrackSearchParams params = Params(*image);
    TTrackSearchResult result;
    const int index = FTracks.FindPositionByTime(params, result, FIndex.get());
    if (index < 0) continue;
    if (!FChoices.SyncWithImages) FUsedTracks.insert(index);
    // The photo joins the undo group before its first change, and photos without a match stay out
    // of it.
    group.Add(image);
    // GPS course is measured from true north; a photo that keeps its own direction keeps its reference.
    const bool fromTrack = FChoices.Heading && IsValidDirection(result.Course);
    const double direction = fromTrack ? result.Course : image->GetImageDirection();
    const uint8_t reference = fromTrack ? kTrueNorth : image->FDirectionRef;
    // The second coordinate pair is read from the photo and passed back, so that writing the found
    // position does not alter it.
    image->SetPosition(false, reference, result.Latitude, result.Longitude, direction, image->GetLatitude(1),
                       image->GetLongitude(1), false);
    image->FGpsDateFromTrack = true;
    // The track's time is UTC.
    image->FGpsDateIsLocal = false;
    image->SetValue(TField::GpsDate, Variant::FromDate(result.ResultTime));
    // An elevation or speed that fails its check is written as an empty value, so the photo does
    // not keep an old number beside its new position.
    image->SetValue(TField::GpsAltitude, OptionalNumber(IsValidAltitude(result.Elevation), result.Elevation));
    image->SetValue(TField::GpsSpeed, OptionalNumber(IsValidSpeed(result.Speed), result.Speed));
    // This has to follow the search: ImageTime includes the shift, and CameraOffset adds
    // TimeOffset as well, so shifting first would count the clock error twice.
    if (FChoices.AddOffsetToTakenDate) image->SetTakenDateShift(FChoices.TimeOffset + image->FTakenDateShift);
    // ZoneOffset is the correction added to reach UTC, the opposite of the zone itself: a photo
    // taken at UTC+1 has -1/24 here and gets +1/24.
    if (FChoices.AddZoneToTakenDate && IsValidTimeZoneOffset(result.ZoneOffset)) image->SetTimeZone(-result.ZoneOffset);
    if (FChoices.AutoAddFlickrKeywords) image->UpdateGeoTags();
    changed.push_back(image);
  }
  return changed;
}

void FinishSyncedImages(const std::vector<TImageDataPtr> &changed, TChangesHistory *history,
                        const std::function<void(const TImageDataPtr &)> &assignFavourites,
                        TImageDataItemTypeSet keywordFields, bool directionFromTrackIfEmpty,
                        const std::function<void()> &afterFavourites) {
  {
    // The inner block ends this undo group before afterFavourites runs, so the callback's work
    // falls in neither group.
    TChangeGroup group(history);
    for (const TImageDataPtr &image : changed) {
      group.Add(image);
      if (assignFavourites) assignFavourites(image);
    }
  }
  if (afterFavourites) afterFavourites();
  for (const TImageDataPtr &image : changed) image->ClearAutoAssigned();
  TChangeGroup group(history);
  for (const TImageDataPtr &image : changed) {
    group.Add(image);
    // Comes after afterFavourites, so that place names filled in there can reach the keywords.
    image->UpdateKeywordsFromFields(keywordFields);
    if (directionFromTrackIfEmpty) image->SetImageDirectionFromTrack(true, true);
  }
}

}  // namespace quorvel
