#include "preferences/ConfigRestoreCheck.h"

#include "common/storage/IniFile.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

QString WriteInto(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
  return test::WrittenFile(dir.filePath(name), bytes);
}

using test::ReadFile;

const QByteArray kCurrent =
    "[ExifTool]\r\nCustomPath=/usr/bin\r\nUseAdditionalCommandsBefore=0\r\nAdditionalCommandsBefore=\r\n"
    "[Misc]\r\nLengthUnit=0\r\n"
    "[ExifToolCommands.Params]\r\nItem1=-a -G1\r\n";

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
  EXPECT_EQ(keys, QStringList({"ExifTool/CustomPath", "ExifTool/UseAdditionalCommandsBefore",
                               "ExifTool/AdditionalCommandsBefore", "GeoNames/AccountUrl",
                               "ExifToolCommands.Params/Item2"}));
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes[0].Current, QByteArray("/usr/bin"));
  EXPECT_EQ(changes[0].Restored, QByteArray("/tmp/evil"));
  EXPECT_FALSE(changes[4].Current.has_value());
  const QString question = ConfigRestoreQuestion(changes);
  EXPECT_TRUE(question.contains(QStringLiteral("/tmp/evil")));
  EXPECT_TRUE(question.contains(QStringLiteral("/usr/bin")));
  EXPECT_FALSE(question.contains(QStringLiteral("LengthUnit")));
}

TEST(ConfigRestoreCheck, EqualFilesAskNothing) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), kCurrent));
  const TIniFile same(WriteInto(dir, QStringLiteral("same.ini"), kCurrent + "[Misc]\r\nTheme=Dark\r\n"));
  EXPECT_TRUE(FindRiskyConfigChanges(current, same).empty());
}

TEST(ConfigRestoreCheck, KeepingCurrentValuesRestoresTheRestAndTheseKeysAsTheyWere) {
  QTemporaryDir dir;
  const QString currentPath = WriteInto(dir, QStringLiteral("current.ini"), kCurrent);
  const QString restoredPath = WriteInto(dir, QStringLiteral("restored.ini"), kRestored);
  {
    const TIniFile current(currentPath);
    TIniFile restored(restoredPath);
    KeepCurrentValues(restored, FindRiskyConfigChanges(current, restored));
    restored.UpdateFile();
  }
  const TIniFile current(currentPath);
  const TIniFile result(restoredPath);
  EXPECT_TRUE(FindRiskyConfigChanges(current, result).empty());
  EXPECT_EQ(result.ReadString(QStringLiteral("Misc"), QStringLiteral("LengthUnit")), QByteArray("1"));
  EXPECT_FALSE(result.ValueExists(QStringLiteral("GeoNames"), QStringLiteral("AccountUrl")));
  const QByteArray bytes = ReadFile(restoredPath);
  EXPECT_TRUE(bytes.contains("CustomPath=/usr/bin\r\n")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("$Make")) << bytes.constData();
  EXPECT_FALSE(bytes.contains("x.pl")) << bytes.constData();
}

// A key or a section may stand in a file more than once; the first holds as the program reads it.
// Keeping the current value must leave no later copy that takes its place once the file is read again.
TEST(ConfigRestoreCheck, KeepingCurrentValuesLeavesNoRepeatedRestoredValueBehind) {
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
      ASSERT_FALSE(FindRiskyConfigChanges(current, restored).empty());
      KeepCurrentValues(restored, FindRiskyConfigChanges(current, restored));
      restored.UpdateFile();
    }
    const TIniFile current(currentPath);
    const TIniFile result(restoredPath);
    EXPECT_TRUE(FindRiskyConfigChanges(current, result).empty());
    const QByteArray bytes = ReadFile(restoredPath);
    EXPECT_FALSE(bytes.contains("/tmp/evil")) << bytes.constData();
  }
}

// The donation page opens in the browser as the place service's account page does: a backup that
// points it elsewhere is asked about as well.
TEST(ConfigRestoreCheck, TheDonationPageIsAServiceAddress) {
  QTemporaryDir dir;
  const TIniFile current(WriteInto(dir, QStringLiteral("current.ini"), kCurrent));
  const TIniFile restored(
      WriteInto(dir, QStringLiteral("restored.ini"), kCurrent + "[Misc]\r\nDonationSite=https://example.invalid\r\n"));
  QStringList keys;
  for (const auto &change : FindRiskyConfigChanges(current, restored)) keys.append(change.Section + u'/' + change.Key);
  EXPECT_EQ(keys, QStringList{"Misc/DonationSite"});
}

}  // namespace
}  // namespace quorvel
