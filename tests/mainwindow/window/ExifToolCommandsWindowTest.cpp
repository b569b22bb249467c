/*
 * Drives the main window through its menus and dialogs to check the ExifTool commands and the
 * notice of a newer ExifTool release. A command test puts its own commands into the window's
 * templates, selects files, arms handlers for the modal dialogs to come and only then triggers the
 * menu entry. The outcome is read from the dialogs' texts, the records in the file list or the
 * tags in the files on disk. The release tests serve a feed on this machine, which must be up
 * before the window is made. Where a scripted prompter is used, the number of questions asked is
 * part of the result.
 */
#include "../../support/ChildRun.h"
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
#include "exiftool/ui/SaveReportDialog.h"
#include "exiftool/ui/ShowFilesGrid.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "support/TestMain.h"
#include "support/UiClicks.h"
#include "support/WriteFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quorvel;

namespace {

// Turns a menu into plain strings so that its whole content can be compared at once: a separator
// becomes "-", a submenu gets ">" before its title and a hidden action is left out. Submenus are
// not descended into; a caller passes the submenu itself to see its entries.
QStringList Texts(const QMenu *menu) {
  QStringList texts;
  for (const QAction *action : menu->actions()) {
    // Separators are recognised before visibility is looked at, so a hidden one would still be
    // listed.
    if (action->isSeparator()) texts << QStringLiteral("-");
    else if (action->isVisible()) texts << (action->menu() ? QStringLiteral(">") : QString()) + action->text();
  }
  return texts;
}

// Builds a feed with one release of the given version. The list tag in the description is escaped
// so that it stays text within the XML, and the download address is on this machine, so following
// it would not reach the internet.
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
  // The former value is kept in the initialiser list, before the body overwrites the variable, and
  // the page is in place before its address is published. Make an instance before the window that
  // is to read the feed, as both release tests do.
  explicit TLocalFeed(const char *newest) : FKept(qgetenv("QUORVEL_EXIFTOOL_FEED_URL")) {
    Server.SetBody("/rss.xml", Feed(newest));
    qputenv("QUORVEL_EXIFTOOL_FEED_URL", Server.Url(QStringLiteral("/rss.xml")).toUtf8());
  }
  // Puts the former value back, so that a later test does not look for a server that is gone.
  ~TLocalFeed() { qputenv("QUORVEL_EXIFTOOL_FEED_URL", FKept); }

  // Public so that a test can check from its Requests whether the program asked at all, and for
  // which path.
  test::TLocalHttpServer Server;

 private:
  QByteArray FKept;
};

// Selects the listed items of the paths as a user does: a click on the first, Ctrl+clicks on the others.
bool ClickRows(TfrmQuorvelMain &window, const QStringList &paths) {
  // Returns false when a path is not listed, or when the rows selected at the end are not exactly
  // those of the paths. With no paths nothing is clicked, and the result is true only if nothing
  // was selected already.
  TFileListPanel &list = window.FileList();
  QAbstractItemView *view = list.CurrentView();
  for (const QString &path : paths) {
    int row = 0;
    while (row < list.ItemRowCount() && list.ItemAtRow(row)->GetFilePath() != path) ++row;
    if (row == list.ItemRowCount()) return false;
    // Scrolling has to come before visualRect(): the rectangle is in viewport coordinates, so it
    // moves with the scroll position, and a row out of view has no point in the viewport to click.
    view->scrollTo(view->model()->index(row, 0));
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // The plain click on the first path replaces whatever was selected before; the Ctrl+clicks add
    // to it. A path that repeated the first would start the selection over.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, path == paths.first() ? Qt::NoModifier : Qt::ControlModifier,
                      cell.center());
  }
  // Checked both ways: a row of the paths that is not selected fails, and so does a selected row
  // that is not among them.
  for (int row = 0; row < list.ItemRowCount(); ++row)
    if (list.IsRowSelected(row) != paths.contains(list.ItemAtRow(row)->GetFilePath())) return false;
  return true;
}

