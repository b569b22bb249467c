#pragma once

#include "mainwindow/window/ui/MainWindow.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quorvel {

// The folders of a window under test, all in one temporary home; the program folder exists.
inline TSettingsFolders TestHomeFolders(const QTemporaryDir &home) {
  TSettingsFolders folders;
  folders.ProgramFolder = home.filePath(QStringLiteral("program"));
  folders.DocumentsFolder = home.filePath(QStringLiteral("Documents"));
  folders.AppDataFolder = home.filePath(QStringLiteral("data"));
  QDir().mkpath(folders.ProgramFolder);
  return folders;
}

// Waits until the shown window is active and has run its deferred start.
inline void WaitWindowReady(TfrmQuorvelMain &window) {
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), 60000);
}

// Shows the window at the size of the tests' pictures and waits until it is ready.
inline void ShowWindowReady(TfrmQuorvelMain &window) {
  window.resize(1040, 780);
  window.show();
  WaitWindowReady(window);
}

// Runs the script on the next modal dialog of that type once it shows; the caller then opens it.
// The script must close the dialog.
template <typename TDialog>
void WhenModal(std::function<void(TDialog &)> script) {
  auto *timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script)] {
    auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    script(*dialog);
  });
  timer->start();
}

}  // namespace quorvel
