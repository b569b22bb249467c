#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace quorvel {

class TOlsonTZData;

// One row of a time-zone list: "(UTC+01:00, some with DST+01:00) Europe / Berlin" and its zone.
struct TTimeZoneListEntry {
  QString Text;
  QString Zone;
};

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
