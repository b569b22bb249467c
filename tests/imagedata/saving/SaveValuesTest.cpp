// Which values a save leaves in a file, read back with the real ExifTool from real files: a changed value
// keeps its old text in no group, the copy into XMP of a file without it included; a value the user did
// not change stays as the file holds it, whatever another file or group holds.
#include "../PngChunks.h"
#include "SaveFixture.h"
#include "TagComparison.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "support/ReadFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace quorvel {
namespace {

using T = TImageDataItemType;

using test::ExifToolRewrites;

// "group:tag: value" of each tag whose value holds one of the texts.
QStringList TagsHolding(const std::map<QString, QString> &tags, const QStringList &texts) {
  QStringList found;
  for (const auto &[key, value] : tags) {
    if (std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return value.contains(text); }))
      found << key + ": " + value;
  }
  return found;
}

class SaveValuesTest : public test::SaveFixture {
 protected:
  // Saves the record; the report of each warning or error the save gave.
  std::string SaveNotices(TImageData &record) {
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(record.GetFileName());
    TImageDataLogItems log;
    record.Save(settings->SaveArgs(options.get(), &log));
    std::string notices;
    for (int i = 0; i < log.GetCount(); ++i) {
      const TImageDataLogItem *item = log.GetItem(i);
      if (item->IsError()) notices += "save failed\n";
      if (item->IsWarning() || item->IsError()) notices += item->GetReportText().toStdString() + "\n";
    }
    return notices;
  }
};

// A camera file without XMP gets a copy of its EXIF, GPS and IPTC values there before the values of the
// save: a changed value keeps its old text in none of the groups the copy fills, XMP-tiff included, and
// the created date the file holds stays its created date.
TEST_F(SaveValuesTest, AChangedValueKeepsItsOldTextInNoGroup) {
  const QString prepared = Fixture(QStringLiteral("images/GPS.jpg"), QStringLiteral("prepared.jpg"));
  // Each old text once in the file, so that a group holding it shows which copy kept it.
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:ImageDescription=Old caption", "-IPTC:Caption-Abstract=Old caption",
                                "-EXIF:Copyright=Old owner", "-IPTC:CopyrightNotice=Old owner",
                                "-EXIF:Artist=Old artist", "-IPTC:By-line=Old byline",
                                "-EXIF:CreateDate=2002:07:13 15:58:29", prepared}));
  ASSERT_EQ(test::Tag(test::ExifToolTags(prepared, {"-j", "-G1"}), "XMP-x:XMPToolkit"), QString());
  const QString created = VariantText(Load(prepared)->GetValue(T::IptcCreatedDate));
  ASSERT_FALSE(created.isEmpty());
  struct Case {
    const char *name;
    std::function<void(TImageData &)> change;
    QString oldText;
    QString newText;
    QStringList groups;  // the tags that hold the new text afterwards (a position: at the start)
  };
  const auto set = [](T field, const char *text) {
    return [field, text](TImageData &record) { record.SetValue(field, Variant(QString::fromUtf8(text))); };
  };
  const Case cases[] = {
      {"caption", set(T::IptcCaption, "New caption"), "Old caption", "New caption",
       {"IFD0:ImageDescription", "IPTC:Caption-Abstract", "XMP-dc:Description"}},
      {"copyright", set(T::IptcCopyright, "New owner"), "Old owner", "New owner",
       {"IFD0:Copyright", "IPTC:CopyrightNotice", "XMP-dc:Rights"}},
      {"artist", set(T::Artist, "New artist"), "Old artist", "New artist", {"IFD0:Artist", "XMP-tiff:Artist"}},
      {"by-line", set(T::IptcByline, "New byline"), "Old byline", "New byline",
       {"IFD0:Artist", "IPTC:By-line", "XMP-dc:Creator"}},
      {"position", [](TImageData &record) { record.SetPosition(false, 1, 10.5, 20.25, 1000, 1000, 1000, false); },
       "54 deg 59' 22.80\"", "10 deg 30' 0.00\"", {"GPS:GPSLatitude", "XMP-exif:GPSLatitude", "Composite:GPSLatitude"}},
      {"taken date",
       [](TImageData &record) {
         record.SetValue(T::ExifTakenDate, Variant::FromDate(QDate(1899, 12, 30).daysTo(QDate(2010, 1, 2)) + 0.5));
       },
       "2002:07:13 15:58:28", "2010:01:02 12:00:00", {"ExifIFD:DateTimeOriginal", "XMP-exif:DateTimeOriginal"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder.Path(QStringLiteral("%1.jpg").arg(QString::fromLatin1(c.name)));
    ASSERT_TRUE(QFile::copy(prepared, file));
    TImageDataPtr record = Load(file);
    c.change(*record);
    ASSERT_EQ(Save(*record), "");
    const std::map<QString, QString> after = test::TagLines(file);
    const QStringList old = TagsHolding(after, {c.oldText});
    EXPECT_TRUE(old.isEmpty()) << old.join(u'\n').toStdString();
    for (const QString &key : c.groups) {
      const auto found = after.find(key);
      EXPECT_TRUE(found != after.end() && found->second.startsWith(c.newText))
          << key.toStdString() << ": " << (found == after.end() ? "(none)" : found->second.toStdString());
    }
    EXPECT_EQ(VariantText(Load(file)->GetValue(T::IptcCreatedDate)), created);
  }
}

// A phone's JPEG without XMP: the copy of its EXIF into XMP that its first save makes takes the photo's
// values and none of its thumbnail's, whose directory alone states a size and a compression.
TEST_F(SaveValuesTest, TheThumbnailsSizeStaysOutOfTheCopyIntoXmp) {
  const QString file = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), QStringLiteral("phone.jpg"));
  const std::map<QString, QString> before = test::TagLines(file);
  ASSERT_EQ(before.at("IFD1:ImageWidth"), "512");
  ASSERT_EQ(before.count("XMP-x:XMPToolkit"), 0u);
  // What ExifTool's copy of every EXIF directory gives the file.
  const QString copied = folder.Path(QStringLiteral("copied.jpg"));
  ASSERT_TRUE(QFile::copy(file, copied));
  ASSERT_TRUE(ExifToolRewrites({"-tagsFromFile", "@", "-XMP:all<EXIF:all", copied}));

  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("Paris")));
  ASSERT_EQ(Save(*record), "");
  const std::map<QString, QString> after = test::TagLines(file);
  for (const auto &[key, photo] : {std::pair{"XMP-tiff:ImageWidth", "4032"}, std::pair{"XMP-tiff:ImageHeight", "3024"},
                                   std::pair{"XMP-tiff:Compression", ""}}) {
    const auto found = after.find(QString::fromLatin1(key));
    EXPECT_TRUE(found == after.end() || found->second == QString::fromLatin1(photo))
        << key << ": " << found->second.toStdString();
  }
  // Every other tag of the copy is there (the save's own values write some more exactly), but for blank
  // texts (the phone's user comment), which are none of the photo's.
  const QStringList thumbnailOnly = {"XMP-tiff:ImageWidth", "XMP-tiff:ImageHeight", "XMP-tiff:Compression"};
  for (const auto &[key, value] : test::TagLines(copied)) {
    if (key.startsWith("XMP-") && !thumbnailOnly.contains(key) && !value.trimmed().isEmpty()) {
      EXPECT_EQ(after.count(key), 1u) << key.toStdString();
    }
  }
  EXPECT_EQ(after.at("XMP-dc:Description"), "Paris");
  // The phone's height of 0 below sea level stays below.
  EXPECT_EQ(after.at("XMP-exif:GPSAltitudeRef"), "Below Sea Level");
}

