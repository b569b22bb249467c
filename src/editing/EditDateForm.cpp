#include "editing/EditDateForm.h"

#include "common/values/Variant.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <cmath>

namespace quorvel {

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;

double DateOfRecord(TImageData &record, TField field, bool original) {
  double value = 0;
  if (!VariantToDouble(original ? record.GetOriginalValue(field) : record.GetValue(field), value)) return 0;
  return std::isfinite(value) ? value : 0;
}

bool SameZoneOffset(double a, double b) {
  const bool validA = IsValidTimeZoneOffset(a);
  const bool validB = IsValidTimeZoneOffset(b);
  if (!validA || !validB) return validA == validB;
  return std::fabs(a - b) < kOneMillisecond;
}

bool SameToHalfSecond(double a, double b) { return std::fabs(a - b) < kHalfSecond; }

}  // namespace

TEditDateForm::TEditDateForm(TEditDateOptions options) : FOptions(std::move(options)) {
  for (TTimeZoneBox *box : {&FTakenZone, &FCreated.zone, &FRelease.zone}) PrepareBox(*box);
}

double TEditDateForm::WholeSeconds(double date) {
  const long long ms = std::llround(date * 86400000.0);
  const long long seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  return static_cast<double>(seconds) / 86400.0;
}

void TEditDateForm::PrepareBox(TTimeZoneBox &box) const {
  box.ConsiderDst = FOptions.considerDst;
  box.DefaultZoneId = FOptions.defaultZoneId;
  box.CountryCode = FCountryCode;
  box.LoadedZoneId = FLoadedZoneId;
}

void TEditDateForm::SetCountryCode(const QString &code) {
  FCountryCode = code.trimmed();
  for (TTimeZoneBox *box : {&FTakenZone, &FCreated.zone, &FRelease.zone}) PrepareBox(*box);
}

TEditDateForm::TDate &TEditDateForm::DateOf(TField field) { return field == TField::IptcReleaseDate ? FRelease : FCreated; }

const TEditDateForm::TDate &TEditDateForm::DateOf(TField field) const {
  return field == TField::IptcReleaseDate ? FRelease : FCreated;
}

TTimeZoneBox &TEditDateForm::ZoneBox(TField field) {
  if (field == TField::ExifTakenDate) return FTakenZone;
  return DateOf(field).zone;
}

void TEditDateForm::Load(TImageData &record, const QString &zoneId) {
  FRecord = &record;
  FLoadedZoneId = zoneId;
  for (TTimeZoneBox *box : {&FTakenZone, &FCreated.zone, &FRelease.zone}) PrepareBox(*box);

  FFixed = DateOfRecord(record, TField::ExifTakenDate, false);
  FShift = record.FTakenDateShift;
  FShiftNegative = FShift < 0;
  FShiftChosen = std::fabs(FShift) > 1e-6;
  FSync = record.FCreatedDateSync;
  FTakenZone.Selected = -1;
  FTakenZone.Entries.clear();
  FTakenZone.Visible = HasTakenDate();
  FTakenZone.Fill(FOptions.zones, FFixed + FShift, zoneId, record.TakenDateZone());
  // Without a zone in the record the box only offers one: nobody chose it, and it holds no offset of
  // the photo's, so at another date it stays the same zone.
  FTakenZonePreselected = !IsValidTimeZoneOffset(record.TakenDateZone());
  FTakenZone.Keep(FTakenZonePreselected || !HasTakenDate());
  LoadDate(TField::IptcCreatedDate);
  LoadDate(TField::IptcReleaseDate);

  FLoadedSync = FSync;
  FLoadedTakenZone = FTakenZone.Offset();
  FLoadedRecordZone = record.TakenDateZone();
  for (TDate *date : {&FCreated, &FRelease}) {
    date->loadedValue = date->value;
    date->loadedZone = date->zone.Offset();
  }
  FCreated.loadedRecordZone = record.FCreatedZone;
  FRelease.loadedRecordZone = record.FReleaseZone;
}

