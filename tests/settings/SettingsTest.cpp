/*
 * Exercises TSettings on a home folder that each test sets up for itself, with the folders passed
 * in and not taken from the machine. The constructor alone settles where the data folder is; Load
 * then reads the stored values and Save writes them. Tests of persistence therefore save through
 * one object and load through a second one on the same home. GLogger and GCropFactors() are shared
 * by the whole process, so a test that touches them has to put them back before it ends.
 */
#include "settings/Settings.h"

#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "search/ImageSearchTemplates.h"
#include "support/ReadFile.h"
#include "support/SettingsHome.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(Settings, DataFolderIsChosenInOrder) {
  {
    // First choice: a config.ini beside the program keeps the data there, ahead of the documents
    // and application data folders.
    test::TSettingsHome f;
    ASSERT_TRUE(test::WriteFile(f.Path("program/config.ini"), ""));
    TSettings settings(f.Folders(), MakeSettingsLists);
    EXPECT_EQ(settings.DataFolder(), f.Path("program/"));
    EXPECT_EQ(settings.SettingsFile(), f.Path("program/config.ini"));
  }
  {
    test::TSettingsHome f;
    // Second choice: the folder only has to exist below the documents, no settings file is needed
    // in it. The constructor then adds the tools folder inside.
    QDir().mkpath(f.Path("documents/Quorvel_beta"));
    TSettings settings(f.Folders(), MakeSettingsLists);
    EXPECT_EQ(settings.DataFolder(), f.Path("documents/Quorvel_beta/"));
    EXPECT_TRUE(QFileInfo(f.Path("documents/Quorvel_beta/tools")).isDir());
  }
  {
    // Last choice: with neither of the two present, the application data folder is used, and it
    // exists as soon as the object is constructed.
    test::TSettingsHome f;
    TSettings settings(f.Folders(), MakeSettingsLists);
    EXPECT_EQ(settings.DefaultDataFolder(), f.Path("appdata/Quorvel_beta/"));
    EXPECT_TRUE(QFileInfo(settings.DefaultDataFolder()).isDir());
    EXPECT_EQ(settings.LocaleFolder(), f.Path("appdata/Quorvel_beta/locale/"));
    EXPECT_GE(settings.ProcessorCount(), 1);
  }
}

// Five folder keys share one default, which falls back from the documents folder to the home
// folder and then to the current folder, taking the first that exists.
TEST(Settings, FolderKeysStartInAFolderThatExists) {
  struct Case {
    const char *name;
    bool documents;
    bool home;
    const char *expected;  // below the home; "*" the current folder
  } cases[] = {
      {"documents folder", true, true, "documents"},
      {"no documents folder", false, true, ""},
      {"neither", false, false, "*"},
  };
  for (const Case &c : cases) {
    test::TSettingsHome f;
    if (c.documents) QDir().mkpath(f.Folders().DocumentsFolder);
    TSettingsFolders folders = f.Folders();
    // Nothing creates "gone", so this home is a path without a folder, and the search has to go on
    // to the current folder.
    if (!c.home) folders.HomeFolder = f.Path("gone");
    TSettings settings(folders, MakeSettingsLists);
    settings.Load();
    // A star selects the current folder and a non-empty name a folder below the home; otherwise
    // the home itself is expected.
    const QString expected = QByteArray(c.expected) == "*" ? QDir::currentPath()
                             : *c.expected             ? f.Path(c.expected)
                                                       : f.Root();
    for (const QString &folder : {settings.TracksFolder, settings.GpsSyncDirectory, settings.SaveBatchPath,
                                  settings.ExportGpxDirectory, settings.CustomObjectsFolder})
      EXPECT_EQ(folder, expected) << c.name;
  }
}

