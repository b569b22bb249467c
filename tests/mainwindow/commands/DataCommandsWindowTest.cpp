/*
 * Runs the main window's commands the way a user meets them: through actions, shortcuts, menus and
 * modal dialogs, on real files in temporary folders. A test usually builds a window on the shared
 * home folder, shows it, browses to a folder and waits until the window has settled before it
 * triggers a command. Modal dialogs block the trigger, so the code that answers them is scheduled
 * beforehand. What must survive a restart is checked by ending one window, which writes its files
 * as it goes, and then reading the file or building another window. The results are read from the
 * window's state, from the records and from the disk.
 */
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/storage/IniFile.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/RenameResult.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/commands/RenameDialogs.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/ListDialogs.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/ui/MapEditPanel.h"
#include "mainwindow/commands/ui/SettingsBackupCommands.h"
#include "mainwindow/commands/ui/RenameCommands.h"
#include "preferences/ui/BackupSettings.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "settings/actions/ActionShortcuts.h"
#include "support/TestMain.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QAbstractItemView>
#include <QTreeView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QDialog>
#include <QFileDialog>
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

// The slots run in the order they are declared and share one home folder, so settings written by
// one are still there for the next.
class DataCommandsWindowTest : public QObject {
  Q_OBJECT

 private:
  // Home of every window built here. It lives as long as the test object, which is what lets a
  // second window find the files of the first.
  QTemporaryDir FHome;
  // Answers the questions the commands ask. An answer has to be queued before the command that
  // asks, and Requests().last() is then the latest question.
  TScriptedPrompter FPrompter;

  // Creates empty files; a name may contain subfolders. A failed QVERIFY leaves only this
  // function: the test is marked as failed but the caller runs on.
  static void MakeFiles(const QTemporaryDir &tree, std::initializer_list<const char *> names) {
    for (const char *name : names) QVERIFY(test::WriteFile(tree.filePath(QString::fromLatin1(name)), {}));
  }

  // Named searches in the data folder's search.xml, read when the window loads its settings.
  void WriteNamedSearches(const QByteArray &items) {
    QString fileName;
    {
      // The window writes its searches when it goes: the file is written after it.
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      fileName = window.Settings().SearchFileName();
    }
    // Replaces the whole file. The items go in as XML, so a caller has to write & as &amp;.
    QVERIFY(test::WriteFile(fileName, "<searchitems>" + items + "</searchitems>"));
  }

  // Builds a window only to ask for the path. That window is gone when the function returns, so it
  // can no longer overwrite what the caller puts into the file.
  QString ConfigFile() {
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    return window.Settings().SettingsFile();
  }

 private Q_SLOTS:
  void initTestCase() {
    // Sends the QStandardPaths locations to test folders, away from the real profile of the user.
    QStandardPaths::setTestModeEnabled(true);
  }

