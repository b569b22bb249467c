// Compares what the reader finds in every fixture image with what the real ExifTool reports.
#include "../Cr3File.h"
#include "../ExifToolJson.h"
#include "../PngChunks.h"
#include "../../support/SharedFixtures.h"

#include "imagedata/reader/ImageDataGpsData.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/RecordItems.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace quorvel {
namespace {

using test::kImages;

// Differences left on purpose: file, check, why.
struct KnownDifference {
  // Bare file name as QDir lists it, without the folder. It must match exactly, case included, or
  // the entry excuses nothing and is itself reported as no longer occurring.
  const char *file;
  // The name given to Mismatch, such as "GPSPosition", or "IPTC:" plus a key of kIptcKinds, such
  // as "IPTC:City". Renaming a check means changing its entries here too.
  const char *check;
  const char *reason;
};

// The list binds both ways: a mismatch not listed here fails the fixture test, and so does an
// entry whose mismatch no longer turns up.
const KnownDifference kKnownDifferences[] = {
#include "ExifToolDifferences.inc"
};

// Names only, sorted, without the folder. XMP sidecars lie in the same folder but are not images,
// so they are dropped in either letter case.
QStringList ImageFiles() {
  QStringList files = QDir(kImages).entryList(QDir::Files, QDir::Name);
  files.removeIf([](const QString &f) { return f.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive); });
  return files;
}

// The first of the keys that holds a value; an empty text counts as none.
QJsonValue First(const QJsonObject &tags, std::initializer_list<const char *> keys) {
  // The order of the keys is their order of preference. The result for "none" is Undefined, which
  // callers test with isUndefined, so a real value of 0 still counts as found.
  for (const char *key : keys) {
    const QJsonValue v = tags.value(QLatin1String(key));
    if (!v.isUndefined() && !(v.isString() && v.toString().trimmed().isEmpty())) return v;
  }
  return QJsonValue(QJsonValue::Undefined);
}

// Brings a JSON value of whatever type to comparable text. Undefined becomes an empty text, which
// lets a tag absent on both sides compare as equal.
QString Text(const QJsonValue &v) {
  // ExifTool writes text that looks like a number as a JSON number. With 15 significant digits 2.8
  // comes out as "2.8" and 3008 as "3008", without the tail of the binary fraction.
  if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
  if (v.isArray()) {
    QStringList parts;
    for (const QJsonValue &e : v.toArray()) parts << Text(e);
    return parts.join(QLatin1Char('|'));
  }
  return v.toVariant().toString();
}

// The tolerance is relative to b above 1 and absolute below it: with 1e-6, b = 4000 allows 0.004,
// while b = 0.5 allows 0.000001.
bool SameNumber(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b)); }

// IPTC datasets that ExifTool names, with the reader's kinds.
const std::map<QString, int> kIptcKinds = {
    {"ObjectName", 424}, {"EditStatus", 449}, {"Urgency", 451}, {"Category", 433},
    {"SupplementalCategories", 435}, {"FixtureIdentifier", 446}, {"Keywords", 434}, {"ReleaseDate", 438},
    {"ReleaseTime", 439}, {"SpecialInstructions", 425}, {"DateCreated", 436}, {"TimeCreated", 437},
    {"OriginatingProgram", 447}, {"ProgramVersion", 448}, {"ObjectCycle", 450}, {"By-line", 426},
    {"By-lineTitle", 427}, {"City", 440}, {"Sub-location", 445}, {"Province-State", 444},
    {"Country-PrimaryLocationCode", 441}, {"Country-PrimaryLocationName", 442},
    {"OriginalTransmissionReference", 443}, {"Headline", 423}, {"Credit", 431}, {"Source", 432},
    {"CopyrightNotice", 429}, {"Contact", 430}, {"Caption-Abstract", 422}, {"Writer-Editor", 428},
};

