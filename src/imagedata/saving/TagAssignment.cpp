#include "imagedata/saving/TagAssignment.h"

#include "geo/CountryTable.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "geo/TZCalendar.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataLines.h"
#include "imagedata/saving/ExifToolNamePatterns.h"
#include "imagedata/saving/ExifToolParams.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace quorvel {

namespace {

using Option = TFileFormatOption;

// A date without a known zone carries no designator: "Z" would claim UTC. Every digit of a fraction
// of a second stays, as the file held it.
QString XmpDate(double dateTime, double offset) {
  QString text = DateTimeToExactXmpDate(dateTime, offset);
  if (!IsValidTimeZoneOffset(offset) && text.endsWith(u'Z')) text.chop(1);
  return text;
}

// GPS times are UTC by definition.
QString XmpUtcDate(double dateTime) { return DateTimeToExactXmpDate(dateTime, kUnsetTimeZoneOffset); }

// "hh:mm:ss" with the fraction of a second the value holds ("17:17:58.65").
QString TimeOfDayText(double value) {
  const QString text = DateTimeToExactXmpDate(value, 0);  // "yyyy-mm-ddThh:mm:ss[.f]+00:00"
  return text.mid(11, text.size() - 11 - 6);
}

// The wall-clock date and time of a value, in no time zone: a value inside a daylight-saving gap of the
// computer's zone is as valid as any other.
QString DateText(double value, const QString &format) {
  QDate date;
  int64_t milliseconds = 0;
  TZCalendar::SplitDateTime(value, date, milliseconds);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)), Qt::UTC).toString(format);
}

// IPTC holds a country code of three letters, which ExifTool pads with a warning: a code of two letters
// takes its three-letter form, any other code none.
QString IptcCountryCode(const QString &code) {
  if (code.size() == 2) return CountryAlpha2ToAlpha3(code);
  return code.size() == 3 ? code : QString();
}

// Whether a value is one: the unset numbers that stand for a missing GPS value, a rating of 0 and a date
// of 0 are none.
bool IsValue(TField field, const Variant &value) {
  if (IsNullVariant(value) || VariantText(value).isEmpty() || !IsSetGpsValue(field, value)) return false;
  double number = 0;
  if (field == TField::Rating) return VariantToDouble(value, number) && number != 0;
  if (GetImageDataItemValueKind(field) != TImageDataValueKind::Date) return true;
  return VariantToDouble(value, number) && !SameDateTime(number, 0);
}

struct Collector {
  TExifToolParams &Params;
  TImageData &Record;
  TSaveTarget Target;
  const TFileFormatOptions *Options;
  const TTagAssignmentFlags &Flags;
  int XmpSource = SourceXmp;
  bool IptcUtf8 = false;
  bool IptcRecode = false;
  bool DestinationChanged = false;
  bool HasGpsData = false;
  bool ExifDatesCopied = false;  // step 1 wrote the taken date into the EXIF create and modify dates
  std::optional<QString> ExifArtist = {};  // the by-line this save writes into the image's EXIF Artist
  // GPS tags that take ExifTool's copy of the photo's own value from the other group: field, tag, source tag.
  std::vector<std::tuple<TField, const char *, const char *>> ExifCopies = {};

  bool IsTarget(TSaveTarget a) const { return Target == a; }
  bool ImageOrThm() const { return IsTarget(TSaveTarget::ImageFile) || IsTarget(TSaveTarget::ThmFile); }
  bool Changed(TField field, int source) const { return Record.IsChangedForSource(field, source); }
  bool Always(TField field) const { return (Flags.AlwaysWrite & ItemTypeBit(field)) != 0; }

  // Each test passes for a field the user left alone only where it fills an empty group (LeavesGroup).
  bool XmpTest(TField field) const {
    return ((IsTarget(TSaveTarget::SidecarFile) && (Changed(field, SourceSidecar) || Flags.WriteAll)) ||
            (Flags.WriteIptc && ImageOrThm() && (Changed(field, SourceXmp) || Flags.WriteAll)) || Always(field)) &&
           !LeavesGroup(field, XmpSource);
  }
  bool ExifTest(TField field) const {
    return (Changed(field, SourceExif) || Flags.WriteAll) && !LeavesGroup(field, SourceExif);
  }

