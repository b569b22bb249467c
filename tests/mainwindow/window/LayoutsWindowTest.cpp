// The docking layouts in the real window: the View menu's panel entries after a restored arrangement.
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QDockWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class LayoutsWindowTest : public QObject {
  Q_OBJECT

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
};

QUORVEL_TEST_MAIN(LayoutsWindowTest)
#include "LayoutsWindowTest.moc"
