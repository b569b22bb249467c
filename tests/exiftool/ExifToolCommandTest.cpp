/*
 * Follows an ExifTool command from its text to the arguments of a process and from the list of
 * commands to the disk and back. Setting a command's text yields its parameters, whose values
 * ExpandExifToolCommand puts into the arguments. The command list keeps names unique and drops
 * repeated commands. TExifToolCommandSettings stores that list in exifToolCommands.xml and the
 * histories, running times and the mark for created defaults in the ini file, so the two files
 * have to be seen together. Loading comes first, and the ini file reaches the disk with
 * UpdateFile.
 */
#include "common/storage/IniFile.h"
#include "exiftool/ExifToolCommand.h"
#include "exiftool/ExifToolCommandExpand.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ExifToolCommandTemplates.h"
#include "imagedata/record/ImageDataFields.h"
#include "settings/Settings.h"
#include "support/WriteFile.h"
#include "support/SettingsHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

using T = TImageDataItemType;

TExifToolCommand Command(const QString &args) { return TExifToolCommand({}, QStringLiteral("c"), {}, args, false, false, {}, {}); }

}  // namespace

TEST(ExifToolCommandParams, ParsesKindCaptionDefaultAndPlace) {
  // Position counts from 1 and Length is the distance from the opening to the closing brace, one
  // less than the characters covered. In "-XMP:Title={INPUT}" eleven characters come before the
  // brace, so Position is 12, and the seven characters of "{INPUT}" give Length 6.
  struct Case {
    const char *Args;
    int Kind;
    const char *KindText;
    const char *Caption;
    const char *Default;
    bool HasDefault;
    int Position;
    int Length;
  };
  // The kind is trimmed and put in upper case. Without a caption the tag before "=" supplies it. A
  // second colon opens the default, even an empty one, and further colons are dropped from it, so
  // "a:b" becomes "ab".
  const Case cases[] = {
      {"-XMP:Title={INPUT}", pkInput, "INPUT", "Title", "", false, 12, 6},
      {"-a={ input :Name}", pkInput, "INPUT", "Name", "", false, 4, 13},
      {"{INPUT:Text:}", pkInput, "INPUT", "Text", "", true, 1, 12},
      {"{INPUT:Text:a b}", pkInput, "INPUT", "Text", "a b", true, 1, 15},
      {"{INPUT:Text:a:b}", pkInput, "INPUT", "Text", "ab", true, 1, 15},
      {"{FOO}", pkUnknown, "FOO", "", "", false, 1, 4},
      {"{location_tags}", pkLocationTags, "LOCATION_TAGS", "", "", false, 1, 14},
      // A brace in single quotes is no border; the date-like text before the parameter keeps its place.
      {"-d '{x}' 2020:01:02 {INPUT:When}", pkInput, "INPUT", "When", "", false, 21, 11},
      {"-x {INPUT:a{b}", pkInput, "INPUT", "a{b", "", false, 4, 10},
  };
  for (const Case &c : cases) {
    const TExifToolCommand command = Command(QString::fromUtf8(c.Args));
    // An ASSERT and not an EXPECT, because front() of an empty vector is undefined.
    ASSERT_EQ(command.Params().size(), 1u) << c.Args;
    const TExifToolCommandCustomParam &param = command.Params().front();
    EXPECT_EQ(param.Kind, c.Kind) << c.Args;
    EXPECT_EQ(param.KindText, QString::fromUtf8(c.KindText)) << c.Args;
    EXPECT_EQ(param.Caption, QString::fromUtf8(c.Caption)) << c.Args;
    EXPECT_EQ(param.DefaultText, QString::fromUtf8(c.Default)) << c.Args;
    // A new parameter starts with its default as its value, so expanding a command nobody has
    // filled in uses the defaults.
    EXPECT_EQ(param.Value, param.DefaultText) << c.Args;
    EXPECT_EQ(param.HasDefault, c.HasDefault) << c.Args;
    EXPECT_EQ(param.Position, c.Position) << c.Args;
    EXPECT_EQ(param.Length, c.Length) << c.Args;
  }
  // A brace that is never closed and one inside single quotes both give no parameter; the text
  // stays as it is.
  EXPECT_TRUE(Command(QStringLiteral("-x {INPUT")).Params().empty());
  EXPECT_TRUE(Command(QStringLiteral("-x '{INPUT}'")).Params().empty());
}