// Sorting without regard to case puts equal values side by side, so comparing with the last one
// kept is enough to drop repeats. Of values that differ only in case, one stays: "b", "a", "b"
// gives "a", "b".
QStringList SortedUnique(QStringList values) {
  std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList out;
  for (const QString &v : values)
    if (out.isEmpty() || out.last().compare(v, Qt::CaseInsensitive) != 0) out << v;
  return out;
}

// Holds one file's two views: the constructor reads the file with our reader, and Run checks the
// result against the ExifTool JSON passed in. Make one object per file and call Run once, since
// the found checks are never cleared.
class Comparison {
 public:
  // Both lists get the same requests, but only FList goes to the reader, so requested_ still shows
  // afterwards what was asked for.
  Comparison(const QString &folder, const QString &file, const QJsonObject &tags, const QJsonObject &xmp)
      : FFile(file), tags_(tags), xmp_(xmp) {
    RequestRecordItems(FList);
    RequestRecordItems(requested_);
    TQelImageDataIO reader;
    // A failed read is only remembered here. Run reports it as the check "read", so it goes
    // through the same list of known differences as the others.
    readOk_ = reader.ReadFile(QDir(folder).filePath(file), &FList, false);
    // Without a successful read and EXIF values, gps_ keeps its initial state, and CompareGps
    // still runs on it.
    if (readOk_ && FList.HasExifValues()) gps_.ReadFromList(FList);
  }

  // Returns the names of the failed checks and appends one line per mismatch to details. It goes
  // on after a failed read, so one unreadable file can yield several checks.
  std::set<std::string> Run(std::vector<std::string> &details) {
    details_ = &details;
    if (!readOk_) Mismatch("read", "failed", "");
    // The keys carry the group because ExifTool is called with -G1. IFD0 comes first, and the
    // CanonRaw group serves files that have no such IFD0 tag.
    CompareText("Make", ikMake, First(tags_, {"IFD0:Make", "CanonRaw:Make"}));
    CompareText("Model", ikModel, First(tags_, {"IFD0:Model", "CanonRaw:Model"}));
    CompareNumber("Orientation", ikOrientation, First(tags_, {"IFD0:Orientation"}));
    CompareText("DateTimeOriginal", ikDateTimeOriginal, First(tags_, {"ExifIFD:DateTimeOriginal", "CanonRaw:DateTimeOriginal"}));
    CompareText("OffsetTimeOriginal", ikOffsetTimeOriginal, First(tags_, {"ExifIFD:OffsetTimeOriginal"}));
    CompareNumber("FNumber", ikFNumber, First(tags_, {"ExifIFD:FNumber"}));
    CompareNumber("ExposureTime", ikExposureTime, First(tags_, {"ExifIFD:ExposureTime"}));
    CompareNumber("ISO", ikIso, First(tags_, {"ExifIFD:ISO"}));
    CompareNumber("FocalLength", ikFocalLength, First(tags_, {"ExifIFD:FocalLength"}));
    CompareNumber("FocalLengthIn35mmFormat", ikFocalLength35mm, First(tags_, {"ExifIFD:FocalLengthIn35mmFormat"}));
    CompareGps();
    CompareIptc();
    CompareXmp();
    CompareImageSize();
    return found_;
  }

 private:
  void Mismatch(const std::string &check, const QString &ours, const QString &theirs) {
    found_.insert(check);
    // The fixture test finds a line again by its start, "file check:". The colon matters: without
    // it "FocalLength" would also pick up the lines of "FocalLengthIn35mmFormat".
    details_->push_back(FFile.toStdString() + " " + check + ": reader '" + ours.toStdString() + "', exiftool '" +
                        theirs.toStdString() + "'");
  }

  // An item that is not in the list gives an empty text, the same as Text gives for an undefined
  // value.
  QString Ours(int kind) {
    TQelImageDataItem *item = FList.FindItem(kind);
    return item ? item->GetDisplayText().trimmed() : QString();
  }

  void CompareText(const std::string &check, int kind, const QJsonValue &theirs) {
    const QString ours = Ours(kind);
    if (ours != Text(theirs).trimmed()) Mismatch(check, ours, Text(theirs));
  }

