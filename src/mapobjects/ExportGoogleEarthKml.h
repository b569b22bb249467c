#pragma once

#include <QString>
#include <memory>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace quorvel {

class TGpsTracks;
class TExportGoogleEarthSettings;

// One image's placemark as the export writes it.
struct TExportPlacemark {
  QString Caption;
  QString IconHref;     // the mini image's icon; empty: the program icon's style
  QString Description;  // HTML, written as character data
  QString When;         // empty: no time stamp
  double Latitude = 0;
  double Longitude = 0;
  bool HasAltitude = false;
  double Altitude = 0;
};

// The export's KML document "temp.kml": the program icon's style, the track styles, a folder of image
// placemarks and a folder of tracks (line strings, with their points as waypoints when asked).
class TExportKmlDocument {
 public:
  TExportKmlDocument(const TExportGoogleEarthSettings &settings, const TGpsTracks &tracks,
                     const QString &imagesFolderName);
  ~TExportKmlDocument();

  void AddImagePlacemark(const TExportPlacemark &placemark);
  // The tracks' folder; route and points texts are in the interface language.
  void AddTracks(const QString &tracksFolderName, const QString &routeText, const QString &pointsText);
  // Writes UTF-8, indented. Throws Error when the file cannot be written.
  void Save(const QString &fileName) const;

 private:
  bool WritesTracks() const;

  const TExportGoogleEarthSettings &FSettings;
  const TGpsTracks &FTracks;
  std::unique_ptr<pugi::xml_document> FDocument;
  std::unique_ptr<pugi::xml_node> FDocumentNode;
  std::unique_ptr<pugi::xml_node> FImagesFolder;
};

// Numbers with "." and eight decimals.
QString KmlNumber(double value, int decimals = 8);
// A colour 0x00BBGGRR as KML's "FFbbggrr".
QString KmlColor(quint32 color);

// The time stamp of a placemark: "yyyy-mm-ddThh:nn:ss", milliseconds as ".mmm000" when not 0, and "Z"
// only for a time known to be UTC.
QString FormatKmlTime(double dateTime, bool utc);

}  // namespace quorvel
