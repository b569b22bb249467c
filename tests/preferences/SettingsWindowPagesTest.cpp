// The settings dialog's pages that act on the main window, with a stand-in window: shortcuts and
// toolbar (shown live, reverted by Cancel together with theme and icon size), the map layers, the
// start favourite and the account query against a local server.
#include "../common/LocalHttpServer.h"
#include "../common/WidgetPictures.h"
#include "PreferencesTesting.h"
#include "common/interaction/Prompt.h"
#include "locations/LocationFavorites.h"
#include "preferences/ui/Settings.h"
#include "settings/Settings.h"
#include "settings/actions/ShortcutKeys.h"
#include "support/TestMain.h"

#include <QApplication>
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
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace quorvel;

namespace {

const QByteArray kPagesConfig =
    "[Misc]\r\nTheme=Light\r\ntoolbarsIconSize=1\r\n[Map]\r\nInitialPosition=Harbour\r\n"
    "MapShowLastPositionOnStartup=0\r\n[GeoNames]\r\nUseCommercial=1\r\nCommercialUser=someone\r\n";

// A window with a menu bar and a toolbar as the program's: commands with object names and shortcuts.
struct TStandInWindow {
  TStandInWindow() {
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    open = Command(file, "acOpen", "&Open...", Qt::CTRL | Qt::Key_O);
    save = Command(file, "acSave", "&Save", Qt::CTRL | Qt::Key_S);
    QMenu *recent = file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("a.jpg"));  // no command: the submenu is left out
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    undo = Command(edit, "acUndo", "&Undo", Qt::CTRL | Qt::Key_Z);
    hidden = Command(edit, "acHidden", "Hidden", Qt::Key_F9);
    hidden->setVisible(false);
    toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    toolbar->addAction(open);
    toolbar->addAction(save);
    toolbar->addSeparator();
    toolbar->addAction(undo);
    parts.MainMenu = window.menuBar();
    parts.Actions = window.actions();
    parts.DefaultShortcuts = TActionShortcuts(parts.Actions);
    parts.DefaultToolbar = TToolbarGroups(toolbar->actions());
    parts.Toolbar = parts.DefaultToolbar;
    parts.ApplyToolbar = [this](const TToolbarGroups &groups) {
      for (QAction *item : toolbar->actions()) {
        toolbar->removeAction(item);
        if (item->isSeparator() && item->parent() == toolbar) delete item;
      }
      for (QAction *item : groups.Layout()) {
        if (item) toolbar->addAction(item);
        else toolbar->addSeparator();
      }
    };
    // As the window does once it has read the stored arrangement.
    parts.ApplyToolbar(parts.Toolbar);
  }
  QAction *Command(QMenu *menu, const char *name, const char *caption, QKeySequence keys) {
    auto *action = new QAction(QString::fromLatin1(caption), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    window.addAction(action);
    menu->addAction(action);
    return action;
  }
  QStringList ToolbarItems() const {
    QStringList names;
    for (const QAction *item : toolbar->actions()) names.append(item->isSeparator() ? QStringLiteral("|") : item->objectName());
    return names;
  }
  QMainWindow window;
  QToolBar *toolbar;
  QAction *open, *save, *undo, *hidden;
  TSettingsWindowParts parts;
  QString theme = QStringLiteral("Light");
  int iconSize = 16;
};

QTreeWidgetItem *NodeOf(QTreeWidget *tree, const QString &name) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == name) return *it;
  return nullptr;
}

}  // namespace

