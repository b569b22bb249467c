// The map's adapters on a file list and a panel context built without the main window: a real list
// of copied camera files, a page stand-in, and the questions answered by the tests.
#include "mainwindow/map/ui/MapAssignAdapter.h"
#include "mainwindow/map/ui/MapCommandAdapter.h"
#include "mainwindow/map/ui/MapDirectionAdapter.h"
#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "mainwindow/map/ui/MapImageChanges.h"

#include "../../support/SharedFixtures.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/history/ChangesHistory.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ActionTimer.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/markers/MapPhotoMarkers.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "support/FakeFileSelection.h"
#include "support/FakePanelWindow.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

// Every look-up fails but the height, which is the same everywhere.
class TFixedHeightServices : public IMapLocationServices {
 public:
  double Height = 0;
  std::optional<double> AltitudeFromWeb(int, double, double) override { return Height; }
  std::optional<TWebTimeZone> TimeZoneFromWeb(bool, double, double, double) override { return std::nullopt; }
  QString ServiceBaseUrl() override { return QStringLiteral("http://127.0.0.1/"); }
  bool IsInAnyFavoriteRadius(double, double) override { return false; }
  void AutoAssignFavorites(TImageData &, bool, TLocationFavorite *) override {}
  void ApplyFavorite(int, TImageData &, bool) override {}
  int GetLocationInfoForImages(const std::vector<TImageDataPtr> &, bool, bool) override { return 0; }
};

// Notes the images a favourite is applied to, by file name.
class TFavoriteRecordingServices : public TFixedHeightServices {
 public:
  QStringList Applied;
  void ApplyFavorite(int, TImageData &image, bool) override { Applied << QFileInfo(image.GetFileName()).fileName(); }
};

// The window's side of the map as the host builds it, on three copied photos a.jpg, b.jpg and c.jpg;
// the tests place them in memory. The photos are listed by the list panel, or without the widget by a
// stand-in selection.
struct TMapAdaptersBench {
  test::TSettingsHome Home{{.Pictures = true}};
  std::unique_ptr<TSettings> Settings;
  TChangesHistory History;
  TBusyState Busy;
  TActionTimer Timer;
  test::TFakePanelWindow Window;
  std::unique_ptr<TPanelContext> Context;
  TFileFormatGroups Formats;
  TFileListPanel List{Formats};
  std::unique_ptr<test::TFakeFileSelection> FakeList;
  QList<std::shared_ptr<QAction>> Commands;
  QList<TRecordsChange> Heard;

  TFakeMapBridge Page;
  TGoogleMap Map{Page, {}, 48, 11, 15, QStringLiteral("map.html")};
  std::unique_ptr<TMapFileListAdapter> Files;
  std::unique_ptr<TMapPhotoMarkers> Markers;
  std::unique_ptr<TMapImageChanges> Changes;
  TAskMoveOrAddDirection AskMove;
  std::unique_ptr<TMapDirectionAdapter> Directions;
  IMapLocationServices *Services = nullptr;
  TAskOverwriteHeight AskHeight;
  std::unique_ptr<TMapAssignAdapter> Assign;

  explicit TMapAdaptersBench(bool withWidget = true) {
    Settings = Home.MakeSettings();
    Context = std::make_unique<TPanelContext>(Window, *Settings, History, Busy, Timer, nullptr);
    for (const char *name : {"acMapLockDirectionAngle", "acMapShowFocusedDirection", "acMapAutoFollowFocused"}) {
      auto action = std::make_shared<QAction>();
      action->setObjectName(QString::fromLatin1(name));
      action->setCheckable(true);
      Context->Commands().AddAction(action.get());
      Commands.append(action);
    }
    Context->AddRecordsListener([this](const TRecordsChange &change) { Heard.append(change); });

    const QString folder = Home.Path(QStringLiteral("photos"));
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    if (test::CopyPhotos(folder, names).isEmpty()) return;
    if (withWidget) {
      Context->SetFileList(&List);
      List.BrowseTo(folder);
    } else {
      QStringList paths;
      for (const QString &name : names) paths << QDir(folder).filePath(name);
      FakeList = std::make_unique<test::TFakeFileSelection>(paths);
      Context->SetSelection(FakeList.get());
    }

    Files = std::make_unique<TMapFileListAdapter>(*Context, [this] { return Map.IsReady(); });
    Markers = std::make_unique<TMapPhotoMarkers>(Map, *Files);
    Changes = std::make_unique<TMapImageChanges>(*Context, *Files, *Markers);
    Directions = std::make_unique<TMapDirectionAdapter>(*Context, Map, *Files, *Changes, AskMove);
    Assign = std::make_unique<TMapAssignAdapter>(*Context, *Files, *Changes, Directions->Directions(), Services,
                                                 AskHeight);
  }