// Other programs copy the EXIF caption and copyright into XMP's tiff properties as well, and a sidecar
// made of an image's metadata holds such copies: a change of the caption and the copyright reaches them,
// also from a record the queue stored, and a cleared value leaves none of its old text.
TEST_F(SaveValuesTest, TheXmpCopiesOfCaptionAndCopyrightFollowTheirChange) {
  const QString prepared = Fixture(QStringLiteral("images/Canon.jpg"), QStringLiteral("copies.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:ImageDescription=Old caption", "-EXIF:Copyright=Old owner", prepared}));
  struct Case {
    const char *name;
    bool embedded;  // the image holds XMP with the tiff copies; else a sidecar is made of it
    bool stored;    // the changed record is saved from its stream record
    QString caption;
    QString copyright;
  };
  const Case cases[] = {
      {"embedded, changed", true, false, "New caption", "New owner"},
      {"embedded, cleared", true, false, "", ""},
      {"embedded, changed, stored", true, true, "New caption", "New owner"},
      {"new sidecar, changed", false, false, "New caption", "New owner"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("copies%1").arg(&c - cases);
    const QString file = folder.Path(name + QStringLiteral(".jpg"));
    const QString sidecar = folder.Path(name + QStringLiteral(".xmp"));
    ASSERT_TRUE(QFile::copy(prepared, file));
    if (c.embedded) {
      ASSERT_TRUE(ExifToolRewrites({"-XMP-tiff:ImageDescription=Old caption", "-XMP-tiff:Copyright=Old owner",
                                    "-XMP-dc:Description=Old caption", "-XMP-dc:Rights=Old owner", file}));
    }
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, !c.embedded);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(c.caption));
    record->SetValue(T::IptcCopyright, Variant(c.copyright));
    if (c.stored) {
      QBuffer stream;
      stream.open(QIODevice::ReadWrite);
      record->SaveToStream(stream);
      stream.seek(0);
      record = TImageData::CreateEmpty();
      record->LoadFromStream(stream);
    }
    ASSERT_EQ(Save(*record), "");
    QStringList old;
    for (const QString &written : {file, sidecar}) {
      if (QFile::exists(written)) old << TagsHolding(test::TagLines(written), {"Old caption", "Old owner"});
    }
    EXPECT_TRUE(old.isEmpty()) << old.join(u'\n').toStdString();
    const std::map<QString, QString> after = test::TagLines(c.embedded ? file : sidecar);
    for (const auto &[key, value] :
         {std::pair{"XMP-tiff:ImageDescription", c.caption}, std::pair{"XMP-tiff:Copyright", c.copyright},
          std::pair{"XMP-dc:Description", c.caption}, std::pair{"XMP-dc:Rights", c.copyright}}) {
      const auto found = after.find(QString::fromLatin1(key));
      EXPECT_EQ(found == after.end() ? QString() : found->second, value) << key;
    }
  }
}

