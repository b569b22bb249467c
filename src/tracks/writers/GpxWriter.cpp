#include "tracks/writers/GpxWriter.h"

#include "common/Errors.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QSaveFile>
#include <QSet>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

namespace quorvel {

namespace {

// A deeper extension is taken for damage rather than written.
constexpr int kMaxExtensionDepth = 64;

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// XML 1.0 cannot carry most control characters, not even escaped.
QString XmlSafe(const QString &text) {
  QString result = text;
  for (QChar &c : result)
    if (c.unicode() < 32 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = QLatin1Char(' ');
  return result;
}

QString PrefixOf(const char *name) {
  const char *colon = std::strchr(name, ':');
  return colon ? QString::fromUtf8(name, colon - name) : QString();
}

// True when every prefix the element uses is declared inside it and it is in a namespace of its own
// (GPX allows only other namespaces in extensions).
bool StandsAlone(const pugi::xml_node &element, QSet<QString> declared, int depth) {
  if (depth > kMaxExtensionDepth) return false;
  for (pugi::xml_attribute attribute : element.attributes()) {
    const QString name = QString::fromUtf8(attribute.name());
    if (name == QLatin1String("xmlns")) declared.insert(QString());
    else if (name.startsWith(QLatin1String("xmlns:"))) declared.insert(name.mid(6));
  }
  if (!declared.contains(PrefixOf(element.name()))) return false;
  for (pugi::xml_attribute attribute : element.attributes()) {
    const QString name = QString::fromUtf8(attribute.name());
    if (name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1String("xmlns:")) &&
        !name.startsWith(QLatin1String("xml:")) && !declared.contains(PrefixOf(attribute.name())))
      return false;
  }
  for (pugi::xml_node child : element.children())
    if (child.type() == pugi::node_element && !StandsAlone(child, declared, depth + 1)) return false;
  return true;
}

void WriteNode(QXmlStreamWriter &writer, const pugi::xml_node &node) {
  switch (node.type()) {
    case pugi::node_element:
      writer.writeStartElement(QString::fromUtf8(node.name()));
      for (pugi::xml_attribute attribute : node.attributes())
        writer.writeAttribute(QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
      for (pugi::xml_node child : node.children()) WriteNode(writer, child);
      writer.writeEndElement();
      break;
    case pugi::node_pcdata:
    case pugi::node_cdata: {
      const QString text = QString::fromUtf8(node.value());
      if (!text.trimmed().isEmpty()) writer.writeCharacters(text);
      break;
    }
    default:
      break;
  }
}

// Writes the kept extension elements; tells whether they hold their own track point extension.
void WriteExtensionElements(QXmlStreamWriter &writer, const pugi::xml_node &fragment) {
  for (pugi::xml_node child : fragment.children())
    if (child.type() == pugi::node_element) WriteNode(writer, child);
}

bool HasOwnTrackPointExtension(const pugi::xml_node &fragment) {
  for (pugi::xml_node child : fragment.children()) {
    if (child.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(child.name());
    if (!name.endsWith(QLatin1String("TrackPointExtension"))) continue;
    const QString prefix = PrefixOf(child.name());
    const QByteArray attribute = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8();
    if (QString::fromUtf8(child.attribute(attribute.constData()).value()) ==
        QLatin1String(kTrackPointExtensionNamespace))
      return true;
  }
  return false;
}

bool ParseFragment(const QString &text, pugi::xml_document &document) {
  if (text.trimmed().isEmpty()) return false;
  const QByteArray bytes = "<x>" + text.toUtf8() + "</x>";
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) return false;
  // Elements that do not stand alone are dropped; text between them is not kept.
  pugi::xml_node root = document.child("x");
  for (pugi::xml_node child = root.first_child(); child;) {
    pugi::xml_node next = child.next_sibling();
    if (child.type() != pugi::node_element || !StandsAlone(child, {}, 0)) root.remove_child(child);
    child = next;
  }
  return root.first_child();
}

void WriteTime(QXmlStreamWriter &writer, double time) {
  writer.writeTextElement(QStringLiteral("time"), DateTimeToXmpDate(time, kUnsetTimeZoneOffset));
}

// gpx_style wants the colour as RRGGBB.
QString StyleColor(uint32_t color) {
  return QStringLiteral("%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

}  // namespace

QString CleanExtensions(const QString &text) {
  pugi::xml_document document;
  if (!ParseFragment(text, document)) return QString();
  QString result;
  QXmlStreamWriter writer(&result);
  WriteExtensionElements(writer, document.child("x"));
  return result;
}

void WriteTrackAsGpx(const TGpsTrack &track, QXmlStreamWriter &writer, bool onlyKeptPoints) {
  if (track.IsWaypointList) {
    for (const auto &item : track.Points) {
      const auto &point = static_cast<const TGpsTrackItem &>(*item);
      writer.writeStartElement(QStringLiteral("wpt"));
      writer.writeAttribute(QStringLiteral("lat"), Fixed(point.Latitude, 8));
      writer.writeAttribute(QStringLiteral("lon"), Fixed(point.Longitude, 8));
      if (IsValidAltitude(point.Elevation)) writer.writeTextElement(QStringLiteral("ele"), Fixed(point.Elevation, 6));
      if (point.HasTime()) WriteTime(writer, point.Time);
      if (point.HasName()) writer.writeTextElement(QStringLiteral("name"), XmlSafe(point.Name));
      writer.writeEndElement();
    }
    return;
  }
  writer.writeStartElement(QStringLiteral("trk"));
  writer.writeTextElement(QStringLiteral("name"), XmlSafe(track.Name));
  if (track.GetColor() != 0) {
    writer.writeStartElement(QStringLiteral("extensions"));
    writer.writeStartElement(QStringLiteral("gpx_style:line"));
    writer.writeTextElement(QStringLiteral("gpx_style:color"), StyleColor(track.GetColor()));
    writer.writeEndElement();
    writer.writeEndElement();
  }
  writer.writeStartElement(QStringLiteral("trkseg"));
  for (const auto &item : track.Points) {
    const auto &point = static_cast<const TGpsTrackItem &>(*item);
    if (onlyKeptPoints && !point.Visible) continue;
    writer.writeStartElement(QStringLiteral("trkpt"));
    writer.writeAttribute(QStringLiteral("lat"), Fixed(point.Latitude, 8));
    writer.writeAttribute(QStringLiteral("lon"), Fixed(point.Longitude, 8));
    if (IsValidAltitude(point.Elevation)) writer.writeTextElement(QStringLiteral("ele"), Fixed(point.Elevation, 6));
    if (point.HasTime()) WriteTime(writer, point.Time);
    // A document costs a page of memory: only points with extensions get one.
    std::unique_ptr<pugi::xml_document> fragment;
    if (!point.Extensions.isEmpty()) {
      fragment = std::make_unique<pugi::xml_document>();
      if (!ParseFragment(point.Extensions, *fragment)) fragment.reset();
    }
    const bool hasFragment = fragment != nullptr;
    const bool ownExtension = hasFragment && HasOwnTrackPointExtension(fragment->child("x"));
    const bool speedOrCourse = IsValidSpeed(point.Speed) || IsValidDirection(point.Course);
    if (hasFragment || (speedOrCourse && !ownExtension)) {
      writer.writeStartElement(QStringLiteral("extensions"));
      if (speedOrCourse && !ownExtension) {
        writer.writeStartElement(QStringLiteral("gpxtpx:TrackPointExtension"));
        if (IsValidSpeed(point.Speed)) writer.writeTextElement(QStringLiteral("gpxtpx:speed"), Fixed(point.Speed, 6));
        if (IsValidDirection(point.Course)) {
          double course = std::fmod(point.Course, 360.0);
          if (course < 0) course += 360;
          writer.writeTextElement(QStringLiteral("gpxtpx:course"), Fixed(course, 6));
        }
        writer.writeEndElement();
      }
      if (hasFragment) WriteExtensionElements(writer, fragment->child("x"));
      writer.writeEndElement();
    }
    writer.writeEndElement();
  }
  writer.writeEndElement();
  writer.writeEndElement();
}

QByteArray TracksToGpx(const QList<TGpsTrack *> &tracks, bool onlyKeptPoints) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(0);
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("gpx"));
  writer.writeAttribute(QStringLiteral("xmlns"), QLatin1String(kGpxNamespace));
  writer.writeAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
  writer.writeAttribute(QStringLiteral("xmlns:gpxtpx"), QLatin1String(kTrackPointExtensionNamespace));
  writer.writeAttribute(QStringLiteral("xmlns:gpx_style"), QLatin1String(kGpxStyleNamespace));
  writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
  writer.writeAttribute(QStringLiteral("creator"), QStringLiteral("Quorvel"));
  writer.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                        QStringLiteral("http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd"));
  for (const TGpsTrack *track : tracks)
    if (track->IsWaypointList) WriteTrackAsGpx(*track, writer, onlyKeptPoints);
  for (const TGpsTrack *track : tracks)
    if (!track->IsWaypointList) WriteTrackAsGpx(*track, writer, onlyKeptPoints);
  writer.writeEndElement();
  writer.writeEndDocument();
  return bytes;
}

void TGpsTracks::SaveToGpxFile(const QList<TGpsTrack *> &tracks, const QString &fileName, bool onlyKeptPoints) {
  const QByteArray bytes = TracksToGpx(tracks, onlyKeptPoints);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

}  // namespace quorvel
