#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include "imagedata/templates/ImageInfoFields.h"

namespace quorvel {

class TIniFile;

// The options of one KML/KMZ export, kept in the settings file: the last used ones in a section of
// their own ("ExportGoogleEarth" or "ExportGoogleMaps") and up to 99 named templates in the sections
// "<section>-01" .. "<section>-99". Every operation reads and writes the file afresh.
class TExportGoogleEarthSettings {
 public:
  static constexpr int kMaxTemplates = 99;

  TExportGoogleEarthSettings(const QString &settingsFile, const QString &section);

  // A blank name: the section with its recent lists and the template names; else the template's
  // options when there is one of that name (ignoring case).
  void LoadTemplate(const QString &name);
  // A blank name: the section; else the template of that name, registered under the lowest free
  // number when new. With all numbers taken nothing is saved. Throws Error when the file cannot be
  // written.
  void SaveTemplate(const QString &name);
  void DeleteTemplate(const QString &name);

  const QString &Section() const { return FSection; }
  const QStringList &TemplateNames() const { return FTemplateNames; }

  int CaptionType = 0;  // 0 file name, 1 taken date, 2 running number, 3 custom template
  QString CustomCaption;
  QStringList RecentCustomCaptions;
  bool ExportImageDateTime = false;
  bool IncludeTracks = true;
  bool ExportTracksAsWaypoints = false;
  bool TrackColorFromMap = true;
  quint32 TrackColorCustom = 255;  // 0x00BBGGRR
  int TrackWidth = 4;
  int ThumbnailSize = 160;
  int ThumbnailQuality = 80;
  bool LinkToOriginals = false;
  bool UseOriginals = false;
  QByteArray WebAddress;
  QByteArrayList RecentWebAddresses;
  TImageInfoFields Fields;
  bool FieldsWithLineBreaks = false;
  QString Language = QStringLiteral("en");
  int MarkerType = 2;  // 2 a mini image of the photo, else the program icon
  // Set by every export run; not stored.
  int MarkerSize = 48;

  // Whether the placemarks show the originals from the web instead of thumbnails.
  bool ReferencedOnWeb() const { return LinkToOriginals && UseOriginals; }
  bool MarkerIsMiniImage() const { return MarkerType == 2; }

 private:
  int FindTemplate(const TIniFile &ini, const QString &name) const;
  QString TemplateSection(int number) const;
  void ReadSection(const TIniFile &ini, const QString &section, bool optionsOnly);
  void WriteSection(TIniFile &ini, const QString &section) const;
  void ReadTemplateNames(const TIniFile &ini);

  QString FSettingsFile;
  QString FSection;
  QStringList FTemplateNames;
};

}  // namespace quorvel
