// The window's side of the map built without the window, over a stand-in list of copied photos: the
// page's commands reach the list and the records through the adapters the host made, the markers of
// the real page follow the records' changes, an assignment asks the place service (on 127.0.0.1) only
// for what the favourites left open, and the host goes on without its panel.
#include "mainwindow/map/ui/MapWindowHost.h"

#include "HaarPlaceService.h"
#include "MapHostBench.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "map/page/MapToolCommands.h"
#include "map/ui/MapEditPanel.h"
#include "support/TestMain.h"

#include <QtTest>

#include <optional>

namespace quorvel {

namespace {

// The host on three photos a.jpg (at 48.1 N), b.jpg (48.2 N, selected and focused) and c.jpg (no
// position), placed in memory; without the place services (unless asked for) an assignment looks nothing up.
struct TPlacedPhotosBench : test::TMapHostBench {
  TImageDataPtr A, B, C;

  explicit TPlacedPhotosBench(bool withServices = false)
      : TMapHostBench({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
    if (!Host) return;
    A = Record(0);
    B = Record(1);
    C = Record(2);
    Place(*A, 48.1);
    Place(*B, 48.2);
    Bench.Files->SelectFileByIndex(1);
    if (!withServices) Host->Services = nullptr;
  }

  TImageDataPtr Record(int row) const {
    const TImageDataPtr record = Bench.Files->ItemAtRow(row)->GetImageDataPtr();
    record->EnsureLoaded();
    return record;
  }
  static void Place(TImageData &record, double latitude) {
    record.SetPosition(false, 1, latitude, 11.5, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  }
  int Id(int row) const { return Bench.Files->ItemAtRow(row)->Id; }

  QStringList Selected() const {
    std::vector<TMyExplorerItem *> items;
    Bench.Files->GetSelectedItems(items, false);
    QStringList names;
    for (const TMyExplorerItem *item : items) names << item->FileName();
    return names;
  }
  // The page's photo markers as "name@latitude", sorted.
  QString PageMarkers() const {
    const QStringList entries = Eval(QStringLiteral("Object.keys(QV.photos).map(function (k) { return k + '@' +"
                                                    " QV.photos[k].marker.getLatLng().lat.toFixed(1); }).join(' ')"))
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList named;
    for (const QString &entry : entries)
      named << Bench.Files->ItemById(entry.section(QLatin1Char('@'), 0, 0).toInt())->FileName() + QLatin1Char('@') +
                   entry.section(QLatin1Char('@'), 1);
    named.sort();
    return named.join(QLatin1Char(' '));
  }
};

}  // namespace

class MapWindowHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { test::ServeTestTiles(); }

