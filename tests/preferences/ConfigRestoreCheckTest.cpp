/*
 * Checks how a backup's settings file is compared with the current one before it is restored. INI
 * text from the tests is read as TIniFile objects, and FindRiskyConfigChanges lists the differing
 * keys that must be asked about. That list goes either to ConfigRestoreChangesText, which words
 * the question, or to KeepCurrentValues, which puts the current values back into the backup. The
 * argument order matters: the current file comes first, the backup second. Kept values reach the
 * disk through UpdateFile, so the tests call it before they open the backup again or look at its
 * bytes.
 */
#include "preferences/ConfigRestoreCheck.h"

#include "common/storage/IniFile.h"
#include "settings/InfoFieldSets.h"
#include "support/ReadFile.h"
#include "support/SettingsHome.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The file lives inside dir and goes when the QTemporaryDir is destroyed, so dir has to outlive
// each TIniFile opened on the returned path. Tests that read a file twice keep the path instead of
// passing it on at once.
QString WriteInto(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
  return test::WrittenFile(dir.filePath(name), bytes);
}

using test::ReadFile;

// AdditionalCommandsBefore is present but empty here, while Item2 and the whole [GeoNames] section
// are absent. Compared with kRestored this gives both kinds of difference: a changed value and a
// key that is new in the backup.
const QByteArray kCurrent =
    "[ExifTool]\r\nCustomPath=/usr/bin\r\nUseAdditionalCommandsBefore=0\r\nAdditionalCommandsBefore=\r\n"
    "[Misc]\r\nLengthUnit=0\r\n"
    "[ExifToolCommands.Params]\r\nItem1=-a -G1\r\n";

// Differs from kCurrent in five keys that must be listed and in LengthUnit, which must not be.
// Item1 is the same on both sides and so is no change. The pieces "$Make" and "x.pl" stand in one
// value each, so a search of the file's bytes can tell which value was left behind.
const QByteArray kRestored =
    "[ExifTool]\r\nCustomPath=/tmp/evil\r\nUseAdditionalCommandsBefore=1\r\n"
    "AdditionalCommandsBefore=-if $Make=~/x/\r\n"
    "[Misc]\r\nLengthUnit=1\r\n"
    "[ExifToolCommands.Params]\r\nItem1=-a -G1\r\nItem2=-config /tmp/x.pl\r\n"
    "[GeoNames]\r\nAccountUrl=http://example.invalid/\r\n";

TEST(ConfigRestoreCheck, ListsEveryRiskyChangeAndNoHarmlessOne) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), kCurrent));
  const TIniFile restored(WriteInto(dir, QStringLiteral("restored.ini"), kRestored));
  const auto changes = FindRiskyConfigChanges(current, restored);
  QStringList keys;
  for (const auto &change : changes) keys.append(change.Section + u'/' + change.Key);
  // The whole list is compared, order included, so an extra entry such as Misc/LengthUnit or the
  // unchanged Item1 fails here as much as a missing one.
  EXPECT_EQ(keys, QStringList({"ExifTool/CustomPath", "ExifTool/UseAdditionalCommandsBefore",
                               "ExifTool/AdditionalCommandsBefore", "ExifToolCommands.Params/Item2",
                               "GeoNames/AccountUrl"}));
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes[0].Current, QByteArray("/usr/bin"));
  EXPECT_EQ(changes[0].Restored, QByteArray("/tmp/evil"));
  // Entry 3 is Item2, which the current file does not have. Current is an optional and holds no
  // value for such a key.
  EXPECT_FALSE(changes[3].Current.has_value());
  const QString question = ConfigRestoreChangesText(changes);
  EXPECT_TRUE(question.contains(QStringLiteral("/tmp/evil")));
  EXPECT_TRUE(question.contains(QStringLiteral("/usr/bin")));
  // A key that is not in the list must not slip into the question either, although LengthUnit does
  // differ between the two files.
  EXPECT_FALSE(question.contains(QStringLiteral("LengthUnit")));
}

