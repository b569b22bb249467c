// The window's side of the map objects and the export built without the window, over a stand-in list
// of copied photos: a new folder ends a running export, and the objects come to the real page.
#include "mainwindow/map/ui/MapObjectsHost.h"

#include "MapHostBench.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "map/ui/LocationSearchDialog.h"
#include "mapobjects/ExportGoogleEarthThread.h"
#include "mapobjects/MapObjects.h"
#include "mapobjects/ui/ExportGoogleEarthDialog.h"
#include "support/TestMain.h"

#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

// The objects' host beside the map's host on two photos a.jpg and b.jpg, both placed in memory and
// selected. It goes first, as in the window.
struct TObjectsHostBench : test::TMapHostBench {
  std::unique_ptr<TMapObjectsHost> Objects;
  QStringList Opened;

  TObjectsHostBench() : TMapHostBench({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
    if (!Host) return;
    for (int row = 0; row < 2; ++row) {
      TImageData &record = Bench.Files->ItemAtRow(row)->GetImageData();
      record.EnsureLoaded();
      record.SetPosition(false, 1, 48.1, 11.5, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
    }
    Bench.Files->SelectRows({0, 1}, true);
    Objects = std::make_unique<TMapObjectsHost>(Bench.Context, *Host);
    Objects->RunExportDialog = [](TfrmExportGoogleEarth &dialog) {
      dialog.btnOkClick();
      return true;
    };
    Objects->ChooseKmzFile = [this](const QString &, const QString &) {
      return Bench.Home.Path(QStringLiteral("trip.kmz"));
    };
    Objects->OpenExport = [this](const QString &target) { Opened << target; };
  }

  // The ids of the objects on the page, in order.
  QString PageObjects() const { return Eval(QStringLiteral("Object.keys(QV.customObjects).join(',')")); }
};

}  // namespace

class MapObjectsHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { test::ServeTestTiles(); }

  // A new folder ends a running export at once: no question follows and nothing opens. Once the host
  // went (which ends the export itself), a new folder reaches nothing.
  void aNewFolderEndsARunningExport() {
    for (const bool hostGone : {false, true}) {
      TObjectsHostBench bench;
      QVERIFY(bench.Objects);
      TScriptedPrompter prompter;
      bench.Objects->ExportGoogleEarth(false);
      QVERIFY(bench.Objects->ExportThread());

      if (hostGone) bench.Objects.reset();
      bench.Bench.Files->ChangeRoot();

      if (!hostGone) QVERIFY(!bench.Objects->ExportThread());
      QCoreApplication::processEvents();
      QVERIFY(prompter.Requests().isEmpty());
      QVERIFY(bench.Opened.isEmpty());
      QVERIFY(bench.Bench.Window.Errors.isEmpty());
    }
  }

  // The visible objects come to every new page, after the map host's own work for it; once the host
  // went, a new page gets none, and the place search stores no object through it.
  void theObjectsComeToEveryNewPageWhileTheHostLives() {
    TObjectsHostBench bench;
    QVERIFY(bench.Objects);
    TSettings &settings = *bench.Bench.Settings;
    settings.ShowCustomObjects = true;
    settings.MapObjects().Add(QStringLiteral("Lake"), -1, true, QStringLiteral("{\"type\":\"Point\",\"coordinates\":[11.5,48.1]}"),
                              {}, nullptr, {});
    settings.MapObjects().Add(QStringLiteral("Hill"), -1, false, QStringLiteral("{\"type\":\"Point\",\"coordinates\":[11.6,48.2]}"),
                              {}, nullptr, {});
    int pages = 0;
    bench.Host->OnPageReady = [&pages] { ++pages; };
    QVERIFY(bench.LoadPage());
    QTRY_COMPARE_WITH_TIMEOUT(pages, 1, kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(bench.PageObjects(), QStringLiteral("1"), kPageWaitMs);
    QVERIFY(TfrmLocationSearch::SaveAsCustomObject());

    bench.Objects.reset();
    QVERIFY(!TfrmLocationSearch::SaveAsCustomObject());
    bench.Bench.Context.Action(QStringLiteral("acMapRefresh"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pages, 2, kPageWaitMs);
    QVERIFY(bench.Map().IsReady());
    QCOMPARE(bench.PageObjects(), QString());
  }
};

QUORVEL_TEST_CUSTOM_MAIN(MapObjectsHostTest, quorvel::RunMapPageTest<quorvel::MapObjectsHostTest>)

}  // namespace quorvel

#include "MapObjectsHostTest.moc"
