// The window's side of the track collection built without the window, over the list widget showing a
// copied photo: the folder tracks after a new list, what new display options keep on the real page, and
// the collection's reports once the upkeep went.
#include "mainwindow/map/ui/MapTrackUpkeep.h"

#include "MapHostBench.h"
#include "../../tracks/TrackTestSupport.h"
#include "map/page/MapFeaturesState.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"
#include "support/TestMain.h"
#include "support/UiWait.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

// A walk of ten points from the latitude on.
QByteArray WalkFrom(double latitude) {
  return test::WalkGpx(QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc()), 10, 60, latitude, 11.5);
}

// The upkeep beside the map's host on the photo a.jpg, whose folder the list widget shows (the upkeep
// reads which folder it browses), with the tracks panel in its dock; both docks are hidden. It goes
// first, as in the window.
struct TUpkeepBench : test::TMapHostBench {
  QDockWidget TracksDock;
  TTracksPanel *Panel = nullptr;  // the dock owns it
  std::unique_ptr<TMapTrackUpkeep> Upkeep;

  TUpkeepBench() : TMapHostBench({QStringLiteral("a.jpg")}, true) {
    if (!Host) return;
    Bench.Window.AddDock(QStringLiteral("aqdockTracks"), &TracksDock);
    Panel = new TTracksPanel(*Bench.Settings);
    Bench.Window.SetPanelWidget(QStringLiteral("aqdockTracks"), Panel);
    Upkeep = std::make_unique<TMapTrackUpkeep>(Bench.Context, *Panel, *Host);
  }

  TGpsTracks &Tracks() const { return Panel->Tracks(); }
  // Writes the GPX file into the home's folder and reads it into the collection.
  // Empty when it could not be written.
  QString Load(const QString &file, const QByteArray &gpx, bool directoryTrack) const {
    const QString path = Bench.Home.Path(file);
    if (!test::WriteFile(path, gpx)) return {};
    Tracks().LoadFromFile(path, nullptr, directoryTrack, true);
    return path;
  }
  // The names of the collection's track files, sorted.
  QStringList Files() const {
    QStringList files;
    for (const auto &[file, loaded] : Tracks().GetTrackFiles()) files << QFileInfo(file).fileName();
    files.sort();
    return files;
  }
  TGpsTrack *TrackOf(const QString &path) const {
    QList<TGpsTrack *> tracks;
    Tracks().GetTracksOfFile(path, tracks);
    return tracks.value(0);
  }
  // The tree's nodes as "depth kind check name", and the tracks on the page as "file shown points",
  // sorted; then the tracks status line.
  QStringList State() const {
    TMapFeaturesState state;
    Host->FillFeaturesState(state);
    QStringList nodes;
    for (const TTrackNodeState &node : state.TrackNodes)
      nodes << QStringLiteral("%1 %2 %3 %4").arg(node.Depth).arg(node.Kind, node.Check, node.Text.section(QLatin1Char(' '), 0, 0));
    QStringList page;
    for (const TMapTrackState &track : state.Tracks)
      page << QStringLiteral("%1 %2 %3").arg(QFileInfo(track.File).fileName(), track.Shown ? "shown" : "hidden").arg(track.Points);
    page.sort();
    return nodes + page + QStringList{state.TracksStatus};
  }
};

}  // namespace

class MapTrackUpkeepTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { test::ServeTestTiles(); }

  // The tracks panel, shown, brings the tracks of the listed photo's folder. After a new list, the
  // folder tracks of a folder no longer listed leave the tree unless they hold unsaved changes; those of
  // the listed folder stay.
  void aNewListKeepsTheListedFoldersTracksAndUnsavedOnes() {
    TUpkeepBench bench;
    QVERIFY(bench.Upkeep);
    QVERIFY(test::WriteFile(bench.Bench.Home.Path(QStringLiteral("photos/walk.gpx")), WalkFrom(48.1)));
    bench.TracksDock.show();
    QTRY_VERIFY_WITH_TIMEOUT(bench.Upkeep->DirTracksLoaded, test::kUiWaitMs);
    QCOMPARE(bench.Files(), QStringList{QStringLiteral("walk.gpx")});
    const QString away = bench.Load(QStringLiteral("other/away.gpx"), WalkFrom(47.1), true);
    const QString kept = bench.Load(QStringLiteral("changed/kept.gpx"), WalkFrom(47.5), true);
    QVERIFY(bench.TrackOf(away) && bench.TrackOf(kept));
    bench.TrackOf(kept)->Name = QStringLiteral("Renamed");

    bench.Upkeep->AfterFilesRebuild(false);

    QVERIFY(bench.Upkeep->DirTracksLoaded);
    QCOMPARE(bench.Files(), (QStringList{QStringLiteral("kept.gpx"), QStringLiteral("walk.gpx")}));
    QCOMPARE(bench.Panel->TreeModel().rowCount(), 2);
  }

  // The window has settled only with the listed folder's tracks on the page: its ready handling, which
  // loads them, waits on the page between its calls, and the window is asked meanwhile.
  void theWindowSettlesWithTheFoldersTracksOnThePage() {
    TUpkeepBench bench;
    QVERIFY(bench.Upkeep);
    bench.Bench.Settings->LoadDirTracks = true;
    const QString walk = bench.Bench.Home.Path(QStringLiteral("photos/walk.gpx"));
    QVERIFY(test::WriteFile(walk, WalkFrom(48.1)));
    int settledEarly = 0;
    QTimer asking;
    connect(&asking, &QTimer::timeout, &asking, [&] {
      if (!bench.Map().IsReady() || !bench.Bench.Window.Unsettled().isEmpty()) return;
      const TGpsTrack *track = bench.TrackOf(walk);
      if (!track || !track->OnMap) ++settledEarly;
    });
    asking.start(0);
    QVERIFY(bench.LoadPage());
    QTRY_VERIFY2_WITH_TIMEOUT(bench.Bench.Window.Unsettled().isEmpty(),
                              qPrintable(bench.Bench.Window.Unsettled().join(u',')), kPageWaitMs);
    asking.stop();
    QVERIFY(bench.TrackOf(walk) && bench.TrackOf(walk)->OnMap);
    QCOMPARE(settledEarly, 0);
  }

  // New display options take every track off the page and bring back those shown and the checked
  // waypoints, also when the files are read again: the tree, the page and the status line are as they
  // were.
  void newDisplayOptionsKeepWhatWasShownAndChecked() {
    TUpkeepBench bench;
    QVERIFY(bench.Upkeep);
    QVERIFY(bench.LoadPage());
    const QString walk = bench.Load(QStringLiteral("tracks/walk.gpx"), WalkFrom(48.1), false);
    const QString other = bench.Load(QStringLiteral("tracks/other.gpx"), WalkFrom(48.3), false);
    const QString huts = bench.Load(
        QStringLiteral("tracks/huts.gpx"),
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
        "<wpt lat=\"48.1\" lon=\"11.5\"><name>Hut</name></wpt><wpt lat=\"48.2\" lon=\"11.6\"><name>Lake</name></wpt></gpx>\n",
        false);
    QVERIFY(bench.TrackOf(walk) && bench.TrackOf(other) && bench.TrackOf(huts));
    QVERIFY(bench.TrackOf(huts)->IsWaypointList && bench.TrackOf(huts)->GetCount() == 2);
    bench.TrackOf(walk)->SetShown(true);
    bench.TrackOf(huts)->GetPoint(1)->SetVisible(1);
    QTRY_VERIFY_WITH_TIMEOUT(bench.State().contains(QStringLiteral("walk.gpx shown 10")), kPageWaitMs);
    const QStringList before = bench.State();

    for (const bool reload : {false, true}) {
      bench.Upkeep->DisplayOptionsChanged(reload);
      QTRY_VERIFY2_WITH_TIMEOUT(bench.State() == before, qPrintable(bench.State().join(u'\n')), kPageWaitMs);
    }
  }

  // Once the upkeep went, the collection's reports and the page's loads reach it no more: a track read
  // then joins no tree.
  void theUpkeepLetsGoWhenItGoes() {
    TUpkeepBench bench;
    QVERIFY(bench.Upkeep);
    bench.Upkeep.reset();
    QVERIFY(!bench.Host->OnPageReadyLoadTracks && !bench.Host->OnPageReadySendTracks);
    const TGpsTracks &tracks = bench.Tracks();
    QVERIFY(!tracks.OnTrackAdded && !tracks.OnTrackChanged && !tracks.OnTrackRemoving && !tracks.OnVisibilityChanged &&
            !tracks.OnWaypointDeleting && !tracks.OnShowDirectoryTrack);
    QVERIFY(!bench.Load(QStringLiteral("tracks/walk.gpx"), WalkFrom(48.1), false).isEmpty());
    QCOMPARE(bench.Tracks().GetCount(), 1);
    QCOMPARE(bench.Panel->TreeModel().rowCount(), 0);
  }
};

QUORVEL_TEST_CUSTOM_MAIN(MapTrackUpkeepTest, quorvel::RunMapPageTest<quorvel::MapTrackUpkeepTest>)

}  // namespace quorvel

#include "MapTrackUpkeepTest.moc"
