// The camera offset groups of the synchronisation options: typing carries into the larger fields with
// the typed sign and shows in every group; Reset and the "add offset" boxes follow the offset.
#include "tracks/ui/SyncOffsetGroup.h"

#include "../../support/WidgetPictures.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace quorvel;

namespace {

// Types into or clicks one of three linked offset groups and checks that the other two follow.
// Each test builds its own TGroups, whose window holds the groups and whose link ties them to one
// offset, counted in days. A change made in a group is read back from the link, and one made on
// the link is read back from the groups.
struct TGroups {
  QWidget window;
  TSyncOffsetGroup *local = new TSyncOffsetGroup(QStringLiteral("Camera"), -99999, 999999, &window);
  TSyncOffsetGroup *zone = new TSyncOffsetGroup(QStringLiteral("Additional Time Adjustment"), -99999, 99999, &window);
  TSyncOffsetGroup *waypoint = new TSyncOffsetGroup(QStringLiteral("Waypoint"), -99999, 99999, &window);
  // Stands last so that it is built after the groups it takes and destroyed before the window
  // deletes them.
  TSyncOffsetLink link{{local, zone, waypoint}};

  TGroups() {
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(local);
    layout->addWidget(zone);
    layout->addWidget(waypoint);
  }
  std::vector<TSyncOffsetGroup *> All() const { return {local, zone, waypoint}; }
};

void Type(QSpinBox *spin, int value) {
  // Selecting the old text first makes the typed digits replace it; Enter then commits the value.
  spin->selectAll();
  QTest::keyClicks(spin, QString::number(value));
  QTest::keyClick(spin, Qt::Key_Enter);
}

}  // namespace

class SyncOffsetGroupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void TypedValuesCarryIntoEveryGroup() {
    // Field indexes run from days (0) to seconds (3). 90 seconds carry into 1 minute 30, -90 into
    // -1 and -30, 25 hours into 1 day 1 hour, 61 minutes into 1 hour 1 minute.
    const struct {
      int group, field, typed;
      TSyncOffsetFields shown;
    } cases[] = {
        {0, 3, 90, {0, 0, 1, 30}},
        {1, 3, -90, {0, 0, -1, -30}},
        {2, 1, 25, {1, 1, 0, 0}},
        {1, 2, 61, {0, 1, 1, 0}},
    };
    for (const auto &c : cases) {
      TGroups groups;
      QSignalSpy changed(&groups.link, &TSyncOffsetLink::OffsetChanged);
      TSyncOffsetGroup *group = groups.All()[c.group];
      QSpinBox *spins[] = {group->edDays, group->edHours, group->edMinutes, group->edSeconds};
      Type(spins[c.field], c.typed);
      for (TSyncOffsetGroup *each : groups.All()) QCOMPARE(each->Fields(), c.shown);
      QVERIFY(!changed.isEmpty());
      QCOMPARE(groups.link.Offset(), c.shown.ToDays());
    }
  }

  void ResetAndAddOffsetFollowTheOffset() {
    TGroups groups;
    for (TSyncOffsetGroup *each : groups.All()) {
      QVERIFY(!each->btnReset->isEnabled());
      QVERIFY(!each->cbtnAddOffsetToTakenDate->isEnabled());
    }
    // One and a half days back: the sign shows in both the day and the hour field, giving -1 and
    // -12.
    groups.link.SetOffset(-(1 + 12.0 / 24));
    QCOMPARE(groups.waypoint->Fields(), (TSyncOffsetFields{-1, -12, 0, 0}));
    for (TSyncOffsetGroup *each : groups.All()) QVERIFY(each->btnReset->isEnabled());

    groups.zone->cbtnAddOffsetToTakenDate->click();
    QVERIFY(groups.link.AddOffsetToTakenDate());
    for (TSyncOffsetGroup *each : groups.All()) QVERIFY(each->cbtnAddOffsetToTakenDate->isChecked());
    groups.window.resize(520, 420);
    SaveWidgetPicture(&groups.window, QStringLiteral("sync_offset_groups"));

    // Reset is pressed in a different group from the one whose box was clicked, so it has to act
    // through the link.
    groups.waypoint->btnReset->click();
    QCOMPARE(groups.link.Offset(), 0.0);
    for (TSyncOffsetGroup *each : groups.All()) {
      QCOMPARE(each->Fields(), TSyncOffsetFields{});
      QVERIFY(!each->btnReset->isEnabled());
    }
  }
};

QUORVEL_TEST_MAIN(SyncOffsetGroupTest)
#include "SyncOffsetGroupTest.moc"