  void CompareNumber(const std::string &check, int kind, const QJsonValue &theirs) {
    TQelImageDataItem *item = FList.FindItem(kind);
    // Presence is settled before the values. Absent on both sides is a match and present on one
    // side only is a mismatch, so a missing tag never passes for a 0.
    if (!item || theirs.isUndefined()) {
      if (item || !theirs.isUndefined()) Mismatch(check, item ? item->GetRawText() : QString(), Text(theirs));
      return;
    }
    // A tag with several values is compared by its first one.
    const double ours = item->GetElementCount() > 1 ? item->GetValueAt(0).ToDouble() : item->GetValue().ToDouble();
    if (!SameNumber(ours, theirs.toDouble(), 1e-6)) Mismatch(check, item->GetRawText(), Text(theirs));
  }

  // ExifTool's Composite values already have the hemisphere and altitude references applied, so
  // south, west and below sea level are negative. The reader's numbers have to carry the same
  // signs.
  void CompareGps() {
    const QJsonValue lat = First(tags_, {"Composite:GPSLatitude"});
    const QJsonValue lon = First(tags_, {"Composite:GPSLongitude"});
    const double ourLat = gps_.Latitude.ToDecimal();
    const double ourLon = gps_.Longitude.ToDecimal();
    // A coordinate of 999 or more stands for "no position"; real ones stay within 180. Latitude
    // without longitude, or the reverse, counts as no position on either side.
    const bool ours = ourLat < 999 && ourLon < 999;
    // First both sides must agree on whether there is a position, then on its value to 1e-7
    // degrees, about 1 cm of latitude.
    if (ours != (!lat.isUndefined() && !lon.isUndefined()) ||
        (ours && (std::fabs(ourLat - lat.toDouble()) > 1e-7 || std::fabs(ourLon - lon.toDouble()) > 1e-7)))
      Mismatch("GPSPosition", QString::number(ourLat, 'f', 8) + " " + QString::number(ourLon, 'f', 8), Text(lat) + " " + Text(lon));

    const QJsonValue altitude = First(tags_, {"Composite:GPSAltitude"});
    // Altitude, direction and time stamp are checked from ExifTool's side only: a value that just
    // the reader has raises no mismatch.
    if (!altitude.isUndefined() && std::fabs(gps_.GetAltitude() - altitude.toDouble()) > 0.006)
      Mismatch("GPSAltitude", QString::number(gps_.GetAltitude()), Text(altitude));
    const QJsonValue direction = First(tags_, {"GPS:GPSImgDirection"});
    if (!direction.isUndefined() && std::fabs(gps_.ImageDirection - direction.toDouble()) > 1e-6)
      Mismatch("GPSImgDirection", QString::number(gps_.ImageDirection), Text(direction));
    const QJsonValue stamp = First(tags_, {"Composite:GPSDateTime"});
    // a stamp without its date part (" 00:00:00Z") counts as none
    if (!stamp.isUndefined() && Text(stamp).trimmed().size() >= 19) {
      // to the millisecond: a receiver's stamp may hold a fraction of a second
      const QString text = Text(stamp).trimmed();
      // "2021:03:04 23:36:07.25Z" splits into the date (10 characters), the time (8 from position
      // 11) and ".25Z" from position 19, which adds 250 ms. Without a fraction the rest is empty
      // and adds 0.
      const QDateTime theirs = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy:MM:dd")),
                                         QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC)
                                   .addMSecs(std::llround(QString(text.mid(19)).remove(u'Z').toDouble() * 1000));
      // Date counts days from 30 December 1899 and TimeOfDay is a fraction of a day: 4 March 2021
      // is day 44259, and 23:36:07.25 is about 0.983417. Rounding to whole milliseconds takes out
      // the floating-point error before the exact comparison.
      const QDateTime ours = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)
                                 .addMSecs(std::llround((gps_.Date + gps_.TimeOfDay) * 86400000.0));
      if (ours != theirs) Mismatch("GPSDateTime", ours.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss.zzz")), text);
    }
  }

  // Walks ExifTool's tags, not the reader's, so a dataset that only the reader reports goes
  // unnoticed. If ExifTool has one that the reader lacks, the reader's side is empty and differs.
  void CompareIptc() {
    for (auto it = tags_.begin(); it != tags_.end(); ++it) {
      if (!it.key().startsWith(QLatin1String("IPTC:"))) continue;
      const auto kind = kIptcKinds.find(it.key().mid(5));
      if (kind == kIptcKinds.end() || !requested_.HasItem(kind->second)) continue;
      const std::string check = ("IPTC:" + kind->first).toStdString();
      TQelImageDataItem *item = FList.FindItem(kind->second);
      const QByteArray raw = item ? item->RawValue : QByteArray();
      // These two datasets may be repeated. ExifTool gives an array for several values and a plain
      // value for one, hence the two branches below.
      if (kind->second == ikKeywords || kind->second == ikSupplementalCategory) {
        QStringList theirs;
        const QJsonValue v = it.value();
        if (v.isArray())
          for (const QJsonValue &e : v.toArray()) theirs << Text(e).trimmed();
        else
          theirs << Text(v).trimmed();
        // The reader's values are one text with line breaks between them and are not sorted here.
        // ExifTool's "b", "a", "b" therefore matches only "a", "b" in that order: the reader
        // itself must sort and drop repeats.
        const QString ours = QString::fromUtf8(raw).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QLatin1Char('|'));
        if (ours != SortedUnique(theirs).join(QLatin1Char('|'))) Mismatch(check, ours, Text(v));
        continue;
      }
      QString theirs = Text(it.value()).trimmed();
      // Kinds 436 to 439 are the dates and times. ExifTool puts colons into them while the raw
      // dataset has none: "2021:03:04" becomes "20210304".
      if (kind->second >= 436 && kind->second <= 439) theirs.remove(QLatin1Char(':'));
      const QString ours = QString::fromUtf8(raw);
      if (ours != theirs) Mismatch(check, ours, Text(it.value()));
    }
  }

  // Compares the packets byte for byte. A file without XMP has nothing on either side and passes.
  void CompareXmp() {
    QByteArray theirs;
    // ExifTool prefixes "base64:" to data it can't give as plain JSON text. The 7 skipped below is
    // the length of that prefix.
    const QString packet = xmp_.value(QStringLiteral("XMP")).toString();
    if (packet.startsWith(QLatin1String("base64:")))
      theirs = QByteArray::fromBase64(packet.mid(7).toLatin1());
    else
      theirs = packet.toUtf8();
    QByteArray ours = FList.IsItemEmpty(ikXmpPacket) ? QByteArray() : FList.FindItem(ikXmpPacket)->RawValue;
    // The packet may have come in under a second item, which is tried only when the first one is
    // empty.
    if (ours.isEmpty() && !FList.IsItemEmpty(ikXmpTag)) ours = FList.FindItem(ikXmpTag)->RawValue;
    // A JPEG's extended XMP follows its main packet, which is all that exiftool gives here.
    const bool extended = theirs.contains("HasExtendedXMP") && ours.startsWith(theirs);
    if (ours != theirs && !extended)
      Mismatch("XMP", QStringLiteral("%1 bytes").arg(ours.size()), QStringLiteral("%1 bytes").arg(theirs.size()));
  }

  void CompareImageSize() {
    // Built as "3008 2000", the form in which ExifTool gives Composite:ImageSize under -n. If both
    // numbers are missing only the space is left, and the trim below makes that equal to no size.
    const QString ours = Ours(ikImageWidth) + QLatin1Char(' ') + Ours(ikImageHeight);
    const QJsonValue width = First(tags_, {"File:ImageWidth", "IFD0:ImageWidth"});
    const QJsonValue height = First(tags_, {"File:ImageHeight", "IFD0:ImageHeight"});
    const bool jpeg = Text(tags_.value(QStringLiteral("File:FileType"))) == QLatin1String("JPEG");
    const bool tiff = Text(tags_.value(QStringLiteral("File:FileType"))) == QLatin1String("TIFF");
    // JPEG and TIFF are held to their own width and height tags, other types to the size ExifTool
    // composes.
    const QString theirs = jpeg || tiff ? Text(width) + QLatin1Char(' ') + Text(height) : Text(tags_.value(QStringLiteral("Composite:ImageSize")));
    if (ours.trimmed() != theirs.trimmed()) Mismatch("ImageSize", ours, theirs);
  }

  QString FFile;
  QJsonObject tags_;
  QJsonObject xmp_;
  TQelImageDataList FList;
  TQelImageDataList requested_;  // what a record asks for: datasets it does not request are not compared
  TQelImageDataGpsData gps_;
  bool readOk_ = false;
  std::set<std::string> found_;
  // Not owned, and null until Run sets it, so Mismatch may only be called from within Run.
  std::vector<std::string> *details_ = nullptr;
};

