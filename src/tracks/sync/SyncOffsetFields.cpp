/*
 * Holds the arithmetic and wording behind the options for camera offset and time zone. Offsets
 * pass between four signed fields and a single number of days, the unit the search uses. The
 * caption functions depend only on the TSyncZoneState they are given, and the zone texts are built
 * from offsets in days, so nothing here keeps state between calls.
 */
#include "tracks/sync/SyncOffsetFields.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "geo/SystemTimeZone.h"
#include "locations/TimeZoneList.h"
#include "tracks/sync/SyncTexts.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr const char *kDefaultZoneId = "Europe/Dublin";

}  // namespace

// Works from seconds upwards so that a carry can travel through all fields: 23 hours, 59 minutes,
// 60 seconds becomes 60 minutes, then 24 hours, then 1 day and zeros. Each quotient is taken
// before its field is cut to the remainder. Fields of mixed sign are not evened out.
TSyncOffsetFields TSyncOffsetFields::Normalised() const {
  TSyncOffsetFields out = *this;
  out.Minutes += out.Seconds / 60;
  out.Seconds %= 60;
  out.Hours += out.Minutes / 60;
  out.Minutes %= 60;
  out.Days += out.Hours / 24;
  out.Hours %= 24;
  return out;
}

// Each field counts with its own sign, so 1 hour and -30 minutes make half an hour.
double TSyncOffsetFields::ToDays() const {
  return Days + Hours / 24.0 + Minutes / 1440.0 + Seconds / 86400.0;
}

// Splits the magnitude and then puts the sign on each field, so that ToDays adds them up again.
// For -1.5 days there are 129600 seconds: 1 day and 36 % 24 = 12 hours, giving -1 and -12. Less
// than half a second gives all zeros.
TSyncOffsetFields TSyncOffsetFields::FromDays(double days) {
  const int sign = days < 0 ? -1 : 1;
  // Whole seconds of the magnitude, so that 1.5 hours give no stray second.
  const qint64 seconds = std::llround(std::fabs(days) * 86400.0);
  TSyncOffsetFields out;
  out.Days = sign * static_cast<int>(seconds / 86400);
  out.Hours = sign * static_cast<int>(seconds / 3600 % 24);
  out.Minutes = sign * static_cast<int>(seconds / 60 % 60);
  out.Seconds = sign * static_cast<int>(seconds % 60);
  return out;
}

// Blanks around the number are accepted. Empty text and numbers too large for an int count as no
// integer.
int SyncOffsetFieldValue(const QString &text, bool *ok) {
  bool valid = false;
  const int value = text.trimmed().toInt(&valid);
  if (ok) *ok = valid;
  return valid ? value : 0;
}

QString SyncImageZonesInfo(const std::vector<double> &imageZoneOffsets) {
  std::vector<qint64> minutes;  // whole minutes, so that equal zones read back from text match
  for (double offset : imageZoneOffsets)
    if (IsValidTimeZoneOffset(offset)) minutes.push_back(std::llround(offset * 1440));
  if (minutes.empty()) return {};
  // Must be taken before duplicates go, while there is still one entry per zoned photo. Offsets of
  // 1/24, 1/24 and 1000 give two entries for three photos, so "some", although a single zone is
  // listed.
  const bool all = minutes.size() == imageZoneOffsets.size();
  // std::unique drops only neighbouring duplicates, so the sort is required; it also lists the
  // zones from west to east.
  std::sort(minutes.begin(), minutes.end());
  minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
  QStringList texts;
  for (qint64 each : minutes) texts << TimeZoneOffsetToText(false, each / 1440.0);
  const char *format =
      all ? "All images contain a time zone value already (%1) which can be used for synchronization."
          : "Some images contain a time zone in their taken date (%1) which can be used for synchronization.";
  return SyncText(format).arg(texts.join(QLatin1Char(',')));
}

QString SyncLocalZoneTexts(const std::vector<double> &takenDates, bool withDst) {
  QStringList texts;
  for (double date : takenDates) {
    // Without withDst the standard name is used even for a summer date, so that name and offset
    // agree.
    const bool daylight = withDst && IsSystemDaylightTime(date);
    const QString text = TimeZoneOffsetToText(false, GetSystemUtcOffset(withDst, date)) + QLatin1Char(' ') +
                         GetSystemTimeZoneName(daylight, date);
    if (!texts.contains(text)) texts << text;
  }
  return texts.join(QStringLiteral(", "));
}

QString SyncWebServiceCaption(const TSyncZoneState &state) {
  // The longer wording is for a mixed set whose zones count; otherwise the service is not limited
  // to some of the photos.
  if (state.SomeZoned() && !state.AllZoned() && !state.IgnoreImageZones)
    return SyncText("Request Time Zone by using Webservice if Image doesn't contain Time Zone already");
  return SyncText("Request Time Zone by using Webservice");
}

QString SyncZoneLabelCaption(const TSyncZoneState &state) {
  const bool imageZonesCount = state.SomeZoned() && !state.IgnoreImageZones;
  if (!imageZonesCount && !state.UseWebService) return SyncText("Use Following Time Zone");
  // With the service off, the photos' zones must count here, or the test above would have
  // returned.
  if (state.SomeZoned() && !state.AllZoned() && !state.UseWebService)
    return SyncText("Use Following Time Zone when Image doesn't contain Time Zone already");
  if (imageZonesCount)
    return SyncText("Use Following Time Zone when Image doesn't contain Time Zone already and/or Web Request fails");
  return SyncText("Use Following Time Zone when Web Request Fails");
}

QString SyncZoneListText(const TOlsonTZSimpleItem &item) {
  // An offset of practically zero gives no text, which turns "(UTC+01:00)" into plain "(UTC)".
  const auto offset = [](double days) {
    return std::fabs(days) > kOneMillisecond ? TimeZoneOffsetToText(true, days) : QString();
  };
  QString text = QStringLiteral("(UTC") + offset(item.UtcOffset) + QStringLiteral(") ") + TimeZoneListName(item.Name);
  if (std::fabs(item.DstSave) > kOneMillisecond) {
    // DstCount equal to DateCount means that daylight saving applies at every date. The pattern is
    // translated with its %s still in place, since the translation is looked up by that text.
    const char *pattern = item.DstCount == item.DateCount ? "plus DST%s for all images" : "plus DST%s for some images";
    text += QStringLiteral(" (") + SafeWideFormat(Tr(pattern), offset(item.DstSave)) + QLatin1Char(')');
  }
  return text;
}

int SyncZoneIndex(const QStringList &zoneIds, const QString &storedId) {
  const QString wanted = storedId.isEmpty() ? QString::fromLatin1(kDefaultZoneId) : storedId;
  // The whole list is searched for the wanted id before the default is tried; a single loop
  // testing both could stop at the default when the stored zone comes later.
  for (int i = 0; i < zoneIds.size(); ++i)
    if (zoneIds[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  for (int i = 0; i < zoneIds.size(); ++i)
    if (zoneIds[i].compare(QLatin1String(kDefaultZoneId), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace quorvel
