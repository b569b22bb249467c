/*
 * Checks both halves of a tag read, the argument list built from the options and the items made
 * from ExifTool's printed lines, and then the two joined in runs of the real program. The first
 * tests call the building, parsing, sorting and sidecar functions directly, with arguments and
 * output written out by hand. The RealRead tests go through RunExifToolRead on temporary copies of
 * a picture or on shared fixtures. Items gather over two passes, 1 for the image and 2 for its
 * sidecar, and carry marks of where they were seen.
 */
#include "../support/ChildRun.h"
#include "exiftool/ExifToolRead.h"
#include "RealTagDatabase.h"

#include "common/files/Process.h"
#include "../support/SharedFixtures.h"
#include "platform/CodePageConversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace quorvel;

namespace {

using test::kImages;

// Whole lists are compared, so a changed order of arguments fails as well as a missing one.
// ExifTool works by position in places: what stands before or after -execute and -common_args
// decides which command it belongs to.
TEST(ReadArguments, FollowTheOptions) {
  struct Case {
    const char *title;
    TExifToolReadOptions options;
    QString interfaceLanguage;
    QStringList expected;
  };
  // Grouping lies one above ExifTool's family number: 2 gives -g1 in the expected list, and the
  // default gives no -g at all.
  TExifToolReadOptions grouped;
  grouped.Grouping = 2;
  grouped.RawValues = true;
  grouped.ShowEmptyFields = true;
  grouped.DmsCoordinates = true;
  TExifToolReadOptions exif;
  exif.ReadMode = 2;
  exif.Language = "ja";
  TExifToolReadOptions iptcLatin;
  iptcLatin.ReadMode = 4;
  iptcLatin.IptcLatinPass = true;
  TExifToolReadOptions allLatin;
  allLatin.IptcLatinPass = true;
  allLatin.ShowTagNames = true;
  // ReadMode 3 leaves no trace in the expected list: a hex dump takes just -htmldump and -a, with
  // neither tag selection nor language.
  TExifToolReadOptions hex;
  hex.HexDump = true;
  hex.ReadMode = 3;
  // A Latin pass prints bare tag names with -s and takes no -lang, even under a German interface.
  // When all tags are read, --iptc:all keeps IPTC out of the first command, -execute begins a
  // second one for it, and the echoed marker shows the parser where that second output starts. The
  // closing -common_args makes whatever is appended later, such as a file name, count for both
  // commands.
  const Case cases[] = {
      {"defaults, English interface", {}, "en",
       {"-D", "-a", "-Error", "-Warning", "-c", "%.6f degrees", "-all", "--exiftoolversion"}},
      {"family 1, raw, empty, dms, German interface", grouped, "de_DE",
       {"-D", "-a", "-g1", "-n", "-f", "-Error", "-Warning", "-c", "%d deg %d' %.2f\"", "-all", "--exiftoolversion",
        "-lang", "de"}},
      {"chinese interface", {}, "zh_TW",
       {"-D", "-a", "-Error", "-Warning", "-c", "%.6f degrees", "-all", "--exiftoolversion", "-lang", "zh_cn"}},
      {"exif in a chosen language", exif, "de",
       {"-D", "-a", "-Error", "-Warning", "-c", "%.6f degrees", "-exif:all", "-lang", "ja"}},
      {"iptc read raw", iptcLatin, "de",
       {"-D", "-a", "-Error", "-Warning", "-c", "%.6f degrees", "-echo", "{quorvel-latin-pass}", "-L", "-s",
        "-iptc:all"}},
      {"all with a Latin pass", allLatin, "de",
       {"-D", "-a", "-Error", "-Warning", "-c", "%.6f degrees", "-all", "--exiftoolversion", "-s", "--iptc:all",
        "-execute", "-echo", "{quorvel-latin-pass}", "-D", "-a", "-Error", "-Warning", "-L", "-s", "-iptc:all",
        "-common_args"}},
      {"hex dump", hex, "de", {"-htmldump", "-a"}},
  };
  // The interface language is matched against ExifTool's own list, so de_DE becomes de and zh_TW
  // becomes zh_cn. A language stored in the options wins over it, as "ja" does over "de".
  const TExifToolLanguageItemsPtr database = test::RealTagDatabase();
  for (const Case &c : cases)
    EXPECT_EQ(BuildReadArguments(c.options, {}, c.interfaceLanguage, database.get()), c.expected) << c.title;
}

// A settings file's field list and language once put "-if" and Perl onto the command line.
TEST(ReadArguments, StoredNamesReachExifToolOnlyAsTagsGroupsAndLanguages) {
  // ReadMode 5 reads the user's own fields. The stored language "-if" is none of ExifTool's, so
  // the interface language "de" has to take its place.
  TExifToolReadOptions options;
  options.ReadMode = 5;
  options.Language = "-if";
  const TExifToolCustomFields fields{{"if", false},         {"system('touch PWNED')", false}, {"EXIF:Make", false},
                                     {"GPS", true},         {"Geotag", false},                {"-execute", true}};
  const TExifToolLanguageItemsPtr database = test::RealTagDatabase();
  const QStringList arguments = BuildReadArguments(options, fields, "de", database.get());
  // Of six fields two survive: the tag EXIF:Make as it stands, and the group GPS with ":all"
  // added. Geotag is a real tag but would be read as an option when it stands alone, so it is
  // dropped too.
  EXPECT_EQ(arguments.mid(arguments.indexOf("-lang")), QStringList({"-lang", "de", "-EXIF:Make", "-GPS:all"}));
  // Before the lists are known nothing of the user's is named.
  const QStringList unknown = BuildReadArguments(options, fields, "en", nullptr);
  // The coordinate format is the last fixed argument, so nothing may follow it. Should it be
  // absent, indexOf gives -1, the slice starts at 0 and the whole list fails the comparison.
  EXPECT_EQ(unknown.mid(unknown.indexOf("%.6f degrees") + 1), QStringList());
}

// Takes the items by value and hands them back, so a second call can go on from the result of the
// first, as a sidecar pass does after the image pass. The job carries no tag database here.
TExifToolItems Parse(const QByteArray &output, const TExifToolReadOptions &options, int pass = 1,
                     TExifToolItems items = {}) {
  TExifToolReadJob job;
  job.Options = options;
  ParseReadOutput(output, pass, job, items);
  return items;
}

TEST(ReadOutput, LinesBecomeItemsOfTheirGroup) {
  TExifToolReadOptions options;
  options.Grouping = 2;
  // Four lines name an error or warning or a tag besides Make, yet three items remain in all: the
  // notice about characters that could not be encoded and the error whose text is just "-" are
  // dropped. The heading without a name sets the group back to empty for the line after it.
  const TExifToolItems items = Parse("---- ExifTool ----\n"
                                     "    - Warning                : Some character(s) could not be encoded\n"
                                     "    - Error                  : -\n"
                                     "---- IFD0 ----\n"
                                     "  271 Make                   : Canon\n"
                                     "  306 ModifyDate             : 2003:12:04 06:46:52\n"
                                     "---- ----\n"
                                     "    - Error                  : File format error\n",
                                     options);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Group, "IFD0");
  EXPECT_EQ(items[0].TagId, 271);
  EXPECT_EQ(items[0].Name, "Make");
  EXPECT_EQ(items[0].Value, "Canon");
  // Make stands on the fifth line, 4 when counted from zero, and gets 10004. The error below gets
  // -1 instead, which lets it sort ahead of all tags.
  EXPECT_EQ(items[0].Order, 10004);
  EXPECT_TRUE(items[0].InImage);
  EXPECT_EQ(items[1].Value, "2003:12:04 06:46:52");  // only the first colon separates
  EXPECT_TRUE(items[2].IsError());
  EXPECT_EQ(items[2].Group, "");
  EXPECT_EQ(items[2].TagId, -1);
  EXPECT_EQ(items[2].Order, -1);
}

