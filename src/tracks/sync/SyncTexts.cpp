/*
 * Turns the numbers of a synchronisation into the texts of its dialogs and report. Both span
 * formatters take days apart through Split, which drops the sign, and put one sign in front of the
 * whole text themselves. The report cells read a filled TGpsSyncItem and change nothing, and the
 * fixed wording goes through SyncText.
 */
#include "tracks/sync/SyncTexts.h"

#include "common/text/Formatting.h"
#include "common/values/DateTimeValue.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "tracks/GpsSyncItems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace quorvel {

namespace {

struct TSpan {
  qint64 Days, Hours, Minutes, Seconds;
};

// The magnitude in whole milliseconds, so that 1.5 hours give no stray second.
TSpan Split(double days) {
  // For -1.0625 days this is 91800000 ms: 1 day, then 5400000 ms left, which is 1 hour, 90 % 60 =
  // 30 minutes and 0 seconds. A rest below one second is dropped.
  qint64 ms = std::llround(std::fabs(days) * 86400000.0);
  TSpan span{};
  span.Days = ms / 86400000;
  ms %= 86400000;
  span.Hours = ms / 3600000;
  span.Minutes = ms / 60000 % 60;
  span.Seconds = ms / 1000 % 60;
  return span;
}

}  // namespace

// "GpsSync" is the context the translations are filed under; where there is none, the English text
// itself comes back.
QString SyncText(const char *english) { return QCoreApplication::translate("GpsSync", english); }

QString FormatSyncTimeSpan(double days) {
  // Only spans under a millisecond count as none; one of 0.4 seconds has no whole second to show
  // and reads "+0".
  if (std::fabs(days) < kOneMillisecond) return QStringLiteral("-");
  const TSpan span = Split(days);
  QString text;
  if (span.Days > 0) text = QStringLiteral("%1 %2 ").arg(span.Days).arg(SyncText("Days"));
  text += QString::number(span.Hours);
  // Seconds are tested first because they need the minutes in front of them even when those are 0:
  // 1 hour and 5 seconds reads "+1:00:05", not "+1:05".
  if (span.Seconds != 0)
    text += QLatin1Char(':') + TwoDigits(span.Minutes) + QLatin1Char(':') + TwoDigits(span.Seconds);
  else if (span.Minutes != 0)
    text += QLatin1Char(':') + TwoDigits(span.Minutes);
  return (days >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + text;
}

// Parts that are zero are left out, and the one sign covers the rest: -1.0625 days reads "-1 Day
// 1:30 Hours", exactly 2 days "2 Days".
QString FormatSyncOffset(double days, bool alwaysSign) {
  const TSpan span = Split(days);
  QStringList parts;
  if (span.Days == 1) parts << QStringLiteral("1 ") + SyncText("Day");
  if (span.Days >= 2) parts << QStringLiteral("%1 %2").arg(span.Days).arg(SyncText("Days"));
  if (span.Hours || span.Minutes || span.Seconds) {
    QString time = QString::number(span.Hours);
    if (span.Minutes || span.Seconds) time += QLatin1Char(':') + TwoDigits(span.Minutes);
    if (span.Seconds) time += QLatin1Char(':') + TwoDigits(span.Seconds);
    parts << time + QLatin1Char(' ') + SyncText("Hours");
  }
  // Offsets below a whole second also end here, as Split leaves them no part to show.
  if (parts.isEmpty()) return alwaysSign ? QStringLiteral("+0 ") + SyncText("Hours") : QString();
  const QString sign = days < 0 ? QStringLiteral("-") : alwaysSign ? QStringLiteral("+") : QString();
  return sign + parts.join(QLatin1Char(' '));
}

QString SyncResultText(int found, int count) {
  // The texts below count several images: one reads "the image", not "all 1 images".
  if (count == 1)
    return found == 1
               ? SyncText("GPS data has been found for the image.\r\n\r\nWould you like to continue with this result?")
               : SyncText("No GPS data has been found for the image.\r\n\r\nWould you like to try again?");
  if (found == count)
    return SyncText("GPS data has been found for all %1 images.\r\n\r\nWould you like to continue with this result?").arg(count);
  if (found == 0)
    return SyncText("No GPS data has been found for one of the %1 images.\r\n\r\nWould you like to try again?").arg(count);
  // Each arg call fills the lowest marker left, so found has to come before count.
  return SyncText("GPS data has been found only for %1 of %2 images.\r\n\r\nWould you like to continue with this result?")
      .arg(found)
      .arg(count);
}

QString SyncDateTimeText(double dateTime) {
  return QLocale::system().toString(FromDateTimeValue(dateTime), QLocale::ShortFormat);
}

// TakenTime already includes the photo's pending shift but not the camera offset. The zone is
// added only when the photo has a valid one.
QString SyncTakenDateText(const TGpsSyncItem &item) {
  QString text = SyncDateTimeText(item.TakenTime);
  if (IsValidTimeZoneOffset(item.ImageZoneOffset)) text += TimeZoneOffsetToText(true, item.ImageZoneOffset);
  return text;
}

QString SyncCorrectionsText(const TGpsSyncItem &item) {
  const bool zoneValid = IsValidTimeZoneOffset(item.ZoneOffset);
  QString zone;
  // "failed" appears only when the track's zone was asked for and did not come from there; a valid
  // offset after it is the one used instead.
  if (!item.UseTrackZone || item.ZoneFromTrack)
    zone = zoneValid ? FormatSyncTimeSpan(item.ZoneOffset) : QStringLiteral("-");
  else
    zone = zoneValid ? SyncText("failed") + QStringLiteral(" (") + FormatSyncTimeSpan(item.ZoneOffset) + QLatin1Char(')')
                     : SyncText("failed");
  // The total comes first, then its two parts. A zone correction of -1 hour and a camera offset of
  // +5 minutes read "-0:55 (-1,+0:05)". An invalid zone offset is kept out of the sum, where its
  // marker value would swamp the result.
  const double total = zoneValid ? item.CameraOffset + item.ZoneOffset : item.CameraOffset;
  return FormatSyncTimeSpan(total) + QStringLiteral(" (") + zone + QLatin1Char(',') +
         FormatSyncTimeSpan(item.CameraOffset) + QLatin1Char(')');
}

QString SyncPointIndexText(const TGpsSyncItem &item) {
  // PointIndex counts from 0 and the report from 1, so the first of 120 points reads "1/120".
  return QStringLiteral("%1/%2").arg(item.PointIndex + 1).arg(item.TrackPointCount);
}

QString SyncGroupCaption(const TGpsSyncItem &first) {
  QString caption = first.TrackFileName;
  // The names are joined with + and never used as a pattern, so a "%1" in a file name stays as it
  // is.
  if (!first.TrackName.isEmpty()) caption += QStringLiteral(" - ") + first.TrackName;
  const QLocale locale = QLocale::system();
  const QDateTime start = FromDateTimeValue(first.TrackStart);
  const QDateTime end = FromDateTimeValue(first.TrackEnd);
  // A track that starts and ends on one day shows the date once, followed by both times; otherwise
  // each end carries its own date.
  if (start.date() == end.date())
    caption += QStringLiteral(" (%1 %2 - %3)")
                   .arg(locale.toString(start.date(), QLocale::ShortFormat),
                        locale.toString(start.time(), QLocale::ShortFormat), locale.toString(end.time(), QLocale::ShortFormat));
  else
    caption += QStringLiteral(" (%1 - %2)").arg(SyncDateTimeText(first.TrackStart), SyncDateTimeText(first.TrackEnd));
  return caption;
}

}  // namespace quorvel
