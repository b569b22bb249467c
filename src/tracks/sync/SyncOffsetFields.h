#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvel {

struct TOlsonTZSimpleItem;

// A camera clock offset as the options dialog edits it: four signed fields, each keeping the sign
// of what was typed.
struct TSyncOffsetFields {
  int Days = 0;
  int Hours = 0;
  int Minutes = 0;
  int Seconds = 0;

  bool operator==(const TSyncOffsetFields &) const = default;

  // Carries whole minutes out of the seconds, whole hours out of the minutes and whole days out of
  // the hours with truncating division, so -90 seconds become -1 minute and -30 seconds.
  TSyncOffsetFields Normalised() const;
  // The offset in days.
  double ToDays() const;
  // Days truncated, the rest as the hour, minute and second of the magnitude, all with its sign.
  static TSyncOffsetFields FromDays(double days);
};

// A field's text as a signed integer; text that is no integer counts 0 and clears ok.
int SyncOffsetFieldValue(const QString &text, bool *ok = nullptr);

// How the photos' own taken-date zones stand against the options of the zone page.
struct TSyncZoneState {
  int ZonedImages = 0;   // photos whose taken date carries a zone
  int Images = 0;
  bool IgnoreImageZones = false;
  bool UseWebService = true;

  bool SomeZoned() const { return ZonedImages > 0; }
  bool AllZoned() const { return Images > 0 && ZonedImages == Images; }
  // The photos' zones decide, so the zone choice is not needed.
  bool ZoneChoiceHidden() const { return AllZoned() && !IgnoreImageZones; }
};

// The zone page's note on the photos' own taken-date zones (1000 stands for none): the distinct zones
// by offset as "+h:nn", joined by ","; empty when no photo carries a zone.
QString SyncImageZonesInfo(const std::vector<double> &imageZoneOffsets);

// This computer's zone at each taken date as "+h:nn name" (daylight saving only when asked for),
// the distinct texts in the order met, joined by ", ".
QString SyncLocalZoneTexts(const std::vector<double> &takenDates, bool withDst);

// Caption of the web check box and of the zone list's label (without the colon).
QString SyncWebServiceCaption(const TSyncZoneState &state);
QString SyncZoneLabelCaption(const TSyncZoneState &state);

// An entry of the zone list: the standard offset ("(UTC+01:00)", "(UTC)"), the zone's name and, for
// a zone with daylight saving at some of the photos' dates, " (plus DST+01:00 for all images)" or
// " (plus DST+01:00 for some images)".
QString SyncZoneListText(const TOlsonTZSimpleItem &item);

// Index of the stored zone id in the list (case-insensitive), falling back to "Europe/Dublin" for an
// empty or unknown id; -1 when neither is listed.
int SyncZoneIndex(const QStringList &zoneIds, const QString &storedId);

}  // namespace quorvel
