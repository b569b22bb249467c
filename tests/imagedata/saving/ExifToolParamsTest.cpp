/*
 * Checks how a list of tag assignments becomes what ExifTool is given: the lines of an argument
 * file, a command line as arguments and as text, and the separate commands for an ExifTool kept
 * open. Most tests fill a TExifToolParams with Add, may put in the copy from EXIF to XMP with
 * AddMirrorBlock, end with AddOptions, and compare the resulting lines by position. Two tests run
 * the real exiftool on image files in a temporary folder and read the tags back, so they need it
 * installed. Expected bytes depend on the code page handed to the list, mostly 1252, and on
 * whether a value goes as UTF-8.
 */
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "imagedata/saving/ExifToolNamePatterns.h"
#include "imagedata/saving/ExifToolParams.h"
#include "imagedata/saving/ExifToolStayOpen.h"

#include "ArgumentFileRun.h"
#include "common/files/Process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;


// Splits at the line feed and takes off the carriage return, so that tests compare bare arguments.
// A line break inside a value does not split its line, since GetArgsLine has escaped it by then.
// The text has no line end after its last line, so no empty element closes the list.
QList<QByteArray> ArgsLines(const TExifToolParams &params) {
  QList<QByteArray> lines = params.GetArgsText().split('\n');
  for (QByteArray &line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  return lines;
}

// The name by which ExifTool reads an image while it writes the image's sidecar: the image's own name
// unless a '%' in it starts a code of a name pattern or it takes more than one line; then the sidecar's
// folder and base name as codes, with the image's extension.
TEST(ExifToolImageSource, OnlyANameThatReadsAsAPatternBecomesOne) {
  // A '%' counts when a code follows it, with or without a width: "%e", "%-2c", "%.3f" and "%D"
  // do, "%.j" and "% o" do not. It counts in a folder's name too, as in "a%Dx". The extension
  // stays literal after "%d%f", so an extension that is itself a code, as in "a.%e", leaves no
  // usable name and the result is empty.
  const struct {
    const char *image;
    const char *source;
  } cases[] = {
      {"/photos/a.jpg", "/photos/a.jpg"},
      {"/photos/100%.jpg", "/photos/100%.jpg"},
      {"/photos/50% off.jpg", "/photos/50% off.jpg"},
      {"/photos/%e.cr2", "%d%f.cr2"},
      {"/photos/%-2c.jpg", "%d%f.jpg"},
      {"/photos/%.3f.jpg", "%d%f.jpg"},
      {"/photos/a%Dx/b.jpg", "%d%f.jpg"},
      {"/photos/a\nb.jpg", "%d%f.jpg"},
      {"/photos/%e", "%d%f"},
      {"/photos/a.%e", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ExifToolImageSource(QString::fromUtf8(c.image)), QString::fromUtf8(c.source)) << c.image;
}

// A value of one line is written as it is, '$' included. One with a line break takes one of two
// forms: with a '$' or '@' in it, it becomes a "<" expression, where "$/" stands for the break and
// "$$" for a dollar; otherwise it becomes a "#[CSTR]" line with C escapes.
TEST(ExifToolParam, ArgsLineEscapesMultiLineValues) {
  struct Case {
    QString value;
    QByteArray op;
    QByteArray expected;
  };
  // The "<" form turns "\r\n" into a single "$/" and so loses the carriage return, while the
  // C-string form keeps it as "\\r\\n". The space after "<" matters: without it a value starting
  // with '=' would form "<=", with which ExifTool reads the value from a file. A leading space is
  // doubled, because ExifTool drops one space after the sign when it reads an argument file.
  const Case cases[] = {
      {"Berlin", "=", "-XMP:Description=Berlin"},
      {"Cost: 5$ and $HOME", "=", "-XMP:Description=Cost: 5$ and $HOME"},
      {"Line 1\r\nCost: 5$", "=", "-XMP:Description< Line 1$/Cost: 5$$"},
      {"=/etc/passwd\n$x", "=", "-XMP:Description< =/etc/passwd$/$$x"},
      {"a@b\nc", "=", "-XMP:Description< a@b$/c"},
      {"a\nb\r\nc", "=", "#[CSTR]-XMP:Description=a\\nb\\r\\nc"},
      {"=/etc/passwd\nx", "=", "#[CSTR]-XMP:Description==/etc/passwd\\nx"},
      {"back\\slash \"q\"\rend", "=", "#[CSTR]-XMP:Description=back\\\\slash \"q\"\\rend"},
      {" padded", "=", "-XMP:Description=  padded"},
      {"-leading", "=", "-XMP:Description=-leading"},
      {"", "=", "-XMP:Description="},
      {"d", "+=", "-XMP:Description+=d"},
  };
  for (const Case &c : cases) {
    const TExifToolParam param(T::IptcCaption, "XMP:Description", c.op, c.value, 1252, true);
    EXPECT_EQ(param.GetArgsLine(), c.expected) << c.value.toStdString();
  }
}

// A value is encodable if its code page has each of its characters: 1252 has the ó of Łódź but
// neither Ł nor ź, 1250 has them all. A parameter marked as UTF-8 ignores the code page. The group
// is the part of the tag before the colon, and empty without one.
TEST(ExifToolParam, EncodabilityAndBytesFollowTheCodePage) {
  const TExifToolParam lodz(T::IptcCity, "IPTC:City", "=", QStringLiteral(u"Łódź"), 1252, false);
  EXPECT_FALSE(lodz.IsEncodable());
  // Each character the code page lacks becomes a '?'. The 'd' is spelled \x64 because a plain 'd'
  // after \xF3 would be read as a further digit of that escape.
  EXPECT_EQ(lodz.GetValueBytes(), QByteArray("?\xF3\x64?"));
  EXPECT_EQ(lodz.GetGroup(), "IPTC");
  EXPECT_TRUE(TExifToolParam(T::IptcCity, "IPTC:City", "=", "Ljubljana", 1252, false).IsEncodable());
  EXPECT_TRUE(TExifToolParam(T::IptcCity, "IPTC:City", "=", QStringLiteral(u"Łódź"), 1250, false).IsEncodable());
  const TExifToolParam utf8(T::IptcCity, "City", "=", QStringLiteral(u"Łódź"), 1252, true);
  EXPECT_TRUE(utf8.IsEncodable());
  EXPECT_EQ(utf8.GetValueBytes(), QStringLiteral(u"Łódź").toUtf8());
  EXPECT_EQ(utf8.GetGroup(), "");
}

// Only the first of the three parameters is a problem: "Poland" fits the code page, and the Ω goes
// as UTF-8. The text shows the value beside what would be written in its place.
TEST(ExifToolParams, EncodingProblemTextNamesGroupFieldAndWhatIsWritten) {
  TExifToolParams params(1252);
  params.Add(T::IptcCity, "IPTC:City", "=", QStringLiteral(u"Łódź"), false);
  params.Add(T::IptcCountry, "IPTC:Country-PrimaryLocationName", "=", "Poland", false);
  params.Add(T::IptcCaption, "XMP:Description", "=", QStringLiteral(u"Ω everywhere"), true);
  EXPECT_FALSE(params.AllEncodable());
  EXPECT_EQ(params.GetEncodingProblemText(), QStringLiteral(u"IPTC:City: Łódź -> ?ód?"));

  // A long value is shown as an excerpt. It starts at the first character that would be lost,
  // passing over the ó of Kraków, which 1252 has, and runs for 20 characters, "Łódź by the night
  // tr", with dots at both ends. The written form is cut at the same place, so the two can be
  // compared.
  TExifToolParams lines(1252);
  lines.Add(T::IptcCaption, "IPTC:Caption-Abstract", "=",
            QStringLiteral(u"fine\r\nThe trip to Kraków and then on to Łódź by the night train"), false);
  const QString text = lines.GetEncodingProblemText();
  EXPECT_TRUE(text.startsWith("IPTC:")) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(u"...Łódź by the night tr...")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(u"...?ód? by the night tr..."))) << text.toStdString();

  // Takes out the IPTC city and leaves the other two, so the count falls from 3 to 2 and there is
  // no problem text any more.
  params.RemoveUnencodable();
  EXPECT_TRUE(params.AllEncodable());
  EXPECT_EQ(params.GetCount(), 2);
  EXPECT_EQ(params.GetEncodingProblemText(), "");
}