  // A field the user left alone is written into a group only where that loses nothing: into an empty
  // group that takes the whole value. A group holding another value keeps it, and an untouched empty
  // field deletes nothing, since its group may hold a value that was never read.
  bool Untouched(TField field) const { return !Flags.WriteAll && !Always(field) && !Record.GetItemChanged(field); }
  // A date whose value the user left alone is still touched by a new zone or a pending shift: the zone
  // the user gave belongs with the date into every group that holds it.
  // Whether the taken date itself moves (an edit or a shift), not only gets a zone: only then do the
  // file's other dates, which may hold other moments, take its value.
  bool TakenDateMoves() const {
    return Flags.WriteAll || Always(TField::ExifTakenDate) || Record.GetItem(TField::ExifTakenDate).IsChanged() ||
           Record.FTakenDateShift != 0;
  }
  bool DateUntouched(TField field) const {
    if (!Untouched(field)) return false;
    const auto same = [](double a, double b) { return std::fabs(a - b) < kOneMillisecond; };
    switch (field) {
      case TField::ExifTakenDate:
        return Record.FTakenDateShift == 0 && same(Record.FTakenZone, Record.GetFileTimeZone());
      case TField::IptcCreatedDate:
        return same(Record.FCreatedZone, Record.GetFileCreatedTimeZone());
      case TField::IptcReleaseDate:
        return same(Record.FReleaseZone, Record.GetFileReleaseTimeZone());
      default:
        return true;
    }
  }
  bool KeepsGroup(TField field, int source, const QString &text, qsizetype limit = 0, bool utf8 = true) const {
    if (!Untouched(field)) return false;
    if (text.isEmpty() || HoldsText(field, source)) return true;
    if (!FileHolds(field)) return true;
    return limit > 0 && EncodedSize(text, utf8) > limit;
  }
  bool Holds(TField field, int source) const { return IsValue(field, Record.GetItem(field).HeldSourceValue(source)); }
  // Whether a group holds the field's text. The record shows a list with the lines of all groups: a
  // sidecar holds it only with every line, and takes those of the image it lacks as it takes a text it
  // lacks. The image's own groups keep a list of their own, as they keep a text.
  bool HoldsText(TField field, int source) const {
    const QString held = VariantText(Record.GetSourceValue(field, source));
    if (held.isEmpty() || !IsTarget(TSaveTarget::SidecarFile) ||
        GetImageDataItemValueKind(field) != TImageDataValueKind::List)
      return !held.isEmpty();
    return HoldsLines(SplitLines(held), field);
  }
  bool HoldsLines(const QStringList &lines, TField field) const {
    const QStringList current = SplitLines(Text(field));
    return std::all_of(current.begin(), current.end(),
                       [&](const QString &line) { return lines.contains(line, Qt::CaseInsensitive); });
  }
  // Whether the file written holds the field's value in a group of its own. A value that only the
  // sidecar holds is none of the image's; a sidecar takes the image's values by design, but none that the
  // reader took from another field.
  bool FileHolds(TField field) const {
    if (!ImageOrThm() && !IsTarget(TSaveTarget::CrwFile)) return !HeldOnlyBorrowed(field);
    const TImageDataItem &item = Record.GetItem(field);
    const int own[] = {SourceXmp, SourceIptc, SourceExif};
    if (GetImageDataItemValueKind(field) == TImageDataValueKind::List) {
      QStringList lines;
      for (int source : own) lines << SplitLines(VariantText(item.HeldSourceValue(source)));
      return HoldsLines(lines, field);
    }
    return std::any_of(std::begin(own), std::end(own), [&](int source) {
      return Holds(field, source) && !item.SourceDiffers(source) && !Borrowed(field, source);
    });
  }
  // Whether every source that holds the field's value took it from another field.
  bool HeldOnlyBorrowed(TField field) const {
    const TImageDataItem &item = Record.GetItem(field);
    bool borrowed = false;
    for (int source = SourceExif; source < kImageDataSourceCount; ++source) {
      if (!Holds(field, source) || item.SourceDiffers(source)) continue;
      if (!Borrowed(field, source)) return false;
      borrowed = true;
    }
    return borrowed;
  }
  // A sidecar made now is a copy of the image's metadata, a value the reader took from another field
  // included: once that field changed, it goes from there again.
  bool CopiedBorrowed(TField field) const {
    return IsTarget(TSaveTarget::SidecarFile) && Flags.NewSidecar && Untouched(field) && HeldOnlyBorrowed(field);
  }
  // Whether a source's value of a field is no value of the file's own: one the reader made of another
  // field's value, or one it shares with another field that the user changed.
  bool Borrowed(TField field, int source) const {
    switch (field) {
      // EXIF Artist holds the by-line and the artist: the one the user changed writes it.
      case TField::IptcByline:
        return source == SourceExif && !Untouched(TField::Artist);
      case TField::Artist:
        return source == SourceExif && !Untouched(TField::IptcByline);
      // A GPS time stamp without date stamp has no day of its own.
      case TField::GpsDate:
        return (Record.FSourceTraits[source] & GpsDayFromTakenDate) != 0;
      default:
        return false;
    }
  }
  // The copies of a field's value in further properties of the file's XMP, which a change has to reach:
  // the reader would show an old one again once the field's own property is gone.
  void XmpCopies(TField field, const QString &text) {
    static const struct {
      TField field;
      uint8_t trait;
      const char *tag;
    } kCopies[] = {{TField::IptcCaption, HoldsTiffDescription, "XMP-tiff:ImageDescription"},
                   {TField::IptcCopyright, HoldsTiffCopyright, "XMP-tiff:Copyright"},
                   {TField::IptcUrl, UrlFromWebStatement, "XMP-xmpRights:WebStatement"},
                   {TField::IptcSource, SourceFromDc, "XMP-dc:Source"}};
    // A new template holds none; a sidecar made now is a copy of the image's EXIF, its texts included.
    uint8_t traits = IsTarget(TSaveTarget::TemplateFile) ? 0 : Record.FSourceTraits[XmpSource];
    if (IsTarget(TSaveTarget::SidecarFile) && Flags.NewSidecar) {
      const auto exifHolds = [&](TField text) {
        return !VariantText(Record.GetSourceValue(text, SourceExif)).isEmpty();
      };
      if (exifHolds(TField::IptcCaption)) traits |= HoldsTiffDescription;
      if (exifHolds(TField::IptcCopyright)) traits |= HoldsTiffCopyright;
    }
    for (const auto &copy : kCopies) {
      if (copy.field == field && (traits & copy.trait) != 0) Add(field, copy.tag, text);
    }
  }
  // A GPS value the user left alone is the photo's EXIF value, of which the record holds only a part: the
  // altitude rounded, a speed in km/h, neither the map datum nor the version. Written from the record, the
  // XMP would take a value, a unit and a datum the photo does not have.
  bool FromExif(TField field) const {
    return Untouched(field) && Holds(field, SourceExif) && !Record.GetItem(field).SourceDiffers(SourceExif);
  }
  // The XMP written is first made a copy of the image's EXIF (an image without XMP, or a new sidecar),
  // which holds such a value as the photo does.
  bool CopiedFromExif(TField field) const {
    const bool exifCopy = (IsTarget(TSaveTarget::SidecarFile) && Flags.NewSidecar) ||
                          (IsTarget(TSaveTarget::ImageFile) && !Record.FHasEmbeddedXmp);
    return exifCopy && FromExif(field);
  }
  // Whether the XMP test of a GPS field passes and the record's value is written. An XMP that lacks the
  // photo's own value and made no copy of it gets ExifTool's copy of the EXIF: from the file written, or
  // into a sidecar from its image.
  bool XmpGpsFromRecord(TField field, std::initializer_list<std::pair<const char *, const char *>> copies) {
    if (!XmpTest(field)) return false;
    if (!FromExif(field)) return true;
    if (CopiedFromExif(field)) return false;
    for (const auto &[tag, source] : copies) ExifCopies.push_back({field, tag, source});
    return false;
  }
  // The other way round: an EXIF without GPS that takes the photo's own position from the file's XMP
  // takes the map datum and the version the XMP states with it, not the constants of a position set.
  bool ExifGpsFromXmp(TField field) const {
    return ImageOrThm() && Record.FHasEmbeddedXmp && Untouched(field) && Holds(field, SourceXmp) &&
           !Record.GetItem(field).SourceDiffers(SourceXmp);
  }
  // The copies come last: the option that names a sidecar's image as their source applies to every copy
  // after it, and one naming the sidecar again ("@") with no copy after it would copy all its tags.
  void AddExifCopies() {
    if (ExifCopies.empty()) return;
    if (IsTarget(TSaveTarget::SidecarFile)) {
      const QString image = ExifToolImageSource(Record.GetFileName());
      if (image.isEmpty()) return;
      Params.AddOption("TagsFromFile", image);
    }
    for (const auto &[field, tag, source] : ExifCopies) Add(field, tag, QString::fromLatin1(source), true, "<");
  }
  // A field the user left alone replaces no value the group holds and takes none from another file: it
  // only fills a group that holds none with a value the file holds elsewhere.
  bool LeavesGroup(TField field, int source) const {
    return DateUntouched(field) && (!IsValue(field, Record.GetValue(field)) ||
                                    (Holds(field, source) && HoldsText(field, source)) || !FileHolds(field));
  }
  // EXIF Artist is read as the by-line and as the artist: it takes the by-line's value, unless the user
  // changed the artist and left the by-line alone.
  bool SkipsSharedArtist(TField field) const {
    const bool artistOnly = Untouched(TField::IptcByline) && !Untouched(TField::Artist);
    return field == TField::Artist ? !artistOnly : field == TField::IptcByline && artistOnly;
  }
  // The reader takes no IPTC from some formats: a tag written there would replace values it never saw.
  bool WritesIptc() const { return Flags.WriteIptc && !Flags.IptcUnread; }
  qsizetype EncodedSize(const QString &text, bool utf8) const {
    return utf8 ? text.toUtf8().size() : text.size();
  }
  bool IptcTest(TField field) const {
    return (Changed(field, SourceIptc) || Flags.WriteAll) && !LeavesGroup(field, SourceIptc);
  }

