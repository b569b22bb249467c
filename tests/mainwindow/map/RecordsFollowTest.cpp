// The panels and the map follow every change of the records, in the main window with the real page:
// tiles from a server on 127.0.0.1, photos positioned by ExifTool, a second folder to change to.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "../../support/ChildRun.h"
#include "../../support/LocalHttpServer.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../map/MapPageHarness.h"
#include "../../map/MapWindowFixture.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/EditDataSelectFields.h"
#include "editing/ui/EditLocation.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapPanel.h"
#include "map/ui/MapView.h"
#include "support/TestMain.h"

namespace quorvel {

namespace {

test::TChildRun Position(const QString &file, double latitude, double longitude) {
  QStringList arguments = {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-gps:all=")};
  if (latitude < 1000)
    arguments << QStringLiteral("-GPSLatitude=%1").arg(latitude, 0, 'f', 7) << QStringLiteral("-GPSLatitudeRef=N")
              << QStringLiteral("-GPSLongitude=%1").arg(longitude, 0, 'f', 7) << QStringLiteral("-GPSLongitudeRef=E");
  return test::RunChild(QStringLiteral("exiftool"), arguments << file);
}

}  // namespace

class RecordsFollowTest : public TMapWindowFixture {
  Q_OBJECT

  test::TLocalHttpServer FTiles;
  QString FPhotos;
  QString FOther;

  TFileListPanel &List() { return FWindow->FileList(); }

  // The page's photo markers as "name@latitude", sorted.
  QString PageMarkers() {
    const QStringList entries =
        Eval(QStringLiteral("Object.keys(QV.photos).map(function (k) { return k + '@' +"
                            " QV.photos[k].marker.getLatLng().lat.toFixed(4); }).join(' ')"))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList named;
    for (const QString &entry : entries) {
      const int id = entry.section(QLatin1Char('@'), 0, 0).toInt();
      const TMyExplorerItem *item = List().Model().ItemById(id);
      named << (item ? item->FileName() : QStringLiteral("gone:") + QString::number(id)) + QLatin1Char('@') +
                   entry.section(QLatin1Char('@'), 1);
    }
    named.sort();
    return named.join(QLatin1Char(' '));
  }

  TMyExplorerItem *Item(const QString &name) {
    for (int row = 0; row < List().Model().ItemCount(); ++row)
      if (List().Model().Item(row)->FileName() == name) return List().Model().Item(row);
    return nullptr;
  }

  void Focus(const QString &name) {
    List().FocusFileByPath(FPhotos + QLatin1Char('/') + name);
    QTRY_VERIFY_WITH_TIMEOUT(!List().SelectionTimer().isActive() && !List().ScrollTimer().isActive(), kPageWaitMs);
  }

  // Sends a command as the page does and lets the poll pick it up.
  void PageCommand(const QString &text) {
    Eval(QStringLiteral("QV.sendCommand('%1'); ''").arg(text));
    QTRY_VERIFY_WITH_TIMEOUT(Eval(QStringLiteral("document.getElementById('command').textContent")).isEmpty(), test::kUiWaitMs);
  }

  void Trigger(const char *command) {
    FWindow->UpdateActionStates();
    QAction *action = FWindow->Action(QString::fromLatin1(command));
    QVERIFY2(action->isEnabled(), command);
    action->trigger();
  }

  bool ChangedLabelShown() {
    auto *panel = qobject_cast<TMetadataPanel *>(FWindow->PanelWidget(QStringLiteral("aqdockMetadata")));
    return panel && !panel->lblChangedInfo->isHidden();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    PrepareBrowser(false);
    FTiles.AnyBody = TestTilePng(QColor(222, 232, 214));

    FPhotos = FHome.filePath(QStringLiteral("photos"));
    FOther = FHome.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(FPhotos) && QDir().mkpath(FOther));
    const QString source = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg");
    struct Photo {
      QString file;
      double latitude, longitude;
    };
    const Photo photos[] = {{FPhotos + QStringLiteral("/a.jpg"), 42.35, 13.40},
                            {FPhotos + QStringLiteral("/b.jpg"), 42.36, 13.41},
                            {FPhotos + QStringLiteral("/c.jpg"), 1000, 1000},
                            {FOther + QStringLiteral("/d.jpg"), 45.0, 9.0}};
    for (const Photo &photo : photos) {
      QVERIFY(QFile::copy(source, photo.file));
      QFile::setPermissions(photo.file, QFile::ReadOwner | QFile::WriteOwner);
      QVERIFY_CHILD_OK(Position(photo.file, photo.latitude, photo.longitude));
    }

