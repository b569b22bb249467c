/*
 * Checks which script calls reach a fake map page when map objects are shown, hidden, added,
 * removed or opened from a file. The fixture hands its object list, the opened object and the
 * shown flag to the code under test, so a test acts either through onMap or by changing that
 * shared state. The page records what it is sent in page.Calls and receives nothing before
 * LoadReadyPage, so tests that expect calls load the page first and clear the record between steps
 * to see what one step sent.
 */
#include "mapobjects/MapObjectsOnMap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../support/OwnSystemTemp.h"
#include "ZipFixtures.h"
#include "../support/FakeMapPageTest.h"
#include "mapobjects/MapObjects.h"

namespace quorvel {
namespace {

class MapObjectsOnMapTest : public test::TFakeMapPageTest {
 protected:
  MapObjectsOnMapTest() {
    test::UseOwnSystemTemp();
    objects.Add("Lake", -1, true, "{\"type\":\"Point\"}", {}, nullptr, {});
    objects.Add("Hill", -1, false, "{\"type\":\"Line\"}", {}, nullptr, "#ff0000");
    // Connects the list to the map: the tests change objects directly and expect calls without
    // telling onMap.
    onMap.Hook();
  }

  // The opening bracket is part of the prefix, so a longer function name that merely starts the
  // same does not match.
  QStringList Calls(const char *function) const {
    QStringList found;
    for (const QString &call : page.Calls)
      if (call.startsWith(QStringLiteral("QVM.") + function + '(')) found << call;
    return found;
  }

