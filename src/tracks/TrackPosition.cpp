// Where a track was at a time, over one track and over the collection.
#include "common/geometry/PlaneGeometry.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/TrackTimeIndex.h"
#include "tracks/TrackTimeZones.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvel {

namespace {

// Times within 1 ms count as equal.
bool TimeLess(double a, double b) { return b - a >= kOneMillisecond; }

// The UTC instant a local time stands for. The offset is first taken at the local time read as UTC,
// then again at the instant that gives, so that times near a change of offset come out right.
bool LocalToUtc(const std::function<double(double)> &offsetAt, double local, double &utc, double &offset) {
  // Example: the offset goes from +1 to +2 hours at 01:00 UTC. Local 01:30 read as UTC gives +2 at
  // first; 01:30 minus 2 hours is 23:30 UTC, where the offset is +1, so the result is 00:30 UTC.
  double first = offsetAt(local);
  if (!IsValidTimeZoneOffset(first)) return false;
  // Stays in use when the second lookup gives no valid offset.
  offset = first;
  const double second = offsetAt(local - first);
  if (IsValidTimeZoneOffset(second)) offset = second;
  utc = local - offset;
  return true;
}

// Gives a at fraction 0 and b at fraction 1.
double Interpolate(double a, double b, double fraction) { return a - (a - b) * fraction; }

// Course along the shorter arc: 350 to 10 passes 0.
double InterpolateCourse(double a, double b, double fraction) {
  // From 350 to 10 the difference is -340, which becomes 20; half of it leads to 360, which the
  // last fmod turns into 0.
  double delta = std::fmod(b - a, 360.0);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  double value = std::fmod(a + delta * fraction, 360.0);
  // fmod keeps the sign: three quarters of the way from 10 to 350 gives -5, which becomes 355.
  if (value < 0) value += 360;
  return value;
}

}  // namespace

// Takes the zone at the first point with a valid coordinate and stores it in the track.
// ZoneLookedUp is set even when the zone comes back empty, so the lookup is not repeated; without
// a valid coordinate it stays unset and a later call scans again.
void DetermineTrackTimeZone(TGpsTrack &track, ITrackTimeZones *zones) {
  if (!track.TimeZoneId.isEmpty() || track.ZoneLookedUp || !zones) return;
  for (const auto &point : track.Points) {
    if (!IsValidCoordinate(point->Latitude, point->Longitude)) continue;
    track.TimeZoneId = zones->ZoneIdAt(point->Latitude, point->Longitude, point->Time);
    track.ZoneLookedUp = 1;
    return;
  }
}

// Scans the whole list, as the points need not be in time order. Runaways are passed over, and of
// two equally near points the earlier in the list wins. Returns -1 when nothing qualifies.
int TGpsTrack::NearestPointByTime(double utc, bool onlyPast) const {
  double diff = kNoTimeDifference;
  int best = -1;
  for (size_t i = 0; i < Points.size(); ++i) {
    if (GetPoint(static_cast<int>(i))->Runaway) continue;
    const double d = utc - Points[i]->Time;
    // Drops points 1 ms or more after the time asked for.
    if (onlyPast && d <= -kOneMillisecond) continue;
    if (std::fabs(d) < std::fabs(diff)) {
      best = static_cast<int>(i);
      diff = d;
    }
  }
  return best;
}

// A step above 0 finds the earliest point after utc, otherwise the latest one before it, both
// strictly. With times 10, 30, 20 and utc 15, step 1 finds 20 although 30 stands first in the
// list. Returns -1 when that side has no timed point.
int TGpsTrack::NextPointInTime(double utc, int step) const {
  int best = -1;
  double bestTime = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    const TGpsTrackItem *point = GetPoint(static_cast<int>(i));
    if (point->Runaway || !point->HasTime()) continue;
    const double time = point->Time;
    if (step > 0 ? time <= utc : time >= utc) continue;
    if (best < 0 || (step > 0 ? time < bestTime : time > bestTime)) {
      best = static_cast<int>(i);
      bestTime = time;
    }
  }
  return best;
}

