/*
 * Writes a map position, and the data that belongs to it, into the selected images. Assign resets
 * the state of the run and hands over to Run, which sets positions, heights and time zones, then
 * applies favourites and place names, and last derives keywords and directions. A reference image
 * kept between runs lets a further assignment at the same position copy height and place fields
 * instead of looking them up. RecordChange comes before the edits of a record, so the history sees
 * it unedited.
 */
#include "map/MapPositionAssignment.h"

#include <cmath>

#include "common/TextCatalog.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageDataFields.h"

namespace quorvel {

namespace {

// One millisecond as a fraction of a day. Run takes a date no further than this from zero as not
// given.
constexpr double kAssignMillisecond = 1.0 / 86400000.0;

// Both heights are narrowed to float first, so a height that was once stored as float equals its
// double source: 120.4 and 120.40000153 become the same float.
bool SameHeight(double a, double b) {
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

// The reference is of use only while the marker stays on it; beyond the tolerance the next
// assignment has to find its own data.
void TMapPositionAssignment::PositionMarkerMoved(const TGeoCoordinate &marker) {
  if (m_Reference && !SameCoordinate(m_Reference->GetLatitude(0), marker.Latitude, m_Reference->GetLongitude(0),
                                     marker.Longitude, kCoordinateTolerance))
    m_Reference.reset();
}

void TMapPositionAssignment::SetFieldOfSelected(TImageDataItemType field, const QString &text) {
  const std::optional<std::vector<TImageDataPtr>> images = m_Host.SelectedImagesLoaded();
  if (!images) return;
  m_Host.SetWaitCursor(true);
  // Runs on an exception too. It is declared before the change group and therefore destroyed after
  // it, so the group is closed when the list repaints and ImagesChanged is called.
  struct TFinally {
    IMapAssignHost &Host;
    ~TFinally() {
      Host.RepaintFileList();
      Host.ImagesChanged();
      Host.SetWaitCursor(false);
    }
  } finally{m_Host};
  const TChangeGroup group(m_Host);
  for (const TImageDataPtr &image : *images) {
    m_Host.RecordChange(*image);
    image->SetValue(field, Variant(text));
  }
}

void TMapPositionAssignment::ApplyFavoriteToSelected(int favoriteId) {
  IMapLocationServices *services = m_Host.LocationServices();
  if (!services) return;
  const std::optional<std::vector<TImageDataPtr>> images = m_Host.SelectedImagesLoaded();
  if (!images || images->empty()) return;
  const bool considerDst = m_Host.AssignSettings().TimeZoneConsiderDst;
  m_Host.SetWaitCursor(true);
  struct TFinally {
    IMapAssignHost &Host;
    ~TFinally() {
      Host.RepaintFileList();
      Host.ImagesChanged();
      Host.SetWaitCursor(false);
    }
  } finally{m_Host};
  // Closed before the TFinally above runs, as locals are destroyed in reverse order.
  const TChangeGroup group(m_Host);
  for (const TImageDataPtr &image : *images) {
    m_Host.RecordChange(*image);
    services->ApplyFavorite(favoriteId, *image, considerDst);
  }
}

void TMapPositionAssignment::Assign(const TMapAssignment &assignment) {
  const std::optional<std::vector<TImageDataPtr>> images = m_Host.SelectedImagesLoaded();
  if (!images) return;
  m_Services = m_Host.LocationServices();
  m_Settings = m_Host.AssignSettings();
  // Run calls m_Services without a null check in the look-up branches, so it depends on these
  // three switches being off here.
  if (!m_Services) {
    // Without the place services every look-up is off.
    m_Settings.AutoAddAltitude = false;
    m_Settings.AutoAddTimezone = false;
    m_Settings.AutoAddLocationInfo = false;
  }
  // Answers and failures last for one run: a "no to all" given earlier must not decide this one.
  // Starting at Yes makes LookUpHeight overwrite without a question when asking is switched off.
  m_LastAnswer = THeightAnswer::Yes;
  m_EmptyFieldsOnly = false;
  m_HeightOk = true;
  m_ZoneOk = true;
  m_Cancelled = false;
  m_Host.SetWaitCursor(true);
  struct TFinally {
    IMapAssignHost &Host;
    ~TFinally() {
      Host.SetWaitCursor(false);
      Host.ShowFocusedImageOnMap();
    }
  } finally{m_Host};
  Run(assignment, *images);
}

// Returns false if the user cancelled at a height question. The order of the steps matters, as
// later ones build on fields that earlier ones filled.
bool TMapPositionAssignment::Run(const TMapAssignment &a, const std::vector<TImageDataPtr> &images) {
  const bool nearFavorite = m_Services && m_Services->IsInAnyFavoriteRadius(a.Latitude, a.Longitude);
  // A given favourite supplies its own data, so the web look-ups for height, zone and place are
  // skipped.
  const bool favoriteGiven = a.FavoriteId >= 0 && m_Services;
  // A reference that no longer stands on this position (an undo, an edit elsewhere) would copy
  // heights and places that belong somewhere else.
  if (m_Reference && !StandsOn(*m_Reference, a)) m_Reference.reset();
  const bool useReference = a.UseReferenceImage && m_Reference && !nearFavorite;
  {
    const TChangeGroup group(m_Host);
    for (std::size_t i = 0; i < images.size(); ++i) {
      TImageData &image = *images[i];
      m_Host.RecordChange(image);
      image.ClearAutoAssigned();
      // Passes the image's own direction and view point back in, so that only its position
      // changes.
      image.SetPosition(true, image.GetFileDirectionReference(), a.Latitude, a.Longitude, image.GetImageDirection(),
                        image.GetLatitude(1), image.GetLongitude(1), true);
      if (m_Settings.AutoAddFlickrKeywords) image.UpdateGeoTags();

      if (useReference) {
        for (const TImageDataItemType field :
             {TImageDataItemType::GpsAltitude, TImageDataItemType::IptcCountryCode, TImageDataItemType::IptcCountry,
              TImageDataItemType::IptcState, TImageDataItemType::IptcCity, TImageDataItemType::IptcSublocation})
          image.SetValue(field, m_Reference->GetValue(field));
      } else if (IsValidAltitude(a.Altitude)) {
        // A valid height in the assignment wins over the web look-up, even near a favourite.
        image.SetValue(TImageDataItemType::GpsAltitude, Variant(a.Altitude));
      } else if (!nearFavorite && !favoriteGiven && m_Settings.AutoAddAltitude && m_HeightOk &&
                 (!image.HasAltitude() || !m_EmptyFieldsOnly)) {
        // The position is already set at this point, so an image whose question is cancelled keeps
        // it as well. For three images moreFollow is true, true, false.
        LookUpHeight(image, a, i + 1 < images.size());
        if (m_Cancelled) break;
      }

      if (!image.HasTakenDate() && std::fabs(a.TakenDate) > kAssignMillisecond) {
        image.SetValue(TImageDataItemType::ExifTakenDate, Variant::FromDate(a.TakenDate));
        image.SetTimeZone(a.TimeZoneOffset);
        image.SetTimeZoneId(a.TimeZoneId);
      } else if (!nearFavorite && !favoriteGiven && m_Settings.AutoAddTimezone && m_ZoneOk) {
        // The zone that counts is the one at the date the file will hold after its pending shift.
        const double date = image.GetValue(TImageDataItemType::ExifTakenDate).ToDouble() + image.TakenDateShift();
        const std::optional<TWebTimeZone> zone =
            m_Services->TimeZoneFromWeb(m_Settings.TimeZoneConsiderDst, date, a.Latitude, a.Longitude);
        // One failed look-up ends the zone look-ups for the remaining images.
        m_ZoneOk = zone.has_value();
        if (zone && IsValidTimeZoneOffset(zone->Offset)) image.SetTimeZone(zone->Offset);
      }
      if (image.HasChanges()) m_Host.RepaintFileList();
    }
  }
  if (m_Cancelled) {
    // The images before the cancel keep their new positions: markers and lists follow them.
    m_Host.ImagesChanged();
    return false;
  }

  bool favoritesGavePlaces = false;
  if (nearFavorite) {
    const TChangeGroup group(m_Host);
    for (const TImageDataPtr &image : images) {
      m_Host.RecordChange(*image);
      // The call stands left of the || on purpose: the other way round, the first favourite that
      // gave a place would short-circuit it for the images after it.
      favoritesGavePlaces = m_Services->AutoAssignFavorites(*image, m_Settings.TimeZoneConsiderDst) ||
                            favoritesGavePlaces;
    }
  }

  bool placesComplete = true;
  if (!useReference && !favoriteGiven && !favoritesGavePlaces && m_Settings.AutoAddLocationInfo) {
    const int done = m_Services->GetLocationInfoForImages(images, m_Settings.AutoAddLocationInfoAskForOverwrite,
                                                          m_Settings.DirectionFromTrackIfEmpty);
    // A look-up that covered fewer images than asked keeps the focused image from becoming the
    // reference below.
    placesComplete = done == static_cast<int>(images.size());
    m_Host.RepaintFileList();
  }

  if (favoriteGiven) {
    const TChangeGroup group(m_Host);
    for (const TImageDataPtr &image : images) {
      m_Host.RecordChange(*image);
      m_Services->ApplyFavorite(a.FavoriteId, *image, m_Settings.TimeZoneConsiderDst);
    }
  }

  {
    const TChangeGroup group(m_Host);
    for (const TImageDataPtr &image : images) {
      m_Host.RecordChange(*image);
      // Follows the steps that fill place fields, because the keywords are taken from the fields.
      image->UpdateKeywordsFromFields(m_Settings.KeywordFields);
      image->SetImageDirectionFromTrack(m_Settings.DirectionFromTrackIfEmpty, true);
    }
  }

  // Becomes the source for the next assignment at this position, so it is kept only if no look-up
  // failed; otherwise the gaps would be copied on to other images.
  if (a.UseReferenceImage && !m_Reference && m_HeightOk && m_ZoneOk && placesComplete) {
    if (const TImageDataPtr focused = m_Host.FocusedImage()) m_Reference = focused;
  }

  if (a.WithDirection)
    m_Host.SetDefaultDirectionOfSelected();
  else
    m_Host.ImagesChanged();
  return true;
}

// Looks up one height and writes it if allowed. With asking on and m_EmptyFieldsOnly false, take
// 100 stored, 120 found and the answer No: 100 stays. A next image without a height gets 120
// unasked, and one with 90 raises the question again, since No is not "no to all".
void TMapPositionAssignment::LookUpHeight(TImageData &record, const TMapAssignment &a, bool moreFollow) {
  const std::optional<double> height = m_Services->AltitudeFromWeb(m_Settings.ElevationService, a.Latitude, a.Longitude);
  // After a failure Run starts no further height look-up, so the error message appears once per
  // run.
  m_HeightOk = height.has_value();
  if (!height) {
    QString url = m_Services->ServiceBaseUrl();
    if (url.endsWith(QLatin1Char('/'))) url.chop(1);
    m_Host.ShowError(url + QStringLiteral("\r\n\r\n") + GetCatalogText(321));
    return;
  }
  // The service answered but has no height for this place; that does not count as a failure.
  if (*height <= kUnsetAltitude) return;
  if (record.HasAltitude()) {
    const double current = record.GetValue(TImageDataItemType::GpsAltitude).ToDouble();
    if (!SameHeight(current, *height) && m_Settings.AutoAddAltitudeAskForOverwrite &&
        m_LastAnswer != THeightAnswer::YesToAll && m_LastAnswer != THeightAnswer::NoToAll) {
      const THeightAnswer answer = m_Host.AskOverwriteHeight(record, current, *height, moreFollow, m_EmptyFieldsOnly);
      if (answer == THeightAnswer::Cancel) {
        m_Cancelled = true;
        return;
      }
      m_LastAnswer = answer;
    }
  }
  if (!record.HasAltitude() ||
      (!m_EmptyFieldsOnly && (m_LastAnswer == THeightAnswer::Yes || m_LastAnswer == THeightAnswer::YesToAll)))
    record.SetValue(TImageDataItemType::GpsAltitude, Variant(*height));
}

}  // namespace quorvel
