/*
 * Decides whether an image or a bare file name satisfies a tree of search conditions, and lets
 * quick filters edit that tree. A group combines its children with AND or OR and passes the
 * reference points down; a leaf reads one value from the image record and tests it with its
 * operator. File names can be tested in a separate pass that needs no metadata and skips
 * conditions it cannot judge. Groups own their children through raw pointers, and a dying child
 * takes itself out of its group, so code that frees children first collects them in a list of its
 * own.
 */
#include "search/ImageSearch.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/record/ImageDataLines.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoDistance.h"
#include "search/MatchPtn.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace quorvel {

namespace {

using TextOp = TImageSearchTextOperator;

// The name after the folder part.
QString NameWithoutFolder(const QString &fileName) {
  // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name; "a/b.jpg" gives
  // "b.jpg".
  return fileName.mid(fileName.lastIndexOf(u'/') + 1);
}

QString ExtensionOf(const QString &fileName) {
  // The folder goes first, so a dot in it is not taken for an extension: "v1.2/readme" has none.
  const QString name = NameWithoutFolder(fileName);
  const qsizetype dot = name.lastIndexOf(u'.');
  // The last dot counts, so "a.tar.gz" gives "gz"; at most ten characters are kept.
  return dot < 0 ? QString() : name.mid(dot + 1).left(10);
}

// Turns a negative operator into its opposite. The text condition tests the positive form on each
// field or line and negates the final result once.
TextOp PositiveOperator(TextOp op) {
  switch (op) {
    case TextOp::NotEqual: return TextOp::Equal;
    case TextOp::HasNot: return TextOp::Has;
    case TextOp::IsNotEmpty: return TextOp::IsEmpty;
    default: return op;
  }
}

using CoordOp = TImageSearchCoordinateOperator;
using CompareOp = TImageSearchCompareOperator;
using DateKind = TImageSearchDateKind;

bool IsNullOrEmpty(const Variant &value) { return value.IsNull() || value.IsEmpty(); }

// -1, 0 or 1; values within the tolerance are equal.
int Compare(double a, double b, double tolerance) {
  // The tolerance is tested before the order, so a value just below another is equal to it and not
  // less.
  if (std::fabs(a - b) <= tolerance) return 0;
  return a < b ? -1 : 1;
}

// Two instants closer than a millisecond are equal.
int CompareDates(double a, double b) {
  if (std::fabs(a - b) < kOneMillisecond) return 0;
  return a < b ? -1 : 1;
}

// Takes the sign from Compare or CompareDates. The callers have dealt with missing values before
// they get here, so a value exists: IsEmpty fails and IsNotEmpty holds.
bool OperatorHolds(CompareOp op, int comparison) {
  switch (op) {
    case CompareOp::Equal: return comparison == 0;
    case CompareOp::NotEqual: return comparison != 0;
    case CompareOp::Less: return comparison < 0;
    case CompareOp::LessOrEqual: return comparison <= 0;
    case CompareOp::Greater: return comparison > 0;
    case CompareOp::GreaterOrEqual: return comparison >= 0;
    case CompareOp::IsEmpty: return false;
    case CompareOp::IsNotEmpty: return true;
  }
  return false;
}

// Midnight is built as UTC to keep the clock reading free of daylight-saving shifts; the date
// condition's default value is built the same way.
double StartOfDay(const QDate &date) { return ToDateTimeValue(QDateTime(date, QTime(0, 0), Qt::UTC)); }

// The fraction of a day: 2.75 gives 0.75, which is 18:00. Days before the epoch are negative but
// their fraction still counts forward from midnight, so -1.25 gives 0.25, 06:00.
double TimeOfDay(double value) { return std::fabs(value - std::trunc(value)); }

// The factor a distance in metres is divided by to get the unit: 30.48 m / 0.3048 is 100 feet.
double MetresIn(TImageSearchDistanceUnit unit) {
  switch (unit) {
    case TImageSearchDistanceUnit::Meters: return 1.0;
    case TImageSearchDistanceUnit::Kilometers: return 1000.0;
    case TImageSearchDistanceUnit::Miles: return 1609.344;
    case TImageSearchDistanceUnit::Feet: return 0.3048;
  }
  return 1.0;
}

// The position of the word in the table is the operator's enum value. An unknown word gives value
// 0, which is Equal in the three operator enums.
template <typename Op, size_t N>
Op WordToOperator(const QByteArray &word, const std::array<const char *, N> &words) {
  for (size_t i = 0; i < N; ++i) {
    if (word.compare(words[i], Qt::CaseInsensitive) == 0) return static_cast<Op>(i);
  }
  return static_cast<Op>(0);
}

// These tables are indexed by enum value in both directions, so their order must follow the enum
// declarations: "HAS_NOT" at index 3 is HasNot. A new operator needs its word at the same
// position.
const std::array<const char *, 6> kTextOperators = {"=", "!=", "HAS", "HAS_NOT", "IS_EMPTY", "IS_NOT_EMPTY"};
const std::array<const char *, 5> kCoordinateOperators = {"=", "!=", "NEARBY", "IS_EMPTY", "IS_NOT_EMPTY"};
const std::array<const char *, 8> kCompareOperators = {"=", "!=", "<", "<=", ">", ">=", "IS_EMPTY", "IS_NOT_EMPTY"};

// Looks at direct children only, not into nested groups. Children of another type fail the cast
// and are passed over.
template <typename Item>
bool HasDirect(const std::vector<TCustomImageSearchItem *> &items, const std::function<bool(const Item &)> &test) {
  return std::any_of(items.begin(), items.end(), [&](const TCustomImageSearchItem *item) {
    const auto *typed = dynamic_cast<const Item *>(item);
    return typed != nullptr && test(*typed);
  });
}

}  // namespace

