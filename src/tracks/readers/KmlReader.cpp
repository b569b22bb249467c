// KML and KMZ: placemarks, gx:Track (alone or in a gx:MultiTrack) and line strings; a KMZ's first .kml
// entry is read in memory.
#include "common/base/Errors.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/storage/XmlMarkupLimit.h"
#include "common/storage/XmlText.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/readers/ReaderSupport.h"
#include "tracks/readers/TrackFileBounds.h"

#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>

namespace quorvel {

namespace {

// A KML larger than this, alone or inside a KMZ, is refused: a KML is read whole into a tree. Of a
// KMZ the bytes really unpacked are counted, never the size the archive states, so an archive that
// unpacks to far more than it claims stops here too.
constexpr qsizetype kMaxKmlBytes = 64 * 1024 * 1024;

QString ControlsToBlanks(QString text) {
  for (QChar &c : text)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  return text.trimmed();
}

QByteArray ReadKmzEntry(const QString &fileName) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
  if (!archive) throw Error(QStringLiteral("Cannot open the KMZ archive \"%1\" (error %2).").arg(fileName).arg(error));
  struct TClose {
    zip_t *archive;
    ~TClose() { zip_discard(archive); }
  } close{archive};
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    if (!QString::fromUtf8(stat.name).endsWith(QLatin1String(".kml"), Qt::CaseInsensitive)) continue;
    zip_file_t *entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!entry) throw Error(QStringLiteral("Cannot read the KML file in \"%1\".").arg(fileName));
    QByteArray bytes;
    if (stat.valid & ZIP_STAT_SIZE)
      bytes.reserve(static_cast<qsizetype>(std::min<zip_uint64_t>(stat.size, kMaxKmlBytes)));
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
      if (bytes.size() + got > kMaxKmlBytes) {
        zip_fclose(entry);
        throw Error(QStringLiteral("The KML file in \"%1\" unpacks to more than 64 MiB.").arg(fileName));
      }
      bytes.append(buffer, static_cast<qsizetype>(got));
    }
    zip_fclose(entry);
    if (got < 0) throw Error(QStringLiteral("Cannot read the KML file in \"%1\".").arg(fileName));
    return bytes;
  }
  return QByteArray();  // no KML inside: the parser then fails on nothing
}

class TKmlWalk {
 public:
  explicit TKmlWalk(TGpsTrack &track) : FState(track) {}