// The program and system head the log as information; an error line at every start reads as a fault.
TEST(Settings, TheStartLogsProgramAndSystemAsInformation) {
  test::TSettingsHome f;
  const QString logFile = f.Path("test.log");
  TQelLogger logger(logFile);
  // With error lines switched on, a program line logged as an error would reach the file, so its
  // absence below means something.
  logger.SetCategoryEnabled(lcError, true);
  logger.SetActive(true);
  // The global points at a local object. It has to be cleared before the logger goes out of scope,
  // or later logging would follow a dangling pointer.
  GLogger = &logger;
  { TSettings settings(f.Folders(), MakeSettingsLists); }
  GLogger = nullptr;
  const QString text = QString::fromUtf8(test::ReadFile(logFile));
  EXPECT_FALSE(text.contains("[ERROR] Quorvel ")) << text.toStdString();
  EXPECT_TRUE(text.contains("[INFO] Quorvel ")) << text.toStdString();
}

// The config.ini of the default folder can send the data elsewhere through its path key.
// DefaultDataFolder() stays where it was in every case, since that is where the redirection is
// read from.
TEST(Settings, ConfigurationPathMovesTheDataFolderOnlyToAnExistingFolder) {
  struct Case {
    const char *name;
    bool exists;
    const char *value;  // "*" stands for the other folder
    const char *expected;
  } cases[] = {
      {"existing folder", true, "*", "elsewhere/"},
      {"missing folder", false, "*", "appdata/Quorvel_beta/"},
      {"blank value", true, "", "appdata/Quorvel_beta/"},
      {"blanks only", true, "  ", "appdata/Quorvel_beta/"},
  };
  for (const Case &c : cases) {
    test::TSettingsHome f;
    if (c.exists) QDir().mkpath(f.Path("elsewhere"));
    // The other folder's path is known only once the home exists, so the star is replaced here. It
    // is written without a final slash, and DataFolder() returns it with one.
    const QByteArray value = QByteArray(c.value) == "*" ? f.Path("elsewhere").toUtf8() : QByteArray(c.value);
    ASSERT_TRUE(test::WriteFile(f.Path("appdata/Quorvel_beta/config.ini"), "[Configuration]\npath=" + value + "\n"));
    TSettings settings(f.Folders(), MakeSettingsLists);
    EXPECT_EQ(settings.DataFolder(), f.Path(c.expected)) << c.name;
    EXPECT_EQ(settings.DefaultDataFolder(), f.Path("appdata/Quorvel_beta/")) << c.name;
  }
}

TEST(Settings, KeysAndCropFactorsSurviveASave) {
  test::TSettingsHome f;
  // The program's own list gives this camera 1.6; the user's 1.55 set below has to win over it and
  // survive the save.
  ASSERT_TRUE(test::WriteFile(f.Path("program/cameras.txt"), "Test Cam=1.6\n"));
  {
    TSettings settings(f.Folders(), MakeSettingsLists);
    settings.Load();
    // The defaults are checked first, so the opposite values found after the second Load can only
    // have come from the file.
    EXPECT_TRUE(settings.CopyTakenDateToAllExifDates);
    EXPECT_TRUE(settings.SaveLookAtPos);
    EXPECT_FALSE(settings.TimeZoneSaveToExif);
    EXPECT_EQ(settings.ScreenshotSizeX, 1040);
    EXPECT_EQ(settings.ScreenshotSizeY, 780);
    settings.TimeZoneSaveToExif = true;
    settings.SaveLookAtPos = false;
    settings.LengthUnit = 1;
    settings.Language = "de";
    // An ini value is a single line, so line breaks are stored as a backslash and an n. CR LF here
    // and the lone CR in "-v\r-q" both become that one form, and both come back as CR LF. The
    // blank at the end is kept in the file and trimmed only by the getter.
    settings.AdditionalCommandsBefore = "-m\r\n-overwrite_original ";
    settings.UseAdditionalCommandsBefore = true;
    settings.AdditionalCommandsAfter = "-v\r-q";
    settings.UseAdditionalCommandsAfter = true;
    GCropFactors().SetCropFactor("Test Cam", true, 1.55);
    settings.Save();
  }
  TIniFile ini(f.Path("appdata/Quorvel_beta/config.ini"));
  EXPECT_EQ(ini.ReadString("ExifTool", "AdditionalCommandsBefore"), "-m\\n-overwrite_original ");
  EXPECT_EQ(ini.ReadString("ExifTool", "AdditionalCommandsAfter"), "-v\\n-q");
  // The fallback of 0 would show a missing key.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("CameraCrops", "Test Cam", 0), 1.55);

  // The crop factors outlive the settings object. Without dropping the custom factor here, the
  // 1.55 checked after the reload could be left over from the first half of the test.
  GCropFactors().SetCropFactor("Test Cam", false, 0);
  TSettings settings(f.Folders(), MakeSettingsLists);
  settings.Load();
  EXPECT_TRUE(settings.TimeZoneSaveToExif);
  EXPECT_FALSE(settings.SaveLookAtPos);
  EXPECT_EQ(settings.LengthUnit, 1);
  EXPECT_EQ(settings.Language, "de");
  EXPECT_EQ(settings.GetAdditionalCommandsBefore(), "-m\r\n-overwrite_original");
  EXPECT_EQ(settings.GetAdditionalCommandsAfter(), "-v\r\n-q");
  // The switch rules the getter: the text stays stored, but nothing is passed on while it is off.
  settings.UseAdditionalCommandsAfter = false;
  EXPECT_EQ(settings.GetAdditionalCommandsAfter(), "");
  EXPECT_DOUBLE_EQ(GCropFactors().FindCamera("Test Cam")->Factor, 1.55);
  // Leaves no custom factor behind for other tests in this process.
  GCropFactors().SetCropFactor("Test Cam", false, 0);
}