  // The page's commands, without a page: its selections become the list's, a click on a marker makes
  // that image the focused one, whose position the edit panel then reads, and the map's position goes
  // to the selected images as one change the panels hear of.
  void thePagesCommandsReachTheListAndTheRecords() {
    struct Case {
      const char *name;
      TMapToolCommandType command;
      QString params;  // %a and %c: the ids of a and c
      QStringList selected;
      std::optional<double> focusedLatitude;  // as the edit panel reads it
      double bLatitude;
      size_t heard;
    };
    const Case cases[] = {
        {"the page's selection", TMapToolCommandType::SelectPhotos, QStringLiteral("%a,%c"),
         {QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}, 48.2, 48.2, 0},
        {"added to the selection", TMapToolCommandType::SelectPhotos, QStringLiteral("+%a"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, 48.2, 48.2, 0},
        {"the images near a place", TMapToolCommandType::SelectNearbyImagesByCoord, QStringLiteral("48.1,11.5,100"),
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, 48.2, 48.2, 0},
        {"a clicked marker", TMapToolCommandType::ClickedPhotoMarker, QStringLiteral("L,%a"),
         {QStringLiteral("a.jpg")}, 48.1, 48.2, 0},
        {"a clicked photo without a position", TMapToolCommandType::ClickedPhotoMarker, QStringLiteral("L,%c"),
         {QStringLiteral("c.jpg")}, std::nullopt, 48.2, 0},
        {"the map's position", TMapToolCommandType::AssignMapPosToImages, QStringLiteral("47.5,11.5"),
         {QStringLiteral("b.jpg")}, 47.5, 47.5, 1},
    };
    for (const Case &c : cases) {
      TPlacedPhotosBench bench;
      QVERIFY2(bench.Host, c.name);
      const QString params = QString(c.params)
                                 .replace(QStringLiteral("%a"), QString::number(bench.Id(0)))
                                 .replace(QStringLiteral("%c"), QString::number(bench.Id(2)));

      bench.Map().OnCommand(c.command, params.toUtf8());

      QVERIFY2(bench.Selected() == c.selected, c.name);
      const std::optional<TGeoCoordinate> focused = bench.Host->EditPanel().FocusedImagePosition();
      QVERIFY2(focused.has_value() == c.focusedLatitude.has_value(), c.name);
      if (focused) QVERIFY2(qFuzzyCompare(focused->Latitude, *c.focusedLatitude), c.name);
      QVERIFY2(qFuzzyCompare(bench.B->GetLatitude(0), c.bLatitude), c.name);
      QVERIFY2(bench.Bench.Heard.size() == c.heard, c.name);
      QVERIFY2(bench.Bench.History.CanUndo() == (c.heard > 0), c.name);
    }
  }

  // On the real page: the shown markers are the list's count, and each change of the records moves,
  // adds or drops the markers of the records it names (all shown ones when it names none); a change of
  // texts alone leaves the page as it was.
  void theMarkersOnThePageFollowTheRecordsChanges() {
    TPlacedPhotosBench bench;
    QVERIFY(bench.Host);
    QVERIFY(bench.LoadPage());
    bench.Bench.Context.Action(QStringLiteral("acFilesShowOnMap"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(bench.PageMarkers(), QStringLiteral("a.jpg@48.1 b.jpg@48.2"), kPageWaitMs);
    QCOMPARE(bench.Bench.Files->Counts().FilesMarkerShown, 2);

    struct Step {
      const char *name;
      TImageDataPtr record;
      std::optional<double> latitude;  // none: the position is cleared
      bool named;                      // the change names the record
      TRecordChanges what;
      QString markers;
      int count;
    };
    const Step steps[] = {
        {"a's texts", bench.A, 48.3, true, TRecordChange::Texts, QStringLiteral("a.jpg@48.1 b.jpg@48.2"), 2},
        {"a moved", bench.A, 48.3, true, TRecordChange::Position, QStringLiteral("a.jpg@48.3 b.jpg@48.2"), 2},
        {"c placed", bench.C, 48.4, true, TRecordChange::Position,
         QStringLiteral("a.jpg@48.3 b.jpg@48.2 c.jpg@48.4"), 3},
        {"b's position gone", bench.B, std::nullopt, true, TRecordChange::Position,
         QStringLiteral("a.jpg@48.3 c.jpg@48.4"), 2},
        {"an undo of a's move", bench.A, 48.1, false, TRecordChange::Dates,
         QStringLiteral("a.jpg@48.1 c.jpg@48.4"), 2},
    };
    for (const Step &step : steps) {
      if (step.latitude) TPlacedPhotosBench::Place(*step.record, *step.latitude);
      else step.record->ClearPosition();
      TRecordsChange change{{}, step.what, {}};
      if (step.named) change.Records.push_back(step.record);
      bench.Bench.Context.RecordsChanged(change);
      QTRY_VERIFY2_WITH_TIMEOUT(bench.PageMarkers() == step.markers, step.name, kPageWaitMs);
      QVERIFY2(bench.Bench.Files->Counts().FilesMarkerShown == step.count, step.name);
    }
  }

  // Two photos placed inside two favourites, a region and a park within it: the place service on
  // 127.0.0.1 is asked nothing when the two gave all five place texts between them, and is asked when
  // one text is left open.
  void thePlaceServiceIsAskedOnlyForWhatTheFavouritesLeftOpen() {
    test::THaarPlaceService service;
    const QString savedUrl = GetGeoNamesSettings().FreeBaseUrl;
    for (const bool allFive : {true, false}) {
      const char *name = allFive ? "all five given" : "the sublocation left open";
      TPlacedPhotosBench bench(true);
      QVERIFY2(bench.Host, name);
      service.Use();
      TSettings &settings = *bench.Bench.Settings;
      settings.AutoAddLocationInfo = true;
      settings.AutoAddLocationInfoShowSelection = false;
      settings.AutoAddLocationInfoAskForOverwrite = false;
      TLocationFavorites &favorites = settings.LocationFavorites();
      favorites.Add(QStringLiteral("Region"), 20000, 48.15, 11.5, true, false, kUnsetAltitude, QByteArray(),
                    QStringLiteral("DE"), QStringLiteral("Deutschland"), QStringLiteral("Bayern"), QString(), QString(),
                    nullptr);
      favorites.Add(QStringLiteral("Park"), 200, 48.15, 11.5, true, false, kUnsetAltitude, QByteArray(), QString(),
                    QString(), QString(), QStringLiteral("München"),
                    allFive ? QStringLiteral("Englischer Garten") : QString(), nullptr);
      bench.Bench.Files->SelectRows({0, 1}, true);
      TMapAssignment at;
      at.Latitude = 48.15;
      at.Longitude = 11.5;

      bench.Host->Assignment().Assign(at);

      for (const TImageDataPtr &record : {bench.A, bench.B}) {
        QVERIFY2(qFuzzyCompare(record->GetLatitude(0), 48.15), name);
        QVERIFY2(record->GetValue(TImageDataItemType::IptcState).ToString() == QStringLiteral("Bayern"), name);
      }
      QVERIFY2(service.Places.Requests.isEmpty() == allFive, name);
      if (allFive)
        QVERIFY2(bench.B->GetValue(TImageDataItemType::IptcSublocation).ToString() == QStringLiteral("Englischer Garten"),
                 name);
    }
    GetGeoNamesSettings().SetFreeBaseUrl(savedUrl);
  }

  // Setting the position marker to the selected images reads their records once; when the user
  // cancels that reading the command ends: it asks for no second reading, no image moves and the
  // focused one does not become the reference image.
  void theMarkerGoesToTheSelectionReadOnceAndACancelEndsIt() {
    for (const bool cancel : {false, true}) {
      const char *name = cancel ? "cancelled" : "read";
      // b selected and focused.
      test::TMapHostBench bench({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
      QVERIFY2(bench.Host, name);
      bench.Host->Services = nullptr;
      bench.Bench.Files->SelectFileByIndex(1);
      const TImageDataPtr b = bench.Bench.Files->ItemAtRow(1)->GetImageDataPtr();
      QVERIFY2(bench.LoadPage(), name);
      QVERIFY2(bench.Map().SetPosMarkerToPosition(47.5, 11.5, true, 0), name);
      QTRY_VERIFY2_WITH_TIMEOUT(bench.Map().GetPosMarkerPosition().IsValid(), name, kPageWaitMs);
      // The page's start may have read it: the command finds it unread.
      b->Reset();
      bench.Bench.Files->CancelLoads = cancel;

      bench.Bench.Context.Action(QStringLiteral("acMapSetMarkerToFiles"))->trigger();

      QVERIFY2(bench.Bench.Files->Loads == 1,
               qPrintable(QStringLiteral("%1: %2 reads").arg(QLatin1String(name)).arg(bench.Bench.Files->Loads)));
      QVERIFY2(b->HasPosition(0) == !cancel, name);
      if (!cancel) QVERIFY2(qFuzzyCompare(b->GetLatitude(0), 47.5), name);
      QVERIFY2((bench.Host->Assignment().ReferenceImage() == b) == !cancel, name);
      QVERIFY2(bench.Bench.History.CanUndo() == !cancel, name);
    }
  }

  // The dock may take another widget, and the window's docks go before the hosts: the host's commands
  // and the records' news then pass it by, it holds the window up no longer, and once it is gone the
  // context's news reach nothing.
  void theHostGoesOnWithoutItsPanelAndLetsGoWhenItGoes() {
    TPlacedPhotosBench bench;
    QVERIFY(bench.Host);
    bench.Bench.Window.SetPanelWidget(MapDockName(), new QWidget);
    QVERIFY(!bench.Host->HasPanel());
    QVERIFY(bench.Host->IsSettled());

    for (const char *command : {"acFilesShowOnMap", "acFilesHideOnMap", "acMapZoomSelectedFiles", "acMapRefresh"})
      bench.Bench.Context.Action(QString::fromLatin1(command))->trigger();
    bench.Bench.Context.RecordsChanged({{bench.A}, TRecordChange::Position, {}});
    QCOMPARE(bench.Bench.Files->Counts().FilesMarkerShown, 0);
    QCOMPARE(bench.Selected(), QStringList{QStringLiteral("b.jpg")});

    bench.Host.reset();
    bench.Bench.Context.RecordsChanged({{}, TRecordChange::Position, {}});
  }
};

QUORVEL_TEST_CUSTOM_MAIN(MapWindowHostTest, quorvel::RunMapPageTest<quorvel::MapWindowHostTest>)

}  // namespace quorvel

#include "MapWindowHostTest.moc"
