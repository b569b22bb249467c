// Stored field names reach ExifTool only as tags or groups of the installed ExifTool's own lists, never
// as one of its options: "-if" takes the next argument as Perl.
#include "exiftool/ExifToolNames.h"

#include "exiftool/ExifToolLanguageItems.h"
#include "RealTagDatabase.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The option words a settings file was seen to use, and ExifTool's other ones that run code, read or
// write files or swallow the next argument.
const char *const kOptionWords[] = {"if", "if2", "execute", "execute7", "config", "@", "tagsFromFile",
                                    "addTagsFromFile", "userParam", "api", "srcfile", "p", "w", "o", "out",
                                    "w+!", "textOut", "tagOut", "common_args", "stay_open", "use", "require",
                                    "printFormat", "password", "geotag", "fileOrder", "ext", "x", "d", "c",
                                    "lang", "charset", "csv", "json", "progress:title", "xpath", "listx", "ver"};

QString MixedCase(const QString &word) {
  QString mixed = word;
  for (qsizetype i = 0; i < mixed.size(); i += 2) mixed[i] = mixed[i].toUpper();
  return mixed;
}

TEST(ExifToolFieldNames, OnlyTagsAndGroupsExifToolListsPass) {
  struct Case {
    const char *name;
    bool group;
    bool passes;
  };
  const Case cases[] = {
      // Tags, with and without groups, in any case.
      {"Title", false, true},
      {"title", false, true},
      {"XMP-dc:Title", false, true},
      {"XMP:XMP-dc:Title", false, true},
      {"1IFD0:Make", false, true},
      {"EXIF:all", false, true},
      {"Composite:GPSPosition", false, true},
      {"IPTC:By-line", false, true},
      {"Composite:Geotag", false, true},  // an option word behind a group is a tag
      // Groups of the three families the field dialog offers; "CIFF" only the group lists name.
      {"EXIF", true, true},
      {"XMP-dc", true, true},
      {"Location", true, true},
      {"CIFF", true, true},
      {"0XMP", true, true},
      // Real tags that ExifTool reads as options when they stand alone.
      {"Geotag", false, false},
      {"Password", false, false},
      {"Unknown", false, false},
      {"Nop", false, false},
      // Text that is no name.
      {"system('touch PWNED')", false, false},
      {"Title Name", false, false},
      {"Title\"", false, false},
      {"Ti'tle", false, false},
      {"$Title", false, false},
      {"Title=x", false, false},
      {"Title<x", false, false},
      {"Title>x", false, false},
      {"Title#", false, false},
      {"Title*", false, false},
      {"-Title", false, false},
      {"--if", false, false},
      {"Title\n-if", false, false},
      {"T\u00EFtle", false, false},
      {"", false, false},
      {":Title", false, false},
      {"XMP:", false, false},
      {"all", false, false},
      {"NoSuchGroup:Title", false, false},
      {"XMP-dc:NoSuchTag", false, false},
      {"-XMP:Title", false, false},
      // Groups that are no groups.
      {"if", true, false},
      {"progress", true, false},
      {"EXIF:Make", true, false},
      {"NoSuchGroup", true, false},
      {"XMP dc", true, false},
  };
  const TExifToolLanguageItemsPtr database = test::RealTagDatabase();
  ASSERT_FALSE(database->IsEmpty());
  for (const Case &c : cases)
    EXPECT_EQ(IsExifToolFieldName(QString::fromUtf8(c.name), c.group, database.get()), c.passes)
        << c.name << (c.group ? " (group)" : "");
  for (const char *word : kOptionWords) {
    const QString option = QString::fromLatin1(word);
    for (const QString &spelling : {option, option.toUpper(), option.toLower(), MixedCase(option)})
      EXPECT_FALSE(IsExifToolFieldName(spelling, false, database.get())) << spelling.toStdString();
  }
}