// The search text may be just the beginning of a tag: "xmp:c" finds "XMP:City". An index past the
// end or below zero gives a null pointer, which callers have to expect. Insert at 0 moves the
// later items up by one, so indexes found before it no longer hold.
TEST(ExifToolParams, IndexOfTagIgnoresCaseAndItemsOutsideTheListAreNone) {
  TExifToolParams params(1252);
  params.Add(T::IptcCity, "XMP:City", "=", "x");
  params.Add(T::IptcCity, "IPTC:City", "=", "x");
  EXPECT_EQ(params.IndexOfTag("iptc"), 1);
  EXPECT_EQ(params.IndexOfTag("xmp:c"), 0);
  EXPECT_EQ(params.IndexOfTag("EXIF"), -1);
  EXPECT_EQ(params.GetItem(2), nullptr);
  EXPECT_EQ(params.GetItem(-1), nullptr);
  params.Insert(0, T::Dummy, "execute", "", "");
  EXPECT_EQ(params.GetItem(0)->Tag(), "execute");
}

// IPTC text in the code page needs a second command when its bytes differ from UTF-8: "Köln" is
// K\xf6ln in 1252 but K\xc3\xb6ln in UTF-8. That command runs with "-L" and repeats the options,
// as those before "-execute" do not reach past it. The first command sets CodedCharacterSet to
// UTF8 or empties it, so that the file does not claim a character set its IPTC bytes are not in.
TEST(ExifToolParams, OptionsAndCharacterSetLine) {
  struct Case {
    const char *name;
    bool iptcUtf8;
    bool withIptc;
    const char *city;
    QList<QByteArray> expected;
  };
  const Case cases[] = {
      {"no IPTC", true, false, "Berlin", {"-overwrite_original", "-P", "-XMP:City=Berlin"}},
      {"IPTC as UTF-8",
       true,
       true,
       "Berlin",
       {"-overwrite_original", "-P", "-XMP:City=Berlin", "-IPTC:CodedCharacterSet=UTF8", "-IPTC:City=Berlin"}},
      {"IPTC in the code page",
       false,
       true,
       "K\xc3\xb6ln",
       {"-overwrite_original", "-P", "-XMP:City=K\xc3\xb6ln", "-IPTC:CodedCharacterSet=", "-execute",
        "-overwrite_original", "-P", "-L", "-IPTC:City=K\xf6ln"}},
      // the same bytes either way: no command of its own
      {"IPTC in the code page, plain ASCII",
       false,
       true,
       "Berlin",
       {"-overwrite_original", "-P", "-XMP:City=Berlin", "-IPTC:CodedCharacterSet=", "-IPTC:City=Berlin"}},
  };
  for (const Case &c : cases) {
    TExifToolParams params(1252);
    params.Add(T::IptcCity, "XMP:City", "=", QString::fromUtf8(c.city));
    if (c.withIptc) params.Add(T::IptcCity, "IPTC:City", "=", QString::fromUtf8(c.city), c.iptcUtf8);
    // Called after the values, though its options end up in front of them: the character set line
    // and the split into two commands depend on what the list holds by then.
    params.AddOptions(true, true, false);
    EXPECT_EQ(ArgsLines(params), c.expected) << c.name;
  }
}

