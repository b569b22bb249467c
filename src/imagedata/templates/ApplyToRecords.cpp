/*
 * Carries chosen metadata fields of one record over to others. ApplyToRecords passes each target
 * to ApplyToRecord, which loads both records and then handles the listed fields one by one in the
 * caller's order. Most fields are plain copies; positions, lists and dates have their own cases,
 * steered by the caller's flags. Keywords derived from fields and the GPS cleanup come once, after
 * the loop, because they depend on the values it has set.
 */
#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"

#include <cmath>

namespace quorvel {

namespace {

// Lines of b that a lacks, ignoring case.
QStringList LinesMissingFrom(const QStringList &a, const QStringList &b) {
  QStringList missing;
  for (const QString &line : b) {
    if (!a.contains(line, Qt::CaseInsensitive)) missing.append(line);
  }
  return missing;
}

bool HasGeoTagLines(const QStringList &lines) {
  TKeywordList keywords;
  for (const QString &line : lines) keywords.append({line, 0});
  return HasGeoTags(keywords);
}

// Applies the lines the source added to and removed from its list since it was read.
void ApplyListChanges(TImageData &source, TImageData &target, TField type) {
  // With "boat, sea" as read and "Sea, harbour" now, "boat" is removed from the target and
  // "harbour" added. "Sea" counts as unchanged because case is ignored, and the target's other
  // lines are not touched.
  const QStringList original = SplitLines(VariantText(source.GetOriginalValue(type)));
  const QStringList current = SplitLines(VariantText(source.GetValue(type)));
  for (const QString &line : LinesMissingFrom(current, original)) target.RemoveValue(type, Variant(line));
  for (const QString &line : LinesMissingFrom(original, current)) target.AddValue(type, Variant(line));
  if (HasGeoTagLines(current)) target.UpdateGeoTags();
}

// The fallback is also returned when a failed conversion has already written to number.
double NumberOr(const Variant &value, double fallback) {
  double number = fallback;
  return VariantToDouble(value, number) ? number : fallback;
}

}  // namespace

void TImageData::ApplyToRecords(const std::vector<std::shared_ptr<TImageData>> &targets,
                                const TImageDataItemTypeDynArray &fields, bool keywordChangesOnly, bool replaceLists,
                                bool suppCategoryChangesOnly, bool takenZoneOnly, bool createdZoneOnly,
                                bool releaseZoneOnly, bool addGeoTags, TImageDataItemTypeSet keywordFields) {
  for (const auto &target : targets) {
    if (target == nullptr || target.get() == this) continue;
    ApplyToRecord(*target, fields, keywordChangesOnly, replaceLists, suppCategoryChangesOnly, takenZoneOnly,
                  createdZoneOnly, releaseZoneOnly, addGeoTags, keywordFields);
  }
}

void TImageData::ApplyToRecord(TImageData &target, const TImageDataItemTypeDynArray &fields, bool keywordChangesOnly,
                               bool replaceLists, bool suppCategoryChangesOnly, bool takenZoneOnly,
                               bool createdZoneOnly, bool releaseZoneOnly, bool addGeoTags,
                               TImageDataItemTypeSet keywordFields) {
  if (&target == this) return;
  // The loop reads members such as FTakenZone directly as well as through getters, so both records
  // are loaded first.
  EnsureLoaded();
  target.EnsureLoaded();
  for (TField type : fields) {
    switch (type) {
      case TField::GpsCoordinates:
        // SetPosition takes position, direction and destination together. Index 0 is the position
        // and 1 the destination; the parts not being copied are handed back from the target
        // itself.
        target.SetPosition(true, target.FDirectionRef, GetLatitude(0), GetLongitude(0), target.GetImageDirection(),
                           target.GetLatitude(1), target.GetLongitude(1), true);
        if (addGeoTags) target.UpdateGeoTags();
        break;
      case TField::GpsImageDirection:
        // The direction takes the source's FDirectionRef with it, since the angle means little
        // without its reference.
        target.SetPosition(true, FDirectionRef, target.GetLatitude(0), target.GetLongitude(0), GetImageDirection(),
                           target.GetLatitude(1), target.GetLongitude(1), true);
        break;
      case TField::GpsDestCoordinates:
        target.SetPosition(true, target.FDirectionRef, target.GetLatitude(0), target.GetLongitude(0),
                           target.GetImageDirection(), GetLatitude(1), GetLongitude(1), true);
        break;
      case TField::IptcCountry:
        // The country code goes along with the country, so the target cannot end up with the name
        // of one and the code of another.
        target.SetValue(TField::IptcCountry, GetValue(TField::IptcCountry));
        target.SetValue(TField::IptcCountryCode, GetValue(TField::IptcCountryCode));
        break;
      case TField::IptcKeywords:
      case TField::IptcSuppCategories:
        if (type == TField::IptcKeywords ? keywordChangesOnly : suppCategoryChangesOnly)
          ApplyListChanges(*this, target, type);
        else if (replaceLists)
          target.SetValue(type, GetValue(type));
        else
          target.MergeListValue(type, VariantText(GetValue(type)));
        break;
      case TField::ExifTakenDate:
        // A pending shift goes ahead of takenZoneOnly: the target gets the shift, not the source's
        // date, and its zone is not set here.
        if (std::fabs(FTakenDateShift) > 1e-7) {
          target.SetTakenDateShift(FTakenDateShift);
        } else if (!takenZoneOnly) {
          target.SetValue(TField::ExifTakenDate, GetValue(TField::ExifTakenDate));
          // The zone is set here even when only the zone was asked for, provided the target has a
          // date to go with it: a missing, unreadable or zero date skips it.
          target.SetTimeZone(FTakenZone);
        } else if (NumberOr(target.GetValue(TField::ExifTakenDate), 0) != 0) {
          target.SetTimeZone(FTakenZone);
        }
        break;
      case TField::IptcCreatedDate:
        // The zone-only flag is tested first, so it leaves the target's date and sync setting
        // alone even when the source is in sync.
        if (createdZoneOnly) {
          target.SetCreatedDateTimeZone(FCreatedZone);
        } else if (FCreatedDateSync) {
          target.SetSyncCreatedDate(true);
        } else {
          target.SetValue(TField::IptcCreatedDate, GetValue(TField::IptcCreatedDate));
          target.SetCreatedDateTimeZone(FCreatedZone);
          target.SetSyncCreatedDate(false);
        }
        break;
      case TField::IptcReleaseDate:
        if (!releaseZoneOnly) target.SetValue(TField::IptcReleaseDate, GetValue(TField::IptcReleaseDate));
        target.SetReleaseDateTimeZone(FReleaseZone);
        break;
      default:
        target.SetValue(type, GetValue(type));
        break;
    }
  }
  // This must follow the loop so that the keywords are built from the new field values.
  target.UpdateKeywordsFromFields(keywordFields);
  target.ClearGpsDataWithoutPosition();
}

}  // namespace quorvel
