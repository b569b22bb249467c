// The small line formats: OziExplorer PLT, Magellan track logs and IGC flight logs.
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "common/files/TextLineReader.h"
#include "common/text/TextTools.h"
#include "tracks/readers/ReaderSupport.h"
#include "tracks/readers/TrackFileBounds.h"

#include <cmath>

namespace quorvel {

namespace {

// Fills a TGpsTrack from four kinds of line-based text file. A loader clears the track, opens a
// TTextLineReader, lets a TTrackFileBounds watch it, and turns each usable line into a point
// through that object's AddPoint; lines of another shape are skipped. AddPoint can return null for
// a single point, so a loop ends early only when the bounds are also full. After the loop the
// bounds report on the track, then PointsLoaded is set. Unreadable coordinates become 1000, far
// outside any real degree, so that range checks can tell them apart.
constexpr double kFeet = 0.3048;
// OziExplorer writes this altitude for "none".
constexpr double kPltNoAltitude = -777;

}  // namespace

void TGpsTrack::LoadFromPltFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  TTrackFileBounds bounds;
  TTextLineReader lines(fileName, TTrackFileBounds::kMaxLineBytes);
  bounds.Watch(lines, *this);
  QString line;
  while (lines.ReadLine(line)) {
    if (IsCancelled()) break;
    // Lines with an index below 6 are file header, not points.
    if (lines.LineIndex() < 6) continue;
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() < 5) continue;
    const double latitude = ToDouble(f[0], 1000);
    const double longitude = ToDouble(f[1], 1000);
    const double altitude = ToDouble(f[3], 0);
    const double time = ToDouble(f[4], 0);
    // The 1000 fallback exceeds 900, and the 0 fallback for time is below 1, so an unreadable
    // field drops the whole line.
    if (latitude > 900 || longitude > 900 || time < 1) continue;
    TGpsTrackItem *point = bounds.AddPoint(*this, time, latitude, longitude);
    if (bounds.Full() && !point) break;
    // The marker is compared in feet, before scaling; other values become metres, so 1000 becomes
    // 304.8.
    if (point) point->Elevation = std::fabs(altitude - kPltNoAltitude) < 1e-9 ? kUnsetAltitude : altitude * kFeet;
  }
  bounds.Report(*this, &lines);
  PointsLoaded = 1;
}

void TGpsTrack::LoadFromMagellanFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  TTrackFileBounds bounds;
  TTextLineReader lines(fileName, TTrackFileBounds::kMaxLineBytes);
  bounds.Watch(lines, *this);
  QString line;
  while (lines.ReadLine(line)) {
    if (IsCancelled()) break;
    if (!line.startsWith(QLatin1String("$PMGNTRK"))) continue;
    QString body = line;
    const qsizetype star = body.lastIndexOf(QLatin1Char('*'));
    if (star > 0) body.truncate(star);
    const QStringList f = body.split(QLatin1Char(','));
    // Field 10, the date, is the highest index used, so eleven fields are needed.
    if (f.size() <= 10) continue;
    const QString date = f[10];
    // The date is ddmmyy: "150324" gives day 15, month 3 and year digits 24.
    const int year = TrackLogYear(ToInt(date.mid(4, 2), 0));
    const QString clock = f[7];
    // The clock is hhmmss with optional decimals: "123045.50" gives 12, 30 and 45.5, passed on as
    // 45 seconds and 500 milliseconds.
    const double seconds = ToDouble(clock.mid(4), 0);
    const int whole = static_cast<int>(seconds);
    const double time = EncodeDateTime(year, ToInt(date.mid(2, 2), 1), ToInt(date.mid(0, 2), 1), ToInt(clock.mid(0, 2), 0),
                                       ToInt(clock.mid(2, 2), 0), whole, static_cast<int>((seconds - whole) * 1000));
    double latitude = DegreesMinutesToDegrees(f[1]);
    double longitude = DegreesMinutesToDegrees(f[3]);
    // This test must precede the signs below: a value over 900, once negated, would pass it.
    if (time < 0.01 || latitude > 900 || longitude > 900) continue;
    if (f[2] == QLatin1String("S")) latitude = -latitude;
    if (f[4] == QLatin1String("W")) longitude = -longitude;
    double altitude = ToDouble(f[5], -10000);
    // Scaling only valid altitudes keeps the -10000 fallback intact; times 0.3048 it would be
    // -3048 and no longer recognisable as the marker.
    if (IsValidAltitude(altitude) && f[6] == QLatin1String("F")) altitude *= kFeet;
    TGpsTrackItem *point = bounds.AddPoint(*this, time, latitude, longitude);
    if (bounds.Full() && !point) break;
    if (point) point->Elevation = altitude;
  }
  bounds.Report(*this, &lines);
  PointsLoaded = 1;
}

namespace {

// The flight date of "HFDTEddmmyy" or "HFDTEDATE:ddmmyy,nn"; 0 when it cannot be read.
double IgcDate(const QString &line) {
  QString digits = line.mid(5);
  if (digits.startsWith(QLatin1String("DATE:"), Qt::CaseInsensitive)) digits = digits.mid(5);
  bool dayOk = false, monthOk = false, yearOk = false;
  const int day = digits.mid(0, 2).toInt(&dayOk);
  const int month = digits.mid(2, 2).toInt(&monthOk);
  const int year = digits.mid(4, 2).toInt(&yearOk);
  if (!dayOk || !monthOk || !yearOk) return 0;
  // Two-digit years split at 50: 49 is 2049, 50 is 1950.
  return EncodeDateTime(year > 49 ? 1900 + year : 2000 + year, month, day, 0, 0, 0, 0);
}

// Degrees plus minutes and thousandths of a minute; 1000 when a part is no number.
double IgcCoordinate(const QString &degrees, const QString &minutes, const QString &thousandths) {
  bool ok = false;
  const int d = degrees.toInt(&ok);
  if (!ok) return 1000;
  const int m = minutes.toInt(&ok);
  if (!ok) return 1000;
  const int t = thousandths.toInt(&ok);
  if (!ok) return 1000;
  // For example "52", "06", "343" is 52 + 6.343 / 60, about 52.10572.
  return d + (m + t / 1000.0) / 60.0;
}

}  // namespace