TEST(ExifToolCommandParams, InputsOfOneCaptionShareABoxAndAValue) {
  TExifToolCommand command = Command(QStringLiteral("-aa={INPUT:Name} -bb={INPUT:name} -cc={INPUT} {FOO} {BAR}"));
  ASSERT_EQ(command.Params().size(), 5u);
  EXPECT_TRUE(command.HasInputParams());
  // The numbers are indexes into Params(). Index 1 has the caption of index 0 apart from case and
  // so gets no box of its own; {FOO} and {BAR} are no inputs and are left out too.
  EXPECT_EQ(command.GetUniqueInputParams(), (std::vector<int>{0, 2}));
  EXPECT_EQ(command.Params()[2].Caption, QStringLiteral("cc"));
  EXPECT_EQ(command.GetUnknownParams(), QStringLiteral("FOO, BAR"));
  command.Params()[0].Value = QStringLiteral("x y");
  // A value set on the first parameter of a caption reaches the others only through this call.
  // "cc" has another caption and stays empty.
  command.PropagateInputValues();
  EXPECT_EQ(command.Params()[1].Value, QStringLiteral("x y"));
  EXPECT_TRUE(command.Params()[2].IsValueEmpty());
  EXPECT_FALSE(Command(QStringLiteral("-all")).HasInputParams());
}

TEST(ExifToolCommandParams, HistoryKeepsTheTenMostRecentFirst) {
  TExifToolCommand command;
  EXPECT_TRUE(command.IsWriteCommand);
  EXPECT_TRUE(command.CreateBackups);
  // Twelve values go in and the two oldest fall out, which leaves 12 down to 3.
  for (int i = 1; i <= 12; ++i) command.AddParamValue(1, QString::number(i));
  // The 5 is already in the list, so it moves to the front instead of appearing twice; adding it
  // again changes nothing. The result is 5 12 11 10 9 8 7 6 4 3, still ten entries.
  command.AddParamValue(1, QStringLiteral("5"));
  command.AddParamValue(1, QStringLiteral("5"));
  // Values were added for parameter 1 alone, yet the count is 2: parameter 0 has an empty history,
  // so that a parameter's index is also its place among the histories. An index beyond them gives
  // null.
  EXPECT_EQ(command.ParamHistoryCount(), 2);
  EXPECT_TRUE(command.AssignParamHistory(0).isEmpty());
  EXPECT_EQ(command.AssignParamHistory(1), QString("5 12 11 10 9 8 7 6 4 3").split(u' '));
  EXPECT_EQ(command.GetParamHistory(2), nullptr);
}

