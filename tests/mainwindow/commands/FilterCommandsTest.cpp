// The filter's commands built without the window, over a real list of copied photos: a.jpg and c.jpg
// without a position, b.jpg and d.jpg with one.
#include "mainwindow/commands/ui/FilterCommands.h"

#include "../../support/SharedFixtures.h"
#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/FileCounts.h"
#include "search/FileFilter.h"
#include "search/ImageSearch.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

namespace quorvel {

namespace {

const QString kShowFilled = QStringLiteral("acFilesFilterGeocodedShowFilled");
const QString kShowEmpties = QStringLiteral("acFilesFilterGeocodedShowEmpties");
const QString kFilterOn = QStringLiteral("acFilesFilterEnabled");
const QString kChangedOnly = QStringLiteral("acFilesShowChangedOnly");
const QStringList kAll = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                          QStringLiteral("d.jpg")};

// The four photos in the bench's list widget; false when they could not be copied or shown.
bool ShowPhotos(test::THostBench &bench, const QString &folder) {
  const QStringList placed = {QStringLiteral("b.jpg"), QStringLiteral("d.jpg")};
  return !test::CopyPhotos(folder, {QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}).isEmpty() &&
         !test::CopyPhotos(folder, placed, QStringLiteral("GPS.jpg")).isEmpty() && bench.BrowsePanel(folder) &&
         bench.Panel->ItemRowCount() == kAll.size();
}

// Focuses the file and gives its record.
TImageDataPtr FocusRecord(test::THostBench &bench, const QString &folder, const QString &name) {
  return bench.Panel->FocusFileByPath(QDir(folder).filePath(name))->GetImageDataPtr();
}

// A condition that cannot judge a record, as one on a value that fails to be read.
class TFailingCondition : public TCustomImageSearchItem {
 public:
  using TCustomImageSearchItem::TCustomImageSearchItem;
  QByteArray GetText() override { return "failing"; }
  void ParseText(const QByteArray &) override {}
  int GetKind() const override { return SearchKindText; }
  bool NeedsMetadata() const override { return true; }
  void SetDefaults() override {}
  void Clear() override {}
  bool MatchImage(TImageData *) override { throw Error(QStringLiteral("the value cannot be read")); }
};

}  // namespace

class FilterCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The quick filters and the show-changed commands hide files; the list, its counts and the mode
  // label follow, and a filter on the records reads every record first. c.jpg holds an unsaved change.
  void theFilterHidesFilesAndTheCountsFollow() {
    struct Case {
      const char *name;
      QStringList commands;
      QStringList shown;
      bool filterOn;
      bool allRead;
    };
    const Case cases[] = {
        {"with a position", {kShowFilled}, {"b.jpg", "d.jpg"}, true, true},
        {"without a position", {kShowEmpties}, {"a.jpg", "c.jpg"}, true, true},
        {"the other position replaces the first", {kShowFilled, kShowEmpties}, {"a.jpg", "c.jpg"}, true, true},
        {"chosen again", {kShowFilled, kShowFilled}, kAll, false, true},
        {"reset", {kShowFilled, QStringLiteral("acFilesFilterReset")}, kAll, false, true},
        {"switched off", {kShowFilled, kFilterOn}, kAll, false, true},
        {"changed only", {kChangedOnly}, {"c.jpg"}, false, false},
        {"unchanged only", {QStringLiteral("acFilesShowUnchangedOnly")}, {"a.jpg", "b.jpg", "d.jpg"}, false, false},
        {"changed within the filter", {kShowEmpties, kChangedOnly}, {"c.jpg"}, true, true},
        {"changed and unchanged again", {kChangedOnly, QStringLiteral("acFilesShowChangedAndUnchanged")}, kAll, false,
         false},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString folder = bench.Home.Path(QStringLiteral("photos"));
      QVERIFY2(ShowPhotos(bench, folder), c.name);
      const TImageDataPtr changed = FocusRecord(bench, folder, QStringLiteral("c.jpg"));
      changed->EnsureLoaded();
      changed->SetValue(TImageDataItemType::Rating, Variant(qint32(4)));
      TFilterCommands commands(bench.Context);

      for (const QString &command : c.commands) bench.Context.Action(command)->trigger();
      QVERIFY2(bench.Shown(folder) == c.shown, c.name);
      const TFileCounts &counts = bench.Panel->Counts();
      QVERIFY2(counts.FilesTotal == kAll.size(), c.name);
      QVERIFY2(counts.VisibleFiles == c.shown.size(), c.name);
      QVERIFY2(counts.VisibleUnsaved == (c.shown.contains(QStringLiteral("c.jpg")) ? 1 : 0), c.name);
      QVERIFY2(counts.AllLoaded == c.allRead, c.name);
      QVERIFY2(bench.Context.Action(kFilterOn)->isChecked() == c.filterOn, c.name);
      const QLabel *label = bench.Panel->findChild<QLabel *>(QStringLiteral("lblFilterFlatModeInfo"));
      QVERIFY2(label->text().isEmpty() == (!c.filterOn && c.shown == kAll), c.name);
    }
  }

  // Under the filter without a position, shown files get one, each focused in turn: a change waits
  // until the filter is applied to the changes, a saved file is filtered at once; a focused file that
  // goes hands the focus and the selection to the nearest file before it, else after it.
  void aChangedFileWaitsForTheFilterASavedOneGoesAtOnce() {
    struct Case {
      const char *name;
      std::vector<std::pair<QString, TRecordChange>> placed;
      bool applyToChanges;
      QStringList shown;
      QString focused;
    };
    const Case cases[] = {
        {"changed", {{"c.jpg", TRecordChange::Position}}, false, {"a.jpg", "c.jpg"}, "c.jpg"},
        {"changed, then applied to the changes", {{"c.jpg", TRecordChange::Position}}, true, {"a.jpg"}, "a.jpg"},
        {"saved", {{"c.jpg", TRecordChange::Saved}}, false, {"a.jpg"}, "a.jpg"},
        {"the first file saved", {{"a.jpg", TRecordChange::Saved}}, false, {"c.jpg"}, "c.jpg"},
        {"one changed, another saved", {{"a.jpg", TRecordChange::Position}, {"c.jpg", TRecordChange::Saved}}, false,
         {"a.jpg"}, "a.jpg"},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString folder = bench.Home.Path(QStringLiteral("photos"));
      QVERIFY2(ShowPhotos(bench, folder), c.name);
      TFilterCommands commands(bench.Context);
      bench.Context.Action(kShowEmpties)->trigger();
      QVERIFY2(bench.Shown(folder) == (QStringList{"a.jpg", "c.jpg"}), c.name);

      for (const auto &[name, what] : c.placed) {
        const TImageDataPtr record = FocusRecord(bench, folder, name);
        record->SetPosition(false, 0, 48.1, 11.5, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
        bench.Context.RecordsChanged({{record}, what, {}});
      }
      if (c.applyToChanges) bench.Context.Action(QStringLiteral("acFilesUpdateFilterAfterChanges"))->trigger();
      QVERIFY2(bench.Shown(folder) == c.shown, c.name);
      QVERIFY2(bench.Panel->Counts().VisibleFiles == c.shown.size(), c.name);
      const TMyExplorerItem *focused = bench.Panel->FocusedItem();
      QVERIFY2(focused->FileName() == c.focused, c.name);
      QVERIFY2(bench.Panel->IsRowSelected(bench.Panel->RowOfItem(focused)), c.name);
    }
  }

  // The reference points of the filter's conditions (the map's marker among them, which the map page is
  // asked for in an event loop that holds the user's input back) are asked for only while the filter is
  // on: every saved file is filtered again, and a long save held the input to its end.
  void theMapIsAskedForItsMarkerOnlyWhileTheFilterIsOn() {
    for (const bool on : {false, true}) {
      const char *name = on ? "on" : "off";
      test::THostBench bench;
      const QString folder = bench.Home.Path(QStringLiteral("photos"));
      QVERIFY2(ShowPhotos(bench, folder), name);
      TFilterCommands commands(bench.Context);
      int asked = 0;
      commands.ReferencePoints = [&asked] {
        ++asked;
        return TImageSearchReferencePoints();
      };
      if (on) bench.Context.Action(kShowEmpties)->trigger();
      QVERIFY2(bench.Context.Action(kFilterOn)->isChecked() == on, name);
      asked = 0;
      const TImageDataPtr record = FocusRecord(bench, folder, QStringLiteral("c.jpg"));
      bench.Context.RecordsChanged({{record}, TRecordChange::Saved, {}});
      QVERIFY2((asked > 0) == on, name);
    }
  }

  // A file the filter cannot judge keeps its place; after a save the error log names it and the reason,
  // while applying the filter to the changes leaves the log alone.
  void aSavedFileTheFilterCannotJudgeStaysAndIsLogged() {
    for (const bool saved : {true, false}) {
      const char *name = saved ? "saved" : "applied to the changes";
      test::THostBench bench;
      const QString folder = bench.Home.Path(QStringLiteral("photos"));
      QVERIFY2(ShowPhotos(bench, folder), name);
      TFilterCommands commands(bench.Context);
      bench.Context.Action(kShowEmpties)->trigger();
      TImageSearchItemsGroup *custom = commands.Filter().GetGroup(TFileFilter::CustomGroup);
      custom->Items.push_back(new TFailingCondition(custom));
      custom->SetEnabled(true);
      QTemporaryDir logFolder;
      const QString logFile = logFolder.filePath(QStringLiteral("quorvel.log"));
      {
        TQelLogger logger(logFile);
        logger.SetCategoryEnabled(lcError, true);
        logger.SetActive(true);
        GLogger = &logger;
        const TImageDataPtr record = FocusRecord(bench, folder, QStringLiteral("c.jpg"));
        record->SetPosition(false, 0, 48.1, 11.5, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
        bench.Context.RecordsChanged({{record}, saved ? TRecordChange::Saved : TRecordChange::Position, {}});
        if (!saved) bench.Context.Action(QStringLiteral("acFilesUpdateFilterAfterChanges"))->trigger();
        GLogger = nullptr;
      }
      QVERIFY2(bench.Shown(folder) == (QStringList{"a.jpg", "c.jpg"}), name);
      QFile file(logFile);
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      const QString log = QString::fromUtf8(file.readAll());
      const QString line = QStringLiteral("[ERROR] procedure TfrmQuorvelMain.UpdateFilterOnFile(AFile: TMyExplorerItem): ") +
                           QDir(folder).filePath(QStringLiteral("c.jpg"));
      QVERIFY2(log.contains(line) == saved, qPrintable(log));
      QVERIFY2(log.contains(QStringLiteral("the value cannot be read")) == saved, qPrintable(log));
    }
  }

  // Files that a filter hid and shows again go back to their places in the list's sort, however the
  // folder listed them. b.jpg is rated 1 and d.jpg 2, both unsaved; a.jpg and c.jpg are unrated.
  void filesComingBackKeepTheSort() {
    struct Case {
      const char *name;
      TFileListSortState sort;
      QStringList commands;
      QStringList sorted;
      QStringList shownBetween;
    };
    const int rating = Ord(TImageDataItemType::Rating);
    const Case cases[] = {
        {"name descending, with a position", {1, true, false}, {kShowFilled, kFilterOn},
         {"d.jpg", "c.jpg", "b.jpg", "a.jpg"}, {"d.jpg", "b.jpg"}},
        {"name descending, without a position", {1, true, false}, {kShowEmpties, kFilterOn},
         {"d.jpg", "c.jpg", "b.jpg", "a.jpg"}, {"c.jpg", "a.jpg"}},
        {"rating, with a position", {rating, false, false}, {kShowFilled, kFilterOn},
         {"a.jpg", "c.jpg", "b.jpg", "d.jpg"}, {"b.jpg", "d.jpg"}},
        {"rating descending, reset", {rating, true, false}, {kShowEmpties, QStringLiteral("acFilesFilterReset")},
         {"d.jpg", "b.jpg", "c.jpg", "a.jpg"}, {"c.jpg", "a.jpg"}},
        {"rating, changed only and back", {rating, false, false},
         {kChangedOnly, QStringLiteral("acFilesShowChangedAndUnchanged")}, {"a.jpg", "c.jpg", "b.jpg", "d.jpg"},
         {"b.jpg", "d.jpg"}},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QString folder = bench.Home.Path(QStringLiteral("photos"));
      QVERIFY2(ShowPhotos(bench, folder), c.name);
      for (const QString &name : kAll) FocusRecord(bench, folder, name)->EnsureLoaded();
      FocusRecord(bench, folder, QStringLiteral("b.jpg"))->SetValue(TImageDataItemType::Rating, Variant(qint32(1)));
      FocusRecord(bench, folder, QStringLiteral("d.jpg"))->SetValue(TImageDataItemType::Rating, Variant(qint32(2)));
      // The sort by a record's value waits until every record is read.
      bench.Panel->RecountFiles();
      QVERIFY2(bench.Panel->AllRecordsRead(), c.name);
      bench.Panel->SetSortState(c.sort);
      QVERIFY2(bench.Shown(folder) == c.sorted, c.name);
      TFilterCommands commands(bench.Context);

      bench.Context.Action(c.commands[0])->trigger();
      QVERIFY2(bench.Shown(folder) == c.shownBetween, c.name);
      bench.Context.Action(c.commands[1])->trigger();
      QVERIFY2(bench.Shown(folder) == c.sorted,
               qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), bench.Shown(folder).join(u' '))));
    }
  }
};

QUORVEL_TEST_MAIN(FilterCommandsTest)

}  // namespace quorvel
#include "FilterCommandsTest.moc"
