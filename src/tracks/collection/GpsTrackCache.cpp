/*
 * Stores parsed tracks in binary form: an index and a colour list in the base folder, and one file
 * per source file, named by the entry's Id, in a subfolder. Index and colours are read once on
 * construction and then live in memory. WriteTrack replaces a track file at once, but its index
 * entry reaches the disk only with Flush, which the destructor also calls. ReadTrack trusts an
 * entry only while size, date and conversion key still match. Reading and writing must keep the
 * same field order.
 */
#include "tracks/collection/GpsTrackCache.h"

#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/PrivateFiles.h"
#include "common/files/SafeFileWriter.h"
#include "common/storage/StreamEncoding.h"
#include "common/values/DateTimeValue.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <array>
#include <bit>
#include <cmath>

namespace quorvel {

namespace {

// The fewest bytes one record can take; a count that would need more than the file holds is damage.
constexpr qint64 kIndexEntryMinBytes = 4 + 4 + 8 + 8 + 8 + 8 + 8;
// Name length, start, end, waypoint flag and point count: 28 bytes with an empty name.
constexpr qint64 kTrackMinBytes = 4 + 8 + 8 + 4 + 4;
// Six doubles and the lengths of two empty texts: 56 bytes. With 560 bytes left, a file can claim
// at most 10 points.
constexpr qint64 kPointBytes = 6 * 8 + 4 + 4;
constexpr qint64 kColorMinBytes = 4 + 4 + 8;
constexpr qsizetype kWritePieceBytes = 1 << 20;

// Checks a count before anything is reserved or looped over by it. Dividing the bytes left,
// instead of multiplying the count, cannot overflow: with 100 bytes left and 16 per record, 6 is
// accepted and 7 throws.
qint32 ReadRecordCount(QIODevice &stream, qint64 minBytes) {
  const qint32 count = StreamReadInt(stream);
  if (count < 0 || count > StreamBytesLeft(stream) / minBytes)
    throw StreamError(QStringLiteral("Invalid record count %1").arg(count));
  return count;
}

// A point's six numbers in one read or write: a track holds millions of them.
using TPointNumbers = std::array<double, 6>;

// The byte order is fixed as little-endian, so the file does not depend on the machine. A short
// read throws, which callers treat as damage.
TPointNumbers ReadPointNumbers(QIODevice &stream) {
  char bytes[sizeof(TPointNumbers)];
  if (stream.read(bytes, sizeof bytes) != qint64(sizeof bytes)) throw StreamError(QStringLiteral("Stream read error"));
  TPointNumbers numbers;
  for (size_t i = 0; i < numbers.size(); ++i)
    numbers[i] = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes + i * sizeof(double)));
  return numbers;
}

void WritePointNumbers(QIODevice &stream, const TPointNumbers &numbers) {
  char bytes[sizeof(TPointNumbers)];
  for (size_t i = 0; i < numbers.size(); ++i)
    qToLittleEndian<quint64>(std::bit_cast<quint64>(numbers[i]), bytes + i * sizeof(double));
  if (stream.write(bytes, sizeof bytes) != qint64(sizeof bytes)) throw StreamError(QStringLiteral("Stream write error"));
}

// A file that cannot be opened, as on the first run, looks the same as an empty one.
QByteArray ReadWholeFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

// The cache is rebuilt from the tracks when it cannot be written: a failure is only logged.
void ReplaceFile(const QString &fileName, const QByteArray &bytes) {
  QString error;
  if (!TryWriteFileSafely(fileName, bytes, &error)) GLog(lcError, error);
}

}  // namespace

TGpsTrackCache::TGpsTrackCache(const QString &baseFolder) {
  BaseFolder = baseFolder;
  // All paths below are made by plain concatenation, so the folder must end with a slash.
  if (!BaseFolder.endsWith(QLatin1Char('/'))) BaseFolder += QLatin1Char('/');
  TracksFolder = BaseFolder + QStringLiteral("tracks/");
  ForcePrivateDirectories(TracksFolder);
  ReadIndex();
  ReadColors();
}

TGpsTrackCache::~TGpsTrackCache() { Flush(); }