  void Add(TField field, const char *tag, const QString &value, bool utf8 = true, const char *op = "=") {
    // A file without IPTC has no value to remove: the deletion would make ExifTool create the block.
    if (value.isEmpty() && !Record.FHasIptc && qstrnicmp(tag, "IPTC:", 5) == 0 && !Holds(field, SourceIptc)) return;
    Params.Add(field, QByteArray(tag), QByteArray(op), value, utf8);
  }
  void Delete(TField field, std::initializer_list<const char *> tags) {
    for (const char *tag : tags) Add(field, tag, QString());
  }

  QString Text(TField field) const { return VariantText(Record.GetValue(field)); }
  double Number(TField field) const {
    double number = 0;
    return VariantToDouble(Record.GetValue(field), number) ? number : 0;
  }

  // A zone the file states for one of its EXIF dates follows that date where the save writes it: the
  // taken date's zone, or none when that is unknown.
  void FollowExifOffset(int which, const char *tag, double taken) {
    const double held = Record.FExifDateOffsets[which];
    if (!IsValidTimeZoneOffset(held)) return;
    const double zone = taken > 0 ? Record.FTakenZone : kUnsetTimeZoneOffset;
    if (IsValidTimeZoneOffset(zone) && std::fabs(zone - held) < kOneMillisecond) return;
    Add(TField::ExifTakenDate, tag, IsValidTimeZoneOffset(zone) ? TimeZoneOffsetToText(true, zone) : QString());
  }

  // The taken date as written, with every digit of the fraction of a second the file holds.
  QString TakenDateText(double taken, double zone) const {
    const double written = taken + Record.FTakenDateShift;
    if (Record.FSubSeconds.isEmpty()) return XmpDate(written, zone);
    QString text = XmpDate(std::round(written * 86400.0) / 86400.0, zone);
    return text.insert(19, u'.' + Record.FSubSeconds);  // behind "yyyy-mm-ddThh:mm:ss"
  }

  void Position(TField field, int slot, const char *latTag, const char *lonTag, const char *latRef,
                const char *lonRef) {
    const double latitude = Record.GetLatitude(slot);
    const double longitude = Record.GetLongitude(slot);
    Add(field, latTag, QString::number(latitude, 'f', 8));
    Add(field, lonTag, QString::number(longitude, 'f', 8));
    if (latRef != nullptr) Add(field, latRef, latitude < 0 ? "S" : "N");
    if (lonRef != nullptr) Add(field, lonRef, longitude < 0 ? "W" : "E");
  }

  void Altitude(const char *tag, const char *refTag) {
    if (Record.HasAltitude()) {
      const double altitude = Number(TField::GpsAltitude);
      Add(TField::GpsAltitude, tag, QString::number(std::fabs(altitude), 'f', 6));
      // A height of 0 below sea level, as phones write it, stays below.
      Add(TField::GpsAltitude, refTag, std::signbit(altitude) ? "Below Sea Level" : "Above Sea Level");
    } else {
      Delete(TField::GpsAltitude, {tag, refTag});
    }
  }

