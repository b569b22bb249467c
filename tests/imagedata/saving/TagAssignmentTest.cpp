#include "../../support/ChildRun.h"
#include "imagedata/saving/TagAssignment.h"

#include "common/values/DateTimeValue.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolParams.h"

#include "../../support/RecordTestSupport.h"
#include "../ExifToolJson.h"
#include "ArgumentFileRun.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using S = TSaveTarget;

using test::EmptyRecord;

// The file held this value in these sources.
void Stored(TImageData &record, T field, const QString &value, std::initializer_list<int> sources) {
  for (int source : sources) record.GetItem(field).SetSourceValue(source, Variant(value));
  record.GetItem(field).SetCurrent(Variant(value));
}

QStringList Lines(TImageData &record, S target, TTagAssignmentFlags flags, const TFileFormatOptions *options = nullptr) {
  TExifToolParams params(1252);
  CollectTagAssignments(params, record, target, options, flags);
  QStringList lines;
  for (int i = 0; i < params.GetCount(); ++i) {
    const TExifToolParam *p = params.GetItem(i);
    lines << QString::fromUtf8(p->Tag() + p->Operator()) + p->Value() + (p->IsUtf8() ? "" : " [cp]");
  }
  return lines;
}

TTagAssignmentFlags AllBlocks() {
  TTagAssignmentFlags flags;
  flags.WriteExif = flags.WriteIptc = flags.WriteXmp = true;
  return flags;
}

TEST(CollectTagAssignments, ChangedTextGoesToEveryBlockOfItsField) {
  TImageDataPtr record = EmptyRecord();
  Stored(*record, T::IptcCity, "Bonn", {SourceIptc, SourceXmp});
  Stored(*record, T::IptcState, "NRW", {SourceIptc, SourceXmp});
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Berlin")));
  EXPECT_EQ(Lines(*record, S::ImageFile, AllBlocks()), (QStringList{"XMP:City=Berlin", "IPTC:City=Berlin [cp]"}));

  // Without a sidecar the unchanged XMP texts are written only where XMP lacks them; an empty
  // unchanged field deletes nothing, since XMP may hold a value that was never read.
  TTagAssignmentFlags flags = AllBlocks();
  flags.WriteAllXmpTexts = true;
  const QStringList lines = Lines(*record, S::ImageFile, flags);
  EXPECT_FALSE(lines.contains("XMP:State=NRW"));
  EXPECT_FALSE(lines.contains("XMP-dc:Description="));
  EXPECT_EQ(lines.filter("IPTC:").size(), 1);

  // Clearing the caption deletes it in all three blocks, in the order XMP, EXIF, IPTC.
  TImageDataPtr captioned = EmptyRecord();
  Stored(*captioned, T::IptcCaption, "Sunset", {SourceExif, SourceIptc, SourceXmp});
  captioned->SetValue(T::IptcCaption, Variant(QString()));
  EXPECT_EQ(Lines(*captioned, S::ImageFile, AllBlocks()),
            (QStringList{"XMP-dc:Description=", "EXIF:ImageDescription=", "IPTC:Caption-Abstract= [cp]"}));
}

// The file held this value in these sources and the user left it alone.
void Read(TImageData &record, T field, const QString &value, std::initializer_list<int> sources) {
  for (int source : sources) record.GetItem(field).SetSourceValue(source, Variant(value));
  record.GetItem(field).SetCurrent(Variant(value));
  record.GetItem(field).Original = Variant(value);
}

