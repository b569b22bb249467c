// The preview's host built without the window, over a stand-in list of copied photos.
#include "mainwindow/window/ui/PreviewHost.h"

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "preview/ui/ImageView.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QDockWidget>
#include <QtTest>

namespace quorvel {

class PreviewHostTest : public QObject {
  Q_OBJECT

  // Whether the view came to show the file.
  static bool Shows(const TPreviewHost &host, const QString &file) {
    return QTest::qWaitFor([&] { return host.View().GetShownFile() == file && !host.View().IsLoading(); },
                           test::kUiWaitMs);
  }

 private Q_SLOTS:
  // The preview shows the file it is handed while its dock is shown; a dock shown again shows the
  // focused file, and so does a change that renamed the focused file's record, while other changes
  // leave the preview as it is.
  void thePreviewFollowsTheFocusedFile() {
    test::THostBench bench;
    const QStringList files = bench.ListPhotos(
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    QVERIFY(!files.isEmpty());
    QDockWidget dock;
    bench.Window.AddDock(QStringLiteral("aqdockPreview"), &dock);
    TPreviewHost host(bench.Context);
    dock.show();
    test::TFakeFileSelection &list = *bench.Files;

    host.ShowFocused(list.ItemAtRow(2));
    QVERIFY(Shows(host, files[2]));
    // Moving back reads ahead the row before; the file shown is the one handed over.
    host.ShowFocused(list.ItemAtRow(1));
    QVERIFY(Shows(host, files[1]));

    // A hidden dock's preview is left alone; shown again, it shows the focused file.
    dock.hide();
    list.SelectFileByIndex(0);
    host.ShowFocused(list.ItemAtRow(0));
    QCOMPARE(host.View().GetShownFile(), files[1]);
    dock.show();
    QVERIFY(Shows(host, files[0]));

    list.SelectFileByIndex(2);
    const TImageDataPtr focused = list.ItemAtRow(2)->GetImageDataPtr();
    bench.Context.RecordsChanged({{focused}, TRecordChange::Texts, {}});
    QCOMPARE(host.View().GetShownFile(), files[0]);
    bench.Context.RecordsChanged({{list.ItemAtRow(1)->GetImageDataPtr()}, TRecordChange::Renamed, {}});
    QCOMPARE(host.View().GetShownFile(), files[0]);
    bench.Context.RecordsChanged({{focused}, TRecordChange::Renamed, {}});
    QVERIFY(Shows(host, files[2]));
  }
};

QUORVEL_TEST_MAIN(PreviewHostTest)

}  // namespace quorvel
#include "PreviewHostTest.moc"
