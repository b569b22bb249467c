/*
 * Gives the track readers a place to put their points and turns the text of track files into
 * numbers and times. A TTrackReadState begins with the caller's track, moves Current on as track
 * elements begin, and owns each further track until Finish passes it to the collection of the
 * first. The conversions do not throw on unreadable text but return a default, 1000 for degrees
 * and 0 for times. Times are days since 30 December 1899, with the time of day as the fraction.
 */
#include "tracks/readers/ReaderSupport.h"

#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QDate>
#include <QTime>
#include <charconv>
#include <cstring>

namespace quorvel {

TTrackReadState::TTrackReadState(TGpsTrack &first) : First(first), Current(&first) {}

// The previous further track loses its duplicates here, the last one in Finish. References handed
// out stay valid while Further grows, as the vector holds pointers. The new track has no owner
// until Finish.
TGpsTrack &TTrackReadState::NewFurther() {
  if (!Further.empty()) Further.back()->RemoveDuplicates();
  auto track = std::make_unique<TGpsTrack>(nullptr, First.FileName);
  track->IsDirectoryTrack = First.IsDirectoryTrack;
  track->PointsLoaded = 1;
  Further.push_back(std::move(track));
  return *Further.back();
}

TGpsTrack &TTrackReadState::StartTrack() {
  // The empty list turns into an ordinary track. Waypoints must be cleared with it, so that the
  // next waypoint starts a list of its own instead of landing in this track.
  if (Current == Waypoints && Current->GetCount() == 0) {
    Current->IsWaypointList = 0;
    Waypoints = nullptr;
    return *Current;
  }
  if (Current->GetCount() > 0) Current = &NewFurther();
  return *Current;
}

TGpsTrack &TTrackReadState::WaypointList() {
  if (Waypoints) return *Waypoints;
  // A list made as a further track leaves Current alone, so a track that already has points goes
  // on being filled.
  Waypoints = Current->GetCount() == 0 ? Current : &NewFurther();
  Waypoints->IsWaypointList = 1;
  return *Waypoints;
}

void TTrackReadState::Finish(bool cancelled, bool onlyNonEmpty) {
  // Without a collection there is nobody to take the further tracks, so they are dropped as on a
  // cancelled read.
  if (cancelled || !First.Owner) {
    Further.clear();
    return;
  }
  if (!Further.empty()) Further.back()->RemoveDuplicates();
  for (size_t i = 0; i < Further.size(); ++i) {
    std::unique_ptr<TGpsTrack> &track = Further[i];
    if (onlyNonEmpty && i > 0 && track->GetCount() == 0) continue;
    track->Owner = First.Owner;
    const uint32_t color = track->SavedColor;
    // Taken before the move, which leaves the unique_ptr empty; the colour is set through it after
    // the append.
    TGpsTrack *raw = track.get();
    First.Owner->Append(std::move(track));
    if (color != 0) {
      raw->SetColor(color);
      // Written again so that it holds the file's colour whatever SetColor does to it.
      raw->SavedColor = color;
    }
  }
  // Also destroys the empty tracks passed over above.
  Further.clear();
}

namespace {

// Every form Qt reads as a number: blanks around it, a leading '+', "inf" and "nan".
double GeneralToDouble(QStringView text, double defaultValue) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : defaultValue;
}

}  // namespace

double ToDouble(QStringView text, double defaultValue) {
  // Track files hold millions of short numbers; Qt's reader costs thousands of instructions each.
  char bytes[64];
  // At most 63 characters fit, as the buffer needs room for the closing zero.
  if (text.size() >= qsizetype(sizeof bytes)) return GeneralToDouble(text, defaultValue);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // A zero character would end the C string early, and the short way handles ASCII only.
    if (c == 0 || c > 0x7F) return GeneralToDouble(text, defaultValue);
    bytes[i] = static_cast<char>(c);
  }
  bytes[text.size()] = 0;
  return ToDouble(static_cast<const char *>(bytes), defaultValue);
}

double ToDouble(const char *text, double defaultValue) {
  const char *begin = text;
  const char *end = text + std::strlen(text);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (begin < end && blank(*begin)) ++begin;
  while (end > begin && blank(end[-1])) --end;
  // std::from_chars accepts no leading '+', so it is stepped over; "+-5" keeps its sign and goes
  // to the general form.
  if (begin + 1 < end && *begin == '+' && begin[1] != '-') ++begin;
  // Only plain numbers take the short way; anything else is read as the general form reads it.
  for (const char *c = begin; c < end; ++c)
    if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == 'e' || *c == 'E'))
      return GeneralToDouble(QString::fromUtf8(text), defaultValue);
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // The whole text must be used up: "12-3" stops at the '-' and is left to the general form, as is
  // an empty text.
  if (error != std::errc() || stop != end || begin == end) return GeneralToDouble(QString::fromUtf8(text), defaultValue);
  return value;
}

int ToInt(const QString &text, int defaultValue) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

double DegreesMinutesToDegrees(const QString &text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot < 0) return 1000;
  const qsizetype minutesStart = std::max<qsizetype>(0, dot - 2);
  bool ok = false;
  const int degrees = text.left(minutesStart).trimmed().toInt(&ok);
  if (!ok) return 1000;
  const double minutes = ToDouble(text.mid(minutesStart), 0);
  return degrees + minutes / 60.0;
}

int TrackLogYear(int year) {
  if (year >= 1900) return year;
  return year + (year >= 80 && year < 100 ? 1900 : 2000);
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const QDate date(year, month, day);
  // A second of 60 is refused too, so a leap second gives 0.
  if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return 0;
  // Noon on 1 January 2000 becomes 36526.5.
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
  return days + (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

double XmlTimeToDateTime(const QString &text) {
  double offset = 1000;
  double time = XmpDateToDateTime(text.trimmed(), offset);
  // The offset is in days like the time. It stays at 1000 when no zone is found, and a time of 0
  // stays 0 instead of becoming a negative offset.
  if (time != 0 && IsValidTimeZoneOffset(offset)) time -= offset;
  return time;
}

double PointTime(QStringView text) {
  const qsizetype length = text.size();
  // Reads past the end as 0, which matches no expected character, so the tests below need no
  // bounds checks.
  const auto at = [&](qsizetype i) { return i < length ? text[i].unicode() : char16_t(0); };
  const auto digits = [&](qsizetype from, int count, int &value) {
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
      const char16_t c = at(i);
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (length >= 20 && at(4) == u'-' && at(7) == u'-' && at(10) == u'T' && at(13) == u':' && at(16) == u':' &&
      digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day) && digits(11, 2, hour) &&
      digits(14, 2, minute) && digits(17, 2, second)) {
    qsizetype i = 19;
    int millisecond = 0;
    if (at(i) == u'.') {
      int scale = 100;
      for (++i; at(i) >= u'0' && at(i) <= u'9'; ++i) {
        // The scale runs 100, 10, 1, 0: ".1239" gives 123 ms, and digits after the third are
        // dropped, not rounded.
        millisecond += (at(i) - u'0') * scale;
        scale /= 10;
      }
    }
    // Only a closing 'Z' ends the short way; "+02:00" goes to XmlTimeToDateTime. A month of 13 in
    // this form gives 0 with no second attempt.
    if (i + 1 == length && at(i) == u'Z') return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
  }
  return XmlTimeToDateTime(text.toString());
}

}  // namespace quorvel
