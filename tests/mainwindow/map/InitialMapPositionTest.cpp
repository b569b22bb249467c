/*
 * Checks where the map starts: each case fills settings with a last position and one favourite,
 * then compares the position and zoom that InitialMapPosition returns.
 */
#include "mainwindow/map/InitialMapPosition.h"

#include "geo/GeoValues.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(InitialMapPosition, LastPositionElseSelectedFavouriteElseUnset) {
  const struct {
    const char *Name;
    bool UseLast;
    double LastLatitude;
    const char *Selected;
    TInitialMapPosition Expected;
  } cases[] = {
      {"the last position", true, 48.5, "Home", {48.5, 11.5, 9}},
      {"the last position not wanted", false, 48.5, "Home", {40.25, -3.75, 13}},
      {"the last position invalid", true, kUnsetCoordinate, "Home", {40.25, -3.75, 13}},
      {"no favourite selected", false, 48.5, "", {kUnsetCoordinate, kUnsetCoordinate, 13}},
      {"the selected favourite gone", false, 48.5, "Gone", {kUnsetCoordinate, kUnsetCoordinate, 13}},
  };
  for (const auto &c : cases) {
    // Built anew for each case, so "Home" is added to a fresh settings object every time.
    const test::TSettingsHome home;
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.MapShowLastPositionOnStartup = c.UseLast;
    // In the invalid case only the latitude is unset; the longitude stays 11.5, so one unset
    // coordinate must be enough to fall through to "Home".
    settings.MapLastLatitude = c.LastLatitude;
    settings.MapLastLongitude = 11.5;
    settings.MapLastZoomLevel = 9;
    settings.LocationFavorites().AddPosition(QStringLiteral("Home"), 40.25, -3.75);
    settings.LocationFavorites().SelectedName = QString::fromLatin1(c.Selected);
    const TInitialMapPosition position = InitialMapPosition(settings);
    EXPECT_EQ(position.Latitude, c.Expected.Latitude) << c.Name;
    EXPECT_EQ(position.Longitude, c.Expected.Longitude) << c.Name;
    // The stored zoom 9 is expected only together with the last position; a favourite or unset
    // coordinates come with 13.
    EXPECT_EQ(position.Zoom, c.Expected.Zoom) << c.Name;
  }
}

}  // namespace
}  // namespace quorvel
