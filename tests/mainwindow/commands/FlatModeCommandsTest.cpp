// Flat mode and the collections built without the window, over a real list of a folder tree.
#include "mainwindow/commands/ui/FlatModeCommands.h"

#include "../../support/SharedFixtures.h"
#include "../../support/WriteFile.h"
#include "common/interaction/Prompt.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/commands/FlatScan.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/filelist/FileCounts.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvel {

namespace {

const QString kFlatMode = QStringLiteral("acFilesFlatMode");
// The tree's folder as the list shows it, and the tree in flat mode: the top folder's sub-folders and
// the images of every level.
const QStringList kTop = {"top.jpg", "x", "y", "z"};
const QStringList kTree = {"top.jpg", "x", "x/a.jpg", "y", "y/b.jpg", "y/deeper/c.jpg", "z", "z/d.jpg"};

// The host with the filter it reports its mode to, made after the tree was shown in the bench's list
// widget.
struct TFlatBench {
  bool ShowTree() {
    for (const char *file : {"top.jpg", "x/a.jpg", "x/notes.txt", "y/b.jpg", "y/deeper/c.jpg", "z/d.jpg"})
      if (!test::WriteFile(Tree + u'/' + QLatin1String(file), {})) return false;
    return Bench.BrowsePanel(Tree);
  }

  // The shown items, sorted.
  QStringList Shown() const {
    QStringList shown = Bench.Shown(Tree);
    shown.sort();
    return shown;
  }
  // -1 when the item is not shown.
  int Row(const QString &relative) const { return static_cast<int>(Bench.Shown(Tree).indexOf(relative)); }

  test::THostBench Bench;
  const QString Tree = Bench.Home.Path(QStringLiteral("tree"));
  const bool Written = ShowTree();
  QStatusBar StatusBar;
  QLabel FilesStatus;
  TFilterCommands Filter{Bench.Context};
  TFlatModeCommands Commands{Bench.Context, Filter, StatusBar, FilesStatus};
};

}  // namespace

class FlatModeCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Flat mode lists the tree below the list's folder, or with several folders selected only theirs
  // when the user says so; it is refused when the list's unsaved changes may not go or the question
  // is cancelled, and the list stays.
  void flatModeListsTheSubFoldersFiles() {
    struct Case {
      const char *name;
      QStringList selected;
      std::optional<int> answer;  // none: not asked
      bool changesMayGo;
      QStringList shown;
    };
    const Case cases[] = {
        {"the whole tree", {"top.jpg"}, std::nullopt, true, kTree},
        {"one folder selected", {"x"}, std::nullopt, true, kTree},
        {"only the selected folders", {"x", "y"}, mrYes, true, {"x/a.jpg", "y/b.jpg", "y/deeper", "y/deeper/c.jpg"}},
        {"the selected folders declined", {"x", "y"}, mrNo, true, kTree},
        {"a file among the selected folders", {"top.jpg", "x", "y"}, std::nullopt, true, kTree},
        {"cancelled", {"x", "y"}, mrCancel, true, kTop},
        {"the unsaved changes stay", {"top.jpg"}, std::nullopt, false, kTop},
    };
    for (const Case &c : cases) {
      TFlatBench flat;
      QVERIFY2(flat.Written && flat.Shown() == kTop, c.name);
      std::vector<int> rows;
      for (const QString &name : c.selected) rows.push_back(flat.Row(name));
      std::sort(rows.begin(), rows.end());
      flat.Bench.Panel->SelectRows(rows, true);
      flat.Commands.AskSaveChanges = [&c](bool, bool) { return c.changesMayGo; };
      TScriptedPrompter prompter;
      if (c.answer) prompter.Answer(*c.answer);

      flat.Bench.Context.Action(kFlatMode)->trigger();
      const bool on = c.shown != kTop;
      QVERIFY2(flat.Commands.IsOn() == on, c.name);
      QVERIFY2(flat.Bench.Context.Action(kFlatMode)->isChecked() == on, c.name);
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      QVERIFY2(flat.Shown() == c.shown, c.name);
      const QStringList files = c.shown.filter(QStringLiteral(".jpg"));
      QVERIFY2(flat.Bench.Panel->Counts().FilesTotal == files.size(), c.name);
    }
  }

  // Names others give their files show in flat mode as the folder's own list shows them: one that is
  // no UTF-8 greyed with its bytes as "\xHH" (a folder of such a name listed, not entered), one with a
  // line break whole on one line; the status line counts those that cannot be used.
  void flatModeShowsNamesAsTheFolderListDoes() {
    TFlatBench flat;
    QVERIFY(flat.Written);
    const QByteArray x = QFile::encodeName(flat.Tree + QStringLiteral("/x/"));
    for (const QByteArray &name : {QByteArray("bad\xFF.jpg"), QByteArray("line\nbreak.jpg")})
      QCOMPARE(::close(::open((x + name).constData(), O_WRONLY | O_CREAT, 0600)), 0);
    QCOMPARE(::mkdir((QFile::encodeName(flat.Tree) + "/sub\xFE").constData(), 0700), 0);
    QCOMPARE(::close(::open((QFile::encodeName(flat.Tree) + "/sub\xFE/inside.jpg").constData(), O_WRONLY | O_CREAT, 0600)), 0);
    const auto shownIn = [&flat](const QString &folder) {
      QStringList shown;
      const IFileSelection &files = flat.Bench.Context.Selection();
      for (int row = 0; row < files.ItemRowCount(); ++row) {
        const TMyExplorerItem *item = files.ItemAtRow(row);
        if (QFileInfo(item->GetFilePath()).path() != folder) continue;
        shown << item->DisplayName() + (item->NameIsText() ? QString() : QStringLiteral(" (greyed)"));
      }
      shown.sort();
      return shown;
    };
    QVERIFY(flat.Bench.Panel->BrowseTo(flat.Tree + QStringLiteral("/x")));
    const QStringList inFolder = shownIn(flat.Tree + QStringLiteral("/x"));
    QCOMPARE(inFolder, (QStringList{"a.jpg", "bad\\xFF.jpg (greyed)", "line\\nbreak.jpg"}));
    QVERIFY(flat.Bench.Panel->BrowseTo(flat.Tree));
    const QStringList top = shownIn(flat.Tree);
    QVERIFY(top.contains(QStringLiteral("sub\\xFE (greyed)")));
    flat.Bench.Context.Action(kFlatMode)->trigger();
    QVERIFY(flat.Commands.IsOn());
    QCOMPARE(shownIn(flat.Tree + QStringLiteral("/x")), inFolder);
    QCOMPARE(shownIn(flat.Tree), top);
    QVERIFY(flat.Bench.Panel->Counts().NamesNotText == 2);
    QVERIFY(BuildFilesStatusText(flat.Bench.Panel->Counts(), 0, false).endsWith(QLatin1String(" - 2 Names not UTF-8")));
  }

  // The flat scan sorts by name, whatever the list was sorted by: a sort by metadata would wait for the
  // records of the whole tree. The window hears of the sort, to store it.
  void theFlatScanSortsByName() {
    TFlatBench flat;
    QVERIFY(flat.Written);
    TFileListPanel &list = *flat.Bench.Panel;
    list.SetSortState({Ord(TImageDataItemType::ExifTakenDate), true, false});
    int told = 0;
    list.OnSortChanged = [&told] { ++told; };
    flat.Bench.Context.Action(kFlatMode)->trigger();
    QVERIFY(flat.Commands.IsOn());
    QCOMPARE(list.SortState().Field, 1);
    QVERIFY(!list.SortState().Descending);
    QCOMPARE(told, 1);
    QCOMPARE(list.ReportView()->header()->sortIndicatorSection(), 0);
    QCOMPARE(list.ReportView()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Once the records are read, as the window reads them.
    QVERIFY(list.EnsureAllDataRead());
    list.ApplySort();
    QCOMPARE(flat.Bench.Shown(flat.Tree),
             (QStringList{"x", "y", "z", "x/a.jpg", "y/b.jpg", "y/deeper/c.jpg", "z/d.jpg", "top.jpg"}));
  }

  // The folder column stands right after the name while the list is flat, and goes with flat mode.
  void theFolderColumnShowsInFlatMode() {
    TFlatBench flat;
    QVERIFY(flat.Written);
    TFileListPanel &list = *flat.Bench.Panel;
    QVERIFY(!list.Model().Columns().contains(kFolderColumnTag));
    flat.Bench.Context.Action(kFlatMode)->trigger();
    QVERIFY(flat.Commands.IsOn());
    QCOMPARE(list.Model().ColumnTag(list.ReportView()->header()->logicalIndex(1)), kFolderColumnTag);
    QCOMPARE(list.Model().headerData(list.ReportView()->header()->logicalIndex(1), Qt::Horizontal, Qt::DisplayRole),
             QVariant(QStringLiteral("Folder")));
    flat.Bench.Context.Action(kFlatMode)->trigger();
    QVERIFY(!flat.Commands.IsOn());
    QVERIFY(!list.Model().Columns().contains(kFolderColumnTag));
  }

  // Leaving flat mode shows the folder of the focused file, or the scanned folder when none is focused,
  // as a folder change would: in the history and the directory box, rebuilt as a new list. The scan
  // itself ends as every new list does.
  void leavingFlatModeShowsTheFocusedFilesFolder() {
    struct Case {
      const char *name;
      QString focused;  // empty: none
      QStringList shown;
      QString folder;  // relative to the tree
    };
    const Case cases[] = {
        {"a file deep down", "y/deeper/c.jpg", {"y/deeper/c.jpg"}, "y/deeper"},
        {"a file of a sub-folder", "x/a.jpg", {"x/a.jpg"}, "x"},
        {"nothing focused", QString(), kTop, QString()},
    };
    for (const Case &c : cases) {
      TFlatBench flat;
      QVERIFY2(flat.Written, c.name);
      TFileListPanel &list = *flat.Bench.Panel;
      int rebuilt = 0;
      QStringList roots;
      list.RunAfterFilesRebuild = [&] {
        ++rebuilt;
        list.AfterFilesRebuild();
      };
      list.OnRootChanged = [&roots](const QString &folder) { roots.append(folder); };
      flat.Bench.Context.Action(kFlatMode)->trigger();
      QVERIFY2(flat.Shown() == kTree, c.name);
      QVERIFY2(rebuilt == 1 && roots == QStringList{flat.Tree}, c.name);
      // The file focused before is focused in the flat list too.
      QVERIFY2(list.FocusedItem() && list.FocusedItem()->FileName() == QStringLiteral("top.jpg"), c.name);
      QItemSelectionModel *selection = list.ReportView()->selectionModel();
      if (c.focused.isEmpty()) selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
      else list.FocusFileByPath(flat.Tree + u'/' + c.focused);

      flat.Bench.Context.Action(kFlatMode)->trigger();
      QVERIFY2(!flat.Commands.IsOn(), c.name);
      QVERIFY2(!flat.Bench.Context.Action(kFlatMode)->isChecked(), c.name);
      QVERIFY2(flat.Shown() == c.shown, c.name);
      const QString folder = c.folder.isEmpty() ? flat.Tree : flat.Tree + u'/' + c.folder;
      QVERIFY2(rebuilt == 2 && roots.size() == 2 && roots.last() == folder, c.name);
      QVERIFY2(list.History().Current() == folder, c.name);
      QVERIFY2(list.History().Count() == (c.folder.isEmpty() ? 1 : 2), c.name);
      QTRY_COMPARE(list.DirectoryBox()->currentText(), folder);
    }
  }

  // The status line counts the folders a flat scan found images in, and with the filter on the files
  // it lets through against all of them.
  void theStatusLineCountsFoldersAndFilteredFiles() {
    struct Case {
      const char *name;
      bool flat;
      bool rawOnly;  // the file-type filter lets only raw files through
      QString status;
    };
    const Case cases[] = {
        {"a folder", false, false, "1 Images"},
        {"a folder filtered", false, true, "0/1 Images"},
        {"flat", true, false, "5 Images in 5 Directories"},
    };
    for (const Case &c : cases) {
      TFlatBench flat;
      QVERIFY2(flat.Written, c.name);
      if (c.rawOnly) {
        ChooseFileTypeFilter(flat.Filter.Filter(), TFileFormatGroupType::Raw);
        flat.Filter.AfterFilterChange(false);
      }
      if (c.flat) flat.Bench.Context.Action(kFlatMode)->trigger();
      QVERIFY2(flat.Commands.IsOn() == c.flat, c.name);
      const QString status = flat.Bench.Panel->StatusText();
      QVERIFY2(status.startsWith(c.status + u' ') || status == c.status, qPrintable(status));
      // Back in a folder the count of folders is gone.
      if (!c.flat) continue;
      flat.Bench.Context.Action(kFlatMode)->trigger();
      QVERIFY2(flat.Bench.Panel->StatusText().startsWith(QStringLiteral("1 Images ")), c.name);
    }
  }

  // With the filter on, the scan adds only the files whose names pass it: a file-type filter lists one
  // format without reading a record.
  void theFlatScanAddsOnlyFilesTheFilterLetsThrough() {
    struct Case {
      const char *name;
      std::optional<TFileFormatGroupType> fileType;  // none: the filter stays off
      QStringList shown;
    };
    QStringList all = kTree + QStringList{"x/e.cr2"};
    all.sort();
    const Case cases[] = {
        {"no filter", std::nullopt, all},
        {"JPEG only", TFileFormatGroupType::Jpeg, kTree},
        {"raw only", TFileFormatGroupType::Raw, {"x", "x/e.cr2", "y", "z"}},
    };
    for (const Case &c : cases) {
      TFlatBench flat;
      QVERIFY2(flat.Written && test::WriteFile(flat.Tree + QStringLiteral("/x/e.cr2"), {}), c.name);
      if (c.fileType) {
        ChooseFileTypeFilter(flat.Filter.Filter(), *c.fileType);
        flat.Filter.AfterFilterChange(false);
        QVERIFY2(flat.Filter.Filter().Enabled, c.name);
      }
      flat.Bench.Context.Action(kFlatMode)->trigger();
      QVERIFY2(flat.Commands.IsOn(), c.name);
      QVERIFY2(flat.Shown() == c.shown, c.name);
      const TFileCounts &counts = flat.Bench.Panel->Counts();
      QVERIFY2(counts.FilesTotal == c.shown.filter(QStringLiteral(".")).size(), c.name);
      QVERIFY2(counts.FilesLoaded == 0, c.name);
    }
  }

  // A collection, handed over or named in the data folder, takes the list's place on the next turn of
  // the deferred commands; a file listed before and after keeps its unsaved changes. A collection that
  // does not exist is not opened, nor is a file that a stored name with a folder in it points to.
  void aCollectionKeepsTheChangesOfTheFilesItListsAgain() {
    struct Case {
      const char *name;
      QString collection;  // empty: the files handed over
      const char *stored;  // where the collection file lies in the data folder, if anywhere
      bool opened;
    };
    const Case cases[] = {
        {"handed over", QString(), nullptr, true},
        {"named", QStringLiteral("Trip"), "collections/Trip.txt", true},
        {"no such collection", QStringLiteral("Trip"), nullptr, false},
        {"outside the collections folder", QStringLiteral("../Trip"), "Trip.txt", false},
        {"in a sub-folder", QStringLiteral("sub/Trip"), "collections/sub/Trip.txt", false},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString photos = bench.Home.Path(QStringLiteral("photos"));
      const QStringList x = test::CopyPhotos(photos + QStringLiteral("/x"), {QStringLiteral("a.jpg")});
      const QStringList y = test::CopyPhotos(photos + QStringLiteral("/y"), {QStringLiteral("b.jpg")});
      QVERIFY2(!x.isEmpty() && !y.isEmpty() && bench.BrowsePanel(photos + QStringLiteral("/x")), c.name);
      const TImageDataPtr before = bench.Panel->FocusFileByPath(x[0])->GetImageDataPtr();
      before->EnsureLoaded();
      before->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Rome")));
      QStatusBar statusBar;
      QLabel filesStatus;
      TFilterCommands filter(bench.Context);
      TFlatModeCommands commands(bench.Context, filter, statusBar, filesStatus);
      // The collections folder exists, so that "collections/../Trip.txt" resolves.
      QVERIFY2(QDir().mkpath(bench.Settings->DataFolder() + QStringLiteral("collections")), c.name);
      if (c.stored) {
        const QString file = bench.Settings->DataFolder() + QString::fromUtf8(c.stored);
        QVERIFY2(QDir().mkpath(QFileInfo(file).path()), c.name);
        QVERIFY2(test::WriteFile(file, (x[0] + QStringLiteral("\r\n") + y[0]).toUtf8()), c.name);
      }

      if (c.collection.isEmpty()) commands.ShowFilesLater(x + y);
      else QVERIFY2(commands.OpenCollection(c.collection) == c.opened, c.name);
      QAction *rebuild = bench.Context.Action(QStringLiteral("acTimerRebuildCollection"));
      QVERIFY2(bench.Timer.IsScheduled(rebuild) == c.opened, c.name);
      if (c.opened) rebuild->trigger();

      QVERIFY2(bench.Shown(photos) == (c.opened ? QStringList{"x/a.jpg", "y/b.jpg"} : QStringList{"x/a.jpg"}), c.name);
      QVERIFY2(bench.Settings->CurrentCollection == (c.opened ? c.collection : QString()), c.name);
      const TImageDataPtr after = bench.Panel->FocusFileByPath(x[0])->GetImageDataPtr();
      QVERIFY2(after != before || !c.opened, c.name);
      QVERIFY2(after->HasChanges(), c.name);
      QVERIFY2(after->GetValue(TImageDataItemType::IptcCity).ToString() == QStringLiteral("Rome"), c.name);
    }
  }

  // A collection chosen in the collections menu is the one the deferred rebuild shows, then and at any
  // later rebuild, under its name; the menu marks the current one.
  void aCollectionChosenInTheMenuIsTheOneRebuilt() {
    test::THostBench bench;
    const QString photos = bench.Home.Path(QStringLiteral("photos"));
    const QStringList x = test::CopyPhotos(photos + QStringLiteral("/x"), {QStringLiteral("a.jpg")});
    const QStringList y = test::CopyPhotos(photos + QStringLiteral("/y"), {QStringLiteral("b.jpg")});
    QVERIFY(!x.isEmpty() && !y.isEmpty() && bench.BrowsePanel(photos + QStringLiteral("/x")));
    const QString folder = bench.Settings->DataFolder() + QStringLiteral("collections/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(test::WriteFile(folder + QStringLiteral("Trip.txt"), x[0].toUtf8()));
    QVERIFY(test::WriteFile(folder + QStringLiteral("Walk.txt"), y[0].toUtf8()));
    QStatusBar statusBar;
    QLabel filesStatus;
    TFilterCommands filter(bench.Context);
    TFlatModeCommands commands(bench.Context, filter, statusBar, filesStatus);
    QAction *rebuild = bench.Context.Action(QStringLiteral("acTimerRebuildCollection"));
    QVERIFY(commands.OpenCollection(QStringLiteral("Trip")));
    rebuild->trigger();
    QCOMPARE(bench.Shown(photos), QStringList{QStringLiteral("x/a.jpg")});

    QMenu *menu = bench.Context.Menu(QStringLiteral("subFilesCollections"));
    QVERIFY(menu);
    Q_EMIT menu->aboutToShow();
    QStringList entries;
    QAction *walk = nullptr;
    for (QAction *entry : menu->actions()) {
      entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
      if (entry->text() == QStringLiteral("Walk")) walk = entry;
    }
    QCOMPARE(entries, (QStringList{QStringLiteral("Walk"), QStringLiteral("Trip *")}));
    walk->trigger();
    QVERIFY(bench.Timer.IsScheduled(rebuild));
    QCOMPARE(bench.Settings->CurrentCollection, QStringLiteral("Walk"));

    for (int run = 0; run < 2; ++run) {
      rebuild->trigger();
      QCOMPARE(bench.Shown(photos), QStringList{QStringLiteral("y/b.jpg")});
      QCOMPARE(bench.Settings->CurrentCollection, QStringLiteral("Walk"));
    }
  }

  // A collection shown in part says so in a box once its list is there: the lines its file held past
  // the bound and the photos it names that are not there (a file of another type is no photo the list
  // would show). A rebuild of the same collection tells nothing new; a collection shown whole tells
  // nothing.
  void aCollectionShownInPartTellsWhatWasLeftOut() {
    test::THostBench bench;
    const QString photos = bench.Home.Path(QStringLiteral("photos"));
    const QStringList x = test::CopyPhotos(photos + QStringLiteral("/x"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QVERIFY(x.size() == 2 && bench.BrowsePanel(photos + QStringLiteral("/x")));
    const QString folder = bench.Settings->DataFolder() + QStringLiteral("collections/");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(test::WriteFile(folder + QStringLiteral("Trip.txt"),
                            x[0].toUtf8() + "\n" + QByteArray(kMaxCollectionLineBytes + 1, 'x') + "\n" +
                                photos.toUtf8() + "/gone.jpg\n" + photos.toUtf8() + "/notes.txt\n"));
    QVERIFY(test::WriteFile(folder + QStringLiteral("Walk.txt"), x[1].toUtf8()));
    QStatusBar statusBar;
    QLabel filesStatus;
    TFilterCommands filter(bench.Context);
    TFlatModeCommands commands(bench.Context, filter, statusBar, filesStatus);
    QAction *rebuild = bench.Context.Action(QStringLiteral("acTimerRebuildCollection"));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    QVERIFY(commands.OpenCollection(QStringLiteral("Trip")));
    rebuild->trigger();
    QCOMPARE(bench.Shown(photos), QStringList{QStringLiteral("x/a.jpg")});
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests()[0].Kind, mtWarning);
    QCOMPARE(prompter.Requests()[0].Text,
             QStringLiteral("The collection \"Trip\" is not shown whole: lines longer than 16 KiB (1), 1 listed photos "
                            "not found."));
    rebuild->trigger();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(commands.OpenCollection(QStringLiteral("Walk")));
    rebuild->trigger();
    QCOMPARE(bench.Shown(photos), QStringList{QStringLiteral("x/b.jpg")});
    QCOMPARE(prompter.Requests().size(), 1);
  }
};

QUORVEL_TEST_MAIN(FlatModeCommandsTest)

}  // namespace quorvel
#include "FlatModeCommandsTest.moc"