void TEditDateForm::LoadDate(TField field) {
  TDate &date = DateOf(field);
  date.value = FRecord ? DateOfRecord(*FRecord, field, false) : 0;
  date.zone.Selected = -1;
  date.zone.Entries.clear();
  date.zone.Visible = date.value > 1e-6;
  if (!date.zone.Visible) return;
  const double zone = !FRecord ? 1000 : field == TField::IptcReleaseDate ? FRecord->FReleaseZone : FRecord->FCreatedZone;
  // A created date that follows the taken date shows the taken date's zone among those of its offset.
  const bool follows = FSync && field == TField::IptcCreatedDate;
  date.zone.Fill(FOptions.zones, date.value, follows ? FTakenZone.SelectedId() : QString(), zone);
}

void TEditDateForm::FollowTakenDate() {
  FRecord->SetValue(TField::IptcCreatedDate, Variant::FromDate(Target()));
  if (!FTakenZonePreselected) FRecord->SetCreatedDateTimeZone(FTakenZone.Offset());
  LoadDate(TField::IptcCreatedDate);
}

void TEditDateForm::Store(QString &zoneId) {
  if (!FRecord) return;
  StoreTakenDate();
  const double zone = FTakenZone.Offset();
  if (FTakenZone.Selected >= 0 || !SameZoneOffset(zone, FLoadedTakenZone)) zoneId = FTakenZone.SelectedId();
  StoreDate(TField::IptcCreatedDate);
  StoreDate(TField::IptcReleaseDate);
}

void TEditDateForm::StoreTakenDate() {
  TImageData &record = *FRecord;
  // Compared with what the record holds now: "Get from Taken Date" writes the dates before OK does.
  if (FFixed != DateOfRecord(record, TField::ExifTakenDate, false))
    record.SetValue(TField::ExifTakenDate, Variant::FromDate(FFixed));
  if (FShift != record.FTakenDateShift) record.SetTakenDateShift(FShift);
  // The zone last: it makes the GPS time of a photo that has none from the final date and shift. A
  // zone the box only preselected is none the record gets, whatever date it shows.
  const bool zoneChanged = TakenZoneMoved();
  const double zone = zoneChanged ? FTakenZone.Offset() : FLoadedRecordZone;
  if (zoneChanged || !SameZoneOffset(zone, record.TakenDateZone())) record.SetTimeZone(zone);
}

void TEditDateForm::StoreDate(TField field) {
  TDate &date = DateOf(field);
  if (date.value != date.loadedValue) FRecord->SetValue(field, Variant::FromDate(date.value));
  if (!date.zone.Visible || !DateZoneMoved(field)) return;
  if (field == TField::IptcReleaseDate)
    FRecord->SetReleaseDateTimeZone(date.zone.Offset());
  else
    FRecord->SetCreatedDateTimeZone(date.zone.Offset());
}

bool TEditDateForm::DateZoneMoved(TField field) const {
  // A created date that follows the taken date takes its zone: none while that is only offered.
  if (FSync && field == TField::IptcCreatedDate && FTakenZonePreselected) return false;
  const TDate &date = DateOf(field);
  return !SameZoneOffset(date.zone.Offset(), date.loadedZone);
}

bool TEditDateForm::HasTakenDate() const { return std::fabs(FFixed) > 1e-4; }

void TEditDateForm::SetFixedTakenDate(double date) {
  FFixed = date;
  FTakenZone.Visible = HasTakenDate();
  if (!HasTakenDate()) {
    if (FSync && FRecord) {
      FRecord->SetValue(TField::IptcCreatedDate, Variant::FromDate(0));
      LoadDate(TField::IptcCreatedDate);
    }
    return;
  }
  ShowTarget();
}

void TEditDateForm::ChooseShift(bool shift) {
  FShiftChosen = shift;
  if (!shift) SetShift(0);
}

void TEditDateForm::SetShift(double days) {
  FShift = days;
  if (days != 0) FShiftNegative = days < 0;
  ShowTarget();
}

TDateShiftParts TEditDateForm::ShiftParts() const {
  TDateShiftParts parts;
  parts.negative = FShift != 0 ? FShift < 0 : FShiftNegative;
  const long long ms = std::llround(std::fabs(FShift) * 86400000.0);
  long long seconds = ms / 1000;
  // Milliseconds up to half a second are dropped, more count as the next second.
  if (ms % 1000 >= 501) ++seconds;
  parts.days = static_cast<int>(seconds / 86400);
  parts.seconds = static_cast<int>(seconds % 86400);
  return parts;
}

