// Compares the record `qvinfo read` prints for every fixture image with what the real ExifTool reads
// from the same file and its XMP sidecar. ExifTool's tags are sorted into the record's sources first,
// and the expected value of a field is then the record's own choice: sidecar XMP before embedded XMP
// before IPTC before EXIF, list fields merged from all sources.
#include "../../support/ChildRun.h"
#include "../ExifToolJson.h"

#include "common/files/Process.h"
#include "../../support/SharedFixtures.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageDataFields.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using K = TImageDataValueKind;

using test::kImages;

// Differences left on purpose: file, field key, why.
struct KnownDifference {
  const char *file;
  const char *field;
  const char *reason;
};

// An entry demands a mismatch rather than merely allowing one: the comparison fails when the two
// values agree, and also when neither side has the field.
const std::vector<KnownDifference> kKnownDifferences = {
#include "RecordExifToolDifferences.inc"
};

// The fields a file's metadata fills; file facts (size, date, image size) are compared elsewhere.
bool IsCompared(const QString &key) {
  // ExifToolSources sets none of these keys, so any of them that qvinfo prints would otherwise
  // count as a value ExifTool lacks.
  static const std::set<QString> kFileFacts = {"FileSize", "FileDate", "ImageResolution", "ImageMPixels",
                                               "ForeignKeys"};
  return !kFileFacts.count(key);
}

QString JsonText(const QJsonValue &value) {
  // Fifteen significant digits print 0.1 as "0.1" and a numeric 1 as "1", which the altitude
  // reference checks against "1" rely on.
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 15);
  return value.toVariant().toString();
}

// Gives a tag one shape whether ExifTool printed a single value or an array: a single value
// becomes a list of one, a missing or null one an empty list.
QStringList Items(const QJsonValue &value) {
  QStringList items;
  if (value.isArray()) {
    for (const QJsonValue &item : value.toArray()) items << JsonText(item);
  } else if (!value.isUndefined() && !value.isNull()) {
    items << JsonText(value);
  }
  return items;
}

// The text as the record stores a field of the kind.
QString Adjusted(K kind, QString text) {
  // The pair is replaced first; replacing lone carriage returns first would turn "a\r\nb" into two
  // line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (kind == K::Line) text.replace(u'\n', u' ');
  return text.trimmed();
}

