// Every command within reach: the places --state tells for each command (read without opening a
// menu), the panel toggles and layouts of the View menu, the file toolbar's named groups and the
// shortcuts no command may take.
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/EditDataSelectFields.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/window/CommandTable.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/ui/MapEditPanel.h"
#include "settings/actions/ActionShortcuts.h"
#include "settings/actions/ReservedShortcuts.h"
#include "settings/actions/ShortcutKeys.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <span>

using namespace quorvel;

namespace {

// Returns a pointer into the given list, or null when no command has the name. The list has to
// outlive the pointer, so callers keep it in a variable instead of passing a temporary.
const TCommandState *FindCommandState(const QList<TCommandState> &states, const char *name) {
  for (const TCommandState &state : states)
    if (state.Name == QLatin1String(name)) return &state;
  return nullptr;
}

// One expected place of one command. Place has to equal a whole entry of the command's places,
// with the steps of a menu path joined by " > ". A command reached in several ways takes one case
// for each.
struct TPlaceCase {
  const char *Name;
  const char *Place;
};

// The commands of the cases that are not visible at their place, each with the places it has.
QString MissingPlaces(const TWindowState &state, std::span<const TPlaceCase> cases) {
  // Gathers the misses instead of stopping at the first, so a failed test names them together. An
  // empty result means that each case was met.
  QStringList missing;
  for (const TPlaceCase &c : cases) {
    const TCommandState *command = FindCommandState(state.Commands, c.Name);
    if (!command || !command->Visible || !command->Places.contains(QString::fromLatin1(c.Place)))
      missing << QString::fromLatin1(c.Name) + u' ' + (command ? command->Places.join(QStringLiteral("; ")) : QString());
  }
  return missing.join(u'\n');
}

// Gives 0 for a sequence that has no stored form, which a caller can check before it uses the key.
quint16 Stored(const char *sequence) { return KeySequenceToShortcut(QKeySequence(QString::fromLatin1(sequence))).value_or(0); }

// The toolbar with a button's menu open below the button, in one picture.
bool SaveToolbarWithMenu(QWidget &window, QToolBar &toolbar, QToolButton &button, QMenu &menu, const QString &name) {
  // popup() returns at once, where exec() would block until the menu closes and leave no chance to
  // take the picture.
  menu.popup(button.mapToGlobal(QPoint(0, button.height())));
  if (!QTest::qWaitForWindowExposed(&menu, test::kUiWaitMs)) return false;
  // Both rectangles are brought into the window's coordinates, as a menu's position is a global
  // one. With the toolbar at (0, 30) sized 800x40 and the menu at (100, 70) sized 200x150, the
  // area starts at (0, 30) and measures 800x190; the toolbar is then drawn at (0, 0) and the menu
  // at (100, 40).
  const QRect area = toolbar.geometry().united(QRect(window.mapFromGlobal(menu.pos()), menu.size()));
  QPixmap picture(area.size());
  picture.fill(Qt::white);
  {
    // The block ends the painter before the picture is saved, as a pixmap should not be read while
    // a painter is still active on it.
    QPainter painter(&picture);
    painter.drawPixmap(toolbar.geometry().topLeft() - area.topLeft(), toolbar.grab());
    painter.drawPixmap(window.mapFromGlobal(menu.pos()) - area.topLeft(), menu.grab());
  }
  menu.hide();
  QDir().mkpath(ScreenshotFolder());
  return picture.save(ScreenshotFolder() + u'/' + name + QStringLiteral(".png"), "PNG");
}

// Names of a menu's entries as it is built when it opens: commands by name, "-" for a separator.
QStringList OpenedEntries(QMenu &menu) {
  // Lets the code that fills the menu run without showing it, so no window has to be waited for.
  // The entries are read after that, and those of an earlier opening may have been replaced.
  Q_EMIT menu.aboutToShow();
  QStringList entries;
  // A submenu is listed by the name of its menu, not by that of the action which opens it. An
  // entry without an object name gives an empty string.
  for (const QAction *entry : menu.actions())
    entries << (entry->isSeparator() ? QStringLiteral("-") : entry->menu() ? entry->menu()->objectName() : entry->objectName());
  return entries;
}

}  // namespace

