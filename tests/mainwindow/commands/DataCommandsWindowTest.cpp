#include "../../common/WidgetPictures.h"
#include "common/IniFile.h"
#include "common/Prompt.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QDialog>
#include <QDateTime>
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
    QTRY_VERIFY_WITH_TIMEOUT(window.Ready(), 60000);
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
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 30000);
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 30000);
    QStringList items = window.CurrentState().Items;
    for (QString &item : items) item = QDir(tree.path()).relativeFilePath(item);
    items.sort();
    QCOMPARE(items, (QStringList{"one.jpg", "sub", "sub/deeper/three.jpeg", "sub/two.JPG"}));
    QVERIFY(!window.BusyState().IsBusy());
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(!window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, 30000);
  }

  void quickFiltersAndShowChangedHideFiles() {
    QTemporaryDir tree;
    for (const char *name : {"a.jpg", "b.NEF", "c.jpg"}) {
      QFile file(tree.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 30000);
    QMenu *fileType = window.Menu(QStringLiteral("subFilesFilterFiletype"));
    Q_EMIT fileType->aboutToShow();
    // All, non-raw, raw, a separator, then the single formats.
    QVERIFY(fileType->actions().size() > 4);
    QVERIFY(fileType->actions()[3]->isSeparator());
    QAction *raw = fileType->actions()[2];
    raw->trigger();
    QVERIFY(window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QCOMPARE(window.CurrentState().Items, QStringList{tree.filePath("b.NEF")});
    Q_EMIT fileType->aboutToShow();
    fileType->popup(window.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(fileType));
    SaveWidgetPicture(fileType, QStringLiteral("filter_file_type_menu"));
    fileType->hide();
    QMenu *rating = window.Menu(QStringLiteral("subFilesFilterRating"));
    Q_EMIT rating->aboutToShow();
    rating->popup(window.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(rating));
    SaveWidgetPicture(rating, QStringLiteral("filter_rating_menu"));
    rating->hide();
    window.Action(QStringLiteral("acFilesFilterReset"))->trigger();
    QVERIFY(!window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QCOMPARE(window.CurrentState().Items.size(), 3);

    // One changed file; showing the changed ones only hides the others although the filter is off.
    window.FileList().FocusFileByPath(tree.filePath("c.jpg"))->GetImageData().SetValue(
        TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    window.Action(QStringLiteral("acFilesShowChangedOnly"))->trigger();
    QCOMPARE(window.CurrentState().Items, QStringList{tree.filePath("c.jpg")});
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblFilterFlatModeInfo"))->text(), QStringLiteral("Filter activated"));
    window.Action(QStringLiteral("acFilesShowChangedAndUnchanged"))->trigger();
    QCOMPARE(window.CurrentState().Items.size(), 3);
  }

  void pasteAndUndoInTheWindow() {
    QTemporaryDir tree;
    for (const char *name : {"a.jpg", "b.jpg"}) {
      QFile file(tree.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 30000);
    TMyExplorerItem *first = window.FileList().FocusFileByPath(tree.filePath("a.jpg"));
    first->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    window.Action(QStringLiteral("acImageDataCopy"))->setEnabled(true);
    window.Action(QStringLiteral("acImageDataCopy"))->trigger();
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    QTimer::singleShot(0, &window, [] {
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Paste from Clipboard"));
      auto *city = dialog->findChild<QCheckBox *>(QStringLiteral("cbtnCity"));
      if (!city->isChecked()) city->click();
      dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    window.Action(QStringLiteral("acImageDataPaste"))->setEnabled(true);
    window.Action(QStringLiteral("acImageDataPaste"))->trigger();
    TMyExplorerItem *second = window.FileList().FocusFileByPath(tree.filePath("b.jpg"));
    QCOMPARE(second->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Rome"));
    QVERIFY(window.ChangesHistory().CanUndo());
    window.Action(QStringLiteral("acFilesUndo"))->setEnabled(true);
    window.Action(QStringLiteral("acFilesUndo"))->trigger();
    QVERIFY(second->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString().isEmpty());
  }

  void backupAndRestoreRoundTripTakesTheChosenParts() {
    QTemporaryDir work;
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    QString dataFolder;
    {
      TfrmQuorvelMain window(Folders());
      window.show();
      WaitReady(window);
      dataFolder = window.Settings().DataFolder();
      QDir().mkpath(dataFolder + QStringLiteral("templates"));
      QFile templ(dataFolder + QStringLiteral("templates/Beach.xmp"));
      QVERIFY(templ.open(QIODevice::WriteOnly));
      templ.write("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
      templ.close();
      window.Settings().BackupPath = QStringLiteral("/backup/before");
      window.SaveSettings();
      BackupToZip(window.Settings().SettingsFile(), zip);
    }
    QVERIFY(QFile::remove(dataFolder + QStringLiteral("templates/Beach.xmp")));
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QString seen;
    window.RestoreSettingsBackup(zip, [&seen](const QString &folder) -> std::optional<TRestoreChoice> {
      seen = folder;
      TRestoreChoice choice;
      choice.Templates = true;
      return choice;
    });
    QVERIFY(QFileInfo::exists(dataFolder + QStringLiteral("templates/Beach.xmp")));
    QVERIFY(!seen.isEmpty());
    QVERIFY(!QFileInfo::exists(seen));
    // A cancelled choice takes nothing and still removes the folder.
    window.RestoreSettingsBackup(zip, [&seen](const QString &folder) -> std::optional<TRestoreChoice> {
      seen = folder;
      return std::nullopt;
    });
    QVERIFY(!QFileInfo::exists(seen));
    // A refused archive is reported and changes nothing.
    QFile bad(work.filePath(QStringLiteral("bad.zip")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.close();
    FPrompter.Answer(mrOk);
    window.RestoreSettingsBackup(work.filePath(QStringLiteral("bad.zip")),
                                 [](const QString &) -> std::optional<TRestoreChoice> { return TRestoreChoice{true}; });
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("bad.zip")));
  }

  void fileDateAsksWithTheCountAndRefreshDropsChanges() {
    QTemporaryDir tree;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
      QFile file(tree.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 30000);
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    const QDateTime before = QFileInfo(tree.filePath("a.jpg")).lastModified();
    FPrompter.Answer(mrCancel);
    window.Action(QStringLiteral("acFilesTakenDateToFileDate"))->setEnabled(true);
    window.Action(QStringLiteral("acFilesTakenDateToFileDate"))->trigger();
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("all 3 selected")));
    QCOMPARE(QFileInfo(tree.filePath("a.jpg")).lastModified(), before);

    TMyExplorerItem *item = window.FileList().FocusFileByPath(tree.filePath("b.jpg"));
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    item->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    FPrompter.Answer(mrYes);
    window.Action(QStringLiteral("acRefreshSelectedFiles"))->setEnabled(true);
    window.Action(QStringLiteral("acRefreshSelectedFiles"))->trigger();
    QVERIFY(item->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString().isEmpty());
    QVERIFY(!item->GetImageData().HasChanges());
  }

  void aCollectionFromTheMenuListsItsFiles() {
    QTemporaryDir tree;
    for (const char *name : {"x/a.jpg", "y/b.jpg"}) {
      const QString path = tree.filePath(QString::fromLatin1(name));
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitReady(window);
    const QString collections = window.Settings().DataFolder() + QStringLiteral("collections");
    QDir().mkpath(collections);
    for (const QString &name : {QStringLiteral("Alps"), QStringLiteral("Trip")}) {
      QFile file(collections + u'/' + name + QStringLiteral(".txt"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write((tree.filePath("x/a.jpg") + "\r\n" + tree.filePath("y/b.jpg") + "\r\n" + tree.filePath("y/notes.txt")).toUtf8());
    }
    QMenu *menu = window.Menu(QStringLiteral("subFilesCollections"));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Trip"));
    menu->actions()[0]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, 30000);
    QCOMPARE(window.Settings().CurrentCollection, QStringLiteral("Trip"));
    Q_EMIT menu->aboutToShow();
    QVERIFY(menu->actions()[0]->isChecked());
  }
};

QTEST_MAIN(DataCommandsWindowTest)
#include "DataCommandsWindowTest.moc"
