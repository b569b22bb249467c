/*
 * Checks the list of favourites itself and its storage. The list is kept sorted by name without
 * regard to case, and names are unique in the same sense, so positions shift on insertion and the
 * tests look favourites up by name or rely on the sorted order. From there the tests go on to the
 * search by radius, the assignment of place data to an image, and loading, merging and saving as
 * XML. The last tests reach the list through TSettings, whose Load and Save also read and write
 * the favourites file.
 */
#include "../support/ChildRun.h"
#include "common/base/Errors.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"
#include "support/WriteFile.h"
#include "support/SettingsHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quorvel;

namespace {

// Keeps the order of the search result, since that ranking is what the callers compare.
QStringList FavoriteNames(const std::vector<TLocationFavorite *> &favorites) {
  QStringList names;
  for (const TLocationFavorite *f : favorites) names.append(f->Name);
  return names;
}

TEST(LocationFavorites, SortedUniqueNamesIgnoringCase) {
  TLocationFavorites favorites;
  // The return value is the index at insertion time: Alps goes in before zoo at 0, and home then
  // lands between them at 1, leaving zoo at 2.
  EXPECT_EQ(favorites.AddPosition(QStringLiteral("zoo"), 1, 1), 0);
  EXPECT_EQ(favorites.AddPosition(QStringLiteral("Alps"), 2, 2), 0);
  EXPECT_EQ(favorites.AddPosition(QStringLiteral("home"), 3, 3), 1);
  // A name that differs only in case is a broken precondition, not a request to replace; the list
  // keeps its three entries.
  EXPECT_THROW(favorites.AddPosition(QStringLiteral("HOME"), 4, 4), AssertionError);
  EXPECT_EQ(favorites.GetCount(), 3);
  EXPECT_EQ(favorites.IndexOfName(QStringLiteral("ZOO")), 2);
  EXPECT_EQ(favorites.IndexOfName(QStringLiteral("nowhere")), -1);
  EXPECT_EQ(favorites.GetItem(3), nullptr);
  // The reference hands out items rather than pointers, so an index out of range gives an invalid
  // item where the list itself gives null.
  TLocationFavoritesSearchReference reference(favorites);
  EXPECT_EQ(reference.GetItem(1).Latitude, 3);
  EXPECT_FALSE(reference.GetItem(-1).IsValid());
}

TEST(LocationFavorites, FindInRadiusOrdersByRadiusThenDistance) {
  TLocationFavorites favorites;
  // One degree of latitude is about 111 km; from 40 N the far favourite lies beyond 10,000 km.
  favorites.Add(QStringLiteral("edge"), 0, 0, 0, true, false, -10000, {}, {}, {}, {}, {}, {}, nullptr);
  favorites.Add(QStringLiteral("wide near"), 12000000, 0.001, 0, true, false, -10000, {}, {}, {}, {}, {}, {}, nullptr);
  favorites.Add(QStringLiteral("wide far"), 12000000, -60, 0, true, false, -10000, {}, {}, {}, {}, {}, {}, nullptr);
  favorites.Add(QStringLiteral("manual"), 500, 0, 0, false, false, -10000, {}, {}, {}, {}, {}, {}, nullptr);
  favorites.Add(QStringLiteral("small"), 200, 0.0005, 0, true, false, -10000, {}, {}, {}, {}, {}, {}, nullptr);
  std::vector<TLocationFavorite *> found;
  // At 0, 0 every circle contains the point, even edge with radius 0, because its distance is 0
  // too. Radius ranks first: 0, 200, 500, then the two of 12,000 km. Those tie and are ordered by
  // distance, about 111 m against some 6,700 km. So small, about 55 m away, comes after edge, and
  // manual comes before wide near although it has auto-assign off.
  favorites.FindInRadius(found, false, 0, 0);
  EXPECT_EQ(FavoriteNames(found), (QStringList{"edge", "small", "manual", "wide near", "wide far"}));
  found.clear();
  // From 40 N the small circles are out of reach. The wide ones lie about 4,400 km and 11,100 km
  // away, both within 12,000 km.
  favorites.FindInRadius(found, true, 40, 0);
  EXPECT_EQ(FavoriteNames(found), (QStringList{"wide near", "wide far"}));
}

TEST(LocationFavorites, AutoAssignLetsTheSmallestCircleWin) {
  TLocationFavorites favorites;
  const QStringList keywords = {QStringLiteral("x")};
  favorites.Add(QStringLiteral("wide"), 500, 10, 10, true, false, -10000, {}, {}, {}, {}, QStringLiteral("A"), {},
                &keywords);
  favorites.Add(QStringLiteral("near"), 50, 10, 10, true, true, 321, {}, {}, {}, {}, QStringLiteral("B"), {}, nullptr);
  auto image = TImageData::CreateEmpty(QStringLiteral("/no/such/image.jpg"));
  // 0.0001 degrees of latitude is about 11 m, so the image lies inside both the 50 m and the 500 m
  // circle.
  image->SetPosition(false, 1, 10.0001, 10, 1000, 1000, 1000, false);
  TLocationFavorite target;
  favorites.AutoAssignToImage(image.get(), true, &target);
  // Values are combined field by field: near has the smaller radius and supplies the city, but it
  // has no keywords, so those come from wide. The favourite passed as target receives the result
  // as well.
  EXPECT_EQ(VariantText(image->GetValue(TImageDataItemType::IptcCity)), QStringLiteral("B"));
  EXPECT_EQ(VariantText(image->GetValue(TImageDataItemType::IptcKeywords)), QStringLiteral("x"));
  EXPECT_TRUE(image->AreAutoAssigned(ItemTypeBit(TImageDataItemType::IptcCity)));
  EXPECT_EQ(target.City, QStringLiteral("B"));
  EXPECT_EQ(target.Altitude, 321);
  // The latitude moved from 10.0001 to the centre of near, which has snap on; wide does not.
  EXPECT_EQ(image->GetLatitude(0), 10);  // snapped
  EXPECT_TRUE(favorites.GetItem(favorites.IndexOfName(QStringLiteral("near")))->MatchesImage(*image));

  // An image without a position matches no circle and must not be marked as changed. The target
  // may be null when the caller does not need the result.
  auto without = TImageData::CreateEmpty(QStringLiteral("/no/such/other.jpg"));
  favorites.AutoAssignToImage(without.get(), true, nullptr);
  EXPECT_FALSE(without->HasChanges());
}

TEST(LocationFavorites, LoadingSkipsAndMergingRenamesClashes) {
  QTemporaryDir dir;
  const QString file = dir.filePath("favorites.xml");
  // Three kinds of item: a complete one, one whose name clashes with it apart from case, and one
  // without a name. Loading keeps the first alone, so latitude 1.5 stands and not 9.
  ASSERT_TRUE(test::WriteFile(file,
                              "<?xml version=\"1.0\"?><Configuration><quorvelpositions>"
                              "<item1><name>Home</name><lat>1.5</lat><lng>2.5</lng></item1>"
                              "<item2><name>HOME</name><lat>9</lat><lng>9</lng></item2>"
                              "<item3><lat>3</lat></item3>"
                              "</quorvelpositions></Configuration>"));
  TLocationFavorites favorites;
  favorites.LoadFromFile(file, false);
  ASSERT_EQ(favorites.GetCount(), 1);
  const TLocationFavorite *home = favorites.GetItem(0);
  EXPECT_EQ(home->Latitude, 1.5);
  // The file gives no radius, auto-assign or altitude for this item; these are the values loading
  // puts in their place.
  EXPECT_EQ(home->Radius, 10);
  EXPECT_FALSE(home->AutoAssign);
  EXPECT_EQ(home->Altitude, -10000);

  favorites.MergeFromFile(file);
  EXPECT_EQ(favorites.GetCount(), 2);  // the first Home is equal, the second clashes
  EXPECT_GE(favorites.IndexOfName(QStringLiteral("HOME_1")), 0);
}

// A backup of many favourites of one name: each that carries other data comes in under the next free
// "name_N", one equal to the favourite of its name is left out, and a name holding "%" keeps it.
TEST(LocationFavorites, MergingManyOfOneNameNumbersThemInOrder) {
  QTemporaryDir dir;
  const QString file = dir.filePath("favorites.xml");
  QByteArray items;
  // Numbers the elements by counting the names written so far, giving item1, item2 and so on. The
  // radius is written out because an item without one would load with 10 and could no longer equal
  // the favourites made by AddPosition below.
  const auto item = [&items](const QByteArray &name, int latitude) {
    const QByteArray number = QByteArray::number(items.count("<name>") + 1);
    items += "<item" + number + "><name>" + name + "</name><lat>" + QByteArray::number(latitude) + "</lat><lng>1</lng><radius>0</radius></item" +
             number + ">";
  };
  item("Home", 2);
  item("HOME", 1);  // the data of the Home present: left out
  item("home", 3);
  item("x%2", 4);
  item("Home_2", 5);
  for (int i = 0; i < 200; ++i) item("Home", 10 + i);
  ASSERT_TRUE(test::WriteFile(file, "<?xml version=\"1.0\"?><Configuration><quorvelpositions>" + items +
                                        "</quorvelpositions></Configuration>"));
  TLocationFavorites favorites;
  favorites.AddPosition(QStringLiteral("Home"), 1, 1);
  favorites.AddPosition(QStringLiteral("x%2"), 1, 1);
  favorites.MergeFromFile(file);
  // Home with latitude 2 becomes Home_1 and home with 3 becomes home_2. That blocks the item named
  // Home_2, which turns into Home_2_1. The 200 further items continue at 3 and end at 202, the
  // last with latitude 10 + 199 = 209.
  QStringList expected{"Home", "Home_1", "home_2", "Home_2_1"};
  for (int n = 3; n <= 202; ++n) expected.append(QStringLiteral("Home_%1").arg(n));
  expected += QStringList{"x%2", "x%2_1"};
  QStringList names;
  for (int i = 0; i < favorites.GetCount(); ++i) names.append(favorites.GetItem(i)->Name);
  // Sorts by the list's own rule; no two names are equal without case, so the order is
  // unambiguous.
  std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  EXPECT_EQ(names, expected);
  EXPECT_EQ(favorites.GetItem(favorites.IndexOfName(QStringLiteral("home_2")))->Latitude, 3);
  EXPECT_EQ(favorites.GetItem(favorites.IndexOfName(QStringLiteral("Home_202")))->Latitude, 209);
}

TEST(LocationFavorites, SavedFileIsValidXmlAndReadsBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("favorites.xml");
  TLocationFavorites favorites;
  const QStringList keywords = {QStringLiteral("Straße"), QStringLiteral("a&b")};
  // Quotes, angle brackets, an ampersand and letters beyond ASCII have to be escaped or encoded
  // properly to survive the trip through XML.
  favorites.Add(QStringLiteral("Café \"<Ü>\""), 30, 47.5, -8.25, true, true, 412.5, "Europe/Zurich",
                QStringLiteral("CHE"), QStringLiteral("Schweiz"), QStringLiteral("ZH"), QStringLiteral("Zürich"),
                QStringLiteral("Altstadt"), &keywords);
  favorites.AddPosition(QStringLiteral("Plain"), 1, 2);
  favorites.SaveToFile(file);
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // The outside check for well-formed XML runs where xmllint is installed; elsewhere the test
  // relies on reading the file back.
  if (!xmllint.isEmpty()) {
    ASSERT_CHILD_OK(test::RunChild(xmllint, {QStringLiteral("--noout"), file}));
  }

  TLocationFavorites loaded;
  loaded.LoadFromFile(file, false);
  ASSERT_EQ(loaded.GetCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(loaded.GetItem(i)->IsEqual(*favorites.GetItem(i), true)) << i;
  EXPECT_TRUE(loaded.GetItem(0)->Snap);

  // An emptied list must still write a readable file, and loading it replaces the two favourites
  // held so far instead of adding to them.
  favorites.Clear();
  favorites.SaveToFile(file);
  loaded.LoadFromFile(file, false);
  EXPECT_EQ(loaded.GetCount(), 0);
}

TEST(LocationFavorites, CopiesKeepIdsOnlyWhenAsked) {
  TLocationFavorites favorites;
  favorites.AddPosition(QStringLiteral("a"), 1, 1);
  favorites.SelectedName = QStringLiteral("a");
  TLocationFavorites same, fresh;
  // Ids tell whether a copy stands for the same favourites or for new ones. The selection is
  // carried over by name, so it leads to the copy's own item and not to one in the source list.
  same.CopyFrom(favorites, true);
  fresh.CopyFrom(favorites, false);
  EXPECT_EQ(same.GetItem(0)->Id, favorites.GetItem(0)->Id);
  EXPECT_NE(fresh.GetItem(0)->Id, favorites.GetItem(0)->Id);
  EXPECT_EQ(same.GetSelected(), same.GetItem(0));
}

}  // namespace

// The settings store owns the favourites: loaded with the settings file, written with every full save,
// the initial map position as their selected name; another file may stand in for favorites.xml.
TEST(LocationFavoritesStore, LoadedAndSavedWithTheSettings) {
  const test::TSettingsHome home;
  QString favoritesFile;
  {
    // Each scope ends the life of one TSettings, so the second can know Home only from the files
    // the first has written.
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    favoritesFile = settings.LocationFavoritesFile();
    EXPECT_EQ(settings.LocationFavorites().GetCount(), 0);
    settings.LocationFavorites().AddPosition(QStringLiteral("Home"), 48.1, 11.5);
    settings.InitialPosition = QStringLiteral("Home");
    settings.Save();
  }
  EXPECT_TRUE(favoritesFile.endsWith(QStringLiteral("/favorites.xml")));
  ASSERT_TRUE(QFile::exists(favoritesFile));
  {
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    ASSERT_EQ(settings.LocationFavorites().GetCount(), 1);
    ASSERT_NE(settings.LocationFavorites().GetSelected(), nullptr);
    EXPECT_EQ(settings.LocationFavorites().GetSelected()->Latitude, 48.1);

    const QString other = home.Path("other.xml");
    // Changing the path alone is not what the test relies on; the Save that follows writes the
    // list to the new place.
    settings.SetLocationFavoritesFile(other);
    settings.Save();
    EXPECT_TRUE(QFile::exists(other));
  }
}

TEST(LocationFavoritesStore, AnUnreadableFileIsNeverWrittenOver) {
  const test::TSettingsHome home;
  TSettings settings(home.Folders(), MakeSettingsLists);
  const QByteArray broken = "<Configuration><quorvelpositions><item1><name>Home</name>";
  // The elements are left unclosed, so the file cannot be parsed. It has to be there before Load,
  // since it is the failed reading that must keep the later Save away from it.
  ASSERT_TRUE(test::WriteFile(settings.LocationFavoritesFile(), broken));
  settings.Load();
  settings.Save();
  QFile file(settings.LocationFavoritesFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared byte by byte: writing out the list after a failed load would have wiped the
  // favourites that can still be recovered from the damaged file.
  EXPECT_EQ(file.readAll(), broken);
}
