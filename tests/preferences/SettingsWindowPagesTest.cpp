// The settings dialog's pages that act on the main window, with a stand-in window: shortcuts and
// toolbar (shown live, reverted by Cancel together with theme and icon size), the map layers, the
// start favourite and the account query against a local server.
#include "../support/ColourContrast.h"
#include "../support/LocalHttpServer.h"
#include "../support/UiClicks.h"
#include "../support/WidgetPictures.h"
#include "PreferencesTesting.h"
#include "common/interaction/Prompt.h"
#include "locations/LocationFavorites.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/MapSettingsPage.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "preferences/ui/ShortcutsToolbarPage.h"
#include "preferences/ui/StartupPage.h"
#include "settings/Settings.h"
#include "settings/actions/ShortcutKeys.h"
#include "support/TestMain.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace quorvel;

namespace {

// Seeds the store of each test. Harbour is one of the favourites Store() adds, so the start page
// has a valid choice to show, and UseCommercial=1 is what lets the account query's button start
// enabled.
const QByteArray kPagesConfig =
    "[Misc]\r\nTheme=Light\r\ntoolbarsIconSize=1\r\n[Map]\r\nInitialPosition=Harbour\r\n"
    "MapShowLastPositionOnStartup=0\r\n[GeoNames]\r\nUseCommercial=1\r\nCommercialUser=someone\r\n";

// A window with a menu bar and a toolbar as the program's: commands with object names and shortcuts.
struct TStandInWindow {
  // The order matters: commands and toolbar are built first, then the parts record shortcuts and
  // arrangement as the defaults. Recording earlier would give "Reset to Default" an empty toolbar
  // to return to.
  TStandInWindow() {
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    open = Command(file, "acOpen", "&Open...", Qt::CTRL | Qt::Key_O);
    save = Command(file, "acSave", "&Save", Qt::CTRL | Qt::Key_S);
    QMenu *recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("a.jpg"));  // no command: the submenu is left out
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    undo = Command(edit, "acUndo", "&Undo", Qt::CTRL | Qt::Key_Z);
    hidden = Command(edit, "acHidden", "Hidden", Qt::Key_F9);
    // Stays among the window's actions and in the Edit menu, so the shortcut tree has to leave it
    // out by its visibility.
    hidden->setVisible(false);
    toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    // The separator splits the toolbar into two groups, Open with Save and Undo alone; the toolbar
    // test counts on these sizes.
    toolbar->addAction(open);
    toolbar->addAction(save);
    toolbar->addSeparator();
    toolbar->addAction(undo);
    parts.MainMenu = window.menuBar();
    parts.Actions = window.actions();
    // Taken from the actions before a dialog can change them, so these are the keys that "Set to
    // Default" and "Reset All" bring back.
    parts.DefaultShortcuts = TActionShortcuts(parts.Actions);
    parts.DefaultToolbar = TToolbarGroups(toolbar->actions());
    parts.Toolbar = parts.DefaultToolbar;
    parts.ApplyToolbar = [this](const TToolbarGroups &groups) {
      // actions() returns its list by value, so removing entries does not disturb the loop.
      for (QAction *item : toolbar->actions()) {
        toolbar->removeAction(item);
        // Separators the toolbar made itself are created anew on each call, so the old ones are
        // deleted or they would pile up. The commands belong to the window and are merely taken
        // off the bar.
        if (item->isSeparator() && item->parent() == toolbar) delete item;
      }
      // A null entry stands for a separator. Each group brings one in front of it, so the default
      // arrangement reads | acOpen acSave | acUndo, with a separator leading the bar.
      for (QAction *item : groups.Layout()) {
        if (item) toolbar->addAction(item);
        else toolbar->addSeparator();
      }
    };
    // As the window does once it has read the stored arrangement.
    parts.ApplyToolbar(parts.Toolbar);
  }
  // Adding the action to the window as well as to the menu is what makes it appear in
  // window.actions(), from which the parts are filled. The object name is the key by which the
  // tests find the command in the tree and on the toolbar.
  QAction *Command(QMenu *menu, const char *name, const char *caption, QKeySequence keys) {
    auto *action = new QAction(QString::fromLatin1(caption), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    window.addAction(action);
    menu->addAction(action);
    return action;
  }
  // Gives the bar's order as text, with "|" for a separator, so that a whole arrangement can be
  // compared at once.
  QStringList ToolbarItems() const {
    QStringList names;
    for (const QAction *item : toolbar->actions()) names.append(item->isSeparator() ? QStringLiteral("|") : item->objectName());
    return names;
  }
  // Owns the menus, the toolbar and the commands, so the plain pointers below need no deleting.
  QMainWindow window;
  QToolBar *toolbar;
  QAction *open, *save, *undo, *hidden;
  TSettingsWindowParts parts;
  // These two record what the dialog last asked for through the callbacks set in Connect(); their
  // initial values are the state that Cancel must bring back.
  QString theme = QStringLiteral("Light");
  int iconSize = 16;
};

// Walks the whole tree, parents before children, and matches the command name kept in the first
// column's user data. Callers use the result without a check, so the name has to be that of a
// listed command.
QTreeWidgetItem *NodeOf(QTreeWidget *tree, const QString &name) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == name) return *it;
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The object lives through all of them, so
// they share the home folder, while each test makes its own store through Store().
class SettingsWindowPagesTest : public QObject {
  Q_OBJECT

