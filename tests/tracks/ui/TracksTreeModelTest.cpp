// The tracks tree over a collection: a file node only over two or more tracks, check boxes that show
// and hide, the waypoint list's mixed state, the texts and the two sort orders.
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksTreeModel.h"

#include "../../support/WidgetPictures.h"
#include "../TrackTestSupport.h"
#include "../../support/RecordTestSupport.h"
#include "support/TestMain.h"

#include <QTreeView>
#include <QtTest>

using namespace quorvel;

namespace {

using test::kSecond;

// Builds a track of three points one minute apart, marked as loaded, and hands it to the
// collection. The returned pointer does not own the track, so it is good only while the collection
// keeps it. No node is made here; the tests report the track to the model themselves.
TGpsTrack *AddTrack(TGpsTracks &tracks, const QString &file, const QString &name, double start, bool waypoints = false) {
  auto track = std::make_unique<TGpsTrack>(&tracks, file);
  track->Name = name;
  track->IsWaypointList = waypoints ? 1 : 0;
  track->PointsLoaded = 1;
  for (int i = 0; i < 3; ++i) {
    TGpsTrackItem *point = track->AddPoint(start + i * 60 * kSecond, 48 + i * 0.01, 11 + i * 0.01);
    // The names W0, W1 and W2 give each waypoint node a label of its own to check.
    if (waypoints) point->SetName(QStringLiteral("W%1").arg(i));
  }
  // Taken before the move, since the unique pointer is null afterwards.
  TGpsTrack *raw = track.get();
  tracks.Append(std::move(track));
  // An unsaved change puts "* " in front of a label. The tests compare labels from their first
  // character, so every track has to start out as saved.
  raw->MarkSaved();
  return raw;
}

QStringList TopTexts(const TTracksTreeModel &model) {
  QStringList texts;
  for (int i = 0; i < model.rowCount(); ++i) texts << model.index(i, 0).data().toString();
  return texts;
}

}  // namespace