// A rating percent the photo holds in its EXIF follows a new rating, as the XMP one does; a photo
// without one gets none, and says nothing of it.
TEST_F(SaveValuesTest, TheExifRatingPercentFollowsTheRatingWhereThePhotoHoldsOne) {
  struct Case {
    const char *name;
    bool held;   // the photo holds IFD0 Rating 3 with RatingPercent 50; else Rating 3 alone
    int rating;  // the new rating
    const char *percent;  // IFD0 RatingPercent after the save; empty: none
  };
  const Case cases[] = {
      {"held, five stars", true, 5, "99"},
      {"held, one star", true, 1, "1"},
      {"held, rating removed", true, 0, ""},
      {"not held, four stars", false, 4, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Fixture(QStringLiteral("images/Canon.jpg"), QStringLiteral("rated%1.jpg").arg(&c - cases));
    ASSERT_TRUE(ExifToolRewrites({"-IFD0:Rating=3", c.held ? "-IFD0:RatingPercent=50" : "-IFD0:RatingPercent=", file}));
    TImageDataPtr record = Load(file);
    record->SetValue(T::Rating, Variant(static_cast<double>(c.rating)));
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(file);
    TImageDataLogItems log;
    ASSERT_TRUE(record->Save(settings->SaveArgs(options.get(), &log))) << Report(log);
    EXPECT_EQ(log.GetProblemCount(), 0) << Report(log);
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-IFD0:Rating", "-IFD0:RatingPercent"});
    EXPECT_EQ(test::Tag(tags, "IFD0:RatingPercent"), QString::fromLatin1(c.percent));
    EXPECT_EQ(test::Tag(tags, "IFD0:Rating"), c.rating == 0 ? QString() : QString::number(c.rating));
  }
}

// A name the save writes may stand in several XMP namespaces: a change writes the field's own property
// and leaves the others as the file holds them (pdf:Creator names the application that made the file).
TEST_F(SaveValuesTest, AChangedValueLeavesTheSameNameInOtherXmpNamespaces) {
  const QString prepared = Fixture(QStringLiteral("images/ExtendedXMP.jpg"), QStringLiteral("namespaces.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-XMP-pdf:Subject=PDF keywords", "-XMP-dc:Subject=Old keyword",
                                "-XMP-xmp:Description=Other description",
                                "-XMP-xmpDM:Artist=Performer", "-XMP-dc:Source=Dc source",
                                "-XMP-photoshop:Source=Old source", prepared}));
  struct Case {
    const char *name;
    T field;
    const char *own;    // the field's property, which takes the new value
    const char *other;  // the same name elsewhere, which keeps its value
    QString kept;
  };
  const Case cases[] = {
      {"by-line", T::IptcByline, "XMP-dc:Creator", "XMP-pdf:Creator", "Guess Who"},
      {"title", T::IptcObjectName, "XMP-dc:Title", "XMP-pdf:Title", "PDF Title"},
      {"keywords", T::IptcKeywords, "XMP-dc:Subject", "XMP-pdf:Subject", "PDF keywords"},
      {"caption", T::IptcCaption, "XMP-dc:Description", "XMP-xmp:Description", "Other description"},
      {"artist", T::Artist, "XMP-tiff:Artist", "XMP-xmpDM:Artist", "Performer"},
      {"source", T::IptcSource, "XMP-photoshop:Source", "XMP-dc:Source", "Dc source"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder.Path(QStringLiteral("%1.jpg").arg(QString::fromLatin1(c.name)));
    ASSERT_TRUE(QFile::copy(prepared, file));
    TImageDataPtr record = Load(file);
    record->SetValue(c.field, Variant(QStringLiteral("Someone")));
    ASSERT_EQ(Save(*record), "");
    const std::map<QString, QString> after = test::TagLines(file);
    for (const auto &[key, value] : {std::pair{c.own, QStringLiteral("Someone")}, std::pair{c.other, c.kept}}) {
      const auto found = after.find(QString::fromLatin1(key));
      EXPECT_EQ(found == after.end() ? QString() : found->second, value) << key;
    }
  }
}

// A value the reader took from another field is no value of the file's own: once that field changes,
// the save writes it into no group, and the old value shows nowhere. EXIF Artist is the artist and the
// by-line; a GPS time without date stamp is dated on the taken date's day (a day no group of the file
// states); a created date without a zone takes the one EXIF states for the same taken date; the URL is
// the rights statement's where XMP has no base URL, the source dc:source's where it has no
// photoshop:Source. A sidecar made of the image keeps none of them either.
TEST_F(SaveValuesTest, AValueReadFromAnotherFieldShowsNowhereOnceThatOneChanges) {
  const auto set = [](T field, const char *text) {
    return [field, text](TImageData &record) { record.SetValue(field, Variant(QString::fromUtf8(text))); };
  };
  struct Case {
    const char *name;
    QStringList prepare;  // exiftool arguments that make the file from the phone's JPEG
    std::function<void(TImageData &)> change;
    QStringList old;      // texts of the old value, in exiftool's forms
    std::map<QString, QString> expected;  // tags and their values afterwards ("" for none)
    bool sidecar = false;  // saved into a sidecar made of the image: the expected tags are the sidecar's
  };
  const QString noGpsDate = QStringLiteral("-GPS:GPSDateStamp=");
  const Case cases[] = {
      {"artist", {"-EXIF:Artist=OldArt"}, set(T::Artist, "NewArt"), {"OldArt"},
       {{"IFD0:Artist", "NewArt"}, {"XMP-tiff:Artist", "NewArt"}}},
      {"by-line", {"-EXIF:Artist=OldArt"}, set(T::IptcByline, "NewByline"), {"OldArt"},
       {{"IFD0:Artist", "NewByline"}, {"IPTC:By-line", "NewByline"}, {"XMP-dc:Creator", "NewByline"}}},
      {"artist, new sidecar", {"-EXIF:Artist=OldArt"}, set(T::Artist, "NewArt"), {"OldArt"},
       {{"XMP-tiff:Artist", "NewArt"}, {"XMP-dc:Creator", ""}}, true},
      {"by-line, new sidecar", {"-EXIF:Artist=OldArt"}, set(T::IptcByline, "NewByline"), {"OldArt"},
       {{"XMP-dc:Creator", "NewByline"}, {"XMP-tiff:Artist", ""}}, true},
      {"GPS time, taken date changed", {noGpsDate},
       [](TImageData &record) {
         record.SetValue(T::ExifTakenDate, Variant::FromDate(QDate(1899, 12, 30).daysTo(QDate(2010, 1, 2)) + 0.5));
       },
       {"2017:02:09 18:51:28"},
       {{"GPS:GPSTimeStamp", "18:51:28"},
        {"XMP-exif:GPSDateTime", ""},
        {"ExifIFD:DateTimeOriginal", "2010:01:02 12:00:00"}}},
      {"GPS time, caption changed", {noGpsDate}, set(T::IptcCaption, "Paris"), {"2017:02:09 18:51:28"},
       {{"GPS:GPSTimeStamp", "18:51:28"}, {"XMP-exif:GPSDateTime", ""}}},
      {"created date, taken zone changed",
       {"-EXIF:OffsetTimeOriginal=+01:00", "-XMP-photoshop:DateCreated=2017:02:09 19:51:38"},
       [](TImageData &record) { record.SetTimeZone(5.0 / 24); }, {"+01:00", "+0100"},
       {{"XMP-photoshop:DateCreated", "2017:02:09 19:51:38"}, {"IPTC:TimeCreated", ""}}},
      {"URL changed", {"-XMP-xmpRights:WebStatement=http://old.example"}, set(T::IptcUrl, "http://new.example"),
       {"old.example"},
       {{"XMP-xmp:BaseURL", "http://new.example"}, {"XMP-xmpRights:WebStatement", "http://new.example"}}},
      {"URL cleared", {"-XMP-xmpRights:WebStatement=http://old.example"}, set(T::IptcUrl, ""), {"old.example"},
       {{"XMP-xmpRights:WebStatement", ""}}},
      {"source changed", {"-XMP-dc:Source=Old source"}, set(T::IptcSource, "New source"), {"Old source"},
       {{"XMP-photoshop:Source", "New source"}, {"XMP-dc:Source", "New source"}}},
      {"source cleared", {"-XMP-dc:Source=Old source"}, set(T::IptcSource, ""), {"Old source"},
       {{"XMP-photoshop:Source", ""}, {"XMP-dc:Source", ""}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("lent%1").arg(&c - cases);
    const QString file = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), name + QStringLiteral(".jpg"));
    const QString sidecar = folder.Path(name + QStringLiteral(".xmp"));
    ASSERT_TRUE(ExifToolRewrites(c.prepare + QStringList{file}));
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, c.sidecar);
    TImageDataPtr record = Load(file);
    c.change(*record);
    ASSERT_EQ(Save(*record), "");
    ASSERT_EQ(QFile::exists(sidecar), c.sidecar);
    QStringList old = TagsHolding(test::TagLines(file), c.old);
    if (c.sidecar) old << TagsHolding(test::TagLines(sidecar), c.old);
    EXPECT_TRUE(old.isEmpty()) << old.join(u'\n').toStdString();
    const std::map<QString, QString> after = test::TagLines(c.sidecar ? sidecar : file);
    for (const auto &[key, value] : c.expected) {
      const auto found = after.find(key);
      EXPECT_EQ(found == after.end() ? QString() : found->second, value) << key.toStdString();
    }
  }
}

