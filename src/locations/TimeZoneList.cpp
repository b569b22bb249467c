// Every call into the time-zone functions of the geo layer sits in this file.
#include "locations/TimeZoneList.h"

#include "common/base/SafeFormat.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "geo/OlsonTZData.h"
#include "geo/OlsonTZTables.h"
#include "geo/SystemTimeZone.h"

#include <cmath>

namespace quorvel {

// offset is written only on success, so a caller can preset a marker for "unknown zone", as
// TTimeZoneSelection::GetOffset does.
bool GetTimeZoneOffset(const TOlsonTZData &data, const QString &zoneId, bool considerDst, double &offset,
                       double date) {
  double standard = 0;
  if (!data.GetUtcOffset(zoneId, standard, date)) return false;
  double save = 0;
  // A zone without a daylight-saving value at the date is no failure; its standard offset stands.
  // Example: 1/24 standard plus 1/24 saving gives 2/24, two hours ahead of UTC.
  if (considerDst && data.GetDstSave(zoneId, save, date)) standard += save;
  offset = standard;
  return true;
}

QString TimeZoneListName(const QString &zone) {
  QString region, city;
  GetTimeZoneDisplayNames(zone, region, city);
  // A city of "-" marks a zone that has none.
  return city == QLatin1String("-") ? region : region + QStringLiteral(" / ") + city;
}

std::vector<TTimeZoneListEntry> FillTimeZoneListForDates(const TOlsonTZData &data, const QList<double> &dates,
                                                         bool showDst) {
  QList<TOlsonTZSimpleItem> items;
  data.FillSimpleItems(dates, showDst, items);
  std::vector<TTimeZoneListEntry> entries;
  entries.reserve(static_cast<size_t>(items.size()));
  for (const TOlsonTZSimpleItem &item : items) {
    QString offset = QStringLiteral("(UTC");
    // Offsets are fractions of a day, so anything within a millisecond counts as zero and the text
    // stays "(UTC)". fabs lets zones west of UTC pass the test.
    if (std::fabs(item.UtcOffset) > kOneMillisecond) offset += TimeZoneOffsetToText(true, item.UtcOffset);
    if (showDst && std::fabs(item.DstSave) > kOneMillisecond) {
      const QString amount = TimeZoneOffsetToText(true, item.DstSave);
      // Equal counts mean that daylight saving holds at all the dates. With a January and a July
      // date a zone may have DstCount 1 and DateCount 2, which gives "some with DST".
      offset += item.DstCount == item.DateCount ? QStringLiteral(", DST") + amount + QLatin1Char(')')
                                                 : QStringLiteral(", some with DST") + amount + QLatin1Char(')');
    } else {
      offset += QLatin1Char(')');
    }
    entries.push_back({offset + QLatin1Char(' ') + TimeZoneListName(item.Name), item.Name, item});
  }
  return entries;
}

std::vector<TTimeZoneListEntry> FillTimeZoneList(const TOlsonTZData &data, bool showDst, double date) {
  return FillTimeZoneListForDates(data, {date}, showDst);
}

// Names and offsets are collected separately, each in the order of first appearance, so they do
// not pair up: two names that share one offset give "A, B (offset)". Duplicates are found by
// comparing the texts. Without dates the result is empty, with no brackets.
QString DescribeSystemTimeZone(const QList<double> &dates, bool considerDst) {
  QStringList names, offsets;
  for (const double date : dates) {
    const QString offset = TimeZoneOffsetToText(false, GetSystemUtcOffset(considerDst, date));
    const QString name = GetSystemTimeZoneName(considerDst, date);
    if (!offsets.contains(offset)) offsets << offset;
    if (!names.contains(name)) names << name;
  }
  QString text = names.join(QStringLiteral(", "));
  if (!offsets.isEmpty()) text += QStringLiteral(" (") + offsets.join(QStringLiteral(", ")) + QLatin1Char(')');
  return text;
}

double GetSystemTimeZoneOffset(bool considerDst, double date) { return GetSystemUtcOffset(considerDst, date); }

}  // namespace quorvel