TEST(CollectTagAssignments, UntouchedFieldsOnlyFillEmptyGroupsWithoutLoss) {
  const QString longName = QString(40, u'n');
  struct Case {
    const char *name;
    T field;
    QString value;
    std::initializer_list<int> sources;
    QStringList expected;
  } cases[] = {
      {"fills the empty XMP side", T::IptcByline, "A B", {SourceExif, SourceIptc}, {"XMP-dc:Creator=A B"}},
      {"another value is kept", T::IptcCity, "Bonn", {SourceXmp}, {"XMP:City=Bonn"}},
      {"an empty field deletes nothing", T::IptcCaption, "", {}, {}},
      {"no IPTC value is cut", T::IptcByline, longName, {SourceXmp}, {"EXIF:Artist=" + longName}},
      {"a list fills an empty IPTC side", T::IptcKeywords, "a\nb", {SourceXmp},
       {"IPTC:Keywords-=a [cp]", "IPTC:Keywords+=a [cp]", "IPTC:Keywords-=b [cp]", "IPTC:Keywords+=b [cp]"}},
      // The image is no copy of its sidecar: what only the sidecar holds stays there.
      {"a sidecar's text stays out of the image", T::IptcCopyright, "(c) Ann", {SourceSidecar}, {}},
      {"a sidecar's rating stays out of the image", T::Rating, "1", {SourceSidecar}, {}},
      {"a sidecar's list stays out of the image", T::IptcKeywords, "a", {SourceSidecar}, {}},
  };
  for (const Case &c : cases) {
    TImageDataPtr record = EmptyRecord();
    Read(*record, c.field, c.value, c.sources);
    if (c.field == T::IptcCity) record->GetItem(T::IptcCity).SetSourceValue(SourceIptc, Variant(QStringLiteral("Köln")));
    TTagAssignmentFlags flags = AllBlocks();
    flags.WriteAllXmpTexts = true;
    QStringList lines = Lines(*record, S::ImageFile, flags);
    // The city case: XMP holds Bonn already, IPTC holds Köln; neither is touched.
    if (c.field == T::IptcCity) EXPECT_TRUE(lines.isEmpty()) << c.name << lines.join('\n').toStdString();
    else EXPECT_EQ(lines, c.expected) << c.name;
  }

  // A taken date that only XMP holds fills the EXIF one and replaces no other EXIF date.
  TImageDataPtr dated = EmptyRecord();
  dated->GetItem(T::ExifTakenDate)
      .SetSourceValue(SourceXmp, Variant::FromDate(ToDateTimeValue(QDateTime(QDate(2021, 7, 4), QTime(13, 14, 15), Qt::UTC))));
  TTagAssignmentFlags copyDates = AllBlocks();
  copyDates.CopyTakenDateToAllExifDates = true;
  EXPECT_EQ(Lines(*dated, S::ImageFile, copyDates).filter("EXIF:"), QStringList{"EXIF:DateTimeOriginal=2021-07-04T13:14:15"});

  // A value the user set goes everywhere; one too long for its dataset is named for the save log.
  TImageDataPtr record = EmptyRecord();
  Read(*record, T::IptcByline, QStringLiteral("A"), {SourceExif, SourceIptc, SourceXmp});
  record->SetValue(T::IptcByline, Variant(longName));
  TExifToolParams params(1252);
  CollectTagAssignments(params, *record, S::ImageFile, nullptr, AllBlocks());
  EXPECT_EQ(params.GetCount(), 3);
  EXPECT_TRUE(params.GetLengthProblemText().startsWith("IPTC:By-Line: 40 bytes"));
}

