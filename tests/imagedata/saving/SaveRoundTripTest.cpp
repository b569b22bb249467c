// Saves with the real ExifTool on copies of real files and on PNG, WebP, HEIC and CR3 files made here,
// compared tag by tag with exiftool before and after: a save changes what the user changed and what it
// adds by design, and nothing else; a file another program changed keeps that change; a save that fails
// leaves the file as it was.
#include "../Cr3File.h"
#include "../ExifToolJson.h"
#include "../PngChunks.h"
#include "SaveFixture.h"
#include "TagComparison.h"

#include "common/files/Process.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "settings/Settings.h"
#include "support/ReadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QImage>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

using T = TImageDataItemType;

using test::ExifToolRewrites;
using test::ReadFile;
using test::Report;

double Number(const QJsonObject &tags, const char *key) { return tags.value(QLatin1String(key)).toVariant().toDouble(); }
using test::Tag;

// The tags every made file starts with: EXIF dates, colour space, author, and an XMP date of its own
// (which a PNG, whose EXIF values are text, holds alone).
const QStringList kMadeTags = {"-EXIF:ModifyDate=2016:05:06 07:08:09", "-EXIF:DateTimeOriginal=2016:05:06 07:08:09",
                               "-EXIF:ColorSpace=sRGB", "-EXIF:Artist=Ann Bee", "-EXIF:Copyright=2016 Ann Bee",
                               "-XMP-exif:DateTimeOriginal=2004:03:02 01:02:03"};

class SaveRoundTripTest : public test::SaveFixture {
 protected:
  // A picture of the format, with the made tags; a PNG keeps its EXIF values as text.
  QString Made(const QString &name) {
    const QString file = folder.Path(name);
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    bool ok = false;
    if (name.endsWith(".heic")) {
      const QString png = file + ".png";
      ok = image.save(png, "PNG") &&
           RunAndCapture(QStringLiteral("heif-enc"), {QStringLiteral("-o"), file, png}, 60000).ExitCode == 0;
    } else {
      ok = image.save(file);
    }
    if (name.endsWith(".png")) {
      ok = ok && ExifToolRewrites({"-XMP-exif:DateTimeOriginal=2004:03:02 01:02:03", file}) &&
           test::AddExifTextProperties(
               file, {{"exif:DateTime", "2016:05:06 07:08:09"}, {"exif:ColorSpace", "1"}, {"exif:Artist", "Ann Bee"}});
    } else {
      ok = ok && ExifToolRewrites(kMadeTags + QStringList{file});
    }
    EXPECT_TRUE(ok) << name.toStdString();
    return file;
  }

  bool Save(TImageData &record, TImageDataLogItems &log) {
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(record.GetFileName());
    return record.Save(settings->SaveArgs(options.get(), &log));
  }
};

// What a caption, keywords and a position write, and what a save adds to a file by design: the IPTC
// record's own entries, ExifTool's digest of it, and the GPS date that goes with a new position.
const QStringList kUserTags = {"IFD0:ImageDescription", "XMP-dc:Description", "IPTC:Caption-Abstract", "XMP-dc:Subject",
                               "IPTC:Keywords",         "GPS:*",              "XMP-exif:GPS*",         "IPTC:CodedCharacterSet",
                               "IPTC:ApplicationRecordVersion", "IPTC:EnvelopeRecordVersion", "Photoshop:IPTCDigest"};

// The entries ExifTool gives an EXIF block it makes for a file that had none.
const QStringList kNewExifBlock = {"IFD0:XResolution", "IFD0:YResolution", "IFD0:ResolutionUnit", "IFD0:YCbCrPositioning"};