    QVERIFY(WriteMapLayers(FHome, "<item><type>tile</type><id>1</id><wms>false</wms><name>Local tiles</name><url>" +
                                      FTiles.Url().toUtf8() +
                                      "/tiles/{z}/{x}/{y}.png</url><options>{maxZoom: 19}</options>"
                                      "<showFeatureDataOnClick>false</showFeatureDataOnClick><visible>true</visible></item>"));
    QVERIFY(OpenWindow(600));
    QVERIFY(List().BrowseTo(FPhotos));
    QTRY_VERIFY_WITH_TIMEOUT(List().AllRecordsRead() && FWindow->IsSettled(), kPageWaitMs);
    Host().ShowImagesOnMap(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
  }

  // An assignment from the map, its undo and its redo: the marker, the list's count of changed files
  // and the metadata panel's changed-data label follow each step.
  void assignmentUndoAndRedoMoveTheMarker() {
    Focus(QStringLiteral("c.jpg"));
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,42.37,13.42"));
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600 c.jpg@42.3700"), kPageWaitMs);
    QCOMPARE(List().Counts().FilesUnsaved, 1);
    QVERIFY(ChangedLabelShown());

    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
    QVERIFY(!Item(QStringLiteral("c.jpg"))->MarkerShown);
    QCOMPARE(List().Counts().FilesUnsaved, 0);
    QCOMPARE(List().Counts().FilesMarkerShown, 2);
    QVERIFY(!ChangedLabelShown());

    Trigger("acFilesRedo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600 c.jpg@42.3700"), kPageWaitMs);
    QCOMPARE(List().Counts().FilesUnsaved, 1);
    QVERIFY(ChangedLabelShown());
  }

  // A click on a photo marker focuses its image, marks it on the map and leaves the map where it
  // stands, the marker under the mouse, also while the map follows the focused image.
  void aClickedPhotoMarkerFocusesItsImageAndTheMapStays() {
    QAction *follow = FWindow->Action(QStringLiteral("acMapAutoFollowFocused"));
    if (!follow->isChecked()) follow->trigger();
    Focus(QStringLiteral("a.jpg"));
    // Both markers in view, a beside the middle.
    Map().SetCenter(14, 42.3555, 13.4055, false);
    const QString b = QString::number(Item(QStringLiteral("b.jpg"))->Id);
    const QPoint at = ElementCentre(QStringLiteral("QV.photos[%1].marker.getElement()").arg(b));
    const QString centre = Eval(QStringLiteral("QV.posText(QV.map.getCenter())"));
    QTest::mouseClick(PageInput(), Qt::LeftButton, {}, at);
    QTRY_COMPARE_WITH_TIMEOUT(List().FocusedItem()->FileName(), QStringLiteral("b.jpg"), kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Eval(QStringLiteral("String(QV.selectedPhotoId)")), b, kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->IsSettled() && !List().ScrollTimer().isActive(), kPageWaitMs);
    QCOMPARE(Eval(QStringLiteral("QV.posText(QV.map.getCenter())")), centre);
    QCOMPARE(ElementCentre(QStringLiteral("QV.photos[%1].marker.getElement()").arg(b)), at);
  }

  // With the filter on, a file that no longer matches stays in sight until the filter is applied to it.
  void filterWaitsForTheChangedFiles() {
    Trigger("acFilesFilterGeocodedShowFilled");
    QTRY_COMPARE_WITH_TIMEOUT(List().Counts().VisibleFiles, 3, kPageWaitMs);
    Focus(QStringLiteral("c.jpg"));
    QVERIFY(!FWindow->Action(QStringLiteral("acFilesUpdateFilterAfterChanges"))->isEnabled());
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
    QVERIFY(Item(QStringLiteral("c.jpg"))->Visible);
    QCOMPARE(List().FocusedItem()->FileName(), QStringLiteral("c.jpg"));
    FWindow->UpdateActionStates();
    if (auto *menu = FWindow->findChild<QMenu *>(QStringLiteral("subFilesFilter2"))) {
      Q_EMIT menu->aboutToShow();
      menu->adjustSize();
      SaveWidgetPicture(menu, QStringLiteral("filter_menu_update_after_changes"));
    }

    Trigger("acFilesUpdateFilterAfterChanges");
    QVERIFY(!Item(QStringLiteral("c.jpg"))->Visible);
    QCOMPARE(List().Counts().VisibleFiles, 2);
    QVERIFY(List().FocusedItem());
    QVERIFY(List().FocusedItem()->FileName() != QStringLiteral("c.jpg"));
    FWindow->UpdateActionStates();
    QVERIFY(!FWindow->Action(QStringLiteral("acFilesUpdateFilterAfterChanges"))->isEnabled());
    Trigger("acFilesFilterReset");
    QTRY_COMPARE_WITH_TIMEOUT(List().Counts().VisibleFiles, 3, kPageWaitMs);
  }

