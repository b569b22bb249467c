// The synchronisation's options dialog and the camera offset dialog: the four pages, what each mode
// tells the run, the sources offered, and the offset worked out from a photo or a waypoint.
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "geo/OlsonTZData.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/SyncTexts.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncGpsTakenDateOffset.h"
#include "tracks/ui/SyncOffsetGroup.h"

#include "../../support/WidgetPictures.h"
#include "../../support/WindowKeys.h"
#include "../TrackTestSupport.h"
#include "../../support/RecordTestSupport.h"
#include "../../support/SharedFixtures.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace quorvel;

namespace {

using T = TImageDataItemType;
using test::kSecond;
using test::kPhoto;

// Returns a small GPX text with one track of five points a minute apart, 10:10 to 10:14 UTC. The
// waypoints are optional, so one helper serves both the tests that need them and those that need a
// file without them.
QByteArray DialogGpx(bool waypoints) {
  QByteArray text = "<?xml version=\"1.0\"?><gpx>";
  // One waypoint has a time and the other has none. An offset can be worked out only from the
  // first, which lets a test see that the second is left out.
  if (waypoints)
    text += "<wpt lat=\"48.2\" lon=\"11.2\"><name>Summit</name><time>2010-05-01T10:02:00Z</time></wpt>"
            "<wpt lat=\"48.3\" lon=\"11.3\"><name>Untimed</name></wpt>";
  text += "<trk><name>Walk</name><trkseg>";
  // The index is appended as a single digit to the minute, the latitude and the longitude, so the
  // loop has to stay below ten for the times to remain valid.
  for (int i = 0; i < 5; ++i)
    text += "<trkpt lat=\"48.10" + QByteArray::number(i) + "\" lon=\"11.5" + QByteArray::number(i) +
            "\"><time>2010-05-01T10:1" + QByteArray::number(i) + ":00Z</time></trkpt>";
  return text + "</trkseg></trk></gpx>";
}

// Everything a dialog needs, built afresh by each test: settings in a folder of their own, zone
// data, three photos and two track collections. setup holds pointers into the same object, so a
// fixture must not be copied or moved and has to outlive the dialog made from it.
struct TSyncDialogFixture {
  TSyncDialogFixture() {
    settings = home.MakeSettings();
    zones.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    for (int i = 0; i < 3; ++i) {
      const QString path = home.Path(QStringLiteral("p%1.jpg").arg(i));
      // The photos are copies of one shared picture, placed in the test's own folder so that the
      // shared file stays untouched.
      QFile::copy(kPhoto, path);
      TImageDataPtr record = TImageData::CreateEmpty(path);
      record->EnsureLoaded();
      // Taken at 12:00, 12:01 and 12:02 on 1 May 2010. The offsets expected below are counted from
      // the first of them, and the date lies in European summer time.
      record->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 5, 1, 12, i)));
      images.push_back(record);
    }
    setup.CurrentFolder = home.Root();
    setup.SyncTracks = &sync;
    setup.MainTracks = &main;
    setup.ZoneData = &zones;
  }
  // Declared first, so it is destroyed last and the folder outlives the settings and records that
  // refer to it.
  test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
  TOlsonTZData zones;
  std::vector<TImageDataPtr> images;
  TGpsTracks main;
  TGpsTracks sync;
  TSyncGpsSetup setup;
};

}  // namespace