  void aStoredShortcutReachesItsCommand() {
    const QString config = ConfigFile();
    {
      TIniFile ini(config);
      ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesTakenDateToGpsDate"), 0x4000 | 0x47);  // Ctrl+G
      // The value has to be in the file before the window below is built, because the window takes
      // its shortcuts from there.
      ini.UpdateFile();
    }
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      window.show();
      WaitWindowReady(window);
      QAction *action = window.Action(QStringLiteral("acFilesTakenDateToGpsDate"));
      QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
      // The shortcut of a disabled action does not fire, and no image is selected here that would
      // enable this one.
      action->setEnabled(true);
      QSignalSpy triggered(action, &QAction::triggered);
      window.FileList().CurrentView()->setFocus();
      QTest::keyClick(window.FileList().CurrentView(), Qt::Key_G, Qt::ControlModifier);
      QCOMPARE(triggered.count(), 1);
      // A changed shortcut is written back at the end; one set back to its built value goes.
      window.Action(QStringLiteral("acFilesSearch"))->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
    }
    // Opened only after the window has gone, because the shortcuts are written at its end.
    const TIniFile ini(config);
    // Alt+Backspace as a number: 0x8000 for Alt plus 0x08 for Backspace. The stored Ctrl+G is
    // built the same way, 0x4000 plus 0x47, the code of G.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesSearch"), 0), qint64(0x8008));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesTakenDateToGpsDate"), 0), qint64(0x4047));
  }

  void layoutsSurviveARestartAndGetTheirShortcuts() {
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      window.show();
      WaitWindowReady(window);
      // Hidden before the layout is added, so that the stored layout is one without this panel.
      window.Dock(QStringLiteral("aqdockMetadata"))->hide();
      // The add dialog is modal: it is answered from a timer.
      QTimer::singleShot(0, &window, [] {
        // Runs in the event loop of the dialog, while the trigger below is still waiting for it. A
        // failed QVERIFY in here leaves only the lambda.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QComboBox *>(QStringLiteral("coName"))->setEditText(QStringLiteral("No info"));
        SaveWidgetPicture(dialog, QStringLiteral("layouts_add_in_window"));
        dialog->accept();
      });
      window.Action(QStringLiteral("acViewAddLayout"))->trigger();
      // Shown again, so the window ends in a state that differs from the stored layout.
      window.Dock(QStringLiteral("aqdockMetadata"))->show();
    }
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QAction *layout = window.findChild<QAction *>(QStringLiteral("acLayout0"));
    QVERIFY(layout);
    QCOMPARE(layout->text(), QStringLiteral("No info"));
    // The first layout of the user, index 0, gets Ctrl+2.
    QCOMPARE(layout->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    // The panel must be visible at this point, otherwise its absence after the trigger would prove
    // nothing about the layout.
    QVERIFY(window.Dock(QStringLiteral("aqdockMetadata"))->isVisible());
    layout->trigger();
    QVERIFY(!window.Dock(QStringLiteral("aqdockMetadata"))->isVisible());
  }

  void flatModeListsTheImagesOfAllSubfolders() {
    QTemporaryDir tree;
    MakeFiles(tree, {"one.jpg", "sub/two.JPG", "sub/deeper/three.jpeg", "sub/skip.txt"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    // The subfolders are searched after the trigger has returned, so the list is complete only
    // when the window has settled again.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QStringList items = window.CurrentState().Items;
    // The temporary folder has a random name; relative paths make the list comparable.
    for (QString &item : items) item = QDir(tree.path()).relativeFilePath(item);
    items.sort();
    // The direct subfolder stays listed next to the images, the deeper folder does not. The
    // extension counts in any case, and the text file is left out.
    QCOMPARE(items, (QStringList{"one.jpg", "sub", "sub/deeper/three.jpeg", "sub/two.JPG"}));
    QVERIFY(!window.BusyState().IsBusy());
    window.Action(QStringLiteral("acFilesFlatMode"))->trigger();
    QVERIFY(!window.Action(QStringLiteral("acFilesFlatMode"))->isChecked());
    // Back to the plain folder view: one.jpg and the folder sub.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, test::kUiWaitMs);
  }

  void quickFiltersAndShowChangedHideFiles() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.NEF", "c.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QMenu *fileType = window.Menu(QStringLiteral("subFilesFilterFiletype"));
    // The menu is brought up to date when it is about to show. It is not opened here, so the
    // signal is sent by hand.
    Q_EMIT fileType->aboutToShow();
    // All, non-raw, raw, a separator, then the single formats.
    QVERIFY(fileType->actions().size() > 4);
    QVERIFY(fileType->actions()[3]->isSeparator());
    QAction *raw = fileType->actions()[2];
    raw->trigger();
    QVERIFY(window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QCOMPARE(window.CurrentState().Items, QStringList{tree.filePath("b.NEF")});
    Q_EMIT fileType->aboutToShow();
    // Unlike exec, popup returns at once, so the test can wait for the menu, take its picture and
    // hide it.
    fileType->popup(window.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(fileType, test::kUiWaitMs));
    SaveWidgetPicture(fileType, QStringLiteral("filter_file_type_menu"));
    fileType->hide();
    QMenu *rating = window.Menu(QStringLiteral("subFilesFilterRating"));
    Q_EMIT rating->aboutToShow();
    rating->popup(window.mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(rating, test::kUiWaitMs));
    SaveWidgetPicture(rating, QStringLiteral("filter_rating_menu"));
    rating->hide();
    window.Action(QStringLiteral("acFilesFilterReset"))->trigger();
    QVERIFY(!window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QCOMPARE(window.CurrentState().Items.size(), 3);

    // One changed file; showing the changed ones only hides the others although the filter is off.
    window.FileList().FocusFileByPath(tree.filePath("c.jpg"))->GetImageData().SetValue(
        TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    window.Action(QStringLiteral("acFilesShowChangedOnly"))->trigger();
    // The change exists only in memory; an unsaved value is enough for the file to count as
    // changed.
    QCOMPARE(window.CurrentState().Items, QStringList{tree.filePath("c.jpg")});
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblFilterFlatModeInfo"))->text(), QStringLiteral("Filter activated"));
    window.Action(QStringLiteral("acFilesShowChangedAndUnchanged"))->trigger();
    QCOMPARE(window.CurrentState().Items.size(), 3);
  }

  void pasteAndUndoInTheWindow() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    TMyExplorerItem *first = window.FileList().FocusFileByPath(tree.filePath("a.jpg"));
    // The copied value is the unsaved one in the record, as the file itself is empty.
    first->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    // Enabled by hand, so that the trigger does not depend on when the window next updates its
    // commands.
    window.Action(QStringLiteral("acImageDataCopy"))->setEnabled(true);
    window.Action(QStringLiteral("acImageDataCopy"))->trigger();
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    // Has to be scheduled before the paste is triggered: the trigger returns only after the dialog
    // is closed.
    QTimer::singleShot(0, &window, [] {
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Paste from Clipboard"));
      auto *city = dialog->findChild<QCheckBox *>(QStringLiteral("cbtnCity"));
      // The dialog remembers earlier choices and a click toggles, so a box that is already ticked
      // must be left alone.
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
    // b.jpg had no city before the paste, so undoing it leaves the field empty again.
    QVERIFY(second->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString().isEmpty());
  }

  void backupAndRestoreRoundTripTakesTheChosenParts() {
    QTemporaryDir work;
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    QString dataFolder;
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      window.show();
      WaitWindowReady(window);
      dataFolder = window.Settings().DataFolder();
      // DataFolder ends with a separator, so the relative path can be appended directly.
      QVERIFY(test::WriteFile(dataFolder + QStringLiteral("templates/Beach.xmp"),
                              "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"));
      window.Settings().BackupPath = QStringLiteral("/backup/before");
      // The backup is made from the settings file on disk, so the settings have to be saved before
      // it.
      window.SaveSettings();
      BackupToZip(window.Settings().SettingsFile(), zip);
    }
    // Removed after the backup, so that only the restore can bring it back.
    QVERIFY(QFile::remove(dataFolder + QStringLiteral("templates/Beach.xmp")));
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QString seen;
    // The callback takes the place of the dialog that asks for the parts. It is given the folder
    // with the unpacked archive, whose path is kept to check that it is removed afterwards.
    window.SettingsBackup().RestoreSettingsBackup(zip, [&seen](const QString &folder) -> std::optional<TRestoreChoice> {
      seen = folder;
      TRestoreChoice choice;
      // Only the templates are chosen.
      choice.Templates = true;
      return choice;
    });
    QVERIFY(QFileInfo::exists(dataFolder + QStringLiteral("templates/Beach.xmp")));
    QVERIFY(!seen.isEmpty());
    QVERIFY(!QFileInfo::exists(seen));
    // A cancelled choice takes nothing and still removes the folder.
    window.SettingsBackup().RestoreSettingsBackup(zip, [&seen](const QString &folder) -> std::optional<TRestoreChoice> {
      seen = folder;
      return std::nullopt;
    });
    QVERIFY(!QFileInfo::exists(seen));
    // A refused archive is reported and changes nothing.
    QVERIFY(test::WriteFile(work.filePath(QStringLiteral("bad.zip")), {}));
    // The message about the refused archive also goes through the prompter and needs an answer.
    FPrompter.Answer(mrOk);
    window.SettingsBackup().RestoreSettingsBackup(work.filePath(QStringLiteral("bad.zip")),
                                 [](const QString &) -> std::optional<TRestoreChoice> { return TRestoreChoice{true}; });
    // The message has to name the archive that was refused.
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("bad.zip")));
  }

  // Restored favourites join the favourites in use: the map's box lists them at once and closing the
  // window keeps them, in the file the start-up options named when they named one.
  void restoredFavouritesOutliveTheWindow() {
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source"));
    // A small source made by hand, no window needed: a settings file with the favourites file
    // beside it, which is what the archive is built from.
    QVERIFY(test::WriteFile(source + QStringLiteral("/config.ini"), "[Misc]\r\n"));
    {
      TLocationFavorites favorites;
      favorites.AddPosition(QStringLiteral("Harbour"), 54.3, 10.1);
      favorites.SaveToFile(source + QStringLiteral("/favorites.xml"));
    }
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    BackupToZip(source + QStringLiteral("/config.ini"), zip);
    const QString named = work.filePath(QStringLiteral("named.xml"));
    QString ownFile;
    // The first round uses the favourites file of the home folder and notes its path. The second
    // names another file at the start and must leave the first one alone.
    for (const bool useNamed : {false, true}) {
      // Content at the start of the round; in the second round the own file must still have the
      // same bytes at the end.
      const QByteArray ownBefore = test::ReadFile(ownFile);
      QString file;
      {
        TfrmQuorvelMain window(TestHomeFolders(FHome));
        // The start-up options are taken once their folder is listed.
        if (useNamed) window.SetStartupArguments({"/FAVORITES=" + named.toUtf8(), source.toUtf8()});
        window.show();
        WaitWindowReady(window);
        // The option takes effect some time after the window is shown, so the path is waited for
        // and not read at once.
        if (useNamed) QTRY_COMPARE_WITH_TIMEOUT(window.Settings().LocationFavoritesFile(), named, test::kUiWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
        file = window.Settings().LocationFavoritesFile();
        if (!useNamed) ownFile = file;
        QComboBox *box = window.MapHost()->EditPanel().coMapFavorites();
        // Harbour must be missing before the restore. In the second round this holds because the
        // named file is a new one and not the file the first round filled.
        QCOMPARE(box->findText(QStringLiteral("Harbour")), -1);
        window.SettingsBackup().RestoreSettingsBackup(zip, [](const QString &) -> std::optional<TRestoreChoice> {
          TRestoreChoice choice;
          choice.Favorites = true;
          return choice;
        });
        QVERIFY(window.Settings().LocationFavorites().IndexOfName(QStringLiteral("Harbour")) >= 0);
        QVERIFY(box->findText(QStringLiteral("Harbour")) >= 0);
      }
      TLocationFavorites kept;
      // Read after the window has gone, so it shows what the window left in the file when it
      // closed.
      kept.LoadFromFile(file, false);
      QVERIFY2(kept.IndexOfName(QStringLiteral("Harbour")) >= 0, qPrintable(file));
      if (useNamed) QCOMPARE(test::ReadFile(ownFile), ownBefore);
    }
    // The home folder is shared, so the restored favourite is removed before the next test.
    QVERIFY(QFile::remove(ownFile));
  }

  void theRestoreCommandTakesTheChosenPartsOfTheArchive() {
    QTemporaryDir work;
    const QString zip = work.filePath(QStringLiteral("backup.zip"));
    WriteNamedSearches("<item><name>Raw files</name><condition>(FILE_TYPE = Raw)</condition></item>");
    {
      TfrmQuorvelMain window(TestHomeFolders(FHome));
      window.SaveSettings();
      BackupToZip(window.Settings().SettingsFile(), zip);
    }
    // Empties the search list after the backup, so that "Raw files" exists only in the archive.
    WriteNamedSearches("");
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.Action(QStringLiteral("acRestoreSettings"))->isVisible());
    const QString filter = NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("Raw files"));
    // There is no action for a search that does not exist: Action gives null for its name until
    // the restore creates it.
    QVERIFY(!window.Action(filter));
    // Set inside the second dialog's handler. Without it the test could not tell that this dialog
    // never came up.
    bool chooserShown = false;
    // The archive is chosen in the open dialog, the parts in the restore dialog after it.
    QTimer::singleShot(0, &window, [&] {
      auto *open = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      QVERIFY(open);
      QCOMPARE(open->objectName(), QStringLiteral("dlgOpen"));
      // Scheduled while the open dialog is still up, so it runs in the event loop of the next
      // dialog, the one that asks for the parts.
      QTimer::singleShot(0, &window, [&] {
        auto *choose = qobject_cast<TfrmBackupSettings *>(QApplication::activeModalWidget());
        QVERIFY(choose);
        chooserShown = true;
        SaveWidgetPicture(choose, QStringLiteral("restore_settings_in_window"));
        QVERIFY(choose->cbtnRestoreSearchConditions->isChecked());
        for (QCheckBox *box : choose->findChildren<QCheckBox *>()) {
          // Every other part is unticked, so only the searches are taken from the archive.
          if (box != choose->cbtnRestoreSearchConditions && box->isChecked()) box->click();
        }
        choose->accept();
      });
      open->selectFile(zip);
      // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
      // dialog's own version still runs.
      static_cast<QDialog *>(open)->accept();
    });
    // Returns only after both dialogs are closed.
    window.Action(QStringLiteral("acRestoreSettings"))->trigger();
    QVERIFY(chooserShown);
    QCOMPARE(window.Settings().ImageSearch().GetTemplateCount(), 1);
    QVERIFY(window.Action(filter));
    // One restored search gives two actions, one to filter with it and one to search with it.
    QVERIFY(window.Action(NamedSearchActionName(QStringLiteral("Search"), QStringLiteral("Raw files"))));
    // The folder of the chosen archive becomes the backup path.
    QCOMPARE(window.Settings().BackupPath, work.path());
  }

  void namedFiltersAndSearchesChooseTheirFiles() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.NEF", "c.jpg", "d.ORF"});
    // The second name is written as "Tiff &amp; more" in XML, is read as "Tiff & more" and appears
    // in the menu as "Tiff && more", which shows a single &.
    WriteNamedSearches("<item><name>Raw</name><condition>(FILE_TYPE = Raw)</condition></item>"
                       "<item><name>Tiff &amp; more</name><condition>(FILE_TYPE = Tiff)</condition></item>");
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    const QStringList raws{tree.filePath("b.NEF"), tree.filePath("d.ORF")};

    QMenu *filters = window.Menu(QStringLiteral("subFilesFilterTemplates1"));
    Q_EMIT filters->aboutToShow();
    QCOMPARE(filters->actions().size(), 2);
    QCOMPARE(filters->actions()[1]->text(), QStringLiteral("Tiff && more"));
    QAction *raw = filters->actions()[0];
    raw->trigger();
    QVERIFY(raw->isChecked());
    QVERIFY(window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked());
    QVERIFY(window.Action(QStringLiteral("acFilesFilterCustomEnabled"))->isChecked());
    // Sorted because the test is about which files are shown, not about their order in the list.
    QStringList items = window.CurrentState().Items;
    items.sort();
    QCOMPARE(items, raws);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblFilterFlatModeInfo2"))->text(), QStringLiteral("\"Raw\""));
    // Chosen again while the filter is on, the named filter steps back.
    raw->trigger();
    QVERIFY(!raw->isChecked());
    // With the filter off again, all four files are back.
    QCOMPARE(window.CurrentState().Items.size(), 4);

    // A named search selects every match and focuses the first; Search Next walks on and wraps.
    QMenu *searches = window.Menu(QStringLiteral("subSearchTemplates2"));
    Q_EMIT searches->aboutToShow();
    QCOMPARE(searches->actions().size(), 4);  // Search Next, a separator, the two searches
    searches->actions()[2]->trigger();
    QVERIFY(searches->actions()[2]->isChecked());
    QStringList selected = window.CurrentState().Selected;
    selected.sort();
    QCOMPARE(selected, raws);
    // Which of the two raws comes first depends on the list order, so the test takes either and
    // remembers it.
    const QString first = window.CurrentState().Focused;
    QVERIFY(raws.contains(first));
    QVERIFY(window.Action(QStringLiteral("acFilesSearch"))->toolTip().endsWith(QStringLiteral("(\"Raw\")")));
    window.Action(QStringLiteral("acFilesSearchNext"))->setEnabled(true);
    window.Action(QStringLiteral("acFilesSearchNext"))->trigger();
    // Search Next selects a single file, unlike the named search, which selected both raws.
    QCOMPARE(window.CurrentState().Selected.size(), 1);
    QVERIFY(window.CurrentState().Focused != first);
    window.Action(QStringLiteral("acFilesSearchNext"))->trigger();
    // With two matches the second step has passed the last one and is back at the first.
    QCOMPARE(window.CurrentState().Focused, first);

    // Nothing matches: the list stays and the user is told.
    FPrompter.Answer(mrOk);
    // The last entry looks for TIFF files, and the folder has none.
    searches->actions()[3]->trigger();
    QCOMPARE(FPrompter.Requests().last().Text,
             QStringLiteral("No images has been found for your current search condition."));
    QCOMPARE(window.CurrentState().Focused, first);
  }

  // OK in the search dialog without any condition selects nothing: an empty condition would match
  // every image.
  void aSearchWithoutAConditionSelectsNothing() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.jpg", "c.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    QVERIFY(OpenFolderInWindow(window, tree.path(), 3));
    const QStringList before = window.CurrentState().Selected;
    // Opening the folder leaves one file selected, and this selection must still be there at the
    // end.
    QCOMPARE(before.size(), 1);
    WhenModal<TfrmSearch>([](TfrmSearch &dialog) {
      // The dialog may open with conditions from before. The button is enabled only when there is
      // something to clear.
      if (dialog.btnConditionsClearAll->isEnabled()) QTest::mouseClick(dialog.btnConditionsClearAll, Qt::LeftButton);
      QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    // Sent to the window handle, so that the key goes through Qt's shortcut handling as a typed
    // one would. The handler for the dialog has to be set before, as the dialog is modal.
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(window.CurrentState().Selected, before);
  }

  void renamingFollowsTheTemplateAndTheListKeepsTheRecords() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "a.XMP", "b.jpg"});
    // Takes the place of the rename dialogs. An empty Template acts as a cancelled template
    // dialog, the new names are confirmed at once, and what the command passes in is kept for the
    // checks.
    struct TFakeDialogs : IRenameDialogs {
      QString Template;
      QList<QStringList> Shown;
      std::vector<TRenameResult> Results;
      bool EditTemplate(TRenameTemplateRequest &request) override {
        request.Template = Template;
        return !Template.isEmpty();
      }
      TNamesAnswer ShowNewNames(const QStringList &, const QStringList &newNames) override {
        Shown.append(newNames);
        return Rename;
      }
      void ShowResults(const std::vector<TRenameResult> &results) override { Results = results; }
    };
    // Shared with the window, so the test can still set the template and read the records after
    // handing it over.
    auto dialogs = std::make_shared<TFakeDialogs>();
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // The rename command is shown only once it has dialogs to work with.
    QVERIFY(!window.Action(QStringLiteral("acFilesRename"))->isVisible());
    window.Rename().SetDialogs(dialogs);
    QVERIFY(window.Action(QStringLiteral("acFilesRename"))->isVisible());
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    TMyExplorerItem *a = window.FileList().FocusFileByPath(tree.filePath("a.jpg"));
    a->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    // {filename} stands for the old name without its extension: a.jpg becomes trip_a.jpg.
    dialogs->Template = QStringLiteral("trip_{filename}");
    window.Action(QStringLiteral("acFilesRename"))->setEnabled(true);
    window.Action(QStringLiteral("acFilesRename"))->trigger();
    QCOMPARE(dialogs->Shown.size(), 1);
    // Results stays empty when the files are renamed without anything to report.
    QVERIFY(dialogs->Results.empty());
    QStringList onDisk = QDir(tree.path()).entryList(QDir::Files);
    onDisk.sort();
    // The sidecar went along with its upper-case extension; the unsaved change stayed with the file.
    QCOMPARE(onDisk, (QStringList{"trip_a.XMP", "trip_a.jpg", "trip_b.jpg"}));
    // The same item, looked up before the rename, now has the new path; the list did not replace
    // it with a new one.
    QCOMPARE(a->GetFilePath(), tree.filePath("trip_a.jpg"));
    QCOMPARE(a->GetImageData().GetFileName(), a->GetFilePath());
    QVERIFY(QFileInfo::exists(a->GetFilePath()));
    QCOMPARE(a->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Rome"));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, test::kUiWaitMs);
    QVERIFY(window.CurrentState().Items.contains(a->GetFilePath()));

    // In place: the typed extension gives way to the file's own; an existing name refuses.
    TFileListSortProxy &proxy = window.FileList().Proxy();
    // The check above made sure that the item is in the list, which is what lets the search for
    // its row end.
    int row = 0;
    while (proxy.ItemAtRow(row) != a) ++row;
    // The list has just two rows, so 1 - row is the other one.
    const QString other = proxy.ItemAtRow(1 - row)->GetFilePath();
    // The name of the other file is taken, so setData returns false and that file stays where it
    // is.
    QVERIFY(!proxy.setData(proxy.index(row, 0), QFileInfo(other).fileName(), Qt::EditRole));
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(proxy.flags(proxy.index(row, 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(proxy.setData(proxy.index(row, 0), QStringLiteral("beach.png"), Qt::EditRole));
    // "beach.png" was typed but the file is a JPEG by its extension, so the name becomes
    // beach.jpg.
    QCOMPARE(a->GetFilePath(), tree.filePath("beach.jpg"));
    QVERIFY(QFileInfo::exists(tree.filePath("beach.jpg")));
    // The sidecar follows a rename in the list as well and keeps its upper-case extension.
    QVERIFY(QFileInfo::exists(tree.filePath("beach.XMP")));
    QCOMPARE(a->GetImageData().GetFileName(), tree.filePath("beach.jpg"));
  }

  void theBuiltRenameDialogsGoBackToTheTemplateAndRename() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    // Installs the real dialogs for this window, in place of a fake as in the test above.
    UseFileListDialogs(window, window.Settings(), window.FileListCommands(), window.Rename());
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    QString title;
    QStringList templatesShown;
    int namesShown = 0;
    // Template, the new names, back to the template (which kept the text), the names again, rename.
    WhenModal<TfrmEditImageDataTextTemplate>([&](TfrmEditImageDataTextTemplate &first) {
      title = first.windowTitle();
      first.SetTemplate(QStringLiteral("trip_{filename}"));
      SaveWidgetPicture(&first, QStringLiteral("main_window_rename_template"));
      first.accept();
      // Each next handler is set inside the one before it, because its dialog opens only after the
      // current one has closed.
      WhenModal<TfrmRenameResult>([&](TfrmRenameResult &names) {
        ++namesShown;
        SaveWidgetPicture(&names, QStringLiteral("main_window_rename_names"));
        // Closes the dialog with a result of its own for going back, neither accepted nor
        // rejected.
        names.done(TfrmRenameResult::kBackResult);
        WhenModal<TfrmEditImageDataTextTemplate>([&](TfrmEditImageDataTextTemplate &again) {
          // Noted before anything is entered, so it shows the text that the dialog kept from the
          // first time.
          templatesShown.append(again.GetTemplate());
          again.accept();
          WhenModal<TfrmRenameResult>([&](TfrmRenameResult &confirm) {
            ++namesShown;
            confirm.accept();
          });
        });
      });
    });
    // The general rename key, told in the command's hint, renames the files while the list has the focus.
    QVERIFY(window.Action(QStringLiteral("acFilesRename"))->toolTip().endsWith(QStringLiteral(" (F2)")));
    window.FileList().ReportView()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acRename"))->isEnabled(), test::kUiWaitMs);
    // The key press returns after the whole chain of dialogs, so the values collected by the
    // handlers can be checked right after it.
    QTest::keyClick(window.FileList().ReportView(), Qt::Key_F2);
    QCOMPARE(title, QStringLiteral("Rename Image Files"));
    // The names were shown twice: before going back to the template and again before the rename.
    QCOMPARE(namesShown, 2);
    QCOMPARE(templatesShown, QStringList{QStringLiteral("trip_{filename}")});
    QStringList onDisk = QDir(tree.path()).entryList(QDir::Files);
    onDisk.sort();
    QCOMPARE(onDisk, (QStringList{"trip_a.jpg", "trip_b.jpg"}));
    // The template is remembered in the settings file, also after the window saved its settings.
    window.SaveSettings();
    // Read from the file itself, as a later start of the program would find it.
    const TIniFile ini(window.Settings().SettingsFile());
    QCOMPARE(ini.ReadUtf8String(QStringLiteral("CaptionPatterns"), QStringLiteral("RenameFiles")),
             QStringLiteral("trip_{filename}"));
  }

  // A raw and its JPEG share the sidecar of their name: F2 on the JPEG alone renames it with a copy of
  // the sidecar, and the raw keeps its own, so both still read the city it holds.
  void aRenamedJpegLeavesTheRawItsSidecar() {
    QTemporaryDir tree;
    QVERIFY(!test::CopyPhotos(tree.path(), {QStringLiteral("IMG_1.CR2")}, QStringLiteral("CanonRaw.cr2")).isEmpty());
    QVERIFY(!test::CopyPhotos(tree.path(), {QStringLiteral("IMG_1.JPG")}).isEmpty());
    // The sidecar is written by ExifTool as a new file. The city in it is what the raw and the
    // JPEG have in common.
    QVERIFY_CHILD_OK(test::RunExifTool({QStringLiteral("-q"), QStringLiteral("-XMP-photoshop:City=RawSidecar"),
                                        QStringLiteral("-o"), tree.filePath(QStringLiteral("IMG_1.xmp"))}));
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    UseFileListDialogs(window, window.Settings(), window.FileListCommands(), window.Rename());
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    // Two entries for three files: the sidecar does not get a row of its own.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled() && window.CurrentState().Items.size() == 2, test::kUiWaitMs);
    // Only the JPEG is picked; with the raw selected too, both would be renamed.
    QVERIFY(window.FileList().FocusFileByPath(tree.filePath(QStringLiteral("IMG_1.JPG"))));
    WhenModal<TfrmEditImageDataTextTemplate>([&](TfrmEditImageDataTextTemplate &templ) {
      // A template without a placeholder is enough for a single file: IMG_1.JPG becomes
      // Holiday.JPG.
      templ.SetTemplate(QStringLiteral("Holiday"));
      templ.accept();
      WhenModal<TfrmRenameResult>([&](TfrmRenameResult &names) { names.accept(); });
    });
    window.FileList().ReportView()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acRename"))->isEnabled(), test::kUiWaitMs);
    QTest::keyClick(window.FileList().ReportView(), Qt::Key_F2);
    // Hidden files are listed as well, so that a temporary file left behind would show up in the
    // comparison.
    QStringList onDisk = QDir(tree.path()).entryList(QDir::Files | QDir::Hidden);
    onDisk.sort();
    QCOMPARE(onDisk, (QStringList{"Holiday.JPG", "Holiday.xmp", "IMG_1.CR2", "IMG_1.xmp"}));
    for (const char *photo : {"IMG_1.CR2", "Holiday.JPG"}) {
      // A new record that reads from disk, not the one of the window, which could still hold the
      // city in memory.
      const auto record = TImageData::CreateEmpty(tree.filePath(QString::fromLatin1(photo)));
      record->EnsureLoaded();
      QVERIFY2(record->GetValue(TImageDataItemType::IptcCity).ToString() == QStringLiteral("RawSidecar"), photo);
    }
  }

  void fileDateAsksWithTheCountAndRefreshDropsChanges() {
    QTemporaryDir tree;
    MakeFiles(tree, {"a.jpg", "b.jpg", "c.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.FileList().BrowseTo(tree.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    const QDateTime before = QFileInfo(tree.filePath("a.jpg")).lastModified();
    // Cancel must leave the files alone; the date of a.jpg is compared before and after.
    FPrompter.Answer(mrCancel);
    window.Action(QStringLiteral("acFilesTakenDateToFileDate"))->setEnabled(true);
    window.Action(QStringLiteral("acFilesTakenDateToFileDate"))->trigger();
    // The question has to name the number of files it is about.
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("all 3 selected")));
    QCOMPARE(QFileInfo(tree.filePath("a.jpg")).lastModified(), before);

    TMyExplorerItem *item = window.FileList().FocusFileByPath(tree.filePath("b.jpg"));
    // Focusing b.jpg to get its item changes the selection, so all files are selected again before
    // the refresh.
    window.FileList().SelectAllFiles(false);
    window.FileList().RecountFiles();
    item->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
    // Refreshing throws away unsaved changes, so the command asks first, and Yes lets it go on.
    FPrompter.Answer(mrYes);
    window.Action(QStringLiteral("acRefreshSelectedFiles"))->setEnabled(true);
    window.Action(QStringLiteral("acRefreshSelectedFiles"))->trigger();
    QVERIFY(item->GetImageData().GetValue(TImageDataItemType::IptcCity).ToString().isEmpty());
    QVERIFY(!item->GetImageData().HasChanges());
  }

  void aCollectionFromTheMenuListsItsFiles() {
    QTemporaryDir tree;
    MakeFiles(tree, {"x/a.jpg", "y/b.jpg"});
    TfrmQuorvelMain window(TestHomeFolders(FHome));
    window.show();
    WaitWindowReady(window);
    const QString collections = window.Settings().DataFolder() + QStringLiteral("collections");
    for (const QString &name : {QStringLiteral("Alps"), QStringLiteral("Trip")}) {
      // The list file has one path on each line. The third entry is a text file that was never
      // created, and it must not turn up in the list.
      QVERIFY(test::WriteFile(collections + u'/' + name + QStringLiteral(".txt"),
                              (tree.filePath("x/a.jpg") + "\r\n" + tree.filePath("y/b.jpg") + "\r\n" +
                               tree.filePath("y/notes.txt"))
                                  .toUtf8()));
    }
    QMenu *menu = window.Menu(QStringLiteral("subFilesCollections"));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    // Trip is the first entry, although Alps comes before it in the alphabet and was written
    // first.
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Trip"));
    menu->actions()[0]->trigger();
    // The images lie in two different folders and are listed together, since the collection
    // decides what is shown and not a folder.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), 2, test::kUiWaitMs);
    QCOMPARE(window.Settings().CurrentCollection, QStringLiteral("Trip"));
    // The tick is set when the menu is filled, so the signal has to be sent again before it is
    // checked.
    Q_EMIT menu->aboutToShow();
    QVERIFY(menu->actions()[0]->isChecked());
  }
};

QUORVEL_TEST_MAIN(DataCommandsWindowTest)
#include "DataCommandsWindowTest.moc"