// Qt Test runs the slots on one object in the order of their declaration, so tests that use FHome
// share one folder and can find there what an earlier one left. A test that depends on the
// window's first state, or that writes files of its own into the home, makes a local temporary
// folder instead.
class CommandsReachTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  // Shared by the tests of the run, so its list of requests may already hold entries; a test
  // compares with the count it took beforehand.
  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Takes one snapshot of the window's state and checks the places in it against a table. The
  // counter proves that the snapshot opened no menu, not even those that are filled only as they
  // open.
  void stateTellsWhereEachCommandIsReachedWithoutOpeningAMenu() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    int menusOpened = 0;
    for (QMenu *menu : window.findChildren<QMenu *>())
      connect(menu, &QMenu::aboutToShow, this, [&menusOpened] { ++menusOpened; });
    const TWindowState state = window.CurrentState();
    // Has to come before the favourites menu is filled further down, because that emits
    // aboutToShow too and would raise the counter.
    QCOMPARE(menusOpened, 0);
    QVERIFY(state.ToJson().contains("\"commands\""));
    // The same command stands here once for each of its places, for example acFilesSort in the
    // main menu, on the toolbar and in the file list's menu.
    const TPlaceCase cases[] = {
        {"acViewDockPreview", "View > Image Preview"},
        {"acViewDockMap", "View > Map"},
        {"acViewDockTracks", "View > Tracks"},
        {"acViewDockMetadata", "View > Image Info (ExifTool)"},
        {"acFilesFilterCustomEdit", "View > Filter > Edit Custom Filter..."},
        {"acFilesFilterCustomEnabled", "View > Filter > Custom Filter"},
        {"acFilesRating4", "Images > Rating > Rating 4"},
        {"acFilesRating4", "popupmnuFiles > Rating > Rating 4"},
        {"acFilesOpenWithStandardApp", "File > Open with Default Program"},
        {"acFilesOpenInExplorer", "popupmnuFiles > Show in File Manager"},
        {"acFolderTreeRefresh", "button btnFolderTreeRefresh"},
        {"acFolderTreeRefresh", "popupmnuFolderTree > Refresh Folders"},
        {"acFilesRefresh", "toolbar tbFiles2"},
        {"acSaveChanges", "toolbar tbFiles2"},
        {"acMapRefresh", "Map > Refresh Map"},
        // Menus filled only as they open, and the save bar hidden until a save runs.
        {"acFilesSortDirectionDescending", "View > Sort > Descending"},
        {"acFilesSort", "View > Sort"},
        {"acFilesSort", "toolbar tbFiles2 > Sort"},
        {"acFilesSort", "popupmnuFiles > Sort"},
        {"acFilesfavoriteAdd", "File > Favorite Folders > Add Current Folder to Favorites"},
        {"acFilesfavoriteAdd", "popupmnuFolderTree > Favorite Folders > Add Current Folder to Favorites"},
        {"acMapCustomObjectsSelectNone", "Map > Custom Objects > Select None"},
        {"acMapCustomObjectsSelectNone", "toolbar tbMapTop > Select None"},
        {"acSaveCancel", "toolbar tbSave"},
        {"acFilesViewMode", "toolbar tbFiles2"},
        {"acFilesViewThumbnails", "toolbar tbFiles2 > Thumbnail"},
        {"acFilesShowHint", "toolbar tbFiles2 > Show File Hints"},
        {"acSaveChangesToFile", "File > Save Changes as Batch File..."},
        {"acSaveChangesForSelection", "File > Save Changes of Selected Files"},
        {"acInsertDataFromSameTimeImages", "Images > Data from Images of the Same Time"},
    };
    const QString missing = MissingPlaces(state, cases);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Reached by its key alone.
    const TCommandState *mapInfo = FindCommandState(state.Commands, "acShowMapInfo");
    QVERIFY(mapInfo && mapInfo->Visible);
    QCOMPARE(mapInfo->Shortcuts.size(), 1);
    // Compared as key sequences, not as text, so the order in which the modifiers are written does
    // not matter.
    QCOMPARE(QKeySequence(mapInfo->Shortcuts.first()), QKeySequence(QStringLiteral("Ctrl+Shift+Alt+F11")));
    const TCommandState *save = FindCommandState(state.Commands, "acSaveChanges");
    QCOMPARE(save->Shortcuts, QStringList{QStringLiteral("Ctrl+S")});
    // The new window holds no changes, so saving is listed with its key but cannot be used.
    QVERIFY(!save->Enabled);
    const TCommandState *saveSelected = FindCommandState(state.Commands, "acSaveChangesForSelection");
    QCOMPARE(saveSelected->Shortcuts.size(), 1);
    QCOMPARE(QKeySequence(saveSelected->Shortcuts.first()), QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    // The psubOpenImagePositionInBrowser and psubLocationFavorites submenus are in the file list's menu.
    const QMenu *files = window.Menu(QStringLiteral("popupmnuFiles"));
    QVERIFY(files);
    // Looks at the top level of the menu only; a submenu nested deeper would not be found.
    QStringList submenus;
    for (const QAction *item : files->actions())
      if (item->menu()) submenus << item->menu()->objectName();
    for (const char *name : {"subImagesRating", "psubLocationFavorites", "psubOpenImagePositionInBrowser"})
      QVERIFY2(submenus.contains(QString::fromLatin1(name)), name);
    // Each favourite of the submenu shows the favourites' image.
    window.Settings().LocationFavorites().AddPosition(QStringLiteral("Harbour"), 53.54, 9.98);
    // The favourite is added first and the menu filled after it. The counts have to be equal, so
    // the menu holds one entry for each favourite and no separator or fixed entry beside them.
    QMenu *favorites = window.Menu(QStringLiteral("psubLocationFavorites"));
    Q_EMIT favorites->aboutToShow();
    QCOMPARE(favorites->actions().size(), window.Settings().LocationFavorites().GetCount());
    for (const QAction *favorite : favorites->actions()) QVERIFY2(!favorite->icon().isNull(), qPrintable(favorite->text()));
  }

  // First checks the places of the panels' commands, then switches the hexdump on and off to see
  // the metadata panel's commands, submenus and controls follow it both ways.
  void panelCommandsAreListedWithTheirPlacesAndFollowTheRules() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    const TWindowState state = window.CurrentState();
    const TPlaceCase cases[] = {
        {"acImageInfoShowEmbeddedAndSidecarData", "toolbar SpTBXToolbar1 > Embedded and Sidecar Data"},
        {"acImageInfoShowFieldsAll", "toolbar SpTBXToolbar1 > Fields > All Fields"},
        {"acImageInfoEditCustomFields", "toolbar SpTBXToolbar1 > Fields > Select Fields..."},
        {"acImageInfoGroupByCategory", "toolbar SpTBXToolbar1 > Group By > Category"},
        {"acImageInfoShowTagIDDecimal", "toolbar SpTBXToolbar1 > Tag IDs > Decimal"},
        {"acImageInfoCoordinatesFormatSexagesimal", "toolbar SpTBXToolbar1 > Coordinates > Sexagesimal"},
        {"acImageInfoShowWarnings", "toolbar SpTBXToolbar1 > Errors and Warnings > Show Warnings"},
        {"acImageInfoShowHexdump", "toolbar SpTBXToolbar1 > Show Hexdump"},
        {"acImageInfoShowTagNames", "toolbar SpTBXToolbar1 > Language > Show Tag Names"},
        {"acImageInfoCopyToClipbrd", "toolbar SpTBXToolbar1 > Copy to Clipboard"},
        {"acFilesFirst", "toolbar SpTBXToolbar1"},
        {"acFilesNext", "toolbar SpTBXToolbar1"},
        {"acImageInfoFilterValues", "toolbar SpTBXToolbar2 > Filter Values"},
        // The main menu's copy of the view menu holds the same commands.
        {"acImageInfoShowSidecarData", "Image Info > Sidecar Data"},
        {"acTrackOpen", "toolbar tbTracks"},
        {"acTrackOpen", "Map > Tracks > Open Track(s)..."},
        {"acTrackZoom", "Map > Tracks > Zoom to Selected Tracks"},
        {"acTracksSetColor", "popmnuTracks > Set Color..."},
        {"acTracksSortByDate", "Map > Tracks > Sort Tracks > By Date"},
        {"acWaypointsAutoHint", "Map > Tracks > Show Waypoint Info on Map"},
        {"acWaypointToFavorite", "popmnuTracks > Add As Favorite..."},
        {"acShowTrackPoints", "toolbar tbTracks"},
        {"acTrackpointsInvertSelection", "popupmnuTrackpoints > Invert Selection"},
        {"acTrackpointsAddAsWaypoint", "popupmnuTrackpoints > Add as Waypoint"},
        {"acTrackpointsUndo", "toolbar tbTrackpoints"},
    };
    const QString missing = MissingPlaces(state, cases);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    SaveWidgetPicture(window.findChild<QToolBar *>(QStringLiteral("SpTBXToolbar1")), QStringLiteral("metadata_panel_toolbar"));
    // The window's rules reach the panel's commands: the hexdump takes the place of the field
    // options, and copying needs a focused line.
    QAction *all = window.Action(QStringLiteral("acImageInfoShowFieldsAll"));
    QAction *hexdump = window.Action(QStringLiteral("acImageInfoShowHexdump"));
    QVERIFY(all && hexdump);
    // The enabled state is polled with the event loop running, as it may change later than the
    // call that causes it. Waiting for the enabled state first also makes sure that the hexdump is
    // what disables the command next.
    QTRY_VERIFY_WITH_TIMEOUT(all->isEnabled(), test::kUiWaitMs);
    hexdump->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(!all->isEnabled(), test::kUiWaitMs);
    QVERIFY(hexdump->isEnabled());
    // The rules' submenus, the filter menu's button and the search box follow them too.
    QList<QWidget *> controls{window.findChild<QLineEdit *>(QStringLiteral("edImageInfoSearch"))};
    // The filter menu's button is found through the menu of its default action, as the search goes
    // over the window's tool buttons and not by a button's name.
    for (QToolButton *button : window.findChildren<QToolButton *>())
      if (button->defaultAction() && button->defaultAction()->menu() &&
          button->defaultAction()->menu()->objectName() == QLatin1String("mnuImageInfoFilter"))
        controls.append(button);
    QList<QAction *> submenus;
    for (const char *name : {"subImageInfoViewFields", "subImageInfoViewGrouping", "subImageInfoViewTagID",
                             "subImageInfoViewCoordinateFormat", "subImageInfoViewShowErrorsAndWarnings",
                             "subImageInfoLanguage", "mnuImageInfoFilter"}) {
      // A submenu is greyed through the action that stands for it in its parent, so that action is
      // collected and not the menu.
      QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(name));
      QVERIFY2(menu, name);
      submenus.append(menu->menuAction());
    }
    // The search box and exactly one filter button. A search box that was not found would still be
    // counted, as a null entry, so the next line checks it before allEnabled uses it.
    QCOMPARE(controls.size(), 2);
    QVERIFY(controls.first());
    // Takes actions and widgets alike, as both have isEnabled(). Called with false it asks that
    // every item is disabled, which is stricter than "not all are enabled": one item left enabled
    // keeps the wait going until it fails.
    const auto allEnabled = [&submenus, &controls](bool enabled) {
      const auto is = [enabled](const auto *item) { return item->isEnabled() == enabled; };
      return std::all_of(submenus.begin(), submenus.end(), is) && std::all_of(controls.begin(), controls.end(), is);
    };
    QTRY_VERIFY_WITH_TIMEOUT(allEnabled(false), test::kUiWaitMs);
    hexdump->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(all->isEnabled(), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(allEnabled(true), test::kUiWaitMs);
    QVERIFY(!window.Action(QStringLiteral("acImageInfoCopyToClipbrd"))->isEnabled());
  }

  // Goes over the whole list of commands instead of a table of cases, so a newly added command
  // that is shown without a caption, or with neither place nor key, fails here without a change to
  // the test.
  void everyShownCommandOfTheWindowHasAPlaceOrAKey() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // Kept in a variable because FindCommandState returns pointers into it.
    const QList<TCommandState> commands = window.CurrentState().Commands;
    // Each entry of the command table has to appear in the state, whether it is visible or not.
    for (const TCommandInfo &info : CommandTable()) QVERIFY2(FindCommandState(commands, info.Name), info.Name);
    // Every command, also those the panels make themselves: a shown one has a caption and a place or a
    // key; the deferred commands run from the queue only and are never shown.
    QStringList unreachable;
    // Names are collected over the whole loop, so one run tells every command that lacks a caption
    // or a way to reach it.
    QStringList unnamed;
    for (const TCommandState &command : commands) {
      if (command.Name.startsWith(QLatin1String("acTimer"))) {
        QVERIFY2(!command.Visible && command.Places.isEmpty(), qPrintable(command.Name));
      } else if (command.Visible) {
        // Either one is enough: a command with a key and no place, such as acShowMapInfo, passes.
        if (command.Places.isEmpty() && command.Shortcuts.isEmpty()) unreachable << command.Name;
        if (command.Caption.isEmpty()) unnamed << command.Name;
      }
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u' ')));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
  }

  // The way back to all data sources is the toolbar's source button, named after the chosen source;
  // while all sources show there is nothing to go back from.
  void theShownSourceCommandIsNamedAfterTheSourceOnItsToolbarButton() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // Takes a fresh state at each call and returns a copy, since the list that the found pointer
    // leads into ends with the lambda.
    const auto filtered = [&window] {
      const QList<TCommandState> commands = window.CurrentState().Commands;
      const TCommandState *state = FindCommandState(commands, "acImageDataShowFiltered");
      return state ? *state : TCommandState();
    };
    QVERIFY(!filtered().Visible);
    window.Action(QStringLiteral("acImageDataShowIPTC"))->trigger();
    TCommandState shown = filtered();
    QVERIFY(shown.Visible && shown.Checked);
    QCOMPARE(shown.Caption, QStringLiteral("IPTC"));
    // The place is the toolbar itself, without a menu step after it, so the command is a button
    // there and not an entry of a drop-down.
    QVERIFY2(shown.Places.contains(QStringLiteral("toolbar ") + window.Toolbars().front()->objectName()),
             qPrintable(shown.Places.join(QStringLiteral("; "))));
    auto *button = window.findChild<QToolButton *>(QStringLiteral("subTBImageDataShow"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("IPTC"));
    SaveWidgetPicture(button, QStringLiteral("main_window_shown_source_button"));
    // A click on the button shows all sources again.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    // Asks for the state again: "shown" is a copy from before the click and does not change.
    QVERIFY(!filtered().Visible);
    QVERIFY(window.Action(QStringLiteral("acImageDataShowAll"))->isChecked());
  }

  // Checks the reserved keys first, then what happens to a command that holds a free key without
  // standing in a menu. Availability is asked by the stored 16-bit form of a key, not by its text.
  void reservedShortcutsAreRefusedToEveryCommand() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    struct Case {
      const char *Key;
      bool Available;
    };
    // The limits matter as much as the keys: plain 0 and 5 are refused while 6 is free, and Z is
    // refused alone as well as with Ctrl.
    const Case cases[] = {
        {"Ctrl+A", false},      {"Ctrl+C", false},     {"Ctrl+V", false},      {"Ctrl+X", false},
        {"Ctrl+2", false},      {"Ctrl+9", false},     {"Alt+F4", false},      {"Alt+F1", false},
        {"Ctrl+Z", false},      {"Ctrl+Home", false},  {"Ctrl+Left", false},   {"Ctrl+Right", false},
        {"Ctrl+End", false},    {"Shift+Ctrl+Z", false}, {"Z", false},         {"0", false},
        {"5", false},           {"6", true},           {"Ctrl+J", true},       {"F9", true},
        // Held by a command of the main menu, not reserved: the editor may move it.
        {"Ctrl+E", true},       {"Ctrl+S", true},
    };
    const TActionShortcuts &shortcuts = window.Layouts().Shortcuts();
    for (const Case &c : cases) {
      const quint16 key = Stored(c.Key);
      // Guards the check after it: a key that cannot be stored would be asked about as 0 and tell
      // nothing about the intended sequence.
      QVERIFY2(key != 0, c.Key);
      QVERIFY2(shortcuts.IsShortCutAvailable(key) == c.Available, c.Key);
    }
    // Pins the size of the whole list, as the cases above try only some of the reserved keys.
    // Adding or removing one means changing this number too.
    QCOMPARE(ReservedShortcutKeys().size(), 27);
    // The command that held a reserved key leaves the table with it.
    QVERIFY(shortcuts.FindByName(QStringLiteral("acFilesSelectAll")) == nullptr);
    // Ctrl+S is not reserved, so the command that holds it stays in the table.
    QVERIFY(shortcuts.FindByName(QStringLiteral("acSaveChanges")) != nullptr);
    // A command no menu lists keeps its key to itself.
    auto *unlisted = new QAction(&window);
    unlisted->setObjectName(QStringLiteral("acUnlistedForTest"));
    unlisted->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
    window.addAction(unlisted);
    // Reads the shortcuts again, so that the action just added counts. Ctrl+J, available in the
    // cases above, is now taken, while Ctrl+C stays refused.
    window.Layouts().LoadShortcuts();
    QVERIFY(!window.Layouts().Shortcuts().IsShortCutAvailable(Stored("Ctrl+J")));
    QVERIFY(!window.Layouts().Shortcuts().IsShortCutAvailable(Stored("Ctrl+C")));
  }

  // Checks both directions between a panel and its command, then adds a named layout and looks for
  // its command right behind that of the default layout.
  void viewMenuTogglesThePanelsAndListsLayoutsAfterTheDefault() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    // The list's view is checked from the start, as the command that sets it checks it.
    QCOMPARE(window.Action(QStringLiteral("acFilesViewThumbnails"))->isChecked(), window.FileList().ViewMode() == 1);
    // View mode 1 is the thumbnails and 0 the report, so the check marks have to agree with the
    // mode whichever of the two the window starts in.
    QCOMPARE(window.Action(QStringLiteral("acFilesViewReport"))->isChecked(), window.FileList().ViewMode() == 0);
    QDockWidget *tracks = window.Dock(QStringLiteral("aqdockTracks"));
    QDockWidget *map = window.Dock(QStringLiteral("aqdockMap"));
    QAction *tracksToggle = window.Action(QStringLiteral("acViewDockTracks"));
    QAction *mapToggle = window.Action(QStringLiteral("acViewDockMap"));
    QVERIFY(!tracks->isVisible());
    QVERIFY(!tracksToggle->isChecked());
    tracksToggle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(tracks->isVisible(), test::kUiWaitMs);
    QVERIFY(tracksToggle->isChecked());
    // Closes the panel itself and not through its command: the check mark has to follow what
    // happens to the panel as well.
    map->close();
    QTRY_VERIFY_WITH_TIMEOUT(!mapToggle->isChecked(), test::kUiWaitMs);
    mapToggle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(map->isVisible(), test::kUiWaitMs);
    QVERIFY(mapToggle->isChecked());

    // The version stored with the dock state has to be the one used to restore it, as Qt refuses a
    // state saved under another version.
    window.Layouts().Layouts().AddOrReplaceLayout(QStringLiteral("Wide Map"), window.saveState(kDockStateVersion), true);
    // The menu shows the new layout only after the layout commands are rebuilt from the stored
    // list.
    window.Layouts().RebuildLayoutCommands();
    QMenu *view = window.Menu(QStringLiteral("mnuView"));
    const QList<QAction *> items = view->actions();
    const qsizetype defaultAt = items.indexOf(window.Action(QStringLiteral("acViewDefaultLayout")));
    // indexOf gives -1 for a missing action, and the second condition keeps the index behind the
    // default layout inside the list.
    QVERIFY(defaultAt >= 0 && defaultAt + 1 < items.size());
    QCOMPARE(items[defaultAt + 1]->text(), QStringLiteral("Wide Map"));
    // The first named layout gets Ctrl+2, one of the keys that
    // reservedShortcutsAreRefusedToEveryCommand finds refused to other commands.
    QCOMPARE(items[defaultAt + 1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));

    view->popup(window.mapToGlobal(QPoint(80, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(view, test::kUiWaitMs));
    SaveWidgetPicture(view, QStringLiteral("main_window_view_menu"));
    view->hide();
  }

  // In the window's first arrangement the map's coordinate box shows its hint and a typed position
  // whole; the button that centres the marker is a picture beside it.
  void theMapsCoordinateBoxHasRoomForWhatIsTyped() {
    // A home of its own, so that no layout stored by an earlier test sets the width of the box.
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("edMapCoordinatesInput"));
    QVERIFY(box && box->isVisible());
    // Measured in the box's own font. A text 170 pixels wide, for example, needs a box of at least
    // 178.
    const QFontMetrics metrics(box->font());
    // The frame and the text's margins take four pixels on each side.
    for (const QString &text : {box->placeholderText(), QStringLiteral("-33.856784; 151.215297")})
      QVERIFY2(box->width() >= metrics.horizontalAdvance(text) + 8,
               qPrintable(QStringLiteral("%1 px for \"%2\"").arg(box->width()).arg(text)));
    auto *center = window.findChild<QToolButton *>(QStringLiteral("btnMapCenterPosMarker"));
    QVERIFY(center && !center->icon().isNull());
    QCOMPARE(center->toolButtonStyle(), Qt::ToolButtonIconOnly);
    SaveWidgetPicture(&window.MapHost()->EditPanel(), QStringLiteral("map_edit_panel"));
  }

  // Follows the map edit panel through three kinds of arrangement: the last one remembered, the
  // default one and a named one. Before each is applied the panel is in the opposite state, so a
  // layout that left the panel alone would fail.
  void everyArrangementRecordsTheMapEditPanel() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TMapEditPanel &edit = window.MapHost()->EditPanel();
    QVERIFY(edit.IsMapEditPanelVisible());
    edit.SetMapEditPanelVisible(false);
    // Records the hidden panel as part of the last layout. The default layout then shows the
    // panel, and applying the last one has to hide it again.
    window.Layouts().RememberLastLayout();
    QVERIFY(!window.Layouts().Layouts().LastMapEditPanelVisible());
    window.Action(QStringLiteral("acViewDefaultLayout"))->trigger();
    QVERIFY(edit.IsMapEditPanelVisible());
    window.Layouts().ApplyLastLayout();
    QVERIFY(!edit.IsMapEditPanelVisible());
    // The last argument is the panel's visibility kept with the layout, here hidden; the dock
    // state is given separately.
    window.Layouts().Layouts().AddOrReplaceLayout(QStringLiteral("No Fields"), window.saveState(kDockStateVersion), false);
    window.Layouts().RebuildLayoutCommands();
    edit.SetMapEditPanelVisible(true);
    // Layout commands are numbered from 0. The test's own home holds no other layout, so the one
    // just added is the first.
    QAction *layout = window.findChild<QAction *>(QStringLiteral("acLayout0"));
    QVERIFY(layout);
    layout->trigger();
    QVERIFY(!edit.IsMapEditPanelVisible());
  }

  // Follows the split button and the size control beside it through a change of view, a control
  // moved out of its place, the button hidden through its group, and the control hidden by itself.
  void viewModeSplitButtonSwitchesTheViewAndOffersItsMenu() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    QToolBar *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    QAction *viewMode = window.Action(QStringLiteral("acFilesViewMode"));
    auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(viewMode));
    QVERIFY(button);
    // A button in two parts: a click on its face runs the command, and the arrow opens the menu.
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
    QMenu *menu = viewMode->menu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("subTBFilesViewMode"));
    QStringList items;
    for (const QAction *item : menu->actions())
      items << (item->isSeparator() ? QStringLiteral("-") : item->menu() ? item->menu()->objectName() : item->objectName());
    QCOMPARE(items, (QStringList{"acFilesViewReport", "acFilesViewThumbnails", "-", "acFilesSetColumnsAndCaptions",
                                 "acFilesShowHint", "-", "msubFilesSort"}));
    for (const char *name : {"acFilesViewReport", "acFilesViewThumbnails"})
      QVERIFY2(!window.Action(QString::fromLatin1(name))->icon().isNull(), name);

    // The size control stands behind the button and shows with the thumbnails only.
    const auto sizeControl = [toolbar]() -> QAction * {
      // Looked up at each call, because applying the groups can take the control off the toolbar.
      // Null means that it is not there at the moment.
      for (QAction *item : toolbar->actions())
        if (item->objectName() == QLatin1String("tbctrlThumbsSizes")) return item;
      return nullptr;
    };
    QVERIFY(sizeControl());
    QCOMPARE(toolbar->actions().indexOf(sizeControl()), toolbar->actions().indexOf(viewMode) + 1);
    // Starts from the report view, so that the click below has a switch to make. The action's
    // visibility is checked at once, the widget's with a wait.
    window.Action(QStringLiteral("acFilesViewReport"))->trigger();
    QVERIFY(!sizeControl()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.FileList().ThumbnailControls()->isVisible(), test::kUiWaitMs);
    // Eight pixels from the left edge is on the button's face and not on the arrow, so the click
    // switches the view instead of opening the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    QCOMPARE(window.FileList().ViewMode(), 1);
    QVERIFY(window.Action(QStringLiteral("acFilesViewThumbnails"))->isChecked());
    QVERIFY(sizeControl()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window.FileList().ThumbnailControls()->isVisible(), test::kUiWaitMs);

    // A stored arrangement that moved the size control away gets it back behind the button; with
    // the button hidden the control hides too.
    TToolbarGroups &groups = window.Layouts().Toolbar();
    TToolbarGroup *view = groups.GetGroup(groups.IndexOfGroup(QStringLiteral("View")));
    QVERIFY(view);
    // Moves the control to the front of its group. The toolbar does not show a changed group until
    // ApplyToolbarGroups, which here has to put the control back behind the button.
    view->MoveControl(sizeControl(), 0);
    window.Layouts().ApplyToolbarGroups();
    QCOMPARE(toolbar->actions().indexOf(sizeControl()), toolbar->actions().indexOf(viewMode) + 1);

    QVERIFY(SaveToolbarWithMenu(window, *toolbar, *button, *menu, QStringLiteral("main_window_file_toolbar_view_mode")));

    groups.SetItemVisible(viewMode, false);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(!toolbar->actions().contains(viewMode));
    // Either outcome will do: the control taken off the toolbar, or still on it but invisible.
    QVERIFY(!sizeControl() || !sizeControl()->isVisible());
    groups.SetItemVisible(viewMode, true);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(sizeControl() && sizeControl()->isVisible());
    // Hidden in the toolbar's settings, the control stays out until it is shown again there.
    QAction *control = sizeControl();
    // Uses the pointer taken before hiding, since sizeControl() finds nothing once the control is
    // off the toolbar. The action itself lives on and can be shown again.
    groups.SetItemVisible(control, false);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(!sizeControl());
    groups.SetItemVisible(control, true);
    window.Layouts().ApplyToolbarGroups();
    QCOMPARE(toolbar->actions().indexOf(control), toolbar->actions().indexOf(viewMode) + 1);
  }

  void donationOpensTheSitesPageInTheBrowserAndSaysWhenItCannot() {
    QTemporaryDir home;
    QTemporaryDir bin;
    // The script writes its first argument, without a line end, to the file "opened" beside it.
    QVERIFY(test::WriteExecutable(bin.filePath(QStringLiteral("xdg-open")),
                                  "#!/bin/sh\nprintf '%s' \"$1\" > \"" +
                                      bin.filePath(QStringLiteral("opened")).toUtf8() + "\"\n"));
    // The old path is kept to be restored below, and stays behind the new folder so that other
    // programs are still found.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + path);
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    // A build without an update server names no site of its own: Help offers no donation page.
    QVERIFY(!window.Action(QStringLiteral("acHelpDonation"))->isVisible());
    window.Settings().DonationSite = QStringLiteral("http://127.0.0.1:8123/site/");
    window.Action(QStringLiteral("acHelpDonation"))->trigger();
    QFile opened(bin.filePath(QStringLiteral("opened")));
    // Waits for content and not just for the file: the shell creates it empty before printf
    // writes, and reading it in between would give nothing.
    QTRY_VERIFY_WITH_TIMEOUT(opened.exists() && opened.size() > 0, test::kUiWaitMs);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // The page is built by adding "en/donation-en/" to the site, which ends with a slash itself.
    QCOMPARE(opened.readAll(), QByteArray("http://127.0.0.1:8123/site/en/donation-en/"));
    // A site that is no web address opens nothing and says so.
    window.Settings().DonationSite = QStringLiteral("file:///etc");
    const qsizetype asked = FPrompter.Requests().size();
    // The answer is laid ready before the command runs, as the message is asked for and answered
    // during trigger().
    FPrompter.Answer(mrOk);
    window.Action(QStringLiteral("acHelpDonation"))->trigger();
    // Restored ahead of the last two checks, because a failed check returns from the test at once.
    qputenv("PATH", path);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.contains(QLatin1String("file:///etc/en/donation-en/")));
  }

  // The search button's arrow offers searching nearby, the next match and the named searches. The
  // filter button opens the filter menu with a click while there is nothing to filter by; once the
  // filter has conditions a click switches it and its arrow opens the menu.
  void searchAndFilterButtonsOpenTheirDropDowns() {
    QTemporaryDir home;
    {
      // The window writes its searches when it goes: the file is written after it.
      QString searches;
      {
        // This window only serves to tell where the searches are stored. It is gone at the end of
        // its block, before the file is written, and the second window then reads the file.
        TfrmQuorvelMain window(TestHomeFolders(home));
        searches = window.Settings().SearchFileName();
      }
      QVERIFY(test::WriteFile(searches, "<searchitems><item><name>Raw</name><condition>(FILE_TYPE = Raw)</condition>"
                                        "</item></searchitems>"));
    }
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    const TPlaceCase cases[] = {
        {"acFilesSearch", "toolbar tbFiles2"},
        {"acFilesSearchNearby", "toolbar tbFiles2 > Search Nearby Images..."},
        {"acFilesSearchNext", "toolbar tbFiles2 > Search Next"},
        {"acFilesFilterEnabled", "toolbar tbFiles2"},
        {"acFilesFilterReset", "toolbar tbFiles2 > Reset Filter"},
        {"acFilesFilterGeocodedShowFilled", "toolbar tbFiles2 > Images With Position"},
        {"acFilesFilterCustomEdit", "toolbar tbFiles2 > Edit Custom Filter..."},
    };
    const QString missing = MissingPlaces(window.CurrentState(), cases);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    QToolBar *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    // An action can have a different button on each toolbar, so the button is asked of this
    // toolbar.
    auto *search = qobject_cast<QToolButton *>(toolbar->widgetForAction(window.Action(QStringLiteral("acFilesSearch"))));
    QVERIFY(search && search->menu());
    QCOMPARE(search->menu()->objectName(), QStringLiteral("subTBFilesSearch"));
    QCOMPARE(search->popupMode(), QToolButton::MenuButtonPopup);
    // The named search from the file has to come last, behind a separator, under the name that
    // NamedSearchActionName makes for it.
    QCOMPARE(OpenedEntries(*search->menu()),
             (QStringList{"acFilesSearchNearby", "acFilesSearchNext", "-",
                          NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Raw"))}));
    QVERIFY(SaveToolbarWithMenu(window, *toolbar, *search, *search->menu(), QStringLiteral("main_window_search_button")));

    auto *filter = window.findChild<QToolButton *>(QStringLiteral("subTBFilesFilter"));
    // A visible button of that name could stand elsewhere in the window, so its parent is checked
    // to be the file toolbar.
    QVERIFY(filter && filter->isVisible() && filter->parentWidget() == toolbar);
    QCOMPARE(filter->menu(), window.Menu(QStringLiteral("subFilesFilter2")));
    QCOMPARE(filter->text(), QStringLiteral("Filter Images"));
    QAction *filterEnabled = window.Action(QStringLiteral("acFilesFilterEnabled"));
    QTRY_VERIFY_WITH_TIMEOUT(filter->isEnabled(), test::kUiWaitMs);
    // The command is disabled while there is nothing to filter by, yet the button stays enabled,
    // since its menu is where the conditions are chosen.
    QVERIFY(!filterEnabled->isEnabled());
    QCOMPARE(filter->popupMode(), QToolButton::InstantPopup);
    QVERIFY(SaveToolbarWithMenu(window, *toolbar, *filter, *filter->menu(), QStringLiteral("main_window_filter_button")));

    // Gives the filter its first condition. That switches the filter on and changes the button
    // from one that opens its menu with any click to one with a separate arrow.
    window.Action(QStringLiteral("acFilesFilterGeocodedShowFilled"))->trigger();
    QVERIFY(filterEnabled->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(filter->popupMode(), QToolButton::MenuButtonPopup, test::kUiWaitMs);
    QVERIFY(filter->isChecked());
    // Near the left edge, clear of the arrow, so the click switches the filter off instead of
    // opening the menu.
    QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(4, filter->height() / 2));
    QVERIFY(!filterEnabled->isChecked());
    QVERIFY(!filter->isChecked());
    SaveWidgetPicture(toolbar, QStringLiteral("main_window_file_toolbar_filter_conditions"));
  }

  // The template drop-down stands behind the edit command as an item of the toolbar's groups: its
  // three fixed entries, then one a template, as in the Images menu; an entry applies its template to
  // the selection, and the button is greyed while the program is busy.
  void theTemplateButtonOffersTheTemplates() {
    const QTemporaryDir home;
    const QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {QStringLiteral("a.jpg")}).isEmpty());
    TfrmQuorvelMain window(TestHomeFolders(home));
    // Written once the window exists, because the window's settings name the data folder. The menu
    // entry shows the file's name without its ending.
    QVERIFY(test::WriteFile(window.Settings().DataFolder() + QStringLiteral("templates/Two words.xmp"),
                            "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    const TPlaceCase cases[] = {
        {"acImageDataSaveAsTemplate", "toolbar tbFiles2 > Save as Template..."},
        {"acImageDataEditTemplates", "toolbar tbFiles2 > Edit Templates..."},
        {"acImageDataEditTemplates", "Images > Data Templates > Edit Templates..."},
    };
    const QString missing = MissingPlaces(window.CurrentState(), cases);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    QToolBar *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    QMenu *menu = window.Menu(QStringLiteral("subTBImageDataTemplates"));
    QVERIFY(toolbar && menu);
    // Asks the toolbar each time, since applying the groups makes a new button and an earlier
    // pointer would no longer be valid.
    const auto button = [toolbar, menu] { return qobject_cast<QToolButton *>(toolbar->widgetForAction(menu->menuAction())); };
    QVERIFY(button() && button()->isVisible());
    QCOMPARE(button()->text(), QStringLiteral("Data Templates"));
    QCOMPARE(button()->popupMode(), QToolButton::InstantPopup);
    TToolbarGroups &groups = window.Layouts().Toolbar();
    const TToolbarGroupControl *control = groups.FindControlByName(QStringLiteral("subTBImageDataTemplates"));
    QVERIFY(control && control->Item == menu->menuAction());
    QCOMPARE(control->GetCaption(), QStringLiteral("Data Templates"));
    const TToolbarGroup *edit = groups.GetGroup(groups.IndexOfGroup(QStringLiteral("Edit")));
    QVERIFY(edit);
    // The drop-down has to stand directly behind the edit command within the group, not just
    // somewhere in it.
    QCOMPARE(edit->IndexOf(control->Item), edit->IndexOf(window.Action(QStringLiteral("acFilesEditLocation"))) + 1);

    // The last name is empty because a template's entry has no object name; its text is checked
    // separately below.
    const QStringList entries{"acImageDataSaveAsTemplate", "acImageDataEditTemplates", "-", ""};
    // With nothing selected there is no file to apply a template to, so the template's entry has
    // to be listed but disabled.
    window.FileList().ClearFileSelection();
    QCOMPARE(OpenedEntries(*window.Menu(QStringLiteral("subImageDataTemplates2"))), entries);
    QCOMPARE(OpenedEntries(*menu), entries);
    // The ampersand makes the number the entry's access key.
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("&1 Two words"));
    QVERIFY(!menu->actions().last()->isEnabled());
    window.FileList().SelectAllFiles(false);
    // Showing the menu fills it again, now with a file selected, so the entry to trigger is
    // fetched only after this.
    QVERIFY(SaveToolbarWithMenu(window, *toolbar, *button(), *menu, QStringLiteral("main_window_templates_button")));
    // The entries of the last opening.
    QAction *apply = menu->actions().last();
    QVERIFY(apply->isEnabled());
    QString asked;
    // Set up before the trigger, because the dialog is open while trigger() runs. Rejecting it
    // closes it without applying the template; its title is enough to show that the right one was
    // chosen.
    WhenModal<TfrmEditDataSelectFields>([&asked](TfrmEditDataSelectFields &dialog) {
      asked = dialog.windowTitle();
      dialog.reject();
    });
    apply->trigger();
    QCOMPARE(asked, QStringLiteral("Assign from Template (Two words)"));

    // Hidden through its group and shown again, the button made anew opens the menu with a click.
    groups.SetItemVisible(control->Item, false);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(!toolbar->actions().contains(menu->menuAction()));
    groups.SetItemVisible(control->Item, true);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(button() && button()->popupMode() == QToolButton::InstantPopup);

    // The button has to be enabled before the busy state begins; otherwise its being disabled
    // afterwards would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(button()->isEnabled(), test::kUiWaitMs);
    QVERIFY(window.BeginBusy(1, QString()));
    QVERIFY(!button()->isEnabled());
    window.EndBusy();
    QVERIFY(button()->isEnabled());
  }

  // Pins the names and order of the toolbar's groups, then hides and shows the search button to
  // see that it returns to its old place with its drop-down.
  void fileToolbarShowsItsNamedGroups() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    ShowWindowReady(window);
    QToolBar *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    QVERIFY(toolbar);
    QVERIFY(toolbar->isVisible());
    TToolbarGroups &groups = window.Layouts().Toolbar();
    QStringList names;
    for (int i = 0; i < groups.Count(); ++i) names << groups.GetGroup(i)->Name;
    QCOMPARE(names, (QStringList{"View", "Refresh", "Search", "Tools", "Edit", "Save", "Export"}));
    SaveWidgetPicture(toolbar, QStringLiteral("main_window_file_toolbar"));
    // A button hidden through its group leaves the toolbar; shown again it is back in its place.
    QAction *search = window.Action(QStringLiteral("acFilesSearch"));
    // Changes the group's record only; the toolbar follows with ApplyToolbarGroups.
    groups.SetItemVisible(search, false);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(!toolbar->actions().contains(search));
    groups.SetItemVisible(search, true);
    window.Layouts().ApplyToolbarGroups();
    QVERIFY(toolbar->actions().contains(search));
    const TToolbarGroup *searchGroup = groups.GetGroup(groups.IndexOfGroup(QStringLiteral("Search")));
    // Hiding does not cost the command its position: it is first in its group again, with the
    // filter button behind it at index 1.
    QCOMPARE(searchGroup->IndexOf(search), 0);
    // Its button, made anew, keeps the drop-down; the filter button stands beside it.
    auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(search));
    QVERIFY(button && button->menu() && button->popupMode() == QToolButton::MenuButtonPopup);
    const TToolbarGroupControl *filter = groups.FindControlByName(QStringLiteral("subTBFilesFilter"));
    QVERIFY(filter && searchGroup->IndexOf(filter->Item) == 1);
    QCOMPARE(filter->GetCaption(), QStringLiteral("Filter Images"));
    QTRY_VERIFY_WITH_TIMEOUT(toolbar->widgetForAction(filter->Item)->isVisible(), test::kUiWaitMs);
  }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included here, after the class is complete.
QUORVEL_TEST_MAIN(CommandsReachTest)
#include "CommandsReachTest.moc"