TEST(ConfigRestoreCheck, EqualFilesAskNothing) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), kCurrent));
  // The second file is the first plus another [Misc] section with a key of its own. So the test
  // covers an added harmless key and a section that stands twice, not just two identical files.
  const TIniFile same(WriteInto(dir, QStringLiteral("same.ini"), kCurrent + "[Misc]\r\nTheme=Dark\r\n"));
  EXPECT_TRUE(FindRiskyConfigChanges(current, same).empty());
}

TEST(ConfigRestoreCheck, KeepingCurrentValuesRestoresTheRestAndTheseKeysAsTheyWere) {
  QTemporaryDir dir;
  const QString currentPath = WriteInto(dir, QStringLiteral("current.ini"), kCurrent);
  const QString restoredPath = WriteInto(dir, QStringLiteral("restored.ini"), kRestored);
  {
    // The inner block ends the life of both objects before the paths are opened again. What is
    // checked afterwards comes from the written file and not from values still held in memory.
    const TIniFile current(currentPath);
    TIniFile restored(restoredPath);
    // The list is worked out first and then applied to the same object it was computed from.
    // KeepCurrentValues needs restored to be writable, whereas the current settings stay const
    // throughout.
    KeepCurrentValues(restored, FindRiskyConfigChanges(current, restored));
    restored.UpdateFile();
  }
  const TIniFile current(currentPath);
  const TIniFile result(restoredPath);
  EXPECT_TRUE(FindRiskyConfigChanges(current, result).empty());
  // LengthUnit is 0 in the current file and 1 in the backup. Reading 1 shows that the unlisted
  // rest of the backup was not replaced along with the listed keys.
  EXPECT_EQ(result.ReadString(QStringLiteral("Misc"), QStringLiteral("LengthUnit")), QByteArray("1"));
  // A key the current settings lack has to disappear from the backup. Writing it with an empty
  // value would not do, because ValueExists asks for the key itself.
  EXPECT_FALSE(result.ValueExists(QStringLiteral("GeoNames"), QStringLiteral("AccountUrl")));
  const QByteArray bytes = ReadFile(restoredPath);
  EXPECT_TRUE(bytes.contains("CustomPath=/usr/bin\r\n")) << bytes.constData();
  // "$Make" belongs to the backup's AdditionalCommandsBefore, which goes back to empty, and "x.pl"
  // to Item2, which is removed. Searching the raw bytes also finds text that a lookup by key would
  // not return.
  EXPECT_FALSE(bytes.contains("$Make")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("x.pl")) << bytes.constData();
}

// A key or a section may stand in a file more than once; the first holds as the program reads it.
// Keeping the current value must leave no later copy that takes its place once the file is read again.
TEST(ConfigRestoreCheck, KeepingCurrentValuesLeavesNoRepeatedRestoredValueBehind) {
  // The name only labels failures through SCOPED_TRACE. Each case is compared with kCurrent, which
  // has no [Configuration] and no [GpsBabel] section but does have [ExifToolCommands.Params] with
  // Item1.
  struct Case {
    const char *name;
    QByteArray restored;
  } cases[] = {
      {"a repeated key the current settings lack", "[Configuration]\r\npath=/tmp/evil\r\npath=/tmp/evil\r\n"},
      {"a repeated section", "[GpsBabel]\r\nPath=/tmp/evil\r\n[GpsBabel]\r\nPath=/tmp/evil\r\n"},
      {"a repeated key of a command section the user has",
       "[ExifToolCommands.Params]\r\nItem1=-a -G1\r\nItem2=-config /tmp/evil.pl\r\nItem2=-config /tmp/evil.pl\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString currentPath = WriteInto(dir, QStringLiteral("current.ini"), kCurrent);
    const QString restoredPath = WriteInto(dir, QStringLiteral("restored.ini"), c.restored);
    {
      const TIniFile current(currentPath);
      TIniFile restored(restoredPath);
      // Without this a case could pass for the wrong reason: if nothing were listed, nothing would
      // be put back and the later comparison would be empty as well. ASSERT ends the whole test,
      // so the remaining cases are skipped then.
      ASSERT_FALSE(FindRiskyConfigChanges(current, restored).empty());
      KeepCurrentValues(restored, FindRiskyConfigChanges(current, restored));
      restored.UpdateFile();
    }
    const TIniFile current(currentPath);
    const TIniFile result(restoredPath);
    EXPECT_TRUE(FindRiskyConfigChanges(current, result).empty());
    const QByteArray bytes = ReadFile(restoredPath);
    // In the first case, removing one of the two path lines would leave the other to be read as
    // the first next time. The same text stands in both copies, so a single search of the bytes
    // covers them.
    EXPECT_FALSE(bytes.contains("/tmp/evil")) << bytes.constData();
  }
}

// The donation page opens in the browser as the place service's account page does: a backup that
// points it elsewhere is asked about as well.
TEST(ConfigRestoreCheck, TheDonationPageIsAServiceAddress) {
  // The backup gets a second [Misc] section, as in EqualFilesAskNothing, but with DonationSite in
  // place of Theme. The two tests together show that the decision falls on the key and not on the
  // section alone.
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), kCurrent));
  const TIniFile restored(
      WriteInto(dir, QStringLiteral("restored.ini"), kCurrent + "[Misc]\r\nDonationSite=https://example.invalid\r\n"));
  QStringList keys;
  for (const auto &change : FindRiskyConfigChanges(current, restored)) keys.append(change.Section + u'/' + change.Key);
  EXPECT_EQ(keys, QStringList{"Misc/DonationSite"});
}

