/*
 * Holds one record's position, direction, altitude, texts and two lists as the user edits them.
 * Load fills them and keeps two baselines: what the record held, which Store compares against to
 * write only changes, and what the file held, which Differs compares against. TypeCoordinate and
 * LeaveCoordinate keep the decimal and sexagesimal texts in step; a typed destination turns the
 * direction, and a typed direction moves the destination. Store checks first, then writes, then
 * renews the loaded baseline, so it can be called again.
 */
#include "editing/EditDataForm.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "common/text/UserNumber.h"
#include "geo/CoordinateText.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/LocationFavorites.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Stands for no value. It lies beyond 90, 180 and 359.999, so the range checks below also refuse a
// text that does not read.
constexpr double kUnset = 1000;
// What Altitude() returns when the box holds no number; Store hands it to the record to remove the
// altitude.
constexpr double kNoAltitude = -10000;

bool IsDecimal(TCoordinateEdit edit) {
  return edit == TCoordinateEdit::LatitudeDecimal || edit == TCoordinateEdit::LongitudeDecimal;
}
bool IsLatitude(TCoordinateEdit edit) {
  return edit == TCoordinateEdit::LatitudeDecimal || edit == TCoordinateEdit::LatitudeSexagesimal;
}
// The enum value doubles as the index into a slot's texts, so a new value needs room there.
int Index(TCoordinateEdit edit) { return static_cast<int>(edit); }
// Gives the box with the other notation of the same axis; applied twice it returns the box it
// started from.
TCoordinateEdit Partner(TCoordinateEdit edit) {
  switch (edit) {
    case TCoordinateEdit::LatitudeDecimal: return TCoordinateEdit::LatitudeSexagesimal;
    case TCoordinateEdit::LongitudeDecimal: return TCoordinateEdit::LongitudeSexagesimal;
    case TCoordinateEdit::LatitudeSexagesimal: return TCoordinateEdit::LatitudeDecimal;
    case TCoordinateEdit::LongitudeSexagesimal: return TCoordinateEdit::LongitudeDecimal;
  }
  return edit;
}
TCoordinateEdit DecimalEdit(bool latitude) {
  return latitude ? TCoordinateEdit::LatitudeDecimal : TCoordinateEdit::LongitudeDecimal;
}
TCoordinateEdit SexagesimalEdit(bool latitude) {
  return latitude ? TCoordinateEdit::LatitudeSexagesimal : TCoordinateEdit::LongitudeSexagesimal;
}

// Empty lines vanish: "a\r\n\r\nb" gives two entries, and an empty text gives an empty list rather
// than one empty entry.
QStringList Lines(const QString &text) {
  return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
}

// Removed entries stay in the form's list so they can be brought back, but they count neither for
// the record nor for comparisons.
QStringList PresentEntries(const std::vector<TEditListEntry> &entries) {
  QStringList result;
  for (const TEditListEntry &entry : entries)
    if (!entry.removed) result << entry.text;
  return result;
}

bool ContainsIgnoringCase(const QStringList &list, const QString &text) {
  return list.contains(text, Qt::CaseInsensitive);
}

}  // namespace

// Leaves the value untouched when the text is no number, so callers have to look at the result
// before using it.
bool ReadEditNumber(const QString &text, double &value) {
  const TUserNumber read = ReadUserNumber(text);
  if (read.IsNumber()) value = read.Value;
  return read.IsNumber();
}

TEditDataForm::TEditDataForm(TEditDataOptions options) : FOptions(std::move(options)) {}

// Load, Store, Differs and SetText all go by this one list: a field missing here is neither shown
// nor written as a text.
const std::vector<TImageDataItemType> &TEditDataForm::TextFields() {
  static const std::vector<TField> fields{
      TField::IptcCountryCode,       TField::IptcCountry,        TField::IptcState,          TField::IptcCity,
      TField::IptcSublocation,       TField::IptcCaption,        TField::IptcSpecialInstructions, TField::IptcObjectName,
      TField::IptcHeadline,          TField::IptcCredit,         TField::IptcCopyright,      TField::Artist,
      TField::IptcCaptionWriter,     TField::IptcSource,         TField::IptcUrl,            TField::IptcCategory,
      TField::IptcByline,            TField::IptcBylineTitle,    TField::IptcContactAddress, TField::IptcContactCity,
      TField::IptcContactPostalCode, TField::IptcContactRegion,  TField::IptcContactCountry, TField::IptcContactPhone,
      TField::IptcContactEMail,      TField::IptcContactUrl};
  return fields;
}

