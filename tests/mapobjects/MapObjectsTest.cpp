/*
 * Checks the list of map objects without a map: how ids are given, what Assign carries over, the
 * lookups, and the XML file the list is kept in. The save test inspects the written file with
 * pugixml and also loads it back, which pins down both the attributes on disk and the round trip.
 * The last test goes through TSettings, which holds a list and loads and saves it along with the
 * settings.
 */
#include "mapobjects/MapObjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <pugixml.hpp>

#include "settings/Settings.h"
#include "support/SettingsHome.h"

namespace quorvel {
namespace {

TEST(MapObjectsTest, IdsStartAtOneAndAssignGivesNewIdsWithTheFirstObjectsHandler) {
  TMapObjects list;
  std::vector<int> added;
  list.OnAdded = [&](TMapObject *object) { added.push_back(object->Id()); };
  list.Add("A", -1, true, "{}", {}, nullptr, {});
  list.Add("B", 5, false, {}, "/x.kml", nullptr, "#112233");
  EXPECT_EQ(added, (std::vector<int>{1, 2}));

  TMapObjects copy;
  int changed = 0;
  copy.Add("old", -1, true, "{}", {}, nullptr, {});
  // Put on an object that Assign is about to remove. The new objects must take this handler over,
  // which the count at the end shows.
  copy.GetItem(0)->OnChanged = [&](TMapObject *) { ++changed; };
  std::vector<int> removed;
  copy.OnRemoved = [&](TMapObject *object) { removed.push_back(object->Id()); };
  // B has a URL and no content of its own, so the text its copy returns below is this read state,
  // carried over by Assign.
  list.GetItem(1)->TakeReadState(false, "cached");
  copy.Assign(list);
  EXPECT_EQ(removed, (std::vector<int>{1}));
  ASSERT_EQ(copy.Count(), 2);
  // The removed object had id 1 and ids are not used again, so the copies get 2 and 3 although
  // they were 1 and 2 in the source.
  EXPECT_EQ(copy.GetItem(0)->Id(), 2);
  EXPECT_EQ(copy.GetItem(1)->Id(), 3);
  EXPECT_EQ(copy.GetItem(1)->Color(), QStringLiteral("#112233"));
  EXPECT_EQ(copy.GetItem(1)->OsmId(), 5);
  EXPECT_EQ(copy.GetItem(1)->GetContent(), QStringLiteral("cached"));
  copy.SetAllVisible(true);
  EXPECT_EQ(changed, 1);  // only B was hidden
}

TEST(MapObjectsTest, LookupsByNameContentAndOsmId) {
  TMapObjects list;
  list.Add("Lake", 12, true, "{\"a\":1}", {}, nullptr, {});
  list.Add("Hill", -1, true, {}, "/h.kml", nullptr, {});
  // Names match without regard to case, while content must match character for character: one
  // added space is enough to miss.
  EXPECT_EQ(list.IndexOfName("LAKE"), 0);
  EXPECT_EQ(list.IndexOfName("river"), -1);
  EXPECT_EQ(list.FindByContent("{\"a\":1}"), list.GetItem(0));
  EXPECT_EQ(list.FindByContent("{\"a\": 1}"), nullptr);
  EXPECT_EQ(list.FindByOsmId(12), list.GetItem(0));
  EXPECT_EQ(list.FindByOsmId(13), nullptr);
  // Positions run from 0 to Count() - 1. Outside that range GetItem gives a null pointer, here for
  // 2 and -1 with two objects.
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  list.Remove(list.GetItem(0));
  EXPECT_EQ(list.Count(), 1);
}

TEST(MapObjectsTest, SaveWritesTheKeysAsTheFileExpectsAndLoadReadsThemBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("custom_objects.xml");
  TMapObjects list;
  const TGeoCoordinate position(48.1234567, -11.5);
  // Each object covers its own cases: the first an OSM id of 0, the second a URL, a colour and
  // non-ASCII text, the third a position and content with characters that XML has to escape.
  list.Add("Zero osm", 0, true, "{\"type\":\"Point\"}", {}, nullptr, {});
  list.Add(QString::fromUtf8("Köln \"file\""), -1, false, {}, "/data/k\u00f6ln.kml", nullptr, "#00ff00");
  list.Add("Placed", 4711, true, "line one\nline 'two' <three> & \"four\"", {}, &position, {});
  list.SaveToFile(file);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(QFile::encodeName(file).constData()));
  const pugi::xml_node root = doc.child("Configuration").child("quorvelmapobjects");
  ASSERT_TRUE(root);
  const pugi::xml_node item1 = root.child("item1"), item2 = root.child("item2"), item3 = root.child("item3");
  ASSERT_TRUE(item1 && item2 && item3);
  // An OSM id of 0 is not written, and the object loaded from this element reports -1.
  EXPECT_FALSE(item1.attribute("osmid"));
  // The first object has content and no URL, the second the reverse. The empty one of the two is
  // left out instead of being written as an empty attribute.
  EXPECT_FALSE(item1.attribute("url"));
  EXPECT_TRUE(item2.attribute("url"));
  EXPECT_FALSE(item2.attribute("content"));
  EXPECT_STREQ(item2.attribute("visible").value(), "0");
  EXPECT_STREQ(item3.attribute("osmid").value(), "4711");
  // A null position writes neither attribute, so the loaded object's position is invalid instead
  // of being the real place 0, 0.
  for (const pugi::xml_node &item : {item1, item2}) {
    EXPECT_FALSE(item.attribute("lat"));
    EXPECT_FALSE(item.attribute("lng"));
  }
  EXPECT_TRUE(item3.attribute("lat"));
  EXPECT_TRUE(item3.attribute("lng"));

