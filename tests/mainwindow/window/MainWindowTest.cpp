#include "../../support/Catalogues.h"
#include "../../support/ChildRun.h"
#include "../../support/PaintCount.h"
#include "../../support/WidgetPictures.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/base/Version.h"
#include "common/files/Logger.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "mainwindow/window/CommandTable.h"
#include "mainwindow/window/TaskbarMgr.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/ScreenshotRun.h"
#include "platform/SystemVersionInfo.h"
#include "platform/TaskbarProgress.h"
#include "support/ReadFile.h"
#include "support/TestMain.h"
#include "support/UiClicks.h"
#include "support/WriteFile.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <utility>

using namespace quorvel;

namespace {

// The launcher as the window tells it the progress: each state, and each value with the status bar's
// progress caption and the window's title as they stand when it comes; a picture of the status bar at
// the second step.
class TRecordedProgress : public ITaskbarProgress {
 public:
  explicit TRecordedProgress(const TfrmQuorvelMain &window) : FWindow(window) {}
  void SetProgressState(int flag) override { Calls << QStringLiteral("state %1").arg(flag); }
  void SetProgressValue(qint64 value, qint64 maximum) override {
    const auto *bar = FWindow.findChild<QProgressBar *>(QStringLiteral("pbFiles"));
    Calls << QStringLiteral("%1/%2 %3 | %4").arg(value).arg(maximum).arg(bar ? bar->text() : QString(), FWindow.windowTitle());
    if (value == 2) SaveWidgetPicture(FWindow.statusBar(), QStringLiteral("main_window_progress_caption"));
  }
  QStringList Calls;

 private:
  const TfrmQuorvelMain &FWindow;
};

// A window manager's part: a window withdrawn from the screen loses its maximised state.
class TWithdrawingWindowManager : public QObject {
 public:
  explicit TWithdrawingWindowManager(QWidget &window) : FWindow(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == &FWindow && event->type() == QEvent::Hide) FWindow.setWindowState(FWindow.windowState() & ~Qt::WindowMaximized);
    return false;
  }

 private:
  QWidget &FWindow;
};

// Qt's part where a panel that draws through OpenGL first shows in a shown window: it makes the
// window's native window anew.
class TNativeWindowMaker : public QWidget {
 public:
  static void MakeAnew(QWidget &window) {
    (window.*&TNativeWindowMaker::destroy)(true, true);
    (window.*&TNativeWindowMaker::create)(0, true, true);
  }
};