bool TEditDataForm::IsTextField(TField field) {
  const auto &fields = TextFields();
  return std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool TEditDataForm::IsListField(TField field) {
  return field == TField::IptcKeywords || field == TField::IptcSuppCategories;
}

QString TEditDataForm::DecimalText(double value) const { return QString::number(value, 'f', 8); }

QString TEditDataForm::SexagesimalText(bool latitude, double value) const {
  return latitude ? LatitudeToSexagesimal(FOptions.language, FOptions.sexagesimalSeconds, value)
                  : LongitudeToSexagesimal(FOptions.language, FOptions.sexagesimalSeconds, value);
}

// Sets both notations together, or clears both for an invalid value, so the two boxes cannot show
// different points.
void TEditDataForm::SetCoordinate(int slot, bool latitude, double value) {
  auto &texts = FCoordinates[slot].texts;
  if (!IsValidCoordinateValue(value)) {
    texts[Index(DecimalEdit(latitude))].clear();
    texts[Index(SexagesimalEdit(latitude))].clear();
    return;
  }
  texts[Index(DecimalEdit(latitude))] = DecimalText(value);
  texts[Index(SexagesimalEdit(latitude))] = SexagesimalText(latitude, value);
}

void TEditDataForm::Load(TImageData &record) {
  record.EnsureLoaded();
  FLoaded = TLoaded();
  for (int slot = 0; slot < 2; ++slot) {
    const bool has = record.HasPosition(slot);
    FLoaded.latitude[slot] = has ? record.GetLatitude(slot) : kUnset;
    FLoaded.longitude[slot] = has ? record.GetLongitude(slot) : kUnset;
    SetCoordinate(slot, true, FLoaded.latitude[slot]);
    SetCoordinate(slot, false, FLoaded.longitude[slot]);
    // Copied after formatting, because CoordinatesUnchanged compares texts, not numbers.
    FLoaded.coordinates[slot] = FCoordinates[slot];
  }
  if (record.HasImageDirection()) {
    FLoaded.directionValue = record.GetImageDirection();
    FDirection = QString::number(FLoaded.directionValue, 'f', 2);
    FDirectionRef = record.FDirectionRef == 1 || record.FDirectionRef == 2 ? record.FDirectionRef : 0;
  } else {
    FDirection.clear();
    FDirectionRef = 0;
  }
  FLoaded.direction = FDirection;
  FLoaded.directionRef = FDirectionRef;
  // The box shows two decimals, the pair keeps the whole value: 123.456 is shown as "123.46", and
  // Direction() still returns 123.456 while that text stands.
  FWrittenDirection = {FDirection, FLoaded.directionValue};
  if (record.HasAltitude()) {
    FLoaded.altitudeValue = record.GetValue(TField::GpsAltitude).ToDouble();
    // Shown rounded, in feet or metres: 100 m reads "328.08" in feet. Store compares this text
    // with the loaded one, so the rounding alone is not written back.
    FAltitude = FOptions.feet ? QString::number(FLoaded.altitudeValue / kMetresPerFoot, 'f', 2)
                              : QString::number(FLoaded.altitudeValue, 'f', 1);
  } else {
    FAltitude.clear();
  }
  FLoaded.altitude = FAltitude;

  // From here on the file's own values are collected, which may differ from the record's when it
  // already holds unsaved edits.
  FFile = TFileValues();
  for (int slot = 0; slot < 2; ++slot) {
    FFile.latitude[slot] = record.GetFileLatitude(slot);
    FFile.longitude[slot] = record.GetFileLongitude(slot);
  }
  double number = 0;
  // A value that does not convert leaves the default of TFileValues in place.
  if (VariantToDouble(record.GetOriginalValue(TField::GpsAltitude), number)) FFile.altitude = number;
  if (VariantToDouble(record.GetOriginalValue(TField::GpsImageDirection), number)) FFile.direction = number;
  FFile.directionRef = record.GetFileDirectionReference();
  for (TField field : TextFields()) FFile.texts[Ord(field)] = VariantText(record.GetOriginalValue(field));

  FTexts.fill(QString());
  for (TField field : TextFields()) FTexts[Ord(field)] = VariantText(record.GetValue(field));
  FLoadedTexts = FTexts;

  // Lists the record's entries first, then those only the file has, marked as removed so the user
  // can restore them. With A and B in the file and A and C in the record, the form holds A, C and
  // a removed B. Case is ignored, so "sea" and "Sea" do not appear twice.
  auto loadList = [&record](TField field, std::vector<TEditListEntry> &entries, QStringList &original,
                            QStringList &loaded) {
    entries.clear();
    loaded = Lines(VariantText(record.GetValue(field)));
    original = Lines(VariantText(record.GetOriginalValue(field)));
    for (const QString &line : loaded) entries.push_back({line, false});
    for (const QString &line : original)
      if (!ContainsIgnoringCase(loaded, line)) entries.push_back({line, true});
  };
  loadList(TField::IptcKeywords, FKeywords, FOriginalKeywords, FLoadedKeywords);
  loadList(TField::IptcSuppCategories, FSuppCategories, FOriginalSuppCategories, FLoadedSuppCategories);
}

QString TEditDataForm::Text(TField field) const { return FTexts[Ord(field)]; }

void TEditDataForm::SetText(TField field, const QString &text) {
  if (IsTextField(field)) FTexts[Ord(field)] = text;
}

QString TEditDataForm::CoordinateText(int slot, TCoordinateEdit edit) const {
  return FCoordinates[slot].texts[Index(edit)];
}

// Keeps the typed text as it is and derives the other notation from it. A text that does not read
// empties the partner, and that is how LeaveCoordinate recognises it later.
void TEditDataForm::TypeCoordinate(int slot, TCoordinateEdit edit, const QString &text) {
  auto &texts = FCoordinates[slot].texts;
  texts[Index(edit)] = text;
  const bool latitude = IsLatitude(edit);
  QString &partner = texts[Index(Partner(edit))];
  double value = 0;
  if (IsDecimal(edit)) {
    partner = ReadEditNumber(text, value) ? SexagesimalText(latitude, value) : QString();
  } else {
    const bool read = SexagesimalToDecimal(text, FOptions.language, value, latitude ? 90.0 : 180.0) != 0;
    partner = read ? DecimalText(value) : QString();
  }
}

void TEditDataForm::LeaveCoordinate(int slot, TCoordinateEdit edit) {
  auto &texts = FCoordinates[slot].texts;
  const bool latitude = IsLatitude(edit);
  // Coordinate() reads the decimal box. After typing in the sexagesimal box this is the partner
  // that TypeCoordinate has just filled.
  const double value = Coordinate(slot, latitude);
  // A text that does not read stays as typed, for the store to refuse: emptied, it would remove the point.
  if (!texts[Index(Partner(edit))].isEmpty() && IsValidCoordinateValue(value))
    texts[Index(edit)] = IsDecimal(edit) ? DecimalText(value) : SexagesimalText(latitude, value);
  // Tested after the rewrite above: "48.5" typed over a loaded 48.5 has become "48.50000000"
  // again, counts as unchanged and leaves the direction alone.
  if (slot == 1 && !CoordinatesUnchanged(1) && HasValidPosition(0) && HasValidPosition(1)) {
    // Only a typed destination turns the direction. The bearing is kept whole: the save aims the
    // destination along it.
    const double bearing =
        GeoBearing(Coordinate(0, true), Coordinate(0, false), Coordinate(1, true), Coordinate(1, false));
    FDirection = QString::number(bearing, 'f', 2);
    FWrittenDirection = {FDirection, bearing};
    FDirectionRef = 1;
  }
}

// The decimal text is the one source of the number; a sexagesimal entry arrives here through its
// partner. An empty or unreadable box gives kUnset.
double TEditDataForm::Coordinate(int slot, bool latitude) const {
  double value = 0;
  return ReadEditNumber(FCoordinates[slot].texts[Index(DecimalEdit(latitude))], value) ? value : kUnset;
}

bool TEditDataForm::HasValidPosition(int slot) const {
  return IsValidCoordinate(Coordinate(slot, true), Coordinate(slot, false));
}

// True while the box still shows the text the form put there, be it from Load or from a bearing.
// Typing the same text again counts as written too.
bool TEditDataForm::DirectionWritten() const {
  return !FWrittenDirection.text.isEmpty() && FDirection == FWrittenDirection.text;
}

// Prefers the whole value behind a text the form wrote over the two decimals it shows.
double TEditDataForm::Direction() const {
  if (DirectionWritten()) return FWrittenDirection.value;
  double value = 0;
  return ReadEditNumber(FDirection, value) ? value : kUnset;
}

std::optional<QString> TEditDataForm::DirectionFault() const {
  // What the form wrote itself is the record's value or a bearing: kept as it stands.
  if (DirectionWritten() || FDirection.trimmed().isEmpty()) return std::nullopt;
  const double value = Direction();
  // An unreadable text arrives as kUnset and fails here as well, so it gets the same message. A
  // typed 360 is refused, 359.999 passes.
  if (value >= 0 && value <= 359.999) return std::nullopt;
  return TranslateText(QStringLiteral("Value between 0 and 360"));
}

// A typed valid direction keeps the chosen reference and gets 1 if there is none; an emptied or
// invalid one loses it. For a direction the form wrote itself the reference stays as it is, even
// 0.
void TEditDataForm::TakeDirectionReference() {
  if (DirectionWritten()) return;
  if (!FDirection.trimmed().isEmpty() && IsValidDirection(Direction())) {
    if (FDirectionRef == 0) FDirectionRef = 1;
  } else {
    FDirectionRef = 0;
  }
}

std::optional<QString> TEditDataForm::LeaveDirection() {
  // On a fault nothing else happens, so neither the reference nor the destination follows a bad
  // text.
  if (auto fault = DirectionFault()) return fault;
  TakeDirectionReference();
  // Only a typed direction aims the destination: passing through the box leaves the file's where it is.
  if (!DirectionWritten()) UpdateDestinationFromDirection();
  return std::nullopt;
}

// Swings the destination around the position: the distance between the two points is kept and only
// the bearing changes. An emptied direction clears the destination.
void TEditDataForm::UpdateDestinationFromDirection() {
  const double direction = Direction();
  if (!IsValidDirection(direction)) {
    FCoordinates[1] = TCoordinateTexts();
    return;
  }
  // Without both points there is no distance to keep.
  if (!HasValidPosition(0) || !HasValidPosition(1)) return;
  const double latitude = Coordinate(0, true);
  const double longitude = Coordinate(0, false);
  const double distance = GeoDistance(true, latitude, longitude, Coordinate(1, true), Coordinate(1, false));
  double destinationLatitude = 0;
  double destinationLongitude = 0;
  GeoDestinationOnGlobe(destinationLatitude, destinationLongitude, latitude, longitude, distance, direction);
  // A destination that falls on the position itself, as with a distance of zero, is not written
  // into the boxes.
  if (SameCoordinate(destinationLatitude, latitude, destinationLongitude, longitude, 1e-8)) return;
  SetCoordinate(1, true, destinationLatitude);
  SetCoordinate(1, false, destinationLongitude);
}

// The result is in metres whatever the box shows: 100 typed in feet gives 30.48.
double TEditDataForm::Altitude() const {
  double value = 0;
  if (!ReadEditNumber(FAltitude, value)) return kNoAltitude;
  return FOptions.feet ? value * kMetresPerFoot : value;
}

std::optional<QString> TEditDataForm::AltitudeFault() const {
  if (!ReadUserNumber(FAltitude).IsUnreadable()) return std::nullopt;
  return UnreadableNumberMessage();
}

// Anything but the keywords yields the supplemental categories, so the methods that change a list
// check IsListField first.
std::vector<TEditListEntry> &TEditDataForm::ListOf(TField field) {
  return field == TField::IptcKeywords ? FKeywords : FSuppCategories;
}

const std::vector<TEditListEntry> &TEditDataForm::Entries(TField field) const {
  return field == TField::IptcKeywords ? FKeywords : FSuppCategories;
}

void TEditDataForm::EnterListEntry(TField field, const QString &text) {
  if (!IsListField(field)) return;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  auto &entries = ListOf(field);
  for (TEditListEntry &entry : entries) {
    // An entry that is already there takes the new spelling and is present again: typing "sea"
    // over a removed "Sea" revives it as "sea" instead of adding a second one.
    if (entry.text.compare(trimmed, Qt::CaseInsensitive) == 0) {
      entry.text = trimmed;
      entry.removed = false;
      return;
    }
  }
  entries.push_back({trimmed, false});
}

void TEditDataForm::RemoveListEntries(TField field, std::vector<int> indexes) {
  if (!IsListField(field)) return;
  auto &entries = ListOf(field);
  const QStringList &original = field == TField::IptcKeywords ? FOriginalKeywords : FOriginalSuppCategories;
  std::sort(indexes.begin(), indexes.end());
  // A repeated index would hit the next entry as well: {1, 1} on A, B, C would remove B and then
  // C.
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // Goes from the back, so erasing an entry does not shift the indexes still to come.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    if (*it < 0 || *it >= static_cast<int>(entries.size())) continue;
    // An entry the file holds is only marked and can be restored; one added since then disappears.
    if (ContainsIgnoringCase(original, entries[*it].text))
      entries[*it].removed = true;
    else
      entries.erase(entries.begin() + *it);
  }
}

