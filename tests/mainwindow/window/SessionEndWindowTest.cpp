// The window ended by the system: a child process runs the window as the program does (its own
// application object, the end signals caught), makes a favourite, a search template and a layout
// change through the window's dialogs and commands, and rates a photo without saving it. Sent SIGTERM,
// SIGHUP or SIGINT it ends as a close without questions does; sent SIGKILL it keeps what the dialogs'
// Ok stored. The next start, in this process, shows what was kept and offers the rating.
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/QuorvelApplication.h"
#include "mainwindow/window/ui/SessionEnd.h"
#include "map/ui/MapEditPanel.h"
#include "platform/ExitSignals.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "settings/Settings.h"
#include "support/QueueFileNames.h"
#include "support/ReadFile.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace quorvel;

namespace {

// The folders of the home the child and the next start share.
TSettingsFolders HomeOf(const QString &home) {
  return test::HomeFolders(home, {.Documents = QStringLiteral("Documents"), .AppData = QStringLiteral("data")});
}

QString DataFolder(const QString &home) { return home + QStringLiteral("/data/Quorvel_beta/"); }

// Questions in the child are written to its output, where the test finds them, and answered as Esc
// answers them: nothing in its run is to ask anything.
class TTellingPrompter : public TPrompter {
 public:
  int Show(const TPromptRequest &request) override {
    std::printf("asked: %s\n", qUtf8Printable(request.Text));
    std::fflush(stdout);
    if (request.Buttons & mbCancel) return mrCancel;
    return (request.Buttons & mbNo) ? mrNo : mrOk;
  }
};

// The child: HOME PHOTOS [dialog|quit]. Makes the changes, writes "ready" and waits for its end; with
// "dialog", a layout dialog is open and typed into when it writes "ready"; with "quit", it then quits as
// the toolkit does at the session manager's end of the session.
int RunChild(int argc, char *argv[]) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TQuorvelApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 3) return 2;
  const QString photos = arguments[2];
  const QString mode = arguments.value(3);
  TExitSignals signals;
  TTellingPrompter prompter;
  SetPrompter(&prompter);
  int exitCode = 0;
  {
    TfrmQuorvelMain window(HomeOf(arguments[1]));
    new TSessionEnd(window, signals);
    if (!OpenFolderInWindow(window, photos, 2)) return 3;

    // A favourite made on the map, confirmed with Ok.
    WhenModal<TfrmLocationFavorites>([](TfrmLocationFavorites &dialog) { dialog.btnOk->click(); });
    window.MapHost()->EditPanel().AddFavoriteFromObject(QStringLiteral("Hut"), QStringLiteral("-1"), {48.2, 11.2});
    // A search template, stored by the search dialog and confirmed with its Ok.
    WhenModal<TfrmSearch>([](TfrmSearch &dialog) {
      dialog.EditConditionText = [](QWidget *, const QString &, QString &text) {
        text = QStringLiteral("(City = 'Nice')");
        return true;
      };
      dialog.AskTemplateName = [](QWidget *, const QString &, const QString &, QString &name, const QStringList &) {
        name = QStringLiteral("Beach");
        return true;
      };
      dialog.btnEditAsText->click();
      dialog.btnTemplateAdd->click();
      dialog.btnOk->click();
    });
    window.Action(QStringLiteral("acFilesSearch"))->trigger();
    const QString searches = window.Settings().SearchFileName();
    if (!QTest::qWaitFor([&] { return test::ReadFile(searches).contains("Beach"); }, test::kUiWaitMs)) {
      std::printf("the search template was not written\n");
      return 5;
    }
    // The map panel closed: no dialog, and yet on disk once the change has come to rest.
    const QString layouts = window.Settings().DataFolder() + QStringLiteral("layouts.dat");
    const QByteArray before = test::ReadFile(layouts);
    window.Action(QStringLiteral("acViewDockMap"))->trigger();
    if (!QTest::qWaitFor([&] { return test::ReadFile(layouts) != before; }, test::kUiWaitMs)) {
      std::printf("the closed panel was not written\n");
      return 5;
    }
    // A photo rated, not saved.
    window.FileList().FocusFileByPath(photos + QStringLiteral("/a.jpg"));
    QAction *rate = window.Action(QStringLiteral("acFilesRating3"));
    if (!QTest::qWaitFor([&] { return rate->isEnabled(); }, test::kUiWaitMs)) return 4;
    rate->trigger();

    const auto ready = [] {
      std::printf("ready\n");
      std::fflush(stdout);
    };
    if (mode == QStringLiteral("dialog")) {
      WhenModal<TfrmLayoutsAdd>([ready](TfrmLayoutsAdd &dialog) {
        QTest::keyClicks(dialog.coName, QStringLiteral("Unsaved"));
        ready();
      });
      QTimer::singleShot(0, window.Action(QStringLiteral("acViewAddLayout")), &QAction::trigger);
    } else {
      ready();
      if (mode == QStringLiteral("quit")) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    exitCode = QApplication::exec();
  }
  SetPrompter(nullptr);
  return exitCode;
}

