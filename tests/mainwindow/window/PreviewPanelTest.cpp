/*
 * Runs the preview panel inside a real main window, built over a temporary home folder, and checks
 * what reaches the user. Commands are triggered through the window's actions and then read back
 * from the image view, the action states and the settings. Tests that need a picture draw a JPEG,
 * browse the file list to its folder and focus it, which makes the preview load it. Listing and
 * loading finish later, so the tests wait for the list's count and for the shown file before they
 * check anything. One scripted prompter serves all windows.
 */
#include "../../support/ChildRun.h"
#include "../../support/ColourContrast.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "common/text/TextTools.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

// The window's preview panel: its commands, its zoom menus, the settings it takes and keeps, and the
// person regions of the focused image.
class PreviewPanelTest : public QObject {
  Q_OBJECT

 private:
  // Handed out by pointer, so it has to outlive the windows; it is a member rather than a local of
  // one test.
  TScriptedPrompter FPrompter;

  // A 640 x 400 JPEG with shapes.
  static QString MakePhoto(const QTemporaryDir &dir, const QString &name) {
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QPainter painter(&picture);
    // The lighter shape spans 260 to 380 across and 120 to 280 down, so its middle is 320, 200,
    // the centre of the picture. NameFace puts its region around the same point.
    painter.fillRect(QRect(260, 120, 120, 160), QColor(230, 190, 150));
    painter.end();
    const QString file = dir.filePath(name);
    // An empty name tells the caller that the save failed; the tests check for it before they use
    // the file.
    return picture.save(file, "JPEG", 90) ? file : QString();
  }

