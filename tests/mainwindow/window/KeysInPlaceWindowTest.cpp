// Keys reach the place they are typed into, in the real window: a dialog keeps what is typed into
// it, a command that moves the file list's focus moves the anchor of Shift selections with it, and
// the keyboard comes back to where it was (else to the file list) when a dialog or a menu closes.
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowKeys.h"
#include "../../support/WindowTesting.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/QuorvelApplication.h"
#include "map/ui/MapEditPanel.h"
#include "search/ui/Search.h"
#include "settings/ui/AboutNew.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace quorvel;

namespace {

QString Described(const QWidget *widget) {
  if (!widget) return QStringLiteral("nothing");
  return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

}  // namespace

class KeysInPlaceWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  QTemporaryDir FPhotos;
  QStringList FFiles;
  std::unique_ptr<TfrmQuorvelMain> FWindow;

  TFileListPanel &List() const { return FWindow->FileList(); }

  // The list in the view mode has the keyboard, as after a click on it.
  QAbstractItemView *ListWithKeys(int viewMode = 0) {
    List().SetViewMode(viewMode);
    FWindow->activateWindow();
    QAbstractItemView *view = List().CurrentView();
    view->setFocus(Qt::MouseFocusReason);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs); }();
    return view;
  }

  // The rows of the list that are selected, in order.
  QList<int> SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex &index : List().ReportView()->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  int RatedFiles() const {
    int rated = 0;
    for (const QString &file : FFiles)
      if (List().FocusFileByPath(file)->GetImageData().GetRating(TImageDataItemType::Rating) > 0) ++rated;
    return rated;
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    FFiles = test::CopyPhotos(FPhotos.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg"});
    QVERIFY(!FFiles.isEmpty());
    FWindow = std::make_unique<TfrmQuorvelMain>(TestHomeFoldersWithZones(FHome));
    QVERIFY(OpenFolderInWindow(*FWindow, FPhotos.path(), FFiles.size()));
  }

  void cleanupTestCase() { FWindow.reset(); }

  // With no favourite, the favourites dialog opens with the keys in its empty list: a name with blanks
  // and digits starts no edit there, and no key presses a button or rates the photo focused behind it.
  void whatIsTypedIntoTheFavouritesStaysThere() {
    QAbstractItemView *view = ListWithKeys();
    QTest::keyClick(view, Qt::Key_Home);
    const QString typed = QStringLiteral("TestFav 43.4674, 11.8851");
    QString focused;
    QString name;
    bool open = false;
    WhenModal<TfrmLocationFavorites>([&](TfrmLocationFavorites &dialog) {
      QVERIFY(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs));
      focused = Described(QApplication::focusWidget());
      // Each key goes where the keyboard is at that moment, as the user's keys do.
      for (const QChar c : typed) QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
      open = dialog.isVisible();
      name = dialog.edName->text();
      if (open) test::PressInWindow(dialog, Qt::Key_Escape);
    });
    FWindow->MapHost()->EditPanel().Command(QStringLiteral("acLocationFavorites"))->trigger();
    QCOMPARE(focused, QStringLiteral("QTreeWidget tvItems"));
    QVERIFY(open);
    QCOMPARE(name, QString());
    QCOMPARE(RatedFiles(), 0);
    QCOMPARE(List().Counts().FilesUnsaved, 0);
  }

  // First, Previous, Next and Last File move the focus, and Shift with an arrow then extends the
  // selection from there, in either view, as it does after Home or an arrow.
  void commandsThatMoveTheFocusMoveTheSelectionAnchor() {
    struct Case {
      const char *name;
      int viewMode;
      Qt::Key walk;  // pressed from the first file to the sixth
      const char *command;
      Qt::Key extend;
      QList<int> selected;
    } cases[] = {
        {"First File, list", 0, Qt::Key_Down, "acFilesFirst", Qt::Key_Down, {0, 1}},
        {"Last File, list", 0, Qt::Key_Down, "acFilesLast", Qt::Key_Up, {5, 6}},
        {"Previous File, list", 0, Qt::Key_Down, "acFilesPrev", Qt::Key_Up, {3, 4}},
        {"First File, thumbnails", 1, Qt::Key_Right, "acFilesFirst", Qt::Key_Right, {0, 1}},
        {"Next File, thumbnails", 1, Qt::Key_Right, "acFilesNext", Qt::Key_Left, {5, 6}},
        {"Previous File, thumbnails", 1, Qt::Key_Right, "acFilesPrev", Qt::Key_Left, {3, 4}},
    };
    for (const Case &c : cases) {
      QAbstractItemView *view = ListWithKeys(c.viewMode);
      QTest::keyClick(view, Qt::Key_Home);
      for (int step = 0; step < 5; ++step) QTest::keyClick(view, c.walk);
      QCOMPARE(view->currentIndex().row(), 5);
      // The command's own keys (Ctrl+Home, Ctrl+End, Ctrl+Left, Ctrl+Right), once the window gave them
      // to it for the list with the keyboard; the view alone would move its anchor itself.
      QAction *command = FWindow->Action(QString::fromLatin1(c.command));
      QTRY_VERIFY_WITH_TIMEOUT(!command->shortcut().isEmpty() && command->isEnabled(), test::kUiWaitMs);
      QSignalSpy ran(command, &QAction::triggered);
      const QKeyCombination keys = command->shortcut()[0];
      QTest::keyClick(view, keys.key(), keys.keyboardModifiers());
      QVERIFY2(ran.count() == 1, c.name);
      QTest::keyClick(view, c.extend, Qt::ShiftModifier);
      QVERIFY2(SelectedRows() == c.selected,
               qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), QString::number(SelectedRows().size()))));
    }
    List().SetViewMode(0);
  }

  // After a dialog or a menu the keys are back where they were: in the file list, or in the path
  // box when that had them; never on a control Qt picks (the folders' refresh button) or nowhere.
  void theKeyboardComesBackAfterADialogOrAMenu() {
    struct Case {
      const char *name;
      bool inPathBox;  // the path box above the list has the keys before, else the list
      std::function<void(TfrmQuorvelMain &, QWidget &)> run;
    } cases[] = {
        {"a search's OK", false,
         [](TfrmQuorvelMain &, QWidget &keys) {
           WhenModal<TfrmSearch>([](TfrmSearch &dialog) { test::PressInWindow(dialog, Qt::Key_Return); });
           QTest::keyClick(&keys, Qt::Key_F, Qt::ControlModifier);
         }},
        {"a search from the menu, OK", true,
         [](TfrmQuorvelMain &window, QWidget &) {
           WhenModal<TfrmSearch>([](TfrmSearch &dialog) { test::PressInWindow(dialog, Qt::Key_Return); });
           ClickMenuPath(window, "mnuEdit", {QStringLiteral("acFilesSearch")});
         }},
        {"a filter command from the menu", false,
         [](TfrmQuorvelMain &window, QWidget &) {
           ClickMenuPath(window, "mnuView", {QStringLiteral("subFilesFilter2"), QStringLiteral("acFilesFilterGeocodedShowEmpties")});
           ClickMenuPath(window, "mnuView", {QStringLiteral("subFilesFilter2"), QStringLiteral("acFilesFilterGeocodedShowEmpties")});
         }},
        {"a menu closed with Esc", false,
         [](TfrmQuorvelMain &window, QWidget &) {
           OpenMenuByClick(window, window.Menu(QStringLiteral("mnuEdit")));
           QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         }},
        {"a menu closed with Esc, from the path box", true,
         [](TfrmQuorvelMain &window, QWidget &) {
           OpenMenuByClick(window, window.Menu(QStringLiteral("mnuView")));
           QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         }},
        {"Ctrl+S with the time zone question", false,
         [](TfrmQuorvelMain &window, QWidget &keys) {
           QTest::keyClick(&keys, Qt::Key_4);
           WhenModal<TfrmTimeZoneSelection>([](TfrmTimeZoneSelection &dialog) { test::PressInWindow(dialog, Qt::Key_Return); });
           QTest::keyClick(&keys, Qt::Key_S, Qt::ControlModifier);
           QTRY_VERIFY_WITH_TIMEOUT(window.FileList().Counts().FilesUnsaved == 0 && window.IsSettled(), test::kUiWaitMs);
         }},
    };
    auto *pathBox = FWindow->findChild<QComboBox *>(QStringLiteral("coDirectories"));
    QVERIFY(pathBox);
    QStringList astray;
    for (const Case &c : cases) {
      QWidget *keys = ListWithKeys();
      if (c.inPathBox) {
        pathBox->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(pathBox->hasFocus(), test::kUiWaitMs);
        keys = QApplication::focusWidget();
      }
      c.run(*FWindow, *keys);
      if (!QTest::qWaitFor([keys] { return QApplication::focusWidget() == keys; }, test::kUiWaitMs))
        astray << QStringLiteral("%1: %2").arg(QLatin1String(c.name), Described(QApplication::focusWidget()));
    }
    QVERIFY2(astray.isEmpty(), qPrintable(astray.join(QStringLiteral("; "))));
  }

  // The about box at the start: closed, it leaves the keys in the file list, which never had them.
  void theFileListHasTheKeysAfterTheAboutBoxAtTheStart() {
    // The program's only window.
    FWindow->hide();
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.Settings().ShowOptionsInitially = false;
    window.Settings().OptionsShowOnStartup = true;
    window.SetShowStartDialogs(true);
    bool shown = false;
    WhenModal<TfrmAboutNew>([&shown](TfrmAboutNew &about) {
      shown = true;
      test::PressInWindow(about, Qt::Key_Escape);
    });
    window.resize(1040, 780);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(shown && window.Ready() && !QApplication::activeModalWidget(), test::kUiWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(QApplication::focusWidget() == window.FileList().CurrentView(),
                              qPrintable(Described(QApplication::focusWidget())), test::kUiWaitMs);
  }
};

static int KeysInPlaceWindowTestMain(int argc, char **argv) {
  TQuorvelApplication app(argc, argv);
  KeysInPlaceWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(KeysInPlaceWindowTest, KeysInPlaceWindowTestMain)
#include "KeysInPlaceWindowTest.moc"
