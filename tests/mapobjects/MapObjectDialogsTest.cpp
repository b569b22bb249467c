// The map-object dialogs offscreen: the single-object form, and the list dialog with the real map page
// (tiles from a scheme handler, nothing beyond this machine) and scripted forms and prompts.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../map/MapPageHarness.h"
#include "ZipFixtures.h"
#include "common/interaction/Prompt.h"
#include "common/ui/ColorButton.h"
#include "common/values/HTMLColorConversions.h"
#include "locations/LocationSearch.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "map/ui/WebEngineMapBridge.h"
#include "mapobjects/MapObjects.h"
#include "mapobjects/ui/EditMapObject.h"
#include "mapobjects/ui/EditMapObjects.h"
#include "mapobjects/ui/UnpackProgress.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

using namespace quorvel;

namespace {

// A closed rectangle, its first point repeated as the last. GeoJSON puts longitude first, while
// TGeoCoordinate takes latitude first, so the place (48.14, 11.575) used below lies inside it.
const QString kLake = QStringLiteral(
    "{\"type\":\"Polygon\",\"coordinates\":[[[11.56,48.13],[11.59,48.13],[11.59,48.15],[11.56,48.15],[11.56,48.13]]]}");

}  // namespace

// The tests drive the real dialogs but replace what would block: RunObjectForm, SearchPlace and
// ChooseObjectFile are function members set to lambdas, and TScriptedPrompter supplies the answers
// to message boxes and records each request. The settings are shared by the tests, so those that
// look at stored objects call ResetObjects first and don't depend on the order they run in.
class MapObjectDialogsTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  std::unique_ptr<TSettings> FSettings;

  // Gives the texts in row order, so comparing them checks the sorting of the list as well as its
  // wording.
  QStringList ListTexts(const TfrmEditMapObjects &dialog) {
    QStringList texts;
    for (int row = 0; row < dialog.lbItems->count(); ++row) texts << dialog.lbItems->item(row)->text();
    return texts;
  }

  // Leaves exactly two objects. Lake is item 0, with OSM id 77, a position and inline GeoJSON;
  // Hill is item 1, without id or position and with KML. The dialog sorts by name and shows Hill
  // above Lake, so a row number is not an index into the stored objects.
  void ResetObjects() {
    TMapObjects &objects = FSettings->MapObjects();
    objects.Clear();
    const TGeoCoordinate place(48.14, 11.575);
    objects.Add(QStringLiteral("Lake"), 77, true, kLake, QString(), &place, QString());
    objects.Add(QStringLiteral("Hill"), -1, true, QStringLiteral("<kml/>"), QString(), nullptr,
                QStringLiteral("#ff0000"));
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(FHome.isValid());
    // The tile handler and the interceptor go onto the profile before any dialog creates a map
    // page, so that the first requests of a page already pass through them.
    QWebEngineProfile *profile = TMapView::Profile();
    profile->installUrlSchemeHandler("qvtile", new TTileSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(profile));
    const TSettingsFolders folders = TestFolders(FHome);
    QVERIFY(WriteMapLayers(FHome, TestTilesLayerItem()));
    FSettings = std::make_unique<TSettings>(folders, MakeSettingsLists);
    FSettings->Load();
  }

  void colourCountsOnlyForGeoJson() {
    auto form = TfrmEditMapObject::CreateForOne(nullptr, *FSettings, QString(), QString(), QStringLiteral("#3399FF"),
                                                QStringLiteral("Lake"));
    form->show();
    QVERIFY(!form->btnOk->isEnabled());  // nothing to draw yet
    form->memContent->setPlainText(kLake);
    QVERIFY(form->btnColor->isEnabled());
    QVERIFY(form->btnOk->isEnabled());
    QVERIFY(!form->memContent->isReadOnly());
    SaveWidgetPicture(form.get(), QStringLiteral("edit_map_object_dialog"));
    // KML carries its own styles, so the colour button goes off as soon as the text is no GeoJSON.
    form->memContent->setPlainText(QStringLiteral("<kml><Placemark/></kml>"));
    QVERIFY(!form->btnColor->isEnabled());
    // A name of blanks counts as no name: OK goes off although there is content.
    form->edName->setText(QStringLiteral("  "));
    QVERIFY(!form->btnOk->isEnabled());
    // Switching the button off doesn't lose the colour the form was opened with. The comparison
    // ignores the case of the hex digits.
    QCOMPARE(form->GetColorText().toUpper(), QStringLiteral("#3399FF"));
  }

  void aChosenFileShowsItsContentUnlessItIsLong() {
    const QString small = test::WrittenFile(FHome.filePath(QStringLiteral("small.kml")),
                                            "<kml><Document><name>S</name></Document></kml>");
    QByteArray lines = "<kml>\n";
    // 1200 lines of 14 characters are 16800 characters, past both the limit of 1000 lines and that
    // of 2999 characters that ContentFitsBox is tested for.
    for (int i = 0; i < 1200; ++i) lines += "<!-- line -->\n";
    lines += "</kml>\n";
    const QString big = test::WrittenFile(FHome.filePath(QStringLiteral("big track.kml")), lines);
    auto form = TfrmEditMapObject::CreateForOne(nullptr, *FSettings, QString(), QString(), QString(), QString());
    QStringList folders;
    QString next = small;
    // Takes the place of the file dialog. It captures next by reference, so assigning next below
    // changes what the second ChooseFile call picks, and folders records where each dialog would
    // have opened.
    form->ChooseObjectFile = [&folders, &next](const QString &folder) {
      folders << folder;
      return next;
    };
    FSettings->CustomObjectsFolder = FHome.filePath(QStringLiteral("Documents"));
    form->ChooseFile();
    QCOMPARE(form->GetName(), QStringLiteral("small"));  // an empty name takes the file's
    QVERIFY(form->memContent->toPlainText().contains(QStringLiteral("<name>S</name>")));
    QVERIFY(form->memContent->isReadOnly());
    QVERIFY(form->btnOk->isEnabled());
    // Choosing a file moves the remembered folder from Documents to the folder of that file.
    QCOMPARE(FSettings->CustomObjectsFolder, FHome.path());
    next = big;
    form->ChooseFile();
    QCOMPARE(folders.last(), FHome.path());  // the url's own folder
    // The name taken from the first file is kept, since only an empty name is filled in.
    QCOMPARE(form->GetName(), QStringLiteral("small"));
    // The long text is not put into the box, yet OK stays enabled because the address alone
    // completes the object.
    QVERIFY(form->memContent->toPlainText().isEmpty());
    QCOMPARE(form->GetUrl(), big);
    QVERIFY(form->btnOk->isEnabled());

    // A file that gives nothing is reported.
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    // setText doesn't count as typing, so the reading is started by hand.
    form->edUrl->setText(FHome.filePath(QStringLiteral("missing.kml")));
    form->ShowUrlContent();
    QCOMPARE(prompter.Requests().size(), 1);
  }

  // An address whose content cannot be read, typed and left with Tab, is told once: with the reason
  // when reading failed, else with the plain notice; one read in part names the files it left out.
  void anAddressReadInPartOrNotAtAllIsToldOnce() {
    // The name says archive and the content is plain text, so opening it fails with a reason,
    // unlike the missing file, which only gives nothing.
    const QString broken = test::WrittenFile(FHome.filePath(QStringLiteral("broken.kmz")), "no archive");
    // The reference leads to a symbolic link. It is left out, while the KML that names it is still
    // shown.
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), FHome.filePath(QStringLiteral("pic.png"))));
    const QString linking =
        test::WrittenFile(FHome.filePath(QStringLiteral("linking.kml")), "<kml><href>pic.png</href></kml>");
    // told is a piece of text the message must contain; shown says whether the content box is
    // filled afterwards.
    struct Case {
      const char *name;
      QString url;
      const char *told;
      TMsgDlgType kind;
      bool shown;
    };
    const Case cases[] = {
        {"missing file", FHome.filePath(QStringLiteral("missing.kml")), "Reading not possible", mtWarning, false},
        {"broken archive", broken, "cannot be opened", mtError, false},
        {"a reference left out", linking, "\"pic.png\" (a link, or reached through one)", mtWarning, true},
    };
    for (const Case &c : cases) {
      auto form = TfrmEditMapObject::CreateForOne(nullptr, *FSettings, QString(), QString(), QString(), QString());
      form->show();
      // Keyboard focus, and with it the leaving of the field by Tab, needs an active window.
      QVERIFY(QTest::qWaitForWindowActive(form.get(), test::kUiWaitMs));
      TScriptedPrompter prompter;
      // Two answers are ready though one message is expected, so a second message would be
      // answered too and then show up in the count below.
      prompter.Answer(mrOk);
      prompter.Answer(mrOk);
      form->edUrl->setFocus();
      QTest::keyClicks(form->edUrl, c.url);
      QTest::keyClick(form->edUrl, Qt::Key_Tab);
      QVERIFY2(prompter.Requests().size() == 1, c.name);
      QVERIFY2(prompter.Requests().first().Kind == c.kind, c.name);
      QVERIFY2(prompter.Requests().first().Text.contains(QLatin1String(c.told)), c.name);
      // Both sides are booleans: the check holds when the box is empty and shown is false, or
      // filled and shown is true.
      QVERIFY2(form->memContent->toPlainText().isEmpty() != c.shown, c.name);
    }
  }

  // An archive unpacked on the window's thread shows its progress once it takes a while, the program's
  // events run meanwhile, and Esc stops the unpacking.
  void escStopsTheUnpackingOfALargeArchive() {
    QTemporaryDir dir;
    std::vector<test::ZipEntry> entries{{QStringLiteral("doc.kml"), "<kml/>"}};
    // Many small entries give the unpacking many steps, and so many chances to let events run
    // before it is done.
    for (int i = 0; i < 2000; ++i) entries.push_back({QStringLiteral("files/%1.png").arg(i), "png"});
    const QString archive = dir.filePath(QStringLiteral("many.kmz"));
    QVERIFY(test::MakeZip(archive, entries));
    QWidget window;
    window.show();
    QProgressDialog *shown = nullptr;
    QTimer esc;
    // An interval of 0 makes the timer fire whenever events are processed. UnpackKmz blocks this
    // function, so the lambda can only run from inside the unpacking.
    esc.setInterval(0);
    connect(&esc, &QTimer::timeout, this, [&] {
      shown = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
      // The key is held back until the dialog is really on screen; until then the timer simply
      // tries again.
      if (!shown || !shown->isVisible()) return;
      // Stopping the timer first sends Esc a single time.
      esc.stop();
      QTest::keyClick(shown, Qt::Key_Escape);
    });
    esc.start();
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    QVERIFY_THROWS_EXCEPTION(TUnpackCancelled, UnpackKmz(archive, folder, UnpackProgressDialog(&window, 0)));
    QVERIFY(shown);
    // The progress dialog must be gone once the exception has left UnpackKmz, or it would go on
    // blocking the window.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Fewer than 2000 files show that the work broke off midway, and did not run to its end before
    // reporting the cancel. A folder never made counts as 0.
    const qsizetype written = QDir(folder + QStringLiteral("/files")).entryList(QDir::Files).size();
    QVERIFY2(written < 2000, qPrintable(QString::number(written)));
  }

  void colourFormEditsOnlyTheColour() {
    auto form = TfrmEditMapObject::CreateForColour(nullptr, *FSettings, QStringLiteral("#00ff00"));
    form->show();
    QVERIFY(!form->edName->isEnabled());
    QVERIFY(!form->edUrl->isEnabled());
    QVERIFY(!form->memContent->isEnabled());
    QVERIFY(form->btnColor->isEnabled());
    // OK is available without name or content, because in this form the colour is the only thing
    // asked for.
    QVERIFY(form->btnOk->isEnabled());
    SaveWidgetPicture(form.get(), QStringLiteral("edit_map_object_colour_dialog"));
  }

  void cancelLeavesTheListAsItWas() {
    ResetObjects();
    // 0.01 degree of latitude south of Lake, which gives the 1.11 km in its list text. Hill has no
    // position and so shows no distance.
    const TGeoCoordinate centre(48.13, 11.575);
    TfrmEditMapObjects dialog(nullptr, *FSettings, nullptr, &centre);
    QCOMPARE(ListTexts(dialog), (QStringList{QStringLiteral("Hill"), QStringLiteral("Lake (1.11 km)")}));
    // Runs in place of the modal form, on the form the dialog has prepared. Returning true stands
    // for OK, false for Cancel.
    dialog.RunObjectForm = [](TfrmEditMapObject &form) {
      form.edName->setText(QStringLiteral("Added"));
      form.memContent->setPlainText(QStringLiteral("{}"));
      return true;
    };
    dialog.AddManually();
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.lbItems->selectAll();
    dialog.DeleteSelected();
    // The three are Lake, Hill and the object just added, which so far exists only in the working
    // copy.
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("3 selected objects")));
    QCOMPARE(dialog.WorkingCopy().Count(), 0);
    // Adding and deleting touched the working copy alone, so rejecting leaves the settings with
    // their two objects.
    dialog.reject();
    QCOMPARE(FSettings->MapObjects().Count(), 2);
    QCOMPARE(FSettings->MapObjects().GetItem(0)->Name(), QStringLiteral("Lake"));
  }

  void editingSeveralChangesOnlyTheirColour() {
    ResetObjects();
    TfrmEditMapObjects dialog(nullptr, *FSettings, nullptr, nullptr);
    QCOMPARE(ListTexts(dialog), (QStringList{QStringLiteral("Hill"), QStringLiteral("Lake")}));
    bool colourOnly = false;
    dialog.RunObjectForm = [&colourOnly](TfrmEditMapObject &form) {
      // With several objects selected the dialog must open the colour form, recognised here by its
      // disabled name field.
      colourOnly = !form.edName->isEnabled();
      // Changes the name behind the disabled field, to prove below that the dialog takes over
      // nothing but the colour.
      form.edName->setText(QStringLiteral("ignored"));
      form.btnColor->SetSelectedColor(0x00FF00);  // green in 0x00BBGGRR
      return true;
    };
    dialog.lbItems->selectAll();
    dialog.EditSelected();
    QVERIFY(colourOnly);
    // Only OK carries the working copy over into the settings, so the checks that follow read the
    // settings and not the dialog.
    dialog.btnOkClick();
    const TMapObjects &objects = FSettings->MapObjects();
    QCOMPARE(objects.GetItem(0)->Name(), QStringLiteral("Lake"));
    QCOMPARE(objects.GetItem(1)->Name(), QStringLiteral("Hill"));
    QCOMPARE(objects.GetItem(0)->InlineContent(), kLake);
    QCOMPARE(objects.GetItem(0)->Color(), ColorToHtml(0x00FF00));
    QCOMPARE(objects.GetItem(1)->Color(), ColorToHtml(0x00FF00));
  }

  void theOpenedObjectIsAddedAndThenCleared() {
    ResetObjects();
    const QString file = test::WrittenFile(FHome.filePath(QStringLiteral("route.kml")), "<kml><Document/></kml>");
    TMapObject opened;
    opened.SetValues(QStringLiteral("route.kml"), QString(), true, QString(), file);
    // The dialog gets a pointer to opened and clears that object later, so opened has to outlive
    // it.
    TfrmEditMapObjects dialog(nullptr, *FSettings, &opened, nullptr);
    QVERIFY(dialog.acAddSingleObject->isVisible());
    QCOMPARE(dialog.acAddSingleObject->text(), QStringLiteral("Add route.kml"));
    // A cancelled form adds nothing: the working copy stays at 2.
    dialog.RunObjectForm = [](TfrmEditMapObject &) { return false; };
    dialog.AddSingleObject();
    QCOMPARE(dialog.WorkingCopy().Count(), 2);
    // Accepts only if the form already counts as complete, which proves it was filled from the
    // opened object.
    dialog.RunObjectForm = [](TfrmEditMapObject &form) { return form.btnOk->isEnabled(); };
    dialog.AddSingleObject();
    dialog.btnOkClick();
    QCOMPARE(FSettings->MapObjects().Count(), 3);
    QCOMPARE(FSettings->MapObjects().GetItem(2)->Url(), file);
    QVERIFY(opened.Name().isEmpty());
    QVERIFY(opened.Url().isEmpty());
  }

  // A place stored before, found by its OSM id or by its geometry, is edited again only after the
  // user agrees to replace it, and is then only renamed; a new place asks nothing.
  void aPlaceStoredTwiceIsOnlyRenamedWhenTheUserAgrees() {
    // answer is what the prompt returns and stored is what RunForSearchResult must return. Closing
    // the prompt (mrNone) has to count as a refusal just as Cancel does.
    struct Case {
      const char *name;
      qint64 osmId;
      int answer;
      bool stored;
    };
    // Id 77 is the stored Lake. Id 0 belongs to neither object, so those cases can only be matched
    // by the geometry, which is the same text as kLake.
    const Case cases[] = {
        {"same id, yes", 77, mrYes, true},
        {"same id, cancel", 77, mrCancel, false},
        {"same geometry, yes", 0, mrYes, true},
        {"same geometry, closed", 0, mrNone, false},
    };
    for (const Case &c : cases) {
      ResetObjects();
      TLocationSearchItem place;
      place.OsmId = c.osmId;
      place.DisplayName = QStringLiteral("Lake, Bavaria");
      place.GeoJson = kLake.toUtf8();
      place.Position = TGeoCoordinate(48.14, 11.575);
      TfrmEditMapObjects dialog(nullptr, *FSettings, nullptr, nullptr);
      QString shownName;
      dialog.RunObjectForm = [&shownName](TfrmEditMapObject &form) {
        shownName = form.GetName();
        return true;
      };
      TScriptedPrompter prompter;
      prompter.Answer(c.answer);
      QVERIFY2(dialog.RunForSearchResult(QStringLiteral("Lake, Bavaria"), place) == c.stored, c.name);
      QVERIFY2(prompter.Requests().size() == 1, c.name);
      QVERIFY2(prompter.Requests()[0].Kind == mtConfirmation, c.name);
      QVERIFY2(prompter.Requests()[0].Buttons == (mbYes | mbCancel), c.name);
      QVERIFY2(prompter.Requests()[0].Text.startsWith(QStringLiteral("Some data has been changed.")), c.name);
      // After a refusal the form is never run, so shownName keeps its initial empty value.
      QVERIFY2(shownName == (c.stored ? QStringLiteral("Lake, Bavaria") : QString()), c.name);
      // The count stays 2 in every case: agreeing replaces the stored object and adds none. The
      // result is already in the settings without a click on OK.
      QVERIFY2(FSettings->MapObjects().Count() == 2, c.name);
      QVERIFY2(FSettings->MapObjects().GetItem(0)->Name() == (c.stored ? QStringLiteral("Lake, Bavaria")
                                                                       : QStringLiteral("Lake")),
               c.name);
    }
    // A new place is added without a question; cancelled, it is taken away again.
    TLocationSearchItem place;
    // Neither this id nor this geometry is stored, so no match is found. The prompter below has no
    // answer scripted, and the check demands that it wasn't asked.
    place.OsmId = 78;
    place.GeoJson = "{\"type\":\"Point\",\"coordinates\":[1,2]}";
    TfrmEditMapObjects again(nullptr, *FSettings, nullptr, nullptr);
    again.RunObjectForm = [](TfrmEditMapObject &) { return false; };
    TScriptedPrompter prompter;
    QVERIFY(!again.RunForSearchResult(QStringLiteral("Other"), place));
    QVERIFY(prompter.Requests().isEmpty());
    QCOMPARE(again.WorkingCopy().Count(), 2);
    QCOMPARE(FSettings->MapObjects().Count(), 2);
  }

  void aPlaceFoundBySearchIsAddedAndSelected() {
    ResetObjects();
    TfrmEditMapObjects dialog(nullptr, *FSettings, nullptr, nullptr);
    dialog.show();
    QVERIFY(!dialog.acAddBySearch->isVisible());  // no search without the place services
    dialog.hide();
    // Set while the dialog is hidden, so the search action has to be visible at the next show. The
    // position passed in is not used.
    dialog.SearchPlace = [](const TGeoCoordinate &) -> std::optional<TLocationSearchItem> {
      TLocationSearchItem item;
      item.OsmId = 5;
      item.DisplayName = QStringLiteral("Park");
      item.GeoJson = "{\"type\":\"Polygon\",\"coordinates\":[]}";
      item.Position = TGeoCoordinate(48.1, 11.6);
      return item;
    };
    dialog.show();
    QVERIFY(dialog.acAddBySearch->isVisible());
    dialog.AddBySearch();
    // The new object becomes the selection by itself; its name comes from DisplayName, and it
    // starts visible and in the default colour.
    const TMapObject *added = dialog.SelectedObject();
    QVERIFY(added);
    QCOMPARE(added->Name(), QStringLiteral("Park"));
    QCOMPARE(added->OsmId(), 5);
    QVERIFY(added->Visible());
    QCOMPARE(added->Color(), TMapObjects::DefaultColor());
    QCOMPARE(dialog.WorkingCopy().Count(), 3);
  }

  void theSelectedObjectShowsOnTheDialogsMap() {
    ResetObjects();
    const TGeoCoordinate centre(48.137, 11.575);
    TfrmEditMapObjects dialog(nullptr, *FSettings, nullptr, &centre);
    dialog.resize(1000, 640);
    dialog.show();
    // The page loads asynchronously, so the test waits until the map is ready before asking it to
    // show an object.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Map().IsReady(), test::kUiWaitMs);
    dialog.lbItems->setCurrentRow(1);  // Lake
    dialog.ShowSelected();
    TWebEngineMapBridge bridge(dialog.MapView()->page());
    // Looks into the page itself for a vector shape drawn by Leaflet. A script that returns
    // nothing counts as 0, so the check is repeated until a shape appears or ten seconds have
    // passed.
    QTRY_VERIFY_WITH_TIMEOUT(
        bridge.Evaluate(QStringLiteral("document.querySelectorAll('path.leaflet-interactive').length"))
                .value_or(QVariant(0))
                .toInt() >= 1,
        10000);
    // A shape in the document need not be painted yet. The pause serves only the picture; no check
    // depends on it.
    QTest::qWait(800);
    SaveWidgetPicture(&dialog, QStringLiteral("edit_map_objects_dialog"));
  }
};

QUORVEL_TEST_CUSTOM_MAIN(MapObjectDialogsTest, quorvel::RunMapPageTest<MapObjectDialogsTest>)

#include "MapObjectDialogsTest.moc"
