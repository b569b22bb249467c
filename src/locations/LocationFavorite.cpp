/*
 * Keeps the data of one named place, compares it with other places and with images, and writes it
 * into images. For an image, MatchesImage collects the values and Matches decides, which can also
 * be given values from elsewhere. Matches and ApplyToImage walk the same table of text fields and
 * pass over texts the favourite leaves empty. ApplyToImage takes the time-zone offset from the
 * database held by the program's location cache.
 */
#include "locations/LocationFavorites.h"

#include "common/text/TextTools.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/LocationCache.h"
#include "locations/TimeZoneList.h"

#include <array>
#include <cmath>

namespace quorvel {

namespace {

// Each constructed favourite takes the next number, copies and temporary ones included, so the ids
// in a list can have gaps. Counting starts again at 1 in each run.
qint32 gNextFavoriteId = 1;

}  // namespace

TLocationFavorite::TLocationFavorite() : Id(gNextFavoriteId++) {}

TLocationFavorite::TLocationFavorite(const QString &name, int radius, double latitude, double longitude,
                                     bool autoAssign, bool snap, double altitude, const QByteArray &timeZoneId,
                                     const QString &countryCode, const QString &country, const QString &state,
                                     const QString &city, const QString &sublocation, const QStringList *keywords)
    : TLocationFavorite() {
  Name = name;
  Radius = radius;
  Latitude = latitude;
  Longitude = longitude;
  AutoAssign = autoAssign;
  Snap = snap;
  Altitude = altitude;
  TimeZoneId = timeZoneId;
  CountryCode = countryCode;
  Country = country;
  State = state;
  City = city;
  Sublocation = sublocation;
  // A null pointer stands for no keywords.
  if (keywords) Keywords = *keywords;
}

std::unique_ptr<TLocationFavorite> TLocationFavorite::CreateCopy(const TLocationFavorite &source) {
  auto copy = std::make_unique<TLocationFavorite>();
  copy->Assign(source);
  return copy;
}

void TLocationFavorite::Assign(const TLocationFavorite &source) {
  const qint32 id = Id;
  Name = source.Name;
  Latitude = source.Latitude;
  Longitude = source.Longitude;
  Radius = source.Radius;
  Altitude = source.Altitude;
  TimeZoneId = source.TimeZoneId;
  CountryCode = source.CountryCode;
  Country = source.Country;
  State = source.State;
  City = source.City;
  Sublocation = source.Sublocation;
  Keywords = source.Keywords;
  AutoAssign = source.AutoAssign;
  Snap = source.Snap;
  Id = id;
}

bool TLocationFavorite::HasAllLocationInfo() const {
  return !CountryCode.isEmpty() && !Country.isEmpty() && !State.isEmpty() && !City.isEmpty() && !Sublocation.isEmpty();
}

// The id, AutoAssign and Snap are left out, so a caller that cares about the switches compares
// them itself. Keywords must agree in order and case, because the joined lists are compared; only
// the time-zone id ignores case.
bool TLocationFavorite::IsEqual(const TLocationFavorite &other, bool compareNames) const {
  if (compareNames && Name != other.Name) return false;
  return std::fabs(Latitude - other.Latitude) <= 1e-7 && std::fabs(Longitude - other.Longitude) <= 1e-7 &&
         std::fabs(Altitude - other.Altitude) <= 1e-7 &&
         QString::fromLatin1(TimeZoneId).compare(QString::fromLatin1(other.TimeZoneId), Qt::CaseInsensitive) == 0 &&
         Radius == other.Radius && CountryCode == other.CountryCode && Country == other.Country &&
         State == other.State && City == other.City && Sublocation == other.Sublocation &&
         Keywords.join(QLatin1Char('\n')) == other.Keywords.join(QLatin1Char('\n'));
}

namespace {

struct TTextField {
  QString TLocationFavorite::*Member;
  TImageDataItemType Type;
};

const std::array<TTextField, 5> kTextFields = {{
    {&TLocationFavorite::CountryCode, TImageDataItemType::IptcCountryCode},
    {&TLocationFavorite::Country, TImageDataItemType::IptcCountry},
    {&TLocationFavorite::State, TImageDataItemType::IptcState},
    {&TLocationFavorite::City, TImageDataItemType::IptcCity},
    {&TLocationFavorite::Sublocation, TImageDataItemType::IptcSublocation},
}};

}  // namespace

bool TLocationFavorite::MatchesImage(TImageData &image) const {
  TFavoriteMatchValues values;
  values.Latitude = image.GetLatitude(0);
  values.Longitude = image.GetLongitude(0);
  const Variant altitude = image.GetValue(TImageDataItemType::GpsAltitude);
  // An altitude that is missing or no number becomes the unset value, which can then match only a
  // favourite without an altitude of its own.
  if (altitude.IsNull() || altitude.IsEmpty() || !VariantToDouble(altitude, values.Altitude))
    values.Altitude = kUnsetAltitude;
  values.Text = [&image](TImageDataItemType type) { return VariantText(image.GetValue(type)); };
  values.Keywords = VariantText(image.GetValue(TImageDataItemType::IptcKeywords));
  return Matches(values);
}

// The test is one-sided: what the favourite holds must be found in the values, not the reverse. At
// the same position, a favourite with City "Rome" and nothing else matches whatever country is
// given. Text must be callable once the favourite has a text, since calling an empty std::function
// throws.
bool TLocationFavorite::Matches(const TFavoriteMatchValues &values) const {
  if (std::fabs(values.Latitude - Latitude) > 1e-8 || std::fabs(values.Longitude - Longitude) > 1e-8) return false;
  // A favourite without a valid altitude accepts any altitude; one with 120 needs a valid altitude
  // equal to 120 within 1e-8.
  if (IsValidAltitude(Altitude) && !(IsValidAltitude(values.Altitude) && std::fabs(values.Altitude - Altitude) <= 1e-8))
    return false;
  for (const TTextField &field : kTextFields) {
    const QString &text = this->*field.Member;
    if (!text.isEmpty() && values.Text(field.Type) != text) return false;
  }
  if (Keywords.isEmpty()) return true;
  return ContainsAllLines(values.Keywords, Keywords.join(QLatin1Char('\n')));
}

void TLocationFavorite::ApplyToImage(TImageData &image, bool considerDst, bool allowSnap, bool keepPosition,
                                     TLocationFavorite *target) const {
  if (IsValidAltitude(Altitude)) {
    image.SetValue(TImageDataItemType::GpsAltitude, Variant(Altitude));
    image.MarkAutoAssigned(TImageDataItemType::GpsAltitude);
    if (target) target->Altitude = Altitude;
  }
  // The offset is looked up for the taken date, so an image without one keeps its zone, as does an
  // image for which the lookup fails.
  if (image.HasTakenDate()) {
    const double date = image.GetValue(TImageDataItemType::ExifTakenDate).ToDouble();
    double offset = kUnsetTimeZoneOffset;
    if (GetTimeZoneOffset(GetLocationCache().TZData, QString::fromLatin1(TimeZoneId), considerDst, offset, date))
      image.SetTimeZone(offset);
  }
  for (const TTextField &field : kTextFields) {
    const QString &text = this->*field.Member;
    if (text.isEmpty()) continue;
    image.SetValue(field.Type, Variant(text));
    image.MarkAutoAssigned(field.Type);
    if (target) target->*field.Member = text;
  }
  if (!Keywords.isEmpty()) image.AddValue(TImageDataItemType::IptcKeywords, Variant(Keywords.join(QLatin1Char('\n'))));
  // Snapping moves the image to the favourite's centre; the direction and the coordinates at index
  // 1 are passed back in as they were.
  if (allowSnap && Snap && !keepPosition)
    image.SetPosition(true, image.FDirectionRef, Latitude, Longitude, image.GetImageDirection(), image.GetLatitude(1),
                      image.GetLongitude(1), true);
}

}  // namespace quorvel
