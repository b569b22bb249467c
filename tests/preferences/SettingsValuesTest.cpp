/*
 * Checks the round trip between the settings store and the values a dialog edits: FromSettings
 * reads a TSettings into a TSettingsValues, the test leaves or changes its fields, and ApplyTo
 * writes them back to the same store. A field counts as changed when it differs from what
 * FromSettings showed, so rounding, clamping or a converted unit must not leak into the store. Two
 * tests run tables of lambdas, one lambda setting up or editing and one inspecting the store
 * afterwards. The stores are built on the folders of the fixture's home.
 */
#include "preferences/SettingsValues.h"

#include "PreferencesTesting.h"
#include "settings/Settings.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// GoogleTest builds a new fixture object for each test, so each one gets a TSettingsHome of its
// own.
class SettingsValuesTest : public ::testing::Test {
 protected:
  const test::TSettingsHome home;
  // Refers into home, so home has to be declared first: members are initialised in declaration
  // order.
  const TSettingsFolders &folders = home.Folders();
};

// OK without a change keeps every stored value, also one its field shows rounded, in another unit or
// form, or at the end of its range.
TEST_F(SettingsValuesTest, FieldsLeftAsShownKeepTheStoredValues) {
  // store puts the awkward value into the settings, holds checks that it survived, and what names
  // the case when it did not.
  struct Case {
    const char *what;
    std::function<void(TSettings &)> store;
    std::function<bool(const TSettings &)> holds;
  } cases[] = {
      {"time-out shown in whole seconds", [](TSettings &s) { s.InternetTimeout = 5500; },
       [](const TSettings &s) { return s.InternetTimeout == 5500; }},
      {"time-out beyond its field", [](TSettings &s) { s.InternetTimeout = 200000000; },
       [](const TSettings &s) { return s.InternetTimeout == 200000000; }},
      {"split distance shown in feet",
       [](TSettings &s) {
         // With unit 1 the 2000 m are shown as 6562 feet, rounded from 6561.68. Converting that
         // figure back would store 2000.0976, which is the drift this case rules out.
         s.LengthUnit = 1;
         s.TracksSplitMeters = 2000;
       },
       [](const TSettings &s) { return s.LengthUnit == 1 && s.TracksSplitMeters == 2000; }},
      {"split distance shown in whole metres", [](TSettings &s) { s.TracksSplitMeters = 2000.4; },
       [](const TSettings &s) { return s.TracksSplitMeters == 2000.4; }},
      {"split distance beyond its field", [](TSettings &s) { s.TracksSplitMeters = 5e6; },
       [](const TSettings &s) { return s.TracksSplitMeters == 5e6; }},
      {"split seconds below their field", [](TSettings &s) { s.TracksSplitSeconds = -5; },
       [](const TSettings &s) { return s.TracksSplitSeconds == -5; }},
      {"track width beyond its field", [](TSettings &s) { s.TrackWidth = 40; },
       [](const TSettings &s) { return s.TrackWidth == 40; }},
      {"visible points below their field", [](TSettings &s) { s.TracksMaxVisiblePoints = 100; },
       [](const TSettings &s) { return s.TracksMaxVisiblePoints == 100; }},
      {"folder tracks beyond their field", [](TSettings &s) { s.MaxLoadDirTracksCount = 5000; },
       [](const TSettings &s) { return s.MaxLoadDirTracksCount == 5000; }},
      {"length unit shown as imperial", [](TSettings &s) { s.LengthUnit = 2; },
       [](const TSettings &s) { return s.LengthUnit == 2; }},
      {"coordinate format shown as decimal", [](TSettings &s) { s.CoordFormat = 3; },
       [](const TSettings &s) { return s.CoordFormat == 3; }},
      {"elevation service shown as the third choice", [](TSettings &s) { s.ElevationService = 7; },
       [](const TSettings &s) { return s.ElevationService == 7; }},
      {"address shown without one of its slashes",
       [](TSettings &s) { s.GeoNamesPublicUrl = QStringLiteral("http://a.test/x//"); },
       [](const TSettings &s) { return s.GeoNamesPublicUrl == QStringLiteral("http://a.test/x//"); }},
      {"account names and token with blanks",
       [](TSettings &s) {
         // Leading and trailing blanks must survive as well, so tidying up the text may not count
         // as an edit.
         s.GeoNamesPublicUser = QStringLiteral(" free ");
         s.GeoNamesCommercialUser = QStringLiteral(" bob ");
         s.GeoNamesCommercialToken = QStringLiteral("t0ken ");
       },
       [](const TSettings &s) {
         return s.GeoNamesPublicUser == QStringLiteral(" free ") && s.GeoNamesCommercialUser == QStringLiteral(" bob ") &&
                s.GeoNamesCommercialToken == QStringLiteral("t0ken ");
       }},
      {"the map page beside the program, stored as no file",
       [](TSettings &s) { s.MapFilename.clear(); }, [](const TSettings &s) { return s.MapFilename.isEmpty(); }},
  };
  for (const Case &c : cases) {
    // A new store for each case keeps one case's odd value from reaching the next.
    TSettings settings(folders, MakeSettingsLists);
    c.store(settings);
    // No field is touched between reading and writing, so whatever changes in the store here was
    // changed by the conversion itself.
    TSettingsValues::FromSettings(settings).ApplyTo(settings);
    EXPECT_TRUE(c.holds(settings)) << c.what;
  }

  // A page chosen by the user is stored as shown, the one beside the program too.
  TSettings settings(folders, MakeSettingsLists);
  // Starting from another page makes the choice of the default page below a real change. It is
  // then stored as a path, whereas an untouched empty name stays empty.
  settings.MapFilename = QStringLiteral("/srv/maps/map.html");
  TSettingsValues chosen = TSettingsValues::FromSettings(settings);
  chosen.MapFile = settings.GetDefaultMapFile();
  chosen.ApplyTo(settings);
  EXPECT_EQ(settings.MapFilename, settings.GetDefaultMapFile());
}