  test::TSettingsHome FHome;

  // Replaces the favourites by a known pair, so that counts and choices in the tests are fixed.
  // The default layers supply the tile layers that tests pick by name and bring no overlays, so a
  // test that needs overlays adds them.
  std::unique_ptr<TSettings> Store() {
    auto settings = TestSettingsFromFile(FHome, kPagesConfig);
    settings->LocationFavorites().Clear();
    settings->LocationFavorites().AddPosition(QStringLiteral("Home"), 50.0, 8.0);
    settings->LocationFavorites().AddPosition(QStringLiteral("Harbour"), 53.5, 10.0);
    settings->MapLayers().AddDefaultLayers(false, false);
    return settings;
  }

  static void Connect(TfrmSettings &dialog, TStandInWindow &stand) {
    dialog.OnThemeChange = [&stand](int dark) { stand.theme = dark ? QStringLiteral("Dark") : QStringLiteral("Light"); };
    dialog.OnToolbarIconSizeChange = [&stand](int large) { stand.iconSize = large ? 24 : 16; };
    dialog.SetWindowParts(stand.parts);
  }

 private Q_SLOTS:
  void cancelRestoresTheStandInWindow() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    Connect(dialog, stand);
    // Taken after Connect, so it is the arrangement the dialog starts from.
    const QStringList before = stand.ToolbarItems();
    dialog.MiscPage().coTheme->setCurrentIndex(1);
    // click() acts as the user does and emits clicked, which setChecked() would not.
    dialog.ShortcutsPage().cbtnToolbarLargeIcons->click();
    dialog.ShortcutsPage().lbToolbarGroups->setCurrentRow(0);
    // Row 0 is the group of Open and Save. Unchecking both leaves the group with just its
    // separator, and moving it down puts that separator last: | acUndo |.
    dialog.ShortcutsPage().btnToolbarControlsCheckNone->click();
    dialog.ShortcutsPage().btnToolbarGroupDown->click();
    QCOMPARE(stand.theme, QStringLiteral("Dark"));
    QCOMPARE(stand.iconSize, 24);
    // The toolbar follows the page at once: the first group hidden and moved behind the second.
    QCOMPARE(stand.ToolbarItems(), QStringList({QStringLiteral("|"), QStringLiteral("acUndo"), QStringLiteral("|")}));
    QVERIFY(dialog.ShortcutsPage().btnToolbarResetToDefault->isEnabled());
    // A shortcut changed on the page never reaches the command after Cancel.
    dialog.ShortcutsPage().tvMainMenu->setCurrentItem(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acUndo")));
    // Typing the keys and assigning them changes the page's copy; the command itself must still
    // answer to Ctrl+Z when the dialog is gone.
    dialog.ShortcutsPage().edMenuHotkey->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_U));
    dialog.ShortcutsPage().btnMenuHotkeyAssign->click();
    dialog.reject();
    QCOMPARE(stand.theme, QStringLiteral("Light"));
    QCOMPARE(stand.iconSize, 16);
    QCOMPARE(stand.ToolbarItems(), before);
    QCOMPARE(stand.undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  }

  void theShortcutTreeHoldsTheMenusCommands() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    Connect(dialog, stand);
    QStringList texts;
    // The iterator visits a menu before its commands, so the expected list reads like the menu bar
    // from left to right. Captions appear without their "&".
    for (QTreeWidgetItemIterator it(dialog.ShortcutsPage().tvMainMenu); *it; ++it) texts.append((*it)->text(0));
    // The submenu without commands and the hidden command are left out.
    QCOMPARE(texts, QStringList({QStringLiteral("File"), QStringLiteral("Open..."), QStringLiteral("Save"),
                                 QStringLiteral("Edit"), QStringLiteral("Undo")}));
    // The second column shows keys in the platform's notation, so the expectation is built the
    // same way instead of being spelled out.
    QCOMPARE(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acSave"))->text(1),
             QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    // Typing finds a command by any part of its caption, not a menu.
    dialog.ShortcutsPage().tvMainMenu->keyboardSearch(QStringLiteral("DO"));
    // "DO" is found inside "Undo", so neither the position nor the case of the letters matters.
    QCOMPARE(dialog.ShortcutsPage().tvMainMenu->currentItem(), NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acUndo")));
    // Without a command focused, nothing can be typed or assigned.
    dialog.ShortcutsPage().tvMainMenu->setCurrentItem(dialog.ShortcutsPage().tvMainMenu->topLevelItem(0));
    QVERIFY(!dialog.ShortcutsPage().edMenuHotkey->isEnabled());
    QVERIFY(!dialog.ShortcutsPage().btnMenuHotkeyAssign->isEnabled());
    QVERIFY(!dialog.ShortcutsPage().btnMenuShortcutsDefault->isEnabled());
  }

  // Follows one conflict through all its stages: Open wants Save's Ctrl+S, is refused, then gets
  // it; Save takes it back, which leaves Open with none; "Reset All" repairs Open. Each step
  // starts from the state the one before it left, so the order cannot be changed.
  void takingAnotherCommandsShortcutNamesItAndAsks() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    Connect(dialog, stand);
    dialog.ShortcutsPage().tvMainMenu->setCurrentItem(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acOpen")));
    QCOMPARE(dialog.ShortcutsPage().lblMainMenuStatus->text(), QStringLiteral("File | Open... "));
    // Its own shortcut: nothing to assign, nobody named.
    dialog.ShortcutsPage().edMenuHotkey->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(!dialog.ShortcutsPage().btnMenuHotkeyAssign->isEnabled());
    QVERIFY(dialog.ShortcutsPage().lblMenuHotkeyExistingCommand->isHidden());
    dialog.ShortcutsPage().edMenuHotkey->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(!dialog.ShortcutsPage().lblMenuHotkeyExistingCommand->isHidden());
    QCOMPARE(dialog.ShortcutsPage().lblMenuHotkeyExistingCommand->text(), QStringLiteral("File | Save"));
    QVERIFY(dialog.ShortcutsPage().btnMenuHotkeyAssign->isEnabled());
    TScriptedPrompter prompter;
    // The answer has to be queued before the click, because the question is put and answered while
    // click() runs.
    prompter.Answer(mrNo);
    dialog.ShortcutsPage().btnMenuHotkeyAssign->click();
    // The prompter keeps its requests in the order asked, so later steps look at higher indexes.
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("File | Save")));
    QCOMPARE(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acSave"))->text(1),
             QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    prompter.Answer(mrYes);
    dialog.ShortcutsPage().btnMenuHotkeyAssign->click();
    QTreeWidgetItem *saveNode = NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acSave"));
    // Save's row says that its shortcut was taken away instead of going blank, and Open's bold
    // keys mark a shortcut that differs from its default.
    QCOMPARE(saveNode->text(1), QStringLiteral("removed"));
    QVERIFY(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acOpen"))->font(1).bold());
    // The removed one comes back with "Set to Default", which asks again: Open holds it now.
    dialog.ShortcutsPage().tvMainMenu->setCurrentItem(saveNode);
    QVERIFY(dialog.ShortcutsPage().btnMenuHotkeyToDefault->isEnabled());
    prompter.Answer(mrYes);
    dialog.ShortcutsPage().btnMenuHotkeyToDefault->click();
    // Three questions so far: the refused assignment, the accepted one and this return to the
    // default.
    QCOMPARE(prompter.Requests().size(), 3);
    QCOMPARE(saveNode->text(1), QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    // Save is back at its default, so there is nothing left to restore for it.
    QVERIFY(!dialog.ShortcutsPage().btnMenuHotkeyToDefault->isEnabled());
    // "Reset All" asks with the number of changed commands (Open lost its shortcut), then is disabled.
    QVERIFY(dialog.ShortcutsPage().btnMenuShortcutsDefault->isEnabled());
    prompter.Answer(mrYes);
    dialog.ShortcutsPage().btnMenuShortcutsDefault->click();
    // Save is as built again and Open has no shortcut, so the count is 1, not 2.
    QVERIFY(prompter.Requests()[3].Text.contains(QStringLiteral("You already have 1 self-defined")));
    QVERIFY(!dialog.ShortcutsPage().btnMenuShortcutsDefault->isEnabled());
    // OK gives the commands the page's shortcuts.
    dialog.ShortcutsPage().tvMainMenu->setCurrentItem(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acUndo")));
    dialog.ShortcutsPage().edMenuHotkey->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_U));
    dialog.ShortcutsPage().btnMenuHotkeyAssign->click();
    dialog.accept();
    QCOMPARE(stand.undo->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
    // Shows that "Reset All" reached Open too: it lost Ctrl+S to Save and gets back its own
    // Ctrl+O, though no step assigned it.
    QCOMPARE(stand.open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  }

  // A button is enabled just while it has something to do, which the checks read from the first
  // group and its first item being selected at the start.
  void toolbarButtonsMoveWithinTheirBounds() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    Connect(dialog, stand);
    QCOMPARE(dialog.ShortcutsPage().lbToolbarGroups->count(), 2);
    QCOMPARE(dialog.ShortcutsPage().lbToolbarGroupItems->count(), 2);
    QVERIFY(!dialog.ShortcutsPage().btnToolbarGroupUp->isEnabled());
    QVERIFY(dialog.ShortcutsPage().btnToolbarGroupDown->isEnabled());
    QVERIFY(!dialog.ShortcutsPage().btnToolbarControlUp->isEnabled());
    // Both items are checked already, so there is nothing for "check all" to do.
    QVERIFY(!dialog.ShortcutsPage().btnToolbarControlsCheckAll->isEnabled());
    QVERIFY(!dialog.ShortcutsPage().btnToolbarResetToDefault->isEnabled());
    // Moves Open below Save. The selection goes along to row 1, the last, which is why the button
    // then turns itself off.
    dialog.ShortcutsPage().btnToolbarControlDown->click();
    QCOMPARE(dialog.ShortcutsPage().lbToolbarGroupItems->currentRow(), 1);
    QVERIFY(!dialog.ShortcutsPage().btnToolbarControlDown->isEnabled());
    QCOMPARE(stand.ToolbarItems().mid(0, 3), QStringList({QStringLiteral("|"), QStringLiteral("acSave"), QStringLiteral("acOpen")}));
    // Row 0 is Save after the move, so Save is the one that leaves the toolbar.
    dialog.ShortcutsPage().lbToolbarGroupItems->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!stand.ToolbarItems().contains(QStringLiteral("acSave")));
    QVERIFY(dialog.ShortcutsPage().btnToolbarControlsCheckAll->isEnabled());
    // OK keeps the arrangement the toolbar shows; "Reset to Default" brings back the built one.
    dialog.ShortcutsPage().btnToolbarResetToDefault->click();
    // Undoes both changes at once, the swapped order and the hidden Save.
    QCOMPARE(stand.ToolbarItems(), QStringList({QStringLiteral("|"), QStringLiteral("acOpen"), QStringLiteral("acSave"),
                                                QStringLiteral("|"), QStringLiteral("acUndo")}));
    QVERIFY(!dialog.ShortcutsPage().btnToolbarResetToDefault->isEnabled());
  }

  void mapLayersAreEditedInACopyTheStoreTakesOnOk() {
    auto settings = Store();
    // Remembered to show that adding and deleting on the page leave the store alone until OK.
    const int storedLayers = settings->MapLayers().GetCount();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    dialog.MapPage().btnCustomLayersAdd->click();
    dialog.MapPage().btnCustomLayersAdd->click();
    dialog.MapPage().btnCustomLayersAdd->click();
    QCOMPARE(dialog.MapPage().lbCustomLayers->count(), 3);
    QCOMPARE(dialog.MapPage().lbCustomLayers->item(1)->text(), QStringLiteral("Unnamed Layer 2"));
    // Removing the middle one shows the following layer.
    dialog.MapPage().lbCustomLayers->setCurrentRow(1);
    dialog.MapPage().edCustomLayerUrl->setText(QStringLiteral("http://127.0.0.1:9/two.kml"));
    // setText() does not emit editingFinished, so the signal is sent by hand to have the page take
    // over the address.
    Q_EMIT dialog.MapPage().edCustomLayerUrl->editingFinished();
    dialog.MapPage().btnCustomLayersDelete->click();
    QCOMPARE(dialog.MapPage().lbCustomLayers->count(), 2);
    // Layer 3 has moved up into the deleted row, and the fields must follow it instead of keeping
    // the texts of the removed layer.
    QCOMPARE(dialog.MapPage().edCustomLayerName->text(), QStringLiteral("Unnamed Layer 3"));
    QCOMPARE(settings->MapLayers().GetCount(), storedLayers);
    // A tile layer renamed to another's name gets a number; WMS shows in its row.
    QVERIFY(dialog.MapPage().lbMapLayers->count() >= 2);
    // Row 1 is visited first just to learn a name that is already in use; row 0 is then given the
    // same one and must become "<name> (2)".
    dialog.MapPage().lbMapLayers->setCurrentRow(1);
    const QString other = dialog.MapPage().edMapLayerName->text();
    dialog.MapPage().lbMapLayers->setCurrentRow(0);
    dialog.MapPage().edMapLayerName->setText(other);
    Q_EMIT dialog.MapPage().edMapLayerName->editingFinished();
    QVERIFY(dialog.WorkingMapLayers().FindByName(other + QStringLiteral(" (2)")));
    // Chosen again because the rename may have moved the layer to another row; the name is read
    // afresh for the same reason.
    dialog.MapPage().lbMapLayers->setCurrentRow(0);
    const QString selected = dialog.MapPage().edMapLayerName->text();
    // The default layer in this row may or may not be a WMS one, so the expected caption is worked
    // out from its state before the click.
    const bool wasWms = dialog.MapPage().cbtnMapLayerIsWms->isChecked();
    dialog.MapPage().cbtnMapLayerIsWms->click();
    QCOMPARE(dialog.MapPage().lbMapLayers->item(0)->text(), wasWms ? selected : QStringLiteral("WMS: ") + selected);
    // Removing every overlay hides the fields.
    while (dialog.MapPage().lbCustomLayers->count() > 0) dialog.MapPage().btnCustomLayersDelete->click();
    QVERIFY(dialog.MapPage().pnlCustomLayerFields->isHidden());
    QVERIFY(!dialog.MapPage().btnCustomLayersDelete->isEnabled());
    dialog.MapPage().btnCustomLayersAdd->click();
    dialog.accept();
    int overlays = 0;
    for (int i = 0; i < settings->MapLayers().GetCount(); ++i)
      if (settings->MapLayers().GetItem(i)->Kml) ++overlays;
    // The overlays added earlier were all removed, so exactly the one added last may reach the
    // store.
    QCOMPARE(overlays, 1);
    QVERIFY(settings->MapLayers().FindByName(other + QStringLiteral(" (2)")));
  }

  // The row a click chooses is the layer whose fields show, which a caption typed and left by the next
  // click renames, and which "Remove Layer" removes; in both lists.
  void theLayerListsFollowTheMouse() {
    auto settings = Store();
    settings->MapLayers().AddKmlLayer(QStringLiteral("Hiking routes"), QStringLiteral("https://example.org/hiking.kml"), false);
    settings->MapLayers().AddKmlLayer(QStringLiteral("Ski runs"), QStringLiteral("https://example.org/ski.kml"), true);
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // The mouse and keyboard events below need a window that is shown and active.
    QVERIFY(test::ShowActive(dialog));
    dialog.ShowPageByTag(9);
    TMapSettingsPage &map = dialog.MapPage();
    // Refers to the dialog's working copy, not to the store, so a rename or removal can be seen
    // here before OK.
    const TMapLayers &layers = dialog.WorkingMapLayers();
    // Looks the row up by its full text on each call, since renaming can reorder the list and a
    // remembered row number would go stale.
    const auto click = [](QListWidget *list, const QString &text) {
      const QList<QListWidgetItem *> rows = list->findItems(text, Qt::MatchExactly);
      QVERIFY2(rows.size() == 1, qPrintable(text));
      test::ClickIndex(list, list->model()->index(list->row(rows.first()), 0));
    };
    // Puts the tile list and the overlay list through the same steps, each with its own fields and
    // its own remove button.
    struct Case {
      QListWidget *List;
      QLineEdit *Caption;
      QLineEdit *Url;
      QPushButton *Remove;
      QString Layer;  // not the first row
      QString Other;
    };
    const Case cases[] = {
        {map.lbMapLayers, map.edMapLayerName, map.edMapLayerUrl, map.btnMapLayersDelete, QStringLiteral("Open Topo"),
         QStringLiteral("Carto")},
        {map.lbCustomLayers, map.edCustomLayerName, map.edCustomLayerUrl, map.btnCustomLayersDelete,
         QStringLiteral("Ski runs"), QStringLiteral("Hiking routes")},
    };
    for (const Case &c : cases) {
      click(c.List, c.Layer);
      QCOMPARE(c.Caption->text(), c.Layer);
      QCOMPARE(c.Url->text(), layers.FindByName(c.Layer)->Url);
      SaveWidgetPicture(dialog.findChild<QWidget *>(QStringLiteral("pnlBack")),
                        QStringLiteral("settings_layers_clicked_") + c.Layer.split(u' ').first().toLower());
      const QString renamed = QStringLiteral("Renamed ") + c.Layer;
      // Select all, then type, so the new caption replaces the old one. Nothing confirms it yet:
      // leaving the field does that.
      QTest::mouseClick(c.Caption, Qt::LeftButton);
      QTest::keyClick(c.Caption, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(c.Caption, renamed);
      // One click has two effects here: it ends the edit, which renames the first layer, and it
      // chooses another row. The fields must end up showing the clicked layer even if the rename
      // has moved the rows.
      click(c.List, c.Other);
      QCOMPARE(c.Caption->text(), c.Other);
      QVERIFY(layers.FindByName(renamed));
      QVERIFY(!layers.FindByName(c.Layer));
      // The removal must hit the renamed layer and spare the one selected just before, so both
      // names are checked.
      click(c.List, renamed);
      QTest::mouseClick(c.Remove, Qt::LeftButton);
      QVERIFY(!layers.FindByName(renamed));
      QVERIFY(layers.FindByName(c.Other));
    }
    click(map.lbMapLayers, QStringLiteral("Esri Topo"));
    test::ClickCheckBox(map.cbtnMapLayerIsWms);
    QVERIFY(layers.FindByName(QStringLiteral("Esri Topo"))->Wms);
    QCOMPARE(map.lbMapLayers->findItems(QStringLiteral("WMS: Esri Topo"), Qt::MatchExactly).size(), 1);
    dialog.reject();
  }

  // Deleting all tile layers on the page must not leave the store without a base layer: accepting
  // the dialog fills the gap, though the button for adding the defaults is never clicked.
  void okWithoutBaseLayersAddsTheBuiltInOnes() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    while (dialog.MapPage().lbMapLayers->count() > 0) dialog.MapPage().btnMapLayersDelete->click();
    QVERIFY(dialog.MapPage().btnMapLayersAddDefaults->isEnabled());
    dialog.accept();
    QVERIFY(settings->MapLayers().GetFirstBaseLayer() != nullptr);
  }

  void theStartFavouriteIsChosenFromTheStoresFavourites() {
    auto settings = Store();
    {
      // The inner block destroys this dialog before the store is changed for the second one, which
      // must read the new state on opening.
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      // Three entries for two favourites: the first one stands for none.
      QCOMPARE(dialog.StartupPage().coInitialMapPositionFavorite->count(), 3);
      QCOMPARE(dialog.StartupPage().coInitialMapPositionFavorite->currentText(), QStringLiteral("Harbour"));
      QVERIFY(dialog.StartupPage().coInitialMapPositionFavorite->isEnabled());
      dialog.StartupPage().coInitialMapPositionFavorite->setCurrentIndex(dialog.StartupPage().coInitialMapPositionFavorite->findText(QStringLiteral("Home")));
      dialog.accept();
    }
    // OK hands the name on twice, as the start position and as the selected favourite of the list.
    QCOMPARE(settings->InitialPosition, QStringLiteral("Home"));
    QCOMPARE(settings->LocationFavorites().SelectedName, QStringLiteral("Home"));
    // A remembered favourite that is gone shows none, and OK stores none.
    settings->InitialPosition = QStringLiteral("Gone");
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QCOMPARE(dialog.StartupPage().coInitialMapPositionFavorite->currentIndex(), 0);
    dialog.accept();
    QVERIFY(settings->InitialPosition.isEmpty());
  }

  // Typed account data must be used without being stored first: the store holds "someone", yet the
  // request carries the name from the field, stripped of its blanks.
  void theAccountQueryUsesTheFieldsAndTheStoresAddress() {
    auto settings = Store();
    test::TLocalHttpServer server;
    server.PathResponses["/viewAccount"] =
        test::TLocalHttpServer::Ok("<geonames><account><creditsTotal>9</creditsTotal></account></geonames>");
    // The page name is appended to this base address, so the request arrives at the path prepared
    // above.
    settings->GeoNamesAccountUrl = server.Url(QStringLiteral("/"));
    // Without a proxy the request goes straight to the local server.
    settings->ProxyFromIE = false;
    settings->ProxyServer.clear();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QVERIFY(dialog.InternetPage().btnGeoNamesCommercialTest->isEnabled());
    dialog.InternetPage().edGeonamesCommercialUser->setText(QStringLiteral(" typed "));
    dialog.InternetPage().edGeonamesCommercialToken->setText(QStringLiteral("secret"));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.InternetPage().btnGeoNamesCommercialTest->click();
    // Comparing the whole list also shows that the click sent a single request.
    QCOMPARE(server.Requests, QList<QByteArray>({"/viewAccount?username=typed&token=secret"}));
    QCOMPARE(prompter.Requests()[0].Kind, mtInformation);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("Credits total: 9")));
    dialog.InternetPage().rbtnGeonamesUseFree->setChecked(true);
    QVERIFY(!dialog.InternetPage().btnGeoNamesCommercialTest->isEnabled());
    dialog.reject();
  }

  // A tile layer renamed by typing takes its place in the sorted list; adding the first overlay
  // shows its fields without moving the overlay list or its buttons.
  void renamedLayersSortAndTheOverlayButtonsStay() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QVERIFY(test::ShowActive(dialog));
    dialog.ShowPageByTag(9);
    TMapSettingsPage &map = dialog.MapPage();
    while (map.lbCustomLayers->count() > 0) QTest::mouseClick(map.btnCustomLayersDelete, Qt::LeftButton);
    // Lets the layout settle, so the positions measured next are the final ones.
    QApplication::processEvents();
    const QRect listBefore = map.lbCustomLayers->geometry();
    // Measured against the dialog, not the button's own parent, so a shift of a surrounding panel
    // would show as well.
    const QPoint addBefore = map.btnCustomLayersAdd->mapTo(&dialog, QPoint());
    QTest::mouseClick(map.btnCustomLayersAdd, Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(map.pnlCustomLayerFields->isVisible());
    QCOMPARE(map.btnCustomLayersAdd->mapTo(&dialog, QPoint()), addBefore);
    QCOMPARE(map.lbCustomLayers->geometry(), listBefore);
    SaveWidgetPicture(dialog.findChild<QWidget *>(QStringLiteral("pnlBack")), QStringLiteral("settings_layers_overlay_added"));

    const QList<QListWidgetItem *> rows = map.lbMapLayers->findItems(QStringLiteral("Open Topo"), Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    test::ClickIndex(map.lbMapLayers, map.lbMapLayers->model()->index(map.lbMapLayers->row(rows.first()), 0));
    QTest::mouseClick(map.edMapLayerName, Qt::LeftButton);
    QTest::keyClick(map.edMapLayerName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(map.edMapLayerName, QStringLiteral("0 Topo"));
    // Tab leaves the field, which confirms the caption and makes the list sort itself anew.
    QTest::keyClick(map.edMapLayerName, Qt::Key_Tab);
    const TMapLayers &layers = dialog.WorkingMapLayers();
    QStringList shown;
    for (int row = 0; row < map.lbMapLayers->count(); ++row) shown.append(map.lbMapLayers->item(row)->text());
    QStringList sorted = shown;
    // Builds the expected order independently of the page: by the layer's Idx first and by the
    // shown text where that is equal.
    std::stable_sort(sorted.begin(), sorted.end(), [&layers](const QString &a, const QString &b) {
      const auto idx = [&layers](const QString &row) {
        // A WMS row carries a prefix of five characters that is not part of the layer's name, so
        // it is cut off before the lookup.
        const TMapLayer *layer = layers.FindByName(row.startsWith(QStringLiteral("WMS: ")) ? row.mid(5) : row);
        return layer ? layer->Idx : -1;
      };
      return idx(a) != idx(b) ? idx(a) < idx(b) : a < b;
    });
    // Without this check a rename that never happened would pass, since the old list is sorted
    // too.
    QVERIFY(shown.contains(QStringLiteral("0 Topo")));
    QCOMPARE(shown, sorted);
    dialog.reject();
  }

  void picturesOfTheWindowPagesInBothThemes() {
    auto settings = Store();
    settings->MapLayers().AddKmlLayer(QStringLiteral("Hiking routes"), QStringLiteral("https://example.org/routes.kml"), true);
    // Kept because the palette belongs to the whole application and has to be put back for the
    // tests that follow.
    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPicturePalette();
    // Fusion paints from the palette, so switching palettes really changes the pictures.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto &[name, palette] : {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), dark}}) {
      QApplication::setPalette(palette);
      TStandInWindow stand;
      // Built after the palette is set, so each round shows a dialog that has known no other
      // theme.
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      Connect(dialog, stand);
      dialog.show();
      auto *content = dialog.findChild<QWidget *>(QStringLiteral("pnlBack"));
      QVERIFY(content);
      for (const auto &[tag, page] : {std::pair{6, "shortcuts"}, std::pair{9, "layers"}, std::pair{1, "startup"}}) {
        dialog.ShowPageByTag(tag);
        if (tag == 6) dialog.ShortcutsPage().tvMainMenu->setCurrentItem(NodeOf(dialog.ShortcutsPage().tvMainMenu, QStringLiteral("acOpen")));
        QApplication::processEvents();
        // Each page and theme gets its own picture, such as settings_window_layers_dark; a name
        // ending in .png is taken as the sign that it was saved.
        QVERIFY(SaveWidgetPicture(content, QStringLiteral("settings_window_%1_%2").arg(QString::fromLatin1(page), name))
                    .endsWith(QStringLiteral(".png")));
        if (tag == 9) {
          // The map file of the test's program folder is missing: its path, marked, reads on the box.
          QLineEdit *mapFile = dialog.MapPage().edMapFile;
          // The style sheet is the mark for the missing file. It overrides the theme's colours, so
          // the text's legibility has to be measured in both themes.
          QVERIFY(!mapFile->styleSheet().isEmpty());
          const QImage picture = mapFile->grab().toImage();
          // Four pixels are left out on each side to keep the frame from counting as text.
          const QRect inside = picture.rect().adjusted(4, 4, -4, -4);
          // The most common colour is taken as the background, and the pixel that stands out most
          // from it as the text.
          const double contrast = test::HighestContrast(picture, inside, test::CommonColour(picture, inside));
          QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2").arg(name).arg(contrast)));
        }
      }
      dialog.reject();
    }
    QApplication::setPalette(light);
  }
};

// Supplies main(). The generated moc code is included after it because a class with Q_OBJECT in a
// source file needs its meta-object compiled in that same file, after the class itself.
QUORVEL_TEST_MAIN(SettingsWindowPagesTest)
#include "SettingsWindowPagesTest.moc"