  void Direction(const char *tag, const char *refTag) {
    if (Record.HasImageDirection()) {
      // All the digits the value holds: a rounded copy would read as a change of the other group.
      Add(TField::GpsImageDirection, tag, QString::number(Record.GetImageDirection(), 'g', QLocale::FloatingPointShortest));
      Add(TField::GpsImageDirection, refTag, Record.FDirectionRef == 1 ? "T" : "M");
    } else {
      Delete(TField::GpsImageDirection, {tag, refTag});
    }
  }

  void Speed(const char *tag, const char *refTag) {
    if (Record.HasSpeed()) {
      const double speed = std::fabs(Number(TField::GpsSpeed));
      if (Flags.LengthUnit == 0) {
        Add(TField::GpsSpeed, tag, QString::number(speed / 1000.0 * 3600.0, 'f', 6));
        Add(TField::GpsSpeed, refTag, "KM");
      } else {
        Add(TField::GpsSpeed, tag, QString::number(speed / 1609.344 * 3600.0, 'f', 6));
        Add(TField::GpsSpeed, refTag, "M");
      }
    } else {
      Delete(TField::GpsSpeed, {tag, refTag});
    }
  }

  bool AnyXmpSide(bool changedForXmp) const {
    return (IsTarget(TSaveTarget::SidecarFile) && changedForXmp) ||
           (Flags.WriteIptc && ImageOrThm() && changedForXmp);
  }

  // Whether rule T writes the field's text into the XMP tag.
  bool XmpSideWrites(TField field, const QString &text) const {
    return (XmpTest(field) || (Flags.WriteAllXmpTexts && Flags.WriteIptc && ImageOrThm())) &&
           !KeepsGroup(field, XmpSource, text);
  }

  // Whether the save writes the by-line the user set into the image's EXIF Artist, which is the artist's
  // too: imageExif, the image's EXIF is written.
  bool WritesBylineAsArtist(bool imageExif) const {
    return imageExif && !Untouched(TField::IptcByline) && ExifTest(TField::IptcByline) &&
           !SkipsSharedArtist(TField::IptcByline);
  }
  // Once the by-line is written there, an XMP artist that the file holds or that the save would fill,
  // the image's or its sidecar's, takes the same name, so that no old name shows from there. An artist
  // the user changed keeps the user's.
  bool FollowsExifArtist(TField field) const {
    return field == TField::Artist && ExifArtist && Untouched(TField::Artist) &&
           (!VariantText(Record.GetSourceValue(field, XmpSource)).isEmpty() || XmpSideWrites(field, Text(field)));
  }

  // Rule T: the XMP, IPTC and EXIF tags of one text field, in the given order ("XIE": XMP, IPTC, EXIF).
  void TextField(TField field, const char *xmpTag, const char *iptcTag, const char *exifTag, const char *order) {
    const QString text = Text(field);
    for (const char *side = order; *side != '\0'; ++side) {
      if (*side == 'X' && xmpTag != nullptr && Flags.WriteXmp && CopiedBorrowed(field)) {
        Add(field, xmpTag, QString());
      } else if (*side == 'X' && xmpTag != nullptr && Flags.WriteXmp && FollowsExifArtist(field)) {
        Add(field, xmpTag, *ExifArtist);
      } else if (*side == 'X' && xmpTag != nullptr && Flags.WriteXmp && XmpSideWrites(field, text)) {
        Add(field, xmpTag, text);
        if (!Untouched(field)) XmpCopies(field, text);
      } else if (*side == 'I' && iptcTag != nullptr && WritesIptc() && IsTarget(TSaveTarget::ImageFile) &&
                 (IptcTest(field) || IptcRecode)) {
        IptcText(field, iptcTag, text);
      } else if (*side == 'E' && exifTag != nullptr && Flags.WriteExif && IsTarget(TSaveTarget::ImageFile) &&
                 ExifTest(field) && !SkipsSharedArtist(field)) {
        // EXIF texts are UTF-8 as ExifTool writes and reads them.
        if (!KeepsGroup(field, SourceExif, text)) Add(field, exifTag, text);
      }
    }
  }

  void IptcText(TField field, const char *iptcTag, const QString &text) {
    const qsizetype limit = IptcDatasetLimit(QByteArray(iptcTag));
    if (Untouched(field)) {
      // A new coding rewrites the group's own value, not the value shown from another group.
      const QString own = VariantText(Record.GetSourceValue(field, SourceIptc));
      const QString fill = field == TField::IptcCountryCode ? IptcCountryCode(text) : text;
      if (IptcRecode && !own.isEmpty()) {
        Add(field, iptcTag, own, IptcUtf8);
      } else if (!KeepsGroup(field, SourceIptc, fill, limit, IptcUtf8)) {
        Add(field, iptcTag, fill, IptcUtf8);
      }
      return;
    }
    Add(field, iptcTag, text, IptcUtf8);
  }