// The tests fill a fixture, build the dialog from it and work its widgets directly. What the
// fixture's settings or collections should offer has to be set before the dialog is constructed.
class SyncGpsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pagesAndWhatEachModeTells() {
    TSyncDialogFixture f;
    // Set before the dialog is built, since setup is handed over in the constructor. Without a
    // track point time the page offers a button to go and choose one instead, as
    // goBackWithoutTrackPoint shows.
    f.setup.TrackPointTime = test::Utc(2010, 5, 1, 10, 30);
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    dialog.resize(900, 760);
    dialog.show();
    // Sets the one offset that the offset groups of the pages share. The modes 0, 1 and 2 are
    // expected to return these 30 s, while mode 3 works out its own.
    dialog.OffsetLink().SetOffset(30 * kSecond);
    // Mode 3 comes before mode 2, so the last row also shows that the track point's offset of
    // -1:30 has not replaced the shared 30 s.
    const struct {
      int mode;
      const char *picture;
      QString zone;
      bool ignoreZones;
      bool local;
      double offset;
    } cases[] = {
        {0, "sync_gps_local", QStringLiteral("local"), true, true, 30 * kSecond},
        {1, "sync_gps_zone", QStringLiteral("Europe/Dublin"), false, false, 30 * kSecond},
        // The track point's time less the previewed (first) photo's taken date.
        {3, "sync_gps_trackpoint", QString(), true, false, test::Utc(2010, 5, 1, 10, 30) - test::Utc(2010, 5, 1, 12)},
        {2, "sync_gps_waypoint", QString(), true, false, 30 * kSecond},
    };
    for (const auto &c : cases) {
      dialog.SetTimeAdjustMode(c.mode);
      QCOMPARE(dialog.GetTimeAdjustMode(), c.mode);
      // The page and the combo box have to move together. The mode number is not compared with
      // either index, because it is a value of its own.
      QCOMPARE(dialog.pcTimeAdjust->currentIndex(), dialog.coTimeAdjustment->currentIndex());
      QCOMPARE(dialog.GetTimeZoneText(), c.zone);
      QCOMPARE(dialog.GetIgnoreImageZones(), c.ignoreZones);
      QCOMPARE(dialog.IsLocalTimeMode(), c.local);
      QCOMPARE(dialog.GetUseWebService(), c.mode == 1);
      // Offsets are fractions of a day, so this tolerance is less than a tenth of a millisecond.
      QVERIFY(std::abs(dialog.GetTimeOffset() - c.offset) < 1e-9);
      SaveWidgetPicture(&dialog, QString::fromUtf8(c.picture));
    }
    // 10:30 less 12:00 gives -1:30. Seconds appear in the text only when there are some, as in the
    // 0:00:30 on the next line.
    QCOMPARE(dialog.lblTATrackpointInfo3->text(), QStringLiteral("-1:30 Hours"));
    QCOMPARE(dialog.stTAWaypointTimeOffsetResult->text(), QStringLiteral("0:00:30 Hours"));
  }

  // The zone list names each zone by its standard offset and tells its daylight saving at the photos'
  // dates after the name.
  void theZoneListTellsDaylightSavingForAllOrSomeImages() {
    // All three photos are from 1 May, when Berlin has summer time. Moving one to January turns
    // "all images" into "some images", and Tokyo, which has no summer time, gets no addition.
    const struct {
      bool oneInWinter;
      const char *zone, *text;
    } cases[] = {
        {false, "Europe/Berlin", "(UTC+01:00) Europe / Berlin (plus DST+01:00 for all images)"},
        {true, "Europe/Berlin", "(UTC+01:00) Europe / Berlin (plus DST+01:00 for some images)"},
        {true, "Asia/Tokyo", "(UTC+09:00) Asia / Tokyo"},
    };
    for (const auto &c : cases) {
      TSyncDialogFixture f;
      // Changed before the dialog is built, as the list's texts are expected to reflect the photos
      // it is given.
      if (c.oneInWinter) f.images[0]->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 1, 10, 12)));
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      const int index = dialog.coTATZDSTTimeZone->findData(QString::fromLatin1(c.zone));
      // findData returns -1 for an unknown zone, so this stops the test with the zone's name
      // before an item is read.
      QVERIFY2(index >= 0, c.zone);
      QCOMPARE(dialog.coTATZDSTTimeZone->itemText(index), QString::fromLatin1(c.text));
    }
  }

  // The zones the photos hold already are told in one sentence.
  void theImagesZonesAreToldInOneSentence() {
    // zoned counts the photos, out of three, that get a zone of one hour. One gives the "Some
    // images" sentence, three the "All images" one.
    const struct {
      int zoned;
      const char *text;
    } cases[] = {
        {1, "Some images contain a time zone in their taken date (+1:00) which can be used for synchronization."},
        {3, "All images contain a time zone value already (+1:00) which can be used for synchronization."},
    };
    for (const auto &c : cases) {
      TSyncDialogFixture f;
      for (int i = 0; i < c.zoned; ++i) f.images[static_cast<size_t>(i)]->SetTimeZone(1.0 / 24);
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      QCOMPARE(dialog.lblTimeZoneInfo->text(), QString::fromLatin1(c.text));
      // The dialog is not shown here, so isVisible() would be false in any case. isHidden() tells
      // whether the label itself was hidden.
      QVERIFY(!dialog.lblTimeZoneInfo->isHidden());
    }
  }

  void addCheckBoxesAreOneChoicePerMode() {
    TSyncDialogFixture f;
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    dialog.OffsetLink().SetOffset(kSecond);
    // Clicked on the zone page, the choice has to appear on the local time page too, since both
    // boxes stand for the same setting.
    dialog.cbtnTATZDSTTimeZoneAddToTakenDate->click();
    QVERIFY(dialog.cbtnTALocalTimeTimeZoneAddToTakenDate->isChecked());
    dialog.grpTAWaypoint->cbtnAddOffsetToTakenDate->click();
    // The offset choice was clicked in the waypoint group yet holds for modes 0, 1 and 2. The zone
    // choice holds only for 0 and 1, the modes that have a zone, and the track point mode takes
    // neither.
    const struct {
      int mode;
      bool addOffset, addZone;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {3, false, false}};
    for (const auto &c : cases) {
      dialog.SetTimeAdjustMode(c.mode);
      QCOMPARE(dialog.GetAddOffsetToTakenDate(), c.addOffset);
      QCOMPARE(dialog.GetAddTimeZoneToTakenDate(), c.addZone);
    }
  }

  void sourcesOfferedByTheMainCollection() {
    {
      // With an empty main collection there are no loaded tracks to offer, so the file becomes the
      // preselected source.
      TSyncDialogFixture f;
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      QVERIFY(!dialog.rbtnSyncWithCurrentDirTracks->isEnabled());
      QVERIFY(!dialog.rbtnSyncWithShownTracks->isEnabled());
      QVERIFY(dialog.rbtnSyncWithFile->isChecked());
      // No photo has a position: nothing to synchronise with.
      QVERIFY(!dialog.rbtnSyncWithImages->isEnabled());
      // A file that is not there.
      dialog.edSyncFile->setText(f.home.Path("missing.gpx"));
      // A missing file both locks OK and colours the path. Writing a real file and entering its
      // path unlocks OK again.
      QVERIFY(!dialog.btnOk->isEnabled());
      QCOMPARE(dialog.edSyncFile->palette().color(QPalette::Text), QColor(192, 0, 75));
      dialog.edSyncFile->setText(test::WrittenFile(f.home.Path("a.gpx"), DialogGpx(false)));
      QVERIFY(dialog.btnOk->isEnabled());
    }
    {
      TSyncDialogFixture f;
      f.main.LoadFromFile(test::WrittenFile(f.home.Path("hidden.gpx"), DialogGpx(false)), nullptr, true, false);
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      QVERIFY(dialog.rbtnSyncWithCurrentDirTracks->isEnabled() && dialog.rbtnSyncWithCurrentDirTracks->isChecked());
      QVERIFY(!dialog.rbtnSyncWithShownTracks->isEnabled());
      // Tracks of the current folder are preselected but not read yet, unlike the shown tracks in
      // the next block.
      QCOMPARE(f.sync.GetCount(), 0);
    }
    {
      TSyncDialogFixture f;
      f.main.LoadFromFile(test::WrittenFile(f.home.Path("shown.gpx"), DialogGpx(false)), nullptr, true, true);
      f.main.GetTrack(0)->SetShown(true);
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      QVERIFY(dialog.rbtnSyncWithShownTracks->isChecked());
      // Preselected and read at once.
      QCOMPARE(f.sync.GetCount(), 1);
    }
  }

  // Reading a folder of tracks shows the share done in the application's title, on the window the
  // dialog belongs to (the taskbar's entry), not in the dialog's; the title is whole again afterwards.
  void aTrackFolderShowsItsProgressInTheApplicationsTitle() {
    // Four files make the share easy to foresee: after two of them the title has to read 50%.
    TSyncDialogFixture f;
    const QString folder = f.home.Path(QStringLiteral("tracks"));
    for (int i = 0; i < 4; ++i) test::WrittenFile(folder + QStringLiteral("/t%1.gpx").arg(i), DialogGpx(false));
    // Declared before the dialog, which is its child. The dialog is then destroyed first and
    // removes itself from its parent, so it is not deleted a second time.
    QWidget application;
    application.setWindowTitle(QStringLiteral("Quorvel 1.0"));
    application.show();
    TfrmSyncGps dialog(&application, *f.settings, f.setup, f.images);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString dialogTitle = dialog.windowTitle();
    QStringList titles;
    // Both windows write into one list, so a progress text in the wrong title would turn up there
    // too. Connected after both are shown, so that the list holds just the changes made by the
    // run.
    connect(&application, &QWidget::windowTitleChanged, &application, [&titles](const QString &title) { titles << title; });
    connect(&dialog, &QWidget::windowTitleChanged, &dialog, [&titles](const QString &title) { titles << title; });
    // Clicked near the left edge because a radio button reacts only on its indicator and text. The
    // middle of a stretched one can lie beyond them.
    QTest::mouseClick(dialog.rbtnSyncWithDir, Qt::LeftButton, {}, QPoint(4, dialog.rbtnSyncWithDir->height() / 2));
    QVERIFY(dialog.rbtnSyncWithDir->isChecked());
    dialog.edSyncDir->clear();
    QTest::keyClicks(dialog.edSyncDir, folder);
    QVERIFY(dialog.btnOk->isEnabled());
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(f.sync.GetCount(), 4);
    // Checked before titles.last(), which must not be called on an empty list. On failure the
    // titles seen are printed.
    QVERIFY2(titles.contains(QStringLiteral("Quorvel 1.0 50%")), qPrintable(titles.join(u'|')));
    QCOMPARE(titles.last(), QStringLiteral("Quorvel 1.0"));
    QCOMPARE(application.windowTitle(), QStringLiteral("Quorvel 1.0"));
    QCOMPARE(dialog.windowTitle(), dialogTitle);
  }

  void storedChoicesComeBackAndOkStoresThem() {
    TSyncDialogFixture f;
    // A stored zone that the zone data does not know has to fall back to Europe/Dublin rather than
    // leave the list without a choice.
    f.settings->GpsSyncTimeAdjustTimeZoneID = QStringLiteral("Not/AZone");
    f.settings->GpsSyncTimeAdjustMode = 2;
    f.settings->GpsSyncMaxDiffSeconds = 120;
    f.settings->GpsSyncInterpolate = false;
    // The file has to exist, or OK would stay locked and the second half of the test could not
    // run.
    f.settings->GpsSyncFile = test::WrittenFile(f.home.Path("a.gpx"), DialogGpx(false));
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    QCOMPARE(dialog.coTATZDSTTimeZone->currentData().toString(), QStringLiteral("Europe/Dublin"));
    QCOMPARE(dialog.GetTimeAdjustMode(), 2);
    QVERIFY(std::abs(dialog.GetMaxTimeDifference() - 120 * kSecond) < 1e-12);
    QVERIFY(!dialog.GetInterpolate());
    const int berlin = dialog.coTATZDSTTimeZone->findData(QStringLiteral("Europe/Berlin"));
    QVERIFY(berlin >= 0);
    dialog.coTATZDSTTimeZone->setCurrentIndex(berlin);
    // Typed into one group but meant for the shared offset. 90 minutes become 1 hour 30 minutes in
    // the groups and 90 / 1440 = 0.0625 days in the settings.
    dialog.grpTAWaypoint->edMinutes->setValue(90);
    dialog.edMaxTimeDifference->setValue(600);
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.sync.GetCount(), 1);
    QCOMPARE(f.settings->GpsSyncTimeAdjustTimeZoneID, QStringLiteral("Europe/Berlin"));
    QCOMPARE(f.settings->GpsSyncMaxDiffSeconds, 600);
    QVERIFY(std::abs(f.settings->GpsSyncTimeAdjustCameraCorrection - 90.0 / 1440) < 1e-9);
    // The test does not touch the folder box. What gets stored is the same folder as the fixture's
    // CurrentFolder.
    QCOMPARE(f.settings->GpsSyncDirectory, f.home.Root());
    // The 90 minutes were carried into the hours of every group.
    QCOMPARE(dialog.grpTALocalTimeCamera->edHours->value(), 1);
    QCOMPARE(dialog.grpTALocalTimeCamera->edMinutes->value(), 30);
  }

  // Without a track point the mode has nothing to preview. The button closes the dialog with
  // mrRetry instead, and the mode is stored although OK was not pressed, so it can be picked up
  // when the dialog opens again.
  void goBackWithoutTrackPoint() {
    TSyncDialogFixture f;
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    dialog.SetTimeAdjustMode(3);
    dialog.show();
    QVERIFY(dialog.btnTATrackpointSelect->isVisible());
    QVERIFY(!dialog.pnlPreview->isVisible());
    dialog.btnTATrackpointSelect->click();
    QCOMPARE(dialog.result(), TfrmSyncGps::mrRetry);
    QCOMPARE(f.settings->GpsSyncTimeAdjustMode, 3);
  }

  void offsetFromImageContent() {
    TSyncDialogFixture f;
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    dialog.SetTimeAdjustMode(1);
    // Takes the place of running the offset dialog modally: the function plays the user and its
    // return value is the dialog's result.
    dialog.ExecOffsetDialog = [](TfrmSyncGPSTakenDateOffset &offset) {
      offset.resize(760, 420);
      offset.show();
      // A time typed section by section is the time the box holds.
      const QTime taken = offset.edTimeOnImage->time();
      offset.edTimeOnImage->setFocus();
      // Home goes to the hours, and Tab moves on to the minutes and then the seconds without
      // leaving the box.
      test::PressKeys(offset.edTimeOnImage, {"<Home>", "10", "<Tab>", "11", "<Tab>", "12"});
      // QCOMPARE contains a plain return, which does not compile in a function returning int,
      // hence the inner lambda. A failure is still recorded, but it leaves just that lambda and
      // the steps after it go on.
      [&] { QCOMPARE(offset.edTimeOnImage->time(), QTime(10, 11, 12)); }();
      // Two minutes after the first photo's taken date.
      offset.edTimeOnImage->setTime(taken.addSecs(120));
      [&] { QCOMPARE(offset.lblResult->text(), QStringLiteral("Adjust Images by 0:02 Hours")); }();
      SaveWidgetPicture(&offset, QStringLiteral("sync_offset_image"));
      return int(QDialog::Accepted);
    };
    dialog.btnTATZDSTAdjustByImageContent->click();
    // The two minutes were worked out from one page's button, yet the groups of all three pages
    // have to show them.
    for (TSyncOffsetGroup *group : {dialog.grpTALocalTimeCamera, dialog.grpTATZDSTAdditional, dialog.grpTAWaypoint})
      QCOMPARE(group->Fields(), (TSyncOffsetFields{0, 0, 2, 0}));

    // A day and an hour before: a negative offset.
    TfrmSyncGPSTakenDateOffset &offset = dialog.OffsetDialog();
    offset.SetMode(TfrmSyncGPSTakenDateOffset::kImageMode);
    // Minus one day and one hour. The sign is written once, in front of the day, and applies to
    // the whole text.
    offset.SetOffset(-(1 + 1.0 / 24));
    QCOMPARE(offset.lblResult->text(), QStringLiteral("Adjust Images by -1 Day 1 Hours"));
  }

  void offsetFromWaypoint() {
    TSyncDialogFixture f;
    f.main.LoadFromFile(test::WrittenFile(f.home.Path("w.gpx"), DialogGpx(true)), nullptr, true, true);
    f.main.GetTrack(0)->SetShown(true);
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    dialog.SetTimeAdjustMode(2);
    // Set as the last step of the inner checks. It stays false both when one of them fails and
    // when the dialog is not run at all.
    bool checked = false;
    dialog.ExecOffsetDialog = [&checked](TfrmSyncGPSTakenDateOffset &offset) {
      offset.resize(760, 420);
      offset.show();
      // One file with one timed waypoint; the untimed one is left out.
      [&] {
        QCOMPARE(offset.tvWaypoints->topLevelItemCount(), 1);
        QTreeWidgetItem *root = offset.tvWaypoints->topLevelItem(0);
        QCOMPARE(root->childCount(), 1);
        // The top row stands for the file and has no time, so OK stays locked until the waypoint
        // below it is chosen.
        offset.tvWaypoints->setCurrentItem(root);
        QVERIFY(!offset.btnOk->isEnabled());
        offset.tvWaypoints->setCurrentItem(root->child(0));
        QVERIFY(offset.btnOk->isEnabled());
        checked = true;
      }();
      SaveWidgetPicture(&offset, QStringLiteral("sync_offset_waypoint"));
      return int(QDialog::Accepted);
    };
    dialog.btnTAWaypointAssign->click();
    QVERIFY(checked);
    // 10:02 UTC against a photo taken 12:00 (camera time): -1:58.
    QCOMPARE(dialog.grpTAWaypoint->Fields(), (TSyncOffsetFields{0, -1, -58, 0}));
  }

  void waypointFilesOpenedInTheOffsetDialog() {
    TSyncDialogFixture f;
    TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
    TfrmSyncGPSTakenDateOffset &offset = dialog.OffsetDialog();
    offset.SetMode(TfrmSyncGPSTakenDateOffset::kWaypointMode);
    const QString first = test::WrittenFile(f.home.Path("w1.gpx"), DialogGpx(true));
    const QString second = test::WrittenFile(f.home.Path("w2.gpx"), DialogGpx(true));
    const QString none = test::WrittenFile(f.home.Path("none.gpx"), DialogGpx(false));
    // Replaces the file chooser and returns three files. The one without waypoints gets no row in
    // the tree, which leaves two.
    offset.ChooseFiles = [&](const QString &, const QString &) { return QStringList{first, second, none}; };
    offset.btnOpenWaypointFile->click();
    QCOMPARE(offset.tvWaypoints->topLevelItemCount(), 2);
    // Shown again, the files are still there.
    offset.SetWaypointSource(&f.main);
    QCOMPARE(offset.tvWaypoints->topLevelItemCount(), 2);

    // Has to be in place before the click, so that the message about missing waypoints is answered
    // instead of waiting for a user.
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    offset.ChooseFiles = [&](const QString &, const QString &) { return QStringList{none}; };
    offset.btnOpenWaypointFile->click();
    // Opening a new set of files replaces the earlier one, even when the new set brings no
    // waypoints.
    QCOMPARE(offset.tvWaypoints->topLevelItemCount(), 0);
    // The number of messages is checked before the first one is read by index.
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("don't contain any waypoints")));
  }

  // Keys as a user types them, a wrong digit taken back: the offset carries only when the box is
  // left, so 24 then 23 hours stay 23 hours, and a comma in the seconds box is no thousands separator.
  void typedOffsetsAndDifferenceAreStoredAsMeant() {
    // keys are typed first, then backspaces of them are taken back and after is added: 24, one
    // back, 3 gives 23. Carrying at each key would have turned the 24 into one day and 0 hours.
    const struct {
      int field;  // 1 hours, 2 minutes
      QString keys;
      int backspaces;
      QString after;
      TSyncOffsetFields shown;
      // The offset is a fraction of a day written as a date counted from 1899-12-30, so 23 hours
      // are stored as 23:00 of that day.
      const char *stored;  // [GPS Sync] TimeAdjustCameraCorrection
    } cases[] = {
        {1, QStringLiteral("24"), 1, QStringLiteral("3"), {0, 23, 0, 0}, "1899-12-30T23:00:00.000"},
        {2, QStringLiteral("65"), 2, QStringLiteral("45"), {0, 0, 45, 0}, "1899-12-30T00:45:00.000"},
    };
    for (const auto &c : cases) {
      TSyncDialogFixture f;
      f.settings->GpsSyncFile = test::WrittenFile(f.home.Path("a.gpx"), DialogGpx(false));
      TfrmSyncGps dialog(nullptr, *f.settings, f.setup, f.images);
      dialog.show();
      dialog.activateWindow();
      // Key presses and focus changes work as for a user only in an active window, so the test
      // waits for it.
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      TSyncOffsetGroup *group = dialog.grpTALocalTimeCamera;
      QSpinBox *box = c.field == 1 ? group->edHours : group->edMinutes;
      box->setFocus();
      // Selects the number already in the box, so that the typed digits replace it instead of
      // being added to it.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, c.keys);
      for (int i = 0; i < c.backspaces; ++i) QTest::keyClick(box, Qt::Key_Backspace);
      QTest::keyClicks(box, c.after);
      // Checked before Tab: the other groups follow while the user is still typing.
      QCOMPARE(dialog.grpTAWaypoint->Fields(), c.shown);
      QTest::keyClick(box, Qt::Key_Tab);
      for (TSyncOffsetGroup *each : {group, dialog.grpTATZDSTAdditional, dialog.grpTAWaypoint})
        QCOMPARE(each->Fields(), c.shown);

      dialog.edMaxTimeDifference->setFocus();
      QTest::keyClick(dialog.edMaxTimeDifference, Qt::Key_A, Qt::ControlModifier);
      // Has to be taken as 60. If the comma counted as a thousands separator, the box would hold
      // 600.
      QTest::keyClicks(dialog.edMaxTimeDifference, QStringLiteral("60,0"));
      QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QCOMPARE(f.settings->GpsSyncMaxDiffSeconds, 60);
      // OK changes the settings object. The file is read only after Save() has written it, to
      // compare the text that is really stored.
      f.settings->Save();
      const TIniFile ini(f.settings->DataFolder() + QStringLiteral("config.ini"));
      QCOMPARE(ini.ReadString(QStringLiteral("GPS Sync"), QStringLiteral("TimeAdjustCameraCorrection")),
               QByteArray(c.stored));
      QCOMPARE(ini.ReadString(QStringLiteral("GPS Sync"), QStringLiteral("MaxDiffSeconds")), QByteArray("60"));
    }
  }
};

// As the test class is defined in this source file, moc's output is included below it, where the
// class is already known.
QUORVEL_TEST_MAIN(SyncGpsDialogTest)
#include "SyncGpsDialogTest.moc"