  TMapObjects loaded;
  loaded.LoadFromFile(file);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.GetItem(0)->OsmId(), -1);
  EXPECT_EQ(loaded.GetItem(1)->Name(), QString::fromUtf8("Köln \"file\""));
  EXPECT_EQ(loaded.GetItem(1)->Url(), QString::fromUtf8("/data/köln.kml"));
  EXPECT_EQ(loaded.GetItem(1)->Color(), QStringLiteral("#00ff00"));
  EXPECT_FALSE(loaded.GetItem(1)->Visible());
  // A bare line break in an XML attribute is read back as a space, so this text survives only if
  // the break was written as a character reference.
  EXPECT_EQ(loaded.GetItem(2)->InlineContent(), QStringLiteral("line one\nline 'two' <three> & \"four\""));
  EXPECT_DOUBLE_EQ(loaded.GetItem(2)->Position().Latitude, 48.1234567);
  EXPECT_DOUBLE_EQ(loaded.GetItem(2)->Position().Longitude, -11.5);
  EXPECT_FALSE(loaded.GetItem(0)->Position().IsValid());
}

// Two of the five items load. Item 2 repeats Lake in another case, item 3 has no name, and item 4
// has neither content nor URL. Item 5 is complete with its URL; its empty colour becomes the
// default and its missing visible attribute means hidden.
TEST(MapObjectsTest, LoadSkipsRepeatedNamesAndIncompleteElements) {
  QTemporaryDir dir;
  const QString file = dir.filePath("custom_objects.xml");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"(<?xml version="1.0"?>
<Configuration><quorvelmapobjects>
<version_info cp="1252"/>
<item1 name="Lake" content="{}" visible="1"/>
<item2 name="lake" content="{&quot;b&quot;:1}"/>
<item3 content="{}"/>
<item4 name="Empty"/>
<item5 name="Far" url="/far.kml" color=""/>
</quorvelmapobjects></Configuration>)");
  out.close();
  TMapObjects list;
  // Loading replaces the list, so this object must be gone and not counted as a third one.
  list.Add("to be dropped", -1, true, "{}", {}, nullptr, {});
  list.LoadFromFile(file);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->Name(), QStringLiteral("Lake"));
  EXPECT_TRUE(list.GetItem(0)->Visible());
  EXPECT_EQ(list.GetItem(1)->Name(), QStringLiteral("Far"));
  EXPECT_EQ(list.GetItem(1)->Color(), QStringLiteral("#3399FF"));
  EXPECT_FALSE(list.GetItem(1)->Visible());
}

TEST(MapObjectsTest, SettingsKeepTheListAndNeverOverwriteAnUnreadableFile) {
  const test::TSettingsHome home;
  {
    // Each block builds a new TSettings on the same folders, as a new run of the program would, so
    // what a later block sees has come from disk.
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    settings.MapObjects().Add("Lake", 3, true, "{}", {}, nullptr, {});
    settings.ShowCustomObjects = true;
    settings.Save();
  }
  QString file;
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    file = settings.MapObjectsFileName();
    ASSERT_EQ(settings.MapObjects().Count(), 1);
    EXPECT_EQ(settings.MapObjects().GetItem(0)->OsmId(), 3);
    // Saved as true above, yet a new run starts with map objects switched off: the list is kept
    // and this flag is not.
    EXPECT_FALSE(settings.ShowCustomObjects);
  }
  QFile broken(file);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("<Configuration><unclosed>");
  broken.close();
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    EXPECT_EQ(settings.MapObjects().Count(), 0);
    // The list is empty only because the file could not be parsed. Writing it out now would
    // replace the user's objects with nothing, so Save must leave the file alone.
    settings.Save();
  }
  ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
  EXPECT_EQ(broken.readAll(), QByteArray("<Configuration><unclosed>"));
}

}  // namespace
}  // namespace quorvel