void TEditDateForm::SetShiftParts(const TDateShiftParts &parts) {
  const double magnitude = parts.days + parts.seconds / 86400.0;
  FShiftNegative = parts.negative;
  SetShift(parts.negative ? -magnitude : magnitude);
}

void TEditDateForm::SetTarget(double target) {
  FShift = WholeSeconds(target) - WholeSeconds(FFixed);
  if (std::fabs(FShift) < kOneMillisecond) FShift = 0;
  if (FShift != 0) FShiftNegative = FShift < 0;
  ShowTarget();
}

void TEditDateForm::ShowTarget() {
  // The zone keeps its place and follows the date's daylight saving; the photo's offset stays where
  // the zone's rules gave it another one at that date.
  FTakenZone.Follow(FOptions.zones, Target());
  if (FSync && FRecord) FollowTakenDate();
}

void TEditDateForm::InsertTakenDate(double original, double now) { SetFixedTakenDate(original > 0 ? original : now); }

void TEditDateForm::SelectTakenZone(int index) {
  FTakenZone.SelectIndex(index);
  FTakenZone.Keep(true);
  FTakenZonePreselected = false;
  if (FSync && FRecord) FollowTakenDate();
}

double TEditDateForm::DateValue(TField field) const {
  if (field == TField::ExifTakenDate) return FFixed;
  return DateOf(field).value;
}

void TEditDateForm::SetDateValue(TField field, double date) {
  TDate &entry = DateOf(field);
  const double offset = entry.zone.Offset();
  entry.value = date;
  entry.zone.Visible = date > 1e-6;
  if (entry.zone.Visible) entry.zone.Fill(FOptions.zones, date, QString(), offset);
}

void TEditDateForm::InsertDate(TField field, double original, double now) {
  const double date = original > 0 ? original : now;
  if (FRecord) FRecord->SetValue(field, Variant::FromDate(date));
  SetDateValue(field, date);
}

void TEditDateForm::RemoveDate(TField field) {
  if (FRecord) FRecord->SetValue(field, Variant::FromDate(0));
  SetDateValue(field, 0);
}

void TEditDateForm::SetSyncCreatedDate(bool on) {
  FSync = on;
  if (!FRecord) return;
  FRecord->SetSyncCreatedDate(on);
  if (on) {
    // The record copies the taken date as the controls show it, with its zone.
    StoreTakenDate();
    FollowTakenDate();
  } else {
    LoadDate(TField::IptcCreatedDate);
  }
}

bool TEditDateForm::TakenDateDiffers() const {
  if (!FRecord) return false;
  return !SameToHalfSecond(FFixed, DateOfRecord(*FRecord, TField::ExifTakenDate, true));
}

bool TEditDateForm::TakenZoneMoved() const {
  return !FTakenZonePreselected && !SameZoneOffset(FTakenZone.Offset(), FLoadedTakenZone);
}

bool TEditDateForm::TakenZoneDiffers() const {
  if (!FRecord || !HasTakenDate()) return false;
  // What a store would leave in the record: a zone only preselected is not written, so it marks nothing.
  const double zone = TakenZoneMoved() ? FTakenZone.Offset() : FLoadedRecordZone;
  return !SameZoneOffset(zone, FRecord->GetFileTimeZone());
}

bool TEditDateForm::DateDiffers(TField field) const {
  if (!FRecord) return false;
  const TDate &date = DateOf(field);
  if (!SameToHalfSecond(date.value, DateOfRecord(*FRecord, field, true))) return true;
  if (!date.zone.Visible) return false;
  const double file = field == TField::IptcReleaseDate ? FRecord->GetFileReleaseTimeZone() : FRecord->GetFileCreatedTimeZone();
  const double zone = DateZoneMoved(field) ? date.zone.Offset() : date.loadedRecordZone;
  return !SameZoneOffset(zone, file);
}

bool TEditDateForm::PageDiffers() const {
  return TakenDateDiffers() || TakenZoneDiffers() || ShiftDiffers() || DateDiffers(TField::IptcCreatedDate) ||
         DateDiffers(TField::IptcReleaseDate);
}

}  // namespace quorvel
