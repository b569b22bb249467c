// The filter in the real window, driven by clicks on the menu bar, the filter button and the list: a
// flat list follows the filter, the labels name the modes and the filter, and the focus stays on a
// file the user sees.
#include "../../support/SharedFixtures.h"
#include "../../support/UiClicks.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

using namespace quorvel;

namespace {

// What the user does, each by clicks.
enum class TStep {
  Tiff,           // View > Filter > File Type > TIFF
  RatingAtLeast3,  // View > Filter > Rating > >= 3
  WithPosition,   // View > Filter > Images With Position
  WithoutPosition,  // View > Filter > Images Without Position
  Flat,           // View > Flat Mode
  FilterButton,   // a click on the filter button of the file toolbar
  Collection,     // File > Collections > Other
  ChangedOnly,    // View > Filter > Show changed files only
  UnchangedOnly,  // View > Filter > Show unchanged files only
  Reset,          // View > Filter > Reset Filter
  TypedFolder,    // x/ typed into the directory box and Enter
};

QToolButton *FilterButton(TfrmQuorvelMain &window) {
  return window.findChild<QToolButton *>(QStringLiteral("subTBFilesFilter"));
}

void Take(TfrmQuorvelMain &window, TStep step) {
  switch (step) {
    case TStep::Tiff: {
      const QString tiff = window.Settings().FileFormatGroups().GroupByType(TFileFormatGroupType::Tiff)->GetCaption();
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "subFilesFilterFiletype", tiff});
      break;
    }
    case TStep::RatingAtLeast3:
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "subFilesFilterRating", ">= 3"});
      break;
    case TStep::WithPosition:
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "acFilesFilterGeocodedShowFilled"});
      break;
    case TStep::WithoutPosition:
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "acFilesFilterGeocodedShowEmpties"});
      break;
    case TStep::Flat: ClickMenuPath(window, "mnuView", {"acFilesFlatMode"}); break;
    case TStep::FilterButton: {
      QToolButton *button = FilterButton(window);
      QVERIFY(button);
      // The face of the button, not its arrow.
      QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
      break;
    }
    case TStep::Collection: ClickMenuPath(window, "mnuFile", {"subFilesCollections", "Other"}); break;
    case TStep::Reset: ClickMenuPath(window, "mnuView", {"subFilesFilter2", "acFilesFilterReset"}); break;
    case TStep::ChangedOnly:
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "acFilesShowChangedOnly"});
      break;
    case TStep::UnchangedOnly:
      ClickMenuPath(window, "mnuView", {"subFilesFilter2", "acFilesShowUnchangedOnly"});
      break;
    case TStep::TypedFolder: {
      TypeFolder(window, QDir(window.FileList().History().Current()).filePath(QStringLiteral("x")));
      QTRY_VERIFY_WITH_TIMEOUT(window.FileList().Model().RootFolder().endsWith(QStringLiteral("/x")), test::kUiWaitMs);
      break;
    }
  }
  SettleWindow(window);
}

// False once a step failed the test.
bool TakeAll(TfrmQuorvelMain &window, const QList<TStep> &steps) {
  for (const TStep step : steps) {
    Take(window, step);
    if (QTest::currentTestFailed()) return false;
  }
  return true;
}

// The listed rows' paths relative to the folder, sorted; folders end with "/".
QStringList Shown(TfrmQuorvelMain &window, const QString &folder) {
  QStringList shown;
  for (const QString &path : window.CurrentState().Items)
    shown.append(QDir(folder).relativeFilePath(path) + (QFileInfo(path).isDir() ? QStringLiteral("/") : QString()));
  shown.sort();
  return shown;
}

QWidget *ShownToolTip() {
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("QTipLabel")) return widget;
  return nullptr;
}

