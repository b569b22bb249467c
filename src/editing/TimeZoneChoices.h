#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace quorvel {

class TOlsonTZData;

// One entry of a time-zone box: its zone, the standard offset and the daylight-saving amount at the
// box's date (fractions of a day), and the three-letter code of the zone's country.
struct TTimeZoneChoice {
  QString Id;
  QString Text;
  double Offset = 0;
  double DstSave = 0;
  QString Country;
};

// The zones a box offers for a local date-time.
using TTimeZoneChoices = std::function<std::vector<TTimeZoneChoice>(double date)>;

// The zones of the zone database, in its order; the texts name the daylight saving when asked to.
TTimeZoneChoices OlsonTimeZoneChoices(const TOlsonTZData &data, bool showDst);

// A time-zone box: the zones for its date and the selected one.
class TTimeZoneBox {
 public:
  // Refills the entries for a date. With a valid offset and no other zone asked for (zoneId empty or
  // the zone already selected) the entry of that offset is selected, preferring the selected zone,
  // then a zone of the country, then the loaded zone; otherwise the asked zone (by offset when it has
  // another offset than the valid one given), the selected zone or the default zone, by id.
  void Fill(const TTimeZoneChoices &choices, double date, const QString &zoneId, double offset);

  // The selected zone becomes the one Follow starts from. byId: it stays by its id at any date (the
  // person chose it, or the box had no date to keep an offset of).
  void Keep(bool byId);
  // Refills the entries for another date from the kept zone, never from one that a date on the way
  // selected (typing a date passes through others). Unless kept by its id, the zone stays while its
  // standard offset does, so it follows its daylight saving; a zone that had another standard offset
  // at that date gives way to one of the kept offset.
  void Follow(const TTimeZoneChoices &choices, double date);

  // The selected entry's offset, with its daylight saving when that counts; 1000 when hidden or none.
  double Offset() const;
  QString SelectedId() const;
  void SelectIndex(int index);

  std::vector<TTimeZoneChoice> Entries;
  int Selected = -1;
  bool Visible = true;

  // Set by the form: how offsets are compared and which zones break ties.
  bool ConsiderDst = true;
  QString DefaultZoneId;
  QString CountryCode;   // the country code the location page shows
  QString LoadedZoneId;  // the taken-date zone of the record last loaded

 private:
  QString FKeptId;
  double FKeptOffset = 1000;
  double FKeptStandardOffset = 0;
  bool FKeptById = false;

  void SelectByOffset(double offset, const QString &preferredId);
  double EntryOffset(const TTimeZoneChoice &entry) const;
  int IndexOfId(const QString &id) const;
};

}  // namespace quorvel