// The copy's lines: the filter of blank texts, 40 copies, 7 numbers and 8 structure tags copied apart, the
// directories left out.
constexpr int kMirrorBlockLines = 2 + 40 + 2 * 7 + 2 * 8 + 2;

// The copy takes nothing from the directories of the thumbnail and the previews; a number it would round
// is left out of the copies before its own, exact one; no blank text is written.
TEST(ExifToolParams, MirrorBlockAloneOnAnEmptyList) {
  // The three flags leave no line of their own here: with no values to follow, the block needs no
  // second command that would have to repeat the options.
  TExifToolParams params(1252);
  params.AddMirrorBlock(true, true, true);
  // The sum is 2 + 40 + 14 + 16 + 2 = 74. The copies therefore stand at 2 to 41, the pairs for the
  // numbers begin at 42, and the two directories left out are at 72 and 73.
  ASSERT_EQ(params.GetCount(), kMirrorBlockLines);
  const QList<QByteArray> lines = ArgsLines(params);
  EXPECT_EQ(lines.at(0), "-api");
  EXPECT_TRUE(lines.at(1).startsWith("FilterW=")) << lines.at(1).toStdString();
  EXPECT_EQ(lines.at(2), "-XMP:all<EXIF:all");
  EXPECT_EQ(lines.at(41), "-XMP-dc:Creator<EXIF:Artist");
  // "--" leaves the tag out of the general copy, and the '#' then copies its plain number instead
  // of the text ExifTool formats for display.
  EXPECT_EQ(lines.mid(42, 2), (QList<QByteArray>{"--EXIF:FNumber", "-XMP-exif:FNumber<EXIF:FNumber#"}));
  EXPECT_EQ(lines.mid(kMirrorBlockLines - 2), (QList<QByteArray>{"--IFD1:all", "--IFD2:all"}));
  EXPECT_EQ(params.IndexOfTag("execute"), -1);
}