// Reads the fields in the order in which Flush writes them. An entry is added only after its last
// field, so a record cut off in the middle is dropped whole.
void TGpsTrackCache::ReadIndex() {
  QByteArray bytes = ReadWholeFile(BaseFolder + QStringLiteral("data"));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  try {
    DataVersion = StreamReadInt(stream);
    const qint32 count = ReadRecordCount(stream, kIndexEntryMinBytes);
    for (qint32 i = 0; i < count; ++i) {
      TGpsTrackCacheItem item;
      item.FileName = StreamReadWideString(stream);
      item.Id = StreamReadInt(stream);
      item.FileSize = StreamReadInt64(stream);
      item.FileDate = StreamReadDouble(stream);
      item.Reserved = StreamReadDouble(stream);
      item.StartTime = StreamReadDouble(stream);
      item.EndTime = StreamReadDouble(stream);
      // Indexes up to version 8 have no key field. Their entries keep an empty key and so match
      // only tracks whose key is empty as well.
      if (DataVersion > 8) item.ConversionKey = StreamReadString(stream);
      // Keeps NextId above every Id read, because the Id is the name of the track file and two
      // entries must not share one.
      if (item.Id >= NextId) NextId = item.Id + 1;
      Entries.push_back(item);
    }
  } catch (const StreamError &) {
    // A damaged index keeps the entries read before the damage.
  }
}

void TGpsTrackCache::ReadColors() {
  QByteArray bytes = ReadWholeFile(BaseFolder + QStringLiteral("colors"));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  try {
    ColorsVersion = StreamReadInt(stream);
    const qint32 count = ReadRecordCount(stream, kColorMinBytes);
    for (qint32 i = 0; i < count; ++i) {
      TGpsTrackCacheColorItem item;
      item.Key = StreamReadWideString(stream);
      // The colour is stored as a signed number: 0xFFFFFFFF is written as -1 and the cast brings
      // the same bits back.
      item.Color = static_cast<uint32_t>(StreamReadInt(stream));
      item.Changed = StreamReadDouble(stream);
      Colors.push_back(item);
    }
  } catch (const StreamError &) {
  }
}

// Builds each file in memory and replaces it only when complete. The two have separate try blocks,
// so a text that cannot be written in one does not keep the other from being saved.
void TGpsTrackCache::Flush() const {
  ForcePrivateDirectories(BaseFolder);
  try {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    // The constant is written, not the DataVersion that was read: entries from an older index are
    // saved in the current layout, with the key.
    StreamWriteInt(stream, kDataVersion);
    StreamWriteInt(stream, static_cast<qint32>(Entries.size()));
    for (const TGpsTrackCacheItem &item : Entries) {
      StreamWriteWideString(stream, item.FileName);
      StreamWriteInt(stream, item.Id);
      StreamWriteInt64(stream, item.FileSize);
      StreamWriteDouble(stream, item.FileDate);
      StreamWriteDouble(stream, item.Reserved);
      StreamWriteDouble(stream, item.StartTime);
      StreamWriteDouble(stream, item.EndTime);
      StreamWriteString(stream, item.ConversionKey);
    }
    ReplaceFile(BaseFolder + QStringLiteral("data"), bytes);
  } catch (const StreamError &) {
  }
  try {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    StreamWriteInt(stream, kColorsVersion);
    StreamWriteInt(stream, static_cast<qint32>(Colors.size()));
    for (const TGpsTrackCacheColorItem &item : Colors) {
      StreamWriteWideString(stream, item.Key);
      StreamWriteInt(stream, static_cast<qint32>(item.Color));
      StreamWriteDouble(stream, item.Changed);
    }
    ReplaceFile(BaseFolder + QStringLiteral("colors"), bytes);
  } catch (const StreamError &) {
  }
}

// The pointer leads into the Entries vector, so it is valid only until an entry is added or the
// list is cleared.
TGpsTrackCacheItem *TGpsTrackCache::FindEntry(const QString &fileName) {
  for (TGpsTrackCacheItem &item : Entries)
    if (item.FileName.compare(fileName, Qt::CaseInsensitive) == 0) return &item;
  return nullptr;
}