// Each slot builds its own collection and then a model on it. Locals are destroyed in reverse
// order, so the model goes before the collection it was built on.
class TracksTreeModelTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fileNodeComesAndGoes() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    TGpsTrack *a = AddTrack(tracks, "/t/a.gpx", "Morning", test::Utc(2010, 5, 1, 8));
    model.AddTrackNode(a);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.index(0, 0).data().toString().startsWith("a.gpx - Morning ("));
    QVERIFY(model.HasTopLevelLeaf());
    a->Name = QStringLiteral("Renamed");
    QVERIFY(model.index(0, 0).data().toString().startsWith("* a.gpx - Renamed ("));
    a->MarkSaved();

    // The path differs from the first one only in case, yet both tracks must land under one file
    // node. That node takes the single track's place at the top, so the row count stays 1.
    TGpsTrack *b = AddTrack(tracks, "/t/A.GPX", "Evening", test::Utc(2010, 5, 1, 18));
    model.AddTrackNode(b);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex group = model.FindTrackGroupNode("/t/a.gpx");
    QVERIFY(group.isValid());
    QCOMPARE(model.rowCount(group), 2);
    // The file node sums its tracks: two tracks of three points give 6.
    QVERIFY(model.index(0, 0).data().toString().contains("6 Trackpoints"));
    QVERIFY(!model.HasTopLevelLeaf());
    // Under a file node a track's text has no file part.
    QVERIFY(model.index(0, 0, group).data().toString().startsWith("Renamed ("));
    // The file node reports a check state drawn from its tracks, but the user cannot click it.
    QVERIFY(!model.flags(group).testFlag(Qt::ItemIsUserCheckable));

    // With one track left the file node goes away and the other track moves to the top. The index
    // in group is stale from here on, so the node is looked up again by path.
    model.RemoveTrackNode(a);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.FindTrackGroupNode("/t/a.gpx").isValid());
    QCOMPARE(model.NodeOf(model.index(0, 0))->Track, b);
  }

  void checksShowAndHide() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    TGpsTrack *track = AddTrack(tracks, "/t/a.gpx", "Walk", test::Utc(2010, 5, 1, 8));
    TGpsTrack *list = AddTrack(tracks, "/t/b.gpx", "", test::Utc(2010, 5, 1, 8), true);
    const QModelIndex trackIndex = model.AddTrackNode(track);
    const QModelIndex listIndex = model.AddTrackNode(list);
    QCOMPARE(model.rowCount(listIndex), 3);
    QVERIFY(model.setData(trackIndex, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(track->Shown);
    QVERIFY(model.setData(listIndex, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(listIndex, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Unchecking one waypoint writes through to that point's Visible. Two of three are then still
    // visible, which makes the list's box mixed.
    QVERIFY(model.setData(model.index(1, 0, listIndex), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!list->GetPoint(1)->Visible);
    QCOMPARE(model.data(listIndex, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    // The mixed state itself is not a choice.
    QVERIFY(!model.setData(listIndex, Qt::PartiallyChecked, Qt::CheckStateRole));
    QVERIFY(model.data(listIndex, Qt::DisplayRole).toString().startsWith("b.gpx - 3 Waypoints"));
    QVERIFY(model.data(model.index(0, 0, listIndex), Qt::DisplayRole).toString().startsWith("W0 ("));
  }

  void fileNodeCheckFollowsItsLeaves() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    TGpsTrack *walk = AddTrack(tracks, "/t/day.gpx", "Walk", test::Utc(2010, 5, 1, 8));
    model.AddTrackNode(walk);
    TGpsTrack *list = AddTrack(tracks, "/t/day.gpx", "", test::Utc(2010, 5, 1, 8), true);
    model.AddTrackNode(list);
    // A second report of a track that has its node adds nothing.
    model.AddTrackNode(walk);
    const QModelIndex group = model.FindTrackGroupNode("/t/day.gpx");
    QCOMPARE(model.rowCount(group), 2);
    // Asks the model afresh on each call, because the steps below change the tracks directly with
    // SetShown and not through setData.
    const auto check = [&](const QModelIndex &index) { return model.data(index, Qt::CheckStateRole).toInt(); };
    QCOMPARE(check(group), int(Qt::Unchecked));
    walk->SetShown(true);
    QCOMPARE(check(group), int(Qt::PartiallyChecked));
    list->SetShown(true);
    QCOMPARE(check(group), int(Qt::Checked));
    // Hiding the list unchecks its waypoints; the file is mixed while the walk is shown.
    list->SetShown(false);
    const QModelIndex listIndex = model.FindTrackNode(list);
    for (int row = 0; row < model.rowCount(listIndex); ++row)
      QCOMPARE(check(model.index(row, 0, listIndex)), int(Qt::Unchecked));
    QCOMPARE(check(group), int(Qt::PartiallyChecked));
    walk->SetShown(false);
    QCOMPARE(check(group), int(Qt::Unchecked));
  }

  void removalLeavesTheLastTrackInItsFileNodesPlace() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    TGpsTrack *a1 = AddTrack(tracks, "/t/a.gpx", "One", test::Utc(2010, 5, 1, 8));
    model.AddTrackNode(a1);
    TGpsTrack *a2 = AddTrack(tracks, "/t/a.gpx", "Two", test::Utc(2010, 5, 1, 9));
    model.AddTrackNode(a2);
    TGpsTrack *b = AddTrack(tracks, "/t/b.gpx", "B", test::Utc(2010, 5, 1, 7));
    model.AddTrackNode(b);
    TGpsTrack *c = AddTrack(tracks, "/t/c.gpx", "C", test::Utc(2010, 5, 1, 6));
    model.AddTrackNode(c);
    // Sorting by name fixes the rows as a, b, c. The start hours 8, 7 and 6 would give the reverse
    // order by date.
    model.Sort(false);
    QCOMPARE(model.NodeOf(model.index(0, 0))->Kind, TTrackNodeKind::File);
    // Two tracks shared a.gpx, so removing one dissolves the file node. The returned index is that
    // of the remaining track, now at the top in row 0.
    const QModelIndex survivor = model.RemoveTrackNode(a1);
    QCOMPARE(survivor.row(), 0);
    QVERIFY(!survivor.parent().isValid());
    QCOMPARE(model.NodeOf(survivor)->Track, a2);
    QCOMPARE(model.rowCount(), 3);
    // At the top only the one node left takes the focus.
    QVERIFY(!model.RemoveTrackNode(c).isValid());
    // Only a2 is left after this, so its index comes back instead of an invalid one.
    const QModelIndex last = model.RemoveTrackNode(b);
    QVERIFY(last.isValid());
    QCOMPARE(model.NodeOf(last)->Track, a2);
    // The track has no node any more, so a repeated removal gives an invalid index.
    QVERIFY(!model.RemoveTrackNode(b).isValid());
  }

  void removedWaypointsTakeTheirEmptyListAlong() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    TGpsTrack *list = AddTrack(tracks, "/t/w.gpx", "", test::Utc(2010, 5, 1, 8), true);
    model.AddTrackNode(list);
    // Only nodes are removed. The points stay in the track, so GetPoint still counts from the
    // original first point.
    for (int i = 0; i < 2; ++i) QVERIFY(!model.RemoveWaypointNode(list->GetPoint(i)).isValid());
    QCOMPARE(model.rowCount(model.FindTrackNode(list)), 1);
    // The third removal would leave the list without children, so its own node goes too and the
    // tree is empty.
    model.RemoveWaypointNode(list->GetPoint(2));
    QCOMPARE(model.rowCount(), 0);
  }

  void sortsByNameOrDate() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    // Names and hours are chosen so that the two orders differ: A, b, c by name, but c (7), b (8),
    // A (9) by date.
    for (const auto &[file, hour] : {std::pair{"/t/c.gpx", 7}, std::pair{"/t/A.gpx", 9}, std::pair{"/t/b.gpx", 8}})
      model.AddTrackNode(AddTrack(tracks, file, "T", test::Utc(2010, 5, 1, hour)));
    // A start of 0 counts as no date. It would be the smallest value, yet the track must come last
    // when sorting by date.
    model.AddTrackNode(AddTrack(tracks, "/t/none.gpx", "T", 0));
    model.Sort(false);
    QStringList names;
    // The text before the first space is the file name, as in "c.gpx - T (".
    for (const QString &text : TopTexts(model)) names << text.section(' ', 0, 0);
    QCOMPARE(names, QStringList({"A.gpx", "b.gpx", "c.gpx", "none.gpx"}));
    model.Sort(true);
    names.clear();
    for (const QString &text : TopTexts(model)) names << text.section(' ', 0, 0);
    QCOMPARE(names, QStringList({"c.gpx", "b.gpx", "A.gpx", "none.gpx"}));
  }

  void panelPicture() {
    TGpsTracks tracks;
    TTracksTreeModel model(tracks);
    model.AddTrackNode(AddTrack(tracks, "/t/day.gpx", "Morning", test::Utc(2010, 5, 1, 8)));
    model.AddTrackNode(AddTrack(tracks, "/t/day.gpx", "Evening", test::Utc(2010, 5, 1, 18)));
    TGpsTrack *broken = AddTrack(tracks, "/t/broken.nmea", "", 0);
    // A track with an error and no points stands for a file that could not be read.
    broken->Points.clear();
    broken->LastError = QStringLiteral("Cannot open file \"/t/broken.nmea\".");
    model.AddTrackNode(broken);
    TGpsTrack *later = AddTrack(tracks, "/t/later.gpx", "", 0);
    // Cleared before the node is added; the label says "not loaded" because of this flag, although
    // the three points are still there.
    later->PointsLoaded = 0;
    model.AddTrackNode(later);
    model.Sort(false);
    QVERIFY(model.data(model.FindTrackNode(later), Qt::DisplayRole).toString().contains("not loaded"));
    QCOMPARE(model.data(model.FindTrackNode(broken), Qt::ForegroundRole).value<QColor>(), QColor(192, 0, 75));
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    view.resize(460, 220);
    view.show();
    SaveWidgetPicture(&view, QStringLiteral("tracks_tree"));
  }
};

QUORVEL_TEST_MAIN(TracksTreeModelTest)
#include "TracksTreeModelTest.moc"