// Traces a whole file of 90 lines: options at 0 and 1, the copy at 2 to 75, the tags it leaves out
// at 76 to 78, the values at 79 to 83, and the code page command from 84. IPTC:City and the IPTC
// caption are added without the UTF-8 argument and go as UTF-8, which is why the character set
// line says UTF8.
TEST(ExifToolParams, TypicalArgumentFile) {
  TExifToolParams params(1252);
  params.Add(T::IptcCity, "XMP:City", "=", "Berlin");
  params.Add(T::IptcCity, "IPTC:City", "=", "Berlin");
  params.Add(T::IptcCaption, "XMP:Description", "=", "Sunset");
  params.Add(T::IptcCaption, "EXIF:ImageDescription", "=", QStringLiteral(u"Sunset über Rom"), false);
  params.Add(T::IptcCaption, "IPTC:Caption-Abstract", "=", "Sunset");
  params.AddMirrorBlock(true, false, true);
  params.AddOptions(true, false, true);

  // The copy into XMP goes with the values: they set single values only. It leaves out the EXIF and
  // IPTC tags they write.
  const QList<QByteArray> lines = ArgsLines(params);
  ASSERT_EQ(lines.size(), 2 + kMirrorBlockLines + 3 + 5 + 6);
  EXPECT_EQ(lines.mid(0, 2), (QList<QByteArray>{"-overwrite_original", "-m"}));
  EXPECT_EQ(lines.at(4), "-XMP:all<EXIF:all");
  EXPECT_EQ(lines.mid(2 + kMirrorBlockLines, 3),
            (QList<QByteArray>{"--IPTC:City", "--EXIF:ImageDescription", "--IPTC:Caption-Abstract"}));
  EXPECT_EQ(lines.mid(5 + kMirrorBlockLines, 5),
            (QList<QByteArray>{"-XMP:City=Berlin", "-IPTC:CodedCharacterSet=UTF8", "-IPTC:City=Berlin",
                               "-XMP:Description=Sunset", "-IPTC:Caption-Abstract=Sunset"}));
  // Only the EXIF text with its ü, \xfc in 1252, needs this command. It carries "-P" although
  // AddOptions was called without it. The literal is split after \xfc because the 'b' and 'e' that
  // follow are hex digits and would join the escape.
  EXPECT_EQ(lines.mid(10 + kMirrorBlockLines), (QList<QByteArray>{"-execute", "-overwrite_original", "-P", "-m", "-L",
                                              "-EXIF:ImageDescription=Sunset \xfc" "ber Rom"}));
  EXPECT_FALSE(params.GetArgsText().endsWith('\n'));
  EXPECT_TRUE(params.GetArgsText().contains("\r\n"));
}

