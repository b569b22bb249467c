/*
 * Fills the five IPTC location fields of images from their coordinates. Each image takes its
 * values from a nearby image already changed in this run, or else from a GeoNames lookup, where
 * the user may pick among several candidates. Existing differing values can lead to an overwrite
 * question before anything is written. Answers to both questions live outside the loop and so
 * carry over to later images. The questions go through a dialogs object that must be set
 * beforehand; without one the first candidate is taken and a conflict that needs asking ends the
 * run.
 */
#include "locations/LocationInfoForImages.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "locations/GeoNames.h"
#include "locations/LocationCache.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

TLocationDialogs *gDialogs = nullptr;

// The order is shared with ValuesOf and the values array, which are matched to these fields by
// index; change them together.
constexpr std::array<TImageDataItemType, 5> kLocationFields = {
    TImageDataItemType::IptcCountryCode, TImageDataItemType::IptcCountry, TImageDataItemType::IptcState,
    TImageDataItemType::IptcCity, TImageDataItemType::IptcSublocation};

TImageDataItemTypeSet AllFields() {
  TImageDataItemTypeSet set = 0;
  for (TImageDataItemType type : kLocationFields) set |= ItemTypeBit(type);
  return set;
}

// A value that cannot be turned into text counts as empty, so the run treats the field as free to
// fill.
QString FieldValueText(TImageData &image, TImageDataItemType type) {
  const Variant value = image.GetValue(type);
  if (value.IsNull() || value.IsEmpty()) return QString();
  try {
    return value.ToString();
  } catch (const std::exception &) {
    return QString();
  }
}

bool Cancelled(const TLocationInfoOptions &options) {
  return options.IsCancelled && options.IsCancelled();
}

std::array<QString, 5> ValuesOf(const TLocationInfo &candidate) {
  return {QString::fromLatin1(candidate.CountryCode), candidate.Country, candidate.State, candidate.City,
          candidate.Sublocation};
}

}  // namespace

void SetLocationDialogs(TLocationDialogs *dialogs) { gDialogs = dialogs; }

TLocationDialogs *GetLocationDialogs() { return gDialogs; }

// Puts the service's own message first, if there is one, then the address without its trailing
// slash and the general advice.
QString LocationRequestFailedText(const QString &errorText, const QString &baseUrl) {
  QString base = baseUrl;
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);
  const QString text =
      base + QStringLiteral("\r\n\r\n") +
      Tr("An error or timeout occured while retrieving\r\nlocation information from the web.\r\n\r\nMaybe there's no "
         "response from the webserver\r\nat the moment. Please retry later...");
  return errorText.isEmpty() ? text : errorText + QStringLiteral("\r\n\r\n") + text;
}

