#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/SelectFolderPopup.h"

#include "../../common/WidgetPictures.h"
#include "common/ui/ImageLists.h"
#include "imagedata/formats/FileFormat.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace quorvel {

namespace {

QString Fixture(const QString &name) { return QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/") + name; }

void Touch(const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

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
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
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
    TFileListPanel panel(formats);
    FakeThumbnailSource source;
    panel.SetThumbnailSource(&source);
    panel.BrowseTo(root.path());
    panel.SetViewMode(1);
    Show(panel);
    QTRY_VERIFY(!source.requested.isEmpty());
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
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTRY_VERIFY(popup.Tree()->model()->rowCount(popup.Tree()->currentIndex().parent()) > 0);
    SaveWidgetPicture(&popup, "filelist_folder_popup");
    QTest::keyClick(popup.Tree(), Qt::Key_Return);
    QCOMPARE(chosen, root.filePath("sub"));
    QVERIFY(!popup.isVisible());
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

}  // namespace quorvel

QTEST_MAIN(quorvel::FileListPanelTest)
#include "FileListPanelTest.moc"
