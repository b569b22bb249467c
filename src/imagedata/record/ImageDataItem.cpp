/*
 * Keeps the state of one metadata field: the distinct values its sources hold, plus the current
 * and the original value. SetSourceValue files a value under a source bit and, unless an edit is
 * pending, lets ChooseCurrent pick the value shown and copy it to the original. IsChanged and
 * SourceDiffers compare normalised values, so a null and the empty value of the field's kind count
 * as the same. The free functions turn variants into numbers and texts without throwing, and the
 * comparisons build on them.
 */
#include "imagedata/record/ImageDataItem.h"

#include "geo/GeoValues.h"
#include "imagedata/record/ImageDataLines.h"

#include <cmath>

namespace quorvel {

// Text is parsed with '.' as decimal point whatever the locale, after trimming. On a null value
// the number is left as it was, so callers set it beforehand or test the result.
bool VariantToDouble(const Variant &value, double &number) {
  if (IsNullVariant(value)) return false;
  try {
    if (value.IsText()) {
      bool ok = false;
      number = value.ToString().trimmed().toDouble(&ok);
      return ok;
    }
    number = value.ToDouble();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

QString VariantText(const Variant &value) {
  if (IsNullVariant(value)) return {};
  try {
    return value.ToString();
  } catch (const std::exception &) {
    return {};
  }
}

TImageDataItem::TImageDataItem(TImageDataItemType type)
    : ItemType(type), ValueKind(GetImageDataItemValueKind(type)) {}

// The result for a number depends on the field. The four camera numbers stay null, so a missing
// value can't pass for a real 0, and altitude, direction and speed get an out-of-range marker
// because 0 is a real reading for them.
Variant TImageDataItem::Normalise(TImageDataItemType type, const Variant &value) {
  if (!IsNullVariant(value)) return value;
  switch (GetImageDataItemValueKind(type)) {
    case TImageDataValueKind::Line:
    case TImageDataValueKind::Text:
    case TImageDataValueKind::List:
      return Variant(QString());
    case TImageDataValueKind::Date:
      return Variant::FromDate(0);
    case TImageDataValueKind::Number:
      switch (type) {
        case TField::ExifFocalLength:
        case TField::ExifFocalLength35mm:
        case TField::ExifAperture:
        case TField::ExifISO:
          return Variant::Null();
        case TField::GpsAltitude:
          return Variant::FromCurrency(-10000 * 10000LL);
        case TField::GpsImageDirection:
          return Variant(qint32(1000));
        case TField::GpsSpeed:
          return Variant::FromCurrency(-10000);
        default:
          return Variant(qint32(0));
      }
    case TImageDataValueKind::None:
      break;
  }
  return Variant::Null();
}

Variant TImageDataItem::GetSourceValue(int source) const { return Normalise(ItemType, HeldSourceValue(source)); }

// The first match is enough: SetSourceValue takes a source's bit out of its old entry before
// setting it in another, so a bit sits in one entry at most.
Variant TImageDataItem::HeldSourceValue(int source) const {
  for (const TImageDataValue &value : Values) {
    if (value.Sources & (1u << source)) return value.Value;
  }
  return Variant::Null();
}

// Equal values share one entry: EXIF (bit 1) and XMP (bit 3) holding the same text give one value
// with Sources 2 + 8 = 10. Edits of the user survive, since a field that is already changed keeps
// its current and original value.
void TImageDataItem::SetSourceValue(int source, const Variant &value) {
  const bool wasChanged = IsChanged();
  const uint8_t bit = static_cast<uint8_t>(1u << source);
  for (auto it = Values.begin(); it != Values.end(); ++it) {
    if (it->Sources & bit) {
      it->Sources &= static_cast<uint8_t>(~bit);
      // Erasing invalidates the iterator, so the loop must end right after it.
      if (it->Sources == 0) Values.erase(it);
      break;
    }
  }
  // An empty text, or below a date of 0 or one that is no number, withdraws the source's old value
  // and stores nothing. The return also skips ChooseCurrent, so Current stays as it was.
  if (IsTextValueKind(ValueKind) && VariantText(value).isEmpty()) return;
  if (ValueKind == TImageDataValueKind::Date) {
    double date = 0;
    if (!VariantToDouble(value, date) || SameDateTime(date, 0)) return;
  }
  auto equal = std::find_if(Values.begin(), Values.end(), [&](const TImageDataValue &v) { return v.Value == value; });
  if (equal != Values.end()) {
    equal->Sources |= bit;
    // Where == is looser than VariantsEqual, the entry takes the newer form, and with it the other
    // sources that share the entry.
    if (!VariantsEqual(equal->Value, value, 0)) equal->Value = value;
  } else {
    Values.push_back({value, bit});
  }
  if (!wasChanged) ChooseCurrent();
}

// A list merges the lines of its values, dropping repeats that differ in case alone and keeping
// the first spelling: "Sea, sky" and "SKY, air" become "air, Sea, sky". Other kinds take one
// value, from the sidecar first, then XMP, IPTC and EXIF, passing over unset GPS values.
void TImageDataItem::ChooseCurrent() {
  if (ValueKind == TImageDataValueKind::List) {
    QStringList lines;
    for (const TImageDataValue &value : Values) {
      for (const QString &line : SplitLines(VariantText(value.Value))) {
        if (line.trimmed().isEmpty()) continue;
        if (!lines.contains(line, Qt::CaseInsensitive)) lines.append(line);
      }
    }
    SortLinesIgnoringCase(lines);
    Current = Variant(lines.join(u'\n').trimmed());
    Original = Current;
    return;
  }
  bool chosen = false;
  for (int source : {SourceSidecar, SourceXmp, SourceIptc, SourceExif}) {
    for (const TImageDataValue &value : Values) {
      if ((value.Sources & (1u << source)) && IsSetGpsValue(ItemType, value.Value)) {
        Current = value.Value;
        chosen = true;
        break;
      }
    }
    if (chosen) break;
  }
  // With unset values alone, a Current that is still null takes the first of them, which is how a
  // blank position comes to show the unset coordinate text. A Current that already holds something
  // is kept.
  if (!chosen && IsNullVariant(Current) && !Values.empty()) Current = Values.front().Value;
  Original = Current;
}

bool TImageDataItem::IsChanged() const {
  // The file counts ask this of every field of every record: most fields hold no value on either side,
  // which normalise alike, and a value that needs no normalising is compared where it is.
  const bool noCurrent = IsNullVariant(Current);
  const bool noOriginal = IsNullVariant(Original);
  if (noCurrent && noOriginal) return false;
  // Both sides null was answered above, so at most one side needs the empty value and a single
  // Normalise serves either.
  const Variant none = noCurrent || noOriginal ? Normalise(ItemType, Variant()) : Variant();
  const Variant &current = noCurrent ? none : Current;
  const Variant &original = noOriginal ? none : Original;
  if (ItemType == TField::GpsAltitude || ItemType == TField::GpsSpeed || ItemType == TField::GpsImageDirection) {
    double a = 0, b = 0;
    bool okA = VariantToDouble(current, a), okB = VariantToDouble(original, b);
    // A number against a non-number is a change; two non-numbers are not. The tolerance of 0.01
    // absorbs rounding between number forms.
    if (okA != okB) return true;
    return okA && std::fabs(a - b) > 0.01;
  }
  return !VariantsEqual(current, original, 0);
}

// Compares what a source holds with what the user sees. Only the altitude gets the 0.01 tolerance
// here, while IsChanged grants it to speed and image direction as well.
bool TImageDataItem::SourceDiffers(int source) const {
  Variant stored = GetSourceValue(source);
  Variant current = GetCurrent();
  if (ItemType == TField::GpsAltitude) {
    double a = 0, b = 0;
    bool okA = VariantToDouble(stored, a), okB = VariantToDouble(current, b);
    if (okA != okB) return true;
    return okA && std::fabs(a - b) > 0.01;
  }
  return !VariantsEqual(stored, current, 0);
}

// Looks at the current value alone. The markers for a missing position, direction, altitude or
// date count as empty, but a 0 in other number fields, such as a rating, does not.
bool TImageDataItem::IsEmpty() const {
  if (IsNullVariant(Current) || VariantText(Current).isEmpty()) return true;
  double number = 0;
  switch (ItemType) {
    case TField::GpsCoordinates:
    case TField::GpsDestCoordinates:
      return VariantText(Current) == kNoPositionText;
    case TField::GpsImageDirection:
      return !VariantToDouble(Current, number) || !IsValidDirection(number);
    case TField::GpsAltitude:
      return !VariantToDouble(Current, number) || !IsValidAltitude(number);
    case TField::GpsDate:
    case TField::ExifTakenDate:
    case TField::IptcCreatedDate:
    case TField::IptcReleaseDate:
      return !VariantToDouble(Current, number) || SameDateTime(number, 0);
    default:
      return false;
  }
}

// ChooseCurrent relies on this to pass over markers. A null altitude, speed or direction is unset
// because it yields no number, whereas a null position counts as set, its text being "" and not
// the unset text.
bool IsSetGpsValue(TImageDataItemType type, const Variant &value) {
  double number = 0;
  switch (type) {
    case TField::GpsAltitude:
      return VariantToDouble(value, number) && IsValidAltitude(number);
    case TField::GpsSpeed:
      return VariantToDouble(value, number) && IsValidSpeed(number);
    case TField::GpsImageDirection:
    case TField::GpsTrackDirection:
      return VariantToDouble(value, number) && IsValidDirection(number);
    // A reset gives the destination, too, the unset text in EXIF and embedded XMP; it must not hide
    // a destination that another source holds.
    case TField::GpsCoordinates:
    case TField::GpsDestCoordinates:
      return VariantText(value) != kNoPositionText;
    default:
      return true;
  }
}

}  // namespace quorvel