  void List(TField field, const char *tag, bool utf8, int oldSource, bool recode) {
    const QStringList lines = SplitLines(Text(field));
    if (IsTarget(TSaveTarget::TemplateFile)) {
      for (const QString &line : lines) Add(field, tag, line);
      return;
    }
    // The deletions carry the side's coding too: an IPTC deletion marked UTF-8 would label the file's
    // IPTC data UTF-8 while its other texts stay in the code page.
    if (lines.isEmpty()) {
      Add(field, tag, QString(), utf8);
      return;
    }
    if (Flags.WriteAll || recode) {
      Add(field, tag, QString(), utf8);
      for (const QString &line : lines) Add(field, tag, line, utf8);
      return;
    }
    const QStringList old = SplitLines(VariantText(Record.GetSourceValue(field, oldSource)));
    QStringList removed;
    QStringList added;
    for (const QString &line : old) {
      if (!lines.contains(line)) removed << line;
    }
    for (const QString &line : lines) {
      if (!old.contains(line)) added << line;
    }
    const qsizetype differences = removed.size() + added.size();
    // A list that only grows is added to: entries the file holds where they were not read stay.
    if (removed.isEmpty() || lines.size() > differences) {
      for (const QString &line : removed) Add(field, tag, line, utf8, "-=");
      // An added entry goes where the sorted list has it: the entries behind it are added again after it.
      // Removing before adding makes a repeated save (after a crash) add no second copy.
      const auto firstAdded =
          std::find_if(lines.begin(), lines.end(), [&](const QString &line) { return added.contains(line); });
      for (auto line = firstAdded; line != lines.end(); ++line) {
        Add(field, tag, *line, utf8, "-=");
        Add(field, tag, *line, utf8, "+=");
      }
    } else {
      for (const QString &line : lines) Add(field, tag, line, utf8);
    }
  }

  void IptcList(TField field, const char *iptcTag) {
    if (Untouched(field)) {
      const QStringList own = SplitLines(VariantText(Record.GetSourceValue(field, SourceIptc)));
      if (IptcRecode && !own.isEmpty()) {
        Add(field, iptcTag, QString(), IptcUtf8);
        for (const QString &line : own) Add(field, iptcTag, line, IptcUtf8);
        return;
      }
      const qsizetype limit = IptcDatasetLimit(QByteArray(iptcTag));
      const QString text = Text(field);
      if (KeepsGroup(field, SourceIptc, text)) return;
      for (const QString &line : SplitLines(text)) {
        if (EncodedSize(line, IptcUtf8) > limit) return;
      }
    }
    List(field, iptcTag, IptcUtf8, SourceIptc, IptcRecode);
  }

  void IptcDate(TField field, const char *dateTag, const char *timeTag, double zone) {
    if (!(WritesIptc() && ImageOrThm() && IptcTest(field))) return;
    const double value = Number(field);
    if (DateUntouched(field) && (value <= 10 || !IsNullVariant(Record.GetSourceValue(field, SourceIptc)))) return;
    if (value > 10) {
      // A day without a time stays one: no time of day, so no zone either.
      QString time;
      if (!Record.IsDateWithoutTime(field)) {
        time = DateText(value, QStringLiteral("HHmmss"));
        if (IsValidTimeZoneOffset(zone))
          time += (zone < 0 ? u'-' : u'+') + DateText(std::fabs(zone), QStringLiteral("HHmm"));
      }
      Add(field, dateTag, DateText(value, QStringLiteral("yyyyMMdd")), IptcUtf8);
      Add(field, timeTag, time, IptcUtf8);
    } else {
      Add(field, dateTag, QString(), IptcUtf8);
      Add(field, timeTag, QString(), IptcUtf8);
    }
  }

  void Run();
};

