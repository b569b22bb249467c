// The file list's cells and hints as the real window paints them: a long name keeps its end, a
// coordinates line shows whole with fewer decimals, a thumbnail being made shows the moving wait
// picture, the hint carries the thumbnail where the view's hint set asks for it, and the folder column
// keeps a long folder's end.
#include "../../support/Catalogues.h"
#include "../../support/ColourContrast.h"
#include "../../support/PaintedTexts.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/text/Translation.h"
#include "mainwindow/filelist/ThumbnailSource.h"
#include "mainwindow/filelist/ui/FileHint.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QSet>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <memory>

using namespace quorvel;

namespace {

// Holds the list's thumbnail requests until the test answers them, as a slow maker would.
class THeldThumbnails : public IThumbnailSource {
 public:
  void SetOnThumbnailReady(TThumbnailReadyEvent handler) override { FReady = std::move(handler); }
  void RequestThumbnail(int itemId, const QString &, const QSize &) override { Asked.insert(itemId); }
  void CancelThumbnail(int itemId) override { Asked.remove(itemId); }
  void Answer(int itemId, const QImage &thumbnail) {
    Asked.remove(itemId);
    if (FReady) FReady(itemId, thumbnail);
  }

  QSet<int> Asked;

 private:
  TThumbnailReadyEvent FReady;
};

// A window in a home of its own, started in the report view (which makes no thumbnails), the
// thumbnails it asks for held back until the test answers them.
struct TPhotosWindow {
  TPhotosWindow() {
    TSettings settings(TestHomeFolders(Home), MakeSettingsLists);
    settings.ViewMode = 0;
    settings.Save();
    Window = std::make_unique<TfrmQuorvelMain>(TestHomeFolders(Home));
    Window->FileList().SetThumbnailSource(&Held);
  }

  QTemporaryDir Home;
  THeldThumbnails Held;
  std::unique_ptr<TfrmQuorvelMain> Window;
};

}  // namespace

class FileListViewsWindowTest : public QObject {
  Q_OBJECT

 private:
  // Blanks in the path, as a user's folders have them.
  QTemporaryDir FPhotos{QDir::tempPath() + QStringLiteral("/list views XXXXXX")};
  const QString FLongName = QStringLiteral("Holiday_at_the_coast_0815.jpg");

  static TMyExplorerItem *ItemOf(TfrmQuorvelMain &window, const QString &path) {
    const std::vector<TMyExplorerItem *> items = window.FileList().Model().ItemsOfPath(path);
    return items.empty() ? nullptr : items.front();
  }

  static QRect CellOf(TfrmQuorvelMain &window, const TMyExplorerItem *item) {
    TFileListPanel &list = window.FileList();
    return list.CurrentView()->visualRect(list.Proxy().IndexOf(item));
  }

  static QImage CellPicture(TfrmQuorvelMain &window, const TMyExplorerItem *item) {
    QListView *view = window.FileList().ThumbnailView();
    return view->viewport()->grab().toImage().copy(CellOf(window, item));
  }

