/*
 * Keeps the fixed properties of the record fields in two constant tables indexed by the ordinal of
 * the type, and answers questions about a field from them. FieldInfoOf turns a type into its row
 * for most lookups, while the searches by key and by field number scan the rows the other way and
 * return Dummy when nothing matches. Captions take their catalogue number from the second table
 * and pass through a translation function. Since position alone ties a row to its type, both
 * tables and the enumeration have to change together.
 */
#include "imagedata/record/ImageDataFields.h"

#include "common/base/Errors.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"

#include <array>

namespace quorvel {

namespace {

using K = TImageDataValueKind;

// Where a field can occur besides the current value.
enum SourceBits : uint8_t { E = 1, I = 2, X = 4 };

// One row of kFields. A new field needs its row at the position of its ordinal, or the rows after
// it would describe the wrong types.
struct FieldInfo {
  const char *key;
  // Separate from the ordinal: FocalLength is row 6 but has number 5. The value -1 marks a field
  // that has no number.
  int number;
  int category;
  // Counts from 1, as GetImageDataItemGroupCaption expects; only the Dummy row has 0.
  int group;
  TImageDataValueKind kind;
  // A sum of SourceBits, so E | X is stored as 5. With 0 the field occurs in none of the embedded
  // sources or the sidecar.
  uint8_t sources;
};

// One row per field, in ordinal order.
constexpr std::array<FieldInfo, kImageDataItemTypeCount> kFields{{
    {"", -1, 0, 0, K::None, 0},                                // Dummy
    {"", -1, 1, 7, K::None, 0},                                // Filename
    {"FileSize", 1, 1, 7, K::Number, 0},
    {"FileDate", 2, 1, 7, K::Date, 0},
    {"CameraMake", 8, 3, 6, K::Line, E | X},
    {"CameraModel", 9, 3, 6, K::Line, E | X},
    {"FocalLength", 5, 3, 6, K::Number, E | X},
    {"FocalLength35mm", 10, 3, 6, K::Number, E | X},
    {"Aperture", 4, 3, 6, K::Number, E | X},
    {"ExposureTime", 6, 3, 6, K::Line, E | X},
    {"ISO", 7, 3, 6, K::Number, E | X},
    {"Lens", 58, 3, 6, K::Line, X},
    {"Owner", 59, 3, 6, K::Line, X},
    {"ImageResolution", 20, 2, 7, K::Line, 0},
    {"ImageMPixels", 21, 2, 7, K::Number, 0},
    {"Coordinates", 11, 4, 1, K::Line, E},
    {"Altitude", 12, 4, 1, K::Number, E | X},
    {"GpsDate", 13, 4, 4, K::Date, E | X},
    {"Speed", 14, 4, 1, K::Number, E | X},
    {"GpsDestCoordinates", 57, 4, 1, K::Line, E | X},
    {"GpsDirection", 56, 4, 1, K::Number, E | X},
    {"GpsTrackDirection", 61, 4, 1, K::Number, E},
    {"CountryCode", 16, 5, 1, K::Line, I | X},
    {"Country", 17, 5, 1, K::Line, I | X},
    {"State", 18, 5, 1, K::Line, I | X},
    {"City", 19, 5, 1, K::Line, I | X},
    {"Sublocation", 51, 5, 1, K::Line, I | X},
    {"Rating", 52, 5, 2, K::Number, E | X},
    {"Label", 60, 5, 2, K::Line, X},
    {"Caption", 22, 5, 2, K::Text, E | I | X},
    {"SpecialInstructions", 23, 5, 2, K::Text, I | X},
    {"ObjectName", 24, 5, 2, K::Line, I | X},
    {"Headline", 25, 5, 2, K::Line, I | X},
    {"Credit", 28, 5, 2, K::Line, I | X},
    {"Copyright", 29, 5, 2, K::Text, E | I | X},
    {"Artist", 54, 5, 2, K::Line, E | I | X},
    {"CaptionWriter", 30, 5, 2, K::Line, I | X},
    {"Source", 31, 5, 2, K::Line, I | X},
    {"Url", 32, 5, 2, K::Line, I | X},
    {"Category", 33, 5, 3, K::Line, I | X},
    {"SuppCategories", 34, 5, 3, K::List, I | X},
    {"Keywords", 35, 5, 3, K::List, I | X},
    {"People", 55, 5, 3, K::List, X},
    {"TakenDate", 3, 3, 4, K::Date, E | X},
    {"CreatedDate", 36, 5, 4, K::Date, I | X},
    {"ReleaseDate", 37, 5, 4, K::Date, I | X},
    {"EditStatus", 38, 5, 2, K::Line, I},
    {"Priority", 39, 5, 2, K::Line, I},
    {"ObjectCycle", 40, 5, 2, K::Line, I},
    {"Software", 41, 5, 2, K::Line, I},
    {"SoftwareVersion", 42, 5, 2, K::Line, I},
    {"Byline", 26, 5, 5, K::Line, I | X},
    {"BylineTitle", 27, 5, 5, K::Line, I | X},
    {"ContactAddress", 43, 5, 5, K::Text, I | X},
    {"ContactCity", 44, 5, 5, K::Line, X},
    {"ContactPostalCode", 46, 5, 5, K::Line, X},
    {"ContactRegion", 45, 5, 5, K::Line, X},
    {"ContactCountry", 47, 5, 5, K::Line, X},
    {"ContactPhone", 48, 5, 5, K::Line, X},
    {"ContactEMail", 49, 5, 5, K::Line, X},
    {"ContactUrl", 50, 5, 5, K::Line, X},
    {"ForeignKeys", 53, 1, 7, K::List, 0},
}};

// An ordinal out of range falls back to the Dummy row, so callers get an empty key, number -1,
// kind None and no sources instead of reading past the table.
const FieldInfo &FieldInfoOf(TImageDataItemType type) {
  int ordinal = Ord(type);
  if (ordinal < 0 || ordinal >= kImageDataItemTypeCount) return kFields[0];
  return kFields[ordinal];
}

// Caption of each field in ordinal order: catalogue (1 or 2) and number; 0 for none.
struct CaptionRef {
  int catalog;
  quint16 number;
};
// Runs parallel to kFields. Leaving out a row would still compile, because the array fills its end
// with zeros, but the captions after the gap would shift by one field.
constexpr std::array<CaptionRef, kImageDataItemTypeCount> kCaptions{{
    {0, 0},    {1, 27},   {1, 214},  {1, 215},  {1, 217},  {1, 218},  {1, 201},  {1, 201},  {1, 200},
    {1, 202},  {1, 203},  {2, 331},  {2, 332},  {1, 211},  {1, 216},  {1, 204},  {1, 205},  {1, 441},
    {1, 442},  {2, 330},  {2, 306},  {2, 307},  {1, 206},  {1, 207},  {1, 208},  {1, 209},  {1, 210},
    {1, 1138}, {2, 406},  {1, 412},  {1, 413},  {1, 414},  {1, 415},  {1, 418},  {1, 419},  {2, 135},
    {1, 420},  {1, 421},  {1, 422},  {1, 423},  {1, 424},  {1, 425},  {2, 301},  {1, 199},  {1, 426},
    {1, 427},  {1, 428},  {1, 429},  {1, 430},  {1, 431},  {1, 432},  {1, 416},  {1, 417},  {1, 433},
    {1, 434},  {1, 436},  {1, 208},  {1, 437},  {1, 438},  {1, 439},  {1, 440},  {1, 1246},
}};

}  // namespace

QByteArray GetImageDataItemKey(TImageDataItemType type) { return QByteArray(FieldInfoOf(type).key); }

// Upper and lower case are equal here, so "filesize" finds FileSize. An empty key stops at the
// Dummy row, so Filename, whose key is empty too, can't be found this way.
TImageDataItemType FindImageDataItemType(const QByteArray &key) {
  for (int i = 0; i < kImageDataItemTypeCount; ++i) {
    if (key.compare(kFields[i].key, Qt::CaseInsensitive) == 0) return ItemTypeFromOrd(i);
  }
  return TImageDataItemType::Dummy;
}

int GetImageDataItemFieldNumber(TImageDataItemType type) { return FieldInfoOf(type).number; }

TImageDataItemType FindImageDataItemTypeByFieldNumber(int number) {
  // Dummy and Filename both hold -1, so a negative number must not reach the search.
  if (number < 0) return TImageDataItemType::Dummy;
  for (int i = 0; i < kImageDataItemTypeCount; ++i) {
    if (kFields[i].number == number) return ItemTypeFromOrd(i);
  }
  return TImageDataItemType::Dummy;
}

// Unlike the lookups through FieldInfoOf, this has no fallback: the type must be a real field, and
// Dummy fails the assertion as well.
int GetImageDataItemCategory(TImageDataItemType type) {
  int ordinal = Ord(type);
  QelAssert(ordinal >= 1 && ordinal < kImageDataItemTypeCount, "Category doesn't exist");
  return kFields[ordinal].category;
}

int GetImageDataItemGroup(TImageDataItemType type) {
  int ordinal = Ord(type);
  QelAssert(ordinal >= 1 && ordinal < kImageDataItemTypeCount, "Category doesn't exist");
  return kFields[ordinal].group;
}

TImageDataValueKind GetImageDataItemValueKind(TImageDataItemType type) { return FieldInfoOf(type).kind; }

// The current value exists for any type, and a source not listed gives false. Keywords, with I |
// X, answers true for IPTC, XMP and the sidecar but false for Exif.
bool IsImageDataItemInSource(TImageDataItemType type, int source) {
  switch (source) {
    case SourceCurrent:
      return true;
    case SourceExif:
      return (FieldInfoOf(type).sources & E) != 0;
    case SourceIptc:
      return (FieldInfoOf(type).sources & I) != 0;
    case SourceXmp:
    // The sidecar has no bit of its own and holds the same fields as embedded XMP.
    case SourceSidecar:
      return (FieldInfoOf(type).sources & X) != 0;
    default:
      return false;
  }
}

// Lists count as text, too. SetSourceText relies on this to choose how it gets access to an item.
bool IsTextValueKind(TImageDataValueKind kind) {
  return kind == TImageDataValueKind::Line || kind == TImageDataValueKind::Text ||
         kind == TImageDataValueKind::List;
}

QString GetImageDataItemGroupCaption(int group) {
  static constexpr quint16 kGroupTexts[] = {1066, 1067, 1068, 1069, 1070, 1071, 1072};
  if (group < GroupLocation || group > GroupFile) return QStringLiteral("Unknown");
  // Groups count from 1 and the array from 0, so group 4 reads index 3, which is text 1069.
  return GetCatalogText(kGroupTexts[group - 1]);
}

QString GetImageDataItemCaption(TImageDataItemType type, bool contactPrefix) {
  return GetImageDataItemCaptionWith(type, contactPrefix, TranslateText);
}

// The prefix goes through the same translate function as the caption, so both come out in one
// language.
QString GetImageDataItemCaptionWith(TImageDataItemType type, bool contactPrefix,
                                    const std::function<QString(const QString &)> &translate) {
  int ordinal = Ord(type);
  QString caption;
  if (ordinal > 0 && ordinal < kImageDataItemTypeCount) {
    const CaptionRef &ref = kCaptions[static_cast<size_t>(ordinal)];
    // Any catalogue other than 1 means the second one; the test above has already kept out Dummy
    // with its 0.
    caption = ref.catalog == 1 ? GetCatalogTextWith(ref.number, translate) : GetCatalogText2With(ref.number, translate);
    // Both focal lengths share catalogue text 201, and only this suffix tells them apart.
    if (type == TImageDataItemType::ExifFocalLength35mm) caption += QStringLiteral(" (35mm)");
    // The prefix separates fields that share a text: State and ContactRegion both use 208. The
    // range relies on the contact fields standing together in the enumeration, from the byline to
    // the contact URL.
    if (contactPrefix && ordinal >= Ord(TImageDataItemType::IptcByline) &&
        ordinal <= Ord(TImageDataItemType::IptcContactUrl))
      caption = GetCatalogTextWith(453, translate) + u' ' + caption;
  }
  // Dummy and ordinals out of range arrive here with an empty caption and throw.
  if (caption.isEmpty())
    throw AssertionError(QStringLiteral("Field %1 Has no Caption").arg(ordinal));
  return caption;
}

// Only labels the caption and converts no value, so the number shown beside it must already be in
// the matching unit. The imperial flag matters for altitude and speed alone.
QString AddImageDataItemUnit(TImageDataItemType type, const QString &caption, bool imperial) {
  switch (type) {
    case TField::ExifFocalLength:
    case TField::ExifFocalLength35mm:
      return caption + QStringLiteral(" [mm]");
    case TField::ExifExposureTime:
      return caption + QStringLiteral(" [s]");
    case TField::GpsAltitude:
      return caption + (imperial ? QStringLiteral(" [ft]") : QStringLiteral(" [m]"));
    case TField::GpsSpeed:
      return caption + (imperial ? QStringLiteral(" [mph]") : QStringLiteral(" [km/h]"));
    case TField::GpsImageDirection:
    case TField::GpsTrackDirection:
      return caption + QStringLiteral(" [\u00B0]");
    default:
      return caption;
  }
}

// Listed by hand because the other GPS fields lie between the coordinates and the country code. It
// is narrower than group 1, which also holds altitude, speed and directions.
TImageDataItemTypeDynArray GetLocationItemTypes() {
  return {TField::GpsCoordinates, TField::IptcCountryCode, TField::IptcCountry,
          TField::IptcState,      TField::IptcCity,        TField::IptcSublocation};
}

TImageDataItemTypeDynArray GetGpsItemTypes() {
  TImageDataItemTypeDynArray types;
  // Goes by ordinal and not by group, so GpsDate is included although its group is 4. A type
  // inserted between these two ends joins the list by itself.
  for (int i = Ord(TImageDataItemType::GpsCoordinates); i <= Ord(TImageDataItemType::GpsTrackDirection); ++i)
    types.push_back(ItemTypeFromOrd(i));
  return types;
}

}  // namespace quorvel
