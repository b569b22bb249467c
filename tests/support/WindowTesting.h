#pragma once

#include "ModalTesting.h"
#include "UiWait.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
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

}  // namespace quorvel