// Clicks the file's row in the report view, with Ctrl to add it to the selection.
void ClickFile(TfrmQuorvelMain &window, const QString &path, Qt::KeyboardModifiers modifiers = {}) {
  TFileListPanel &list = window.FileList();
  const int row = list.RowOfItem(list.ItemsOfPath(path).at(0));
  QTreeView *view = list.ReportView();
  const QRect cell = view->visualRect(list.Proxy().index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// A tree of twelve JPEGs and a TIFF: three JPEGs at the top, four in x/, and the four GPS photos of
// y/z/ beside y/t.tif.
const QStringList kTreeFiles = {"a1.jpg", "a2.jpg", "a3.jpg", "x/b1.jpg", "x/b2.jpg", "x/b3.jpg", "x/b4.jpg",
                                "y/c1.jpg", "y/z/g1.jpg", "y/z/g2.jpg", "y/z/g3.jpg", "y/z/g4.jpg", "y/t.tif"};

}  // namespace

class FilterWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir FTree;
  TScriptedPrompter FPrompter;

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(FTree.filePath(QStringLiteral("x"))) && QDir().mkpath(FTree.filePath(QStringLiteral("y/z"))));
    QVERIFY(!test::CopyPhotos(FTree.path(), {"a1.jpg", "a2.jpg", "a3.jpg", "x/b1.jpg", "x/b2.jpg", "x/b3.jpg",
                                             "x/b4.jpg", "y/c1.jpg"})
                 .isEmpty());
    QVERIFY(!test::CopyPhotos(FTree.path(), {"y/z/g1.jpg", "y/z/g2.jpg", "y/z/g3.jpg", "y/z/g4.jpg"},
                              QStringLiteral("GPS.jpg"))
                 .isEmpty());
    QVERIFY(!test::CopyPhotos(FTree.path(), {"y/t.tif"}, QStringLiteral("ExifTool.tif")).isEmpty());
  }

  // A flat list scanned with the filter's name test holds only the files that passed it: when the
  // filter changes, the tree is scanned again, so switching the filter off lists every file again.
  // A filter on the records judges them once they are read.
  void aFlatListFollowsTheFilter_data() {
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("status");
    const QStringList tiff{"y/t.tif"};
    const QString all = QStringLiteral("13 Images in 4 Directories");
    QTest::newRow("filtered, then flat") << QList<TStep>{TStep::Tiff, TStep::Flat} << tiff << "1 Images in 1 Directories";
    QTest::newRow("filtered flat list, filter off")
        << QList<TStep>{TStep::Tiff, TStep::Flat, TStep::FilterButton} << kTreeFiles << all;
    // Back on, the filter hides what the list holds.
    QTest::newRow("filtered flat list, filter off and on")
        << QList<TStep>{TStep::Tiff, TStep::Flat, TStep::FilterButton, TStep::FilterButton} << tiff << all;
    QTest::newRow("flat, then filtered") << QList<TStep>{TStep::Flat, TStep::Tiff} << tiff << all;
    QTest::newRow("flat, filtered, the same file type again")
        << QList<TStep>{TStep::Flat, TStep::Tiff, TStep::Tiff} << kTreeFiles << all;
    QTest::newRow("positions, then flat")
        << QList<TStep>{TStep::WithPosition, TStep::Flat}
        << QStringList{"y/z/g1.jpg", "y/z/g2.jpg", "y/z/g3.jpg", "y/z/g4.jpg"} << all;
  }

  void aFlatListFollowsTheFilter() {
    QFETCH(QList<TStep>, steps);
    QFETCH(QStringList, files);
    QFETCH(QString, status);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, FTree.path(), 5));
    if (!TakeAll(window, steps)) return;
    QStringList shownFiles = Shown(window, FTree.path()).filter(QRegularExpression(QStringLiteral("[^/]$")));
    QStringList expected = files;
    expected.sort();
    QCOMPARE(shownFiles, expected);
    QVERIFY2(window.findChild<QLabel *>(QStringLiteral("lblFilesStatus"))->text().startsWith(status),
             qPrintable(window.findChild<QLabel *>(QStringLiteral("lblFilesStatus"))->text()));
  }

  // The label above the list names the modes, the one under it the filter in one line; the filter
  // button's hint lists the filter's conditions line by line, also while it is off.
  void theLabelsAndTheHintDescribeTheFilter_data() {
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("picture");
    const QString tiff = QStringLiteral("(FILE_TYPE = Tiff)");
    const QString filled = QStringLiteral("(Coordinates IS_NOT_EMPTY)");
    const QString hidden = QStringLiteral("(hidden)");
    const QString none = QStringLiteral("Filter: -");
    QTest::newRow("a file type") << QList<TStep>{TStep::Tiff} << "Filter activated" << tiff << "Filter:\r\n" + tiff
                                 << "filter_labels_file_type";
    QTest::newRow("a file type and positions")
        << QList<TStep>{TStep::Tiff, TStep::WithPosition} << "Filter activated" << tiff + " AND " + filled
        << "Filter:\r\n" + tiff + "\r\nAND " + filled << "filter_labels_two_conditions";
    QTest::newRow("flat and filtered") << QList<TStep>{TStep::Tiff, TStep::Flat} << "Filter and Flat Mode activated"
                                       << tiff << "Filter:\r\n" + tiff << "filter_labels_flat_filtered";
    QTest::newRow("flat") << QList<TStep>{TStep::Flat} << "Flat Mode activated" << hidden << none << "";
    QTest::newRow("switched off") << QList<TStep>{TStep::Tiff, TStep::FilterButton} << hidden << hidden
                                  << "Filter:\r\n" + tiff << "";
    QTest::newRow("a named collection") << QList<TStep>{TStep::Collection} << "Collection Mode activated (\"Other\")"
                                        << hidden << none << "filter_labels_collection";
    // A folder ends the collection and flat mode (the question of leaving it is answered Yes).
    QTest::newRow("a collection left for a folder") << QList<TStep>{TStep::Collection, TStep::TypedFolder} << hidden
                                                   << hidden << none << "";
    QTest::newRow("flat mode left for a folder") << QList<TStep>{TStep::Flat, TStep::TypedFolder} << hidden << hidden
                                                 << none << "";
    QTest::newRow("filtered flat mode left for a folder")
        << QList<TStep>{TStep::Tiff, TStep::Flat, TStep::TypedFolder} << "Filter activated" << tiff
        << "Filter:\r\n" + tiff << "";
  }

  void theLabelsAndTheHintDescribeTheFilter() {
    QFETCH(QList<TStep>, steps);
    QFETCH(QString, modes);
    QFETCH(QString, description);
    QFETCH(QString, hint);
    QFETCH(QString, picture);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(WriteCollection(window, {FTree.filePath(QStringLiteral("a1.jpg")), FTree.filePath(QStringLiteral("x/b1.jpg"))}));
    QVERIFY(OpenFolderInWindow(window, FTree.path(), 5));
    QCOMPARE(FilterButton(window)->toolTip(), QStringLiteral("Filter: -"));
    for (const TStep step : steps) {
      // Yes: back to normal mode before the folder changes.
      if (step == TStep::TypedFolder && window.FileList().Model().IsFlatMode()) FPrompter.Answer(mrYes);
      Take(window, step);
      if (QTest::currentTestFailed()) return;
    }
    QCOMPARE(ShownLabelText(window, "lblFilterFlatModeInfo"), modes);
    QCOMPARE(ShownLabelText(window, "lblFilterFlatModeInfo2"), description);
    QCOMPARE(FilterButton(window)->toolTip(), hint);
    if (picture.isEmpty()) return;
    SaveWidgetPicture(&window, picture);
    // The hint as the button shows it.
    QToolTip::showText(FilterButton(window)->mapToGlobal(QPoint(4, 4)), hint, FilterButton(window));
    QWidget *tip = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tip = ShownToolTip()) != nullptr, test::kUiWaitMs);
    SaveWidgetPicture(tip, picture + QStringLiteral("_hint"));
    QToolTip::hideText();
  }

  // The file-type and rating submenus of the filter menu are marked while their quick filter holds a
  // condition, also while the filter is off.
  void theQuickFilterSubmenusAreMarked_data() {
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<bool>("fileType");
    QTest::addColumn<bool>("rating");
    QTest::newRow("no condition") << QList<TStep>{} << false << false;
    QTest::newRow("a file type") << QList<TStep>{TStep::Tiff} << true << false;
    QTest::newRow("a rating") << QList<TStep>{TStep::RatingAtLeast3} << false << true;
    QTest::newRow("both, switched off") << QList<TStep>{TStep::Tiff, TStep::RatingAtLeast3, TStep::FilterButton}
                                        << true << true;
    QTest::newRow("the file type again") << QList<TStep>{TStep::Tiff, TStep::Tiff} << false << false;
    QTest::newRow("reset") << QList<TStep>{TStep::Tiff, TStep::RatingAtLeast3, TStep::Reset} << false << false;
  }

  void theQuickFilterSubmenusAreMarked() {
    QFETCH(QList<TStep>, steps);
    QFETCH(bool, fileType);
    QFETCH(bool, rating);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, FTree.path(), 5));
    if (!TakeAll(window, steps)) return;
    QMenu *view = window.Menu(QStringLiteral("mnuView"));
    QMenu *filter = window.Menu(QStringLiteral("subFilesFilter2"));
    QVERIFY(test::OpenMenuBarMenu(window.menuBar(), view));
    test::ClickMenuItem(*view, filter->menuAction());
    QTRY_VERIFY_WITH_TIMEOUT(filter->isVisible(), test::kUiWaitMs);
    const auto marked = [&window](const char *name) {
      const QAction *item = window.Menu(QString::fromLatin1(name))->menuAction();
      return item->isCheckable() && item->isChecked();
    };
    const bool fileTypeMarked = marked("subFilesFilterFiletype");
    const bool ratingMarked = marked("subFilesFilterRating");
    filter->close();
    view->close();
    QCOMPARE(fileTypeMarked, fileType);
    QCOMPARE(ratingMarked, rating);
  }

  // In flat mode a change of the filter may scan the tree anew: the list's unsaved changes are offered
  // first. Cancel leaves the filter and the list as they are; No lets the change go on. The flat list
  // holds y/t.tif alone, filtered by its type, with a change.
  void aFilterChangeInFlatModeOffersTheChanges_data() {
    QTest::addColumn<TStep>("step");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("filterOn");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("unsaved");
    const QStringList tiff{"y/t.tif"};
    QTest::newRow("switched off, Cancel") << TStep::FilterButton << int(mrCancel) << true << tiff << 1;
    QTest::newRow("switched off, No") << TStep::FilterButton << int(mrNo) << false << kTreeFiles << 0;
    QTest::newRow("the file type again, Cancel") << TStep::Tiff << int(mrCancel) << true << tiff << 1;
    QTest::newRow("the file type again, No") << TStep::Tiff << int(mrNo) << false << kTreeFiles << 0;
    QTest::newRow("positions, Cancel") << TStep::WithPosition << int(mrCancel) << true << tiff << 1;
    // The name test stays: the list is not scanned again and keeps the change.
    QTest::newRow("positions, No") << TStep::WithPosition << int(mrNo) << true << QStringList{} << 1;
    QTest::newRow("reset, Cancel") << TStep::Reset << int(mrCancel) << true << tiff << 1;
    QTest::newRow("reset, No") << TStep::Reset << int(mrNo) << false << kTreeFiles << 0;
  }

  void aFilterChangeInFlatModeOffersTheChanges() {
    QFETCH(TStep, step);
    QFETCH(int, answer);
    QFETCH(bool, filterOn);
    QFETCH(QStringList, files);
    QFETCH(int, unsaved);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, FTree.path(), 5));
    Take(window, TStep::Tiff);
    Take(window, TStep::Flat);
    TFileListPanel &list = window.FileList();
    list.ItemsOfPath(FTree.filePath(QStringLiteral("y/t.tif"))).at(0)->GetImageData().SetValue(
        TImageDataItemType::IptcCaption, Variant(QStringLiteral("not yet saved")));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
    QCOMPARE(list.Counts().FilesUnsaved, 1);
    const qsizetype asked = FPrompter.Requests().size();

    FPrompter.Answer(answer);
    Take(window, step);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    QCOMPARE(window.Action(QStringLiteral("acFilesFilterEnabled"))->isChecked(), filterOn);
    QCOMPARE(FilterButton(window)->isChecked(), filterOn);
    QStringList expected = files;
    expected.sort();
    QCOMPARE(Shown(window, FTree.path()).filter(QRegularExpression(QStringLiteral("[^/]$"))), expected);
    QCOMPARE(list.Counts().FilesUnsaved, unsaved);
    if (answer == mrCancel) {
      QCOMPARE(ShownLabelText(window, "lblFilterFlatModeInfo2"), QStringLiteral("(FILE_TYPE = Tiff)"));
      QVERIFY(!window.Action(QStringLiteral("acFilesFilterGeocodedShowFilled"))->isChecked());
    }
  }

  // A filter that hides the focused file hands the focus and the selection to the nearest file shown
  // before it, else after it; selected files that stay shown stay selected. Showing only the changed
  // or the unchanged files looks after the focused file first. When no file shown before stays (the
  // filter turned round), the first file shown takes them. sub/ is listed first, a.jpg and d.jpg have
  // a position, b.jpg and c.jpg hold changes.
  void theFocusStaysOnAShownFile_data() {
    QTest::addColumn<QStringList>("clicked");  // with Ctrl after the first
    QTest::addColumn<QList<TStep>>("steps");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("focused");
    QTest::newRow("with positions: before") << QStringList{"c.jpg"} << QList<TStep>{TStep::WithPosition}
                                            << QStringList{"a.jpg"} << "a.jpg";
    QTest::newRow("without positions: no file before") << QStringList{"a.jpg"} << QList<TStep>{TStep::WithoutPosition}
                                                      << QStringList{"b.jpg"} << "b.jpg";
    QTest::newRow("a selected file stays") << QStringList{"b.jpg", "d.jpg"} << QList<TStep>{TStep::WithPosition}
                                           << QStringList{"d.jpg"} << "d.jpg";
    QTest::newRow("changed only: after") << QStringList{"a.jpg"} << QList<TStep>{TStep::ChangedOnly}
                                         << QStringList{"b.jpg"} << "b.jpg";
    QTest::newRow("changed only: nothing after") << QStringList{"d.jpg"} << QList<TStep>{TStep::ChangedOnly}
                                                 << QStringList{"c.jpg"} << "c.jpg";
    QTest::newRow("with positions, then without: the first file")
        << QStringList{"d.jpg"} << QList<TStep>{TStep::WithPosition, TStep::WithoutPosition} << QStringList{"b.jpg"}
        << "b.jpg";
  }

  void theFocusStaysOnAShownFile() {
    QFETCH(QStringList, clicked);
    QFETCH(QList<TStep>, steps);
    QFETCH(QStringList, selected);
    QFETCH(QString, focused);
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("sub"))));
    QVERIFY(!test::CopyPhotos(folder.path(), {"b.jpg", "c.jpg"}).isEmpty());
    QVERIFY(!test::CopyPhotos(folder.path(), {"a.jpg", "d.jpg"}, QStringLiteral("GPS.jpg")).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, folder.path(), 5));
    TFileListPanel &list = window.FileList();
    for (const char *name : {"b.jpg", "c.jpg"}) {
      TImageData &record = list.ItemsOfPath(folder.filePath(QString::fromLatin1(name))).at(0)->GetImageData();
      record.SetValue(TImageDataItemType::IptcCaption, Variant(QStringLiteral("changed")));
    }
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
    for (qsizetype i = 0; i < clicked.size(); ++i)
      ClickFile(window, folder.filePath(clicked[i]), i > 0 ? Qt::ControlModifier : Qt::NoModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, folder.filePath(clicked.last()), test::kUiWaitMs);

    if (!TakeAll(window, steps)) return;
    QStringList selectedNow;
    for (const QString &path : window.CurrentState().Selected) selectedNow.append(QDir(folder.path()).relativeFilePath(path));
    QCOMPARE(selectedNow, selected);
    QCOMPARE(window.CurrentState().Focused, folder.filePath(focused));
  }

  // Showing only the unchanged files after only the changed ones hides every file shown before: the
  // first file shown takes the focus and the selection.
  void showingTheOtherFilesFocusesTheFirst() {
    QTemporaryDir folder;
    QVERIFY(!test::CopyPhotos(folder.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, folder.path(), 4));
    TFileListPanel &list = window.FileList();
    for (const char *name : {"b.jpg", "c.jpg"})
      list.ItemsOfPath(folder.filePath(QString::fromLatin1(name))).at(0)->GetImageData().SetValue(
          TImageDataItemType::IptcCaption, Variant(QStringLiteral("changed")));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
    ClickFile(window, folder.filePath(QStringLiteral("c.jpg")));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, folder.filePath(QStringLiteral("c.jpg")), test::kUiWaitMs);

    if (!TakeAll(window, {TStep::ChangedOnly, TStep::UnchangedOnly})) return;
    QCOMPARE(window.CurrentState().Items.size(), 2);
    QCOMPARE(window.CurrentState().Focused, folder.filePath(QStringLiteral("a.jpg")));
    QCOMPARE(window.CurrentState().Selected, QStringList{folder.filePath(QStringLiteral("a.jpg"))});
  }

  // A filter that hid every file left no focus; when it shows files again, the first of them takes
  // the focus and the selection.
  void filesShownAgainWithoutAFocusFocusTheFirst() {
    QTemporaryDir folder;
    QVERIFY(!test::CopyPhotos(folder.path(), {"b.jpg", "c.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, folder.path(), 2));
    ClickFile(window, folder.filePath(QStringLiteral("c.jpg")));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, folder.filePath(QStringLiteral("c.jpg")), test::kUiWaitMs);
    Take(window, TStep::WithPosition);
    QVERIFY(window.CurrentState().Items.isEmpty());
    QVERIFY(window.CurrentState().Focused.isEmpty());

    Take(window, TStep::WithPosition);
    QCOMPARE(window.CurrentState().Items.size(), 2);
    QCOMPARE(window.CurrentState().Focused, folder.filePath(QStringLiteral("b.jpg")));
    QCOMPARE(window.CurrentState().Selected, QStringList{folder.filePath(QStringLiteral("b.jpg"))});
  }
};

QUORVEL_TEST_MAIN(FilterWindowTest)
#include "FilterWindowTest.moc"