TEST(ExifToolComparison, EveryFixtureImageMatchesExifToolOrHasAListedReason) {
  const QStringList files = ImageFiles();
  // An empty folder would otherwise let the test pass without comparing anything.
  ASSERT_FALSE(files.isEmpty());
  QStringList paths;
  for (const QString &file : files) paths << kImages + file;
  // One ExifTool call covers all the files. -n gives plain numbers, -G1 puts the group in front of
  // each name, and -a keeps tags that occur more than once.
  const auto tags = test::ExifToolJson({"-j", "-n", "-G1", "-a"}, paths);
  const auto xmp = test::ExifToolJson({"-j", "-b", "-XMP"}, paths);
  // The loop below uses tags.at, which throws for a file that is not there. The XMP result gets no
  // such check, and a file missing from it is treated as having no XMP.
  ASSERT_EQ(tags.size(), size_t(files.size())) << "exiftool did not report every file";

  std::set<std::pair<std::string, std::string>> known;
  for (const KnownDifference &d : kKnownDifferences) known.insert({d.file, d.check});

  std::vector<std::string> unexpected;
  std::set<std::pair<std::string, std::string>> seen;
  for (const QString &file : files) {
    std::vector<std::string> details;
    Comparison comparison(kImages, file, tags.at(file), xmp.count(file) ? xmp.at(file) : QJsonObject());
    const std::set<std::string> checks = comparison.Run(details);
    for (const std::string &check : checks) {
      // Recorded for known and unknown checks alike, because the last loop needs it to spot listed
      // differences that have gone.
      seen.insert({file.toStdString(), check});
      if (!known.count({file.toStdString(), check}))
        for (const std::string &d : details)
          if (d.rfind(file.toStdString() + " " + check + ":", 0) == 0) unexpected.push_back(d);
    }
  }
  for (const std::string &d : unexpected) ADD_FAILURE() << "unexpected difference: " << d;
  for (const auto &k : known)
    EXPECT_TRUE(seen.count(k)) << "listed difference no longer occurs: " << k.first << " " << k.second;
}