// EXIF Artist is the by-line's and the artist's. A by-line written there reaches the XMP artist too where
// the image or its sidecar holds one: one it held from the start, or one an earlier save filled from EXIF
// Artist. The record read again shows the new name as the artist; an artist change leaves the by-line
// alone.
TEST_F(SaveValuesTest, TheArtistsCopiesFollowTheBylineWrittenIntoExif) {
  const auto setByline = [](const char *name) {
    return [name](TImageData &record) { record.SetValue(T::IptcByline, Variant(QString::fromUtf8(name))); };
  };
  const auto setPosition = [](TImageData &record) { record.SetPosition(false, 1, 50, 7, 1000, 1000, 1000, false); };
  const struct {
    const char *name;
    QStringList prepare;  // exiftool arguments that make the file from the phone's JPEG
    std::vector<std::function<void(TImageData &)>> saves;
    bool sidecar;  // the XMP goes to a sidecar: the tags named XMP are the sidecar's
  } cases[] = {
      {"filled by an earlier save", {"-EXIF:Artist="}, {setByline("Bob Second"), setPosition, setByline("Dan Fourth")}, false},
      {"held from the start", {"-EXIF:Artist=Ann First", "-XMP-tiff:Artist=Ann First"}, {setByline("Dan Fourth")}, false},
      {"filled into the sidecar", {"-EXIF:Artist="}, {setByline("Bob Second"), setPosition, setByline("Dan Fourth")}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QStringLiteral("artist%1").arg(&c - cases);
    const QString file = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), name + QStringLiteral(".jpg"));
    const QString xmpFile = c.sidecar ? folder.Path(name + QStringLiteral(".xmp")) : file;
    ASSERT_TRUE(ExifToolRewrites(c.prepare + QStringList{file}));
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, c.sidecar);
    for (const auto &change : c.saves) {
      TImageDataPtr record = Load(file);
      change(*record);
      ASSERT_EQ(Save(*record), "");
    }
    const auto expectNames = [&](const char *artist, const char *byline) {
      const QJsonObject image = test::ExifToolTags(file, {"-j", "-G1"});
      const QJsonObject xmp = test::ExifToolTags(xmpFile, {"-j", "-G1"});
      EXPECT_EQ(test::Tag(image, "IFD0:Artist"), artist);
      EXPECT_EQ(test::Tag(xmp, "XMP-tiff:Artist"), artist);
      EXPECT_EQ(test::Tag(xmp, "XMP-dc:Creator"), byline);
      EXPECT_EQ(VariantText(Load(file)->GetValue(T::Artist)), artist);
      EXPECT_EQ(VariantText(Load(file)->GetValue(T::IptcByline)), byline);
    };
    expectNames("Dan Fourth", "Dan Fourth");

    TImageDataPtr record = Load(file);
    record->SetValue(T::Artist, Variant(QStringLiteral("Eve Fifth")));
    ASSERT_EQ(Save(*record), "");
    expectNames("Eve Fifth", "Dan Fourth");
  }
}

// IPTC holds a country code of three letters, which ExifTool pads with a warning. A caption save that
// fills the file's empty IPTC code from its XMP code fills the three-letter form of a two-letter code, or
// nothing for one the country table does not know, and warns of nothing.
TEST_F(SaveValuesTest, TheIptcCountryCodeTakesThreeLetters) {
  const struct {
    const char *xmp;
    const char *iptc;  // "" for none
  } cases[] = {{"DE", "DEU"}, {"gb", "GBR"}, {"QQ", ""}, {"FRA", "FRA"}, {"Deutschland", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.xmp);
    const QString file = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), QStringLiteral("%1.jpg").arg(c.xmp));
    ASSERT_TRUE(ExifToolRewrites({QStringLiteral("-XMP-iptcCore:CountryCode=") + c.xmp, file}));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Sunset")));
    EXPECT_EQ(SaveNotices(*record), "");
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(test::Tag(tags, "IPTC:Caption-Abstract"), "Sunset");
    EXPECT_EQ(test::Tag(tags, "IPTC:Country-PrimaryLocationCode"), QString::fromLatin1(c.iptc));
    EXPECT_EQ(test::Tag(tags, "XMP-iptcCore:CountryCode"), QString::fromLatin1(c.xmp));
  }
}

// The reader takes no IPTC from a PNG: a caption save leaves the file's IPTC as it is, its character set
// included, instead of writing the XMP's by-line over it in another coding.
TEST_F(SaveValuesTest, APngKeepsTheIptcTheReaderDoesNotRead) {
  const QString file = Fixture(QStringLiteral("more/PNG.png"), QStringLiteral("iptc.png"));
  ASSERT_TRUE(ExifToolRewrites({"-IPTC:CodedCharacterSet=UTF8", QStringLiteral(u"-IPTC:By-line=Иван Петров"),
                                QStringLiteral(u"-IPTC:City=Zürich"), file}));
  const auto iptcChunk = [](const QString &png) {
    for (const auto &[type, data] : test::PngChunks(test::ReadFile(png))) {
      if (data.startsWith("Raw profile type iptc")) return type + data;
    }
    return QByteArray();
  };
  const QByteArray before = iptcChunk(file);
  ASSERT_FALSE(before.isEmpty());

  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
  ASSERT_EQ(Save(*record), "");
  EXPECT_TRUE(iptcChunk(file) == before);
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
  EXPECT_EQ(test::Tag(tags, "IPTC:City"), QStringLiteral(u"Zürich"));
  EXPECT_EQ(test::Tag(tags, "IPTC:By-line"), QStringLiteral(u"Иван Петров"));
  EXPECT_EQ(test::Tag(tags, "IPTC:CodedCharacterSet"), "UTF8");
  EXPECT_EQ(test::Tag(tags, "XMP-dc:Description"), "hello");
}

// A date removed from a file that holds no IPTC goes where the file holds it, and no IPTC comes in its
// place: its zone makes it a change of the IPTC dates too, and ExifTool would make a block of only the
// character set for their removal. One the file does not hold at all leaves the file as it was.
TEST_F(SaveValuesTest, ARemovedDateGivesAFileWithoutIptcNone) {
  struct Case {
    T field;
    QStringList held;  // where the file holds the value
  };
  const Case cases[] = {{T::IptcCreatedDate, {"XMP-photoshop:DateCreated"}}, {T::IptcReleaseDate, {}}};
  for (const bool unicode : {true, false}) {
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::WriteIPTCCharactersAsUnicode, unicode);
    for (const Case &c : cases) {
      SCOPED_TRACE(GetImageDataItemKey(c.field).toStdString() +
                   (unicode ? ", IPTC as UTF-8" : ", IPTC in a code page"));
      // The camera's file without its caption, which a save would copy into an empty IPTC by design.
      const QString file = Fixture(QStringLiteral("images/Olympus.jpg"),
                                   QStringLiteral("removed %1 %2.jpg").arg(&c - cases).arg(unicode ? 1 : 0));
      ASSERT_TRUE(ExifToolRewrites({"-IFD0:ImageDescription=", "-XMP-photoshop:DateCreated=2004:02:26 10:00:00+02:00",
                                    file}));
      const QByteArray before = test::ReadFile(file);
      const QJsonObject held = test::ExifToolTags(file, {"-j", "-G1"});
      for (const QString &key : c.held) {
        ASSERT_TRUE(held.contains(key)) << key.toStdString();
      }
      TImageDataPtr record = Load(file);
      ASSERT_FALSE(record->FHasIptc);
      record->SetValue(c.field, Variant(QString()));
      ASSERT_EQ(Save(*record), "");
      const QJsonObject after = test::ExifToolTags(file, {"-j", "-G1", "-a"});
      for (const QString &key : after.keys()) {
        EXPECT_FALSE(key.startsWith(QLatin1String("IPTC:")) || key.startsWith(QLatin1String("Photoshop:")))
            << key.toStdString() << ": " << test::Tag(after, key.toUtf8().constData()).toStdString();
      }
      for (const QString &key : c.held) EXPECT_FALSE(after.contains(key)) << key.toStdString();
      if (c.held.isEmpty()) {
        EXPECT_TRUE(test::ReadFile(file) == before);
      }
    }
  }
}

