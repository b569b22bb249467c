#pragma once

#include "exiftool/ExifToolRead.h"
#include "mainwindow/metadata/MetadataRows.h"

#include <QString>

namespace quorvel {

class TIniFile;

// The metadata panel's view options, as its actions hold them and [ImageInfo] stores them.
struct TMetadataOptions {
  int Source = 0;            // FileType: 0 image and sidecar, 1 embedded, 2 sidecar
  int Fields = 0;            // 0 all, 1 own, 2 EXIF, 3 XMP, 4 IPTC, other: the user's field set
  int GroupMode = 3;         // 0 none, 1..3 ExifTool's families 0..2
  TTagIdFormat TagFormat = TTagIdFormat::None;
  int CoordinateFormat = 0;  // 0 the program's, 1 decimal, 2 degrees-minutes-seconds
  bool ShowErrors = true;
  bool ShowWarnings = true;
  bool ShowRawValues = false;
  bool ShowEmptyFields = false;
  bool ShowHexdump = false;
  QString Language;  // empty: the interface language
  bool ShowTagNames = false;
  TMetadataFilterMode FilterType = TMetadataFilterMode::Both;
  int CaptionColumnWidth = 150;
  TExpandedGroups ExpandedGroups;

  void Read(const TIniFile &ini);
  void Write(TIniFile &ini) const;

  // The read options for one request: programDms is [Misc] CoordFormat; iptcIsUnicode whether the
  // image declares its IPTC texts as UTF-8 (then no Latin pass is needed).
  void ApplyTo(TExifToolReadOptions &options, bool programDms, bool iptcIsUnicode) const;
  // The read mode of the field choice: 0 all, 1 own, 2 EXIF, 3 XMP, 4 IPTC, 5 the user's set.
  int ReadMode() const;
};

}  // namespace quorvel