// The fields show the stored values rounded and within their ranges, as the spin boxes would.
TEST_F(SettingsValuesTest, FieldsShowTheValuesAsTheirControlsCan) {
  TSettings settings(folders, MakeSettingsLists);
  settings.InternetTimeout = 5500;
  settings.LengthUnit = 1;
  settings.TracksSplitMeters = 2000;
  settings.TrackWidth = 40;
  settings.GeoNamesPublicUrl = QStringLiteral("http://127.0.0.1:8080/geo/");
  const TSettingsValues shown = TSettingsValues::FromSettings(settings);
  // 5500 ms show as 5 s: the half second is not rounded up.
  EXPECT_EQ(shown.TimeoutSeconds, 5);
  // 2000 m / 0.3048 = 6561.68 feet, shown as the nearest whole number.
  EXPECT_EQ(shown.TracksSplitDistance, 6562);
  // The stored 40 is above the field's upper limit of 30 and is cut to it.
  EXPECT_EQ(shown.TrackWidth, 30);
  EXPECT_EQ(shown.GeoNamesFreeUrl, QStringLiteral("http://127.0.0.1:8080/geo"));
}

// A unit switched and back, or to the other unit with the distance as converted, keeps the stored
// length; a distance typed anew is stored in metres.
TEST_F(SettingsValuesTest, ASwitchedUnitKeepsTheStoredSplitDistance) {
  TSettings settings(folders, MakeSettingsLists);
  settings.LengthUnit = 1;
  // This is exactly 6562 feet (6562 × 0.3048), so it is shown without loss in feet but as 2000 in
  // metres. Storing the converted figure would lose the 0.0976 m.
  settings.TracksSplitMeters = 2000.0976;
  TSettingsValues values = TSettingsValues::FromSettings(settings);
  values.SetImperial(false);
  values.ApplyTo(settings);
  EXPECT_EQ(settings.LengthUnit, 0);
  EXPECT_EQ(settings.TracksSplitMeters, 2000.0976);
  // Read again because the store now holds unit 0: the second half starts from metres and switches
  // the other way.
  values = TSettingsValues::FromSettings(settings);
  values.SetImperial(true);
  // Has to follow SetImperial, which converts the distance present at that moment. Set earlier,
  // the 1000 would be taken as metres and converted. As feet it gives 1000 × 0.3048 = 304.8 m.
  values.TracksSplitDistance = 1000;
  values.ApplyTo(settings);
  EXPECT_DOUBLE_EQ(settings.TracksSplitMeters, 304.8);
}

// The counterpart of the untouched fields: an edited one is written in the store's own unit and
// form. 7 s become 7000 ms, an opacity of 10 is raised to 20, and an address is trimmed and ends
// in one slash, not two.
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
         // Asks for the flag while the direction from the track is switched off; ApplyTo must then
         // store false despite the tick.
         v.SetAutoFieldsAfterReading = true;
         v.GetImageDirectionFromTrackDirectionIfEmpty = false;
       },
       [](const TSettings &s) { return !s.SetAutoFieldsAfterReading; }},
  };
  for (const Case &c : cases) {
    TSettings settings(folders, MakeSettingsLists);
    // Beginning at false makes the last case's true a change that ApplyTo has to turn down, not a
    // value it merely left alone.
    settings.SetAutoFieldsAfterReading = false;
    const TSettingsValues opened = TSettingsValues::FromSettings(settings);
    TSettingsValues edited = opened;
    c.edit(edited);
    edited.ApplyTo(settings);
    EXPECT_TRUE(c.holds(settings)) << c.what;
  }
}

// An empty stored path means the program is looked up, and the field shows the result. Writing
// that result back unedited would pin the path, so the store must stay empty until the user types
// another one.
TEST_F(SettingsValuesTest, GpsBabelShownAsFoundAndStoredOnlyWhenEdited) {
  const QString found = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  // Stops the test here, because with nothing found the shown path would equal the empty stored
  // one and the checks below would prove nothing.
  ASSERT_FALSE(found.isEmpty()) << "gpsbabel is installed for the tests";
  TSettings settings(folders, MakeSettingsLists);
  settings.GpsBabelPath.clear();
  const TSettingsValues opened = TSettingsValues::FromSettings(settings);
  EXPECT_EQ(opened.GpsBabelPath, found);
  opened.ApplyTo(settings);
  EXPECT_TRUE(settings.GpsBabelPath.isEmpty());

  // Once a path is stored it is shown as it stands, ahead of the one the lookup finds.
  TSettingsValues edited = opened;
  edited.GpsBabelPath = QStringLiteral("/opt/babel/gpsbabel");
  edited.ApplyTo(settings);
  EXPECT_EQ(settings.GpsBabelPath, QStringLiteral("/opt/babel/gpsbabel"));
  EXPECT_EQ(TSettingsValues::FromSettings(settings).GpsBabelPath, QStringLiteral("/opt/babel/gpsbabel"));
}

// Converting depends on the unit really changing: the repeated SetImperial(true) must leave 6562
// alone instead of turning it into 21529. Going back, 6562 feet are 2000.0976 m, shown as 2000.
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
