// The window's side of the locations built without the window: the favourites file named at start,
// and the favourites that the place search and the tracks panel's waypoints add through the map's edit
// panel.
#include "mainwindow/map/ui/LocationCommands.h"

#include "MapHostBench.h"
#include "../../support/ModalTesting.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "map/ui/LocationsHost.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "support/ReadFile.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <optional>

namespace quorvel {

namespace {

// Writes favourites of those names, a degree apart; false when they could not be written.
bool WriteFavorites(const QString &file, const QStringList &names) {
  TLocationFavorites favorites;
  for (int i = 0; i < names.size(); ++i) favorites.AddPosition(names[i], 48.0 + i, 11.0);
  try {
    favorites.SaveToFile(file);
  } catch (const std::exception &) {
    return false;
  }
  return QFile::exists(file);
}

// The location commands with the locations' host beside the map's host, over a data folder whose
// favourites file holds "Home", the settings loaded; the map's page is not loaded.
struct TLocationBench : test::TMapHostBench {
  std::unique_ptr<TLocationsHost> Locations;
  std::unique_ptr<TLocationCommands> Commands;
  QString OwnFile;

  TLocationBench() : TMapHostBench({QStringLiteral("a.jpg")}) {
    OwnFile = Bench.Settings->LocationFavoritesFile();
    if (!Host || !WriteFavorites(OwnFile, {QStringLiteral("Home")})) {
      Host.reset();
      return;
    }
    Bench.Settings->Load();
    Locations = std::make_unique<TLocationsHost>(*Bench.Settings, &Bench.Owner);
    Commands = std::make_unique<TLocationCommands>(Bench.Context, *Locations);
  }

  // The names in the map's favourites box.
  QStringList Box() const {
    QStringList names;
    const QComboBox *box = Host->EditPanel().coMapFavorites();
    for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
    return names;
  }
  QStringList Favorites() const {
    QStringList names;
    const TLocationFavorites &all = Bench.Settings->LocationFavorites();
    for (int i = 0; i < all.GetCount(); ++i) names << all.GetItem(i)->Name;
    return names;
  }
};

}  // namespace

class LocationCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { test::ServeTestTiles(); }

  // "/FAVORITES=<file>" reads that file in place of the data folder's and the settings write it there;
  // the map's box lists what was read. A file that cannot be read is reported, left as it is, and the
  // data folder's favourites stay.
  void theStartupFavoritesFileTakesThePlaceOfTheOwn() {
    struct Case {
      const char *name;
      const char *file;        // "own": the data folder's; else a file in the home; "" none named
      QByteArray content;      // written to the file unless empty; "-": a broken file
      QStringList favorites;   // in use after
      bool switched;           // the settings write the named file
      bool error;
    };
    const Case cases[] = {
        {"none named", "", {}, {"Home"}, false, false},
        {"the own file", "own", {}, {"Home"}, false, false},
        {"another file", "trip.xml", "Harbour,Pier", {"Harbour", "Pier"}, true, false},
        {"a file not there yet", "new.xml", {}, {}, true, false},
        {"a broken file", "broken.xml", "-", {"Home"}, false, true},
    };
    for (const Case &c : cases) {
      TLocationBench bench;
      QVERIFY2(bench.Commands, c.name);
      TSettings &settings = *bench.Bench.Settings;
      QString file = QString::fromLatin1(c.file);
      if (file == QLatin1String("own")) file = bench.OwnFile;
      else if (!file.isEmpty()) file = bench.Bench.Home.Path(file);
      if (c.content == "-")
        QVERIFY2(test::WriteFile(file, "<Configuration><quorvelpositions><item1><name>Broken</name>"), c.name);
      else if (!c.content.isEmpty())
        QVERIFY2(WriteFavorites(file, QString::fromLatin1(c.content).split(QLatin1Char(','))), c.name);
      const QByteArray before = test::ReadFile(file);
      const QByteArray ownBefore = test::ReadFile(bench.OwnFile);
      settings.InitialPosition = QStringLiteral("Pier");
      bench.Commands->ConnectMap(bench.Host.get(), nullptr);
      bench.Bench.Window.StartupOptions().FavoritesFile = file;

      bench.Commands->UseStartupFavoritesFile();

      QVERIFY2(bench.Favorites() == c.favorites, c.name);
      QVERIFY2(bench.Box() == c.favorites, c.name);
      QVERIFY2(settings.LocationFavoritesFile() == (c.switched ? file : bench.OwnFile), c.name);
      QVERIFY2(bench.Bench.Window.Errors.size() == (c.error ? 1 : 0), c.name);
      if (c.switched) {
        const TLocationFavorite *selected = settings.LocationFavorites().GetSelected();
        QVERIFY2((selected ? selected->Name : QString()) == (c.favorites.contains(QStringLiteral("Pier")) ? QStringLiteral("Pier") : QString()), c.name);
      }

      settings.LocationFavorites().AddPosition(QStringLiteral("Added"), 50, 10);
      settings.Save();
      TLocationFavorites written;
      written.LoadFromFile(settings.LocationFavoritesFile(), false);
      QVERIFY2(written.IndexOfName(QStringLiteral("Added")) >= 0, c.name);
      if (c.switched) QVERIFY2(test::ReadFile(bench.OwnFile) == ownBefore, c.name);
      if (c.error) QVERIFY2(test::ReadFile(file) == before, c.name);
    }
  }

