/*
 * Translates the numeric view settings into enums and ExifTool read options. Numbers without a
 * case of their own fall to a default instead of failing: no tag ids, a filter on both columns, or
 * the user's field set. The read options belong to the caller, and only the members assigned here
 * change.
 */
#include "mainwindow/metadata/MetadataOptions.h"

namespace quorvel {

TTagIdFormat MetadataTagFormat(const TDataKeys &keys) {
  return keys.ImageInfoTagFormat == 1   ? TTagIdFormat::Hexadecimal
         : keys.ImageInfoTagFormat == 2 ? TTagIdFormat::Decimal
                                        : TTagIdFormat::None;
}

TMetadataFilterMode MetadataFilterMode(const TDataKeys &keys) {
  return keys.ImageInfoFilterType == 0   ? TMetadataFilterMode::Names
         : keys.ImageInfoFilterType == 1 ? TMetadataFilterMode::Values
                                         : TMetadataFilterMode::Both;
}

// Choices above 4 all mean the user's set: 3 stays 3, while 5 and 7 both give 5.
int MetadataReadMode(const TDataKeys &keys) { return keys.ImageInfoFields <= 4 ? keys.ImageInfoFields : 5; }

void ApplyMetadataOptions(const TDataKeys &keys, TExifToolReadOptions &options, bool programDms, bool iptcIsUnicode) {
  options.HexDump = keys.ImageInfoShowHexdump;
  options.DataSource = keys.ImageInfoFileType;
  // For the user's set ReadMode keeps the value the caller gave it.
  if (MetadataReadMode(keys) != 5) options.ReadMode = MetadataReadMode(keys);
  options.Grouping = keys.ImageInfoGroupMode;
  options.ShowEmptyFields = keys.ImageInfoShowEmptyFields;
  // 0 follows the program-wide choice, 2 forces degrees, minutes and seconds, and other numbers
  // turn them off.
  options.DmsCoordinates = keys.ImageInfoCoordinateFormat == 0 ? programDms : keys.ImageInfoCoordinateFormat == 2;
  options.ShowWarnings = keys.ImageInfoShowWarnings;
  options.ShowErrors = keys.ImageInfoShowErrors;
  options.RawValues = keys.ImageInfoShowRawValues;
  options.IptcLatinPass = !iptcIsUnicode;
  options.Language = keys.ImageInfoLanguage.toLower();
  options.ShowTagNames = keys.ImageInfoShowTagNames;
}

TExifToolCustomFields ToExifToolFields(const TCustomFieldList &fields) {
  TExifToolCustomFields result;
  result.reserve(static_cast<size_t>(fields.size()));
  for (const TCustomField &field : fields) result.push_back({field.Name, field.Group});
  return result;
}

}  // namespace quorvel