// at() throws for a value outside the table instead of reading past its end.
QByteArray TextOperatorToStr(TImageSearchTextOperator op) { return kTextOperators.at(static_cast<size_t>(op)); }
QByteArray CoordinateOperatorToStr(TImageSearchCoordinateOperator op) {
  return kCoordinateOperators.at(static_cast<size_t>(op));
}
QByteArray CompareOperatorToStr(TImageSearchCompareOperator op) { return kCompareOperators.at(static_cast<size_t>(op)); }
TImageSearchTextOperator StrToTextOperator(const QByteArray &word) {
  return WordToOperator<TImageSearchTextOperator>(word, kTextOperators);
}
TImageSearchCoordinateOperator StrToCoordinateOperator(const QByteArray &word) {
  return WordToOperator<TImageSearchCoordinateOperator>(word, kCoordinateOperators);
}
TImageSearchCompareOperator StrToCompareOperator(const QByteArray &word) {
  return WordToOperator<TImageSearchCompareOperator>(word, kCompareOperators);
}

// The group must still be alive here, because the condition calls back into it. When the group
// itself is clearing, its list is already empty and the removal finds nothing.
TCustomImageSearchItem::~TCustomImageSearchItem() {
  if (Group != nullptr) Group->RemoveItem(this);
}

int TCustomImageSearchItem::GetIndex() const {
  // A condition without a group gives 0, the same as a first child.
  if (Group == nullptr) return 0;
  const auto &items = Group->Items;
  const auto found = std::find(items.begin(), items.end(), this);
  return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

int TCustomImageSearchItem::GetLevel() const {
  int level = 0;
  // Counts the groups above: the root is at 0, its children at 1.
  for (const TImageSearchItemsGroup *group = Group; group != nullptr; group = group->Group) ++level;
  return level;
}

// --- file type ---

TImageSearchItemFiletype::TImageSearchItemFiletype(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  // Creating the condition already acts on the owner: the default type All becomes the active one
  // in the group's format groups.
  Clear();
}

// Matching asks the group's format groups and not GroupType, so the type has to be changed through
// here; setting the field alone would leave the matching as it was.
void TImageSearchItemFiletype::SetGroupType(TFileFormatGroupType type) {
  GroupType = type;
  if (Group != nullptr) Group->FileFormatGroups().SetActiveGroup(type);
}

bool TImageSearchItemFiletype::MatchFileName(const QString &name) const {
  // The format groups belong to the owner, so a condition without one matches no file.
  if (Group == nullptr) return false;
  return Group->FileFormatGroups().ContainsExtension(ExtensionOf(name), false);
}

bool TImageSearchItemFiletype::MatchImage(TImageData *image) {
  return image != nullptr && MatchFileName(image->GetFileName());
}

// --- text ---

TImageSearchItemText::TImageSearchItemText(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  Clear();
}

// Resets what is compared, not which field is looked at; Clear resets both.
void TImageSearchItemText::SetDefaults() {
  Value.clear();
  Operator = TextOp::Equal;
}

void TImageSearchItemText::Clear() {
  Field = TField::Dummy;
  FileName = false;
  AllTextFields = false;
  SetDefaults();
}

void TImageSearchItemText::SetFromImage(TImageData *image) {
  // Only single-line fields supply a value. For other kinds, and for an empty field, the old Value
  // stays.
  if (image == nullptr || GetImageDataItemValueKind(Field) != TImageDataValueKind::Line) return;
  const Variant value = image->GetValue(Field);
  if (!IsNullOrEmpty(value)) Value = VariantText(value);
}

// Tests one text with the given operator, which may differ from the condition's own. Both sides
// are upper-cased, so "Beach.JPG" has "jpg".
bool TImageSearchItemText::MatchText(const QString &text, TImageSearchTextOperator op) const {
  switch (op) {
    case TextOp::IsEmpty: return text.isEmpty();
    case TextOp::IsNotEmpty: return !text.isEmpty();
    // Every string contains the empty string, so an empty Value is ruled out first. Has is then
    // false and HasNot true for whatever text.
    case TextOp::Has: return !Value.isEmpty() && text.toUpper().contains(Value.toUpper());
    case TextOp::HasNot: return !MatchText(text, TextOp::Has);
    case TextOp::Equal: return MatchPattern(text.toUpper(), Value.toUpper());
    case TextOp::NotEqual: return !MatchPattern(text.toUpper(), Value.toUpper());
  }
  return false;
}

bool TImageSearchItemText::MatchImage(TImageData *image) {
  if (image == nullptr) return false;
  // The file name is a single text, so a negative operator can be applied directly. FileName takes
  // precedence over AllTextFields and Field.
  if (FileName) return MatchText(NameWithoutFolder(image->GetFileName()), Operator);

  // With several lines or fields, a negative operator must mean that none of them matches. For the
  // keywords "sea" and "sun", "!= sea" tests "= sea", finds it and negates to false; testing "!="
  // line by line would accept the image because of "sun".
  const TextOp positive = PositiveOperator(Operator);
  const auto matchField = [&](TField field) {
    // Fields that hold no text count as not matching, for which a negative operator then gives
    // true.
    const TImageDataValueKind kind = GetImageDataItemValueKind(field);
    if (kind != TImageDataValueKind::Line && kind != TImageDataValueKind::Text && kind != TImageDataValueKind::List)
      return false;
    const QString text = VariantText(image->GetValue(field));
    // A list matches when one of its lines does. An empty list has no lines to test, so it goes on
    // as an empty text and IsEmpty can hold.
    if (kind == TImageDataValueKind::List && !text.isEmpty()) {
      const QStringList lines = SplitLines(text);
      return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return MatchText(line, positive); });
    }
    return MatchText(text, positive);
  };

  bool result = false;
  if (AllTextFields) {
    // The first field that matches ends the search.
    for (int i = Ord(TField::Filename); i < kImageDataItemTypeCount && !result; ++i) result = matchField(ItemTypeFromOrd(i));
  } else if (Field != TField::Dummy) {
    result = matchField(Field);
  }
  // Equal operators mean there was nothing to negate.
  return positive == Operator ? result : !result;
}