TEST(ReadOutput, ErrorsAndWarningsFollowTheirOptions) {
  // Both lines come without a group heading and still become items. The switches are turned off
  // one after the other on the same options, so the count falls from 2 to 1 to 0.
  const QByteArray output = "- Error : broken\n- Warning : odd\n";
  TExifToolReadOptions options;
  EXPECT_EQ(Parse(output, options).size(), 2u);
  options.ShowErrors = false;
  EXPECT_EQ(Parse(output, options).size(), 1u);
  options.ShowWarnings = false;
  EXPECT_TRUE(Parse(output, options).empty());
}

TEST(ReadOutput, TheSameLineOfTheSidecarMarksTheImageItem) {
  TExifToolReadOptions options;
  options.Grouping = 2;
  TExifToolItems items = Parse("---- XMP-dc ----\n- Title : Same\n- Creator : Image\n", options);
  // The second pass receives the items of the first. Title has the same group, name and value in
  // both, so its item gains the sidecar mark; Creator differs in value and is appended, which
  // makes three items out of four lines.
  items = Parse("---- XMP-dc ----\n- Title : Same\n- Creator : Sidecar\n", options, 2, items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].InImage && items[0].InSidecar);
  EXPECT_TRUE(items[1].InImage && !items[1].InSidecar);
  EXPECT_TRUE(!items[2].InImage && items[2].InSidecar);
  // The hash leaves out the value and the source, so two differing values of one tag can still be
  // recognised as belonging together.
  EXPECT_EQ(items[1].Hash, items[2].Hash);  // the same tag
}