// A named file that is missing leaves the values in memory alone, so 1 stays. The plain Load()
// starts from the defaults instead: nothing was saved here, and the unit returns to 0.
TEST(Settings, LoadingAMissingNamedFileChangesNothing) {
  test::TSettingsHome f;
  TSettings settings(f.Folders(), MakeSettingsLists);
  settings.LengthUnit = 1;
  settings.Load(f.Path("nothing.ini"));
  EXPECT_EQ(settings.LengthUnit, 1);
  settings.Load();
  EXPECT_EQ(settings.LengthUnit, 0);
}

// The place service and the country table take a language code; "no language chosen" is none.
TEST(Settings, CountryNamesLanguageIsAlwaysACode) {
  test::TSettingsHome f;
  TSettings settings(f.Folders(), MakeSettingsLists);
  const struct {
    bool localized;
    QString language;
    QString expected;  // empty: the system's, some code
  } cases[] = {{false, QStringLiteral("de"), QStringLiteral("en")},
               {true, QStringLiteral("de"), QStringLiteral("de")},
               {true, QString(), QString()}};
  // With localized names off the answer is "en" even though the language is "de"; with them on,
  // the chosen language is used.
  for (const auto &c : cases) {
    settings.UseCurrentLanguageForCountries = c.localized;
    settings.Language = c.language;
    const QString language = settings.GetCountryNamesLanguage();
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(language, c.expected) << c.language.toStdString();
      continue;
    }
    // The system's language differs between machines, so only its form can be checked: a full
    // locale name such as "de_DE" would fail for its capitals and its underscore.
    EXPECT_GE(language.size(), 2) << language.toStdString();
    EXPECT_EQ(language, language.toLower());
    EXPECT_FALSE(language.contains(QLatin1Char('_'))) << language.toStdString();
  }
}

TEST(Settings, ExifToolIsSearchedInOrder) {
  test::TSettingsHome f;
  TSettings settings(f.Folders(), MakeSettingsLists);
  // The custom folder wins without a look at the disk: no file is written there, yet its path is
  // returned.
  settings.ExifToolCustomPath = f.Path("custom");
  EXPECT_EQ(settings.GetExifToolPath(), f.Path("custom/exiftool"));
  settings.ExifToolCustomPath.clear();
  // The program's copy is tested before the data folder's, because the latter hides it once it
  // exists.
  ASSERT_TRUE(test::WriteFile(f.Path("program/tools/exiftool"), ""));
  EXPECT_EQ(settings.GetExifToolPath(), f.Path("program/tools/exiftool"));
  ASSERT_TRUE(test::WriteFile(settings.DataFolder() + "tools/exiftool", ""));
  EXPECT_EQ(settings.GetExifToolPath(), settings.DataFolder() + "tools/exiftool");
}