// Copies the condition but not its Group, so the copy stays in the tree it was created in.
void TImageSearchItemText::Assign(const TImageSearchItemText &source) {
  Field = source.Field;
  FileName = source.FileName;
  AllTextFields = source.AllTextFields;
  Value = source.Value;
  Operator = source.Operator;
}

// --- coordinate ---

TImageSearchItemCoordinate::TImageSearchItemCoordinate(TImageSearchItemsGroup *group)
    : TCustomImageSearchItem(group) {
  Clear();
}

// Destination is left alone, also by Clear, which only calls this.
void TImageSearchItemCoordinate::SetDefaults() {
  Operator = CoordOp::Equal;
  Reference = TImageSearchReference::CurrentImage;
  FavoriteName.clear();
  Distance = 100.0;
  DistanceUnit = TImageSearchDistanceUnit::Meters;
}

bool TImageSearchItemCoordinate::MatchImage(TImageData *image, const TImageSearchReferencePoints &points) const {
  if (image == nullptr) return false;
  // Emptiness looks at exactly the position asked for, without the fallback used below. An image
  // with only a camera position therefore still counts as having no destination.
  if (Operator == CoordOp::IsEmpty || Operator == CoordOp::IsNotEmpty) {
    const int slot = Destination ? 1 : 0;
    const bool valid = IsValidCoordinate(image->GetLatitude(slot), image->GetLongitude(slot));
    return Operator == CoordOp::IsEmpty ? !valid : valid;
  }

  // Stays at its default when the favourites are not supplied or hold no such name.
  TGeoCoordinate reference;
  switch (Reference) {
    case TImageSearchReference::CurrentImage:
      reference = {points.CurrentLatitude, points.CurrentLongitude};
      break;
    case TImageSearchReference::MapPosition:
      reference = {points.MapLatitude, points.MapLongitude};
      break;
    case TImageSearchReference::Favorite:
      if (points.Favorites != nullptr) {
        const int index = points.Favorites->IndexOfName(FavoriteName);
        if (index >= 0) reference = points.Favorites->GetItem(index);
      }
      break;
  }

  // A destination condition falls back to the camera position of an image without a destination.
  const int slot = Destination && image->HasPosition(1) ? 1 : 0;
  // Both components come from the same slot, so a camera latitude is never paired with a
  // destination longitude.
  const double latitude = image->GetLatitude(slot);
  const double longitude = image->GetLongitude(slot);
  switch (Operator) {
    case CoordOp::Equal:
    case CoordOp::NotEqual: {
      const bool same =
          SameCoordinate(latitude, reference.Latitude, longitude, reference.Longitude, kCoordinateTolerance);
      return Operator == CoordOp::Equal ? same : !same;
    }
    case CoordOp::Nearby: {
      // There is no distance without two valid points, so an image without a position is not near
      // anything.
      if (!IsValidCoordinate(latitude, longitude) || !reference.IsValid()) return false;
      const double distance = GeoDistance(true, latitude, longitude, reference.Latitude, reference.Longitude);
      // The distance is converted to the unit of the condition: 1500 m with kilometres is 1.5,
      // which is within 2. The limit itself is included.
      return distance / MetresIn(DistanceUnit) <= Distance;
    }
    default: return false;
  }
}

