#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/FolderTreeModel.h"
#include "mainwindow/filelist/ThumbnailService.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/filelist/ui/SelectFolderPopup.h"

#include "../../support/ChildRun.h"
#include "../../support/Fifos.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiClicks.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowKeys.h"
#include "common/text/TextTools.h"
#include "common/ui/ImageLists.h"
#include "imagedata/formats/FileFormat.h"
#include "mainwindow/filelist/ShownNames.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QListView>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
namespace quorvel {

namespace {

using test::Fixture;

void Touch(const QString &path) { QVERIFY(test::WriteFile(path, {})); }

// Answers when told to, like a thumbnail maker on another thread would.
class FakeThumbnailSource : public IThumbnailSource {
 public:
  void SetOnThumbnailReady(TThumbnailReadyEvent handler) override { ready = std::move(handler); }
  void RequestThumbnail(int itemId, const QString &, const QSize &box) override {
    requested.append(itemId);
    lastBox = box;
  }
  void CancelThumbnail(int itemId) override { cancelled.append(itemId); }
  TThumbnailReadyEvent ready;
  QList<int> requested;
  QList<int> cancelled;
  QSize lastBox;
};

// A folder tree wired to a stand-in list that shows `listFolder`: a change the list takes tells the tree,
// which must not move the list again; Refuse makes the list refuse every change.
struct TTreeBench {
  explicit TTreeBench(const QString &folder) : ListFolder(folder) {
    Tree.OnBrowse = [this](const QString &browsed) {
      Browsed.append(browsed);
      if (Refuse) return false;
      ListFolder = browsed;
      Tree.FollowList(browsed);
      return true;
    };
    Tree.CurrentListFolder = [this] { return ListFolder; };
    Tree.ProgramStarted = [this] { return Started; };
    Tree.resize(300, 400);
    Tree.show();
  }

  TFolderTreePanel Tree;
  QStringList Browsed;
  QString ListFolder;
  bool Started = false;
  bool Refuse = false;
};

}  // namespace

class FileListPanelTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir root;
  TFileFormatGroups formats;

  // Five camera files (read at once, no background thread), a sub-folder and a text file.
  void MakeFolder() {
    for (const char *name : {"Canon.jpg", "Nikon.jpg", "Olympus.jpg", "Sony.jpg", "GPS.jpg"})
      QFile::copy(Fixture(name), root.filePath(name));
    Touch(root.filePath("sub/inner.jpg"));
    Touch(root.filePath("readme.txt"));
  }