// Empties the form only; the record changes with the next Store. The remembered written direction
// no longer matches the empty box, so Direction() does not return it.
void TEditDataForm::RemoveLocationData() {
  FCoordinates = {};
  FDirection.clear();
  FDirectionRef = 0;
  FAltitude.clear();
  for (TField field :
       {TField::IptcCountryCode, TField::IptcCountry, TField::IptcState, TField::IptcCity, TField::IptcSublocation})
    FTexts[Ord(field)].clear();
}

// Compares with the file's values, not with the loaded ones, so an edit stored in the record
// earlier still counts as a difference.
bool TEditDataForm::Differs(TField field) const {
  // Line ends and outer blanks do not count: "a\r\nb " equals "a\nb".
  auto sameText = [](QString a, QString b) {
    for (QString *text : {&a, &b}) text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return a.trimmed() == b.trimmed();
  };
  switch (field) {
    case TField::GpsCoordinates:
    case TField::GpsDestCoordinates: {
      const int slot = field == TField::GpsCoordinates ? 0 : 1;
      return !SameCoordinate(Coordinate(slot, true), FFile.latitude[slot], Coordinate(slot, false),
                             FFile.longitude[slot], 1e-8);
    }
    // Half of the one decimal shown in metres: 123.44 in the file against a shown "123.4" is no
    // difference.
    case TField::GpsAltitude: return std::fabs(Altitude() - FFile.altitude) > 0.05;
    case TField::GpsImageDirection: {
      const bool shown = IsValidDirection(Direction());
      const bool inFile = IsValidDirection(FFile.direction);
      // Without a direction on either side the references are not compared.
      if (!shown && !inFile) return false;
      return shown != inFile || std::fabs(Direction() - FFile.direction) > 0.05 || FDirectionRef != FFile.directionRef;
    }
    case TField::IptcKeywords:
      // Exact comparison: another order or another case of the entries counts as a difference.
      return PresentEntries(FKeywords) != FOriginalKeywords;
    case TField::IptcSuppCategories:
      return PresentEntries(FSuppCategories) != FOriginalSuppCategories;
    default:
      return IsTextField(field) && !sameText(FTexts[Ord(field)], FFile.texts[Ord(field)]);
  }
}

