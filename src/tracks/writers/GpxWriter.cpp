/*
 * Builds GPX 1.0 text for a list of tracks in one byte buffer and hands the finished bytes to the
 * file writer. TracksToGpx puts the gpx element around what WriteTrackAsGpx adds for each track,
 * and the Append helpers add to the end of that same buffer, so the order of the calls is the
 * order of the document. Numbers and times are formatted straight into it, while names go through
 * an XML writer for escaping. Extension text is parsed, filtered and written anew before it is put
 * in, because it goes into the buffer without further escaping.
 */
#include "tracks/writers/GpxWriter.h"

#include "common/base/Errors.h"
#include "common/base/Version.h"
#include "common/files/SafeFileWriter.h"
#include "common/values/HTMLColorConversions.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "geo/TZCalendar.h"
#include "settings/updates/UpdateServer.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QSet>
#include <QXmlStreamWriter>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

namespace quorvel {

namespace {

// A deeper extension is taken for damage rather than written.
constexpr int kMaxExtensionDepth = 64;

// XML 1.0 cannot carry most control characters, not even escaped.
QString XmlSafe(const QString &text) {
  // Each such character becomes one space in a copy, so the length stays the same.
  QString result = text;
  for (QChar &c : result)
    if (c.unicode() < 32 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = QLatin1Char(' ');
  return result;
}

// For "a:b" this gives "a". A name without a colon gives an empty prefix, which matches the empty
// entry that StandsAlone stores for a plain xmlns.
QString PrefixOfName(const char *name) {
  const char *colon = std::strchr(name, ':');
  return colon ? QString::fromUtf8(name, colon - name) : QString();
}

// True when every prefix the element uses is declared inside it and it is in a namespace of its own
// (GPX allows only other namespaces in extensions).
bool StandsAlone(const pugi::xml_node &element, QSet<QString> declared, int depth) {
  // The kept elements start at depth 0, so depth 64 still passes and 65 fails the whole outer
  // element. WriteNode has no limit of its own and relies on this check having run first.
  if (depth > kMaxExtensionDepth) return false;
  // Declarations are gathered in a pass of their own, because a tag may use a prefix before the
  // attribute that declares it.
  for (pugi::xml_attribute attribute : element.attributes()) {
    const QString name = QString::fromUtf8(attribute.name());
    if (name == QLatin1String("xmlns")) declared.insert(QString());
    else if (name.startsWith(QLatin1String("xmlns:"))) declared.insert(name.mid(6));
  }
  // An element without a prefix needs a plain xmlns on itself or on an element around it in the
  // fragment. Otherwise it would fall into the default GPX namespace of the file.
  if (!declared.contains(PrefixOfName(element.name()))) return false;
  // Attributes without a prefix are in no namespace, and XML itself defines the xml prefix, so
  // neither needs a declaration.
  for (pugi::xml_attribute attribute : element.attributes()) {
    const QString name = QString::fromUtf8(attribute.name());
    if (name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1String("xmlns:")) &&
        !name.startsWith(QLatin1String("xml:")) && !declared.contains(PrefixOfName(attribute.name())))
      return false;
  }
  // The set is passed by value, so a child sees what its ancestors declared but not what its
  // siblings did.
  for (pugi::xml_node child : element.children())
    if (child.type() == pugi::node_element && !StandsAlone(child, declared, depth + 1)) return false;
  return true;
}

// Names go out with their prefixes and xmlns declarations as ordinary attributes, so the element
// keeps the namespaces StandsAlone has checked.
void WriteNode(QXmlStreamWriter &writer, const pugi::xml_node &node) {
  switch (node.type()) {
    case pugi::node_element:
      writer.writeStartElement(QString::fromUtf8(node.name()));
      for (pugi::xml_attribute attribute : node.attributes())
        writer.writeAttribute(QString::fromUtf8(attribute.name()), QString::fromUtf8(attribute.value()));
      for (pugi::xml_node child : node.children()) WriteNode(writer, child);
      writer.writeEndElement();
      break;
    // CDATA comes out as escaped text, and text of white space only, such as indentation, is
    // dropped.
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

// Writes the kept extension elements.
void WriteExtensionElements(QXmlStreamWriter &writer, const pugi::xml_node &fragment) {
  for (pugi::xml_node child : fragment.children())
    if (child.type() == pugi::node_element) WriteNode(writer, child);
}

bool ParseFragment(const QString &text, pugi::xml_document &document) {
  if (text.trimmed().isEmpty()) return false;
  // The text may hold several elements side by side, and the wrapper gives the parser the single
  // root it needs.
  const QByteArray bytes = "<x>" + text.toUtf8() + "</x>";
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))) return false;
  // Elements that do not stand alone are dropped; text between them is not kept.
  pugi::xml_node root = document.child("x");
  for (pugi::xml_node child = root.first_child(); child;) {
    // The next sibling is fetched first, because remove_child destroys the node.
    pugi::xml_node next = child.next_sibling();
    if (child.type() != pugi::node_element || !StandsAlone(child, {}, 0)) root.remove_child(child);
    child = next;
  }
  // A null node converts to false, so the result is true only when at least one element is left.
  return root.first_child();
}

}  // namespace