TEST(ExifToolCommandExpand, ReplacesParametersAndJoinsTheLines) {
  TExifToolCommandFields fields;
  // One field can stand for several tags or for none: the file name gives no argument, the
  // aperture gives -FNumber and -ApertureValue, and the city gives its XMP and its IPTC tag.
  fields.BrowserFields = {int(T::Filename), int(T::ExifAperture), int(T::IptcCity)};
  fields.InfoPanelArguments = {QStringLiteral("-EXIF:all"), QStringLiteral("-Make")};
  struct Case {
    const char *Args;
    const char *Expanded;
  };
  // Line ends separate arguments just like blanks. A list with no fields, such as the edit tags
  // here, vanishes without leaving an empty argument, while a parameter of unknown kind stays in
  // the text with its braces.
  const Case cases[] = {
      {"-csv\r\n-coordFormat %.6f\r\n-all", "-csv -coordFormat %.6f -all"},
      {"{LOCATION_TAGS}",
       "-GPSLatitude -GPSLatitudeRef -GPSLongitude -GPSLongitudeRef -GPSMapDatum -GPSVersionID -GPSSatellites "
       "-XMP:CountryCode -IPTC:Country-PrimaryLocationCode -XMP:Country -IPTC:Country-PrimaryLocationName "
       "-XMP:State -IPTC:Province-State -XMP:City -IPTC:City -XMP:Location -IPTC:Sub-Location"},
      {"-csv\r\n{QUORVEL_BROWSER_PANEL_TAGS}", "-csv -FNumber -ApertureValue -XMP:City -IPTC:City"},
      {"{QUORVEL_EDIT_TAGS}-x", "-x"},
      {"{QUORVEL_INFO_PANEL_TAGS}", "-EXIF:all -Make"},
      {"-a {FOO} -XMP:Title={INPUT:T:dflt}", "-a {FOO} -XMP:Title=dflt"},
  };
  for (const Case &c : cases) {
    // The expected text is cut at blanks, so a case in this table can't describe an argument that
    // contains one.
    EXPECT_EQ(ExpandExifToolCommand(Command(QString::fromUtf8(c.Args)), true, QStringLiteral(" "), fields),
              QString::fromUtf8(c.Expanded).split(u' ', Qt::SkipEmptyParts))
        << c.Args;
  }
  // With false as the second argument the input parameter is left in the text as it was written.
  EXPECT_EQ(ExpandExifToolCommand(Command(QStringLiteral("-t={INPUT}")), false, QStringLiteral(" "), fields),
            QStringList{QStringLiteral("-t={INPUT}")});
  // Tags inside an argument are joined by the separator.
  EXPECT_EQ(ExpandExifToolCommand(Command(QStringLiteral("-x={QUORVEL_BROWSER_PANEL_TAGS}")), true, QStringLiteral(","),
                                  fields),
            QStringList{QStringLiteral("-x=-FNumber,-ApertureValue,-XMP:City,-IPTC:City")});
}

TEST(ExifToolCommandExpand, ArgumentsKeepEveryValueWhole) {
  struct Case {
    const char *Args;
    const char *Value;  // for every input parameter
    QStringList Arguments;
  };
  // Quotes and backslashes are interpreted in the command's own text but not in a value, which
  // stays whole even if it looks like an option or shell text. An input that is an argument by
  // itself disappears when empty, whereas a written "" stays as an empty argument. A tag list
  // gives one argument per tag when it stands alone, and a single joined one when text is attached
  // to it.
  const Case cases[] = {
      {"-coordFormat %.6f", "", {"-coordFormat", "%.6f"}},
      {"-a \"b c\" d\\\"e", "", {"-a", "b c", "d\"e"}},
      {"-p \"\"", "", {"-p", ""}},
      {"-XMP:Title={INPUT}", "x -delete_original", {"-XMP:Title=x -delete_original"}},
      {"-XMP:Title={INPUT}", "say \"hi\" $(rm -rf ~)", {"-XMP:Title=say \"hi\" $(rm -rf ~)"}},
      {"-m\r\n{INPUT:Tag}", "-delete_original", {"-m", "-delete_original"}},
      {"-m\r\n{INPUT:Tag}\r\n-q", "", {"-m", "-q"}},
      {"-csv\r\n{COORDINATE_TAGS}",
       "",
       {"-csv", "-GPSLatitude", "-GPSLatitudeRef", "-GPSLongitude", "-GPSLongitudeRef", "-GPSMapDatum",
        "-GPSVersionID", "-GPSSatellites", "-GPSAltitude", "-GPSAltitudeRef", "-GPSDateStamp", "-GPSTimeStamp",
        "-GPSSpeed", "-GPSSpeedRef", "-GPSDestLatitude", "-GPSDestLatitudeRef", "-GPSDestLongitude",
        "-GPSDestLongitudeRef", "-GPSImgDirection", "-GPSImgDirectionRef", "-GPSTrack", "-GPSTrackRef"}},
      {"-x={LOCATION_TAGS}", "", {"-x=-GPSLatitude -GPSLatitudeRef -GPSLongitude -GPSLongitudeRef -GPSMapDatum "
                                  "-GPSVersionID -GPSSatellites -XMP:CountryCode -IPTC:Country-PrimaryLocationCode "
                                  "-XMP:Country -IPTC:Country-PrimaryLocationName -XMP:State -IPTC:Province-State "
                                  "-XMP:City -IPTC:City -XMP:Location -IPTC:Sub-Location"}},
      {"{FOO} -a", "", {"{FOO}", "-a"}},
  };
  for (const Case &c : cases) {
    TExifToolCommand command = Command(QString::fromUtf8(c.Args));
    for (TExifToolCommandCustomParam &param : command.Params()) {
      // Parameters of other kinds keep their value; the tag lists are filled during expansion and
      // not from here.
      if (param.Kind == pkInput) param.Value = QString::fromUtf8(c.Value);
    }
    EXPECT_EQ(ExpandExifToolCommand(command, true, QStringLiteral(" "), {}), c.Arguments) << c.Args;
  }
  // This form is for reading: arguments with blanks or quotes, and empty ones, are put in quotes,
  // and inner quotes get a backslash. The process gets the list itself.
  EXPECT_EQ(QuoteArgumentsForDisplay({"-a", "b c", "say \"hi\"", ""}), QStringLiteral("-a \"b c\" \"say \\\"hi\\\"\" \"\""));
}

