// The GPS times that a synchronisation and a save write in the real window, against ExifTool's own
// geotagging: the track's time outlives the zone the save asks for, a zoneless XMP date equal to the EXIF
// one leaves the zone to the dialog, and a new position keeps the camera's GPS time without a date.
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "../../tracks/TrackTestSupport.h"
#include "support/TestMain.h"
#include "common/files/Process.h"
#include "common/interaction/Prompt.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncGpsInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace quorvel;

namespace {

// ExifTool's output, or a note of its failure.
QByteArray ExifTool(const QStringList &arguments) {
  const TRunResult run = RunAndCapture(QStringLiteral("exiftool"), arguments, 120000);
  return run.Exited() && run.ExitCode == 0 ? run.Output.trimmed() : "(exiftool failed) " + run.Errors;
}

// What exiftool reads of one tag, as numbers ("" when the file has none).
QString ReadTag(const QString &file, const QString &tag) {
  return QString::fromUtf8(ExifTool({QStringLiteral("-s3"), QStringLiteral("-n"), QStringLiteral("-") + tag, file}));
}

}  // namespace

class GpsTimesWindowTest : public QObject {
  Q_OBJECT

  TScriptedPrompter FPrompter;

  static TImageData &Record(TfrmQuorvelMain &window, const QString &file) {
    return window.FileList().FocusFileByPath(file)->GetImageData();
  }

  static void PressSave(TfrmQuorvelMain &window) {
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acSaveChanges"))->isEnabled(), test::kUiWaitMs);
    // The shortcut reaches only the active window; a dialog closed just before may have taken it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  }

  // Saves the changed files; the zone question, when it comes, is answered with the zone.
  static void Save(TfrmQuorvelMain &window, const QString &zone, bool asked) {
    // Shared: a question that never comes leaves the script waiting beyond this call, and a later save's
    // question is left to that save's script.
    const auto wasAsked = std::make_shared<bool>(false);
    const auto saving = std::make_shared<bool>(true);
    if (asked)
      WhenModal<TfrmTimeZoneSelection>([wasAsked, saving, zone](TfrmTimeZoneSelection &form) {
        if (!*saving) return;
        *wasAsked = true;
        form.rbtnUseZoneID->setChecked(true);
        form.coTimezones->setCurrentIndex(form.coTimezones->findData(zone));
        form.btnOk->click();
      });
    PressSave(window);
    *saving = false;
    QCOMPARE(*wasAsked, asked);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && window.FileList().Counts().FilesUnsaved == 0, test::kUiWaitMs);
  }