// The result counts images dealt with, including those the user refused. A failed request or a
// dismissed question also adds all images left: with 5 images and a failure at k = 2 it is 2 + 3 =
// 5. A stop through IsCancelled adds nothing, and images without candidates are not counted.
int GetLocationInfoForImages(const std::vector<std::shared_ptr<TImageData>> &images,
                             const TLocationInfoOptions &options, QString &errorText) {
  TWaitCursorScope busy;
  const TGeoNamesSettings &settings = GetGeoNamesSettings();
  TGeoNames lookup(settings, GetLocationCache(), GetGeoNamesClient(), options.CountryNamesLanguage);
  std::vector<std::unique_ptr<TLocationInfo>> remembered;
  std::vector<int> changed;
  // Starting with mrNo makes the first conflict ask; the value has no effect on images without a
  // conflict.
  int lastAnswer = mrNo;
  bool emptyOnly = false;
  bool nearestForAll = false;
  int result = 0;

  std::vector<std::shared_ptr<TImageData>> work;
  for (const auto &image : images)
    if (image && image->HasPosition(0) && !image->AreAutoAssigned(AllFields())) work.push_back(image);
  if (work.empty()) return 0;

  const TChangeGroup group(options.History);
  const int count = static_cast<int>(work.size());
  for (int k = 0; k < count; ++k) {
    TImageData &image = *work[static_cast<size_t>(k)];
    const double latitude = image.GetLatitude(0);
    const double longitude = image.GetLongitude(0);
    std::array<QString, 5> values;
    bool reused = false;
    if (count > 1) {
      // Within 1e-4 degrees, about 11 m in latitude, the earlier image's present field values are
      // taken over, which saves both the request and the candidate question.
      for (int earlier : changed) {
        TImageData &other = *work[static_cast<size_t>(earlier)];
        if (std::fabs(other.GetLatitude(0) - latitude) <= 1e-4 && std::fabs(other.GetLongitude(0) - longitude) <= 1e-4) {
          for (size_t f = 0; f < kLocationFields.size(); ++f) values[f] = FieldValueText(other, kLocationFields[f]);
          reused = true;
          break;
        }
      }
    }
    if (!reused) {
      if (!lookup.GetLocationInfo(latitude, longitude, errorText)) {
        MessageDlgCentered(options.Owner, LocationRequestFailedText(errorText, settings.GetBaseUrl()), mtError, mbOK);
        result += count - k;
        break;
      }
      // The request itself worked here, but the service answered with a problem; this ends the run
      // like a failed request.
      if (!errorText.isEmpty()) {
        MessageDlgCentered(options.Owner,
                           QStringLiteral("%1\r\n\r\n%2").arg(Tr("GeoNames reports the following problem:"), errorText),
                           mtError, mbOK);
        result += count - k;
        break;
      }
      if (!lookup.HasItems()) continue;
      const TLocationInfo *chosen = lookup.GetItem(0);
      if (options.ShowSelection && !nearestForAll && lookup.GetCount() > 1) {
        const TLocationInfo *known = nullptr;
        // Looks for a candidate the user already chose "for all", compared by key, and takes the
        // remembered copy without asking again.
        for (const auto &candidate : lookup.Items) {
          for (const auto &kept : remembered)
            if (kept->GetKey() == candidate->GetKey()) {
              known = kept.get();
              break;
            }
          if (known) break;
        }
        if (known) {
          chosen = known;
        } else {
          // Esc while the request ran: no question whose answer would be thrown away.
          if (Cancelled(options)) break;
          bool further = false;
          // Tells the dialog whether some later image lies at a different position. If all the
          // others share this one, further stays false.
          for (int later = k + 1; later < count && !further; ++later) {
            TImageData &next = *work[static_cast<size_t>(later)];
            further = !SameCoordinate(next.GetLatitude(0), latitude, next.GetLongitude(0), longitude, 1e-8);
          }
          TLocationCandidateChoice choice;
          if (gDialogs)
            choice = gDialogs->SelectLocationCandidate(options.Owner, lookup.Items, &image, count > 1 && further,
                                                       options.CountryNamesLanguage, options.StateList,
                                                       options.CityList, options.SublocationList, options.SettingsFile,
                                                       options.Miles);
          else
            choice.Index = 0;
          // An index outside the list means no choice was made and stops the whole run, not just
          // this image.
          if (choice.Index < 0 || choice.Index >= lookup.GetCount()) {
            result += count - k;
            break;
          }
          chosen = lookup.GetItem(choice.Index);
          if (choice.NearestForAll) nearestForAll = true;
          // A copy is stored, so the remembered choice does not depend on what lookup.Items holds
          // for later images.
          if (choice.ForAll) remembered.push_back(std::make_unique<TLocationInfo>(*chosen));
        }
      }
      values = ValuesOf(*chosen);
    }

    bool hasEmpty = false;
    bool conflict = false;
    for (size_t f = 0; f < kLocationFields.size(); ++f) {
      const QString current = FieldValueText(image, kLocationFields[f]);
      if (current.isEmpty()) hasEmpty = true;
      else if (current != values[f] && !image.AreAutoAssigned(ItemTypeBit(kLocationFields[f]))) conflict = true;
    }
    // Asks again only after a plain Yes or No; any other answer that let the run continue holds
    // for the remaining images.
    if (options.AskForOverwrite && conflict && (lastAnswer == mrYes || lastAnswer == mrNo)) {
      if (Cancelled(options)) break;
      const QStringList oldValues = {
          FieldValueText(image, TImageDataItemType::IptcCountryCode) + QStringLiteral(" / ") +
              FieldValueText(image, TImageDataItemType::IptcCountry),
          FieldValueText(image, TImageDataItemType::IptcState), FieldValueText(image, TImageDataItemType::IptcCity),
          FieldValueText(image, TImageDataItemType::IptcSublocation)};
      const QStringList newValues = {values[0] + QStringLiteral(" / ") + values[1], values[2], values[3], values[4]};
      lastAnswer = gDialogs ? gDialogs->AskOverwrite(options.Owner, oldValues, newValues, image.GetFileName(),
                                                     k < count - 1, emptyOnly)
                            : mrCancel;
      if (lastAnswer == mrCancel) {
        result += count - k;
        break;
      }
    }
    const bool refused = options.AskForOverwrite && conflict && lastAnswer != mrYes && lastAnswer != mrYesToAll;
    // When only empty fields may be filled and a conflicting image has none, it is skipped before
    // a history entry is made for it.
    if (!refused && !(!hasEmpty && emptyOnly && conflict)) {
      // Has to come before the first SetValue if the entry is to capture the old values.
      if (options.History) options.History->AddChange(work[static_cast<size_t>(k)]);
      for (size_t f = 0; f < kLocationFields.size(); ++f) {
        if (image.AreAutoAssigned(ItemTypeBit(kLocationFields[f]))) continue;
        if (!FieldValueText(image, kLocationFields[f]).isEmpty() && emptyOnly) continue;
        image.SetValue(kLocationFields[f], Variant(values[f]));
        // Marks the image, once, as a source of values for later images nearby.
        if (std::find(changed.begin(), changed.end(), k) == changed.end()) changed.push_back(k);
      }
      // Runs after the loop above so that the keywords are taken from the new field values.
      image.UpdateKeywordsFromFields(options.KeywordFields);
      image.SetImageDirectionFromTrack(options.DirectionFromTrack, true);
    }
    ++result;
    if (count >= 2) {
      if (options.OnProgress) options.OnProgress();
      // Lets pending input such as Esc be handled, which is why cancelling is checked right after
      // it. The current image is already written and counted by then.
      QCoreApplication::processEvents();
      if (Cancelled(options)) break;
    }
  }
  return result;
}

}  // namespace quorvel