TEST(ExifToolCommandTemplates, AddKeepsNamesUniqueAndDropsSameCommands) {
  TExifToolCommandTemplates list;
  TExifToolCommand *first = list.AddCommand("A", "Copy", "", "-a", true, true, {}, {});
  // Category and name don't count in the comparison: the same arguments and flags give back the
  // command that is already there, and "Other" is not added.
  EXPECT_EQ(list.AddCommand("B", "Other", "", "-a", true, true, {}, {}), first);
  // Names are made unique without regard to case, so "copy" collides with "Copy" and gets a
  // number. Finding a command is stricter: "COPY" finds nothing.
  TExifToolCommand *second = list.AddCommand("B", "copy", "", "-b", true, true, {}, {});
  EXPECT_EQ(second->Name, QStringLiteral("copy (2)"));
  list.AddCommand("", "alpha", "", "-c", false, false, {}, {});
  ASSERT_EQ(list.Count(), 3);
  // Added last but found first: the list keeps an order of its own, so an index must not be kept
  // across an addition.
  EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("alpha"));
  EXPECT_EQ(list.GetItem(3), nullptr);
  // The pointer from the first addition still holds after later ones have shifted the places, so
  // commands stay where they are in memory.
  EXPECT_EQ(list.FindCommand(QStringLiteral("Copy")), first);
  EXPECT_EQ(list.FindCommand(QStringLiteral("COPY")), nullptr);
}

TEST(ExifToolCommandTemplates, FileRoundTripsAndLoadingSkipsDuplicatesAndEmptyCommands) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("exifToolCommands.xml"));
  // Four elements give two commands. "TRUE" counts as true, an empty argument is skipped, and an
  // element of another name is accepted. "Copy of first" has the arguments of the first command
  // and "No args" has none, so both are dropped; the second "Same" becomes "Same (2)".
  ASSERT_TRUE(test::WriteFile(file, "<?xml version=\"1.0\"?>\n<exifToolCommands>\n"
                                    "<item category=\"C\" name=\"Same\" isWriteCommand=\"TRUE\"><description>d &lt;1&gt;</description>"
                                    "<args><item>-a</item><item></item><item>-b=ü</item></args></item>\n"
                                    "<other name=\"Same\" isWriteCommand=\"true\"><args><item>-c</item></args></other>\n"
                                    "<item name=\"Copy of first\" isWriteCommand=\"true\"><args><item>-a</item><item>-b=ü</item></args></item>\n"
                                    "<item name=\"No args\"><args/></item>\n"
                                    "</exifToolCommands>\n"));
  TExifToolCommandTemplates list;
  ASSERT_TRUE(list.LoadFromFile(file));
  ASSERT_EQ(list.Count(), 2);
  const TExifToolCommand *same = list.FindCommand(QStringLiteral("Same"));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->Category, QStringLiteral("C"));
  EXPECT_EQ(same->Description, QStringLiteral("d <1>"));
  EXPECT_EQ(same->Args(), QStringLiteral("-a\r\n-b=ü"));
  EXPECT_TRUE(same->IsWriteCommand);
  // A missing attribute for backups is read as false, although a default-constructed command has
  // the flag set.
  EXPECT_FALSE(same->CreateBackups);
  EXPECT_NE(list.FindCommand(QStringLiteral("Same (2)")), nullptr);

  // The blank line is lost on the way through the file, so the text read back has two lines and
  // not three.
  list.GetItem(0)->SetArgs(QStringLiteral("-x\r\n\r\n-y={INPUT}"));
  list.SaveToFile(file);
  TExifToolCommandTemplates again;
  ASSERT_TRUE(again.LoadFromFile(file));
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.GetItem(0)->Args(), QStringLiteral("-x\r\n-y={INPUT}"));
  EXPECT_EQ(again.GetItem(1)->Description, QStringLiteral(""));

  ASSERT_TRUE(test::WriteFile(file, "<exifToolCommands><item name="));
  TExifToolCommandTemplates broken;
  // XML that breaks off makes loading report failure, which lets the caller tell it from a file
  // without commands.
  EXPECT_FALSE(broken.LoadFromFile(file));
}

