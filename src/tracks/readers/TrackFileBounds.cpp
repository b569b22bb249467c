/*
 * Keeps the read of one track file within a number of points and bytes and collects what was left
 * out. The reader calls Watch before it reads lines, adds its points through AddPoint, and calls
 * Report at the end, which turns the collected notes into one message.
 */
#include "tracks/readers/TrackFileBounds.h"

#include "common/files/Logger.h"
#include "common/files/TextLineReader.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackTexts.h"

namespace quorvel {

TGpsTrackItem *TTrackFileBounds::AddPoint(TGpsTrack &track, double time, double latitude, double longitude) {
  if (Full()) {
    LeaveOut(TrackText("the points after the first %1").arg(FMaxPoints));
    return nullptr;
  }
  TGpsTrackItem *point = track.AddPoint(time, latitude, longitude);
  // Only points the track took count towards the bound.
  if (point) ++FPoints;
  return point;
}

bool TTrackFileBounds::ReadOn(const TGpsTrack &track, qint64 bytesRead) {
  if (track.IsCancelled()) return false;
  // A file that ends at the bound is read whole: its end shows only with the next piece.
  if (bytesRead <= FMaxFileBytes) return true;
  // The shift turns bytes into MiB: 1 << 30 gives 1024.
  LeaveOut(TrackText("the part after the first %1 MiB").arg(FMaxFileBytes >> 20));
  return false;
}

void TTrackFileBounds::Watch(TTextLineReader &lines, const TGpsTrack &track) {
  // The callback keeps this object and the track by reference, so both must outlive the reading of
  // lines.
  lines.BeforePiece = [this, &track](qint64 bytesRead) { return ReadOn(track, bytesRead); };
}

void TTrackFileBounds::LeaveOut(const QString &what) {
  if (!FLeftOut.contains(what)) FLeftOut.append(what);
}

void TTrackFileBounds::Report(TGpsTrack &track, const TTextLineReader *lines) {
  if (lines && lines->LongLines() > 0)
    LeaveOut(TrackText("lines longer than %1 KiB (%2)").arg(lines->MaxLineBytes() / 1024).arg(lines->LongLines()));
  // An earlier LastError stays when nothing was left out.
  if (FLeftOut.isEmpty()) return;
  track.LastError = TrackText("Not read: %1.").arg(FLeftOut.join(QStringLiteral(", ")));
  GLog(lcError, QStringLiteral("The track file \"%1\" is not read whole: %2")
                    .arg(track.FileName, FLeftOut.join(QStringLiteral(", "))));
}

}  // namespace quorvel