TEST_F(SaveRoundTripTest, ASaveChangesWhatTheUserChangedAndNothingElse) {
  struct Case {
    QString file;
    QStringList alsoAllowed;  // for files without XMP: the copy block's XMP, by design
  };
  const std::vector<Case> cases = {
      {Fixture("images/Canon.jpg", "canon.jpg"), {"XMP-*"}},
      {Fixture("images/GPS.jpg", "gps.jpg"), {"XMP-*"}},
      {Fixture("images/XMP.jpg", "xmp.jpg"), {}},
      {Fixture("previews/cheers_1440x960.heic", "cheers.heic"), QStringList{"XMP-*"} + kNewExifBlock},
      {Made("made.png"), {}},
      {Made("made.webp"), {}},
      {Made("made.heic"), {}},
  };
  const QString caption = QStringLiteral(u"Über den Wolken");
  const QString keywords = QStringLiteral("sky\nclouds");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const std::map<QString, QString> before = test::TagLines(c.file);
    const QByteArray pngBefore = c.file.endsWith(".png") ? ReadFile(c.file) : QByteArray();
    TImageDataPtr record = Load(c.file);
    record->SetValue(T::IptcCaption, Variant(caption));
    record->SetValue(T::IptcKeywords, Variant(keywords));
    record->SetPosition(false, 1, -33.5, 151.25, 1000, 1000, 1000, false);
    TImageDataLogItems log;
    EXPECT_TRUE(Save(*record, log)) << Report(log);
    const std::map<QString, QString> after = test::TagLines(c.file);
    const QStringList unexpected = test::UnexpectedChanges(before, after, kUserTags + c.alsoAllowed);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
    if (!pngBefore.isEmpty()) {
      // The EXIF values stay where they were: no block of their own besides them.
      const QList<QByteArray> chunks = test::PngChunkTypes(ReadFile(c.file));
      EXPECT_FALSE(chunks.contains("eXIf")) << chunks.join(' ').toStdString();
      EXPECT_EQ(chunks.count("tEXt"), test::PngChunkTypes(pngBefore).count("tEXt"));
    }
    // The program reads back what it wrote.
    TImageDataPtr reread = Load(c.file);
    EXPECT_EQ(VariantText(reread->GetValue(T::IptcCaption)), caption);
    QStringList read = VariantText(reread->GetValue(T::IptcKeywords)).split(u'\n');
    read.sort();
    EXPECT_EQ(read, (QStringList{"clouds", "sky"}));
    EXPECT_NEAR(reread->GetLatitude(0), -33.5, 1e-7);
    EXPECT_NEAR(reread->GetLongitude(0), 151.25, 1e-7);
  }
}

// Raw files saved into themselves (no sidecar, XMP only where the file holds it): a CR3 holds no IPTC and
// takes the keywords as XMP subjects, a RAF keeps them in the IPTC of the JPEG it embeds. Each reads back
// what the save wrote, so that the next save replaces the list instead of adding to it.
TEST_F(SaveRoundTripTest, ARawSavedIntoItselfReadsBackItsKeywords) {
  const QString cr3 = folder.Path("IMG_0001.CR3");
  ASSERT_TRUE(test::WriteCr3(cr3, test::CameraCr3Parts()));
  struct Case {
    QString file;
    TFileFormatGroupType group;
    const char *written;  // the tag the keywords go to
    const char *absent;   // a tag the file cannot hold
  };
  const Case cases[] = {{cr3, TFileFormatGroupType::RawCanon, "XMP-dc:Subject", "IPTC:Keywords"},
                        {Fixture("images/FujiFilm.raf", "fuji.raf"), TFileFormatGroupType::RawFuji, "IPTC:Keywords",
                         "XMP-dc:Subject"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    Options(c.group).SetOption(TFileFormatOption::UseSidecarFile, false);
    for (const QString &keywords : {QStringLiteral("kw1\nkw2"), QStringLiteral("kw2\nkw3")}) {
      SCOPED_TRACE(keywords.toStdString());
      TImageDataPtr record = Load(c.file);
      record->SetValue(T::IptcKeywords, Variant(keywords));
      TImageDataLogItems log;
      ASSERT_TRUE(Save(*record, log)) << Report(log);
      const QJsonObject tags = test::ExifToolTags(c.file, {"-j", "-G1"});
      EXPECT_EQ(Tag(tags, c.written), keywords);
      EXPECT_EQ(Tag(tags, c.absent), "");
      EXPECT_EQ(VariantText(Load(c.file)->GetValue(T::IptcKeywords)), keywords);
    }
  }
}

// A direction is written with the digits it holds, so the group it fills agrees with the one it came
// from, and the next save finds nothing to copy back.
TEST_F(SaveRoundTripTest, ADirectionKeepsItsDigitsThroughTwoSaves) {
  const QString file = folder.Path("direction.jpg");
  QImage(32, 24, QImage::Format_RGB32).save(file);
  ASSERT_TRUE(ExifToolRewrites({"-GPSLatitude=47.5", "-GPSLatitudeRef=N", "-GPSLongitude=8.25", "-GPSLongitudeRef=E",
                        "-GPSImgDirection=23.25405093", "-GPSImgDirectionRef=T", "-XMP-dc:Title=Tower", file}));
  const double stored = Number(test::ExifToolTags(file), "GPS:GPSImgDirection");
  for (const char *text : {"first", "second"}) {
    SCOPED_TRACE(text);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QString::fromLatin1(text)));
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    const QJsonObject tags = test::ExifToolTags(file);
    EXPECT_NEAR(Number(tags, "XMP-exif:GPSImgDirection"), 23.25405093, 1e-8);
    EXPECT_EQ(Number(tags, "GPS:GPSImgDirection"), stored);
  }
}