TEST(ExifToolCommandSettings, DefaultsComeOnceAndAgainWhenTheFileIsGone) {
  QTemporaryDir dir;
  const QString iniFile = dir.filePath(QStringLiteral("config.ini"));
  {
    TIniFile ini(iniFile);
    TExifToolCommandSettings settings(dir.path());
    // Neither the commands file nor the mark exists yet, so loading creates the six defaults and
    // sets DefaultsCreated.
    settings.LoadFromIni(ini);
    ASSERT_EQ(settings.Commands().Count(), 6);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("ExifToolCommands"), QStringLiteral("DefaultsCreated"), false));
    const TExifToolCommand *csv = settings.FindCommand(QStringLiteral("Export Coordinates to CSV"));
    ASSERT_NE(csv, nullptr);
    EXPECT_EQ(csv->Args(), QStringLiteral("-csv\r\n-coordFormat %.6f\r\n{COORDINATE_TAGS}"));
    EXPECT_EQ(csv->LastSaveExt, QStringLiteral("csv"));
    EXPECT_FALSE(csv->IsWriteCommand);
    const TExifToolCommand *copy = settings.FindCommand(QStringLiteral("Description -> JPEG Comment"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsWriteCommand && copy->CreateBackups);
    // The user deletes a default: it stays deleted.
    TExifToolCommandTemplates &list = settings.Commands();
    // The list is rebuilt from copies of the commands to keep; the comparison is by address, so
    // exactly the one found above is left out.
    TExifToolCommandTemplates kept;
    for (int i = 0; i < list.Count(); ++i) {
      if (list.GetItem(i) != copy) kept.Add(std::make_unique<TExifToolCommand>(*list.GetItem(i)));
    }
    // The assignment replaces the old commands, so the pointers csv and copy must not be used
    // after it.
    list = std::move(kept);
    settings.SaveToIni(ini);
    // The next TIniFile reads from the disk; without this call it would not see the mark.
    ini.UpdateFile();
  }
  {
    TIniFile ini(iniFile);
    TExifToolCommandSettings settings(dir.path());
    settings.LoadFromIni(ini);
    // The mark in the ini file says that the defaults were already given, so the deleted one is
    // not added again: 6 - 1 = 5.
    EXPECT_EQ(settings.Commands().Count(), 5);
  }
  // The mark is still set, but it has effect only together with the commands file: once that is
  // gone, all six defaults return.
  QFile::remove(dir.filePath(QStringLiteral("exifToolCommands.xml")));
  TIniFile ini(iniFile);
  TExifToolCommandSettings settings(dir.path());
  settings.LoadFromIni(ini);
  EXPECT_EQ(settings.Commands().Count(), 6);
}