// Image files made here by Qt, heif-enc and exiftool: HEIC, PNG and WebP carry their EXIF block and XMP in
// boxes and chunks of their own (one PNG its EXIF as a raw profile in a text chunk), a CR3 its directories
// in boxes of Canon's, and a JPEG has a stray byte between its segments.
class MadeFiles {
 public:
  // Each step runs only if Ok still holds, so the first failure skips the later tool runs, and the
  // test checks Ok once. The order counts: the PNG is copied before any tags are written, and the
  // JPEG gets its tags before the damaged copy is made from it.
  MadeFiles() {
    // At 64 by 48 the colours below stay within a byte: at most 63 * 4 = 252 and 47 * 5 = 235.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    const QString png = Path("made.png");
    Ok = image.save(png, "PNG") && image.save(Path("made.webp"), "WEBP") && image.save(Path("made.jpg"), "JPEG") &&
         QFile::copy(png, Path("made-packed.png")) && QFile::copy(png, Path("made-profile.png")) &&
         Run(QStringLiteral("heif-enc"), {QStringLiteral("-o"), Path("made.heic"), png}) &&
         test::WriteCr3(Path("made.cr3"), test::Cr3Parts());
    // The values exercise particular conversions: S and W must give -48.5 and -11.25, altitude
    // reference 1 gives -123.4, and the time stamp has a quarter of a second.
    const QStringList tags = {"-Make=Quorvel", "-Model=Made 1", "-DateTimeOriginal=2021:03:04 05:06:07",
                              "-ExposureTime=1/2801", "-FNumber=2.8", "-ISO=200", "-FocalLength=4.2",
                              "-GPSLatitude=48.5", "-GPSLatitudeRef=S", "-GPSLongitude=11.25", "-GPSLongitudeRef=W",
                              "-GPSAltitude=123.4", "-GPSAltitudeRef=1", "-XMP-photoshop:City=Oslo",
                              "-XMP-xmp:Rating=1.0", "-OffsetTimeOriginal=+05:30", "-GPSDateStamp=2021:03:04",
                              "-GPSTimeStamp=23:36:07.25"};
    for (const char *file : {"made.png", "made.webp", "made.jpg", "made.heic", "made.cr3"})
      Ok = Ok && ExifTool(tags + QStringList{Path(file)});
    // With -z ExifTool writes the PNG's metadata compressed, so the reader has to inflate it.
    Ok = Ok && ExifTool(tags + QStringList{"-z", Path("made-packed.png")});
    // The EXIF block as other image tools keep it in a PNG: hex in a text chunk.
    Ok = Ok && ExifTool(tags + QStringList{Path("made-profile.png")}) &&
         test::MoveExifIntoRawProfile(Path("made-profile.png"));
    // a zero byte before the quantisation tables, after the APP segments
    QFile jpeg(Path("made.jpg"));
    Ok = Ok && jpeg.open(QIODevice::ReadOnly);
    QByteArray bytes = jpeg.readAll();
    // FF DB is the marker that starts a quantisation table segment. A result of -1 means there is
    // none, and the check below then keeps the insert from running.
    const qsizetype dqt = bytes.indexOf("\xFF\xDB");
    Ok = Ok && dqt > 0;
    // Closed by its destructor when the constructor ends, so the bytes are on disk before the test
    // reads the file.
    QFile stray(Path("made-stray.jpg"));
    Ok = Ok && stray.open(QIODevice::WriteOnly) && stray.write(bytes.insert(dqt, '\0')) > 0;
  }
  QString Path(const char *file) const { return Dir.filePath(QString::fromLatin1(file)); }
  // Deletes the folder with all files when the object goes, so the object must outlive the
  // comparisons.
  QTemporaryDir Dir;
  bool Ok = false;

