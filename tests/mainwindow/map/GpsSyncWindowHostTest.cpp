// The synchronise command's view of the window built without the window: the map's host and the tracks
// panel's host over the list widget showing copied photos, a GPX track written beside or away from them,
// and the place names from 127.0.0.1.
#include "mainwindow/map/ui/GpsSyncWindowHost.h"

#include "HaarPlaceService.h"
#include "MapHostBench.h"
#include "../../support/ChildRun.h"
#include "../../support/ModalTesting.h"
#include "../../tracks/TrackTestSupport.h"
#include "../../tracks/ui/SyncDialogScript.h"
#include "common/interaction/Prompt.h"
#include "common/ui/TextQueryDialog.h"
#include "geo/GeoDistance.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/map/ui/TracksPanelHost.h"
#include "tracks/GPSTrack.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncOffsetGroup.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"
#include "support/TestMain.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <optional>

namespace quorvel {

namespace {

using T = TImageDataItemType;

// The sync's host beside the map's host and the tracks panel's host (its panel in a hidden dock), over
// the photos a.jpg, b.jpg and c.jpg that the list widget shows, taken (camera time, two hours ahead of
// UTC) at the track's 10:11, 10:12 and 10:13 points. It goes first, as in the window.
struct TSyncBench : test::TMapHostBench {
  QDockWidget TracksDock;
  std::unique_ptr<TTracksPanelHost> Tracks;
  std::unique_ptr<TGpsSyncWindowHost> Sync;
  QString Photos;

  TSyncBench() : TMapHostBench({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}, true) {
    if (!Host) return;
    Photos = Bench.Home.Path(QStringLiteral("photos"));
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int i = 0; i < 3; ++i) {
      const TImageDataPtr record = Record(names[i]);
      if (!record) {
        Host.reset();
        return;
      }
      record->EnsureLoaded();
      record->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 5, 1, 12, 11 + i)));
    }
    TSettings &settings = *Bench.Settings;
    settings.GpsSyncTimeAdjustMode = 2;  // the offset alone: no zone is looked up
    settings.GpsSyncInterpolate = false;
    Bench.Window.AddDock(QStringLiteral("aqdockTracks"), &TracksDock);
    Tracks = std::make_unique<TTracksPanelHost>(Bench.Context);
    Tracks->UseMap(Host.get());
    Sync = std::make_unique<TGpsSyncWindowHost>(Bench.Context, Host.get(), Tracks->Panel());
  }

  // The record of the photo "name.jpg".
  TImageDataPtr Record(const QString &name) const {
    const auto items = Bench.Context.Selection().ItemsOfPath(Photos + QLatin1Char('/') + name + QStringLiteral(".jpg"));
    return items.empty() ? TImageDataPtr() : items.front()->GetImageDataPtr();
  }
  bool Select(const QStringList &names, const QString &focused) {
    QStringList paths;
    for (const QString &name : names) paths << Photos + QLatin1Char('/') + name + QStringLiteral(".jpg");
    return Bench.Panel->SelectFilesByName(paths, focused.isEmpty() ? QString() : Photos + QLatin1Char('/') + focused + QStringLiteral(".jpg"));
  }
  TTracksPanel &Panel() const { return Tracks->Panel(); }
  // Writes the walk into the home; an IGC file as GPSBabel writes it from the GPX walk. Empty when it
  // could not.
  QString WriteWalk(const QString &file) const {
    const QString path = Bench.Home.Path(file);
    if (!path.endsWith(QStringLiteral(".igc"))) return test::WriteFile(path, test::SyncWalkGpx()) ? path : QString();
    const QString gpx = path + QStringLiteral(".source.gpx");
    if (!test::WriteFile(gpx, test::SyncWalkGpx())) return {};
    const test::TChildRun run = test::RunChild(QStringLiteral("gpsbabel"), {QStringLiteral("-t"), QStringLiteral("-i"),
                                               QStringLiteral("gpx"), QStringLiteral("-f"), gpx, QStringLiteral("-o"),
                                               QStringLiteral("igc"), QStringLiteral("-F"), path});
    QFile::remove(gpx);
    return run.Ok() ? path : QString();
  }
  // The panel's point list of its one track, all points selected by clicks: its status line.
  QString StatusOfAllPoints() {
    TracksDock.resize(760, 320);
    TracksDock.show();
    if (!QTest::qWaitForWindowExposed(&TracksDock)) return {};
    TTracksPanel &panel = Panel();
    if (!panel.acShowTrackPoints->isChecked())
      QTest::mouseClick(panel.tbTracks->widgetForAction(panel.acShowTrackPoints), Qt::LeftButton);
    const QModelIndex node = panel.TreeModel().index(0, 0);
    QTest::mouseClick(panel.tvTracks->viewport(), Qt::LeftButton, {}, panel.tvTracks->visualRect(node).center());
    const int last = panel.PointsModel().rowCount() - 1;
    if (last < 1) return {};
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
      QTest::mouseClick(panel.tvTrackpoints->viewport(), Qt::LeftButton, keys,
                        panel.tvTrackpoints->visualRect(panel.PointsModel().index(row, 0)).center());
    };
    click(0, {});
    panel.tvTrackpoints->scrollToBottom();
    click(last, Qt::ShiftModifier);
    return panel.lblTrackpointsStatus->text();
  }

  // Runs the command on the host: the dialog script's answer, the result taken.
  void Run(const std::function<int(TfrmSyncGps &)> &dialog) {
    TGpsSyncCommand command(&Bench.Owner, *Bench.Settings, *Sync);
    command.ExecDialog = dialog;
    command.ResultPrompt = [](const TGpsSyncItems &, bool, bool &) { return int(mrYes); };
    command.Execute();
  }
  // The dialog with the track file and the camera's clock two hours ahead.
  static std::function<int(TfrmSyncGps &)> WithTrack(const QString &track, int *shown = nullptr) {
    return [track, shown](TfrmSyncGps &dialog) {
      if (shown) ++*shown;
      test::SyncWithTrack(dialog, track);
      dialog.accept();
      return dialog.result();
    };
  }
};