// The screen cursor as the wait-cursor stack sets it.
class TRecordedCursor : public TScreenCursor {
 public:
  qint16 Current() const override { return Shown.isEmpty() ? qint16(crDefault) : Shown.last(); }
  void Set(qint16 cursor) override { Shown << cursor; }
  QList<qint16> Shown;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FHome;
  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
  }

  void startsNotReadyAndBecomesReadyThroughTheDeferredStart() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    QVERIFY(window.Created());
    QVERIFY(!window.Ready());
    QVERIFY(window.ActionTimer().IsScheduled(window.Action(QStringLiteral("acTimerAfterStart"))));
    window.show();
    WaitWindowReady(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QVERIFY(!window.BusyState().IsBusy());
    // No help file comes with the program.
    QVERIFY(!window.Action(QStringLiteral("acHelp"))->isEnabled());
    QVERIFY(!window.Action(QStringLiteral("acHelpFAQ"))->isEnabled());
  }

  // The log the window writes names at each start the program's version and the system it runs on, so
  // that the errors after it are read knowing both.
  void theLogNamesTheProgramAndTheSystemAtStart() {
    QVERIFY(GLogger == nullptr);
    const qint64 before = QFileInfo(ProgramLogFileName()).size();
    { const TfrmQuorvelMain window(TestHomeFolders(FHome)); }
    const QByteArray added = test::ReadFile(ProgramLogFileName()).mid(before);
    const QString expected = QStringLiteral(" beta on ") + TSystemVersionInfo().Description();
    QVERIFY2(added.contains(expected.toUtf8()), added.constData());
  }

  // The track cache stays in the default data folder when [Configuration] path moves the data elsewhere.
  void theTrackCacheStaysInTheDefaultDataFolder() {
    QTemporaryDir home;
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(test::WriteFile(home.filePath(QStringLiteral("data/Quorvel_beta/config.ini")),
                            "[Configuration]\npath=" + elsewhere.toUtf8() + "\n"));
    TfrmQuorvelMain window(TestHomeFolders(home));
    QCOMPARE(QDir(window.Settings().DataFolder()), QDir(elsewhere));
    auto *tracks = window.findChild<TTracksPanel *>();
    QVERIFY(tracks);
    QCOMPARE(tracks->TrackCache().BaseFolder, window.Settings().DefaultDataFolder() + QStringLiteral("track_cache/"));
  }

  void panelsFeedTheRulesAndReceiveTheStatesOfTheirControls() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    int selected = 0;
    QHash<QString, bool> received;
    window.Context().Commands().AddRuleInput([&](TActionRuleInput &in) { in.SelectedCount = selected; });
    window.Context().Commands().AddStatesListener([&](const QHash<QString, bool> &states) { received = states; });
    window.UpdateActionStates();
    QCOMPARE(received.value(QStringLiteral("acFilesRename")), false);
    QCOMPARE(received.value(QStringLiteral("coDirectories")), true);
    selected = 2;
    window.UpdateActionStates();
    QCOMPARE(received.value(QStringLiteral("acFilesRename")), true);
    // Its work is not built yet: the command stays hidden whatever its rule says.
    QVERIFY(!window.Action(QStringLiteral("acFilesRename"))->isVisible());
    QVERIFY(window.BeginBusy(1, QString()));
    QCOMPARE(received.value(QStringLiteral("coDirectories")), false);
    window.EndBusy();
  }

  // The boxes the rules name follow them as the commands do: none takes input while the window is busy.
  void theNamedBoxesFollowTheRules() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QHash<QString, bool> received;
    window.Context().Commands().AddStatesListener([&](const QHash<QString, bool> &states) { received = states; });
    const QList<QWidget *> boxes = {window.findChild<QWidget *>(QStringLiteral("coDirectories")),
                                    window.findChild<QWidget *>(QStringLiteral("coMapFavorites")),
                                    window.findChild<QWidget *>(QStringLiteral("edMapCoordinatesInput"))};
    const auto follow = [&boxes, &received] {
      for (const QWidget *box : boxes) {
        if (!box || !received.contains(box->objectName()) || box->isEnabled() != received.value(box->objectName()))
          return false;
      }
      return true;
    };
    window.UpdateActionStates();
    QVERIFY(follow());
    QVERIFY(boxes[0]->isEnabled() && boxes[1]->isEnabled());
    QVERIFY(window.BeginBusy(1, QString()));
    QVERIFY(follow());
    for (const QWidget *box : boxes) QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
    window.EndBusy();
    QVERIFY(follow());
    QVERIFY(boxes[0]->isEnabled() && boxes[1]->isEnabled());
  }

  void settlesOnlyWhenEveryBackgroundPanelIsIdle() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    bool loading = true;
    window.AddIdleCheck(QStringLiteral("loading panel"), [&] { return !loading; });
    window.show();
    WaitWindowReady(window);
    QTest::qWait(50);
    QVERIFY(!window.IsSettled());
    loading = false;
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
  }

  void panelsAreDockedAroundTheFileListAndTakeTheirWidgets() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.resize(1040, 780);
    window.show();
    WaitWindowReady(window);
    for (const QString &name : TfrmQuorvelMain::PanelNames()) {
      QVERIFY2(window.Dock(name) != nullptr, qPrintable(name));
      QVERIFY(!window.Dock(name)->windowTitle().isEmpty());
    }
    for (const char *shown : {"aqdockPreview", "aqdockMap", "aqdockMetadata", "aqdockFolderTree"}) {
      QVERIFY2(window.Dock(QString::fromLatin1(shown))->isVisible(), shown);
    }
    QVERIFY(!window.Dock(QStringLiteral("aqdockTracks"))->isVisible());
    auto *panel = new QLineEdit;
    window.SetPanelWidget(QStringLiteral("aqdockMap"), panel);
    QCOMPARE(window.PanelWidget(QStringLiteral("aqdockMap")), panel);
    const TWindowState state = window.CurrentState();
    QCOMPARE(state.Panels.size(), TfrmQuorvelMain::PanelNames().size() + 1);
    QVERIFY(state.Panels.first().Rect.width() > 0);
  }

  void theFocusedFileShowsInThePreviewAndTheMetadataPanel() {
    QTemporaryDir photos;
    const QStringList copies = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"});
    QVERIFY(!copies.isEmpty());
    const QString first = copies[0];
    const QString second = copies[1];
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.resize(1040, 780);
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(photos.path()));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, test::kUiWaitMs);
    QVERIFY(window.FileList().FocusFileByPath(second) != nullptr);
    // The window settles once ExifTool has read the file and the preview shows it.
    const bool shown = QTest::qWaitFor(
        [&] {
          return window.IsSettled() && window.CurrentState().MetadataFile == second &&
                 window.CurrentState().PreviewFile == second;
        },
        test::kUiWaitMs);
    QVERIFY2(shown, qPrintable(QStringLiteral("waiting for: %1; metadata: %2; preview: %3")
                                   .arg(window.Unsettled().join(QStringLiteral(", ")),
                                        window.CurrentState().MetadataFile, window.CurrentState().PreviewFile)));
    const TWindowState state = window.CurrentState();
    QCOMPARE(state.Focused, second);
    QVERIFY2(state.MetadataStatus.contains(QStringLiteral("Items in")), qPrintable(state.MetadataStatus));
    QVERIFY(state.MetadataRows.contains(QStringLiteral("Make: Canon")));
    QVERIFY(state.ToJson().contains("\"metadata\""));
    SaveWidgetPicture(&window, QStringLiteral("main_window_focused_file"));
  }

  // Closed, the metadata panel reads nothing; opened again it shows the file focused meanwhile and
  // whether that file has unsaved changes.
  void theMetadataPanelOpenedAgainShowsTheFileFocusedMeanwhile() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    QAbstractItemView *view = window.FileList().CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_Home);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && window.CurrentState().MetadataFile == files[0], test::kUiWaitMs);

    QDockWidget *dock = window.Dock(QStringLiteral("aqdockMetadata"));
    auto *close = dock->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dock->isVisible(), test::kUiWaitMs);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    // A rating changes the file: the panel must tell of its unsaved changes.
    QTest::keyClick(view, Qt::Key_4);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && window.FileList().GetFocusedFileName() == files[1], test::kUiWaitMs);
    QVERIFY(window.FileList().FocusedItem()->GetImageData().HasChanges());
    QCOMPARE(window.CurrentState().MetadataFile, files[0]);

    QMenu *viewMenu = window.Menu(QStringLiteral("mnuView"));
    QVERIFY(test::OpenMenuBarMenu(window.menuBar(), viewMenu));
    test::ClickMenuItem(*viewMenu, window.Action(QStringLiteral("acViewDockMetadata")));
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && window.CurrentState().MetadataFile == files[1], test::kUiWaitMs);
    QVERIFY(window.CurrentState().MetadataRows.contains(QStringLiteral("File Name: b.jpg")));
    QVERIFY(window.MetadataPanel()->lblChangedInfo->isVisible());
    SaveWidgetPicture(&window, QStringLiteral("main_window_metadata_opened_again"));
  }

  // A panel the user floats off the window is drawn anew by the window system: it takes the theme again.
  void aFloatedPanelTakesTheThemeAgain() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QDockWidget *dock = window.Dock(QStringLiteral("aqdockPreview"));
    QVERIFY(dock->isVisible() && !dock->isFloating());
    QSignalSpy refreshed(window.Action(QStringLiteral("acTimerRefreshSkinning")), &QAction::triggered);
    // A double click on the panel's title floats it.
    QTest::mouseDClick(dock, Qt::LeftButton, {}, QPoint(dock->width() / 2, 6));
    QTRY_VERIFY_WITH_TIMEOUT(dock->isFloating(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty(), test::kUiWaitMs);
  }

  // The file list's commands show the hourglass through the program's one wait-cursor stack: a cursor
  // of their own beside it would be taken away by the stack's last restore while they still run.
  void aFileListCommandShowsTheWaitCursorOfTheStack() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    QAbstractItemView *view = window.FileList().CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus() && window.IsSettled(), test::kUiWaitMs);
    TRecordedCursor cursor;
    SetScreenCursor(&cursor);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    SetScreenCursor(nullptr);
    QCOMPARE(window.FileList().GetFocusedFileName(), photos.filePath(QStringLiteral("b.jpg")));
    QCOMPARE(cursor.Shown, (QList<qint16>{crHourGlass, crDefault}));
  }

  // A long operation's progress on the launcher: the state alone at its start, then each step's value
  // once the status bar's caption and the title show it, rounded alike, and one end.
  void theLauncherFollowsALongOperationWithTheCaptionAndTitle() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"1.jpg", "2.jpg", "3.jpg"});
    QCOMPARE(files.size(), 3);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    // Opening a collection of three files lists them as a long operation of three steps.
    const QString collections = window.Settings().DataFolder() + QStringLiteral("collections");
    QVERIFY(test::WriteFile(collections + QStringLiteral("/Three.txt"), (files.join(u'\n') + u'\n').toUtf8()));
    const auto progress = std::make_shared<TRecordedProgress>(window);
    window.UseTaskbarProgress(progress);
    QMenu *collectionsMenu = window.Menu(QStringLiteral("subFilesCollections"));
    QMenu *fileMenu = window.Menu(QStringLiteral("mnuFile"));
    QVERIFY(test::OpenMenuBarMenu(window.menuBar(), fileMenu));
    test::ClickMenuItem(*fileMenu, collectionsMenu->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(collectionsMenu, test::kUiWaitMs));
    QAction *three = nullptr;
    for (QAction *entry : collectionsMenu->actions())
      if (entry->text() == QLatin1String("Three")) three = entry;
    QVERIFY(three);
    test::ClickMenuItem(*collectionsMenu, three);
    QTRY_VERIFY_WITH_TIMEOUT(window.FileList().Model().IsCollectionMode() && window.IsSettled(), test::kUiWaitMs);
    const QString caption = QStringLiteral("Loading Images (press ESC to cancel)");
    QCOMPARE(progress->Calls, (QStringList{QStringLiteral("state 2"),
                                           QStringLiteral("1/3 %1 33% | Quorvel 33%").arg(caption),
                                           QStringLiteral("2/3 %1 67% | Quorvel 67%").arg(caption),
                                           QStringLiteral("3/3 %1 100% | Quorvel 100%").arg(caption),
                                           QStringLiteral("state 0")}));
    window.UseTaskbarProgress(nullptr);
  }

  void busyRefusesASecondOperationParksItsCommandAndCancelsOnEsc() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    int runs = 0;
    auto *parked = new QAction(&window);
    connect(parked, &QAction::triggered, [&] { ++runs; });
    QVERIFY(window.BeginBusy(3, QStringLiteral("Loading Images (press ESC to cancel)")));
    QVERIFY(!window.BeginBusy(1, QStringLiteral("second")));
    QCOMPARE(window.TaskbarMgr().Active(), true);
    QCOMPARE(window.TaskbarMgr().ProgressValueMax(), 3);
    // The status bar's progress tells what runs and that Esc ends it, with the share done.
    const auto *progress = window.findChild<QProgressBar *>(QStringLiteral("pbFiles"));
    QVERIFY(progress && progress->isVisible() && progress->isTextVisible());
    QCOMPARE(progress->text(), QStringLiteral("Loading Images (press ESC to cancel) 0%"));
    window.StepBusy();
    QCOMPARE(window.TaskbarMgr().ProgressValue(), 1);
    QCOMPARE(progress->text(), QStringLiteral("Loading Images (press ESC to cancel) 33%"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel 33%"));
    // The progress keeps filling a status bar that grew.
    window.resize(window.width() + 100, window.height());
    QTRY_COMPARE_WITH_TIMEOUT(progress->width(), window.statusBar()->width() - 2, test::kUiWaitMs);
    SaveWidgetPicture(&window, QStringLiteral("main_window_busy"));
    window.BusyState().Park(parked);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.BusyState().IsCancelled());
    window.EndBusy();
    QCOMPARE(window.TaskbarMgr().Active(), false);
    QVERIFY(!window.windowTitle().contains(u'%'));
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, test::kUiWaitMs);
  }

  // A command's hint shown in the status bar while a long operation ends is not drawn over the status
  // text: the text comes back when the hint goes.
  void theStatusTextWaitsForAHintToGo() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    auto *status = window.findChild<QLabel *>(QStringLiteral("lblFilesStatus"));
    QVERIFY(status);
    QVERIFY(status->isVisible());
    QVERIFY(window.BeginBusy(2, QStringLiteral("Showing")));
    QVERIFY(!status->isVisible());
    window.statusBar()->showMessage(QStringLiteral("Show the files on the map"));
    window.EndBusy();
    QVERIFY(!status->isVisible());
    window.statusBar()->clearMessage();
    QTRY_VERIFY_WITH_TIMEOUT(status->isVisible(), test::kUiWaitMs);
    // Without a hint the text is back at the end at once.
    QVERIFY(window.BeginBusy(2, QStringLiteral("Showing")));
    window.EndBusy();
    QVERIFY(status->isVisible());
  }

  void closeWhileBusyWaitsForTheOperationsEnd() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.BeginBusy(1, QString()));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(window.BusyState().IsCancelled());
    window.EndBusy();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), test::kUiWaitMs);
  }

  void ctrlZInAnEditBoxUndoesTyping() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    auto *edit = new QLineEdit;
    window.SetPanelWidget(QStringLiteral("aqdockPreview"), edit);
    window.show();
    WaitWindowReady(window);
    edit->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), test::kUiWaitMs);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    window.UpdateActionStates();
    QVERIFY(window.Action(QStringLiteral("acFilesUndo"))->shortcut().isEmpty());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    window.centralWidget()->setFocusPolicy(Qt::StrongFocus);
    window.centralWidget()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesUndo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")), test::kUiWaitMs);
  }

  void themesColourThePanelsAndAnotherSkinKeepsTheColours() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.resize(1040, 780);
    window.show();
    WaitWindowReady(window);
    QWidget *preview = window.PanelWidget(QStringLiteral("aqdockPreview"));
    window.SetTheme(QStringLiteral("Dark"));
    QCOMPARE(preview->palette().color(QPalette::Window), QColor(45, 45, 45));
    QCOMPARE(window.palette().color(QPalette::Base), QColor(45, 45, 45));
    QVERIFY(window.Action(QStringLiteral("acSettingsThemeDark"))->isChecked());
    QCOMPARE(window.Settings().Theme, QStringLiteral("Dark"));
    QCOMPARE(window.CurrentState().Theme, QStringLiteral("Dark"));
    // The file list darkens with the panels, in both of its views.
    QAbstractItemView *listViews[] = {window.FileList().ReportView(), window.FileList().ThumbnailView()};
    QTest::qWait(50);
    for (QAbstractItemView *view : listViews) {
      QCOMPARE(view->palette().color(QPalette::Base), QColor(45, 45, 45));
      QCOMPARE(view->viewport()->palette().color(QPalette::Base), QColor(45, 45, 45));
      QCOMPARE(view->viewport()->grab().toImage().pixelColor(5, 5), QColor(45, 45, 45));
    }
    SaveWidgetPicture(&window, QStringLiteral("main_window_theme_dark"));
    window.SetTheme(QStringLiteral("Light"));
    QCOMPARE(preview->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window.palette().color(QPalette::Text), QColor(Qt::black));
    for (QAbstractItemView *view : listViews) {
      QCOMPARE(view->palette().color(QPalette::Base), QColor(Qt::white));
      QVERIFY(view->palette().color(QPalette::Highlight) != QColor(100, 100, 100));
    }
    QVERIFY(window.Action(QStringLiteral("acSettingsThemeLight"))->isChecked());
    SaveWidgetPicture(&window, QStringLiteral("main_window_theme_light"));
    window.SetTheme(QStringLiteral("Office2010 Blue"));
    QCOMPARE(preview->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(window.Settings().Theme, QStringLiteral("Dark"));
    QVERIFY(!window.Action(QStringLiteral("acSettingsThemeLight"))->isChecked());
  }

  void toolbarsTakeTheIconSizeAndWrapMode() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    window.SetToolbarIconSize(1);
    for (QToolBar *toolbar : window.Toolbars()) QCOMPARE(toolbar->iconSize(), QSize(16, 16));
    QVERIFY(window.Action(QStringLiteral("acSettingsToolbarSize16"))->isChecked());
    // A second toolbar, as the panels add them: a wrapping one takes a row of its own.
    auto *second = new QToolBar(&window);
    window.addToolBar(second);
    window.SetToolbarIconSize(2);
    QVERIFY(!second->property("wrap").toBool());
    QVERIFY(!window.toolBarBreak(second));
    second->setProperty("tag", 1);
    window.SetToolbarIconSize(2);
    QVERIFY(second->property("wrap").toBool());
    QVERIFY(window.toolBarBreak(second));
    window.Settings().ToolbarsWrap = true;
    window.SetToolbarIconSize(2);
    for (QToolBar *toolbar : window.findChildren<QToolBar *>()) {
      QCOMPARE(toolbar->iconSize(), QSize(24, 24));
      QVERIFY(toolbar->property("wrap").toBool());
    }
    QCOMPARE(window.CurrentState().IconSize, 24);
  }

  // "toolbarsWrap=1" in the settings file wraps the file toolbar of a narrow window onto further
  // rows: every command shows, none hides behind the "»" button; without it the button holds them.
  void aWrappingToolbarShowsEveryButtonInANarrowWindow_data() {
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrapping") << true;
    QTest::newRow("not wrapping") << false;
  }

  void aWrappingToolbarShowsEveryButtonInANarrowWindow() {
    QFETCH(bool, wrap);
    QTemporaryDir home;
    QVERIFY(test::WriteFile(home.filePath(QStringLiteral("data/Quorvel_beta/config.ini")),
                            "[Misc]\nLastStartVersion=" + ProgramVersion().toUtf8() + "\ntoolbarsWrap=" + (wrap ? "1" : "0") + "\n"));
    TfrmQuorvelMain window(TestHomeFolders(home));
    QCOMPARE(window.Settings().ToolbarsWrap, wrap);
    // As narrow as the panels let it be.
    window.resize(520, 600);
    window.show();
    WaitWindowReady(window);
    QToolBar *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    QVERIFY(toolbar);
    const auto hidden = [toolbar] {
      QStringList names;
      for (QAction *action : toolbar->actions()) {
        const QWidget *button = toolbar->widgetForAction(action);
        if (!action->isVisible() || action->isSeparator() || !button) continue;
        const bool inside = toolbar->rect().contains(button->geometry());
        if (!button->isVisible() || !inside) names << (action->objectName().isEmpty() ? button->objectName() : action->objectName());
      }
      return names;
    };
    const auto extension = [toolbar] {
      for (const QWidget *child : toolbar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->objectName() == QLatin1String("qt_toolbar_ext_button")) return true;
      return false;
    };
    if (wrap) {
      QTRY_COMPARE_WITH_TIMEOUT(hidden(), QStringList(), test::kUiWaitMs);
      QVERIFY(!extension());
      // The rows push the list down: nothing of the toolbar lies under it.
      QVERIFY(toolbar->geometry().bottom() < window.centralWidget()->geometry().top());
      SaveWidgetPicture(&window, QStringLiteral("main_window_toolbar_wrapped"));
      // As wide as all the buttons in one row, the toolbar is one row again; every button still shows.
      const int height = toolbar->height();
      window.resize(toolbar->sizeHint().width() + 100, 600);
      QTRY_VERIFY_WITH_TIMEOUT(toolbar->height() < height, test::kUiWaitMs);
      QCOMPARE(hidden(), QStringList());
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(!hidden().isEmpty() && extension(), test::kUiWaitMs);
    }
  }

  // A window closed maximised opens maximised at the next start. A window manager takes the state
  // from a window it no longer shows, as the stand-in does: the placement is kept while it shows.
  void aMaximisedWindowComesBackMaximised() {
    QTemporaryDir home;
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      TWithdrawingWindowManager manager(window);
      window.showMaximized();
      WaitWindowReady(window);
      QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), test::kUiWaitMs);
      QVERIFY(window.close());
    }
    TfrmQuorvelMain again(TestHomeFolders(home));
    again.show();
    WaitWindowReady(again);
    QTRY_VERIFY_WITH_TIMEOUT(again.isMaximized(), test::kUiWaitMs);
    // The native window, the one a window manager places, is maximised too, also when Qt makes it anew.
    QVERIFY(again.windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
    TNativeWindowMaker::MakeAnew(again);
    QTRY_VERIFY_WITH_TIMEOUT(again.isVisible(), test::kUiWaitMs);
    QVERIFY(again.windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
  }

  // A language chosen in the menu speaks at once also in the texts made from the data: the file list's
  // status line, and the metadata panel's column headers (painted anew) and its status line.
  void aLanguageChosenInTheMenuTranslatesTheStatusLinesAndTheHeaders() {
    if (QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty()) QSKIP("msgfmt is missing");
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QCOMPARE(test::CompileCatalogue(window.Settings().LocaleFolder(), QStringLiteral("xx"), QStringLiteral("default"),
                                    "msgid \"%d Images\"\nmsgstr \"[xx] %d Images\"\n\n"
                                    "msgid \"Value\"\nmsgstr \"[xx] Value\"\n\n"
                                    "msgid \"%d Items in %d Groups\"\nmsgstr \"[xx] %d Items in %d Groups\"\n\n"
                                    "msgid \"Name\"\nmsgstr \"[xx] Name\"\n\n"
                                    "msgid \"Folder\"\nmsgstr \"[xx] Folder\"\n"),
             QString());
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    TMetadataPanel *panel = window.MetadataPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->IsSettled() && panel->ShowsData(), test::kUiWaitMs);
    QVERIFY2(panel->lblInfoStatus->text().contains(QStringLiteral(" Items in ")), qPrintable(panel->lblInfoStatus->text()));
    QHeaderView *header = panel->tvImageData->header();
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    // Nothing else moves the header: what it paints after the switch, the switch asked for.
    QCoreApplication::processEvents();
    test::TPaintCount headerPaints(header->viewport());
    QSignalSpy listHeaderTold(&window.FileList().Model(), &QAbstractItemModel::headerDataChanged);

    QMenu *languages = window.Menu(QStringLiteral("subLanguagePopup"));
    Q_EMIT languages->aboutToShow();
    const QString name = languages->actions().value(0)->text();
    ClickMenuPath(window, "mnuSettings", {"subLanguagePopup", name});
    QCOMPARE(GetCurrentLanguage(), QStringLiteral("xx"));
    const QString files = window.findChild<QLabel *>(QStringLiteral("lblFilesStatus"))->text();
    QVERIFY2(files.startsWith(QStringLiteral("[xx] 1 Images")), qPrintable(files));
    QVERIFY2(panel->lblInfoStatus->text().startsWith(QStringLiteral("[xx] ")), qPrintable(panel->lblInfoStatus->text()));
    QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("[xx] Value"));
    QTRY_VERIFY_WITH_TIMEOUT(headerPaints.Count() > 0, test::kUiWaitMs);
    // The file list's headers are told too: the view shows what the model now says.
    QHeaderView *listHeader = window.FileList().ReportView()->header();
    QCOMPARE(listHeader->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("[xx] Name"));
    QVERIFY(!listHeaderTold.isEmpty());
    SaveWidgetPicture(&window, QStringLiteral("main_window_language_switched"));
    window.SetLanguage(QString());
    UseLanguage(QStringLiteral("en"));
  }

  // The language chosen is translated at once and is the one the next start shows.
  void languageSwitchTranslatesEveryCaption() {
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    if (msgfmt.isEmpty()) QSKIP("msgfmt is missing");
    const auto verifyTranslated = [](TfrmQuorvelMain &window) {
      for (const TCommandInfo &command : CommandTable()) {
        if (!command.Built || !*command.Menu) continue;
        QVERIFY2(window.Action(QString::fromLatin1(command.Name))->text().startsWith(QLatin1String("[xx] ")),
                 command.Name);
      }
      for (const QString &name : TfrmQuorvelMain::PanelNames()) {
        QVERIFY2(window.Dock(name)->windowTitle().startsWith(QLatin1String("[xx] ")), qPrintable(name));
      }
    };
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      QStringList english;
      for (const TCommandInfo &command : CommandTable()) {
        if (command.Built && *command.Menu) english << QString::fromLatin1(command.Caption);
      }
      for (const char *panel : {"Image Preview", "Map", "Map Log", "Tracks", "Folders", "%s (ExifTool)"}) {
        english << QString::fromLatin1(panel);
      }
      english.removeDuplicates();
      QByteArray po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
      for (const QString &text : english) {
        po += "msgid \"" + text.toUtf8() + "\"\nmsgstr \"[xx] " + text.toUtf8() + "\"\n\n";
      }
      const QString folder = window.Settings().LocaleFolder() + QStringLiteral("xx/LC_MESSAGES/");
      QDir().mkpath(folder);
      QFile poFile(FHome.filePath(QStringLiteral("xx.po")));
      QVERIFY(poFile.open(QIODevice::WriteOnly));
      poFile.write(po);
      poFile.close();
      QVERIFY_CHILD_OK(
          test::RunChild(msgfmt, {QStringLiteral("-o"), folder + QStringLiteral("default.mo"), poFile.fileName()}));
      window.SetLanguage(QStringLiteral("xx"));
      verifyTranslated(window);
      // The language menu finds the translation installed after the window was made, with its flag.
      QImage flag(16, 11, QImage::Format_RGB32);
      flag.fill(Qt::red);
      QVERIFY(flag.save(folder + QStringLiteral("../flag.bmp"), "BMP"));
      QMenu *languages = window.Menu(QStringLiteral("subLanguagePopup"));
      Q_EMIT languages->aboutToShow();
      const QList<QAction *> items = languages->actions();
      const auto chosen = std::find_if(items.begin(), items.end(), [](const QAction *item) { return item->isChecked(); });
      QVERIFY(chosen != items.end() && *chosen != items.last());
      QVERIFY(!(*chosen)->icon().isNull());
    }
    // As a new run of the program would start: in English until the settings are read.
    UseLanguage(QStringLiteral("en"));
    TfrmQuorvelMain again(TestHomeFolders(FHome));
    QCOMPARE(GetCurrentLanguage(), QStringLiteral("xx"));
    verifyTranslated(again);
    again.SetLanguage(QString());
    UseLanguage(QStringLiteral("en"));
  }

  void aSettingsFileThatCannotBeWrittenIsReportedOnceReady() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    const QString file = window.Settings().SettingsFile();
    QFile::remove(file);
    QDir().mkpath(file);
    FPrompter.Answer(mrOk);
    const qsizetype before = FPrompter.Requests().size();
    window.SaveSettings();
    QCOMPARE(FPrompter.Requests().size(), before + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(
        QStringLiteral("Saving settings to configuration file was\r\n not possible with the following message:")));
    QDir(file).removeRecursively();
  }

  void pictureRunEndsWithItsExitCode() {
    struct Case {
      const char *What;
      bool NeverIdle;
      QString File;
      int ExitCode;
      int TimeoutMs;  // settling waits for ExifTool's start, which a loaded machine makes slow
    };
    const Case cases[] = {
        {"written", false, FHome.filePath(QStringLiteral("shot.png")), TScreenshotRun::ExitWritten, 60000},
        {"unwritable", false, FHome.filePath(QStringLiteral("missing/shot.png")), TScreenshotRun::ExitNothingWritten,
         60000},
        {"never settles", true, FHome.filePath(QStringLiteral("late.png")), TScreenshotRun::ExitTimedOut, 1500},
    };
    for (const Case &c : cases) {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      if (c.NeverIdle) window.AddIdleCheck(QStringLiteral("never idle"), [] { return false; });
      TScreenshotRun run(window, c.File, c.TimeoutMs);
      window.show();
      QTRY_VERIFY2_WITH_TIMEOUT(!window.isVisible(), c.What, c.TimeoutMs + test::kUiWaitMs);
      QCOMPARE(run.ExitCode(), c.ExitCode);
      QCOMPARE(QFileInfo::exists(c.File), c.ExitCode == TScreenshotRun::ExitWritten);
      if (c.NeverIdle) QVERIFY(window.Unsettled().contains(QStringLiteral("never idle")));
    }
    QVERIFY(QFileInfo::exists(FHome.filePath(QStringLiteral("shot.json"))));
  }

  // A command changed after the last idle refresh of the states shows as the rules give it now.
  void pictureRunShowsTheCommandsAsTheRulesGiveThem() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QAction *settings = window.Action(QStringLiteral("acSettings"));
    QVERIFY(settings->isEnabled());
    // The change comes with the next check whether the window settled, between two idle refreshes.
    bool change = true;
    window.AddIdleCheck(QStringLiteral("late change"), [&change, settings] {
      if (std::exchange(change, false)) settings->setEnabled(false);
      return true;
    });
    TScreenshotRun run(window, FHome.filePath(QStringLiteral("now.png")), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 120000);
    QCOMPARE(run.ExitCode(), int(TScreenshotRun::ExitWritten));
    QFile file(FHome.filePath(QStringLiteral("now.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray commands = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("commands")).toArray();
    const auto entry = std::find_if(commands.begin(), commands.end(), [](const QJsonValue &command) {
      return command.toObject().value(QStringLiteral("name")).toString() == QLatin1String("acSettings");
    });
    QVERIFY(entry != commands.end());
    QVERIFY(entry->toObject().value(QStringLiteral("enabled")).toBool());
  }

  void closeSavesTheSettingsAndTheNextWindowReadsThem() {
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      window.show();
      WaitWindowReady(window);
      window.SetTheme(QStringLiteral("Dark"));
      window.SetToolbarIconSize(1);
      window.close();
    }
    TfrmQuorvelMain again(TestHomeFolders(FHome));
    QCOMPARE(again.Settings().Theme, QStringLiteral("Dark"));
    QCOMPARE(again.Settings().ToolbarsIconSize, 1);
    QCOMPARE(again.CurrentState().Theme, QStringLiteral("Dark"));
  }
};

QUORVEL_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