// EXIF Artist is read as the by-line and as the artist: a changed artist goes there too, unless the by-line
// was changed as well, whose value it takes then. The other field's old value, which EXIF held alone, then
// fills no empty group; an XMP artist the file holds takes the by-line written into EXIF, unless the user
// changed the artist.
TEST(CollectTagAssignments, ExifArtistTakesTheArtistOnlyWhenTheBylineStays) {
  struct Case {
    const char *name;
    bool exifAlone;      // the file holds the name in EXIF Artist alone
    const char *artist;  // nullptr: left alone
    const char *byline;
    QStringList expected;
  } cases[] = {
      {"artist changed", false, "Bob", nullptr, {"XMP-tiff:Artist=Bob", "EXIF:Artist=Bob"}},
      {"both changed", false, "Bob", "Cy",
       {"XMP-dc:Creator=Cy", "IPTC:By-Line=Cy [cp]", "EXIF:Artist=Cy", "XMP-tiff:Artist=Bob"}},
      // The XMP artist the file holds follows the name written into EXIF Artist.
      {"by-line changed", false, nullptr, "Cy",
       {"XMP-dc:Creator=Cy", "IPTC:By-Line=Cy [cp]", "EXIF:Artist=Cy", "XMP-tiff:Artist=Cy"}},
      {"artist changed, EXIF alone", true, "Bob", nullptr, {"XMP-tiff:Artist=Bob", "EXIF:Artist=Bob"}},
      {"by-line changed, EXIF alone", true, nullptr, "Cy",
       {"XMP-dc:Creator=Cy", "IPTC:By-Line=Cy [cp]", "EXIF:Artist=Cy"}},
  };
  for (const Case &c : cases) {
    TImageDataPtr record = EmptyRecord();
    if (c.exifAlone) {
      Read(*record, T::Artist, QStringLiteral("Ann"), {SourceExif});
      Read(*record, T::IptcByline, QStringLiteral("Ann"), {SourceExif});
    } else {
      Read(*record, T::Artist, QStringLiteral("Ann"), {SourceExif, SourceXmp});
      Read(*record, T::IptcByline, QStringLiteral("Ann"), {SourceExif, SourceIptc, SourceXmp});
    }
    if (c.artist != nullptr) record->SetValue(T::Artist, Variant(QString::fromUtf8(c.artist)));
    if (c.byline != nullptr) record->SetValue(T::IptcByline, Variant(QString::fromUtf8(c.byline)));
    TTagAssignmentFlags flags = AllBlocks();
    flags.WriteAllXmpTexts = true;
    EXPECT_EQ(Lines(*record, S::ImageFile, flags).filter(QRegularExpression("Artist|Creator|By-Line")), c.expected)
        << c.name;
  }

  // A sidecar's XMP artist follows the by-line only where the same save writes the image's EXIF.
  for (const bool imageExif : {true, false}) {
    TImageDataPtr record = EmptyRecord();
    Read(*record, T::Artist, QStringLiteral("Ann"), {SourceExif, SourceSidecar});
    Read(*record, T::IptcByline, QStringLiteral("Ann"), {SourceExif, SourceIptc, SourceSidecar});
    record->SetValue(T::IptcByline, Variant(QStringLiteral("Cy")));
    TTagAssignmentFlags flags;
    flags.WriteXmp = true;
    flags.ImageExifWritten = imageExif;
    EXPECT_EQ(Lines(*record, S::SidecarFile, flags).filter(QRegularExpression("Artist|Creator")),
              imageExif ? QStringList({"XMP-dc:Creator=Cy", "XMP-tiff:Artist=Cy"}) : QStringList({"XMP-dc:Creator=Cy"}))
        << imageExif;
  }

  // A by-line the user left alone that fills an empty EXIF Artist does not replace an artist of its own.
  TImageDataPtr filled = EmptyRecord();
  Read(*filled, T::Artist, QStringLiteral("Ann"), {SourceXmp});
  Read(*filled, T::IptcByline, QStringLiteral("Cy"), {SourceIptc, SourceXmp});
  TTagAssignmentFlags flags = AllBlocks();
  flags.WriteAllXmpTexts = true;
  EXPECT_EQ(Lines(*filled, S::ImageFile, flags).filter(QRegularExpression("Artist|Creator|By-Line")),
            QStringList{"EXIF:Artist=Cy"});
}