void TImageSearchItemCoordinate::Assign(const TImageSearchItemCoordinate &source) {
  Operator = source.Operator;
  Reference = source.Reference;
  FavoriteName = source.FavoriteName;
  Distance = source.Distance;
  DistanceUnit = source.DistanceUnit;
  Destination = source.Destination;
}

// --- date ---

TImageSearchItemDate::TImageSearchItemDate(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  Clear();
}

// A new condition compares with today. Field is kept, and CompareField is dropped because it would
// take precedence over the value.
void TImageSearchItemDate::SetDefaults() {
  Operator = CompareOp::Equal;
  ValueKind = DateKind::Day;
  CompareField = TField::Dummy;
  const QDateTime now = QDateTime::currentDateTime();
  Year = static_cast<int16_t>(now.date().year());
  Month = now.date().month();
  // The local clock reading is labelled UTC so that the stored number carries the local date and
  // time without a zone conversion.
  Value = ToDateTimeValue(QDateTime(now.date(), now.time(), Qt::UTC));
}

void TImageSearchItemDate::Clear() {
  Field = TField::Dummy;
  SetDefaults();
}

void TImageSearchItemDate::SetFromImage(TImageData *image) {
  if (image == nullptr) return;
  // Only Value follows the image; Year and Month stay. A missing or unreadable date leaves Value
  // unchanged.
  double value = 0;
  if (!IsNullOrEmpty(image->GetValue(Field)) && VariantToDouble(image->GetValue(Field), value)) Value = value;
}

void TImageSearchItemDate::SetValueKind(TImageSearchDateKind kind) {
  ValueKind = kind;
  // MatchImage looks at CompareField before the kind, so a field left here would make the new kind
  // ineffective.
  CompareField = TField::Dummy;
}

// Clamping comes before the narrowing: 70000 becomes 9999, where a bare cast to 16 bits would wrap
// to 4464.
void TImageSearchItemDate::SetYear(int year) { Year = static_cast<int16_t>(std::clamp(year, 1, 9999)); }

void TImageSearchItemDate::Assign(const TImageSearchItemDate &source) {
  Field = source.Field;
  Operator = source.Operator;
  ValueKind = source.ValueKind;
  CompareField = source.CompareField;
  Year = source.Year;
  Month = source.Month;
  Value = source.Value;
}

