#include "../../common/WidgetPictures.h"
#include "common/IniFile.h"
#include "common/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

class DataCommandsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FHome;
  TScriptedPrompter FPrompter;

  TSettingsFolders Folders() const {
    TSettingsFolders folders;
    folders.ProgramFolder = FHome.filePath(QStringLiteral("program"));
    folders.DocumentsFolder = FHome.filePath(QStringLiteral("Documents"));
    folders.AppDataFolder = FHome.filePath(QStringLiteral("data"));
    return folders;
  }

  static void WaitReady(TfrmQuorvelMain &window) {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), 5000);
  }

  QString ConfigFile() {
    TfrmQuorvelMain window(Folders());
    return window.Settings().SettingsFile();
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QDir().mkpath(Folders().ProgramFolder);
  }

  void aStoredShortcutReachesItsCommand() {
    const QString config = ConfigFile();
    {
      TIniFile ini(config);
      ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesTakenDateToGpsDate"), 0x4000 | 0x47);  // Ctrl+G
      ini.UpdateFile();
    }
    {
      TfrmQuorvelMain window(Folders());
      window.show();
      WaitReady(window);
      QAction *action = window.Action(QStringLiteral("acFilesTakenDateToGpsDate"));
      QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
      action->setEnabled(true);
      QSignalSpy triggered(action, &QAction::triggered);
      window.FileList().CurrentView()->setFocus();
      QTest::keyClick(window.FileList().CurrentView(), Qt::Key_G, Qt::ControlModifier);
      QCOMPARE(triggered.count(), 1);
      // A changed shortcut is written back at the end; one set back to its built value goes.
      window.Action(QStringLiteral("acFilesUndo"))->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
    }
    const TIniFile ini(config);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesUndo"), 0), qint64(0x8008));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesTakenDateToGpsDate"), 0), qint64(0x4047));
  }

  void layoutsSurviveARestartAndGetTheirShortcuts() {
    {
      TfrmQuorvelMain window(Folders());
      window.show();
      WaitReady(window);
      window.Dock(QStringLiteral("aqdockMetadata"))->hide();
      // The add dialog is modal: it is answered from a timer.
      QTimer::singleShot(0, &window, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QComboBox *>(QStringLiteral("coName"))->setEditText(QStringLiteral("No info"));
        SaveWidgetPicture(dialog, QStringLiteral("layouts_add_in_window"));
        dialog->accept();
      });
      window.Action(QStringLiteral("acViewAddLayout"))->trigger();
      window.Dock(QStringLiteral("aqdockMetadata"))->show();
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QAction *layout = window.findChild<QAction *>(QStringLiteral("acLayout0"));
    QVERIFY(layout);
    QCOMPARE(layout->text(), QStringLiteral("No info"));
    QCOMPARE(layout->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    QVERIFY(window.Dock(QStringLiteral("aqdockMetadata"))->isVisible());
    layout->trigger();
    QVERIFY(!window.Dock(QStringLiteral("aqdockMetadata"))->isVisible());
  }

  void flatModeListsTheImagesOfAllSubfolders() {
    QTemporaryDir tree;
    for (const char *name : {"one.jpg", "sub/two.JPG", "sub/deeper/three.jpeg", "sub/skip.txt"}) {
      const QString path = tree.filePath(QString::fromLatin1(name));
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY(window.IsSettled());
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    QTRY_VERIFY(window.IsSettled());
    QStringList items = window.CurrentState().Items;
    for (QString &item : items) item = QDir(tree.path()).relativeFilePath(item);
    items.sort();
    QCOMPARE(items, (QStringList{"one.jpg", "sub", "sub/deeper/three.jpeg", "sub/two.JPG"}));
    QVERIFY(!window.BusyState().IsBusy());
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(!window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    QTRY_COMPARE(window.CurrentState().Items.size(), 2);
  }
};

QTEST_MAIN(DataCommandsWindowTest)
#include "DataCommandsWindowTest.moc"