// Keeps the order of the changes, since several tests compare it. Section and key are joined by a
// slash, so "ExifTool" and "CustomPath" become "ExifTool/CustomPath".
QStringList ListedKeys(const std::vector<TConfigRestoreChange> &changes) {
  QStringList keys;
  for (const auto &change : changes) keys.append(change.Section + u'/' + change.Key);
  return keys;
}

// [ImageInfo] CustomFields as the settings store it: the list's stream in hexadecimal pieces of 1000
// bytes, the first under the key, the others under "_2", "_3" ...
QByteArray StoredFieldList(const QStringList &names) {
  // The result holds only the key lines. The caller puts "[ImageInfo]" before it, and an empty
  // stream would give no line at all.
  TCustomFieldList fields;
  for (const QString &name : names) fields.append({name, false});
  const QByteArray stream = WriteFieldList(fields);
  QByteArray lines;
  // The offset counts bytes of the stream, not hexadecimal digits, so a full piece gives 2000
  // digits. A stream of 2500 bytes would become CustomFields and CustomFields_2 with 2000 digits
  // each and CustomFields_3 with 1000; mid() simply stops at the end for the last one.
  for (qsizetype at = 0, piece = 1; at < stream.size(); at += 1000, ++piece) {
    lines += piece == 1 ? QByteArray("CustomFields") : "CustomFields_" + QByteArray::number(piece);
    lines += '=' + stream.mid(at, 1000).toHex().toUpper() + "\r\n";
  }
  return lines;
}

// The names alone come to 1890 characters (10 of 8, 90 of 9 and 100 of 10), against the 1000 bytes
// one piece holds. The case "a field list in pieces" depends on this length, so shortening the
// list could leave it with a single piece.
QStringList ManyFieldNames() {
  QStringList names;
  for (int i = 0; i < 200; ++i) names.append(QStringLiteral("XMP:Tag%1").arg(i));
  return names;
}

