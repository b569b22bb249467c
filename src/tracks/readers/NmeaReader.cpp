// NMEA 0183 logs of every talker, with the 4-character line prefix variant.
#include "common/base/Errors.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "common/text/TextTools.h"
#include "common/files/TextLineReader.h"
#include "tracks/readers/ReaderSupport.h"
#include "tracks/readers/TrackFileBounds.h"

#include <cmath>

namespace quorvel {

namespace {

// Seconds of the day from hhmmss (fractions ignored).
int SecondsOfDay(const QString &text) {
  // Unreadable or missing digits count as 0. "123519" gives (12 * 60 + 35) * 60 + 19 = 45319.
  return (ToInt(text.mid(0, 2), 0) * 60 + ToInt(text.mid(2, 2), 0)) * 60 + ToInt(text.mid(4, 2), 0);
}

// Splits the second of the day back into its parts: 45319 becomes 12:35:19. Parts that form no
// date give the 0 of EncodeDateTime, which the callers test for.
double DateWithTime(int year, int month, int day, int seconds) {
  return EncodeDateTime(year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60, 0);
}

// Cuts a "*hh" checksum off; false when it does not match the sentence.
bool CheckAndCutChecksum(QString &line) {
  const qsizetype star = line.lastIndexOf(QLatin1Char('*'));
  // The checksum is optional here: a sentence without one is accepted as it stands.
  if (star < 0) return true;
  bool ok = false;
  const int expected = line.mid(star + 1, 2).toInt(&ok, 16);
  quint8 sum = 0;
  // The sum is the XOR of the characters between the leading "$" and the "*", both excluded.
  for (qsizetype i = 1; i < star; ++i) sum ^= static_cast<quint8>(line[i].unicode());
  line.truncate(star);
  return ok && expected == sum;
}

// "$" and a two-letter talker before the sentence type: "$GPRMC", "$GNRMC", "$BDRMC" …
QString SentenceType(const QString &line) {
  // Must come before the general rule, which would cut "NTH" out of this sentence.
  if (line.startsWith(QLatin1String("$PTNTHPR"))) return QStringLiteral("PTNTHPR");
  if (line.size() < 6 || line[0] != QLatin1Char('$') || !line[1].isLetter() || !line[2].isLetter()) return QString();
  return line.mid(3, 3);
}

}  // namespace

bool IsNmeaSentenceStart(const QByteArray &firstBytes) {
  if (firstBytes.startsWith("$GP")) return true;
  // The length test guards the indexing below: "$", two letters of talker and three of type make
  // six bytes.
  if (firstBytes.size() < 6 || firstBytes[0] != '$') return false;
  static const QByteArrayList types{"RMC", "GGA", "GLL", "ZDA", "GSA", "GSV", "VTG"};
  return std::isupper(static_cast<unsigned char>(firstBytes[1])) &&
         std::isupper(static_cast<unsigned char>(firstBytes[2])) && types.contains(firstBytes.mid(3, 3));
}

// Builds points from sentences that each hold only part of a fix. RMC has date, time and position
// and adds a point by itself. GLL leaves its position for the next ZDA, which brings the date. GGA
// supplies the elevation and PTNTHPR the course of a point already added.
void TGpsTrack::LoadFromNmeaFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  // Declared before the line reader, which holds a callback into it, so that it is also destroyed
  // after it.
  TTrackFileBounds bounds;
  TTextLineReader lines(fileName, TTrackFileBounds::kMaxLineBytes);
  bounds.Watch(lines, *this);
  lines.DropNulBytes = true;

  int format = SourceFormat == tfNmeaPrefixed ? tfNmeaPrefixed : tfNmea;
  bool prefixedFromStart = format == tfNmeaPrefixed;

