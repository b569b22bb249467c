#pragma once

#include "exiftool/ExifToolRead.h"
#include "mainwindow/metadata/MetadataRows.h"
#include "settings/InfoFieldSets.h"
#include "settings/SettingsData.h"

namespace quorvel {

// The metadata panel's view options are the settings' [ImageInfo] keys; these read them typed.
TTagIdFormat MetadataTagFormat(const TDataKeys &keys);
TMetadataFilterMode MetadataFilterMode(const TDataKeys &keys);
// The read mode of the field choice: 0 all, 1 own, 2 EXIF, 3 XMP, 4 IPTC, 5 the user's set.
int MetadataReadMode(const TDataKeys &keys);

// The read options for one request: programDms is [Misc] CoordFormat; iptcIsUnicode whether the
// image declares its IPTC texts as UTF-8 (then no Latin pass is needed).
// The user's field list as the front end reads it.
TExifToolCustomFields ToExifToolFields(const TCustomFieldList &fields);

void ApplyMetadataOptions(const TDataKeys &keys, TExifToolReadOptions &options, bool programDms, bool iptcIsUnicode);

}  // namespace quorvel