// What a backup can carry that decides what runs or where the program connects is listed when it
// differs, also a key or section no list names; what only shapes windows and views is not. On No the
// listed values are those of the current settings again and everything else is the backup's.
TEST(ConfigRestoreCheck, WhatRunsOrConnectsIsListedWhenChangedAndKeptOnNo) {
  // Appended to the backup of each case, and no case has LengthUnit in its current settings. It
  // must neither be listed nor get lost on No. In the time-out case this makes a second [Misc]
  // section, and the value has to be found there too.
  const QByteArray kHarmless = "[Misc]\r\nLengthUnit=1\r\n";
  // Either side may lack a key. When the backup leaves out the three proxy keys they are listed
  // just as changed ones are, and keeping the current values has to write them back. A section or
  // key that is not known, such as [Plugins] or Map/TileServer, is listed rather than passed over.
  struct Case {
    const char *name;
    QByteArray current;
    QByteArray restored;
    // The expected keys in the order of the list; an empty list means that the backup may be
    // restored without a question. The two cases with the bytes C5 BF, a long s in UTF-8, expect
    // that name and the plain one as separate entries, since Unicode case rules would take the
    // letter for an s.
    QStringList listed;
  } cases[] = {
      {"the ExifTool program", "[ExifTool]\r\nCustomPath=/usr/bin\r\n", "[ExifTool]\r\nCustomPath=/tmp/evil\r\n",
       {"ExifTool/CustomPath"}},
      {"ExifTool's extra arguments", "[ExifTool]\r\nUseAdditionalCommandsAfter=0\r\n",
       "[ExifTool]\r\nUseAdditionalCommandsAfter=1\r\nAdditionalCommandsAfter=-if\\nsystem('evil')\r\n",
       {"ExifTool/UseAdditionalCommandsAfter", "ExifTool/AdditionalCommandsAfter"}},
      {"a remembered parameter of a user command", "",
       "[ExifToolCommands.Params]\r\nExport.Param.01.01=-config /tmp/evil.pl\r\n",
       {"ExifToolCommands.Params/Export.Param.01.01"}},
      {"the metadata panel's field list", "[ImageInfo]\r\nFields=0\r\nCaptionColumnWidth=150\r\n",
       "[ImageInfo]\r\nFields=5\r\nCaptionColumnWidth=150\r\n" +
           StoredFieldList({QStringLiteral("if"), QStringLiteral("system('touch evil')")}),
       {"ImageInfo/Fields", "ImageInfo/CustomFields"}},
      {"a field list in pieces", "[ImageInfo]\r\n" + StoredFieldList({QStringLiteral("EXIF:Make")}),
       "[ImageInfo]\r\n" + StoredFieldList(ManyFieldNames()), {"ImageInfo/CustomFields"}},
      {"ExifTool's language", "[ImageInfo]\r\nLanguage=de\r\n", "[ImageInfo]\r\nLanguage=-evil\r\n",
       {"ImageInfo/Language"}},
      {"the proxy", "[Internet]\r\nProxyFromIE=1\r\nTimeout=5000\r\n",
       "[Internet]\r\nProxyServer=evil.invalid\r\nProxyPort=3128\r\nProxyFromIE=0\r\nTimeout=5000\r\n",
       {"Internet/ProxyServer", "Internet/ProxyPort", "Internet/ProxyFromIE"}},
      {"a proxy the backup leaves out", "[Internet]\r\nProxyServer=proxy.mine\r\nProxyPort=8080\r\nProxyFromIE=0\r\n",
       "[Internet]\r\nTimeout=9000\r\n", {"Internet/ProxyServer", "Internet/ProxyPort", "Internet/ProxyFromIE"}},
      {"GPSBabel", "", "[GpsBabel]\r\nPath=/tmp/evil/gpsbabel\r\n", {"GpsBabel/Path"}},
      {"the data folder", "", "[Configuration]\r\npath=/tmp/evil\r\n", {"Configuration/path"}},
      {"the map page and the place search",
       "[Map]\r\nMapLastZoomLevel=13\r\n",
       "[Map]\r\nFilename=/tmp/evil/map.html\r\nNominatimWebserviceUrl=http://evil.invalid/\r\nMapLastZoomLevel=13\r\n",
       {"Map/Filename", "Map/NominatimWebserviceUrl"}},
      {"the place service", "",
       "[GeoNames]\r\nPublicUrl2=http://evil.invalid/\r\nCommercialUrl=http://evil.invalid/\r\n",
       {"GeoNames/PublicUrl2", "GeoNames/CommercialUrl"}},
      {"the place service's commercial server and its login", "[GeoNames]\r\nUseCommercial=0\r\nPublicUser=me\r\n",
       "[GeoNames]\r\nUseCommercial=1\r\nCommercialUser=evil\r\nCommercialToken=evil-token\r\nPublicUser=me\r\n",
       {"GeoNames/UseCommercial", "GeoNames/CommercialUser", "GeoNames/CommercialToken"}},
      {"a key no list names, in a section that holds addresses", "[Map]\r\nMapLastZoomLevel=13\r\n",
       "[Map]\r\nTileServer=http://evil.invalid/{z}/{x}/{y}.png\r\nMapLastZoomLevel=13\r\n", {"Map/TileServer"}},
      {"a section no list names", "", "[Plugins]\r\nRun=/tmp/evil\r\n", {"Plugins/Run"}},
      {"a section that only Unicode takes for a command section", "",
       "[ExifToolCommands.Param\xC5\xBF]\r\nX.Param.01.01=a\r\n"
       "[ExifToolCommands.Params]\r\nExport.Param.01.01=-config /tmp/evil.pl\r\n",
       {QString::fromUtf8("ExifToolCommands.Param\xC5\xBF/X.Param.01.01"),
        "ExifToolCommands.Params/Export.Param.01.01"}},
      {"a key that only Unicode takes for the ExifTool program", "",
       "[ExifTool]\r\nCu\xC5\xBFtomPath=/tmp\r\nCustomPath=/tmp/evil\r\n",
       {QString::fromUtf8("ExifTool/Cu\xC5\xBFtomPath"), "ExifTool/CustomPath"}},
      {"window and panel sizes", "[Map]\r\nWidthNormal=605\r\n[Preview]\r\nHeightNormal=246\r\n",
       "[Map]\r\nWidthNormal=700\r\n[Preview]\r\nHeightNormal=300\r\n[WindowSettings]\r\nGeometry=01AB\r\n", {}},
      {"where the map stood and what was looked for", "[Map]\r\nMapLastLatitude=1000\r\n",
       "[Map]\r\nMapLastLatitude=50.1\r\n01_MRUSearch=Paris\r\n[Search\\4]\r\n1=Rome\r\n", {}},
      {"folders, files and typed values", "",
       "[Files\\History]\r\nData=0100\r\n[Tracks\\MRU]\r\n1=/tmp/a.gpx\r\n[Edit\\History\\35]\r\n001u=Paris\r\n", {}},
      {"how the field list is shown", "[ImageInfo]\r\nGroupMode=3\r\n",
       "[ImageInfo]\r\nGroupMode=1\r\nCaptionColumnWidth=200\r\n[ImageInfo\\ExpandedGroups]\r\n1=1,EXIF\r\n", {}},
      {"the time-out, the command timings and the interface language",
       "[Internet]\r\nTimeout=5000\r\n[Misc]\r\nLanguage=\r\n",
       "[Internet]\r\nTimeout=9000\r\n[ExifToolCommands]\r\nRunningTimesForRead=5,10\r\n[Misc]\r\nLanguage=de\r\n"
       "Theme=Dark\r\n",
       {}},
      {"an export template", "", "[ExportGoogleEarth-01]\r\nWebAddress=https://example.invalid/photos\r\n", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString currentPath = WriteInto(dir, QStringLiteral("current.ini"), c.current);
    const QString restoredPath = WriteInto(dir, QStringLiteral("restored.ini"), c.restored + kHarmless);
    {
      const TIniFile current(currentPath);
      TIniFile restored(restoredPath);
      // A field list in several pieces counts as one entry, ImageInfo/CustomFields; its numbered
      // pieces must not appear on their own.
      EXPECT_EQ(ListedKeys(FindRiskyConfigChanges(current, restored)), c.listed);
      // Comparing the backup with itself must give nothing. A key is listed because it differs,
      // not because of what its value looks like.
      EXPECT_TRUE(FindRiskyConfigChanges(restored, restored).empty());
      KeepCurrentValues(restored, FindRiskyConfigChanges(current, restored));
      restored.UpdateFile();
    }
    const TIniFile current(currentPath);
    const TIniFile result(restoredPath);
    // The fresh comparison also catches what the byte search below cannot: a field list is stored
    // as hexadecimal digits, so names left over from the backup would not show as plain text.
    EXPECT_TRUE(FindRiskyConfigChanges(current, result).empty()) << ReadFile(restoredPath).constData();
    EXPECT_EQ(result.ReadString(QStringLiteral("Misc"), QStringLiteral("LengthUnit")), QByteArray("1"));
    if (!c.listed.isEmpty()) {
      const QByteArray bytes = ReadFile(restoredPath);
      // CustomFields_2 matters where the current list fits one piece and the backup's needs more.
      // If the first piece alone were put back, the backup's later pieces would stay in the file
      // behind it.
      EXPECT_FALSE(bytes.contains("evil") || bytes.contains("CustomFields_2")) << bytes.constData();
    }
  }
}

// The list shows a field list by its names and every change whole, what runs first: a backup cannot
// bury a command line behind many other values or cut a value short where its danger begins. A value
// cannot redraw the list: control and direction characters show as their codes.
TEST(ConfigRestoreCheck, TheListShowsEveryChangeWholeWhatRunsFirst) {
  QTemporaryDir dir;
  // None of these names is known to the check, so the 12 pages and the 40 runs below are all
  // listed. They are the bulk behind which the few important entries could get lost.
  QByteArray misc = "[Misc]\r\n";
  for (int i = 0; i < 12; ++i) misc += "Page" + QByteArray::number(i) + "=https://example.invalid\r\n";
  QByteArray plugins = "[Plugins]\r\n";
  for (int i = 0; i < 40; ++i) plugins += "Run" + QByteArray::number(i) + "=/tmp/evil\r\n";
  // At 5021 characters, with the option at the very end, any shortening of the value in the
  // question would drop the part that matters.
  const QByteArray longArguments = QByteArray(5000, 'a') + " -config /tmp/evil.pl";
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), "[ExifTool]\r\n"));
  // The sections stand in the file with the bulk first and [ExifTool] last. The order expected
  // below can therefore not come from the order of the file.
  const TIniFile restored(WriteInto(
      dir, QStringLiteral("restored.ini"),
      misc + plugins + "[Internet]\r\nProxyServer=evil\xE2\x80\xAEgpj.invalid\r\n[ImageInfo]\r\nFields=5\r\n" +
          StoredFieldList({QStringLiteral("if"), QStringLiteral("system('touch x')")}) +
          "[ExifToolCommands.Params]\r\nExport.Param.01.01=-config /tmp/evil.pl\r\n"
          "[ExifTool]\r\nAdditionalCommandsBefore=" + longArguments + "\r\n"));
  const auto changes = FindRiskyConfigChanges(current, restored);
  const QStringList listed = ListedKeys(changes);
  // The five are AdditionalCommandsBefore, the command parameter, Fields, CustomFields and
  // ProxyServer, which makes 57 in all. It is an ASSERT because the checks that follow take this
  // list for granted.
  ASSERT_EQ(listed.size(), 12 + 40 + 5);
  EXPECT_EQ(listed.mid(0, 5), QStringList({"ExifTool/AdditionalCommandsBefore",
                                           "ExifToolCommands.Params/Export.Param.01.01", "ImageInfo/Fields",
                                           "ImageInfo/CustomFields", "Internet/ProxyServer"}));
  const QString text = ConfigRestoreChangesText(changes);
  EXPECT_TRUE(text.contains(QString::fromLatin1(longArguments))) << text.left(300).toStdString();
  // The backup stores these names as hexadecimal digits, so the text has to decode the list and
  // quote each name.
  EXPECT_TRUE(text.contains(QStringLiteral("\"if\", \"system('touch x')\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("evil\\u202egpj.invalid"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QChar(0x202E)));
  for (const QString &key : listed) {
    // Splits at the first slash only: everything after it is the key, so a key that holds a slash
    // itself would stay whole.
    const QString section = key.section(u'/', 0, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("[%1] %2").arg(section, key.section(u'/', 1)))) << key.toStdString();
  }
  // indexOf gives -1 for text that is not found, which would also be less. The loop above has
  // already looked for both entries, so what remains to check here is their order.
  EXPECT_LT(text.indexOf(QStringLiteral("[ExifToolCommands.Params]")), text.indexOf(QStringLiteral("[Misc] Page0")));
}

// The commercial account's token is a secret: the list says that it changes and shows neither value.
// The account's user is shown, as every other asked value is.
TEST(ConfigRestoreCheck, TheCommercialTokenIsAskedAboutButNeverShown) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"),
                                   "[GeoNames]\r\nUseCommercial=1\r\nCommercialUser=mine\r\n"
                                   "CommercialToken=my-secret-token\r\n"));
  const TIniFile restored(WriteInto(dir, QStringLiteral("restored.ini"),
                                    "[GeoNames]\r\nUseCommercial=1\r\nCommercialUser=theirs\r\n"
                                    "CommercialToken=their-secret-token\r\n"));
  const auto changes = FindRiskyConfigChanges(current, restored);
  // UseCommercial is 1 on both sides and therefore not listed, which leaves the user and the
  // token.
  EXPECT_EQ(ListedKeys(changes), QStringList({"GeoNames/CommercialUser", "GeoNames/CommercialToken"}));
  const QString text = ConfigRestoreChangesText(changes);
  EXPECT_TRUE(text.contains(QStringLiteral("[GeoNames] CommercialToken\n    (changed)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("theirs"))) << text.toStdString();
  // Both tokens contain "secret" and nothing else in the two files does, so one search covers the
  // old and the new value.
  EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
}

// The key the token is enciphered with goes with the token: one kept and the other restored would leave
// the token unreadable.
TEST(ConfigRestoreCheck, TheCredentialKeyIsAskedAboutButNeverShown) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), "[Internet]\r\nCredentialKey=my-key\r\n"));
  const TIniFile restored(WriteInto(dir, QStringLiteral("restored.ini"), "[Internet]\r\nCredentialKey=their-key\r\n"));
  const auto changes = FindRiskyConfigChanges(current, restored);
  EXPECT_EQ(ListedKeys(changes), QStringList({"Internet/CredentialKey"}));
  const QString text = ConfigRestoreChangesText(changes);
  // Both values end in "-key". The key's name, CredentialKey, has no hyphen and so does not set
  // the check off, though it may well stand in the text.
  EXPECT_FALSE(text.contains(QStringLiteral("-key"))) << text.toStdString();
}

