/*
 * Checks the popup texts of the map page and the script calls that show them. The HTML builders
 * are run on their own, LinkCommands pulls the commands out of their links, and each command goes
 * through the same splitting and lookup that a reader of commands would use. For the windows, a
 * fake page records the script calls of a map that was first taken through its load. Translations
 * and image names go in as well, to see that they come out as text and not as markup.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../support/Catalogues.h"
#include "../support/Printers.h"
#include "common/text/Translation.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"
#include "map/markers/MapInfoWindows.h"
#include "MapPopupLinks.h"

namespace quorvel {
namespace {

// Both halves of the link protocol are held together: the exact command texts, then their lookup.
// Unset coordinates give the position marker commands, which carry no coordinates, while a real
// position is written into its commands with ten decimals, so 48.5 becomes 48.5000000000. The
// imperial flag changes the distance steps, for example 15 and 46 in place of 10 and 50.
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
    // A command counts as understood when its word converts without throwing. The words are
    // matched as text, so a spelling changed in the popup alone fails here.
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
  // The map goes through a full load first: the page reports its status, the document completes
  // and one poll runs. Clearing the calls afterwards makes index 0 the first popup.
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
  // The HTML travels inside a double-quoted script string, so its own quotes must arrive as \". A
  // bare quote would end the argument in the middle of the link.
  EXPECT_TRUE(page.Calls[2].contains(QStringLiteral("<a href=\\\"\\\" onclick=\\\"return QVM.toolCommand('SELECT_PHOTOS,7')")));
}

// A translation file comes from a server: its link texts are escaped like every other text.
TEST(MapInfoWindows, TranslatedLinkTextsAreEscaped) {
  QTemporaryDir locale;
  const char *english[] = {"Assign Position to Selected Images", "Copy Data to Selected Images",
                           "Copy Data to Clipboard", "Add Image Direction", "Same Position"};
  QByteArray po;
  // Each text is translated to an image tag with a script handler. The catalogue needs \" for a
  // quote inside a string, hence the doubled escapes here.
  for (const char *text : english)
    po += QByteArray("msgid \"") + text + "\"\nmsgstr \"<img src=x onerror=\\\"QVM.toolCommand('X')\\\">\"\n\n";
  // An empty result means the catalogue compiled; otherwise the text shows up in the failure.
  // Stopping here comes before the language is switched, so nothing has to be put back.
  ASSERT_EQ(test::CompileCatalogue(locale.path(), QStringLiteral("xx"), QStringLiteral("default"), po), QString());
  BindTranslationFolder(locale.path());
  UseLanguage(QStringLiteral("xx"));
  const QString pages[] = {MapPositionPopupHtml(kUnsetCoordinate, kUnsetCoordinate, false),
                           MapPositionPopupHtml(1, 2, false), ImagePopupHtml(3, QStringLiteral("a.jpg"), {}, true, true, false)};
  // The pages are finished strings by now, so the language and folder go back before the checks
  // and later tests meet English texts again.
  UseLanguage(QStringLiteral("en"));
  BindTranslationFolder(QString());
  for (const QString &html : pages) {
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    // The characters <, = and the quote become the references 60, 61 and 34, while letters and
    // spaces stay as they are.
    EXPECT_TRUE(html.contains(QStringLiteral("&#60;img src&#61;x onerror&#61;&#34;"))) << html.toStdString();
    EXPECT_FALSE(LinkCommands(html).contains(QStringLiteral("X")));
  }
}

// The emoji takes two UTF-16 units in a QString, so escaping unit by unit would give
// &#55357;&#56832;. The expected &#128512; is the whole code point U+1F600, just as é, U+00E9,
// gives &#233;.
TEST(MapInfoWindows, AnEmojiInANameIsOneCharacterReference) {
  const QString html = ImagePopupHtml(1, QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80.jpg"), {}, false, false, false);
  EXPECT_TRUE(html.startsWith(QStringLiteral("<h3>Caf&#233; &#128512;.jpg</h3>"))) << html.toStdString();
}

}  // namespace
}  // namespace quorvel
