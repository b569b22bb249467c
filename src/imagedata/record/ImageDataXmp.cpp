/*
 * Reads an XMP packet into one source of an image record. ReadXmp converts the bytes to UTF-8,
 * parses them from the first "<", reports what has to be left out and runs an XmpReader over the
 * result. The reader looks each property up as an element or as an attribute of rdf:Description,
 * converts its text and stores it under the source's index. Order matters there: the taken date
 * comes before the GPS time that may borrow its day, and the coordinates before the position texts
 * built from them. The free functions convert single texts and mark unreadable ones with unset
 * values.
 */
#include "imagedata/record/ImageDataXmp.h"

#include "common/text/TextTools.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLog.h"
#include "imagedata/record/XmpPacket.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <utility>

namespace quorvel {

namespace {


// Dates here count in days, so a second is a fraction of one.
constexpr double kXmpOneSecond = 1.0 / 86400;

// A UTC time is written with its fraction before the "Z" ("17:17:58.65Z"), which the general date
// reader drops; read as "+00:00" the fraction stays, and the time reads back as it was written.
double ReadXmpDate(const QString &text, double &zone) {
  const QString trimmed = text.trimmed();
  if (trimmed.endsWith(u'Z', Qt::CaseInsensitive) && trimmed.contains(u'.'))
    return XmpDateToDateTime(trimmed.chopped(1) + QStringLiteral("+00:00"), zone);
  return XmpDateToDateTime(trimmed, zone);
}

bool ParseNumber(const QString &text, double &value) {
  bool ok = false;
  double number = text.trimmed().toDouble(&ok);
  if (ok && std::isfinite(number)) value = number;
  return ok && std::isfinite(number);
}

// Leading digits and dots of one part of a coordinate, and its hemisphere sign.
bool ReadCoordinatePart(const QString &part, double &value, double &sign) {
  qsizetype length = 0;
  while (length < part.size() && (part[length].isDigit() || part[length] == u'.')) ++length;
  double number = 1000;
  // The text must start with a digit or a point, so a leading sign or space makes the part
  // unreadable. Both outputs are written only on success.
  if (length == 0 || !ParseNumber(part.left(length), number) || !IsValidCoordinateValue(number) || number < 0)
    return false;
  value = number;
  QChar last = part.isEmpty() ? QChar() : part.back();
  // "30.5S" gives 30.5 with sign -1. Any ending other than S or W, even a plain digit, counts as
  // north or east.
  sign = (last == u'S' || last == u'W' || last == u's' || last == u'w') ? -1 : 1;
  return true;
}

// Splits a text at the first comma; false when there is none.
bool CutAtComma(QString &text, QString &head) {
  qsizetype comma = text.indexOf(u',');
  if (comma < 0) {
    // Without a comma the whole text moves to the head, so the caller finds the last part there
    // just as it finds the earlier ones.
    head = text;
    text.clear();
    return false;
  }
  head = text.left(comma);
  text = text.mid(comma + 1);
  return true;
}

}  // namespace

double NearestTimeOfDay(double near, double timeOfDay) {
  // Puts the time on the day of the near date, then moves it by a day if that is more than half a
  // day off. Near 100.9 with time 0.1 starts as 100.1, which is 0.8 too early, and becomes 101.1;
  // near 100.1 with time 0.9 becomes 99.9.
  double dateTime = std::floor(near) + timeOfDay;
  if (dateTime - near > 0.5) dateTime -= 1;
  if (near - dateTime > 0.5) dateTime += 1;
  return dateTime;
}

// Accepts degrees alone, degrees and minutes, or degrees, minutes and seconds, with the hemisphere
// letter at the end of the last part. "52,30.5N" gives 52 + 30.5 / 60 = 52.5083, and "52,30,36S"
// gives -(52 + 0.5 + 0.01) = -52.51. An empty text is unset.
double ParseXmpGpsCoordinate(const QString &text) {
  if (text.isEmpty()) return kUnsetCoordinate;
  QString rest = text;
  QString head;
  double value = 0, sign = 1;
  if (!CutAtComma(rest, head)) return ReadCoordinatePart(head, value, sign) ? sign * value : kUnsetCoordinate;
  double degrees = kUnsetCoordinate;
  if (!ParseNumber(head, degrees)) degrees = kUnsetCoordinate;
  if (!IsValidCoordinateValue(degrees)) return degrees;
  QString minutesText;
  if (!CutAtComma(rest, minutesText)) {
    return ReadCoordinatePart(minutesText, value, sign) ? sign * (degrees + value / 60) : degrees;
  }
  double minutes = kUnsetCoordinate;
  if (!ParseNumber(minutesText, minutes) || !IsValidCoordinateValue(minutes)) return degrees;
  double sum = degrees + minutes / 60;
  return ReadCoordinatePart(rest, value, sign) ? sign * (sum + value / 3600) : sum;
}

// Reads "1234/10" as 123.4 and a plain "123.4" as it stands. The use decides only which unset
// value stands for a text that cannot be read.
double ParseXmpRational(const QString &text, TXmpRationalUse use) {
  const double unset = use == TXmpRationalUse::Altitude ? kUnsetAltitude
                       : use == TXmpRationalUse::Speed  ? kUnsetSpeed
                                                        : kUnsetDirection;
  qsizetype slash = text.indexOf(u'/');
  double value = unset;
  if (!ParseNumber(slash < 0 ? text : text.left(slash), value)) return unset;
  // A numerator equal to the unset value stays undivided, because the quotient could pass for a
  // real measurement. A slash with nothing after it is ignored.
  if (std::fabs(value - unset) > 0.01 && slash >= 0 && slash + 1 < text.size()) {
    double denominator = 0;
    // A zero denominator would give infinity, so the whole value counts as missing.
    if (!ParseNumber(text.mid(slash + 1), denominator) || denominator == 0) return unset;
    value /= denominator;
  }
  return value;
}

// Maps a percentage to stars by upper bounds: 1 gives one star, 2 to 25 two, 26 to 50 three, 51 to
// 75 four and anything above five. Values below 1 mean no stars.
int MicrosoftRatingToStars(int percent) {
  if (percent < 1) return 0;
  if (percent == 1) return 1;
  if (percent <= 25) return 2;
  if (percent <= 50) return 3;
  if (percent <= 75) return 4;
  return 5;
}

// These are the fields whose reading passes through MarkIfCut, by way of ListText or the region
// readers, and which can therefore be marked as read in part. A field newly read as a list belongs
// here too.
TImageDataItemTypeSet XmpListFields() {
  TImageDataItemTypeSet fields = 0;
  for (TField field : {TField::IptcSuppCategories, TField::IptcByline, TField::IptcCopyright, TField::IptcKeywords,
                       TField::IptcObjectName, TField::IptcCaption, TField::People, TField::QuorvelForeignKeys})
    fields |= ItemTypeBit(field);
  return fields;
}

namespace {

// One run of the XMP reading over a parsed packet into one source of a record.
class XmpReader {
 public:
  // The record and the packet are held by reference, so both must outlive the reader.
  XmpReader(TImageData &record, const XmpPacket &xmp, int source) : r(record), x(xmp), s(source) {}

