/*
 * Checks how values from the settings store reach a track collection through ApplyTrackSettings,
 * and what that call reports back. The tests build settings in a temporary home, create a
 * TTrackServices from them and apply both to a fresh TGpsTracks, then compare its fields or the
 * returned change flags. Later edits to the settings reach the collection only with another apply,
 * so the tests repeat the call after each edit.
 */
#include "settings/Settings.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/collection/TrackSettings.h"
#include "TrackTestSupport.h"
#include "support/SettingsHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::WrittenFile;

class TrackSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = home.MakeSettings();
  }
  // Loads the settings from an INI text.
  void LoadIni(const QByteArray &text) { settings->Load(WrittenFile(home.Path("keys.ini"), text)); }

  // Declared before the settings, so it is destroyed after them and its folders outlast the object
  // that uses them.
  test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
};

TEST_F(TrackSettingsTest, KeysReachTheCollection) {
  struct Case {
    const char *ini;
    int splitSeconds, splitMetres, width, opacity, maxVisible;
    bool ignoreRunaways;
  };
  // Keys missing from an INI text show the defaults: width 10, opacity 50, 2500 points and
  // runaways ignored. SplitMeters=1500.9 is expected as 1500, so the fraction is cut off, not
  // rounded.
  const Case cases[] = {
      // Without UseSplitting the limits are not given, whatever they are.
      {"[Tracks]\nUseSplitting=0\nSplitSeconds=600\nSplitMeters=1500\n", 0, 0, 10, 50, 2500, true},
      {"[Tracks]\nUseSplitting=1\nSplitSeconds=600\nSplitMeters=1500.9\nOpacity=70\nIgnoreRunaways=0\n"
       "MaxVisiblePoints=900\n[Map]\nTrackWidth=4\n",
       600, 1500, 4, 70, 900, false},
      // Opacity is held to 20..100 by the store.
      {"[Tracks]\nOpacity=5\n", 0, 0, 10, 20, 2500, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    // Starts each case with a new settings object, so that TrackWidth=4 from the second case
    // cannot linger in the third, which expects 10.
    SetUp();
    LoadIni(c.ini);
    TTrackServices services(*settings);
    TGpsTracks tracks;
    ApplyTrackSettings(*settings, services, tracks);
    EXPECT_EQ(tracks.SplitSeconds, c.splitSeconds);
    EXPECT_EQ(tracks.SplitMetres, c.splitMetres);
    EXPECT_EQ(tracks.Width, c.width);
    EXPECT_EQ(tracks.Opacity, c.opacity);
    EXPECT_EQ(tracks.MaxVisiblePoints, c.maxVisible);
    EXPECT_EQ(tracks.IgnoreRunaways, c.ignoreRunaways);
    // Compares addresses: the collection points into the services and must not outlive them. Here
    // it is declared after them and therefore destroyed first.
    EXPECT_EQ(tracks.Cache, &services.Cache);
    EXPECT_EQ(tracks.BabelItems, &services.BabelItems);
    // The copy a synchronisation makes keeps them.
    const auto copy = TGpsTracks::CreateCopy(tracks);
    EXPECT_EQ(copy->SplitSeconds, c.splitSeconds);
    EXPECT_EQ(copy->MaxVisiblePoints, c.maxVisible);
  }
}

TEST_F(TrackSettingsTest, ReportsWhatChanged) {
  TTrackServices services(*settings);
  TGpsTracks tracks;
  ApplyTrackSettings(*settings, services, tracks);
  // The first apply brought the fresh collection in line with the settings, so repeating it
  // unchanged must raise no flag.
  TTrackSettingsChange change = ApplyTrackSettings(*settings, services, tracks);
  EXPECT_FALSE(change.SplitChanged || change.DisplayChanged || change.MaxVisiblePointsChanged);
  // With splitting off the collection holds 0 for both limits, so this switch alone changes them
  // although neither limit was edited.
  settings->TracksUseSplitting = true;
  change = ApplyTrackSettings(*settings, services, tracks);
  EXPECT_TRUE(change.SplitChanged);
  EXPECT_FALSE(change.DisplayChanged);
  settings->TracksOpacity = 80;
  settings->TracksMaxVisiblePoints = 100;
  change = ApplyTrackSettings(*settings, services, tracks);
  EXPECT_FALSE(change.SplitChanged);
  EXPECT_TRUE(change.DisplayChanged);
  EXPECT_TRUE(change.MaxVisiblePointsChanged);
}

TEST_F(TrackSettingsTest, GpsBabelPathFromKeyElseFromPath) {
  const QString program = home.Path("bin/gpsbabel");
  ASSERT_TRUE(test::WriteExecutable(program, "#!/bin/sh\nexit 0\n"));
  const QByteArray oldPath = qgetenv("PATH");
  // PATH holds nothing but this folder, so a gpsbabel installed on the machine cannot be found
  // instead. The variable belongs to the whole process and has to be restored; the ASSERT stands
  // before the change, and a failing EXPECT does not leave the test early.
  qputenv("PATH", QFile::encodeName(home.Path("bin")));
  TTrackServices services(*settings);
  TGpsTracks tracks;
  ApplyTrackSettings(*settings, services, tracks);
  EXPECT_EQ(tracks.GpsBabelPath, program);
  // The program in PATH can still be found, so this shows that the key wins. The test never
  // creates the file named here.
  LoadIni("[GpsBabel]\nPath=/opt/babel/gpsbabel\n");
  ApplyTrackSettings(*settings, services, tracks);
  EXPECT_EQ(tracks.GpsBabelPath, QStringLiteral("/opt/babel/gpsbabel"));
  qputenv("PATH", oldPath);
}

// The cache lies in the default data folder, also when [Configuration] path moves the data elsewhere.
TEST_F(TrackSettingsTest, ServicesHoldThePresetsAndCacheInTheDefaultDataFolder) {
  ASSERT_TRUE(QDir().mkpath(home.Path("elsewhere")));
  WrittenFile(settings->DefaultDataFolder() + QStringLiteral("config.ini"),
              "[Configuration]\npath=" + home.Path("elsewhere").toUtf8() + "\n");
  // SetUp built the settings before config.ini was written, so they are built again to pick up the
  // moved folder.
  settings = home.MakeSettings();
  // Compared as QDir, so a trailing slash makes no difference.
  ASSERT_EQ(QDir(settings->DataFolder()), QDir(home.Path("elsewhere")));
  TTrackServices services(*settings);
  EXPECT_EQ(services.BabelItems.GetCount(), 5);
  ASSERT_NE(services.BabelItems.FindByExtension(QStringLiteral("bin")), nullptr);
  EXPECT_EQ(services.BabelItems.FindByExtension(QStringLiteral("bin"))->Format, QStringLiteral("mtk-bin"));

  TGpsTracks tracks;
  ApplyTrackSettings(*settings, services, tracks);
  const QString gpx = WrittenFile(home.Path("one.gpx"),
                                "<gpx><trk><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><time>2010-05-01T10:00:00Z</time>"
                                "</trkpt><trkpt lat=\"48.2\" lon=\"11.6\"><time>2010-05-01T10:01:00Z</time></trkpt>"
                                "</trkseg></trk></gpx>");
  tracks.LoadFromFile(gpx, nullptr, false, true);
  ASSERT_EQ(tracks.GetCount(), 1);
  // Must come before the folder is listed, so that the check does not depend on when the cache
  // writes by itself.
  services.Cache.Flush();
  const QDir cacheFolder(settings->DefaultDataFolder() + QStringLiteral("track_cache"));
  // A missing folder also gives an empty list, so this covers its creation too.
  EXPECT_FALSE(cacheFolder.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(settings->DataFolder() + QStringLiteral("track_cache")));
}

}  // namespace
}  // namespace quorvel