[[maybe_unused]] const bool kChildRegistered = test::RegisterTestMain("SessionEndWindowChild", &RunChild);

}  // namespace

class SessionEndWindowTest : public QObject {
  Q_OBJECT

  TScriptedPrompter FPrompter;

  // A home with two photos to show; false when it could not be made.
  static bool MakeHome(const QTemporaryDir &home) {
    return QDir().mkpath(home.filePath(QStringLiteral("photos"))) &&
           QFile::copy(test::kPhoto, home.filePath(QStringLiteral("photos/a.jpg"))) &&
           QFile::copy(test::kPhoto, home.filePath(QStringLiteral("photos/b.jpg")));
  }

  // Starts the child on the home and waits until it has made its changes.
  static bool StartChild(QProcess &child, const QTemporaryDir &home, const QString &mode = QString()) {
    const QStringList arguments{QStringLiteral("SessionEndWindowChild"), home.path(), home.filePath(QStringLiteral("photos")),
                                mode};
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const QDeadlineTimer deadline(test::kUiWaitMs * 4);
    QByteArray output;
    while (!output.contains("ready\n") && child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
      child.waitForReadyRead(100);
      output += child.readAllStandardOutput();
    }
    if (!output.contains("ready\n")) qWarning("child output: %s", output.constData());
    return output.contains("ready\n");
  }

  // Ends the child with the signal (none: it ends by itself) and waits a bounded time; its output after
  // "ready".
  static QByteArray EndChild(QProcess &child, int signal) {
    if (signal != 0) ::kill(static_cast<pid_t>(child.processId()), signal);
    if (!child.waitForFinished(test::kUiWaitMs * 4)) {
      child.kill();
      child.waitForFinished(test::kUiWaitMs);
    }
    return child.readAllStandardOutput();
  }

