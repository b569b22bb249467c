#pragma once

#include "editing/TimeZoneChoices.h"
#include "imagedata/record/ImageDataFields.h"

#include <QString>

namespace quorvel {

class TImageData;

struct TEditDateOptions {
  bool considerDst = true;
  QString defaultZoneId;
  TTimeZoneChoices zones;
};

// A taken-date shift as the page shows it: the sign, whole days and the time of day in seconds.
struct TDateShiftParts {
  bool negative = false;
  int days = 0;
  int seconds = 0;
};

// The date page of the edit dialog without its widgets: the taken date set to a fixed date or moved
// by a pending shift (with the target the shift leads to), the created and release dates, and the
// three zone boxes. Date-times are days since 1899-12-30, to the second; 0 is no date.
class TEditDateForm {
 public:
  explicit TEditDateForm(TEditDateOptions options);

  // Shows the record's dates; zoneId is the taken-date zone the dialog last chose for it.
  void Load(TImageData &record, const QString &zoneId);
  // Writes what differs from the loaded values into the record, so confirming without edits keeps
  // full precision; zoneId gets the selected taken-date zone.
  void Store(QString &zoneId);
  TImageData *Record() const { return FRecord; }

  // The country code of the location page; it breaks ties between zones of equal offset.
  void SetCountryCode(const QString &code);

  // --- taken date ---
  bool HasTakenDate() const;
  double FixedTakenDate() const { return FFixed; }
  // The fixed date; 0 removes it. Under the created-date sync the created date follows at once.
  void SetFixedTakenDate(double date);
  bool ShiftChosen() const { return FShiftChosen; }
  // Choosing the fixed date clears the shift.
  void ChooseShift(bool shift);
  double Shift() const { return FShift; }
  void SetShift(double days);
  TDateShiftParts ShiftParts() const;
  void SetShiftParts(const TDateShiftParts &parts);
  double Target() const { return FFixed + FShift; }
  // A target date: the shift becomes the difference to the fixed date.
  void SetTarget(double target);
  // Insert: the image's original taken date, else now.
  void InsertTakenDate(double original, double now);
  TTimeZoneBox &TakenZone() { return FTakenZone; }
  void SelectTakenZone(int index);

  // --- created and release dates ---
  double DateValue(TImageDataItemType field) const;
  void SetDateValue(TImageDataItemType field, double date);
  // Insert (the image's original date of the field, else now) and remove reach the record at once.
  void InsertDate(TImageDataItemType field, double original, double now);
  void RemoveDate(TImageDataItemType field);
  TTimeZoneBox &ZoneBox(TImageDataItemType field);
  bool SyncCreatedDate() const { return FSync; }
  void SetSyncCreatedDate(bool on);

  // Change marks: pickers differ from the file, the zone differs, the shift is set, the page as a whole.
  bool TakenDateDiffers() const;
  bool TakenZoneDiffers() const;
  bool ShiftDiffers() const { return FShift != 0; }
  bool DateDiffers(TImageDataItemType field) const;
  bool PageDiffers() const;

  // A date-time cut to whole seconds, the milliseconds dropped.
  static double WholeSeconds(double date);

 private:
  struct TDate {
    double value = 0;
    TTimeZoneBox zone;
    double loadedValue = 0;
    double loadedZone = 1000;
    double loadedRecordZone = 1000;
  };
  TDate &DateOf(TImageDataItemType field);
  const TDate &DateOf(TImageDataItemType field) const;
  void PrepareBox(TTimeZoneBox &box) const;
  // The target moved: the zone box follows its date, and the created date under the sync.
  void ShowTarget();
  void LoadDate(TImageDataItemType field);
  // Under the sync: the created date becomes the target, in the taken date's zone.
  void FollowTakenDate();
  // The taken date, its shift and its zone into the record, where they differ from it.
  void StoreTakenDate();
  // The taken-date zone box holds another offset than after the load, and the record is to get it.
  bool TakenZoneMoved() const;
  void StoreDate(TImageDataItemType field);
  // The same for the zone box of a created or release date.
  bool DateZoneMoved(TImageDataItemType field) const;

  TEditDateOptions FOptions;
  TImageData *FRecord = nullptr;
  QString FCountryCode;
  QString FLoadedZoneId;
  double FFixed = 0;
  double FShift = 0;
  // The sign the operator box shows: chosen before the time, it holds for a shift of 0 too.
  bool FShiftNegative = false;
  bool FShiftChosen = false;
  bool FSync = false;
  TTimeZoneBox FTakenZone;
  TDate FCreated;
  TDate FRelease;
  double FLoadedTakenZone = 1000;   // the zone box's offset after the load
  double FLoadedRecordZone = 1000;  // the record's zone at the load
  // The record has no zone and nobody chose one: the box's zone is only offered, never written.
  bool FTakenZonePreselected = false;
  bool FLoadedSync = false;
};

}  // namespace quorvel