  // ExifTool gives the photo a face region of the person.
  static test::TChildRun NameFace(const QString &file, const QString &person) {
    // X and Y are the centre of the area, not its corner, and all four values are fractions of the
    // applied dimensions. Those must match the 640 x 400 that MakePhoto draws.
    const QString region =
        QStringLiteral("-RegionInfo={AppliedToDimensions={W=640,H=400,Unit=pixel},RegionList=[{Area={X=0.5,Y=0.5,"
                       "W=0.25,H=0.5,Unit=normalized},Name=%1,Type=Face}]}")
            .arg(person);
    // Without -overwrite_original ExifTool would leave a backup of the photo in the folder that
    // the window is going to list.
    return test::RunChild(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), region, file});
  }

  static QAction *Command(TfrmQuorvelMain &window, const char *name) {
    return window.Action(QString::fromLatin1(name));
  }

 private Q_SLOTS:
  // Both steps come before the first window exists: test mode turns the standard paths away from
  // the user's own folders, and the prompter is in place for whatever a window asks.
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    SetPrompter(&FPrompter);
  }

  // The prompter is a member of this object, so the global pointer to it is taken back before the
  // object goes.
  void cleanupTestCase() { SetPrompter(nullptr); }

  void fitCommandsSwitchTheViewAndExcludeEachOther() {
    // Declared before the window, and so destroyed after it: the folder still exists while the
    // window goes and keeps its settings.
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TImageView *view = window.ImageView();
    struct Case {
      const char *Command;
      int Mode;
    };
    // Neighbouring cases have different modes, so from the second on each trigger has to change
    // something: mode 0, for example, is reached from 2.
    for (const Case &item : {Case{"acPreviewFitModeWidth", 1}, Case{"acPreviewFitModeHeight", 2},
                             Case{"acPreviewFitModeWidthAndHeight", 0}, Case{"acPreviewFitModeWidthOrHeight", 3}}) {
      Command(window, item.Command)->trigger();
      QCOMPARE(view->GetFitMode(), item.Mode);
      // A count of one together with the check on the triggered command proves that it is checked
      // and the other three are not.
      int checked = 0;
      for (const char *name : {"acPreviewFitModeWidthAndHeight", "acPreviewFitModeWidth", "acPreviewFitModeHeight",
                               "acPreviewFitModeWidthOrHeight"}) {
        checked += Command(window, name)->isChecked() ? 1 : 0;
      }
      QCOMPARE(checked, 1);
      QVERIFY(Command(window, item.Command)->isChecked());
    }
    // The command toggles, so the view is compared with the action's new state and the test needs
    // no assumption about the state at the start.
    Command(window, "acPreviewAutofit")->trigger();
    QCOMPARE(view->GetAutoFit(), Command(window, "acPreviewAutofit")->isChecked());
    Command(window, "acPreviewAutoCenter")->trigger();
    QCOMPARE(view->GetAutoCenter(), Command(window, "acPreviewAutoCenter")->isChecked());
    // The preview's commands sit in a submenu of the View menu, which therefore shows.
    QMenu *submenu = window.Menu(QStringLiteral("subPreviewPopup"));
    QVERIFY(submenu != nullptr);
    QVERIFY(submenu->actions().contains(Command(window, "acPreview100")));
    QVERIFY(window.Menu(QStringLiteral("mnuView"))->menuAction()->isVisible());
  }

  // Two windows follow each other over the same home folder. The inner blocks matter: the first
  // window must be gone, with its settings written, before the second one reads them.
  void settingsAreAppliedAtStartAndKeptAtClose() {
    QTemporaryDir home;
    {
      // The window keeps what its commands set when it closes; the transition comes from the settings only.
      TfrmQuorvelMain window(TestHomeFolders(home));
      ShowWindowReady(window);
      QCOMPARE(window.ImageView()->GetTransitionEffect(), 1);
      Command(window, "acPreviewFitModeHeight")->trigger();
      Command(window, "acPreviewAutofit")->trigger();
      Command(window, "acPreviewAutoCenter")->trigger();
      // The first window started with effect 1; with this switched off the second must start with
      // effect 0.
      window.Settings().PreviewUseTransition = false;
    }
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      ShowWindowReady(window);
      TImageView *view = window.ImageView();
      QCOMPARE(window.Settings().PreviewFitMode, 2);
      QCOMPARE(view->GetFitMode(), 2);
      QVERIFY(Command(window, "acPreviewFitModeHeight")->isChecked());
      // A single toggle in the first window led to off here, so both options were on when that
      // window started.
      QVERIFY(!view->GetAutoFit());
      QVERIFY(!Command(window, "acPreviewAutofit")->isChecked());
      QVERIFY(!view->GetAutoCenter());
      QVERIFY(!Command(window, "acPreviewAutoCenter")->isChecked());
      QCOMPARE(view->GetTransitionEffect(), 0);
      Command(window, "acPreviewFitModeWidthOrHeight")->trigger();
      Command(window, "acPreviewAutofit")->trigger();
      Command(window, "acPreviewAutoCenter")->trigger();
      window.Settings().PreviewUseTransition = true;
    }
  }

  void zoomMenusListEveryStepWithTheCurrentOneChecked() {
    QTemporaryDir home;
    QTemporaryDir photos;
    const QString file = MakePhoto(photos, QStringLiteral("plain.jpg"));
    QVERIFY(!file.isEmpty());
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(photos.path()));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 1, test::kUiWaitMs);
    QVERIFY(window.FileList().FocusFileByPath(file) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(window.ImageView()->GetShownFile() == file && !window.ImageView()->IsLoading(), test::kUiWaitMs);
    // Taken before any zoom command, while the loaded photo still has the zoom it was opened with;
    // the fit command at the end must come back to it.
    const int fitted = window.ImageView()->GetZoom();
    Command(window, "acPreview100")->trigger();
    QCOMPARE(window.ImageView()->GetZoom(), 100);
    for (const char *name : {"btnPreview100Popup", "subPreviewZoomPopup"}) {
      QMenu *menu = window.Menu(QString::fromLatin1(name));
      QVERIFY2(menu != nullptr, name);
      // Emits by hand the signal that Qt sends just before a menu opens, so the window's handlers
      // run without a popup on the screen.
      QMetaObject::invokeMethod(menu, "aboutToShow");
      const QList<QAction *> items = menu->actions();
      QCOMPARE(items.size(), 23);
      QCOMPARE(items.first()->text(), QStringLiteral("1%"));
      QCOMPARE(items.at(12)->text(), QStringLiteral("150%"));
      QCOMPARE(items.last()->text(), QStringLiteral("10000%"));
      // Collecting the texts, rather than testing one item, also catches a second checked step and
      // names it in the failure.
      QStringList checked;
      for (const QAction *item : items) {
        if (item->isChecked()) checked << item->text();
      }
      QCOMPARE(checked, QStringList{QStringLiteral("100%")});
      // Index 13 is the step after the 150% at index 12 and must set 200. The 100% command then
      // restores the start for the second menu, which expects 100% checked again.
      items.at(13)->trigger();
      QCOMPARE(window.ImageView()->GetZoom(), 200);
      Command(window, "acPreview100")->trigger();
    }
    // Moves far away from the fitted zoom, so that the fit command has something to undo.
    window.ImageView()->SetZoom(7000);
    Command(window, "acPreviewFit")->trigger();
    QCOMPARE(window.ImageView()->GetZoom(), fitted);
    QCOMPARE(window.CurrentState().PreviewZoom, window.ImageView()->GetZoom());
  }

  // Up from the photos' folder the folder left is focused, and in an empty folder nothing is: no
  // file is focused, and the preview shows the panel's own colour, not the photo shown before.
  void thePreviewIsEmptyWithoutAFocusedFile() {
    QTemporaryDir home;
    QTemporaryDir root;
    // The folders come first, because saving a picture to trip/a.jpg does not create its folder.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("trip")) && QDir(root.path()).mkpath(QStringLiteral("empty")));
    const QString photo = MakePhoto(root, QStringLiteral("trip/a.jpg"));
    QVERIFY(!photo.isEmpty());
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TFileListPanel &list = window.FileList();
    TImageView *view = window.ImageView();
    for (const char *theme : {"Dark", "Light"}) {
      window.SetTheme(QString::fromLatin1(theme));
      // Read after the theme is set, since the panel's palette changes with it. The lightness runs
      // from 0 to 255, so 128 divides dark from light.
      const QColor panel = window.Dock(QStringLiteral("aqdockPreview"))->widget()->palette().color(QPalette::Window);
      QCOMPARE(panel.lightness() < 128, QLatin1String(theme) == QLatin1String("Dark"));
      for (const char *leave : {"up", "empty"}) {
        const QString what = QStringLiteral("%1, %2").arg(QLatin1String(theme), QLatin1String(leave));
        // Every round shows the photo again first; otherwise a preview still empty from the round
        // before would pass without having been cleared.
        QVERIFY(list.BrowseTo(root.filePath(QStringLiteral("trip"))));
        QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 1, test::kUiWaitMs);
        QVERIFY(list.FocusFileByPath(photo) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(view->GetShownFile() == photo && !view->IsLoading() && !view->IsEmpty(), test::kUiWaitMs);
        if (QLatin1String(leave) == QLatin1String("up")) {
          list.DirectoryUp();
          QTRY_VERIFY_WITH_TIMEOUT(list.FocusedItem() && list.FocusedItem()->IsFolder(), test::kUiWaitMs);
        } else {
          QVERIFY(list.BrowseTo(root.filePath(QStringLiteral("empty"))));
          QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 0, test::kUiWaitMs);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(view->IsEmpty(), qPrintable(what), test::kUiWaitMs);
        // The view can count as empty while the transition is still running, and a grab taken then
        // could hold traces of the old photo.
        QTRY_VERIFY_WITH_TIMEOUT(!view->View()->TransitionRunning(), test::kUiWaitMs);
        const QImage picture = view->View()->grab().toImage();
        // A colour has a contrast ratio of 1 with itself, so a limit of 1.01 over the whole view
        // leaves no room for a visible remnant. On failure the message names the commonest colour
        // found and the one expected.
        QVERIFY2(test::HighestContrast(picture, picture.rect(), panel) < 1.01,
                 qPrintable(QStringLiteral("%1: %2 on %3")
                                .arg(what, test::CommonColour(picture, picture.rect()).name(), panel.name())));
        SaveWidgetPicture(&window, QStringLiteral("mainwindow_preview_empty_") + QString::fromLatin1(theme).toLower());
      }
    }
  }

  void theFocusedImageShowsItsPersonRegionsAndNamesThem() {
    QTemporaryDir home;
    QTemporaryDir photos;
    const QString anna = MakePhoto(photos, QStringLiteral("anna.jpg"));
    const QString plain = MakePhoto(photos, QStringLiteral("plain.jpg"));
    QVERIFY(!anna.isEmpty() && !plain.isEmpty());
    // The region is written before the window lists the folder, so the first reading of the photo
    // already finds it.
    QVERIFY_CHILD_OK(NameFace(anna, QStringLiteral("Anna")));
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    window.SetTheme(QStringLiteral("Dark"));
    QVERIFY(window.FileList().BrowseTo(photos.path()));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, test::kUiWaitMs);
    window.FileList().SetViewMode(1);
    TMyExplorerItem *annaItem = window.FileList().FocusFileByPath(anna);
    QVERIFY(annaItem != nullptr);
    TImageView *view = window.ImageView();
    // The list in its thumbnail view gets the picture's thumbnail.
    QTRY_VERIFY_WITH_TIMEOUT(!annaItem->Thumbnail.isNull(), test::kUiWaitMs);
    QVERIFY(annaItem->Thumbnail.width() <= window.FileList().ThumbnailSize());
    QTRY_VERIFY_WITH_TIMEOUT(view->GetShownFile() == anna && !view->IsLoading() && window.IsSettled(), test::kUiWaitMs);
    // The region's centre is the middle of the picture: 0.5 wide and high around it, a quarter by a half.
    QTRY_COMPARE_WITH_TIMEOUT(view->View()->Regions().size(), size_t(1), test::kUiWaitMs);
    // In picture pixels: 0.25 of 640 is 160 and 0.5 of 400 is 200; half of each taken from the
    // centre 320, 200 gives the corner 240, 100.
    QCOMPARE(view->View()->Regions().front(), QRect(240, 100, 160, 200));
    QCOMPARE(view->View()->Background(), QColor(45, 45, 45));
    QTest::mouseMove(view->View(), view->View()->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(), QStringLiteral("Anna"), test::kUiWaitMs);
    QCOMPARE(view->View()->toolTip(), PlainToolTip(QStringLiteral("Anna")));
    SaveWidgetPicture(&window, QStringLiteral("mainwindow_preview_regions_dark"));
    // A point near the view's corner lies outside the region, so the name must leave both the
    // status bar and the tool tip.
    QTest::mouseMove(view->View(), QPoint(2, 2));
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(), QString(), test::kUiWaitMs);
    QCOMPARE(view->View()->toolTip(), QString());

    QVERIFY(window.FileList().FocusFileByPath(plain) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(view->GetShownFile() == plain && !view->IsLoading(), test::kUiWaitMs);
    // Both photos have the same drawing but only the other one has a region, so anything found
    // here would be left over from it.
    QVERIFY(view->View()->Regions().empty());

    // A panel shown again shows the focused file.
    window.Dock(QStringLiteral("aqdockPreview"))->hide();
    QVERIFY(window.FileList().FocusFileByPath(anna) != nullptr);
    // That nothing happens cannot be waited for as a condition, so a fixed pause gives a wrongly
    // started load time to show itself.
    QTest::qWait(400);
    QCOMPARE(view->GetShownFile(), plain);
    window.Dock(QStringLiteral("aqdockPreview"))->show();
    QTRY_VERIFY_WITH_TIMEOUT(view->GetShownFile() == anna && !view->IsLoading(), test::kUiWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(view->View()->Regions().size(), size_t(1), test::kUiWaitMs);
  }
};

// The class with Q_OBJECT is defined in a source file, not a header, so its moc output is included
// after it.
QUORVEL_TEST_MAIN(PreviewPanelTest)
#include "PreviewPanelTest.moc"