bool CloseTo(double a, double b) { return std::abs(a - b) < 1e-9; }

}  // namespace

class GpsSyncWindowHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    test::ServeTestTiles();
    SetTextQuery(WidgetTextQuery);  // the track's name is typed into the program's own query
  }

  // The list's selected photos in list order with the focused one's place; none selected is no sync.
  void theSelectedPhotosComeFromTheList() {
    struct Case {
      const char *name;
      QStringList selected;
      QString focused;
      QStringList records;
      int focusedIndex;
    };
    const Case cases[] = {
        {"two, the second focused", {"c", "a"}, "c", {"a", "c"}, 1},
        {"all, the first focused", {"a", "b", "c"}, "a", {"a", "b", "c"}, 0},
        {"none", {}, "", {}, -1},
    };
    TSyncBench bench;
    QVERIFY(bench.Sync);
    for (const Case &c : cases) {
      bench.Bench.Panel->ClearFileSelection();
      if (!c.selected.isEmpty()) QVERIFY2(bench.Select(c.selected, c.focused), c.name);
      std::vector<TImageDataPtr> records;
      int focused = -2;
      const bool listed = bench.Sync->SelectedRecords(records, focused);
      std::vector<TImageDataPtr> expected;
      for (const QString &name : c.records) expected.push_back(bench.Record(name));
      QVERIFY2(records == expected, c.name);
      if (!c.selected.isEmpty()) QVERIFY2(listed && focused == c.focusedIndex, c.name);

      // Nothing to synchronise opens no dialog.
      int shown = 0;
      if (c.selected.isEmpty()) bench.Run(TSyncBench::WithTrack(QString(), &shown));
      QVERIFY2(shown == 0, c.name);
    }
  }

  // A sync places the selected photos on the track's points as undo steps of the context's history;
  // the list hears of them, the map zooms to them and the tracks panel holds the results. The track
  // used: one beside the photos is taken without a question; one from elsewhere is saved beside them
  // under the name the user gives, or taken as it is, or left when the name is not given.
  void aSyncPlacesTheSelectedPhotosAndKeepsItsTrack() {
    struct Case {
      const char *name;
      const char *track;                  // where the walk lies in the home
      std::optional<int> save;            // the answer to saving it beside the photos; none: not asked
      std::optional<QString> saveAs;      // the name typed; none: the name prompt cancelled
      QString holds;                      // the file of the panel's one track; "": no track
      bool shown;                         // the track taken is shown, as the settings ask
      QStringList besidePhotos;           // the track files in the photos' folder after
    };
    const Case cases[] = {
        {"beside the photos", "photos/walk.gpx", std::nullopt, std::nullopt, "photos/walk.gpx", true, {"walk.gpx"}},
        {"elsewhere, taken as it is", "elsewhere/walk.gpx", mrNo, std::nullopt, "elsewhere/walk.gpx", true, {}},
        {"elsewhere, saved beside", "elsewhere/walk.gpx", mrYes, QStringLiteral("trip"), "photos/trip.gpx", true, {"trip.gpx"}},
        {"an IGC flight elsewhere, saved beside", "elsewhere/27GLQKF3.igc", mrYes, QStringLiteral("flight"),
         "photos/flight.gpx", true, {"flight.gpx"}},
        {"elsewhere, no name", "elsewhere/walk.gpx", mrYes, std::nullopt, "", false, {}},
    };
    for (const Case &c : cases) {
      TSyncBench bench;
      QVERIFY2(bench.Sync, c.name);
      const QString track = bench.WriteWalk(QString::fromLatin1(c.track));
      QVERIFY2(!track.isEmpty(), c.name);
      QVERIFY2(bench.Select({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("b")), c.name);
      bench.Bench.Heard.clear();
      QSignalSpy zoomed(bench.Bench.Context.Action(QStringLiteral("acMapZoomSelectedFiles")), &QAction::triggered);
      TScriptedPrompter prompter;
      if (c.save) prompter.Answer(*c.save);
      if (c.save == mrYes)
        WhenModal<QInputDialog>([name = c.saveAs](QInputDialog &dialog) {
          if (name) {
            dialog.setTextValue(*name);
            dialog.accept();
          } else {
            dialog.reject();
          }
        });

      bench.Run(TSyncBench::WithTrack(track));

      QVERIFY2(prompter.Requests().size() == (c.save ? 1 : 0), c.name);
      const TImageDataPtr a = bench.Record(QStringLiteral("a")), b = bench.Record(QStringLiteral("b"));
      QVERIFY2(CloseTo(a->GetLatitude(0), 48.101) && CloseTo(a->GetLongitude(0), 11.51), c.name);
      QVERIFY2(CloseTo(b->GetLatitude(0), 48.102) && CloseTo(b->GetLongitude(0), 11.52), c.name);
      QVERIFY2(!bench.Record(QStringLiteral("c"))->HasPosition(0), c.name);
      QVERIFY2(bench.Bench.History.GetGroupCount() >= 1, c.name);
      QVERIFY2(!bench.Bench.Heard.empty() && bench.Bench.Heard.back().Records == (std::vector<TImageDataPtr>{a, b}), c.name);
      QVERIFY2(zoomed.size() == 1, c.name);
      QVERIFY2(bench.Panel().SyncResults().FoundCount() == 2, c.name);

      TGpsTracks &tracks = bench.Panel().Tracks();
      QVERIFY2(tracks.GetCount() == (c.holds.isEmpty() ? 0 : 1), c.name);
      if (!c.holds.isEmpty()) {
        QVERIFY2(QDir::cleanPath(tracks.GetTrack(0)->FileName) == bench.Bench.Home.Path(c.holds), c.name);
        QVERIFY2((tracks.GetTrack(0)->Shown != 0) == c.shown, c.name);
        // The points tell their way from the start: all of them span the track's length.
        const QString status = bench.StatusOfAllPoints();
        const QString length = FormatDistance(false, QStringLiteral("miles"), tracks.GetTrack(0)->Length);
        QVERIFY2(tracks.GetTrack(0)->Length > 1000 && status.contains(QStringLiteral(", 5 selected, ") + length + u','),
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.name), status)));
      }
      QVERIFY2(QDir(bench.Photos).entryList({QStringLiteral("*.gpx")}) == c.besidePhotos, c.name);
    }
  }

  // Going back from the dialog to choose a track point shows the tracks dock with its point list; no
  // photo changes.
  void goingBackShowsTheTrackPoints() {
    TSyncBench bench;
    QVERIFY(bench.Sync);
    const QString track = bench.WriteWalk(QStringLiteral("elsewhere/walk.gpx"));
    QVERIFY(!track.isEmpty());
    bench.Panel().Tracks().LoadFromFile(track, nullptr, false, true);
    QCOMPARE(bench.Panel().Tracks().GetCount(), 1);
    QVERIFY(bench.Select({QStringLiteral("a")}, QStringLiteral("a")));
    QVERIFY(bench.TracksDock.isHidden());

    bench.Run([](TfrmSyncGps &) { return int(TfrmSyncGps::mrRetry); });

    QVERIFY(!bench.TracksDock.isHidden());
    QVERIFY(bench.Panel().pnlTrackPoints->isVisibleTo(&bench.Panel()));
    QVERIFY(!bench.Record(QStringLiteral("a"))->HasPosition(0));
    QCOMPARE(bench.Bench.History.GetGroupCount(), 0);
  }

  // The synced photos get their place names from the map's place services (here 127.0.0.1) only when
  // the settings ask for them.
  void placeNamesComeOnlyWhenAsked() {
    test::THaarPlaceService service;
    for (const bool asked : {false, true}) {
      TSyncBench bench;
      QVERIFY(bench.Sync);
      service.Use();
      bench.Bench.Settings->AutoAddLocationInfo = asked;
      bench.Bench.Settings->AutoAddLocationInfoShowSelection = false;
      QVERIFY(bench.Select({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a")));
      const QString track = bench.WriteWalk(QStringLiteral("photos/walk.gpx"));
      QVERIFY(!track.isEmpty());

      bench.Run(TSyncBench::WithTrack(track));

      QVERIFY(bench.Record(QStringLiteral("a"))->HasPosition(0));
      for (const char *name : {"a", "b"})
        QCOMPARE(bench.Record(QString::fromLatin1(name))->GetValue(T::IptcCity).ToString(),
                 asked ? QStringLiteral("Haar") : QString());
      QCOMPARE(service.Places.Requests.isEmpty(), !asked);
    }
  }

  // The track point at the map's position marker: the time of the main collection's track where it
  // passes nearest the marker once the page is shown, none before.
  void theTimeAtTheMarkerIsWhereTheTrackPassesNearest() {
    TSyncBench bench;
    QVERIFY(bench.Sync);
    const QString track = bench.WriteWalk(QStringLiteral("elsewhere/walk.gpx"));
    bench.Panel().OpenTrackFiles({track});
    QCOMPARE(bench.Panel().Tracks().GetCount(), 1);
    QCOMPARE(bench.Sync->TrackPointTimeAtMarker(), 0.0);

    QVERIFY(bench.LoadPage());
    QCOMPARE(bench.Sync->TrackPointTimeAtMarker(), 0.0);  // no marker yet
    bench.Map().SetPosMarkerToPosition(48.1031, 11.5302, true, 0);
    // Just past the 10:13 point: within seconds of its time.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(bench.Sync->TrackPointTimeAtMarker() - test::Utc(2010, 5, 1, 10, 13)) < 10.0 / 86400,
                             kPageWaitMs);
  }
};

QUORVEL_TEST_CUSTOM_MAIN(GpsSyncWindowHostTest, quorvel::RunMapPageTest<quorvel::GpsSyncWindowHostTest>)

}  // namespace quorvel

#include "GpsSyncWindowHostTest.moc"
