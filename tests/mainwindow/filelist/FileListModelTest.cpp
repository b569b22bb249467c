#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "common/text/TextTools.h"
#include "common/values/DateTimeValue.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/filelist/FileListSort.h"
#include "mainwindow/filelist/ShownNames.h"

#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageDataRefreshThread.h"
#include "support/WriteFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {
namespace {

// Lets queued calls and file-system notices arrive until the condition holds (or 20 s are up).
bool WaitFor(const std::function<bool()> &condition) {
  const QDeadlineTimer deadline(20000);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

void Touch(const QString &path, const QByteArray &bytes = QByteArray()) { ASSERT_TRUE(test::WriteFile(path, bytes)); }

QStringList Names(const TFileListModel &model) {
  QStringList names;
  for (int row = 0; row < model.ItemCount(); ++row) names.append(model.Item(row)->FileName());
  return names;
}

using test::Fixture;

// The program's one refresh thread, for tests that read records in the background.
struct RefreshThread {
  RefreshThread() { GRefreshThreads().push_back(std::make_shared<TImageDataRefreshThread>()); }
  ~RefreshThread() { GRefreshThreads().clear(); }
};

TEST(FileListModel, ListsFoldersAndKnownFilesOnly) {
  QTemporaryDir root;
  for (const char *name : {"a.jpg", "B.JPG", "notes.txt", "noext", ".hidden.jpg", "x.crw", "x.thm", "y.thm",
                           "sub/c.jpg", ".hiddendir/d.jpg", "odd.tiff"})
    Touch(root.filePath(name));
  ASSERT_TRUE(QFile::link(root.filePath("a.jpg"), root.filePath("link.jpg")));
  ASSERT_TRUE(QFile::link(root.filePath("gone.jpg"), root.filePath("broken.jpg")));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  EXPECT_EQ(Names(model), QStringList({"sub", "B.JPG", "a.jpg", "link.jpg", "odd.tiff", "x.crw", "y.thm"}));
  EXPECT_TRUE(model.Item(0)->IsFolder());
  EXPECT_FALSE(HasImageData(model.Item(0)));
  EXPECT_TRUE(HasImageData(model.Item(1)));
  EXPECT_EQ(model.RootFolder(), root.path());
  EXPECT_FALSE(model.IsCollectionMode());
  EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), PlainToolTip(root.filePath("sub")));
}