// A sidecar that disagrees with the image: a caption save writes the caption into both, and the image
// keeps its own dates, and gets neither the sidecar's copyright nor its rating.
TEST_F(SaveValuesTest, ASidecarsValuesStayOutOfTheImage) {
  const QString file = Fixture(QStringLiteral("more/Reagan.jpg"), QStringLiteral("reagan.jpg"));
  Fixture(QStringLiteral("images/XMP.xmp"), QStringLiteral("reagan.xmp"));
  const std::map<QString, QString> before = test::TagLines(file);
  ASSERT_EQ(before.at("ExifIFD:DateTimeOriginal"), "2004:06:21 23:37:53");

  TImageDataPtr record = Load(file);
  ASSERT_TRUE(record->FHasSidecar);
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
  ASSERT_EQ(Save(*record), "");
  const std::map<QString, QString> after = test::TagLines(file);
  // The caption, and what ExifTool's rewrite of the IPTC record brings (its entries, the digest).
  const QStringList unexpected = test::UnexpectedChanges(
      before, after,
      {"IFD0:ImageDescription", "IPTC:Caption-Abstract", "XMP-dc:Description", "IPTC:CodedCharacterSet",
       "IPTC:EnvelopeRecordVersion", "Photoshop:IPTCDigest"});
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
  for (const char *key : {"IFD0:Copyright", "XMP-dc:Rights", "IPTC:CopyrightNotice", "IFD0:Rating", "XMP-xmp:Rating"}) {
    EXPECT_EQ(after.count(QString::fromLatin1(key)), 0u) << key;
  }
  EXPECT_EQ(after.at("XMP-dc:Description"), "hello");
}