// In one command with the copy, an assignment to an XMP list adds to the copied entries and a removal
// or shift works on what the file held, and the copy's filter would drop a blank text of the user's, or one
// that reads as ExifTool's word for no value: such
// values follow the copy in a command of their own. The copy leaves out each EXIF and IPTC tag the values
// write, and the values ExifTool makes of them, once.
TEST(ExifToolParams, MirrorBlockHasACommandOfItsOwnOnlyBeforeXmpListEditsAndFilteredTexts) {
  struct Case {
    const char *tag;
    const char *op;
    bool ownCommand;
    QList<QByteArray> leftOut;
    // Applies to the cases that name no value; the later ones give their own to try the filter.
    const char *value = "x";
  };
  const QList<QByteArray> city = {"--IPTC:City"};
  // The operator and the target decide together. "-=" on IPTC:Keywords stays in the copy's
  // command, since the copy writes to XMP, while "-=" on XMP:City does not. The filter's words
  // count as whole texts: "undef" moves the values to a second command, "undefined" does not. An
  // empty value is a deletion and not a blank text, so it stays too. Tag names compare without
  // regard to case, so "iptc:city" adds no second "--IPTC:City".
  const Case cases[] = {
      {"XMP:City", "=", false, city},
      {"XMP:GPSLatitude", "=", false, city},
      {"IPTC:Keywords", "=", false, {"--IPTC:City", "--IPTC:Keywords"}},
      {"IPTC:Keywords", "-=", false, {"--IPTC:City", "--IPTC:Keywords"}},
      {"EXIF:Artist", "=", false, {"--IPTC:City", "--EXIF:Artist"}},
      {"exif:GPSLatitude", "=", false, {"--IPTC:City", "--exif:GPSLatitude", "--Composite:GPSLatitude"}},
      {"EXIF:GPSDestLongitudeRef", "=", false,
       {"--IPTC:City", "--EXIF:GPSDestLongitudeRef", "--Composite:GPSDestLongitude"}},
      {"EXIF:DateTimeOriginal", "=", false,
       {"--IPTC:City", "--EXIF:DateTimeOriginal", "--Composite:SubSecDateTimeOriginal"}},
      {"IPTC:TimeCreated", "=", false, {"--IPTC:City", "--IPTC:TimeCreated", "--Composite:DateTimeCreated"}},
      {"iptc:city", "=", false, city},
      {"XMP:Subject", "=", true, city},
      {"XMP-dc:Creator", "=", true, city},
      {"xmp:supplementalcategories", "=", true, city},
      {"XMP:ForeignKeys", "=", true, city},
      {"XMP:Subject", "+=", true, city},
      {"XMP:City", "-=", true, city},
      {"XMP:DateCreated", "+=", true, city},
      {"XMP:City", "=", true, city, "\t\t"},
      {"EXIF:Artist", "=", true, {"--IPTC:City", "--EXIF:Artist"}, "\t"},
      {"XMP:State", "=", false, city, ""},
      // Texts the filter takes for ExifTool's words of no value.
      {"XMP:City", "=", true, city, "undef"},
      {"XMP:City", "=", true, city, "Unknown ()"},
      {"XMP:City", "=", true, city, "\t12:00:00Z"},
      {"XMP:City", "=", false, city, "undefined"},
      {"XMP:City", "=", false, city, "Unknown (x)"},
      {"XMP:City", "=", false, city, "12:00:00"},
  };
  for (const Case &c : cases) {
    TExifToolParams params(1252);
    params.Add(T::IptcCity, "IPTC:City", "=", "Berlin");
    params.Add(T::Dummy, c.tag, c.op, QString::fromLatin1(c.value));
    params.AddMirrorBlock(true, false, false);
    const QList<QByteArray> lines = ArgsLines(params);
    const auto leftOut = static_cast<int>(c.leftOut.size());
    EXPECT_EQ(lines.mid(kMirrorBlockLines, leftOut), c.leftOut) << c.tag << c.op;
    EXPECT_EQ(lines.indexOf("-execute"), c.ownCommand ? kMirrorBlockLines + leftOut : -1) << c.tag << c.op;
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QList<QByteArray>{"-IPTC:City=Berlin", QByteArray("-") + c.tag + c.op + c.value}))
        << c.tag << c.op;
  }
}

// The text form quotes each value that is not empty and escapes the quotes inside it. The argument
// form holds the raw value, because a process started with a list of arguments has no shell to
// take quotes off.
TEST(ExifToolParams, CommandLineTextQuotesValues) {
  TExifToolParams params(1252);
  params.Add(T::Dummy, "XMP:all", "<", "EXIF:all");
  params.Add(T::IptcCity, "XMP:City", "=", "a \"b\"");
  params.Add(T::IptcCity, "XMP:State", "=", "");
  EXPECT_EQ(params.GetCommandLineText(), "-XMP:all<\"EXIF:all\" -XMP:City=\"a \\\"b\\\"\" -XMP:State=");
  EXPECT_EQ(params.GetArguments(), (QStringList{"-XMP:all<EXIF:all", "-XMP:City=a \"b\"", "-XMP:State="}));
  // An option's argument is an argument of its own.
  TExifToolParams block(1252);
  block.AddMirrorBlock(false, false, false);
  const QStringList arguments = block.GetArguments();
  EXPECT_EQ(arguments.at(0), "-api");
  EXPECT_TRUE(arguments.at(1).startsWith("FilterW=")) << arguments.at(1).toStdString();
  EXPECT_EQ(arguments.at(2), "-XMP:all<EXIF:all");
  EXPECT_TRUE(block.GetCommandLineText().startsWith("-api \"FilterW=")) << block.GetCommandLineText().toStdString();
}