class SettingsWindowPagesTest : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;

  std::unique_ptr<TSettings> Store() {
    auto settings = TestSettingsFromFile(FDir, kPagesConfig);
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
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    Connect(dialog, stand);
    const QStringList before = stand.ToolbarItems();
    dialog.coTheme->setCurrentIndex(1);
    dialog.cbtnToolbarLargeIcons->click();
    dialog.lbToolbarGroups->setCurrentRow(0);
    dialog.btnToolbarControlsCheckNone->click();
    dialog.btnToolbarGroupDown->click();
    QCOMPARE(stand.theme, QStringLiteral("Dark"));
    QCOMPARE(stand.iconSize, 24);
    // The toolbar follows the page at once: the first group hidden and moved behind the second.
    QCOMPARE(stand.ToolbarItems(), QStringList({QStringLiteral("|"), QStringLiteral("acUndo"), QStringLiteral("|")}));
    QVERIFY(dialog.btnToolbarResetToDefault->isEnabled());
    // A shortcut changed on the page never reaches the command after Cancel.
    dialog.tvMainMenu->setCurrentItem(NodeOf(dialog.tvMainMenu, QStringLiteral("acUndo")));
    dialog.edMenuHotkey->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_U));
    dialog.btnMenuHotkeyAssign->click();
    dialog.reject();
    QCOMPARE(stand.theme, QStringLiteral("Light"));
    QCOMPARE(stand.iconSize, 16);
    QCOMPARE(stand.ToolbarItems(), before);
    QCOMPARE(stand.undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  }

  void theShortcutTreeHoldsTheMenusCommands() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    Connect(dialog, stand);
    QStringList texts;
    for (QTreeWidgetItemIterator it(dialog.tvMainMenu); *it; ++it) texts.append((*it)->text(0));
    // The submenu without commands and the hidden command are left out.
    QCOMPARE(texts, QStringList({QStringLiteral("File"), QStringLiteral("Open..."), QStringLiteral("Save"),
                                 QStringLiteral("Edit"), QStringLiteral("Undo")}));
    QCOMPARE(NodeOf(dialog.tvMainMenu, QStringLiteral("acSave"))->text(1),
             QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    // Typing finds a command by any part of its caption, not a menu.
    dialog.tvMainMenu->keyboardSearch(QStringLiteral("DO"));
    QCOMPARE(dialog.tvMainMenu->currentItem(), NodeOf(dialog.tvMainMenu, QStringLiteral("acUndo")));
    // Without a command focused, nothing can be typed or assigned.
    dialog.tvMainMenu->setCurrentItem(dialog.tvMainMenu->topLevelItem(0));
    QVERIFY(!dialog.edMenuHotkey->isEnabled());
    QVERIFY(!dialog.btnMenuHotkeyAssign->isEnabled());
    QVERIFY(!dialog.btnMenuShortcutsDefault->isEnabled());
  }

  void takingAnotherCommandsShortcutNamesItAndAsks() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    Connect(dialog, stand);
    dialog.tvMainMenu->setCurrentItem(NodeOf(dialog.tvMainMenu, QStringLiteral("acOpen")));
    QCOMPARE(dialog.lblMainMenuStatus->text(), QStringLiteral("File | Open... "));
    // Its own shortcut: nothing to assign, nobody named.
    dialog.edMenuHotkey->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(!dialog.btnMenuHotkeyAssign->isEnabled());
    QVERIFY(dialog.lblMenuHotkeyExistingCommand->isHidden());
    dialog.edMenuHotkey->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(!dialog.lblMenuHotkeyExistingCommand->isHidden());
    QCOMPARE(dialog.lblMenuHotkeyExistingCommand->text(), QStringLiteral("File | Save"));
    QVERIFY(dialog.btnMenuHotkeyAssign->isEnabled());
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.btnMenuHotkeyAssign->click();
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("File | Save")));
    QCOMPARE(NodeOf(dialog.tvMainMenu, QStringLiteral("acSave"))->text(1),
             QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    prompter.Answer(mrYes);
    dialog.btnMenuHotkeyAssign->click();
    QTreeWidgetItem *saveNode = NodeOf(dialog.tvMainMenu, QStringLiteral("acSave"));
    QCOMPARE(saveNode->text(1), QStringLiteral("removed"));
    QVERIFY(NodeOf(dialog.tvMainMenu, QStringLiteral("acOpen"))->font(1).bold());
    // The removed one comes back with "Set to Default", which asks again: Open holds it now.
    dialog.tvMainMenu->setCurrentItem(saveNode);
    QVERIFY(dialog.btnMenuHotkeyToDefault->isEnabled());
    prompter.Answer(mrYes);
    dialog.btnMenuHotkeyToDefault->click();
    QCOMPARE(prompter.Requests().size(), 3);
    QCOMPARE(saveNode->text(1), QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
    QVERIFY(!dialog.btnMenuHotkeyToDefault->isEnabled());
    // "Reset All" asks with the number of changed commands (Open lost its shortcut), then is disabled.
    QVERIFY(dialog.btnMenuShortcutsDefault->isEnabled());
    prompter.Answer(mrYes);
    dialog.btnMenuShortcutsDefault->click();
    QVERIFY(prompter.Requests()[3].Text.contains(QStringLiteral("You already have 1 self-defined")));
    QVERIFY(!dialog.btnMenuShortcutsDefault->isEnabled());
    // OK gives the commands the page's shortcuts.
    dialog.tvMainMenu->setCurrentItem(NodeOf(dialog.tvMainMenu, QStringLiteral("acUndo")));
    dialog.edMenuHotkey->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_U));
    dialog.btnMenuHotkeyAssign->click();
    dialog.accept();
    QCOMPARE(stand.undo->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
    QCOMPARE(stand.open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  }

  void toolbarButtonsMoveWithinTheirBounds() {
    auto settings = Store();
    TStandInWindow stand;
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    Connect(dialog, stand);
    QCOMPARE(dialog.lbToolbarGroups->count(), 2);
    QCOMPARE(dialog.lbToolbarGroupItems->count(), 2);
    QVERIFY(!dialog.btnToolbarGroupUp->isEnabled());
    QVERIFY(dialog.btnToolbarGroupDown->isEnabled());
    QVERIFY(!dialog.btnToolbarControlUp->isEnabled());
    QVERIFY(!dialog.btnToolbarControlsCheckAll->isEnabled());
    QVERIFY(!dialog.btnToolbarResetToDefault->isEnabled());
    dialog.btnToolbarControlDown->click();
    QCOMPARE(dialog.lbToolbarGroupItems->currentRow(), 1);
    QVERIFY(!dialog.btnToolbarControlDown->isEnabled());
    QCOMPARE(stand.ToolbarItems().mid(0, 3), QStringList({QStringLiteral("|"), QStringLiteral("acSave"), QStringLiteral("acOpen")}));
    dialog.lbToolbarGroupItems->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!stand.ToolbarItems().contains(QStringLiteral("acSave")));
    QVERIFY(dialog.btnToolbarControlsCheckAll->isEnabled());
    // OK keeps the arrangement the toolbar shows; "Reset to Default" brings back the built one.
    dialog.btnToolbarResetToDefault->click();
    QCOMPARE(stand.ToolbarItems(), QStringList({QStringLiteral("|"), QStringLiteral("acOpen"), QStringLiteral("acSave"),
                                                QStringLiteral("|"), QStringLiteral("acUndo")}));
    QVERIFY(!dialog.btnToolbarResetToDefault->isEnabled());
  }

  void mapLayersAreEditedInACopyTheStoreTakesOnOk() {
    auto settings = Store();
    const int storedLayers = settings->MapLayers().GetCount();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    dialog.btnCustomLayersAdd->click();
    dialog.btnCustomLayersAdd->click();
    dialog.btnCustomLayersAdd->click();
    QCOMPARE(dialog.lbCustomLayers->count(), 3);
    QCOMPARE(dialog.lbCustomLayers->item(1)->text(), QStringLiteral("Unnamed Layer 2"));
    // Removing the middle one shows the following layer.
    dialog.lbCustomLayers->setCurrentRow(1);
    dialog.edCustomLayerUrl->setText(QStringLiteral("http://127.0.0.1:9/two.kml"));
    Q_EMIT dialog.edCustomLayerUrl->editingFinished();
    dialog.btnCustomLayersDelete->click();
    QCOMPARE(dialog.lbCustomLayers->count(), 2);
    QCOMPARE(dialog.edCustomLayerName->text(), QStringLiteral("Unnamed Layer 3"));
    QCOMPARE(settings->MapLayers().GetCount(), storedLayers);
    // A tile layer renamed to another's name gets a number; WMS shows in its row.
    QVERIFY(dialog.lbMapLayers->count() >= 2);
    dialog.lbMapLayers->setCurrentRow(1);
    const QString other = dialog.edMapLayerName->text();
    dialog.lbMapLayers->setCurrentRow(0);
    dialog.edMapLayerName->setText(other);
    Q_EMIT dialog.edMapLayerName->editingFinished();
    QVERIFY(dialog.WorkingMapLayers().FindByName(other + QStringLiteral(" (2)")));
    dialog.lbMapLayers->setCurrentRow(0);
    const QString selected = dialog.edMapLayerName->text();
    const bool wasWms = dialog.cbtnMapLayerIsWms->isChecked();
    dialog.cbtnMapLayerIsWms->click();
    QCOMPARE(dialog.lbMapLayers->item(0)->text(), wasWms ? selected : QStringLiteral("WMS: ") + selected);
    // Removing every overlay hides the fields.
    while (dialog.lbCustomLayers->count() > 0) dialog.btnCustomLayersDelete->click();
    QVERIFY(dialog.pnlCustomLayerFields->isHidden());
    QVERIFY(!dialog.btnCustomLayersDelete->isEnabled());
    dialog.btnCustomLayersAdd->click();
    dialog.accept();
    int overlays = 0;
    for (int i = 0; i < settings->MapLayers().GetCount(); ++i)
      if (settings->MapLayers().GetItem(i)->Kml) ++overlays;
    QCOMPARE(overlays, 1);
    QVERIFY(settings->MapLayers().FindByName(other + QStringLiteral(" (2)")));
  }

  void okWithoutBaseLayersAddsTheBuiltInOnes() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    while (dialog.lbMapLayers->count() > 0) dialog.btnMapLayersDelete->click();
    QVERIFY(dialog.btnMapLayersAddDefaults->isEnabled());
    dialog.accept();
    QVERIFY(settings->MapLayers().GetFirstBaseLayer() != nullptr);
  }

  void theStartFavouriteIsChosenFromTheStoresFavourites() {
    auto settings = Store();
    {
      TfrmSettings dialog(nullptr, settings.get(), FDir.path());
      QCOMPARE(dialog.coInitialMapPositionFavorite->count(), 3);
      QCOMPARE(dialog.coInitialMapPositionFavorite->currentText(), QStringLiteral("Harbour"));
      QVERIFY(dialog.coInitialMapPositionFavorite->isEnabled());
      dialog.coInitialMapPositionFavorite->setCurrentIndex(dialog.coInitialMapPositionFavorite->findText(QStringLiteral("Home")));
      dialog.accept();
    }
    QCOMPARE(settings->InitialPosition, QStringLiteral("Home"));
    QCOMPARE(settings->LocationFavorites().SelectedName, QStringLiteral("Home"));
    // A remembered favourite that is gone shows none, and OK stores none.
    settings->InitialPosition = QStringLiteral("Gone");
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    QCOMPARE(dialog.coInitialMapPositionFavorite->currentIndex(), 0);
    dialog.accept();
    QVERIFY(settings->InitialPosition.isEmpty());
  }

  void theAccountQueryUsesTheFieldsAndTheStoresAddress() {
    auto settings = Store();
    test::TLocalHttpServer server;
    server.PathResponses["/viewAccount"] =
        test::TLocalHttpServer::Ok("<geonames><account><creditsTotal>9</creditsTotal></account></geonames>");
    settings->GeoNamesAccountUrl = server.Url(QStringLiteral("/"));
    settings->ProxyFromIE = false;
    settings->ProxyServer.clear();
    TfrmSettings dialog(nullptr, settings.get(), FDir.path());
    QVERIFY(dialog.btnGeoNamesCommercialTest->isEnabled());
    dialog.edGeonamesCommercialUser->setText(QStringLiteral(" typed "));
    dialog.edGeonamesCommercialToken->setText(QStringLiteral("secret"));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.btnGeoNamesCommercialTest->click();
    QCOMPARE(server.Requests, QList<QByteArray>({"/viewAccount?username=typed&token=secret"}));
    QCOMPARE(prompter.Requests()[0].Kind, mtInformation);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("Credits total: 9")));
    dialog.rbtnGeonamesUseFree->setChecked(true);
    QVERIFY(!dialog.btnGeoNamesCommercialTest->isEnabled());
    dialog.reject();
  }

  void picturesOfTheWindowPagesInBothThemes() {
    auto settings = Store();
    settings->MapLayers().AddKmlLayer(QStringLiteral("Hiking routes"), QStringLiteral("https://example.org/routes.kml"), true);
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto &[name, palette] : {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), dark}}) {
      QApplication::setPalette(palette);
      TStandInWindow stand;
      TfrmSettings dialog(nullptr, settings.get(), FDir.path());
      Connect(dialog, stand);
      dialog.show();
      auto *content = dialog.findChild<QWidget *>(QStringLiteral("pnlBack"));
      QVERIFY(content);
      for (const auto &[tag, page] : {std::pair{6, "shortcuts"}, std::pair{9, "layers"}, std::pair{1, "startup"}}) {
        dialog.ShowPageByTag(tag);
        if (tag == 6) dialog.tvMainMenu->setCurrentItem(NodeOf(dialog.tvMainMenu, QStringLiteral("acOpen")));
        QApplication::processEvents();
        QVERIFY(SaveWidgetPicture(content, QStringLiteral("settings_window_%1_%2").arg(QString::fromLatin1(page), name))
                    .endsWith(QStringLiteral(".png")));
      }
      dialog.reject();
    }
    QApplication::setPalette(light);
  }
};

QUORVEL_TEST_MAIN(SettingsWindowPagesTest)
#include "SettingsWindowPagesTest.moc"