// A keyword added to a list is added to what the file holds, also where the program does not read it: the
// IPTC a JPEG keeps in an AFCP trailer, a sidecar's bag written by a node id.
TEST_F(SaveValuesTest, AnAddedKeywordKeepsTheEntriesTheReaderDidNotSee) {
  struct Case {
    const char *fixture;
    const char *sidecar;  // a sidecar copied beside the image, or none
    const char *key;      // the tag whose entries stay, in the image or in the sidecar
    const char *kept;
  } cases[] = {
      {"images/AFCP.jpg", nullptr, "IPTC2:Keywords", "keyword"},
      {"more/Reagan.jpg", "images/XMP2.xmp", "XMP-dc:Subject", "ExifTool, XMP, nodeID, test"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString name = QStringLiteral("kept%1").arg(&c - cases);
    const QString file = Fixture(QString::fromLatin1(c.fixture), name + QStringLiteral(".jpg"));
    const QString sidecar = folder.Path(name + QStringLiteral(".xmp"));
    if (c.sidecar != nullptr) Fixture(QString::fromLatin1(c.sidecar), name + QStringLiteral(".xmp"));
    TImageDataPtr record = Load(file);
    const QString keywords = VariantText(record->GetValue(T::IptcKeywords));
    record->SetValue(T::IptcKeywords, Variant(keywords + (keywords.isEmpty() ? "" : "\n") + QStringLiteral(u"Straße")));
    ASSERT_EQ(Save(*record), "");
    const std::map<QString, QString> after = test::TagLines(c.sidecar != nullptr ? sidecar : file);
    const auto found = after.find(QString::fromLatin1(c.key));
    ASSERT_TRUE(found != after.end()) << c.key;
    EXPECT_TRUE(found->second.startsWith(QString::fromLatin1(c.kept))) << found->second.toStdString();
    EXPECT_TRUE(found->second.contains(QStringLiteral(u"Straße"))) << found->second.toStdString();
  }
}

// A sidecar that writes its title without its list, as an attribute of its description (and, once ExifTool
// rewrote it, as a bare element), holds one: saves of other fields fill the sidecar's empty groups from
// the image and leave its title.
TEST_F(SaveValuesTest, ASidecarsTitleWrittenWithoutItsListStays) {
  const QString file = Fixture(QStringLiteral("more/Reagan.jpg"), QStringLiteral("titled.jpg"));
  const QString sidecar = Fixture(QStringLiteral("images/XMP2.xmp"), QStringLiteral("titled.xmp"));
  const QString title = test::TagLines(sidecar).at("XMP-dc:Title");
  ASSERT_FALSE(title.isEmpty());
  for (int rating : {3, 4}) {
    SCOPED_TRACE(rating);
    TImageDataPtr record = Load(file);
    record->SetValue(T::Rating, Variant(rating));
    ASSERT_EQ(Save(*record), "");
    EXPECT_EQ(test::TagLines(sidecar).at("XMP-dc:Title"), title);
    EXPECT_EQ(test::TagLines(file).at("XMP-dc:Title"), "040621-N-6536T-062");
  }
}

// A GPS time says when the photo was taken where it was: a photo without a taken date gets a position and
// no GPS time.
TEST_F(SaveValuesTest, APhotoWithoutTakenDateGetsAPositionAndNoGpsTime) {
  const QString file = folder.Path(QStringLiteral("undated.jpg"));
  ASSERT_TRUE(QImage(32, 24, QImage::Format_RGB32).save(file));
  TImageDataPtr record = Load(file);
  ASSERT_FALSE(record->HasTakenDate());
  record->SetPosition(false, 1, 47.5, 8.25, 1000, 1000, 1000, false);
  ASSERT_EQ(Save(*record), "");
  const std::map<QString, QString> after = test::TagLines(file);
  EXPECT_EQ(after.count("GPS:GPSLatitude"), 1u);
  EXPECT_EQ(after.count("XMP-exif:GPSLatitude"), 1u);
  for (const char *key : {"GPS:GPSDateStamp", "GPS:GPSTimeStamp", "XMP-exif:GPSDateTime"}) {
    EXPECT_EQ(after.count(QString::fromLatin1(key)), 0u) << key;
  }
}

// The copy of EXIF into XMP that a file without XMP, or a raw's new sidecar, gets with a save holds the
// photo's own values: its numbers with all their digits, not ExifTool's rounded texts; none of the size
// of the preview that a raw's first directory describes; the changed copyright also where the file's was
// empty; and the speed in the photo's own unit.
TEST_F(SaveValuesTest, TheCopyIntoXmpHoldsThePhotosOwnValues) {
  struct Expect {
    const char *key;
    const char *source;  // the tag of the photo whose number the copy holds; else
    const char *text;    // the copy's text; neither: no such copy
  };
  struct Case {
    const char *fixture;
    std::function<void(TImageData &)> change;
    std::vector<Expect> expected;
  };
  const auto copyright = [](TImageData &record) { record.SetValue(T::IptcCopyright, Variant(QStringLiteral("New owner"))); };
  const Case cases[] = {
      {"images/GE.jpg",
       copyright,
       {{"XMP-exif:FNumber", "ExifIFD:FNumber", nullptr},
        {"XMP-exif:ApertureValue", "ExifIFD:ApertureValue", nullptr},
        {"XMP-exif:MaxApertureValue", "ExifIFD:MaxApertureValue", nullptr},
        {"XMP-exif:ExposureTime", "ExifIFD:ExposureTime", nullptr},
        {"XMP-exif:ShutterSpeedValue", "ExifIFD:ShutterSpeedValue", nullptr}}},
      {"images/Apple.jpg",
       copyright,
       {{"XMP-exif:FocalLength", "ExifIFD:FocalLength", nullptr},
        {"XMP-exif:GPSAltitude", "GPS:GPSAltitude", nullptr},
        {"XMP-exif:ShutterSpeedValue", "ExifIFD:ShutterSpeedValue", nullptr}}},
      {"images/CanonRaw.cr2",
       copyright,
       {{"XMP-tiff:ImageWidth", nullptr, nullptr},
        {"XMP-tiff:ImageHeight", nullptr, nullptr},
        {"XMP-tiff:BitsPerSample", nullptr, nullptr},
        {"XMP-tiff:Compression", "IFD3:Compression", nullptr},  // the raw image's own
        {"XMP-exif:FocalPlaneXResolution", "ExifIFD:FocalPlaneXResolution", nullptr},
        {"XMP-tiff:Orientation", "IFD0:Orientation", nullptr}}},
      {"images/ExifTool.tif", copyright, {{"XMP-tiff:ImageWidth", "IFD0:ImageWidth", nullptr}}},
      {"images/Canon.jpg", copyright, {{"XMP-exif:ShutterSpeedValue", nullptr, nullptr}}},
      // Without a shutter speed, without an image size in IFD0; an edit of a list, whose copy runs alone.
      {"images/Casio.jpg", copyright, {{"XMP-exif:ShutterSpeedValue", nullptr, nullptr}}},
      {"images/Kodak.jpg", copyright, {{"XMP-tiff:ImageWidth", nullptr, nullptr}}},
      {"more/IptcSplitApp13.jpg",
       [](TImageData &record) { record.SetValue(T::IptcKeywords, Variant(QStringLiteral("added"))); },
       {}},
      {"images/Ricoh2.jpg",
       [](TImageData &record) { record.SetPosition(false, 1, 42.5, -0.25, 1000, 1000, 1000, false); },
       {{"XMP-exif:GPSSpeedRef", "GPS:GPSSpeedRef", nullptr}, {"XMP-exif:GPSSpeed", "GPS:GPSSpeed", nullptr}}},
      // Its copyright is blanks: no text of the photo's.
      {"images/FujiFilm.raf",
       [](TImageData &record) { record.SetValue(T::IptcCaption, Variant(QStringLiteral("New caption"))); },
       {{"XMP-tiff:Copyright", nullptr, nullptr},
        {"XMP-dc:Rights", nullptr, nullptr},
        {"XMP-dc:Description", nullptr, "New caption"},
        {"XMP-tiff:Make", "IFD0:Make", nullptr}}},
      // A GPS directory of placeholders: speeds of 0/0, an empty code, a time without a date.
      {"images/InfiRay.jpg",
       copyright,
       {{"XMP-exif:GPSSpeed", nullptr, nullptr},
        {"XMP-exif:GPSSpeedRef", nullptr, nullptr},
        {"XMP-exif:GPSAltitude", nullptr, nullptr},
        {"XMP-exif:GPSDateTime", nullptr, nullptr}}},
      {"images/Casio2.jpg", copyright, {{"XMP-exif:DigitalZoomRatio", nullptr, nullptr}}},
      // A caption that reads as ExifTool's word for no value is the user's and written.
      {"images/Nikon.jpg",
       [](TImageData &record) { record.SetValue(T::IptcCaption, Variant(QStringLiteral("undef"))); },
       {{"XMP-dc:Description", nullptr, "undef"}}},
  };
  const auto number = [](const QJsonValue &value, bool &ok) { return value.toVariant().toString().toDouble(&ok); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString name = QFileInfo(QString::fromLatin1(c.fixture)).fileName();
    const QString file = Fixture(QString::fromLatin1(c.fixture), name);
    const QString sidecar = folder.Path(QFileInfo(name).completeBaseName() + QStringLiteral(".xmp"));
    const QJsonObject before = test::ExifToolTags(file, {"-j", "-a", "-n", "-G1"});
    ASSERT_FALSE(before.contains("XMP-x:XMPToolkit"));
    TImageDataPtr record = Load(file);
    c.change(*record);
    // A copy left out on purpose is no news to the user.
    const std::string notices = SaveNotices(*record);
    ASSERT_EQ(notices.find("save failed"), std::string::npos) << notices;
    for (const char *skipped : {"returned undef", "not defined", "No writable tags", "Invalid date"})
      ASSERT_EQ(notices.find(skipped), std::string::npos) << notices;
    const QJsonObject after = test::ExifToolTags(QFile::exists(sidecar) ? sidecar : file, {"-j", "-a", "-n", "-G1"});
    for (const Expect &e : c.expected) {
      const QString key = QString::fromLatin1(e.key);
      const QString copied = after.contains(key) ? after.value(key).toVariant().toString() : QStringLiteral("(none)");
      if (e.source != nullptr) {
        const QJsonValue held = before.value(QLatin1String(e.source));
        bool heldNumber = false;
        bool copiedNumber = false;
        const double photo = number(held, heldNumber);
        const double copy = number(after.value(key), copiedNumber);
        if (heldNumber) {
          EXPECT_TRUE(copiedNumber && std::fabs(copy - photo) <= 1e-6 * std::max(1.0, std::fabs(photo)))
              << e.key << ": " << copied.toStdString() << ", the photo's " << photo;
        } else {
          EXPECT_EQ(copied, held.toVariant().toString()) << e.key;
        }
      } else {
        EXPECT_EQ(copied, e.text == nullptr ? QStringLiteral("(none)") : QString::fromLatin1(e.text)) << e.key;
      }
    }
  }
}

// Blank EXIF and IPTC texts, and a blank keyword, are none of the photo's: the copy into XMP that an image
// without XMP or a new sidecar gets writes none of them, and keeps the texts the photo has.
TEST_F(SaveValuesTest, ABlankTextIsCopiedIntoNoXmp) {
  const QString prepared = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), QStringLiteral("blank.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:Artist^=", "-EXIF:ImageDescription=  ", "-EXIF:Copyright=Owner",
                                "-IPTC:City= ", "-IPTC:By-line= ", "-IPTC:Keywords=a", "-IPTC:Keywords= ",
                                prepared}));
  for (const bool sidecar : {false, true}) {
    SCOPED_TRACE(sidecar ? "new sidecar" : "image");
    const QString name = sidecar ? QStringLiteral("blank1") : QStringLiteral("blank0");
    const QString file = folder.Path(name + QStringLiteral(".jpg"));
    ASSERT_TRUE(QFile::copy(prepared, file));
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, sidecar);
    TImageDataPtr record = Load(file);
    record->SetValue(T::Rating, Variant(3));
    ASSERT_EQ(Save(*record), "");
    const QJsonObject after = test::ExifToolTags(sidecar ? folder.Path(name + QStringLiteral(".xmp")) : file,
                                                 {"-j", "-a", "-G1"});
    for (const char *key : {"XMP-tiff:Artist", "XMP-dc:Creator", "XMP-tiff:ImageDescription", "XMP-dc:Description",
                            "XMP-photoshop:City"}) {
      EXPECT_FALSE(after.contains(QLatin1String(key))) << key << ": " << test::Tag(after, key).toStdString();
    }
    EXPECT_EQ(after.value("XMP-dc:Subject").toVariant().toString(), "a");
    EXPECT_EQ(test::Tag(after, "XMP-tiff:Copyright"), "Owner");
    EXPECT_EQ(test::Tag(after, "XMP-dc:Rights"), "Owner");
  }
}