  // Files a quick filter hides take their markers off the map, and bring them back once the filter
  // shows them again.
  void hiddenFilesLeaveTheMapUntilShownAgain() {
    const QString shown = QStringLiteral("a.jpg@42.3500 b.jpg@42.3600");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), shown, kPageWaitMs);
    Trigger("acFilesFilterGeocodedShowEmpties");
    QTRY_COMPARE_WITH_TIMEOUT(List().Counts().VisibleFiles, 1, kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QString(), kPageWaitMs);
    QCOMPARE(List().Counts().FilesMarkerShown, 0);
    Trigger("acFilesFilterReset");
    QTRY_COMPARE_WITH_TIMEOUT(List().Counts().VisibleFiles, 3, kPageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), shown, kPageWaitMs);
    QCOMPARE(List().Counts().FilesMarkerShown, 2);
  }

  void undoOfAMovePutsTheMarkerBack() {
    Focus(QStringLiteral("a.jpg"));
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,42.30,13.30"));
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3000 b.jpg@42.3600"), kPageWaitMs);
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
  }

  // Paste through its field choice: the pasted position brings the marker, its undo takes it away.
  void pasteAndItsUndoMoveTheMarker() {
    Focus(QStringLiteral("b.jpg"));
    Trigger("acImageDataCopy");
    Focus(QStringLiteral("c.jpg"));
    bool answered = false;
    std::function<void()> answer = [&] {
      auto *choice = qobject_cast<TfrmEditDataSelectFields *>(QApplication::activeModalWidget());
      if (!choice) {
        QTimer::singleShot(50, this, answer);
        return;
      }
      QCheckBox *coordinates = choice->FieldBox(TImageDataItemType::GpsCoordinates);
      if (!coordinates->isChecked()) coordinates->click();
      answered = true;
      choice->btnOk->click();
    };
    QTimer::singleShot(50, this, answer);
    Trigger("acImageDataPaste");
    QVERIFY(answered);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600 c.jpg@42.3600"), kPageWaitMs);
    QVERIFY(ChangedLabelShown());
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
    QVERIFY(!ChangedLabelShown());
  }

  // The edit dialog: a typed latitude moves the marker when the dialog is closed with OK.
  void editDialogMovesTheMarker() {
    Focus(QStringLiteral("a.jpg"));
    bool answered = false;
    std::function<void()> answer = [&] {
      auto *dialog = qobject_cast<TfrmEditLocation *>(QApplication::activeModalWidget());
      if (!dialog) {
        QTimer::singleShot(50, this, answer);
        return;
      }
      QLineEdit *latitude = dialog->edLatitudeDecimal;
      latitude->setFocus();
      latitude->selectAll();
      QTest::keyClicks(latitude, QStringLiteral("42.33"));
      Q_EMIT latitude->editingFinished();
      answered = true;
      dialog->btnOk->click();
    };
    QTimer::singleShot(50, this, answer);
    Trigger("acFilesEditLocation");
    QVERIFY(answered);
    QCOMPARE(Item(QStringLiteral("a.jpg"))->GetImageData().GetLatitude(0), 42.33);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3300 b.jpg@42.3600"), kPageWaitMs);
    QVERIFY(ChangedLabelShown());
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
  }

  // A file that leaves the folder takes its marker along.
  void aRemovedFileLosesItsMarker() {
    QVERIFY(QFile::copy(FPhotos + QStringLiteral("/b.jpg"), FPhotos + QStringLiteral("/e.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(Item(QStringLiteral("e.jpg")), kPageWaitMs);
    Host().ShowImagesOnMap(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600 e.jpg@42.3600"), kPageWaitMs);
    QVERIFY(QFile::remove(FPhotos + QStringLiteral("/e.jpg")));
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
  }

  // With only the selected images' markers on the map, an undo takes several markers away with their
  // positions and the redo brings every one of them back, not only the focused image's.
  void redoBringsBackEveryMarkerItTookAway() {
    QVERIFY(QFile::copy(FPhotos + QStringLiteral("/c.jpg"), FPhotos + QStringLiteral("/f.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(Item(QStringLiteral("f.jpg")), kPageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(List().AllRecordsRead() && FWindow->IsSettled(), kPageWaitMs);
    Trigger("acFilesHideOnMap");
    Focus(QStringLiteral("c.jpg"));
    // The image focused before keeps its marker.
    const QString kept = PageMarkers();
    QCOMPARE(kept, QStringLiteral("a.jpg@42.3500"));
    Host().SelectImagesById({Item(QStringLiteral("c.jpg"))->Id, Item(QStringLiteral("f.jpg"))->Id}, true);
    PageCommand(QStringLiteral("ASSIGN_MAP_POS_TO_IMAGES,42.38,13.43"));
    const QString all = kept + QStringLiteral(" c.jpg@42.3800 f.jpg@42.3800");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), all, kPageWaitMs);
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), kept, kPageWaitMs);
    Trigger("acFilesRedo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), all, kPageWaitMs);
    QCOMPARE(List().Counts().FilesMarkerShown, 3);
    Trigger("acFilesUndo");
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), kept, kPageWaitMs);
  }

  void aFolderChangeLeavesNoMarkerOfTheOldFolder() {
    Host().Assignment().SetReferenceImage(List().Model().Item(0)->GetImageDataPtr());
    QVERIFY(List().BrowseTo(FOther));
    // Nor its reference image, whose height and place names a later assignment would copy.
    QVERIFY(!Host().Assignment().ReferenceImage());
    QTRY_VERIFY_WITH_TIMEOUT(List().AllRecordsRead() && FWindow->IsSettled(), kPageWaitMs);
    // Whatever the new folder sent, nothing of the old one is left.
    QVERIFY2(!PageMarkers().contains(QStringLiteral(".jpg@42.")), qPrintable(PageMarkers()));
    Host().ShowImagesOnMap(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("d.jpg@45.0000"), kPageWaitMs);
    QTest::qWait(500);
    SaveWidgetPicture(FWindow.get(), QStringLiteral("main_window_markers_after_folder_change"));
  }

  // Records filled with the automatic fields as they are read: one notice names them, and the list's
  // count and the metadata panel's changed label follow.
  void autoFieldsAfterReadingAreFollowed() {
    TSettings &settings = FWindow->Settings();
    settings.SetAutoFieldsAfterReading = true;
    settings.AutoAddFlickrKeywords = true;
    auto told = std::make_shared<QStringList>();
    FWindow->Context().AddRecordsListener([told](const TRecordsChange &change) {
      if (!change.What.testFlag(TRecordChange::Texts)) return;
      for (const TImageDataPtr &record : change.Records) told->append(QFileInfo(record->GetFileName()).fileName());
    });
    QVERIFY(List().BrowseTo(FPhotos));
    QTRY_VERIFY_WITH_TIMEOUT(List().AllRecordsRead() && FWindow->IsSettled(), kPageWaitMs);
    settings.SetAutoFieldsAfterReading = false;
    told->sort();
    // The geo tags come with a position; the file without one keeps what it has.
    QCOMPARE(*told, QStringList({"a.jpg", "b.jpg"}));
    QCOMPARE(List().Counts().FilesUnsaved, 2);
    Focus(QStringLiteral("a.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(ChangedLabelShown(), kPageWaitMs);
  }

  // A name typed in place: the metadata panel and the preview show the file under its new name, and
  // its marker stays.
  void anInPlaceRenameIsFollowed() {
    Focus(QStringLiteral("b.jpg"));
    const auto shows = [this](const QString &file) {
      const TWindowState state = FWindow->CurrentState();
      return state.Focused == file && state.MetadataFile == file && state.PreviewFile == file;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows(FPhotos + QStringLiteral("/b.jpg")), kPageWaitMs);
    Host().ShowImagesOnMap(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(PageMarkers(), QStringLiteral("a.jpg@42.3500 b.jpg@42.3600"), kPageWaitMs);
    TFileListSortProxy &proxy = List().Proxy();
    int row = 0;
    while (proxy.ItemAtRow(row)->FileName() != QStringLiteral("b.jpg")) ++row;
    QVERIFY(proxy.setData(proxy.index(row, 0), QStringLiteral("beach.jpg"), Qt::EditRole));
    QTRY_VERIFY_WITH_TIMEOUT(shows(FPhotos + QStringLiteral("/beach.jpg")), kPageWaitMs);
    QCOMPARE(PageMarkers(), QStringLiteral("a.jpg@42.3500 beach.jpg@42.3600"));
  }

  void nothingLeftTheMachine() {
    QVERIFY(!FTiles.Requests.isEmpty());
    QVERIFY2(FInterceptor->BlockedUrls.isEmpty(), qPrintable(FInterceptor->BlockedUrls.join(u' ')));
  }

  void cleanupTestCase() { FWindow.reset(); }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(RecordsFollowTest, quorvel::RunMapPageTest<quorvel::RecordsFollowTest>)

#include "RecordsFollowTest.moc"
