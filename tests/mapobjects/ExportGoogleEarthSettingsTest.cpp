/*
 * Checks how the export options are kept in an INI file: one section for the current options and a
 * numbered section for each named template. The tests write through one settings object and read
 * back either through a second object or straight from the file, so values left in memory can't
 * pass for stored ones. Names are matched without regard to case, and a template's number links
 * its name key in the main section to the section with its values.
 */
#include "mapobjects/ExportGoogleEarthSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/storage/IniFile.h"

namespace quorvel {
namespace {

// Google Test makes a new fixture for each test, so each starts in an empty folder without
// config.ini.
class ExportSettingsTest : public ::testing::Test {
 protected:
  QString File() const { return dir.filePath("config.ini"); }
  TExportGoogleEarthSettings Make() const { return TExportGoogleEarthSettings(File(), "ExportGoogleEarth"); }
  QTemporaryDir dir;
};

TEST_F(ExportSettingsTest, MissingSectionGivesTheDefaults) {
  TExportGoogleEarthSettings settings = Make();
  // Both values are moved off their defaults first, so the load has to reset them and can't just
  // leave what the constructor set.
  settings.IncludeTracks = false;
  settings.ThumbnailSize = 1;
  settings.LoadTemplate("");
  EXPECT_EQ(settings.CaptionType, 0);
  EXPECT_TRUE(settings.IncludeTracks);
  EXPECT_TRUE(settings.TrackColorFromMap);
  EXPECT_EQ(settings.TrackColorCustom, 255u);
  EXPECT_EQ(settings.TrackWidth, 4);
  EXPECT_EQ(settings.ThumbnailSize, 160);
  EXPECT_EQ(settings.ThumbnailQuality, 80);
  EXPECT_EQ(settings.MarkerType, 2);
  EXPECT_EQ(settings.Language, QStringLiteral("en"));
  EXPECT_FALSE(settings.ExportImageDateTime);
  EXPECT_TRUE(settings.TemplateNames().isEmpty());
}

TEST_F(ExportSettingsTest, SectionRoundTripsAndShorterRecentListsDropTheirOldKeys) {
  TExportGoogleEarthSettings settings = Make();
  settings.CaptionType = 3;
  settings.CustomCaption = QString::fromUtf8("{Name} – ü");
  settings.RecentCustomCaptions = {"a", "b", "c", "d", "e"};
  settings.RecentWebAddresses = {"http://x/", "http://y/"};
  settings.WebAddress = "http://x/";
  settings.TrackColorCustom = 0x00112233;
  settings.Language = "de";
  // The blank name is meant for the section itself, as is the empty one below. Five captions go in
  // first, then three, so the keys 04 and 05 must be deleted and not merely left unread.
  settings.SaveTemplate("  ");
  settings.RecentCustomCaptions = {"a", "b", "c"};
  settings.SaveTemplate("");

  const TIniFile ini(File());
  EXPECT_TRUE(ini.ValueExists("ExportGoogleEarth", "03_MRUCustomCaption"));
  EXPECT_FALSE(ini.ValueExists("ExportGoogleEarth", "04_MRUCustomCaption"));
  EXPECT_FALSE(ini.ValueExists("ExportGoogleEarth", "05_MRUCustomCaption"));

  TExportGoogleEarthSettings loaded = Make();
  loaded.LoadTemplate("");
  EXPECT_EQ(loaded.CaptionType, 3);
  EXPECT_EQ(loaded.CustomCaption, settings.CustomCaption);
  EXPECT_EQ(loaded.RecentCustomCaptions, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(loaded.RecentWebAddresses, (QByteArrayList{"http://x/", "http://y/"}));
  EXPECT_EQ(loaded.TrackColorCustom, 0x00112233u);
  EXPECT_EQ(loaded.Language, QStringLiteral("de"));
}

TEST_F(ExportSettingsTest, TemplatesMatchWithoutCaseAndReuseTheLowestFreeNumber) {
  TExportGoogleEarthSettings settings = Make();
  for (const char *name : {"holiday", "Work", "Hike"}) {
    settings.ThumbnailSize = 200;
    settings.SaveTemplate(name);
  }
  // The names are sorted without regard to case; a plain sort would put "holiday" last. The
  // numbers follow the order of saving: holiday 01, Work 02, Hike 03.
  EXPECT_EQ(settings.TemplateNames(), (QStringList{"Hike", "holiday", "Work"}));
  settings.ThumbnailSize = 300;
  settings.SaveTemplate("Holiday");  // overwrites number 01
  {
    const TIniFile ini(File());
    // Overwriting changes the values but keeps the stored spelling, "holiday".
    EXPECT_EQ(ini.ReadUtf8String("ExportGoogleEarth", "01-Template"), QStringLiteral("holiday"));
    EXPECT_EQ(ini.ReadInteger("ExportGoogleEarth-01", "ThumbnailSize", 0), 300);
  }
  settings.DeleteTemplate("WORK");
  EXPECT_EQ(settings.TemplateNames(), (QStringList{"Hike", "holiday"}));
  // Deleting "WORK" freed 02, so "Beach" takes that number and not 04.
  settings.SaveTemplate("Beach");
  const TIniFile ini(File());
  EXPECT_EQ(ini.ReadUtf8String("ExportGoogleEarth", "02-Template"), QStringLiteral("Beach"));
}

TEST_F(ExportSettingsTest, LoadingATemplateKeepsTheRecentListsAndTemplateNames) {
  TExportGoogleEarthSettings settings = Make();
  settings.ThumbnailSize = 500;
  settings.RecentCustomCaptions = {"in template section too"};
  settings.SaveTemplate("Big");
  settings.ThumbnailSize = 100;
  settings.RecentCustomCaptions = {"own"};
  settings.SaveTemplate("");
  // Brings the size back to 100, so the 500 below can come only from the template.
  settings.LoadTemplate("");
  settings.LoadTemplate("big");
  EXPECT_EQ(settings.ThumbnailSize, 500);
  EXPECT_EQ(settings.RecentCustomCaptions, (QStringList{"own"}));
  EXPECT_EQ(settings.TemplateNames(), (QStringList{"Big"}));
  // An unknown name changes nothing, not even back to the defaults.
  settings.LoadTemplate("unknown");
  EXPECT_EQ(settings.ThumbnailSize, 500);
}

TEST_F(ExportSettingsTest, NoNumberLeftSavesNothing) {
  TExportGoogleEarthSettings settings = Make();
  {
    TIniFile ini(File());
    // Takes all two-digit numbers, from 01 to 99, under names that "one more" doesn't match.
    for (int n = 1; n <= 99; ++n) ini.WriteUtf8String("ExportGoogleEarth", QString::asprintf("%.2d-Template", n), QString::number(n));
    // The settings object reads the file by itself, so the names must be on disk before
    // SaveTemplate.
    ini.UpdateFile();
  }
  settings.SaveTemplate("one more");
  const TIniFile ini(File());
  EXPECT_FALSE(ini.SectionExists("ExportGoogleEarth-100"));
  for (int n = 1; n <= 99; ++n)
    EXPECT_NE(ini.ReadUtf8String("ExportGoogleEarth", QString::asprintf("%.2d-Template", n)), QStringLiteral("one more"));
}

}  // namespace
}  // namespace quorvel