// "YYYY:MM:DD HH:MM:SS[.fff][zone]" as "YYYY-MM-DDTHH:MM:SS[.fff]"; the zone in minutes when asked.
// Empty for a missing or zero date.
QString DateText(const QString &exifDate, bool keepMilliseconds = true, int *zoneMinutes = nullptr) {
  // Time, seconds, fraction and zone are each optional, and a part that is not there reads as 0,
  // so "2020:05:01" gives midnight. Text after the match is ignored.
  static const QRegularExpression kDate(
      QStringLiteral(R"(^(\d{4}):(\d\d):(\d\d)(?: (\d\d):(\d\d)(?::(\d\d)(\.\d+)?)?)?(Z|[+-]\d\d:\d\d)?)"));
  const QRegularExpressionMatch m = kDate.match(exifDate.trimmed());
  if (!m.hasMatch()) return QString();
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // "0000:00:00" matches the pattern and is turned away only here.
  if (!date.isValid()) return QString();
  const int ms = keepMilliseconds && !m.captured(7).isEmpty() ? std::lround(m.captured(7).toDouble() * 1000) : 0;
  const QDateTime dateTime(date, QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms));
  // Written only once the date is known to be valid; the early returns leave the caller's value
  // alone, which ReadXmp depends on. INT_MIN stands for no zone because 0 is a real one. "-05:30"
  // gives -(5 * 60 + 30) = -330.
  if (zoneMinutes) {
    const QString zone = m.captured(8);
    *zoneMinutes = zone.isEmpty() ? INT_MIN
                   : zone == QLatin1String("Z")
                       ? 0
                       : (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * (zone.startsWith(u'-') ? -1 : 1);
  }
  // The fraction is written only when it is not zero, so a time ending in ".000" equals one
  // without a fraction.
  return dateTime.toString(ms ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz") : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Turns wall time into UTC by taking the zone off: "2020-05-01T01:00:00" with 120 minutes becomes
// "2020-04-30T23:00:00". The first 19 characters are date and time to the second; a fraction after
// them is carried over unchanged.
QString ShiftedDateText(const QString &text, int minutes) {
  QDateTime dateTime = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
  return dateTime.addSecs(-60LL * minutes).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + text.mid(19);
}

QString CoordinatesText(double latitude, double longitude) {
  return QString::asprintf("%.8f %.8f", latitude, longitude);
}

// ExifTool's tags sorted into the record's EXIF, IPTC, embedded-XMP and sidecar sources, each value in
// the form qvinfo prints it.
class ExifToolSources {
 public:
  // The order matters. ReadXmp looks up the taken date in exif_, so EXIF is read first. The Read
  // methods take their values from tags_, which is why it is exchanged for the sidecar's tags
  // before the second ReadXmp. Without a sidecar that call finds nothing and sidecar_ stays empty.
  ExifToolSources(const QJsonObject &tags, const QJsonObject &sidecarTags) : tags_(tags) {
    ReadExif();
    ReadIptc();
    ReadXmp(xmp_);
    tags_ = sidecarTags;
    ReadXmp(sidecar_);
  }

  // The record's choice: the first source with a value, lists merged from all sources.
  std::map<QString, QJsonValue> Expected() const {
    std::map<QString, QJsonValue> result;
    // This order is the precedence. emplace does not replace an existing entry, so for single
    // values the first source that has the key wins.
    for (const auto *source : {&sidecar_, &xmp_, &iptc_, &exif_}) {
      for (const auto &[key, value] : *source) {
        if (!value.isArray()) {
          result.emplace(key, value);
          continue;
        }
        // For a key not seen yet, result[key] creates a null entry, which Items reads as an empty
        // list. Items that differ only in case count as one and keep the first spelling: "Rome"
        // from the sidecar and "rome" from IPTC give "Rome".
        QStringList merged = Items(result[key]);
        for (const QString &item : Items(value))
          if (!merged.contains(item, Qt::CaseInsensitive)) merged << item;
        result[key] = QJsonArray::fromStringList(merged);
      }
    }
    for (auto it = result.begin(); it != result.end();)
      it = it->second.isUndefined() || it->second.isNull() ? result.erase(it) : std::next(it);
    return result;
  }

 private:
  using Source = std::map<QString, QJsonValue>;

  QJsonValue Tag(const char *name) const { return tags_.value(QLatin1String(name)); }
  // A tag that holds only blanks counts as missing, so it neither sets a field nor blocks a
  // fallback.
  bool Has(const char *name) const { return !Items(Tag(name)).join(QString()).trimmed().isEmpty(); }

  // A text field: adjusted to its kind; an empty text sets nothing.
  static void PutText(Source &source, const char *key, const QString &text) {
    // The record's own field table decides between list and text, so the expected value gets the
    // same shape as the printed one.
    const T type = FindImageDataItemType(key);
    const K kind = GetImageDataItemValueKind(type);
    if (kind == K::List) {
      // Each line that is not blank becomes an item: " a\n\nb " gives "a" and "b".
      QStringList lines;
      for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
      if (!lines.isEmpty()) source[key] = QJsonArray::fromStringList(lines);
      return;
    }
    const QString adjusted = Adjusted(kind, text);
    if (!adjusted.isEmpty()) source[key] = adjusted;
  }

  // Repeated values are joined into one text first. With the default joiner, PutText splits them
  // again for a list field, while a Line field gets them separated by spaces.
  void PutTag(Source &source, const char *key, const char *tag, const QString &joiner = QStringLiteral("\n")) const {
    if (Has(tag)) PutText(source, key, Items(Tag(tag)).join(joiner));
  }

  void PutNumber(Source &source, const char *key, const char *tag) const {
    // Only a JSON number is taken; a tag printed as text or as an array leaves the field unset.
    if (Tag(tag).isDouble()) source[key] = Tag(tag).toDouble();
  }

  void PutDate(Source &source, const char *key, const QString &text) const {
    if (!text.isEmpty()) source[key] = text;
  }

  // A signed coordinate from an unsigned value and its hemisphere reference.
  double Signed(const char *value, const char *reference, QChar negative) const {
    // No sign is applied to a missing value; whether the pair makes a position is left to the
    // range check in PutPosition.
    if (!Tag(value).isDouble()) return kUnsetCoordinate;
    const QString ref = JsonText(Tag(reference)).trimmed();
    // 33.5 with reference "S" becomes -33.5 when negative is 'S'. A missing reference leaves the
    // value positive.
    return Tag(value).toDouble() * (ref.startsWith(negative) ? -1 : 1);
  }

  static void PutPosition(Source &source, const char *key, double latitude, double longitude) {
    // Both halves must be in range, so a position with only one coordinate sets nothing. The 1000
    // that ReadXmp passes for a missing coordinate fails here too.
    if (std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180) source[key] = CoordinatesText(latitude, longitude);
  }

  // "M" is miles per hour, "N" knots, and anything else, a missing reference included, kilometres
  // per hour: 36 gives 10 m/s, while 10 with "N" gives about 5.14 m/s.
  static double MetresPerSecond(double speed, const QString &reference) {
    if (reference == QLatin1String("M")) return speed * 1609.344 / 3600;
    if (reference == QLatin1String("N")) return speed * 1852 / 3600;
    return speed * 1000 / 3600;
  }

  void ReadExif() {
    Source &s = exif_;
    PutTag(s, "CameraMake", "IFD0:Make");
    PutTag(s, "CameraModel", "IFD0:Model");
    PutNumber(s, "FocalLength", "ExifIFD:FocalLength");
    PutNumber(s, "FocalLength35mm", "ExifIFD:FocalLengthIn35mmFormat");
    PutNumber(s, "Aperture", "ExifIFD:FNumber");
    PutNumber(s, "ISO", "ExifIFD:ISO");
    PutNumber(s, "ExposureTime", "ExifIFD:ExposureTime");
    PutTag(s, "Artist", "IFD0:Artist");
    PutNumber(s, "Rating", "IFD0:Rating");
    PutTag(s, "Caption", "IFD0:ImageDescription");
    PutTag(s, "Copyright", "IFD0:Copyright");
    // The Canon raw date is only a fallback for files without the Exif one. Fractions of a second
    // are dropped here and for the XMP taken date alike.
    const char *taken = Has("ExifIFD:DateTimeOriginal") ? "ExifIFD:DateTimeOriginal" : "CanonRaw:DateTimeOriginal";
    PutDate(s, "TakenDate", DateText(JsonText(Tag(taken)), false));

    PutPosition(s, "Coordinates", Signed("GPS:GPSLatitude", "GPS:GPSLatitudeRef", u'S'),
                Signed("GPS:GPSLongitude", "GPS:GPSLongitudeRef", u'W'));
    PutPosition(s, "GpsDestCoordinates", Signed("GPS:GPSDestLatitude", "GPS:GPSDestLatitudeRef", u'S'),
                Signed("GPS:GPSDestLongitude", "GPS:GPSDestLongitudeRef", u'W'));
    if (Tag("GPS:GPSAltitude").isDouble()) {
      // the record keeps EXIF altitudes to the centimetre
      const double altitude = std::round(Tag("GPS:GPSAltitude").toDouble() * 100) / 100 *
                              (JsonText(Tag("GPS:GPSAltitudeRef")) == "1" ? -1 : 1);
      // An altitude of 0 counts only when a reference comes with it; alone it is treated as not
      // set. The rounding above turns 12.3456 into 12.35 before the sign is applied.
      if (IsValidAltitude(altitude) && !(altitude == 0 && !Has("GPS:GPSAltitudeRef"))) s["Altitude"] = altitude;
    }
    PutNumber(s, "GpsDirection", "GPS:GPSImgDirection");
    PutNumber(s, "GpsTrackDirection", "GPS:GPSTrack");
    if (Tag("GPS:GPSSpeed").isDouble())
      s["Speed"] = MetresPerSecond(Tag("GPS:GPSSpeed").toDouble(), JsonText(Tag("GPS:GPSSpeedRef")).trimmed());
    // The date stamp is required, since a time alone makes no date. Without a time stamp the
    // trailing space is trimmed and the result is midnight. EXIF GPS time is UTC already, so no
    // shift is needed.
    if (Has("GPS:GPSDateStamp"))
      PutDate(s, "GpsDate", DateText(JsonText(Tag("GPS:GPSDateStamp")) + u' ' + JsonText(Tag("GPS:GPSTimeStamp"))));
  }

  // An IPTC date dataset with its time dataset; the time's zone is kept apart by the record.
  QString IptcDate(const char *date, const char *time) const {
    // Without its date a time sets nothing; without a time the date stands at midnight. A zone is
    // matched but not applied: 10:00:00+02:00 stays 10:00:00.
    if (!Has(date)) return QString();
    QString text = JsonText(Tag(date));
    if (Has(time)) text += u' ' + JsonText(Tag(time));
    return DateText(text);
  }

  void ReadIptc() {
    Source &s = iptc_;
    // Each key occurs once, so no entry can overwrite another. The Photoshop URL is placed in this
    // source too, and therefore yields to a URL from XMP.
    const std::pair<const char *, const char *> texts[] = {
        {"CountryCode", "IPTC:Country-PrimaryLocationCode"}, {"Country", "IPTC:Country-PrimaryLocationName"},
        {"State", "IPTC:Province-State"},                     {"City", "IPTC:City"},
        {"Sublocation", "IPTC:Sub-location"},                 {"Caption", "IPTC:Caption-Abstract"},
        {"SpecialInstructions", "IPTC:SpecialInstructions"},  {"ObjectName", "IPTC:ObjectName"},
        {"Headline", "IPTC:Headline"},                        {"Credit", "IPTC:Credit"},
        {"Copyright", "IPTC:CopyrightNotice"},                {"CaptionWriter", "IPTC:Writer-Editor"},
        {"Source", "IPTC:Source"},                            {"Category", "IPTC:Category"},
        {"SuppCategories", "IPTC:SupplementalCategories"},    {"Keywords", "IPTC:Keywords"},
        {"Byline", "IPTC:By-line"},                           {"BylineTitle", "IPTC:By-lineTitle"},
        {"Software", "IPTC:OriginatingProgram"},              {"SoftwareVersion", "IPTC:ProgramVersion"},
        {"EditStatus", "IPTC:EditStatus"},                    {"Priority", "IPTC:Urgency"},
        {"ObjectCycle", "IPTC:ObjectCycle"},                  {"ContactAddress", "IPTC:Contact"},
        {"Url", "Photoshop:URL"},
    };
    for (const auto &[key, tag] : texts) PutTag(s, key, tag);
    PutDate(s, "CreatedDate", IptcDate("IPTC:DateCreated", "IPTC:TimeCreated"));
    PutDate(s, "ReleaseDate", IptcDate("IPTC:ReleaseDate", "IPTC:ReleaseTime"));
  }

  // A language alternative: the default text, then the other languages.
  QString AllLanguages(const char *tag, const QString &joiner) const {
    // ExifTool adds the language to the tag name, as in "XMP-dc:Title-de". The hyphen in the
    // prefix keeps out tags whose names merely begin alike.
    QStringList texts = Items(Tag(tag));
    const QString prefix = QLatin1String(tag) + u'-';
    for (auto it = tags_.begin(); it != tags_.end(); ++it)
      if (it.key().startsWith(prefix)) texts << Items(it.value());
    return texts.join(joiner);
  }

  // Runs once for the embedded XMP and once for the sidecar; s must be the source that belongs to
  // the tags currently in tags_.
  void ReadXmp(Source &s) {
    // Starts at 0, not INT_MIN: DateText leaves it alone when there is no XMP date, and INT_MIN
    // would then pass the EXIF date off as an XMP value.
    int zone = 0;
    // A date with a zone keeps its own wall time and is not shifted. If XMP says 12:00 without a
    // zone and EXIF says 10:00, the expected value is 10:00.
    const QString taken = DateText(JsonText(Tag("XMP-exif:DateTimeOriginal")), false, &zone);
    // Without a zone of its own the XMP date takes the EXIF one's wall time.
    PutDate(s, "TakenDate", zone == INT_MIN && exif_.count("TakenDate") ? exif_.at("TakenDate").toString() : taken);
    PutPosition(s, "Coordinates", Tag("XMP-exif:GPSLatitude").toDouble(1000), Tag("XMP-exif:GPSLongitude").toDouble(1000));
    PutPosition(s, "GpsDestCoordinates", Tag("XMP-exif:GPSDestLatitude").toDouble(1000),
                Tag("XMP-exif:GPSDestLongitude").toDouble(1000));
    // Unlike the EXIF altitude, this one is neither rounded to centimetres nor dropped when it is
    // 0 without a reference.
    if (Tag("XMP-exif:GPSAltitude").isDouble())
      s["Altitude"] = Tag("XMP-exif:GPSAltitude").toDouble() * (JsonText(Tag("XMP-exif:GPSAltitudeRef")) == "1" ? -1 : 1);
    PutNumber(s, "GpsDirection", "XMP-exif:GPSImgDirection");
    if (Tag("XMP-exif:GPSSpeed").isDouble())
      s["Speed"] = MetresPerSecond(Tag("XMP-exif:GPSSpeed").toDouble(), JsonText(Tag("XMP-exif:GPSSpeedRef")).trimmed());
    // The GPS date is compared in UTC, so a zone is taken off here, unlike for the other dates.
    // When the tag is missing, zone still holds the value from the taken date, hence the test for
    // an empty text first.
    const QString gps = DateText(JsonText(Tag("XMP-exif:GPSDateTime")), true, &zone);
    if (!gps.isEmpty()) PutDate(s, "GpsDate", zone == INT_MIN ? gps : ShiftedDateText(gps, zone));

    const std::pair<const char *, const char *> texts[] = {
        {"Lens", "XMP-aux:Lens"},
        {"Owner", "XMP-aux:OwnerName"},
        {"City", "XMP-photoshop:City"},
        {"State", "XMP-photoshop:State"},
        {"Country", "XMP-photoshop:Country"},
        {"Source", "XMP-photoshop:Source"},
        {"Source", "XMP-dc:Source"},
        {"Url", "XMP-xmp:BaseURL"},
        {"Url", "XMP-xmpRights:WebStatement"},
        {"BylineTitle", "XMP-photoshop:AuthorsPosition"},
        {"Category", "XMP-photoshop:Category"},
        {"Headline", "XMP-photoshop:Headline"},
        {"SuppCategories", "XMP-photoshop:SupplementalCategories"},
        {"SpecialInstructions", "XMP-photoshop:Instructions"},
        {"Artist", "XMP-tiff:Artist"},
        {"CaptionWriter", "XMP-photoshop:CaptionWriter"},
        {"Credit", "XMP-photoshop:Credit"},
        {"Keywords", "XMP-dc:Subject"},
        {"Sublocation", "XMP-iptcCore:Location"},
        {"CountryCode", "XMP-iptcCore:CountryCode"},
        {"ContactAddress", "XMP-iptcCore:CreatorAddress"},
        {"ContactCity", "XMP-iptcCore:CreatorCity"},
        {"ContactRegion", "XMP-iptcCore:CreatorRegion"},
        {"ContactPostalCode", "XMP-iptcCore:CreatorPostalCode"},
        {"ContactCountry", "XMP-iptcCore:CreatorCountry"},
        {"ContactPhone", "XMP-iptcCore:CreatorWorkTelephone"},
        {"ContactEMail", "XMP-iptcCore:CreatorWorkEmail"},
        {"ContactUrl", "XMP-iptcCore:CreatorWorkURL"},
        {"Label", "XMP-xmp:Label"},
    };
    // Source and Url are listed twice, and the first tag with text wins, so the order of their
    // entries matters: the photoshop source goes before the dc one. A blank first tag sets no key
    // and lets the second fill it.
    for (const auto &[key, tag] : texts)
      if (!s.count(key)) PutTag(s, key, tag);
    // The space keeps several creators on one line: "Ann" and "Bo" become "Ann Bo" instead of two
    // lines.
    PutTag(s, "Byline", "XMP-dc:Creator", QStringLiteral(" "));
    PutText(s, "Copyright", AllLanguages("XMP-dc:Rights", QStringLiteral("\n")));
    PutText(s, "ObjectName", AllLanguages("XMP-dc:Title", QStringLiteral(" ")));
    PutText(s, "Caption", AllLanguages("XMP-dc:Description", QStringLiteral("\n")));
    PutDate(s, "CreatedDate", DateText(JsonText(Tag("XMP-photoshop:DateCreated"))));

    // A plain rating wins over the percentage. The percentage is turned into stars by upper
    // bounds: 1 gives 1 star, 25 gives 2, 50 gives 3, 75 gives 4 and 99 gives 5, while anything
    // below 1 gives 0.
    if (Tag("XMP-xmp:Rating").isDouble()) {
      s["Rating"] = Tag("XMP-xmp:Rating").toDouble();
    } else if (Tag("XMP-microsoft:RatingPercent").isDouble()) {
      const double percent = Tag("XMP-microsoft:RatingPercent").toDouble();
      s["Rating"] = percent < 1 ? 0 : percent < 2 ? 1 : percent <= 25 ? 2 : percent <= 50 ? 3 : percent <= 75 ? 4 : 5;
    }

    QStringList people = Items(Tag("XMP-MP:RegionPersonDisplayName"));
    const QStringList names = Items(Tag("XMP-mwg-rs:RegionName"));
    const QStringList types = Items(Tag("XMP-mwg-rs:RegionType"));
    // Names and types are two parallel lists matched by position, and the loop ends with the
    // shorter one. Regions of another type than "Face" are not people and are left out.
    for (qsizetype i = 0; i < names.size() && i < types.size(); ++i)
      if (types[i] == QLatin1String("Face")) people << names[i];
    PutText(s, "People", people.join(u'\n'));
  }

  // The tags being read at the moment: the image's during the first three reads, the sidecar's
  // afterwards.
  QJsonObject tags_;
  Source exif_, iptc_, xmp_, sidecar_;
};

// The tolerance is absolute up to 1 and relative above it: 0.000001 for small values, 0.004 around
// 4000.
bool SameNumber(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// An exposure time as the record writes it ("1/250", "1.3", "4") in seconds.
double Seconds(const QString &text) {
  // "1/250" gives 1 / 250 = 0.004, which can be compared with ExifTool's plain number; text
  // without a slash is already in seconds.
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) return text.toDouble();
  return text.left(slash).toDouble() / text.mid(slash + 1).toDouble();
}

bool SameValue(const QString &key, const QJsonValue &record, const QJsonValue &exifTool) {
  // A missing value equals only another missing one. Settling this first keeps an absent field
  // from matching an empty text further down.
  if (record.isUndefined() || exifTool.isUndefined()) return record.isUndefined() == exifTool.isUndefined();
  if (key == QLatin1String("ExposureTime")) return SameNumber(Seconds(record.toString()), exifTool.toDouble());
  // Compared as numbers, since both texts are rounded to eight decimals and may differ in the last
  // one. The tolerance of 1e-7 degrees is about a centimetre on the ground.
  if (key == QLatin1String("Coordinates") || key == QLatin1String("GpsDestCoordinates")) {
    const QStringList a = record.toString().split(u' ');
    const QStringList b = exifTool.toString().split(u' ');
    return a.size() == 2 && b.size() == 2 && std::fabs(a[0].toDouble() - b[0].toDouble()) <= 1e-7 &&
           std::fabs(a[1].toDouble() - b[1].toDouble()) <= 1e-7;
  }
  if (record.isDouble() && exifTool.isDouble()) return SameNumber(record.toDouble(), exifTool.toDouble());
  if (record.isArray() && exifTool.isArray()) {
    // Order and case are left out of the comparison, but the number of items must agree, so an
    // item printed twice on one side only is still a difference.
    QStringList a = Items(record), b = Items(exifTool);
    auto byText = [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; };
    std::sort(a.begin(), a.end(), byText);
    std::sort(b.begin(), b.end(), byText);
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
  }
  // Values of different JSON types meet here as text, so the number 3 equals the text "3".
  return JsonText(record) == JsonText(exifTool);
}

QString Shown(const QJsonValue &value) {
  // Lets a failure message tell a missing field from an empty one.
  if (value.isUndefined()) return QStringLiteral("(none)");
  if (value.isArray()) return Items(value).join(u'|');
  return JsonText(value);
}

// Sorted by name, so the tests come in the same order on every run.
QStringList FixtureFiles() { return QDir(kImages).entryList(QDir::Files, QDir::Name); }

class RecordComparison : public ::testing::TestWithParam<QString> {};

TEST_P(RecordComparison, QvinfoReadMatchesExifToolOrHasAListedReason) {
  const QString file = GetParam();
  const QString path = kImages + file;
  // The names passed to Tag need the group prefixes of -G1, and the isDouble checks need the
  // unformatted numbers of -n. -a keeps tags that occur more than once.
  const QJsonObject tags = test::ExifToolTags(path, {"-j", "-n", "-G1", "-a"});
  ASSERT_FALSE(tags.isEmpty()) << "exiftool did not read " << file.toStdString();

  const TRunResult run = RunAndCapture(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), {"read", path}, quorvel::test::kChildWaitMs);
  // Stops here when qvinfo fails; its output would otherwise parse to no fields and report every
  // expected value as a separate mismatch.
  ASSERT_TRUE(run.Exited() && run.ExitCode == 0) << run.Errors.toStdString();
  const QJsonObject fields = QJsonDocument::fromJson(run.Output).object().value(QStringLiteral("fields")).toObject();

  // The sidecar is found whatever the case of its extension; an XMP file is its own sidecar.
  QJsonObject sidecarTags;
  // Only the last extension is cut off: "a.b.jpg" looks for "a.b.xmp".
  const QString baseName = QFileInfo(file).completeBaseName();
  for (const QString &other : QDir(kImages).entryList({baseName + QStringLiteral(".xmp")}, QDir::Files))
    sidecarTags = test::ExifToolTags(kImages + other, {"-j", "-n", "-G1", "-a"});
  const std::map<QString, QJsonValue> expected = ExifToolSources(tags, sidecarTags).Expected();
  // Keys from both sides are compared, so a field that only the record has fails just like one it
  // lacks.
  std::set<QString> keys;
  for (const auto &entry : expected) keys.insert(entry.first);
  for (const QString &key : fields.keys()) keys.insert(key);

  std::set<QString> listed;
  for (const KnownDifference &d : kKnownDifferences)
    if (file == QLatin1String(d.file)) listed.insert(QLatin1String(d.field));

  for (const QString &key : keys) {
    if (!IsCompared(key)) continue;
    // Undefined rather than null, to match what fields.value returns for a key the record does not
    // print.
    const QJsonValue theirs = expected.count(key) ? expected.at(key) : QJsonValue(QJsonValue::Undefined);
    const bool same = SameValue(key, fields.value(key), theirs);
    // erase both tells whether the field is listed and ticks it off; whatever remains after the
    // loop was never compared.
    if (listed.erase(key)) {
      EXPECT_FALSE(same) << "listed difference no longer occurs: " << key.toStdString();
      continue;
    }
    EXPECT_TRUE(same) << key.toStdString() << ": record '" << Shown(fields.value(key)).toStdString()
                      << "', exiftool '" << Shown(theirs).toStdString() << "'";
  }
  // An entry left over names a field that neither side has, or one that IsCompared leaves out.
  for (const QString &key : listed) ADD_FAILURE() << "listed field has no value on either side: " << key.toStdString();
}

// GoogleTest accepts only letters, digits and underscores here: "Canon.jpg" becomes "Canon_jpg".
// Names must also be unique, so two fixtures may not differ in punctuation alone.
std::string TestName(const ::testing::TestParamInfo<QString> &info) {
  QString name = info.param;
  name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
  return name.toStdString();
}

// The folder is listed when the tests are registered, so a new fixture image gets its own test
// without a change here.
INSTANTIATE_TEST_SUITE_P(EveryFixture, RecordComparison, ::testing::ValuesIn(FixtureFiles()), TestName);

}  // namespace
}  // namespace quorvel