// One call gives three views of a save. Arguments and Text name the argument file and suit a
// process started for this save; Commands has the parameters' own lines spelled out, split at each
// execute, for an ExifTool kept open. Each of those commands must end with "-a" and the image, as
// nothing is shared between them.
TEST(SaveCommandLine, ExtraArgumentsAndCommandSeparators) {
  struct Case {
    const char *name;
    QByteArray before;
    QByteArray after;
    bool ignoreMinorErrors;
    bool paramsExecute;
    QStringList arguments;
    QByteArray text;
    QList<QList<QByteArray>> commands;
  };
  // With more than one command, "-common_args" makes the closing "-a" and image count for each of
  // them; with a single command it is left out. After a plain "-execute" in the extra arguments,
  // in either case, the save's options are put in again, while the numbered "-execute2" gets none.
  // Extra arguments split at spaces and line breaks outside quotes, and Arguments keeps "-EXECUTE"
  // as typed while Text shows it in lower case.
  const Case cases[] = {
      {"plain", "", "", false, false, {"-@", "/t/et1.arg", "-a", "/p/a.jpg"}, " -@ \"/t/et1.arg\" -a \"/p/a.jpg\"",
       {{"-XMP:City=Rome", "-a", "/p/a.jpg"}}},
      {"own commands", "", "", false, true, {"-@", "/t/et1.arg", "-common_args", "-a", "/p/a.jpg"},
       " -@ \"/t/et1.arg\" -common_args -a \"/p/a.jpg\"",
       {{"-XMP:City=Rome", "-a", "/p/a.jpg"}, {"-m", "-IPTC:City=Rome", "-a", "/p/a.jpg"}}},
      {"extra with execute", "-v0", " -EXECUTE -Copyright=x ", true, false,
       {"-v0", "-@", "/t/et1.arg", "-EXECUTE", "-overwrite_original", "-P", "-m", "-Copyright=x",
        "-common_args", "-a", "/p/a.jpg"},
       "-v0  -@ \"/t/et1.arg\" -execute -overwrite_original -P -m  -Copyright=x -common_args -a \"/p/a.jpg\"",
       {{"-v0", "-XMP:City=Rome", "-a", "/p/a.jpg"},
        {"-overwrite_original", "-P", "-m", "-Copyright=x", "-a", "/p/a.jpg"}}},
      {"numbered execute", "", "-execute2 -XMP:Title=x", false, false,
       {"-@", "/t/et1.arg", "-execute2", "-XMP:Title=x", "-common_args", "-a", "/p/a.jpg"},
       " -@ \"/t/et1.arg\" -execute2 -XMP:Title=x -common_args -a \"/p/a.jpg\"",
       {{"-XMP:City=Rome", "-a", "/p/a.jpg"}, {"-XMP:Title=x", "-a", "/p/a.jpg"}}},
      {"quoted extra", "\"-Artist=A B\"\r\n-P", "", false, false,
       {"-Artist=A B", "-P", "-@", "/t/et1.arg", "-a", "/p/a.jpg"},
       "\"-Artist=A B\"\r\n-P  -@ \"/t/et1.arg\" -a \"/p/a.jpg\"",
       {{"-Artist=A B", "-P", "-XMP:City=Rome", "-a", "/p/a.jpg"}}},
  };
  for (const Case &c : cases) {
    TExifToolParams params(1252);
    params.Add(T::IptcCity, "XMP:City", "=", "Rome");
    // Gives the list an execute of its own, so the split has to come from the parameters and not
    // from the extra arguments.
    if (c.paramsExecute) {
      params.Add(T::Dummy, "execute", "", "");
      params.Add(T::Dummy, "m", "", "");
      params.Add(T::IptcCity, "IPTC:City", "=", "Rome", false);
    }
    const TExifToolCommandLine line =
        BuildSaveCommandLine("/t/et1.arg", c.before, c.after, c.ignoreMinorErrors, params, "/p/a.jpg");
    EXPECT_EQ(line.Arguments, c.arguments) << c.name;
    EXPECT_EQ(line.Text, c.text) << c.name;
    EXPECT_EQ(line.Commands, c.commands) << c.name;
  }
}