// One output holds both encodings. The text before the marker is UTF-8, the text after it is raw
// bytes in the code page of the options, and the parser has to change its decoding at the marker
// line.
TEST(ReadOutput, TheLatinPassDecodesIptcWithTheCodePage) {
  auto database = std::make_shared<TExifToolLanguageItems>();
  database->LoadFromXml("<taginfo><table name='IPTC::ApplicationRecord' g0='IPTC' g1='IPTC' g2='Other'>"
                        "<tag id='90' name='City'><desc lang='en'>City</desc><desc lang='de'>Stadt</desc></tag>"
                        "</table></taginfo>");
  TExifToolReadJob job;
  job.Options.IptcLatinPass = true;
  job.Options.IptcCodePage = 1250;
  job.Options.Language = "de";
  job.Options.Grouping = 2;
  job.TagDatabase = database;
  TExifToolItems items;
  // In code page 1250 the name takes four bytes, A3 F3 64 9F, against seven in UTF-8. Read as 1252
  // the same bytes would give "£ódŸ", so a wrong code page shows in the value.
  const QByteArray city = WideToCodePage(QString::fromUtf8("Łódź"), 1250);
  ParseReadOutput("---- IPTC ----\n  90 City : " + QString::fromUtf8("Łódź").toUtf8() +
                      "\n{quorvel-latin-pass}\n---- IPTC ----\n  90 City : " + city + "\n",
                  1, job, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Name, "City");  // before the Latin pass: as printed
  // The Latin pass runs without -lang and prints the tag name, so the German name has to come from
  // the database.
  EXPECT_EQ(items[1].Name, "Stadt");
  EXPECT_EQ(items[1].Value, QString::fromUtf8("Łódź"));
}

TEST(ReadOutput, SortingPutsErrorsFirstThenGroupsByOrder) {
  // The warning belongs to G2 but leads because its order is -1. After it the group counts before
  // the order: "a" with 10009 comes before "b" with 10005, because G1 precedes G2.
  TExifToolItems items{{0, "b", "G2", "", -1, 10005}, {0, "Warning", "G2", "", -1, -1}, {0, "a", "G1", "", -1, 10009},
                       {0, "c", "G1", "", -1, 10001}};
  std::stable_sort(items.begin(), items.end(), CompareExifToolItems);
  QStringList names;
  for (const TExifToolItem &item : items) names << item.Name;
  EXPECT_EQ(names, QStringList({"Warning", "c", "a", "b"}));
}

TEST(Sidecar, IsFoundWhateverTheCaseOfItsExtension) {
  QTemporaryDir dir;
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement. The sidecar search goes by names, so empty files are enough.
  QFile(dir.filePath("a.jpg")).open(QIODevice::WriteOnly);
  QFile(dir.filePath("a.XMP")).open(QIODevice::WriteOnly);
  QFile(dir.filePath("b.jpg")).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindSidecarFile(dir.filePath("a.jpg")), dir.filePath("a.XMP"));
  // A sidecar must share the picture's base name: a.XMP in the same folder is not taken for b.jpg,
  // and the answer is an empty string.
  EXPECT_EQ(FindSidecarFile(dir.filePath("b.jpg")), "");
}

// Runs the installed ExifTool, so these tests depend on its real output, unlike those above that
// feed in lines written by hand.
class RealRead : public ::testing::Test {
 protected:
  // The source is 0 for image and sidecar together, 1 for the image alone and 2 for the sidecar
  // alone. Family 1 groups and tag names are switched on because Find compares with "XMP-dc" and
  // untranslated names.
  TExifToolReadResult Read(const QString &file, int source) {
    TExifToolReadJob job;
    job.ExifToolPath = "exiftool";
    job.FileName = file;
    job.Options.Grouping = 2;
    job.Options.ShowTagNames = true;
    job.Options.DataSource = source;
    return RunExifToolRead(job, never);
  }
  // The pointer leads into the items of the given result and holds as long as that result does. A
  // call on a temporary result may therefore be tested for null but its pointer not kept.
  static const TExifToolItem *Find(const TExifToolReadResult &result, const QString &name, const QString &value) {
    for (const TExifToolItem &item : result.Items)
      if (item.Group == "XMP-dc" && item.Name == name && item.Value == value) return &item;
    return nullptr;
  }
  // Being const, the flag handed to RunExifToolRead stays false through the whole read.
  const std::atomic<bool> never{false};
};