// Tests in order of precedence: missing value, other date field, time of day, month, and last the
// periods with a start and an end.
bool TImageSearchItemDate::MatchImage(TImageData *image) {
  if (image == nullptr) return false;
  const Variant value = image->GetValue(Field);
  // An image without the date satisfies IsEmpty and nothing else; even NotEqual fails.
  if (IsNullOrEmpty(value) || image->IsValueEmpty(Field)) return Operator == CompareOp::IsEmpty;
  if (Operator == CompareOp::IsEmpty) return false;
  // Answered before the conversion, so a value that cannot be read as a number still counts as
  // present.
  if (Operator == CompareOp::IsNotEmpty) return true;
  double v = 0;
  if (!VariantToDouble(value, v)) return false;

  if (CompareField != TField::Dummy) {
    // If the other date is missing or unreadable, the comparison fails whatever the operator.
    const Variant other = image->GetValue(CompareField);
    double o = 0;
    if (IsNullOrEmpty(other) || image->IsValueEmpty(CompareField) || !VariantToDouble(other, o)) return false;
    // The taken date is local time, the GPS date UTC; an unknown zone counts as UTC.
    const double zone = TimeZoneOffsetOrZero(image->TakenDateZone());
    // The local side is moved to UTC: taken at 14:00 in a zone two hours ahead becomes 12:00 and
    // equals a GPS time of 12:00. Other pairs of fields are compared as they are.
    if (Field == TField::GpsDate && CompareField == TField::ExifTakenDate) o -= zone;
    if (Field == TField::ExifTakenDate && CompareField == TField::GpsDate) v -= zone;
    return OperatorHolds(Operator, CompareDates(v, o));
  }
  // The dates are dropped on both sides, and nothing wraps at midnight: 23:59 is greater than
  // 00:01.
  if (ValueKind == DateKind::TimeOfDay) return OperatorHolds(Operator, CompareDates(TimeOfDay(v), TimeOfDay(Value)));
  if (ValueKind == DateKind::Month) {
    // The year plays no part: March matches March of whatever year, and Less means an earlier
    // month number.
    const int month = FromDateTimeValue(v).date().month();
    return OperatorHolds(Operator, month < Month ? -1 : (month > Month ? 1 : 0));
  }

  // Periods are half-open: the end belongs to the next period.
  const QDate today = QDate::currentDate();
  QDate first;
  QDate next;
  switch (ValueKind) {
    case DateKind::Day:
      // The time in Value is ignored; the whole day is the period.
      first = FromDateTimeValue(Value).date();
      next = first.addDays(1);
      break;
    case DateKind::Year: {
      // Year can be set directly without SetYear, so its range is enforced again before a date is
      // built from it.
      const int year = std::clamp(static_cast<int>(Year), 1, 9999);
      first = QDate(year, 1, 1);
      next = first.addYears(1);
      break;
    }
    case DateKind::ThisWeek:
      // Weeks start on Monday, which Qt numbers 1. On a Wednesday, 1 - 3 goes back two days.
      first = today.addDays(1 - today.dayOfWeek());
      next = first.addDays(7);
      break;
    case DateKind::ThisMonth:
      first = QDate(today.year(), today.month(), 1);
      next = first.addMonths(1);
      break;
    // This is ThisYear; TimeOfDay and Month have returned above.
    default:
      first = QDate(today.year(), 1, 1);
      next = first.addYears(1);
      break;
  }
  const double start = StartOfDay(first);
  const double end = StartOfDay(next);
  // A period acts as one value. For 5 March, LessOrEqual means before 6 March 00:00 and Greater
  // means from then on, so 5 March 15:00 is equal and not greater. The millisecond tolerance of
  // CompareDates puts a value that rounding left just short of midnight into the next day.
  switch (Operator) {
    case CompareOp::Equal: return CompareDates(v, start) >= 0 && CompareDates(v, end) < 0;
    case CompareOp::NotEqual: return CompareDates(v, start) < 0 || CompareDates(v, end) >= 0;
    case CompareOp::Less: return CompareDates(v, start) < 0;
    case CompareOp::LessOrEqual: return CompareDates(v, end) < 0;
    case CompareOp::Greater: return CompareDates(v, end) >= 0;
    case CompareOp::GreaterOrEqual: return CompareDates(v, start) >= 0;
    default: return false;
  }
}

// --- numeric ---

TImageSearchItemNumeric::TImageSearchItemNumeric(TImageSearchItemsGroup *group) : TCustomImageSearchItem(group) {
  Clear();
}

void TImageSearchItemNumeric::SetDefaults() {
  Operator = CompareOp::Equal;
  Value = 0;
}

void TImageSearchItemNumeric::Clear() {
  Field = TField::Dummy;
  SetDefaults();
}

void TImageSearchItemNumeric::Assign(const TImageSearchItemNumeric &source) {
  Field = source.Field;
  Operator = source.Operator;
  Value = source.Value;
}