// A save asks ExifTool for every warning ("-a"), which also has a read keep duplicate tags. The copy into
// XMP reads the file's EXIF and IPTC, and copies from every camera's file what it copies without it.
TEST(SaveCommandLine, AskingForEveryWarningLeavesTheCopyIntoXmpAsItIs) {
  QTemporaryDir folder;
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  // Reads the XMP tags with their groups and as plain values. SourceFile is removed because it
  // holds the path, which differs between the two copies being compared.
  const auto xmpOf = [&exifTool](const QString &file) {
    const TRunResult read = exifTool.Run({"-j", "-a", "-G1", "-n", "-XMP:all", FileNameLine(file)});
    QJsonObject tags = QJsonDocument::fromJson(read.Output).array().at(0).toObject();
    tags.remove(QStringLiteral("SourceFile"));
    return tags;
  };
  const QStringList names = QDir(test::kImages).entryList({"*.jpg", "*.tif"}, QDir::Files);
  // Without this, a missing or nearly empty image folder would let the loop pass with little or
  // nothing compared.
  ASSERT_GT(names.size(), 30);
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    QJsonObject copied[2];
    for (const bool allWarnings : {false, true}) {
      const QString file = folder.filePath(QStringLiteral("%1 %2").arg(allWarnings).arg(name));
      ASSERT_TRUE(QFile::copy(test::Fixture(name), file));
      // QFile::copy takes over the permissions of its source, so a copy of a read-only image could
      // not be written without this.
      QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      TExifToolParams params(1252);
      params.Add(T::IptcCity, "XMP:City", "=", "Rome");
      params.AddMirrorBlock(true, false, false);
      params.AddOptions(true, false, false);
      QList<QList<QByteArray>> commands = BuildSaveCommandLine("-", "", "", false, params, file).Commands;
      for (QList<QByteArray> &command : commands) {
        // Counted before the removal, so that the run without "-a" is known to differ from the
        // other by exactly that argument in each command.
        ASSERT_EQ(command.count("-a"), 1);
        if (!allWarnings) command.removeAll("-a");
      }
      ASSERT_TRUE(exifTool.RunAll(commands).Exited());
      copied[allWarnings] = xmpOf(file);
    }
    EXPECT_EQ(copied[true], copied[false]);
    // Two failed reads would both give an empty object and compare as equal; this rules that out.
    EXPECT_FALSE(copied[true].isEmpty());
  }
}

// The file name closes each command sent to an ExifTool kept open, one line of its pipe: a name with a
// line break goes as a C-string line, unless it also holds what such a line cannot carry.
TEST(SaveCommandLine, FileNamesAsLinesOfThePipe) {
  // A '$' or '@' matters only together with a line break, as a name of one line is sent as it is.
  // For a name that cannot be carried FileNameLine still returns it raw, with its break, so a
  // caller has to ask PipeCanCarry before sending the line.
  struct Case {
    QString name;
    QByteArray line;
    bool carried;
  };
  const Case cases[] = {
      {QStringLiteral("/p/a b.jpg"), "/p/a b.jpg", true},
      {QStringLiteral("/p/two\nlines\\x.jpg"), "#[CSTR]/p/two\\nlines\\\\x.jpg", true},
      {QStringLiteral("/p/cr\rlf.jpg"), "#[CSTR]/p/cr\\rlf.jpg", true},
      {QStringLiteral("/p/two\n$lines.jpg"), "/p/two\n$lines.jpg", false},
      {QStringLiteral("/p/two\n@lines.jpg"), "/p/two\n@lines.jpg", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FileNameLine(c.name), c.line) << c.name.toStdString();
    EXPECT_EQ(PipeCanCarry(c.name), c.carried) << c.name.toStdString();
    TExifToolParams params(1252);
    params.Add(T::IptcCity, "XMP:City", "=", "Rome");
    EXPECT_EQ(BuildSaveCommandLine("/t/et1.arg", "", "", false, params, c.name).Commands.value(0).last(), c.line);
  }
}

