/*
 * Gives images a camera position and fills in what belongs to it: height, date, time zone,
 * favourites, place names, keywords and direction. Assign resets the state of one run and hands
 * over to Run, which passes over the images several times, because later passes use what earlier
 * ones wrote or found out. A failed look-up or an answer in the height prompt is remembered in the
 * members and steers the images that follow. The reference image outlives a run, so that the next
 * one at the same position can copy its height and place names.
 */
#include "map/images/MapPositionAssignment.h"

#include <cmath>

#include "common/text/TextCatalog.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageDataFields.h"
#include "locations/LocationFavorites.h"

namespace quorvel {

namespace {

// One millisecond as a fraction of a day (24 * 60 * 60 * 1000 = 86400000); a taken date no further
// from 0 than this counts as none.
constexpr double kAssignMillisecond = 1.0 / 86400000.0;

bool SameHeight(double a, double b) {
  // Both heights are rounded to float first, so a value that has been through float does not
  // differ from its double original. Heights of 35.0 and 35.0004 are the same, 35.0 and 35.002 are
  // not.
  return std::fabs(static_cast<double>(static_cast<float>(a)) - static_cast<double>(static_cast<float>(b))) <= 0.001;
}

bool StandsOn(TImageData &record, const TMapAssignment &a) {
  return record.HasPosition(0) && SameCoordinate(record.GetLatitude(0), a.Latitude, record.GetLongitude(0),
                                                 a.Longitude, kCoordinateTolerance);
}

}  // namespace

TImageDataItemType WaypointTargetField(int fieldNumber) {
  if (fieldNumber == 0) return TImageDataItemType::GpsCoordinates;
  return FindImageDataItemTypeByFieldNumber(fieldNumber);
}

void TMapPositionAssignment::PositionMarkerMoved(const TGeoCoordinate &marker) {
  if (FReference && !SameCoordinate(FReference->GetLatitude(0), marker.Latitude, FReference->GetLongitude(0),
                                     marker.Longitude, kCoordinateTolerance))
    FReference.reset();
}

void TMapPositionAssignment::SetFieldOfSelected(TImageDataItemType field, const QString &text) {
  const std::optional<std::vector<TImageDataPtr>> images = FHost.SelectedImagesLoaded();
  if (!images) return;
  ChangeImages(*images, [&](TImageData &image) { image.SetValue(field, Variant(text)); });
}

void TMapPositionAssignment::ApplyFavoriteToSelected(int favoriteId) {
  IMapLocationServices *services = FHost.LocationServices();
  // Without services the images are not even loaded.
  if (!services) return;
  const std::optional<std::vector<TImageDataPtr>> images = FHost.SelectedImagesLoaded();
  if (!images || images->empty()) return;
  const bool considerDst = FHost.AssignSettings().TimeZoneConsiderDst;
  ChangeImages(*images, [&](TImageData &image) { services->ApplyFavorite(favoriteId, image, considerDst); });
}

void TMapPositionAssignment::ChangeImages(const std::vector<TImageDataPtr> &images,
                                          const std::function<void(TImageData &)> &change) {
  FHost.SetWaitCursor(true);
  // Declared before the group and therefore destroyed after it: the undo group is closed by the
  // time the list and panels are refreshed.
  struct TFinally {
    IMapAssignHost &Host;
    ~TFinally() {
      Host.RepaintFileList();
      Host.ImagesChanged();
      Host.SetWaitCursor(false);
    }
  } finally{FHost};
  const TChangeGroup group(FHost);
  for (const TImageDataPtr &image : images) {
    FHost.RecordChange(*image);
    change(*image);
  }
}

void TMapPositionAssignment::Assign(const TMapAssignment &assignment) {
  const std::optional<std::vector<TImageDataPtr>> images = FHost.SelectedImagesLoaded();
  if (!images) return;
  Assign(assignment, *images);
}

void TMapPositionAssignment::Assign(const TMapAssignment &assignment, const std::vector<TImageDataPtr> &images) {
  FServices = FHost.LocationServices();
  // This is a copy, so switching look-ups off below does not touch the host's settings.
  FSettings = FHost.AssignSettings();
  if (!FServices) {
    // Without the place services every look-up is off.
    FSettings.AutoAddAltitude = false;
    FSettings.AutoAddTimezone = false;
    FSettings.AutoAddLocationInfo = false;
  }
  // Yes is the starting answer because LookUpHeight reads it when no prompt is shown: with asking
  // switched off, it is what lets a height be replaced.
  FLastAnswer = THeightAnswer::Yes;
  FEmptyFieldsOnly = false;
  FHeightOk = true;
  FZoneOk = true;
  FCancelled = false;
  FHost.SetWaitCursor(true);
  struct TFinally {
    IMapAssignHost &Host;
    ~TFinally() {
      Host.SetWaitCursor(false);
      Host.ShowFocusedImageOnMap();
    }
  } finally{FHost};
  Run(assignment, images);
}

bool TMapPositionAssignment::Run(const TMapAssignment &a, const std::vector<TImageDataPtr> &images) {
  // Near an automatic favourite the reference is not copied and neither height nor zone is looked
  // up; the favourites supply their data in a later pass. A valid height that came with the
  // assignment is still written.
  const bool nearFavorite = FServices && FServices->IsInAnyFavoriteRadius(a.Latitude, a.Longitude);
  const bool favoriteGiven = a.FavoriteId >= 0 && FServices;
  // A reference that no longer stands on this position (an undo, an edit elsewhere) would copy
  // heights and places that belong somewhere else.
  if (FReference && !StandsOn(*FReference, a)) FReference.reset();
  const bool useReference = a.UseReferenceImage && FReference && !nearFavorite;
  {
    // The braces end this group before the cancel check and the later passes, which open groups of
    // their own.
    const TChangeGroup group(FHost);
    for (std::size_t i = 0; i < images.size(); ++i) {
      TImageData &image = *images[i];
      FHost.RecordChange(image);
      image.ClearAutoAssigned();
      // The image's own direction and point looked at are passed back in, so only the camera
      // position is new.
      image.SetPosition(true, image.GetFileDirectionReference(), a.Latitude, a.Longitude, image.GetImageDirection(),
                        image.GetLatitude(1), image.GetLongitude(1), true);
      if (FSettings.AutoAddFlickrKeywords) image.UpdateGeoTags();

      if (useReference) {
        // The reference replaces the height and place look-ups, but not the time zone, which is
        // still looked up below.
        for (const TImageDataItemType field :
             {TImageDataItemType::GpsAltitude, TImageDataItemType::IptcCountryCode, TImageDataItemType::IptcCountry,
              TImageDataItemType::IptcState, TImageDataItemType::IptcCity, TImageDataItemType::IptcSublocation})
          image.SetValue(field, FReference->GetValue(field));
      } else if (IsValidAltitude(a.Altitude)) {
        image.SetValue(TImageDataItemType::GpsAltitude, Variant(a.Altitude));
      } else if (!nearFavorite && !favoriteGiven && FSettings.AutoAddAltitude && FHeightOk &&
                 (!image.HasAltitude() || !FEmptyFieldsOnly)) {
        // The last argument is false for the last image, and so for a single one, where "to all"
        // answers would have no meaning.
        LookUpHeight(image, a, i + 1 < images.size());
        // The image being asked about already has its new position and keeps its old height; the
        // images after it are not touched.
        if (FCancelled) break;
      }

      // A date from the assignment only fills a gap, and brings its own zone along. An image that
      // has a date keeps it and can get its zone from the web instead.
      if (!image.HasTakenDate() && std::fabs(a.TakenDate) > kAssignMillisecond) {
        image.SetValue(TImageDataItemType::ExifTakenDate, Variant::FromDate(a.TakenDate));
        image.SetTimeZone(a.TimeZoneOffset);
        image.SetTimeZoneId(a.TimeZoneId);
      } else if (!nearFavorite && !favoriteGiven && FSettings.AutoAddTimezone && FZoneOk) {
        // The zone that counts is the one at the date the file will hold after its pending shift.
        const double date = image.GetValue(TImageDataItemType::ExifTakenDate).ToDouble() + image.TakenDateShift();
        // Assign switches AutoAddTimezone off when there are no services, so FServices is not null
        // here.
        const std::optional<TWebTimeZone> zone =
            FServices->TimeZoneFromWeb(FSettings.TimeZoneConsiderDst, date, a.Latitude, a.Longitude);
        // One failed answer ends the zone look-ups for the rest of the run and keeps the run from
        // setting a reference. An answer with an invalid offset does neither.
        FZoneOk = zone.has_value();
        if (zone && IsValidTimeZoneOffset(zone->Offset)) image.SetTimeZone(zone->Offset);
      }
      if (image.HasChanges()) FHost.RepaintFileList();
    }
  }
  if (FCancelled) {
    // The images before the cancel keep their new positions: markers and lists follow them.
    FHost.ImagesChanged();
    return false;
  }

  // What the favourites gave over the whole run: the place names are not looked up once they gave all five.
  TLocationFavorite collector;
  if (nearFavorite) {
    const TChangeGroup group(FHost);
    for (const TImageDataPtr &image : images) {
      FHost.RecordChange(*image);
      FServices->AutoAssignFavorites(*image, FSettings.TimeZoneConsiderDst, &collector);
    }
  }

  bool placesComplete = true;
  if (!useReference && !favoriteGiven && !collector.HasAllLocationInfo() && FSettings.AutoAddLocationInfo) {
    // The look-up runs outside the groups opened here.
    const int done = FServices->GetLocationInfoForImages(images, FSettings.AutoAddLocationInfoAskForOverwrite,
                                                          FSettings.DirectionFromTrackIfEmpty);
    // If 3 of 5 images were processed, the places are incomplete and the focused image does not
    // become the reference.
    placesComplete = done == static_cast<int>(images.size());
    FHost.RepaintFileList();
  }

  // The chosen favourite comes after the automatic ones, so its data is written on top of theirs.
  if (favoriteGiven) {
    const TChangeGroup group(FHost);
    for (const TImageDataPtr &image : images) {
      FHost.RecordChange(*image);
      FServices->ApplyFavorite(a.FavoriteId, *image, FSettings.TimeZoneConsiderDst);
    }
  }

  {
    // This pass must stay last, because the keywords are built from fields that the favourites and
    // the place look-up have just filled.
    const TChangeGroup group(FHost);
    for (const TImageDataPtr &image : images) {
      FHost.RecordChange(*image);
      image->UpdateKeywordsFromFields(FSettings.KeywordFields);
      image->SetImageDirectionFromTrack(FSettings.DirectionFromTrackIfEmpty, true);
    }
  }

  // Only a run without a failed look-up may set the reference; otherwise later images would copy
  // gaps. A reference that still holds is not replaced.
  if (a.UseReferenceImage && !FReference && FHeightOk && FZoneOk && placesComplete) {
    if (const TImageDataPtr focused = FHost.FocusedImage()) FReference = focused;
  }

  if (a.WithDirection)
    FHost.SetDefaultDirectionOfSelected();
  else
    FHost.ImagesChanged();
  return true;
}

void TMapPositionAssignment::LookUpHeight(TImageData &record, const TMapAssignment &a, bool moreFollow) {
  const std::optional<double> height = FServices->AltitudeFromWeb(FSettings.ElevationService, a.Latitude, a.Longitude);
  // A failure is reported once: Run asks for no further heights while this is false.
  FHeightOk = height.has_value();
  if (!height) {
    QString url = FServices->ServiceBaseUrl();
    if (url.endsWith(QLatin1Char('/'))) url.chop(1);
    FHost.ShowError(url + QStringLiteral("\r\n\r\n") + GetCatalogText(321));
    return;
  }
  // The service answered but has no height here, so the image keeps what it had and later images
  // still ask.
  if (*height <= kUnsetAltitude) return;
  if (record.HasAltitude()) {
    const double current = record.GetValue(TImageDataItemType::GpsAltitude).ToDouble();
    // Equal heights raise no prompt, and neither does a run that has had a "to all" answer. After
    // a plain Yes or No the next differing height is asked about again.
    if (!SameHeight(current, *height) && FSettings.AutoAddAltitudeAskForOverwrite &&
        FLastAnswer != THeightAnswer::YesToAll && FLastAnswer != THeightAnswer::NoToAll) {
      // The prompt can set FEmptyFieldsOnly through the reference. Run then skips later images
      // that have a height before asking the service.
      const THeightAnswer answer = FHost.AskOverwriteHeight(record, current, *height, moreFollow, FEmptyFieldsOnly);
      if (answer == THeightAnswer::Cancel) {
        FCancelled = true;
        return;
      }
      FLastAnswer = answer;
    }
  }
  // A missing height is filled whatever the last answer was. An existing one needs Yes or YesToAll
  // with the box clear, so Yes with the box ticked still leaves it as it is.
  if (!record.HasAltitude() ||
      (!FEmptyFieldsOnly && (FLastAnswer == THeightAnswer::Yes || FLastAnswer == THeightAnswer::YesToAll)))
    record.SetValue(TImageDataItemType::GpsAltitude, Variant(*height));
}

}  // namespace quorvel