 private:
  static bool Run(const QString &program, const QStringList &arguments) {
    const TRunResult run = RunAndCapture(program, arguments, 60000);
    return run.Exited() && run.ExitCode == 0;
  }
  static bool ExifTool(const QStringList &arguments) {
    // -overwrite_original keeps ExifTool from leaving "_original" backups, which would turn up in
    // the folder listing and upset the count of eight files.
    return Run(QStringLiteral("exiftool"), QStringList{"-q", "-overwrite_original"} + arguments);
  }
};

TEST(ExifToolComparison, MadeHeifPngWebpCr3AndDamagedJpegFilesMatchExifTool) {
  MadeFiles made;
  ASSERT_TRUE(made.Ok);
  const QStringList files = QDir(made.Dir.path()).entryList(QDir::Files, QDir::Name);
  // PNG, WebP, JPEG, HEIC and CR3, plus the packed PNG, the raw-profile PNG and the JPEG with the
  // stray byte.
  ASSERT_EQ(files.size(), 8);
  QStringList paths;
  for (const QString &file : files) paths << made.Dir.filePath(file);
  const auto tags = test::ExifToolJson({"-j", "-n", "-G1", "-a"}, paths);
  const auto xmp = test::ExifToolJson({"-j", "-b", "-XMP"}, paths);
  for (const QString &file : files) {
    std::vector<std::string> details;
    ASSERT_TRUE(tags.count(file)) << file.toStdString();
    // Every made file was given XMP tags. Without this check, XMP missing on both sides would pass
    // as a match.
    EXPECT_TRUE(xmp.count(file) && xmp.at(file).contains(QStringLiteral("XMP"))) << file.toStdString();
    Comparison comparison(made.Dir.path(), file, tags.at(file), xmp.count(file) ? xmp.at(file) : QJsonObject());
    comparison.Run(details);
    // There is no list of known differences for these files, so each mismatch is a failure.
    for (const std::string &d : details) ADD_FAILURE() << d;
  }
}

