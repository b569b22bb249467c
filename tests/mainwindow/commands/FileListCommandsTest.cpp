// The file list's commands built without the window, over a real list of a small folder tree.
#include "mainwindow/commands/ui/FileListCommands.h"

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WriteFile.h"
#include "FileListBench.h"
#include "common/interaction/Prompt.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ColumnsDialog.h"
#include "mainwindow/filelist/FileListLayouts.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QFile>
#include <QMenu>
#include <QtTest>

#include <optional>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

// The list showing the folder, which holds a.jpg, b.jpg, c.jpg and the sub-folder sub with d.jpg;
// the files are empty, enough for what the list shows of them.
struct TTreeBench {
  bool Make(const QString &shown = {}) {
    for (const char *file : {"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"})
      if (!test::WriteFile(Folder + u'/' + QLatin1String(file), {})) return false;
    return List.Show(shown.isEmpty() ? Folder : shown);
  }
  TFileListPanel &Panel() const { return *List.Bench.Panel; }
  QString Focused() const {
    const TMyExplorerItem *item = Panel().FocusedItem();
    return item ? QDir(Folder).relativeFilePath(item->GetFilePath()) : QString();
  }
  QString Current() const { return QDir(Folder).relativeFilePath(Panel().Model().RootFolder()); }
  QStringList Shown() const { return List.Bench.Shown(Folder); }
  bool Scheduled(const char *command) const {
    return List.Bench.Timer.IsScheduled(List.Action(QString::fromLatin1(command)));
  }

  test::TFileListBench List;
  const QString Folder = List.Bench.Home.Path(QStringLiteral("photos"));
};

// Names of the menu's entries, as it is built when it opens: commands by name, "-" for a separator,
// else the caption.
QStringList OpenedEntries(QMenu &menu) {
  Q_EMIT menu.aboutToShow();
  QStringList entries;
  for (const QAction *entry : menu.actions())
    entries.append(entry->isSeparator() ? QStringLiteral("-") : entry->objectName().isEmpty() ? entry->text()
                                                                                               : entry->objectName());
  return entries;
}

// Shows or hides the rating column and reports the change, as the user does in the dialog.
struct TFakeColumnsDialog : IColumnsAndCaptionsDialog {
  bool Execute(TFileListLayouts &layouts, TColumnsDialogValues &values, bool thumbnailPage,
               const std::function<void()> &onChange) override {
    ThumbnailPage = thumbnailPage;
    layouts.Columns.SetVisible(TImageDataItemType::Rating, layouts.Columns.IndexOfVisible(TImageDataItemType::Rating) < 0);
    values.ThumbnailSize = 200;
    onChange();
    return Confirm;
  }
  bool Confirm = true;
  std::optional<bool> ThumbnailPage;
};

}  // namespace

class FileListCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The selection commands move the focus among the files and select; each refreshes the command states.
  void theCommandsMoveTheFocusAndSelect() {
    struct Case {
      const char *name;
      QStringList commands;
      QString focused;  // empty: not checked
      int selected;
    };
    const Case cases[] = {
        {"the last", {"acFilesLast"}, "c.jpg", 1},
        {"the one before the last", {"acFilesLast", "acFilesPrev"}, "b.jpg", 1},
        {"the first", {"acFilesLast", "acFilesFirst"}, "a.jpg", 1},
        {"the one after the first", {"acFilesFirst", "acFilesNext"}, "b.jpg", 1},
        {"all", {"acFilesSelectAll"}, {}, 3},
        {"all inverted", {"acFilesSelectAll", "acFilesOrTracksInvertSelection"}, {}, 0},
        {"one inverted", {"acFilesLast", "acFilesOrTracksInvertSelection"}, {}, 2},
        {"none", {"acFilesSelectAll", "acFilesOrTracksSelectNone"}, {}, 0},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      const int refreshed = tree.List.Bench.Window.StatesUpdated;
      for (const QString &command : c.commands) tree.List.Trigger(command);
      if (!c.focused.isEmpty()) QVERIFY2(tree.Focused() == c.focused, c.name);
      QVERIFY2(tree.Panel().Counts().VisibleSelected == c.selected, c.name);
      QVERIFY2(tree.List.Bench.Window.StatesUpdated >= refreshed + int(c.commands.size()), c.name);
    }
  }

  // Up, back and forward move through the folders the list showed; the folder tree, once shown by its
  // command, follows.
  void theFolderCommandsMoveTheList() {
    struct Case {
      const char *name;
      QString start;
      QStringList commands;
      QString current;
      QString focused;
    };
    const Case cases[] = {
        {"up", "sub", {"acFilesDirectoryUp"}, ".", "sub"},
        {"up and back", "sub", {"acFilesDirectoryUp", "acFilesNavigationBack"}, "sub", {}},
        {"up, back and forward", "sub", {"acFilesDirectoryUp", "acFilesNavigationBack", "acFilesNavigationNext"}, ".", {}},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      QAction *treeShown = tree.List.Action(QStringLiteral("acViewDockFolderTree"));
      QVERIFY2(!treeShown->isChecked(), c.name);
      treeShown->trigger();
      QVERIFY2(tree.List.TreeDock.isVisible() && treeShown->isChecked(), c.name);
      QVERIFY2(tree.Panel().BrowseTo(tree.Folder + u'/' + c.start), c.name);
      for (const QString &command : c.commands) tree.List.Trigger(command);
      QVERIFY2(tree.Current() == c.current, c.name);
      if (!c.focused.isEmpty()) QVERIFY2(tree.Focused() == c.focused, c.name);
      auto *folders = dynamic_cast<TFolderTreePanel *>(tree.List.TreeDock.widget());
      QVERIFY2(folders, c.name);
      QVERIFY2(QDir(folders->SelectedFolder()) == QDir(tree.Panel().Model().RootFolder()), c.name);
    }
  }

  // The previous and next folders with images are sibling folders; an empty one is passed over, and a
  // collection has none. Opening the list's menu finds both, and a new folder forgets them. (At the
  // ends of the tree the search would go on into the folders around the test's own.)
  void theNeighbourFolderCommandsSkipFoldersWithoutImages() {
    struct Case {
      const char *name;
      QString start;
      bool menuOpened;
      QStringList commands;
      QString current;  // empty: the collection stays
    };
    const QString next = QStringLiteral("acFilesNextTreeFolder");
    const QString previous = QStringLiteral("acFilesPrevTreeFolder");
    const Case cases[] = {
        {"the next", "2", false, {next}, "3"},
        {"the previous", "2", false, {previous}, "1"},
        {"none in a collection", "2", true, {next, previous}, {}},
        {"twice after the menu found them", "2", true, {next, next}, "4"},
        {"there and back", "3", true, {next, previous}, "3"},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      for (const char *file : {"1/x.jpg", "2/notes.txt", "3/x.jpg", "4/x.jpg"})
        QVERIFY2(test::WriteFile(tree.Folder + u'/' + QLatin1String(file), {}), c.name);
      QVERIFY2(tree.List.Show(tree.Folder + u'/' + c.start), c.name);
      if (c.current.isEmpty()) tree.Panel().ShowCollection({tree.Folder + QStringLiteral("/3/x.jpg")});
      if (c.menuOpened) {
        tree.Panel().OnContextMenu(QPoint());
        const bool found = tree.List.Commands->PreviousTreeFolder().startsWith(tree.Folder) &&
                           tree.List.Commands->NextTreeFolder().startsWith(tree.Folder);
        QVERIFY2(found == !c.current.isEmpty(), c.name);
      }
      for (const QString &command : c.commands) tree.List.Trigger(command);
      if (c.current.isEmpty()) QVERIFY2(tree.Shown() == QStringList{"3/x.jpg"}, c.name);
      else QVERIFY2(tree.Current() == c.current, c.name);
    }
  }

  // The views and the hints are kept in the settings; the view button switches between the views.
  void theViewsAndHintsAreKeptInTheSettings() {
    struct Case {
      const char *name;
      QStringList commands;
      int view;
    };
    const QString thumbs = QStringLiteral("acFilesViewThumbnails");
    const QString report = QStringLiteral("acFilesViewReport");
    const QString button = QStringLiteral("acFilesViewMode");
    const Case cases[] = {
        {"thumbnails", {thumbs}, 1},
        {"thumbnails, then the report", {thumbs, report}, 0},
        {"the button", {button}, 1},
        {"the button twice", {button, button}, 0},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      for (const QString &command : c.commands) tree.List.Trigger(command);
      QVERIFY2(tree.Panel().ViewMode() == c.view, c.name);
      QVERIFY2(tree.List.Bench.Settings->ViewMode == c.view, c.name);
      QVERIFY2(tree.List.Action(thumbs)->isChecked() == (c.view == 1), c.name);
      QVERIFY2(tree.List.Action(report)->isChecked() == (c.view == 0), c.name);
    }

    TTreeBench tree;
    const bool before = tree.List.Bench.Settings->ShowHint;
    QVERIFY(tree.Make());
    QAction *hints = tree.List.Action(QStringLiteral("acFilesShowHint"));
    QCOMPARE(hints->isChecked(), before);
    for (const bool shown : {!before, before}) {
      hints->trigger();
      QCOMPARE(tree.List.Bench.Settings->ShowHint, shown);
      QCOMPARE(tree.Panel().ShowHint(), shown);
    }
  }

  // The sort commands and the sort menu's fields sort the list and are kept in the settings; the menu
  // marks the direction and the field in use.
  void theSortIsKeptInTheSettings() {
    TTreeBench tree;
    QVERIFY(tree.Make());
    TSettings &settings = *tree.List.Bench.Settings;
    QMenu &menu = *tree.List.Bench.Context.Menu(QStringLiteral("msubFilesSort"));
    QVERIFY(OpenedEntries(menu).contains(QStringLiteral("acFilesSortTakenDateByUtc")));
    QVERIFY(tree.List.Action(QStringLiteral("acFilesSortDirectionAscending"))->isChecked());
    QVERIFY(!tree.List.Action(QStringLiteral("acFilesSortDirectionDescending"))->isChecked());

    tree.List.Trigger(QStringLiteral("acFilesSortDirectionDescending"));
    QCOMPARE(settings.SortDirection, 2);
    QCOMPARE(tree.Shown().filter(QStringLiteral(".jpg")), QStringList({"c.jpg", "b.jpg", "a.jpg"}));
    OpenedEntries(menu);
    QVERIFY(tree.List.Action(QStringLiteral("acFilesSortDirectionDescending"))->isChecked());
    QVERIFY(!tree.List.Action(QStringLiteral("acFilesSortDirectionAscending"))->isChecked());
    tree.List.Trigger(QStringLiteral("acFilesSortDirectionAscending"));
    QCOMPARE(settings.SortDirection, 1);
    QCOMPARE(tree.Shown().filter(QStringLiteral(".jpg")), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    QAction *byUtc = tree.List.Action(QStringLiteral("acFilesSortTakenDateByUtc"));
    byUtc->trigger();
    QCOMPARE(settings.SortTakenDateByUtc, byUtc->isChecked());

    // A report column from a group's submenu: the field in use, marked in its submenu.
    OpenedEntries(menu);
    QMenu *group = nullptr;
    for (const QAction *entry : menu.actions())
      if (entry->menu() && entry->menu()->actions().size() > 1) group = entry->menu();
    QVERIFY(group);
    QAction *field = group->actions().last();
    const QString caption = field->text();
    const int fieldBefore = settings.SortField;
    field->trigger();
    QVERIFY(settings.SortField != fieldBefore);
    QCOMPARE(settings.SortField, tree.Panel().SortState().Field);
    QVERIFY(settings.MRUSortFields.contains(settings.SortField));
    OpenedEntries(menu);
    bool marked = false;
    for (const QAction *entry : menu.actions())
      if (entry->menu())
        for (const QAction *item : entry->menu()->actions())
          if (item->text() == caption) marked = item->isChecked() && entry->isChecked();
    QVERIFY(marked);
  }

  // The favourite folders: the current folder is added and removed, the missing ones go after a
  // question, and an entry shows its folder. A collection is no folder to add.
  void theFavouriteFoldersMenu() {
    TTreeBench tree;
    QVERIFY(tree.Make());
    QStringList &favorites = tree.List.Bench.Settings->FavoriteFolders;
    favorites.clear();
    QMenu &menu = *tree.List.Bench.Context.Menu(QStringLiteral("subFilesFoldersFavorites"));
    QAction *add = tree.List.Action(QStringLiteral("acFilesfavoriteAdd"));
    QAction *remove = tree.List.Action(QStringLiteral("acFilesfavoriteRemove"));
    QCOMPARE(OpenedEntries(menu), QStringList({"acFilesfavoriteAdd", "acFilesfavoriteRemove", "-"}));
    QVERIFY(add->isEnabled() && !remove->isEnabled());
    add->trigger();
    const QString missing = tree.List.Bench.Home.Path(QStringLiteral("unplugged"));
    favorites.append(missing);
    QCOMPARE(OpenedEntries(menu), QStringList({"acFilesfavoriteAdd", "acFilesfavoriteRemove", "-", tree.Folder, missing, "-",
                                         "acFilesFavoriteRemoveNonExistents"}));
    QVERIFY(!add->isEnabled() && remove->isEnabled());
    // The current folder is marked; a missing one cannot be chosen.
    QVERIFY(menu.actions().at(3)->isChecked() && menu.actions().at(3)->isEnabled());
    QVERIFY(!menu.actions().at(4)->isEnabled());
    // The folder tree's menu offers the same.
    QCOMPARE(OpenedEntries(*tree.List.Bench.Context.Menu(QStringLiteral("subFolderTreeFavorites"))), OpenedEntries(menu));

    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    tree.List.Trigger(QStringLiteral("acFilesFavoriteRemoveNonExistents"));
    QCOMPARE(favorites.size(), 2);
    prompter.Answer(mrYes);
    tree.List.Trigger(QStringLiteral("acFilesFavoriteRemoveNonExistents"));
    QCOMPARE(favorites, QStringList({tree.Folder}));
    QVERIFY(prompter.Requests().last().Text.startsWith(QStringLiteral("Do you really want to remove all not existing")));

    QVERIFY(tree.Panel().BrowseTo(tree.Folder + QStringLiteral("/sub")));
    OpenedEntries(menu);
    QVERIFY(!menu.actions().at(3)->isChecked());
    menu.actions().at(3)->trigger();
    QCOMPARE(tree.Current(), QStringLiteral("."));
    OpenedEntries(menu);
    remove->trigger();
    QVERIFY(favorites.isEmpty());

    tree.Panel().ShowCollection({tree.Folder + QStringLiteral("/a.jpg")});
    OpenedEntries(menu);
    QVERIFY(!add->isEnabled() && !remove->isEnabled());
  }

  // Before the list leaves its folder: a long operation makes the change wait for its end, the unsaved
  // changes may keep the list where it is, flat mode and a collection ask first. A folder change saves
  // the settings in a later turn.
  void leavingTheFolderAsksFirst() {
    struct Case {
      const char *name;
      bool busy;
      bool changesMayGo;
      bool flat;
      bool collection;
      std::optional<int> answer;  // none: not asked
      bool moved;
      bool flatAfter;
    };
    const Case cases[] = {
        {"a plain folder change", false, true, false, false, std::nullopt, true, false},
        {"while busy", true, true, false, false, std::nullopt, false, false},
        {"the changes stay", false, false, false, false, std::nullopt, false, false},
        {"flat mode left", false, true, true, false, mrYes, true, false},
        {"flat mode kept", false, true, true, false, mrNo, true, true},
        {"flat mode cancelled", false, true, true, false, mrCancel, false, true},
        {"the collection left", false, true, false, true, mrYes, true, false},
        {"the collection kept", false, true, false, true, mrNo, false, false},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      int asked = 0;
      QList<bool> saved;
      tree.List.Commands->AskSaveChanges = [&](bool offerNo, bool deferSave, bool *) {
        ++asked;
        return offerNo && deferSave && c.changesMayGo;
      };
      tree.List.Commands->SaveSettings = [&saved](bool light) { saved.append(light); };
      if (c.flat) tree.List.Trigger(QStringLiteral("acFilesFlatMode"));
      if (c.collection) tree.Panel().ShowCollection({tree.Folder + QStringLiteral("/a.jpg")});
      if (c.busy) QVERIFY2(tree.List.Bench.Busy.BeginBusy(1, QString()), c.name);
      tree.List.Bench.Timer.Unschedule(tree.List.Action(QStringLiteral("acTimerSaveFolderSettings")));
      TScriptedPrompter prompter;
      if (c.answer) prompter.Answer(*c.answer);
      asked = 0;

      const QString sub = tree.Folder + QStringLiteral("/sub");
      QVERIFY2(tree.Panel().BrowseTo(sub) == (c.moved && !c.busy), c.name);
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      QVERIFY2(asked == (c.busy || c.answer == mrCancel || (c.answer == mrNo && c.collection) ? 0 : 1), c.name);
      QAction *changePath = tree.List.Action(QStringLiteral("acTimerChangePath"));
      QVERIFY2(tree.List.Bench.Busy.Parked().contains(changePath) == c.busy, c.name);
      if (c.busy) {
        // The change runs once the operation ended.
        tree.List.Bench.Busy.EndBusy();
        changePath->trigger();
      }
      const bool moved = c.moved || c.busy;
      QVERIFY2((tree.Current() == QStringLiteral("sub")) == moved, c.name);
      if (c.flatAfter && moved) {
        QVERIFY2(tree.Scheduled("acTimerRebuildFlat"), c.name);
        tree.List.Trigger(QStringLiteral("acTimerRebuildFlat"));
      }
      QVERIFY2(tree.Panel().Model().IsFlatMode() == c.flatAfter, c.name);
      QVERIFY2(tree.List.Action(QStringLiteral("acFilesFlatMode"))->isChecked() == c.flatAfter, c.name);
      QVERIFY2(tree.Scheduled("acTimerSaveFolderSettings") == moved, c.name);
      if (moved) tree.List.Trigger(QStringLiteral("acTimerSaveFolderSettings"));
      QVERIFY2(saved == (moved ? QList<bool>{true} : QList<bool>{}), c.name);
    }
  }

  // A refresh lists the folder anew, flat in flat mode, once the unsaved changes may go.
  // A refresh lists the folder or the tree anew; the files selected and focused before stay selected
  // and focused while they are still there.
  void aRefreshListsTheFolderAnew() {
    struct Case {
      const char *name;
      bool flat;
      bool changesMayGo;
      QStringList shown;
      QString removed;  // a file deleted before the refresh
      QStringList selectedAfter;
      QString focusedAfter;
    };
    const QStringList selected = {"b.jpg", "sub/d.jpg"};
    const QString focused = QStringLiteral("sub/d.jpg");
    const Case cases[] = {
        {"a folder", false, true, {"sub", "a.jpg", "b.jpg", "c.jpg", "new.jpg"}, {}, {"b.jpg"}, "b.jpg"},
        {"the changes stay", false, false, {"sub", "a.jpg", "b.jpg", "c.jpg"}, {}, {"b.jpg"}, "b.jpg"},
        {"flat", true, true, {"sub", "a.jpg", "b.jpg", "c.jpg", "sub/d.jpg", "sub/new.jpg"}, {}, selected, focused},
        {"flat, the focused file gone", true, true, {"sub", "a.jpg", "b.jpg", "c.jpg", "sub/new.jpg"}, focused,
         {"b.jpg"}, "b.jpg"},
        {"flat, a selected file gone", true, true, {"sub", "a.jpg", "c.jpg", "sub/d.jpg", "sub/new.jpg"}, "b.jpg",
         {"sub/d.jpg"}, focused},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      if (c.flat) tree.List.Trigger(QStringLiteral("acFilesFlatMode"));
      QStringList paths;
      for (const QString &name : selected) paths.append(tree.Folder + u'/' + name);
      // Outside flat mode only b.jpg is listed; the focus then goes to it.
      QVERIFY2(tree.Panel().SelectFilesByName(paths, tree.Folder + u'/' + focused), c.name);
      tree.List.Commands->AskSaveChanges = [&c](bool, bool, bool *) { return c.changesMayGo; };
      QVERIFY2(test::WriteFile(tree.Folder + (c.flat ? QStringLiteral("/sub/new.jpg") : QStringLiteral("/new.jpg")), {}),
               c.name);
      if (!c.removed.isEmpty()) QVERIFY2(QFile::remove(tree.Folder + u'/' + c.removed), c.name);
      tree.List.Trigger(QStringLiteral("acFilesRefresh"));
      QStringList shown = tree.Shown();
      QStringList expected = c.shown;
      shown.sort();
      expected.sort();
      QVERIFY2(shown == expected, c.name);
      QStringList selectedAfter;
      for (int row = 0; row < tree.Panel().ItemRowCount(); ++row)
        if (tree.Panel().IsRowSelected(row)) selectedAfter.append(tree.Shown().at(row));
      selectedAfter.sort();
      QVERIFY2(selectedAfter == c.selectedAfter, qPrintable(selectedAfter.join(u',')));
      QVERIFY2(tree.Focused() == c.focusedAfter, qPrintable(tree.Focused()));
    }
  }

  // A rating of several files is one step of the history and one change the hosts hear of.
  void aRatingIsOneUndoStep() {
    TTreeBench tree;
    QVERIFY(!test::CopyPhotos(tree.Folder, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}).isEmpty());
    QVERIFY(tree.List.Show(tree.Folder));
    tree.List.Trigger(QStringLiteral("acFilesSelectAll"));
    tree.List.Bench.Heard.clear();
    tree.Panel().RateSelected(4);
    std::vector<TMyExplorerItem *> items;
    QVERIFY(tree.Panel().GetSelectedItems(items, true));
    QCOMPARE(int(items.size()), 2);
    for (TMyExplorerItem *item : items) QCOMPARE(item->GetImageData().GetRating(TImageDataItemType::Rating), 4);
    QCOMPARE(int(tree.List.Bench.Heard.size()), 1);
    QVERIFY(tree.List.Bench.Heard[0].What == TRecordChange::Texts);
    QCOMPARE(int(tree.List.Bench.Heard[0].Records.size()), 2);
    tree.List.Bench.History.Undo();
    for (TMyExplorerItem *item : items) QCOMPARE(item->GetImageData().GetRating(TImageDataItemType::Rating), 0);
    QVERIFY(!tree.List.Bench.History.CanUndo());
  }

  // The columns command opens the dialog on the view's page; what the dialog changed shows either
  // way, and only a confirmed change saves the settings. Without a dialog the command is hidden.
  void theColumnsCommandShowsTheDialogsChanges() {
    struct Case {
      const char *name;
      bool confirm;
      bool thumbnails;
    };
    const Case cases[] = {
        {"confirmed", true, false},
        {"cancelled", false, false},
        {"on the thumbnails", true, true},
    };
    for (const Case &c : cases) {
      TTreeBench tree;
      QVERIFY2(tree.Make(), c.name);
      QAction *columns = tree.List.Action(QStringLiteral("acFilesSetColumnsAndCaptions"));
      auto dialog = std::make_shared<TFakeColumnsDialog>();
      dialog->Confirm = c.confirm;
      tree.List.Commands->SetColumnsDialog(dialog);
      QVERIFY2(columns->isVisible(), c.name);
      QList<bool> saved;
      tree.List.Commands->SaveSettings = [&saved](bool light) { saved.append(light); };
      if (c.thumbnails) tree.List.Trigger(QStringLiteral("acFilesViewThumbnails"));
      const bool ratingShown = tree.Panel().IsFieldShown(Ord(TImageDataItemType::Rating));

      columns->trigger();
      QVERIFY2(dialog->ThumbnailPage == c.thumbnails, c.name);
      // The fake dialog changes the report's columns.
      if (!c.thumbnails) QVERIFY2(tree.Panel().IsFieldShown(Ord(TImageDataItemType::Rating)) != ratingShown, c.name);
      QVERIFY2(tree.Panel().ThumbnailSize() == 200, c.name);
      QVERIFY2(tree.List.Bench.Settings->ThumbnailSize == 200, c.name);
      QVERIFY2(saved == (c.confirm ? QList<bool>{false} : QList<bool>{}), c.name);
      tree.List.Commands->SetColumnsDialog(nullptr);
      QVERIFY2(!columns->isVisible(), c.name);
    }
  }

  // After the list was made anew the window's steps run, the list asks again before its changes are
  // dropped, and the filter is applied again in a later turn.
  void aRebuiltListRunsTheWindowsSteps() {
    TTreeBench tree;
    QVERIFY(tree.Make());
    int askedAgain = 0;
    QList<bool> rebuilt;
    tree.List.Commands->AskAgainBeforeDiscard = [&askedAgain] { ++askedAgain; };
    tree.List.Commands->AfterFilesRebuild = [&rebuilt](bool startupOptionsWait) { rebuilt.append(startupOptionsWait); };
    tree.List.Bench.Timer.Unschedule(tree.List.Action(QStringLiteral("acTimerCheckFilterApply")));
    QVERIFY(tree.Panel().BrowseTo(tree.Folder + QStringLiteral("/sub")));
    QTRY_VERIFY_WITH_TIMEOUT(askedAgain == 1, test::kUiWaitMs);
    QCOMPARE(rebuilt, QList<bool>{false});
    QVERIFY(tree.Scheduled("acTimerCheckFilterApply"));
  }
};

QUORVEL_TEST_MAIN(FileListCommandsTest)

}  // namespace quorvel
#include "FileListCommandsTest.moc"
