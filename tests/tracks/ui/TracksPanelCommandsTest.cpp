// The tracks panel's commands over real files: opening with an unreadable file and the recent list,
// colour and show/hide of a selection, renaming, saving a selection and an NMEA file's changes, and
// deleting, undoing, redoing and splitting points.
#include "common/interaction/Prompt.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/panel/TrackPointTexts.h"
#include "tracks/panel/TracksPanelMap.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include "../../support/WidgetPictures.h"
#include "../TrackTestSupport.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <functional>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QListView>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace quorvel;

namespace {

// Tracks of twelve points a minute apart, each on its own day, and waypoints when asked.
QByteArray NamedTracksGpx(const QStringList &names, bool waypoints = false) {
  QByteArray text = "<?xml version=\"1.0\"?><gpx>";
  if (waypoints) text += "<wpt lat=\"48.2\" lon=\"11.2\"><name>Hut</name></wpt>";
  // Track t lies on day t + 1, written after a fixed zero, so nine names are the limit for valid
  // dates. Its points run from 10:10 to 10:21. The latitude digits are 100 + t * 20 + i: the first
  // track ends at 48.111 and the second starts at 48.120, so they do not overlap.
  for (int t = 0; t < names.size(); ++t) {
    text += "<trk><name>" + names[t].toUtf8() + "</name><trkseg>";
    for (int i = 0; i < 12; ++i)
      text += "<trkpt lat=\"48." + QByteArray::number(100 + t * 20 + i) + "\" lon=\"11.5" + QByteArray::number(i) +
              "\"><time>2010-05-0" + QByteArray::number(t + 1) + "T10:" + QByteArray::number(10 + i) +
              ":00Z</time></trkpt>";
    text += "</trkseg></trk>";
  }
  return text + "</gpx>";
}

const QByteArray kNmea = "$GPRMC,100000,A,4806.000,N,01130.000,E,0.0,0.0,010510,,\r\n"
                         "$GPRMC,100010,A,4806.100,N,01130.100,E,0.0,0.0,010510,,\r\n"
                         "$GPRMC,100020,A,4806.200,N,01130.200,E,0.0,0.0,010510,,\r\n";

// The map as far as the panel's zooms go: the track ids of each zoom.
class TZoomMap : public ITracksPanelMap {
 public:
  bool AddTrack(const QString &, const QString &, std::uint32_t, int, int, const QString &) override { return true; }
  bool ShowTrack(const QString &, bool) override { return true; }
  bool SetTrackOptions(const QString &, std::uint32_t, int, int) override { return true; }
  bool ShowTrackSegment(const QList<TGeoCoordinate> &) override { return true; }
  bool ShowWaypointPopup(const QString &, const QString &) override { return true; }
  bool SetShowWaypointLabels(bool) override { return true; }
  bool SetPosMarkerToPosition(double, double, bool, int) override { return true; }
  // Not recorded, so a zoom that came this way would leave Zooms empty and fail a step that
  // expects track ids.
  bool ZoomBoundsByCoordinates(const QList<TGeoCoordinate> &, int) override { return true; }
  bool ZoomObjects(bool, const QList<TGeoCoordinate> &, const QStringList &trackIds, int) override {
    // One entry per call with its ids joined by commas, so a single zoom to two tracks can be told
    // from two zooms to one track each.
    Zooms.append(trackIds.join(QLatin1Char(',')));
    return true;
  }
  QString ToolCommandFunction() const override { return QStringLiteral("toolCommand"); }

  QStringList Zooms;
};

// A visible panel on settings of its own. Members are destroyed in reverse order, so the panel
// goes first, then the settings it was built on, then the home.
struct TPanelCommandsFixture {
  TPanelCommandsFixture() {
    settings = home.MakeSettings();
    settings->TracksShowPoints = true;
    panel = std::make_unique<TTracksPanel>(*settings);
    // The size is fixed and the panel shown because some tests click at the places where the tree
    // has laid out its rows.
    panel->resize(760, 300);
    panel->show();
  }
  QString File(const QString &name, const QByteArray &bytes) { return test::WrittenFile(home.Path(name), bytes); }
  // Gives the first track of that name, or null when there is none. The collection keeps
  // ownership. Since the name is the only key, a test that loads several files should give their
  // tracks different names.
  TGpsTrack *Track(const QString &name) const {
    for (const auto &track : panel->Tracks().Tracks)
      if (track->Name == name) return track.get();
    return nullptr;
  }
  test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
  std::unique_ptr<TTracksPanel> panel;
};

}  // namespace

class TracksPanelCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void openingWithAnUnreadableFile() {
    TPanelCommandsFixture f;
    // The broken file stands between two good ones, which shows that loading goes on after a
    // failure.
    const QStringList files{f.File("a.gpx", NamedTracksGpx({"A"})), f.File("bad.gpx", "<gpx><trk"), f.File("c.gpx", NamedTracksGpx({"C"}))};
    f.panel->ChooseTrackFiles = [&](const QString &, const QString &) { return files; };
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    f.panel->acTrackOpen->trigger();
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("The files\r\n\r\nbad.gpx: unclosed token (at line 1, column 6)"
                                                        "\r\n\r\ndoesn't seem to be valid GPS track files."));
    // The unreadable file leaves no track behind, and both others are loaded and shown.
    QCOMPARE(f.panel->Tracks().GetCount(), 2);
    QVERIFY(f.Track("A")->Shown && f.Track("C")->Shown);
    // The newest comes first, so c.gpx leads although a.gpx was opened before it. The broken file
    // is not remembered.
    QCOMPARE(f.settings->RecentTracks, (QStringList{files[2], files[0]}));
    QCOMPARE(f.settings->TracksFolder, f.home.Root());

    // One file again moves it to the top; the sixteenth distinct file pushes the oldest out.
    f.panel->OpenTrackFiles({files[0]});
    QCOMPARE(f.settings->RecentTracks.first(), files[0]);
    // Starts from a list of a.gpx and c.gpx. The first thirteen files fill it to fifteen, the
    // fourteenth pushes out c.gpx, the oldest, and the last one pushes out a.gpx.
    for (int i = 0; i < 15; ++i) f.panel->OpenTrackFiles({f.File(QStringLiteral("m%1.gpx").arg(i), NamedTracksGpx({"M"}))});
    QCOMPARE(f.settings->RecentTracks.size(), 15);
    QVERIFY(!f.settings->RecentTracks.contains(files[2]));

    prompter.Answer(mrOk);
    // A single failing file gets a message in the singular with the reason below it, unlike the
    // list shown for a run of several files.
    f.panel->OpenTrackFiles({files[1]});
    QCOMPARE(prompter.Requests().last().Text,
             QStringLiteral("The file \"bad.gpx\" doesn't seem to be a valid GPS track file.\r\n\r\n"
                            "unclosed token (at line 1, column 6)"));
  }

  // A dialog started in a missing folder would type its name into the file-name box.
  void openDialogStartsInAFolderThatExists() {
    TPanelCommandsFixture f;
    QString offered;
    f.panel->ChooseTrackFiles = [&](const QString &folder, const QString &) {
      offered = folder;
      // An empty list stands for a cancelled dialog, so nothing is opened and the test sees just
      // the folder offered.
      return QStringList();
    };
    const QString missing = f.home.Path("no such folder");
    const QString existing = f.home.Path("tracks here");
    QVERIFY(QDir().mkpath(existing));
    for (const auto &[stored, expected] : {std::pair{existing, existing}, std::pair{missing, QDir::homePath()}}) {
      f.settings->TracksFolder = stored;
      f.panel->acTrackOpen->trigger();
      QCOMPARE(offered, expected);
      // The home folder is merely offered in place of the missing one. The stored folder stays as
      // it was, so it would be used again once it exists.
      QCOMPARE(f.settings->TracksFolder, stored);
    }
  }

  void colourAndVisibilityOfASelection() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}, true))});
    TTracksTreeModel &model = f.panel->TreeModel();
    const QModelIndex group = model.FindTrackGroupNode(f.home.Path("day.gpx"));
    QVERIFY(group.isValid());
    // With the file's node current, the commands below apply to both of its tracks and not to a
    // single one.
    f.panel->tvTracks->setCurrentIndex(group);
    quint32 offered = 0;
    // Takes the place of the colour dialog: it receives the present colour and returns the chosen
    // one. The optional leaves room for a dialog closed without a choice.
    f.panel->ChooseColor = [&](quint32 colour) -> std::optional<quint32> {
      offered = colour;
      return 0x00FF00u;
    };
    f.panel->acTracksSetColor->trigger();
    QCOMPARE(offered, quint32(255));  // the default red
    QCOMPARE(f.Track("Morning")->GetColor(), 0x00FF00u);
    QCOMPARE(f.Track("Evening")->GetColor(), 0x00FF00u);
    // The waypoint list comes from the same file, yet setting the colour passes it by and it stays
    // at 0.
    for (const auto &track : f.panel->Tracks().Tracks)
      if (track->IsWaypointList) QCOMPARE(track->GetColor(), 0u);

    f.panel->acTracksHideSelecteds->trigger();
    QVERIFY(!f.Track("Morning")->Shown && !f.Track("Evening")->Shown);
    f.panel->acTracksShowSelecteds->trigger();
    QVERIFY(f.Track("Morning")->Shown && f.Track("Evening")->Shown);

    f.panel->acTracksSortByDate->trigger();
    QVERIFY(f.settings->TracksSortByDate);
  }

  // The colour button's face shows the colour of the track the user clicks: its own, else the default
  // of its kind (red for a file the user opened, blue for a track of the shown folder).
  void theColourButtonShowsTheClickedTracksColour() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}))});
    // The first true marks the file as belonging to the shown folder, which gives its track the
    // blue default; files loaded with false there count as opened by the user.
    f.panel->Tracks().LoadFromFile(f.File("here.gpx", NamedTracksGpx({"Here"})), nullptr, true, true);
    // A row inside a closed node has no rectangle, so without this the clicks would miss the
    // tracks.
    f.panel->tvTracks->expandAll();
    QToolButton *button = f.panel->btnTracksSetColor1;
    QVERIFY(button);
    f.panel->ChooseColor = [](quint32) -> std::optional<quint32> { return 0x00FF00u; };
    const auto click = [&](const char *name) {
      const QModelIndex node = f.panel->TreeModel().FindTrackNode(f.Track(QString::fromLatin1(name)));
      QTest::mouseClick(f.panel->tvTracks->viewport(), Qt::LeftButton, {}, f.panel->tvTracks->visualRect(node).center());
    };
    // The steps share one panel and build on each other. Morning turns green in the third; the
    // fourth then expects red for Evening, so the button cannot just keep the last chosen colour,
    // and the fifth expects Morning's green again.
    const struct Step {
      const char *what;
      std::function<void()> act;
      QColor face;
    } steps[] = {
        {"a track of an opened file", [&] { click("Morning"); }, Qt::red},
        {"a track of the shown folder", [&] { click("Here"); }, Qt::blue},
        {"a colour chosen", [&] {
           click("Morning");
           QTest::mouseClick(button, Qt::LeftButton);
         }, Qt::green},
        {"another track", [&] { click("Evening"); }, Qt::red},
        {"the coloured track again", [&] { click("Morning"); }, Qt::green},
    };
    for (const Step &step : steps) {
      step.act();
      // The face is examined at three places of its 16 by 16 picture: the colour at the centre,
      // the gray frame at column 2 and the transparent margin at column 0.
      const QImage face = button->icon().pixmap(16, 16).toImage();
      QVERIFY2(face.pixelColor(8, 8) == step.face, step.what);
      QVERIFY2(face.pixelColor(2, 8) == QColor(Qt::gray) && face.pixelColor(0, 8).alpha() == 0, step.what);
    }
    QVERIFY(button->text().startsWith(QStringLiteral("Set Color")));
    SaveWidgetPicture(f.panel.get(), QStringLiteral("tracks_panel_colour_button"));
  }

  void renamingTracksAndWaypoints() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}, true))});
    TTracksTreeModel &model = f.panel->TreeModel();
    // Returns the caption and the offered value joined together, so the new name alone proves that
    // the dialog was given the right texts: Morning becomes "Rename Track:Morning".
    f.panel->AskName = [](const QString &caption, const QString &value) -> std::optional<QString> {
      return caption + QLatin1Char(':') + value;
    };
    f.panel->FocusTrack(f.Track("Morning"));
    f.panel->acTracksRenameTrackFile->trigger();
    QVERIFY(f.Track("Rename Track:Morning"));
    QVERIFY(f.Track("Rename Track:Morning")->IsModified());

    TGpsTrackItem *hut = nullptr;
    for (const auto &track : f.panel->Tracks().Tracks)
      if (track->IsWaypointList) hut = track->GetPoint(0);
    QVERIFY(hut);
    // The action is the same as for the track above; the current node decides whether a track or a
    // waypoint is renamed.
    f.panel->tvTracks->setCurrentIndex(model.FindWaypointNode(hut));
    f.panel->acTracksRenameTrackFile->trigger();
    QCOMPARE(hut->Name, QStringLiteral("Rename Waypoint:Hut"));
    // The tree puts a star before the text of an item with unsaved changes, and the renamed
    // waypoint has to show it.
    QVERIFY(model.data(model.FindWaypointNode(hut), Qt::DisplayRole).toString().startsWith("* "));
  }

  void onlyAWaypointBecomesAFavorite() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("hut.gpx", NamedTracksGpx({"Morning"}, true))});
    QList<QString> added;
    f.panel->AddWaypointToFavorites = [&](const TGpsTrackItem &waypoint) {
      added.append(waypoint.Name + QLatin1Char('@') + QString::number(waypoint.Latitude));
    };
    TGpsTrackItem *hut = nullptr;
    for (const auto &track : f.panel->Tracks().Tracks)
      if (track->IsWaypointList) hut = track->GetPoint(0);
    QVERIFY(hut);
    f.panel->FocusTrack(f.Track("Morning"));
    f.panel->UpdateTrackActions(false);
    QVERIFY(!f.panel->acWaypointToFavorite->isEnabled());
    // Triggered although it is disabled: even then no track may reach the favorites.
    f.panel->acWaypointToFavorite->trigger();
    QVERIFY(added.isEmpty());
    f.panel->tvTracks->setCurrentIndex(f.panel->TreeModel().FindWaypointNode(hut));
    f.panel->UpdateTrackActions(false);
    QVERIFY(f.panel->acWaypointToFavorite->isEnabled());
    f.panel->acWaypointToFavorite->trigger();
    QCOMPARE(added, QList<QString>{QStringLiteral("Hut@48.2")});
  }

  void savingASelectionWithANotLoadedFile() {
    TPanelCommandsFixture f;
    const QString day = f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}, true));
    // With the last argument false the file's points are not read, and one entry stands for the
    // file until they are.
    f.panel->Tracks().LoadFromFile(day, nullptr, false, false);
    TGpsTrack *list = f.panel->Tracks().GetTrack(0);
    QVERIFY(list && !list->PointsLoaded);
    // The file's tracks are not read: selecting the one shown saves the whole file.
    f.panel->FocusTrack(list);
    const QString target = f.home.Path("out/selection.gpx");
    // The target lies in a subfolder, which has to exist before the command writes there.
    QDir().mkpath(f.home.Path("out"));
    f.panel->ChooseSaveFile = [&](const QString &) { return target; };
    f.panel->acTracksSaveSelectedsAs->trigger();
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // One entry was selected, but both tracks and the waypoint must arrive in the new file.
    QVERIFY(text.contains("Morning") && text.contains("Evening") && text.contains("Hut"));
    // Read back into the panel as a file of its own.
    QVERIFY(f.panel->Tracks().GetTrackCountOfFile(target) > 0);

    // An existing file asks; No writes nothing.
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    QFile::remove(target);
    // Short content that the command itself would not write, so an overwrite in spite of the No
    // would be noticed.
    f.File("out/selection.gpx", "keep");
    // The first save added its target to the panel, so the focus is put back on the entry to be
    // saved.
    f.panel->FocusTrack(list);
    f.panel->acTracksSaveSelectedsAs->trigger();
    QCOMPARE(prompter.Requests().size(), 1);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
  }

  void savingAnNmeaFilesChangesAsGpx() {
    // Runs once with a free walk.gpx name and once with a file already there, which adds a
    // question ahead of the one about deleting the old file.
    for (const bool gpxExists : {false, true}) {
      TPanelCommandsFixture f;
      const QString walk = f.File("walk.nmea", kNmea);
      const QString gpx = f.home.Path("walk.gpx");
      if (gpxExists) f.File("walk.gpx", NamedTracksGpx({"Old"}));
      f.panel->OpenTrackFiles({walk});
      TGpsTrack *track = f.panel->Tracks().GetTrack(0);
      f.panel->FocusTrack(track);
      QCOMPARE(f.panel->PointsModel().rowCount(), 3);
      // Takes the middle of the three points. Deleting it gives the track the change that enables
      // saving.
      f.panel->tvTrackpoints->selectionModel()->select(f.panel->PointsModel().index(1, 0), QItemSelectionModel::Select);
      f.panel->acTrackpointsDelete->trigger();
      QVERIFY(f.panel->acTracksSaveChanges->isEnabled());

      TScriptedPrompter prompter;
      // Answers are used up in the order of the questions, so this one has to be queued before the
      // answer about the old file.
      if (gpxExists) prompter.Answer(mrOk);  // overwrite walk.gpx
      prompter.Answer(mrYes);                // delete walk.nmea
      f.panel->acTracksSaveChanges->trigger();
      QCOMPARE(prompter.Requests().size(), gpxExists ? 2 : 1);
      if (gpxExists) {
        QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("The track file is a NMEA file.")));
        // The GPX file that was in the way is kept under the .bak name instead of being lost.
        QVERIFY(QFileInfo::exists(f.home.Path("walk.bak")));
      }
      QVERIFY(prompter.Requests().last().Text.contains(QStringLiteral("delete the old NMEA file walk.nmea")));
      QVERIFY(!QFileInfo::exists(walk));
      // The same track object lives on and now belongs to the GPX file, so pointers to it remain
      // usable after the save.
      QCOMPARE(track->FileName, gpx);
      QVERIFY(!track->IsModified());
      const QModelIndex node = f.panel->TreeModel().FindTrackNode(track);
      QCOMPARE(f.panel->TreeModel().NodeOf(node)->FileName, gpx);
      // The text begins with the file name itself, so no star for unsaved changes stands before
      // it.
      QVERIFY(f.panel->TreeModel().data(node, Qt::DisplayRole).toString().startsWith(QStringLiteral("walk.gpx")));
    }
  }

  void deletingUndoingRedoingAndSplittingPoints() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("day.gpx", NamedTracksGpx({"Morning"}))});
    TGpsTrack *track = f.Track("Morning");
    f.panel->FocusTrack(track);
    TTrackPointsModel &points = f.panel->PointsModel();
    QCOMPARE(points.rowCount(), 12);
    QItemSelectionModel *selection = f.panel->tvTrackpoints->selectionModel();
    // Row 4 becomes current and row 5 is added to the selection; their times are 10:14 and 10:15.
    selection->setCurrentIndex(points.index(4, 0), QItemSelectionModel::ClearAndSelect);
    selection->select(points.index(5, 0), QItemSelectionModel::Select);
    // Two points a minute apart: the status gives their distance and time.
    QVERIFY(f.panel->lblTrackpointsStatus->text().startsWith(QStringLiteral("12 track points, 2 selected, ")));
    SaveWidgetPicture(f.panel.get(), QStringLiteral("tracks_panel_points"));

    f.panel->acTrackpointsDelete->trigger();
    QCOMPARE(points.rowCount(), 10);
    QVERIFY(track->IsModified());
    QVERIFY(f.panel->acTrackpointsUndo->isEnabled());
    // The focus stays near the same time: the point after the deleted ones.
    QCOMPARE(f.panel->GetFocusedTrackpoint()->Time, test::Utc(2010, 5, 1, 10, 16));

    f.panel->acTrackpointsUndo->trigger();
    QCOMPARE(points.rowCount(), 12);
    // Undo brings back the two points and selects them again, so the user sees what was restored.
    QCOMPARE(selection->selectedRows().size(), 2);
    QVERIFY(f.panel->acTrackpointsRedo->isEnabled());
    f.panel->acTrackpointsRedo->trigger();
    QCOMPARE(points.rowCount(), 10);

    // Ten points are left after the redo, and the split happens at the fourth of them.
    selection->setCurrentIndex(points.index(3, 0), QItemSelectionModel::ClearAndSelect);
    f.panel->acTrackpointsSplit->trigger();
    QCOMPARE(f.panel->Tracks().GetCount(), 2);
    // The two parts must add up to the ten points: none may get lost or appear in both.
    QCOMPARE(track->GetCount() + f.panel->Tracks().GetTrack(1)->GetCount(), 10);
  }

  // The point commands read a count of the selected points taken when the selection changes, not a
  // list of them: overlapping ranges count each point once, and a new list of points counts none.
  void pointCommandsFollowTheSelectedCount() {
    TPanelCommandsFixture f;
    f.panel->OpenTrackFiles({f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}))});
    f.panel->FocusTrack(f.Track("Morning"));
    TTrackPointsModel &points = f.panel->PointsModel();
    QCOMPARE(points.rowCount(), 12);
    QItemSelectionModel *selection = f.panel->tvTrackpoints->selectionModel();
    const auto rows = [&](int top, int bottom) { return QItemSelection(points.index(top, 0), points.index(bottom, 0)); };
    // Each case goes on from the selection the previous one left. Rows 0 to 8 are selected at
    // first, then 9 to 11 after inverting; toggling 0 to 8 completes the twelve, and toggling row
    // 4 leaves eleven. The last case changes the track and starts with none.
    struct Case {
      const char *what;
      std::function<void()> change;
      bool anySelected;
      bool allSelected;
    } cases[] = {
        {"two overlapping runs",
         [&] {
           selection->select(rows(0, 5), QItemSelectionModel::Select);
           // Both runs have six rows and share rows 3 to 5. Nine rows are selected, but adding up
           // the lengths gives twelve, the size of the whole track, and would wrongly count as
           // everything selected.
           selection->select(rows(3, 8), QItemSelectionModel::Select);
         },
         true, false},
        {"inverted", [&] { f.panel->acTrackpointsInvertSelection->trigger(); }, true, false},
        {"the others toggled", [&] { selection->select(rows(0, 8), QItemSelectionModel::Toggle); }, true, true},
        {"one toggled off", [&] { selection->select(rows(4, 4), QItemSelectionModel::Toggle); }, true, false},
        {"all", [&] { f.panel->acTrackpointsSelectAll->trigger(); }, true, true},
        {"another track's points", [&] { f.panel->FocusTrack(f.Track("Evening")); }, false, false},
    };
    for (const Case &c : cases) {
      c.change();
      QVERIFY2(f.panel->acTrackpointsDelete->isEnabled() == c.anySelected, c.what);
      QVERIFY2(f.panel->acTrackpointsZoomSelection->isEnabled() == c.anySelected, c.what);
      // Selecting the rest and inverting depend on whether something is still unselected, so both
      // stay enabled when no point is selected.
      QVERIFY2(f.panel->acTrackpointsSelectAll->isEnabled() == !c.allSelected, c.what);
      QVERIFY2(f.panel->acTrackpointsInvertSelection->isEnabled() == !c.allSelected, c.what);
    }
  }

  // Enter zooms to the selection. A double click on a file node only opens or closes it; on a hidden
  // track it shows the track, focuses its file in the file list and zooms to the file's tracks; on a
  // shown track it zooms to it.
  void enterAndDoubleClicksInTheTree() {
    TPanelCommandsFixture f;
    const QString day = f.File("day.gpx", NamedTracksGpx({"Morning", "Evening"}));
    // Loaded through the collection and not through OpenTrackFiles, which would show the tracks:
    // the second step needs a hidden one.
    f.panel->Tracks().LoadFromFile(day, nullptr, false, true);
    TZoomMap map;
    f.panel->Map = [&map]() -> ITracksPanelMap * { return &map; };
    QString focusedFile;
    QList<TGpsTrack *> fileZoomed;
    f.panel->FocusFileByName = [&](const QString &file) { focusedFile = file; };
    f.panel->ZoomToTracks = [&](const QList<TGpsTrack *> &tracks) { fileZoomed = tracks; };
    TTracksTreeModel &model = f.panel->TreeModel();
    QTreeView *tree = f.panel->tvTracks;
    const QModelIndex group = model.FindTrackGroupNode(day);
    TGpsTrack *evening = f.Track("Evening");
    QVERIFY(group.isValid() && !evening->Shown);
    // A double click as the system sends it: press, release, the double click, release.
    const auto doubleClick = [&](const QModelIndex &node) {
      // The place is worked out at the moment of the click, since the rows move when the file node
      // opens or closes.
      const QPoint at = tree->visualRect(node).center();
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    };
    // The order matters. The first step opens the file node, which gives the track rows a place to
    // click; the second shows Evening and zooms to the file's two tracks; the third and Enter then
    // zoom to Evening alone; the last closes the node again.
    const struct Step {
      const char *what;
      std::function<void()> act;
      QStringList mapZooms;
      int fileZooms;
      bool open;
    } steps[] = {
        {"double click on the file node", [&] { doubleClick(group); }, {}, 0, true},
        {"double click on a hidden track", [&] { doubleClick(model.FindTrackNode(evening)); }, {}, 2, true},
        {"double click on a shown track", [&] { doubleClick(model.FindTrackNode(evening)); }, {evening->GetIdText()}, 0,
         true},
        {"Enter", [&] { QTest::keyClick(tree, Qt::Key_Return); }, {evening->GetIdText()}, 0, true},
        {"double click on the open file node", [&] { doubleClick(group); }, {}, 0, false},
    };
    for (const Step &step : steps) {
      // Both records are emptied so that a step is judged by its own zooms and not by those before
      // it.
      map.Zooms.clear();
      fileZoomed.clear();
      step.act();
      QVERIFY2(map.Zooms == step.mapZooms, qPrintable(QString::fromLatin1(step.what) + ": " + map.Zooms.join('|')));
      QVERIFY2(fileZoomed.size() == step.fileZooms, step.what);
      QVERIFY2(tree->isExpanded(group) == step.open, step.what);
    }
    QVERIFY(evening->Shown);
    QCOMPARE(focusedFile, day);

    // The sort order waits, like opening, while the window is busy.
    f.panel->IsReady = [] { return false; };
    f.panel->UpdateTrackActions(false);
    QVERIFY(!f.panel->subTracksSortOrder->isEnabled() && !f.panel->acTrackOpen->isEnabled());
    f.panel->IsReady = [] { return true; };
    f.panel->UpdateTrackActions(false);
    QVERIFY(f.panel->subTracksSortOrder->isEnabled());
  }

  void spanOfSelectedPoints() {
    // Times count in days, hence the factor 24 in the check. 23:00 to 01:30 crosses midnight and
    // gives 2.5 hours; 10:00 to 12:00 on the next day gives 26, so whole days must not be dropped.
    const struct {
      double from, to;
      double hours;
    } cases[] = {{test::Utc(2010, 5, 1, 23), test::Utc(2010, 5, 2, 1, 30), 2.5},
                 {test::Utc(2010, 5, 1, 10), test::Utc(2010, 5, 2, 12), 26}};
    for (const auto &c : cases) {
      TTrackSpan span;
      // The later point is added first: the span has to come out positive whatever the order, with
      // 100 - 40 = 60 as the distance.
      span.Add(c.to, 100);
      span.Add(c.from, 40);
      QVERIFY(std::abs(span.Duration() * 24 - c.hours) < 1e-9);
      QCOMPARE(span.Distance(), 60.0);
    }
    TTrackSpan single;
    // A lone point has a time and a distance but nothing to measure to, so it must not count as a
    // span.
    single.Add(test::Utc(2010, 5, 1), 5);
    QVERIFY(!single.HasSpan());
  }
};

QUORVEL_TEST_MAIN(TracksPanelCommandsTest)
#include "TracksPanelCommandsTest.moc"
