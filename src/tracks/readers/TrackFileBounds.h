#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class TGpsTrack;
class TGpsTrackItem;
class TTextLineReader;

// What one track file from outside may cost the program. A log without a line break, a line of
// hundreds of megabytes, more points than memory holds or a file of terabytes (a sparse one costs no
// disk) are cut at a bound: what lies beyond it is left out, and the track says so (its LastError,
// shown in the tracks panel, and the log).
class TTrackFileBounds {
 public:
  // A line of a text track; real ones hold a few hundred characters.
  static constexpr qsizetype kMaxLineBytes = 64 * 1024;
  // The points of one file, its further tracks and waypoints included: about 200 bytes each in
  // memory, a month of one fix a second.
  static constexpr int kMaxPoints = 2'000'000;
  // The bytes read of a text track file (GPX, TCX, NMEA and the other line formats): what the most
  // points take in the wordiest of them, a TCX point with its extensions or an NMEA fix of five
  // sentences about 500 bytes.
  static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

  explicit TTrackFileBounds(int maxPoints = kMaxPoints, qint64 maxFileBytes = kMaxFileBytes)
      : FMaxPoints(maxPoints), FMaxFileBytes(maxFileBytes) {}

  // The track's point, added through the track's AddPoint while the file's points are below the
  // bound; null (noted once) beyond it.
  TGpsTrackItem *AddPoint(TGpsTrack &track, double time, double latitude, double longitude);
  // The file holds the most points it may: a reader may stop here.
  bool Full() const { return FPoints >= FMaxPoints; }
  // Whether the read of the track's file goes on to its next piece, with the bytes read so far: not
  // once the read is cancelled (the window stays answering meanwhile), nor past the bytes' bound (noted;
  // the last piece read may pass it by less than a piece).
  bool ReadOn(const TGpsTrack &track, qint64 bytesRead);
  // Asks ReadOn before each piece the line reader reads.
  void Watch(TTextLineReader &lines, const TGpsTrack &track);
  // Notes something else left out ("texts longer than 1 MiB"); each text once.
  void LeaveOut(const QString &what);
  bool LeftOutAnything() const { return !FLeftOut.isEmpty(); }
  // Puts what was left out, with the lines the line reader (when given) passed over for their length,
  // into the track's LastError and the log; nothing when the file was read whole.
  void Report(TGpsTrack &track, const TTextLineReader *lines = nullptr);

 private:
  int FMaxPoints;
  qint64 FMaxFileBytes;
  qint64 FPoints = 0;
  QStringList FLeftOut;
};

}  // namespace quorvel