// Compares the texts of both notations, so a loaded value with more decimals than shown still
// counts as unchanged.
bool TEditDataForm::CoordinatesUnchanged(int slot) const {
  return FCoordinates[slot].texts == FLoaded.coordinates[slot].texts;
}

double TEditDataForm::StoredCoordinate(int slot, bool latitude) const {
  // Returns the loaded number rather than its text: 48.123456789 is shown as "48.12345679" but
  // goes back whole.
  if (CoordinatesUnchanged(slot)) return latitude ? FLoaded.latitude[slot] : FLoaded.longitude[slot];
  const double value = Coordinate(slot, latitude);
  // A store refuses a value off the globe; while it is typed it matches no favourite.
  if (std::fabs(value) > (latitude ? 90.0 : 180.0)) return kUnset;
  return value;
}

// All checks come before the first write, so a reported failure leaves the record as it was.
// Without the position check, a faulty direction is stored as unset and a faulty altitude is left
// out, while changed coordinates are still checked.
std::optional<TEditDataCheckFailure> TEditDataForm::Store(TImageData &record, bool checkPosition) {
  const QString latitudeMessage = TranslateText(QStringLiteral("The latitude has to be between %d and %d."));
  const QString longitudeMessage = TranslateText(QStringLiteral("The longitude has to be between %d and %d."));
  for (int slot = 0; slot < 2; ++slot) {
    // Without the position check the position as loaded passes, whatever the file held.
    if (slot == 0 && !checkPosition && CoordinatesUnchanged(0)) continue;
    for (bool latitude : {true, false}) {
      const auto &texts = FCoordinates[slot].texts;
      // Decides which box the failure points to: a sexagesimal text that does not read has left
      // the decimal box empty, so the sexagesimal box is named.
      const bool decimal = !texts[Index(DecimalEdit(latitude))].trimmed().isEmpty();
      if (!decimal && texts[Index(SexagesimalEdit(latitude))].trimmed().isEmpty()) continue;
      // Only an emptied box removes a point: a text off the globe or one that does not read (it reads
      // as unset) is refused.
      const double limit = latitude ? 90 : 180;
      // A latitude typed as "95" fails against 90; "abc" reads as 1000 and fails the same way.
      if (std::fabs(Coordinate(slot, latitude)) > limit) {
        return TEditDataCheckFailure{
            SafeWideFormat(latitude ? latitudeMessage : longitudeMessage, {int(-limit), int(limit)}), slot,
            decimal ? DecimalEdit(latitude) : SexagesimalEdit(latitude)};
      }
    }
  }
  const std::optional<QString> directionFault = DirectionFault();
  if (directionFault && checkPosition)
    return TEditDataCheckFailure{*directionFault, 0, TCoordinateEdit::LatitudeDecimal, true};
  // Has to come before the comparison below, as it may change the reference.
  if (!directionFault) TakeDirectionReference();
  // Stored as none, an altitude typed as "1.234,5" would delete the file's altitude.
  const std::optional<QString> altitudeFault = AltitudeFault();
  if (altitudeFault && checkPosition) {
    TEditDataCheckFailure failure{*altitudeFault};
    failure.altitude = true;
    return failure;
  }

  // SetPosition takes both points and the direction in one call, so a change in one of them writes
  // them all; the unchanged ones go along with their whole loaded values.
  const bool positionUnchanged = CoordinatesUnchanged(0) && CoordinatesUnchanged(1) &&
                                 FDirection == FLoaded.direction && FDirectionRef == FLoaded.directionRef;
  if (!positionUnchanged) {
    // An untouched text stands for the loaded value, not for its two decimals, even when only a
    // coordinate was edited.
    const double direction = directionFault                    ? kUnset
                             : FDirection == FLoaded.direction ? FLoaded.directionValue
                                                               : Direction();
    record.SetPosition(true, static_cast<uint8_t>(directionFault ? 0 : FDirectionRef), StoredCoordinate(0, true),
                       StoredCoordinate(0, false), direction, StoredCoordinate(1, true),
                       StoredCoordinate(1, false), false);
  }
  if (!altitudeFault && FAltitude != FLoaded.altitude) record.SetValue(TField::GpsAltitude, Variant(Altitude()));

  for (TField field : TextFields()) {
    if (FTexts[Ord(field)] != FLoadedTexts[Ord(field)]) record.SetValue(field, Variant(FTexts[Ord(field)]));
  }
  // Compares the present entries with those last loaded or stored; marking one as removed is
  // therefore enough to write the list without it.
  auto storeList = [&record](TField field, const std::vector<TEditListEntry> &entries, const QStringList &loaded) {
    const QStringList present = PresentEntries(entries);
    if (present != loaded) record.SetValue(field, Variant(present.join(QStringLiteral("\r\n"))));
  };
  storeList(TField::IptcKeywords, FKeywords, FLoadedKeywords);
  storeList(TField::IptcSuppCategories, FSuppCategories, FLoadedSuppCategories);

  // What was written is now the record's value: a later store compares against it.
  if (!positionUnchanged) {
    // Read back from the record, so that StoredCoordinate returns what the record now holds, not
    // what the texts say.
    for (int slot = 0; slot < 2; ++slot) {
      FLoaded.latitude[slot] = record.HasPosition(slot) ? record.GetLatitude(slot) : kUnset;
      FLoaded.longitude[slot] = record.HasPosition(slot) ? record.GetLongitude(slot) : kUnset;
      FLoaded.coordinates[slot] = FCoordinates[slot];
    }
    FLoaded.direction = FDirection;
    FLoaded.directionValue = record.HasImageDirection() ? record.GetImageDirection() : kUnset;
    FLoaded.directionRef = FDirectionRef;
  }
  // A faulty altitude was not written, so the old text stays the baseline and the box still counts
  // as changed at the next store.
  if (!altitudeFault) FLoaded.altitude = FAltitude;
  FLoadedTexts = FTexts;
  FLoadedKeywords = PresentEntries(FKeywords);
  FLoadedSuppCategories = PresentEntries(FSuppCategories);
  return std::nullopt;
}

