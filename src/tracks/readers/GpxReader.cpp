// GPX 1.0 and 1.1 and Garmin TCX, read with one walk over the document.
#include "common/Errors.h"
#include "common/HTMLColorConversions.h"
#include "common/Logger.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/readers/ReaderSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace quorvel {

namespace {

QString Text(const pugi::xml_node &node) { return QString::fromUtf8(node.child_value()); }

// A name written as UTF-8 by a program that took it for Latin-1 is repaired; any other text stays.
QString RepairName(const QString &text) {
  bool latin1 = true, nonAscii = false;
  for (QChar c : text) {
    if (c.unicode() > 0xFF) latin1 = false;
    if (c.unicode() > 0x7F) nonAscii = true;
  }
  if (!latin1 || !nonAscii) return text;
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString decoded = utf8(text.toLatin1());
  return utf8.hasError() || decoded.isEmpty() ? text : decoded;
}

QString LocalName(const char *name) {
  const char *colon = std::strchr(name, ':');
  return QString::fromUtf8(colon ? colon + 1 : name);
}

QString PrefixOf(const char *name) {
  const char *colon = std::strchr(name, ':');
  return colon ? QString::fromUtf8(name, colon - name) : QString();
}

// The first descendant element with this local name (any prefix).
pugi::xml_node FindLocal(const pugi::xml_node &node, const QString &localName) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (LocalName(child.name()) == localName) return child;
    if (pugi::xml_node found = FindLocal(child, localName)) return found;
  }
  return pugi::xml_node();
}

// The extensions' inner XML, each element carrying the namespace declarations it uses, so that the text
// stands on its own when it is written into another file.
QString ExtensionsText(const pugi::xml_node &extensions) {
  pugi::xml_document copy;
  std::ostringstream out;
  for (pugi::xml_node child : extensions.children()) {
    pugi::xml_node element = copy.append_copy(child);
    if (element.type() == pugi::node_element) {
      QSet<QString> prefixes;
      QSet<QString> declared;
      std::vector<pugi::xml_node> stack{element};
      while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        if (node.type() != pugi::node_element) continue;
        prefixes.insert(PrefixOf(node.name()));
        for (pugi::xml_attribute attribute : node.attributes()) {
          const QString name = QString::fromUtf8(attribute.name());
          if (name == QLatin1String("xmlns")) declared.insert(QString());
          else if (name.startsWith(QLatin1String("xmlns:"))) declared.insert(name.mid(6));
          else if (name.contains(QLatin1Char(':'))) prefixes.insert(PrefixOf(attribute.name()));
        }
        for (pugi::xml_node inner : node.children()) stack.push_back(inner);
      }
      prefixes.remove(QStringLiteral("xml"));
      for (const QString &prefix : prefixes) {
        if (declared.contains(prefix)) continue;
        const QByteArray attribute = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8();
        for (pugi::xml_node up = child.parent(); up; up = up.parent())
          if (pugi::xml_attribute found = up.attribute(attribute.constData())) {
            element.append_attribute(attribute.constData()) = found.value();
            break;
          }
      }
    }
    element.print(out, "", pugi::format_raw);
    copy.remove_child(element);
  }
  return QString::fromStdString(out.str()).trimmed();
}

double NumberChild(const pugi::xml_node &node, const char *name, double defaultValue) {
  pugi::xml_node child = node.child(name);
  return child ? ToDouble(child.child_value(), defaultValue) : defaultValue;
}

