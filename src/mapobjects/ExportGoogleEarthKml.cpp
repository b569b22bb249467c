/*
 * Builds the KML text of an export as a pugixml tree in memory and writes it out in one go at the
 * end. The constructor lays down the styles and the folder for the images, AddImagePlacemark fills
 * that folder, AddTracks appends a second folder for the tracks, and Save serialises the tree.
 * Settings and tracks are held by reference: they must outlive the document and stay unchanged
 * until AddTracks has run, because the styles and the links to them are worked out from them
 * separately.
 */
#include "mapobjects/ExportGoogleEarthKml.h"

#include <QDateTime>
#include <QFile>
#include <pugixml.hpp>
#include <sstream>

#include "common/base/Errors.h"
#include "common/files/SafeFileWriter.h"
#include "common/values/DateTimeValue.h"
#include "mapobjects/ExportGoogleEarthSettings.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

namespace quorvel {

namespace {

// A null text, the default, adds no character data, so the returned element can serve as the
// parent of the next one. In nested calls the innermost creates the outermost element.
pugi::xml_node Element(pugi::xml_node parent, const char *name, const QString &text = QString()) {
  pugi::xml_node node = parent.append_child(name);
  if (!text.isNull()) node.append_child(pugi::node_pcdata).set_value(text.toStdString().c_str());
  return node;
}

// "/gps/tour.gpx" with the name "Day 1" gives "tour.gpx - Day 1". Without a slash lastIndexOf
// returns -1, and mid(0) keeps the whole file name.
QString TrackName(const TGpsTrack &track) {
  const QString file = track.FileName.mid(track.FileName.lastIndexOf(QLatin1Char('/')) + 1);
  return track.Name.isEmpty() ? file : file + QStringLiteral(" - ") + track.Name;
}

}  // namespace

QString KmlNumber(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The top byte of the value is ignored and a fixed FF, fully opaque, is written. 255 (red) becomes
// "FF0000ff", 16711680 (blue) "FFff0000".
QString KmlColor(quint32 color) {
  return QString::asprintf("FF%.2x%.2x%.2x", (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QString FormatKmlTime(double dateTime, bool utc) {
  const QDateTime time = FromDateTimeValue(dateTime);
  QString text = time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
  const int milliseconds = time.time().msec();
  // The zero padding keeps the fraction right: 50 milliseconds become ".050000", not ".50000".
  if (milliseconds != 0) text += QString::asprintf(".%.3d000", milliseconds);
  return utc ? text + QLatin1Char('Z') : text;
}

TExportKmlDocument::TExportKmlDocument(const TExportGoogleEarthSettings &settings, const TGpsTracks &tracks,
                                       const QString &imagesFolderName)
    : FSettings(settings), FTracks(tracks), FDocument(std::make_unique<pugi::xml_document>()) {
  pugi::xml_node declaration = FDocument->append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node kml = FDocument->append_child("kml");
  kml.append_attribute("xmlns") = "http://earth.google.com/kml/2.1";
  // An xml_node is only a handle into FDocument, so whatever is added through the kept nodes lands
  // in the tree that Save writes.
  FDocumentNode = std::make_unique<pugi::xml_node>(kml.append_child("Document"));
  if (!FSettings.MarkerIsMiniImage()) {
    pugi::xml_node style = FDocumentNode->append_child("Style");
    style.append_attribute("id") = "QuorvelStyle";
    Element(Element(Element(style, "IconStyle"), "Icon"), "href", QStringLiteral("quorvel.png"));
  }
  if (WritesTracks()) {
    for (int i = 0; i < FTracks.GetCount(); ++i) {
      const TGpsTrack *track = FTracks.GetTrack(i);
      if (!track->Shown) continue;
      pugi::xml_node style = FDocumentNode->append_child("Style");
      // The number is the index among all tracks, hidden ones included, and AddTracks must count
      // the same way. With the second of three tracks hidden, the styles are track_style1 and
      // track_style3.
      const QString id = FSettings.TrackColorFromMap ? QStringLiteral("track_style%1").arg(i + 1)
                                                     : QStringLiteral("track_style");
      style.append_attribute("id") = id.toStdString().c_str();
      pugi::xml_node line = Element(style, "LineStyle");
      Element(line, "color", KmlColor(FSettings.TrackColorFromMap ? track->GetColor() : FSettings.TrackColorCustom));
      Element(line, "width", QString::number(FSettings.TrackWidth));
      // With a custom colour the tracks share one style, so the first shown track is enough.
      if (!FSettings.TrackColorFromMap) break;
    }
  }
  pugi::xml_node folder = FDocumentNode->append_child("Folder");
  Element(folder, "name", imagesFolderName);
  FImagesFolder = std::make_unique<pugi::xml_node>(folder);
}

TExportKmlDocument::~TExportKmlDocument() = default;

// Asked by both the constructor and AddTracks, so that track styles and the placemarks using them
// are written together or not at all.
bool TExportKmlDocument::WritesTracks() const { return FSettings.IncludeTracks && FTracks.GetShownCount() > 0; }

void TExportKmlDocument::AddImagePlacemark(const TExportPlacemark &placemark) {
  pugi::xml_node node = FImagesFolder->append_child("Placemark");
  // The shared style exists only when the marker is not a mini image. With mini images the caller
  // must therefore pass an IconHref, or the link would point to no style.
  if (!placemark.IconHref.isEmpty())
    Element(Element(Element(Element(node, "Style"), "IconStyle"), "Icon"), "href", placemark.IconHref);
  else
    Element(node, "styleUrl", QStringLiteral("#QuorvelStyle"));
  Element(node, "name", placemark.Caption);
  Element(node, "Snippet", QStringLiteral(""));
  // As CDATA the HTML keeps its tags instead of having them escaped.
  node.append_child("description").append_child(pugi::node_cdata).set_value(placemark.Description.toStdString().c_str());
  if (!placemark.When.isEmpty()) Element(Element(node, "TimeStamp"), "when", placemark.When);
  // KML wants the longitude first: latitude 48.5 and longitude 11.25 give
  // "11.25000000,48.50000000".
  QString coordinates = KmlNumber(placemark.Longitude) + QLatin1Char(',') + KmlNumber(placemark.Latitude);
  if (placemark.HasAltitude) coordinates += QLatin1Char(',') + KmlNumber(placemark.Altitude);
  Element(Element(node, "Point"), "coordinates", coordinates);
}

void TExportKmlDocument::AddTracks(const QString &tracksFolderName, const QString &routeText,
                                   const QString &pointsText) {
  if (!WritesTracks()) return;
  pugi::xml_node folder = FDocumentNode->append_child("Folder");
  Element(folder, "name", tracksFolderName);
  const bool waypoints = FSettings.ExportTracksAsWaypoints;
  for (int i = 0; i < FTracks.GetCount(); ++i) {
    const TGpsTrack &track = *FTracks.GetTrack(i);
    if (!track.Shown) continue;
    pugi::xml_node parent = folder;
    // With waypoints a track gets a folder of its own holding the line and a folder of points. The
    // folder then carries the track's name and the line the route text.
    if (waypoints) {
      parent = folder.append_child("Folder");
      Element(parent, "name", TrackName(track));
    }
    pugi::xml_node placemark = parent.append_child("Placemark");
    Element(placemark, "name", waypoints ? routeText : TrackName(track));
    Element(placemark, "styleUrl", FSettings.TrackColorFromMap ? QStringLiteral("#track_style%1").arg(i + 1)
                                                              : QStringLiteral("#track_style"));
    pugi::xml_node line = Element(placemark, "LineString");
    Element(line, "extrude", QStringLiteral("0"));
    Element(line, "tessellate", QStringLiteral("1"));
    QString coordinates = QStringLiteral("\n");
    for (int p = 0; p < track.GetCount(); ++p) {
      const TGeoTrackItem *point = track.GetItem(p);
      // The line carries no altitudes, so KML's default of clamping to the ground applies, and
      // tessellate lets it follow the terrain.
      coordinates += KmlNumber(point->Longitude) + QLatin1Char(',') + KmlNumber(point->Latitude) + QLatin1Char('\n');
    }
    Element(line, "coordinates", coordinates);
    if (!waypoints) continue;
    pugi::xml_node points = parent.append_child("Folder");
    Element(points, "name", pointsText);
    for (int p = 0; p < track.GetCount(); ++p) {
      const TGpsTrackItem *point = track.GetPoint(p);
      pugi::xml_node mark = points.append_child("Placemark");
      Element(mark, "name", point->HasName() ? point->Name : QString::number(p + 1));
      // The points start out hidden; the viewer's user can switch them on.
      Element(mark, "visibility", QStringLiteral("false"));
      if (point->HasTime()) Element(Element(mark, "TimeStamp"), "when", FormatKmlTime(point->Time, true));
      QString at = KmlNumber(point->Longitude) + QLatin1Char(',') + KmlNumber(point->Latitude);
      // An elevation of -10000 or lower counts as absent. 0 and ordinary negative heights are
      // written.
      if (point->Elevation > -10000) at += QLatin1Char(',') + KmlNumber(point->Elevation, 1);
      Element(Element(mark, "Point"), "coordinates", at);
    }
  }
}

void TExportKmlDocument::Save(const QString &fileName) const {
  std::ostringstream out;
  FDocument->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  WriteFileSafely(fileName, QByteArray::fromStdString(out.str()), kSharedFileMode);
}

}  // namespace quorvel
