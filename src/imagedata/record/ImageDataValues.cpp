/*
 * Reads, changes and compares the current values of a record's fields. Readers such as GetValue
 * ask LoadLazily and answer with an empty or unset value while the record is not loaded, whereas
 * SetValue, AddValue and RemoveValue call EnsureLoaded before they touch an item. AddValue and
 * RemoveValue work out a new value and pass it to SetValue, which brings texts into their stored
 * form through AdjustString. GetItemChanged combines the item's own comparison with state kept
 * beside it: time zones, the date shift and the direction reference.
 */
#include "common/base/Errors.h"
#include "common/text/TextTools.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"
#include "imagedata/record/ImageDataLog.h"

#include <QFileInfo>

#include <cmath>

namespace quorvel {

namespace {

// Higher than any aircraft or balloon flies; beyond it a value is a fault, not a height.
constexpr double kMaxAltitude = 1e6;

// Zones compare by their time of day within one millisecond, so the unset zone (1000, whose
// fraction is 0) equals +00:00.
bool SameZone(double a, double b) { return std::fabs(std::fmod(a, 1.0) - std::fmod(b, 1.0)) < kOneMillisecond; }

}  // namespace

Variant TImageData::GetValue(TImageDataItemType type) {
  const TImageDataItem &item = ReadItem(type);
  if (!LoadLazily()) {
    // The items may be written by the refresh thread right now, so the answer is the value a reset
    // leaves rather than a read of the item.
    if (type == TField::GpsCoordinates || type == TField::GpsDestCoordinates) return Variant(kNoPositionText);
    return TImageDataItem::Normalise(type, Variant::Null());
  }
  return item.GetCurrent();
}

// Hands out the item's Current as it is, so a missing value stays null. GetValueText needs this
// for the track direction, where GetValue's 0 could also be a real direction.
Variant TImageData::HeldValue(TImageDataItemType type) {
  const TImageDataItem &item = ReadItem(type);
  return LoadLazily() ? item.Current : Variant::Null();
}

Variant TImageData::GetOriginalValue(TImageDataItemType type) {
  EnsureLoaded();
  return ReadItem(type).GetOriginal();
}

void TImageData::SetValue(TImageDataItemType type, const Variant &value) {
  QelAssert(type != TField::Dummy, "Setting Dummy by this function isn't allowed");
  QelAssert(type != TField::GpsCoordinates, "Setting Coordinates by this function isn't allowed");
  if (type == TField::GpsAltitude) {
    double altitude = 0;
    // This runs before the record is loaded or changed, so a refused altitude leaves everything as
    // it was. Infinite and NaN values are refused too; a value that is not a number at all passes
    // on to the item.
    if (VariantToDouble(value, altitude) && !(std::isfinite(altitude) && std::fabs(altitude) <= kMaxAltitude)) {
      throw Error(QStringLiteral("Altitude out of range: %1").arg(altitude));
    }
  }
  EnsureLoaded();
  TImageDataItem &item = GetItem(type);
  if (IsTextValueKind(item.ValueKind))
    item.SetCurrent(Variant(AdjustString(type, VariantText(value))));
  else
    item.SetCurrent(value);
  // Only the date itself is carried over; the created date's zone is not touched here.
  if (type == TField::ExifTakenDate && FCreatedDateSync) GetItem(TField::IptcCreatedDate).SetCurrent(value);
  // A value set through here no longer counts as assigned automatically.
  FAutoAssigned &= ~ItemTypeBit(type);
}

// Works in three ways by field: the list fields named below are merged entry by entry, plain texts
// are extended, and everything else is replaced.
void TImageData::AddValue(TImageDataItemType type, const Variant &value) {
  // Read first: a placeholder answer of a queued record would become the new value.
  EnsureLoaded();
  if (type == TField::IptcKeywords || type == TField::IptcSuppCategories || type == TField::QuorvelForeignKeys) {
    QStringList lines = SplitLines(VariantText(GetValue(type)));
    for (const QString &added : SplitLines(VariantText(value))) {
      QString line = added.trimmed();
      if (line.isEmpty()) continue;
      int index = WideIndexOfText(lines, line);
      // A match is overwritten instead of added again, so the newest spelling wins. Adding "c", an
      // empty line and "b" to "b", "d" gives "b", "c", "d".
      if (index >= 0)
        lines[index] = line;
      else
        lines.append(line);
    }
    SortLinesIgnoringCase(lines);
    SetValue(type, Variant(lines.join(u'\n')));
  } else if (GetImageDataItemValueKind(type) == TImageDataValueKind::Text) {
    // No separator is put in: "ab" and "cd" become "abcd", so a caller who wants a space or line
    // break must include it in the value.
    SetValue(type, Variant(VariantText(GetValue(type)) + VariantText(value)));
  } else {
    SetValue(type, value);
  }
}

void TImageData::RemoveValue(TImageDataItemType type, const Variant &value) {
  if (type != TField::IptcKeywords && type != TField::IptcSuppCategories) return;
  EnsureLoaded();
  QStringList lines = SplitLines(VariantText(GetValue(type)));
  int index = WideIndexOfText(lines, VariantText(value));
  // Leaving before SetValue keeps the field's automatic mark when there was nothing to remove.
  if (index < 0) return;
  lines.removeAt(index);
  SetValue(type, Variant(lines.join(u'\n')));
}

double TImageData::GetLatitude(int slot) {
  // Slot 0 is the image's position, slot 1 the destination's. Another slot, or a record not yet
  // loaded, reads as unset.
  if (slot < 0 || slot > 1 || !LoadLazily()) return kUnsetCoordinate;
  return FLatitude[slot];
}

double TImageData::GetLongitude(int slot) {
  if (slot < 0 || slot > 1 || !LoadLazily()) return kUnsetCoordinate;
  return FLongitude[slot];
}

bool TImageData::HasAltitude() {
  // CurrentNumber does not ask whether the record is loaded, so that is settled first.
  if (!LoadLazily()) return false;
  return IsValidAltitude(CurrentNumber(TField::GpsAltitude, kUnsetAltitude));
}

bool TImageData::HasLocationText() {
  if (!LoadLazily()) return false;
  for (TField type :
       {TField::IptcCountry, TField::IptcCountryCode, TField::IptcState, TField::IptcCity, TField::IptcSublocation}) {
    if (!VariantText(ReadItem(type).GetCurrent()).isEmpty()) return true;
  }
  return false;
}

// Beside the item this reads only what TChangeBase holds: HasChanges relies on it.
bool TImageData::GetItemChanged(TImageDataItemType type) {
  bool changed = true;
  try {
    const TImageDataItem &item = ReadItem(type);
    switch (type) {
      case TField::ExifTakenDate:
        // A zone counts only beside a valid date, since without one there is nothing it could
        // apply to. A date shift counts by itself.
        changed = item.IsChanged() ||
                  (IsValidDateTime(CurrentDate(type)) && !SameZone(FTakenZone, GetFileTimeZone())) ||
                  FTakenDateShift != 0;
        break;
      case TField::IptcCreatedDate:
        changed = item.IsChanged() ||
                  (IsValidDateTime(CurrentDate(type)) && !SameZone(FCreatedZone, GetFileCreatedTimeZone()));
        break;
      case TField::IptcReleaseDate:
        changed = item.IsChanged() ||
                  (IsValidDateTime(CurrentDate(type)) && !SameZone(FReleaseZone, GetFileReleaseTimeZone()));
        break;
      case TField::GpsImageDirection:
        // The same angle against another north is another direction, so the reference alone makes
        // a change.
        changed = item.IsChanged() || FDirectionRef != GetFileDirectionReference();
        break;
      default:
        changed = item.IsChanged();
        break;
    }
  } catch (const std::exception &) {
    ImageDataLog(lcDataChanged, QStringLiteral("TImageData.GetItemChanged(%1): Exception (%2)")
                                    .arg(QString::fromLatin1(GetImageDataItemKey(type)),
                                         QFileInfo(FFileName).fileName()));
    // A comparison that fails counts as a change, so that the field is not passed over as
    // unchanged.
    return true;
  }
  if (changed)
    ImageDataLog(lcDataChanged, QStringLiteral("TImageData.GetItemChanged(%1): True (%2)")
                                    .arg(QString::fromLatin1(GetImageDataItemKey(type)),
                                         QFileInfo(FFileName).fileName()));
  return changed;
}

QString TImageData::AdjustString(TImageDataItemType type, const QString &text) const {
  const bool logging = ImageDataLogOn(lcDataFunc);
  if (logging)
    GLogger->Enter(lcDataFunc, QStringLiteral("TImageData.AdjustString(%1, %2 (%3))")
                                   .arg(QString::fromLatin1(GetImageDataItemKey(type)), text,
                                        WideCharCodesToText(text)));
  QString result;
  switch (GetImageDataItemValueKind(type)) {
    case TImageDataValueKind::List: {
      QStringList lines = SplitLines(TrimControls(text));
      SortLinesIgnoringCase(lines);
      // The second trim is needed because sorting may have brought other entries to the two ends.
      // "b", "a" on separate lines comes out as "a\nb".
      result = TrimControls(lines.join(QStringLiteral("\r\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      result.replace(u'\r', u'\n');
      break;
    }
    case TImageDataValueKind::Text:
      // Pairs go first, so that each stays one break; the carriage returns still left then become
      // line feeds.
      result = TrimControls(TrimControls(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      result.replace(u'\r', u'\n');
      break;
    case TImageDataValueKind::Line:
      result = TrimControls(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
      break;
    default:
      result = text;
      break;
  }
  if (logging) {
    GLogger->Log(lcDataFunc, QStringLiteral("Result: %1 (%2)").arg(result, WideCharCodesToText(result)));
    GLogger->Leave(lcDataFunc, QStringLiteral("TImageData.AdjustString"));
  }
  return result;
}

QByteArray TImageData::GetTimeZoneText(TImageDataItemType type) const {
  // Fields without a zone of their own keep this unset value and get an empty text.
  double zone = 1000;
  if (type == TField::ExifTakenDate)
    zone = FTakenZone;
  else if (type == TField::IptcCreatedDate)
    zone = FCreatedZone;
  else if (type == TField::IptcReleaseDate)
    zone = FReleaseZone;
  if (!IsValidTimeZoneOffset(zone)) return {};
  return TimeZoneOffsetToText(true, zone).toLatin1();
}

double TImageData::CurrentNumber(TImageDataItemType type, double fallback) const {
  double number = fallback;
  return VariantToDouble(GetItem(type).GetCurrent(), number) ? number : fallback;
}

double TImageData::CurrentDate(TImageDataItemType type) const { return CurrentNumber(type, 0); }

// Goes past everything SetValue does: the altitude check, the text adjustment, the created date
// sync and the clearing of the automatic mark.
void TImageData::SetCurrentDirect(TImageDataItemType type, const Variant &value) { GetItem(type).SetCurrent(value); }

}  // namespace quorvel