// The first stored track goes into the caller's track, the others become new tracks in its
// collection. On false the caller must parse the file itself.
bool TGpsTrackCache::ReadTrack(TGpsTrack &track) {
  // Further tracks of the file need a collection to live in.
  if (!track.Owner) return false;
  TGpsTrackCacheItem *entry = FindEntry(track.FileName);
  double date = 0;
  qint64 size = 0;
  // The date is a floating-point number, so a difference below one millisecond counts as equal.
  // The size and the key must match exactly.
  if (!entry || !GetFileDateAndSize(track.FileName, date, size) || size != entry->FileSize ||
      std::fabs(date - entry->FileDate) >= kOneMillisecond || entry->ConversionKey != track.ConversionKey.toUtf8())
    return false;
  track.LoadColorFromCache();
  QByteArray bytes = ReadWholeFile(TracksFolder + QString::number(entry->Id));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TGpsTrack *further = nullptr;
  try {
    // An older track file takes the same way out as a damaged one, and so does a missing one,
    // which arrives here as an empty buffer.
    if (StreamReadInt(stream) < kDataVersion) throw StreamError(QStringLiteral("Old track file"));
    const qint32 trackCount = ReadRecordCount(stream, kTrackMinBytes);
    for (qint32 t = 0; t < trackCount; ++t) {
      TGpsTrack *current = &track;
      if (t > 0) {
        // The previous further track has all its points only now, when the next one begins; the
        // last one is handled after the loop.
        if (further) further->RemoveDuplicates();
        auto created = std::make_unique<TGpsTrack>(track.Owner, track.FileName);
        created->IsDirectoryTrack = track.IsDirectoryTrack;
        further = created.get();
        current = further;
        track.Owner->Append(std::move(created));
      }
      const QString name = StreamReadWideString(stream);
      current->FileTrackName = name;
      current->Name = name;
      current->SavedName = name;
      // These are the start and end that WriteTrack stores. They are read only to move the stream
      // on, as the points carry their own times.
      StreamReadDouble(stream);
      StreamReadDouble(stream);
      current->IsWaypointList = StreamReadInt(stream) == 1;
      const qint32 pointCount = ReadRecordCount(stream, kPointBytes);
      // ReadRecordCount has bounded the count by the file's size, so a damaged number cannot ask
      // for a huge reservation.
      current->Points.reserve(current->Points.size() + static_cast<size_t>(pointCount));
      for (qint32 p = 0; p < pointCount; ++p) {
        const TPointNumbers numbers = ReadPointNumbers(stream);
        const auto [latitude, longitude, time, elevation, speed, course] = numbers;
        // Both texts are read before the point is added: if AddPoint gives none, the stream still
        // stands at the next record.
        const QString pointName = StreamReadWideString(stream);
        const QString extensions = StreamReadWideString(stream);
        if (TGpsTrackItem *point = current->AddPoint(time, latitude, longitude)) {
          point->Elevation = elevation;
          point->Speed = speed;
          point->Course = course;
          point->SetName(pointName);
          point->Extensions = extensions;
        }
      }
      current->PointsLoaded = 1;
      current->LoadColorFromCache();
    }
    if (further) further->RemoveDuplicates();
  } catch (const StreamError &) {
    // The caller parses the file instead: what was restored goes, so that nothing is read twice.
    track.Clear(true);
    return false;
  }
  return true;
}

