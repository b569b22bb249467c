#pragma once

#include "ModalTesting.h"
#include "UiClicks.h"
#include "UiWait.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace quorvel {

// The folders of a window under test, all in one temporary home; the program folder exists.
inline TSettingsFolders TestHomeFolders(const QTemporaryDir &home) {
  return test::HomeFolders(home.path(), {.Documents = QStringLiteral("Documents"), .AppData = QStringLiteral("data")});
}

// As TestHomeFolders, with the zone data in the program folder (saves convert dates between zones).
inline TSettingsFolders TestHomeFoldersWithZones(const QTemporaryDir &home) {
  TSettingsFolders folders = TestHomeFolders(home);
  const QString zones = folders.ProgramFolder + QStringLiteral("/tzdata");
  QDir().mkpath(zones);
  QFile::copy(QStringLiteral(QUORVEL_BIN_DIR "/tzdata/tzdata.zi"), zones + QStringLiteral("/tzdata.zi"));
  return folders;
}

// Zones for the record's dates that have none, so that a save asks nothing about them.
inline void GiveZones(TImageData &record) {
  if (!record.IsTakenDateZoneKnown()) record.SetTimeZone(1.0 / 24);
  if (!record.IsCreatedDateZoneKnown()) record.SetCreatedDateTimeZone(1.0 / 24);
  if (!record.IsReleaseDateZoneKnown()) record.SetReleaseDateTimeZone(1.0 / 24);
}

// Waits until the shown window is active and has run its deferred start.
inline void WaitWindowReady(TfrmQuorvelMain &window) {
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
  QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), test::kUiWaitMs);
}

// Shows the window at the size of the tests' pictures and waits until it is ready.
inline void ShowWindowReady(TfrmQuorvelMain &window) {
  window.resize(1040, 780);
  window.show();
  WaitWindowReady(window);
}

// Shows the window, opens the folder once the window is ready and waits until that many files are
// listed and read; false when a step failed or took too long.
inline bool OpenFolderInWindow(TfrmQuorvelMain &window, const QString &folder, int count) {
  window.resize(1040, 780);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window, test::kUiWaitMs) || !QTest::qWaitFor([&] { return window.Ready(); }, test::kUiWaitMs)) return false;
  if (!window.FileList().BrowseTo(folder)) return false;
  return QTest::qWaitFor(
      [&] { return window.CurrentState().Items.size() == count && window.FileList().AllRecordsRead(); }, test::kUiWaitMs);
}

// The collection "Other" of the window's data folder, one file a line.
inline bool WriteCollection(TfrmQuorvelMain &window, const QStringList &files) {
  const QString collections = window.Settings().DataFolder() + QStringLiteral("collections");
  QFile other(collections + QStringLiteral("/Other.txt"));
  return QDir().mkpath(collections) && other.open(QIODevice::WriteOnly) &&
         other.write((files.join(u'\n') + u'\n').toUtf8()) > 0;
}

// Opens the menu of the window's menu bar with a click on its title, as the user does; the menu
// then shows its entries as its opening made them.
inline void OpenMenuByClick(TfrmQuorvelMain &window, QMenu *menu) {
  QVERIFY(menu);
  QMenuBar *bar = window.menuBar();
  const QRect title = bar->actionGeometry(menu->menuAction());
  QVERIFY2(title.isValid() && bar->rect().contains(title), qPrintable(menu->objectName()));
  QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
  QVERIFY(QTest::qWaitForWindowExposed(menu, test::kUiWaitMs));
}

// Opens the menu by a click on its title and clicks the command in it. A command that opens a modal
// dialog returns once the dialog closed (a WhenModal script set before closes it).
inline void ClickMenuCommand(TfrmQuorvelMain &window, QMenu *menu, QAction *command) {
  OpenMenuByClick(window, menu);
  QVERIFY(command && menu->actions().contains(command));
  // The command states follow the window at the next idle refresh.
  QTRY_VERIFY_WITH_TIMEOUT(command->isEnabled(), test::kUiWaitMs);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
}

// Types the folder into the directory box above the list and presses Enter, as the user does.
inline void TypeFolder(TfrmQuorvelMain &window, const QString &folder) {
  auto *box = window.findChild<QComboBox *>(QStringLiteral("coDirectories"));
  QVERIFY(box && box->lineEdit());
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), folder);
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// Waits until the window is idle and has read every listed record.
inline void SettleWindow(TfrmQuorvelMain &window) {
  QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && window.FileList().AllRecordsRead(), test::kUiWaitMs);
}

// The text of the window's label, "(hidden)" while it does not show.
inline QString ShownLabelText(TfrmQuorvelMain &window, const char *name) {
  const QLabel *label = window.findChild<QLabel *>(QString::fromLatin1(name));
  return label && label->isVisible() ? label->text() : QStringLiteral("(hidden)");
}

// Opens the main menu from the menu bar, then each submenu named, and clicks the last item: a
// command by its name, or else an entry by its caption.
inline void ClickMenuPath(TfrmQuorvelMain &window, const char *mainMenu, const QStringList &path) {
  QMenuBar *bar = window.menuBar();
  QMenu *menu = window.Menu(QString::fromLatin1(mainMenu));
  QVERIFY2(menu, mainMenu);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), test::kUiWaitMs);
  for (const QString &name : path) {
    QAction *item = nullptr;
    for (QAction *action : menu->actions()) {
      const bool named = action->objectName() == name || (action->menu() && action->menu()->objectName() == name);
      if (named || (!item && action->text() == name)) item = action;
    }
    QVERIFY2(item, qPrintable(name));
    QTRY_VERIFY2_WITH_TIMEOUT(item->isEnabled(), qPrintable(name), test::kUiWaitMs);
    test::ClickMenuItem(*menu, item);
    if (!item->menu()) break;
    menu = item->menu();
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), test::kUiWaitMs);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), test::kUiWaitMs);
}

}  // namespace quorvel