TEST_F(RealRead, ImageAndSidecarMeetInOneItemOrTwo) {
  QTemporaryDir dir;
  const QString image = dir.filePath("photo.jpg");
  ASSERT_TRUE(QFile::copy(kImages + "Canon.jpg", image));
  // QFile::copy takes over the permissions of the source, so a read-only fixture would give a copy
  // that ExifTool could not change.
  QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-overwrite_original", "-XMP-dc:Title=Same", "-XMP-dc:Description=Image", image}));
  // The sidecar is made from the image after its tags are written, so both start with the same
  // Title and Description. The next command changes the Description in the sidecar alone, which
  // leaves one tag that agrees and one that differs.
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-o", dir.filePath("photo.XMP"), image}));
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-overwrite_original", "-XMP-dc:Description=Sidecar", dir.filePath("photo.XMP")}));
  ASSERT_TRUE(QFile::exists(dir.filePath("photo.XMP")));

  const TExifToolReadResult both = Read(image, 0);
  EXPECT_TRUE(both.SidecarExists);
  const TExifToolItem *title = Find(both, "Title", "Same");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->InImage && title->InSidecar);
  const TExifToolItem *inImage = Find(both, "Description", "Image");
  const TExifToolItem *inSidecar = Find(both, "Description", "Sidecar");
  ASSERT_TRUE(inImage && inSidecar);
  EXPECT_TRUE(inImage->InImage && !inImage->InSidecar);
  EXPECT_TRUE(!inSidecar->InImage && inSidecar->InSidecar);

  EXPECT_FALSE(Find(Read(image, 1), "Description", "Sidecar"));
  EXPECT_FALSE(Find(Read(image, 2), "Description", "Image"));
}

TEST_F(RealRead, AFileNameLikeAnOptionIsReadAsAFile) {
  QTemporaryDir dir;
  const QString image = dir.filePath("-ver");
  ASSERT_TRUE(QFile::copy(kImages + "Canon.jpg", image));
  const TExifToolReadResult result = Read(image, 1);
  EXPECT_FALSE(result.Failed);
  // Taken as an option, -ver would print a single version number; more than 20 items can come only
  // from the picture itself.
  EXPECT_GT(result.Items.size(), 20u);
}

// Folders whose names together spell "</title><script>…</script>": the dump shows the name as text, and
// holds exactly the scripts of a dump of a plainly named file.
TEST_F(RealRead, AHexDumpShowsAHostileFolderNameAsText) {
  QTemporaryDir dir;
  // The slashes within the text split it into three nested folders, "a<",
  // "title><script>window.qvRan=1<" and "script>", since no single name can hold a slash. The
  // markup is complete only in the joined path.
  const QString hostile = dir.filePath("a</title><script>window.qvRan=1<") + "/script>";
  ASSERT_TRUE(QDir().mkpath(hostile));
  const QString files[] = {hostile + "/x.jpg", dir.filePath("plain.jpg")};
  QByteArray dumps[2];
  // Both files are copies of the same picture, so a difference in the number of scripts can come
  // only from the path.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(QFile::copy(kImages + "Canon.jpg", files[i]));
    TExifToolReadJob job;
    job.ExifToolPath = "exiftool";
    job.FileName = files[i];
    job.Options.HexDump = true;
    job.Options.DataSource = 1;
    const TExifToolReadResult result = RunExifToolRead(job, never);
    ASSERT_FALSE(result.Failed);
    dumps[i] = result.RawOutput;
  }
  EXPECT_FALSE(dumps[0].contains("<script>window.qvRan"));
  EXPECT_TRUE(dumps[0].contains("a&lt;/title&gt;&lt;script&gt;window.qvRan=1&lt;/script&gt;/x.jpg)</title>"));
  EXPECT_EQ(dumps[0].count("<script"), dumps[1].count("<script"));
  EXPECT_EQ(dumps[0].count("</title>"), 1);
  // A name without markup characters needs no replacing, so another call gives the dump back
  // unchanged.
  EXPECT_EQ(EscapeFileNameInHtmlDump(dumps[1], files[1]), dumps[1]);
}