TEST(CollectTagAssignments, DatesIgnoreTheComputersZone) {
  const QByteArray oldTz = qgetenv("TZ");
  for (const char *zone : {"Europe/Berlin", "America/New_York"}) {
    qputenv("TZ", zone);
    tzset();
    struct Case {
      QDateTime date;
      const char *dateStamp;
      const char *timeStamp;
    } cases[] = {
        {QDateTime(QDate(2021, 3, 28), QTime(2, 30), Qt::UTC), "2021:03:28", "02:30:00"},
        {QDateTime(QDate(2021, 3, 14), QTime(2, 30), Qt::UTC), "2021:03:14", "02:30:00"},
        {QDateTime(QDate(2021, 10, 31), QTime(2, 30), Qt::UTC), "2021:10:31", "02:30:00"},
        {QDateTime(QDate(2021, 11, 7), QTime(1, 30), Qt::UTC), "2021:11:07", "01:30:00"},
    };
    for (const Case &c : cases) {
      TImageDataPtr record = EmptyRecord();
      record->SetPosition(false, 1, 50, 7, 1000, 1000, 1000, false);
      record->SetValue(T::GpsDate, Variant::FromDate(ToDateTimeValue(c.date)));
      record->SetValue(T::IptcCreatedDate, Variant::FromDate(ToDateTimeValue(c.date)));
      const QStringList lines = Lines(*record, S::ImageFile, AllBlocks());
      EXPECT_TRUE(lines.contains(QStringLiteral("EXIF:GPSDateStamp=") + c.dateStamp)) << zone << lines.join('\n').toStdString();
      EXPECT_TRUE(lines.contains(QStringLiteral("EXIF:GPSTimeStamp=") + c.timeStamp)) << zone;
      // No zone is known for the created date: none is claimed.
      EXPECT_TRUE(lines.contains(QStringLiteral("IPTC:TimeCreated=") + QString::fromLatin1(c.timeStamp).remove(u':') + " [cp]"))
          << zone << lines.join('\n').toStdString();
      EXPECT_TRUE(lines.filter("XMP:DateCreated=").value(0).endsWith(QString::fromLatin1(c.timeStamp))) << zone;
    }
  }
  if (oldTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", oldTz);
  tzset();
}

// A zone the user gives (the answer to the zone question) or a pending shift touches the date even
// when its value stays: the date is written again with it into every group that holds it, and the
// copies the taken date makes of itself agree across the groups.
TEST(CollectTagAssignments, AZoneOrShiftGoesWithItsDateIntoEveryGroup) {
  const double taken = ToDateTimeValue(QDateTime(QDate(2021, 7, 4), QTime(13, 14, 15), Qt::UTC));
  const auto stored = [&] {
    TImageDataPtr record = EmptyRecord();
    for (const T field : {T::ExifTakenDate, T::IptcCreatedDate}) {
      for (int source : {SourceExif, SourceIptc, SourceXmp}) record->GetItem(field).SetSourceValue(source, Variant::FromDate(taken));
      record->GetItem(field).SetCurrent(Variant::FromDate(taken));
    }
    return record;
  };
  EXPECT_EQ(Lines(*stored(), S::ImageFile, AllBlocks()), QStringList{});

  TImageDataPtr zoned = stored();
  zoned->SetTimeZone(2.0 / 24);
  zoned->SetCreatedDateTimeZone(-4.0 / 24);
  const QStringList lines = Lines(*zoned, S::ImageFile, AllBlocks());
  EXPECT_TRUE(lines.contains("XMP:DateTimeOriginal=2021-07-04T13:14:15+02:00")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("IPTC:TimeCreated=131415-0400 [cp]")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("XMP:DateCreated=2021-07-04T13:14:15-04:00")) << lines.join('\n').toStdString();

  TImageDataPtr shifted = stored();
  shifted->SetTimeZone(2.0 / 24);
  shifted->SetTakenDateShift(1.0 / 24);
  TTagAssignmentFlags copyDates = AllBlocks();
  copyDates.CopyTakenDateToAllExifDates = true;
  const QStringList copies = Lines(*shifted, S::ImageFile, copyDates);
  for (const char *tag : {"EXIF:DateTimeOriginal", "EXIF:CreateDate", "EXIF:ModifyDate"}) {
    EXPECT_TRUE(copies.contains(QString::fromLatin1(tag) + "=2021-07-04T14:14:15")) << tag << copies.join('\n').toStdString();
  }
  for (const char *tag : {"XMP:DateTimeOriginal", "XMP:DateTimeDigitized", "XMP-xmp:CreateDate", "XMP:ModifyDate"}) {
    EXPECT_TRUE(copies.contains(QString::fromLatin1(tag) + "=2021-07-04T14:14:15+02:00")) << tag << copies.join('\n').toStdString();
  }
}

// The direction the record holds is written with all its digits; the 0.01 of the change test only
// compares.
TEST(CollectTagAssignments, ADirectionKeepsItsDigits) {
  TImageDataPtr record = EmptyRecord();
  record->SetPosition(false, 1, 10, 20, 23.25405093, 1000, 1000, false);
  const QStringList lines = Lines(*record, S::ImageFile, AllBlocks());
  EXPECT_TRUE(lines.contains("EXIF:GPSImgDirection=23.25405093")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("XMP:GPSImgDirection=23.25405093")) << lines.join('\n').toStdString();
}

TEST(CollectTagAssignments, RatingAndNumbers) {
  TImageDataPtr record = EmptyRecord();
  record->SetValue(T::Rating, Variant(3));
  record->SetValue(T::GpsAltitude, Variant(-12.5));
  record->SetValue(T::GpsSpeed, Variant(10.0));
  record->SetPosition(false, 1, -33.5, 151.25, 1000, 1000, 1000, false);
  const QStringList lines = Lines(*record, S::ImageFile, AllBlocks());
  for (const char *expected :
       {"EXIF:Rating=3", "xmp:rating=3", "xmp:ratingpercent=50", "EXIF:GPSLatitude=-33.50000000", "EXIF:GPSLatitudeRef=S",
        "EXIF:GPSLongitude=151.25000000", "EXIF:GPSLongitudeRef=E", "XMP:GPSLatitude=-33.50000000",
        "EXIF:GPSAltitude=12.500000", "EXIF:GPSAltitudeRef=Below Sea Level", "EXIF:GPSSpeed=36.000000",
        "EXIF:GPSSpeedRef=KM"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << lines.join('\n').toStdString();
  }
  TTagAssignmentFlags imperial = AllBlocks();
  imperial.LengthUnit = 1;
  EXPECT_TRUE(Lines(*record, S::ImageFile, imperial).contains("EXIF:GPSSpeed=22.369363"));

  TImageDataPtr rated = EmptyRecord();
  for (int source : {SourceExif, SourceXmp}) rated->GetItem(T::Rating).SetSourceValue(source, Variant(3));
  rated->GetItem(T::Rating).SetCurrent(Variant(3));
  rated->SetValue(T::Rating, Variant(0));
  const QStringList cleared = Lines(*rated, S::ImageFile, AllBlocks());
  EXPECT_TRUE(cleared.contains("xmp:rating="));
  EXPECT_TRUE(cleared.contains("EXIF:Rating="));
  EXPECT_FALSE(cleared.contains("EXIF:Rating=0"));
}

TEST(CollectTagAssignments, ListsWriteTheDifferenceSoThatARepeatAddsNothing) {
  struct Case {
    const char *stored;
    const char *current;
    QStringList expected;
  };
  const Case cases[] = {
      {"a\nb\nc", "a\nb\nc\nd", {"IPTC:Keywords-=d [cp]", "IPTC:Keywords+=d [cp]"}},
      // An added entry goes where the list has it: the entries behind it are added again after it.
      {"Alpha\nDelta", "Alpha\nBeta\nDelta",
       {"IPTC:Keywords-=Beta [cp]", "IPTC:Keywords+=Beta [cp]", "IPTC:Keywords-=Delta [cp]", "IPTC:Keywords+=Delta [cp]"}},
      {"a\nb\nc", "a\nc", {"IPTC:Keywords-=b [cp]"}},
      {"a\nb", "c", {"IPTC:Keywords=c [cp]"}},
      // Entries the side holds unread stay.
      {"", "a", {"IPTC:Keywords-=a [cp]", "IPTC:Keywords+=a [cp]"}},
      {"a", "", {"IPTC:Keywords= [cp]"}},
  };
  for (const Case &c : cases) {
    TImageDataPtr record = EmptyRecord();
    Stored(*record, T::IptcKeywords, QString::fromUtf8(c.stored), {SourceIptc});
    record->SetValue(T::IptcKeywords, Variant(QString::fromUtf8(c.current)));
    TTagAssignmentFlags flags = AllBlocks();
    flags.WriteXmp = false;
    EXPECT_EQ(Lines(*record, S::ImageFile, flags), c.expected) << c.current;
  }
}

// Clearing a list of a file whose IPTC texts are in the code page must not label them UTF-8.
TEST(CollectTagAssignments, ClearingAnIptcListKeepsTheCodePageOfTheOtherTexts) {
  QTemporaryDir folder;
  const QString image = folder.filePath("latin.jpg");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"), image));
  const TRunResult prepared = RunAndCapture("exiftool", {"-q", "-overwrite_original", "-IPTC:all=", "-charset",
                                                         "iptc=cp1252", QStringLiteral(u"-IPTC:City=Zürich"),
                                                         "-IPTC:Keywords=k1", image}, quorvel::test::kChildWaitMs);
  ASSERT_EQ(prepared.ExitCode, 0u) << prepared.Errors.toStdString();

  TFileFormatOptions options(TFileFormatGroupType::Jpeg);
  options.SetOption(TFileFormatOption::WriteIPTCCharactersAsIs, true);
  options.SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, false);
  TImageDataPtr record = EmptyRecord();
  record->FHasIptc = true;
  record->FIptcIsUnicode = false;
  Stored(*record, T::IptcCity, QStringLiteral(u"Zürich"), {SourceIptc});
  Stored(*record, T::IptcKeywords, "k1", {SourceIptc});
  record->SetValue(T::IptcKeywords, Variant(QString()));
  TTagAssignmentFlags flags = AllBlocks();
  flags.WriteXmp = false;

  TExifToolParams params(1252);
  CollectTagAssignments(params, *record, S::ImageFile, &options, flags);
  params.AddOptions(true, false, false);
  const TRunResult run = test::RunArgumentFile(params, folder.filePath("et1.arg"), image);
  ASSERT_TRUE(run.Exited());
  ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();

  const QJsonObject tags = test::ExifToolTags(image, {"-j", "-G1", "-charset", "iptc=cp1252"});
  EXPECT_EQ(tags.value("IPTC:City").toString(), QStringLiteral(u"Zürich"));
  EXPECT_FALSE(tags.contains("IPTC:CodedCharacterSet"));
  EXPECT_FALSE(tags.contains("IPTC:Keywords"));
}

TEST(CollectTagAssignments, ChangingTheIptcCodingRewritesEveryIptcText) {
  TFileFormatOptions options(TFileFormatGroupType::Jpeg);
  options.SetOption(TFileFormatOption::WriteIPTCCharactersAsIs, false);
  options.SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, true);
  TImageDataPtr record = EmptyRecord();
  record->FHasIptc = true;
  record->FIptcIsUnicode = false;
  Stored(*record, T::IptcState, "Bayern", {SourceIptc});
  Stored(*record, T::IptcKeywords, "x\ny", {SourceIptc});
  record->SetValue(T::IptcCity, Variant(QStringLiteral("München")));
  TTagAssignmentFlags flags = AllBlocks();
  flags.WriteXmp = false;
  const QStringList lines = Lines(*record, S::ImageFile, flags, &options);
  for (const char *expected : {"IPTC:City=München", "IPTC:Province-State=Bayern", "IPTC:Keywords=", "IPTC:Keywords=x",
                               "IPTC:Keywords=y"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << lines.join('\n').toStdString();
  }
  EXPECT_TRUE(lines.filter("[cp]").isEmpty());

  // Back from UTF-8 to the code page: the list is deleted and rewritten in the second command.
  options.SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, false);
  record->FIptcIsUnicode = true;
  const QStringList back = Lines(*record, S::ImageFile, flags, &options);
  EXPECT_EQ(back.filter("IPTC:Keywords"),
            (QStringList{"IPTC:Keywords= [cp]", "IPTC:Keywords=x [cp]", "IPTC:Keywords=y [cp]"}));
  EXPECT_EQ(back.filter("IPTC:").filter("[cp]"), back.filter("IPTC:"));

  // A format without options asks for no other coding: the changed text alone, in the file's.
  EXPECT_EQ(Lines(*record, S::ImageFile, flags), QStringList{"IPTC:City=München"});
}

