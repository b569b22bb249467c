/*
 * Checks how location favourites reach the map: as JSON, as the HTML of a popup with command
 * links, and as script calls. The fixture takes a map on a fake page through loading, stores one
 * favourite with known values and counts status text updates through a callback. Popup tests build
 * the HTML straight from that favourite and a set of options. The tests for moving and for the
 * info window go through the command object by id and then read the calls the page recorded.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/interaction/Prompt.h"
#include "locations/LocationFavorites.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"
#include "map/places/MapFavoriteCommands.h"
#include "map/places/MapFavoritesJson.h"
#include "map/markers/MapInfoWindows.h"
#include "MapPopupLinks.h"

namespace quorvel {
namespace {

// Two favourites go in but one comes out, since the one at 1000, 1000 has no position to show.
// Parsing the text back proves that quotes and backslashes survive the trip.
TEST(MapFavoritesJson, JsonForTheMapEscapesNames) {
  TLocationFavorites favorites;
  EXPECT_EQ(FavoritesToJson(favorites), QStringLiteral("[]"));
  favorites.AddPosition(QStringLiteral("a \"quote\", a \\ and </script>"), 47.5, 8.25);
  favorites.AddPosition(QStringLiteral("unset"), 1000, 1000);
  const QString json = FavoritesToJson(favorites);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
  ASSERT_EQ(document.array().size(), 1);
  EXPECT_EQ(document.array()[0].toObject()[QStringLiteral("name")].toString(),
            QStringLiteral("a \"quote\", a \\ and </script>"));
  EXPECT_EQ(document.array()[0].toObject()[QStringLiteral("radius")].toInt(), 0);
}

// The commands are built from map and favourites, and the map from the page, so these have to be
// declared in this order.
class MapFavoritesTest : public ::testing::Test {
 protected:
  MapFavoritesTest() : map(page, {}, 0, 0, 15, QStringLiteral("map.html")), commands(map, favorites) {
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.BeginLoad(QStringLiteral("map.html"));
    map.DocumentComplete();
    map.Poll();
    page.Calls.clear();
    // Add returns an index, which serves only to fetch the item. Commands and links name the
    // favourite by its Id instead, and the two must not be mixed up.
    const int index = favorites.Add(QStringLiteral("Münster Dom"), 250, 51.9625, 7.6256, true, false, 60.5, {},
                                    QStringLiteral("DE"), QStringLiteral("Germany"), {}, QStringLiteral("Münster"), {},
                                    nullptr);
    favorite = favorites.GetItem(index);
    commands.UpdateStatusText = [this] { ++statusUpdates; };
  }

  TFakeMapBridge page;
  TGoogleMap map;
  TLocationFavorites favorites;
  TLocationFavorite *favorite = nullptr;
  TMapFavoriteCommands commands;
  int statusUpdates = 0;
};

// Letters outside ASCII are written by their code number, 252 for the ü, so the raw letter must
// not occur in the page text.
TEST_F(MapFavoritesTest, PopupWritesDataAsReferencesAndOffersTheLinks) {
  TMapFavoritePopupOptions options;
  options.SelectedFiles = true;
  const QString html = FavoritePopupHtml(*favorite, options);
  EXPECT_TRUE(html.contains(QStringLiteral("M&#252;nster Dom</h3>"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("ü")));
  EXPECT_TRUE(html.contains(QStringLiteral("51.96250000; 7.62560000<br>")));
  EXPECT_TRUE(html.contains(QStringLiteral("Radius: 250 m<br>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<tr><td><b>Altitude:</b></td><td>60.5 m</td></tr>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<tr><td><b>Country Code:</b></td><td>DE</td></tr>")));
  EXPECT_FALSE(html.contains(QStringLiteral("State&#47;Province"))) << "empty texts have no row";
  const QString id = QString::number(favorite->Id);
  EXPECT_EQ(LinkCommands(html), (QStringList{QStringLiteral("ASSIGN_FAVORITE_TO_IMAGES,") + id,
                                             QStringLiteral("ASSIGN_FAVORITE_TO_NEARBY_IMAGES,") + id,
                                             QStringLiteral("ZOOM_FAVORITE,") + id, QStringLiteral("EDIT_FAVORITE,") + id}));
  EXPECT_TRUE(html.contains(QStringLiteral(">Assign Data to Nearby Images</a></b><br>")));
  // Without selected files the link for assigning to them goes away, leaving three of the four.
  options.SelectedFiles = false;
  EXPECT_EQ(LinkCommands(FavoritePopupHtml(*favorite, options)).size(), 3) << "nothing selected: no assignment";
}

TEST_F(MapFavoritesTest, PopupFormats) {
  // The fractions are converted step by step: 0.9625 degrees are 57.75 minutes, and 0.75 minutes
  // are 45.00 seconds. For the imperial row, 250 m / 0.3048 gives 820.21 ft.
  struct Case {
    const char *name;
    int coordFormat;
    bool imperial;
    const char *expected;
  } cases[] = {
      {"seconds", 1, false, "N51&#176;57&#39;45.00&#34;; E7&#176;37&#39;32.16&#34;<br>"},
      {"minutes", 2, false, "N51&#176;57.7500&#39;; E7&#176;37.5360&#39;<br>"},
      {"imperial radius", 0, true, "Radius: 820.21 ft<br>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMapFavoritePopupOptions options;
    options.CoordFormat = c.coordFormat;
    options.Imperial = c.imperial;
    options.Language = QStringLiteral("en");
    const QString html = FavoritePopupHtml(*favorite, options);
    EXPECT_TRUE(html.contains(QString::fromUtf8(c.expected))) << html.toStdString();
  }
}

// Five of the seven keywords are listed and the dots stand for the rest, so "f" and the one with
// angle brackets stay out.
TEST_F(MapFavoritesTest, PopupShowsFiveKeywordsAndDots) {
  favorite->Keywords = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                        QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("<g>")};
  const QString html = FavoritePopupHtml(*favorite, {});
  EXPECT_TRUE(html.contains(QStringLiteral("<td>a<br>b<br>c<br>d<br>e<br>...</td>"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("<br>f")));
}

// The unknown id causes neither a script call nor a status update; the single update counted at
// the end belongs to the known favourite.
TEST_F(MapFavoritesTest, InfoWindowOfAnUnknownFavouriteShowsNothing) {
  commands.ShowFavoriteInfoWindow(favorite->Id + 100, {});
  EXPECT_TRUE(page.Calls.isEmpty());
  commands.ShowFavoriteInfoWindow(favorite->Id, {});
  ASSERT_EQ(page.Calls.size(), 1);
  EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.showFavoritePopup(%1, \"").arg(favorite->Id)));
  EXPECT_EQ(statusUpdates, 1);
}

// The page is told the stored position after either answer. After "no" that is the old latitude
// 51.9625, which puts the marker back where it was before the move; after "yes" it is 52.
TEST_F(MapFavoritesTest, MovedFavouriteAsksAndAlwaysSendsTheStoredPosition) {
  struct Case {
    const char *name;
    int answer;
    double expectedLatitude;
    int statusUpdates;
  } cases[] = {{"yes", mrYes, 52.0, 1}, {"no", mrNo, 51.9625, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The "yes" row changes the favourite, so each row starts again from the original position.
    favorite->Latitude = 51.9625;
    favorite->Longitude = 7.6256;
    statusUpdates = 0;
    page.Calls.clear();
    // The prompter is not handed to the commands, so it has to exist before the move that asks the
    // question.
    TScriptedPrompter prompter;
    prompter.Answer(c.answer);
    commands.FavoriteMoved(favorite->Id, {52.0, 7.7});
    ASSERT_EQ(prompter.Requests().size(), 1);
    EXPECT_TRUE(prompter.Requests()[0].Text.contains(QStringLiteral("\"Münster Dom\"")));
    EXPECT_DOUBLE_EQ(favorite->Latitude, c.expectedLatitude);
    EXPECT_EQ(statusUpdates, c.statusUpdates);
    ASSERT_EQ(page.Calls.size(), 1);
    EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.showFavorite(")));
    // Four decimals are enough to tell 51.9625 from 52.0000.
    EXPECT_TRUE(page.Calls[0].contains(QString::number(c.expectedLatitude, 'f', 4))) << page.Calls[0].toStdString();
  }
}

// Three moves end before the question: one of a billionth of a degree, which counts as no move,
// one to an unset position, and one of an id that is not in the list.
TEST_F(MapFavoritesTest, MoveToTheSamePlaceOrNowhereAsksNothing) {
  TScriptedPrompter prompter;  // any prompt would throw: no answer is scripted
  commands.FavoriteMoved(favorite->Id, {51.9625 + 1e-9, 7.6256});
  commands.FavoriteMoved(favorite->Id, {kUnsetCoordinate, kUnsetCoordinate});
  commands.FavoriteMoved(favorite->Id + 100, {1, 2});
  EXPECT_TRUE(prompter.Requests().isEmpty());
  EXPECT_TRUE(page.Calls.isEmpty());
}

}  // namespace
}  // namespace quorvel