// Values that ExifTool could take for something else, written through a real argument file and read back.
TEST(ExifToolParams, RealExifToolWritesEveryValueLiterally) {
  QTemporaryDir folder;
  const QString image = folder.filePath("photo.jpg");
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(image, "JPEG"));

  struct Value {
    QByteArray tag;
    QString value;
    bool utf8;
    QString readTag;
  };
  // The values look like ExifTool syntax: a dollar or "${Make}" as a tag to fill in, a leading '='
  // as a file to read, "-n" as an option. Title has a line break but no '$' or '@' unless the
  // folder's path brings one, so it takes the C-string form; Label has both and takes the "<"
  // form. The two IPTC values go in the code page.
  const Value values[] = {
      {"XMP:Description", "Line 1\r\nCost: 5$ and ${Make} $/", true, "XMP-dc:Description"},
      {"XMP:Title", "=" + folder.filePath("secret.txt") + "\nsecond \\n \"q\"", true, "XMP-dc:Title"},
      {"XMP:Label", "=" + folder.filePath("secret.txt") + "\n$x @y", true, "XMP-xmp:Label"},
      {"XMP:Headline", "=" + folder.filePath("secret.txt"), true, "XMP-photoshop:Headline"},
      {"XMP:Credit", "-n", true, "XMP-photoshop:Credit"},
      {"XMP:Source", "He said \"hi\" & 'bye'", true, "XMP-photoshop:Source"},
      {"XMP:City", QStringLiteral(u"Zürich – Αθήνα – 東京"), true, "XMP-photoshop:City"},
      {"XMP:Instructions", "$HOME", true, "XMP-photoshop:Instructions"},
      {"IPTC:City", QStringLiteral(u"Café Öl"), false, "IPTC:City"},
      {"IPTC:Caption-Abstract", QStringLiteral(u"Zeile\neins – ß"), false, "IPTC:Caption-Abstract"},
  };
  // The file named in three of the values has to exist: if ExifTool took such a value for a file
  // to read, its content would turn up in the tags.
  QFile secret(folder.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("SECRET");
  secret.close();

  TExifToolParams params(1252);
  for (const Value &v : values) params.Add(T::IptcCaption, v.tag, "=", v.value, v.utf8);
  params.AddOptions(true, false, false);
  // Through an argument file, and through the pipe of an ExifTool that stays open.
  TExifToolStayOpen stayOpen(QStringLiteral("exiftool"));
  for (const bool piped : {false, true}) {
    // QFile::copy does not overwrite, so the rename also frees "copy.jpg" for the second pass.
    // Each pass writes to a fresh image and cannot pass on tags left by the other.
    ASSERT_TRUE(QFile::copy(image, folder.filePath("copy.jpg")));
    const QString target = folder.filePath(piped ? "piped.jpg" : "argfile.jpg");
    ASSERT_TRUE(QFile::rename(folder.filePath("copy.jpg"), target));
    const TRunResult run =
        piped ? stayOpen.RunAll(BuildSaveCommandLine("-", "", "", false, params, target).Commands)
              : test::RunArgumentFile(params, folder.filePath("et1.arg"), target);
    // Comes before the exit code is looked at: RunArgumentFile returns an empty result when it
    // cannot write its file, and that has no exit code worth reading.
    ASSERT_TRUE(run.Exited()) << piped;
    ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.toStdString() << params.GetArgsText().toStdString();

    // The IPTC text was written in 1252 with the character set tag emptied, so the file does not
    // say how to decode it and the read has to be told.
    const TRunResult read = RunAndCapture("exiftool", {"-j", "-G1", "-charset", "iptc=cp1252", target}, quorvel::test::kChildWaitMs);
    ASSERT_EQ(read.ExitCode, 0u);
    const QJsonObject tags = QJsonDocument::fromJson(read.Output).array().at(0).toObject();
    for (const Value &v : values) {
      QString expected = v.value;
      // The "<" form of the description writes "\r\n" as one line feed, so the expected text is
      // brought to the same form.
      expected.replace("\r\n", "\n");
      EXPECT_EQ(tags.value(v.readTag).toVariant().toString(), expected) << v.tag.toStdString() << " piped " << piped;
    }
    // Searches the whole output, so the file's content would also be found in a tag the table does
    // not list.
    EXPECT_FALSE(read.Output.contains("SECRET"));
  }
}

}  // namespace
}  // namespace quorvel