TEST(ExifToolCommandSettings, MergingKeepsTheUsersSameCommandsAndNames) {
  QTemporaryDir dir;
  // The file exists but the ini file has no mark, so the defaults are merged into it. "Everything"
  // has the arguments of a default under another name, while the first item has a default's name
  // with other arguments.
  ASSERT_TRUE(test::WriteFile(dir.filePath(QStringLiteral("exifToolCommands.xml")),
                              "<exifToolCommands>"
                              "<item category=\"Mine\" name=\"All available Values\"><args><item>-G</item></args></item>"
                              "<item category=\"Mine\" name=\"Everything\"><args><item>-csv</item><item>-coordFormat %.6f</item>"
                              "<item>-all</item></args></item>"
                              "</exifToolCommands>"));
  TIniFile ini(dir.filePath(QStringLiteral("config.ini")));
  TExifToolCommandSettings settings(dir.path());
  settings.LoadFromIni(ini);
  // The user's command with the default's arguments stands for it; the default's name is taken by
  // another category's command, so the list makes it unique.
  EXPECT_EQ(settings.Commands().Count(), 2 + 5);
  EXPECT_NE(settings.FindCommand(QStringLiteral("Everything")), nullptr);
  // The default left out is "All available Values" itself, since "Everything" already does the
  // same. So its name never collides with the user's command and no numbered one appears: 2
  // commands of the user and 5 defaults.
  EXPECT_EQ(settings.FindCommand(QStringLiteral("All available Values (2)")), nullptr);
  EXPECT_EQ(settings.FindCommand(QStringLiteral("All available Values"))->Category, QStringLiteral("Mine"));
}

TEST(ExifToolCommandSettings, StatisticsHistoriesAndSaveFoldersRoundTrip) {
  QTemporaryDir dir;
  const QString iniFile = dir.filePath(QStringLiteral("config.ini"));
  {
    TIniFile ini(iniFile);
    TExifToolCommandSettings settings(dir.path());
    settings.LoadFromIni(ini);
    // The arguments are seconds, files and whether the command writes; reading and writing are
    // summed apart. 120 seconds for 60 files are 2 seconds a file, which gives 60 seconds for 30
    // files.
    settings.AddRunningTime(120, 60, false);
    settings.AddRunningTime(10, 2, true);
    EXPECT_EQ(settings.EstimateSeconds(false, 30), 60);
    TExifToolCommand *dotted = settings.Commands().AddCommand("", "v1.2 = new", "", "-t={INPUT}\r\n-u={INPUT}", true,
                                                              true, "/out", "txt");
    // Of twelve values the last ten are kept, so after loading the history runs from "value 12" to
    // "value 3".
    for (int i = 1; i <= 12; ++i) dotted->AddParamValue(0, QStringLiteral("value %1").arg(i));
    dotted->AddParamValue(1, QStringLiteral("other"));
    // An ini entry takes up one line, so a value with a line break does not come through the round
    // trip; "other" remains as the only entry.
    dotted->AddParamValue(1, QStringLiteral("two\nlines"));
    settings.SaveToIni(ini);
    EXPECT_EQ(ini.ReadUtf8String(QStringLiteral("ExifToolCommands"), QStringLiteral("RunningTimesForRead")),
              QStringLiteral("120,60"));
    // The command's name is part of the key, so "." and "=" are escaped: the dot separates the
    // key's parts and "=" would end the key. The parameter's index follows, then the number of the
    // value; the newest of ten has number 10.
    EXPECT_EQ(ini.ReadUtf8String(QStringLiteral("ExifToolCommands.Params"), QStringLiteral("v1%2E2 %3D new.Param.00.10")),
              QStringLiteral("value 12"));
    ini.UpdateFile();
  }
  TIniFile ini(iniFile);
  TExifToolCommandSettings settings(dir.path());
  settings.LoadFromIni(ini);
  EXPECT_EQ(settings.RunningTime(false).TotalSeconds, 120);
  EXPECT_EQ(settings.RunningTime(true).TotalFiles, 2);
  const TExifToolCommand *dotted = settings.FindCommand(QStringLiteral("v1.2 = new"));
  ASSERT_NE(dotted, nullptr);
  EXPECT_EQ(dotted->LastSaveDir, QStringLiteral("/out"));
  EXPECT_EQ(dotted->LastSaveExt, QStringLiteral("txt"));
  const QStringList history = dotted->AssignParamHistory(0);
  ASSERT_EQ(history.size(), 10);
  EXPECT_EQ(history.first(), QStringLiteral("value 12"));
  EXPECT_EQ(history.last(), QStringLiteral("value 3"));
  EXPECT_EQ(dotted->AssignParamHistory(1), QStringList{QStringLiteral("other")});
}