// The time text of a point: the common "YYYY-MM-DDTHH:MM:SS[.f…]Z" straight from its bytes, any
// other form through the general reader.
double PointTime(const char *text) {
  const auto digits = [&](int at, int count, int &value) {
    value = 0;
    for (int i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const size_t length = std::strlen(text);
  if (length >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':' &&
      digits(0, 4, year) && digits(5, 2, month) && digits(8, 2, day) && digits(11, 2, hour) &&
      digits(14, 2, minute) && digits(17, 2, second)) {
    size_t at = 19;
    int millisecond = 0;
    if (text[at] == '.') {
      int scale = 100;
      for (++at; text[at] >= '0' && text[at] <= '9'; ++at) {
        millisecond += (text[at] - '0') * scale;
        scale /= 10;
      }
    }
    if (at + 1 == length && text[at] == 'Z')
      return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
  }
  return XmlTimeToDateTime(QString::fromUtf8(text));
}

void ReadDescription(const QString &desc, TGpsTrackItem &point) {
  static const QRegularExpression speed(QStringLiteral("Speed=([0-9.]*)([A-Za-z/]*)"));
  static const QRegularExpression course(QStringLiteral("Course=([0-9.]*)"));
  if (!IsValidSpeed(point.Speed)) {
    const auto match = speed.match(desc);
    if (match.hasMatch()) {
      point.Speed = ToDouble(match.captured(1), -1);
      if (IsValidSpeed(point.Speed) && match.captured(2).compare(QLatin1String("km/h"), Qt::CaseInsensitive) == 0)
        point.Speed /= 3.6;
    }
  }
  if (!IsValidDirection(point.Course)) {
    const auto match = course.match(desc);
    if (match.hasMatch()) point.Course = ToDouble(match.captured(1), 1000);
  }
}

class TGpxWalk {
 public:
  TGpxWalk(TGpsTrack &track) : fState(track) {}

  bool Run(const pugi::xml_node &root) {
    // An explicit stack: the file does not decide how deep the program's stack goes.
    std::vector<pugi::xml_node> stack;
    for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling()) stack.push_back(child);
    while (!stack.empty()) {
      if (fState.First.IsCancelled()) return false;
      pugi::xml_node node = stack.back();
      stack.pop_back();
      if (node.type() != pugi::node_element) continue;
      const char *name = node.name();
      if (!std::strcmp(name, "trkpt") || !std::strcmp(name, "wpt") || !std::strcmp(name, "Trackpoint")) {
        ReadPoint(node, name);
        continue;
      }
      if (!node.first_child()) continue;
      if (!std::strcmp(name, "trk") || !std::strcmp(name, "Track")) StartTrack(node);
      for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) stack.push_back(child);
    }
    return true;
  }

  TTrackReadState fState;
  uint32_t fFirstColor = 0;

 private:
  void StartTrack(const pugi::xml_node &node) {
    TGpsTrack &track = fState.StartTrack();
    const QString name = RepairName(Text(node.child("name")));
    if (!name.isEmpty()) {
      track.FileTrackName = name;
      track.Name = name;
      track.SavedName = name;
    }
    uint32_t color = 0;
    if (pugi::xml_node colorNode = node.child("color")) {
      color = HtmlToColor(Text(colorNode));
    } else if (pugi::xml_node extensions = node.child("extensions")) {
      if (pugi::xml_node line = FindLocal(extensions, QStringLiteral("line")))
        if (pugi::xml_node lineColor = FindLocal(line, QStringLiteral("color"))) color = HtmlToColor(Text(lineColor));
    }
    if (color == 0) return;
    if (&track == &fState.First)
      fFirstColor = color;
    else
      track.SavedColor = color;
  }

  void ReadPoint(const pugi::xml_node &node, const char *name) {
    const bool tcx = !std::strcmp(name, "Trackpoint");
    const bool waypoint = !std::strcmp(name, "wpt");
    double latitude = 1000, longitude = 1000, time = 0, elevation = -10000;
    if (tcx) {
      if (pugi::xml_node t = node.child("Time")) time = PointTime(t.child_value());
      pugi::xml_node position = node.child("Position") ? node.child("Position") : node;
      latitude = NumberChild(position, "LatitudeDegrees", 1000);
      longitude = NumberChild(position, "LongitudeDegrees", 1000);
      if (!IsValidCoordinateValue(latitude) || !IsValidCoordinateValue(longitude)) latitude = longitude = 1000;
      elevation = NumberChild(node, "AltitudeMeters", -10000);
    } else {
      latitude = ToDouble(node.attribute("lat").value(), 1000);
      longitude = ToDouble(node.attribute("lon").value(), 1000);
      if (pugi::xml_node t = node.child("time")) time = PointTime(t.child_value());
    }
    TGpsTrack &track = waypoint ? fState.WaypointList() : *fState.Current;
    TGpsTrackItem *point = track.AddPoint(time, latitude, longitude);
    if (!point) return;
    if (tcx) {
      point->Elevation = elevation;
      return;
    }
    point->Elevation = NumberChild(node, "ele", -10000);
    point->Speed = NumberChild(node, "speed", -1);
    point->Course = node.child("course") ? NumberChild(node, "course", 1000) : NumberChild(node, "compass", 1000);
    pugi::xml_node extensions = node.child("extensions");
    if (extensions) {
      // GPX 1.1 files keep speed and course in Garmin's track point extension.
      if (pugi::xml_node tpe = FindLocal(extensions, QStringLiteral("TrackPointExtension"))) {
        if (!IsValidSpeed(point->Speed))
          if (pugi::xml_node s = FindLocal(tpe, QStringLiteral("speed"))) point->Speed = ToDouble(Text(s), -1);
        if (!IsValidDirection(point->Course))
          if (pugi::xml_node c = FindLocal(tpe, QStringLiteral("course"))) point->Course = ToDouble(Text(c), 1000);
      }
    }
    if (pugi::xml_node desc = node.child("desc")) {
      if (*desc.child_value()) ReadDescription(Text(desc), *point);
    }
    if (!IsValidDirection(point->Course))
      if (pugi::xml_node compass = node.child("Compass")) {
        const double value = ToDouble(Text(compass).section(QLatin1Char(','), -1), 1000);
        if (IsValidDirection(value)) point->Course = value;
      }
    if (extensions) point->Extensions = ExtensionsText(extensions);
    if (waypoint && node.child("name")) {
      QString pointName = RepairName(Text(node.child("name")));
      const qsizetype trip = pointName.indexOf(QLatin1String("<td>Trip: "));
      if (trip >= 0) {
        const qsizetype from = trip + 4;
        const qsizetype end = pointName.indexOf(QLatin1String("</td>"), from);
        pointName = end < 0 ? pointName.mid(from) : pointName.mid(from, end - from);
      }
      point->SetName(pointName.left(50));
    }
  }
};

}  // namespace

