#pragma once

#include "geo/OlsonTZData.h"

#include <QList>
#include <QString>

#include <vector>

namespace quorvel {

// One row of a time-zone list: "(UTC+01:00, some with DST+01:00) Europe / Berlin" and its zone, with
// the zone's offsets at the dates the list was filled for, from which a list may word its own text.
struct TTimeZoneListEntry {
  QString Text;
  QString Zone;
  TOlsonTZSimpleItem Item;
};

// A zone as the lists name it: "region / city", or the region alone when the zone has no city.
QString TimeZoneListName(const QString &zone);

// The UTC offset of a zone at a date (fraction of a day), with the daylight-saving part when asked
// for; false when the zone is unknown.
bool GetTimeZoneOffset(const TOlsonTZData &data, const QString &zoneId, bool considerDst, double &offset,
                       double date);

// One entry per zone of the database, in its order.
std::vector<TTimeZoneListEntry> FillTimeZoneListForDates(const TOlsonTZData &data, const QList<double> &dates,
                                                         bool showDst);
std::vector<TTimeZoneListEntry> FillTimeZoneList(const TOlsonTZData &data, bool showDst, double date);

// The system zone at the dates: its names joined by ", ", then " (" and its offsets (without leading
// zero) joined by ", " and ")"; duplicates once.
QString DescribeSystemTimeZone(const QList<double> &dates, bool considerDst);
// The system zone's offset at a date.
double GetSystemTimeZoneOffset(bool considerDst, double date);

}  // namespace quorvel