TEST(ExifToolCommandSettings, RunningTimeTextAndEstimate) {
  struct Case {
    const char *Text;
    qint64 Seconds;
    qint64 Files;
  };
  // The text is seconds, then files, and each half is read by itself. One that is no number leaves
  // the earlier value, here 5 seconds or 3 files: "x,7" changes just the files and "9,y" just the
  // seconds.
  const Case cases[] = {{"120,60", 120, 60}, {"x,7", 5, 7}, {"9,y", 9, 3}, {"garbage", 5, 3}, {"", 5, 3}};
  for (const Case &c : cases) {
    TRunningTime time{0, 3, 5};
    time.FromText(QString::fromUtf8(c.Text));
    EXPECT_EQ(time.TotalSeconds, c.Seconds) << c.Text;
    EXPECT_EQ(time.TotalFiles, c.Files) << c.Text;
  }
  TRunningTime none;
  // With no files recorded there is no average; the estimate is 0 and nothing is divided by zero.
  EXPECT_EQ(none.Estimate(100), 0);
  TRunningTime some{0, 3, 10};
  // 10 seconds for 3 files are 3.33 seconds for one, given as whole seconds: 3. The initialiser
  // names the files before the seconds, the text the other way round.
  EXPECT_EQ(some.Estimate(1), 3);
  EXPECT_EQ(some.ToText(), QStringLiteral("10,3"));
}

TEST(ExifToolCommandSettings, AnUnreadableCommandsFileIsNeverOverwritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("exifToolCommands.xml"));
  ASSERT_TRUE(test::WriteFile(file, "<exifToolCommands><item"));
  TIniFile ini(dir.filePath(QStringLiteral("config.ini")));
  // With the mark set, the empty list after loading comes from the unreadable file and is not
  // filled up with defaults.
  ini.WriteBool(QStringLiteral("ExifToolCommands"), QStringLiteral("DefaultsCreated"), true);
  TExifToolCommandSettings settings(dir.path());
  settings.LoadFromIni(ini);
  EXPECT_EQ(settings.Commands().Count(), 0);
  // The list is empty because loading failed; writing it out would destroy commands that may still
  // be recovered from the file by hand.
  settings.SaveToIni(ini);
  QFile read(file);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(read.readAll(), QByteArray("<exifToolCommands><item"));
}

TEST(ExifToolCommandSettings, TheSettingsLoadAndSaveTheCommandsBesideTheirFile) {
  const test::TSettingsHome home({.Documents = QStringLiteral("Documents"), .AppData = QStringLiteral("data")});
  auto attach = [](TSettings &settings, TExifToolCommandSettings &commands) {
    // The hooks hold the commands by reference, so these must be alive at each Load and Save, and
    // the hooks must be attached before the first Load.
    settings.OnLoadKeys = [&commands](TIniFile &ini) { commands.LoadFromIni(ini); };
    settings.OnSaveKeys = [&commands](TIniFile &ini) { commands.SaveToIni(ini); };
  };
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    TExifToolCommandSettings commands(QFileInfo(settings.SettingsFile()).absolutePath());
    attach(settings, commands);
    settings.Load();
    EXPECT_EQ(commands.Commands().Count(), 6);
    // The commands file is there right after loading, before any Save: creating the defaults also
    // writes them.
    EXPECT_TRUE(QFile::exists(commands.CommandsFile()));
    commands.AddRunningTime(30, 3, true);
    commands.Commands().AddCommand("", "Mine", "", "-G", false, false, {}, {});
    settings.Save();
  }
  TSettings settings(home.Folders(), MakeSettingsLists);
  TExifToolCommandSettings commands(QFileInfo(settings.SettingsFile()).absolutePath());
  attach(settings, commands);
  settings.Load();
  // The six defaults and "Mine" come back through the hooks alone, without a direct call to load
  // the commands.
  EXPECT_EQ(commands.Commands().Count(), 7);
  // 30 seconds for 3 files, saved with the settings, give 10 seconds for one file.
  EXPECT_EQ(commands.EstimateSeconds(true, 1), 10);
}