// Gathers the place as Store would write it, but leaves the record's values alone. An unchanged
// altitude comes from the record, because the box shows it rounded.
TFavoriteMatchValues TEditDataForm::PlaceToStore(TImageData &record) const {
  TFavoriteMatchValues values;
  values.Latitude = StoredCoordinate(0, true);
  values.Longitude = StoredCoordinate(0, false);
  if (FAltitude != FLoaded.altitude) {
    values.Altitude = Altitude();
  } else if (record.HasAltitude()) {
    VariantToDouble(record.GetValue(TField::GpsAltitude), values.Altitude);
  }
  // Refers to this form and the record and reads the text when called, so the returned values must
  // not outlive either of them.
  values.Text = [this, &record](TField field) { return record.AdjustString(field, FTexts[Ord(field)]); };
  values.Keywords = PresentEntries(FKeywords).join(QLatin1Char('\n'));
  return values;
}

bool TEditDataForm::IsOriginalEntry(TField field, const QString &text) const {
  return ContainsIgnoringCase(field == TField::IptcKeywords ? FOriginalKeywords : FOriginalSuppCategories, text);
}

// Sends the shown keywords and source fields through the record, lets the record rebuild its
// keywords and then loads the list anew. This writes to the record at once, without waiting for
// Store.
void TEditDataForm::UpdateKeywordsFromFields(TImageData &record, bool geoTags, TImageDataItemTypeSet fields) {
  if (geoTags) {
    TKeywordList keywords;
    for (const QString &text : PresentEntries(FKeywords)) keywords.append({text, 0});
    // Works on the present entries alone; removed ones are put back behind them below, unless the
    // geo tags contain the same text.
    SetGeoTags(keywords, Coordinate(0, true), Coordinate(0, false));
    QStringList present;
    for (const TKeywordItem &item : keywords) present << item.Text;
    std::vector<TEditListEntry> entries;
    for (const QString &text : present) entries.push_back({text, false});
    for (const TEditListEntry &entry : FKeywords)
      if (entry.removed && !ContainsIgnoringCase(present, entry.text)) entries.push_back(entry);
    FKeywords = std::move(entries);
  }
  // The fields the keywords are made from go into the record as shown.
  for (TField field : TextFields()) {
    if ((fields & ItemTypeBit(field)) && FTexts[Ord(field)] != FLoadedTexts[Ord(field)]) {
      record.SetValue(field, Variant(FTexts[Ord(field)]));
      // The record has this text now, so Store need not write it again.
      FLoadedTexts[Ord(field)] = FTexts[Ord(field)];
    }
  }
  // The record's update starts from its own keywords, so the form's edits have to be there first
  // or they would be lost.
  record.SetValue(TField::IptcKeywords, Variant(PresentEntries(FKeywords).join(QStringLiteral("\r\n"))));
  record.UpdateKeywordsFromFields(fields);
  // Taken as the new baseline, so Store writes the keywords again only after a further edit.
  FLoadedKeywords = Lines(VariantText(record.GetValue(TField::IptcKeywords)));
  FKeywords.clear();
  for (const QString &line : FLoadedKeywords) FKeywords.push_back({line, false});
  // As in Load, entries only the file has return marked as removed, including those the user
  // removed before.
  for (const QString &line : FOriginalKeywords)
    if (!ContainsIgnoringCase(FLoadedKeywords, line)) FKeywords.push_back({line, true});
}

}  // namespace quorvel