  int IdOf(const QString &name) {
    for (int id : Files->ItemIds())
      if (Files->ItemFileName(id).endsWith(QLatin1Char('/') + name)) return id;
    return -1;
  }
  TImageDataPtr Record(const QString &name) { return Files->ItemImageData(IdOf(name)); }
  void Place(const QString &name, double latitude, double longitude) {
    const TImageDataPtr record = Record(name);
    record->EnsureLoaded();
    record->SetPosition(false, 1, latitude, longitude, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  }
  QStringList Selected() {
    QStringList names;
    for (const TImageDataPtr &record : Files->SelectedImages()) names << QFileInfo(record->GetFileName()).fileName();
    names.sort();
    return names;
  }
};

}  // namespace

class MapAdaptersTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The map selects by id, by distance and by name; while it does, the list's changes are the map's
  // own (so the list's focus handling does not send the focused image back to the map), and only then.
  void theMapsSelectionsAreItsOwnWhileTheyRun() {
    TMapAdaptersBench bench;
    QVERIFY(bench.Files);
    TMapFileListAdapter &files = *bench.Files;
    QList<bool> duringChange;
    connect(bench.List.ReportView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [&] { duringChange.append(files.MapOriginatedFocus()); });

    bench.Place(QStringLiteral("a.jpg"), 48.1, 11.5);
    bench.Place(QStringLiteral("b.jpg"), 48.1005, 11.5);
    bench.Place(QStringLiteral("c.jpg"), 52.5, 13.4);
    files.SelectImagesById({bench.IdOf(QStringLiteral("c.jpg"))}, true);
    QCOMPARE(bench.Selected(), QStringList{QStringLiteral("c.jpg")});
    QVERIFY(files.IsItemSelected(bench.IdOf(QStringLiteral("c.jpg"))));
    QVERIFY(!files.IsItemSelected(bench.IdOf(QStringLiteral("a.jpg"))));

    // About 56 m apart: b lies within 100 m of a, c does not; the earlier selection stays.
    files.SelectImagesNearby(100, {48.1, 11.5});
    QCOMPARE(bench.Selected(),
             (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    QCOMPARE(files.SelectedImageCount(), 3);

    files.ClearFileSelection();
    QCOMPARE(files.SelectedImageCount(), 0);
    // A track names its photos as it found them: the name compares without case.
    files.FocusFileByName(files.ItemFileName(bench.IdOf(QStringLiteral("b.jpg"))).toUpper());
    QCOMPARE(files.FocusedImageId(), bench.IdOf(QStringLiteral("b.jpg")));

    QVERIFY(!duringChange.isEmpty());
    QVERIFY(!duringChange.contains(false));
    QVERIFY(!files.MapOriginatedFocus());
    // A change of the list's own is not the map's.
    bench.List.ReportView()->selectionModel()->clearSelection();
    QCOMPARE(duringChange.last(), false);
  }

  // A photo marker dropped away from its image: the image becomes the focused one, the question
  // names it, and the answer moves it, points it at the drop or (none) leaves everything as it was;
  // the answer is proposed again next time.
  void aDroppedMarkerMovesOrPointsTheImageAsAnswered() {
    struct Case {
      const char *name;
      std::optional<bool> answer;
      bool moved;
      bool pointed;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false, false},
        {"moved", false, true, false},
        {"pointed at the drop", true, false, true},
    };
    for (const Case &c : cases) {
      TMapAdaptersBench bench;
      QVERIFY(bench.Files);
      bench.Place(QStringLiteral("a.jpg"), 48.1, 11.5);
      bench.Place(QStringLiteral("b.jpg"), 48.2, 11.6);
      bench.Files->SelectFileFromMap(bench.IdOf(QStringLiteral("a.jpg")));
      bench.Settings->AddDirectionOnMarkerMove = !c.answer.value_or(true);
      const bool proposedBefore = bench.Settings->AddDirectionOnMarkerMove;
      QStringList asked;
      bench.AskMove = [&](const QString &fileName, bool addDirectionDefault) {
        asked << fileName + (addDirectionDefault ? QStringLiteral(" direction") : QStringLiteral(" move"));
        return c.answer;
      };
      QList<TGeoCoordinate> assigned;
      bench.Directions->AssignPosition = [&](const TGeoCoordinate &position, double) { assigned << position; };
      const TImageDataPtr b = bench.Record(QStringLiteral("b.jpg"));

      bench.Directions->MarkerMove().PhotoMarkerMoved(bench.IdOf(QStringLiteral("b.jpg")), 48.3, 11.7);

      QCOMPARE(bench.Files->FocusedItemId(), bench.IdOf(QStringLiteral("b.jpg")));
      QCOMPARE(asked, QStringList{QStringLiteral("b.jpg") +
                                  (proposedBefore ? QStringLiteral(" direction") : QStringLiteral(" move"))});
      QCOMPARE(assigned.size(), c.moved ? 1 : 0);
      if (c.moved) {
        QCOMPARE(assigned[0].Latitude, 48.3);
        QCOMPARE(assigned[0].Longitude, 11.7);
      }
      QCOMPARE(b->HasPosition(1), c.pointed);
      if (c.pointed) {
        QVERIFY(qAbs(b->GetLatitude(1) - 48.3) < 1e-7);
        QVERIFY(bench.History.CanUndo());
        QVERIFY(bench.Context->Action(QStringLiteral("acMapShowFocusedDirection"))->isChecked());
        QCOMPARE(bench.Heard.size(), 1);
        QVERIFY(bench.Heard[0].Concerns(b.get()));
      }
      if (c.answer) QCOMPARE(bench.Settings->AddDirectionOnMarkerMove, *c.answer);
      else QCOMPARE(bench.Settings->AddDirectionOnMarkerMove, proposedBefore);
      QCOMPARE(b->GetLatitude(0), 48.2);
    }
  }

  // An assignment reads the settings and the services the host holds at that time, asks the height
  // question through the host's hook, changes the selected images in one undo step and tells the
  // panels; while the window is busy it changes nothing.
  void anAssignmentAsksTheHeightAndChangesTheSelectionInOneStep() {
    TMapAdaptersBench bench;
    QVERIFY(bench.Files);
    for (const char *name : {"a.jpg", "b.jpg"}) {
      bench.Place(QString::fromLatin1(name), 48.1, 11.5);
      bench.Record(QString::fromLatin1(name))->SetValue(TImageDataItemType::GpsAltitude, Variant(500.0));
    }
    bench.Files->SelectImagesById({bench.IdOf(QStringLiteral("a.jpg")), bench.IdOf(QStringLiteral("b.jpg"))}, true);
    TFixedHeightServices services;
    services.Height = 620;
    bench.Services = &services;
    bench.Settings->AutoAddAltitude = true;
    bench.Settings->AutoAddAltitudeAskForOverwrite = true;
    QList<double> asked;
    bench.AskHeight = [&](TImageData &, double current, double proposed, bool moreFollow, bool &) {
      asked << current << proposed << (moreFollow ? 1 : 0);
      return THeightAnswer::NoToAll;
    };
    TMapAssignment assignment;
    assignment.Latitude = 47.5;
    assignment.Longitude = 10.5;

    {
      const TBusyScope busy(bench.Busy, 1, QString());
      bench.Assign->Assignment().Assign(assignment);
    }
    QCOMPARE(bench.Record(QStringLiteral("a.jpg"))->GetLatitude(0), 48.1);
    QVERIFY(asked.isEmpty());
    QVERIFY(bench.Heard.isEmpty());

    bench.Assign->Assignment().Assign(assignment);
    // "No to all": asked once, for the first image, with more to follow; both keep their heights.
    QCOMPARE(asked, (QList<double>{500, 620, 1}));
    for (const char *name : {"a.jpg", "b.jpg"}) {
      const TImageDataPtr record = bench.Record(QString::fromLatin1(name));
      QCOMPARE(record->GetLatitude(0), 47.5);
      QCOMPARE(record->GetValue(TImageDataItemType::GpsAltitude).ToDouble(), 500.0);
    }
    QVERIFY(bench.History.CanUndo());
    bench.History.Undo();
    QVERIFY(!bench.History.CanUndo());
    QCOMPARE(bench.Heard.size(), 1);
    QVERIFY(bench.Heard[0].Concerns(bench.Record(QStringLiteral("a.jpg")).get()));
    QVERIFY(bench.Heard[0].Concerns(bench.Record(QStringLiteral("b.jpg")).get()));
    QVERIFY(bench.Window.Errors.isEmpty());
  }
  // A favourite assigned to the images near it, on a list without its widget: with none in its radius
  // the user's selection stays and nothing changes; else the images near become the whole selection
  // and only they take the favourite.
  void aFavouriteGoesToTheImagesNearItAndNoneNearKeepsTheSelection() {
    struct Case {
      const char *name;
      double latitude;
      QStringList selected;
      QStringList applied;
    };
    const Case cases[] = {
        {"none near", 10.0, {QStringLiteral("c.jpg")}, {}},
        {"two near", 48.1, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")},
         {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}},
    };
    for (const Case &c : cases) {
      TMapAdaptersBench bench(false);
      QVERIFY2(bench.Files, c.name);
      bench.Place(QStringLiteral("a.jpg"), 48.1, 11.5);
      bench.Place(QStringLiteral("b.jpg"), 48.1005, 11.5);
      bench.Place(QStringLiteral("c.jpg"), 52.5, 13.4);
      bench.Files->SelectImagesById({bench.IdOf(QStringLiteral("c.jpg"))}, true);
      TLocationFavorites &favorites = bench.Settings->LocationFavorites();
      TLocationFavorite *here = favorites.GetItem(favorites.AddPosition(QStringLiteral("Here"), c.latitude, 11.5));
      QVERIFY(here);
      here->Radius = 100;
      const int favorite = here->Id;
      TFavoriteRecordingServices services;
      bench.Services = &services;
      TMapEditPanel editPanel(bench.Map, *bench.Settings);
      TMapCommandAdapter commands(*bench.Context, bench.Map, *bench.Files, *bench.Changes, *bench.Directions,
                                  bench.Assign->Assignment(), editPanel);

      commands.AssignFavoriteToNearbyImages(favorite);

      QVERIFY2(bench.Selected() == c.selected, c.name);
      services.Applied.sort();
      QVERIFY2(services.Applied == c.applied, c.name);
      QCOMPARE(bench.FakeList->Counts().VisibleSelected, static_cast<int>(c.selected.size()));
      QCOMPARE(bench.FakeList->Repaints, c.applied.isEmpty() ? 0 : 1);
    }
  }

  // The page's command to delete the selected images' directions drops the point looked at, and the
  // angle unless asked to keep it, in one undo step; an image without a direction is left alone.
  void deletingDirectionsKeepsTheAngleOnlyWhenAsked() {
    for (const bool keepAngle : {false, true}) {
      TMapAdaptersBench bench;
      QVERIFY(bench.Files);
      TMapEditPanel editPanel(bench.Map, *bench.Settings);
      TMapCommandAdapter commands(*bench.Context, bench.Map, *bench.Files, *bench.Changes, *bench.Directions,
                                  bench.Assign->Assignment(), editPanel);
      const TImageDataPtr a = bench.Record(QStringLiteral("a.jpg"));
      const TImageDataPtr b = bench.Record(QStringLiteral("b.jpg"));
      a->EnsureLoaded();
      a->SetPosition(false, 1, 48.1, 11.5, 90, 48.1, 11.6, false);
      bench.Place(QStringLiteral("b.jpg"), 48.2, 11.5);
      bench.Files->SelectImagesById({bench.IdOf(QStringLiteral("a.jpg")), bench.IdOf(QStringLiteral("b.jpg"))}, true);

      commands.DeleteImageDirection(keepAngle);

      QVERIFY(!a->HasPosition(1));
      QCOMPARE(a->HasImageDirection(), keepAngle);
      if (keepAngle) QCOMPARE(a->GetImageDirection(), 90.0);
      QCOMPARE(a->GetLatitude(0), 48.1);
      QVERIFY(!b->HasImageDirection());
      QCOMPARE(b->GetLatitude(0), 48.2);
      QCOMPARE(bench.Heard.size(), 1);
      QVERIFY(bench.Heard[0].Concerns(a.get()));
      bench.History.Undo();
      QVERIFY(a->HasPosition(1));
      QCOMPARE(a->GetImageDirection(), 90.0);
      QVERIFY(!bench.History.CanUndo());
    }
  }
};

QUORVEL_TEST_MAIN(MapAdaptersTest)

}  // namespace quorvel

#include "MapAdaptersTest.moc"
