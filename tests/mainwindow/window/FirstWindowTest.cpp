// The window as a new user first sees it: no stored settings, on a screen of common size.
#include "../../common/WidgetPictures.h"
#include "../../common/WindowTesting.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/FirstWindow.h"

#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>

using namespace quorvel;

namespace {

const QString kImages = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images");

// The widest text of a column among the rows the view shows, with the room a row gives it; texts longer
// than the given count of characters (a binary dump) may be cut.
int WidestText(const QTreeView &view, int column, int longest = 1000) {
  int widest = 0;
  for (QModelIndex index = view.indexAt(QPoint(1, 1)); index.isValid(); index = view.indexBelow(index)) {
    const QModelIndex cell = index.siblingAtColumn(column);
    const QRect shown = view.visualRect(cell);
    if (shown.top() > view.viewport()->height()) break;
    const QString value = cell.data().toString();
    if (value.size() > longest) continue;
    const int text = view.fontMetrics().horizontalAdvance(value);
    widest = std::max(widest, shown.left() - view.columnViewportPosition(column) + text);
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
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    QCOMPARE(window.geometry(), FirstWindowGeometry(window.screen()->availableGeometry()));
    QVERIFY(window.FileList().BrowseTo(kImages));
    QTRY_VERIFY_WITH_TIMEOUT(!window.CurrentState().Items.isEmpty() && window.FileList().AllRecordsRead(), 30000);
    QVERIFY(window.FileList().FocusFileByPath(kImages + QStringLiteral("/Nikon.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), 60000);

    const auto *folders = dynamic_cast<TFolderTreePanel *>(window.PanelWidget(QStringLiteral("aqdockFolderTree")));
    QVERIFY(folders);
    SaveWidgetPicture(&window, QStringLiteral("mainwindow_first_start"));
    QVERIFY2(WidestText(*folders->Tree(), 0) <= folders->Tree()->viewport()->width(),
             qPrintable(QString::number(folders->Tree()->viewport()->width())));
    const auto *metadata = dynamic_cast<TMetadataPanel *>(window.PanelWidget(QStringLiteral("aqdockMetadata")));
    QVERIFY(metadata);
    QTRY_VERIFY_WITH_TIMEOUT(metadata->Model().rowCount() > 0, 30000);
    QVERIFY2(WidestText(*metadata->tvImageData, 1, 24) <= metadata->tvImageData->columnWidth(1),
             qPrintable(QString::number(metadata->tvImageData->columnWidth(1))));
    window.SetTheme(QStringLiteral("Dark"));
    SaveWidgetPicture(&window, QStringLiteral("mainwindow_first_start_dark"));
  }
};

// A screen of 1920 x 1080 rather than the offscreen platform's 800 x 600, as a user's would be.
int main(int argc, char **argv) {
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

#include "FirstWindowTest.moc"