  void Run() {
    ReadElements();
    // The attribute form writes all the contact fields, empty ones included, so it may run only
    // when no contact element was met; otherwise it would wipe what was just read.
    if (!contactFound) ReadCreatorContact();
    // The position texts are made from the coordinate arrays, which ReadElements has to fill
    // first.
    SetSource(TField::GpsCoordinates, Variant(CoordinateText(0)));
    SetSource(TField::GpsDestCoordinates, Variant(CoordinateText(1)));
    SetSource(TField::QuorvelForeignKeys, Variant(ListText(TField::QuorvelForeignKeys, {xmpns::Quorvel, "ForeignKeys"})));
  }

 private:
  // An element wins over an attribute, even when it is empty. The found flag tells an empty
  // property from an absent one; it is set but not cleared here, so one flag can gather the answer
  // of several calls.
  QString TagText(const XmpName &name, bool *found = nullptr) const {
    const bool logging = ImageDataLogOn(lcDataRead);
    const QString call = logging ? QStringLiteral("TImageData.ReadXmp.GetTagText(XMP: %1)").arg(QualifiedName(name)) : QString();
    if (logging) GLogger->Enter(lcDataRead, call);
    QString text;
    if (pugi::xml_node node = x.FindElement(name)) {
      if (found) *found = true;
      QByteArray bytes = XmpPacket::ElementBytes(node);
      // A property whose value is a URI may be written as a reference instead of as text.
      if (bytes.isEmpty()) bytes = x.FindAttribute(node, {xmpns::Rdf, "resource"}).value();
      text = QString::fromUtf8(bytes);
      if (logging) {
        GLogger->Log(lcDataRead, QStringLiteral("nodes.item[0].text:"));
        GLogger->Log(lcDataRead, QStringLiteral("\"%1\" (%2)").arg(QString::fromUtf8(bytes), QString::fromLatin1(CharCodesToText(bytes))));
        GLogger->Log(lcDataRead, QStringLiteral("%1 (%2)").arg(text, WideCharCodesToText(text)));
      }
    } else if (pugi::xml_attribute attribute = DescriptionAttribute(name)) {
      // A simple property may be written as an attribute of rdf:Description; the first one counts.
      if (found) *found = true;
      text = QString::fromUtf8(attribute.value());
      if (logging) GLogger->Log(lcDataRead, QStringLiteral("attribute: %1").arg(text));
    }
    if (logging) GLogger->Leave(lcDataRead, call);
    return text;
  }

  pugi::xml_attribute DescriptionAttribute(const XmpName &name) const {
    // A packet may spread its properties over several rdf:Description elements, so they are
    // searched in order until one has the attribute.
    for (pugi::xml_node description : x.FindElements({xmpns::Rdf, "Description"}))
      if (pugi::xml_attribute attribute = x.FindAttribute(description, name)) return attribute;
    return {};
  }