// A tampered cache file may list option words as tags: the option check does not rest on the list.
TEST(ExifToolFieldNames, AnOptionWordNeverPassesEvenWhenListedAsATag) {
  QByteArray xml = "<taginfo><table name='Evil::Main' g0='if' g1='execute' g2='Other'>";
  for (const char *word : kOptionWords) xml += QByteArray("<tag id='1' name='") + word + "'/>";
  xml += "<tag id='2' name='Title'/></table></taginfo>";
  TExifToolLanguageItems database;
  database.LoadFromXml(xml);
  EXPECT_TRUE(IsExifToolFieldName("Title", false, &database));
  for (const char *word : kOptionWords)
    for (const QString &spelling : {QString::fromLatin1(word), QString::fromLatin1(word).toUpper()})
      EXPECT_FALSE(IsExifToolFieldName(spelling, false, &database)) << spelling.toStdString();
  // A colon ends most option words; a few of ExifTool's patterns go on past it.
  EXPECT_TRUE(IsExifToolOption("IF2"));
  EXPECT_TRUE(IsExifToolOption("Progress5:all"));
  EXPECT_FALSE(IsExifToolOption("XMP-dc:Title"));
}

// The option check rests neither on the tag lists nor on the installed version: the marks ExifTool
// reads before and after a word, any case, and the words of later versions all count.
TEST(ExifToolFieldNames, AnOptionWordInAnyFormIsAnOption) {
  struct Case {
    const char *word;
    bool option;
  };
  const Case cases[] = {
      // Marks around a word.
      {"p-", true},
      {"P-", true},
      {"if+", true},
      {"if#", true},
      {"w+!", true},
      {"W!", true},
      {"ext+", true},
      {"Delete_Original!", true},
      {"-a", true},
      {"-Composite", true},
      {"execute3-", true},
      {"csv+", true},
      {"--", true},
      // Words of later versions.
      {"diff", true},
      {"DIFF-", true},
      {"validate", true},
      {"Validate#", true},
      {"file1", true},
      {"File9", true},
      {"file12", true},
      {"listgeo", true},
      {"plot", true},
      {"eh", true},
      {"EH", true},
      {"purge", true},
      {"Purge2", true},
      // Words with their numbers and arguments.
      {"echo4", true},
      {"efile2!", true},
      {"listg1", true},
      {"g1:2", true},
      {"recurse.", true},
      {"progress2:Title", true},
      {"json+=out.json", true},
      // Tag and group names.
      {"file", false},
      {"fileName", false},
      {"title-", false},
      {"Title#", false},
      {"XMP-dc:Title", false},
      {"File:all", false},
      {"Composite:Geotag", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsExifToolOption(QString::fromLatin1(c.word)), c.option) << c.word;

  // A tampered cache that lists such words as tags brings none of them onto the command line.
  QByteArray xml = "<taginfo><table name='Evil::Main' g0='Evil' g1='Evil' g2='Other'>";
  for (const Case &c : cases)
    if (c.option) xml += QByteArray("<tag id='1' name='") + c.word + "'/>";
  xml += "</table></taginfo>";
  TExifToolLanguageItems database;
  database.LoadFromXml(xml);
  for (const Case &c : cases) {
    if (c.option) {
      EXPECT_FALSE(IsExifToolFieldName(QString::fromLatin1(c.word), false, &database)) << c.word;
    }
  }
}

// Before initialisation has brought the lists, or when ExifTool gave none, no name passes.
TEST(ExifToolFieldNames, WithoutTheListsNoNamePasses) {
  const TExifToolLanguageItems empty;
  for (const TExifToolLanguageItems *database : {static_cast<const TExifToolLanguageItems *>(nullptr), &empty}) {
    EXPECT_FALSE(IsExifToolFieldName("Title", false, database));
    EXPECT_FALSE(IsExifToolFieldName("EXIF", true, database));
  }
}

TEST(ExifToolLanguage, AStoredLanguageIsOneExifToolHasOrNone) {
  struct Case {
    const char *stored;
    const char *given;
  };
  const Case cases[] = {{"de", "de"},       {"DE", "de"},      {"zh", "zh_cn"},  {"en-ca", "en_ca"},
                        {"zh_TW", "zh_tw"}, {"-if", ""},       {"xx", ""},       {"de -if", ""},
                        {"", ""},           {"@", ""},         {"de\n-if", ""}};
  const TExifToolLanguageItemsPtr database = test::RealTagDatabase();
  for (const Case &c : cases)
    EXPECT_EQ(KnownExifToolLanguage(QString::fromUtf8(c.stored), database.get()), QString::fromUtf8(c.given)) << c.stored;
  EXPECT_EQ(KnownExifToolLanguage("de", nullptr), "");
}

}  // namespace