  bool Run(const pugi::xml_node &root) {
    std::vector<pugi::xml_node> stack;
    for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling()) stack.push_back(child);
    while (!stack.empty()) {
      if (FState.First.IsCancelled()) return false;
      pugi::xml_node node = stack.back();
      stack.pop_back();
      if (node.type() != pugi::node_element) continue;
      if (!std::strcmp(node.name(), "Placemark")) {
        ReadPlacemark(node);
        continue;
      }
      if (!node.first_child()) continue;
      if (!std::strcmp(node.name(), "Folder")) {
        TGpsTrack &track = FState.StartTrack();
        if (pugi::xml_node name = node.child("name")) {
          track.FileTrackName = XmlText(name).trimmed();
          track.Name = track.FileTrackName;
          track.SavedName = track.FileTrackName;
        }
      }
      for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) stack.push_back(child);
    }
    return true;
  }

  TTrackReadState FState;
  TTrackFileBounds FBounds;

 private:
  struct TLinePoint {
    double Latitude, Longitude, Altitude;
  };

  // GPSBabel writes a track's points twice: as placemarks with their times and as a line through them.
  // A line whose positions are, in order, those of timed points the track already holds adds nothing;
  // read again it would double the track and end it on points without a time.
  static bool RepeatsTimedPoints(const TGpsTrack &track, const std::vector<TLinePoint> &line) {
    size_t next = 0;
    for (const TLinePoint &point : line) {
      if (!IsValidCoordinate(point.Latitude, point.Longitude)) continue;  // never read
      while (next < track.Points.size() &&
             !(track.Points[next]->HasTime() && SameCoordinate(track.Points[next]->Latitude, point.Latitude,
                                                                track.Points[next]->Longitude, point.Longitude,
                                                                kCoordinateTolerance)))
        ++next;
      if (next == track.Points.size()) return false;
      ++next;
    }
    return true;
  }

  // Each "when" pairs with the "gx:coord" at its place. A recorder leaves the coordinate of a paused
  // moment empty: that pair gives no point, and the points after it keep their own times.
  void ReadGxTrack(const pugi::xml_node &track) {
    TGpsTrack &current = *FState.Current;
    pugi::xml_node when = track.child("when");
    for (pugi::xml_node coord : track.children("gx:coord")) {
      const QString time = when ? XmlText(when) : QString();
      if (when) when = when.next_sibling("when");
      const QStringList parts = ControlsToBlanks(XmlText(coord)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      TGpsTrackItem *added = FBounds.AddPoint(current, time.isEmpty() ? 0 : PointTime(time), ToDouble(parts.value(1), 1000),
                                              ToDouble(parts.value(0), 1000));
      if (added && IsValidAltitude(ToDouble(parts.value(2), -10000))) added->Elevation = ToDouble(parts.value(2), -10000);
    }
  }

  void ReadPlacemark(const pugi::xml_node &placemark) {
    const QString name = placemark.child("name") ? XmlText(placemark.child("name")).trimmed() : QString();
    if (pugi::xml_node point = placemark.child("Point")) {
      const QStringList parts = ControlsToBlanks(XmlText(point.child("coordinates"))).split(QLatin1Char(','));
      const double longitude = ToDouble(parts.value(0), 1000);
      const double latitude = ToDouble(parts.value(1), 1000);
      const double altitude = ToDouble(parts.value(2), -10000);
      if (!IsValidCoordinate(latitude, longitude)) return;
      TGpsTrackItem *added = nullptr;
      pugi::xml_node when = placemark.child("TimeStamp").child("when");
      if (placemark.child("TimeStamp") && when)
        added = FBounds.AddPoint(*FState.Current, PointTime(XmlText(when)), latitude, longitude);
      else
        added = FBounds.AddPoint(FState.WaypointList(), 0, latitude, longitude);
      if (!added) return;
      if (IsValidAltitude(altitude)) added->Elevation = altitude;
      added->SetName(name);
      return;
    }
    // A recorder that pauses writes a gx:MultiTrack of several gx:Track elements: each is read as a
    // gx:Track of its own placemark, and all of them join the current track as GPX segments do.
    if (pugi::xml_node track = placemark.child("gx:Track")) {
      ReadGxTrack(track);
      return;
    }
    if (pugi::xml_node multiTrack = placemark.child("gx:MultiTrack")) {
      for (pugi::xml_node track : multiTrack.children("gx:Track")) ReadGxTrack(track);
      return;
    }
    pugi::xml_node line = placemark.child("MultiGeometry").child("LineString");
    if (!line) line = placemark.child("LineString");
    if (!line) return;
    QString text = ControlsToBlanks(XmlText(line.child("coordinates")));
    while (text.contains(QLatin1String(", "))) text.replace(QLatin1String(", "), QLatin1String(","));
    std::vector<TLinePoint> points;
    for (const QString &tuple : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QStringList parts = tuple.split(QLatin1Char(','));
      points.push_back({ToDouble(parts.value(1), 1000), ToDouble(parts.value(0), 1000), ToDouble(parts.value(2), -10000)});
    }
    if (RepeatsTimedPoints(*FState.Current, points)) return;
    for (const TLinePoint &point : points) {
      TGpsTrackItem *added = FBounds.AddPoint(*FState.Current, 0, point.Latitude, point.Longitude);
      if (added && IsValidAltitude(point.Altitude)) added->Elevation = point.Altitude;
    }
  }
};

}  // namespace

void TGpsTrack::LoadFromKmlFile(const QString &fileName) {
  Clear(true);
  FileName = fileName;
  if (Owner && Owner->Cache && Owner->Cache->ReadTrack(*this)) return;
  QByteArray bytes;
  if (QFileInfo(fileName).suffix().compare(QLatin1String("kmz"), Qt::CaseInsensitive) == 0) {
    bytes = ReadKmzEntry(fileName);  // archive errors go to the caller
  } else {
    // Read whole into a tree, as a KMZ's entry is: bounded the same.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    bytes = file.read(kMaxKmlBytes + 1);
    if (bytes.size() > kMaxKmlBytes) throw Error(QStringLiteral("The KML file \"%1\" is larger than 64 MiB.").arg(fileName));
  }
  if (!IsXmlMarkupWithinLimit(bytes))
    throw Error(QStringLiteral("The file \"%1\" holds too many elements to be read as a track.").arg(fileName));
  // Parsed in place: the text is not held twice.
  pugi::xml_document document;
  if (!document.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()))) {
    Clear(true);
    return;
  }
  if (FindTooDeepElement(document))
    throw Error(QStringLiteral("The file \"%1\" cannot be read as a track: %2.").arg(fileName, XmlTooDeepText()));
  TKmlWalk walk(*this);
  const bool complete = walk.Run(document.document_element());
  walk.FState.Finish(!complete, true);
  if (!complete) return;
  walk.FBounds.Report(*this);
  // A file read in part is read again next time, and says so again.
  if (GetCount() > 0 && Owner && Owner->Cache && !walk.FBounds.LeftOutAnything()) Owner->Cache->WriteTrack(*this);
  PointsLoaded = 1;
}

}  // namespace quorvel