// Names others give their files: one that is no UTF-8 is shown whole, its bytes that are no text as
// "\xHH", and marked so that nothing can choose or open it (its text names no file); one with a line
// break is shown whole on one line and opens as any other. A change of the folder keeps both.
TEST(FileListModel, NamesThatAreNoTextOrHoldALineBreakAreShownWhole) {
  QTemporaryDir root;
  const QByteArray folder = QFile::encodeName(root.path());
  ASSERT_TRUE(test::WriteFile(QFile::decodeName(folder + "/ok.jpg"), "ok"));
  QFile bad;
  ASSERT_TRUE(bad.open(::open((folder + "/bad\xFF\xFEname.jpg").constData(), O_WRONLY | O_CREAT, 0600),
                       QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
  bad.write("bad");
  bad.close();
  ASSERT_EQ(::close(::open((folder + "/notes\xFF.txt").constData(), O_WRONLY | O_CREAT, 0600)), 0);
  ASSERT_EQ(::mkdir((folder + "/sub\xFE").constData(), 0700), 0);
  ASSERT_TRUE(test::WriteFile(root.filePath(QStringLiteral("line\nbreak.jpg")), "lb"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  const auto shown = [&] {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names.append(model.data(model.index(row, 0), Qt::DisplayRole).toString());
    return names;
  };
  const QStringList expected{"sub\\xFE", "bad\\xFF\\xFEname.jpg", "line\\nbreak.jpg", "ok.jpg"};
  ASSERT_EQ(shown(), expected);
  for (const int row : {0, 1}) {
    SCOPED_TRACE(row);
    const TMyExplorerItem *item = model.Item(row);
    EXPECT_FALSE(item->NameIsText());
    EXPECT_FALSE(HasImageData(item));
    EXPECT_FALSE(item->HasRecord());
    EXPECT_EQ(model.flags(model.index(row, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model.data(model.index(row, 0), Qt::ToolTipRole).toString(), PlainToolTip(NameNotTextHint(row == 0)));
  }
  EXPECT_TRUE(model.Item(0)->IsFolder());
  EXPECT_EQ(model.Item(1)->GetFileSize(), 3);
  // The status line says how many of the names cannot be used; they are no images it counts.
  const TFileCounts counts = CountFiles(model, nullptr, nullptr);
  EXPECT_EQ(counts.NamesNotText, 2);
  EXPECT_EQ(counts.FilesTotal, 2);
  const TMyExplorerItem *lineBreak = model.Item(2);
  EXPECT_TRUE(HasImageData(lineBreak));
  EXPECT_EQ(lineBreak->GetFilePath(), root.filePath(QStringLiteral("line\nbreak.jpg")));
  EXPECT_TRUE(model.flags(model.index(2, 0)) & Qt::ItemIsSelectable);

  Touch(root.filePath("new.jpg"));
  model.Refresh();
  EXPECT_EQ(shown(), expected + QStringList{"new.jpg"});
}

// A link is what it points at: a link to a folder is listed among the folders, and a change of the
// folder keeps to the same rules.
TEST(FileListModel, LinksToFoldersAreFolders) {
  QTemporaryDir root;
  QTemporaryDir elsewhere;
  Touch(root.filePath("a.jpg"));
  Touch(root.filePath("Sub/b.jpg"));
  ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath("linked")));
  ASSERT_TRUE(QFile::link(root.filePath("gone"), root.filePath("broken")));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  EXPECT_EQ(Names(model), QStringList({"linked", "Sub", "a.jpg"}));
  EXPECT_TRUE(model.Item(0)->IsFolder());
  EXPECT_EQ(model.Item(0)->GetFilePath(), root.filePath("linked"));

  ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath("again")));
  model.Refresh();
  EXPECT_EQ(Names(model), QStringList({"linked", "Sub", "a.jpg", "again"}));
  EXPECT_TRUE(model.Item(3)->IsFolder());
}

TEST(FileListModel, AFolderChangeAddsAndRemovesSingleItems) {
  QTemporaryDir root;
  Touch(root.filePath("a.jpg"));
  Touch(root.filePath("b.jpg"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  QStringList removed;
  model.OnItemRemoving = [&](TMyExplorerItem &item) { removed.append(item.FileName()); };
  model.SetRootFolder(root.path());
  ASSERT_EQ(model.ItemCount(), 2);
  const int idOfA = model.Item(0)->Id;
  TImageData *recordOfA = &model.Item(0)->GetImageData();

  Touch(root.filePath("c.jpg"));
  Touch(root.filePath("c.txt"));
  ASSERT_TRUE(WaitFor([&] { return model.ItemCount() == 3; }));
  ASSERT_TRUE(QFile::remove(root.filePath("b.jpg")));
  ASSERT_TRUE(WaitFor([&] { return model.ItemCount() == 2; }));
  EXPECT_EQ(Names(model), QStringList({"a.jpg", "c.jpg"}));
  EXPECT_EQ(removed, QStringList({"b.jpg"}));
  // The item that stayed keeps its record.
  EXPECT_EQ(model.Item(0)->Id, idOfA);
  EXPECT_EQ(&model.Item(0)->GetImageData(), recordOfA);
  EXPECT_EQ(model.ItemById(idOfA), model.Item(0));
  EXPECT_EQ(model.ItemById(model.Item(1)->Id), model.Item(1));
}

// A file whose record holds a change and that the folder's watcher finds gone: put back within a moment
// (as ExifTool puts a file aside while it writes its new copy), its item stays with its record and
// nothing is said; gone for good, its item stays too, missing, with the change, and the user is told
// once. Back again, it is listed as before, once.
TEST(FileListModel, AChangedFileThatGoesKeepsItsItem) {
  using T = TImageDataItemType;
  RefreshThread thread;
  QTemporaryDir root;
  const QStringList files = test::CopyPhotos(root.path(), {"a.jpg", "b.jpg"});
  ASSERT_EQ(files.size(), 2);
  TFileFormatGroups formats;
  TFileListModel model(formats);
  std::vector<TChangesAffected> told;
  model.OnChangesAffected = [&told](const TChangesAffected &affected) { told.push_back(affected); };
  model.SetRootFolder(root.path());
  ASSERT_EQ(model.ItemCount(), 2);
  TMyExplorerItem *item = model.Item(0);
  const TImageDataPtr record = item->GetImageDataPtr();
  ASSERT_TRUE(WaitFor([&] { return record->IsLoaded(); }));
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("mine")));
  const auto stays = [&] {
    const std::vector<TMyExplorerItem *> items = model.ItemsOfPath(files[0]);
    return items.size() == 1 && items.front() == item && item->GetImageDataPtr() == record && record->HasChanges();
  };

  // The unchanged file's item leaving shows that the watcher looked while the other was away.
  ASSERT_TRUE(QFile::rename(files[0], files[0] + QStringLiteral("_original")));
  ASSERT_TRUE(QFile::remove(files[1]));
  ASSERT_TRUE(WaitFor([&] { return model.ItemCount() == 1; }));
  ASSERT_TRUE(QFile::rename(files[0] + QStringLiteral("_original"), files[0]));
  // Longer than a file has to come back in.
  const QDeadlineTimer settled(3000);
  WaitFor([&settled] { return settled.hasExpired(); });
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(stays());
  EXPECT_FALSE(item->Missing);

  ASSERT_TRUE(QFile::remove(files[0]));
  ASSERT_TRUE(WaitFor([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Gone, QStringList{files[0]});
  EXPECT_TRUE(told[0].Replaced.isEmpty() && told[0].Overwritten.isEmpty());
  EXPECT_TRUE(stays());
  EXPECT_TRUE(item->Missing);
  EXPECT_EQ(record->GetValue(T::IptcCaption).ToString(), QStringLiteral("mine"));

  ASSERT_FALSE(test::CopyPhotos(root.path(), {"a.jpg"}).isEmpty());
  ASSERT_TRUE(WaitFor([&] { return !item->Missing; }));
  EXPECT_TRUE(stays());
  EXPECT_EQ(model.ItemCount(), 1);
  EXPECT_EQ(told.size(), 1u);
}

// More files than two slices hold; each slice of a SlicedModel ends after kListSliceEntries entries.
constexpr int kSlicedFiles = 2 * TFileListModel::kListSliceEntries + 7;
QString SlicedName(int i) { return QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0')); }

// A model listing in slices of a fixed count of entries, which counts the listings it finishes.
struct SlicedModel {
  TFileFormatGroups formats;
  TFileListModel model{formats};
  int listed = 0;
  SlicedModel() {
    model.SetListSlice(std::chrono::milliseconds(0), TFileListModel::kListSliceEntries);
    model.OnListed = [this] { ++listed; };
  }
};

// A folder larger than a slice of time: the first slice is in the list at once, the others follow on
// the next turns of the event loop in the listing's order; a look at the folder meanwhile waits for
// the end (else the entries still to come would be listed twice), and another folder ends the listing.
TEST(FileListModel, ALargeFolderIsListedInSlices) {
  QTemporaryDir root;
  const int files = kSlicedFiles;
  for (int i = 0; i < files; ++i) Touch(root.filePath(SlicedName(i)));
  ASSERT_TRUE(QDir(root.path()).mkdir("zsub"));
  SlicedModel sliced;
  TFileListModel &model = sliced.model;
  const int &listed = sliced.listed;
  model.SetRootFolder(root.path());
  EXPECT_TRUE(model.IsListing());
  EXPECT_EQ(model.ItemCount(), TFileListModel::kListSliceEntries);
  EXPECT_EQ(model.Item(0)->FileName(), "zsub") << "folders first";

  Touch(root.filePath("late.jpg"));
  model.Refresh();
  EXPECT_EQ(model.ItemCount(), TFileListModel::kListSliceEntries);
  ASSERT_TRUE(WaitFor([&] { return listed == 1; }));
  EXPECT_FALSE(model.IsListing());
  const QStringList names = Names(model);
  ASSERT_EQ(names.size(), files + 2);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names.at(1), "p00000.jpg");
  EXPECT_EQ(names.at(files), SlicedName(files - 1));
  EXPECT_EQ(names.last(), "late.jpg");

  model.SetRootFolder(root.path());
  ASSERT_TRUE(model.IsListing());
  model.SetRootFolder(root.filePath("zsub"));
  EXPECT_FALSE(model.IsListing());
  QCoreApplication::processEvents();
  EXPECT_EQ(model.ItemCount(), 0);
  EXPECT_EQ(listed, 1) << "an ended listing tells nothing";
}

// Files that appear or vanish while a folder is listed in slices: every file there at the end is in
// the list once, those of the first look in its order with the newcomers after them, and none that
// went is left, whether it went before or after its slice.
TEST(FileListModel, ASlicedListingFollowsFilesThatComeAndGo) {
  const int files = kSlicedFiles;
  struct Case {
    const char *what;
    QStringList added;
    QList<int> removed;
  };
  const Case cases[] = {
      {"a file added amid the names still to come", {"p00100a.jpg"}, {}},
      {"a file added before the listed names", {"a.jpg"}, {}},
      {"a file still to come vanishes", {}, {files - 1}},
      {"a listed file vanishes", {}, {3}},
      {"files come and go on both sides", {"a.jpg", "p00100a.jpg"}, {0, 3, 100, files - 1}},
  };
  for (const Case &c : cases) {
    QTemporaryDir root;
    QStringList expected;
    for (int i = 0; i < files; ++i) {
      Touch(root.filePath(SlicedName(i)));
      if (!c.removed.contains(i)) expected << SlicedName(i);
    }
    expected << c.added;
    SlicedModel sliced;
    TFileListModel &model = sliced.model;
    model.SetRootFolder(root.path());
    ASSERT_TRUE(model.IsListing()) << c.what;
    for (const QString &added : c.added) Touch(root.filePath(added));
    for (int i : c.removed) ASSERT_TRUE(QFile::remove(root.filePath(SlicedName(i)))) << c.what;
    model.Refresh();
    ASSERT_TRUE(WaitFor([&] { return sliced.listed == 1; })) << c.what;
    EXPECT_EQ(Names(model), expected) << c.what;
  }
}

// A changed record finds its item through the whole life of the list; a list that is cleared says so
// before its items go.
TEST(FileListModel, RecordsFindTheirItems) {
  QTemporaryDir root;
  Touch(root.filePath("a.jpg"));
  Touch(root.filePath("b.jpg"));
  Touch(root.filePath("sub/c.jpg"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  int clearings = 0;
  model.OnClearing = [&] { ++clearings; };
  model.SetRootFolder(root.path());
  EXPECT_EQ(clearings, 0) << "an empty list clears nothing";
  ASSERT_EQ(Names(model), QStringList({"sub", "a.jpg", "b.jpg"}));
  TMyExplorerItem *a = model.Item(1);
  TMyExplorerItem *b = model.Item(2);
  const TImageDataPtr recordOfB = b->GetImageDataPtr();
  EXPECT_EQ(model.ItemOfRecord(&a->GetImageData()), a);
  EXPECT_EQ(model.ItemsOfRecords({recordOfB, TImageData::CreateEmpty()}), std::vector<TMyExplorerItem *>{b})
      << "a record of no item is passed over";
  EXPECT_EQ(model.ItemsOfRecords({}), (std::vector<TMyExplorerItem *>{a, b})) << "none named: every file";

  ASSERT_TRUE(QFile::remove(root.filePath("a.jpg")));
  ASSERT_TRUE(WaitFor([&] { return model.ItemCount() == 2; }));
  EXPECT_EQ(model.ItemOfRecord(recordOfB.get()), model.Item(1)) << "a row further up";
  EXPECT_EQ(model.ItemsOfRecords({}).size(), 1u);

  model.SetRootFolder(root.filePath("sub"));
  EXPECT_EQ(clearings, 1);
  EXPECT_EQ(model.ItemOfRecord(recordOfB.get()), nullptr);
  ASSERT_EQ(model.ItemCount(), 1);
  EXPECT_EQ(model.ItemOfRecord(&model.Item(0)->GetImageData()), model.Item(0));
}

TEST(FileListModel, PathsFindTheirItems) {
  QTemporaryDir root;
  Touch(root.filePath("one/a.jpg"));
  Touch(root.filePath("one/b.jpg"));
  Touch(root.filePath("one/sub/d.jpg"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  // A collection may name a file twice, once in another spelling of its path.
  model.BuildCollectionList({root.filePath("one/a.jpg"), root.filePath("one/b.jpg"), root.filePath("one/../one/a.jpg")});
  ASSERT_EQ(model.ItemCount(), 3);
  EXPECT_EQ(model.ItemsOfPath(root.filePath("one/./a.jpg")), (std::vector<TMyExplorerItem *>{model.Item(0), model.Item(2)}));
  EXPECT_EQ(model.ItemsOfPath(root.filePath("one/c.jpg")), std::vector<TMyExplorerItem *>{});

  model.ItemRenamed(model.Item(1), root.filePath("one/c.jpg"));
  EXPECT_TRUE(model.ItemsOfPath(root.filePath("one/b.jpg")).empty()) << "the old name finds nothing";
  EXPECT_EQ(model.ItemsOfPath(root.filePath("one/c.jpg")), std::vector<TMyExplorerItem *>{model.Item(1)});

  model.SetRootFolder(root.filePath("one"));
  ASSERT_EQ(Names(model), QStringList({"sub", "a.jpg", "b.jpg"}));
  EXPECT_EQ(model.ItemsOfPath(root.filePath("one/a.jpg")), std::vector<TMyExplorerItem *>{model.Item(1)})
      << "the collection's items are gone";
  EXPECT_TRUE(model.ItemsOfPath(root.filePath("one/sub")).empty()) << "folders are not files";
  ASSERT_TRUE(QFile::remove(root.filePath("one/a.jpg")));
  ASSERT_TRUE(WaitFor([&] { return model.ItemCount() == 2; }));
  EXPECT_TRUE(model.ItemsOfPath(root.filePath("one/a.jpg")).empty());
  EXPECT_EQ(model.ItemsOfPath(root.filePath("one/b.jpg")), std::vector<TMyExplorerItem *>{model.Item(1)});
}

TEST(FileListModel, StatusTexts) {
  struct Case {
    TFileCounts counts;
    int foldersFound;
    bool filterOn;
    const char *expected;
  };
  TFileCounts empty;
  TFileCounts reading;
  reading.FilesTotal = 12;
  reading.FilesLoaded = 5;
  reading.VisibleFiles = 12;
  reading.FilesWithPosition = 3;
  TFileCounts half = reading;  // 62.5 % rounds to the even 62
  half.FilesTotal = 8;
  half.VisibleFiles = 8;
  TFileCounts selected;
  selected.FilesTotal = selected.FilesLoaded = selected.VisibleFiles = 10;
  selected.FilesWithPosition = selected.VisibleWithPosition = 4;
  selected.VisibleSelected = 3;
  selected.SelectedWithPosition = 1;
  TFileCounts changed = selected;
  changed.FilesUnsaved = 2;
  TFileCounts allGeo = selected;
  allGeo.VisibleWithPosition = 10;
  TFileCounts filtered = selected;
  filtered.VisibleFiles = 6;
  TFileCounts unsavedOnly;
  unsavedOnly.FilesTotal = unsavedOnly.FilesLoaded = unsavedOnly.VisibleFiles = 1;
  unsavedOnly.FilesUnsaved = 1;
  TFileCounts notText = changed;
  notText.NamesNotText = 2;
  const Case cases[] = {
      {empty, 0, false, "0 Images"},
      {reading, 0, false, "12 Images , Reading 42% (3 with Geo Data)"},
      {half, 0, false, "8 Images , Reading 62% (3 with Geo Data)"},
      {selected, 0, false, "10 Images (4 with Geo Data) - 3 selected (1 with Geo Data)"},
      {changed, 0, false, "10 Images (4 with Geo Data) - 3 selected (1 with Geo Data), 2 Changed"},
      {allGeo, 0, false, "10 Images (4 with Geo Data) - 3 selected"},
      {filtered, 0, true, "6/10 Images (4/4 with Geo Data) - 3 selected (1 with Geo Data)"},
      {unsavedOnly, 0, false, "1 Images (0 with Geo Data) 1 Changed"},
      {selected, 2, false, "10 Images in 2 Directories (4 with Geo Data) - 3 selected (1 with Geo Data)"},
      {notText, 0, false, "10 Images (4 with Geo Data) - 3 selected (1 with Geo Data), 2 Changed - 2 Names not UTF-8"},
  };
  for (const Case &c : cases) EXPECT_EQ(BuildFilesStatusText(c.counts, c.foldersFound, c.filterOn), c.expected);
}

// A read record's row is shown again once, after the handler of the read, so that what the handler
// set on the record is what the views see.
TEST(FileListModel, ARowIsShownAgainOnceAfterItsRead) {
  RefreshThread thread;
  QTemporaryDir root;
  for (const char *name : {"a.jpg", "b.jpg"}) ASSERT_TRUE(QFile::copy(Fixture("GPS.jpg"), root.filePath(name)));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetColumns({Ord(TImageDataItemType::IptcCity)});
  model.OnDataRead = [](TMyExplorerItem &item) {
    item.GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Set after reading")));
  };
  QHash<int, QStringList> shown;  // row -> the city column's text at each notice
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &top, const QModelIndex &bottom) {
    for (int row = top.row(); row <= bottom.row(); ++row) shown[row].append(model.index(row, 1).data().toString());
  });
  model.SetRootFolder(root.path());
  ASSERT_TRUE(WaitFor([&] { return AllRecordsLoaded(model) && shown.contains(0) && shown.contains(1); }));
  QCoreApplication::processEvents();
  for (int row : {0, 1}) EXPECT_EQ(shown.value(row), QStringList({"Set after reading"})) << row;
}

// A read that left something of a photo's files out says so once the record is read, naming the photo;
// a photo read whole says nothing.
TEST(FileListModel, AReadThatLeftSomethingOutSaysSo) {
  RefreshThread thread;
  QTemporaryDir root;
  for (const char *name : {"a.jpg", "b.jpg"}) ASSERT_TRUE(QFile::copy(Fixture("GPS.jpg"), root.filePath(name)));
  QFile sidecar(root.filePath("a.xmp"));
  ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly) && sidecar.resize(9 * 1024 * 1024));
  sidecar.close();
  TFileFormatGroups formats;
  TFileListModel model(formats);
  std::vector<std::pair<QString, QStringList>> told;
  model.OnReadLeftOut = [&told](const QString &photo, const QStringList &leftOut) { told.emplace_back(photo, leftOut); };
  model.SetRootFolder(root.path());
  ASSERT_TRUE(WaitFor([&] { return AllRecordsLoaded(model) && !told.empty(); }));
  QCoreApplication::processEvents();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, root.filePath("a.jpg"));
  EXPECT_EQ(told[0].second,
            QStringList{QStringLiteral("\"%1\" is larger than 8 MB, more than XMP data beside a photo hold: it is not read")
                            .arg(root.filePath("a.xmp"))});
}

// Copies of camera files, two of them given positions by exiftool, and a ".crw" with its ".thm": once
// every record is read, the counts agree with what exiftool finds in the folder.
TEST(FileListModel, StatusOfRealFilesAgreesWithExifTool) {
  RefreshThread thread;
  QTemporaryDir root;
  for (const char *name : {"Canon.jpg", "Nikon.jpg", "Olympus.jpg", "Sony.jpg", "GPS.jpg", "CanonRaw.crw"})
    ASSERT_TRUE(QFile::copy(Fixture(name), root.filePath(name)));
  ASSERT_TRUE(QFile::copy(Fixture("Canon.jpg"), root.filePath("CanonRaw.thm")));
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-GPSLatitude=48.5", "-GPSLatitudeRef=N",
                                               "-GPSLongitude=11.25", "-GPSLongitudeRef=E", root.filePath("Canon.jpg"),
                                               root.filePath("Sony.jpg")}));
  const auto listed = [&](const QStringList &condition) {
    return test::RunChild("exiftool", QStringList{"-q", "-q", "-ext", "jpg", "-ext", "crw"} + condition +
                                          QStringList{"-p", "$FileName", root.path()});
  };
  const test::TChildRun all = listed({});
  ASSERT_CHILD_OK(all);
  const test::TChildRun positioned = listed({"-if", "$GPSLatitude and $GPSLongitude"});
  ASSERT_CHILD_OK(positioned);
  const int images = static_cast<int>(all.Text().split('\n').size());
  const int withPosition = static_cast<int>(positioned.Text().split('\n').size());
  ASSERT_EQ(images, 6);
  ASSERT_GE(withPosition, 2);

  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  EXPECT_FALSE(Names(model).contains("CanonRaw.thm"));
  TFileCounts counts = CountFiles(model, nullptr, nullptr);
  EXPECT_EQ(counts.FilesTotal, images);
  ASSERT_TRUE(WaitFor([&] { return AllRecordsLoaded(model); }));
  counts = CountFiles(model, nullptr, nullptr);
  EXPECT_TRUE(counts.AllLoaded);
  EXPECT_EQ(BuildFilesStatusText(counts, model.FoldersFound(), false),
            QStringLiteral("%1 Images (%2 with Geo Data)").arg(images).arg(withPosition));
  // Selection counts come from the view's selection.
  const TMyExplorerItem *first = model.Item(0);
  counts = CountFiles(model, [&](const TMyExplorerItem &item) { return &item == first; }, nullptr);
  EXPECT_EQ(counts.VisibleSelected, 1);
}