TEST(CollectTagAssignments, TargetsLimitWhatIsWritten) {
  TImageDataPtr record = EmptyRecord(QStringLiteral("/p/raw.crw"));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("k")));
  record->SetValue(T::Rating, Variant(2));
  record->SetTimeZone(5.5 / 24);
  TTagAssignmentFlags flags;
  flags.WriteExif = true;
  flags.TimeZoneSaveToExif = true;
  EXPECT_EQ(Lines(*record, S::CrwFile, flags),
            (QStringList{"DateTimeOriginal=", "EXIF:TimeZoneOffset=5", "EXIF:Rating=2"}));

  TTagAssignmentFlags zoneOff = flags;
  zoneOff.TimeZoneSaveToExif = false;
  EXPECT_TRUE(Lines(*record, S::CrwFile, zoneOff).contains("EXIF:TimeZoneOffset="));

  TTagAssignmentFlags template_;
  template_.WriteXmp = template_.WriteIptc = true;
  template_.AlwaysWrite = ItemTypeBit(T::IptcCity) | ItemTypeBit(T::IptcKeywords) | ItemTypeBit(T::GpsDate);
  EXPECT_EQ(Lines(*record, S::TemplateFile, template_), (QStringList{"XMP:City=Oslo", "XMP-dc:Subject=k"}));
}

TEST(CollectTagAssignments, DestinationOnlyWhereTheFileHadOneOrWhenAsked) {
  TImageDataPtr record = EmptyRecord();
  record->SetPosition(false, 1, 10, 20, 1000, 11, 21, false);
  TTagAssignmentFlags flags = AllBlocks();
  EXPECT_TRUE(Lines(*record, S::ImageFile, flags).filter("GPSDest").isEmpty());
  flags.SaveLookAtPos = true;
  EXPECT_TRUE(Lines(*record, S::ImageFile, flags).contains("EXIF:GPSDestLatitude=11.00000000"));
}

}  // namespace
}  // namespace quorvel
