/*
 * Looks up altitudes and time zones for a list of images and words the message about those left
 * without one. Both loops share a shape: read the cancel flag, pass over an image without a valid
 * position, ask the supplied source, write a usable answer straight into the record, report the
 * step. A cancel or failed request ends the loop at once, so values already written to earlier
 * images stay and are counted in the result.
 */
#include "editing/EditLookups.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <QDateTime>

#include <cmath>

namespace quorvel {

namespace {

bool ReadPosition(TImageData &image, double &latitude, double &longitude) {
  latitude = image.GetLatitude(0);
  longitude = image.GetLongitude(0);
  return IsValidCoordinate(latitude, longitude);
}

}  // namespace

TLookupRun GetAltitudes(const std::vector<std::shared_ptr<TImageData>> &images, const TAltitudeSource &source,
                        const std::atomic<bool> &cancel, const std::function<void()> &step) {
  TLookupRun run;
  for (const auto &image : images) {
    if (cancel) {
      run.Cancelled = true;
      break;
    }
    double latitude = 0;
    double longitude = 0;
    // Asking for an unset position would store whatever the service answers for (0, 0).
    if (ReadPosition(*image, latitude, longitude)) {
      // Preset to the "none" value, so a source that succeeds without setting a height leaves the
      // image unchanged. Heights of 0 or below sea level, such as -400, still pass the test after
      // the call.
      double height = -10000;
      if (!source(latitude, longitude, height)) {
        run.Failed = true;
        break;
      }
      if (height > -10000) {
        image->SetValue(TImageDataItemType::GpsAltitude, Variant(height));
        ++run.Found;
      }
    }
    if (step) step();
  }
  return run;
}

TLookupRun GetTimeZones(const std::vector<std::shared_ptr<TImageData>> &images, const TTimeZoneSource &source,
                        const std::atomic<bool> &cancel, const std::function<void()> &step,
                        const std::function<void(int index, const QString &zoneId)> &zoneFound) {
  TLookupRun run;
  for (size_t i = 0; i < images.size(); ++i) {
    if (cancel) {
      run.Cancelled = true;
      break;
    }
    TImageData &image = *images[i];
    double latitude = 0;
    double longitude = 0;
    if (ReadPosition(image, latitude, longitude)) {
      double date = 0;
      // The zone of the date the photo will have: a pending shift may cross a daylight-saving change.
      if (VariantToDouble(image.GetValue(TImageDataItemType::ExifTakenDate), date) && date > 0)
        date += image.TakenDateShift();
      else
        date = ToDateTimeValue(QDateTime::currentDateTime());
      QString zoneId;
      double offset = 1000;
      if (!source(date, latitude, longitude, zoneId, offset)) {
        run.Failed = true;
        break;
      }
      // The offset is a fraction of a day, so +02:00 is about 0.083; the preset 1000 fails here
      // when the source found no zone.
      if (std::fabs(offset) < 1) {
        if (zoneFound) zoneFound(static_cast<int>(i), zoneId);
        image.SetTimeZone(offset);
        ++run.Found;
      }
    }
    // Reached for skipped images and empty answers too, so progress counts images handled, not
    // values found.
    if (step) step();
  }
  return run;
}

QString MissingLookupText(TLookupKind kind, int found, int count) {
  if (found >= count) return {};
  const bool altitude = kind == TLookupKind::Altitude;
  if (count == 1)
    return TranslateText(altitude ? QStringLiteral("No altitude found for specified coordinates.")
                                  : QStringLiteral("No timezone found for specified coordinates."));
  // The first number is the images that went without: 3 found of 5 reads 2/5.
  return SafeWideFormat(
      TranslateText(altitude ? QStringLiteral("No altitude found for the specified coordinates of %d/%d images.")
                             : QStringLiteral("No timezone found for the specified coordinates of %d/%d images.")),
      count - found, count);
}

}  // namespace quorvel
