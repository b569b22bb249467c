// The window as a new user first sees it: no stored settings, on a screen of common size.
#include "../../support/ChildRun.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/FirstWindow.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cmath>

using namespace quorvel;

namespace {

using test::kImages;

// The spread of a picture's grey values: near 0 for a picture of one tone.
double ToneSpread(const QImage &picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  double sum = 0;
  double squares = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const double value = grey.constScanLine(y)[x] / 255.0;
      sum += value;
      squares += value * value;
    }
  const double count = double(grey.width()) * grey.height();
  return count > 0 ? std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count))) : 0;
}

// The share of a picture's pixels that are light.
double LightShare(const QImage &picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  qint64 light = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) light += grey.constScanLine(y)[x] > 160 ? 1 : 0;
  return grey.isNull() ? 0 : double(light) / (double(grey.width()) * grey.height());
}

// Whether a picture has the proportions of another size, to a pixel of rounding.
bool SameProportions(const QSize &picture, const QSize &expected) {
  return std::abs(picture.width() * expected.height() - picture.height() * expected.width()) <=
         std::max(expected.width(), expected.height());
}

QColor MeanColour(const QImage &picture) {
  return QColor::fromRgb(picture.convertToFormat(QImage::Format_RGB32).scaled(1, 1, Qt::IgnoreAspectRatio,
                                                                              Qt::SmoothTransformation).pixel(0, 0));
}

// How far into its column a cell's text reaches, with the room its row's indentation takes.
int TextReach(const QTreeView &view, const QModelIndex &cell) {
  return view.visualRect(cell).left() - view.columnViewportPosition(cell.column()) +
         view.fontMetrics().horizontalAdvance(cell.data().toString());
}

// The widest text of a column among the rows the view shows; texts longer than the given count of
// characters (a binary dump) may be cut.
int WidestText(const QTreeView &view, int column, int longest = 1000) {
  int widest = 0;
  for (QModelIndex index = view.indexAt(QPoint(1, 1)); index.isValid(); index = view.indexBelow(index)) {
    const QModelIndex cell = index.siblingAtColumn(column);
    if (view.visualRect(cell).top() > view.viewport()->height()) break;
    if (cell.data().toString().size() > longest) continue;
    widest = std::max(widest, TextReach(view, cell));
  }
  return widest;
}

}  // namespace

class FirstWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void opensOnMostOfTheScreenWithPanelsThatShowTheirTexts() {
    QTemporaryDir home;
    // A short name, as a user's album has: it is measured with its sub-folders' below.
    QTemporaryDir photos(QDir::tempPath() + QStringLiteral("/qv-XXXXXX"));
    const QStringList albums{QStringLiteral("Summer in Lisbon"), QStringLiteral("Family"), QStringLiteral("Slides")};
    for (const QString &album : albums) QVERIFY(QDir(photos.path()).mkdir(album));
    for (const QString &name : {QStringLiteral("Nikon.jpg"), QStringLiteral("NikonD70.jpg")})
      QVERIFY(QFile::copy(kImages + name, photos.filePath(name)));
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    QCOMPARE(window.geometry(), FirstWindowGeometry(window.screen()->availableGeometry()));
    QVERIFY(window.FileList().BrowseTo(photos.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!window.CurrentState().Items.isEmpty() && window.FileList().AllRecordsRead(), test::kUiWaitMs);
    QVERIFY(window.FileList().FocusFileByPath(photos.filePath(QStringLiteral("Nikon.jpg"))));
    QTRY_VERIFY2_WITH_TIMEOUT(window.IsSettled(), qPrintable(window.Unsettled().join(QStringLiteral(", "))), test::kUiWaitMs);

    const auto *folders = dynamic_cast<TFolderTreePanel *>(window.PanelWidget(QStringLiteral("aqdockFolderTree")));
    QVERIFY(folders);
    QCOMPARE(folders->SelectedFolder(), photos.path());
    const QModelIndex opened = folders->Tree()->currentIndex();
    QTRY_COMPARE_WITH_TIMEOUT(folders->Tree()->model()->rowCount(opened), albums.size(), test::kUiWaitMs);
    SaveWidgetPicture(&window, QStringLiteral("mainwindow_first_start"));
    // The photos lie in the run's folder deep in the build folder: the panel is to show whole the names
    // of a folder two levels below "/" and of its sub-folders, where a user's albums could be.
    const QTreeView &tree = *folders->Tree();
    const int rootReach = tree.visualRect(tree.model()->index(0, 0)).left() - tree.columnViewportPosition(0);
    int widestFolder = 0;
    for (int row = -1; row < tree.model()->rowCount(opened); ++row) {
      const QModelIndex folder = row < 0 ? opened : tree.model()->index(row, 0, opened);
      widestFolder = std::max(widestFolder, rootReach + (row < 0 ? 2 : 3) * tree.indentation() +
                                                tree.fontMetrics().horizontalAdvance(folder.data().toString()));
    }
    QVERIFY2(widestFolder <= folders->Tree()->viewport()->width(),
             qPrintable(QStringLiteral("%1 of %2").arg(widestFolder).arg(folders->Tree()->viewport()->width())));
    auto *metadata = dynamic_cast<TMetadataPanel *>(window.PanelWidget(QStringLiteral("aqdockMetadata")));
    QVERIFY(metadata);
    QTRY_VERIFY_WITH_TIMEOUT(metadata->Model().rowCount() > 0, test::kUiWaitMs);
    QVERIFY2(WidestText(*metadata->tvImageData, 1, 24) <= metadata->tvImageData->columnWidth(1),
             qPrintable(QString::number(metadata->tvImageData->columnWidth(1))));
    // The names whole, with the room the cell keeps beside its text.
    const int margins = 2 * (metadata->tvImageData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    QVERIFY2(WidestText(*metadata->tvImageData, 0) + margins <= metadata->tvImageData->columnWidth(0),
             qPrintable(QString::number(metadata->tvImageData->columnWidth(0))));
    SaveWidgetPicture(metadata, QStringLiteral("metadata_panel_first_start"));
    // The fixtures' JPEGs hold blank 8 x 8 pictures that fill the preview; this one is a photo.
    const QString photo = photos.filePath(QStringLiteral("NikonD70.jpg"));
    QVERIFY(window.FileList().FocusFileByPath(photo));
    TImageView *preview = window.ImageView();
    QTRY_VERIFY2_WITH_TIMEOUT(
        window.IsSettled() && preview->GetShownFile() == photo && !preview->IsLoading() &&
            !preview->View()->TransitionRunning() && metadata->ShownFile() == photo,
        qPrintable(QStringLiteral("waiting for: %1; preview: %2%3%4; metadata: %5")
                       .arg(window.Unsettled().join(QStringLiteral(", ")), preview->GetShownFile(),
                            preview->IsLoading() ? QStringLiteral(" loading") : QString(),
                            preview->View()->TransitionRunning() ? QStringLiteral(" in transition") : QString(),
                            metadata->ShownFile())),
        test::kUiWaitMs);
    // Its longer names widen the column.
    QVERIFY2(WidestText(*metadata->tvImageData, 0) + margins <= metadata->tvImageData->columnWidth(0),
             qPrintable(QString::number(metadata->tvImageData->columnWidth(0))));
    window.SetTheme(QStringLiteral("Dark"));
    SaveWidgetPicture(&window, QStringLiteral("mainwindow_first_start_dark"));
    // What the panels paint, not only their palettes: a viewport keeping the light theme's colours
    // paints light under dark texts.
    for (QAbstractItemView *view : {metadata->tvImageData, folders->Tree()})
      QVERIFY2(LightShare(view->viewport()->grab().toImage()) < 0.5, view->metaObject()->className());
    QVERIFY(preview->View()->Background().lightness() < 128);
  }

  // A new user's raw, TIFF and HEIC files in the window's own thumbnail list and preview. The fixtures'
  // camera files hold stripped pictures (one tone, often 8 x 8); their sizes are what ExifTool reports.
  void showsThePicturesOfRawTiffAndHeicFiles() {
    struct Case {
      const char *Folder;
      const char *Name;
      QSize Thumbnail;  // the proportions of the list's picture; empty: the file's icon stands in
      QSize Preview;    // the preview's picture; empty: it says the file cannot be decoded
      bool Photo;       // many tones, not a stripped picture
    };
    const Case cases[] = {
        {"previews", "cheers_1440x960.heic", {1440, 960}, {1440, 960}, true},
        // Its raw data is cut short; the embedded preview is whole.
        {"previews", "nikon-d70s-issue247.nef", {425, 640}, {425, 640}, true},
        // Its JPEG preview is an 8 x 8 stub: thumbnail and preview show the 160 x 120 Exif thumbnail.
        {"images", "FujiFilm.raf", {160, 120}, {160, 120}, true},
        {"images", "Panasonic.rw2", {8, 8}, {8, 8}, false},
        {"images", "DNG.dng", {8, 8}, {8, 8}, false},
        {"images", "ExifTool.tif", {160, 120}, {160, 120}, false},
        {"images", "GeoTiff.tif", {25, 24}, {25, 24}, false},
        // Nothing in them decodes: no preview, and raw data far smaller than their sizes claim.
        {"images", "Nikon.nef", {}, {}, false},
        {"images", "CanonRaw.cr2", {}, {}, false},
        {"images", "CanonRaw.crw", {}, {}, false},
        {"images", "Minolta.mrw", {}, {}, false},
    };
    QTemporaryDir photos;
    for (const Case &c : cases)
      QVERIFY(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/%1/%2").arg(QLatin1String(c.Folder), QLatin1String(c.Name)),
                          photos.filePath(QLatin1String(c.Name))));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    TFileListPanel &list = window.FileList();
    list.SetViewMode(1);
    QVERIFY(list.BrowseTo(photos.path()));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Items.size(), qsizetype(std::size(cases)), test::kUiWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(list.AllRecordsRead(), test::kUiWaitMs);

    // Every picture the list can show is in before the files are looked at one by one.
    const auto thumbnail = [&](const Case &c) {
      for (int row = 0; row < list.Model().ItemCount(); ++row) {
        const TMyExplorerItem *item = list.Model().Item(row);
        if (item->FileName() == QLatin1String(c.Name)) return item->Thumbnail;
      }
      return QImage();
    };
    for (const Case &c : cases)
      if (!c.Thumbnail.isEmpty()) QTRY_VERIFY2_WITH_TIMEOUT(!thumbnail(c).isNull(), c.Name, test::kUiWaitMs);
    SaveWidgetPicture(&list, QStringLiteral("filelist_raw_tiff_heic"));
    TImageView *preview = window.ImageView();
    QVERIFY(preview);
    // The focused file in the preview, once its fade-in is over.
    const auto show = [&](const QString &name) {
      const QString file = photos.filePath(name);
      TMyExplorerItem *shown = list.FocusFileByPath(file);
      if (!shown || !QTest::qWaitFor([&] {
            return preview->GetShownFile() == file && !preview->IsLoading() && !preview->View()->TransitionRunning();
          }, 30000))
        return static_cast<TMyExplorerItem *>(nullptr);
      return shown;
    };
    for (const Case &c : cases) {
      TMyExplorerItem *shown = show(QLatin1String(c.Name));
      QVERIFY2(shown, c.Name);
      const QImage &picture = preview->View()->Picture();
      const QImage &thumbnail = shown->Thumbnail;
      if (c.Thumbnail.isEmpty()) {
        QVERIFY2(thumbnail.isNull(), c.Name);
      } else {
        QVERIFY2(SameProportions(thumbnail.size(), c.Thumbnail), qPrintable(QStringLiteral("%1: %2 x %3").arg(
            QLatin1String(c.Name)).arg(thumbnail.width()).arg(thumbnail.height())));
        QVERIFY2((ToneSpread(thumbnail) > 0.1) == c.Photo, c.Name);
      }
      if (c.Preview.isEmpty()) {
        QVERIFY2(picture.isNull(), c.Name);
        QCOMPARE(preview->View()->Message(), QStringLiteral("The picture of this file cannot be decoded."));
      } else {
        QCOMPARE(picture.size(), c.Preview);
      }
    }

    // The NEF's pictures are the preview ExifTool finds in it, not its cut raw data.
    const QString nef = photos.filePath(QStringLiteral("nikon-d70s-issue247.nef"));
    const test::TChildRun exifTool = test::RunChild(QStringLiteral("exiftool"), {QStringLiteral("-b"), QStringLiteral("-PreviewImage"), nef});
    QVERIFY_CHILD_OK(exifTool);
    const QImage embedded = QImage::fromData(exifTool.Output(), "JPEG");
    QCOMPARE(embedded.size(), QSize(425, 640));
    TMyExplorerItem *nefItem = show(QStringLiteral("nikon-d70s-issue247.nef"));
    QVERIFY(nefItem);
    for (const QImage &picture : {nefItem->Thumbnail, preview->View()->Picture()}) {
      const QColor mean = MeanColour(picture);
      const QColor expected = MeanColour(embedded);
      QVERIFY2(std::abs(mean.red() - expected.red()) < 12 && std::abs(mean.green() - expected.green()) < 12 &&
                   std::abs(mean.blue() - expected.blue()) < 12,
               qPrintable(mean.name() + QStringLiteral(" for ") + expected.name()));
    }
    QWidget *previewPanel = window.PanelWidget(QStringLiteral("aqdockPreview"));
    QVERIFY(previewPanel);
    SaveWidgetPicture(previewPanel, QStringLiteral("preview_raw_nef"));
    QVERIFY(show(QStringLiteral("cheers_1440x960.heic")));
    SaveWidgetPicture(previewPanel, QStringLiteral("preview_heic"));
    QVERIFY(show(QStringLiteral("CanonRaw.crw")));
    SaveWidgetPicture(previewPanel, QStringLiteral("preview_cannot_be_decoded"));
  }
};

// A screen of 1920 x 1080 rather than the offscreen platform's 800 x 600, as a user's would be.
static int FirstWindowTestMain(int argc, char **argv) {
  QTemporaryDir config;
  QFile screens(config.filePath(QStringLiteral("screens.json")));
  if (!screens.open(QIODevice::WriteOnly)) return 1;
  screens.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
  QApplication app(argc, argv);
  FirstWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(FirstWindowTest, FirstWindowTestMain)

#include "FirstWindowTest.moc"
