// What the window keeps of the map between runs, what a restored configuration changes in a running
// window, and what resetting the hints brings back.
#include "../../common/ChildRun.h"
#include "../../common/UiWait.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/commands/ui/SettingsBackupCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/GoogleMap.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace quorvel;

namespace {

// The map's options that each command mirrors, by their [Map] keys.
struct TTick {
  const char *Command;
  const char *Key;
};
constexpr TTick kTicks[] = {
    {"acMapAutoFollowFocused", "FollowFocusedImage"},
    {"acMapShowFocusedDirection", "ShowFocusedDirection"},
    {"acMapLockDirectionAngle", "LockDirectionAngle"},
    {"acMapImageDirectionSizeUsePOVIfAvailable", "MapDirectionSizeUsePOVIfAvailable"},
    {"acMapFileAutoHint", "AutoHint"},
};

}  // namespace

class MapSettingsWindowTest : public TMapWindowFixture {
  Q_OBJECT

  QAction *Command(const char *name) const { return FWindow->Action(QString::fromLatin1(name)); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(true);
    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem()));
  }

  // Closed with the map elsewhere and every option turned, the window opens there with the options as
  // they were left.
  void mapPlaceAndOptionsOutliveTheWindow() {
    QVERIFY(OpenWindow(600));
    Map().SetCenter(9, 47.5, 8.25, false);
    QTRY_VERIFY_WITH_TIMEOUT(Map().ZoomLevel() == 9 && qAbs(Map().Center().Latitude - 47.5) < 1e-3, kPageWaitMs);
    QHash<QString, bool> left;
    for (const TTick &tick : kTicks) {
      QAction *action = Command(tick.Command);
      action->setChecked(!action->isChecked());
      left.insert(QString::fromLatin1(tick.Key), action->isChecked());
    }
    const QString file = FWindow->Settings().SettingsFile();
    FWindow.reset();

    const TIniFile ini(file);
    const QString map = QStringLiteral("Map");
    QCOMPARE(ini.ReadFloat(map, QStringLiteral("MapLastLatitude"), 1000), 47.5);
    QCOMPARE(ini.ReadFloat(map, QStringLiteral("MapLastLongitude"), 1000), 8.25);
    QCOMPARE(ini.ReadInteger(map, QStringLiteral("MapLastZoomLevel"), 0), qint64(9));
    for (auto it = left.cbegin(); it != left.cend(); ++it)
      QVERIFY2(ini.ReadBool(map, it.key(), !it.value()) == it.value(), qPrintable(it.key()));

    QVERIFY(OpenWindow(600));
    QCOMPARE(Map().ZoomLevel(), 9);
    QVERIFY(qAbs(Map().Center().Latitude - 47.5) < 1e-3 && qAbs(Map().Center().Longitude - 8.25) < 1e-3);
    for (const TTick &tick : kTicks)
      QVERIFY2(Command(tick.Command)->isChecked() == left.value(QString::fromLatin1(tick.Key)), tick.Command);
  }

  // A configuration restored in a running window shows at once, and closing the window keeps it.
  void restoredConfigurationReachesTheWindowAndOutlivesIt() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    QTemporaryDir work;
    FWindow->SaveSettings();
    const QString file = FWindow->Settings().SettingsFile();
    const QString backup = work.filePath(QStringLiteral("config.ini"));
    QVERIFY(QFile::copy(file, backup));
    const int viewMode = 1 - FWindow->FileList().ViewMode();
    const bool follow = !Command("acMapAutoFollowFocused")->isChecked();
    TMetadataPanel *metadata = FWindow->MetadataPanel();
    QVERIFY(metadata);
    QVERIFY(!metadata->acImageInfoGroupByCategory->isChecked() || !metadata->acImageInfoShowEmptyFields->isChecked());
    {
      TIniFile ini(backup);
      ini.WriteInteger(QStringLiteral("Files"), QStringLiteral("ViewMode"), viewMode);
      ini.WriteBool(QStringLiteral("Map"), QStringLiteral("FollowFocusedImage"), follow);
      ini.WriteInteger(QStringLiteral("ImageInfo"), QStringLiteral("GroupMode"), 3);
      ini.WriteBool(QStringLiteral("ImageInfo"), QStringLiteral("ShowEmptyFields"), true);
      ini.UpdateFile();
    }
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    BackupToZip(backup, zip);
    FWindow->SettingsBackup().RestoreSettingsBackup(zip, [](const QString &) -> std::optional<TRestoreChoice> {
      TRestoreChoice choice;
      choice.Configuration = true;
      return choice;
    });

    QCOMPARE(FWindow->FileList().ViewMode(), viewMode);
    QCOMPARE(Command("acMapAutoFollowFocused")->isChecked(), follow);
    QVERIFY(metadata->acImageInfoGroupByCategory->isChecked());
    QVERIFY(metadata->acImageInfoShowEmptyFields->isChecked());
    FWindow.reset();

    const TIniFile ini(file);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Files"), QStringLiteral("ViewMode"), -1), qint64(viewMode));
    QCOMPARE(ini.ReadBool(QStringLiteral("Map"), QStringLiteral("FollowFocusedImage"), !follow), follow);
    QCOMPARE(ini.ReadInteger(QStringLiteral("ImageInfo"), QStringLiteral("GroupMode"), -1), qint64(3));
    QCOMPARE(ini.ReadBool(QStringLiteral("ImageInfo"), QStringLiteral("ShowEmptyFields"), false), true);
  }

  // After a reset the about box shows at start again and the crop-factor hint names a camera once more.
  void resetHintsBringsBackTheAboutBoxAndTheCameraHint() {
    if (!FWindow) QVERIFY(OpenWindow(600));
    const QString photos = FHome.filePath(QStringLiteral("camera"));
    QVERIFY(QDir().mkpath(photos));
    const QString photo = photos + QStringLiteral("/odd.jpg");
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), photo));
    QFile::setPermissions(photo, QFile::ReadOwner | QFile::WriteOwner);
    // Nothing tells the crop factor: no 35 mm focal length, no sensor size, a camera nobody knows.
    QVERIFY_CHILD_OK(test::RunExifTool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-all="),
                                        QStringLiteral("-Make=Nowhere"), QStringLiteral("-Model=Nowhere Cam 1"),
                                        QStringLiteral("-FocalLength=50"), photo}));
    QVERIFY(FWindow->FileList().BrowseTo(photos));
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->FileList().AllRecordsRead(), kPageWaitMs);
    const QList<int> ids = Host().ItemIds();
    QCOMPARE(ids.size(), 1);
    const TImageDataPtr record = Host().ItemImageData(ids.first());
    QVERIFY(record && record->HasUnknownCropFactor());

    QStringList hinted;
    Host().OnShowHint = [&hinted](int number, const QString &text) {
      if (number == 5) hinted << text;
      return true;
    };
    Host().Markers().OnFocusedDirectionShown(*record);
    Host().Markers().OnFocusedDirectionShown(*record);
    QCOMPARE(hinted, QStringList{QStringLiteral("Nowhere Cam 1")});

    FWindow->Settings().OptionsShowOnStartup = false;
    FPrompter.Answer(mrOk);
    QAction *reset = Command("acResetCoachingHints");
    reset->setEnabled(true);
    reset->trigger();
    QVERIFY(FWindow->Settings().OptionsShowOnStartup);
    Host().Markers().OnFocusedDirectionShown(*record);
    QCOMPARE(hinted.size(), 2);
    Host().OnShowHint = nullptr;
  }

  void cleanupTestCase() { FWindow.reset(); }
};

QUORVEL_TEST_MAIN(MapSettingsWindowTest)
#include "MapSettingsWindowTest.moc"
