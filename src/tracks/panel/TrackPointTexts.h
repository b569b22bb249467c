#pragma once

#include <QString>

namespace quorvel {

class TGpsTrackItem;

// How the track-point list writes values: [Misc] LengthUnit (1 imperial) and [Misc] CoordFormat
// (1 degrees, minutes and seconds), with the language and precision of such texts.
struct TTrackPointFormat {
  int LengthUnit = 0;
  int CoordFormat = 0;
  QString Language = QStringLiteral("en");
  bool WithSeconds = true;
};

// The five value texts of a point; each empty when the point has no such value.
struct TTrackPointValues {
  QString Time, Distance, Altitude, Speed, Direction;
};

TTrackPointValues FormatTrackpointValues(const TGpsTrackItem &point, const TTrackPointFormat &format);
// "n: time(latitude; longitude; distance; altitude; speed; direction)" with n padded to the digits of
// the point count.
QString TrackPointText(const TGpsTrackItem &point, int number, int count, const TTrackPointFormat &format);
QString TrackPointHint(const TGpsTrackItem &point, const TTrackPointFormat &format);

// The time and distance a selection of points covers, for the list's status line.
class TTrackSpan {
 public:
  void Add(double time, double distance);
  double Duration() const { return FLatest - FEarliest; }  // days
  double Distance() const { return FFarthest - FNearest; }  // metres
  bool HasSpan() const { return Duration() > 0 || Distance() > 0; }

 private:
  double FEarliest = 2958465.0;  // the largest date
  double FLatest = 0;
  double FNearest = 1.7e308;
  double FFarthest = 0;
};

}  // namespace quorvel
