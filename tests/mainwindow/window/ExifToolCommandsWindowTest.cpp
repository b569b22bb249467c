#include "../../support/LocalHttpServer.h"
#include "../../support/WidgetPictures.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "exiftool/ExifToolCommandSettings.h"
#include "exiftool/ui/ExifToolCommandExecuteDialog.h"
#include "exiftool/ui/ExifToolCommandResult.h"
#include "exiftool/ui/ExifToolUpdate.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "support/TestMain.h"
#include "support/UiClicks.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quorvel;

namespace {

QStringList Texts(const QMenu *menu) {
  QStringList texts;
  for (const QAction *action : menu->actions()) {
    if (action->isSeparator()) texts << QStringLiteral("-");
    else if (action->isVisible()) texts << (action->menu() ? QStringLiteral(">") : QString()) + action->text();
  }
  return texts;
}

QByteArray Feed(const char *newest) {
  return QByteArray("<?xml version=\"1.0\"?><rss><channel><title>ExifTool Updates</title><item><title>Version ") +
         newest +
         "</title><description>&lt;li&gt;Something new</description><pubDate>Tue, 10 Nov 2026 13:00:00 +0100</pubDate>"
         "<enclosure url=\"http://127.0.0.1:1/exiftool.zip\" length=\"10\"/></item></channel></rss>";
}

// A release feed served on 127.0.0.1 that the program reads while this lives; without it the program
// would ask ExifTool's own feed on the internet.
class TLocalFeed {
 public:
  explicit TLocalFeed(const char *newest) : FKept(qgetenv("QUORVEL_EXIFTOOL_FEED_URL")) {
    Server.SetBody("/rss.xml", Feed(newest));
    qputenv("QUORVEL_EXIFTOOL_FEED_URL", Server.Url(QStringLiteral("/rss.xml")).toUtf8());
  }
  ~TLocalFeed() { qputenv("QUORVEL_EXIFTOOL_FEED_URL", FKept); }

  test::TLocalHttpServer Server;

 private:
  QByteArray FKept;
};

}  // namespace

class ExifToolCommandsWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void theMenuListsTheCommandsByCategoryAndRunsAReadingOne() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
    QCOMPARE(commands.Count(), 6);  // the defaults of a first start
    commands.Clear();
    commands.AddCommand(QStringLiteral("Export"), QStringLiteral("A"), {}, QStringLiteral("-csv\r\n-FileName"), false, false, {}, {});
    commands.AddCommand(QStringLiteral("Export"), QStringLiteral("B"), {}, QStringLiteral("-csv\r\n-Model"), false, false, {}, {});
    commands.AddCommand(QString(), QStringLiteral("C"), {}, QStringLiteral("-s\r\n-GPSLatitude"), false, false, {}, {});
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));

    window.FileList().ClearFileSelection();
    QMenu *menu = window.Menu(QStringLiteral("subExifToolCommands"));
    QVERIFY(menu);
    QVERIFY(window.Menu(QStringLiteral("mnuImages"))->actions().contains(menu->menuAction()));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(Texts(menu), (QStringList{QStringLiteral("C"), QStringLiteral(">Export"), QStringLiteral("-"),
                                       QStringLiteral("Edit ExifTool Commands...")}));
    QCOMPARE(Texts(menu->actions().at(1)->menu()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(!menu->actions().at(0)->isEnabled());  // nothing selected

    window.FileList().FocusFileByPath(photos.filePath(QStringLiteral("b.jpg")));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(Texts(menu).size(), 4);
    QAction *c = menu->actions().at(0);
    QVERIFY(c->isEnabled());

    int refreshed = 0;
    connect(window.Action(QStringLiteral("acRefreshSelectedFiles")), &QAction::triggered, this, [&refreshed] { ++refreshed; });
    QString output;
    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { dialog.btnOk->click(); });
    WhenModal<TfrmExifToolCommandResult>([&output](TfrmExifToolCommandResult &result) {
      output = result.memOutput->toPlainText();
      result.accept();
    });
    c->trigger();
    QVERIFY(output.startsWith(QStringLiteral("GPSLatitude")));
    QCOMPARE(refreshed, 0);
    QVERIFY(prompter.Requests().isEmpty());
  }

  void theRecordsNoticeOfAWritingCommandFollowsTheRereadOfWhatItWrote() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
    commands.Clear();
    commands.AddCommand(QString(), QStringLiteral("Rate"), {}, QStringLiteral("-overwrite_original\r\n-XMP:Rating=3"), true,
                        false, {}, {});
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    TMyExplorerItem *item = window.FileList().FocusFileByPath(photos.filePath(QStringLiteral("a.jpg")));
    QVERIFY(item);
    const TImageDataPtr record = item->GetImageDataPtr();
    QVERIFY(record->GetRating(TImageDataItemType::Rating) != 3);
    // Each notice of the record comes after the list reported it read again.
    const int readsBefore = window.ImageData().ImageDataReads().Count();
    QList<int> noticed;
    window.Context().AddRecordsListener([&](const TRecordsChange &change) {
      if (change.Concerns(record.get()))
        noticed << (window.ImageData().ImageDataReads().Count() > readsBefore ? record->GetRating(TImageDataItemType::Rating) : -1);
    });
    QMenu *menu = window.Menu(QStringLiteral("subExifToolCommands"));
    Q_EMIT menu->aboutToShow();
    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { dialog.btnOk->click(); });
    WhenModal<TfrmExifToolCommandResult>([](TfrmExifToolCommandResult &result) { result.accept(); });
    menu->actions().at(0)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!noticed.isEmpty(), test::kUiWaitMs);
    QCOMPARE(noticed, QList<int>{3});
    QVERIFY(prompter.Requests().isEmpty());
  }

  // A writing command on every file of a collection has them all read again, not only the focused one
  // that the panels show: the status tells no reading left, and the window settles.
  void aWritingCommandOnACollectionLeavesNoFileUnread() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.filePath(QStringLiteral("a")), {"1.jpg"}, QStringLiteral("GPS.jpg")) +
                              test::CopyPhotos(photos.filePath(QStringLiteral("b")), {"2.jpg"}, QStringLiteral("GPS.jpg"));
    QCOMPARE(files.size(), 2);
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
    commands.Clear();
    commands.AddCommand(QString(), QStringLiteral("Rate"), {}, QStringLiteral("-overwrite_original\r\n-XMP:Rating=3"), true,
                        false, {}, {});
    window.SetStartupArguments({files[0].toUtf8(), files[1].toUtf8()});
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && list.Model().IsCollectionMode() && list.AllRecordsRead(), test::kUiWaitMs);
    QAbstractItemView *view = list.CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, 2, test::kUiWaitMs);

    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { QTest::mouseClick(dialog.btnOk, Qt::LeftButton); });
    WhenModal<TfrmExifToolCommandResult>([](TfrmExifToolCommandResult &result) { QTest::mouseClick(result.btnOk, Qt::LeftButton); });
    QMenu *images = window.Menu(QStringLiteral("mnuImages"));
    QMenu *commandsMenu = window.Menu(QStringLiteral("subExifToolCommands"));
    QVERIFY(test::OpenMenuBarMenu(window.menuBar(), images));
    test::ClickMenuItem(*images, commandsMenu->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(commandsMenu, test::kUiWaitMs));
    test::ClickMenuItem(*commandsMenu, commandsMenu->actions().at(0));

    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QVERIFY2(!window.CurrentState().Status.contains(QStringLiteral("Reading")), qPrintable(window.CurrentState().Status));
    for (const QString &file : files) QCOMPARE(list.FocusFileByPath(file)->GetImageData().GetRating(TImageDataItemType::Rating), 3);
    QVERIFY(prompter.Requests().isEmpty());
  }

  void aNewerReleaseIsNoticedOnceAtStartAndNotAfterItWasSetAside() {
    TLocalFeed feed("99.50");
    QTemporaryDir home;
    QTemporaryDir photos;
    int notices = 0;
    {
      TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
      WhenModal<TfrmExifToolUpdate>([&notices](TfrmExifToolUpdate &dialog) {
        ++notices;
        QVERIFY(dialog.cbtnIgnoreCurrentUpdateVersion->isVisible());
        SaveWidgetPicture(&dialog, QStringLiteral("exiftool_update_at_start"));
        dialog.cbtnIgnoreCurrentUpdateVersion->setChecked(true);
        dialog.accept();
      });
      QVERIFY(OpenFolderInWindow(window, photos.path(), 0));
      QVERIFY(QTest::qWaitFor([&] { return window.Action(QStringLiteral("acExifTool"))->isEnabled(); }, test::kUiWaitMs));
      QVERIFY(QTest::qWaitFor([&] { return notices == 1; }, test::kUiWaitMs));
      QCOMPARE(window.Settings().IgnoreUpdateVersion, QStringLiteral("99.50"));
    }
    {
      TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
      QCOMPARE(window.Settings().IgnoreUpdateVersion, QStringLiteral("99.50"));
      // Closes whatever shows while this window lives, so that nothing waits for a notice that is not
      // to come and catches a later test's.
      TModalCatcher catcher;
      QVERIFY(OpenFolderInWindow(window, photos.path(), 0));
      QVERIFY(QTest::qWaitFor([&] { return window.Action(QStringLiteral("acExifTool"))->isEnabled(); }, test::kUiWaitMs));
      QTest::qWait(300);
      QVERIFY2(!catcher.Shown.contains(QStringLiteral("quorvel::TfrmExifToolUpdate")), qPrintable(catcher.Shown.join(u' ')));
      QCOMPARE(notices, 1);
    }
    QVERIFY(!feed.Server.Requests.isEmpty());
    for (const QByteArray &target : feed.Server.Requests) QCOMPARE(target, QByteArray("/rss.xml"));
  }

  // With the automatic check off the start asks the feed nothing; the notice from the menu reads it all
  // the same, keeps the release set aside when Esc closes it and writes it to the settings file at once:
  // a program that is killed afterwards does not offer it again.
  void theNoticeFromTheMenuReadsTheFeedAndKeepsItsChoiceAtOnce() {
    TLocalFeed feed("99.60");
    QTemporaryDir home;
    QTemporaryDir photos;
    const QString configFile = home.filePath(QStringLiteral("data/Quorvel_beta/config.ini"));
    QVERIFY(test::WriteFile(configFile, "[Misc]\r\nAutocheckForExifToolUpdate=0\r\n"));
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 0));
    QVERIFY(QTest::qWaitFor([&] { return window.Action(QStringLiteral("acExifTool"))->isEnabled(); }, test::kUiWaitMs));
    QVERIFY(feed.Server.Requests.isEmpty());
    int notices = 0;
    WhenModal<TfrmExifToolUpdate>([&notices](TfrmExifToolUpdate &dialog) {
      ++notices;
      dialog.cbtnIgnoreCurrentUpdateVersion->setChecked(true);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    window.Action(QStringLiteral("acExifTool"))->trigger();
    QCOMPARE(notices, 1);
    QCOMPARE(feed.Server.Requests, QList<QByteArray>{"/rss.xml"});
    QCOMPARE(window.Settings().IgnoreUpdateVersion, QStringLiteral("99.60"));
    QFile config(configFile);
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(config.readAll().contains("IgnoreUpdateVersion=99.60"));
  }
};

QUORVEL_TEST_MAIN(ExifToolCommandsWindowTest)
#include "ExifToolCommandsWindowTest.moc"
