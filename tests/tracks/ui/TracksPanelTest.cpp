// The tracks panel over real files: tracks of a two-track file under their file node, a file read
// later shown as not loaded, an error row, and the points of the focused track with their status.
#include "common/interaction/Prompt.h"
#include "settings/Settings.h"
#include "settings/hints/TipsAndHints.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TrackPointsModel.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../TrackTestSupport.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QLabel>
#include <QRegularExpression>
#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <QtTest>

#include <ctime>

using namespace quorvel;

namespace {

QByteArray TracksGpx(const QStringList &names) {
  QByteArray text = "<?xml version=\"1.0\"?><gpx>";
  for (int t = 0; t < names.size(); ++t) {
    text += "<trk><name>" + names[t].toUtf8() + "</name><trkseg>";
    for (int i = 0; i < 12; ++i)
      text += "<trkpt lat=\"48." + QByteArray::number(100 + t * 20 + i) + "\" lon=\"11.5" + QByteArray::number(i) +
              "\"><ele>" + QByteArray::number(500 + i) + "</ele><time>2010-05-0" + QByteArray::number(t + 1) + "T10:" +
              QByteArray::number(10 + i) + ":00Z</time></trkpt>";
    text += "</trkseg></trk>";
  }
  return text + "</gpx>";
}

}  // namespace

class TracksPanelTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void treeAndPointList() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.TracksShowPoints = true;
    settings.TracksPointsWidth = 330;
    TTracksPanel panel(settings);
    panel.resize(760, 260);
    panel.show();

    TGpsTracks &tracks = panel.Tracks();
    tracks.LoadFromFile(test::WrittenFile(home.Path("day.gpx"), TracksGpx({"Morning", "Evening"})), nullptr, false, true);
    tracks.LoadFromFile(test::WrittenFile(home.Path("later.gpx"), TracksGpx({"Later"})), nullptr, false, false);
    tracks.LoadFromFile(test::WrittenFile(home.Path("broken.gpx"), "<gpx><trk><trkseg><trkpt lat="), nullptr, false, true);
    TTracksTreeModel &model = panel.TreeModel();
    QVERIFY(model.FindTrackGroupNode(home.Path("day.gpx")).isValid());
    QCOMPARE(model.rowCount(model.FindTrackGroupNode(home.Path("day.gpx"))), 2);
    panel.tvTracks->expandAll();

    // Focusing a track fills the point list.
    const QModelIndex group = model.FindTrackGroupNode(home.Path("day.gpx"));
    panel.tvTracks->setCurrentIndex(model.index(0, 0, group));
    QCOMPARE(panel.PointsModel().rowCount(), 12);
    QCOMPARE(panel.lblTrackpointsStatus->text(), QStringLiteral("12 track points"));
    QVERIFY(panel.PointsModel().index(0, 0).data().toString().startsWith("01: "));
    panel.tvTrackpoints->selectionModel()->select(panel.PointsModel().index(2, 0), QItemSelectionModel::Select);
    QCOMPARE(panel.lblTrackpointsStatus->text(), QStringLiteral("12 track points, 1 selected"));
    SaveWidgetPicture(&panel, QStringLiteral("tracks_panel"));

    // A file node is no track: the list empties.
    panel.tvTracks->setCurrentIndex(group);
    QCOMPARE(panel.PointsModel().rowCount(), 0);
    QCOMPARE(panel.lblTrackpointsStatus->text(), QStringLiteral(" "));

    // Checking a track that is not read shows and reads it.
    bool announced = false;
    model.OnTrackLoadedByCheck = [&](TGpsTrack *) { announced = true; };
    TGpsTrack *later = tracks.FindTrack(home.Path("later.gpx"), QString());
    if (!later)
      for (const auto &track : tracks.Tracks)
        if (track->FileName == home.Path("later.gpx")) later = track.get();
    QVERIFY(later);
    QVERIFY(!later->PointsLoaded);
    QVERIFY(model.data(model.FindTrackNode(later), Qt::DisplayRole).toString().contains("not loaded"));
    QVERIFY(model.setData(model.FindTrackNode(later), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(later->PointsLoaded);
    QVERIFY(later->Shown);
    QVERIFY(announced);
  }
  // A point's time is UTC: the list and its hint show the time of day without the computer's zone
  // name, in winter and in summer.
  void pointTimesCarryNoZoneName() {
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.TracksShowPoints = true;
    TTracksPanel panel(settings);
    panel.resize(760, 260);
    panel.show();
    panel.OpenTrackFiles({test::WrittenFile(
        home.Path("night.gpx"),
        "<?xml version=\"1.0\"?><gpx><trk><name>Night</name><trkseg>"
        "<trkpt lat=\"48.1\" lon=\"11.5\"><time>2010-01-15T03:56:35Z</time></trkpt>"
        "<trkpt lat=\"48.2\" lon=\"11.6\"><time>2010-07-15T03:56:35Z</time></trkpt>"
        "</trkseg></trk></gpx>")});
    const QModelIndex node = panel.TreeModel().index(0, 0);
    QTest::mouseClick(panel.tvTracks->viewport(), Qt::LeftButton, {}, panel.tvTracks->visualRect(node).center());
    QCOMPARE(panel.PointsModel().rowCount(), 2);
    // The locale's long time format: "03:56:35" or "3:56:35 AM", nothing after it.
    const QRegularExpression time(QStringLiteral("^0?3:56:35( AM)?$"));
    for (int row = 0; row < 2; ++row) {
      const QModelIndex point = panel.PointsModel().index(row, 0);
      const QString text = point.data().toString();
      const QString shown = text.section(QStringLiteral(": "), 1).section(QStringLiteral(" ("), 0, 0);
      QVERIFY2(time.match(shown).hasMatch(), qPrintable(text));
      const QString hint = point.data(Qt::ToolTipRole).toString().section(QStringLiteral("\r\n"), 0, 0);
      QVERIFY2(time.match(hint.section(QStringLiteral("]: "), 1)).hasMatch(), qPrintable(hint));
    }
    SaveWidgetPicture(&panel, QStringLiteral("tracks_panel_utc_times"));
    if (oldTz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", oldTz);
    tzset();
  }

  // Waypoints show the shared list's waypoint picture; a file node shows the track file's picture only
  // while some track stands alone at the top; a track with an error gets three rows' height.
  void nodePicturesAndErrorRows() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    TSettings settings(home.Folders(), MakeSettingsLists);
    TTracksPanel panel(settings);
    panel.resize(760, 320);
    panel.show();
    TTracksTreeModel &model = panel.TreeModel();
    // A stand-in for the window's list: each picture is filled with its own index.
    model.SharedImage = [](int index) {
      QPixmap picture(16, 16);
      picture.fill(QColor(index, 0, 0));
      return picture;
    };
    const auto pictureIndex = [&](const QModelIndex &node) {
      const QVariant decoration = model.data(node, Qt::DecorationRole);
      return decoration.isNull() ? -1 : decoration.value<QPixmap>().toImage().pixelColor(8, 8).red();
    };
    TGpsTracks &tracks = panel.Tracks();
    QByteArray day = TracksGpx({"Morning", "Evening"});
    day.insert(day.indexOf("<trk>"), "<wpt lat=\"48.2\" lon=\"11.2\"><name>Hut</name></wpt>");
    tracks.LoadFromFile(test::WrittenFile(home.Path("day.gpx"), day), nullptr, false, true);
    const QModelIndex group = model.FindTrackGroupNode(home.Path("day.gpx"));
    QVERIFY(group.isValid());
    QCOMPARE(pictureIndex(group), -1);  // no track alone at the top yet
    QModelIndex hut;
    for (int row = 0; row < model.rowCount(group); ++row)
      if (model.rowCount(model.index(row, 0, group)) > 0) hut = model.index(0, 0, model.index(row, 0, group));
    QVERIFY(hut.isValid());
    QCOMPARE(pictureIndex(hut), 135);

    // A file listed unread whose reading then fails keeps its node, with the error.
    tracks.LoadFromFile(test::WrittenFile(home.Path("broken.gpx"), "<gpx><trk><trkseg><trkpt lat="), nullptr, false, false);
    TGpsTrack *broken = tracks.FindTrack(home.Path("broken.gpx"), QString());
    QVERIFY(broken);
    broken->EnsurePointsLoaded(true);
    broken = tracks.FindTrack(home.Path("broken.gpx"), QString());
    QVERIFY(broken && !broken->LastError.isEmpty());
    QCOMPARE(pictureIndex(model.FindTrackGroupNode(home.Path("day.gpx"))), 33);
    panel.tvTracks->expandAll();
    const QModelIndex normal = model.FindTrackNode(tracks.FindTrack(home.Path("day.gpx"), QStringLiteral("Morning")));
    const int rowHeight = panel.tvTracks->visualRect(normal).height();
    const int errorHeight = panel.tvTracks->visualRect(model.FindTrackNode(broken)).height();
    QVERIFY2(errorHeight >= 3 * rowHeight - 2 && errorHeight <= 3 * rowHeight + 2,
             qPrintable(QStringLiteral("%1 / %2").arg(errorHeight).arg(rowHeight)));
    SaveWidgetPicture(&panel, QStringLiteral("tracks_panel_pictures_and_error_row"));

    tracks.RemoveTrack(broken);
    QCOMPARE(pictureIndex(model.FindTrackGroupNode(home.Path("day.gpx"))), -1);
  }

  // The list's width comes from the settings but leaves the tree 100 pixels, also after the panel
  // shrinks; the width the user drags the splitter to is kept.
  // A file that gives no track is told with the reason its reader gave (a bound it passed, an error);
  // a read the user cancelled is told nothing.
  void refusedFilesAreToldWithTheirReasons() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    TSettings settings(home.Folders(), MakeSettingsLists);
    TTracksPanel panel(settings);
    const QString unbroken = test::WrittenFile(home.Path("unbroken.nmea"), QByteArray(100 * 1024, '$'));
    const QString big = home.Path("big.kml");
    {
      QFile file(big);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("<kml>");
      QVERIFY(file.resize(64ll * 1024 * 1024 + 1));  // sparse: no disk taken
    }
    const QString longLines = QStringLiteral("Not read: lines longer than 64 KiB (1).");
    {
      TScriptedPrompter prompter;
      prompter.Answer(mrOk);
      panel.OpenTrackFiles({unbroken});
      QCOMPARE(prompter.Requests().size(), 1);
      QCOMPARE(prompter.Requests()[0].Text,
               QStringLiteral("The file \"unbroken.nmea\" doesn't seem to be a valid GPS track file.\r\n\r\n") + longLines);
    }
    {
      TScriptedPrompter prompter;
      prompter.Answer(mrOk);
      panel.OpenTrackFiles({unbroken, big});
      QCOMPARE(prompter.Requests().size(), 1);
      QCOMPARE(prompter.Requests()[0].Text,
               QStringLiteral("The files\r\n\r\nunbroken.nmea: %1\r\nbig.kml: The KML file \"%2\" is larger than 64 MiB."
                              "\r\n\r\ndoesn't seem to be valid GPS track files.")
                   .arg(longLines, big));
    }
    {
      TScriptedPrompter prompter;  // no answer: a prompt would fail the test
      panel.CancelRequested = [] { return true; };
      panel.OpenTrackFiles({unbroken});
      QCOMPARE(prompter.Requests().size(), 0);
    }
    QCOMPARE(panel.Tracks().GetCount(), 0);
  }

  // A track read later from the tree (its box checked, or the point list asked for) is read under the
  // loading progress, and Esc ends the read as it does when files are opened.
  void aTrackReadFromTheTreeShowsProgressAndStopsOnEsc() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    QByteArray nmea;
    for (int i = 0; i < 2000; ++i)
      nmea += QStringLiteral("$GPRMC,%1%2%3,A,4807.038,N,01131.000,E,0.0,0.0,010510,,*")
                  .arg(10 + i / 3600, 2, 10, QLatin1Char('0'))
                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                  .toLatin1();
    QByteArray lines;
    for (const QByteArray &line : nmea.split('*')) {
      if (line.isEmpty()) continue;
      char sum = 0;
      for (const char c : line.mid(1)) sum ^= c;
      lines += line + '*' + QByteArray::number(static_cast<uchar>(sum), 16).toUpper().rightJustified(2, '0') + "\r\n";
    }
    const QString file = test::WrittenFile(home.Path("long walk.nmea"), lines);
    enum TStart { byCheck, byPointList };
    for (const TStart start : {byCheck, byPointList})
      for (const bool cancel : {false, true}) {
        TSettings settings(home.Folders(), MakeSettingsLists);
        TTracksPanel panel(settings);
        QStringList progress;
        panel.OnBeginProgress = [&](int, const QString &text) { progress.append(text); };
        if (cancel) panel.CancelRequested = [] { return true; };
        TGpsTracks &tracks = panel.Tracks();
        tracks.LoadFromFile(file, nullptr, false, false);
        QCOMPARE(tracks.GetCount(), 1);
        TGpsTrack *track = tracks.GetTrack(0);
        QVERIFY(!track->PointsLoaded);
        if (start == byCheck)
          QVERIFY(panel.TreeModel().setData(panel.TreeModel().FindTrackNode(track), Qt::Checked, Qt::CheckStateRole));
        else
          panel.GoToTrackPointSelection();
        QCOMPARE(progress, QStringList{QStringLiteral("Loading Tracks (press ESC to cancel)")});
        QVERIFY(tracks.GetCount() >= 1);
        // Esc stops at the first line; read whole, every point is there.
        QCOMPARE(tracks.GetTrack(0)->GetCount(), cancel ? 0 : 2000);
        // The window's cancel is lent only for the read.
        QVERIFY(!tracks.IsCancelled());
      }
  }

  void theTreeKeepsItsWidthAndTheListsWidthIsKept() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.TracksShowPoints = true;
    settings.TracksPointsWidth = 600;
    TTracksPanel panel(settings);
    panel.resize(500, 260);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTRY_VERIFY_WITH_TIMEOUT(panel.tvTracks->width() >= 100 && panel.pnlTrackPoints->width() > 200, test::kUiWaitMs);

    QSplitterHandle *handle = panel.splTracks->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(handle, grip + QPoint(10 * step, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(50, 0));
    QCOMPARE(settings.TracksPointsWidth, panel.pnlTrackPoints->width());
    QVERIFY(settings.TracksPointsWidth < 600);

    panel.resize(260, 260);
    QTRY_VERIFY_WITH_TIMEOUT(panel.tvTracks->width() >= 100 && panel.splTracks->width() <= 260, test::kUiWaitMs);
    QVERIFY(panel.pnlTrackPoints->width() > 0);
  }

  void theEditingHintShowsOnceWhenTheUserMovesInTheTree() {
    const test::TSettingsHome home({.Documents = QStringLiteral("data")});
    TSettings settings(home.Folders(), MakeSettingsLists);
    QStringList shown;
    InitTipsAndHints(home.Path("hints.ini"), QStringLiteral("Hints"),
                     [&](QObject *, const THintWindowTexts &, const QString &text, bool) {
                       shown.append(text);
                       return THintAnswer{true, false};  // "don't show again"
                     });
    TTracksPanel panel(settings);
    panel.resize(760, 260);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel, test::kUiWaitMs));
    panel.Tracks().LoadFromFile(test::WrittenFile(home.Path("day.gpx"), TracksGpx({"Morning", "Evening"})), nullptr, false,
                                true);
    const QModelIndex group = panel.TreeModel().FindTrackGroupNode(home.Path("day.gpx"));
    // The program focusing a node after loading shows nothing.
    panel.tvTracks->clearFocus();
    panel.tvTracks->setCurrentIndex(group);
    QVERIFY(shown.isEmpty());
    panel.tvTracks->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(panel.tvTracks->hasFocus(), test::kUiWaitMs);
    panel.tvTracks->setCurrentIndex(panel.TreeModel().index(0, 0, group));
    QCOMPARE(shown, QStringList{NumberedHintText(11)});
    panel.tvTracks->setCurrentIndex(panel.TreeModel().index(1, 0, group));
    QCOMPARE(shown.size(), 1);
    DoneTipsAndHints();
  }
};

QUORVEL_TEST_MAIN(TracksPanelTest)
#include "TracksPanelTest.moc"
