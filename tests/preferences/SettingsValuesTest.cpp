#include "preferences/SettingsValues.h"

#include "PreferencesTesting.h"
#include "settings/Settings.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class SettingsValuesTest : public ::testing::Test {
 protected:
  const test::TSettingsHome home;
  const TSettingsFolders &folders = home.Folders();
};

// OK stores every value as the dialog shows it: a value shown rounded comes back rounded. Only an
// empty key for the map page, shown as the page beside the program, stays empty.
TEST_F(SettingsValuesTest, OkStoresEveryValueAsShown) {
  TSettings settings(folders, MakeSettingsLists);
  settings.InternetTimeout = 5500;
  settings.LengthUnit = 1;
  settings.TracksSplitMeters = 2000;
  settings.GeoNamesPublicUrl = QStringLiteral("http://127.0.0.1:8080/geo");
  settings.MapFilename.clear();
  settings.TracksOpacity = 10;
  const TSettingsValues opened = TSettingsValues::FromSettings(settings);
  EXPECT_EQ(opened.TimeoutSeconds, 5);
  EXPECT_EQ(opened.TracksSplitDistance, 6562);
  EXPECT_EQ(opened.GeoNamesFreeUrl, QStringLiteral("http://127.0.0.1:8080/geo"));
  EXPECT_EQ(opened.MapFile, settings.GetDefaultMapFile());
  opened.ApplyTo(settings);
  EXPECT_EQ(settings.InternetTimeout, 5000);
  EXPECT_DOUBLE_EQ(settings.TracksSplitMeters, 6562 * 0.3048);
  EXPECT_EQ(settings.GeoNamesPublicUrl, QStringLiteral("http://127.0.0.1:8080/geo/"));
  EXPECT_TRUE(settings.MapFilename.isEmpty());
  EXPECT_EQ(settings.TracksOpacity, 20);

  // A page chosen by the user is stored as shown, the one beside the program too.
  settings.MapFilename = QStringLiteral("/srv/maps/map.html");
  TSettingsValues chosen = TSettingsValues::FromSettings(settings);
  chosen.MapFile = settings.GetDefaultMapFile();
  chosen.ApplyTo(settings);
  EXPECT_EQ(settings.MapFilename, settings.GetDefaultMapFile());
}

TEST_F(SettingsValuesTest, ChangedValuesAreStoredConverted) {
  struct Case {
    const char *what;
    std::function<void(TSettingsValues &)> edit;
    std::function<bool(const TSettings &)> holds;
  } cases[] = {
      {"time-out in seconds", [](TSettingsValues &v) { v.TimeoutSeconds = 7; },
       [](const TSettings &s) { return s.InternetTimeout == 7000; }},
      {"opacity clamped", [](TSettingsValues &v) { v.TracksOpacity = 10; },
       [](const TSettings &s) { return s.TracksOpacity == 20; }},
      {"address gets its slash", [](TSettingsValues &v) { v.GeoNamesFreeUrl = QStringLiteral(" http://a.test/x "); },
       [](const TSettings &s) { return s.GeoNamesPublicUrl == QStringLiteral("http://a.test/x/"); }},
      {"address keeps its slash", [](TSettingsValues &v) { v.GeoNamesCommercialUrl = QStringLiteral("http://b.test/"); },
       [](const TSettings &s) { return s.GeoNamesCommercialUrl == QStringLiteral("http://b.test/"); }},
      {"split distance in feet", [](TSettingsValues &v) { v.SetImperial(true); v.TracksSplitDistance = 1000; },
       [](const TSettings &s) { return s.LengthUnit == 1 && qAbs(s.TracksSplitMeters - 304.8) < 1e-9; }},
      {"theme", [](TSettingsValues &v) { v.ThemeIndex = 1; },
       [](const TSettings &s) { return s.Theme == QStringLiteral("Dark"); }},
      {"auto fields need an automatic field",
       [](TSettingsValues &v) {
         v.SetAutoFieldsAfterReading = true;
         v.GetImageDirectionFromTrackDirectionIfEmpty = false;
       },
       [](const TSettings &s) { return !s.SetAutoFieldsAfterReading; }},
  };
  for (const Case &c : cases) {
    TSettings settings(folders, MakeSettingsLists);
    settings.SetAutoFieldsAfterReading = false;
    const TSettingsValues opened = TSettingsValues::FromSettings(settings);
    TSettingsValues edited = opened;
    c.edit(edited);
    edited.ApplyTo(settings);
    EXPECT_TRUE(c.holds(settings)) << c.what;
  }
}

TEST_F(SettingsValuesTest, GpsBabelShownAsFoundAndStoredOnlyWhenEdited) {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  ASSERT_FALSE(found.isEmpty()) << "gpsbabel is installed for the tests";
  TSettings settings(folders, MakeSettingsLists);
  settings.GpsBabelPath.clear();
  const TSettingsValues opened = TSettingsValues::FromSettings(settings);
  EXPECT_EQ(opened.GpsBabelPath, found);
  opened.ApplyTo(settings);
  EXPECT_TRUE(settings.GpsBabelPath.isEmpty());

  TSettingsValues edited = opened;
  edited.GpsBabelPath = QStringLiteral("/opt/babel/gpsbabel");
  edited.ApplyTo(settings);
  EXPECT_EQ(settings.GpsBabelPath, QStringLiteral("/opt/babel/gpsbabel"));
  EXPECT_EQ(TSettingsValues::FromSettings(settings).GpsBabelPath, QStringLiteral("/opt/babel/gpsbabel"));
}

TEST_F(SettingsValuesTest, SwitchingUnitsConvertsTheShownSplitDistance) {
  TSettings settings(folders, MakeSettingsLists);
  settings.TracksSplitMeters = 2000;
  TSettingsValues values = TSettingsValues::FromSettings(settings);
  EXPECT_EQ(values.TracksSplitDistance, 2000);
  values.SetImperial(true);
  EXPECT_EQ(values.TracksSplitDistance, 6562);
  values.SetImperial(true);
  EXPECT_EQ(values.TracksSplitDistance, 6562);
  values.SetImperial(false);
  EXPECT_EQ(values.TracksSplitDistance, 2000);
}

}  // namespace
}  // namespace quorvel