void TImageSearchItemNumeric::SetFromImage(TImageData *image) {
  if (image == nullptr) return;
  // The exposure time is stored as text, so the general conversion below does not fit; the record
  // works out the seconds.
  if (Field == TField::ExifExposureTime) {
    Value = image->ExposureTimeSeconds();
    return;
  }
  double number = 0;
  // An empty or unreadable field leaves Value as it was.
  if (!IsNullOrEmpty(image->GetValue(Field)) && VariantToDouble(image->GetValue(Field), number)) Value = number;
}

bool TImageSearchItemNumeric::MatchImage(TImageData *image) {
  if (image == nullptr) return false;
  const Variant value = image->GetValue(Field);
  double number = 0;
  // The exposure time is kept as its text ("1/250"); the record gives it in seconds.
  bool empty = IsNullOrEmpty(value) || image->IsValueEmpty(Field) ||
               (Field != TField::ExifExposureTime && !VariantToDouble(value, number));
  // A number outside its field's valid range counts as missing, so an invalid speed does not
  // satisfy "> 0" but does satisfy IsEmpty.
  if (!empty) {
    switch (Field) {
      case TField::GpsImageDirection:
      case TField::GpsTrackDirection: empty = !IsValidDirection(number); break;
      case TField::GpsSpeed: empty = !IsValidSpeed(number); break;
      case TField::GpsAltitude: empty = !IsValidAltitude(number); break;
      default: break;
    }
  }
  // Without a value the remaining comparisons fail, NotEqual and Less included: "Rating < 3" does
  // not find unrated images.
  if (empty) {
    // "Rating = 0" finds the images without a rating.
    return Operator == CompareOp::IsEmpty ||
           (Operator == CompareOp::Equal && Field == TField::Rating && std::fabs(Value) <= 1e-6);
  }
  const double x = Field == TField::ExifExposureTime ? image->ExposureTimeSeconds() : number;
  // The tolerance absorbs rounding: a stored 2.7999999 equals 2.8 and is not less than it.
  return OperatorHolds(Operator, Compare(x, Value, 1e-6));
}

// --- group ---

TImageSearchItemsGroup::TImageSearchItemsGroup(TImageSearchItemsGroup *group, TFileFormatGroups *fileFormatGroups)
    : TCustomImageSearchItem(group),
      FFileFormatGroups(std::make_unique<TFileFormatGroups>(nullptr, fileFormatGroups)) {}

// The children are freed while the members still exist, because their destructors call back into
// this group's list.
TImageSearchItemsGroup::~TImageSearchItemsGroup() { Clear(); }

// The list is swapped out first. Each deleted child calls RemoveItem, which would otherwise erase
// from the vector this loop walks through. Enabled and OrMode are kept.
void TImageSearchItemsGroup::Clear() {
  std::vector<TCustomImageSearchItem *> children;
  children.swap(Items);
  for (TCustomImageSearchItem *child : children) delete child;
  SetDefaults();
}

bool TImageSearchItemsGroup::NeedsMetadata() const {
  // A disabled group is not evaluated, so its conditions ask for no metadata; the same holds for
  // disabled groups nested inside.
  return Enabled && std::any_of(Items.begin(), Items.end(), [](const auto *item) { return item->NeedsMetadata(); });
}

// The order of the first tests matters: a disabled group accepts even a null image, while an
// enabled one rejects it even when empty.
bool TImageSearchItemsGroup::MatchImage(TImageData *image, const TImageSearchReferencePoints &points) {
  if (!Enabled) return true;
  if (image == nullptr) return false;
  if (Items.empty()) return true;
  // AND starts true and OR starts false, so the first child is always evaluated.
  bool result = !OrMode;
  for (TCustomImageSearchItem *item : Items) {
    // Stops once the result is settled: after the first false with AND, after the first true with
    // OR.
    if (OrMode ? result : !result) break;
    // The overload with points is not virtual, so groups and coordinates are picked out by type.
    // Through the virtual call they would get unset reference points. A nested group that is empty
    // or disabled gives true, which settles an OR group.
    if (auto *group = dynamic_cast<TImageSearchItemsGroup *>(item))
      result = group->MatchImage(image, points);
    else if (auto *coordinate = dynamic_cast<TImageSearchItemCoordinate *>(item))
      result = coordinate->MatchImage(image, points);
    else
      result = item->MatchImage(image);
  }
  return result;
}