void TGpsTrack::LoadFromIgcFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  // The flight date may follow the fixes: a first pass looks for it, a second reads the fixes.
  double date = 0;
  QString line;
  TTrackFileBounds bounds;
  {
    TTextLineReader header(fileName, TTrackFileBounds::kMaxLineBytes);
    bounds.Watch(header, *this);
    // A date line that cannot be read yields 0, so the search goes on to the next one.
    while (date == 0 && header.ReadLine(line))
      if (line.startsWith(QLatin1String("HFDTE"), Qt::CaseInsensitive)) date = IgcDate(line);
  }
  TTextLineReader lines(fileName, TTrackFileBounds::kMaxLineBytes);
  bounds.Watch(lines, *this);
  double previous = 0;
  // Without a date no fix is read, and the track stays empty.
  while (date != 0 && lines.ReadLine(line)) {
    if (IsCancelled()) break;
    // The length test also covers the fixed positions 14, 23 and 24 indexed below.
    if (line.size() <= 24 || line[0] != QLatin1Char('B') || line[24] != QLatin1Char('A')) continue;
    const int hours = ToInt(line.mid(1, 2), -1), minutes = ToInt(line.mid(3, 2), -1), secs = ToInt(line.mid(5, 2), -1);
    double time = 0;
    // An unreadable clock leaves time at 0: the fix is still offered as a point, but moves neither
    // the day nor the previous time. Noon adds 43200 / 86400 = 0.5 day.
    if (hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60 && secs >= 0 && secs < 60)
      time = date + ((hours * 60 + minutes) * 60 + secs) / 86400.0;
    // A flight past midnight UTC: a time of day that falls back by half a day or more belongs to the
    // next day. A fix a few seconds out of order keeps its day, and so do the fixes after it.
    if (time != 0 && previous != 0 && time <= previous - 0.5) {
      time += 1;
      // Moving the date as well puts later fixes on the new day: after 23:59:50, a fix at 00:00:10
      // shifts both, and one at 00:00:20 needs no shift.
      date += 1;
    }
    // Set before the position is checked, so a fix with bad coordinates still counts for the
    // midnight test.
    if (time != 0) previous = time;
    double latitude = IgcCoordinate(line.mid(7, 2), line.mid(9, 2), line.mid(11, 3));
    if (line[14] == QLatin1Char('S')) latitude = -latitude;
    double longitude = IgcCoordinate(line.mid(15, 3), line.mid(18, 2), line.mid(20, 3));
    if (line[23] == QLatin1Char('W')) longitude = -longitude;
    if (!IsValidCoordinate(latitude, longitude)) continue;
    TGpsTrackItem *point = bounds.AddPoint(*this, time, latitude, longitude);
    if (bounds.Full() && !point) break;
    // A line too short for this field gives 0.
    if (point) point->Elevation = ToDouble(line.mid(30, 5), 0);
  }
  bounds.Report(*this, &lines);
  PointsLoaded = 1;
}

void TGpsTrack::LoadFromOwnTrackFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  TTrackFileBounds bounds;
  TTextLineReader lines(fileName, TTrackFileBounds::kMaxLineBytes);
  bounds.Watch(lines, *this);
  TTrackReadState state(*this);
  QString line;
  while (lines.ReadLine(line)) {
    if (IsCancelled()) {
      state.Finish(true);
      return;
    }
    const QStringList f = SplitCommaText(line);
    if (f.size() < 3) continue;
    // A "trk" or "wpts" line opens a track that receives the points after it, until the next such
    // line.
    if (f[0] == QLatin1String("trk") || f[0] == QLatin1String("wpts")) {
      TGpsTrack &track = state.StartTrack();
      // Updating keeps the colour from raising a change while the file is read.
      track.Updating = 1;
      track.FileTrackName = f[1];
      track.Name = f[1];
      track.SavedName = f[1];
      const uint32_t color = static_cast<uint32_t>(ToInt(f[2], 0));
      track.SetColor(color);
      track.Color = color;
      track.SavedColor = color;
      track.IsWaypointList = f[0] == QLatin1String("wpts");
      track.Updating = 0;
      continue;
    }
    const double latitude = ToDouble(f[0], 1000);
    const double longitude = ToDouble(f[1], 1000);
    TGpsTrackItem *point = bounds.AddPoint(*state.Current, ToDouble(f[2], 0), latitude, longitude);
    if (bounds.Full() && !point) break;
    if (!point) continue;
    // Elevation and speed are taken only together; a name needs a sixth field.
    if (f.size() >= 5) {
      point->Elevation = ToDouble(f[3], 0);
      point->Speed = ToDouble(f[4], 0);
    }
    if (f.size() >= 6) point->SetName(f[5]);
  }
  state.Finish(false);
  bounds.Report(*this, &lines);
  PointsLoaded = 1;
}

}  // namespace quorvel
