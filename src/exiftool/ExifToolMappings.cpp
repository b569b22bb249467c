/*
 * Holds, for each field type, the ExifTool tags as one space-separated string, and turns field
 * numbers into tag names or command-line arguments. TagsOf finds the row by the enumerator's
 * numeric value and splits it, TagArguments puts a dash before each tag, and GetTags joins the
 * result into one string. The table is constant, so the calls need no order.
 */
#include "exiftool/ExifToolMappings.h"

#include <array>

namespace quorvel {

namespace {

// One row per field, in the order of the field types.
const std::array<const char *, 62> kTags = {
    "",                                                                                   // Dummy
    "",                                                                                   // Filename
    "FileSize",
    "FileDate",
    "Make",
    "Model",
    "FocalLength",
    "FocalLengthIn35mmFormat",
    "FNumber ApertureValue",
    "ExposureTime",
    "ISO",
    "Lens",
    "OwnerName",
    "ImageWidth ImageHeight",
    "",                                                                                   // ImageMPixels
    "GPSLatitude GPSLatitudeRef GPSLongitude GPSLongitudeRef GPSMapDatum GPSVersionID GPSSatellites",
    "GPSAltitude GPSAltitudeRef",
    "GPSDateStamp GPSTimeStamp",
    "GPSSpeed GPSSpeedRef",
    "GPSDestLatitude GPSDestLatitudeRef GPSDestLongitude GPSDestLongitudeRef",
    "GPSImgDirection GPSImgDirectionRef",
    "GPSTrack GPSTrackRef",
    "XMP:CountryCode IPTC:Country-PrimaryLocationCode",
    "XMP:Country IPTC:Country-PrimaryLocationName",
    "XMP:State IPTC:Province-State",
    "XMP:City IPTC:City",
    "XMP:Location IPTC:Sub-Location",
    "rating ratingpercent",
    "XMP:Label",
    "XMP:Description EXIF:ImageDescription IPTC:Caption-Abstract",
    "XMP:Instructions IPTC:SpecialInstructions",
    "XMP:Title IPTC:ObjectName",
    "XMP:Headline IPTC:Headline",
    "XMP:Credit IPTC:Credit",
    "XMP:Rights IPTC:CopyrightNotice EXIF:Copyright",
    "XMP:Artist",
    "XMP:CaptionWriter IPTC:Writer-Editor",
    "XMP:Source IPTC:Source",
    "XMP:BaseUrl Photoshop:Url",
    "XMP:Category IPTC:Category",
    "SupplementalCategories SupplementalCategories",
    "XMP:Subject IPTC:Keywords",
    "",                                                                                   // People
    "DateTimeOriginal EXIF:SubSecTime EXIF:TimeZoneOffset EXIF:OffsetTimeOriginal",
    "XMP:DateCreated IPTC:DateCreated IPTC:TimeCreated",
    "IPTC:ReleaseDate IPTC:ReleaseTime",
    "", "", "",                                                                           // edit status, priority, cycle
    "IPTC:OriginatingProgram",
    "",                                                                                   // software version
    "XMP:Creator IPTC:By-Line EXIF:Artist",
    "XMP:AuthorsPosition IPTC:By-LineTitle",
    "IPTC:Contact XMP:CreatorAddress",
    "XMP:CreatorCity",
    "XMP:CreatorPostalCode",
    "XMP:CreatorRegion",
    "XMP:CreatorCountry",
    "XMP:CreatorWorkTelephone",
    "XMP:CreatorWorkEmail",
    "XMP:CreatorWorkURL",
    "XMP:ForeignKeys",
};

// Rows are matched to enumerators by position alone. This compares the declared size of 62 with
// the last enumerator; it does not notice two swapped rows, nor too few strings, which would leave
// null pointers at the end.
static_assert(kTags.size() == static_cast<size_t>(TImageDataItemType::QuorvelForeignKeys) + 1);

}  // namespace

QStringList TExifToolMappings::TagsOf(TImageDataItemType field) {
  const auto index = static_cast<size_t>(field);
  // A negative value becomes a huge size_t, so this one comparison covers both ends of the range.
  if (index >= kTags.size()) return {};
  // Skipping empty parts makes a "" row an empty list; otherwise it would yield one empty tag and
  // TagArguments would add a bare "-".
  return QString::fromLatin1(kTags[index]).split(u' ', Qt::SkipEmptyParts);
}

QStringList TExifToolMappings::TagArguments(const QVector<int> &fields) {
  QStringList arguments;
  for (const int field : fields) {
    // Numbers outside the table are skipped without a message, and the other fields still count.
    if (field < 0 || field >= static_cast<int>(kTags.size())) continue;
    // Field 25 holds "XMP:City IPTC:City" and adds "-XMP:City" and "-IPTC:City". A field listed
    // twice adds its tags twice.
    for (const QString &tag : TagsOf(static_cast<TImageDataItemType>(field))) arguments << u'-' + tag;
  }
  return arguments;
}

// Nothing is quoted or escaped, and the result is empty when no listed field has a tag.
QString TExifToolMappings::GetTags(const QVector<int> &fields, const QString &separator) {
  return TagArguments(fields).join(separator);
}

}  // namespace quorvel