  TMapObjects objects;
  TMapObject opened;
  bool shown = false;
  // Declared last because it is built from the three members above. It sees later writes to shown,
  // and Toggle writes to that flag in turn.
  TMapObjectsOnMap onMap{map, objects, opened, shown};
};

TEST_F(MapObjectsOnMapTest, NothingIsSentWhileObjectsAreNotShownOrThePageIsNotReady) {
  objects.GetItem(1)->SetVisible(true);
  objects.Add("New", -1, true, "{}", {}, nullptr, {});
  onMap.ShowAllMapObjects();
  EXPECT_TRUE(page.Calls.isEmpty());
  // Set directly instead of through SetShowCustomObjects, so that the missing page is the one
  // thing left to hold the call back.
  shown = true;
  objects.GetItem(0)->SetVisible(false);
  EXPECT_TRUE(page.Calls.isEmpty()) << "no page yet";
}

TEST_F(MapObjectsOnMapTest, ShowingSendsTheVisibleObjectsAndChangesFollow) {
  LoadReadyPage();
  onMap.SetShowCustomObjects(true);
  // Lake is visible and Hill is not, so one call goes out. Lake was added without a colour and
  // gets #3399FF.
  ASSERT_EQ(Calls("addCustomObject").size(), 1);
  EXPECT_TRUE(Calls("addCustomObject")[0].startsWith("QVM.addCustomObject(1, 'Lake', '#3399FF', "));
  page.Calls.clear();

  objects.GetItem(0)->SetVisible(false);
  EXPECT_EQ(page.Calls, QStringList{"QVM.removeCustomObject(1)"});
  page.Calls.clear();
  objects.Add("Added", -1, true, "{}", {}, nullptr, {});
  EXPECT_EQ(Calls("addCustomObject").size(), 1);
  page.Calls.clear();
  // GetItem takes a position while the page is told an id: position 2 holds the third object
  // added, whose id is 3.
  objects.Remove(objects.GetItem(2));
  EXPECT_EQ(page.Calls, QStringList{"QVM.removeCustomObject(3)"});
  page.Calls.clear();
  onMap.SetShowCustomObjects(false);
  EXPECT_EQ(page.Calls, QStringList{"QVM.removeAllCustomObjects()"});
}

TEST_F(MapObjectsOnMapTest, ToggleShowsHidesAndZooms) {
  LoadReadyPage();
  // A hidden object clicked while objects are not shown switches them on and offers the hint.
  EXPECT_TRUE(onMap.Toggle(objects.GetItem(1), false));
  EXPECT_TRUE(shown);
  // Two calls, because Lake was visible from the start and the click made Hill visible too.
  EXPECT_EQ(Calls("addCustomObject").size(), 2);
  page.Calls.clear();
  // Ctrl-click on a visible object keeps it and zooms to it.
  EXPECT_FALSE(onMap.Toggle(objects.GetItem(1), true));
  EXPECT_TRUE(objects.GetItem(1)->Visible());
  EXPECT_EQ(Calls("zoomCustomObject"), QStringList{"QVM.zoomCustomObject(2)"});
  page.Calls.clear();
  EXPECT_FALSE(onMap.Toggle(objects.GetItem(1), false));
  EXPECT_FALSE(objects.GetItem(1)->Visible());
  EXPECT_EQ(Calls("removeCustomObject").size(), 2);  // by the change, then by the menu
}

TEST_F(MapObjectsOnMapTest, OpenedFileIsSentAsObjectZeroOnlyWhileShown) {
  QTemporaryDir dir;
  const QString file = dir.filePath("route.kml");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<kml>it's \"here\"</kml>");
  out.close();
  LoadReadyPage();
  onMap.OpenFile(file);
  EXPECT_TRUE(Calls("addCustomObject").isEmpty());
  EXPECT_EQ(opened.Name(), QStringLiteral("route.kml"));
  EXPECT_TRUE(opened.Visible());
  page.Calls.clear();
  onMap.SetShowCustomObjects(true);
  const QStringList added = Calls("addCustomObject");
  // Lake comes first, then the opened file under id 0, which cannot clash with the list because
  // its ids start at 1.
  ASSERT_EQ(added.size(), 2);
  EXPECT_TRUE(added[1].startsWith("QVM.addCustomObject(0, 'route.kml', '#3399FF', ")) << added[1].toStdString();
  page.Calls.clear();
  onMap.SetAllVisible(false);
  // Hill was hidden already and gets no call. The opened file follows the command although it is
  // not a member of the list.
  EXPECT_EQ(Calls("removeCustomObject"), (QStringList{"QVM.removeCustomObject(1)", "QVM.removeCustomObject(0)"}));
}

// An archive opened on the map unpacks with a progress of its own; the user's cancel sends nothing and
// is not told as an error, and the object is read again when it is next shown.
TEST_F(MapObjectsOnMapTest, AnArchiveUnpacksWithProgressAndACancelIsNotAnError) {
  QTemporaryDir dir;
  const QString archive = dir.filePath("trip.kmz");
  ASSERT_TRUE(test::MakeZip(archive, {{"doc.kml", "<kml>trip</kml>"}, {"files/a.png", "a"}}));
  LoadReadyPage();
  // Setting the flag alone sends nothing, so Lake is not on the page yet and the empty list of add
  // calls below speaks for the opened file.
  shown = true;
  bool cancel = true;
  int progresses = 0;
  onMap.NewUnpackProgress = [&] {
    ++progresses;
    // Returning false stops the unpacking. The flag is captured by reference, so clearing it later
    // lets the next attempt through.
    return [&](qint64, qint64) { return !cancel; };
  };
  QStringList errors;
  onMap.OnError = [&errors](const QString &text) { errors << text; };
  onMap.OpenFile(archive);
  EXPECT_EQ(progresses, 1);
  EXPECT_TRUE(Calls("addCustomObject").isEmpty());
  EXPECT_EQ(errors, QStringList());
  EXPECT_TRUE(opened.NeedsReading());
  cancel = false;
  onMap.ShowAllMapObjects();
  // One request came from the cancelled opening and two more from this showing.
  EXPECT_EQ(progresses, 3);
  ASSERT_EQ(Calls("addCustomObject").size(), 2);
  EXPECT_TRUE(Calls("addCustomObject")[1].startsWith("QVM.addCustomObject(0, 'trip.kmz', '#3399FF', "))
      << Calls("addCustomObject")[1].toStdString();
}

// The files an object's read left out are told in the map's log as an error, which opens the log; the
// object shown again is not told again.
TEST_F(MapObjectsOnMapTest, FilesLeftOutOfAnObjectAreToldInTheMapLogOnce) {
  QTemporaryDir dir;
  // The picture the KML refers to is a link, which is why the read leaves it out.
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), dir.filePath("pic.png")));
  QFile out(dir.filePath("route.kml"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<kml><href>pic.png</href></kml>");
  out.close();
  LoadReadyPage();
  shown = true;
  // Gathers the error texts of the whole log, so a message told twice would be counted twice.
  const auto toldErrors = [this] {
    QStringList told;
    for (const auto &item : map.Log())
      if (item->HasError()) told << item->Error();
    return told;
  };
  onMap.OpenFile(dir.filePath("route.kml"));
  EXPECT_EQ(toldErrors(), QStringList{"Not taken along with the map object \"route.kml\": \"pic.png\" (a link, or "
                                      "reached through one)."});
  onMap.ShowAllMapObjects();
  EXPECT_EQ(toldErrors().size(), 1);
  // Opening sends the file alone, and showing everything sends Lake and the file again: 1 + 2 = 3.
  EXPECT_EQ(Calls("addCustomObject").size(), 3);
}

}  // namespace
}  // namespace quorvel
