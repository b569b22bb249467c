#pragma once

#include "imagedata/record/ImageDataFields.h"

namespace quorvel {

class TExifToolParams;
class TFileFormatOptions;
class TImageData;

// The file an argument list is built for.
enum class TSaveTarget : uint8_t { ImageFile, SidecarFile, ThmFile, CrwFile, TemplateFile };

// What CollectTagAssignments may write and how.
struct TTagAssignmentFlags {
  bool WriteExif = false;
  bool WriteIptc = false;   // also opens the embedded-XMP alternative of the XMP test
  bool IptcUnread = false;  // the reader takes no IPTC from the file's format: no IPTC tag is written
  bool WriteXmp = false;
  bool CopyTakenDateToAllExifDates = false;
  bool TimeZoneSaveToExif = false;
  bool WriteAll = false;    // every change test passes
  bool SaveLookAtPos = false;
  TImageDataItemTypeSet AlwaysWrite = 0;  // fields whose XMP tags are written even unchanged
  bool OnlyForeignKeys = false;
  int LengthUnit = 0;       // 0 metric, else imperial
  bool WriteAllXmpTexts = false;
  bool NewSidecar = false;  // the sidecar is missing: the save makes it of the image's metadata first
  bool ImageExifWritten = false;  // of a sidecar: the same save writes the image's EXIF texts
};

// The rating percent that goes with a rating of 1 to 5 stars; null for any other.
const char *RatingPercent(int rating);

// Appends the ExifTool assignments that write the record's changed fields into one file. An empty
// value deletes the tag. Reads the record, never changes it.
void CollectTagAssignments(TExifToolParams &params, TImageData &record, TSaveTarget target,
                           const TFileFormatOptions *options, const TTagAssignmentFlags &flags);

}  // namespace quorvel
