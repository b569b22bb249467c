/*
 * Writes the values of a track point as a single list line or as a hint of several lines, and
 * measures the time and distance a selection covers. Both texts start from FormatTrackpointValues,
 * which leaves a text empty when the point lacks the value; the list line then drops it, while the
 * hint shows a dash.
 */
#include "tracks/panel/TrackPointTexts.h"

#include "common/values/DateTimeValue.h"
#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"
#include "imagedata/record/DateTimeFormat.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackTexts.h"
#include "tracks/panel/TrackNodeTexts.h"

#include <QLocale>
#include <algorithm>

namespace quorvel {

namespace {

// The separator belongs to the value after it, so a missing value takes its separator along.
QString Prefixed(const QString &text) { return text.isEmpty() ? text : QStringLiteral("; ") + text; }

// The width is capped at five, but padding cuts nothing: point 123456 is still written in full.
int Digits(int count) {
  if (count < 10) return 1;
  if (count < 100) return 2;
  if (count < 1000) return 3;
  if (count < 10000) return 4;
  return 5;
}

}  // namespace

TTrackPointValues FormatTrackpointValues(const TGpsTrackItem &point, const TTrackPointFormat &format) {
  TTrackPointValues values;
  const bool imperial = format.LengthUnit == 1;
  // A point's time is UTC: the computer's zone name would be wrong beside it.
  if (point.Time != 0) {
    const QLocale locale = QLocale::system();
    // The blank at the end parts the time from the bracket in TrackPointText; TrackPointHint trims
    // it away.
    values.Time = locale.toString(FromDateTimeValue(point.Time).time(), LongTimeFormat(locale)) + QLatin1Char(' ');
  }
  // 0 is a real distance, that of a track's start; a negative one means none.
  if (point.Distance >= 0) values.Distance = TrackLengthText(point.Distance, format.LengthUnit);
  if (IsValidAltitude(point.Elevation))
    values.Altitude = imperial ? QString::number(point.Elevation / 0.3048, 'f', 1) + QStringLiteral(" ft")
                               : QString::number(point.Elevation, 'f', 1) + QStringLiteral(" m");
  // Speeds are held in metres per second: 10 becomes 36.00 km/h or 22.37 mph.
  if (IsValidSpeed(point.Speed))
    values.Speed = imperial ? QString::number(point.Speed / 0.44704, 'f', 2) + QStringLiteral(" mph")
                            : QString::number(point.Speed / 1000 * 3600, 'f', 2) + QStringLiteral(" km/h");
  if (IsValidDirection(point.Course)) values.Direction = QString::number(point.Course, 'f', 1) + QChar(0x00B0);
  return values;
}

QString TrackPointText(const TGpsTrackItem &point, int number, int count, const TTrackPointFormat &format) {
  const TTrackPointValues values = FormatTrackpointValues(point, format);
  const QString latitude = format.CoordFormat == 1
                               ? LatitudeToSexagesimal(format.Language, format.WithSeconds, point.Latitude)
                               : QString::number(point.Latitude, 'f', 8);
  const QString longitude = format.CoordFormat == 1
                                ? LongitudeToSexagesimal(format.Language, format.WithSeconds, point.Longitude)
                                : QString::number(point.Longitude, 'f', 8);
  // The number fills %1 first, padded with zeros: point 7 of 250 reads "007". The seven texts then
  // take %2 to %8 in one pass.
  return QStringLiteral("%1: %2(%3; %4%5%6%7%8)")
      .arg(number, Digits(count), 10, QLatin1Char('0'))
      .arg(values.Time, latitude, longitude, Prefixed(values.Distance), Prefixed(values.Altitude),
           Prefixed(values.Speed), Prefixed(values.Direction));
}

QString TrackPointHint(const TGpsTrackItem &point, const TTrackPointFormat &format) {
  const TTrackPointValues values = FormatTrackpointValues(point, format);
  // The dash keeps all five lines in place, so hints of different points look alike.
  const auto line = [](const QString &label, const QString &value) {
    return QStringLiteral("%1: %2").arg(label, value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed());
  };
  return QStringList{line(TrackText("Date/Time [UTC]"), values.Time), line(TrackText("Distance"), values.Distance),
                     line(TrackText("Altitude"), values.Altitude), line(TrackText("Speed"), values.Speed),
                     line(TrackText("Direction"), values.Direction)}
      .join(QStringLiteral("\r\n"));
}

void TTrackSpan::Add(double time, double distance) {
  // The fields start at opposite extremes, so the first point sets both ends. Before that
  // Duration() and Distance() are negative, and after a single point 0; HasSpan() is false in both
  // cases.
  FEarliest = std::min(FEarliest, time);
  FLatest = std::max(FLatest, time);
  FNearest = std::min(FNearest, distance);
  FFarthest = std::max(FFarthest, distance);
}

}  // namespace quorvel