  // A place found by the search and a waypoint of the tracks panel become favourites through the
  // favourites dialog, which opens with their name and position; the map's box lists them at once.
  // Without the map neither way is offered.
  void thePlaceSearchAndWaypointsAddFavoritesThroughTheMap() {
    struct Case {
      const char *name;
      bool fromWaypoint;
      QString favorite;
      double latitude;
      QString altitude;  // as the dialog shows it
    };
    const Case cases[] = {
        {"a place found", false, QStringLiteral("Harbour"), 54.3, QString()},
        {"a waypoint", true, QStringLiteral("Hut"), 47.5, QStringLiteral("1210.0")},
    };
    for (const Case &c : cases) {
      for (const bool withMap : {false, true}) {
        TLocationBench bench;
        QVERIFY2(bench.Commands, c.name);
        QDockWidget tracksDock;
        auto *tracks = new TTracksPanel(*bench.Bench.Settings);
        tracksDock.setWidget(tracks);
        tracksDock.show();
        bench.Commands->ConnectMap(withMap ? bench.Host.get() : nullptr, tracks);
        // The waypoint focused in the tree; the window's refresh then offers the command.
        const QString gpx = bench.Bench.Home.Path(QStringLiteral("huts.gpx"));
        QVERIFY2(test::WriteFile(gpx, "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
                                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"47.5\" lon=\"11.2\">"
                                      "<ele>1210</ele><name>Hut</name></wpt></gpx>"),
                 c.name);
        tracks->OpenTrackFiles({gpx});
        const QModelIndex file = tracks->TreeModel().index(0, 0);
        QVERIFY2(tracks->TreeModel().rowCount(file) == 1, c.name);
        tracks->tvTracks->setCurrentIndex(tracks->TreeModel().index(0, 0, file));
        tracks->UpdateTrackActions(false);
        QVERIFY2(tracks->acWaypointToFavorite->isEnabled() == withMap, c.name);
        QVERIFY2(bool(bench.Locations->LocationSearch().OnAddFavorite) == withMap, c.name);
        if (!withMap) continue;
        QVERIFY2(bench.Box() == QStringList{QStringLiteral("Home")}, c.name);

        std::optional<QString> shownName, shownAltitude;
        WhenModal<TfrmLocationFavorites>([&](TfrmLocationFavorites &dialog) {
          shownName = dialog.edName->text();
          shownAltitude = dialog.edAltitude->text();
          dialog.btnOk->click();
        });
        if (c.fromWaypoint) {
          tracks->acWaypointToFavorite->trigger();
        } else {
          TLocationSearchItem place;
          place.DisplayName = c.favorite;
          place.OsmId = 7;
          place.Position = TGeoCoordinate(54.3, 10.1);
          bench.Locations->LocationSearch().OnAddFavorite(place);
        }

        QVERIFY2(shownName == c.favorite, c.name);
        if (!c.altitude.isEmpty()) QVERIFY2(shownAltitude == c.altitude, c.name);
        const TLocationFavorites &stored = bench.Bench.Settings->LocationFavorites();
        const int added = stored.IndexOfName(c.favorite);
        QVERIFY2(added >= 0 && qFuzzyCompare(stored.GetItem(added)->Latitude, c.latitude), c.name);
        QVERIFY2(bench.Box().contains(c.favorite), c.name);
      }
    }
  }
};

QUORVEL_TEST_CUSTOM_MAIN(LocationCommandsTest, quorvel::RunMapPageTest<quorvel::LocationCommandsTest>)

}  // namespace quorvel

#include "LocationCommandsTest.moc"