// The taken date moved by a shift, with its copies: the EXIF create and modify dates and the XMP
// copies an earlier save made of them end on the same date and time.
TEST_F(SaveRoundTripTest, DateCopiesAgreeAcrossTheGroups) {
  const QString file = folder.Path("dates.jpg");
  QImage(32, 24, QImage::Format_RGB32).save(file);
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:DateTimeOriginal=2019:01:02 03:04:05", "-EXIF:CreateDate=2019:01:02 03:04:06",
                        "-EXIF:ModifyDate=2019:02:03 04:05:06", "-XMP-exif:DateTimeOriginal=2019:01:02 03:04:05",
                        "-XMP-xmp:CreateDate=2019:01:02 03:04:06", "-XMP-xmp:ModifyDate=2019:02:03 04:05:06", file}));
  TImageDataPtr record = Load(file);
  record->SetTakenDateShift(1.0 / 24);
  TImageDataLogItems log;
  ASSERT_TRUE(Save(*record, log)) << Report(log);
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
  for (const char *key : {"ExifIFD:DateTimeOriginal", "ExifIFD:CreateDate", "IFD0:ModifyDate", "XMP-exif:DateTimeOriginal",
                          "XMP-xmp:CreateDate", "XMP-xmp:ModifyDate"}) {
    EXPECT_EQ(Tag(tags, key).left(19), "2019:01:02 04:04:05") << key;
  }
}

// The zone the user gave when asked is written with the date: the next read knows it. (An XMP date
// without a zone beside an EXIF one takes its zone from their difference: here XMP holds it alone.)
TEST_F(SaveRoundTripTest, TheZoneGivenIsWrittenWithTheDate) {
  const QString file = folder.Path("zone.jpg");
  QImage(32, 24, QImage::Format_RGB32).save(file);
  ASSERT_TRUE(ExifToolRewrites({"-XMP-exif:DateTimeOriginal=2020:06:07 08:09:10", file}));
  TImageDataPtr record = Load(file);
  ASSERT_FALSE(record->IsTakenDateZoneKnown());
  record->SetValue(T::Rating, Variant(4));
  record->SetTimeZone(2.0 / 24);
  TImageDataLogItems log;
  ASSERT_TRUE(Save(*record, log)) << Report(log);
  EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "XMP-exif:DateTimeOriginal"), "2020:06:07 08:09:10+02:00");
  TImageDataPtr reread = Load(file);
  EXPECT_TRUE(reread->IsTakenDateZoneKnown());
  EXPECT_NEAR(reread->TakenDateZone(), 2.0 / 24, 1e-9);
}

// Another program changed the file between the read and the save: its change stays, the user's goes on
// top, and the log says so.
TEST_F(SaveRoundTripTest, AFileChangedByAnotherProgramKeepsThatChange) {
  struct Case {
    const char *name;
    std::function<bool(const QString &file)> change;
    const char *artist;
    const char *copyright;
  };
  const Case cases[] = {
      {"tag written", [](const QString &file) { return ExifToolRewrites({"-EXIF:Artist=Other Hand", file}); }, "Other Hand",
       "2016 Ann Bee"},
      {"file replaced",
       [this](const QString &file) {
         const QString other = Made("other.webp");
         return ExifToolRewrites({"-EXIF:Artist=Cy Dee", "-EXIF:Copyright=2020 Cy Dee", other}) && QFile::remove(file) &&
                QFile::rename(other, file);
       },
       "Cy Dee", "2020 Cy Dee"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Made(QStringLiteral("changed-%1.webp").arg(&c - cases));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Ours")));
    ASSERT_TRUE(c.change(file));
    const std::map<QString, QString> before = test::TagLines(file);
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    EXPECT_TRUE(record->FLastSaveWarning);
    EXPECT_TRUE(Report(log).find("changed by another program") != std::string::npos) << Report(log);
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "IFD0:Artist"), c.artist);
    EXPECT_EQ(Tag(tags, "IFD0:Copyright"), c.copyright);
    EXPECT_EQ(Tag(tags, "XMP-dc:Description"), "Ours");
    const QStringList unexpected = test::UnexpectedChanges(before, test::TagLines(file), kUserTags);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
  }
}