// Stores all tracks of the file, not just the one passed, since they share one entry and one track
// file. If the source file's date and size cannot be had, nothing is stored.
void TGpsTrackCache::WriteTrack(TGpsTrack &track) {
  double date = 0;
  qint64 size = 0;
  if (!GetFileDateAndSize(track.FileName, date, size)) return;
  TGpsTrackCacheItem *entry = FindEntry(track.FileName);
  if (!entry) {
    TGpsTrackCacheItem item;
    item.FileName = track.FileName;
    item.Id = NextId++;
    Entries.push_back(item);
    // Taken only after the insertion, which may move the vector's elements. Nothing is inserted
    // after this, so the pointer holds to the end.
    entry = &Entries.back();
  }
  entry->FileSize = size;
  entry->FileDate = date;
  QList<TGpsTrack *> tracks;
  if (track.Owner) track.Owner->GetTracksOfFile(track.FileName, tracks);
  // A track outside the collection goes first, because ReadTrack restores the first record into
  // the track it was given.
  if (!tracks.contains(&track)) tracks.prepend(&track);
  // The two limits start the wrong way round, so that the first track's times replace them.
  double start = 2958465.99999;
  double end = -657434;
  ForcePrivateDirectories(TracksFolder);
  TSafeFileWriter file(TracksFolder + QString::number(entry->Id));
  try {
    // Written in pieces: a track of millions of points would otherwise be held twice at its end.
    QByteArray bytes;
    bytes.reserve(kWritePieceBytes + kPointBytes);
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    // Hands the buffer to the file and starts it afresh. Both steps are needed: without the seek,
    // the next write would land at the old position behind a gap.
    const auto writePiece = [&] {
      file.Write(bytes);
      bytes.resize(0);
      stream.seek(0);
    };
    file.Open();
    StreamWriteInt(stream, kDataVersion);
    StreamWriteInt(stream, static_cast<qint32>(tracks.size()));
    for (TGpsTrack *t : tracks) {
      // Name is stored, and ReadTrack puts it into FileTrackName and SavedName as well.
      StreamWriteWideString(stream, t->Name);
      StreamWriteDouble(stream, t->StartTime());
      StreamWriteDouble(stream, t->EndTime());
      StreamWriteInt(stream, t->IsWaypointList ? 1 : 0);
      StreamWriteInt(stream, t->GetCount());
      start = std::min(start, t->StartTime());
      end = std::max(end, t->EndTime());
      for (const auto &item : t->Points) {
        const auto &point = static_cast<const TGpsTrackItem &>(*item);
        WritePointNumbers(stream, {point.Latitude, point.Longitude, point.Time, point.Elevation, point.Speed, point.Course});
        StreamWriteWideString(stream, point.Name);
        StreamWriteWideString(stream, point.Extensions);
        // Checked after each point, so the buffer goes past 1048576 bytes by no more than the last
        // records written.
        if (bytes.size() >= kWritePieceBytes) writePiece();
      }
    }
    // Writes the remainder, which for a small track is the whole file.
    writePiece();
    // The cache is rebuilt from the tracks when it cannot be written: a failure is only logged.
    if (!file.Commit()) GLog(lcError, file.ErrorMessage());
  } catch (const StreamError &) {
    // Too long a text: the track file stays as it was and is rejected later.
    file.Discard();
  }
  entry->StartTime = start;
  entry->EndTime = end;
  entry->ConversionKey = track.ConversionKey.toUtf8();
}

// The second pass also removes files that no entry names. NextId is not set back, so Ids are not
// used again by this object; the index on disk changes with the next Flush.
void TGpsTrackCache::Clear() {
  for (const TGpsTrackCacheItem &item : Entries) QFile::remove(TracksFolder + QString::number(item.Id));
  QDir folder(TracksFolder);
  for (const QString &name : folder.entryList(QDir::Files)) folder.remove(name);
  Entries.clear();
}

// 0 means that no colour is stored for the key.
uint32_t TGpsTrackCache::GetColor(const QString &key) const {
  for (const TGpsTrackCacheColorItem &item : Colors)
    if (item.Key.compare(key, Qt::CaseInsensitive) == 0) return item.Color;
  return 0;
}

// Colour 0 removes the entry. A new one is added only when no key matches without regard to case,
// so a key has one entry at most among those added here.
void TGpsTrackCache::SetColor(const QString &key, uint32_t color) {
  const double now = ToDateTimeValue(QDateTime::currentDateTime());
  for (auto it = Colors.begin(); it != Colors.end(); ++it) {
    if (it->Key.compare(key, Qt::CaseInsensitive) != 0) continue;
    if (color == 0) {
      Colors.erase(it);
    } else {
      it->Color = color;
      it->Changed = now;
    }
    // Leaving at once matters after the erase, which makes the iterator invalid.
    return;
  }
  if (color != 0) Colors.push_back({key, color, now});
}

}  // namespace quorvel
