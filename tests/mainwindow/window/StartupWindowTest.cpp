// The window's start in the real window: the changes a killed save left are offered and follow the
// answer, start-up options handed over before the map page is ready or while the window is busy
// still end on the map (the real page, tiles from 127.0.0.1), and a comparison waits for a dialog in
// its way.
#include "../../support/ChildRun.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../map/MapPageHarness.h"
#include "../../tracks/TrackTestSupport.h"
#include "common/interaction/Prompt.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "preferences/ui/SettingsDialog.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"
#include "settings/StartupOptions.h"
#include "settings/ui/AboutNew.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"
#include "support/TestMain.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QImage>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWebEngineProfile>

#include <csignal>
#include <memory>

namespace quorvel {

namespace {

// Writable copies of a fixture.
QStringList CopyPhotos(const QString &folder, int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << QStringLiteral("photo%1.jpg").arg(i);
  return test::CopyPhotos(folder, names);
}

// Gives each file a position of its own, near the others, in one run of ExifTool: each start of it
// takes a second on a busy machine.
test::TChildRun Position(const QStringList &files) {
  QStringList arguments;
  for (int i = 0; i < files.size(); ++i) {
    if (i > 0) arguments << QStringLiteral("-execute");
    arguments << QStringLiteral("-overwrite_original") << QStringLiteral("-GPSLatitude=%1").arg(47.0 + 0.01 * i)
              << QStringLiteral("-GPSLatitudeRef=N") << QStringLiteral("-GPSLongitude=%1").arg(11.0 + 0.01 * i)
              << QStringLiteral("-GPSLongitudeRef=E") << files[i];
  }
  return test::RunChild(QStringLiteral("exiftool"), arguments);
}

// The files' cities in one run of ExifTool: a line each, in their order, "-" for none.
test::TChildRun Cities(const QStringList &files) {
  return test::RunChild(QStringLiteral("exiftool"), QStringList{QStringLiteral("-T"), QStringLiteral("-City")} + files);
}

QStringList Lines(const test::TChildRun &run) {
  QStringList lines = QString::fromUtf8(run.Output()).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QStringList QueueFiles(const QString &dataFolder) {
  return QDir(dataFolder + QStringLiteral("/Quorvel_beta/queue")).entryList({QStringLiteral("*.que")}, QDir::Files);
}

}  // namespace

class StartupWindowTest : public QObject {
  Q_OBJECT

  TScriptedPrompter FPrompter;
  test::TLocalHttpServer FServer;

  // A save of the files by "qvinfo set" in the home's data folder, killed while its jobs still wait;
  // what went wrong, else empty. A stand-in ExifTool in the data folder holds the save before its first
  // file, so the kill finds every change unsaved however slowly this test gets to it.
  static QString KilledSave(const QString &dataFolder, const QStringList &files) {
    const QString tools = dataFolder + QStringLiteral("/Quorvel_beta/tools");
    const QString held = tools + QStringLiteral("/held");
    const QString standIn = tools + QStringLiteral("/exiftool");
    const QByteArray script = "#!/bin/sh\ncase \" $* \" in *' -stay_open '*) ;; *) exec exiftool \"$@\";; esac\n"
                              "echo $$ > '" + QFile::encodeName(held) + "'\nexec sleep 600\n";
    if (!test::WriteExecutable(standIn, script)) return QStringLiteral("no stand-in ExifTool in ") + tools;

    QProcess save;
    save.setStandardInputFile(QProcess::nullDevice());
    save.start(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
               QStringList{QStringLiteral("set"), QStringLiteral("--data-folder"), dataFolder, QStringLiteral("--threads"),
                           QStringLiteral("1")} +
                   files + QStringList{QStringLiteral("City=Lima")});
    if (!save.waitForStarted(test::kUiWaitMs)) return QStringLiteral("qvinfo set did not start: ") + save.errorString();
    const bool came = QTest::qWaitFor(
        [&] {
          return (!QueueFiles(dataFolder).isEmpty() && QFileInfo::exists(held)) || save.state() == QProcess::NotRunning;
        },
        test::kUiWaitMs);
    ::kill(static_cast<pid_t>(save.processId()), SIGKILL);
    save.waitForFinished(test::kUiWaitMs);
    // The kill of its parent ends it too; this is only for a parent that was gone before.
    const qint64 heldPid = test::ReadFile(held).trimmed().toLongLong();
    if (heldPid > 0) ::kill(static_cast<pid_t>(heldPid), SIGKILL);
    QFile::remove(standIn);
    if (QueueFiles(dataFolder).isEmpty() || !QFile::exists(held))
      return QStringLiteral("qvinfo set left no queue file or never started ExifTool (%1, exit %2): %3")
          .arg(came ? QStringLiteral("it ended first") : QStringLiteral("none within %1 s").arg(test::kUiWaitMs / 1000))
          .arg(save.exitCode())
          .arg(QString::fromUtf8(save.readAllStandardError()));
    return {};
  }