// Another program wrote a field the user changed too: the user's value goes on top, and the log's word
// of the other program's change names the field and both values and is marked for the user to see; a
// field the user left alone keeps the other program's value, which the log does not count as replaced.
TEST_F(SaveRoundTripTest, AValueOfAnotherProgramThatTheUsersReplacesIsNamed) {
  struct Case {
    const char *name;
    QStringList outside;
    const char *named;  // in the log's word; null: nothing was replaced
  };
  const Case cases[] = {
      {"the same field", {"-XMP-dc:Description=Theirs", "-EXIF:ImageDescription=Theirs"},
       "Caption: \"Theirs\" is replaced by \"Mine\""},
      {"another field", {"-XMP-photoshop:City=Theirs"}, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Made(QStringLiteral("overwritten-%1.jpg").arg(&c - cases));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Mine")));
    ASSERT_TRUE(ExifToolRewrites(c.outside + QStringList{file}));
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    EXPECT_TRUE(Report(log).find("changed by another program") != std::string::npos) << Report(log);
    EXPECT_EQ(log.GetOverwriteCount(), c.named ? 1 : 0) << Report(log);
    if (c.named) {
      EXPECT_TRUE(Report(log).find(c.named) != std::string::npos) << Report(log);
    }
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "XMP-dc:Description"), "Mine");
    EXPECT_EQ(Tag(tags, "XMP-photoshop:City"), c.named ? "" : "Theirs");
  }
}

// Another picture put in a photo's place since it was read (another camera's, or another shot of the
// same camera, exposed otherwise): the save writes nothing into it, says why, and the record keeps its
// change for the picture it was made to. New dates alone are a metadata program's change (see above).
TEST_F(SaveRoundTripTest, AFileThatHoldsAnotherPictureNowIsNotWritten) {
  const auto Shot = [this](const QString &name, const QString &exposure) {
    const QString file = Made(name);
    return ExifToolRewrites({"-EXIF:Make=Cam", "-EXIF:ExposureTime=" + exposure, file}) ? file : QString();
  };
  struct Case {
    const char *name;
    std::function<QString()> photo;  // the photo read
    std::function<QString()> other;  // the picture moved over it
    const char *told;
  };
  const Case cases[] = {
      {"another camera", [this] { return Fixture("images/Pentax.jpg", "Pentax_K10D.jpg"); },
       [this] { return Fixture("images/FujiFilm.jpg", "DSCF0001.jpg"); },
       "camera \"PENTAX Corporation PENTAX K10D\" → \"FUJIFILM FinePix2400Zoom\""},
      // The make is said once where the model repeats it.
      {"a camera whose model names its make", [this] { return Fixture("images/Canon.jpg", "IMG_0001.jpg"); },
       [this] { return Fixture("images/Pentax.jpg", "IMGP0001.jpg"); },
       "camera \"Canon EOS DIGITAL REBEL\" → \"PENTAX Corporation PENTAX K10D\""},
      {"another shot", [Shot] { return Shot("shot.jpg", "1/100"); }, [Shot] { return Shot("later.jpg", "1/250"); },
       "exposure "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = c.photo();
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Mine")));
    const QString other = c.other();
    ASSERT_FALSE(other.isEmpty());
    ASSERT_TRUE(QFile::remove(file) && QFile::rename(other, file));
    const QByteArray before = test::ReadFile(file);
    TImageDataLogItems log;
    EXPECT_FALSE(Save(*record, log)) << Report(log);
    EXPECT_EQ(log.GetErrorCount(), 1) << Report(log);
    EXPECT_TRUE(Report(log).find("holds another picture than the one these changes were made to") != std::string::npos)
        << Report(log);
    EXPECT_TRUE(Report(log).find(c.told) != std::string::npos) << Report(log);
    EXPECT_EQ(test::ReadFile(file), before);
    EXPECT_TRUE(record->HasChanges());
    EXPECT_EQ(VariantText(record->GetValue(T::IptcCaption)), "Mine");
  }
}

// A keyword list changed by the user and by another program: the user's removal and addition are
// applied to the file's list as it is now, so the other program's keyword stays.
TEST_F(SaveRoundTripTest, AListChangedByBothKeepsTheOtherProgramsEntries) {
  const QString file = Made("keywords.webp");
  ASSERT_TRUE(ExifToolRewrites({"-XMP-dc:Subject=kept", "-XMP-dc:Subject=dropped", file}));
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("kept\nmine")));
  ASSERT_TRUE(ExifToolRewrites({"-XMP-dc:Subject+=theirs", file}));
  TImageDataLogItems log;
  ASSERT_TRUE(Save(*record, log)) << Report(log);
  QStringList subjects;
  for (const QJsonValue &value : test::ExifToolTags(file, {"-j", "-G1"})["XMP-dc:Subject"].toArray())
    subjects << value.toString();
  subjects.sort();
  EXPECT_EQ(subjects, QStringList({"kept", "mine", "theirs"}));
}