// The window's one user command: it writes rating 3 into the files it runs on.
void UseOnlyTheRatingCommand(TfrmQuorvelMain &window) {
  TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
  // Also drops the default commands, so the rating command is the first action of the menu and the
  // tests can reach it with at(0).
  commands.Clear();
  // The empty category puts the command straight into the menu instead of a submenu. The arguments
  // stand one to a line, separated by CR LF. The flag after them is true here, while the commands
  // that only read pass false.
  commands.AddCommand(QString(), QStringLiteral("Rate"), {}, QStringLiteral("-overwrite_original\r\n-XMP:Rating=3"), true,
                      false, {}, {});
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first. Each test
// makes its own home and photo folders, so neither settings nor files carry over from one test to
// the next.
class ExifToolCommandsWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Test mode moves the standard paths to locations of their own, away from the settings and data
  // of the user who runs the tests.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void theMenuListsTheCommandsByCategoryAndRunsAReadingOne() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
    QTemporaryDir home;
    // Declared before the window and so destroyed after it: the prompter and the home folder
    // outlast the window that uses them.
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
    QCOMPARE(commands.Count(), 6);  // the defaults of a first start
    commands.Clear();
    commands.AddCommand(QStringLiteral("Export"), QStringLiteral("A"), {}, QStringLiteral("-csv\r\n-FileName"), false, false, {}, {});
    commands.AddCommand(QStringLiteral("Export"), QStringLiteral("B"), {}, QStringLiteral("-csv\r\n-Model"), false, false, {}, {});
    // Added last, yet expected first in the menu: a command without a category stands before the
    // category submenus.
    commands.AddCommand(QString(), QStringLiteral("C"), {}, QStringLiteral("-s\r\n-GPSLatitude"), false, false, {}, {});
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));

    window.FileList().ClearFileSelection();
    QMenu *menu = window.Menu(QStringLiteral("subExifToolCommands"));
    QVERIFY(menu);
    QVERIFY(window.Menu(QStringLiteral("mnuImages"))->actions().contains(menu->menuAction()));
    // The menu is never opened on screen here, so the signal is sent by hand; its entries and
    // their enabled state are read only afterwards.
    Q_EMIT menu->aboutToShow();
    QCOMPARE(Texts(menu), (QStringList{QStringLiteral("C"), QStringLiteral(">Export"), QStringLiteral("-"),
                                       QStringLiteral("Edit ExifTool Commands...")}));
    QCOMPARE(Texts(menu->actions().at(1)->menu()), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(!menu->actions().at(0)->isEnabled());  // nothing selected

    window.FileList().FocusFileByPath(photos.filePath(QStringLiteral("b.jpg")));
    // The selection has changed since the last signal, so it is sent again. The four entries are
    // C, the Export submenu, the separator and the edit command; a menu that added to its old
    // entries would show more.
    Q_EMIT menu->aboutToShow();
    QCOMPARE(Texts(menu).size(), 4);
    // Fetched after the second signal, so that the test does not hold on to an action from the
    // first one.
    QAction *c = menu->actions().at(0);
    QVERIFY(c->isEnabled());

    // Counts how often the refresh of the selected files is triggered. A command that only reads
    // leaves the files as they were, so the count has to stay at 0.
    int refreshed = 0;
    connect(window.Action(QStringLiteral("acRefreshSelectedFiles")), &QAction::triggered, this, [&refreshed] { ++refreshed; });
    QString output;
    // Both handlers are armed before the trigger, because the dialogs are modal: the output is
    // checked right after trigger() with no further wait.
    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { dialog.btnOk->click(); });
    WhenModal<TfrmExifToolCommandResult>([&output](TfrmExifToolCommandResult &result) {
      output = result.memOutput->toPlainText();
      result.accept();
    });
    c->trigger();
    // With -s ExifTool prints the tag's name instead of its description, and for a single file no
    // header line with the file's name, so the output begins with the tag.
    QVERIFY(output.startsWith(QStringLiteral("GPSLatitude")));
    QCOMPARE(refreshed, 0);
    QVERIFY(prompter.Requests().isEmpty());
  }

  // A folder selected beside a photo reaches a command: the image files in it are found (with those of
  // its subfolders when asked), only those the window's filter lets through, listed in the files grid
  // and processed with the photo.
  void aSelectedFolderBringsItsImageFilesToTheCommand() {
    struct Case {
      const char *name;
      bool positionFilter;  // only photos with a position
      int folderFiles;
      int total;  // with the subfolders
      QStringList processed;
    };
    // The folder trip holds b.jpg and c.jpg, its subfolder holds d.jpg, and a.jpg is selected
    // beside it. Without a filter that is 2 files in the folder and 1 + 2 + 1 = 4 in all. The
    // filter drops c.jpg, the one copy of another sample, which leaves 1 and 3.
    const Case cases[] = {
        {"no filter", false, 2, 4, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}},
        {"photos with a position", true, 1, 3, {"a.jpg", "b.jpg", "d.jpg"}},
    };
    for (const Case &c : cases) {
      QTemporaryDir photos;
      const QString trip = photos.filePath(QStringLiteral("trip"));
      QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
      QVERIFY(!test::CopyPhotos(trip, {"b.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
      QVERIFY(!test::CopyPhotos(trip, {"c.jpg"}, QStringLiteral("Canon.jpg")).isEmpty());
      QVERIFY(!test::CopyPhotos(trip + QStringLiteral("/day 2"), {"d.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
      // Lies beside the images to show that a file of another kind is neither counted nor handed
      // to ExifTool.
      QVERIFY(test::WriteFile(trip + QStringLiteral("/notes.txt"), "no image"));
      QTemporaryDir home;
      TScriptedPrompter prompter;
      TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
      TExifToolCommandTemplates &commands = window.ExifToolCommands().Commands();
      commands.Clear();
      // With -S ExifTool prints "FileName: a.jpg" without padding before the colon, which is the
      // form the output is searched for below.
      commands.AddCommand(QString(), QStringLiteral("Names"), {}, QStringLiteral("-S\r\n-FileName"), false, false, {}, {});
      // Two items are listed: the photo and the folder trip.
      QVERIFY2(OpenFolderInWindow(window, photos.path(), 2), c.name);
      if (c.positionFilter) {
        window.Action(QStringLiteral("acFilesFilterGeocodedShowFilled"))->trigger();
        // The filter changes which rows are listed, so the clicks wait until the window has
        // settled.
        QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
      }
      QVERIFY2(ClickRows(window, {photos.filePath(QStringLiteral("a.jpg")), trip}), c.name);
      QMenu *menu = window.Menu(QStringLiteral("subExifToolCommands"));
      Q_EMIT menu->aboutToShow();
      QVERIFY2(menu->actions().at(0)->isEnabled(), c.name);

      QString info;
      QString total;
      QStringList grid;
      QString output;
      using TExecute = TfrmExifToolCommandExecute;
      // The dialog scans folders while it is open, so it is worked in steps that wait for the
      // scan. A step returns false while what it needs is not there yet and true once it has done
      // its part.
      WhenModalIdle<TExecute>([](TExecute &dialog) { return !dialog.Scanning(); },
                              {[&](TExecute &dialog) {
                                 // Read before the subfolders are included, so it tells the
                                 // folder's own files only. Each further try of the step
                                 // overwrites it, and the text that stays is the one shown once
                                 // files were found.
                                 info = dialog.lblInfo->text();
                                 // No folder reached the dialog: nothing to scan or show.
                                 if (dialog.State().Folders().isEmpty()) {
                                   // Closing the dialog lets trigger() return, and the check of
                                   // the info text below then reports the failure.
                                   dialog.reject();
                                   return true;
                                 }
                                 if (!dialog.State().FolderFiles()) return false;
                                 // Clicks near the left edge, on the box itself: mouseClick() aims
                                 // at the widget's centre by default, which in a wide check box
                                 // can lie beyond its label.
                                 QTest::mouseClick(dialog.cbtnIncludeSubfolders, Qt::LeftButton, {},
                                                   QPoint(4, dialog.cbtnIncludeSubfolders->height() / 2));
                                 return true;
                               },
                               [&](TExecute &dialog) {
                                 if (!dialog.State().SubfolderScanDone()) return false;
                                 total = dialog.lblTotalFilesInfo->text();
                                 SaveWidgetPicture(&dialog, QStringLiteral("exiftool_command_execute_folder"));
                                 // Armed inside the step, just before the click that opens the
                                 // grid over the execute dialog. The grid has to be closed again
                                 // before OK is clicked.
                                 WhenModal<TfrmShowFilesGrid>([&grid](TfrmShowFilesGrid &files) {
                                   for (int row = 0; row < files.grdFiles->rowCount(); ++row)
                                     grid << files.grdFiles->item(row, 1)->text();
                                   files.accept();
                                 });
                                 QTest::mouseClick(dialog.btnShowFiles, Qt::LeftButton);
                                 QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
                                 return true;
                               }});
      WhenModal<TfrmExifToolCommandResult>([&output](TfrmExifToolCommandResult &result) {
        output = result.memOutput->toPlainText();
        result.accept();
      });
      menu->actions().at(0)->trigger();
      QVERIFY2(info.startsWith(QStringLiteral("You have selected 1 image files and 1 folders containing %1 image files.")
                                   .arg(c.folderFiles)),
               qPrintable(info));
      QCOMPARE(total, QStringLiteral("Totally %1 files will be processed").arg(c.total));
      // The order of the rows is not under test; the expected names are listed sorted.
      grid.sort();
      QCOMPARE(grid, c.processed);
      for (const QString &name : c.processed) QVERIFY2(output.contains(QStringLiteral("FileName: ") + name), qPrintable(output));
      // An equality of two conditions: without the filter c.jpg must be in the output, with it
      // c.jpg must be missing.
      QVERIFY2(c.positionFilter == !output.contains(QStringLiteral("c.jpg")), qPrintable(output));
      QVERIFY(!output.contains(QStringLiteral("notes.txt")));
      QVERIFY(prompter.Requests().isEmpty());
    }
  }

  // The listener notes the rating at each notice that concerns the record, or -1 if no read has
  // been reported since the count was taken. A list of exactly one 3 therefore proves two things:
  // the notice came once, and it came after the reread.
  void theRecordsNoticeOfAWritingCommandFollowsTheRereadOfWhatItWrote() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    UseOnlyTheRatingCommand(window);
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    TMyExplorerItem *item = window.FileList().FocusFileByPath(photos.filePath(QStringLiteral("a.jpg")));
    QVERIFY(item);
    const TImageDataPtr record = item->GetImageDataPtr();
    // If the file already had rating 3, a 3 seen later would not prove that the command wrote it.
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
    // The files lie in two different folders, so no single folder can list them both; given as
    // startup arguments they make the window open a collection.
    const QStringList files = test::CopyPhotos(photos.filePath(QStringLiteral("a")), {"1.jpg"}, QStringLiteral("GPS.jpg")) +
                              test::CopyPhotos(photos.filePath(QStringLiteral("b")), {"2.jpg"}, QStringLiteral("GPS.jpg"));
    QCOMPARE(files.size(), 2);
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    UseOnlyTheRatingCommand(window);
    window.SetStartupArguments({files[0].toUtf8(), files[1].toUtf8()});
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    // All records are read before the command runs, so any reading after this point was set off by
    // the command.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && list.Model().IsCollectionMode() && list.AllRecordsRead(), test::kUiWaitMs);
    QAbstractItemView *view = list.CurrentView();
    view->setFocus();
    // The key goes to the view only once it has the focus; without the wait Ctrl+A could be sent
    // too early.
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, 2, test::kUiWaitMs);

    WhenModal<TfrmExifToolCommandExecute>([](TfrmExifToolCommandExecute &dialog) { QTest::mouseClick(dialog.btnOk, Qt::LeftButton); });
    WhenModal<TfrmExifToolCommandResult>([](TfrmExifToolCommandResult &result) { QTest::mouseClick(result.btnOk, Qt::LeftButton); });
    QMenu *images = window.Menu(QStringLiteral("mnuImages"));
    QMenu *commandsMenu = window.Menu(QStringLiteral("subExifToolCommands"));
    // This test goes through the menu bar with real clicks, and the submenu must be on screen
    // before its entry can be clicked.
    QVERIFY(test::OpenMenuBarMenu(window.menuBar(), images));
    test::ClickMenuItem(*images, commandsMenu->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(commandsMenu, test::kUiWaitMs));
    test::ClickMenuItem(*commandsMenu, commandsMenu->actions().at(0));

    // The files are read again after the command on the list's own reading thread: wait for what
    // they hold, then for the window to settle.
    for (const QString &file : files)
      QTRY_COMPARE_WITH_TIMEOUT(list.FocusFileByPath(file)->GetImageData().GetRating(TImageDataItemType::Rating), 3,
                                test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    // Settling alone is not enough: the status text must not still speak of reading either.
    QVERIFY2(!window.CurrentState().Status.contains(QStringLiteral("Reading")), qPrintable(window.CurrentState().Status));
    QVERIFY(prompter.Requests().isEmpty());
  }

  // A writing command on a changed image asks once whether to save the changes. Yes saves them and
  // runs the command once the save is done; No runs it at once and lets the changes go. Either way the
  // list shows what the command wrote, with no second question. A save that fails shows its report, and
  // the command does not run over the changes it left.
  void aWritingCommandAsksOnceAboutUnsavedChangesThenRuns() {
    struct Case {
      const char *name;
      int answer;
      bool readOnly;             // the image's save fails
      bool runs;
      bool captionSaved;         // else the file keeps its own
    };
    // In the first case the command runs on the saved file, so the file ends up with both the new
    // caption and the rating. In the second it gets the rating but keeps its old caption. In the
    // third it gets neither, and the changes stay in the record.
    const Case cases[] = {
        {"saved first", mrYes, false, true, true},
        {"changes let go", mrNo, false, true, false},
        {"the save fails", mrYes, true, false, false},
    };
    for (const Case &c : cases) {
      QTemporaryDir photos;
      const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg"}, QStringLiteral("GPS.jpg"));
      QVERIFY(!files.isEmpty());
      // The caption before anything is changed, to compare with in the cases where "Mine" must not
      // reach the file.
      const test::TChildRun caption = test::ExifToolTag(files[0], QStringLiteral("IPTC:Caption-Abstract"));
      QVERIFY_CHILD_OK(caption);
      if (c.readOnly) QVERIFY(QFile(files[0]).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
      QTemporaryDir home;
      TScriptedPrompter prompter;
      TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
      UseOnlyTheRatingCommand(window);
      QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
      const TImageDataPtr record = window.FileList().FocusFileByPath(files[0])->GetImageDataPtr();
      GiveZones(*record);
      record->SetValue(TImageDataItemType::IptcCaption, Variant(QStringLiteral("Mine")));
      // The value was set on the record directly, so the window has to be told of it; the count of
      // unsaved files is checked after this notice.
      window.Context().RecordsChanged({{record}, TRecordChange::Texts, {}});
      QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);

      prompter.Answer(c.answer);
      prompter.Answer(mrYes);  // a second question would be answered, and counted
      bool ran = false;
      bool reported = false;
      WhenModal<TfrmExifToolCommandExecute>([&ran](TfrmExifToolCommandExecute &dialog) {
        ran = true;
        dialog.btnOk->click();
      });
      WhenModal<TfrmExifToolCommandResult>([](TfrmExifToolCommandResult &result) { result.accept(); });
      // The report is expected only where the save fails, so its handler is armed for that case
      // alone.
      if (!c.runs) {
        WhenModal<TfrmSaveReport>([&reported](TfrmSaveReport &report) {
          reported = true;
          report.accept();
        });
      }
      QMenu *menu = window.Menu(QStringLiteral("subExifToolCommands"));
      Q_EMIT menu->aboutToShow();
      menu->actions().at(0)->trigger();
      if (c.runs) {
        // The command may start only after a save that is still running when trigger() returns, so
        // its dialog is waited for.
        QTRY_VERIFY2_WITH_TIMEOUT(ran, c.name, test::kUiWaitMs);
        // The record is read again after the command; IsLoaded() is asked first so that the rating
        // counts only once the record is loaded.
        QTRY_VERIFY2_WITH_TIMEOUT(record->IsLoaded() && record->GetRating(TImageDataItemType::Rating) == 3, c.name,
                                  test::kUiWaitMs);
        QVERIFY2(!record->HasChanges(), c.name);
        QCOMPARE_TAG(files[0], QStringLiteral("XMP:Rating"), QStringLiteral("3"));
      } else {
        // Waits for the report and for the end of the save, since only then could a command held
        // back by the save start by mistake.
        QTRY_VERIFY2_WITH_TIMEOUT(reported && !window.Saving().SaveRunning(), c.name, test::kUiWaitMs);
        QTest::qWait(200);  // what the end of the saves set off has run
        QVERIFY2(!ran, c.name);
        QVERIFY2(record->HasChanges(), c.name);
        QCOMPARE_TAG(files[0], QStringLiteral("XMP:Rating"), QString());
      }
      // Read from the file and not from the record, which in the failing case still holds "Mine"
      // unsaved.
      QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), c.captionSaved ? QStringLiteral("Mine") : caption.Text());
      QVERIFY2(prompter.Requests().size() == 1, c.name);
      QVERIFY(prompter.Requests().first().Text.contains(QStringLiteral("Would you like to save the changes?")));
    }
  }

  // Two windows are made one after the other on the same home folder. The first shows the notice
  // and sets the release aside; the second reads that choice from the settings and must stay
  // silent. The blocks make sure the first window is gone before the second starts.
  void aNewerReleaseIsNoticedOnceAtStartAndNotAfterItWasSetAside() {
    TLocalFeed feed("99.50");
    QTemporaryDir home;
    QTemporaryDir photos;
    int notices = 0;
    {
      TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
      // Armed before the folder is opened, because the notice comes by itself during the start.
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
      // Nothing signals that a notice will not come, so the test gives it a fixed time to appear.
      QTest::qWait(300);
      QVERIFY2(!catcher.Shown.contains(QStringLiteral("quorvel::TfrmExifToolUpdate")), qPrintable(catcher.Shown.join(u' ')));
      QCOMPARE(notices, 1);
    }
    QVERIFY(!feed.Server.Requests.isEmpty());
    // Covers the requests of both windows: the feed is asked for and no other path, so the
    // download was not fetched.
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
    // Written before the window is made, so that its very first start finds the automatic check
    // switched off.
    QVERIFY(test::WriteFile(configFile, "[Misc]\r\nAutocheckForExifToolUpdate=0\r\n"));
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 0));
    QVERIFY(QTest::qWaitFor([&] { return window.Action(QStringLiteral("acExifTool"))->isEnabled(); }, test::kUiWaitMs));
    // Checked once the action is enabled, the same point after which the start in the test above
    // shows its notice.
    QVERIFY(feed.Server.Requests.isEmpty());
    int notices = 0;
    WhenModal<TfrmExifToolUpdate>([&notices](TfrmExifToolUpdate &dialog) {
      ++notices;
      dialog.cbtnIgnoreCurrentUpdateVersion->setChecked(true);
      // Esc closes the dialog without accepting it, and the ticked box must count all the same.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    window.Action(QStringLiteral("acExifTool"))->trigger();
    QCOMPARE(notices, 1);
    QCOMPARE(feed.Server.Requests, QList<QByteArray>{"/rss.xml"});
    QCOMPARE(window.Settings().IgnoreUpdateVersion, QStringLiteral("99.60"));
    QFile config(configFile);
    QVERIFY(config.open(QIODevice::ReadOnly));
    // The window is still alive here, so the line in the file cannot come from settings written
    // when it closes.
    QVERIFY(config.readAll().contains("IgnoreUpdateVersion=99.60"));
  }
};

QUORVEL_TEST_MAIN(ExifToolCommandsWindowTest)
#include "ExifToolCommandsWindowTest.moc"