// Turns the camera's local time into UTC, finds the nearest point in time, then takes its values
// or interpolates towards the point on the other side. When the nearest point is too far away it
// returns false but leaves Item, ItemIndex and Diff set, which the search over the collection
// relies on. Without an index the points are scanned.
bool TGpsTrack::FindPositionByTime(TTrackSearchParams &params, TTrackSearchResult &result,
                                   const TTrackTimeIndex *index) {
  // Not everything is reset here: position, Diff and ResultTime keep what the caller passed in
  // until a point is found.
  result.Item = nullptr;
  result.ItemIndex = -1;
  result.ZoneOffset = 1000;
  result.ZoneFromTrack = false;
  result.ZoneText.clear();
  const double local = params.TakenTime + params.CameraOffset;
  // Remains the time searched for when no zone offset can be found below.
  result.UtcTime = local;
  if (params.UseTrackZone && !IsValidTimeZoneOffset(params.FixedZoneOffset))
    DetermineTrackTimeZone(*this, params.Zones);

  ITrackTimeZones *zones = params.Zones;
  const auto fromZone = [&](const QString &zone) {
    double utc = 0, offset = 0;
    if (zones && LocalToUtc([&](double t) { return zones->ZoneUtcOffset(zone, t, params.WithDst); }, local, utc,
                            offset)) {
      // Stored with the opposite sign: for a zone 2 hours ahead of UTC this is -2 hours, the
      // amount to add to local time to get UTC.
      result.ZoneOffset = -offset;
      result.UtcTime = utc;
    }
  };
  // A fixed offset comes before the track's zone, that before the system's, and the named zone is
  // last.
  if (IsValidTimeZoneOffset(params.FixedZoneOffset)) {
    result.UtcTime = local - params.FixedZoneOffset;
    result.ZoneOffset = -params.FixedZoneOffset;
    // Written to the caller's params, to tell it that the track's zone was not used.
    params.UseTrackZone = false;
  } else if (params.UseTrackZone && !TimeZoneId.isEmpty()) {
    result.ZoneFromTrack = true;
    result.ZoneText = TimeZoneId;
    fromZone(TimeZoneId);
  } else if (params.UseSystemZone) {
    double utc = 0, offset = 0;
    if (zones && LocalToUtc([&](double t) { return zones->SystemUtcOffset(t, params.WithDst); }, local, utc, offset)) {
      result.ZoneOffset = -offset;
      result.UtcTime = utc;
    }
  } else {
    fromZone(params.ZoneName);
  }

  const double utc = result.UtcTime;
  const int best = index ? index->Nearest(utc, params.OnlyPast) : NearestPointByTime(utc, params.OnlyPast);
  if (best < 0) return false;
  auto *p = GetPoint(best);
  const double diff = utc - p->Time;
  result.Item = p;
  result.ItemIndex = best;
  result.Diff = diff;
  // The limit has a tolerance of 1 ms, so a point exactly MaxDiff away still counts despite
  // rounding.
  if (std::fabs(diff) - params.MaxDiff >= kOneMillisecond) return false;

  if (!params.Interpolate) {
    result.Latitude = p->Latitude;
    result.Longitude = p->Longitude;
    result.Elevation = p->Elevation;
    result.Speed = p->Speed;
    result.Course = p->Course;
    result.ResultTime = p->Time;
    return true;
  }
  // The other end of the line is the point next in time on the time's other side, not the list's
  // neighbour: a logger that writes a fix late leaves the file out of order.
  int step = 0;
  // Within 1 ms of the point step stays 0, so no neighbour is sought and the point's own position
  // is used.
  if (TimeLess(p->Time, utc))
    step = 1;
  else if (TimeLess(utc, p->Time))
    step = -1;
  const TGpsTrackItem *n = nullptr;
  if (step != 0) n = GetPoint(index ? index->NextInTime(utc, step) : NextPointInTime(utc, step));
  double fraction = 0;
  // Starts at the point itself, which is the answer when there is no neighbour.
  QPointF position(p->Longitude, p->Latitude);
  if (n) {
    // The same formula serves both directions: with p at 100 and n at 200, time 130 gives 0.3;
    // with p at 200 and n at 100, time 170 gives 0.3 too. NextPointInTime puts n strictly beyond
    // utc as seen from p, so the divisor is not zero.
    fraction = (utc - p->Time) / (n->Time - p->Time);
    // Across the date line the shorter way: the neighbour's longitude is taken on p's side.
    double nLongitude = n->Longitude;
    // With p at 179 and n at -179 the difference is -358, so n is taken as 181.
    if (nLongitude - p->Longitude > 180) nLongitude -= 360;
    if (nLongitude - p->Longitude < -180) nLongitude += 360;
    InterpolateSegmentPoint(fraction, QPointF(p->Longitude, p->Latitude), QPointF(nLongitude, n->Latitude), position);
    // Brings the result back into range: 180.5 becomes -179.5.
    if (position.x() > 180) position.setX(position.x() - 360);
    if (position.x() < -180) position.setX(position.x() + 360);
  }
  result.Latitude = position.y();
  result.Longitude = position.x();
  result.ResultTime = utc;
  // Elevation, speed and course are interpolated only if both ends have a valid value; otherwise
  // the point's own value is passed on, valid or not.
  result.Elevation = n && IsValidAltitude(p->Elevation) && IsValidAltitude(n->Elevation)
                         ? Interpolate(p->Elevation, n->Elevation, fraction)
                         : p->Elevation;
  result.Speed = n && IsValidSpeed(p->Speed) && IsValidSpeed(n->Speed) ? Interpolate(p->Speed, n->Speed, fraction)
                                                                       : p->Speed;
  result.Course = n && IsValidDirection(p->Course) && IsValidDirection(n->Course)
                      ? InterpolateCourse(p->Course, n->Course, fraction)
                      : p->Course;
  return true;
}