// A record changed again while its first save ran goes to the queue with the stamp of its first read:
// its second save finds the file written by the first, which is no other program's change.
TEST_F(SaveRoundTripTest, ASecondSaveOfTheSameRecordIsNoForeignChange) {
  const QString file = Made("twice.webp");
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  TImageDataPtr second = TImageData::CreateCopy(*record, false);
  TImageDataLogItems first;
  ASSERT_TRUE(Save(*record, first)) << Report(first);
  second->SetValue(T::IptcCountry, Variant(QStringLiteral("Peru")));
  TImageDataLogItems log;
  ASSERT_TRUE(Save(*second, log)) << Report(log);
  EXPECT_TRUE(Report(log).find("changed by another program") == std::string::npos) << Report(log);
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
  EXPECT_EQ(Tag(tags, "XMP-photoshop:City"), "Lima");
  EXPECT_EQ(Tag(tags, "XMP-photoshop:Country"), "Peru");
}

// A caption saved into a file with IPTC, written in a code page (a command of its own after the XMP's)
// or as UTF-8: a digest of the IPTC that the file holds is brought up to date, so that other programs
// do not take the IPTC for stale; a file without one gets none. The IPTC of a file may be spread over
// several APP13 segments, or hold no value but its record version (as a photo editor leaves it).
TEST_F(SaveRoundTripTest, ASaveLeavesTheIptcDigestCurrent) {
  struct Case {
    const char *fixture;
    QStringList prepare;  // ExifTool arguments applied to the copy first
    bool utf8;
    bool digest;  // the file holds a digest afterwards
  };
  const QStringList current = {"-Photoshop:IPTCDigest=new"};
  const Case cases[] = {
      {"images/IPTC.jpg", {}, false, true},
      {"images/IPTC.jpg", current, false, true},
      {"images/IPTC.jpg", current, true, true},
      {"images/ExifTool.jpg", {}, false, true},
      {"images/MWG.jpg", {}, false, false},
      {"images/ExifTool.tif", {}, false, false},
      {"images/ExifTool.tif", current, false, true},
      {"more/IptcSplitApp13.jpg", {}, false, true},
      {"more/phone_no_xmp.jpg", {"-IPTC:ApplicationRecordVersion=4", "-Photoshop:IPTCDigest=new"}, false, true},
      {"more/phone_no_xmp.jpg", {"-IPTC:ApplicationRecordVersion=4", "-Photoshop:IPTCDigest=new"}, true, true},
      {"more/phone_no_xmp.jpg", {}, false, false},  // no IPTC before
  };
  for (const Case &c : cases) {
    const QString name =
        QStringLiteral("digest%1-%2").arg(&c - cases).arg(QFileInfo(QString::fromLatin1(c.fixture)).fileName());
    SCOPED_TRACE(name.toStdString());
    const QString file = Fixture(QString::fromLatin1(c.fixture), name);
    if (!c.prepare.isEmpty()) {
      ASSERT_TRUE(ExifToolRewrites(c.prepare + QStringList{file}));
    }
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, c.utf8);
    Options(TFileFormatGroupType::Tiff).SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, c.utf8);
    TImageDataPtr record = Load(file);
    record->SetIptcCodePage(1252);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral(u"Neue Beschreibung für heute")));
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    const TRunResult check = RunAndCapture(QStringLiteral("exiftool"), {"-validate", "-warning", "-a", file}, 60000);
    EXPECT_FALSE(check.Output.contains("IPTCDigest")) << check.Output.toStdString();
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-All", "-CurrentIPTCDigest"});
    EXPECT_EQ(tags.contains("Photoshop:IPTCDigest"), c.digest);
    if (c.digest) {
      EXPECT_EQ(Tag(tags, "Photoshop:IPTCDigest"), Tag(tags, "File:CurrentIPTCDigest"));
    }
    EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), QStringLiteral(u"Neue Beschreibung für heute"));
  }
}