TEST(FileListModel, FilesOfTwoFoldersMakeACollection) {
  QTemporaryDir root;
  Touch(root.filePath("one/a.jpg"));
  Touch(root.filePath("two/b.jpg"));
  Touch(root.filePath("two/c.txt"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.BuildCollectionList({root.filePath("one/a.jpg"), root.filePath("two/b.jpg"), root.filePath("two/c.txt"),
                             root.filePath("two/missing.jpg")});
  EXPECT_TRUE(model.IsCollectionMode());
  EXPECT_EQ(Names(model), QStringList({"a.jpg", "b.jpg"}));
  EXPECT_EQ(model.FoldersFound(), 2);
  EXPECT_TRUE(BuildFilesStatusText(CountFiles(model, nullptr, nullptr), model.FoldersFound(), false)
                  .startsWith("2 Images in 2 Directories"));
  model.SetRootFolder(root.filePath("one"));
  EXPECT_FALSE(model.IsCollectionMode());
  EXPECT_EQ(model.FoldersFound(), 0);
}

// A refresh reads again, in the background, the record of a file another program changed since it was
// read; a record of an unchanged file stays as it was read. Unsaved changes go only when the refresh is
// told to drop them, and changes kept stay over what the changed file holds now.
TEST(FileListModel, ARefreshReadsTheChangedFilesAgain) {
  using T = TImageDataItemType;
  RefreshThread thread;
  struct Case {
    const char *what;
    bool edited;     // the record holds a caption not saved
    bool rewritten;  // another program gave the file new dates
    bool dropChanges;
    bool reread;
  };
  const Case cases[] = {
      {"an unchanged file", false, false, false, false},
      {"an unchanged file, changes to drop", false, false, true, false},
      {"a rewritten file", false, true, false, true},
      {"an edited file", true, false, false, false},
      {"an edited file, its changes dropped", true, false, true, true},
      {"an edited and rewritten file", true, true, false, true},
      {"an edited and rewritten file, its changes dropped", true, true, true, true},
  };
  const QDateTime rewrittenDate(QDate(2019, 1, 2), QTime(3, 4, 5));
  for (const Case &c : cases) {
    QTemporaryDir root;
    const QStringList files = test::CopyPhotos(root.path(), {"p.jpg"});
    ASSERT_EQ(files.size(), 1) << c.what;
    TFileFormatGroups formats;
    TFileListModel model(formats);
    model.SetRootFolder(root.path());
    TMyExplorerItem *item = model.Item(0);
    const TImageDataPtr record = item->GetImageDataPtr();
    ASSERT_TRUE(WaitFor([&] { return record->IsLoaded(); })) << c.what;
    const QDateTime readDate = FromDateTimeValue(record->GetValue(T::ExifTakenDate).ToDouble());
    ASSERT_NE(readDate, rewrittenDate);
    if (c.edited) record->SetValue(T::IptcCaption, Variant(QStringLiteral("mine")));
    if (c.rewritten)
      ASSERT_CHILD_OK(test::RunExifTool({"-overwrite_original", "-AllDates=2019:01:02 03:04:05", files[0]}));

    const std::vector<TImageDataPtr> reread = model.Refresh(c.dropChanges);
    EXPECT_EQ(reread, c.reread ? std::vector<TImageDataPtr>{record} : std::vector<TImageDataPtr>{}) << c.what;
    ASSERT_EQ(model.Item(0), item) << c.what;
    EXPECT_EQ(item->GetImageDataPtr(), record) << c.what;
    ASSERT_TRUE(WaitFor([&] { return record->IsLoaded(); })) << c.what;
    EXPECT_EQ(FromDateTimeValue(record->GetValue(T::ExifTakenDate).ToDouble()), c.rewritten ? rewrittenDate : readDate)
        << c.what;
    const bool kept = c.edited && !c.dropChanges;
    EXPECT_EQ(record->GetValue(T::IptcCaption).ToString() == QStringLiteral("mine"), kept) << c.what;
    EXPECT_EQ(record->HasChanges(), kept) << c.what;
    EXPECT_EQ(item->GetFileSize(), QFileInfo(files[0]).size()) << c.what;
  }
}

// A refresh of a collection takes out the files gone and puts back those that came again; the files
// still there keep their items and records.
TEST(FileListModel, ARefreshOfACollectionKeepsTheFilesStillThere) {
  QTemporaryDir root;
  const QStringList paths = {root.filePath("one/a.jpg"), root.filePath("one/b.jpg"), root.filePath("two/c.jpg"),
                             root.filePath("one/a.jpg")};
  for (const QString &path : paths) Touch(path);
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.BuildCollectionList(paths);
  ASSERT_EQ(Names(model), QStringList({"a.jpg", "b.jpg", "c.jpg", "a.jpg"}));
  const auto records = [&model] {
    std::vector<const TImageData *> held;
    for (int row = 0; row < model.ItemCount(); ++row) held.push_back(&model.Item(row)->GetImageData());
    return held;
  };
  const std::vector<const TImageData *> before = records();

  ASSERT_TRUE(QFile::remove(paths[1]));
  EXPECT_TRUE(model.Refresh().empty());
  EXPECT_EQ(Names(model), QStringList({"a.jpg", "c.jpg", "a.jpg"}));
  EXPECT_EQ(records(), (std::vector<const TImageData *>{before[0], before[2], before[3]}));
  EXPECT_EQ(model.FoldersFound(), 2);

  Touch(paths[1]);
  ASSERT_TRUE(QFile::remove(paths[2]));
  model.Refresh();
  EXPECT_EQ(Names(model), QStringList({"a.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(model.FoldersFound(), 1);
  EXPECT_TRUE(model.IsCollectionMode());
  EXPECT_EQ(model.ExplicitFiles(), paths);
}

TEST(FileListSort, FoldersFirstTiesStableAndDescendingFilesOnly) {
  QTemporaryDir root;
  Touch(root.filePath("b.jpg"), "12345");
  Touch(root.filePath("a.jpg"), "123");
  Touch(root.filePath("A.jpg"), "123");
  Touch(root.filePath("c.jpg"), "1");
  QDir(root.path()).mkdir("Zeta");
  QDir(root.path()).mkdir("alpha");
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  TFileListSortProxy proxy(model);
  const auto order = [&] {
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row) names.append(proxy.ItemAtRow(row)->FileName());
    return names;
  };
  struct Case {
    int field;
    bool descending;
    QStringList expected;
  } cases[] = {
      {1, false, {"alpha", "Zeta", "A.jpg", "a.jpg", "b.jpg", "c.jpg"}},
      {0, true, {"alpha", "Zeta", "c.jpg", "b.jpg", "a.jpg", "A.jpg"}},
      // Equal sizes fall back to the captions, case-sensitive; descending turns that round too.
      {2, false, {"alpha", "Zeta", "c.jpg", "A.jpg", "a.jpg", "b.jpg"}},
      {2, true, {"alpha", "Zeta", "b.jpg", "a.jpg", "A.jpg", "c.jpg"}},
  };
  for (const Case &c : cases) {
    proxy.SetSortState({c.field, c.descending, false});
    proxy.SortNow();
    EXPECT_EQ(order(), c.expected) << c.field << " " << c.descending;
  }
  model.Item(model.RowOf(proxy.ItemAtRow(2)))->Visible = false;
  proxy.VisibilityChanged();
  EXPECT_EQ(proxy.rowCount(), 5);

  // Items that join a sorted list (a later batch, a file that turned up) take their places at the
  // next sort, whether or not the list was in order before ("b.jpg" stays hidden).
  proxy.SetSortState({1, false, false});
  proxy.SortNow();
  Touch(root.filePath("d.jpg"));
  ASSERT_TRUE(model.AddFileItem(root.filePath("d.jpg"), false));
  proxy.SortNow();
  EXPECT_EQ(order(), QStringList({"alpha", "Zeta", "A.jpg", "a.jpg", "c.jpg", "d.jpg"}));
  Touch(root.filePath("0.jpg"));
  ASSERT_TRUE(QDir(root.path()).mkdir("beta"));
  ASSERT_TRUE(model.AddFileItem(root.filePath("0.jpg"), false));
  ASSERT_TRUE(model.AddFileItem(root.filePath("beta"), true));
  proxy.SortNow();
  EXPECT_EQ(order(), QStringList({"alpha", "beta", "Zeta", "0.jpg", "A.jpg", "a.jpg", "c.jpg", "d.jpg"}));

  struct Wait {
    int field;
    bool waits;
  } waits[] = {{0, false}, {1, true}, {2, false}, {3, false}, {43, true}, {1000, true}, {27, true}};
  for (const Wait &w : waits) EXPECT_EQ(SortWaitsForMetadata(w.field), w.waits) << w.field;
}

TEST(FileListSort, ExactTiesInACollectionFallBackToThePath) {
  QTemporaryDir root;
  Touch(root.filePath("b/same.jpg"));
  Touch(root.filePath("a/same.jpg"));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.BuildCollectionList({root.filePath("b/same.jpg"), root.filePath("a/same.jpg")});
  TFileListSortProxy proxy(model);
  proxy.SetSortState({1, false, false});
  proxy.SortNow();
  EXPECT_EQ(proxy.ItemAtRow(0)->GetFilePath(), root.filePath("a/same.jpg"));
  proxy.SetSortState({1, true, false});
  proxy.SortNow();
  EXPECT_EQ(proxy.ItemAtRow(0)->GetFilePath(), root.filePath("b/same.jpg"));
}

TEST(FileListSort, TakenDatesSortNumericallyWithMissingDatesFirst) {
  QTemporaryDir root;
  for (const char *name : {"Canon.jpg", "Nikon.jpg", "Unknown.jpg"})
    ASSERT_TRUE(QFile::copy(Fixture(name), root.filePath(name)));
  ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-AllDates=", "-DateTimeOriginal=",
                                               root.filePath("Unknown.jpg")}));
  TFileFormatGroups formats;
  TFileListModel model(formats);
  model.SetRootFolder(root.path());
  for (int row = 0; row < model.ItemCount(); ++row) model.Item(row)->GetImageData().EnsureLoaded();
  TFileListSortProxy proxy(model);
  proxy.SetSortState({43, false, false});
  proxy.SortNow();
  EXPECT_EQ(proxy.ItemAtRow(0)->FileName(), "Unknown.jpg");
  const double first = proxy.ItemAtRow(1)->GetImageData().GetValue(TImageDataItemType::ExifTakenDate).ToDouble();
  const double second = proxy.ItemAtRow(2)->GetImageData().GetValue(TImageDataItemType::ExifTakenDate).ToDouble();
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace quorvel