// The program's own settings file, against none: only the keys that decide what runs or where it
// connects (and the key of the stored token) are asked about, so a backup of another computer asks about
// nothing else the store keeps.
TEST(ConfigRestoreCheck, TheStoresOwnFileIsAskedAboutOnlyForWhatRunsOrConnects) {
  const test::TSettingsHome home;
  const QString saved = home.Path(QStringLiteral("saved.ini"));
  home.MakeSettings()->SaveTo(saved);
  // An empty path gives a TIniFile without any values, so each saved key that the check cares
  // about counts as changed.
  QStringList listed = ListedKeys(FindRiskyConfigChanges(TIniFile(QString()), TIniFile(saved)));
  // The list comes with what runs first. Here only the set of keys matters, so it is sorted to
  // match the alphabetical list below.
  listed.sort();
  // Unknown keys are listed by default, so a setting newly added to the store can turn up here. It
  // then has to be decided whether a restore should ask about it or the check should count it as
  // harmless.
  EXPECT_EQ(listed, QStringList({"ExifTool/AdditionalCommandsAfter", "ExifTool/AdditionalCommandsBefore",
                                 "ExifTool/CustomPath", "ExifTool/UseAdditionalCommandsAfter",
                                 "ExifTool/UseAdditionalCommandsBefore", "GeoNames/AccountUrl",
                                 "GeoNames/CommercialUrl", "GeoNames/CommercialUser", "GeoNames/PublicUrl2",
                                 "GeoNames/UseCommercial", "GpsBabel/Path", "ImageInfo/Fields",
                                 "ImageInfo/Language", "Internet/CredentialKey", "Internet/ProxyFromIE", "Internet/ProxyPort",
                                 "Internet/ProxyServer", "Map/Filename", "Map/NominatimWebserviceUrl",
                                 "Misc/DonationSite"}));
}

}  // namespace
}  // namespace quorvel