// Needs an ExifTool installed on the machine that runs the tests, as none is put into the home.
TEST(Settings, TheSystemExifToolIsTheLastResort) {
  test::TSettingsHome f;
  TSettings settings(f.Folders(), MakeSettingsLists);
  EXPECT_TRUE(QFileInfo(settings.GetExifToolPath()).isExecutable()) << settings.GetExifToolPath().toStdString();
}

TEST(Settings, WriteOptionsPerFormatGroupAreStoredAndFoundByExtension) {
  test::TSettingsHome f;
  {
    TSettings settings(f.Folders(), MakeSettingsLists);
    ASSERT_EQ(settings.FileFormatOptionsCount(), 14);
    EXPECT_EQ(settings.GetFileFormatOptions(0)->GroupType(), TFileFormatGroupType::Jpeg);
    // Valid indexes run from 0 to 13; the one past the end gives null.
    EXPECT_EQ(settings.GetFileFormatOptions(14), nullptr);
    settings.GetFileFormatOptions(0)->SetOption(TFileFormatOption::UseSidecarFile, true);
    settings.Save();
  }
  TSettings settings(f.Folders(), MakeSettingsLists);
  settings.Load();
  // The search goes by the extension in either case and never needs the file, which does not exist
  // here. The caller owns the result.
  const std::unique_ptr<TFileFormatOptions> jpeg = settings.FindFileFormatOptions(f.Path("a/IMG_1.JPG"));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_TRUE(jpeg->GetOption(TFileFormatOption::UseSidecarFile));
  // A copy: what a save thread holds does not change under it.
  jpeg->SetOption(TFileFormatOption::OverwriteOriginal, true);
  // The index getter returns the settings' own object, where a change is kept; the option set on
  // the found copy must not appear in it.
  EXPECT_FALSE(settings.GetFileFormatOptions(0)->GetOption(TFileFormatOption::OverwriteOriginal));
  EXPECT_EQ(settings.FindFileFormatOptions(f.Path("a/IMG_1.NEF"))->GroupType(), TFileFormatGroupType::RawNikon);
  // An extension outside the groups gives null, so callers have to check before use.
  EXPECT_EQ(settings.FindFileFormatOptions(f.Path("a/notes.txt")), nullptr);
  EXPECT_EQ(settings.GetDefaultDataFolder(), settings.DefaultDataFolder());
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

TEST(Settings, NamedSearchesLiveInTheDataFolderAndAreWrittenByFullSavesOnly) {
  test::TSettingsHome f;
  {
    TSettings settings(f.Folders(), MakeSettingsLists);
    settings.Load();
    // ParseText fills the current search, and StoreTemplate then files that under a name.
    settings.ImageSearch().Current->ParseText("Rating >= 3");
    settings.ImageSearch().StoreTemplate(QStringLiteral("Good ones"));
    settings.Save(true);
    // A separate object reads the file, because the one in the settings already holds the template
    // in memory and would prove nothing.
    TImageSearch onDisk(&settings.SearchFileFormatGroups());
    onDisk.LoadFromFile(settings.SearchFileName());
    EXPECT_EQ(onDisk.GetTemplateCount(), 0) << "a light save wrote search.xml";
    settings.Save();
  }
  TSettings settings(f.Folders(), MakeSettingsLists);
  // Constructing the settings does not read the searches; only Load does.
  EXPECT_EQ(settings.ImageSearch().GetTemplateCount(), 0);
  settings.Load();
  ASSERT_EQ(settings.ImageSearch().GetTemplateCount(), 1);
  EXPECT_EQ(settings.ImageSearch().GetTemplateName(0), QStringLiteral("Good ones"));
  // The text is rebuilt from the parsed search, hence the added parentheses.
  EXPECT_EQ(settings.ImageSearch().GetTemplate(0)->GetText(), QByteArray("(Rating >= 3)"));
  EXPECT_EQ(settings.SearchFileName(), settings.DataFolder() + QStringLiteral("search.xml"));
}

}  // namespace
}  // namespace quorvel