  // The property's name with the prefix its namespace is usually written with, for the log.
  static QString QualifiedName(const XmpName &name) {
    static const std::pair<const char *, const char *> kPrefixes[] = {
        {xmpns::Exif, "exif"}, {xmpns::Aux, "aux"}, {xmpns::Tiff, "tiff"}, {xmpns::Photoshop, "photoshop"},
        {xmpns::Dc, "dc"},     {xmpns::Xmp, "xmp"}, {xmpns::XmpRights, "xapRights"}, {xmpns::IptcCore, "Iptc4xmpCore"},
        {xmpns::MicrosoftPhoto, "MicrosoftPhoto"}};
    for (const auto &[uri, prefix] : kPrefixes) {
      if (name.uri && std::strcmp(name.uri, uri) == 0) return QString::fromLatin1(prefix) + u':' + QString::fromLatin1(name.local);
    }
    // A namespace not in the table is logged by its local name alone.
    return QString::fromLatin1(name.local);
  }

  QString ListText(TField field, const XmpName &name) const {
    const pugi::xml_node element = x.FindElement(name);
    // Some writers give a one-entry list as a simple property: an attribute of rdf:Description, or an
    // element holding its text.
    if (!element) return QString::fromUtf8(DescriptionAttribute(name).value());
    pugi::xml_node container = XmpPacket::FirstChildElement(element);
    // With child elements, the first one is the list container and its children are the entries;
    // without any, the element's own text is the single entry.
    if (!container) return XmpPacket::ElementText(element);
    MarkIfCut(field, container);
    QStringList items;
    for (pugi::xml_node item = XmpPacket::FirstChildElement(container); item; item = XmpPacket::NextSiblingElement(item))
      items.append(XmpPacket::ElementText(item));
    return items.join(u'\n');
  }

  void MarkIfCut(TField field, pugi::xml_node container) const {
    // Remembers that the field holds only the beginning of a longer list. The bits add up, so for
    // people either kind of region list can set the mark.
    if (x.IsCut(container)) r.FListsReadInPart |= ItemTypeBit(field);
  }

  QString AttributeText(pugi::xml_node node, const XmpName &name) const {
    return QString::fromUtf8(x.FindAttribute(node, name).value());
  }

  // The single way by which the reader's values reach an item's source; it stores the value
  // without adjusting it, unlike SetText by default.
  void SetSource(TField type, const Variant &value) { r.GetItem(type).SetSourceValue(s, value); }
  void SetText(TField type, const QString &text, bool adjust = true) {
    SetSource(type, Variant(adjust ? r.AdjustString(type, text) : text));
  }

  // The test looks at the stored value, after AdjustString, so a text that adjusts to nothing also
  // counts as empty and lets a fallback property in.
  bool SourceEmpty(TField type) const { return VariantText(std::as_const(r).GetItem(type).GetSourceValue(s)).isEmpty(); }

  QString CoordinateText(int slot) const {
    // Written with eight decimals and a point in every locale, latitude first. Unset coordinates
    // are written as numbers too.
    return QString::number(r.FSourceLatitude[slot][s], 'f', 8) + u' ' +
           QString::number(r.FSourceLongitude[slot][s], 'f', 8);
  }

  void ReadTakenDate(const QString &text) {
    double zone = kUnsetTimeZoneOffset;
    double date = ReadXmpDate(text, zone);
    r.FSourceTakenZone[s] = zone;
    // The colon and two digits in front tie the match to the seconds, so that no other point or
    // comma in the text is taken for a fraction.
    static const QRegularExpression kFraction(QStringLiteral(":\\d\\d[.,](\\d+)"));
    const QString digits = SubSecondDigits(kFraction.match(text).captured(1));
    if (!digits.isEmpty()) {
      r.FSubSeconds = digits;
      const long long millisecondsOfDay = std::llround((date - std::floor(date)) * 86400000.0);
      // The fraction lives on in FSubSeconds, so the date keeps whole seconds. For 17:17:58.65 the
      // day has 62278650 ms, and taking off 650 leaves 62278000. Rounding to milliseconds before
      // cutting keeps a tiny floating-point error from costing a whole second.
      date = std::floor(date) + static_cast<double>(millisecondsOfDay - millisecondsOfDay % 1000) / 86400000.0;
    }
    double exifDate = 0;
    // This looks at the EXIF source of the same record, so the zone can be worked out only if EXIF
    // was read before the XMP. Otherwise the date stays 0 and the zone remains as the text gave
    // it.
    VariantToDouble(std::as_const(r).GetItem(TField::ExifTakenDate).GetSourceValue(SourceExif), exifDate);
    // A zoneless XMP date taken as UTC gives the zone as EXIF minus XMP; equal dates are the same local
    // time written twice, which says nothing of the zone.
    if (IsValidDateTime(date) && !IsValidTimeZoneOffset(zone) && IsValidDateTime(exifDate) &&
        std::fabs(exifDate - date) >= kXmpOneSecond) {
      // EXIF 14:00 against a zoneless 12:00 gives 2 / 24 of a day, which is +02:00, and the date
      // moves to the local 14:00.
      r.FSourceTakenZone[s] = exifDate - date;
      date += r.FSourceTakenZone[s];
    }
    SetSource(TField::ExifTakenDate, Variant::FromDate(date));
  }