void TGpsTrack::LoadFromGpxFile(const QString &fileName, const QString &sourceFile) {
  GLog(lcTrackRead, QStringLiteral("TGpsTrack.LoadFromGpxFile(\"%1\", \"%2\")").arg(fileName, sourceFile));
  Clear(true);
  FileName = fileName;
  if (Owner && Owner->Cache && Owner->Cache->ReadTrack(*this)) return;
  try {
    QFile file(sourceFile.isEmpty() ? fileName : sourceFile);
    if (!file.open(QIODevice::ReadOnly))
      throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
    QByteArray bytes = file.readAll();
    pugi::xml_document document;
    // Parsed in place: a large file is not copied once more. The parse changes the bytes, so the second
    // try reads them again.
    pugi::xml_parse_result parsed = document.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()));
    if (!parsed && file.seek(0)) {
      bytes = file.readAll();
      bytes.replace("gpxx:", "");
      parsed = document.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()));
    }
    if (!parsed)
      throw Error(QStringLiteral("%1 (at byte %2)").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset));
    TGpxWalk walk(*this);
    const bool complete = walk.Run(document.document_element());
    walk.fState.Finish(!complete);
    if (!complete) return;
    if (walk.fFirstColor != 0) {
      // The first track takes its colour from the file like the others.
      if (IndexInCollection() >= 0) SetColor(walk.fFirstColor);
      else Color = walk.fFirstColor;
      SavedColor = walk.fFirstColor;
    }
    if (GetCount() > 0 && Owner && Owner->Cache) Owner->Cache->WriteTrack(*this);
    PointsLoaded = 1;
  } catch (const Error &error) {
    Clear(true);
    LastError = error.Message();
  }
}

}  // namespace quorvel