QString CleanExtensions(const QString &text) {
  pugi::xml_document document;
  if (!ParseFragment(text, document)) return QString();
  QString result;
  // No document start is written, so the result has no XML declaration and can be placed inside
  // another document.
  QXmlStreamWriter writer(&result);
  WriteExtensionElements(writer, document.child("x"));
  return result;
}

namespace {

// One complete element written by the XML writer, for text that needs escaping.
template <typename Write>
QByteArray WrittenElement(Write write) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  write(writer);
  return bytes;
}

// to_chars ignores the locale, so the decimal sign is always a point: 52.5 with 8 decimals gives
// 52.50000000. A number that does not fit the buffer adds nothing.
void AppendFixed(QByteArray &out, double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
}

// The width is a minimum: 7 with width 2 gives 07, and a longer number is written in full.
void AppendDigits(QByteArray &out, qint64 value, int width) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  for (qint64 i = result.ptr - buffer; i < width; ++i) out.append('0');
  out.append(buffer, result.ptr - buffer);
}

// The UTC time as DateTimeToXmpDate writes it, without the detour through text objects.
void AppendTime(QByteArray &out, double time) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(time, date, milliseconds);
  // These are seconds since midnight: 45296 becomes 12:34:56.
  const qint64 seconds = milliseconds / 1000;
  out.append("<time>");
  AppendDigits(out, date.year(), 4);
  out.append('-');
  AppendDigits(out, date.month(), 2);
  out.append('-');
  AppendDigits(out, date.day(), 2);
  out.append('T');
  AppendDigits(out, seconds / 3600, 2);
  out.append(':');
  AppendDigits(out, seconds / 60 % 60, 2);
  out.append(':');
  AppendDigits(out, seconds % 60, 2);
  // Hundredths, or thousandths when the time has them: the file gives back the time it was given.
  if (const qint64 fraction = milliseconds % 1000; fraction != 0) {
    out.append('.');
    // 250 ms gives .25, 50 ms gives .05 and 5 ms gives .005. The padding keeps the zeros after the
    // point.
    if (fraction % 10 == 0) AppendDigits(out, fraction / 10, 2);
    else AppendDigits(out, fraction, 3);
  }
  out.append("Z</time>\n");
}

void AppendNumber(QByteArray &out, const char *element, double value) {
  out.append('<').append(element).append('>');
  AppendFixed(out, value, 6);
  out.append("</").append(element).append(">\n");
}

// The element is left open, so the caller must append the matching end tag.
void AppendStart(QByteArray &out, const char *element, const TGpsTrackItem &point) {
  out.append('<').append(element).append(" lat=\"");
  AppendFixed(out, point.Latitude, 8);
  out.append("\" lon=\"");
  AppendFixed(out, point.Longitude, 8);
  out.append("\">\n");
}