  // Synchronises the selected photos with the track in a zone of the dialog, interpolating, without
  // asking the web for zones and without adding the zone to the taken dates.
  void Synchronize(TfrmQuorvelMain &window, const QString &track, const QString &zone) {
    WhenModal<TfrmSyncGps>([track, zone](TfrmSyncGps &dialog) {
      WhenModal<TfrmSyncGpsInfo>([](TfrmSyncGpsInfo &prompt) { prompt.btnYes->click(); });
      dialog.rbtnSyncWithFile->setChecked(true);
      dialog.edSyncFile->setText(track);
      dialog.rbtnPositionInterpolation->setChecked(true);
      dialog.edMaxTimeDifference->setValue(300);
      dialog.SetTimeAdjustMode(1);
      dialog.cbtnTATZDSTTimeZoneUseWebservice->setChecked(false);
      dialog.cbtnTATZDSTIgnoreImageZones->setChecked(false);
      dialog.cbtnTATZDSTTimeZoneAddToTakenDate->setChecked(false);
      dialog.coTATZDSTTimeZone->setCurrentIndex(dialog.coTATZDSTTimeZone->findData(zone));
      QCOMPARE(dialog.GetTimeZoneText(), zone);
      dialog.btnOk->click();
    });
    // The track lies outside the photos' folder and is not saved beside them.
    FPrompter.Answer(mrNo);
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acSynchronizeGPS"))->isEnabled(), test::kUiWaitMs);
    window.Action(QStringLiteral("acSynchronizeGPS"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    setenv("TZ", "UTC", 1);
    tzset();
  }

  void aSynchronisedPhotoGetsTheTimesExifToolGives_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("a taken date in EXIF only") << QStringList{QStringLiteral("-DateTimeOriginal=2016:01:15 22:10:30")};
    // As a program that writes both leaves them: the same time, neither with a zone.
    QTest::newRow("the same zoneless taken date in EXIF and XMP")
        << QStringList{QStringLiteral("-EXIF:DateTimeOriginal=2016:01:15 22:10:30"),
                       QStringLiteral("-XMP-exif:DateTimeOriginal=2016:01:15 22:10:30")};
  }

  // Synchronised in Oslo's zone, saved with another zone for the taken date: position and GPS time are
  // those of "exiftool -geotag" in Oslo's zone.
  void aSynchronisedPhotoGetsTheTimesExifToolGives() {
    QFETCH(QStringList, dates);
    QTemporaryDir tracks;
    // A walk in Oslo: a point a minute from 20:00 to 23:00 UTC.
    const QString track = test::WrittenFile(
        tracks.filePath(QStringLiteral("walk.gpx")),
        test::WalkGpx(QDateTime(QDate(2016, 1, 15), QTime(20, 0), QTimeZone::utc()), 181, 60, 59.9, 10.7));
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"ours.jpg"});
    QVERIFY(!files.isEmpty());
    const QString theirs = tracks.filePath(QStringLiteral("theirs.jpg"));
    QVERIFY(QFile::copy(files[0], theirs));
    for (const QString &file : {files[0], theirs})
      QCOMPARE(ExifTool(QStringList{"-q", "-overwrite_original", "-gps:all=", "-xmp:all="} + dates + QStringList{file}),
               QByteArray());
    QCOMPARE(ExifTool({"-q", "-overwrite_original", "-geotag", track, "-geotime<${DateTimeOriginal}+01:00", theirs}),
             QByteArray());

    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    window.Settings().AutoAddLocationInfo = false;
    QVERIFY(window.FileList().SelectFilesByName(files, files[0]));
    Synchronize(window, track, QStringLiteral("Europe/Oslo"));
    const auto near = [&](double ours, const char *tag) {
      const QString exifTools = ReadTag(theirs, QString::fromLatin1(tag));
      QVERIFY2(std::fabs(ours - exifTools.toDouble()) < 1e-8,
               qPrintable(QString::number(ours, 'f', 9) + " " + exifTools));
    };
    TImageData &record = Record(window, files[0]);
    near(record.GetLatitude(0), "GPSLatitude");
    near(record.GetLongitude(0), "GPSLongitude");
    if (QTest::currentTestFailed()) return;
    Save(window, QStringLiteral("Asia/Tokyo"), true);
    if (QTest::currentTestFailed()) return;

    near(ReadTag(files[0], QStringLiteral("GPSLatitude")).toDouble(), "GPSLatitude");
    near(ReadTag(files[0], QStringLiteral("GPSLongitude")).toDouble(), "GPSLongitude");
    QCOMPARE(ReadTag(theirs, QStringLiteral("GPSTimeStamp")), QStringLiteral("21:10:30"));
    QCOMPARE(ReadTag(files[0], QStringLiteral("GPSDateStamp")), ReadTag(theirs, QStringLiteral("GPSDateStamp")));
    QCOMPARE(ReadTag(files[0], QStringLiteral("GPSTimeStamp")), ReadTag(theirs, QStringLiteral("GPSTimeStamp")));
  }

  void aNewPositionKeepsTheCamerasGpsTime_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("asked");  // the taken date has no zone the file fixes
    // Taken at 15:58:28, GPS time 14:58:24 without a day: only +01:00 is a zone in use.
    QTest::newRow("a taken date to date it") << QStringLiteral("GPS.jpg") << false;
    QTest::newRow("no taken date") << QStringLiteral("InfiRay.jpg") << false;
  }

  // A GPS time stamp without a date stamp came from the satellites: a position saved keeps it.
  void aNewPositionKeepsTheCamerasGpsTime() {
    QFETCH(QString, fixture);
    QFETCH(bool, asked);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"camera.jpg"}, fixture);
    QVERIFY(!files.isEmpty());
    const QString timeStamp = ReadTag(files[0], QStringLiteral("GPSTimeStamp"));
    const QString dateStamp = ReadTag(files[0], QStringLiteral("GPSDateStamp"));
    QVERIFY(!timeStamp.isEmpty());

    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    TImageData &record = Record(window, files[0]);
    // As the map places a photo.
    record.SetPosition(true, record.GetFileDirectionReference(), 50.5, 10.25, record.GetImageDirection(), 1000, 1000,
                       false);
    window.Context().RecordsChanged({{}, TRecordChange::Position, {}});
    Save(window, QStringLiteral("Asia/Tokyo"), asked);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(ReadTag(files[0], QStringLiteral("GPSLatitude")), QStringLiteral("50.5"));
    QCOMPARE(ReadTag(files[0], QStringLiteral("GPSTimeStamp")), timeStamp);
    QCOMPARE(ReadTag(files[0], QStringLiteral("GPSDateStamp")), dateStamp);
  }
};

QUORVEL_TEST_MAIN(GpsTimesWindowTest)
#include "GpsTimesWindowTest.moc"