// The new condition knows its group from construction but is listed only after the insertion. The
// group then owns it, and the caller gets a pointer it need not free.
TCustomImageSearchItem *TImageSearchItemsGroup::AddItem(int index, int kind) {
  std::unique_ptr<TCustomImageSearchItem> item;
  switch (kind) {
    case SearchKindGroup: item = std::make_unique<TImageSearchItemsGroup>(this, FFileFormatGroups.get()); break;
    case SearchKindFiletype: item = std::make_unique<TImageSearchItemFiletype>(this); break;
    case SearchKindCoordinate: item = std::make_unique<TImageSearchItemCoordinate>(this); break;
    case SearchKindDate: item = std::make_unique<TImageSearchItemDate>(this); break;
    case SearchKindText: item = std::make_unique<TImageSearchItemText>(this); break;
    case SearchKindNumeric: item = std::make_unique<TImageSearchItemNumeric>(this); break;
    default: return nullptr;
  }
  // A negative index appends too.
  const auto at = index < 0 || index >= GetCount() ? Items.end() : Items.begin() + index;
  // The unique_ptr lets go only after the insertion, so a failing insert frees the condition
  // instead of leaking it.
  Items.insert(at, item.get());
  return item.release();
}

// The condition keeps its Group pointer and will look here again when freed, so the group has to
// outlive it. An unlisted condition is ignored.
void TImageSearchItemsGroup::RemoveItem(TCustomImageSearchItem *item) {
  const auto found = std::find(Items.begin(), Items.end(), item);
  if (found != Items.end()) Items.erase(found);
}

TCustomImageSearchItem *TImageSearchItemsGroup::GetItem(int index) const {
  return index < 0 || index >= GetCount() ? nullptr : Items[static_cast<size_t>(index)];
}

bool TImageSearchItemsGroup::MatchFileName(const QString &fileName) {
  if (!Enabled || Items.empty()) return true;
  bool value = !OrMode;
  bool tested = false;
  for (TCustomImageSearchItem *item : Items) {
    if (!OrMode && !value) break;
    // Once an OR group is true, later conditions are no longer evaluated.
    const bool evaluate = !OrMode || !value;
    if (auto *group = dynamic_cast<TImageSearchItemsGroup *>(item)) {
      if (evaluate) value = group->MatchFileName(fileName);
    } else if (auto *filetype = dynamic_cast<TImageSearchItemFiletype *>(item)) {
      tested = true;
      if (evaluate) value = filetype->MatchFileName(fileName);
    } else if (auto *text = dynamic_cast<TImageSearchItemText *>(item); text != nullptr && text->FileName) {
      tested = true;
      if (evaluate) value = text->MatchFileName(NameWithoutFolder(fileName));
    }
  }
  // Conditions on metadata leave the value alone. In an OR group of dates only it would stay
  // false, so without a tested condition the file passes and the decision is left to MatchImage.
  return !tested || value;
}

QString TImageSearchItemsGroup::GetFileMask() const {
  for (const TCustomImageSearchItem *item : Items) {
    if (const auto *filetype = dynamic_cast<const TImageSearchItemFiletype *>(item)) {
      // The mask follows the condition's own type, not the active format group. A type without a
      // format group gives an empty string.
      const TFileFormatGroup *group = FFileFormatGroups->GroupByType(filetype->GroupType);
      return group != nullptr ? group->GetFileMasks() : QString();
    }
  }
  return QStringLiteral("*.*");
}

void TImageSearchItemsGroup::SetFileTypeFilter(TFileFormatGroupType type) {
  // Collected before freeing, since each delete changes Items.
  std::vector<TCustomImageSearchItem *> filetypes;
  for (TCustomImageSearchItem *item : Items) {
    if (item->GetKind() == SearchKindFiletype) filetypes.push_back(item);
  }
  for (TCustomImageSearchItem *item : filetypes) delete item;
  // All is expressed by having no condition, so HasFileTypeItem(All) is false afterwards.
  if (type == TFileFormatGroupType::All) return;
  // At the front the type is tested first, and with AND a mismatch ends the evaluation before
  // metadata is read.
  auto *filetype = static_cast<TImageSearchItemFiletype *>(AddItem(0, SearchKindFiletype));
  filetype->SetGroupType(type);
}

bool TImageSearchItemsGroup::HasWithoutPositionItem() const {
  return HasDirect<TImageSearchItemCoordinate>(Items, [](const auto &c) { return c.Operator == CoordOp::IsEmpty; });
}

bool TImageSearchItemsGroup::HasWithPositionItem() const {
  return HasDirect<TImageSearchItemCoordinate>(Items, [](const auto &c) { return c.Operator == CoordOp::IsNotEmpty; });
}

bool TImageSearchItemsGroup::HasFileTypeItem(TFileFormatGroupType type) const {
  return HasDirect<TImageSearchItemFiletype>(Items, [&](const auto &f) { return f.GroupType == type; });
}