  // A view of the list (0 report, 1 thumbnails), chosen in the View menu.
  static void ShowView(TfrmQuorvelMain &window, int mode) {
    const QString command = mode == 1 ? QStringLiteral("acFilesViewThumbnails") : QStringLiteral("acFilesViewReport");
    ClickMenuCommand(window, window.Menu(QStringLiteral("mnuView")), window.Action(command));
    QCOMPARE(window.FileList().ViewMode(), mode);
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(FPhotos.isValid());
    // A photo with a position, under a name too long for a thumbnail cell; a phone's photo that decodes.
    QVERIFY(QFile::copy(test::Fixture(QStringLiteral("GPS.jpg")), FPhotos.filePath(FLongName)));
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/phone_no_xmp.jpg"),
                        FPhotos.filePath(QStringLiteral("phone.jpg"))));
  }

  // The name under a thumbnail keeps its last six characters after "...", and the coordinates line
  // shows both coordinates with fewer decimals instead of losing the longitude to a cut.
  void aThumbnailShowsTheEndOfItsNameAndWholeCoordinates() {
    TPhotosWindow photos;
    TfrmQuorvelMain &window = *photos.Window;
    QVERIFY(OpenFolderInWindow(window, FPhotos.path(), 2));
    ShowView(window, 1);
    if (QTest::currentTestFailed()) return;
    const TMyExplorerItem *item = ItemOf(window, FPhotos.filePath(FLongName));
    QVERIFY(item);
    QListView *view = window.FileList().ThumbnailView();
    const QRect cell = CellOf(window, item);
    QVERIFY(cell.isValid());
    std::vector<test::TPaintedText> lines;
    for (const test::TPaintedText &text : test::PaintedTexts(view->viewport()))
      if (cell.contains(text.At.toPoint())) lines.push_back(text);
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.At.y() < b.At.y(); });
    QVERIFY2(lines.size() >= 2, qPrintable(QString::number(lines.size())));
    // The name is the cell's last line.
    const QFontMetrics metrics(view->font());

    const QString name = lines.back().Text;
    const qsizetype dots = name.indexOf(QStringLiteral("..."));
    QVERIFY2(dots > 0 && name.endsWith(QStringLiteral("...15.jpg")) && FLongName.startsWith(name.left(dots)),
             qPrintable(name));
    QVERIFY2(metrics.horizontalAdvance(name) <= cell.width() - 10, qPrintable(name));

    // The position's line: 54.98966667; -1.91416667 in full.
    const auto line = std::find_if(lines.begin(), lines.end(), [](const auto &text) { return text.Text.contains(u';'); });
    QVERIFY(line != lines.end());
    const QString position = line->Text;
    QVERIFY2(QRegularExpression(QStringLiteral("^54(\\.\\d*)?; -1(\\.\\d*)?$")).match(position).hasMatch(),
             qPrintable(position));
    QVERIFY2(metrics.horizontalAdvance(position) <= cell.width() - 11, qPrintable(position));
    SaveWidgetPicture(view, QStringLiteral("file_list_thumbnail_captions"));
  }

  // A cell whose thumbnail is still being made shows the moving wait picture; once the maker answered,
  // the thumbnail, or, for a file it found no picture in, the file's icon.
  void aCellWaitsForItsThumbnailWithTheMovingWaitPicture() {
    TPhotosWindow photos;
    TfrmQuorvelMain &window = *photos.Window;
    QVERIFY(OpenFolderInWindow(window, FPhotos.path(), 2));
    ShowView(window, 1);
    if (QTest::currentTestFailed()) return;
    const TMyExplorerItem *none = ItemOf(window, FPhotos.filePath(FLongName));
    const TMyExplorerItem *photo = ItemOf(window, FPhotos.filePath(QStringLiteral("phone.jpg")));
    QVERIFY(none && photo);
    THeldThumbnails &held = photos.Held;
    QTRY_VERIFY_WITH_TIMEOUT(held.Asked.contains(none->Id) && held.Asked.contains(photo->Id), test::kUiWaitMs);

    const QImage waiting = CellPicture(window, none);
    SaveWidgetPicture(window.FileList().ThumbnailView(), QStringLiteral("file_list_thumbnails_waiting"));
    // The picture moves on by itself.
    QTRY_VERIFY_WITH_TIMEOUT(CellPicture(window, none) != waiting, test::kUiWaitMs);

    held.Answer(none->Id, QImage());
    QTest::qWait(0);
    const QImage icon = CellPicture(window, none);
    QVERIFY2(icon != waiting, "the wait picture looks like the icon of a file without a picture");
    // The icon stays as it is: nothing moves once the answer came.
    QTest::qWait(2 * 200 + 50);
    QCOMPARE(CellPicture(window, none), icon);

    QImage thumbnail(100, 75, QImage::Format_RGB32);
    thumbnail.fill(QColor(20, 160, 90));
    held.Answer(photo->Id, thumbnail);
    QTest::qWait(0);
    const QImage shown = CellPicture(window, photo);
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) green += shown.pixelColor(x, y) == QColor(20, 160, 90) ? 1 : 0;
    // The thumbnail fills most of the picture's place above the captions.
    QVERIFY2(green > 50 * 40, qPrintable(QString::number(green)));
    SaveWidgetPicture(window.FileList().ThumbnailView(), QStringLiteral("file_list_thumbnails_answered"));
  }

  // The name under a thumbnail leaves 11 pixels of the cell free: a shortened name exactly 10 pixels
  // narrower than the cell loses one more character.
  void theNameUnderAThumbnailLeavesElevenPixelsFree() {
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(!test::CopyPhotos(first.path(), {QStringLiteral("a.jpg")}).isEmpty());
    TPhotosWindow photos;
    TfrmQuorvelMain &window = *photos.Window;
    QVERIFY(OpenFolderInWindow(window, first.path(), 1));
    ShowView(window, 1);
    if (QTest::currentTestFailed()) return;
    QListView *view = window.FileList().ThumbnailView();
    const int cellWidth = CellOf(window, ItemOf(window, first.filePath(QStringLiteral("a.jpg")))).width();
    const QFontMetrics metrics(view->font());
    // A front that with "..." and the last six characters is exactly 10 pixels narrower than the cell.
    const QString end = QStringLiteral("...56.jpg");
    QString front;
    for (int wide = 0; wide < 40 && front.isEmpty(); ++wide)
      for (int narrow = 0; narrow < 40 && front.isEmpty(); ++narrow) {
        const QString candidate = QString(wide, u'a') + QString(narrow, u'i');
        if (metrics.horizontalAdvance(candidate + end) == cellWidth - 10) front = candidate;
      }
    QVERIFY(!front.isEmpty());
    const QString name = front + QStringLiteral("xxxxxxxx3456.jpg");
    QVERIFY(!test::CopyPhotos(second.path(), {name}).isEmpty());
    QVERIFY(window.FileList().BrowseTo(second.path()));
    QTRY_VERIFY_WITH_TIMEOUT(window.CurrentState().Items.size() == 1 && window.FileList().AllRecordsRead(), test::kUiWaitMs);
    const QRect cell = CellOf(window, ItemOf(window, second.filePath(name)));
    QCOMPARE(cell.width(), cellWidth);
    QString painted;
    view->viewport()->repaint();
    for (const test::TPaintedText &text : test::PaintedTexts(view->viewport()))
      if (cell.contains(text.At.toPoint()) && text.Text.contains(QStringLiteral("..."))) painted = text.Text;
    QVERIFY2(metrics.horizontalAdvance(painted) <= cellWidth - 11, qPrintable(painted));
    QVERIFY2(painted.startsWith(front.left(front.size() - 1)), qPrintable(painted));
  }

  // The hint shows the file's thumbnail where the view's hint set asks for it (the report view's
  // does, the thumbnail view's does not), asking for one the report view never made.
  void theHintShowsTheThumbnailWhereItsSetAsks() {
    TPhotosWindow photos;
    TfrmQuorvelMain &window = *photos.Window;
    THeldThumbnails &held = photos.Held;
    QVERIFY(OpenFolderInWindow(window, FPhotos.path(), 2));
    TFileListPanel &list = window.FileList();
    QVERIFY(list.Layouts().HintSet(0).ShowThumbnail && !list.Layouts().HintSet(1).ShowThumbnail);
    const TMyExplorerItem *photo = ItemOf(window, FPhotos.filePath(QStringLiteral("phone.jpg")));
    QVERIFY(photo);
    QImage thumbnail(100, 75, QImage::Format_RGB32);
    thumbnail.fill(QColor(20, 160, 90));

    // The name's caption in the language chosen, as the hint's other captions.
    QCOMPARE(test::CompileCatalogue(window.Settings().LocaleFolder(), QStringLiteral("xx"), QStringLiteral("default"),
                                    "msgid \"Name: %s\"\nmsgstr \"[xx] Name: %s\"\n"),
             QString());
    struct Case {
      const char *view;
      int mode;
      bool picture;
      const char *language;
      const char *name;
    };
    for (const Case c : {Case{"report", 0, true, "", "Name: phone.jpg\n"}, Case{"thumbnails", 1, false, "", "Name: phone.jpg\n"},
                         Case{"thumbnails, another language", 1, false, "xx", "[xx] Name: phone.jpg\n"}}) {
      window.SetLanguage(QString::fromLatin1(c.language));
      ShowView(window, c.mode);
      QAbstractItemView *view = list.CurrentView();
      const QPoint at = CellOf(window, photo).center();
      // Away first, so that the hint opens anew over the item.
      QTest::mouseMove(view->viewport(), QPoint(1, view->viewport()->height() - 2));
      QTest::mouseMove(view->viewport(), at);
      QTRY_VERIFY2_WITH_TIMEOUT(list.Hint() && list.Hint()->isVisible(), c.view, test::kUiWaitMs);
      TFileHint &hint = *list.Hint();
      QVERIFY2(hint.lblText->text().startsWith(QString::fromLatin1(c.name)), qPrintable(hint.lblText->text()));
      QVERIFY2(hint.Area().contains(view->viewport()->mapToGlobal(at)), c.view);
      // Red text on yellow, whatever the theme's colours.
      const QImage lines = hint.grab().toImage().copy(hint.lblText->geometry());
      const QColor background = test::CommonColour(lines, lines.rect());
      QVERIFY2(background.red() > 200 && background.green() > 200 && background.blue() < background.green() - 40,
               qPrintable(background.name()));
      int red = 0;
      for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x) {
          const QColor pixel = lines.pixelColor(x, y);
          red += pixel.red() > 150 && pixel.green() < 60 && pixel.blue() < 60 ? 1 : 0;
        }
      QVERIFY2(red > 200, qPrintable(QString::number(red)));
      if (c.picture) {
        // The report view made no thumbnail: the hint asked for it, and shows it once it came.
        QVERIFY2(held.Asked == QSet<int>({photo->Id}), c.view);
        QVERIFY2(hint.lblPicture->isHidden(), c.view);
        held.Answer(photo->Id, thumbnail);
        QVERIFY2(hint.lblPicture->isVisible() && hint.lblPicture->pixmap().size() == thumbnail.size(), c.view);
        SaveWidgetPicture(&hint, QStringLiteral("file_list_hint_with_thumbnail"));
      } else {
        QVERIFY2(hint.lblPicture->isHidden(), c.view);
      }
      // Leaving the list closes the hint.
      QTest::mouseMove(window.menuBar());
      QTRY_VERIFY2_WITH_TIMEOUT(!hint.isVisible(), c.view, test::kUiWaitMs);
    }
    window.SetLanguage(QString());
    UseLanguage(QStringLiteral("en"));
  }

  // In flat mode the folder column shows a folder too long for it with its last folders, the front
  // given up for "...".
  void theFolderColumnKeepsTheLastFolders() {
    QTemporaryDir tree{QDir::tempPath() + QStringLiteral("/folder column XXXXXX")};
    const QString deep = tree.filePath(QStringLiteral("travels/in the year/2024/Trip"));
    QVERIFY(!test::CopyPhotos(deep, {QStringLiteral("a.jpg")}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, tree.filePath(QStringLiteral("travels")), 1));
    TFileListPanel &list = window.FileList();
    ShowView(window, 0);
    ClickMenuCommand(window, window.Menu(QStringLiteral("mnuView")), window.Action(QStringLiteral("acFilesFlatMode")));
    QTRY_VERIFY_WITH_TIMEOUT(list.Model().IsFlatMode() && ItemOf(window, deep + QStringLiteral("/a.jpg")), test::kUiWaitMs);
    // Column 0 is the name; the tags list the columns after it.
    const int column = static_cast<int>(list.Model().Columns().indexOf(kFolderColumnTag)) + 1;
    QVERIFY(column > 0);
    QTreeView *view = list.ReportView();
    const QRect cell = view->visualRect(list.Proxy().IndexOf(ItemOf(window, deep + QStringLiteral("/a.jpg")), column));
    QVERIFY(cell.isValid() && view->fontMetrics().horizontalAdvance(deep) > cell.width());
    QStringList texts;
    for (const test::TPaintedText &text : test::PaintedTexts(view->viewport()))
      if (cell.contains(text.At.toPoint())) texts << text.Text;
    QVERIFY2(texts.size() == 1 && texts.front().contains(QStringLiteral("...")) &&
                 texts.front().endsWith(QStringLiteral("/2024/Trip")),
             qPrintable(texts.join(u'|')));
    SaveWidgetPicture(view, QStringLiteral("file_list_flat_mode_folder_column"));

    // The photo's name carries its icon.
    const std::vector<QRectF> pictures = test::PaintedPictures(view->viewport());
    const QRect name = view->visualRect(list.Proxy().IndexOf(ItemOf(window, deep + QStringLiteral("/a.jpg")), 0));
    QVERIFY(name.isValid());
    QVERIFY(std::any_of(pictures.begin(), pictures.end(),
                        [&](const QRectF &at) { return name.contains(at.center().toPoint()); }));
  }
};

QUORVEL_TEST_MAIN(FileListViewsWindowTest)
#include "FileListViewsWindowTest.moc"