// A file without XMP gets a copy of its data there with the save's values on top: a single value
// replaces the copied one, and a list ends as the user left it, whether the save sets it whole or adds
// and removes entries.
TEST_F(SaveRoundTripTest, TheCopyIntoXmpOfAFileWithoutItEndsWithTheSavedValues) {
  struct Case {
    T field;
    const char *value;
    const char *caption;  // XMP-dc:Description afterwards
    const char *subject;  // XMP-dc:Subject afterwards
    const char *creator;  // XMP-dc:Creator afterwards
  };
  const Case cases[] = {
      {T::IptcCaption, "New", "New", "a\nb\nc", "Ann"},
      {T::IptcKeywords, "b\nc\nd", "Old", "b\nc\nd", "Ann"},  // a removal and an addition
      {T::IptcKeywords, "x", "Old", "x", "Ann"},                // set whole
      {T::IptcByline, "Bob", "Old", "a\nb\nc", "Bob"},
  };
  for (const Case &c : cases) {
    const QString file = Fixture(QStringLiteral("images/Canon.jpg"), QStringLiteral("copy%1.jpg").arg(&c - cases));
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(ExifToolRewrites({"-XMP:all=", "-IPTC:Keywords=a", "-IPTC:Keywords=b", "-IPTC:Keywords=c",
                                  "-IPTC:Caption-Abstract=Old", "-EXIF:Artist=Ann", file}));
    TImageDataPtr record = Load(file);
    record->SetValue(c.field, Variant(QString::fromUtf8(c.value)));
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "XMP-dc:Description"), c.caption);
    EXPECT_EQ(Tag(tags, "XMP-dc:Subject"), c.subject);
    EXPECT_EQ(Tag(tags, "XMP-dc:Creator"), c.creator);
  }
}

// A name with a line break goes to the ExifTool kept open as a C-string line; one that also holds a "$",
// which such a line cannot carry, to an ExifTool of its own.
TEST_F(SaveRoundTripTest, FileNamesWithLineBreaksAreWritten) {
  for (const char *name : {"two\nlines.jpg", "two\n$lines@.jpg"}) {
    SCOPED_TRACE(name);
    const QString file = folder.Path(QString::fromLatin1(name));
    QImage(32, 24, QImage::Format_RGB32).save(file, "JPEG");
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Split")));
    TImageDataLogItems log;
    ASSERT_TRUE(Save(*record, log)) << Report(log);
    EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "XMP-dc:Description"), "Split");
  }
}

// A save of three commands whose second fails (an EXIF entry of an unknown format: ExifTool cannot
// rewrite the block) while the first and the third would write: the file stays byte for byte as it
// was, and the log says the save was undone.
TEST_F(SaveRoundTripTest, ASaveWhoseSecondCommandFailsLeavesTheFileAsItWas) {
  const QString file = folder.Path("broken.jpg");
  QImage(32, 24, QImage::Format_RGB32).save(file);
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:Make=Cam", "-EXIF:Artist=Ann Bee", file}));
  QByteArray bytes = ReadFile(file);
  const qsizetype tiff = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
  ASSERT_GT(tiff, 6);
  const bool intel = bytes.mid(tiff, 2) == "II";
  const auto u32 = [&](qsizetype at) {
    return intel ? qFromLittleEndian<quint32>(bytes.constData() + at) : qFromBigEndian<quint32>(bytes.constData() + at);
  };
  const qsizetype entry = tiff + u32(tiff + 4) + 2;
  bytes[entry + 2] = 0;  // the first IFD0 entry's format becomes 0
  bytes[entry + 3] = 0;
  QFile broken(file);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write(bytes) == bytes.size());
  broken.close();
  const QByteArray before = ReadFile(file);

  TImageDataPtr record = Load(file);
  record->SetIptcCodePage(1252);  // the IPTC text goes in the code page: a third command
  record->SetValue(T::IptcCaption, Variant(QStringLiteral(u"Café")));
  TImageDataLogItems log;
  EXPECT_FALSE(Save(*record, log));
  EXPECT_TRUE(record->FLastSaveError);
  const std::string report = Report(log);
  EXPECT_TRUE(report.find("Bad format") != std::string::npos) << report;
  EXPECT_TRUE(report.find("The failed save was undone") != std::string::npos) << report;
  EXPECT_TRUE(ReadFile(file) == before) << report;
  const QStringList left = QDir(folder.Root()).entryList({"broken.jpg?*", ".broken.jpg*"}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

}  // namespace
}  // namespace quorvel
