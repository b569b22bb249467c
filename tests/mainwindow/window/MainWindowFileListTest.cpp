/*
 * Tests the file list as part of the main window: moving through folders and files, the folder
 * tree, favourites, sorting, columns, ratings and refreshing. Each test opens a window over a
 * settings home and photo copies, drives it by commands, menus, keys or clicks, and checks the
 * list's model and views, the settings and the prompter's questions. Folder changes made with
 * BrowseTo answer at once, while record reads, sorts by metadata, settings saves and command
 * states come in later turns of the event loop and are waited for. Many tests share a home, so
 * settings outlive their window.
 */
#include "../../support/ChildRun.h"
#include "../../support/WidgetPictures.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "editing/ui/SetColumnsAndCaptions.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/values/DateTimeValue.h"
#include "mainwindow/filelist/ColumnsDialog.h"
#include "mainwindow/filelist/FolderNavigation.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/FolderTreeModel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "imagedata/history/ChangesHistory.h"
#include "mainwindow/commands/ui/FileListCommands.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "mainwindow/window/ui/ListDialogs.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsIo.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

using namespace quorvel;

// The tests run in the order of their slots and many share FHome, so a lasting setting such as the
// sort, a column or the favourites is put back at a test's end. Tests that need fresh settings, or
// that compare one start with the next, make a home of their own.
class MainWindowFileListTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FHome;
  // Holds a.jpg, b.jpg, c.jpg and the folder sub. The tests that change or save pictures work on
  // copies in folders of their own, so the counts taken here stay valid.
  QTemporaryDir FPhotos;
  // Collects the questions of all tests, so each test looks at the last request or counts from a
  // size noted before.
  TScriptedPrompter FPrompter;

  static void Trigger(TfrmQuorvelMain &window, const char *name) {
    QAction *action = window.Action(QString::fromLatin1(name));
    QVERIFY2(action, name);
    // The command states follow the list at the next idle refresh.
    QTRY_VERIFY2_WITH_TIMEOUT(action->isEnabled(), name, test::kUiWaitMs);
    action->trigger();
  }

  // Writable copies of a camera picture, so that the tests can change and save them.
  static void CopyWritablePhotos(const QTemporaryDir &folder, std::initializer_list<const char *> names) {
    QStringList files;
    for (const char *name : names) files << QString::fromLatin1(name);
    QVERIFY(!test::CopyPhotos(folder.path(), files).isEmpty());
  }

  // a.jpg, b.jpg and c.jpg of the cameras Sony, Canon and Nikon: by camera maker b, c, a.
  static void CopyCameraMakers(const QTemporaryDir &folder) {
    const std::pair<const char *, const char *> files[] = {{"a.jpg", "Sony.jpg"}, {"b.jpg", "Canon.jpg"}, {"c.jpg", "Nikon.jpg"}};
    for (const auto &[name, fixture] : files)
      QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/") + fixture, folder.filePath(name)));
  }

  // The listed files' names in the list's order.
  static QStringList ListedOrder(TFileListPanel &list) {
    QStringList names;
    // Goes through the proxy, whose rows stand in the order shown, so a sort can be seen in the
    // result.
    for (int row = 0; row < list.Proxy().rowCount(); ++row) names.append(list.Proxy().ItemAtRow(row)->FileName());
    return names;
  }

  // The menu as it is built when it opens.
  static QStringList Entries(QMenu *menu) {
    Q_EMIT menu->aboutToShow();
    QStringList result;
    // A separator becomes "-", a command its object name, and an entry without an object name,
    // such as a favourite folder, its text. Expected lists can therefore mix command names and
    // paths.
    for (const QAction *action : menu->actions())
      result.append(action->isSeparator() ? QStringLiteral("-") : action->objectName().isEmpty() ? action->text()
                                                                                                 : action->objectName());
    return result;
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
      QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), FPhotos.filePath(name)));
    QDir(FPhotos.path()).mkdir(QStringLiteral("sub"));
  }

  void fileCommandsMoveTheFocusAndTheFolder() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(FPhotos.path()));
    Trigger(window, "acFilesLast");
    // Last, previous and first give c.jpg, b.jpg and a.jpg: the folder sub is listed too, but
    // neither end of the walk lands on it.
    QCOMPARE(list.GetFocusedFileName(), FPhotos.filePath("c.jpg"));
    Trigger(window, "acFilesPrev");
    QCOMPARE(list.GetFocusedFileName(), FPhotos.filePath("b.jpg"));
    Trigger(window, "acFilesFirst");
    QCOMPARE(list.GetFocusedFileName(), FPhotos.filePath("a.jpg"));
    Trigger(window, "acFilesSelectAll");
    // The count is 3, the photos without the folder sub, and inverting that selection below brings
    // it to 0.
    QCOMPARE(list.Counts().VisibleSelected, 3);
    Trigger(window, "acFilesOrTracksInvertSelection");
    QCOMPARE(list.Counts().VisibleSelected, 0);
    QVERIFY(list.BrowseTo(FPhotos.filePath("sub")));
    Trigger(window, "acFilesDirectoryUp");
    // The list gives its folder with a closing slash, which the path of a QTemporaryDir lacks, so
    // the expected value adds one.
    QCOMPARE(list.GetCurrentFolder(), FPhotos.path() + "/");
    // Going up focuses the folder that was just left, so the user can step back into it.
    QCOMPARE(list.GetFocusedFileName(), FPhotos.filePath("sub"));
    Trigger(window, "acFilesNavigationBack");
    // Going up counts as a step of its own in the history, so Back leads into sub again.
    QCOMPARE(list.GetCurrentFolder(), FPhotos.filePath("sub") + "/");
    Trigger(window, "acFilesViewThumbnails");
    QCOMPARE(list.ViewMode(), 1);
    // The choice reaches the settings together with the view: 1 stands for thumbnails and 0 for
    // the report.
    QCOMPARE(window.Settings().ViewMode, quint8(1));
    Trigger(window, "acFilesViewReport");
    QCOMPARE(list.ViewMode(), 0);
    QVERIFY(window.Action(QStringLiteral("acFilesFirst"))->isVisible());
  }

  void favouriteFoldersMenu() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // The home is shared, so favourites left by another test are removed before the menu is
    // compared entry by entry.
    window.Settings().FavoriteFolders.clear();
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    QMenu *menu = window.Menu(QStringLiteral("subFilesFoldersFavorites"));
    QVERIFY(menu);
    QCOMPARE(Entries(menu), QStringList({"acFilesfavoriteAdd", "acFilesfavoriteRemove", "-"}));
    QVERIFY(window.Action(QStringLiteral("acFilesfavoriteAdd"))->isEnabled());
    Trigger(window, "acFilesfavoriteAdd");
    // This folder is never created, which makes it the missing favourite the menu has to treat
    // differently.
    window.Settings().FavoriteFolders.append(FHome.filePath(QStringLiteral("unplugged")));
    const QStringList entries = Entries(menu);
    // The favourites stand after two commands and a separator, so index 3 is the current folder
    // and index 4 the missing one. The clean-up command appears only now that there are
    // favourites.
    QCOMPARE(entries, QStringList({"acFilesfavoriteAdd", "acFilesfavoriteRemove", "-", FPhotos.path(),
                                   FHome.filePath("unplugged"), "-", "acFilesFavoriteRemoveNonExistents"}));
    // The current folder is a favourite already, so adding is off and removing is on.
    QVERIFY(!window.Action(QStringLiteral("acFilesfavoriteAdd"))->isEnabled());
    QVERIFY(window.Action(QStringLiteral("acFilesfavoriteRemove"))->isEnabled());
    // The missing folder is shown disabled; the current one is marked.
    QVERIFY(menu->actions().at(3)->isChecked() && menu->actions().at(3)->isEnabled());
    QVERIFY(!menu->actions().at(4)->isEnabled());
    // Answering No leaves both favourites in place; the Yes further down removes the missing one
    // and keeps the folder that exists.
    FPrompter.Answer(mrNo);
    Trigger(window, "acFilesFavoriteRemoveNonExistents");
    QCOMPARE(window.Settings().FavoriteFolders.size(), 2);
    FPrompter.Answer(mrYes);
    Trigger(window, "acFilesFavoriteRemoveNonExistents");
    QCOMPARE(window.Settings().FavoriteFolders, QStringList({FPhotos.path()}));
    QVERIFY(FPrompter.Requests().last().Text.startsWith("Do you really want to remove all not existing"));
    Trigger(window, "acFilesfavoriteRemove");
    QVERIFY(window.Settings().FavoriteFolders.isEmpty());
  }

  // A folder change stores the favourites, in a turn after the change.
  void aFolderChangeSavesTheFavouritesInALaterTurn() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // Set in the settings directly, not by the command, so that the folder change is what leads to
    // the save seen below.
    window.Settings().FavoriteFolders = QStringList{FPhotos.path()};
    // Opens the settings file anew at each call, so it tells what is on disk and not what the
    // window holds in memory.
    const auto stored = [&window] {
      const TIniFile ini(window.Settings().SettingsFile());
      return ini.ReadUtf8String(QStringLiteral("Files\\Favorites"), QStringLiteral("1u"));
    };
    QVERIFY(stored().isEmpty());
    QVERIFY(window.FileList().BrowseTo(FPhotos.filePath("sub")));
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    // Two folder changes have run, but no event has been processed since, so a save queued for a
    // later turn cannot have happened yet.
    QVERIFY(stored().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(stored(), FPhotos.path(), test::kUiWaitMs);
    // Leaves no favourites behind for the tests that share this home.
    window.Settings().FavoriteFolders.clear();
  }

  // The save after a folder change writes the list's folder history as it stands then, without a
  // close: after a kill the next start opens the folder shown last.
  void aFolderChangeSavesTheFolderHistory() {
    const QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    // Reads the history and its position from the file into a fresh TFilesKeys at each call, so
    // the waits below see a save as soon as it is written.
    const auto stored = [&window] {
      TIniFile ini(window.Settings().SettingsFile());
      TSettingsIo io(ini, false);
      TFilesKeys keys;
      keys.BindLightKeys(io);
      return std::make_pair(keys.FolderHistory, keys.FolderHistoryIndex);
    };
    // A reference to the live history: the lambda after it reads the entries and index anew at
    // each comparison.
    const TFolderHistory &history = window.FileList().History();
    const auto shown = [&history] { return std::make_pair(history.Entries(), history.Index()); };
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    QVERIFY(window.FileList().BrowseTo(FPhotos.filePath("sub")));
    QCOMPARE(history.Current(), FPhotos.filePath("sub"));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), shown(), test::kUiWaitMs);
    // Back moves only the history's place, which is written too.
    Trigger(window, "acFilesNavigationBack");
    QCOMPARE(history.Current(), FPhotos.path());
    QTRY_COMPARE_WITH_TIMEOUT(stored(), shown(), test::kUiWaitMs);
    // Back keeps the entries and steps the index to the one before the last, which is Count() - 2.
    // With the two folders opened last at 0 and 1, the index would be 0.
    QCOMPARE(stored().second, history.Count() - 2);
  }

  void leavingACollectionAsksFirst() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    list.ShowCollection({FPhotos.filePath("a.jpg"), FPhotos.filePath("b.jpg")});
    // Noted after the collection is shown, so the totals below count the questions about leaving
    // it and nothing earlier.
    const int asked = int(FPrompter.Requests().size());
    FPrompter.Answer(mrNo);
    QVERIFY(!list.BrowseTo(FPhotos.filePath("sub")));
    QVERIFY(list.Model().IsCollectionMode());
    QCOMPARE(int(FPrompter.Requests().size()), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith("You are currently in collection mode."));
    FPrompter.Answer(mrYes);
    QVERIFY(list.BrowseTo(FPhotos.filePath("sub")));
    QVERIFY(!list.Model().IsCollectionMode());
    // A folder change while busy is refused without a question.
    QVERIFY(window.BeginBusy(1, QString()));
    QVERIFY(!list.BrowseTo(FPhotos.path()));
    window.EndBusy();
    // Still two questions, the refused and the accepted one; the attempt made while busy added
    // none.
    QCOMPARE(int(FPrompter.Requests().size()), asked + 2);
  }

  void folderTreeFollowsTheListAndTheSortMenuOffersTheColumns() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    auto *tree = dynamic_cast<TFolderTreePanel *>(window.PanelWidget(QStringLiteral("aqdockFolderTree")));
    QVERIFY(tree);
    QVERIFY(window.Dock(QStringLiteral("aqdockFolderTree"))->isVisible());
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    // The tree gives the folder without the closing slash that the list's own path carries.
    QCOMPARE(tree->SelectedFolder(), FPhotos.path());
    // The test's folders lie in its run's own temporary folder, and the tree opens only the way to them
    // and folders in them: none beside them (the system's temporary folder, with other tests' files,
    // unless the run's folder lies in it).
    QVERIFY2(QFileInfo(QDir::tempPath()).dir().dirName().startsWith(QLatin1String("MainWindowFileListTest-")),
             qPrintable(QDir::tempPath()));
    // Accepts the root, the folder itself, the folders above it and those below it. The slash
    // added before comparing keeps names with a common start apart: /tmp/ab does not count as
    // lying above /tmp/abc.
    const auto onTheWay = [](const QString &path, const QString &folder) {
      return path == u'/' || path == folder || folder.startsWith(path + u'/') || path.startsWith(folder + u'/');
    };
    const auto *folders = dynamic_cast<const TFolderTreeModel *>(tree->Tree()->model());
    QVERIFY(folders);
    // Walks the tree from its root with a list of folders still to visit. Children are added only
    // if the view shows them expanded, so closed branches are left alone.
    QList<QModelIndex> open{folders->index(0, 0)};
    while (!open.isEmpty()) {
      const QModelIndex folder = open.takeLast();
      const QString path = folders->FilePath(folder);
      QVERIFY2(onTheWay(path, FPhotos.path()) || onTheWay(path, FHome.path()),
               qPrintable(path + QStringLiteral(" is open beside ") + FPhotos.path()));
      for (int row = 0; row < folders->rowCount(folder); ++row)
        if (tree->Tree()->isExpanded(folders->index(row, 0, folder))) open.append(folders->index(row, 0, folder));
    }
    QMenu *sort = window.Menu(QStringLiteral("msubFilesSort"));
    QVERIFY(sort);
    const QStringList entries = Entries(sort);
    QVERIFY(entries.contains("acFilesSortDirectionAscending"));
    QVERIFY(entries.contains("acFilesSortTakenDateByUtc"));
    QVERIFY(window.Action(QStringLiteral("acFilesSortDirectionAscending"))->isChecked());
    Trigger(window, "acFilesSortDirectionDescending");
    QCOMPARE(window.Settings().SortDirection, 2);
    // The focus is checked by file name, since turning the order round moves the rows.
    QCOMPARE(window.FileList().GetFocusedFileName(), FPhotos.filePath("a.jpg"));
    Trigger(window, "acViewDockFolderTree");
    QVERIFY(!window.Dock(QStringLiteral("aqdockFolderTree"))->isVisible());
    Trigger(window, "acViewDockFolderTree");
    QVERIFY(window.Dock(QStringLiteral("aqdockFolderTree"))->isVisible());
    // A folder made after the tree read its parent is marked; a hidden one, which has no row, leaves
    // no other folder marked.
    for (const char *made : {"made later", ".hidden"}) QVERIFY(QDir(FPhotos.path()).mkpath(QString::fromLatin1(made)));
    QVERIFY(window.FileList().BrowseTo(FPhotos.filePath("made later")));
    QCOMPARE(tree->SelectedFolder(), FPhotos.filePath("made later"));
    QVERIFY(window.FileList().BrowseTo(FPhotos.filePath(".hidden")));
    // Hidden folders have no row in the tree, so the selection has to become empty; keeping the
    // folder marked before would show a place the list has left.
    QCOMPARE(tree->SelectedFolder(), QString());
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    QCOMPARE(tree->SelectedFolder(), FPhotos.path());
    // The folder box follows the list in the next turn.
    QCoreApplication::processEvents();
    SaveWidgetPicture(&window, QStringLiteral("main_window_folder_tree"));
  }

  void theFirstClickInTheTreeAfterTheStartMovesTheList_data() {
    QTest::addColumn<bool>("folderNamed");
    QTest::newRow("started with a folder") << true;
    QTest::newRow("started without one") << false;
  }

  // The start opens its first folder before the window counts as started; the tree follows it and
  // must still move the list at the user's first click, with no other folder change before it.
  void theFirstClickInTheTreeAfterTheStartMovesTheList() {
    QFETCH(bool, folderNamed);
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // The arguments have to be there before the window is shown, since the start opens the folder
    // they name.
    if (folderNamed) window.SetStartupArguments({FPhotos.filePath("sub").toUtf8()});
    ShowWindowReady(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    auto *tree = dynamic_cast<TFolderTreePanel *>(window.PanelWidget(QStringLiteral("aqdockFolderTree")));
    QVERIFY(tree);
    const QString started = window.CurrentState().Folder;
    QVERIFY(!started.isEmpty());
    // Compared as QDir objects, so that a closing slash on one side makes no difference.
    if (folderNamed) QCOMPARE(QDir(started), QDir(FPhotos.filePath("sub")));
    QCOMPARE(QDir(tree->SelectedFolder()), QDir(started));
    // The followed folder's parent is on the way the tree opened to it. Deep in the run's temporary
    // folder its name lies right of the narrow panel: the click lands on its row left of its branch sign.
    QTreeView *view = tree->Tree();
    // The parent is a folder other than the one listed, so a click on it has to change the list.
    const QModelIndex parent = view->currentIndex().parent();
    QVERIFY(parent.isValid());
    // Scrolled into view first, because the rectangle read next is in viewport coordinates and the
    // click must fall inside the viewport.
    view->scrollTo(parent);
    const QRect row = view->visualRect(parent);
    // Halves the smaller of the space left of the branch sign and the viewport's width. With a row
    // starting at 400, an indentation of 20 and a viewport 200 wide, the smaller is 200 and the
    // click goes to x = 100.
    const QPoint onRow(std::min(row.left() - view->indentation(), view->viewport()->width()) / 2, row.center().y());
    // Makes sure that the point belongs to the parent's row before clicking, so a wrong position
    // fails here and not as a folder that did not change.
    QCOMPARE(view->indexAt(onRow), parent);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onRow);
    const QString clicked = dynamic_cast<const TFolderTreeModel *>(view->model())->FilePath(parent);
    QCOMPARE(QDir(tree->SelectedFolder()), QDir(clicked));
    QTRY_VERIFY_WITH_TIMEOUT(QDir(window.CurrentState().Folder) == QDir(clicked), test::kUiWaitMs);
  }

  // The sort command opens the sort menu wherever it is offered: the rule greys it while the window is
  // busy, and its hint names the sort column and direction.
  void theSortCommandOpensTheSortMenu() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    QAction *sort = window.Action(QStringLiteral("acFilesSort"));
    QVERIFY(sort);
    // The command carries the very menu object of the window, so the toolbar, the view menu and
    // the menu bar offer the same entries.
    QCOMPARE(sort->menu(), window.Menu(QStringLiteral("msubFilesSort")));
    QVERIFY(window.Action(QStringLiteral("acFilesViewMode"))->menu()->actions().contains(sort));
    QVERIFY(window.Menu(QStringLiteral("mnuView"))->actions().contains(sort));
    Trigger(window, "acFilesSortDirectionAscending");
    // The hint names the sorted column, and the header of column 0 is expected here. The test
    // therefore relies on the list being sorted by that column, field 1, which other tests set
    // again at their end.
    const QString name = window.FileList().Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(sort->toolTip(), QStringLiteral("Select sort column (%1, ascending)").arg(name));
    Trigger(window, "acFilesSortDirectionDescending");
    QCOMPARE(sort->toolTip(), QStringLiteral("Select sort column (%1, descending)").arg(name));
    QVERIFY(window.BeginBusy(1, QString()));
    // Checked without a wait: the command's state follows the busy state as soon as it begins, and
    // again as soon as it ends.
    QVERIFY(!sort->isEnabled());
    window.EndBusy();
    QVERIFY(sort->isEnabled());
    Trigger(window, "acFilesSortDirectionAscending");
  }

  void theColumnHeaderMenuOpensTheColumnsDialog() {
    // Stands in for the columns dialog: it notes how it was called and flips the Rating column, so
    // that each run of the command has an effect the list must show.
    struct TFakeColumns : IColumnsAndCaptionsDialog {
      int Calls = 0;
      // Starts as true, so the later check for false holds only if the command really passed the
      // report view's page.
      bool ThumbnailPage = true;
      bool Execute(TFileListLayouts &layouts, TColumnsDialogValues &, bool thumbnailPage,
                   const std::function<void()> &onChange) override {
        ++Calls;
        ThumbnailPage = thumbnailPage;
        // A negative index means that the column is not shown, so the call hides a shown column
        // and shows a hidden one. The second run of the command thus undoes the first.
        layouts.Columns.SetVisible(TImageDataItemType::Rating, layouts.Columns.IndexOfVisible(TImageDataItemType::Rating) < 0);
        // Tells the list that the layouts changed while the dialog is still running, as a dialog
        // with live preview does.
        onChange();
        return true;
      }
    };
    // The test keeps its own share of the dialog, so it can read the counters after the commands
    // have run.
    auto columns = std::make_shared<TFakeColumns>();
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // Without a dialog to open, the command is hidden; handing one over below makes it usable.
    QVERIFY(!window.Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->isVisible());
    window.FileListCommands().SetColumnsDialog(columns);
    ShowWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(FPhotos.path()));
    QVERIFY(window.FileList().IsFieldShown(Ord(TImageDataItemType::Rating)));
    QHeaderView *header = window.FileList().ReportView()->header();
    // Emits the request the header sends on a right click, in the header's own coordinates,
    // without depending on how the platform delivers context menu events.
    Q_EMIT header->customContextMenuRequested(QPoint(10, 5));
    QMenu *menu = window.Menu(QStringLiteral("popmnuColumnHeaders"));
    QVERIFY(menu);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), test::kUiWaitMs);
    QCOMPARE(Entries(menu), QStringList{"acFilesSetColumnsAndCaptions"});
    SaveWidgetPicture(menu, QStringLiteral("file_list_column_header_menu"));
    menu->hide();
    Trigger(window, "acFilesSetColumnsAndCaptions");
    QCOMPARE(columns->Calls, 1);
    QVERIFY(!columns->ThumbnailPage);
    QVERIFY(!window.FileList().IsFieldShown(Ord(TImageDataItemType::Rating)));
    // The later tests of this window's settings want the column back.
    Trigger(window, "acFilesSetColumnsAndCaptions");
    QVERIFY(window.FileList().IsFieldShown(Ord(TImageDataItemType::Rating)));
  }

  void ratingCommandsRateTheSelectionInOneUndoStep() {
    QTemporaryDir photos;
    CopyWritablePhotos(photos, {"a.jpg", "b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(photos.path()));
    list.SelectAllFiles(false);
    Trigger(window, "acFilesRating4");
    std::vector<TMyExplorerItem *> items;
    // The items are taken once and read again after the undo, since rating and undoing leave the
    // same items in the list.
    QVERIFY(list.GetSelectedItems(items, true));
    QCOMPARE(int(items.size()), 2);
    for (TMyExplorerItem *item : items) QCOMPARE(item->GetImageData().GetRating(TImageDataItemType::Rating), 4);
    QCOMPARE(list.Counts().FilesUnsaved, 2);
    // A single undo takes both ratings back, which shows that the command recorded the selection
    // as one step.
    window.ChangesHistory().Undo();
    for (TMyExplorerItem *item : items) QCOMPARE(item->GetImageData().GetRating(TImageDataItemType::Rating), 0);
    // The keys 0 to 5 rate only while the list has the focus and shows the rating column.
    list.ReportView()->setFocus();
    // Waited for, because the key is given to the command some time after the focus has moved.
    QTRY_COMPARE_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesRating4"))->shortcut(), QKeySequence("4"), test::kUiWaitMs);
    window.Dock(QStringLiteral("aqdockFolderTree"))->widget()->setFocus();
    // Away from the list the command has no key, so typing a digit in another panel does not rate
    // pictures.
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesRating4"))->shortcut().isEmpty(), test::kUiWaitMs);
  }

  // A folder opened anew starts without undo steps: the records they would change went with the
  // folder left, whose changes the user let go.
  void aFolderOpenedAnewHasNothingToUndo() {
    QTemporaryDir photos;
    QVERIFY(QDir(photos.path()).mkpath(QStringLiteral("sub")));
    CopyWritablePhotos(photos, {"a.jpg", "sub/b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // The count of 2 is made up of a.jpg and the folder sub.
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    QAction *undo = window.Action(QStringLiteral("acFilesUndo"));
    QAction *redo = window.Action(QStringLiteral("acFilesRedo"));
    // The rating chosen from the menu applies to the focused file, so the focus has to rest on
    // a.jpg first.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, photos.filePath("a.jpg"), test::kUiWaitMs);
    ClickMenuPath(window, "mnuImages", {"subImagesRating", "acFilesRating3"});
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
    QTRY_VERIFY_WITH_TIMEOUT(undo->isEnabled(), test::kUiWaitMs);

    // Scripted before the folder is typed, because the question about the unsaved rating comes up
    // while the folder changes.
    FPrompter.Answer(mrNo);
    TypeFolder(window, photos.filePath("sub"));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items, QStringList{photos.filePath("sub/b.jpg")}, test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QVERIFY(!window.ChangesHistory().CanUndo());
    QTRY_VERIFY_WITH_TIMEOUT(!undo->isEnabled(), test::kUiWaitMs);
    QTest::keyClick(window.FileList().CurrentView(), Qt::Key_Z, Qt::ControlModifier);
    // If Ctrl+Z had still undone something, that step would now be open to redo. An empty redo
    // side shows that the key found nothing to do.
    QVERIFY(!window.ChangesHistory().CanRedo());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 0);
  }

  void aFolderChangeOffersUnsavedChangesAndAsksAboutFlatMode() {
    QTemporaryDir photos;
    QDir(photos.path()).mkpath(QStringLiteral("sub/deeper"));
    CopyWritablePhotos(photos, {"a.jpg", "sub/deeper/b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(photos.path()));
    // Rating starts once the records are read, so that the count of 1 unsaved file rests on
    // finished reads.
    QTRY_VERIFY_WITH_TIMEOUT(list.AllRecordsRead(), test::kUiWaitMs);
    list.SelectAllFiles(false);
    Trigger(window, "acFilesRating4");
    QCOMPARE(list.Counts().FilesUnsaved, 1);
    const qsizetype asked = FPrompter.Requests().size();
    // Cancel keeps the folder with its changed record.
    FPrompter.Answer(mrCancel);
    // The refused change returns false, and the question has been asked by then, so the count can
    // be compared at once.
    QVERIFY(!list.BrowseTo(photos.filePath("sub")));
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    QCOMPARE(list.GetCurrentFolder(), photos.path() + "/");
    QCOMPARE(list.Counts().FilesUnsaved, 1);
    // No drops the changes and changes the folder; the new list asks again.
    FPrompter.Answer(mrNo);
    QVERIFY(list.BrowseTo(photos.filePath("sub")));
    QCOMPARE(list.GetCurrentFolder(), photos.filePath("sub") + "/");

    // In flat mode the folder change asks whether to leave it: No scans the new folder flat.
    QVERIFY(list.BrowseTo(photos.path()));
    // The way back needs no scripted answer: No has dropped the changes and flat mode is not on
    // yet.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    Trigger(window, "acFilesFlatMode");
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    // The photo lies two folders down, so seeing it means that the scan went through the whole
    // tree.
    QVERIFY(window.CurrentState().Items.contains(photos.filePath("sub/deeper/b.jpg")));
    // Cancel refuses the folder change itself. No, used next, goes to the new folder and stays
    // flat, so the two answers must not be confused.
    FPrompter.Answer(mrCancel);
    QVERIFY(!list.BrowseTo(photos.filePath("sub")));
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("You are currently in flat mode.")));
    FPrompter.Answer(mrNo);
    QVERIFY(list.BrowseTo(photos.filePath("sub")));
    QTRY_VERIFY_WITH_TIMEOUT(window.CurrentState().Items.contains(photos.filePath("sub/deeper/b.jpg")), test::kUiWaitMs);
    QVERIFY(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    // The flat scan has to finish before the next folder change is tried, or its late results
    // could mix with the plain listing.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    // Yes leaves flat mode: the new folder is listed as it is.
    FPrompter.Answer(mrYes);
    QVERIFY(list.BrowseTo(photos.filePath("sub")));
    QVERIFY(!window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    // With flat mode off, sub lists just the folder deeper and no longer the photo inside it.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items, QStringList({photos.filePath("sub/deeper")}), test::kUiWaitMs);
  }

  // A folder typed into the box that the list does not go to: one that does not exist is named in an
  // error, one whose change the user refuses keeps the list; either way the box shows the list's folder
  // again, not the typed one.
  void aTypedFolderTheListDoesNotGoToLeavesTheBoxOnTheList() {
    QTemporaryDir photos;
    QDir(photos.path()).mkpath(QStringLiteral("sub"));
    CopyWritablePhotos(photos, {"a.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(photos.path()));
    QTRY_VERIFY_WITH_TIMEOUT(list.AllRecordsRead(), test::kUiWaitMs);
    list.SelectAllFiles(false);
    // Leaves an unsaved change, without which the second case would go to its folder and ask
    // nothing.
    Trigger(window, "acFilesRating4");
    QComboBox *box = list.DirectoryBox();
    QTRY_COMPARE_WITH_TIMEOUT(box->currentText(), photos.path(), test::kUiWaitMs);
    // Asked holds the beginning of the expected text, since the question about changed data goes
    // on after it.
    struct Case {
      QString Typed;
      QString Asked;
      int Answer;
    };
    // The order matters: the check after the loop takes the request before the last one as that of
    // the missing folder.
    const Case cases[] = {
        {photos.filePath(QStringLiteral("no such folder")),
         QStringLiteral("The folder \"%1\" does not exist.").arg(photos.filePath(QStringLiteral("no such folder"))),
         mrOk},
        {photos.filePath(QStringLiteral("sub")), QStringLiteral("Some data has been changed."), mrCancel},
    };
    for (const Case &c : cases) {
      QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
      QWidget *focus = QApplication::focusWidget();
      QVERIFY(focus);
      // Selects the path already in the box, so the typed one replaces it and is not added to it.
      QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(focus, c.Typed);
      QCOMPARE(box->currentText(), c.Typed);
      const qsizetype asked = FPrompter.Requests().size();
      // Return asks its question before the key click comes back, so the answer must be ready by
      // now.
      FPrompter.Answer(c.Answer);
      QTest::keyClick(focus, Qt::Key_Return);
      QCOMPARE(FPrompter.Requests().size(), asked + 1);
      QVERIFY2(FPrompter.Requests().last().Text.startsWith(c.Asked), qPrintable(FPrompter.Requests().last().Text));
      QCOMPARE(list.GetCurrentFolder(), photos.path() + "/");
      // The box is put right in a later turn, whereas the list's own folder can be checked at once
      // above.
      QTRY_COMPARE_WITH_TIMEOUT(box->currentText(), photos.path(), test::kUiWaitMs);
    }
    // The first case reports an error, the second asks a question; this looks at the first one's
    // request, the last but one.
    QCOMPARE(FPrompter.Requests()[FPrompter.Requests().size() - 2].Kind, mtError);
    SaveWidgetPicture(&window, QStringLiteral("main_window_typed_folder_refused"));
    QCOMPARE(list.Counts().FilesUnsaved, 1);
  }

  // Opening the list's menu or the View menu finds the neighbour folders, whose commands both offer.
  void theMenusFindTheNeighbourFolders() {
    QTemporaryDir tree;
    for (const char *name : {"1", "2", "3"}) {
      QDir(tree.path()).mkdir(name);
      // Folder 2 stays empty, so the neighbours with images have to be found from a folder that
      // holds none itself.
      if (QString(name) != "2")
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"),
                            tree.filePath(QString(name) + "/x.jpg")));
    }
    // A new window for each menu, so that neighbours found through one menu cannot make the other
    // pass.
    for (const bool viewMenu : {false, true}) {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      ShowWindowReady(window);
      TFileListPanel &list = window.FileList();
      QVERIFY(list.BrowseTo(tree.filePath("2")));
      window.UpdateActionStates();
      // Refreshing the command states does not look for neighbours, so the command stays off until
      // a menu opens.
      QVERIFY(!window.Action(QStringLiteral("acFilesNextTreeFolder"))->isEnabled());
      QMenu *menu = window.Menu(viewMenu ? QStringLiteral("mnuView") : QStringLiteral("popupmnuFiles"));
      // The View menu is opened directly; the list's menu goes through the panel's own handler,
      // which is where its opening is prepared.
      if (viewMenu) menu->popup(window.mapToGlobal(QPoint(80, 30)));
      else list.OnContextMenu(window.mapToGlobal(QPoint(300, 300)));
      QVERIFY(menu && menu->isVisible());
      QVERIFY2(window.Action(QStringLiteral("acFilesPrevTreeFolder"))->isEnabled(), viewMenu ? "View" : "list");
      QVERIFY(window.Action(QStringLiteral("acFilesNextTreeFolder"))->isEnabled());
      if (viewMenu) SaveWidgetPicture(menu, QStringLiteral("main_window_view_menu_neighbour_folders"));
      menu->hide();
      Trigger(window, "acFilesNextTreeFolder");
      QCOMPARE(list.GetCurrentFolder(), tree.filePath("3") + "/");
      // A new folder forgets the neighbours found for the old one.
      window.UpdateActionStates();
      QVERIFY(!window.Action(QStringLiteral("acFilesNextTreeFolder"))->isEnabled());
    }
  }

  // Ctrl with Back or Forward goes to the neighbour folder holding images, found as the command runs:
  // no menu has to open first.
  void ctrlBackAndForwardGoToTheNeighbourFoldersInAFreshWindow() {
    QTemporaryDir tree;
    for (const char *name : {"1", "2", "3"}) {
      QDir(tree.path()).mkdir(name);
      if (QString(name) != "2")
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"),
                            tree.filePath(QString(name) + "/x.jpg")));
    }
    struct Case {
      bool next;
      const char *expected;
    };
    // From folder 2, Back has to reach folder 1 and Forward folder 3, each in a window of its own.
    for (const Case &c : {Case{false, "1"}, Case{true, "3"}}) {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      ShowWindowReady(window);
      TFileListPanel &list = window.FileList();
      QVERIFY(list.BrowseTo(tree.filePath("2")));
      QAction *command = window.Action(c.next ? QStringLiteral("acFilesNavigationNext") : QStringLiteral("acFilesNavigationBack"));
      QToolButton *button = c.next ? list.NextButton() : list.BackButton();
      // The key is held, not just given with the click, because the command has to become enabled
      // for the neighbour folders while Ctrl is down.
      QTest::keyPress(button, Qt::Key_Control, Qt::ControlModifier);
      QTRY_VERIFY_WITH_TIMEOUT(command->isEnabled(), test::kUiWaitMs);
      QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier);
      // Released before the result is checked, so that a failing comparison does not leave the key
      // down.
      QTest::keyRelease(button, Qt::Key_Control);
      QTRY_COMPARE_WITH_TIMEOUT(list.GetCurrentFolder(), tree.filePath(c.expected) + "/", test::kUiWaitMs);
    }
  }

  void aHandedOverComparisonSelectsTheFolderFiles() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // Passes three arguments to a window that already runs: the left folder, the compare switch
    // and the right folder.
    window.HandOver(TStartupOptions::HandOverPayload(
        {FPhotos.path().toUtf8(), QByteArrayLiteral("/COMPARE"), FPhotos.filePath("sub").toUtf8()}));
    // Both sides in one list, the left side's files selected.
    QTRY_VERIFY_WITH_TIMEOUT(!window.FileList().Model().ExplicitFiles().isEmpty(), test::kUiWaitMs);
    // The 3 are a.jpg, b.jpg and c.jpg of the left folder; sub holds no photos, so no file of the
    // right side can add to the count.
    QTRY_COMPARE_WITH_TIMEOUT(window.FileList().Counts().VisibleSelected, 3, test::kUiWaitMs);
    QVERIFY(window.StartupOptions().CompareDone);
  }

  void changedFolderTracksAreAskedForAndTheTreeMenuShowsTheRenameKey() {
    QTemporaryDir tree;
    QDir(tree.path()).mkdir(QStringLiteral("a"));
    QDir(tree.path()).mkdir(QStringLiteral("b"));
    QFile gpx(tree.filePath(QStringLiteral("a/walk.gpx")));
    QVERIFY(gpx.open(QIODevice::WriteOnly));
    gpx.write("<?xml version=\"1.0\"?>\n"
              "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>walk</name>"
              "<trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><time>2020-05-01T10:00:00Z</time></trkpt>"
              "<trkpt lat=\"48.2\" lon=\"11.6\"><time>2020-05-01T10:01:00Z</time></trkpt>"
              "<trkpt lat=\"48.3\" lon=\"11.7\"><time>2020-05-01T10:02:00Z</time></trkpt></trkseg></trk></gpx>");
    gpx.close();
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    auto *tracks = qobject_cast<TTracksPanel *>(window.PanelWidget(QStringLiteral("aqdockTracks")));
    QVERIFY(tracks);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(tree.filePath(QStringLiteral("a"))));
    QList<TGpsTrack *> loaded;
    // The tracks created by the call are also put into the loaded list, which gives the test
    // access to the one it is about to change.
    tracks->Tracks().LoadFromFile(gpx.fileName(), &loaded, true, true);
    QCOMPARE(loaded.size(), 1);
    // The new name alone makes the track count as modified, which the next check confirms before
    // the folder change relies on it.
    loaded.first()->Name = QStringLiteral("renamed walk");
    QVERIFY(loaded.first()->IsModified());
    const qsizetype asked = FPrompter.Requests().size();
    // Cancel keeps the folder and its changed track.
    FPrompter.Answer(mrCancel);
    QVERIFY(!list.BrowseTo(tree.filePath(QStringLiteral("b"))));
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some track data has been changed.")));
    QCOMPARE(list.GetCurrentFolder(), tree.filePath(QStringLiteral("a")) + "/");
    // Yes lets the folder change go ahead, as the return value and the current folder show.
    FPrompter.Answer(mrYes);
    QVERIFY(list.BrowseTo(tree.filePath(QStringLiteral("b"))));
    QCOMPARE(list.GetCurrentFolder(), tree.filePath(QStringLiteral("b")) + "/");
    // The tree's menu shows the general rename key beside its rename entry only while it is open.
    Q_EMIT tracks->popmnuTracks->aboutToShow();
    QCOMPARE(tracks->acTracksRenameTrackFile->shortcut(), QKeySequence(Qt::Key_F2));
    Q_EMIT tracks->popmnuTracks->aboutToHide();
    // Given back when the menu closes, so that F2 does not stay tied to the tracks while another
    // panel is in use.
    QVERIFY(tracks->acTracksRenameTrackFile->shortcut().isEmpty());
  }

  // A sort chosen in the Sort menu moves the report header's arrow as a click on the header would, its
  // direction too; a folder opened sorted so (the sort waits for the records) focuses the first file of
  // the sorted list, not of the folder's order.
  void aSortFromTheMenuShowsInTheHeaderAndFocusesTheFirstSortedFile() {
    QTemporaryDir photos;
    CopyCameraMakers(photos);
    // This folder is opened first so that the sort is in force before the camera photos are
    // listed; the order seen later comes from opening, not from a click on a full list.
    QTemporaryDir first;
    QVERIFY(!test::CopyPhotos(first.path(), {"first.jpg"}).isEmpty());
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    QVERIFY(OpenFolderInWindow(window, first.path(), 1));
    TFileListPanel &list = window.FileList();
    // The name column is column 0 and is not among Columns(), so a field's column is its index
    // plus 1. A missing field gives -1 + 1 = 0, which the check for a value above 0 catches.
    const int makeColumn = list.Model().Columns().indexOf(Ord(TImageDataItemType::ExifMake)) + 1;
    QVERIFY(makeColumn > 0);
    const QString make = list.Model().headerData(makeColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    // The sort menu's group that holds the field.
    QMenu *sort = window.Menu(QStringLiteral("msubFilesSort"));
    Q_EMIT sort->aboutToShow();
    QString group;
    // Searches the submenus for the field's header text, since the test does not assume which
    // group offers it.
    for (const QAction *entry : sort->actions())
      if (entry->menu())
        for (const QAction *field : entry->menu()->actions())
          if (field->text() == make) group = entry->text();
    QVERIFY2(!group.isEmpty(), qPrintable(make));
    QHeaderView *header = list.ReportView()->header();

    ClickMenuPath(window, "mnuView", {"msubFilesSort", group, make});
    QCOMPARE(list.SortState().Field, Ord(TImageDataItemType::ExifMake));
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), makeColumn);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickMenuPath(window, "mnuView", {"msubFilesSort", "acFilesSortDirectionDescending"});
    QCOMPARE(header->sortIndicatorSection(), makeColumn);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickMenuPath(window, "mnuView", {"msubFilesSort", "acFilesSortDirectionAscending"});
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    TypeFolder(window, photos.path());
    // A sort by camera maker needs all records, so the order is compared once the reads are done
    // and the window has settled.
    QTRY_VERIFY_WITH_TIMEOUT(window.ImageData().ImageDataReads().AllDataRead() && window.IsSettled(), test::kUiWaitMs);
    QCOMPARE(ListedOrder(list), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    // Sorted by maker, Canon comes first, which is b.jpg; focusing a.jpg would mean that the
    // folder's order was used.
    QCOMPARE(window.CurrentState().Focused, photos.filePath("b.jpg"));
    QCOMPARE(window.CurrentState().Selected, QStringList{photos.filePath("b.jpg")});
    QCOMPARE(header->sortIndicatorSection(), makeColumn);
    SaveWidgetPicture(&window, QStringLiteral("main_window_sorted_by_make"));
    // Returns to field 1, ascending, because the home is shared and other tests expect the list
    // sorted by name.
    list.SetSortState({1, false, false});
  }

  // The sort menu begins with the fields sorted by, newest first, as they are stored.
  void theSortMenuListsTheRecentFieldsNewestFirst() {
    QTemporaryDir photos;
    CopyWritablePhotos(photos, {"a.jpg", "b.jpg"});
    QTemporaryDir home;
    // Needs a home of its own, because the list of recent sort fields is compared in full.
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    TFileListPanel &list = window.FileList();
    window.Action(QStringLiteral("acFilesViewReport"))->trigger();
    QHeaderView *header = list.ReportView()->header();
    const int takenColumn = list.Model().Columns().indexOf(Ord(TImageDataItemType::ExifTakenDate)) + 1;
    QVERIFY(takenColumn > 0);
    const QString taken = list.Model().headerData(takenColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString name = list.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    // Three clicks leave two entries: the taken date, then the name in front of it, then the date
    // again, which moves to the front and is not listed twice. The result is the date followed by
    // field 1.
    for (int column : {takenColumn, 0, takenColumn})
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    QCOMPARE(window.Settings().MRUSortFields, (IntArray{Ord(TImageDataItemType::ExifTakenDate), 1}));
    const QStringList entries = Entries(window.Menu(QStringLiteral("msubFilesSort")));
    // The recent fields are followed by a separator, so the third entry marks where they end.
    QCOMPARE(entries.mid(0, 3), (QStringList{taken, name, QStringLiteral("-")}));
    list.SetSortState({1, false, false});
  }

  // The sort the next start takes from the settings shows in the header as a sort chosen by the user.
  void theLastSortingShowsInTheHeaderAtTheNextStart() {
    QTemporaryDir photos;
    CopyWritablePhotos(photos, {"a.jpg", "b.jpg"});
    QTemporaryDir home;
    int takenColumn = -1;
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
      TFileListPanel &list = window.FileList();
      window.Action(QStringLiteral("acFilesViewReport"))->trigger();
      takenColumn = list.Model().Columns().indexOf(Ord(TImageDataItemType::ExifTakenDate)) + 1;
      QVERIFY(takenColumn > 0);
      // Set by the list's own methods; what counts is that they are stored when this window goes,
      // at the end of the scope.
      list.SetSortField(Ord(TImageDataItemType::ExifTakenDate));
      list.SetSortDescending(true);
    }
    TfrmQuorvelMain again(TestHomeFolders(home));
    // A precondition: with this setting off, the next start would not take over the sort and the
    // checks below would mean nothing.
    QVERIFY(again.Settings().UseLastSortingOnStartup);
    QVERIFY(OpenFolderInWindow(again, photos.path(), 2));
    TFileListPanel &list = again.FileList();
    QCOMPARE(list.SortState().Field, Ord(TImageDataItemType::ExifTakenDate));
    QHeaderView *header = list.ReportView()->header();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), takenColumn);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    list.SetSortState({1, false, false});
  }

  // The widths the user drags the report's columns to, the name column's too, are the widths the next
  // start shows.
  void theColumnWidthsComeBackAtTheNextStart() {
    QTemporaryDir home;
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}).isEmpty());
    // Gives the last pixel of a section, where the header takes hold of the border to resize it. A
    // section at 100 with a width of 80 gives x = 179, halfway down the header.
    const auto edge = [](QHeaderView *header, int section) {
      return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) - 1, header->height() / 2);
    };
    QList<int> dragged;
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
      QHeaderView *header = window.FileList().ReportView()->header();
      for (const int section : {0, 1}) {
        // Worked out inside the loop, because widening section 0 has moved section 1 to the right
        // by the time its turn comes.
        const QPoint from = edge(header, section);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(40, 0));
        // Ends 90 pixels right of the border; the release uses the same point, so it adds no
        // further movement.
        QTest::mouseMove(header->viewport(), from + QPoint(90, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(90, 0));
        dragged << header->sectionSize(section);
      }
      // Guards against drags without effect: with unchanged widths, both starts could agree and
      // prove nothing.
      QVERIFY2(dragged[0] > 150, qPrintable(QString::number(dragged[0])));
    }
    TfrmQuorvelMain again(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(again, photos.path(), 1));
    QHeaderView *header = again.FileList().ReportView()->header();
    QCOMPARE(QList<int>({header->sectionSize(0), header->sectionSize(1)}), dragged);
  }

  void aSortByMetadataRunsOnceEveryRecordIsRead() {
    QTemporaryDir photos;
    CopyCameraMakers(photos);
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    // Set before the folder opens, so the list must hold the sort back until it knows each file's
    // camera maker.
    list.SetSortState({Ord(TImageDataItemType::ExifMake), false, false});
    QVERIFY(list.BrowseTo(photos.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.ImageData().ImageDataReads().AllDataRead() && window.IsSettled(), test::kUiWaitMs);
    QCOMPARE(ListedOrder(list), (QStringList{"b.jpg", "c.jpg", "a.jpg"}));
    // The status text is checked at its start only; the part in brackets is left open.
    QVERIFY(list.StatusLabel()->text().startsWith(QStringLiteral("3 Images (")));
    list.SetSortState({1, false, false});
  }

  // F5 reads again, in the background, the files another program changed since they were read: the
  // list shows the new date and the panels hear of it. The changes the user let go at the question are
  // dropped; an unchanged file keeps its record as it was read.
  void aRefreshReadsTheFilesAnotherProgramChangedAgain() {
    using T = TImageDataItemType;
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"changed.jpg", "edited.jpg", "kept.jpg"});
    QCOMPARE(files.size(), 3);
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    // Gives the record the list holds for a file now, so calling it again after the refresh shows
    // whether the record was exchanged.
    const auto recordOf = [&list](const QString &file) { return list.ItemsOfPath(file).front()->GetImageDataPtr(); };
    const TImageDataPtr changed = recordOf(files[0]);
    const TImageDataPtr edited = recordOf(files[1]);
    const TImageDataPtr kept = recordOf(files[2]);
    const QDateTime newDate(QDate(2019, 1, 2), QTime(3, 4, 5));
    // If the picture already had this date, the later comparison would hold even without a new
    // read.
    QVERIFY(FromDateTimeValue(changed->GetValue(T::ExifTakenDate).ToDouble()) != newDate);
    edited->SetValue(T::IptcCaption, Variant(QStringLiteral("not saved")));
    // Names the changed record, so that the window counts it as unsaved and asks about it at the
    // refresh.
    window.Context().RecordsChanged({{edited}, TRecordChange::Texts, {}});
    // Changes the file on disk after the window has read it, in a separate process, as another
    // program would.
    QVERIFY_CHILD_OK(test::RunExifTool({"-overwrite_original", "-AllDates=2019:01:02 03:04:05", files[0]}));
    TRecordChanges heard;
    window.Context().AddRecordsListener([&heard, changed](const TRecordsChange &change) {
      // Gathers the kinds of change over several messages and skips those that name no records, so
      // what is heard concerns this file by name.
      if (!change.Records.empty() && change.Concerns(changed.get())) heard |= change.What;
    });
    const qsizetype asked = FPrompter.Requests().size();
    // The counter runs on through the whole process, so the test works with the difference from
    // here.
    const int64_t reads = TImageData::GetRefreshCount();

    FPrompter.Answer(mrNo);
    Trigger(window, "acFilesRefresh");
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    // Checked right after the command, before events run: the record of the untouched file was not
    // thrown away even for a moment.
    QVERIFY(kept->IsLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && changed->IsLoaded() && edited->IsLoaded(), test::kUiWaitMs);
    QCOMPARE(FromDateTimeValue(changed->GetValue(T::ExifTakenDate).ToDouble()), newDate);
    TMyExplorerItem *item = list.ItemsOfPath(files[0]).front();
    // The list still holds the same record object, filled anew, so other parts that keep a pointer
    // to it see the new values.
    QCOMPARE(item->GetImageDataPtr(), changed);
    QVERIFY(list.ItemFieldText(*item, Ord(T::ExifTakenDate)).contains(QStringLiteral("2019")));
    QVERIFY(heard.testFlag(TRecordChange::Reread));
    QVERIFY(heard.testFlag(TRecordChange::Dates));
    QVERIFY(!edited->HasChanges());
    QCOMPARE(list.Counts().FilesUnsaved, 0);
    QCOMPARE(recordOf(files[2]), kept);
    // Two reads: the file changed on disk and the one whose edit was dropped. The third file,
    // unchanged, costs none.
    QCOMPARE(TImageData::GetRefreshCount() - reads, int64_t(2));
  }

  // Runs last: it saves a layout into this home's settings.
  void theBuiltColumnsDialogChangesTheListWhileOpen() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // Connects the built dialogs to the window's commands, which are hidden without them; the two
    // checks below confirm it.
    UseFileListDialogs(window, window.Settings(), window.FileListCommands(), window.Rename());
    QVERIFY(window.Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->isVisible());
    QVERIFY(window.Action(QStringLiteral("acFilesRename"))->isVisible());
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    QVERIFY(list.BrowseTo(FPhotos.path()));
    const int rating = Ord(TImageDataItemType::Rating);
    QVERIFY(list.IsFieldShown(rating));
    // Looks the row up by its field, as the position depends on the stored layout. The list
    // widget's rows are in the same order as the logic's entries, so one index serves both.
    const auto uncheckRating = [](TfrmSetColumnsAndCaptions &dialog) {
      const std::vector<TLayoutEntry> &entries = dialog.Logic().Entries(llColumns);
      for (size_t row = 0; row < entries.size(); ++row)
        if (entries[row].Field == TImageDataItemType::Rating)
          dialog.ListWidget(llColumns)->item(int(row))->setCheckState(Qt::Unchecked);
    };

    // Cancel: the change showed at once and goes again.
    bool shownWhileOpen = true;
    int page = -1;
    WhenModal<TfrmSetColumnsAndCaptions>([&](TfrmSetColumnsAndCaptions &dialog) {
      page = dialog.CurrentList();
      uncheckRating(dialog);
      // Read while the dialog is still open, so it tells whether the list followed the unticked
      // box at once. The flag starts as true, so a handler that never ran would fail the check.
      shownWhileOpen = list.IsFieldShown(rating);
      SaveWidgetPicture(&dialog, QStringLiteral("main_window_columns_dialog"));
      dialog.reject();
    });
    Trigger(window, "acFilesSetColumnsAndCaptions");
    QCOMPARE(page, int(llColumns));
    QVERIFY(!shownWhileOpen);
    QVERIFY(list.IsFieldShown(rating));

    // OK in the thumbnail view: its page, the new size, and the settings saved.
    list.SetViewMode(1);
    WhenModal<TfrmSetColumnsAndCaptions>([&](TfrmSetColumnsAndCaptions &dialog) {
      page = dialog.CurrentList();
      dialog.tbThumbnailSize->setValue(200);
      // In the thumbnail view the dialog opens on the captions page, so the page is switched
      // before the Rating column is unticked.
      dialog.ShowPage(0);
      uncheckRating(dialog);
      dialog.accept();
    });
    Trigger(window, "acFilesSetColumnsAndCaptions");
    QCOMPARE(page, int(llCaptions));
    QCOMPARE(list.ThumbnailSize(), 200);
    QVERIFY(list.Layouts().Columns.IndexOfVisible(TImageDataItemType::Rating) < 0);
    // A second settings object reads the file while the window is still open, so the values must
    // have been saved by accepting the dialog and not by closing the window.
    TSettings saved(TestHomeFolders(FHome), MakeSettingsLists);
    saved.Load();
    QCOMPARE(saved.ThumbnailSize, 200);
    TFileListLayouts read;
    read.Load(saved);
    // A negative index means not shown, so the hidden column has made its way through the file and
    // back.
    QVERIFY(read.Columns.IndexOfVisible(TImageDataItemType::Rating) < 0);
  }
};

QUORVEL_TEST_MAIN(MainWindowFileListTest)
#include "MainWindowFileListTest.moc"