  void Show(TFileListPanel &panel) {
    panel.resize(700, 420);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, test::kUiWaitMs));
  }

  int RowOf(TFileListPanel &panel, const QString &name) {
    for (int row = 0; row < panel.Proxy().rowCount(); ++row)
      if (panel.Proxy().ItemAtRow(row)->FileName() == name) return row;
    return -1;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(root.isValid());
    MakeFolder();
  }

  void listsTheFolderWithFoldersFirst() {
    TFileListPanel panel(formats);
    QVERIFY(panel.BrowseTo(root.path()));
    QCOMPARE(panel.Proxy().rowCount(), 6);
    QCOMPARE(panel.Proxy().ItemAtRow(0)->FileName(), QString("sub"));
    QCOMPARE(panel.GetCurrentFolder(), root.path() + "/");
    // The first file gets the focus, not the folder.
    QCOMPARE(panel.FocusedItem()->FileName(), QString("Canon.jpg"));
    QCOMPARE(panel.StatusLabel()->text(), QString("5 Images , Reading 0% (0 with Geo Data) - 1 selected"));
    for (int row = 0; row < panel.Model().ItemCount(); ++row)
      if (HasImageData(panel.Model().Item(row))) panel.Model().Item(row)->GetImageData().EnsureLoaded();
    panel.SelectionTimerElapsed();
    QVERIFY(panel.StatusLabel()->text().startsWith("5 Images ("));
    QVERIFY(!panel.StatusLabel()->text().contains("Reading"));
    QVERIFY(!panel.BrowseTo(root.filePath("missing")));
    QCOMPARE(panel.GetCurrentFolder(), root.path() + "/");
  }

  // Names others give their files: one that is no UTF-8 shows whole and greyed with its reason as the
  // tip, and no selection, click or key reaches it; one with a line break shows on one line and is a
  // file as any other. Pictures of both views.
  void namesThatAreNoTextAreShownButNeverChosen() {
    QTemporaryDir odd;
    QFile::copy(Fixture("Canon.jpg"), odd.filePath("good.jpg"));
    QFile::copy(Fixture("Nikon.jpg"), odd.filePath("line\nbreak.jpg"));
    QVERIFY(QFile::copy(Fixture("Sony.jpg"), QFile::decodeName(QFile::encodeName(odd.path()) + "/x")));
    QCOMPARE(::rename((QFile::encodeName(odd.path()) + "/x").constData(),
                      (QFile::encodeName(odd.path()) + "/caf\xE9.jpg").constData()),
             0);
    TFileListPanel panel(formats);
    Show(panel);
    QVERIFY(panel.BrowseTo(odd.path()));
    const int notText = RowOf(panel, QStringLiteral("caf\\xE9.jpg"));
    const int lineBreak = RowOf(panel, QStringLiteral("line\nbreak.jpg"));
    QVERIFY(notText >= 0 && lineBreak >= 0);
    QCOMPARE(panel.Proxy().index(lineBreak, 0).data().toString(), QStringLiteral("line\\nbreak.jpg"));
    QCOMPARE(panel.Proxy().index(notText, 0).data(Qt::ToolTipRole).toString(), PlainToolTip(NameNotTextHint(false)));
    panel.SelectAllFiles(false);
    QCOMPARE(panel.Counts().VisibleSelected, 2);
    QVERIFY(!panel.Proxy().ItemAtRow(notText)->HasRecord());
    SaveWidgetPicture(&panel, "filelist_names_no_text_report");
    panel.SetViewMode(1);
    SaveWidgetPicture(&panel, "filelist_names_no_text_thumbnails");
  }

  void selectionBurstRecountsOnceAfterTheTimer() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    panel.SelectionTimerElapsed();
    const QString before = panel.StatusLabel()->text();
    for (int row = 1; row < panel.Proxy().rowCount(); ++row)
      panel.ReportView()->selectionModel()->select(panel.Proxy().index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(panel.SelectionTimer().isActive());
    QCOMPARE(panel.SelectionTimer().interval(), 50);
    QCOMPARE(panel.StatusLabel()->text(), before);
    panel.SelectionTimerElapsed();
    QVERIFY(!panel.SelectionTimer().isActive());
    QVERIFY(panel.StatusLabel()->text().contains(" - 5 selected"));
    std::vector<TMyExplorerItem *> items;
    QVERIFY(panel.GetSelectedItems(items, true));
    QCOMPARE(int(items.size()), 5);
  }

  void focusChangesSettleOnceAfterTheTimer() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    QList<QString> settled;
    panel.OnFocusSettled = [&](TMyExplorerItem *item) { settled.append(item ? item->FileName() : QString()); };
    panel.ScrollTimerElapsed();
    settled.clear();
    for (int row = 1; row <= 4; ++row) panel.SelectFileByIndex(row);
    QVERIFY(panel.ScrollTimer().isActive());
    QCOMPARE(panel.ScrollTimer().interval(), 100);
    QVERIFY(settled.isEmpty());
    panel.ScrollTimerElapsed();
    QCOMPARE(settled, QList<QString>({panel.Proxy().ItemAtRow(4)->FileName()}));
  }

  // Clearing the selection keeps the focus, so no focus change reaches the map: the list says so itself.
  void clearingTheSelectionKeepsTheFocusAndIsAnnounced() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    panel.SelectFileByIndex(2);
    panel.ScrollTimerElapsed();
    const QString focused = panel.FocusedItem()->FileName();
    int cleared = 0;
    QString focusedWhenCleared;
    panel.OnSelectionCleared = [&] {
      ++cleared;
      focusedWhenCleared = panel.FocusedItem() ? panel.FocusedItem()->FileName() : QString();
    };
    panel.ClearFileSelection();
    QCOMPARE(cleared, 1);
    QCOMPARE(focusedWhenCleared, focused);
    QCOMPARE(panel.Counts().VisibleSelected, 0);
    QVERIFY(!panel.ScrollTimer().isActive());
  }

  // A new folder's list takes the keys from wherever they were in the window, in either view.
  void aRebuiltListTakesTheKeyboardFocus() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *panel = new TFileListPanel(formats, &window);
    layout->addWidget(edit);
    layout->addWidget(panel);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int mode : {0, 1}) {
      panel->SetViewMode(mode);
      edit->setFocus();
      QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), test::kUiWaitMs);
      QVERIFY(panel->BrowseTo(mode == 0 ? root.path() : root.filePath("sub")));
      QVERIFY2(panel->CurrentView()->hasFocus(), qPrintable(QString::number(mode)));
    }
    // Walking a folder tree with the keys, the user stays in it.
    auto *tree = new QTreeView(&window);
    tree->setObjectName(QStringLiteral("tvFolders"));
    layout->addWidget(tree);
    tree->show();
    tree->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), test::kUiWaitMs);
    QVERIFY(panel->BrowseTo(root.path()));
    QVERIFY(tree->hasFocus());
  }

  // Enter that ends an in-place rename renames the file and opens nothing else; on a file without an
  // editor it opens the edit dialog.
  void enterEndsAnInPlaceRenameOnly() {
    TFileListPanel panel(formats);
    QStringList typed;
    int editDialogs = 0;
    panel.Model().OnItemEdited = [&typed](TMyExplorerItem &, const QString &name) {
      typed.append(name);
      return false;  // the file stays as it is for the other tests
    };
    panel.OnEditLocation = [&editDialogs] { ++editDialogs; };
    QVERIFY(panel.BrowseTo(root.path()));
    panel.resize(700, 420);
    QVERIFY(test::ShowActive(panel));
    QTreeView *view = panel.ReportView();
    const QModelIndex nikon = panel.Proxy().index(RowOf(panel, QStringLiteral("Nikon.jpg")), 0);
    // The first click focuses and selects the file; a slow second one on its name opens the editor.
    test::ClickIndex(view, nikon);
    test::ClickIndex(view, nikon);
    QPointer<QLineEdit> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = view->viewport()->findChild<QLineEdit *>()) && editor->hasFocus(), test::kUiWaitMs);
    test::PressInWindow(panel, Qt::Key_A, Qt::ControlModifier);
    test::TypeIntoWindow(panel, QStringLiteral("renamed"));
    test::PressInWindow(panel, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!editor, test::kUiWaitMs);
    QCOMPARE(typed, QStringList{QStringLiteral("renamed")});
    QCoreApplication::processEvents();
    QCOMPARE(editDialogs, 0);
    test::PressInWindow(panel, Qt::Key_Return);
    QCOMPARE(editDialogs, 1);
  }

  void upAndBackFocusTheFolderThatWasLeft() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    panel.BrowseTo(root.filePath("sub"));
    QCOMPARE(panel.FocusedItem()->FileName(), QString("inner.jpg"));
    panel.DirectoryUp();
    QCOMPARE(panel.GetCurrentFolder(), root.path() + "/");
    QCOMPARE(panel.FocusedItem()->FileName(), QString("sub"));
    panel.BrowseTo(root.filePath("sub"));
    panel.GoBack();
    QCOMPARE(panel.GetCurrentFolder(), root.path() + "/");
    QCOMPARE(panel.FocusedItem()->FileName(), QString("sub"));
    panel.GoNext();
    QCOMPARE(panel.GetCurrentFolder(), root.filePath("sub") + "/");
    // Backspace goes up too.
    QTest::keyClick(panel.ReportView(), Qt::Key_Backspace);
    QCOMPARE(panel.GetCurrentFolder(), root.path() + "/");
  }

  void selectAllAndByName() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    panel.SelectAllFiles(false);
    QCOMPARE(panel.Counts().VisibleSelected, 5);
    panel.SelectAllFiles(true);
    QCOMPARE(panel.Counts().VisibleSelected, 0);
    QVERIFY(panel.SelectFilesByName({root.filePath("Sony.jpg"), root.filePath("Nikon.jpg")}, root.filePath("Sony.jpg")));
    QCOMPARE(panel.Counts().VisibleSelected, 2);
    QCOMPARE(panel.GetFocusedFileName(), root.filePath("Sony.jpg"));
    QVERIFY(!panel.SelectFilesByName({root.filePath("none.jpg")}, QString()));
    QVERIFY(panel.FocusFileByPath(root.filePath("sub/")));
    QCOMPARE(panel.FocusedItem()->FileName(), QString("sub"));
    panel.ClearFileSelection();
    QCOMPARE(panel.Counts().VisibleSelected, 0);
  }

  // Qt lists a selection of one range per row in quadratic time; a run of files is one range.
  void selectionsAreMergedIntoRunsOfRows() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    const QItemSelectionModel &selection = *panel.ReportView()->selectionModel();
    panel.SelectAllFiles(false);
    QCOMPARE(selection.selection().size(), 1);
    QCOMPARE(selection.selectedRows().size(), 5);
    QVERIFY(!selection.isRowSelected(RowOf(panel, "sub")));
    QVERIFY(panel.SelectFilesByName({root.filePath("Canon.jpg"), root.filePath("GPS.jpg"), root.filePath("Sony.jpg")},
                                    root.filePath("Sony.jpg")));
    QCOMPARE(selection.selection().size(), 2);
    QCOMPARE(panel.Counts().VisibleSelected, 3);
    // Inverting leaves the two files in between.
    panel.SelectAllFiles(true);
    QCOMPARE(panel.Counts().VisibleSelected, 2);
    QVERIFY(selection.isRowSelected(RowOf(panel, "Nikon.jpg")));
    QVERIFY(selection.isRowSelected(RowOf(panel, "Olympus.jpg")));
    QCOMPARE(panel.FocusedItem()->FileName(), QString("Nikon.jpg"));
  }

  // The rules' inputs follow the selection, the focus and the records, without a count on a timer.
  void directionAndFocusCountsFollowSelectionAndRecords() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    QVERIFY(panel.EnsureAllDataRead());
    panel.SelectAllFiles(false);
    QCOMPARE(panel.Counts().SelectedWithPosition, 1);
    QCOMPARE(panel.Counts().SelectedWithoutDirection, 1);
    QCOMPARE(panel.Counts().SelectedDirectionMismatch, 0);

    panel.FocusFileByPath(root.filePath("GPS.jpg"));
    panel.ScrollTimerElapsed();
    QVERIFY(panel.Navigation().FocusedSelectedWithPosition);
    panel.FocusFileByPath(root.filePath("Canon.jpg"));
    panel.ScrollTimerElapsed();
    QVERIFY(!panel.Navigation().FocusedSelectedWithPosition);

    // A record given a position and a track direction: the focused state follows the model's notice.
    TMyExplorerItem *canon = panel.FocusedItem();
    TImageData &record = canon->GetImageData();
    record.SetPosition(false, 1, 48.1371, 11.5754, 1000, 1000, 1000, false);
    record.SetValue(TImageDataItemType::GpsTrackDirection, Variant(90.0));
    panel.Model().ItemChanged(canon);
    QVERIFY(panel.Navigation().FocusedSelectedWithPosition);
    // A focus moved by the list selects that file alone.
    panel.SelectAllFiles(false);
    QCOMPARE(panel.FocusedItem(), canon);
    QCOMPARE(panel.Counts().SelectedWithoutDirection, 2);
    QCOMPARE(panel.Counts().SelectedDirectionMismatch, 1);

    // The focused file leaves the selection.
    QItemSelectionModel &selection = *panel.ReportView()->selectionModel();
    selection.select(selection.currentIndex(), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    panel.SelectionTimerElapsed();
    QVERIFY(!panel.Navigation().FocusedSelectedWithPosition);
    QCOMPARE(panel.Counts().SelectedWithoutDirection, 1);
  }

  void ratingClicksAndHoverInTheReportView() {
    QTemporaryDir copy;
    for (const char *name : {"Canon.jpg", "Nikon.jpg"}) QFile::copy(Fixture(name), copy.filePath(name));
    TFileListPanel panel(formats);
    panel.Model().SetColumns({27});
    panel.BrowseTo(copy.path());
    Show(panel);
    const int canon = RowOf(panel, "Canon.jpg");
    const int nikon = RowOf(panel, "Nikon.jpg");
    panel.SelectFileByIndex(canon);
    TImageData &nikonRecord = panel.Proxy().ItemAtRow(nikon)->GetImageData();
    nikonRecord.EnsureLoaded();
    panel.Proxy().ItemAtRow(canon)->GetImageData().EnsureLoaded();
    const int startRating = nikonRecord.GetRating(TImageDataItemType::Rating);
    const QRect cell = panel.ReportView()->visualRect(panel.Proxy().index(nikon, 1));
    const QPoint thirdStar(cell.left() + 2 * 12 + 6, cell.center().y());

    QTest::mouseMove(panel.ReportView()->viewport(), QPoint(cell.left() + 4 * 12 + 3, cell.center().y()));
    QCOMPARE(panel.HoveredItem(), panel.Proxy().ItemAtRow(nikon));
    QCOMPARE(panel.HoveredStars(), 5);
    QTest::mouseMove(panel.ReportView()->viewport(), QPoint(cell.left() + 5 * 12 + 3, cell.center().y()));
    QCOMPARE(panel.HoveredStars(), -1);
    QVERIFY(!panel.HoveredItem());
    // Clicking a star of an unselected image rates only that image and keeps the selection.
    QTest::mouseClick(panel.ReportView()->viewport(), Qt::LeftButton, {}, thirdStar);
    QCOMPARE(nikonRecord.GetRating(TImageDataItemType::Rating), startRating == 3 ? 0 : 3);
    QCOMPARE(panel.FocusedItem()->FileName(), QString("Canon.jpg"));
    QCOMPARE(panel.Counts().VisibleSelected, 1);
    QVERIFY(panel.Counts().FilesUnsaved >= 1);
    SaveWidgetPicture(&panel, "filelist_report_rating");
    // The same star again clears the rating.
    if (startRating != 3) {
      QTest::mouseClick(panel.ReportView()->viewport(), Qt::LeftButton, {}, thirdStar);
      QCOMPARE(nikonRecord.GetRating(TImageDataItemType::Rating), 0);
    }
  }

  void thumbnailsComeFromTheSourceAndLateAnswersAreDropped() {
    // The source outlives the panel, which lets go of it as it goes.
    FakeThumbnailSource source;
    TFileListPanel panel(formats);
    panel.SetThumbnailSource(&source);
    panel.BrowseTo(root.path());
    panel.SetViewMode(1);
    Show(panel);
    QTRY_VERIFY_WITH_TIMEOUT(!source.requested.isEmpty(), test::kUiWaitMs);
    QCOMPARE(source.lastBox, QSize(100, 100));
    const int id = source.requested.first();
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    source.ready(id, picture);
    QCOMPARE(panel.Model().ItemById(id)->Thumbnail.size(), QSize(80, 60));
    // An answer for an item that is gone changes nothing.
    panel.BrowseTo(root.filePath("sub"));
    QVERIFY(source.cancelled.contains(id));
    source.ready(id, picture);
    QVERIFY(!panel.Model().ItemById(id));
  }

  // A FIFO named like a photo in a collection gets its answer, no thumbnail, as soon as the photo beside
  // it: the list shows its icon instead of waiting for ever.
  void aFifoNamedLikeAPhotoIsAnsweredWithoutAThumbnail() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("f.jpg");
    QVERIFY(test::MakeFifo(fifo));
    QVERIFY(QFile::copy(Fixture("Canon.jpg"), dir.filePath("Canon.jpg")));
    auto service = std::make_unique<TThumbnailService>();
    auto panel = std::make_unique<TFileListPanel>(formats);
    panel->SetThumbnailSource(service.get());
    QVERIFY(panel->ShowCollection({fifo, dir.filePath("Canon.jpg")}));
    panel->SetViewMode(1);
    Show(*panel);
    const TMyExplorerItem *photo = panel->Proxy().ItemAtRow(RowOf(*panel, "Canon.jpg"));
    const TMyExplorerItem *pipe = panel->Proxy().ItemAtRow(RowOf(*panel, "f.jpg"));
    QVERIFY(photo && pipe);
    QTRY_VERIFY_WITH_TIMEOUT(photo->ThumbnailMade, test::kUiWaitMs);
    const bool answered = QTest::qWaitFor([&] { return pipe->ThumbnailMade; }, test::kUiWaitMs);
    QVERIFY(!photo->Thumbnail.isNull());
    {
      // Should a thread wait on the FIFO all the same, it is let go for the end.
      const test::TLettingGo lettingGo({fifo});
      panel.reset();
      service.reset();
    }
    QVERIFY2(answered, "the FIFO's thumbnail was still being waited for");
  }

  // A long folder shown as thumbnails asks only for the visible cells and a read-ahead; scrolled to its
  // end, the answers still open for cells out of reach are called off and the end's cells asked for.
  void thumbnailsAreAskedForTheViewAndAReadAhead() {
    QTemporaryDir many;
    const int files = 400;
    for (int i = 0; i < files; ++i) Touch(many.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    // The source outlives the panel, which lets go of it as it goes.
    FakeThumbnailSource source;
    TFileListPanel panel(formats);
    panel.SetThumbnailSource(&source);
    QVERIFY(panel.BrowseTo(many.path()));
    // A folder this long is listed in slices; the end's row is there once the listing ends.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.IsListing(), test::kUiWaitMs);
    QCOMPARE(panel.Proxy().rowCount(), files);
    panel.SetViewMode(1);
    Show(panel);
    QTRY_VERIFY_WITH_TIMEOUT(!source.requested.isEmpty(), test::kUiWaitMs);
    const QList<int> first = source.requested;
    QVERIFY2(first.size() < files / 4, qPrintable(QString::number(first.size())));
    QVERIFY(first.contains(panel.Proxy().ItemAtRow(0)->Id));

    source.requested.clear();
    QScrollBar *bar = panel.ThumbnailView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(!source.requested.isEmpty(), test::kUiWaitMs);
    QVERIFY(source.requested.contains(panel.Proxy().ItemAtRow(files - 1)->Id));
    QVERIFY(source.requested.size() < files / 4);
    for (const int id : first) QVERIFY(source.cancelled.contains(id));
  }

  void thumbnailSizeIsClampedAndWidthFillsTheList() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    panel.SetViewMode(1);
    panel.SetThumbnailSize(450);
    QCOMPARE(panel.ThumbnailSize(), 400);
    panel.SetThumbnailSize(101);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel.ThumbnailView()->viewport(), &wheel);
    QCOMPARE(panel.ThumbnailSize(), 100);
  }

  void folderPopupAcceptsTheChosenFolder() {
    TfrmSelectFolderPopup popup;
    QString chosen;
    popup.OnFolderChosen = [&](const QString &folder) { chosen = folder; };
    popup.SetFolder(root.filePath("sub"));
    QCOMPARE(popup.SelectedFolder(), root.filePath("sub"));
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup, test::kUiWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(popup.Tree()->model()->rowCount(popup.Tree()->currentIndex().parent()) > 0, test::kUiWaitMs);
    SaveWidgetPicture(&popup, "filelist_folder_popup");
    QTest::keyClick(popup.Tree(), Qt::Key_Return);
    QCOMPARE(chosen, root.filePath("sub"));
    QVERIFY(!popup.isVisible());
  }

  void firstLastNextAndPreviousSkipFolders() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    struct Step {
      void (TFileListPanel::*command)();
      int expectedRow;  // in the sorted list: "sub" is row 0
      bool atFirst;
      bool atLast;
    };
    const int last = panel.Proxy().rowCount() - 1;
    const Step steps[] = {
        {&TFileListPanel::SelectLastFile, last, false, true},
        {&TFileListPanel::SelectNextFile, last, false, true},  // nothing after the last file
        {&TFileListPanel::SelectPreviousFile, last - 1, false, false},
        {&TFileListPanel::SelectFirstFile, 1, true, false},
        {&TFileListPanel::SelectPreviousFile, 1, true, false},  // the folder before it is no file
    };
    for (const Step &step : steps) {
      (panel.*step.command)();
      panel.ScrollTimerElapsed();
      panel.SelectionTimerElapsed();
      QCOMPARE(panel.ReportView()->selectionModel()->currentIndex().row(), step.expectedRow);
      QCOMPARE(panel.Navigation().AtFirst, step.atFirst);
      QCOMPARE(panel.Navigation().AtLast, step.atLast);
      QCOMPARE(panel.Navigation().HasPrevious, !step.atFirst);
      QCOMPARE(panel.Counts().VisibleSelected, 1);
    }
    // A focused folder counts as neither first nor last file.
    panel.SelectFileByIndex(0);
    panel.ScrollTimerElapsed();
    QVERIFY(panel.Navigation().AtFirst && panel.Navigation().AtLast && !panel.Navigation().HasNext);
    QCOMPARE(panel.NextFileIndex(), 1);
    QCOMPARE(panel.PreviousFileIndex(), -1);
    // Ctrl+A selects the files only.
    QTest::keyClick(panel.ReportView(), Qt::Key_A, Qt::ControlModifier);
    panel.SelectionTimerElapsed();
    QCOMPARE(panel.Counts().VisibleSelected, 5);
    QVERIFY(!panel.ReportView()->selectionModel()->isRowSelected(0, QModelIndex()));
  }

  void headerClicksSortAndTurnTheDirectionRound() {
    TFileListPanel panel(formats);
    panel.Model().SetColumns({2});
    panel.BrowseTo(root.path());
    // Sorting waits for the records.
    QVERIFY(panel.EnsureAllDataRead());
    Show(panel);
    int changes = 0;
    panel.OnSortChanged = [&] { ++changes; };
    const auto names = [&] {
      QStringList result;
      for (int row = 0; row < panel.Proxy().rowCount(); ++row) result.append(panel.Proxy().ItemAtRow(row)->FileName());
      return result;
    };
    QHeaderView *header = panel.ReportView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    QVERIFY(panel.SortState().Descending);  // the name column was already the sort column
    QCOMPARE(names().first(), QString("sub"));  // folders stay on top
    QCOMPARE(names().at(1), QString("Sony.jpg"));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Another column starts ascending and becomes the newest recent sort field.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(panel.SortState().Field, 2);
    QVERIFY(!panel.SortState().Descending);
    QCOMPARE(panel.RecentSortFields().first(), 2);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QVERIFY(changes >= 2);
    QVERIFY(panel.SortHint().endsWith(", ascending)"));
    panel.ResetSortToName();
    QCOMPARE(panel.SortState().Field, 1);
    QCOMPARE(header->sortIndicatorSection(), 0);
  }

  // The folder column sorts while it is shown; once a folder hides it, the newest other recent sort
  // field takes over, or the name, and the window hears of it to store it.
  void aSortByFolderGivesWayWhenTheColumnGoes() {
    struct Case {
      const char *name;
      QList<qint32> recentBefore;
      int after;
    };
    const Case cases[] = {{"an earlier field", {2}, 2}, {"none before", {}, 1}};
    for (const Case &c : cases) {
      TFileListPanel panel(formats);
      panel.RecentSortFields() = c.recentBefore;
      panel.ShowCollection({root.filePath("Canon.jpg"), root.filePath("sub/inner.jpg")});
      panel.SetSortField(kFolderColumnTag);
      QVERIFY2(panel.SortState().Field == kFolderColumnTag, c.name);
      int changes = 0;
      panel.OnSortChanged = [&] { ++changes; };
      QVERIFY2(panel.BrowseTo(root.path()), c.name);
      QVERIFY2(panel.SortState().Field == c.after, c.name);
      QVERIFY2(changes == 1, c.name);
      QVERIFY2(panel.RecentSortFields().first() == kFolderColumnTag, c.name);
    }
  }

  void thumbnailControlsFollowTheView() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    Show(panel);
    QVERIFY(!panel.ThumbnailControls()->isVisible());
    panel.SetViewMode(1);
    QVERIFY(panel.ThumbnailControls()->isVisible());
    panel.ThumbnailSizeSlider()->setValue(200);
    QCOMPARE(panel.ThumbnailSize(), 200);
    QCOMPARE(panel.ThumbnailCellSize().width() >= 200 - 40, true);
    // More lines than caption fields show just the fields; negative counts become 0.
    panel.ThumbnailLinesBox()->setValue(30);
    QCOMPARE(panel.ThumbnailLinesCount(), panel.Layouts().CaptionFieldCount());
    panel.SetThumbnailLinesCount(-3);
    QCOMPARE(panel.ThumbnailLinesCount(), 0);
    QCOMPARE(panel.ThumbnailCellSize().height(), 200);
    panel.SetThumbnailLinesCount(2);
    // The default captions make one group.
    QCOMPARE(panel.ThumbnailCellSize().height(), 200 + 2 * panel.fontMetrics().height() + 2);
    QCOMPARE(panel.ThumbnailLinesBox()->value(), 2);
    SaveWidgetPicture(&panel, "filelist_thumbnail_controls");
    panel.SetViewMode(0);
    QVERIFY(!panel.ThumbnailControls()->isVisible());
  }

  // The caption-lines box typed one key at a time, a wrong digit taken back: only the finished count
  // applies, so 13 then 12 lines leave exactly 12 caption fields shown, not the 13th as well.
  void theCaptionLinesBoxAppliesTheFinishedCount() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    Show(panel);
    panel.SetViewMode(1);
    panel.SetThumbnailLinesCount(10);
    QCOMPARE(panel.Layouts().Captions.GetVisibleCount(), 10);
    QSpinBox *box = panel.ThumbnailLinesBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("13"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("2"));
    QCOMPARE(panel.Layouts().Captions.GetVisibleCount(), 10);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(panel.ThumbnailLinesCount(), 12);
    QCOMPARE(panel.Layouts().Captions.GetVisibleCount(), 12);
    // The arrows apply at once.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(panel.ThumbnailLinesCount(), 13);
  }

  // A thumbnail cell holds the picture and, with caption lines, a line each, a pixel for each group the
  // shown caption fields make and one more; a field further down the set starts no group of the shown ones.
  void aThumbnailCellHoldsItsCaptionLinesAndTheirGroups() {
    struct Case {
      const char *name;
      int lines;
      QList<int> groupStarts;  // positions among the visible caption fields
      int groups;              // -1: no caption at all
    };
    const Case cases[] = {
        {"no caption lines", 0, {1}, -1},
        {"one line", 1, {1}, 1},
        {"two lines of one group", 2, {}, 1},
        {"two lines of two groups", 2, {1}, 2},
        {"the first field always starts the first group", 2, {0}, 1},
        {"a group below the shown lines", 2, {2}, 1},
        {"three lines of three groups", 3, {1, 2}, 3},
    };
    for (const Case &c : cases) {
      TFileListPanel panel(formats);
      panel.SetViewMode(1);
      panel.SetThumbnailSize(150);
      TImageInfoFields &captions = panel.Layouts().Captions;
      for (int i = 0; i < captions.GetVisibleCount(); ++i) captions.GetVisibleField(i)->GroupStart = c.groupStarts.contains(i);
      panel.SetThumbnailLinesCount(c.lines);
      const int lineHeight = panel.fontMetrics().height();
      const int expected = c.groups < 0 ? 150 : 150 + c.lines * lineHeight + c.groups + 1;
      QVERIFY2(panel.ThumbnailCellSize().height() == expected, c.name);
    }
  }

  void hintsListTheFieldsAndStayOffWhenSwitchedOff() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    Show(panel);
    const int canon = RowOf(panel, "Canon.jpg");
    const QPoint file = panel.ReportView()->visualRect(panel.Proxy().index(canon, 0)).center();
    const QPoint folder = panel.ReportView()->visualRect(panel.Proxy().index(0, 0)).center();
    const QString hint = panel.HintAt(file);
    QVERIFY(hint.startsWith("Name: Canon.jpg\r\n"));
    QCOMPARE(hint.count("\r\n"), 11);  // the name and the eleven fields of the default set
    QCOMPARE(panel.HintAt(folder), root.filePath("sub"));
    panel.SetShowHint(false);
    QVERIFY(panel.HintAt(file).isEmpty());
    QVERIFY(panel.HintAt(folder).isEmpty());
  }

  void directoryBoxBrowsesAndShowsTheFolder() {
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    QTRY_COMPARE_WITH_TIMEOUT(panel.DirectoryBox()->currentText(), root.path(), test::kUiWaitMs);
    panel.DirectoryBox()->lineEdit()->setText("  " + root.filePath("sub") + "  ");
    // The box has the focus and hands the key on to its line edit.
    QTest::keyClick(panel.DirectoryBox(), Qt::Key_Return);
    QCOMPARE(panel.GetCurrentFolder(), root.filePath("sub") + "/");
    QTRY_COMPARE_WITH_TIMEOUT(panel.DirectoryBox()->currentText(), root.filePath("sub"), test::kUiWaitMs);
    // A typed folder that does not exist leaves the list where it is and says so.
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    panel.DirectoryBox()->lineEdit()->setText(root.filePath("missing"));
    QTest::keyClick(panel.DirectoryBox(), Qt::Key_Return);
    QCOMPARE(panel.GetCurrentFolder(), root.filePath("sub") + "/");
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("The folder \"%1\" does not exist.").arg(root.filePath("missing")));
    QTRY_COMPARE_WITH_TIMEOUT(panel.DirectoryBox()->currentText(), root.filePath("sub"), test::kUiWaitMs);
    panel.LayDirectoryBox(600, true);
    QCOMPARE(panel.DirectoryBox()->maximumWidth(), 370);
    // The window's icon size reaches the box at once, without waiting for a resize.
    panel.resize(600, 400);
    for (const bool small : {false, true}) {
      panel.SetSmallIcons(small);
      QCOMPARE(panel.DirectoryBox()->maximumWidth(), small ? 370 : 300);
    }
  }

  // "~" alone or before "/" in the box is the home folder, as in a shell.
  void directoryBoxTakesATildeForTheHomeFolder() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
    const struct {
      QString typed;
      QString shown;
    } cases[] = {{"~/Pictures", home.filePath("Pictures")}, {"~", home.path()}, {" ~/Pictures/ ", home.filePath("Pictures")}};
    TFileListPanel panel(formats);
    panel.BrowseTo(root.path());
    TScriptedPrompter prompter;
    for (const auto &c : cases) {
      prompter.Answer(mrOk);
      panel.BrowseTo(root.path());
      panel.DirectoryBox()->lineEdit()->setText(c.typed);
      QTest::keyClick(panel.DirectoryBox(), Qt::Key_Return);
      QVERIFY2(panel.GetCurrentFolder() == c.shown + u'/', qPrintable(c.typed + QStringLiteral(": ") + panel.GetCurrentFolder()));
    }
    QVERIFY(prompter.Requests().isEmpty());
  }

  // However narrow the box, its drop-down list (the history) and the completions of a typed path are as
  // wide as the longest path needs, and never wider than the screen.
  void directoryBoxAndItsListsShowLongPathsWhole() {
    QTemporaryDir folders;
    const QString longer = folders.filePath(QStringLiteral("a folder whose name is long/and one below it"));
    const QString longest = folders.filePath(QString(200, QLatin1Char('x')) + QLatin1Char('/') + QString(200, QLatin1Char('y')));
    for (const QString &folder : {longer, longest}) QVERIFY(QDir().mkpath(folder));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Whole, or as wide as the screen allows.
    const auto showsWhole = [&screen](QAbstractItemView *list, int need) {
      return list->viewport()->width() >= need || list->window()->frameGeometry().width() >= screen.width() - 1;
    };
    for (const auto &[panelWidth, folder] : {std::pair{200, longer}, {900, longest}}) {
      const QString name = QString::number(panelWidth);
      TFileListPanel panel(formats);
      QComboBox *box = panel.DirectoryBox();
      panel.resize(panelWidth, 420);
      panel.show();
      QVERIFY(QTest::qWaitForWindowExposed(&panel, test::kUiWaitMs));

      QVERIFY(panel.BrowseTo(folders.path()));
      QVERIFY(panel.BrowseTo(folder));
      QTRY_COMPARE_WITH_TIMEOUT(box->count(), 2, test::kUiWaitMs);
      QCOMPARE(box->itemText(0), folder);
      const int need = box->view()->fontMetrics().horizontalAdvance(folder);
      QVERIFY(need > box->width());
      box->showPopup();
      QWidget *list = box->view()->window();
      QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), test::kUiWaitMs);
      QVERIFY2(showsWhole(box->view(), need), qPrintable(QString::number(box->view()->viewport()->width())));
      QVERIFY(screen.contains(list->frameGeometry()));
      SaveWidgetPicture(list, QStringLiteral("filelist_directory_history_") + name);
      box->hidePopup();

      // Both entries start with the folder typed.
      box->lineEdit()->clear();
      QTest::keyClicks(box->lineEdit(), folders.path());
      QAbstractItemView *completions = box->completer()->popup();
      QTRY_VERIFY_WITH_TIMEOUT(completions->isVisible(), test::kUiWaitMs);
      QCOMPARE(completions->model()->rowCount(), 2);
      QVERIFY2(showsWhole(completions, need), qPrintable(QString::number(completions->viewport()->width())));
      SaveWidgetPicture(completions, QStringLiteral("filelist_directory_completions_") + name);
      completions->hide();
    }
  }

  // Typed as a user types it, key by key, while the history holds longer names that start alike: Enter
  // opens the folder typed.
  void aTypedFolderOpensAsTypedBesidesLongerOnesOfTheHistory() {
    QTemporaryDir photos;
    for (const char *folder : {"photos", "photos2", "Photos"}) QVERIFY(QDir(photos.path()).mkdir(folder));
    struct Case {
      QStringList visited;  // the history, oldest first
      const char *typed;
    };
    const Case cases[] = {
        {{"photos2"}, "photos"},
        {{"Photos"}, "photos"},
        {{"photos2", "photos"}, "photos"},
    };
    for (const Case &c : cases) {
      TFileListPanel panel(formats);
      Show(panel);
      for (const QString &folder : c.visited) QVERIFY(panel.BrowseTo(photos.filePath(folder)));
      QVERIFY(panel.BrowseTo(photos.path()));
      QTRY_COMPARE_WITH_TIMEOUT(panel.DirectoryBox()->count(), c.visited.size() + 1, test::kUiWaitMs);
      QLineEdit *box = panel.DirectoryBox()->lineEdit();
      box->setFocus();
      box->clear();
      QTest::keyClicks(box, photos.filePath(QLatin1String(c.typed)));
      QTest::keyClick(box, Qt::Key_Return);
      QCOMPARE(panel.GetCurrentFolder(), photos.filePath(QLatin1String(c.typed)) + "/");
    }
  }

  void aRefusedRootChangeKeepsTheList() {
    TFileListPanel panel(formats);
    panel.ShowCollection({root.filePath("Canon.jpg"), root.filePath("sub/inner.jpg")});
    QCOMPARE(panel.Model().Columns().first(), kFolderColumnTag);
    QCOMPARE(panel.StatusText().left(26), QString("2 Images in 2 Directories "));
    QStringList asked;
    bool allow = false;
    panel.OnRootChanging = [&](const QString &folder) {
      asked.append(folder);
      return allow;
    };
    QVERIFY(!panel.BrowseTo(root.path()));
    QVERIFY(panel.Model().IsCollectionMode());
    QCOMPARE(asked, QStringList({root.path()}));
    allow = true;
    QVERIFY(panel.BrowseTo(root.path()));
    QVERIFY(!panel.Model().IsCollectionMode());
    QVERIFY(!panel.Model().Columns().contains(kFolderColumnTag));
  }

  void readingAtOnceShowsProgressAndStopsWhenRefusedOrCancelled() {
    QTemporaryDir copy;
    for (const char *name : {"Canon.jpg", "Nikon.jpg", "Sony.jpg"}) QFile::copy(Fixture(name), copy.filePath(name));
    struct Case {
      bool refuse;
      int cancelAfter;  // steps before Esc; -1 never
      bool result;
      int begun;
    };
    const Case cases[] = {{false, -1, true, 1}, {true, -1, false, 1}, {false, 1, false, 1}};
    for (const Case &c : cases) {
      TFileListPanel panel(formats);
      panel.BrowseTo(copy.path());
      panel.SelectAllFiles(false);
      int begun = 0, steps = 0, ended = 0, parked = 0;
      QStringList messages, texts;
      TFileListBusyHooks hooks;
      hooks.Begin = [&](int max, const QString &text) {
        ++begun;
        texts.append(text + QString::number(max));
        return !c.refuse;
      };
      hooks.Step = [&] { ++steps; };
      hooks.End = [&] { ++ended; };
      hooks.Cancelled = [&] { return c.cancelAfter >= 0 && steps >= c.cancelAfter; };
      hooks.ShowMessage = [&](const QString &text) { messages.append(text); };
      hooks.ParkReadAll = [&] { ++parked; };
      panel.SetBusyHooks(hooks);
      std::vector<TMyExplorerItem *> items;
      QCOMPARE(panel.GetSelectedItems(items, true), c.result);
      QCOMPARE(begun, c.begun);
      QCOMPARE(texts.first(), QString("Loading Data of Selected Files (press ESC to cancel)3"));
      QCOMPARE(ended, c.refuse ? 0 : 1);
      QCOMPARE(messages.size(), c.refuse ? 1 : 0);
      if (c.refuse) QCOMPARE(messages.first(), QString("Selecting of Files not possible. Application already working!"));
      QCOMPARE(int(items.size()), c.result ? 3 : c.cancelAfter < 0 ? 0 : c.cancelAfter);
      // Once everything is read the list answers at once, without a progress bar.
      if (c.result) {
        QVERIFY(panel.GetSelectedItems(items, true));
        QCOMPARE(begun, 1);
        QVERIFY(panel.EnsureAllDataRead());
      } else {
        QCOMPARE(panel.EnsureAllDataRead(), false);
        QCOMPARE(parked, c.refuse ? 1 : 0);
      }
    }
  }

  // A collection is listed as a long operation: Esc keeps the files listed till then, and while another
  // operation runs the list stays as it is.
  void aCollectionListsWithProgressAndStopsOnEsc() {
    struct Case {
      const char *name;
      bool refuse;
      int cancelAfter;  // steps before Esc; -1 never
      bool result;
      int listed;  // files; -1: the folder still shown
    };
    const Case cases[] = {{"all", false, -1, true, 3},
                          {"refused", true, -1, false, -1},
                          {"Esc at the second file", false, 2, true, 1}};
    const QStringList paths = {root.filePath("Canon.jpg"), root.filePath("Nikon.jpg"), root.filePath("Sony.jpg")};
    for (const Case &c : cases) {
      TFileListPanel panel(formats);
      QVERIFY2(panel.BrowseTo(root.path()), c.name);
      int steps = 0, ended = 0, rebuilt = 0;
      QStringList texts;
      TFileListBusyHooks hooks;
      hooks.Begin = [&](int max, const QString &text) {
        texts.append(text + QString::number(max));
        return !c.refuse;
      };
      hooks.Step = [&] { ++steps; };
      hooks.End = [&] { ++ended; };
      hooks.Cancelled = [&] { return c.cancelAfter >= 0 && steps >= c.cancelAfter; };
      panel.SetBusyHooks(hooks);
      panel.RunAfterFilesRebuild = [&] {
        // The long operation has ended before the new list is set up.
        QVERIFY(ended == (c.refuse ? 0 : 1));
        ++rebuilt;
        panel.AfterFilesRebuild();
      };
      QVERIFY2(panel.ShowCollection(paths) == c.result, c.name);
      QVERIFY2(texts == QStringList{"Loading Images (press ESC to cancel)3"}, c.name);
      QVERIFY2(ended == (c.refuse ? 0 : 1) && rebuilt == (c.refuse ? 0 : 1), c.name);
      if (c.listed < 0) {
        QVERIFY2(!panel.Model().IsCollectionMode() && panel.Model().RootFolder() == root.path(), c.name);
        continue;
      }
      QVERIFY2(panel.Model().IsCollectionMode(), c.name);
      QVERIFY2(panel.Counts().FilesTotal == c.listed, c.name);
    }
  }

  // A deep folder with a long name keeps its whole name in a narrow panel, which scrolls sideways to
  // it; in a wide one the column fills the panel, so a selected row is marked across it.
  void folderTreeShowsDeepNamesWhole() {
    QTemporaryDir folders;
    const QString deep = folders.filePath(QStringLiteral("one/two/three/a folder with a long name"));
    QVERIFY(QDir().mkpath(deep));
    for (const int width : {160, 900}) {
      TFolderTreePanel tree;
      tree.ProgramStarted = [] { return true; };
      tree.resize(width, 300);
      tree.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tree, test::kUiWaitMs));
      tree.FollowList(deep);
      QCOMPARE(tree.SelectedFolder(), deep);
      QTreeView &view = *tree.Tree();
      const QModelIndex folder = view.currentIndex();
      const int reach = view.visualRect(folder).left() - view.columnViewportPosition(0) + view.iconSize().width() +
                        view.fontMetrics().horizontalAdvance(folder.data().toString());
      QTRY_VERIFY2_WITH_TIMEOUT(reach <= view.columnWidth(0),
                                qPrintable(QStringLiteral("%1 of %2").arg(reach).arg(view.columnWidth(0))), test::kUiWaitMs);
      QVERIFY(view.columnWidth(0) >= view.viewport()->width());
      QCOMPARE(view.horizontalScrollBar()->maximum() > 0, reach > view.viewport()->width());
      // The selected folder is in sight, however far right its row starts.
      const QRect row = view.visualRect(folder);
      QVERIFY2(row.left() >= 0 && row.left() < view.viewport()->width() / 2, qPrintable(QString::number(row.left())));
      // No entry climbs up: every row read on the way down is a folder of its own.
      QStringList names;
      const std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &parent) {
        for (int r = 0; r < view.model()->rowCount(parent); ++r) {
          const QModelIndex child = view.model()->index(r, 0, parent);
          names << child.data().toString();
          collect(child);
        }
      };
      collect(QModelIndex());
      QVERIFY(names.contains(QStringLiteral("three")));
      QVERIFY2(!names.contains(QStringLiteral("..")) && !names.contains(QStringLiteral(".")), qPrintable(names.join(u'|')));
      SaveWidgetPicture(&tree, QStringLiteral("folder_tree_deep_names_") + QString::number(width));
    }
  }

  // At the start the tree follows the first folder, however deep, without scrolling sideways: the
  // top-level names show from their first letter.
  void folderTreeStartsWithTopLevelNamesWhole() {
    QTemporaryDir folders;
    const QString deep = folders.filePath(QStringLiteral("one/two/three/four/five/a folder with a long name"));
    QVERIFY(QDir().mkpath(deep));
    TFolderTreePanel tree;
    tree.ProgramStarted = [] { return false; };
    tree.resize(160, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree, test::kUiWaitMs));
    tree.FollowList(deep);
    QCOMPARE(tree.SelectedFolder(), deep);
    QTreeView &view = *tree.Tree();
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
    const QModelIndex top = view.model()->index(0, 0);
    QVERIFY(view.visualRect(top).left() >= 0);
    SaveWidgetPicture(&tree, QStringLiteral("folder_tree_at_start"));
  }

  void folderTreeAndListFollowEachOther() {
    TTreeBench bench(root.path());
    TFolderTreePanel &tree = bench.Tree;
    const QStringList &browsed = bench.Browsed;
    QVERIFY(QTest::qWaitForWindowExposed(&tree, test::kUiWaitMs));
    tree.FollowList(root.path());
    QCOMPARE(tree.SelectedFolder(), root.path());
    QVERIFY(browsed.isEmpty());  // before the start the tree moves nothing
    bench.Started = true;
    auto *model = static_cast<TFolderTreeModel *>(tree.Tree()->model());
    tree.Tree()->setCurrentIndex(model->IndexOf(root.filePath("sub")));
    QCOMPARE(browsed, QStringList({root.filePath("sub")}));
    QCOMPARE(tree.SyncState(), int(TFolderTreePanel::ssIdle));
    // With a sync pending the tree goes back to the list's folder instead of moving the list.
    tree.SetSyncPending();
    tree.Tree()->setCurrentIndex(model->IndexOf(root.path()));
    QCOMPARE(browsed.size(), 1);
    QVERIFY(!tree.SyncPending());
    QCOMPARE(tree.SelectedFolder(), root.filePath("sub"));
    tree.RefreshSelected();
    QCOMPARE(tree.SelectedFolder(), root.filePath("sub"));
    QCOMPARE(browsed.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(tree.Tree()->model()->rowCount(tree.Tree()->currentIndex().parent()) > 0, test::kUiWaitMs);
    SaveWidgetPicture(&tree, "filelist_folder_tree");
  }

  // The tree shows the folder the list shows: a change the list refuses (the user cancels the question
  // about unsaved changes) takes the tree back, and a right-click changes no folder at all.
  void folderTreeStaysWithTheListsFolder() {
    struct Case {
      const char *name;
      Qt::MouseButton button;
      bool refuse;
      QStringList browsed;
      QString selected;
    };
    const QString sub = root.filePath("sub");
    const Case cases[] = {
        {"a click the list follows", Qt::LeftButton, false, {sub}, sub},
        {"a click the list refuses", Qt::LeftButton, true, {sub}, root.path()},
        {"a right-click", Qt::RightButton, false, {}, root.path()},
    };
    for (const Case &c : cases) {
      TTreeBench bench(root.path());
      bench.Refuse = c.refuse;
      TFolderTreePanel &tree = bench.Tree;
      const QStringList &browsed = bench.Browsed;
      QVERIFY2(QTest::qWaitForWindowExposed(&tree, test::kUiWaitMs), c.name);
      tree.FollowList(root.path());
      bench.Started = true;
      QTreeView &view = *tree.Tree();
      const QModelIndex target = static_cast<TFolderTreeModel *>(view.model())->IndexOf(sub);
      QVERIFY2(target.isValid(), c.name);
      view.scrollTo(target);
      // The name may lie right of the narrow panel: the click lands on the row left of its branch sign.
      const QRect row = view.visualRect(target);
      const QPoint onRow(std::min(row.left() - view.indentation(), view.viewport()->width()) / 2, row.center().y());
      QCOMPARE(view.indexAt(onRow), target);
      QTest::mouseClick(view.viewport(), c.button, {}, onRow);
      QVERIFY2(browsed == c.browsed, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + browsed.join(u'|')));
      // The tree goes back once the click has ended.
      QCoreApplication::sendPostedEvents(&tree, QEvent::MetaCall);
      QVERIFY2(tree.SelectedFolder() == c.selected, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + tree.SelectedFolder()));
      // The marked row is the current one, not the one clicked.
      QVERIFY2(view.selectionModel()->selectedIndexes() == QModelIndexList({view.currentIndex()}), c.name);
      QCOMPARE(tree.SyncState(), int(TFolderTreePanel::ssIdle));
    }
  }

  void statusCountsMatchWhatExifToolFinds() {
    if (QStandardPaths::findExecutable("exiftool").isEmpty()) QSKIP("exiftool is not installed");
    QTemporaryDir folder;
    for (const char *name : {"Canon.jpg", "Nikon.jpg", "Sony.jpg", "GPS.jpg", "Olympus.jpg", "CanonRaw.crw"})
      QFile::copy(Fixture(name), folder.filePath(name));
    // The raw file's companion thumbnail is not listed; a .thm alone would be.
    QFile::copy(Fixture("Canon.jpg"), folder.filePath("CanonRaw.thm"));
    QVERIFY_CHILD_OK(test::RunChild("exiftool", {"-overwrite_original", "-GPSLatitude=47.5", "-GPSLatitudeRef=N",
                                                 "-GPSLongitude=11.25", "-GPSLongitudeRef=E", folder.filePath("Canon.jpg"),
                                                 folder.filePath("Sony.jpg")}));
    const QStringList extensions = {"-ext", "jpg", "-ext", "crw"};
    const test::TChildRun all =
        test::RunChild("exiftool", QStringList{"-q", "-p", "$FileName"} + extensions + QStringList{folder.path()});
    QVERIFY_CHILD_OK(all);
    const test::TChildRun positioned =
        test::RunChild("exiftool", QStringList{"-q", "-if", "$GPSLatitude and $GPSLongitude", "-p", "$FileName"} +
                                       extensions + QStringList{folder.path()});
    QVERIFY_CHILD_OK(positioned);
    const int images = static_cast<int>(all.Text().split('\n', Qt::SkipEmptyParts).size());
    const int withPosition = static_cast<int>(positioned.Text().split('\n', Qt::SkipEmptyParts).size());
    QCOMPARE(images, 6);
    QVERIFY(withPosition >= 2);

    TFileListPanel panel(formats);
    panel.BrowseTo(folder.path());
    QVERIFY(panel.EnsureAllDataRead());
    panel.ClearFileSelection();
    QCOMPARE(panel.StatusText(), QStringLiteral("%1 Images (%2 with Geo Data)").arg(images).arg(withPosition));
    QCOMPARE(RowOf(panel, "CanonRaw.thm"), -1);
    QVERIFY(RowOf(panel, "CanonRaw.crw") >= 0);
  }

  void historyMenusListTheFoldersOnEitherSide() {
    QTemporaryDir tree;
    for (const char *name : {"a", "b", "c", "gone"}) QDir(tree.path()).mkdir(name);
    TFileListPanel panel(formats);
    for (const char *name : {"a", "gone", "b", "c"}) panel.BrowseTo(tree.filePath(name));
    QDir(tree.filePath("gone")).removeRecursively();
    const auto captions = [&](bool next) {
      QMenu menu;
      panel.FillHistoryMenu(&menu, next);
      QStringList result;
      for (const QAction *action : menu.actions()) result.append(action->isSeparator() ? "-" : action->text());
      return result;
    };
    QCOMPARE(captions(false), QStringList({tree.filePath("b"), tree.filePath("gone"), tree.filePath("a")}));
    QVERIFY(captions(true).isEmpty());
    // The neighbour folder comes first when it is known.
    panel.NeighbourFolder = [&](bool next) { return next ? QString("X") : tree.filePath("b"); };
    QCOMPARE(captions(false).mid(0, 2), QStringList({tree.filePath("b"), "-"}));
    QVERIFY(captions(true).isEmpty());
    // A gone entry leaves the list and the position as they were.
    panel.GoToHistoryEntry(1);
    QCOMPARE(panel.GetCurrentFolder(), tree.filePath("c") + "/");
    QCOMPARE(panel.History().Index(), 3);
    panel.GoToHistoryEntry(0);
    QCOMPARE(panel.GetCurrentFolder(), tree.filePath("a") + "/");
    QCOMPARE(panel.History().Count(), 4);
    QCOMPARE(captions(true).last(), tree.filePath("c"));
    // Next to the gone entry keeps the list and the position.
    panel.NextButton()->click();
    QCOMPARE(panel.History().Index(), 0);
    QCOMPARE(panel.GetCurrentFolder(), tree.filePath("a") + "/");
  }

  // Both folder trees draw the theme's folder images, closed and open, and the other theme's at the next
  // paint after a change; the directory box's tree gets them from the list, made before or after.
  void folderTreesDrawTheThemesFolderImages() {
    TdmImageLists images;
    TFolderTreePanel tree;
    tree.SetImageLists(&images);
    TFileListPanel early(formats);
    early.FolderPopup();
    early.SetImageLists(&images);
    TFileListPanel late(formats);
    late.SetImageLists(&images);
    QCOMPARE(tree.Tree()->itemDelegate(), &tree.IconDelegate());
    QCOMPARE(late.FolderPopup()->Tree()->itemDelegate(), &late.FolderPopup()->IconDelegate());
    const auto pixels = [](const QPixmap &image) { return image.toImage().convertToFormat(QImage::Format_ARGB32); };
    for (int theme : {0, 2}) {
      images.SetTheme(theme);
      for (const TFolderIconDelegate *icons :
           {&tree.IconDelegate(), &early.FolderPopup()->IconDelegate(), &late.FolderPopup()->IconDelegate()}) {
        for (bool open : {false, true}) {
          const QPixmap wanted = images.Folders16()->Image(open ? TdmImageLists::fiOpenFolder : TdmImageLists::fiFolder);
          QVERIFY(!wanted.isNull());
          QCOMPARE(pixels(icons->FolderIcon(open).pixmap(wanted.size())), pixels(wanted));
        }
      }
    }
  }

  void screenshotsOfBothViewsInBothSchemes() {
    TdmImageLists images;
    for (int dark = 0; dark < 2; ++dark) {
      for (int view = 0; view < 2; ++view) {
        TFileListPanel panel(formats);
        panel.SetImageLists(&images);
        panel.Model().SetColumns({43, 5, 27, 15});
        panel.SetThumbnailCaptionFields({43, 27}, 2);
        panel.SetDarkScheme(dark == 1);
        panel.BrowseTo(root.path());
        for (int row = 0; row < panel.Model().ItemCount(); ++row)
          if (HasImageData(panel.Model().Item(row))) panel.Model().Item(row)->GetImageData().EnsureLoaded();
        panel.SelectionTimerElapsed();
        panel.SetViewMode(view);
        Show(panel);
        panel.SelectAllFiles(false);
        const QString name =
            QStringLiteral("filelist_%1_%2").arg(view == 0 ? "report" : "thumbnails", dark ? "dark" : "light");
        QVERIFY(QFile::exists(SaveWidgetPicture(&panel, name)));
      }
    }
  }
};

QUORVEL_TEST_MAIN(FileListPanelTest)

}  // namespace quorvel
#include "FileListPanelTest.moc"