  void ReadCreatedDate(const QString &text) {
    double zone = kUnsetTimeZoneOffset;
    double date = ReadXmpDate(text, zone);
    r.FSourceCreatedZone[s] = zone;
    // Without a "T" the text has no time part; the trait keeps such a date apart from one written
    // with the time 00:00.
    if (!text.contains(u'T', Qt::CaseInsensitive)) r.FSourceTraits[s] |= CreatedDateOnly;
    SetSource(TField::IptcCreatedDate, Variant::FromDate(date));
  }

  void ReadGpsDate(const QString &text) {
    double zone = kUnsetTimeZoneOffset;
    double date = ReadXmpDate(text, zone);
    // A date this close to zero means that no calendar day was read, so the text may be a time of
    // day alone.
    if (std::fabs(date) <= 0.1) {
      ReadGpsTimeOfDay(text);
      return;
    }
    // The GPS date is kept in UTC: 14:00 with zone +02:00 is stored as 12:00. Without a zone the
    // time is taken as UTC already.
    if (IsValidTimeZoneOffset(zone)) date -= zone;
    SetSource(TField::GpsDate, Variant::FromDate(date));
  }

  // Some writers put a time of day alone into exif:GPSTimeStamp ("14:58:24Z"). It is the satellites'
  // time all the same, as an EXIF time stamp without date stamp: the taken date dates it to the nearest
  // day. Without a taken date it stays the file's own, which a new position must not replace.
  void ReadGpsTimeOfDay(const QString &text) {
    static const QRegularExpression kTime(
        QStringLiteral("^(\\d\\d):(\\d\\d)(?::(\\d\\d(?:[.,]\\d+)?))?(Z|[+-]\\d\\d:\\d\\d)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kTime.match(text.trimmed());
    if (!match.hasMatch()) return;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const double seconds = match.captured(3).replace(u',', u'.').toDouble();
    // The pattern checks only the shape, so impossible times such as 25:10 are dropped here.
    if (hours > 23 || minutes > 59 || seconds >= 60) return;
    double timeOfDay = (hours * 3600 + minutes * 60 + seconds) / 86400.0;
    const QString zoneText = match.captured(4);
    // A single character can only be "Z", which needs no correction; anything longer is an offset.
    if (zoneText.size() > 1) {
      const double zone = TimeZoneOffsetFromText(zoneText);
      if (!IsValidTimeZoneOffset(zone)) return;
      timeOfDay -= zone;
      // Taking off the offset may leave the day, and this brings the time back into it:
      // 01:00+02:00 gives -1 / 24, which becomes 23 / 24, or 23:00.
      timeOfDay -= std::floor(timeOfDay);
    }
    // The taken date of this XMP, else the EXIF's, each in UTC by its zone where the file gives one.
    for (const int source : {s, static_cast<int>(SourceExif)}) {
      double taken = 0;
      VariantToDouble(std::as_const(r).GetItem(TField::ExifTakenDate).GetSourceValue(source), taken);
      if (!IsValidDateTime(taken)) continue;
      const double utc = taken - TimeZoneOffsetOrZero(r.FSourceTakenZone[source]);
      // The taken date must be in UTC like the time before the two are compared, or the nearest
      // day could come out wrong around midnight. The trait notes that the day was not in the
      // file's GPS time.
      SetSource(TField::GpsDate, Variant::FromDate(NearestTimeOfDay(utc, timeOfDay)));
      r.FSourceTraits[s] |= GpsDayFromTakenDate;
      return;
    }
    r.FPartialGpsTime = true;
  }

  void ReadAltitude(const QString &text, const QString &reference) {
    double altitude = ParseXmpRational(text, TXmpRationalUse::Altitude);
    // Reference "1" means below sea level: "120/1" is stored as -120. The validity test keeps the
    // unset value from being negated into something else.
    if (reference == QStringLiteral("1") && IsValidAltitude(altitude)) altitude = -altitude;
    SetSource(TField::GpsAltitude, Variant(altitude));
  }

  void ReadDirection(const QString &text, const QString &reference) {
    double direction = ParseXmpRational(text, TXmpRationalUse::Direction);
    // 2 stands for magnetic and 1 for true north; 0 covers a missing or unknown reference. The
    // reference is stored even when the direction itself is unset.
    r.FSourceDirectionRef[s] = reference == QStringLiteral("M") ? 2 : reference == QStringLiteral("T") ? 1 : 0;
    SetSource(TField::GpsImageDirection, Variant(direction));
  }

  void ReadSpeed(const QString &text, const QString &reference) {
    double speed = ParseXmpRational(text, TXmpRationalUse::Speed);
    // Speeds are kept in metres per second. "M" is miles per hour, "N" is knots, and anything
    // else, a missing reference included, counts as kilometres per hour: 36 becomes 10. An unset
    // speed is not converted, so it stays recognisable.
    if (IsValidSpeed(speed)) {
      if (reference == QStringLiteral("M"))
        speed = speed * 1609.344 / 3600;
      else if (reference == QStringLiteral("N"))
        speed = speed * 1852 / 3600;
      else
        speed = speed * 1000 / 3600;
    }
    SetSource(TField::GpsSpeed, Variant(speed));
  }

  // XMP ratings are real numbers ("1.0"); the field keeps whole stars.
  static int RatingNumber(const QString &text) {
    // -1 stands for no rating, so a text of "-1" counts the same as an unreadable one. The size
    // limit keeps the rounded number within an int; "4.6" becomes 5.
    double rating = -1;
    if (!ParseNumber(text, rating) || std::fabs(rating) > 1e6) return -1;
    return static_cast<int>(std::lround(rating));
  }

  void ReadRating(const QString &xmpRating, const QString &microsoftRating) {
    int rating = RatingNumber(xmpRating);
    // The percentage is asked only when the XMP rating gives nothing: 75 is stored as four stars.
    // If both fail, the source's rating is left untouched.
    if (rating == -1) {
      rating = RatingNumber(microsoftRating);
      if (rating != -1) rating = MicrosoftRatingToStars(rating);
    }
    if (rating != -1) SetSource(TField::Rating, Variant(qint32(rating)));
  }

  void ReadElements() {
    const QString taken = TagText({xmpns::Exif, "DateTimeOriginal"});
    // Read before everything else because ReadGpsTimeOfDay may take its day from this date and
    // zone. An absent property leaves the source's date and zone as they were.
    if (!taken.isEmpty()) ReadTakenDate(taken);
    r.FSourceLatitude[0][s] = ParseXmpGpsCoordinate(TagText({xmpns::Exif, "GPSLatitude"}));
    r.FSourceLongitude[0][s] = ParseXmpGpsCoordinate(TagText({xmpns::Exif, "GPSLongitude"}));
    r.FSourceLatitude[1][s] = ParseXmpGpsCoordinate(TagText({xmpns::Exif, "GPSDestLatitude"}));
    r.FSourceLongitude[1][s] = ParseXmpGpsCoordinate(TagText({xmpns::Exif, "GPSDestLongitude"}));
    const QString altitude = TagText({xmpns::Exif, "GPSAltitude"});
    ReadAltitude(altitude, TagText({xmpns::Exif, "GPSAltitudeRef"}));
    const QString direction = TagText({xmpns::Exif, "GPSImgDirection"});
    ReadDirection(direction, TagText({xmpns::Exif, "GPSImgDirectionRef"}));
    const QString gpsDate = TagText({xmpns::Exif, "GPSTimeStamp"});
    if (!gpsDate.isEmpty()) ReadGpsDate(gpsDate);
    const QString speed = TagText({xmpns::Exif, "GPSSpeed"});
    ReadSpeed(speed, TagText({xmpns::Exif, "GPSSpeedRef"}));
    // The lens and owner texts are stored exactly as written, without the trimming and line break
    // handling of AdjustString.
    SetText(TField::ExifLens, TagText({xmpns::Aux, "Lens"}), false);
    SetText(TField::ExifOwner, TagText({xmpns::Aux, "OwnerName"}), false);

    SetText(TField::IptcCity, TagText({xmpns::Photoshop, "City"}));
    SetText(TField::IptcState, TagText({xmpns::Photoshop, "State"}));
    SetText(TField::IptcCountry, TagText({xmpns::Photoshop, "Country"}));
    SetText(TField::IptcSource, TagText({xmpns::Photoshop, "Source"}));
    if (SourceEmpty(TField::IptcSource)) {
      // dc:source steps in only when photoshop:Source gives nothing, and the trait records that
      // the value came from there. The URL below follows the same pattern.
      SetText(TField::IptcSource, TagText({xmpns::Dc, "source"}));
      if (!SourceEmpty(TField::IptcSource)) r.FSourceTraits[s] |= SourceFromDc;
    }
    SetText(TField::IptcUrl, TagText({xmpns::Xmp, "BaseURL"}));
    if (SourceEmpty(TField::IptcUrl)) {
      SetText(TField::IptcUrl, TagText({xmpns::XmpRights, "WebStatement"}));
      if (!SourceEmpty(TField::IptcUrl)) r.FSourceTraits[s] |= UrlFromWebStatement;
    }
    SetText(TField::IptcBylineTitle, TagText({xmpns::Photoshop, "AuthorsPosition"}));
    SetText(TField::IptcCategory, TagText({xmpns::Photoshop, "Category"}));
    SetText(TField::IptcHeadline, TagText({xmpns::Photoshop, "Headline"}));
    SetText(TField::IptcSuppCategories, ListText(TField::IptcSuppCategories, {xmpns::Photoshop, "SupplementalCategories"}));
    SetText(TField::IptcSpecialInstructions, TagText({xmpns::Photoshop, "Instructions"}));
    SetText(TField::Artist, TagText({xmpns::Tiff, "Artist"}));
    SetText(TField::IptcCaptionWriter, TagText({xmpns::Photoshop, "CaptionWriter"}));
    SetText(TField::IptcCredit, TagText({xmpns::Photoshop, "Credit"}));
    const QString created = TagText({xmpns::Photoshop, "DateCreated"});
    if (!created.isEmpty()) ReadCreatedDate(created);
    SetText(TField::IptcByline, ListText(TField::IptcByline, {xmpns::Dc, "creator"}));
    SetText(TField::IptcCopyright, ListText(TField::IptcCopyright, {xmpns::Dc, "rights"}));
    SetText(TField::IptcKeywords, ListText(TField::IptcKeywords, {xmpns::Dc, "subject"}));
    SetText(TField::IptcObjectName, ListText(TField::IptcObjectName, {xmpns::Dc, "title"}));
    SetText(TField::IptcCaption, ListText(TField::IptcCaption, {xmpns::Dc, "description"}));
    // Other programs copy the EXIF texts into XMP's tiff properties too, which the fields do not read.
    for (const auto &[local, trait] :
         {std::pair{"ImageDescription", HoldsTiffDescription}, std::pair{"Copyright", HoldsTiffCopyright}}) {
      bool found = false;
      TagText({xmpns::Tiff, local}, &found);
      if (found) r.FSourceTraits[s] |= trait;
    }
    SetText(TField::IptcSublocation, TagText({xmpns::IptcCore, "Location"}));
    SetText(TField::IptcCountryCode, TagText({xmpns::IptcCore, "CountryCode"}));
    // All the contact lookups share one flag, so a single element among them is enough to keep
    // ReadCreatorContact from running.
    SetText(TField::IptcContactAddress, TagText({xmpns::IptcCore, "CiAdrExtadr"}, &contactFound));
    SetText(TField::IptcContactCity, TagText({xmpns::IptcCore, "CiAdrCity"}, &contactFound));
    SetText(TField::IptcContactRegion, TagText({xmpns::IptcCore, "CiAdrRegion"}, &contactFound));
    SetText(TField::IptcContactPostalCode, TagText({xmpns::IptcCore, "CiAdrPcode"}, &contactFound));
    SetText(TField::IptcContactCountry, TagText({xmpns::IptcCore, "CiAdrCtry"}, &contactFound));
    SetText(TField::IptcContactPhone, TagText({xmpns::IptcCore, "CiTelWork"}, &contactFound));
    SetText(TField::IptcContactEMail, TagText({xmpns::IptcCore, "CiEmailWork"}, &contactFound));
    SetText(TField::IptcContactUrl, TagText({xmpns::IptcCore, "CiUrlWork"}, &contactFound));
    const QString xmpRating = TagText({xmpns::Xmp, "Rating"});
    // The second lookup is made only when the first rating is unusable; an empty text stands in
    // for it otherwise.
    ReadRating(xmpRating, RatingNumber(xmpRating) == -1 ? TagText({xmpns::MicrosoftPhoto, "Rating"}) : QString());
    SetText(TField::ColorLabel, TagText({xmpns::Xmp, "Label"}));

    QString mp = ReadMpRegions();
    QString mwg = ReadMwgRegions();
    mp = r.AdjustString(TField::People, mp);
    mwg = r.AdjustString(TField::People, mwg);
    // Each list is adjusted by itself and the two are then joined, with a line break only when
    // both have names. A person named in both kinds of region therefore appears twice.
    SetSource(TField::People, Variant(mp + (!mp.isEmpty() && !mwg.isEmpty() ? QStringLiteral("\n") : QString()) + mwg));
  }

  // Reads the contact written in short form, with its parts as attributes of the
  // CreatorContactInfo element.
  void ReadCreatorContact() {
    pugi::xml_node info = x.FindElement({xmpns::IptcCore, "CreatorContactInfo"});
    if (!info) return;
    auto attr = [&](const char *local) { return AttributeText(info, {xmpns::IptcCore, local}); };
    SetText(TField::IptcContactAddress, attr("CiAdrExtadr"));
    SetText(TField::IptcContactCity, attr("CiAdrCity"));
    SetText(TField::IptcContactRegion, attr("CiAdrRegion"));
    SetText(TField::IptcContactPostalCode, attr("CiAdrPcode"));
    SetText(TField::IptcContactCountry, attr("CiAdrCtry"));
    SetText(TField::IptcContactPhone, attr("CiTelWork"));
    SetText(TField::IptcContactEMail, attr("CiEmailWork"));
    SetText(TField::IptcContactUrl, attr("CiUrlWork"));
  }

  void AddPersonFromRectangle(const QString &name, const QString &rectangle) {
    QStringList parts = rectangle.split(u',');
    double numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      // The last number takes the rest of the text after the third comma.
      QString part = i < 3 ? parts.value(i) : parts.mid(3).join(u',');
      // A missing or unreadable number becomes 0, and the person is still added. "0.1, 0.2, 0.3"
      // gives a height of 0, and with five numbers the fourth part is "4,5", which does not parse
      // and also gives 0.
      if (!ParseNumber(part, numbers[i])) numbers[i] = 0;
    }
    r.FPersons.emplace_back(name, numbers[0], numbers[1], numbers[2], numbers[3]);
  }

  // Returns the names one per line and, as a side effect, adds to FPersons each named region that
  // has a rectangle. A region with a name but no rectangle appears in the returned names only.
  QString ReadMpRegions() {
    QStringList names;
    const XmpName displayName{xmpns::MpRegion, "PersonDisplayName"};
    const XmpName rectangleName{xmpns::MpRegion, "Rectangle"};
    auto childNamed = [&](pugi::xml_node node, const XmpName &name) {
      for (pugi::xml_node c = XmpPacket::FirstChildElement(node); c; c = XmpPacket::NextSiblingElement(c))
        if (x.IsNamed(c, name)) return c;
      return pugi::xml_node();
    };
    pugi::xml_node container = XmpPacket::FirstChildElement(x.FindElement({xmpns::MpRegionInfo, "Regions"}));
    MarkIfCut(TField::People, container);
    for (pugi::xml_node region = XmpPacket::FirstChildElement(container); region;
         region = XmpPacket::NextSiblingElement(region)) {
      // The short form carries name and rectangle as attributes of the list entry itself; the
      // longer forms below nest them as elements.
      if (pugi::xml_attribute person = x.FindAttribute(region, displayName)) {
        QString name = QString::fromUtf8(person.value());
        if (pugi::xml_attribute rectangle = x.FindAttribute(region, rectangleName))
          AddPersonFromRectangle(name, QString::fromUtf8(rectangle.value()));
        names.append(name);
        continue;
      }
      pugi::xml_node node = XmpPacket::FirstChildElement(region);
      // The depth of the properties varies. If the entry's first child is already the name, the
      // entry itself holds them; otherwise they are looked for inside that child, and then one
      // level deeper. The rectangle is later taken from the same level as the name.
      if (node && x.IsNamed(node, displayName)) node = region;
      pugi::xml_node nameNode = childNamed(node, displayName);
      if (!nameNode && XmpPacket::FirstChildElement(node)) {
        node = XmpPacket::FirstChildElement(node);
        nameNode = childNamed(node, displayName);
      }
      // Without a name there is nobody to list, so the region is passed over together with its
      // rectangle.
      if (!nameNode) continue;
      QString name = XmpPacket::ElementText(nameNode);
      if (pugi::xml_node rectangle = childNamed(node, rectangleName))
        AddPersonFromRectangle(name, XmpPacket::ElementText(rectangle));
      names.append(name);
    }
    return names.join(u'\n');
  }

  // Works like ReadMpRegions for the other kind of region list, but keeps only entries that are
  // typed as a face and have a name.
  QString ReadMwgRegions() {
    QStringList names;
    pugi::xml_node list = x.FindDescendant(x.FindElement({xmpns::MwgRegions, "Regions"}), {xmpns::MwgRegions, "RegionList"});
    pugi::xml_node bag = x.FindDescendant(list, {xmpns::Rdf, "Bag"});
    MarkIfCut(TField::People, bag);
    for (pugi::xml_node li = XmpPacket::FirstChildElement(bag); li; li = XmpPacket::NextSiblingElement(li)) {
      if (!x.IsNamed(li, {xmpns::Rdf, "li"})) continue;
      QString name;
      bool face = false;
      // ParseNumber leaves these values in place for a dimension that the region does not give or
      // that cannot be read.
      double w = 1.7e308, h = 1.7e308, cx = 1.7e308, cy = 1.7e308;
      // The callable passed in fetches the text of one dimension, so the same four reads serve
      // areas written as child elements and areas written as attributes.
      auto readArea = [&](const XmpName &area, auto value) {
        ParseNumber(value({xmpns::StArea, "w"}, area), w);
        ParseNumber(value({xmpns::StArea, "h"}, area), h);
        ParseNumber(value({xmpns::StArea, "x"}, area), cx);
        ParseNumber(value({xmpns::StArea, "y"}, area), cy);
      };
      for (pugi::xml_node child = XmpPacket::FirstChildElement(li); child; child = XmpPacket::NextSiblingElement(child)) {
        if (x.IsNamed(child, {xmpns::MwgRegions, "Area"})) {
          readArea({}, [&](const XmpName &n, const XmpName &) {
            for (pugi::xml_node c = XmpPacket::FirstChildElement(child); c; c = XmpPacket::NextSiblingElement(c))
              if (x.IsNamed(c, n)) return XmpPacket::ElementText(c);
            return QString();
          });
        } else if (x.IsNamed(child, {xmpns::MwgRegions, "Name"})) {
          name = XmpPacket::ElementText(child);
        } else if (x.IsNamed(child, {xmpns::MwgRegions, "Type"})) {
          face = XmpPacket::ElementText(child) == QStringLiteral("Face");
        } else if (x.IsNamed(child, {xmpns::Rdf, "Description"})) {
          // A name or face type already found in an element is kept; the attributes only fill what
          // is still missing.
          if (name.isEmpty()) name = AttributeText(child, {xmpns::MwgRegions, "Name"});
          if (!face) face = AttributeText(child, {xmpns::MwgRegions, "Type"}) == QStringLiteral("Face");
          pugi::xml_node area = x.FindDescendant(child, {xmpns::MwgRegions, "Area"});
          if (area)
            readArea({}, [&](const XmpName &n, const XmpName &) { return AttributeText(area, n); });
        }
      }
      if (face && !name.isEmpty()) {
        // The area gives its centre, while FPersons takes the left and top edge: a centre of 0.5
        // with width 0.2 starts at 0.4.
        r.FPersons.emplace_back(name, cx - w / 2, cy - h / 2, w, h);
        names.append(name);
      }
    }
    return names.join(u'\n');
  }

  TImageData &r;
  const XmpPacket &x;
  // Index of the source being filled, used for the items and for the record's per-source arrays
  // alike.
  int s;
  bool contactFound = false;  // an element of the creator's contact was met
};

}  // namespace

void TImageData::ReadXmp(const QByteArray &bytes, int source, const QString &origin) {
  const QByteArray packet = XmpPacket::ToUtf8(bytes);
  const bool logging = ImageDataLogOn(lcDataRead);
  ImageDataLogEnter(lcDataRead, QStringLiteral("TImageData.ReadXmp"));
  if (logging) GLogger->Log(lcDataRead, QStringLiteral("XMP: %1").arg(QString::fromUtf8(packet.left(100))));
  // Whatever stands before the first "<", such as a byte order mark, is dropped, as markup cannot
  // start there. Without any "<" there is nothing to parse and the record stays as it is.
  const qsizetype start = packet.indexOf('<');
  if (logging) GLogger->Log(lcDataRead, QStringLiteral("iPos: %1").arg(start + 1));
  if (start < 0) {
    // Each early return repeats this call, so that the log's nesting closes again.
    ImageDataLogLeave(lcDataRead, QStringLiteral("TImageData.ReadXmp"));
    return;
  }
  XmpPacket xmp;
  const QByteArray text = packet.mid(start);
  // A packet is left out, whole or in part, only with a word of what.
  const QString named = origin.isEmpty() ? GetFileName() : origin;
  if (!xmp.Parse(text)) {
    // Only a packet refused for exceeding a bound is reported through LeaveOut; other parse errors
    // show up in the log alone. In both cases no value of the source is changed.
    if (xmp.OverBound())
      LeaveOut(QStringLiteral("The XMP data of \"%1\" are not read: %2").arg(named, xmp.ErrorText()));
    if (logging) {
      // The clamp keeps the position inside the text. The line then runs from after the last line
      // feed before it, or from the start if there is none, to the next one or the end.
      qsizetype offset = std::min(xmp.ErrorOffset(), text.size());
      QByteArray before = text.left(offset);
      qsizetype lineStart = before.lastIndexOf('\n') + 1;
      qsizetype lineEnd = text.indexOf('\n', offset);
      GLogger->Log(lcDataRead, QStringLiteral("error.reason: %1").arg(xmp.ErrorText()));
      GLogger->Log(lcDataRead, QStringLiteral("error.errorCode: %1").arg(-1));
      GLogger->Log(lcDataRead, QStringLiteral("error.url: "));
      GLogger->Log(lcDataRead, QStringLiteral("error.srcText: %1")
                                   .arg(QString::fromUtf8(text.mid(lineStart, (lineEnd < 0 ? text.size() : lineEnd) - lineStart))));
      GLogger->Log(lcDataRead, QStringLiteral("error.line: %1").arg(before.count('\n') + 1));
      // Line and column count from 1: with a line feed at 9 and the error at 12 the line starts at
      // 10, and the column is 3.
      GLogger->Log(lcDataRead, QStringLiteral("error.linepos: %1").arg(offset - lineStart + 1));
      GLogger->Log(lcDataRead, QStringLiteral("exit"));
    }
    ImageDataLogLeave(lcDataRead, QStringLiteral("TImageData.ReadXmp"));
    return;
  }
  // Overlong lists do not stop the reading. The message names each property with its entry count,
  // and the reader then takes the entries that were kept and marks the fields concerned.
  if (!xmp.CutLists().empty()) {
    QStringList lists;
    for (const XmpPacket::TCutList &list : xmp.CutLists())
      lists << QStringLiteral("%1 (%2 entries)").arg(list.Property).arg(list.Entries);
    LeaveOut(QStringLiteral("The XMP data of \"%1\" hold lists longer than %2 entries; of %3 only the first %2 are read")
                 .arg(named)
                 .arg(kMaxXmpListEntries)
                 .arg(lists.join(QStringLiteral(", "))));
  }
  // Runs last, when the packet is known to have parsed. The reader exists only for this call, so
  // its references to the record and the local packet stay valid.
  XmpReader(*this, xmp, source).Run();
  ImageDataLogLeave(lcDataRead, QStringLiteral("TImageData.ReadXmp"));
}

}  // namespace quorvel