// ExifTool reads the name after -TagsFromFile as a pattern whose codes ("%e", "%d", "%f" and their forms
// with widths) it fills with parts of the name of the file it writes. A photo named so gets a new sidecar
// with its own values, never those of the file the pattern names; a '%' that starts no code is a letter.
TEST_F(SaveValuesTest, ANameThatReadsAsAPatternGivesTheSidecarItsOwnValues) {
  struct Case {
    const char *name;
    const char *decoy;  // the file the name reads as, written from the target "NAME.xmp"; none
  };
  // "%d" names a file in a folder below its own, which ExifTool does not find.
  const Case cases[] = {{"%e", "xmp.jpg"},      {"%d", nullptr},    {"a%f", "aa%f.jpg"}, {"b%-2e", "bmp.jpg"},
                        {"c%.2f", "c.2f.jpg"}, {"%-2c", nullptr},  {"100%", nullptr}};
  Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString subfolder = QStringLiteral("names%1/").arg(&c - cases);
    ASSERT_TRUE(QDir(folder.Path(QString())).mkpath(subfolder));
    const QString file = Fixture(QStringLiteral("images/Nikon.jpg"), subfolder + QString::fromUtf8(c.name) + ".jpg");
    if (c.decoy != nullptr) Fixture(QStringLiteral("images/Canon.jpg"), subfolder + QString::fromUtf8(c.decoy));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
    ASSERT_EQ(Save(*record), "");
    const QJsonObject sidecar = test::ExifToolTags(folder.Path(subfolder + QString::fromUtf8(c.name) + ".xmp"));
    EXPECT_EQ(test::Tag(sidecar, "XMP-tiff:Make"), "NIKON");
    EXPECT_EQ(test::Tag(sidecar, "XMP-dc:Description"), "hello");
  }
}

// The photo's own GPS values reach an XMP that lacks them as the photo holds them: its map datum and
// version (a Tokyo datum stays one), its altitude, direction and speed with all their digits and in its
// units; into the image's XMP or a copy of its EXIF, and into a sidecar from the image, whatever its name.
// The constants of a position stay for one the user sets.
TEST_F(SaveValuesTest, TheXmpTakesThePhotosOwnGpsValues) {
  const QString prepared = Fixture(QStringLiteral("images/Nikon.jpg"), QStringLiteral("tokyo.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-XMP:all=", "-GPSVersionID=2.0.0.0", "-GPSMapDatum=TOKYO",
                                "-GPSLatitude=35.658612345", "-GPSLatitudeRef=N", "-GPSLongitude=139.745432101",
                                "-GPSLongitudeRef=E", "-GPSAltitude=42.123", "-GPSAltitudeRef=0",
                                "-GPSImgDirection=123.4567", "-GPSImgDirectionRef=M", "-GPSSpeed=12.345",
                                "-GPSSpeedRef=N", prepared}));
  const QJsonObject photo = test::ExifToolTags(prepared);
  enum class Xmp { None, Image, Sidecar };
  struct Case {
    const char *name;
    Xmp before;        // where the photo holds XMP (without GPS) before the save
    bool userPosition;  // the user sets a position
  };
  const Case cases[] = {{"none", Xmp::None, false},      {"image", Xmp::Image, false},
                        {"sidecar", Xmp::Sidecar, false}, {"%e", Xmp::Sidecar, false},
                        {"set", Xmp::Image, true}};
  // What "%e" would name from the sidecar "%e.xmp".
  ASSERT_TRUE(QFile::copy(prepared, folder.Path(QStringLiteral("xmp.jpg"))));
  ASSERT_TRUE(ExifToolRewrites({"-GPSMapDatum=DECOY", "-GPSAltitude=7", folder.Path(QStringLiteral("xmp.jpg"))}));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder.Path(QString::fromUtf8(c.name) + ".jpg");
    const QString sidecar = folder.Path(QString::fromUtf8(c.name) + ".xmp");
    ASSERT_TRUE(QFile::copy(prepared, file));
    if (c.before != Xmp::None) {
      ASSERT_TRUE(ExifToolRewrites({"-XMP-dc:Title=Old", c.before == Xmp::Image ? file : sidecar}));
    }
    Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, c.before == Xmp::Sidecar);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
    if (c.userPosition) record->SetPosition(false, 1, 10.5, 20.25, 1000, 1000, 1000, false);
    ASSERT_EQ(SaveNotices(*record), "");
    const QJsonObject xmp = test::ExifToolTags(c.before == Xmp::Sidecar ? sidecar : file);
    ASSERT_EQ(test::Tag(xmp, "XMP-dc:Description"), "hello");
    if (c.userPosition) {
      EXPECT_EQ(test::Tag(xmp, "XMP-exif:GPSMapDatum"), "WGS-84");
      EXPECT_EQ(test::Tag(xmp, "XMP-exif:GPSVersionID"), "2.2.0.0");
      EXPECT_EQ(test::Tag(xmp, "XMP-exif:GPSLatitude"), "10.5");
      continue;
    }
    EXPECT_EQ(test::Tag(xmp, "XMP-exif:GPSMapDatum"), "TOKYO");
    EXPECT_EQ(test::Tag(xmp, "XMP-exif:GPSVersionID"), "2.0.0.0");
    for (const auto &[key, source] : {std::pair{"XMP-exif:GPSLatitude", "Composite:GPSLatitude"},
                                      std::pair{"XMP-exif:GPSLongitude", "Composite:GPSLongitude"},
                                      std::pair{"XMP-exif:GPSAltitude", "GPS:GPSAltitude"},
                                      std::pair{"XMP-exif:GPSAltitudeRef", "GPS:GPSAltitudeRef"},
                                      std::pair{"XMP-exif:GPSImgDirection", "GPS:GPSImgDirection"},
                                      std::pair{"XMP-exif:GPSImgDirectionRef", "GPS:GPSImgDirectionRef"},
                                      std::pair{"XMP-exif:GPSSpeed", "GPS:GPSSpeed"},
                                      std::pair{"XMP-exif:GPSSpeedRef", "GPS:GPSSpeedRef"}}) {
      ASSERT_TRUE(photo.contains(QLatin1String(source))) << source;
      const double held = photo.value(QLatin1String(source)).toVariant().toDouble();
      if (held != 0) {
        EXPECT_NEAR(xmp.value(QLatin1String(key)).toVariant().toDouble(), held, 1e-7) << key;
      } else {
        EXPECT_EQ(test::Tag(xmp, key), test::Tag(photo, source)) << key;
      }
    }
  }
}

