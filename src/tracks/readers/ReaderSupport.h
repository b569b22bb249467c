#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace quorvel {

class TGpsTrack;

// The tracks one read of a file fills: the given track, the further tracks it starts and the file's
// waypoint list.
class TTrackReadState {
 public:
  explicit TTrackReadState(TGpsTrack &first);
  TTrackReadState(const TTrackReadState &) = delete;
  TTrackReadState &operator=(const TTrackReadState &) = delete;

  // A track element begins: an empty current track (or the empty waypoint list) is reused, else a
  // further track starts.
  TGpsTrack &StartTrack();
  // The file's waypoint list, made on the first waypoint.
  TGpsTrack &WaypointList();
  // Hands the further tracks to the collection (with onlyNonEmpty, but the first one, only those with
  // points); a cancelled read drops them.
  void Finish(bool cancelled, bool onlyNonEmpty = false);

  TGpsTrack &First;
  TGpsTrack *Current;
  TGpsTrack *Waypoints = nullptr;
  std::vector<std::unique_ptr<TGpsTrack>> Further;

 private:
  TGpsTrack &NewFurther();
};

// A number with '.' as decimal separator, or the default; a short plain number is read without making
// a string of it.
double ToDouble(QStringView text, double defaultValue);
// The same for UTF-8 text.
double ToDouble(const char *text, double defaultValue);
int ToInt(const QString &text, int defaultValue);
// Degrees and minutes (ddmm.mmmm or dddmm.mmmm), 1000 when there is no '.' or the degrees are no number;
// minutes that are no number count as 0.
double DegreesMinutesToDegrees(const QString &text);
// The year of a track log's date, which may give two digits: GPS time began in 1980, so 80 to 99 are
// 19xx and 00 to 79 20xx. A year of four digits stays.
int TrackLogYear(int year);
// A date-time from its parts; 0 when they form none.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
// The first bytes of an NMEA log: "$GP", or "$", a two-letter talker and a position or satellite sentence.
bool IsNmeaSentenceStart(const QByteArray &firstBytes);
// An XML time text as UTC when it names a zone, as it stands otherwise.
double XmlTimeToDateTime(const QString &text);
// The time text of a track point: the common "YYYY-MM-DDTHH:MM:SS[.f…]Z" straight from its characters,
// with its milliseconds; any other form as XmlTimeToDateTime reads it.
double PointTime(QStringView text);

}  // namespace quorvel