TEST_F(RealRead, IptcTextsOfACodePageReadRightWithThatCodePage) {
  QTemporaryDir dir;
  const QString image = dir.filePath("photo.jpg");
  ASSERT_TRUE(QFile::copy(kImages + "Canon.jpg", image));
  QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner);
  // Written as code page 1250 bytes, without a character-set record.
  const TRunResult written = RunAndCapture(
      "exiftool", {"-overwrite_original", "-charset", "iptc=cp1250", QString::fromUtf8("-IPTC:City=Łódź"), image}, quorvel::test::kChildWaitMs);
  // A failed write would leave the picture without the City under test, so the exit code is
  // checked before anything is read.
  ASSERT_EQ(written.ExitCode, 0u) << written.Errors.toStdString();

  auto database = std::make_shared<TExifToolLanguageItems>();
  database->LoadFromXml("<taginfo><table name='IPTC::ApplicationRecord' g0='IPTC' g1='IPTC' g2='Other'>"
                        "<tag id='90' name='City'><desc lang='en'>City</desc></tag></table></taginfo>");
  TExifToolReadJob job;
  job.ExifToolPath = "exiftool";
  job.FileName = image;
  job.Options.Grouping = 2;
  // ReadMode 4 asks for IPTC alone. Together with the Latin pass this makes a single command with
  // the marker at its start, so every tag line is decoded with code page 1250.
  job.Options.ReadMode = 4;
  job.Options.IptcLatinPass = true;
  job.Options.IptcCodePage = 1250;
  job.TagDatabase = database;
  const TExifToolReadResult result = RunExifToolRead(job, never);
  const auto city = std::find_if(result.Items.begin(), result.Items.end(),
                                 [](const TExifToolItem &item) { return item.Name == "City"; });
  ASSERT_NE(city, result.Items.end());
  EXPECT_EQ(city->Value, QString::fromUtf8("Łódź"));
  EXPECT_EQ(city->Group, "IPTC");
}

// The program's own fields show a date with the zone the file states for it.
TEST_F(RealRead, TheProgramsOwnFieldsShowTheZonesOfTheDates) {
  TExifToolReadJob job;
  job.ExifToolPath = "exiftool";
  job.FileName = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/phone_offset.heic");
  job.Options.ReadMode = 1;
  job.Options.ShowTagNames = true;
  const TExifToolReadResult result = RunExifToolRead(job, never);
  // Fields are gathered as Name=Value and looked up one by one, so further fields and their order
  // do not matter. A failure prints the whole list.
  QStringList shown;
  for (const TExifToolItem &item : result.Items) shown << item.Name + u'=' + item.Value;
  for (const char *expected : {"DateTimeOriginal=2020:05:04 18:39:11", "OffsetTimeOriginal=-04:00",
                               "OffsetTimeDigitized=-04:00", "OffsetTime=-04:00"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(expected))) << expected << "\n" << shown.join(u'\n').toStdString();
}

// The names "if" and "system('touch …')" once made ExifTool run the second as Perl at every read; now
// the user sees them named as not read, beside the tag of the list that is.
TEST_F(RealRead, StoredFieldNamesThatAreNoTagsRunNothingAndAreShown) {
  QTemporaryDir dir;
  const QString marker = dir.filePath("PWNED");
  TExifToolReadJob job;
  job.ExifToolPath = "exiftool";
  job.FileName = kImages + "Canon.jpg";
  job.Options.ReadMode = 5;
  job.Options.ShowTagNames = true;
  job.CustomFields = std::make_shared<const TExifToolCustomFields>(
      TExifToolCustomFields{{"if", false}, {"system('touch " + marker + "')", false}, {"EXIF:Make", false}});
  job.TagDatabase = test::RealTagDatabase();
  const TExifToolReadResult result = RunExifToolRead(job, never);
  EXPECT_FALSE(QFile::exists(marker));
  EXPECT_FALSE(result.Failed);
  QStringList shown;
  for (const TExifToolItem &item : result.Items) shown << item.Name + ": " + item.Value;
  // The whole list is compared: the refused names come first in their stored order, then the one
  // tag that was read. A tag that nobody asked for would fail it too.
  EXPECT_EQ(shown, QStringList({"Warning: Unknown tag, not read: if",
                                "Warning: Unknown tag, not read: system('touch " + marker + "')", "Make: Canon"}));
}

TEST_F(RealRead, OnlySidecarWithoutOneRunsNothing) {
  // Source 2 asks for the sidecar alone, and the test relies on none lying beside the shared
  // picture. The empty raw output shows that ExifTool printed nothing.
  const TExifToolReadResult result = Read(kImages + "Canon.jpg", 2);
  EXPECT_TRUE(result.Items.empty());
  EXPECT_TRUE(result.RawOutput.isEmpty());
}

}  // namespace
