/*
 * Refills a time-zone box for a date and decides which entry is selected afterwards, since a
 * zone's offsets depend on the date. Fill works from a zone id and an offset; Keep records the
 * selection, and Follow starts from that record at each later date. Every refill replaces Entries,
 * so Selected is reset and found again by id or, through SelectByOffset, by offset.
 */
#include "editing/TimeZoneChoices.h"

#include "geo/GeoValues.h"
#include "geo/OlsonTZData.h"
#include "geo/OlsonTZTables.h"
#include "locations/TimeZoneList.h"

#include <cmath>

namespace quorvel {

namespace {

// Offsets are fractions of a day in doubles, 5:30 hours being 5.5 / 24, so sums of them are
// compared with a tolerance.
bool SameOffset(double a, double b) { return std::fabs(a - b) < kOneMillisecond; }

bool SameCountry(const QString &zoneCountry, const QString &shown) {
  if (shown.isEmpty()) return false;
  if (zoneCountry.compare(shown, Qt::CaseInsensitive) == 0) return true;
  // The Vatican has no zone of its own; Rome's serves it.
  return shown.compare(QLatin1String("VAT"), Qt::CaseInsensitive) == 0 &&
         zoneCountry.compare(QLatin1String("ITA"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TTimeZoneChoices OlsonTimeZoneChoices(const TOlsonTZData &data, bool showDst) {
  // The function returned keeps a reference to data, which must therefore outlive it.
  return [&data, showDst](double date) {
    std::vector<TTimeZoneChoice> choices;
    for (const TTimeZoneListEntry &entry : FillTimeZoneList(data, showDst, date)) {
      TTimeZoneChoice choice;
      choice.Id = entry.Zone;
      choice.Text = entry.Text;
      data.GetUtcOffset(entry.Zone, choice.Offset, date);
      data.GetDstSave(entry.Zone, choice.DstSave, date);
      QString alpha2;
      ZoneCountryCodes(entry.Zone, alpha2, choice.Country);
      choices.push_back(choice);
    }
    return choices;
  };
}

double TTimeZoneBox::EntryOffset(const TTimeZoneChoice &entry) const {
  return entry.Offset + (ConsiderDst ? entry.DstSave : 0);
}

int TTimeZoneBox::IndexOfId(const QString &id) const {
  if (id.isEmpty()) return -1;
  for (size_t i = 0; i < Entries.size(); ++i)
    if (Entries[i].Id == id) return static_cast<int>(i);
  return -1;
}

void TTimeZoneBox::SelectIndex(int index) {
  Selected = index >= 0 && index < static_cast<int>(Entries.size()) ? index : -1;
}

QString TTimeZoneBox::SelectedId() const { return Selected >= 0 ? Entries[Selected].Id : QString(); }

double TTimeZoneBox::Offset() const {
  if (!Visible || Selected < 0) return 1000;
  return EntryOffset(Entries[Selected]);
}

void TTimeZoneBox::Fill(const TTimeZoneChoices &choices, double date, const QString &zoneId, double offset) {
  // Read before Entries is replaced, because Selected is an index into the old entries.
  const QString previous = SelectedId();
  Entries = choices ? choices(date) : std::vector<TTimeZoneChoice>();
  Selected = -1;
  if (IsValidTimeZoneOffset(offset) && (zoneId.isEmpty() || zoneId == previous)) {
    // If no entry has this offset, Selected stays -1.
    SelectByOffset(offset, previous);
    return;
  }
  if (!zoneId.isEmpty()) {
    Selected = IndexOfId(zoneId);
    // The offset may have been set without the zone (given to other images, say): the zone kept by id
    // would show an offset the record no longer holds.
    if (Selected >= 0 && IsValidTimeZoneOffset(offset) && !SameOffset(EntryOffset(Entries[Selected]), offset)) {
      Selected = -1;
      SelectByOffset(offset, previous);
    }
  } else if (!previous.isEmpty())
    Selected = IndexOfId(previous);
  else
    Selected = IndexOfId(DefaultZoneId);
}

void TTimeZoneBox::Keep(bool byId) {
  FKeptId = SelectedId();
  FKeptOffset = Selected >= 0 ? EntryOffset(Entries[Selected]) : kUnsetTimeZoneOffset;
  FKeptStandardOffset = Selected >= 0 ? Entries[Selected].Offset : 0;
  FKeptById = byId;
}

void TTimeZoneBox::Follow(const TTimeZoneChoices &choices, double date) {
  Entries = choices ? choices(date) : std::vector<TTimeZoneChoice>();
  Selected = -1;
  if (FKeptId.isEmpty()) {
    Selected = IndexOfId(DefaultZoneId);
    return;
  }
  const int kept = IndexOfId(FKeptId);
  // A zone kept at standard 1/24 stays in summer, when its DstSave of 1/24 makes the box's offset
  // 2/24. If its standard offset was 0 at the new date, an entry whose total is the kept 1/24 is
  // looked for instead, the kept zone itself being tried first.
  if (kept >= 0 && (FKeptById || SameOffset(Entries[kept].Offset, FKeptStandardOffset))) {
    Selected = kept;
    return;
  }
  if (!FKeptById && IsValidTimeZoneOffset(FKeptOffset)) SelectByOffset(FKeptOffset, FKeptId);
}

void TTimeZoneBox::SelectByOffset(double offset, const QString &preferredId) {
  // Each test runs over all entries before the next one gets its turn, and the offset must match
  // as well. With no preferred id and CountryCode FRA, a French zone of the right offset wins over
  // an earlier entry of the same offset; the last test takes the first entry that has the offset.
  const std::function<bool(const TTimeZoneChoice &)> tries[] = {
      [&](const TTimeZoneChoice &entry) { return !preferredId.isEmpty() && entry.Id == preferredId; },
      [&](const TTimeZoneChoice &entry) { return SameCountry(entry.Country, CountryCode); },
      [&](const TTimeZoneChoice &entry) { return !LoadedZoneId.isEmpty() && entry.Id == LoadedZoneId; },
      [](const TTimeZoneChoice &) { return true; }};
  for (const auto &matches : tries) {
    for (size_t i = 0; i < Entries.size(); ++i) {
      if (matches(Entries[i]) && SameOffset(EntryOffset(Entries[i]), offset)) {
        Selected = static_cast<int>(i);
        return;
      }
    }
  }
}

}  // namespace quorvel