  static bool FileHolds(const QString &path, const QByteArray &text) { return test::ReadFile(path).contains(text); }

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void theSystemsEndIsACloseWithoutQuestions_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("mode");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QString();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QString();
    QTest::newRow("SIGINT while a dialog is open") << int(SIGINT) << QStringLiteral("dialog");
    QTest::newRow("the toolkit's quit at the session's end") << 0 << QStringLiteral("quit");
  }

  void theSystemsEndIsACloseWithoutQuestions() {
    QFETCH(int, signal);
    QFETCH(QString, mode);
    QTemporaryDir home;
    QVERIFY(MakeHome(home));
    QProcess child;
    QVERIFY(StartChild(child, home, mode));
    const QByteArray output = EndChild(child, signal);
    QVERIFY2(!output.contains("asked: "), output.constData());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    // The files are whole: the next start reads each of them.
    const QString data = DataFolder(home.path());
    for (const char *name : {"config.ini", "favorites.xml", "search.xml", "layouts.dat", "map_layers.xml"})
      QVERIFY2(QFileInfo(data + QLatin1String(name)).size() > 0, name);
    FPrompter.Answer(mrYes);
    const qsizetype asked = FPrompter.Requests().size();
    TfrmQuorvelMain window(HomeOf(home.path()));
    ShowWindowReady(window);
    SettleWindow(window);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY2(FPrompter.Requests().last().Text.startsWith(QStringLiteral("There are still 1 changed images")),
             qPrintable(FPrompter.Requests().last().Text));
    TMyExplorerItem *rated = window.FileList().FocusFileByPath(home.filePath(QStringLiteral("photos/a.jpg")));
    QVERIFY(rated && rated->HasRecord());
    QCOMPARE(rated->GetImageData().GetRating(TImageDataItemType::Rating), 3);
    QVERIFY(rated->GetImageData().HasChanges());

    QVERIFY(window.Settings().LocationFavorites().IndexOfName(QStringLiteral("Hut")) >= 0);
    QVERIFY(window.Settings().ImageSearch().GetTemplateByName(QStringLiteral("Beach")));
    QVERIFY(window.Dock(QStringLiteral("aqdockMap"))->isHidden());
    // The open dialog's name was never confirmed.
    QCOMPARE(window.Layouts().Layouts().GetCount(), 0);
  }

  // The session manager's save request: with leave to ask, the close's question about the changes, whose
  // Cancel has the manager cancel the session's end; without, no question, and the changes are kept for
  // the next start. When the session is to end, the settings and lists are written at once: it may end
  // without the window's close. A request that did not end the session leaves the program as it was.
  void theSessionManagersSaveRequest_data() {
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<int>("answer");  // mrNone: nothing is to be asked
    QTest::addColumn<bool>("sessionEnds");
    QTest::addColumn<bool>("kept");
    QTest::newRow("asked, the user stays") << true << int(mrCancel) << false << false;
    QTest::newRow("asked, the user declines the changes") << true << int(mrNo) << true << false;
    QTest::newRow("not to ask") << false << int(mrNone) << true << true;
  }

  void theSessionManagersSaveRequest() {
    QFETCH(bool, interaction);
    QFETCH(int, answer);
    QFETCH(bool, sessionEnds);
    QFETCH(bool, kept);
    QTemporaryDir home;
    QVERIFY(MakeHome(home));
    const QString rated = home.filePath(QStringLiteral("photos/a.jpg"));
    TExitSignals signals;
    TfrmQuorvelMain window(HomeOf(home.path()));
    auto *end = new TSessionEnd(window, signals);
    QVERIFY(OpenFolderInWindow(window, home.filePath(QStringLiteral("photos")), 2));
    window.FileList().FocusFileByPath(rated);
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesRating3"))->isEnabled(), test::kUiWaitMs);
    window.Action(QStringLiteral("acFilesRating3"))->trigger();

    const qsizetype asked = FPrompter.Requests().size();
    if (answer != mrNone) FPrompter.Answer(answer);
    QCOMPARE(end->CommitData(interaction), sessionEnds);
    QCOMPARE(FPrompter.Requests().size(), asked + (answer != mrNone ? 1 : 0));
    if (answer != mrNone)
      QVERIFY2(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")),
               qPrintable(FPrompter.Requests().last().Text));
    QCOMPARE(test::QueueFileNames(window.SaveQueue()->GetSessionFileName()).contains(rated), kept);
    // The window's placement is written only with the window's state.
    TSettings written(HomeOf(home.path()), MakeSettingsLists);
    written.Load();
    QCOMPARE(!written.WindowGeometry.isEmpty(), sessionEnds);

    // The request was a checkpoint: the program goes on, and the answer held for that end of the session
    // only. A later signal keeps the changes for the next start; a close asks about them again.
    window.Saving().KeepChangesForNextRun();
    QVERIFY(test::QueueFileNames(window.SaveQueue()->GetSessionFileName()).contains(rated));
    FPrompter.Answer(mrCancel);
    QVERIFY(!window.close());
    QCOMPARE(FPrompter.Requests().size(), asked + (answer != mrNone ? 2 : 1));
    QVERIFY2(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")),
             qPrintable(FPrompter.Requests().last().Text));
  }

  // KILL cannot be caught: what the dialogs' Ok stored is on disk before it comes.
  void aKillKeepsWhatTheDialogsOkStored() {
    QTemporaryDir home;
    QVERIFY(MakeHome(home));
    QProcess child;
    QVERIFY(StartChild(child, home));
    const QString data = DataFolder(home.path());
    // Written as the changes were made, without the window's end.
    QTRY_VERIFY_WITH_TIMEOUT(FileHolds(data + QStringLiteral("favorites.xml"), "Hut") &&
                                 FileHolds(data + QStringLiteral("search.xml"), "Beach"),
                             test::kUiWaitMs);
    EndChild(child, SIGKILL);

    TfrmQuorvelMain window(HomeOf(home.path()));
    ShowWindowReady(window);
    QVERIFY(window.Settings().LocationFavorites().IndexOfName(QStringLiteral("Hut")) >= 0);
    QVERIFY(window.Settings().ImageSearch().GetTemplateByName(QStringLiteral("Beach")));
    QVERIFY(window.Dock(QStringLiteral("aqdockMap"))->isHidden());
  }
};

QUORVEL_TEST_MAIN(SessionEndWindowTest)
#include "SessionEndWindowTest.moc"