bool TImageSearchItemsGroup::HasRatingItem(double value, TImageSearchCompareOperator op) const {
  // The operator has to agree as well: a filter "Rating >= 3" is not found when asking for "= 3".
  return HasDirect<TImageSearchItemNumeric>(Items, [&](const auto &n) {
    return n.Field == TField::Rating && n.Operator == op && std::fabs(n.Value - value) <= 1e-6;
  });
}

namespace {

// Frees the direct children the test picks; whether there were any.
bool FreeDirect(std::vector<TCustomImageSearchItem *> &items, const std::function<bool(TCustomImageSearchItem *)> &test) {
  // The list passed in is the group's own and shrinks with each delete, so the picked children are
  // held separately.
  std::vector<TCustomImageSearchItem *> picked;
  std::copy_if(items.begin(), items.end(), std::back_inserter(picked), test);
  for (TCustomImageSearchItem *item : picked) delete item;
  return !picked.empty();
}

// Repeating a call changes nothing: a present condition is not added twice, and switching off
// removes every direct one with this operator. Conditions with the opposite operator stay.
void SetPositionFilter(TImageSearchItemsGroup &group, bool on, CoordOp op) {
  const auto isFilter = [op](TCustomImageSearchItem *item) {
    const auto *coordinate = dynamic_cast<TImageSearchItemCoordinate *>(item);
    return coordinate != nullptr && coordinate->Operator == op;
  };
  const bool present = std::any_of(group.Items.begin(), group.Items.end(), isFilter);
  if (on && !present) {
    // The new condition keeps its default Destination, so it tests the camera position.
    static_cast<TImageSearchItemCoordinate *>(group.AddItem(0, SearchKindCoordinate))->Operator = op;
  } else if (!on && present) {
    FreeDirect(group.Items, isFilter);
  }
}

}  // namespace

void TImageSearchItemsGroup::SetWithoutPositionFilter(bool on) { SetPositionFilter(*this, on, CoordOp::IsEmpty); }

void TImageSearchItemsGroup::SetWithPositionFilter(bool on) { SetPositionFilter(*this, on, CoordOp::IsNotEmpty); }

void TImageSearchItemsGroup::SetRatingFilter(double value, TImageSearchCompareOperator op) {
  // Every direct rating condition goes, whatever its operator, and this must come before the new
  // one is added or that would be removed too.
  FreeDirect(Items, [](TCustomImageSearchItem *item) {
    const auto *numeric = dynamic_cast<TImageSearchItemNumeric *>(item);
    return numeric != nullptr && numeric->Field == TField::Rating;
  });
  auto *rating = static_cast<TImageSearchItemNumeric *>(AddItem(0, SearchKindNumeric));
  rating->Field = TField::Rating;
  rating->Operator = op;
  rating->Value = value;
}

void TImageSearchItemsGroup::Assign(const TImageSearchItemsGroup &source) {
  // Clear would free the children about to be copied. For the same reason the source must not lie
  // inside this group.
  if (&source == this) return;
  Clear();
  OrMode = source.OrMode;
  for (const TCustomImageSearchItem *item : source.Items) {
    // The copy is built from the kind, which makes the casts below valid as long as GetKind agrees
    // with the class. A new kind of condition needs a case in AddItem and a branch here. Appending
    // keeps the order.
    TCustomImageSearchItem *copy = AppendItem(item->GetKind());
    if (const auto *group = dynamic_cast<const TImageSearchItemsGroup *>(item))
      static_cast<TImageSearchItemsGroup *>(copy)->Assign(*group);
    else if (const auto *filetype = dynamic_cast<const TImageSearchItemFiletype *>(item))
      static_cast<TImageSearchItemFiletype *>(copy)->Assign(*filetype);
    else if (const auto *coordinate = dynamic_cast<const TImageSearchItemCoordinate *>(item))
      static_cast<TImageSearchItemCoordinate *>(copy)->Assign(*coordinate);
    else if (const auto *date = dynamic_cast<const TImageSearchItemDate *>(item))
      static_cast<TImageSearchItemDate *>(copy)->Assign(*date);
    else if (const auto *text = dynamic_cast<const TImageSearchItemText *>(item))
      static_cast<TImageSearchItemText *>(copy)->Assign(*text);
    else if (const auto *numeric = dynamic_cast<const TImageSearchItemNumeric *>(item))
      static_cast<TImageSearchItemNumeric *>(copy)->Assign(*numeric);
  }
}

}  // namespace quorvel