// The program's site is the update server's.
QString GpxCreator() {
  // Only control characters are replaced here. TracksToGpx escapes the whole text for the
  // attribute.
  const QString site = XmlSafe(UpdateServerUrl());
  return site.isEmpty() ? ProgramTitle() : ProgramTitle() + QStringLiteral(" - ") + site;
}

void AppendName(QByteArray &out, const QString &name) {
  out.append(WrittenElement([&](QXmlStreamWriter &writer) { writer.writeTextElement(QStringLiteral("name"), XmlSafe(name)); }))
      .append('\n');
}

// The point's own extension elements on one line; those that do not stand alone are left out.
void AppendExtensions(QByteArray &out, const TGpsTrackItem &point) {
  if (point.Extensions.isEmpty()) return;
  const QString elements = CleanExtensions(point.Extensions);
  if (!elements.isEmpty()) out.append("<extensions>").append(elements.toUtf8()).append("</extensions>\n");
}

}  // namespace

void WriteTrackAsGpx(const TGpsTrack &track, QByteArray &out, bool onlyKeptPoints) {
  // Waypoints stand directly under gpx with no trk around them, and onlyKeptPoints does not filter
  // them.
  if (track.IsWaypointList) {
    for (const auto &item : track.Points) {
      const auto &point = static_cast<const TGpsTrackItem &>(*item);
      AppendStart(out, "wpt", point);
      if (IsValidAltitude(point.Elevation)) AppendNumber(out, "ele", point.Elevation);
      if (point.HasName()) AppendName(out, point.Name);
      if (point.HasTime()) AppendTime(out, point.Time);
      out.append("</wpt>\n");
    }
    return;
  }
  out.append("<trk>\n");
  AppendName(out, track.Name);
  out.append("<color>").append(ColorToHtml(track.GetColor()).toLatin1()).append("</color>\n<trkseg>\n");
  for (const auto &item : track.Points) {
    const auto &point = static_cast<const TGpsTrackItem &>(*item);
    // A point left out does not split the track, as all the others stay in one trkseg.
    if (onlyKeptPoints && !point.Visible) continue;
    AppendStart(out, "trkpt", point);
    if (point.HasTime()) AppendTime(out, point.Time);
    if (IsValidAltitude(point.Elevation)) AppendNumber(out, "ele", point.Elevation);
    if (IsValidSpeed(point.Speed)) AppendNumber(out, "speed", point.Speed);
    if (IsValidDirection(point.Course)) AppendNumber(out, "course", point.Course);
    AppendExtensions(out, point);
    out.append("</trkpt>\n");
  }
  out.append("</trkseg>\n</trk>\n");
}

QByteArray TracksToGpx(const QList<TGpsTrack *> &tracks, bool onlyKeptPoints) {
  QByteArray out;
  qsizetype points = 0;
  for (const TGpsTrack *track : tracks) points += track->GetCount();
  // This is only an estimate to save reallocations, counting hidden points too: 10 points reserve
  // 2224 bytes. The buffer still grows if the text is longer.
  out.reserve(points * 120 + 1024);
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx xmlns=\"")
      .append(kGpxNamespace)
      .append("\" version=\"1.0\" creator=\"")
      .append(GpxCreator().toHtmlEscaped().toUtf8())
      .append("\">\n");
  for (const TGpsTrack *track : tracks) WriteTrackAsGpx(*track, out, onlyKeptPoints);
  out.append("</gpx>\n");
  return out;
}

void TGpsTracks::SaveToGpxFile(const QList<TGpsTrack *> &tracks, const QString &fileName, bool onlyKeptPoints) {
  // The whole text is ready before the file is touched.
  const QByteArray bytes = TracksToGpx(tracks, onlyKeptPoints);
  WriteFileSafely(fileName, bytes, kSharedFileMode);
}

}  // namespace quorvel