  int timeOfDay = 0;
  // 1000 stands for no position, as in DegreesMinutesToDegrees, and the ZDA branch checks for it.
  double pendingLatitude = 1000, pendingLongitude = 1000;
  bool altitudePending = false;
  double pendingAltitude = 0;
  TGpsTrackItem *lastAdded = nullptr;
  int positionCounter = 0;
  QString line;
  while (lines.ReadLine(line)) {
    if (IsCancelled()) break;
    const auto index = static_cast<int>(lines.LineIndex());
    if (index == 0 && line.startsWith(QLatin1String("TAG,"), Qt::CaseInsensitive)) {
      format = tfNmeaPrefixed;
      prefixedFromStart = true;
    }
    // The prefixed variant begins with two lines of its own.
    if (prefixedFromStart && index < 2) continue;
    // A prefix met later in the file switches the format for this line and the rest, but skips no
    // header lines.
    if (format == tfNmea && line.startsWith(QLatin1String("---,"))) format = tfNmeaPrefixed;
    if (format == tfNmeaPrefixed) line = line.mid(4);
    const QString type = SentenceType(line);
    // The checksum goes before the split, or "*hh" would stay on the last field.
    if (type.isEmpty() || !CheckAndCutChecksum(line)) continue;
    const QStringList f = SplitCommaText(line);

    if (type == QLatin1String("RMC")) {
      // Field 2 is the status; "A" marks a valid fix. The size test covers the highest index used,
      // the date in field 9.
      if (f.size() < 10 || f[2] != QLatin1String("A")) continue;
      timeOfDay = SecondsOfDay(f[1]);
      const QString date = f[9];
      // Takes two or four digits of year: "230394" gives "94" and so 1994.
      const int year = TrackLogYear(ToInt(date.mid(4, 4), 0));
      const double time = DateWithTime(year, ToInt(date.mid(2, 2), 0), ToInt(date.mid(0, 2), 0), timeOfDay);
      double latitude = DegreesMinutesToDegrees(f[3]);
      double longitude = DegreesMinutesToDegrees(f[5]);
      // Tested before the signs are set: an unreadable latitude of 1000 turned to -1000 by "S"
      // would pass this test.
      if (time < 0.01 || latitude > 900 || longitude > 900) continue;
      // Knots to metres per second: 10 knots are about 5.14.
      const double speed = ToDouble(f[7], 0) * 1852.0 / 3600.0;
      if (f[4] == QLatin1String("S")) latitude = -latitude;
      if (f[6] == QLatin1String("W")) longitude = -longitude;
      TGpsTrackItem *point = bounds.AddPoint(*this, time, latitude, longitude);
      // The point that reaches the bound is still returned, so the sentences after it can complete
      // it; the read ends at the next position. A null below the bound means that the track took
      // no point, and reading goes on.
      if (bounds.Full() && !point) break;
      if (point) {
        point->Speed = speed;
        point->SourceLine = index;
        point->SourceIndex = positionCounter;
        if (altitudePending) {
          point->Elevation = pendingAltitude;
          altitudePending = false;
        }
        lastAdded = point;
      }
      // Counts positions the track did not take as well, so SourceIndex can have gaps.
      ++positionCounter;
    } else if (type == QLatin1String("GLL")) {
      if (f.size() < 7 || f[6] != QLatin1String("A")) continue;
      // GLL has a time but no date, so no point can be added yet.
      timeOfDay = SecondsOfDay(f[5]);
      pendingLatitude = DegreesMinutesToDegrees(f[1]);
      pendingLongitude = DegreesMinutesToDegrees(f[3]);
      if (f[2] == QLatin1String("S")) pendingLatitude = -pendingLatitude;
      if (f[4] == QLatin1String("W")) pendingLongitude = -pendingLongitude;
    } else if (type == QLatin1String("ZDA")) {
      if (f.size() < 5 || !IsValidCoordinate(pendingLatitude, pendingLongitude)) continue;
      const int a = ToInt(f[2], 0);
      // The order of the date fields varies: a first number above 1899 is the year, otherwise the
      // day. "04,07,2002" is read as 4 July 2002. The time of day comes from the latest RMC, GLL
      // or GGA, not from this sentence.
      const double time = a > 1899 ? DateWithTime(a, ToInt(f[3], 0), ToInt(f[4], 0), timeOfDay)
                                   : DateWithTime(ToInt(f[4], 0), ToInt(f[3], 0), a, timeOfDay);
      if (time <= 0.01) continue;
      TGpsTrackItem *point = bounds.AddPoint(*this, time, pendingLatitude, pendingLongitude);
      if (bounds.Full() && !point) break;
      if (point) {
        point->SourceLine = index;
        point->SourceIndex = positionCounter;
        lastAdded = point;
      }
      ++positionCounter;
    } else if (type == QLatin1String("GGA")) {
      // Field 6 is the fix quality, where 0 means no fix.
      if (f.size() < 10 || f[6] == QLatin1String("0")) continue;
      const double altitude = ToDouble(f[9], 0);
      const int ggaTime = SecondsOfDay(f[1]);
      timeOfDay = ggaTime;
      // The fix of the same second may have come first (GPSBabel writes RMC before GGA).
      if (lastAdded) {
        const double seconds = (lastAdded->Time - std::floor(lastAdded->Time)) * 86400.0;
        // Rounding absorbs the error of a time kept as a fraction of a day; the remainder turns a
        // value rounded up to 86400 into 0. A fraction of 0.5 gives 43200, which matches "120000".
        if (std::lround(seconds) % 86400 == ggaTime) {
          lastAdded->Elevation = altitude;
          altitudePending = false;
          continue;
        }
      }
      // No point of this second yet: the altitude waits for the next RMC point.
      pendingAltitude = altitude;
      altitudePending = true;
    } else if (type == QLatin1String("PTNTHPR")) {
      if (f.size() < 2 || !lastAdded) continue;
      const double course = ToDouble(f[1], 1000);
      // An empty or unreadable field gives the default 1000 and leaves the course alone.
      if (std::fabs(course - 1000) > 1e-4) lastAdded->Course = course;
    }
  }
  // An altitude that no later RMC point took goes to the last point.
  if (altitudePending && lastAdded) lastAdded->Elevation = pendingAltitude;
  SourceFormat = static_cast<uint8_t>(format);
  bounds.Report(*this, &lines);
  PointsLoaded = 1;
}

}  // namespace quorvel