// Searches each track that has times and keeps the result nearest in time. Returns the track's
// index, or -1 when no point is within the limit; result then still describes the nearest point
// found, without a position.
int TGpsTracks::FindPositionByTime(TTrackSearchParams &params, TTrackSearchResult &result,
                                   const TTracksTimeIndex *index) {
  result = TTrackSearchResult();
  int found = -1;
  QList<TGpsTrack *> searched;
  if (RestrictTrack)
    searched.append(RestrictTrack);
  else
    for (const auto &track : Tracks) searched.append(track.get());
  for (TGpsTrack *track : searched) {
    if (!track->HasTimes) continue;
    // Each track works on its own copy, as the search may clear UseTrackZone; only the flag of a
    // track whose result is kept goes back to the caller.
    TTrackSearchParams copy = params;
    TTrackSearchResult one;
    const bool hit = track->FindPositionByTime(copy, one, index ? index->Find(track) : nullptr);
    if (!one.Item) continue;
    // A result less than 1 ms worse still replaces the earlier one, so between equal tracks the
    // later wins unless the loop has ended on an exact hit.
    if (std::fabs(one.Diff) - std::fabs(result.Diff) >= kOneMillisecond) continue;
    if (!hit) {
      const TTrackSearchResult start;
      one.ResultTime = start.ResultTime;
      one.Latitude = start.Latitude;
      one.Longitude = start.Longitude;
      one.Elevation = start.Elevation;
      one.Speed = start.Speed;
      one.Course = start.Course;
    }
    result = one;
    params.UseTrackZone = copy.UseTrackZone;
    if (hit) {
      // A restriction to a track the collection does not hold (the photos' own track) still finds.
      found = track == RestrictTrack ? std::max(0, IndexOf(track)) : IndexOf(track);
      // No other track can be nearer by a difference that counts.
      if (std::fabs(result.Diff) < kOneMillisecond) break;
    }
  }
  return found;
}

// Finds the point nearest to a position, then refines distance and time along the line to one of
// its neighbours. The returned item stays the nearest point even when the time comes from the
// neighbour. If nothing is found, distance and time are left untouched.
TGpsTrackItem *TGpsTracks::FindNearestItem(double &distance, double &time, double latitude, double longitude,
                                           bool onlyShown) const {
  TGpsTrackItem *best = nullptr;
  double bestDistance = 40000000;
  for (const auto &track : Tracks) {
    if (onlyShown && !track->Shown) continue;
    double d = 0;
    TGpsTrackItem *q = track->FindNearestPoint(d, latitude, longitude);
    if (!q || (track->IsWaypointList && !q->Visible)) continue;
    // A timed point wins over a nearer one without time, whichever comes first.
    const bool timeDecides = best && best->HasTime() != q->HasTime();
    if (timeDecides ? q->HasTime() : d < bestDistance) {
      best = q;
      bestDistance = d;
    }
  }
  if (!best) return nullptr;
  distance = bestDistance;
  time = best->Time;
  TGpsTrack *track = best->GetTrack();
  const int index = track ? track->IndexOf(best) : -1;
  const TGpsTrackItem *a = track ? track->UsedNeighbour(index, -1) : nullptr;
  const TGpsTrackItem *c = track ? track->UsedNeighbour(index, 1) : nullptr;
  const QPointF position(longitude, latitude);
  const QPointF b(best->Longitude, best->Latitude);
  // A position on the point itself: its own time, no projection (the angle would be undefined).
  if (bestDistance == 0 || (!a && !c)) return best;
  const auto footDistance = [&](const TGpsTrackItem *neighbour) {
    // A missing neighbour counts as farther than any real distance.
    if (!neighbour) return 1.7e308;
    QPointF foot;
    double t = 0;
    ProjectPointOnLine(position, QPointF(neighbour->Longitude, neighbour->Latitude), b, foot, t);
    return GeoDistance(true, latitude, longitude, foot.y(), foot.x());
  };
  // With two neighbours the line that passes nearer to the position is used.
  const TGpsTrackItem *s = (a && c) ? (footDistance(a) < footDistance(c) ? a : c) : (a ? a : c);
  QPointF foot;
  double t = 0;
  ProjectPointOnLine(position, QPointF(s->Longitude, s->Latitude), b, foot, t);
  // t is read as 0 at best and 1 at s; outside that range the nearer end gives time and distance.
  if (t < 0) {
    time = best->Time;
    distance = GeoDistance(true, latitude, longitude, best->Latitude, best->Longitude);
  } else if (t > 1) {
    time = s->Time;
    distance = GeoDistance(true, latitude, longitude, s->Latitude, s->Longitude);
  } else {
    // With best at time 100, s at 200 and t 0.25 the time is 125.
    time = best->Time + t * (s->Time - best->Time);
    distance = GeoDistance(true, latitude, longitude, foot.y(), foot.x());
  }
  return best;
}

}  // namespace quorvel