void Collector::Run() {
  const bool sidecar = IsTarget(TSaveTarget::SidecarFile);
  XmpSource = sidecar ? SourceSidecar : SourceXmp;

  DestinationChanged = Changed(TField::GpsDestCoordinates, SourceExif) &&
                       (Flags.SaveLookAtPos || IsValidCoordinate(Record.GetFileLatitude(1), Record.GetFileLongitude(1)));
  HasGpsData = IsValidCoordinate(Record.GetLatitude(0), Record.GetLongitude(0)) || Record.HasAltitude() ||
               Record.HasSpeed();
  if (Options != nullptr) {
    const bool asIs = Options->GetOption(Option::WriteIPTCCharactersAsIs);
    const bool asUnicode = Options->GetOption(Option::WriteIPTCCharactersAsUnicode);
    IptcUtf8 = (Record.FIptcIsUnicode && asIs) || (asUnicode && (!asIs || !Record.FHasIptc));
  } else {
    // Without options nothing asks for another coding: the file's IPTC keeps its own.
    IptcUtf8 = Record.FHasIptc && Record.FIptcIsUnicode;
  }
  // Whenever the coding of the file's IPTC data changes, every IPTC text is written again in the new
  // coding, so that none keeps bytes of the old coding under the new label, or, for another code page,
  // reads as other characters beside the texts written in it.
  IptcRecode = Record.FHasIptc && (Record.FIptcIsUnicode != IptcUtf8 ||
                                   (!IptcUtf8 && Record.GetIptcSaveCodePage() != Record.FIptcCodePage));

  const bool imageExif = IsTarget(TSaveTarget::ImageFile) ? Flags.WriteExif : sidecar && Flags.ImageExifWritten;
  if (WritesBylineAsArtist(imageExif)) ExifArtist = Text(TField::IptcByline);

  const double taken = Number(TField::ExifTakenDate);
  const bool exifTarget = IsTarget(TSaveTarget::ImageFile) || IsTarget(TSaveTarget::ThmFile) ||
                          IsTarget(TSaveTarget::CrwFile);
  const bool crw = IsTarget(TSaveTarget::CrwFile);

  // 1. EXIF dates and rating
  if (!Flags.OnlyForeignKeys && Flags.WriteExif && exifTarget) {
    const bool exifTaken = ExifTest(TField::ExifTakenDate);
    if (exifTaken) {
      if (taken > 0) {
        const QString text = TakenDateText(taken, kUnsetTimeZoneOffset);
        if (crw) {
          Add(TField::ExifTakenDate, "DateTimeOriginal", text);
        } else {
          Add(TField::ExifTakenDate, "EXIF:DateTimeOriginal", text);
          // A new zone, or filling an empty group with the file's own date, replaces none of its other dates.
          if (Flags.CopyTakenDateToAllExifDates && TakenDateMoves()) {
            Add(TField::ExifTakenDate, "EXIF:CreateDate", text);
            Add(TField::ExifTakenDate, "EXIF:ModifyDate", text);
            ExifDatesCopied = true;
          }
        }
      } else if (crw) {
        Delete(TField::ExifTakenDate, {"DateTimeOriginal"});
      } else {
        Delete(TField::ExifTakenDate, {"EXIF:DateTimeOriginal", "EXIF:SubSecTime"});
      }
    }
    if (Record.GetFileTimeZone() != Record.FTakenZone) {
      const double zone = Record.FTakenZone;
      if (Flags.TimeZoneSaveToExif && IsValidTimeZoneOffset(zone)) {
        const auto hours = static_cast<int>(std::fabs(zone) * 24.0 + 1e-9);
        Add(TField::ExifTakenDate, "EXIF:TimeZoneOffset", (zone < 0 ? "-" : "") + QString::number(hours));
      } else {
        Delete(TField::ExifTakenDate, {"EXIF:TimeZoneOffset"});
      }
    }
    if (exifTaken && !crw) {
      FollowExifOffset(ExifOriginalOffset, "EXIF:OffsetTimeOriginal", taken);
      if (ExifDatesCopied) {
        FollowExifOffset(ExifDigitizedOffset, "EXIF:OffsetTimeDigitized", taken);
        FollowExifOffset(ExifModifyOffset, "EXIF:OffsetTime", taken);
      }
    }
    if (ExifTest(TField::Rating)) {
      const auto rating = static_cast<int>(Number(TField::Rating));
      Add(TField::Rating, "EXIF:Rating", rating == 0 ? QString() : QString::number(rating));
      // A percent the file holds follows a new rating in a command of its own (the save adds it).
      if (rating == 0) Delete(TField::Rating, {"EXIF:RatingPercent"});
    }
  }

  // 2. Only the foreign keys, or a raw file that takes nothing but EXIF
  if (!Flags.OnlyForeignKeys && !(IsTarget(TSaveTarget::ImageFile) && Record.IsCrwFile())) {
    // 3. XMP taken date
    const bool takenUntouched = DateUntouched(TField::ExifTakenDate);
    const bool xmpTaken =
        Flags.WriteXmp && XmpTest(TField::ExifTakenDate) &&
        !(takenUntouched && (taken <= 0 || !IsNullVariant(Record.GetSourceValue(TField::ExifTakenDate, XmpSource))));
    if (xmpTaken) {
      if (taken > 0) {
        Add(TField::ExifTakenDate, "XMP:DateTimeOriginal", TakenDateText(taken, Record.FTakenZone));
      } else {
        Delete(TField::ExifTakenDate, {"XMP:DateTimeOriginal"});
      }
    }
    // The other dates are the file's own until the user sets the taken date; once they follow it, their
    // XMP copies (which the copy block made of the EXIF dates) follow as well, so no group keeps the old one.
    if (Flags.WriteXmp && taken > 0 && Flags.CopyTakenDateToAllExifDates &&
        ((xmpTaken && TakenDateMoves()) || ExifDatesCopied)) {
      const QString text = TakenDateText(taken, Record.FTakenZone);
      Add(TField::ExifTakenDate, "XMP:DateTimeDigitized", text);
      Add(TField::ExifTakenDate, "XMP-xmp:CreateDate", text);
      Add(TField::ExifTakenDate, "XMP:ModifyDate", text);
    }

    const bool hasPosition = IsValidCoordinate(Record.GetLatitude(0), Record.GetLongitude(0));
    const bool hasDestination = IsValidCoordinate(Record.GetLatitude(1), Record.GetLongitude(1));
    const double gpsDate = Number(TField::GpsDate);
    // 4. EXIF GPS
    if (Flags.WriteExif) {
      if (ExifTest(TField::GpsCoordinates)) {
        if (hasPosition) {
          Position(TField::GpsCoordinates, 0, "EXIF:GPSLatitude", "EXIF:GPSLongitude", "EXIF:GPSLatitudeRef",
                   "EXIF:GPSLongitudeRef");
          if (ExifGpsFromXmp(TField::GpsCoordinates)) {
            // A GPS group needs a version: the XMP's, copied last, replaces this one where it has one.
            Add(TField::GpsCoordinates, "EXIF:GPSVersionID", "2.2.0.0");
            ExifCopies.push_back({TField::GpsCoordinates, "EXIF:GPSVersionID", "XMP-exif:GPSVersionID"});
            ExifCopies.push_back({TField::GpsCoordinates, "EXIF:GPSMapDatum", "XMP-exif:GPSMapDatum"});
          } else {
            Add(TField::GpsCoordinates, "EXIF:GPSMapDatum", "WGS-84");
            Add(TField::GpsCoordinates, "EXIF:GPSVersionID", "2.2.0.0");
          }
        } else {
          Delete(TField::GpsCoordinates, {"EXIF:GPSSatellites", "EXIF:GPSLatitude", "EXIF:GPSLongitude",
                                          "EXIF:GPSLatitudeRef", "EXIF:GPSLongitudeRef", "EXIF:GPSMapDatum",
                                          "EXIF:GPSVersionID"});
        }
      }
      if (ExifTest(TField::GpsAltitude)) Altitude("EXIF:GPSAltitude", "EXIF:GPSAltitudeRef");
      if (ExifTest(TField::GpsImageDirection)) Direction("EXIF:GPSImgDirection", "EXIF:GPSImgDirectionRef");
      if ((DestinationChanged && !LeavesGroup(TField::GpsDestCoordinates, SourceExif)) || Flags.WriteAll) {
        if (hasDestination) {
          Position(TField::GpsDestCoordinates, 1, "EXIF:GPSDestLatitude", "EXIF:GPSDestLongitude",
                   "EXIF:GPSDestLatitudeRef", "EXIF:GPSDestLongitudeRef");
        } else {
          Delete(TField::GpsDestCoordinates, {"EXIF:GPSDestLatitude", "EXIF:GPSDestLongitude", "EXIF:GPSDestLatitudeRef",
                                              "EXIF:GPSDestLongitudeRef"});
        }
      }
      if (ExifTest(TField::GpsSpeed)) Speed("EXIF:GPSSpeed", "EXIF:GPSSpeedRef");
      if (ExifTest(TField::GpsDate)) {
        if (HasGpsData && gpsDate != 0) {
          Add(TField::GpsDate, "EXIF:GPSDateStamp", DateText(gpsDate, QStringLiteral("yyyy:MM:dd")));
          Add(TField::GpsDate, "EXIF:GPSTimeStamp", TimeOfDayText(gpsDate));
        } else {
          Delete(TField::GpsDate, {"EXIF:GPSDateStamp", "EXIF:GPSTimeStamp"});
        }
      }
    }

    // 5. XMP GPS
    // A name that ExifTool knows in more than one XMP namespace with another meaning is written with its
    // namespace: with the bare "XMP" group ExifTool writes every property of that name the file holds
    // (pdf:Creator, the application that made the file, would take the by-line). Where the other
    // namespaces hold the same value (a drone's position, a rating, a location), they follow it.
    if (Flags.WriteXmp) {
      // The numbers as the photo holds them ("#"); the datum, the version and the references as ExifTool
      // names them in either group.
      if (XmpGpsFromRecord(TField::GpsCoordinates, {{"XMP-exif:GPSLatitude", "Composite:GPSLatitude#"},
                                                    {"XMP-exif:GPSLongitude", "Composite:GPSLongitude#"},
                                                    {"XMP-exif:GPSMapDatum", "GPS:GPSMapDatum"},
                                                    {"XMP-exif:GPSVersionID", "GPS:GPSVersionID"}})) {
        if (hasPosition) {
          Position(TField::GpsCoordinates, 0, "XMP:GPSLatitude", "XMP:GPSLongitude", nullptr, nullptr);
          Add(TField::GpsCoordinates, "XMP:GPSVersionID", "2.2.0.0");
          Add(TField::GpsCoordinates, "XMP:GPSMapDatum", "WGS-84");
        } else {
          Delete(TField::GpsCoordinates, {"XMP:GPSLatitude", "XMP:GPSLongitude", "XMP:GPSVersionID", "XMP:GPSMapDatum"});
        }
      }
      if (AnyXmpSide((DestinationChanged && !LeavesGroup(TField::GpsDestCoordinates, XmpSource)) || Flags.WriteAll) ||
          Always(TField::GpsDestCoordinates)) {
        if (hasDestination) {
          Position(TField::GpsCoordinates, 1, "XMP:GPSDestLatitude", "XMP:GPSDestLongitude", nullptr, nullptr);
        } else {
          Delete(TField::GpsCoordinates, {"XMP:GPSDestLatitude", "XMP:GPSDestLongitude"});
        }
      }
      if (XmpGpsFromRecord(TField::GpsAltitude, {{"XMP-exif:GPSAltitude", "GPS:GPSAltitude#"},
                                                 {"XMP-exif:GPSAltitudeRef", "GPS:GPSAltitudeRef"}}))
        Altitude("XMP:GPSAltitude", "XMP:GPSAltitudeRef");
      if (XmpGpsFromRecord(TField::GpsImageDirection, {{"XMP-exif:GPSImgDirection", "GPS:GPSImgDirection#"},
                                                       {"XMP-exif:GPSImgDirectionRef", "GPS:GPSImgDirectionRef"}}))
        Direction("XMP:GPSImgDirection", "XMP:GPSImgDirectionRef");
      if (XmpGpsFromRecord(TField::GpsSpeed, {{"XMP-exif:GPSSpeed", "GPS:GPSSpeed#"},
                                              {"XMP-exif:GPSSpeedRef", "GPS:GPSSpeedRef"}}))
        Speed("XMP:GPSSpeed", "XMP:GPSSpeedRef");
      if (((sidecar && (Changed(TField::GpsDate, SourceSidecar) || Flags.WriteAll)) ||
           (Flags.WriteIptc && ImageOrThm() && (Changed(TField::GpsDate, SourceXmp) || Flags.WriteAll))) &&
          !LeavesGroup(TField::GpsDate, XmpSource)) {
        if (gpsDate != 0 && HasGpsData) {
          Add(TField::GpsDate, "XMP:GPSDateTime", XmpUtcDate(gpsDate));
        } else {
          Delete(TField::GpsDate, {"XMP:GPSDateTime"});
        }
      }
    }

    // 6. Text fields
    TextField(TField::IptcByline, "XMP-dc:Creator", "IPTC:By-Line", "EXIF:Artist", "XIE");
    TextField(TField::IptcBylineTitle, "XMP:AuthorsPosition", "IPTC:By-LineTitle", nullptr, "XI");
    TextField(TField::IptcCountryCode, "XMP:CountryCode", "IPTC:Country-PrimaryLocationCode", nullptr, "XI");
    TextField(TField::IptcCountry, "XMP:Country", "IPTC:Country-PrimaryLocationName", nullptr, "XI");
    TextField(TField::IptcState, "XMP:State", "IPTC:Province-State", nullptr, "XI");
    TextField(TField::IptcCity, "XMP:City", "IPTC:City", nullptr, "XI");
    TextField(TField::IptcSublocation, "XMP:Location", "IPTC:Sub-Location", nullptr, "XI");
    TextField(TField::Artist, "XMP-tiff:Artist", nullptr, "EXIF:Artist", "XE");
    TextField(TField::IptcCaption, "XMP-dc:Description", "IPTC:Caption-Abstract", "EXIF:ImageDescription", "XEI");
    TextField(TField::IptcSpecialInstructions, "XMP:Instructions", "IPTC:SpecialInstructions", nullptr, "XI");
    TextField(TField::IptcObjectName, "XMP-dc:Title", "IPTC:ObjectName", nullptr, "XI");
    TextField(TField::IptcHeadline, "XMP-photoshop:Headline", "IPTC:Headline", nullptr, "XI");
    TextField(TField::IptcCredit, "XMP:Credit", "IPTC:Credit", nullptr, "XI");
    TextField(TField::IptcCopyright, "XMP:Rights", "IPTC:CopyrightNotice", "EXIF:Copyright", "XIE");
    TextField(TField::IptcCaptionWriter, "XMP:CaptionWriter", "IPTC:Writer-Editor", nullptr, "XI");
    TextField(TField::IptcSource, "XMP-photoshop:Source", "IPTC:Source", nullptr, "XI");
    TextField(TField::IptcUrl, "XMP:BaseUrl", "Photoshop:Url", nullptr, "XI");
    TextField(TField::IptcCategory, "XMP:Category", "IPTC:Category", nullptr, "XI");

    // 7. Lists
    const bool iptcListSide = WritesIptc() && ImageOrThm();
    for (const auto &[field, xmpTag, iptcTag] :
         {std::tuple{TField::IptcSuppCategories, "XMP:SupplementalCategories", "IPTC:SupplementalCategories"},
          std::tuple{TField::IptcKeywords, "XMP-dc:Subject", "IPTC:Keywords"}}) {
      const QString text = Text(field);
      if (Flags.WriteXmp && XmpTest(field) && !KeepsGroup(field, XmpSource, text)) {
        // A new sidecar is first made a copy of the image's tags: its list holds the image's IPTC entries
        // then, none of which may outlast the user's list.
        List(field, xmpTag, true, sidecar && Flags.NewSidecar ? SourceIptc : XmpSource, false);
      }
      if (iptcListSide && (IptcTest(field) || IptcRecode)) IptcList(field, iptcTag);
    }

    // 8. IPTC dates
    IptcDate(TField::IptcCreatedDate, "IPTC:DateCreated", "IPTC:TimeCreated", Record.FCreatedZone);
    IptcDate(TField::IptcReleaseDate, "IPTC:ReleaseDate", "IPTC:ReleaseTime", Record.FReleaseZone);

    // 9. The remaining fields
    if (Flags.WriteXmp && XmpTest(TField::IptcCreatedDate) &&
        !(DateUntouched(TField::IptcCreatedDate) &&
          (Number(TField::IptcCreatedDate) <= 10 ||
           !IsNullVariant(Record.GetSourceValue(TField::IptcCreatedDate, XmpSource))))) {
      const double created = Number(TField::IptcCreatedDate);
      if (created > 10) {
        Add(TField::IptcCreatedDate, "XMP:DateCreated",
            Record.IsDateWithoutTime(TField::IptcCreatedDate) ? DateText(created, QStringLiteral("yyyy-MM-dd"))
                                                                : XmpDate(created, Record.FCreatedZone));
      } else {
        Delete(TField::IptcCreatedDate, {"XMP:DateCreated"});
      }
    }
    if (Flags.WriteXmp && XmpTest(TField::Rating)) {
      const auto rating = static_cast<int>(Number(TField::Rating));
      if (rating == 0) {
        Delete(TField::Rating, {"xmp:rating", "xmp:ratingpercent"});
      } else {
        Add(TField::Rating, "xmp:rating", QString::number(rating));
        if (const char *percent = RatingPercent(rating)) Add(TField::Rating, "xmp:ratingpercent", percent);
      }
    }
    TextField(TField::ColorLabel, "XMP:Label", nullptr, nullptr, "X");
    TextField(TField::IptcSoftware, nullptr, "IPTC:OriginatingProgram", nullptr, "I");
    TextField(TField::IptcContactAddress, nullptr, "IPTC:Contact", nullptr, "I");
    if (Flags.WriteXmp) {
      TextField(TField::IptcContactAddress, "XMP:CreatorAddress", nullptr, nullptr, "X");
      TextField(TField::IptcContactPostalCode, "XMP:CreatorPostalCode", nullptr, nullptr, "X");
      TextField(TField::IptcContactCity, "XMP:CreatorCity", nullptr, nullptr, "X");
      TextField(TField::IptcContactRegion, "XMP:CreatorRegion", nullptr, nullptr, "X");
      TextField(TField::IptcContactCountry, "XMP:CreatorCountry", nullptr, nullptr, "X");
      TextField(TField::IptcContactPhone, "XMP:CreatorWorkTelephone", nullptr, nullptr, "X");
      TextField(TField::IptcContactEMail, "XMP:CreatorWorkEmail", nullptr, nullptr, "X");
      TextField(TField::IptcContactUrl, "XMP:CreatorWorkURL", nullptr, nullptr, "X");
    }
  }

  // 10. Foreign keys
  if (Flags.OnlyForeignKeys && XmpTest(TField::QuorvelForeignKeys)) {
    List(TField::QuorvelForeignKeys, "XMP:ForeignKeys", true, XmpSource, false);
  }
  AddExifCopies();
}

}  // namespace

const char *RatingPercent(int rating) {
  static const char *const kPercent[] = {nullptr, "1", "25", "50", "75", "99"};
  return rating >= 1 && rating <= 5 ? kPercent[rating] : nullptr;
}

void CollectTagAssignments(TExifToolParams &params, TImageData &record, TSaveTarget target,
                           const TFileFormatOptions *options, const TTagAssignmentFlags &flags) {
  Collector collector{params, record, target, options, flags};
  collector.Run();
}

}  // namespace quorvel