// A date of blanks, as the EXIF standard writes one that is unknown, or of zeros is no date: the copy into
// XMP takes none of it and the save says nothing of an invalid date.
TEST_F(SaveValuesTest, ABlankDateIsNoValue) {
  for (const char *blank : {"    :  :     :  :", "0000:00:00 00:00:00"}) {
    for (const bool sidecar : {false, true}) {
      SCOPED_TRACE(std::string(blank) + (sidecar ? ", new sidecar" : ", image"));
      const QString name = QStringLiteral("blank%1%2").arg(blank[0] == ' ' ? 0 : 1).arg(sidecar ? 1 : 0);
      const QString file = Fixture(QStringLiteral("more/phone_no_xmp.jpg"), name + QStringLiteral(".jpg"));
      ASSERT_TRUE(ExifToolRewrites({QStringLiteral("-EXIF:DateTimeOriginal#=") + QLatin1String(blank),
                                    QStringLiteral("-EXIF:CreateDate#=") + QLatin1String(blank), file}));
      Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, sidecar);
      TImageDataPtr record = Load(file);
      record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
      EXPECT_EQ(SaveNotices(*record), "");
      const QJsonObject after = test::ExifToolTags(sidecar ? folder.Path(name + QStringLiteral(".xmp")) : file);
      EXPECT_EQ(test::Tag(after, "XMP-dc:Description"), "hello");
      for (const char *key : {"XMP-photoshop:DateCreated", "XMP-exif:DateTimeOriginal", "XMP-xmp:CreateDate"})
        EXPECT_FALSE(after.contains(QLatin1String(key))) << key << ": " << test::Tag(after, key).toStdString();
    }
  }
}

// A GPS date stamp without a time stamp is no GPS time: a caption save writes none into XMP, and a new
// position keeps the photo's date stamp and makes no time stamp of the taken date.
TEST_F(SaveValuesTest, AGpsDayWithoutATimeGetsNoTime) {
  const QString prepared = Fixture(QStringLiteral("images/GPS.jpg"), QStringLiteral("day.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-GPS:GPSDateStamp=2002:07:13", "-GPS:GPSTimeStamp=", prepared}));
  const struct {
    const char *name;
    bool position;
  } cases[] = {{"caption", false}, {"position", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder.Path(QString::fromUtf8(c.name) + ".jpg");
    ASSERT_TRUE(QFile::copy(prepared, file));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
    if (c.position) record->SetPosition(true, 1, 10.5, 20.25, 1000, 1000, 1000, false);
    ASSERT_EQ(SaveNotices(*record), "");
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    ASSERT_EQ(test::Tag(tags, "XMP-dc:Description"), "hello");
    EXPECT_EQ(test::Tag(tags, "GPS:GPSDateStamp"), "2002:07:13");
    EXPECT_EQ(test::Tag(tags, "GPS:GPSTimeStamp"), "");
    EXPECT_EQ(test::Tag(tags, "XMP-exif:GPSDateTime"), "");
    EXPECT_EQ(test::Tag(tags, "GPS:GPSLatitude"), c.position ? "10 deg 30' 0.00\"" : "54 deg 59' 22.80\"");
  }
}

// The other way round: an EXIF without GPS takes the position of the photo's XMP with the map datum and
// the version that XMP states; without them the version is the program's and no datum is made up. A
// position the user sets keeps the constants.
TEST_F(SaveValuesTest, TheExifTakesTheDatumAndVersionOfThePhotosXmp) {
  const QString prepared = Fixture(QStringLiteral("images/GPS.jpg"), QStringLiteral("xmpgps.jpg"));
  ASSERT_TRUE(ExifToolRewrites({"-GPS:all=", "-XMP-exif:GPSLatitude=54.98966667", "-XMP-exif:GPSLatitudeRef=N",
                                "-XMP-exif:GPSLongitude=1.91416667", "-XMP-exif:GPSLongitudeRef=W", prepared}));
  const struct {
    const char *name;
    QStringList xmp;    // the photo's XMP datum and version
    bool userPosition;  // the user sets a position
    const char *version, *datum;
  } cases[] = {
      {"stated", {"-XMP-exif:GPSVersionID=2.0.0.0", "-XMP-exif:GPSMapDatum=WGS84"}, false, "2.0.0.0", "WGS84"},
      {"Tokyo", {"-XMP-exif:GPSVersionID=2.2.0.0", "-XMP-exif:GPSMapDatum=TOKYO"}, false, "2.2.0.0", "TOKYO"},
      {"unstated", {}, false, "2.2.0.0", ""},
      {"set", {"-XMP-exif:GPSVersionID=2.0.0.0", "-XMP-exif:GPSMapDatum=WGS84"}, true, "2.2.0.0", "WGS-84"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = folder.Path(QString::fromUtf8(c.name) + ".jpg");
    ASSERT_TRUE(QFile::copy(prepared, file));
    if (!c.xmp.isEmpty()) {
      ASSERT_TRUE(ExifToolRewrites(c.xmp + QStringList{file}));
    }
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("hello")));
    if (c.userPosition) record->SetPosition(false, 1, 10.5, 20.25, 1000, 1000, 1000, false);
    ASSERT_EQ(SaveNotices(*record), "");
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    ASSERT_EQ(test::Tag(tags, "XMP-dc:Description"), "hello");
    EXPECT_EQ(test::Tag(tags, "GPS:GPSVersionID"), c.version);
    EXPECT_EQ(test::Tag(tags, "GPS:GPSMapDatum"), c.datum);
    const double latitude = test::ExifToolTags(file).value("GPS:GPSLatitude").toDouble();
    EXPECT_NEAR(latitude, c.userPosition ? 10.5 : 54.98966667, 1e-7);
  }
}

// A new position keeps an XMP GPS time without a date as the photo holds it: no time made of the taken
// date replaces it, in XMP or in the EXIF.
TEST_F(SaveValuesTest, ANewPositionKeepsAnXmpGpsTimeWithoutDate) {
  const QString file = Fixture(QStringLiteral("images/GPS.jpg"), QStringLiteral("time.jpg"));
  // A taken date with its zone, from which a new position would take a GPS time.
  ASSERT_TRUE(ExifToolRewrites({"-GPS:all=", "-XMP-exif:GPSDateTime#=14:58:24Z", "-XMP-exif:GPSLatitude=54.9",
                                "-XMP-exif:GPSLongitude=-1.9", "-XMP-exif:DateTimeOriginal=2002:07:13 15:58:28Z",
                                file}));
  TImageDataPtr record = Load(file);
  record->SetPosition(true, 1, 10.5, 20.25, 1000, 1000, 1000, false);
  ASSERT_EQ(SaveNotices(*record), "");
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
  ASSERT_EQ(test::Tag(tags, "XMP-exif:GPSLatitude"), "10 deg 30' 0.00\" N");
  EXPECT_EQ(test::Tag(tags, "XMP-exif:GPSDateTime"), "14:58:24Z");
  EXPECT_EQ(test::Tag(tags, "GPS:GPSDateStamp"), "");
  EXPECT_EQ(test::Tag(tags, "GPS:GPSTimeStamp"), "");
}

}  // namespace
}  // namespace quorvel
