// The docking layouts in the real window: the View menu's panel entries after a restored arrangement,
// and the Add Layout dialog driven by keys.
#include "../../support/ModalTesting.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/LayoutDialogs.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>

using namespace quorvel;

class LayoutsWindowTest : public QObject {
  Q_OBJECT

 private:
  TScriptedPrompter FPrompter;

  static QStringList LayoutNames(TfrmQuorvelMain &window) {
    QStringList names;
    const TDockingLayouts &layouts = window.Layouts().Layouts();
    for (int i = 0; i < layouts.GetCount(); ++i) names << layouts.GetName(i);
    return names;
  }

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // A panel the user closed stays closed at the next start, its View menu entry unchecked, and the
  // first click on the entry opens it again.
  void aPanelTheRestoredLayoutHidesIsUncheckedInTheViewMenu() {
    const QStringList panels = {"Preview", "Map", "Tracks", "Metadata", "MapLog", "FolderTree"};
    QTemporaryDir home;
    QHash<QString, bool> hidden;
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      ShowWindowReady(window);
      for (const QString &panel : panels) {
        QDockWidget *dock = window.Dock(QStringLiteral("aqdock") + panel);
        QVERIFY2(dock, qPrintable(panel));
        const bool wasHidden = dock->isHidden();
        ClickMenuCommand(window, window.Menu(QStringLiteral("mnuView")), window.Action(QStringLiteral("acViewDock") + panel));
        QTRY_VERIFY2_WITH_TIMEOUT(dock->isHidden() != wasHidden, qPrintable(panel), test::kUiWaitMs);
        hidden.insert(panel, dock->isHidden());
      }
      window.close();
    }
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    // The file toolbar has no handle: a layout keeps it above the list.
    auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("tbFiles2"));
    QVERIFY(toolbar && !toolbar->isMovable());
    QCOMPARE(window.toolBarArea(toolbar), Qt::TopToolBarArea);
    QMenu *view = window.Menu(QStringLiteral("mnuView"));
    for (const QString &panel : panels) {
      const QByteArray name = panel.toUtf8();
      QDockWidget *dock = window.Dock(QStringLiteral("aqdock") + panel);
      QAction *entry = window.Action(QStringLiteral("acViewDock") + panel);
      QVERIFY2(dock->isHidden() == hidden.value(panel), name);
      OpenMenuByClick(window, view);
      QVERIFY2(entry->isChecked() == !dock->isHidden(), name);
      if (panel == QStringLiteral("Map")) SaveWidgetPicture(view, QStringLiteral("main_window_view_menu_restored_layout"));
      view->hide();
      ClickMenuCommand(window, view, entry);
      QTRY_VERIFY2_WITH_TIMEOUT(dock->isHidden() != hidden.value(panel), name, test::kUiWaitMs);
      QVERIFY2(entry->isChecked() == !dock->isHidden(), name);
    }
  }

  // The folders behind another panel's tab come forward from the View menu; in front, the entry closes them.
  void theFoldersBehindATabComeForwardFromTheViewMenu() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    QDockWidget *tree = window.Dock(QStringLiteral("aqdockFolderTree"));
    QDockWidget *preview = window.Dock(QStringLiteral("aqdockPreview"));
    QVERIFY(tree && preview);
    window.tabifyDockWidget(preview, tree);
    preview->show();
    preview->raise();
    QTRY_VERIFY_WITH_TIMEOUT(tree->isVisible() && tree->visibleRegion().isEmpty(), test::kUiWaitMs);
    QMenu *view = window.Menu(QStringLiteral("mnuView"));
    QAction *entry = window.Action(QStringLiteral("acViewDockFolderTree"));
    ClickMenuCommand(window, view, entry);
    QTRY_VERIFY_WITH_TIMEOUT(!tree->visibleRegion().isEmpty() && preview->visibleRegion().isEmpty(), test::kUiWaitMs);
    ClickMenuCommand(window, view, entry);
    QTRY_VERIFY_WITH_TIMEOUT(tree->isHidden(), test::kUiWaitMs);
  }

  // The next start shows the panels as the user left them through the View menu.
  void theNextStartShowsThePanelsAsTheUserLeftThem() {
    const QStringList panels = {"aqdockMap", "aqdockPreview", "aqdockMetadata", "aqdockFolderTree"};
    const auto sizes = [&panels](TfrmQuorvelMain &window) {
      const QWidget *list = window.centralWidget();
      QStringList shown{QStringLiteral("list %1x%2").arg(list->width()).arg(list->height())};
      for (const QString &panel : panels) {
        const QDockWidget *dock = window.Dock(panel);
        shown << (dock->isVisible() ? QStringLiteral("%1 %2x%3").arg(panel).arg(dock->width()).arg(dock->height())
                                    : panel + QStringLiteral(" hidden"));
      }
      return shown;
    };
    QTemporaryDir home;
    QStringList moved;
    {
      TfrmQuorvelMain window(TestHomeFolders(home));
      window.show();
      WaitWindowReady(window);
      const QStringList firstStart = sizes(window);
      QMenu *view = window.Menu(QStringLiteral("mnuView"));
      // The map's entry writes its name to the debug output.
      QTest::ignoreMessage(QtDebugMsg, "TfrmQuorvelMain.acViewDockMapExecute()");
      for (const char *toggle : {"acViewDockMap", "acViewDockFolderTree", "acViewDockMetadata"}) {
        ClickMenuCommand(window, view, window.Action(QString::fromLatin1(toggle)));
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), test::kUiWaitMs);
      }
      QTRY_VERIFY_WITH_TIMEOUT(!window.Dock(QStringLiteral("aqdockMetadata"))->isVisible(), test::kUiWaitMs);
      // The panels left fill the space of those hidden at the window's next layout.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      moved = sizes(window);
      QVERIFY(moved != firstStart);
      window.close();
    }
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(sizes(window), moved);
  }

  // The name box has the keys when the dialog opens; Enter saves a new name without a question, and a
  // name that differs from a saved one only in case is that layout, replaced only after Yes.
  void theAddLayoutDialogTakesANewNameWithEnter() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    struct Case {
      const char *typed;
      bool clickOk;         // else Enter
      int answer;           // to the overwrite question; 0 when none is to come
      QStringList layouts;  // afterwards
    };
    const Case cases[] = {
        {"Alpha", false, 0, {"Alpha"}},
        {"  alpha ", false, mrNo, {"Alpha"}},
        {"ALPHA", false, mrYes, {"ALPHA"}},
        {"Beta", true, 0, {"ALPHA", "Beta"}},
    };
    for (const Case &c : cases) {
      const qsizetype asked = FPrompter.Requests().size();
      if (c.answer) FPrompter.Answer(c.answer);
      QStringList offered;
      bool focused = false;
      bool stayedOpen = false;
      WhenModal<TfrmLayoutsAdd>([&](TfrmLayoutsAdd &dialog) {
        // The keys go where the user's would: to the focus of the dialog once it is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog, test::kUiWaitMs));
        focused = dialog.coName->hasFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        if (c.answer == mrYes) SaveWidgetPicture(&dialog, QStringLiteral("layouts_add_dialog"));
        if (c.clickOk) QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        else QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        for (int i = 0; i < dialog.coName->count(); ++i) offered << dialog.coName->itemText(i);
        if (dialog.isVisible()) QTest::keyClick(&dialog, Qt::Key_Escape);
      });
      ClickMenuCommand(window, window.Menu(QStringLiteral("mnuView")), window.Action(QStringLiteral("acViewAddLayout")));
      QVERIFY2(focused, c.typed);
      QVERIFY2(FPrompter.Requests().size() == asked + (c.answer ? 1 : 0), c.typed);
      if (c.answer)
        QVERIFY2(FPrompter.Requests().last().Text.startsWith(QStringLiteral("The layout \"%1\" exists already.")
                                                                   .arg(QString::fromLatin1(c.typed).trimmed())),
                 qPrintable(FPrompter.Requests().last().Text));
      // No leaves the dialog open over the names as they were: the typed one was not added to them.
      QVERIFY2(stayedOpen == (c.answer == mrNo), c.typed);
      if (c.answer == mrNo) QVERIFY2(offered == QStringList({"Alpha"}), qPrintable(offered.join(u',')));
      QVERIFY2(LayoutNames(window) == c.layouts, qPrintable(LayoutNames(window).join(u',')));
    }
  }
};

QUORVEL_TEST_MAIN(LayoutsWindowTest)
#include "LayoutsWindowTest.moc"