// A RAF file keeps its IPTC and XMP in the JPEG it embeds, where ExifTool writes them.
TEST(ExifToolComparison, ARafTakesItsIptcAndXmpFromItsEmbeddedJpeg) {
  QTemporaryDir dir;
  const QString raf = dir.filePath(QStringLiteral("made.raf"));
  ASSERT_TRUE(QFile::copy(kImages + "FujiFilm.raf", raf));
  // QFile::copy takes over the permissions of the source, which may be read-only, and ExifTool has
  // to write to the copy.
  QFile::setPermissions(raf, QFile::ReadOwner | QFile::WriteOwner);
  const TRunResult run = RunAndCapture(QStringLiteral("exiftool"),
                                       {"-q", "-overwrite_original", "-IPTC:Keywords=kw1", "-IPTC:Keywords=kw2",
                                        "-IPTC:City=Oslo", "-XMP-dc:Subject=kw1", raf},
                                       60000);
  ASSERT_TRUE(run.Exited() && run.ExitCode == 0) << run.Errors.toStdString();
  const QJsonObject tags = test::ExifToolTags(raf, {"-j", "-n", "-G1", "-a"});
  // CompareIptc looks only at tags that ExifTool reports. If the writing had no effect it would
  // have nothing to compare and would pass.
  ASSERT_EQ(Text(tags.value(QStringLiteral("IPTC:City"))), QStringLiteral("Oslo"));
  std::vector<std::string> details;
  Comparison comparison(dir.path(), QStringLiteral("made.raf"), tags, test::ExifToolTags(raf, {"-j", "-b", "-XMP"}));
  comparison.Run(details);
  for (const std::string &d : details) {
    // LibRaw's frame against ExifTool's raw size, as for the fixture itself
    if (d.find(" ImageSize:") == std::string::npos) ADD_FAILURE() << d;
  }
}

// The thumbnail of IFD1, byte for byte; in a raw file it may lie in an embedded JPEG with a header of its own.
TEST(ExifToolComparison, ThumbnailsMatchExifTool) {
  const QStringList files = ImageFiles();
  QStringList paths;
  for (const QString &file : files) paths << kImages + file;
  const auto thumbnails = test::ExifToolJson({"-j", "-b", "-m", "-IFD1:ThumbnailImage"}, paths);
  ASSERT_EQ(thumbnails.size(), size_t(files.size())) << "exiftool did not report every file";
  for (const QString &file : files) {
    // No -G1 in this call, so the key has no group. A file without a thumbnail gives an empty
    // text, and the reader must then find none either.
    const QString value = thumbnails.at(file).value(QStringLiteral("ThumbnailImage")).toString();
    const QByteArray theirs =
        value.startsWith(QLatin1String("base64:")) ? QByteArray::fromBase64(value.mid(7).toLatin1()) : value.toUtf8();
    TQelImageDataList list;
    list.AddItem(ikThumbnail);
    TQelImageDataIO reader;
    // The return value is left aside: the comparison of the bytes decides, also for a file that
    // can't be read.
    reader.ReadFile(kImages + file, &list, false);
    const QByteArray ours = list.IsItemEmpty(ikThumbnail) ? QByteArray() : list.FindItem(ikThumbnail)->RawValue;
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps the binary data out of the failure
    // message; the two sizes are printed instead.
    EXPECT_TRUE(ours == theirs) << file.toStdString() << ": reader " << ours.size() << " bytes, exiftool "
                                << theirs.size() << " bytes";
  }
}

}  // namespace
}  // namespace quorvel