  // A window of the home whose map layer comes from the local server.
  std::unique_ptr<TfrmQuorvelMain> Window(const QTemporaryDir &home) {
    WriteMapLayers(home, "<item><type>tile</type><id>1</id><wms>false</wms><name>Local tiles</name><url>" +
                             FServer.Url().toUtf8() +
                             "/tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
                             "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>true</visible></item>");
    auto window = std::make_unique<TfrmQuorvelMain>(TestFolders(home));
    window->resize(1280, 800);
    return window;
  }

  static void Show(TfrmQuorvelMain &window) {
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), test::kUiWaitMs);
  }

  static void Settle(TfrmQuorvelMain &window) { QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs); }

  static QStringList ChangedFiles(TfrmQuorvelMain &window) {
    QStringList changed;
    TFileListModel &model = window.FileList().Model();
    for (int row = 0; row < model.ItemCount(); ++row) {
      TMyExplorerItem *item = model.Item(row);
      if (!item->IsFolder() && item->GetImageData().HasChanges()) changed << item->GetFilePath();
    }
    return changed;
  }

  static QByteArray HandOverText(const QStringList &arguments) {
    QByteArrayList bytes;
    for (const QString &argument : arguments) bytes << argument.toUtf8();
    return TStartupOptions::HandOverPayload(bytes);
  }

  // The map is on the photos: its centre among their positions, closer than the world view.
  static bool MapOnPhotos(TfrmQuorvelMain &window) {
    const TGoogleMap &map = window.MapHost()->View().Map();
    const TGeoCoordinate center = map.Center();
    return map.ZoomLevel() >= 10 && center.Latitude > 46.9 && center.Latitude < 47.1 && center.Longitude > 10.9 &&
           center.Longitude < 11.1;
  }

 private Q_SLOTS:
  void initTestCase() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(214, 236, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    FServer.AnyBody = png;
    QWebEngineProfile *profile = TMapView::Profile();
    profile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(profile));
  }

  void earlierChangesFollowTheAnswer_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancelSaves");
    QTest::newRow("Yes shows them as changed, and they save") << int(mrYes) << false;
    QTest::newRow("No discards them") << int(mrNo) << false;
    QTest::newRow("Cancel keeps them for the next start") << int(mrCancel) << false;
    QTest::newRow("Cancel, then a cancel of saves shows them") << int(mrCancel) << true;
  }

  void earlierChangesFollowTheAnswer() {
    QFETCH(int, answer);
    QFETCH(bool, cancelSaves);
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QStringList files = CopyPhotos(home.filePath(QStringLiteral("photos")), 12);
    QVERIFY(!files.isEmpty());
    const QString killed = KilledSave(data, files);
    QVERIFY2(killed.isEmpty(), qPrintable(killed));
    const test::TChildRun before = Cities(files);
    QVERIFY_CHILD_OK(before);
    const QStringList cities = Lines(before);
    QCOMPARE(cities.size(), files.size());
    QStringList unsaved;
    for (int i = 0; i < files.size(); ++i)
      if (cities[i] == QStringLiteral("-")) unsaved << files[i];
    QVERIFY(!unsaved.isEmpty());

    {
      auto window = Window(home);
      const int asked = FPrompter.Requests().size();
      FPrompter.Answer(answer);
      Show(*window);
      QCOMPARE(FPrompter.Requests().size(), asked + 1);
      const TPromptRequest &question = FPrompter.Requests().last();
      QVERIFY2(question.Text.startsWith(QStringLiteral("There are still ")), qPrintable(question.Text));
      QVERIFY(question.Text.contains(
          QStringLiteral("changed images not saved which have been\r\nedited in a last Quorvel session.")));
      QCOMPARE(question.Kind, mtConfirmation);
      const int offered = question.Text.section(u' ', 3, 3).toInt();
      QVERIFY(offered >= unsaved.size());
      Settle(*window);

      if (answer == mrYes) {
        QVERIFY(window->FileList().Model().IsCollectionMode());
        QCOMPARE(window->FileList().Model().ItemCount(), offered);
        QCOMPARE(ChangedFiles(*window).size(), offered);
        QCOMPARE(window->SaveQueue()->GetUnsavedCount(), 0);
        QAction *save = window->Action(QStringLiteral("acSaveChanges"));
        QVERIFY(save->isEnabled());
        // The copies from the queue file know no zones for their dates: the save asks once.
        WhenModal<TfrmTimeZoneSelection>([](TfrmTimeZoneSelection &form) { form.btnOk->click(); });
        save->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->SaveQueue()->GetPendingCount() == 0 && ChangedFiles(*window).isEmpty(), test::kUiWaitMs);
      } else {
        QVERIFY(!window->FileList().Model().IsCollectionMode());
        QCOMPARE(window->SaveQueue()->GetUnsavedCount(), answer == mrNo ? 0 : offered);
        if (cancelSaves) {
          // No file of them is listed: the cancel shows the unsaved files as a collection.
          window->Saving().SaveBar()->acSaveCancel->trigger();
          Settle(*window);
          QVERIFY(window->FileList().Model().IsCollectionMode());
          QCOMPARE(window->FileList().Model().ItemCount(), offered);
          QCOMPARE(window->SaveQueue()->GetUnsavedCount(), 0);
        } else {
          // A listed file takes over its earlier record: it shows as changed.
          QVERIFY(window->FileList().BrowseTo(home.filePath(QStringLiteral("photos"))));
          QTRY_VERIFY_WITH_TIMEOUT(window->FileList().Model().ItemCount() == files.size(), test::kUiWaitMs);
        }
        QCOMPARE(ChangedFiles(*window).size(), answer == mrNo ? 0 : offered);
      }
    }
    const test::TChildRun after = Cities(unsaved);
    QVERIFY_CHILD_OK(after);
    QCOMPARE(Lines(after), QStringList(unsaved.size(), answer == mrYes ? QStringLiteral("Lima") : QStringLiteral("-")));
    // Cancel left the queue files for the next start; the records taken over by the list are still in them.
    QCOMPARE(QueueFiles(data).isEmpty(), answer != mrCancel);
    if (answer == mrCancel) {
      auto again = Window(home);
      FPrompter.Answer(mrNo);
      Show(*again);
      QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("There are still ")));
    }
  }

  // Yes to the earlier changes keeps the files the command line names: they join the shown changes
  // and are selected.
  void earlierChangesKeepTheFilesOfTheCommandLine() {
    QTemporaryDir home;
    const QStringList files = CopyPhotos(home.filePath(QStringLiteral("photos")), 12);
    QVERIFY(!files.isEmpty());
    const QString killed = KilledSave(home.filePath(QStringLiteral("data")), files);
    QVERIFY2(killed.isEmpty(), qPrintable(killed));
    // A file the killed save never saw.
    const QStringList other = CopyPhotos(home.filePath(QStringLiteral("other")), 1);
    QVERIFY(!other.isEmpty());
    auto window = Window(home);
    const QStringList named{files.last(), other.first()};
    window->SetStartupArguments({named[0].toUtf8(), named[1].toUtf8()});
    FPrompter.Answer(mrYes);
    Show(*window);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("There are still ")));
    Settle(*window);
    QVERIFY(window->FileList().Model().IsCollectionMode());
    QTRY_VERIFY_WITH_TIMEOUT(window->StartupOptions().IsEmpty(), test::kUiWaitMs);
    QStringList selected = window->CurrentState().Selected;
    selected.sort();
    QStringList expected = named;
    expected.sort();
    QCOMPARE(selected, expected);
  }

  void aFolderArgumentSelectsOneFile_data() {
    QTest::addColumn<bool>("firstStart");
    QTest::newRow("later start") << false;
    QTest::newRow("first start, settings accepted") << true;
  }

  // A folder on the command line opens as any other, its first file alone selected; the first start's
  // settings dialog, accepted after the list stands, leaves that selection alone.
  void aFolderArgumentSelectsOneFile() {
    QFETCH(bool, firstStart);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("my photos"));
    const QStringList files = CopyPhotos(folder, 3);
    QVERIFY(!files.isEmpty());
    QVERIFY(test::WriteFile(home.filePath(QStringLiteral("data/Quorvel_beta/config.ini")),
                            QByteArray("[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\nOptionsShowOnStartup=0\n"
                                       "[Files]\nShowOptionsInitially=") +
                                (firstStart ? "1" : "0") + "\n"));
    auto window = Window(home);
    window->SetStartupArguments({folder.toUtf8()});
    window->SetShowStartDialogs(true);
    bool settingsShown = false;
    if (firstStart) {
      WhenModal<TfrmSettings>([&](TfrmSettings &dialog) {
        QTRY_VERIFY_WITH_TIMEOUT(!window->FileList().IsListing() && window->FileList().ItemRowCount() >= 3,
                                 test::kUiWaitMs);
        settingsShown = true;
        dialog.accept();
      });
      // The note on the write options that the dialog shows first.
      FPrompter.Answer(mrOk);
    }
    Show(*window);
    Settle(*window);
    QCOMPARE(settingsShown, firstStart);
    QTRY_VERIFY_WITH_TIMEOUT(window->StartupOptions().IsEmpty(), test::kUiWaitMs);
    Settle(*window);
    const QStringList selected = window->CurrentState().Selected;
    QCOMPARE(selected.size(), 1);
    QVERIFY(files.contains(selected[0]));
  }

  // A parameter file's option words are options as on the command line: its folder opens with every
  // file selected, and nothing is reported as an unknown argument.
  void aParameterFileSelectsAllOfItsFolder() {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("my photos"));
    const QStringList files = CopyPhotos(folder, 3);
    QVERIFY(!files.isEmpty());
    const QString parameters = home.filePath(QStringLiteral("QuorvelParams-test.txt"));
    QVERIFY(test::WriteFile(parameters, (folder + QStringLiteral("\r\n/SELECTALL\r\n")).toUtf8()));
    auto window = Window(home);
    window->SetStartupArguments({QStringLiteral("/PARAMS=\"%1\"").arg(parameters).toUtf8()});
    const int asked = FPrompter.Requests().size();
    Show(*window);
    Settle(*window);
    QTRY_VERIFY_WITH_TIMEOUT(window->StartupOptions().IsEmpty(), test::kUiWaitMs);
    Settle(*window);
    QStringList selected = window->CurrentState().Selected;
    selected.sort();
    QCOMPARE(selected, files);
    QCOMPARE(FPrompter.Requests().size(), asked);
  }

  // The settings choose what the window starts with: the about box with its start-up box, the current
  // collection, the named search as the filter, and the notice of an option that was switched off.
  void settingsChooseTheStart() {
    QTemporaryDir home;
    const QStringList files = CopyPhotos(home.filePath(QStringLiteral("photos")), 3);
    QVERIFY(!files.isEmpty());
    const QString data = home.filePath(QStringLiteral("data/Quorvel_beta"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/collections")));
    QFile collection(data + QStringLiteral("/collections/Two.txt"));
    QVERIFY(collection.open(QIODevice::WriteOnly));
    collection.write((files[0] + QStringLiteral("\n") + files[2] + QStringLiteral("\n")).toUtf8());
    collection.close();
    QFile config(data + QStringLiteral("/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\nOptionsShowOnStartup=1\n"
                 "[Files]\nShowOptionsInitially=0\nStartupFilter=2\nStartupFilterTemplate=Rated\n"
                 "[Data]\nTimeZoneSaveToExif=1\nTimeZoneSaveToExifResetted=0\n[Collections]\nCurrent=Two\n");
    config.close();
    {
      TSettings searches(TestFolders(home), MakeSettingsLists);
      searches.ImageSearch().Current->ParseText("(Rating >= 0)");
      searches.ImageSearch().StoreTemplate(QStringLiteral("Rated"));
      searches.ImageSearch().SaveToFile(searches.SearchFileName());
    }

    auto window = Window(home);
    window->SetShowStartDialogs(true);
    bool aboutShown = false;
    WhenModal<TfrmAboutNew>([&aboutShown](TfrmAboutNew &about) {
      aboutShown = about.cbtnShowSplashOnStartup->isVisible() && about.cbtnShowSplashOnStartup->isChecked();
      SaveWidgetPicture(&about, QStringLiteral("about_at_start"));
      about.cbtnShowSplashOnStartup->click();
      about.accept();
    });
    const int asked = FPrompter.Requests().size();
    FPrompter.Answer(mrOk);
    Show(*window);
    Settle(*window);
    QVERIFY(aboutShown);
    QVERIFY(!window->Settings().OptionsShowOnStartup);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    const QString notice = FPrompter.Requests().last().Text;
    QVERIFY2(notice.contains(QStringLiteral("\"Save Time Zone to Exif Data\"")), qPrintable(notice));
    QVERIFY(!notice.contains(QStringLiteral("Windows")));
    QVERIFY(!window->Settings().TimeZoneSaveToExif);
    QVERIFY(window->FileList().Model().IsCollectionMode());
    QCOMPARE(window->FileList().Model().ExplicitFiles(), QStringList({files[0], files[2]}));
    QCOMPARE(window->Settings().CurrentCollection, QStringLiteral("Two"));
    QVERIFY(window->Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QVERIFY(window->Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked());
  }

  void aComparisonShowsBothSidesWithTheLeftSelected_data() {
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<bool>("dialogInTheWay");
    QTest::newRow("on the command line") << true << false;
    QTest::newRow("handed over") << false << false;
    QTest::newRow("on the command line, the about box open at start") << true << true;
    QTest::newRow("handed over, a dialog opened before its turn") << false << true;
  }

  // The file manager's comparison: the left side (a folder) and the right side (a file of another
  // folder) come as one collection, the left side's files selected; a later hand-over is a list of
  // its own. A modal dialog open when the options' turn comes holds them until it closes.
  void aComparisonShowsBothSidesWithTheLeftSelected() {
    QFETCH(bool, atStart);
    QFETCH(bool, dialogInTheWay);
    QTemporaryDir home;
    const QString leftFolder = home.filePath(QStringLiteral("left"));
    const QStringList left = CopyPhotos(leftFolder, 2);
    const QStringList right = CopyPhotos(home.filePath(QStringLiteral("right")), 3);
    QVERIFY(!left.isEmpty() && !right.isEmpty());
    // As the file manager's entry writes it.
    const QString parameters = home.filePath(QStringLiteral("QuorvelParams-test.txt"));
    QFile file(parameters);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((leftFolder + QStringLiteral("\r\nCOMPARE\r\n") + right[1] + QStringLiteral("\r\n")).toUtf8());
    file.close();
    const QString argument = QStringLiteral("/PARAMS=\"%1\"").arg(parameters);

    if (atStart && dialogInTheWay) {
      QFile config(home.filePath(QStringLiteral("data/Quorvel_beta/config.ini")));
      QVERIFY(QDir().mkpath(QFileInfo(config).path()) && config.open(QIODevice::WriteOnly));
      config.write("[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\nOptionsShowOnStartup=1\n"
                   "[Files]\nShowOptionsInitially=0\n");
      config.close();
    }

    auto window = Window(home);
    // The dialog stays open until the options had their turn and the window has nothing else left to
    // do (so nothing else would run them again), and nothing of them ran.
    bool heldPastTheirTurn = false;
    const auto holdPastTheirTurn = [&window, &heldPastTheirTurn](QDialog &dialog) {
      heldPastTheirTurn = QTest::qWaitFor([&] { return window->IsSettled(); }, test::kUiWaitMs) &&
                          !window->StartupOptions().CompareDone;
      dialog.accept();
    };
    if (atStart) window->SetStartupArguments({argument.toUtf8()});
    if (atStart && dialogInTheWay) {
      window->SetShowStartDialogs(true);
      // A hidden map loads no page after the box, whose end would run the options again.
      window->Dock(QStringLiteral("aqdockMap"))->hide();
      WhenModal<TfrmAboutNew>(holdPastTheirTurn);
    }
    Show(*window);
    Settle(*window);
    if (!atStart) window->HandOver(HandOverText({argument}));
    if (!atStart && dialogInTheWay) {
      QDialog dialog(window.get());
      WhenModal<QDialog>(holdPastTheirTurn);
      dialog.exec();
    }
    QCOMPARE(heldPastTheirTurn, dialogInTheWay);
    QTRY_VERIFY_WITH_TIMEOUT(window->StartupOptions().CompareDone, test::kUiWaitMs);
    Settle(*window);
    QVERIFY(window->FileList().Model().IsCollectionMode());
    const auto sorted = [](QStringList paths) {
      paths.sort();
      return paths;
    };
    QCOMPARE(sorted(window->CurrentState().Items), sorted({left[0], left[1], right[1]}));
    QCOMPARE(sorted(window->CurrentState().Selected), sorted(left));
    QVERIFY(window->StartupOptions().CompareFiles.isEmpty());

    // Leaving the collection is confirmed.
    FPrompter.Answer(mrYes);
    window->HandOver(HandOverText({right[0], right[2]}));
    QTRY_VERIFY_WITH_TIMEOUT(sorted(window->CurrentState().Selected) == sorted({right[0], right[2]}), test::kUiWaitMs);
    Settle(*window);
    QVERIFY(!window->CurrentState().Items.contains(left[0]));
  }

  // "/LOADDIRTRACKS=OFF" keeps the tracks of the folder the start shows off the map; the folder opened
  // next shows its tracks as the settings say.
  void theFolderTracksOptionRulesOnlyTheStartFolder() {
    QTemporaryDir home;
    const QString first = home.filePath(QStringLiteral("first"));
    const QString second = home.filePath(QStringLiteral("second"));
    QVERIFY(!CopyPhotos(first, 1).isEmpty() && !CopyPhotos(second, 1).isEmpty());
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
    QVERIFY(test::WriteFile(first + QStringLiteral("/walk.gpx"), test::WalkGpx(start, 10, 60, 48.1, 11.5)));
    QVERIFY(test::WriteFile(second + QStringLiteral("/walk.gpx"), test::WalkGpx(start, 10, 60, 47.1, 11.5)));
    QVERIFY(test::WriteFile(home.filePath(QStringLiteral("data/Quorvel_beta/config.ini")),
                            "[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n[Files]\nShowOptionsInitially=0\n"
                            "LoadDirTracks=1\n"));
    auto window = Window(home);
    window->SetStartupArguments({"/LOADDIRTRACKS=OFF", first.toUtf8()});
    Show(*window);
    auto *panel = window->findChild<TTracksPanel *>();
    QVERIFY(panel);
    // -1 while the folder's track is not in the collection, else whether it is shown.
    const auto shown = [panel](const QString &folder) {
      for (const auto &track : panel->Tracks().Tracks)
        if (track->FileName == folder + QStringLiteral("/walk.gpx")) return int(track->Shown);
      return -1;
    };
    // A folder's tracks are shown, or not, as soon as they are read.
    QTRY_VERIFY_WITH_TIMEOUT(shown(first) >= 0, test::kUiWaitMs);
    Settle(*window);
    QCOMPARE(shown(first), 0);
    QVERIFY(window->FileList().BrowseTo(second));
    QTRY_VERIFY_WITH_TIMEOUT(shown(second) >= 0, test::kUiWaitMs);
    QCOMPARE(shown(second), 1);
  }

  // "/SHOWALLMARKERS=OFF" keeps the photos' markers off the map until the user asks for them.
  void showOnMapBringsTheMarkersTheStartKeptOff() {
    QTemporaryDir home;
    const QStringList files = CopyPhotos(home.filePath(QStringLiteral("photos")), 3);
    QVERIFY(!files.isEmpty());
    QVERIFY_CHILD_OK(Position(files));
    auto window = Window(home);
    window->SetStartupArguments({"/SHOWALLMARKERS=OFF", home.filePath(QStringLiteral("photos")).toUtf8()});
    Show(*window);
    QTRY_VERIFY_WITH_TIMEOUT(window->MapHost()->View().Map().IsReady(), test::kUiWaitMs);
    Settle(*window);
    QVERIFY(window->FileList().Counts().FilesMarkerShown <= 1);
    QAction *showOnMap = window->Action(QStringLiteral("acFilesShowOnMap"));
    QTRY_VERIFY_WITH_TIMEOUT(showOnMap->isEnabled(), test::kUiWaitMs);
    showOnMap->trigger();
    Settle(*window);
    QCOMPARE(window->FileList().Counts().FilesMarkerShown, 3);
  }

  void handOverEndsOnTheMap_data() {
    QTest::addColumn<bool>("whileBusy");
    QTest::newRow("before the map page is ready") << false;
    QTest::newRow("while the window is busy") << true;
  }

  void handOverEndsOnTheMap() {
    QFETCH(bool, whileBusy);
    QTemporaryDir home;
    const QStringList files = CopyPhotos(home.filePath(QStringLiteral("photos")), 3);
    QVERIFY(!files.isEmpty());
    QVERIFY_CHILD_OK(Position(files));
    auto window = Window(home);
    QDockWidget *map = window->Dock(QStringLiteral("aqdockMap"));
    if (!whileBusy) map->hide();
    Show(*window);
    if (whileBusy) QTRY_VERIFY_WITH_TIMEOUT(window->MapHost()->View().Map().IsReady(), test::kUiWaitMs);
    Settle(*window);
    QVERIFY(!MapOnPhotos(*window));

    if (whileBusy) QVERIFY(window->BeginBusy(0, QString()));
    window->HandOver(HandOverText({QStringLiteral("/SHOWMARKERS"), QStringLiteral("/ZOOM"), files[0], files[2]}));
    if (whileBusy) {
      // The options wait for the long operation to end.
      QTest::qWait(500);
      QVERIFY(window->StartupOptions().Zoom);
      window->EndBusy();
    } else {
      QVERIFY(!window->MapHost()->View().Map().IsReady());
    }
    QTRY_VERIFY_WITH_TIMEOUT(map->isVisible(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window->StartupOptions().Zoom, test::kUiWaitMs);
    Settle(*window);
    QTRY_VERIFY_WITH_TIMEOUT(MapOnPhotos(*window), test::kUiWaitMs);
    QCOMPARE(window->CurrentState().Selected, QStringList({files[0], files[2]}));
    // The zoom came last: the map following the focused file did not move the other one away.
    Settle(*window);
    TGoogleMap &shown = window->MapHost()->View().Map();
    QVERIFY(shown.IsPositionInView(47.0, 11.0, 0));
    QVERIFY(shown.IsPositionInView(47.02, 11.02, 0));
    // Nothing is left to run again when a later busy spell ends.
    QVERIFY(window->StartupOptions().IsEmpty());
  }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(StartupWindowTest, quorvel::RunMapPageTest<quorvel::StartupWindowTest>)

#include "StartupWindowTest.moc"
