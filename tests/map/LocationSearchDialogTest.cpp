// The place-search result dialog with its map on local tiles.
#include "map/ui/LocationSearchDialog.h"

#include "../support/WidgetPictures.h"
#include "MapPageHarness.h"
#include "map/ui/MapView.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QtTest>

namespace quorvel {

namespace {

const QByteArray kReply =
    "<?xml version=\"1.0\"?><searchresults>"
    "<place place_id=\"1\" osm_id=\"11\" display_name=\"Englischer Garten, M\xC3\xBCnchen\" lat=\"48.152\" lon=\"11.592\" "
    "geojson=\"{&quot;type&quot;:&quot;Polygon&quot;,&quot;coordinates&quot;:[[[11.58,48.14],[11.60,48.14],"
    "[11.60,48.165],[11.58,48.165],[11.58,48.14]]]}\"/>"
    "<place place_id=\"2\" osm_id=\"12\" display_name=\"Garten Cafe\" lat=\"48.137\" lon=\"11.575\" "
    "geojson=\"{&quot;type&quot;:&quot;Point&quot;,&quot;coordinates&quot;:[11.575,48.137]}\"/>"
    "<place place_id=\"3\" osm_id=\"13\" display_name=\"Parkhaus\" lat=\"48.2\" lon=\"11.6\" "
    "geojson=\"{&quot;type&quot;:&quot;Point&quot;,&quot;coordinates&quot;:[11.6,48.2]}\"/>"
    "</searchresults>";

}  // namespace

class LocationSearchDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  std::unique_ptr<TSettings> FSettings;

  void Fill(TLocationSearch &search) {
    TXmlReplyProblem problem;
    QVERIFY(ReadLocationSearchReply(kReply, false, search.Results, problem));
    search.Query = QStringLiteral("garten");
    search.Reference = TGeoCoordinate(48.137, 11.575);
    search.PositionMode = true;
  }

 private Q_SLOTS:
  void initTestCase() {
    QWebEngineProfile *profile = TMapView::Profile();
    auto *tiles = new TTileSchemeHandler(profile);
    profile->installUrlSchemeHandler("qvtile", tiles);
    profile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(profile));
    FSettings = std::make_unique<TSettings>(TestFolders(FHome), MakeSettingsLists);
  }

  void listFilterAndStates() {
    TLocationSearch search(nullptr);
    Fill(search);
    search.OnAddFavorite = [](const TLocationSearchItem &) {};
    TfrmLocationSearch dialog(nullptr, search, nullptr);
    QCOMPARE(dialog.lbSearchResults->count(), 3);
    QVERIFY(dialog.btnOk->isEnabled());
    QVERIFY(dialog.btnAddFavorite->isEnabled());
    QVERIFY(!dialog.btnRunSearch->isEnabled());
    dialog.edSearchValue->setText(QStringLiteral("park"));
    QVERIFY(dialog.btnRunSearch->isEnabled());

    dialog.edFilter->setText(QStringLiteral("GARTEN"));
    dialog.FillList(false);
    QCOMPARE(dialog.lbSearchResults->count(), 2);
    dialog.edFilter->setText(QStringLiteral("nothing"));
    dialog.FillList(false);
    QCOMPARE(dialog.lbSearchResults->count(), 0);
    QVERIFY(!dialog.btnOk->isEnabled());
    dialog.edFilter->clear();
    QCOMPARE(dialog.lbSearchResults->count(), 3);

    // The same results again: nothing more to load.
    QVERIFY(dialog.btnLoadMore->isEnabled());
    dialog.Refresh();
    QVERIFY(!dialog.btnLoadMore->isEnabled());
    dialog.SelectOsmId(13);
    QCOMPARE(dialog.SelectedResult()->DisplayName, QStringLiteral("Parkhaus"));
  }

  void resultsOnTheMapAndTheMovedMarker() {
    TLocationSearch search(nullptr);
    Fill(search);
    TfrmLocationSearch dialog(nullptr, search, FSettings.get());
    TGoogleMap &map = dialog.MapView()->Map();
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(map.IsReady(), kPageWaitMs);
    map.SetMainLayer(0, QStringLiteral("Test tiles"), QStringLiteral("qvtile://tiles/{z}/{x}/{y}.png"),
                     QStringLiteral("{maxZoom: 19}"));
    dialog.SelectOsmId(11);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.MapView()->IsSettled(), kPageWaitMs);
    QTest::qWait(500);
    SaveWidgetPicture(&dialog, QStringLiteral("location_search_results"));

    dialog.SelectOsmId(12);
    map.SetPosMarkerToPosition(48.14, 11.58, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(map.PosMarker().SameAsLatLng(48.14, 11.58), kPageWaitMs);
    TLocationSearchItem *chosen = dialog.SelectedResult();
    QVERIFY(chosen);
    QVERIFY(chosen->ChosenPosition.SameAsLatLng(48.14, 11.58));
    QVERIFY(chosen->Position.SameAsLatLng(48.137, 11.575));
  }
};

}  // namespace quorvel

QUORVEL_TEST_CUSTOM_MAIN(LocationSearchDialogTest, quorvel::RunMapPageTest<quorvel::LocationSearchDialogTest>)

#include "LocationSearchDialogTest.moc"
