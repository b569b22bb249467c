// The layout commands built without the main window, over a plain window with the program's docks
// and a file toolbar of four groups.
#include "mainwindow/commands/ui/LayoutCommands.h"

#include "common/storage/IniFile.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "support/HostBench.h"
#include "support/ModalTesting.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

const QStringList kPanels = {"Preview", "Map", "Tracks", "Metadata"};

// A window as the user sees it, over the bench's settings: the docks of the four panels, the file
// toolbar's groups View, Refresh, Search and Save, the commands in the window, and the View menu and
// the Edit menu with the search in its menu bar. The bench's fake window hands out its docks.
struct TLayoutWindow {
  explicit TLayoutWindow(test::THostBench &bench, bool withMap = true) : Bench(bench) {
    Window.setCentralWidget(new QWidget);
    for (const QString &panel : kPanels) {
      if (panel == QStringLiteral("Map") && !withMap) continue;
      auto *dock = new QDockWidget(panel, &Window);
      dock->setObjectName(QStringLiteral("aqdock") + panel);
      dock->setWidget(new QWidget);
      Window.addDockWidget(Qt::RightDockWidgetArea, dock);
      bench.Window.AddDock(dock->objectName(), dock);
    }
    Toolbar = Window.addToolBar(QStringLiteral("Files"));
    Toolbar->setObjectName(QStringLiteral("tbFiles"));
    for (const char *name : {"acFilesViewMode", "-", "acFilesRefresh", "-", "acFilesSearch", "-", "acSaveChanges"}) {
      if (QLatin1String(name) == QLatin1String("-")) Toolbar->addSeparator();
      else Toolbar->addAction(Action(name));
    }
    for (const char *name : {"acFilesViewMode", "acFilesRefresh", "acFilesSearch", "acSaveChanges"})
      Window.addAction(Action(name));
    QMenu *view = bench.Context.Menu(QStringLiteral("mnuView"));
    view->clear();
    for (const char *name : {"acViewAddLayout", "acViewEditLayouts", "acViewDefaultLayout", "acViewDockPreview"})
      view->addAction(Action(name));
    Window.menuBar()->addMenu(view);
    // The keys of the main menu's commands are the user's to change.
    QMenu *edit = bench.Context.Menu(QStringLiteral("mnuEdit"));
    edit->clear();
    edit->addAction(Action("acFilesSearch"));
    Window.menuBar()->addMenu(edit);
    Window.show();
    Commands = std::make_unique<TLayoutCommands>(bench.Context, Window, Toolbar, QStringList());
    Commands->OnToolbarGroupsChanged = [this] { ++ToolbarApplied; };
    Commands->SetPanelCaptions = [this] { ++CaptionsSet; };
    Commands->MarkFolderTreeFollowUp = [this] { ++FolderTreeFollowUps; };
  }

  QAction *Action(const char *name) const { return Bench.Context.Action(QString::fromLatin1(name)); }
  QDockWidget *Dock(const QString &panel) const { return Bench.Window.Dock(QStringLiteral("aqdock") + panel); }
  // The toolbar's groups as they show between its separators, each its commands by name (a button
  // without one by its caption).
  QStringList ToolbarGroups() const {
    QStringList groups{QString()};
    for (const QAction *item : Toolbar->actions()) {
      if (item->isSeparator()) groups.append(QString());
      else groups.last() += (groups.last().isEmpty() ? QString() : QStringLiteral(" ")) +
                            (item->objectName().isEmpty() ? item->text() : item->objectName());
    }
    groups.removeAll(QString());
    return groups;
  }
  // The View menu's entries: commands by name, the layouts by their caption.
  QStringList ViewEntries() const {
    QStringList entries;
    for (const QAction *entry : Bench.Context.Menu(QStringLiteral("mnuView"))->actions())
      entries.append(entry->objectName().startsWith(QStringLiteral("acLayout")) ? entry->text() : entry->objectName());
    return entries;
  }
  QAction *Layout(int index) const { return Window.findChild<QAction *>(QStringLiteral("acLayout%1").arg(index)); }
  // Saves the current arrangement under the name in the add dialog, or cancels it.
  void AddLayout(const QString &name, bool confirm = true) {
    WhenModal<TfrmLayoutsAdd>([name, confirm](TfrmLayoutsAdd &dialog) {
      dialog.coName->setEditText(name);
      if (confirm) dialog.btnOk->click();
      else dialog.reject();
    });
    Action("acViewAddLayout")->trigger();
  }

  test::THostBench &Bench;
  QMainWindow Window;
  QToolBar *Toolbar = nullptr;
  std::unique_ptr<TLayoutCommands> Commands;
  int ToolbarApplied = 0;
  int CaptionsSet = 0;
  int FolderTreeFollowUps = 0;
};

}  // namespace

class LayoutCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A panel's toggle shows and hides its dock and follows a dock the user closed; a panel the window
  // lacks keeps its toggle hidden.
  void thePanelTogglesFollowTheirDocks() {
    for (const bool withMap : {true, false}) {
      test::THostBench bench;
      for (const QString &panel : kPanels) bench.Context.Action(QStringLiteral("acViewDock") + panel)->setVisible(false);
      TLayoutWindow window(bench, withMap);
      for (const QString &panel : kPanels) {
        const QByteArray name = panel.toUtf8();
        QAction *toggle = bench.Context.Action(QStringLiteral("acViewDock") + panel);
        QDockWidget *dock = window.Dock(panel);
        QVERIFY2(toggle->isVisible() == (dock != nullptr), name);
        if (!dock) continue;
        QVERIFY2(toggle->isChecked(), name);
        toggle->trigger();
        QVERIFY2(dock->isHidden() && !toggle->isChecked(), name);
        toggle->trigger();
        QVERIFY2(!dock->isHidden() && toggle->isChecked(), name);
        dock->close();
        QTRY_VERIFY2(!toggle->isChecked(), name);
        dock->show();
        QTRY_VERIFY2(toggle->isChecked(), name);
      }
    }
  }

  // A saved layout gets a command with a key after the default layout in the View menu and brings
  // back its arrangement; a cancelled dialog saves none, a name with "&" shows as it is.
  void aSavedLayoutBringsBackItsArrangement() {
    struct Case {
      const char *name;
      QString layout;
      bool confirm;
      QString caption;  // empty: none saved
    };
    const Case cases[] = {
        {"saved", QStringLiteral("No info"), true, QStringLiteral("No info")},
        {"cancelled", QStringLiteral("No info"), false, QString()},
        {"with an ampersand", QStringLiteral("Map & tracks"), true, QStringLiteral("Map && tracks")},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      TLayoutWindow window(bench);
      window.Commands->LoadSettings();
      window.Dock(QStringLiteral("Metadata"))->hide();
      window.AddLayout(c.layout, c.confirm);
      window.Dock(QStringLiteral("Metadata"))->show();
      QStringList entries = {"acViewAddLayout", "acViewEditLayouts", "acViewDefaultLayout", "acViewDockPreview"};
      if (!c.caption.isEmpty()) entries.insert(3, c.caption);
      QVERIFY2(window.ViewEntries() == entries, c.name);
      QVERIFY2(window.Commands->Layouts().GetCount() == (c.caption.isEmpty() ? 0 : 1), c.name);
      if (c.caption.isEmpty()) continue;
      QVERIFY2(window.Layout(0)->shortcut() == QKeySequence(QStringLiteral("Ctrl+2")), c.name);
      window.Layout(0)->trigger();
      QVERIFY2(window.Dock(QStringLiteral("Metadata"))->isHidden(), c.name);
      QVERIFY2(!window.Dock(QStringLiteral("Preview"))->isHidden(), c.name);
      // Each arrangement applied may show the folder tree, which then follows the list.
      QVERIFY2(window.FolderTreeFollowUps == 1, c.name);
      // The default layout shows every panel again and sets their captions.
      window.Action("acViewDefaultLayout")->trigger();
      QVERIFY2(!window.Dock(QStringLiteral("Metadata"))->isHidden(), c.name);
      QVERIFY2(window.CaptionsSet == 1, c.name);
      QVERIFY2(window.FolderTreeFollowUps == 2, c.name);
    }
  }

  // The edit dialog deletes, renames and orders the layouts; only OK changes them, and their commands
  // and keys follow the new order.
  void theEditDialogChangesTheLayoutsOnOk() {
    struct Case {
      const char *name;
      bool confirm;
      QStringList names;
    };
    const Case cases[] = {
        {"the first deleted, the second renamed", true, {"Wide"}},
        {"cancelled", false, {"Narrow", "Tall"}},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      TLayoutWindow window(bench);
      window.Commands->LoadSettings();
      window.AddLayout(QStringLiteral("Narrow"));
      window.AddLayout(QStringLiteral("Tall"));
      QVERIFY2(window.Layout(1) && window.Layout(1)->text() == QStringLiteral("Tall"), c.name);
      WhenModal<TfrmLayoutsEdit>([&c](TfrmLayoutsEdit &dialog) {
        dialog.AskName = [](const QString &) { return std::optional<QString>(QStringLiteral("Wide")); };
        dialog.lbLayouts->setCurrentRow(0);
        dialog.btnDelete->click();
        dialog.lbLayouts->setCurrentRow(0);
        dialog.btnRename->click();
        if (c.confirm) dialog.btnOk->click();
        else dialog.reject();
      });
      window.Action("acViewEditLayouts")->trigger();
      QStringList names;
      for (int i = 0; window.Layout(i); ++i) names.append(window.Layout(i)->text());
      QVERIFY2(names == c.names, c.name);
      QVERIFY2(window.Layout(0)->shortcut() == QKeySequence(QStringLiteral("Ctrl+2")), c.name);
    }
  }

  // The layouts, the last arrangement, the changed keys and the toolbar's arrangement are written and
  // read again by the next window; a last arrangement the window refuses, or one made before the folder
  // tree was new, gives the default one.
  void theArrangementOutlivesTheWindow() {
    struct Case {
      const char *name;
      bool lastSpoilt;
      bool folderTreeNew;
      bool metadataShown;
    };
    const Case cases[] = {
        {"the last arrangement", false, false, false},
        {"a spoilt arrangement", true, false, true},
        {"a new folder tree", false, true, true},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      QAction *search = bench.Context.Action(QStringLiteral("acFilesSearch"));
      search->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
      {
        TLayoutWindow window(bench);
        window.Commands->LoadSettings();
        window.Commands->LoadShortcuts();
        window.AddLayout(QStringLiteral("Narrow"));
        window.Dock(QStringLiteral("Metadata"))->hide();
        search->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        int restored = 0;
        window.Commands->RestoreOwnShortcuts = [&restored] { ++restored; };
        const int applied = window.ToolbarApplied;
        TToolbarGroups &toolbar = window.Commands->Toolbar();
        toolbar.MoveGroup(QStringLiteral("Save"), 0);
        toolbar.SetItemVisible(window.Action("acFilesRefresh"), false);
        window.Commands->ApplyToolbarGroups();
        QVERIFY2(window.ToolbarApplied == applied + 1, c.name);
        QVERIFY2(window.ToolbarGroups() == QStringList({"acSaveChanges", "acFilesViewMode", "acFilesSearch"}),
                 c.name);
        window.Commands->RememberLastLayout();
        QVERIFY2(window.Commands->SaveFiles().isEmpty(), c.name);
        QVERIFY2(restored == 1, c.name);
      }
      if (c.lastSpoilt) {
        TDockingLayouts layouts;
        const QString file = bench.Settings->DataFolder() + QStringLiteral("layouts.dat");
        layouts.LoadLayouts(file);
        layouts.RememberLastLayout("spoilt", true);
        layouts.SaveLayouts(file);
      }
      bench.Settings->FolderTreeIsNew = c.folderTreeNew;
      search->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));

      TLayoutWindow window(bench);
      // The settings' load hands the stored keys over, as at the window's start.
      window.Commands->ReadStoredKeys(TIniFile(bench.Settings->SettingsFile()));
      window.Commands->LoadSettings();
      window.Commands->LoadShortcuts();
      window.Commands->ApplyLastLayout();
      QVERIFY2(window.Layout(0) && window.Layout(0)->text() == QStringLiteral("Narrow"), c.name);
      QVERIFY2(window.Dock(QStringLiteral("Metadata"))->isHidden() != c.metadataShown, c.name);
      QVERIFY2(!window.Dock(QStringLiteral("Preview"))->isHidden(), c.name);
      QVERIFY2(!bench.Settings->FolderTreeIsNew, c.name);
      QVERIFY2(search->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+F")), c.name);
      QVERIFY2(window.ToolbarGroups() == QStringList({"acSaveChanges", "acFilesViewMode", "acFilesSearch"}),
               c.name);
    }
  }

  // Buttons other panels put on the toolbar, without a name, stay behind the groups.
  void theOtherPanelsButtonsStayBehindTheGroups() {
    test::THostBench bench;
    TLayoutWindow window(bench);
    QAction *other = window.Toolbar->addAction(QStringLiteral("Other"));
    window.Commands->Toolbar().MoveGroup(QStringLiteral("Search"), 0);
    window.Commands->ApplyToolbarGroups();
    QCOMPARE(window.ToolbarGroups(),
             QStringList({"acFilesSearch", "acFilesViewMode", "acFilesRefresh", "acSaveChanges Other"}));
    QCOMPARE(window.Toolbar->actions().last(), other);
  }

  // A layouts file that cannot be written is reported, and the settings file is left as it was.
  void aLayoutsFileThatCannotBeWrittenIsReported() {
    test::THostBench bench;
    TLayoutWindow window(bench);
    window.Commands->LoadSettings();
    window.AddLayout(QStringLiteral("Narrow"));
    QVERIFY(QDir().mkpath(bench.Settings->DataFolder() + QStringLiteral("layouts.dat")));
    QVERIFY(!window.Commands->SaveFiles().isEmpty());
    const TIniFile ini(bench.Settings->SettingsFile());
    QVERIFY(!ini.SectionExists(QStringLiteral("Toolbar.Files")));
  }
};

QUORVEL_TEST_MAIN(LayoutCommandsTest)

}  // namespace quorvel
#include "LayoutCommandsTest.moc"
