#include <gtest/gtest.h>

#include "map/FakeMapBridge.h"
#include "map/GoogleMap.h"
#include "map/MapInfoWindows.h"
#include "MapPopupLinks.h"

namespace quorvel {
namespace {

TEST(MapInfoWindows, LinksSendCommandsThePollUnderstands) {
  struct Case {
    const char *name;
    QString html;
    QStringList commands;
  } cases[] = {
      {"cluster", ClusterPopupHtml({5, 6}), {"SELECT_PHOTOS,5,6", "SELECT_PHOTOS,+5,6"}},
      {"direction", DirectionPopupHtml(), {"DELETE_DIRECTION_DEST_COORD", "DELETE_DIRECTION"}},
      {"position marker, metric",
       MapPositionPopupHtml(kUnsetCoordinate, kUnsetCoordinate, false),
       {"ASSIGN_POS_MARKER_TO_IMAGES", "SELECT_NEARBY_IMAGES,0,0", "SELECT_NEARBY_IMAGES,0,10",
        "SELECT_NEARBY_IMAGES,0,50", "SELECT_NEARBY_IMAGES,0,100", "SELECT_NEARBY_IMAGES,0,500",
        "SELECT_NEARBY_IMAGES,0,1000"}},
      {"map position, imperial",
       MapPositionPopupHtml(48.5, -11.25, true),
       {"ASSIGN_MAP_POS_TO_IMAGES,48.5000000000,-11.2500000000",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,0",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,15",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,46",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,152",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,305",
        "SELECT_NERABY_IMAGES_BY_COORD,48.5000000000,-11.2500000000,762"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList commands = LinkCommands(c.html);
    EXPECT_EQ(commands, c.commands);
    for (const QString &command : commands) {
      QString word;
      QByteArray params;
      SplitMapCommand(command, word, params);
      EXPECT_NO_THROW(MapToolCommandTypeFromString(word)) << command.toStdString();
    }
  }
}

TEST(MapInfoWindows, PopupGoesToTheRightPlaceAndStaysOneString) {
  TFakeMapBridge page;
  TGoogleMap map(page, {}, 0, 0, 15, QStringLiteral("map.html"));
  page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
  map.BeginLoad(QStringLiteral("map.html"));
  map.DocumentComplete();
  map.Poll();
  page.Calls.clear();
  TMapInfoWindows windows(map);
  windows.ShowMapPositionWindow(kUnsetCoordinate, kUnsetCoordinate);
  windows.ShowMapPositionWindow(1, 2);
  windows.ShowClusterPopup(1, 2, {7});
  ASSERT_EQ(page.Calls.size(), 3);
  EXPECT_TRUE(page.Calls[0].startsWith(QStringLiteral("QVM.showPosMarkerPopup(\"")));
  EXPECT_TRUE(page.Calls[1].startsWith(QStringLiteral("QVM.showMapPopup({\"lat\":1.0000000000,\"lng\":2.0000000000}, \"")));
  EXPECT_TRUE(page.Calls[2].contains(QStringLiteral("<a href=\\\"\\\" onclick=\\\"return QVM.toolCommand('SELECT_PHOTOS,7')")));
}

}  // namespace
}  // namespace quorvel
